// The frame every object editor and the sky lab is built on: a modal dialog drawn from the element
// tree of its interface file, every element of which carries the tree's root name as its group. Made
// hidden at level 0 (below every open modal level) and set up the first time it opens: the tree,
// "ok" and "cancel" (Return and Escape), then the editor's own elements and its text fields, each an
// edit over a "text edit" element. It opens at a modality level of its own, through the editor's
// Open or through its open message (a command named after the root from another group). Every key
// in a field reaches the editor at once as a "text edit" command, which commits the typed value into
// the edited values (not the document); the arrow keys step the number, Tab walks the fields in the
// tree's order. "ok" closes and applies, "cancel" closes and drops the values. One dialog of each
// kind lives at a time; the current field and the typed value are the dialog's own.
#pragma once

#include "application/dialogs/NumberFields.h"
#include "application/ui/TextEditTable.h"
#include "application/ui/UIHostCanvas.h"

#include <cstdint>

class CTextEdit;

class CEditorFrame : public CUIHostCanvas {
public:
    static constexpr const char* kOk = "ok";
    static constexpr const char* kCancel = "cancel";
    static constexpr const char* kTextEditClass = "text edit";

    // root: the tree's root element name, also the group of its elements.
    CEditorFrame(CUICmFunction* cmdFunction, CResourceEnv* resEnv, const char* root);
    ~CEditorFrame() override;

    // At the dialog's own level, Tab with no field focused focuses the first field in tab order
    // (Shift: the last); 26. Everything else as the base.
    [[nodiscard]] int32_t HandleKeyDown(CPlatformData* data) override;
    // Hidden: true without drawing. Otherwise the canvas, then the fields that meet the rectangle.
    bool Repaint(const CiRect* rect) override;
    // Hidden: 0. A command of the tree's own group: class "text edit" commits the field and goes on;
    // "cancel" closes (26); "ok" closes and applies (Apply's error, else 26); other names go to
    // HandleCommand. What is not taken goes to the base.
    [[nodiscard]] int32_t HandleUIMessage(const CUIMessage& message) override;

    // The typed value into the value of the named field, held to that field's range; 1 when no field
    // has the name, else 0. The frame has no values: 1.
    [[nodiscard]] virtual int32_t CommitTextField(const char* name);

    // Where a dialog opened by a press puts its top left corner from the pointer.
    static constexpr int32_t kPointerOffsetX = 15;
    static constexpr int32_t kPointerOffsetY = 5;

    const char* Root() const { return m_root; }
    // The field last reached by Tab or by the pointer while its edit had the focus, or null.
    CElement* ActiveField() const { return m_fields.Current(); }
    void SetActiveField(CElement* field) { m_fields.SetCurrent(field); }
    // The number the last key left in a field.
    double TypedValue() const { return m_typedValue; }
    const CNumberFields& Fields() const { return m_fields; }
    // The edit of the field of that creation index, or null.
    CTextEdit* Edit(uint32_t index) const { return m_fields.Edit(index); }
    CTextEdit* EditNamed(const char* name) const;

    // The text fields' procedures: a press gives the field the focus alone and places the caret; over
    // the focused field the pointer is the I-beam and the field current; a key is filtered, stepped
    // or passed on (Escape and Return to the dialog, Tab to the next field), then reported.
    static int32_t TextFieldButton(
        CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    static int32_t TextFieldHeartbeat(CElement* self, const C2iVector& point);
    static int32_t TextFieldKey(CElement* self, CElement*& hit, CPlatformData& data);
    // The frame whose tree holds the element, or null.
    static CEditorFrame* FrameOf(const CElement* element);
    // The top left corner to the pointer plus the offset, kept inside the desktop's usable area.
    void MoveNearPointer();
    // Two decimals when the value has a fraction above 0.001 (as a float), else the whole number.
    static void WriteFieldValue(CTextEdit* edit, double value);

protected:
    enum EButtonLook { kImageButtons, kOpacityButtons };

    // The first set-up steps: the tree (its error, 16 without a file), centred on the desktop, then
    // "ok" and, with hasCancel, "cancel" bound as push buttons of that look; 6 when one is missing.
    // Edits of an earlier failed set-up are deleted first.
    [[nodiscard]] int32_t SetUpFrame(CResourceEnv* resEnv, EButtonLook look, bool hasCancel);
    // For each name in the editor's order: the element bound to the three field procedures and its
    // numeric edit made; then the first is the current field. 6 for a missing element, 9 for an edit.
    [[nodiscard]] int32_t SetUpTextFields(const char* const* names, uint32_t count);
    // A numeric field over the element: centred, at most 10 characters. 0, or 9.
    [[nodiscard]] int32_t CreateTextField(CElement* element);
    // A text field over the element: centred, not numeric, at most maxLength characters. 0, or 9.
    [[nodiscard]] int32_t CreateNameField(CElement* element, int32_t maxLength);
    void FocusNextTextField(bool backwards) { m_fields.FocusNext(backwards); }
    void DeactivateTextFields() { m_fields.DeactivateAll(); }
    // Focuses the field alone with all its text selected; it becomes the current field.
    void FocusTextField(CElement* field) { m_fields.Focus(field); }

    // The end of an Open: shown in front at a new modality level (nothing erased), then the current
    // field (fallback when there is none; nothing when neither is) focused with its text selected.
    void EnterWithFocus(CElement* fallback);
    // An opening by the open message: a new modality level, "ModalityChanged" posted, the dialog
    // shown in front (erased with erase) and updated.
    void EnterByMessage(uint8_t erase);
    // Down a modality level ("ModalityChanged" posted) and hidden.
    void CloseDialog();
    // A command named after the root from another group: another window asks the dialog to open.
    bool IsOpenMessage(const CUIMessage& message) const;
    // The start of an opening by the open message: the set-up's error; 26 when the dialog is open
    // already (it comes to the front, no second level is raised); 0 when the opening goes on.
    [[nodiscard]] int32_t BeginMessageOpening();
    // "ok" or "cancel" of the open dialog: the message that closes it.
    bool IsClosingMessage(const CUIMessage& message) const;

    // The typed value held to low .. high. Outside, the bound it was held to becomes the typed value
    // and the field's text (redrawn with all of it selected) and the beep sounds. The value kept.
    double ClampTypedValue(CTextEdit* edit, double low, double high);
    // What Up and Down add in the field: Shift 10, else Option 0.1, else 1.
    virtual float ArrowStep(const CElement* field, bool shift, bool option, bool command) const;
    // The Command steps of a length field in display units: half a scene unit, Shift one, Option a
    // 128th, Option and Shift a quarter.
    static float DisplayUnitStep(bool shift, bool option);
    // "ok": the edited values into the document; 0 or an error. The frame writes nothing.
    [[nodiscard]] virtual int32_t Apply();
    // A command of the tree's group other than "ok" and "cancel": 0 when not taken.
    virtual int32_t HandleCommand(const CUIMessage& message);
    using CUIHostCanvas::HandleCommand;

    // Owned: deleted with the dialog.
    CTextEditTable m_TextEdits {32};

private:
    const char* m_root;
    CNumberFields m_fields;
    double m_typedValue = 0.0;
};
