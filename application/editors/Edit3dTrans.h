// The "3d transformation" dialog of the edit palette, set up from the tree "edit 3dtrans" of
// "edit3dtrans.dat": an offset (display units, 1024 to 100 scene units), a rotation (degrees) and a
// scale (percent of the present size) per axis, which "ok" applies to every selected object about
// its own placement, in its own link frame, as one undoable step. The values start from their
// defaults at every opening; nothing reaches the document before "ok".
#pragma once

#include "application/editors/EditorFrame.h"

#include <cstdint>

class C3dObject;
class CDocWindow;

class CEdit3dTrans : public CEditorFrame {
public:
    static constexpr const char* kTree = "edit 3dtrans";
    // The fields, in creation order (the order of the edit table).
    enum EField : uint32_t {
        kOffsetX,
        kOffsetY,
        kOffsetZ,
        kRotateX,
        kRotateY,
        kRotateZ,
        kScaleX,
        kScaleY,
        kScaleZ,
        kFieldCount
    };
    // Open's modes: the field focused.
    enum EMode : int32_t { kModeScale = 0, kModeRotate = 1, kModeOffset = 2 };
    // Code of the control palette's notice after "ok".
    static constexpr int32_t kInfoCode = 4;
    // The change bits each transformed object gets.
    static constexpr uint32_t kChangedParts = 0x3c;

    static const char* FieldName(uint32_t field);

    CEdit3dTrans(CUICmFunction* cmdFunction, CResourceEnv* resEnv);

    // The window the next opening works on; without one, the current document window.
    void SetDocWindow(CDocWindow* window) { m_givenWindow = window; }
    // The tree with "ok" and "cancel", the nine fields; the first error.
    [[nodiscard]] int32_t SetupElements(CResourceEnv* resEnv) override;
    // On the document window: the defaults in the fields, shown modally with the field of
    // the mode focused (another mode keeps the current field) and all of its text selected. 0.
    [[nodiscard]] int32_t Open(int32_t mode);
    // reset: the defaults (offsets and rotations 0, scales 100) into the values and the fields. Else
    // the values applied to the selection as one change of the document window's manipulator;
    // 0, the change's error, or 6 for an object that is not valid (those before it stay moved, in
    // the undo step). Either way the window is marked changed and the control palette told.
    [[nodiscard]] int32_t Apply(bool reset);
    [[nodiscard]] int32_t Apply() override { return Apply(false); }
    // The nine values into their fields, then every field redrawn.
    void FillFields();
    // Offset x .. z -99999 to 99999, rotate -999 to 999, scale -99999 to 99999.
    [[nodiscard]] int32_t CommitTextField(const char* name) override;
    // Offset by the values x 100 / 1024 scene units, the degrees added to the object's own angles,
    // the size scaled by the percentages. 6 for a missing or invalid object; an object hidden as
    // a marker (the sun) is left alone (0).
    [[nodiscard]] int32_t TransformObject(C3dObject* object) const;

    double Value(uint32_t field) const { return field < kFieldCount ? m_values[field] : 0.0; }
    CDocWindow* DocWindow() const { return m_docWindow; }

protected:
    // With Command, the offsets step by 5.12, Shift 10.24, Option 0.08, Option and Shift 2.56 (half,
    // one, 1/128 and a quarter of a scene unit).
    float ArrowStep(const CElement* field, bool shift, bool option, bool command) const override;

private:
    double m_values[kFieldCount] = {};
    CDocWindow* m_givenWindow = nullptr;
    // The window of the present opening.
    CDocWindow* m_docWindow = nullptr;
    CElement* m_offsetX = nullptr;
    CElement* m_rotateX = nullptr;
    CElement* m_scaleX = nullptr;
};
