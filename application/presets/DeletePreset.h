// The modal dialog that asks before the selected presets are deleted, set up from the tree
// "delete preset" of "deletepreset.dat". Its "delete" is broadcast, so the palette deletes.
#pragma once

#include "application/ui/UIHostCanvas.h"

#include <cstdint>

class CDeletePreset : public CUIHostCanvas {
public:
    static constexpr const char* kTree = "delete preset";

    CDeletePreset(CUICmFunction* cmdFunction, CResourceEnv* resEnv);
    ~CDeletePreset() override = default;

    // The tree with "delete" (also Return) and "cancel" (Escape); the set-up's error.
    int32_t SetupElements(CResourceEnv* resEnv) override;
    // Hidden: 0. "cancel" closes (26), "delete" closes and answers 0 so that the palette deletes;
    // "delete preset" from anywhere opens at one modality level more (26).
    int32_t HandleUIMessage(const CUIMessage& message) override;
};
