// Block type 4: the leaf material of a tree preset, as raw bytes.
#pragma once

#include "application/presets/DataBlock.h"

class CLeafMaterialBlock : public CDataBlock {
public:
    int32_t GetType() const override { return 4; }
    // Nothing copies material blocks.
    CPresetBlock* Duplicate() const override { return nullptr; }
};
