/*
 * Adds an offset and a rotation to the objects listed in the bounds manipulator's action and
 * multiplies their sizes. CommitTextField clamps typed text into m_values; Apply then calls
 * TransformObject on one object after another, between the manipulator's BeginChange and
 * EndChange. Open comes first, since it picks the window and resets the values Apply works with.
 */
#include "application/editors/Edit3dTrans.h"

#include "application/dialogs/DialogSupport.h"
#include "application/editing/BoundsManipObj.h"
#include "application/editing/MatrixAction.h"
#include "application/math/3dVector.h"
#include "application/scene/objects/3dObject.h"
#include "application/shell/DocWindow.h"
#include "application/shell/PaletteManager.h"
#include "application/ui/TextEdit.h"
#include "framework/foundation/Math.h"
#include "framework/foundation/ResultCodes.h"

namespace {

// Indexed by EField. The same number finds the name, the text edit and the entry of m_values, so
// this order has to follow the enum.
constexpr const char* kFieldNames[CEdit3dTrans::kFieldCount] = {
    "offset x", "offset y", "offset z", "rotate x", "rotate y", "rotate z", "scale x", "scale y", "scale z"};

struct SRange {
    double low;
    double high;
};
constexpr SRange kOffsetRange {-99999, 99999};
constexpr SRange kRotateRange {-999, 999};
constexpr SRange kScaleRange {-99999, 99999};
constexpr double kDefaultScale = 100;

// Scene units per display unit: 100, then 1/1024.
constexpr double kOffsetFactor = 100;
constexpr double kOffsetDivisor = 1.0 / 1024;
constexpr double kHalfTurnDegrees = 180;

// Relies on the enum running offsets, rotations, scales. Rotate y is 4, past kOffsetZ (2) but
// within kRotateZ (5), so it gets -999 to 999.
SRange RangeOf(uint32_t field)
{
    if (field <= CEdit3dTrans::kOffsetZ)
        return kOffsetRange;
    return field <= CEdit3dTrans::kRotateZ ? kRotateRange : kScaleRange;
}

} // namespace

const char* CEdit3dTrans::FieldName(uint32_t field)
{
    return NameAt(kFieldNames, field);
}

CEdit3dTrans::CEdit3dTrans(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CEditorFrame(cmdFunction, resEnv, kTree)
{
}

int32_t CEdit3dTrans::SetupElements(CResourceEnv* resEnv)
{
    if (const int32_t r = SetUpFrame(resEnv, kImageButtons, true); r != kErrNone)
        return r;
    if (const int32_t r = FindAndBindElement(kFieldNames[kOffsetX], m_offsetX); r != kErrNone)
        return r;
    if (const int32_t r = FindAndBindElement(kFieldNames[kRotateX], m_rotateX); r != kErrNone)
        return r;
    if (const int32_t r = FindAndBindElement(kFieldNames[kScaleX], m_scaleX); r != kErrNone)
        return r;
    return SetUpTextFields(kFieldNames, kFieldCount);
}

int32_t CEdit3dTrans::Open(int32_t mode)
{
    m_docWindow = m_givenWindow ? m_givenWindow : CurrentDocWindow();
    if (mode == kModeScale)
        SetActiveField(m_scaleX);
    else if (mode == kModeRotate)
        SetActiveField(m_rotateX);
    else if (mode == kModeOffset)
        SetActiveField(m_offsetX);
    // The reset returns before Apply looks at the window, so the dialog opens with its defaults
    // even when there is no document window.
    static_cast<void>(Apply(true));
    EnterWithFocus(m_offsetX);
    return kErrNone;
}

int32_t CEdit3dTrans::Apply(bool reset)
{
    if (reset) {
        // Indices 0 to 5 become 0 and 6 to 8 become 100, the values that leave an object where and
        // as it is.
        for (uint32_t i = 0; i < kFieldCount; ++i)
            m_values[i] = i >= kScaleX ? kDefaultScale : 0.0;
        FillFields();
        return kErrNone;
    }
    CDocWindow* window = m_docWindow;
    if (!window)
        return kErrParam;
    int32_t result = kErrNone;
    if (CBoundsManipObj* manipulator = window->BoundsManipulator()) {
        if (const int32_t r = manipulator->BeginChange(); r != kErrNone) {
            // What the change recorded before it failed is dropped with it.
            manipulator->m_bChanged = 0;
            static_cast<void>(manipulator->EndChange());
            return r;
        }
        // An invalid object stops the loop, but the change still ends: what moved before it is
        // one undo step and the manipulator holds nothing afterwards.
        bool moved = false;
        const CMatrixAction* action = manipulator->Action();
        // Without an action the loop ends at once, moved stays false and the manipulator is told
        // that nothing changed.
        for (uint32_t i = 0; action && i < action->Count(); ++i) {
            C3dObject* object = action->At(i).m_pObject;
            if (const int32_t r = TransformObject(object); r != kErrNone) {
                result = r;
                break;
            }
            object->MarkChanged(kChangedParts);
            moved = true;
        }
        manipulator->m_bChanged = moved ? 1 : 0;
        // EndChange runs whatever the loop returned; its own error counts only when the loop had
        // none, so the caller gets the first one.
        if (const int32_t r = manipulator->EndChange(); result == kErrNone)
            result = r;
    }
    // Tables rebuilt, the window marked changed, "objinfochanged" to the control palette, the view
    // redrawn.
    if (const int32_t r = window->PlacementChanged(); result == kErrNone)
        result = r;
    return result;
}

void CEdit3dTrans::FillFields()
{
    for (uint32_t i = 0; i < kFieldCount; ++i)
        WriteFieldValue(Edit(i), m_values[i]);
    m_TextEdits.Redraw(nullptr);
}

int32_t CEdit3dTrans::CommitTextField(const char* name)
{
    const int32_t field = IndexOfName(kFieldNames, name);
    if (field < 0)
        return kErrGeneric;
    const SRange range = RangeOf(uint32_t(field));
    m_values[field] = ClampTypedValue(Edit(uint32_t(field)), range.low, range.high);
    return kErrNone;
}

int32_t CEdit3dTrans::TransformObject(C3dObject* object) const
{
    if (!object || !object->IsValid())
        return kErrNotFound;
    if ((object->Flags() & C3dObject::kHidden) != 0)
        return kErrNone;
    C3dVector position;
    C3dVector angles;
    C3dVector size;
    C3dVector shear;
    // The shear is read only so that SetPlacement can write it back unaltered.
    object->GetPlacement(position, angles, size, shear);
    // A typed 10.24 gives 10.24 x 100 / 1024, which is 1 scene unit.
    position.x += m_values[kOffsetX] * kOffsetFactor * kOffsetDivisor;
    position.y += m_values[kOffsetY] * kOffsetFactor * kOffsetDivisor;
    position.z += m_values[kOffsetZ] * kOffsetFactor * kOffsetDivisor;
    // Typed degrees become radians before they are added: 90 adds half of pi.
    angles.x += m_values[kRotateX] * double(CMath::pir_) / kHalfTurnDegrees;
    angles.y += m_values[kRotateY] * double(CMath::pir_) / kHalfTurnDegrees;
    angles.z += m_values[kRotateZ] * double(CMath::pir_) / kHalfTurnDegrees;
    // 100 keeps the size and 50 halves it; 0 makes it 0, and a negative percentage turns its sign.
    size.x *= m_values[kScaleX] / kDefaultScale;
    size.y *= m_values[kScaleY] / kDefaultScale;
    size.z *= m_values[kScaleZ] / kDefaultScale;
    object->SetPlacement(position, angles, size, shear);
    return kErrNone;
}

// A null or unknown field gets index -1, fails the lower bound and takes the frame's ordinary
// step, as do rotations, scales and arrows without Command.
float CEdit3dTrans::ArrowStep(const CElement* field, bool shift, bool option, bool command) const
{
    const int32_t index = field ? IndexOfName(kFieldNames, field->Name()) : -1;
    if (!command || index < int32_t(kOffsetX) || index > int32_t(kOffsetZ))
        return CEditorFrame::ArrowStep(field, shift, option, command);
    return DisplayUnitStep(shift, option);
}
