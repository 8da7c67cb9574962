// The light editor, made by the palette manager at start. Its window stays
// hidden: nothing here opens it yet; its material button's path to the material lab is here.
#pragma once

#include "application/ui/UIHostCanvas.h"

#include <cstdint>

class CEditLight : public CUIHostCanvas {
public:
    CEditLight(CUICmFunction* cmdFunction, CResourceEnv* resEnv);

    // Nothing to build yet; 0.
    int32_t SetupElements(CResourceEnv* resEnv) override;
    // The material button: the material lab opened modal on the selected light's material, which
    // "ok" writes into the light without making it the current material. 26 without a lab, else
    // the lab's error.
    static int32_t EditMaterial();
};
