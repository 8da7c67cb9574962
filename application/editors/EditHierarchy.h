// The hierarchy dialog, set up from the tree "edit hierarchy" of "edithierarchy.dat": a list area
// between two scroll arrows and "ok". Its open message (a command named "edit hierarchy" from any
// other group) shows it modally; "ok" (or Return) closes it. Nothing fills or scrolls the list: it
// is cleared to white at the set-up, and the arrows change nothing.
#pragma once

#include "application/editors/EditorFrame.h"

#include <cstdint>

class CImage;
class CImElement;

class CEditHierarchy : public CEditorFrame {
public:
    static constexpr const char* kTree = "edit hierarchy";
    static constexpr const char* kList = "list";
    static constexpr const char* kScrollUp = "scroll up";
    static constexpr const char* kScrollDown = "scroll down";
    static constexpr uint32_t kListColour = 0x00FFFFFF;

    CEditHierarchy(CUICmFunction* cmdFunction, CResourceEnv* resEnv);

    // The tree with its opacity button "ok", the list (its picture cleared to white) and the two
    // arrows; the first error (6 an element missing, 9 the picture not written).
    [[nodiscard]] int32_t SetupElements(CResourceEnv* resEnv) override;
    // The open message sets the dialog up when needed (its error) and shows it modally, 26; shown
    // already, it only comes to the front. Then as the frame.
    [[nodiscard]] int32_t HandleUIMessage(const CUIMessage& message) override;

    CImElement* List() const { return m_list; }
    CImage* ListImage() const;

private:
    CImElement* m_list = nullptr;
};
