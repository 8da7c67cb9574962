// The replace-movie question of the make-movie dialog, made by the palette manager at start. Its window stays
// hidden: nothing here opens it yet.
#pragma once

#include "application/ui/UIHostCanvas.h"

#include <cstdint>

class CReplaceMovie : public CUIHostCanvas {
public:
    CReplaceMovie(CUICmFunction* cmdFunction, CResourceEnv* resEnv);

    // Nothing to build yet; 0.
    int32_t SetupElements(CResourceEnv* resEnv) override;
};
