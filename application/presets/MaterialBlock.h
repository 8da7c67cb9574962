// Block type 5: the trunk material of a tree preset, as raw bytes.
#pragma once

#include "application/presets/DataBlock.h"

class CMaterialBlock : public CDataBlock {
public:
    int32_t GetType() const override { return 5; }
    // Nothing copies material blocks.
    CPresetBlock* Duplicate() const override { return nullptr; }
};
