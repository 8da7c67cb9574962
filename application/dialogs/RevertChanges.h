// The revert question of "saverevert.dat" (tree "revert changes"): "revert" (Return) closes it and
// then tells the document window "revert done"; "revert cancel" (Escape) only closes it.
#pragma once

#include "application/ui/UIHostCanvas.h"

#include <cstdint>

class CRevertChanges : public CUIHostCanvas {
public:
    static constexpr const char* kTree = "revert changes";

    CRevertChanges(CUICmFunction* cmdFunction, CResourceEnv* resEnv);

    // The tree's error.
    [[nodiscard]] int32_t SetupElements(CResourceEnv* resEnv) override;
    // Set up and shown as the next modal level; the set-up's error.
    [[nodiscard]] int32_t Open();
    // Hidden: 0. "revert": closed, then "revert done" delivered at once (its answer); "revert
    // cancel": closed, 26; "revert changes" from another group raises it again (26).
    [[nodiscard]] int32_t HandleUIMessage(const CUIMessage& message) override;
};
