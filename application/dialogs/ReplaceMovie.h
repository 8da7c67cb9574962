// The small modal dialog that asks, from the tree "replace movie" of "makemovie.dat", whether a
// movie replaces the existing destination file. Its buttons' messages go to the hidden make-movie
// dialog: "rm replace" renders over the file, "rm cancel" returns to the make-movie dialog.
#pragma once

#include "application/ui/UIHostCanvas.h"

#include <cstdint>

class CReplaceMovie : public CUIHostCanvas {
public:
    static constexpr const char* kTree = "replace movie";

    CReplaceMovie(CUICmFunction* cmdFunction, CResourceEnv* resEnv);
    ~CReplaceMovie() override;

    // The one dialog; null before it is made and after it is deleted.
    static CReplaceMovie* Current();
    // The tree's error, or 6 when a button is missing.
    [[nodiscard]] int32_t SetupElements(CResourceEnv* resEnv) override;
    // While shown, "replace movie" from another group sets it up and enters modality again (26);
    // everything else goes to the base, which passes the buttons on to the broadcast.
    [[nodiscard]] int32_t HandleUIMessage(const CUIMessage& message) override;
};
