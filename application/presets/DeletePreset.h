// The modal dialog that asks before the selected presets are deleted, set up from the tree
// "delete preset" of "deletepreset.dat". Its "delete" is broadcast, so the palette deletes. Other
// windows ask their own questions through it: their texts show until it closes, then the
// resource's come back.
#pragma once

#include "application/ui/UIHostCanvas.h"

#include <cstdint>
#include <string>

class CTxElement;

class CDeletePreset : public CUIHostCanvas {
public:
    static constexpr const char* kTree = "delete preset";

    CDeletePreset(CUICmFunction* cmdFunction, CResourceEnv* resEnv);
    ~CDeletePreset() override = default;

    // The tree with "delete" (also Return) and "cancel" (Escape); the set-up's error.
    [[nodiscard]] int32_t SetupElements(CResourceEnv* resEnv) override;
    // Hidden: 0. "cancel" closes (26), "delete" closes and answers 0 so that the palette deletes;
    // "delete preset" from anywhere opens at one modality level more (26).
    [[nodiscard]] int32_t HandleUIMessage(const CUIMessage& message) override;
    // The question, its note and the confirming button's title (system encoding) until the dialog
    // next closes; a null text keeps the resource's. Call after the set-up, before opening.
    void SetTexts(const char* question, const char* note, const char* action);

private:
    // Each text element the dialog's question is made of, with the resource's text.
    struct SText {
        CTxElement* element = nullptr;
        std::string original;
    };
    void RestoreTexts_();

    SText m_texts[3];
    bool m_changed = false;
};
