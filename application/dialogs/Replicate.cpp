/*
 * Edits a count, offset, scale and rotation in ten numeric fields and replicates the selected
 * objects with them. Opening loads the members from the selection and shows them; each key updates
 * a shared last value, which the following text edit message passes to ValidateField to be
 * range-checked and stored. Confirming converts the members back to world units, writes them to
 * the selected objects and hands the same step to the document window. The name table, the range
 * table and the value list in ShowValues share one field order and must change together.
 */
#include "application/dialogs/Replicate.h"

#include "application/dialogs/DialogSupport.h"
#include "application/dialogs/FieldNumbers.h"
#include "application/dialogs/PressTracking.h"
#include "application/math/RotationConversions.h"
#include "application/scene/document/Selection.h"
#include "application/scene/objects/3dObject.h"
#include "application/shell/DocWindow.h"
#include "application/shell/PaletteManager.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/NameIs.h"
#include "application/ui/StandardProcs.h"
#include "application/ui/TextEdit.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/Math.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/IxImage.h"
#include "framework/windowing/application/Platform.h"
#include "framework/windowing/application/PlatformData.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kOk = "ok";
constexpr const char* kCancel = "cancel";
constexpr const char* kScaleCheck = "scale translation check";
constexpr const char* kTextEditClass = "text edit";
constexpr const char* kFieldNames[CReplicate::kFieldCount] = {"quanity", "offset x", "offset y", "offset z",
    "scale x", "scale y", "scale z", "rotate x", "rotate y", "rotate z"};
constexpr int32_t kCentred = 1;
constexpr float kInitialText = 20.48f;
constexpr uint32_t kUpKey = 0x26;
constexpr uint32_t kDownKey = 0x28;
// Display units per world unit.
constexpr double kDisplayUnits = 10.24;
constexpr double kWorldUnits = 0.09765625;
constexpr double kDegreesToRadians = CMath::pi_ * 0.005555555555555556;
const double kRadiansToDegrees = 180.0 / double(CMath::pir_);

// The element procedures are static and receive just the element, so they reach the dialog and
// pass on the typed number through this state.
struct SShared {
    CReplicate* dialog = nullptr;
    // The number read from a field after its last key.
    double lastValue = 0.0;
};
SShared gShared;

// Both ends are accepted values, as ValidateField compares inclusively.
struct SRange {
    float low;
    float high;
};

// The accepted range of each field, in table order.
constexpr SRange kRanges[CReplicate::kFieldCount] = {{0, 999}, {-99999, 99999}, {-99999, 99999},
    {-99999, 99999}, {0.001f, 9999}, {0.001f, 9999}, {0.001f, 9999}, {-999, 999}, {-999, 999}, {-999, 999}};

CPlatform* Platform()
{
    return CPlatform::Appl();
}

// Relies on the three offset fields being consecutive in the enum, as does the index arithmetic in
// ValidateField.
bool IsOffset(uint32_t field)
{
    return field >= CReplicate::kOffsetX && field <= CReplicate::kOffsetZ;
}

} // namespace

const char* CReplicate::FieldName(uint32_t field)
{
    return NameAt(kFieldNames, field);
}

// Without Command, Shift takes precedence over Option, so holding both steps by 10. Command
// changes the step for offsets alone; scale, rotation and quantity fall through to the same 10,
// 0.1 or 1.
float CReplicate::KeyStep(uint32_t field, bool shift, bool option, bool command)
{
    if (!command)
        return shift ? 10.0f : option ? 0.1f : 1.0f;
    // With Command the offsets step by 0.5, 1, 1/128 and 0.25 world units.
    if (IsOffset(field))
        return shift ? (option ? 2.56f : 10.24f) : option ? 0.08f : 5.12f;
    return shift ? 10.0f : option ? 0.1f : 1.0f;
}

CReplicate::CReplicate(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CUIHostCanvas(cmdFunction, resEnv, kStylePopup)
{
    gShared.dialog = this;
}

CReplicate::~CReplicate()
{
    static_cast<void>(m_edits.DeleteAll());
    if (gShared.dialog == this)
        gShared.dialog = nullptr;
}

CReplicate* CReplicate::Instance()
{
    return gShared.dialog;
}

// The order matters: the tree must exist before elements can be found in it, and the edits must
// exist before Bind connects the fields to them. Missing cancel, check box or field elements are
// tolerated; only a failure of the tree is returned.
int32_t CReplicate::SetupElements(CResourceEnv* resEnv)
{
    if (const int32_t r = SetUpDialogTree(*this, resEnv, kTree, kOk, false); r != kErrNone)
        return r;
    CElement* found = nullptr;
    static_cast<void>(
        FindAndBindElement(kCancel, found, {.button = ImageButtonProc, .key = ImageButtonCancelKeyProc}));
    static_cast<void>(FindAndBindElement(kScaleCheck, found, {.button = CheckBoxProc}));
    m_scaleCheck = dynamic_cast<CImElement*>(found);
    // The EditOf test keeps an element that already has an edit from getting a second one.
    for (const char* name : kFieldNames)
        if (FindAndBindElement(name, found) == kErrNone && !CNumberFields::EditOf(found))
            CreateTextField(found);
    static_cast<void>(m_fields.Bind(*this, m_edits, kFieldNames, kFieldCount, kCentred, ReplicateFieldKey));
    m_countElement = m_fields.IndexOf(kFieldNames[kQuantity]) == 0 ? m_fields.Field(0) : nullptr;
    m_fields.SetCurrent(m_countElement);
    if (const CTextEdit* edit = CNumberFields::EditOf(m_countElement); edit && !edit->HasFocus())
        m_fields.Focus(m_countElement);
    return kErrNone;
}

// The initial text is a placeholder, replaced by ShowValues once a selection has been loaded.
void CReplicate::CreateTextField(CElement* element)
{
    if (CTextEdit* edit = CNumberFields::MakeEdit(*this, m_edits, element, kCentred, ReplicateFieldKey))
        edit->SetFloat(kInitialText);
}

int32_t CReplicate::Open()
{
    return Open(CurrentDocWindow());
}

// Returns the set-up error alone; with nothing selected the dialog stays closed and the result is
// still kErrNone.
int32_t CReplicate::Open(CDocWindow* docWindow)
{
    if (const int32_t r = EnsureSetUp(); r != kErrNone)
        return r;
    static_cast<void>(Show_(docWindow));
    return kErrNone;
}

// Values are loaded before modality is entered, so an empty selection or a null window leaves the
// dialog closed. Returns kUITaken when it was shown.
int32_t CReplicate::Show_(CDocWindow* docWindow)
{
    m_docWindow = docWindow;
    if (ExchangeWithSelection(true) != kErrNone)
        return kErrNone;
    EnterModality(0);
    if (!m_fields.Current())
        m_fields.SetCurrent(m_countElement);
    m_fields.Focus(m_fields.Current());
    return kUITaken;
}

int32_t CReplicate::HandleUIMessage(const CUIMessage& message)
{
    if (message.m_kind != CUIMessage::kCommand)
        return CUIHostCanvas::HandleUIMessage(message);
    if (IsOpenRequest(message, kTree)) {
        if (EnsureSetUp() == kErrNone)
            static_cast<void>(Show_(CurrentDocWindow()));
        return kUITaken;
    }
    if (!Visible())
        return kErrNone;
    if (!NameIs(message.m_group, kTree))
        return CUIHostCanvas::HandleUIMessage(message);
    // This does not return: after storing the value, the message still goes through the name tests
    // below and on to the base class.
    if (NameIs(message.m_class, kTextEditClass))
        ValidateField(message.m_name, float(gShared.lastValue));
    if (NameIs(message.m_name, kScaleCheck))
        m_scaleTranslation = CheckState_();
    if (NameIs(message.m_name, kCancel)) {
        static_cast<void>(LeaveModality());
        Hide();
        return kUITaken;
    }
    if (NameIs(message.m_name, kOk)) {
        static_cast<void>(LeaveModality());
        Hide();
        // Runs after the dialog has closed, so a failed replication is returned as an error with
        // the dialog already hidden.
        const int32_t r = ExchangeWithSelection(false);
        return r != kErrNone ? r : kUITaken;
    }
    return CUIHostCanvas::HandleUIMessage(message);
}

// Loading copies the placement into the members; otherwise the members are written to the objects
// and replicated. Either way a null window or an empty selection gives kErrGeneric.
int32_t CReplicate::ExchangeWithSelection(bool load)
{
    CSelection* selection = m_docWindow ? &m_docWindow->Document().Selection() : nullptr;
    if (!selection || selection->Count() == 0)
        return kErrGeneric;
    if (load) {
        uint32_t index = 0;
        // Each object overwrites the members, so the last one in the selection decides what is
        // shown: offsets of 1 and then 2 world units on x leave 20.48.
        while (C3dObject* object = selection->Next(index)) {
            CTransformation& placement = object->Placement();
            C3dVector euler;
            QuaternionToEuler(placement.BaseRotation(), euler);
            const C3dVector& offset = placement.BaseTranslation();
            const C3dVector& size = placement.BaseScale();
            m_offset[0] = offset.x * kDisplayUnits;
            m_offset[1] = offset.y * kDisplayUnits;
            m_offset[2] = offset.z * kDisplayUnits;
            // Scales are shown as percentages, so 0.5 reads 50; confirming multiplies by 0.01 to
            // undo it.
            m_scale[0] = size.x * 100.0;
            m_scale[1] = size.y * 100.0;
            m_scale[2] = size.z * 100.0;
            // The x and z angles change sign here and again in the conversion back, so both places
            // must keep the same signs for a rotation to round-trip.
            m_rotation[0] = -euler.x * kRadiansToDegrees;
            m_rotation[1] = euler.y * kRadiansToDegrees;
            m_rotation[2] = -euler.z * kRadiansToDegrees;
        }
        ShowValues();
        return kErrNone;
    }
    CPlatform* platform = Platform();
    // Sampled at confirmation, because the Shift state is an argument of ReplicateObjects.
    const bool shift = platform && platform->ShiftDown();
    CTransformation::SComp step;
    step.location.position
        = C3dVector(m_offset[0] * kWorldUnits, m_offset[1] * kWorldUnits, m_offset[2] * kWorldUnits);
    m_scaleTranslation = CheckState_();
    EulerToQuaternion(C3dVector(-m_rotation[0] * kDegreesToRadians, m_rotation[1] * kDegreesToRadians,
                          -m_rotation[2] * kDegreesToRadians),
        step.rotation);
    step.scale = C3dVector(m_scale[0] * 0.01, m_scale[1] * 0.01, m_scale[2] * 0.01);
    uint32_t index = 0;
    while (C3dObject* object = selection->Next(index)) {
        CTransformation& placement = object->Placement();
        placement.BaseTranslation() = step.location.position;
        placement.BaseRotation() = step.rotation;
        placement.BaseScale() = step.scale;
    }
    return m_docWindow->ReplicateObjects(uint32_t(m_count), step, m_scaleTranslation != 0, shift);
}

// Stores the value in the member behind the named field; an unknown name is ignored. A quantity of
// 1000.7 is truncated to 1000, held to 999, stored, written back to the field and signalled with a
// beep. A scale of 0.0005 truncates to 0 and is raised to 0.001.
void CReplicate::ValidateField(const char* name, float value)
{
    uint32_t field = kFieldCount;
    for (uint32_t i = 0; i < kFieldCount; ++i)
        if (NameIs(name, kFieldNames[i]))
            field = i;
    if (field == kFieldCount)
        return;
    const SRange range = kRanges[field];
    const bool inRange = value >= range.low && value <= range.high;
    // Out of range the integer part is held to the range.
    const double v = inRange ? double(value)
                             : std::clamp(std::trunc(double(value)), double(range.low), double(range.high));
    if (field == kQuantity)
        m_count = int32_t(std::trunc(v));
    else if (IsOffset(field))
        m_offset[field - kOffsetX] = v;
    else if (field <= kScaleZ)
        m_scale[field - kScaleX] = v;
    else
        m_rotation[field - kRotateX] = v;
    // An accepted value leaves the text alone, so typing is not disturbed by reformatting.
    if (inRange)
        return;
    if (CTextEdit* edit = m_fields.Edit(field)) {
        edit->SetText(FormatFieldNumber(v).c_str());
        edit->Redraw(true);
    }
    PelixBeep_();
}

void CReplicate::ShowValues()
{
    // Must list the values in the order of kFieldNames, since the index also selects the edit.
    const double values[kFieldCount] = {double(m_count), m_offset[0], m_offset[1], m_offset[2], m_scale[0],
        m_scale[1], m_scale[2], m_rotation[0], m_rotation[1], m_rotation[2]};
    for (uint32_t i = 0; i < kFieldCount; ++i)
        if (CTextEdit* edit = m_fields.Edit(i)) {
            edit->SetText(FormatFieldNumber(double(float(values[i]))).c_str());
            edit->Redraw(false);
        }
    if (m_fields.Current())
        m_fields.Focus(m_fields.Current());
}

// The edits are drawn after the base has painted the elements, so that they end up on top.
bool CReplicate::Repaint(const CiRect* rect)
{
    if (!Visible())
        return true;
    const bool painted = CUIHostCanvas::Repaint(rect);
    m_edits.Redraw(rect);
    return painted;
}

// Entry 1 of the image list means checked; a missing box or image counts as unchecked.
uint8_t CReplicate::CheckState_() const
{
    return m_scaleCheck && m_scaleCheck->IxImage() && m_scaleCheck->IxImage()->Index() == 1 ? 1 : 0;
}

int32_t CReplicate::CheckBoxProc(CElement* self, CElement*& hit, const C2iVector&, CPlatformData&)
{
    hit = self;
    auto* box = dynamic_cast<CImElement*>(self);
    if (!box || !box->IxImage())
        return kErrNone;
    // Captured once at the press, so the picture is derived from the starting state however often
    // show runs. With old at 1, show(true) gives 0 and show(false) gives 1 again.
    const uint32_t old = box->IxImage()->Index() == 1 ? 1 : 0;
    // The list's current entry is the state.
    const auto show = [&](bool flipped) {
        const uint32_t state = flipped ? 1 - old : old;
        static_cast<void>(box->IxImage()->SetIndex(state));
        static_cast<void>(SetElementImageIndex(box, state, 1));
    };
    return TrackToggle(self, show);
}

// Lets KeyForField deal with the key first and stops if it yields no edit. Otherwise arrows step
// the number and remaining keys are offered to the edit, then Report refreshes the shared value
// that HandleUIMessage validates.
int32_t CReplicate::ReplicateFieldKey(CElement* self, CElement*& hit, CPlatformData& data)
{
    CPlatform* platform = Platform();
    const bool option = platform && platform->OptionDown();
    const bool command = platform && platform->CommandDown();
    const bool shift = platform && platform->ShiftDown();
    CReplicate* dialog = gShared.dialog;
    CTextEdit* edit = CNumberFields::KeyForField(self, hit, data, shift);
    if (!dialog || !edit)
        return kErrNone;
    const uint32_t key = data.CharCode();
    // The key message test is needed because 0x26 and 0x28 are also the character codes of '&' and
    // '('.
    if (data.IsKeyMsg() && (key == kUpKey || key == kDownKey)) {
        const int32_t field = dialog->m_fields.IndexOf(self->Name());
        // A negative index is raised to 0, so an unlisted field steps like the quantity.
        edit->StepValue(key == kUpKey, KeyStep(uint32_t(std::max(field, 0)), shift, option, command));
    } else if (!edit->HandleCommandKey(key, command ? 1 : 0) && !edit->RefusesChar(key)) {
        edit->ClampToRange(key);
        hit = self;
    }
    return CNumberFields::Report(self, edit, gShared.lastValue, 1, 0);
}
