// The 3D transformation editor of the selected objects, made by the palette manager at start. Its window
// stays hidden: nothing here opens it yet.
#pragma once

#include "application/ui/UIHostCanvas.h"

#include <cstdint>

class CEdit3dTrans : public CUIHostCanvas {
public:
    CEdit3dTrans(CUICmFunction* cmdFunction, CResourceEnv* resEnv);

    // Nothing to build yet; 0.
    int32_t SetupElements(CResourceEnv* resEnv) override;
};
