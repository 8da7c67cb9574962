// The numeric text fields of the dialogs: an edit made over a text element (its user datum 3, the
// dialog's table of edits in datum 2), the element's press, pointer and key procedures, and the
// number a field shows. A press gives the field the focus alone; over the focused field the pointer
// is the I-beam; Tab moves the focus through the table (Shift: backwards, wrapping) with the whole
// text selected; Return and Escape go on to the dialog's buttons; after every other key the field
// applied, its value is kept as the last value read and the element sends a broadcast command of the
// class "text edit".
#pragma once

#include "framework/foundation/2iVector.h"

#include <cstdint>

class CElement;
class CHoCanvas;
class CiRect;
class CPlatformData;
class CTextEdit;
class CTextEditTable;
class CUIHostCanvas;

// The element of that name bound to the field procedures; 6 when there is none.
int32_t BindFieldElement(CUIHostCanvas& dialog, const char* name, CElement*& element);
// A numeric edit of at most 10 characters over the element, added to the table (as its last entry);
// whole numbers only with wholeNumbers. 0, or 9 when it cannot be made.
[[nodiscard]] int32_t CreateFieldEdit(
    CUIHostCanvas& dialog, CTextEditTable& table, CElement* element, bool wholeNumbers, CTextEdit*& edit);
// The element's edit; null for none.
CTextEdit* FieldEditOf(const CElement* element);
// Every edit of the table loses the focus; then edit (when given) takes it with its text selected.
void FocusField(CTextEditTable& table, CTextEdit* edit);
// The focus to the table's next edit after from (Shift held: the previous one, wrapping).
void FocusNextField(CTextEditTable& table, const CTextEdit* from);
// The value the last key left in a field.
double LastFieldValue();
// The value as FormatFieldNumber writes it, with the interface's decimal separator.
void ShowFieldNumber(CTextEdit* edit, double value);

// Hidden: nothing and true. Otherwise the canvas's elements, then the edits that meet the rectangle;
// the elements' answer.
bool RepaintWithFields(CHoCanvas& canvas, CTextEditTable& table, const CiRect* rect);

int32_t FieldClickProc(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
int32_t FieldHoverProc(CElement* self, const C2iVector& point);
[[nodiscard]] int32_t FieldKeyProc(CElement* self, CElement*& hit, CPlatformData& data);
