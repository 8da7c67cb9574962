// The terrain editor, made by the palette manager at start and set up on first use. Its window stays
// hidden: nothing here opens it yet.
#pragma once

#include "application/ui/UIHostCanvas.h"

#include <cstdint>

class CTerrainEditor : public CUIHostCanvas {
public:
    CTerrainEditor(CUICmFunction* cmdFunction, CResourceEnv* resEnv);

    // Nothing to build yet; 0.
    int32_t SetupElements(CResourceEnv* resEnv) override;
};
