// The tree lab, made by the palette manager at start. Its window stays
// hidden: nothing here opens it yet; its material buttons' path to the material lab is here.
#pragma once

#include "application/ui/UIHostCanvas.h"

#include <cstdint>

class CTreeLab : public CUIHostCanvas {
public:
    CTreeLab(CUICmFunction* cmdFunction, CResourceEnv* resEnv);

    // Nothing to build yet; 0.
    int32_t SetupElements(CResourceEnv* resEnv) override;
    // The trunk (part 0) and leaf (part 1) material buttons: the material lab opened modal on that
    // material of the selected tree. 26 without a lab, else the lab's error.
    static int32_t EditMaterial(int32_t part);
};
