// The modal replicate dialog, set up from the tree "replicate" of "replicate.dat": how many copies
// of the selected objects to make, and the step from one copy to the next as an offset (display
// units, 10.24 to a world unit), a rotation (degrees) and a size (percent), with the switch that
// scales the offsets with the size. It opens on the step the selected objects remember; "ok"
// stores the dialog's step into every selected object and has the document window make the copies.
// There is one: the constructor records it for the element procedures. The count and the switch
// stay from one opening to the next.
#pragma once

#include "application/dialogs/NumberFields.h"
#include "application/ui/TextEditTable.h"
#include "application/ui/UIHostCanvas.h"

#include <cstdint>

class CDocWindow;
class CImElement;
class CTextEdit;

class CReplicate : public CUIHostCanvas {
public:
    static constexpr const char* kTree = "replicate";
    // The text fields, in the order of the edit table.
    enum EField : uint32_t {
        kQuantity,
        kOffsetX,
        kOffsetY,
        kOffsetZ,
        kScaleX,
        kScaleY,
        kScaleZ,
        kRotateX,
        kRotateY,
        kRotateZ,
        kFieldCount
    };
    static const char* FieldName(uint32_t field);
    // What Up and Down add in the field with the modifiers held.
    static float KeyStep(uint32_t field, bool shift, bool option, bool command);

    CReplicate(CUICmFunction* cmdFunction, CResourceEnv* resEnv);
    ~CReplicate() override;
    // The dialog made last, until it is deleted.
    static CReplicate* Instance();

    // The tree's error; missing elements are left out.
    [[nodiscard]] int32_t SetupElements(CResourceEnv* resEnv) override;
    // A centred numeric edit of at most 10 characters over the element, showing 20.48 until the
    // first opening fills it.
    void CreateTextField(CElement* element);
    // Set up, the step loaded from the current document window's selection and shown modally with
    // the current field focused; with nothing selected it stays closed. The set-up's error or 0.
    [[nodiscard]] int32_t Open();
    [[nodiscard]] int32_t Open(CDocWindow* docWindow);
    // Kind 1 only. "replicate" from another group opens the dialog (26 also when it stays closed);
    // hidden, 0. Its fields are validated, the check box sets the switch, "cancel" closes (26) and
    // "ok" closes and replicates (the replication's error, else 26).
    [[nodiscard]] int32_t HandleUIMessage(const CUIMessage& message) override;
    // load: the selected objects' steps into the dialog (the last one stays). Otherwise the
    // dialog's step into every selected object, then the copies. 1 with nothing selected or no
    // document window (nothing changes); else 0 or the replication's code.
    [[nodiscard]] int32_t ExchangeWithSelection(bool load);
    // A value typed in the named field: out of its range it is limited, written back and beeps.
    void ValidateField(const char* name, float value);
    // Every value into its field; the current field gets the focus with all its text selected.
    void ShowValues();
    bool Repaint(const CiRect* rect) override;

    // The element procedures of the check box and the fields' keys.
    static int32_t CheckBoxProc(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    static int32_t FieldClickProc(
        CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    [[nodiscard]] static int32_t FieldPointerProc(CElement* self, const C2iVector& point);
    static int32_t ReplicateFieldKey(CElement* self, CElement*& hit, CPlatformData& data);

    int32_t CopyCount() const { return m_count; }
    double Offset(uint32_t axis) const { return m_offset[axis % 3]; }
    double Scale(uint32_t axis) const { return m_scale[axis % 3]; }
    double Rotation(uint32_t axis) const { return m_rotation[axis % 3]; }
    uint8_t ScaleTranslation() const { return m_scaleTranslation; }
    CTextEdit* Edit(uint32_t field) const { return m_fields.Edit(field); }
    CImElement* ScaleTranslationCheck() const { return m_scaleCheck; }
    const CNumberFields& Fields() const { return m_fields; }

private:
    // The check box's state: its image index, 1 on.
    uint8_t CheckState_() const;
    // The open steps after the set-up; 26 when shown, 0 when nothing is selected.
    [[nodiscard]] int32_t Show_(CDocWindow* docWindow);

    CTextEditTable m_edits {32};
    int32_t m_count = 1;
    double m_offset[3] = {};
    double m_rotation[3] = {};
    double m_scale[3] = {};
    uint8_t m_scaleTranslation = 0;
    CImElement* m_scaleCheck = nullptr;
    CElement* m_countElement = nullptr;
    CNumberFields m_fields;
    CDocWindow* m_docWindow = nullptr;
};
