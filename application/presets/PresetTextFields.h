// The name and description of the preset palettes' current preset, edited in place: an edit field
// lies hidden over each of the two text elements ("preset name", 63 characters, and "preset
// description", 256) and is shown, with the element hidden, while its text is edited. The elements
// hold their texts in the program's own character set, the edits in the system's; the description
// element holds its text in a 260-byte buffer of its own, given at the set-up. Each element
// keeps these fields in its second user word and its edit in its third. Tab and Shift+Tab move
// between the fields; Return and Escape go on to the palette. Main thread only.
#pragma once

#include "application/ui/TextEditTable.h"
#include "framework/foundation/iRect.h"

#include <cstdint>
#include <string>

class CElement;
class CPlatformData;
class CTextEdit;
class CTxElement;
class CUIHostCanvas;

class CPresetTextFields {
public:
    static constexpr int32_t kNameLength = 63;
    static constexpr int32_t kDescriptionLength = 256;
    static constexpr int32_t kSelectAll = 32000;
    static constexpr uint32_t kDescriptionBytes = 260;

    // The hidden edits over both elements of the palette's window, with the elements' pointer
    // procedures, and the description element's buffer; the element remembered by the text pointer
    // is forgotten. 9 when an edit or the buffer cannot be made.
    [[nodiscard]] int32_t Create(CUIHostCanvas* palette, CTxElement* name, CTxElement* description);
    void Destroy();

    // The field of the element (the name's, or else the description's) is edited: a click in an
    // open edit goes to it; otherwise an open other edit is closed, the element's text goes into
    // its edit, which is shown with everything selected and the focus. 26.
    [[nodiscard]] int32_t Begin(const CElement* element, const C2iVector& desktop, bool shift);
    // Every open edit's text back into its element; the edit hidden, the element shown. The focus
    // goes back to the palette's window.
    void CloseEdits();
    // The next field with an edit among the parent's children (the previous one with Shift,
    // wrapping around) takes the focus and is clicked by a kind-1 message; that message's result.
    int32_t FocusNext(CElement* parent, bool shift);
    bool Redraw(const CiRect* rect);
    // The element's text: the description's copied into its buffer (cut to 259 bytes), any other
    // element's set; aligned horizontally (-1: kept) and redrawn.
    void SetText(CTxElement* element, const char* text, int32_t alignment);
    const char* DescriptionBuffer() const { return m_descriptionBuffer; }
    bool Open(const CElement* element) const;
    // The element's text; empty for the single space an empty element shows.
    static std::string TextOf(const CTxElement* element);
    CTextEdit* EditOf(const CElement* element) const;

    // The elements' key procedure: Tab moves to the next field, other keys go through the edit's
    // filters; Return, Escape and keys of a field without the focus are left to the palette.
    static int32_t TextFieldKeyProc(CElement* self, CElement*& hit, CPlatformData& data);
    // The text pointer over a focused edit's element, the arrow when it leaves: 26 inside.
    [[nodiscard]] static int32_t TextFieldPointerProc(CElement* self, const C2iVector& point);

private:
    static CPresetTextFields* FieldsOf_(const CElement* element);
    uint32_t IndexOf_(const CElement* element) const;
    void Close_(uint32_t index);

    CUIHostCanvas* m_palette = nullptr;
    CTextEditTable m_edits {2};
    CTxElement* m_elements[2] = {};
    // The description element's own text buffer (owned by the element).
    const char* m_descriptionBuffer = nullptr;
};
