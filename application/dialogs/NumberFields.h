// The text fields of one modal dialog, each a CTextEdit over an element of its tree (the edit is the
// element's user datum 3 and reports its keys to the element's key procedure). Keeps them in table
// order and the current field: the one last reached by Tab or by the pointer while its edit had the
// focus. Tab walks them in the order of the element tree, which the resource decides. Its click and
// pointer procedures find the set of the element they are called for; only one field of a set has
// the focus at a time. Each set is listed while it lives.
#pragma once

#include "framework/elements/Element.h"

#include <cstdint>
#include <vector>

class CTextEdit;
class CTextEditTable;
class CUIHostCanvas;

class CNumberFields {
public:
    // What a numeric field takes.
    static constexpr int32_t kNumberLength = 10;

    CNumberFields();
    CNumberFields(const CNumberFields&) = delete;
    CNumberFields& operator=(const CNumberFields&) = delete;
    ~CNumberFields();

    // Binds each named element of the dialog's tree with ClickProc, PointerProc and the key
    // procedure and makes its numeric edit in the table (at most 10 characters, alignment 0 left, 1
    // centred) unless it has one; a missing element or edit is left out. 0, or the first of those
    // failures (6 an element missing, 9 an edit not made).
    [[nodiscard]] int32_t Bind(CUIHostCanvas& dialog, CTextEditTable& edits, const char* const* names,
        uint32_t count, int32_t alignment, CElement::FKey key);
    // The element's edit; one is made when it has none (null when that fails): numeric, or a plain
    // text without numeric, of at most maxLength characters.
    static CTextEdit* MakeEdit(CUIHostCanvas& dialog, CTextEditTable& edits, CElement* element,
        int32_t alignment, CElement::FKey key, bool numeric = true, int32_t maxLength = kNumberLength);
    // The element, which has its edit, joins the set at the end of its table order (once).
    void Add(CElement* field);
    // The set forgets its fields (a tree set up again makes new ones).
    void Clear();
    static CTextEdit* EditOf(const CElement* element);
    // The live set that holds the field, or null.
    static CNumberFields* SetOf(const CElement* field);
    static int32_t ClickProc(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    static int32_t PointerProc(CElement* self, const C2iVector& point);
    // The start of a field's key procedure: the field's edit when it has the focus and the key is
    // for it. Escape and Return are left to the dialog and Tab moves the focus (backwards the other
    // way, hit set); both give null.
    static CTextEdit* KeyForField(CElement* self, CElement*& hit, const CPlatformData& data, bool backwards);
    // The end of it: the edit's number into value, then a command of class "text edit" with par0
    // and the first data word to the field's owner; the notification's answer.
    static int32_t Report(CElement* self, CTextEdit* edit, double& value, intptr_t par0, intptr_t data0);

    // The field of the table index, or null.
    CElement* Field(uint32_t index) const { return index < m_fields.size() ? m_fields[index] : nullptr; }
    uint32_t Count() const { return uint32_t(m_fields.size()); }
    CTextEdit* Edit(uint32_t index) const { return EditOf(Field(index)); }
    // The table index of the field of that element name, -1 for none.
    [[nodiscard]] int32_t IndexOf(const char* name) const;
    CElement* Current() const { return m_current; }
    void SetCurrent(CElement* field) { m_current = field; }

    // Every field loses the focus.
    void DeactivateAll();
    // The field becomes current and takes the focus with its whole text selected.
    void Focus(CElement* field);
    // The next shown field in the tree's order (backwards the previous one, both wrapping) after the
    // focused one; the first in that order when none has the focus.
    void FocusNext(bool backwards);
    // The set's fields in the order of the element tree under the first field's parent.
    std::vector<CElement*> TabOrder() const;

    // A click: a field without the focus takes it, then the edit places the caret. Taken.
    int32_t Click(CElement* self, CElement*& hit, const C2iVector& point, bool shift);
    // While the field's edit has the focus: inside it the I-beam and the field current (26);
    // leaving the current field the arrow, and no field is current.
    int32_t Pointer(CElement* self, const C2iVector& point);

private:
    std::vector<CElement*> m_fields;
    CElement* m_current = nullptr;
};
