// The unsaved-changes question of "saverevert.dat" (tree "save changes"): "save" (Return), "save
// cancel" (Escape) and "dont save", also pressed by key command 0 of its "key commands". A button
// closes the dialog and its message goes on to the palette manager and the document window, which
// save, discard or cancel.
#pragma once

#include "application/ui/KeyCommands.h"
#include "application/ui/UIHostCanvas.h"

#include <cstdint>

class CSaveChanges : public CUIHostCanvas {
public:
    static constexpr const char* kTree = "save changes";
    // The answers, in the order of the buttons.
    enum EAnswer : int32_t { kNoAnswer, kSave, kDontSave, kCancel };

    CSaveChanges(CUICmFunction* cmdFunction, CResourceEnv* resEnv);

    // The tree's error, or the key commands' (the dialog then stays not set up).
    [[nodiscard]] int32_t SetupElements(CResourceEnv* resEnv) override;
    // Set up and shown as the next modal level; the set-up's error.
    [[nodiscard]] int32_t Open();
    // Hidden: 0. Its buttons close it and answer 0 so that the message goes on; "save changes" from
    // another group raises it again (26).
    [[nodiscard]] int32_t HandleUIMessage(const CUIMessage& message) override;
    // Key command 0 presses "dont save" while the dialog is the top modal level.
    [[nodiscard]] int32_t HandleKeyDown(CPlatformData* data) override;

    // The button that closed the dialog last, kNoAnswer after Open.
    EAnswer Answer() const { return m_answer; }
    CElement* DontSaveButton() const { return m_pDontSave; }

private:
    CKeyCommands m_keys;
    CElement* m_pDontSave = nullptr;
    EAnswer m_answer = kNoAnswer;
};
