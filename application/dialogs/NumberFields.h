// The numeric text fields of one modal dialog, each a CTextEdit over an element of its tree (the
// edit is the element's user datum 3 and reports its keys to the element's key procedure). Keeps
// them in table order and the current field: the one last reached by Tab or by the pointer while
// its edit had the focus. The element procedures of a dialog forward their clicks and pointer
// movements here; only one field of the set has the focus at a time.
#pragma once

#include "framework/elements/Element.h"

#include <cstdint>
#include <vector>

class CTextEdit;
class CTextEditTable;
class CUIHostCanvas;

class CNumberFields {
public:
    // Binds each named element of the dialog's tree with the three procedures and makes its numeric
    // edit in the table (at most 10 characters, alignment 0 left, 1 centred); a missing element or
    // edit is left out. Names are kept, not copied.
    void Bind(CUIHostCanvas& dialog, CTextEditTable& edits, const char* const* names, uint32_t count,
        int32_t alignment, CElement::FButton click, CElement::FHeartbeat pointer, CElement::FKey key);
    static CTextEdit* EditOf(const CElement* element);

    // The field of the table index, or null.
    CElement* Field(uint32_t index) const { return index < m_fields.size() ? m_fields[index] : nullptr; }
    CTextEdit* Edit(uint32_t index) const { return EditOf(Field(index)); }
    // The table index of the field of that element name, -1 for none.
    int32_t IndexOf(const char* name) const;
    CElement* Current() const { return m_current; }
    void SetCurrent(CElement* field) { m_current = field; }

    // Every field loses the focus.
    void DeactivateAll();
    // The field becomes current and takes the focus with its whole text selected.
    void Focus(CElement* field);
    // The next field (backwards the previous one, both wrapping) after the focused one.
    void FocusNext(bool backwards);

    // A click: a field without the focus takes it, then the edit places the caret. Taken.
    int32_t Click(CElement* self, CElement*& hit, const C2iVector& point, bool shift);
    // While the field's edit has the focus: inside it the I-beam and the field current (26);
    // leaving the current field the arrow, and no field is current.
    int32_t Pointer(CElement* self, const C2iVector& point);

private:
    std::vector<CElement*> m_fields;
    CElement* m_current = nullptr;
};
