// The camera editor, made by the palette manager at start. Its window stays
// hidden: nothing here opens it yet.
#pragma once

#include "application/ui/UIHostCanvas.h"

#include <cstdint>

class CEditCamera : public CUIHostCanvas {
public:
    CEditCamera(CUICmFunction* cmdFunction, CResourceEnv* resEnv);

    // Nothing to build yet; 0.
    int32_t SetupElements(CResourceEnv* resEnv) override;
};
