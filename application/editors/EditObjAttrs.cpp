#include "application/editors/EditObjAttrs.h"

#include "application/animation/engine/z3dCAnimManager.h"
#include "application/dialogs/DialogSupport.h"
#include "application/editing/AttributesAction.h"
#include "application/math/34Matrix.h"
#include "application/scene/document/Selection.h"
#include "application/scene/elements/CurrentDocument.h"
#include "application/scene/objects/3dObject.h"
#include "application/shell/DocWindow.h"
#include "application/shell/PaletteManager.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/StandardProcs.h"
#include "application/ui/TextEdit.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/Math.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/IxImage.h"
#include "framework/windowing/application/Appl.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr const char* kFieldNames[CEditObjAttrs::kFieldCount]
    = {"object name", "origin x", "origin y", "origin z", "offset x", "offset y", "offset z", "rotate x",
        "rotate y", "rotate z", "size x", "size y", "size z"};
constexpr const char* kRoleNames[] = {"neutral check", "positive check", "negative check", "intersect check"};
constexpr const char* kCheckNames[CEditObjAttrs::kCheckCount]
    = {"hidden check", "locked check", "show as box check", "show origin check", "transfer check"};
constexpr const char* kTabNames[] = {"tab 1", "tab 2", "tab 3"};
constexpr const char* kContainerNames[] = {"tab 1 container", "tab 2 container", "tab 3 container"};
constexpr const char* kLockName = "constrain lock";
constexpr const char* kTransferLabelName = "transfer negative";
// A tab's looks, and the opacity of a tab or label that takes no press.
constexpr uint32_t kTabShown = 1;
constexpr float kDimmed = 0.5f;
// A check's looks while shown: on, mixed.
constexpr uint32_t kOnLook = 0;
constexpr uint32_t kMixedLook = 1;

constexpr double kHalfTurnDegrees = 180;

CEditObjAttrs* s_current = nullptr;

double Degrees(double radians)
{
    return radians * kHalfTurnDegrees / double(CMath::pir_);
}

double Radians(double degrees)
{
    return degrees * double(CMath::pir_) / kHalfTurnDegrees;
}

double& Axis(C3dVector& v, int axis)
{
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

bool Same(double a, double b)
{
    return std::fabs(a - b) < CEditObjAttrs::kSameTolerance;
}

void MergeVector(CTEVector& into, const CTEVector& other)
{
    for (int axis = 0; axis < 3; ++axis)
        if (!Same(into[axis], other[axis]))
            into.Same(axis) = false;
}

void MergeSwitch(int32_t& into, int32_t other)
{
    if (into != other)
        into = CEditObjAttrs::kMixed;
}

int32_t RoleOf(uint32_t flags2)
{
    if ((flags2 & CEditObjAttrs::kPositiveBit) != 0)
        return CEditObjAttrs::kPositive;
    if ((flags2 & CEditObjAttrs::kNegativeBit) != 0)
        return CEditObjAttrs::kNegative;
    if ((flags2 & CEditObjAttrs::kIntersectBit) != 0)
        return CEditObjAttrs::kIntersect;
    return CEditObjAttrs::kNeutral;
}

// A three-valued switch into a flag bit of the object; mixed leaves it.
void WriteSwitch(
    int32_t value, uint32_t (C3dObject::*set)(uint32_t, bool, uint32_t*), C3dObject* object, uint32_t bit)
{
    if (value != CEditObjAttrs::kMixed)
        static_cast<void>((object->*set)(bit, value == CEditObjAttrs::kOn, nullptr));
}

} // namespace

CEditObjAttrs::CEditObjAttrs(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CEditorFrame(cmdFunction, resEnv, kTree)
{
    s_current = this;
}

CEditObjAttrs::~CEditObjAttrs()
{
    delete m_pAction;
    if (s_current == this)
        s_current = nullptr;
}

CEditObjAttrs* CEditObjAttrs::Current()
{
    return s_current;
}

const char* CEditObjAttrs::FieldName(uint32_t field)
{
    return NameAt(kFieldNames, field);
}

int32_t CEditObjAttrs::SetupElements(CResourceEnv* resEnv)
{
    if (const int32_t r = SetUpFrame(resEnv, kImageButtons, true); r != kErrNone)
        return r;
    for (uint32_t i = 0; i < 3; ++i) {
        // Only the general page is offered: the other tabs stay dimmed and take no press.
        if (const int32_t r = FindAndBindAs(*this, kTabNames[i], i == 0 ? ClickProc : nullptr, m_tabs[i]);
            r != kErrNone)
            return r;
        if (const int32_t r
            = FindAndBindElement(kContainerNames[i], m_containers[i], nullptr, nullptr, nullptr);
            r != kErrNone)
            return r;
    }
    for (uint32_t i = 0; i < 4; ++i)
        if (const int32_t r = FindAndBindAs(*this, kRoleNames[i], ClickProc, m_roles[i]); r != kErrNone)
            return r;
    for (uint32_t i = 0; i < kCheckCount; ++i)
        if (const int32_t r = FindAndBindAs(*this, kCheckNames[i], ClickProc, m_checks[i]); r != kErrNone)
            return r;
    if (const int32_t r = FindAndBindAs(*this, kLockName, ClickProc, m_lock); r != kErrNone)
        return r;
    if (const int32_t r = FindAndBindAs(*this, kTransferLabelName, nullptr, m_transferLabel); r != kErrNone)
        return r;
    // The frame text names the link frame, the only frame offered so far: it takes no press.
    CElement* frameText = nullptr;
    if (const int32_t r = FindAndBindElement("hierarchy text", frameText, nullptr, nullptr, nullptr);
        r != kErrNone)
        return r;
    CElement* name = nullptr;
    if (const int32_t r = FindAndBindElement(
            kFieldNames[kObjectName], name, TextFieldButton, TextFieldHeartbeat, TextFieldKey);
        r != kErrNone)
        return r;
    if (const int32_t r = CreateNameField(name, kNameLength + 1); r != kErrNone)
        return r;
    return SetUpTextFields(kFieldNames + kOriginX, kFieldCount - kOriginX);
}

int32_t CEditObjAttrs::Open()
{
    m_docWindow = m_givenWindow ? m_givenWindow : CurrentDocWindow();
    const int32_t result = Load();
    ShowPage1();
    SetActiveField(Fields().Field(kObjectName));
    EnterWithFocus(Fields().Field(kObjectName));
    return result;
}

int32_t CEditObjAttrs::HandleUIMessage(const CUIMessage& message)
{
    if (IsOpenMessage(message)) {
        if (Visible())
            return kErrNotHandled;
        if (const int32_t r = EnsureSetUp(); r != kErrNone)
            return r;
        if (const int32_t r = Open(); r != kErrNone) {
            Drop_();
            CloseDialog();
            return r;
        }
        return kErrNotHandled;
    }
    if (!Visible() || message.m_kind != CUIMessage::kCommand || !SameText(message.m_group, kTree))
        return CEditorFrame::HandleUIMessage(message);
    const char* name = message.m_name;
    if (SameText(name, kCancel)) {
        Drop_();
        return CEditorFrame::HandleUIMessage(message);
    }
    if (SameText(name, kTabNames[0]))
        return kErrNotHandled;
    if (const int32_t role = IndexOfName(kRoleNames, name); role >= 0) {
        m_Attrs.m_Role = role;
        Refresh(false);
        return kErrNotHandled;
    }
    if (const int32_t check = IndexOfName(kCheckNames, name); check >= 0) {
        int32_t& state = m_Attrs.m_Checks[check];
        state = state == kOff ? kOn : kOff;
        Refresh(false);
        return kErrNotHandled;
    }
    if (SameText(name, kLockName)) {
        m_OriginLock = !m_OriginLock;
        Refresh(false);
        return kErrNotHandled;
    }
    return CEditorFrame::HandleUIMessage(message);
}

int32_t CEditObjAttrs::CommitTextField(const char* name)
{
    const int32_t field = IndexOfName(kFieldNames, name);
    if (field < 0)
        return kErrGeneric;
    CTextEdit* edit = Edit(uint32_t(field));
    const bool hasText = edit && edit->TextLength() > 0;
    if (field != kObjectName) {
        CommitPlacement(uint32_t(field), hasText);
        return kErrNone;
    }
    const char* text = edit ? edit->Text() : "";
    if (std::strlen(text) > size_t(kNameLength)) {
        char cut[kNameLength + 1] = {};
        std::memcpy(cut, text, kNameLength);
        edit->SetText(cut);
        static_cast<void>(edit->Redraw(false));
        PelixBeep_();
        text = edit->Text();
    }
    m_Attrs.m_NameSame = hasText;
    if (hasText)
        std::snprintf(m_Attrs.m_Name, sizeof(m_Attrs.m_Name), "%s", text);
    return kErrNone;
}

void CEditObjAttrs::CommitPlacement(uint32_t field, bool hasText)
{
    const uint32_t group = (field - kOriginX) / 3;
    const int axis = int((field - kOriginX) % 3);
    const double range = field >= kRotateX && field < kSizeX ? kAngleRange : kLengthRange;
    const double value = ClampTypedValue(Edit(field), -range, range);
    CTEVector* vectors[] = {&m_Attrs.m_Origin, &m_Attrs.m_Offset, &m_Attrs.m_Rotation, &m_Attrs.m_Size};
    CTEVector& shown = *vectors[group];
    const bool changed = !Same(shown[axis], value);
    switch (field - axis) {
    case kOriginX:
    case kOffsetX: {
        // With the lock the object moves with its origin; without it only the field's point moves.
        const bool origin = field - axis == kOriginX;
        CTEVector& other = origin ? m_Attrs.m_Offset : m_Attrs.m_Origin;
        if (m_OriginLock) {
            if (changed)
                m_Flags |= kPositionChanged;
            const double shift = value - shown[axis];
            for (uint32_t i = 0; i < m_Geometry.Count(); ++i) {
                SGeomData& entry = m_Geometry[i];
                C3dVector& moved = origin ? entry.m_Offset : entry.m_Origin;
                C3dVector& typed = origin ? entry.m_Origin : entry.m_Offset;
                Axis(moved, axis) += value - Axis(typed, axis);
            }
            other[axis] += shift;
            CTextEdit* moved = Edit((origin ? kOffsetX : kOriginX) + uint32_t(axis));
            if (other.Same(axis))
                WriteFieldValue(moved, other[axis]);
            static_cast<void>(moved->Redraw(false));
        } else if (changed) {
            m_Flags |= origin ? kPositionChanged | kOriginOffsetChanged : kOriginOffsetChanged;
        }
        for (uint32_t i = 0; i < m_Geometry.Count(); ++i)
            Axis(origin ? m_Geometry[i].m_Origin : m_Geometry[i].m_Offset, axis) = value;
        break;
    }
    case kRotateX:
        if (changed)
            m_Flags |= kRotationChanged;
        for (uint32_t i = 0; i < m_Geometry.Count(); ++i) {
            // The object turns about its origin: its offset from the origin goes back through the old
            // rotation and out through the new one.
            SGeomData& entry = m_Geometry[i];
            C34Matrix turn;
            turn.SetFromEulerAngles(entry.m_Rotation);
            C3dVector d(entry.m_Offset.x - entry.m_Origin.x, entry.m_Offset.y - entry.m_Origin.y,
                entry.m_Offset.z - entry.m_Origin.z);
            C3dVector local;
            turn.TransposedTransformVector(local, d);
            Axis(entry.m_Rotation, axis) = Radians(value);
            turn.SetFromEulerAngles(entry.m_Rotation);
            turn.TransformPoint(local, d);
            entry.m_Offset
                = C3dVector(entry.m_Origin.x + d.x, entry.m_Origin.y + d.y, entry.m_Origin.z + d.z);
        }
        if (m_Geometry.Count() > 0) {
            for (int a = 0; a < 3; ++a) {
                m_Attrs.m_Offset[a] = Axis(m_Geometry[0].m_Offset, a);
                WriteFieldValue(Edit(kOffsetX + uint32_t(a)), m_Attrs.m_Offset[a]);
                static_cast<void>(Edit(kOffsetX + uint32_t(a))->Redraw(false));
            }
        }
        break;
    default:
        if (changed)
            m_Flags |= kSizeChanged;
        for (uint32_t i = 0; i < m_Geometry.Count(); ++i)
            Axis(m_Geometry[i].m_Size, axis) = value;
        break;
    }
    shown[axis] = value;
    shown.Same(axis) = hasText;
}

float CEditObjAttrs::ArrowStep(const CElement* field, bool shift, bool option, bool command) const
{
    const int32_t index = field ? IndexOfName(kFieldNames, field->Name()) : -1;
    const bool length = (index >= int32_t(kOffsetX) && index < int32_t(kRotateX)) || index >= int32_t(kSizeX);
    if (!command || !length)
        return CEditorFrame::ArrowStep(field, shift, option, command);
    if (shift)
        return option ? 2.56f : 10.24f;
    return option ? 0.08f : 5.12f;
}

int32_t CEditObjAttrs::Load()
{
    m_Flags = kLinkFrame;
    m_Geometry.RemoveAll();
    delete m_pAction;
    m_pAction = new CAttributesAction;
    CDocWindow* window = m_docWindow;
    if (window == nullptr)
        return kErrNone;
    const CSelection& selection = window->Document().Selection();
    std::vector<C3dObject*> selected;
    uint32_t at = 0;
    while (C3dObject* object = selection.Next(at))
        selected.push_back(object);
    if (selected.empty())
        return kErrNone;
    for (C3dObject* object : selected)
        static_cast<void>(object->SetFlags3(kVisited, false));
    auto top = [](C3dObject* object) { return !object->IsCamera() && !object->HasSelectedAncestor(); };
    const auto first = std::find_if(selected.begin(), selected.end(), top);
    if (const int32_t r = GatherObject(first != selected.end() ? *first : selected.back(), m_Attrs);
        r != kErrNone)
        return r;
    for (C3dObject* object : selected) {
        if (!top(object) || (object->Flags3() & kVisited) != 0)
            continue;
        SAttributes record;
        if (const int32_t r = GatherObject(object, record); r != kErrNone)
            return r;
        MergeAttributes(record);
    }
    m_OriginLock = true;
    return kErrNone;
}

int32_t CEditObjAttrs::GatherObject(C3dObject* object, SAttributes& record)
{
    ReadAttributes(record, object);
    SGeomData entry;
    ReadGeometry(object, entry, record);
    if (!m_Geometry.Append(&entry))
        return kErrMemory;
    if (const int32_t r = m_pAction->AddObject(object, record); r != kErrNone)
        return r;
    static_cast<void>(object->SetFlags3(kVisited, true));
    return object->ChildCount() > 0 ? GatherChildren(object) : kErrNone;
}

int32_t CEditObjAttrs::GatherChildren(C3dObject* object)
{
    for (uint32_t i = 0; i < object->ChildCount(); ++i) {
        C3dObject* child = object->ChildAt(i);
        if (child == nullptr)
            continue;
        if (child->IsSelected() && !child->IsCamera() && (child->Flags3() & kVisited) == 0) {
            SAttributes record;
            if (const int32_t r = GatherObject(child, record); r != kErrNone)
                return r;
            MergeAttributes(record);
            continue;
        }
        if ((child->Flags3() & kVisited) == 0)
            if (const int32_t r = GatherChildren(child); r != kErrNone)
                return r;
    }
    return kErrNone;
}

void CEditObjAttrs::ReadAttributes(SAttributes& record, C3dObject* object)
{
    if (object->Name()[0] == 0 && m_docWindow != nullptr)
        static_cast<void>(m_docWindow->NameNewObject(object));
    std::snprintf(record.m_Name, sizeof(record.m_Name), "%s", object->Name());
    record.m_NameSame = true;
    const uint32_t flags = object->Flags();
    const uint32_t flags2 = object->Flags2();
    record.m_Role = RoleOf(flags2);
    record.m_Checks[kHiddenCheck] = (flags2 & kHiddenBit) != 0 ? kOn : kOff;
    record.m_Checks[kLockedCheck] = (flags & C3dObject::kLocked) != 0 ? kOn : kOff;
    record.m_Checks[kBoxCheck] = (flags & kShownAsBox) != 0 ? kOn : kOff;
    record.m_Checks[kOriginCheck] = (flags & kOriginShown) != 0 ? kOn : kOff;
    record.m_Checks[kTransferCheck] = (flags2 & kNoTransferBit) == 0 ? kOn : kOff;
}

void CEditObjAttrs::ReadGeometry(C3dObject* object, SGeomData& entry, SAttributes& record)
{
    C3dVector world;
    object->GetPlacement(entry.m_Origin, entry.m_Rotation, entry.m_Size, entry.m_LinkShear, &world);
    object->WorldToParent(world, entry.m_Offset);
    entry.m_Origin.Scale(kDisplayUnits);
    entry.m_Offset.Scale(kDisplayUnits);
    entry.m_Size.Scale(kDisplayUnits);
    entry.m_pObject = object;
    EntryToAttributes(entry, record);
}

void CEditObjAttrs::EntryToAttributes(const SGeomData& entry, SAttributes& record)
{
    record.m_Origin = CTEVector(entry.m_Origin);
    record.m_Offset = CTEVector(entry.m_Offset);
    record.m_Rotation = CTEVector(
        C3dVector(Degrees(entry.m_Rotation.x), Degrees(entry.m_Rotation.y), Degrees(entry.m_Rotation.z)));
    record.m_Size = CTEVector(entry.m_Size);
    record.m_LinkShear = CTEVector(entry.m_LinkShear);
}

void CEditObjAttrs::MergeAttributes(const SAttributes& other)
{
    if (!other.m_NameSame || std::strcmp(other.m_Name, m_Attrs.m_Name) != 0)
        m_Attrs.m_NameSame = false;
    if (m_Attrs.m_Role != other.m_Role)
        m_Attrs.m_Role = kRoleMixed;
    for (uint32_t i = 0; i < kCheckCount; ++i)
        MergeSwitch(m_Attrs.m_Checks[i], other.m_Checks[i]);
    MergeVector(m_Attrs.m_Origin, other.m_Origin);
    MergeVector(m_Attrs.m_Offset, other.m_Offset);
    MergeVector(m_Attrs.m_Rotation, other.m_Rotation);
    MergeVector(m_Attrs.m_Size, other.m_Size);
    MergeVector(m_Attrs.m_LinkShear, other.m_LinkShear);
}

int32_t CEditObjAttrs::Apply()
{
    CDocWindow* window = m_docWindow;
    if (window == nullptr || m_pAction == nullptr) {
        Drop_();
        return kErrNone;
    }
    if (C3dCurrentDocument::AutoKey())
        if (z3dCAnimManager* clock = C3dCurrentDocument::Clock())
            clock->ExtendDurationToCurrentTime();
    bool keyAdded = false;
    for (uint32_t i = 0; i < m_Geometry.Count(); ++i) {
        const SGeomData& entry = m_Geometry[i];
        // The entry holds the object's own value of every component, typed or left mixed.
        EntryToAttributes(entry, m_Attrs);
        static_cast<void>(m_pAction->SetAfter(i, m_Attrs));
        SAttributes written = m_Attrs;
        ToInternalUnits(written);
        static_cast<void>(WriteAttributes(entry.m_pObject, written, keyAdded));
    }
    if (keyAdded)
        static_cast<void>(window->PostAddedKey());
    m_pAction->SetEditorFlags(m_Flags);
    m_pAction->StoreTime();
    CAttributesAction* action = m_pAction;
    m_pAction = nullptr;
    // The ring owns the action from here on, whatever it answers.
    int32_t result = window->Document().UndoRing().Push(action);
    m_Geometry.RemoveAll();
    if (const int32_t r = window->PlacementChanged(); result == kErrNone)
        result = r;
    if (result != kErrNone)
        if (CAppl* appl = CAppl::Appl())
            appl->Tell(result);
    return result;
}

void CEditObjAttrs::ToInternalUnits(SAttributes& record)
{
    CTEVector* lengths[] = {&record.m_Origin, &record.m_Offset, &record.m_Size};
    for (CTEVector* v : lengths)
        for (int axis = 0; axis < 3; ++axis)
            (*v)[axis] *= kSceneUnits;
    for (int axis = 0; axis < 3; ++axis)
        record.m_Rotation[axis] = Radians(record.m_Rotation[axis]);
}

int32_t CEditObjAttrs::WriteAttributes(C3dObject* object, const SAttributes& record, bool& keyAdded)
{
    if (object == nullptr || !object->IsValid())
        return kErrGeneric;
    if (record.m_NameSame)
        object->SetName(record.m_Name);
    const C3dVector offset = record.m_Offset.Vector();
    object->SetPlacement(record.m_Origin.Vector(), record.m_Rotation.Vector(), record.m_Size.Vector(),
        record.m_LinkShear.Vector(), &offset);
    const int32_t locked = record.m_Checks[kLockedCheck];
    WriteSwitch(locked, &C3dObject::SetFlags, object, C3dObject::kLocked);
    if (locked == kOff)
        static_cast<void>(object->SetFlags2(C3dObject::kUnlockMark, false));
    const int32_t box = record.m_Checks[kBoxCheck];
    if (box != kMixed && object->IsGroup()) {
        // A group is drawn as the boxes of its members.
        object->SetFlagsInTree(C3dObject::kHidden, box == kOn, true);
        static_cast<void>(object->SetFlags(C3dObject::kHidden, false));
        if (box == kOff)
            static_cast<void>(object->NotifyChange(C3dObject::NewChangeStamp(), C3dObject::kNoticeTracking));
    }
    WriteSwitch(box, &C3dObject::SetFlags, object, kShownAsBox);
    WriteSwitch(record.m_Checks[kHiddenCheck], &C3dObject::SetFlags2, object, kHiddenBit);
    WriteSwitch(record.m_Checks[kOriginCheck], &C3dObject::SetFlags, object, kOriginShown);
    if (record.m_Role != kRoleMixed) {
        static_cast<void>(object->SetFlags2(kPositiveBit | kNegativeBit | kIntersectBit, false));
        const uint32_t bits[] = {0, kPositiveBit, kNegativeBit, kIntersectBit};
        if (record.m_Role > kNeutral && record.m_Role <= kIntersect)
            static_cast<void>(object->SetFlags2(bits[record.m_Role], true));
    }
    const int32_t transfer = record.m_Checks[kTransferCheck];
    const int32_t role = record.m_Role == kRoleMixed ? RoleOf(object->Flags2()) : record.m_Role;
    if (transfer != kMixed)
        static_cast<void>(object->SetFlags2(kNoTransferBit, transfer == kOff && role == kNegative));
    object->Notify();
    if (!C3dCurrentDocument::AutoKey())
        return kErrNone;
    // Under auto-key what the edit changed is keyed at the current time.
    const struct {
        uint32_t changed;
        int32_t track;
    } keyed[] = {{kSizeChanged, C3dObject::kTrackScale}, {kPositionChanged, C3dObject::kTrackLocation},
        {kOriginOffsetChanged, C3dObject::kTrackOrigin}, {kRotationChanged, C3dObject::kTrackRotation}};
    const double time = C3dCurrentDocument::CurrentTime();
    for (const auto& key : keyed) {
        if ((m_Flags & key.changed) == 0)
            continue;
        bool added = false;
        if (const int32_t r = object->AddKey(time, added, key.track); r != kErrNone)
            return r;
        keyAdded = keyAdded || added;
    }
    return kErrNone;
}

void CEditObjAttrs::Cancel()
{
    Drop_();
    static_cast<void>(LeaveModality());
}

void CEditObjAttrs::Drop_()
{
    delete m_pAction;
    m_pAction = nullptr;
    m_Geometry.RemoveAll();
}

void CEditObjAttrs::ShowPage1()
{
    static_cast<void>(m_containers[1]->Hide(0));
    static_cast<void>(m_containers[2]->Hide(0));
    static_cast<void>(m_containers[0]->Show(0));
    for (uint32_t i = 0; i < 3; ++i) {
        static_cast<void>(m_tabs[i]->SetImage(i == 0 ? kTabShown : 0, 0, 1, 1, 0));
        static_cast<void>(m_tabs[i]->SetImOpacity(i == 0 ? 1.0f : kDimmed, 0));
    }
    Refresh(true);
}

void CEditObjAttrs::ShowTriState(CImElement* check, int32_t state)
{
    if (check == nullptr)
        return;
    if (state != kOff)
        static_cast<void>(check->SetImage(state == kMixed ? kMixedLook : kOnLook, 0, 1, 1, 0));
    static_cast<void>(check->SetImOpacity(state == kOff ? 0.0f : 1.0f, 1));
}

void CEditObjAttrs::ShowRole()
{
    for (int32_t i = 0; i < 4; ++i)
        ShowToggle(m_roles[i], m_Attrs.m_Role == i);
}

void CEditObjAttrs::Refresh(bool fields)
{
    ShowRole();
    for (uint32_t i = 0; i < kCheckCount; ++i)
        ShowTriState(m_checks[i], m_Attrs.m_Checks[i]);
    ShowTriState(m_lock, m_OriginLock ? kOn : kOff);
    // The transfer switch belongs to a negative object only.
    const bool negative = m_Attrs.m_Role == kNegative;
    static_cast<void>(m_transferLabel->SetImOpacity(negative ? 1.0f : kDimmed, 1));
    if (negative)
        static_cast<void>(m_checks[kTransferCheck]->Show(1));
    else
        static_cast<void>(m_checks[kTransferCheck]->Hide(1));
    if (fields)
        WriteTextFields();
}

void CEditObjAttrs::WriteTextFields()
{
    if (CTextEdit* name = Edit(kObjectName))
        name->SetText(m_Attrs.m_NameSame ? m_Attrs.m_Name : "");
    const CTEVector* vectors[] = {&m_Attrs.m_Origin, &m_Attrs.m_Offset, &m_Attrs.m_Rotation, &m_Attrs.m_Size};
    for (uint32_t group = 0; group < 4; ++group)
        for (int axis = 0; axis < 3; ++axis) {
            CTextEdit* edit = Edit(kOriginX + group * 3 + uint32_t(axis));
            if (edit == nullptr)
                continue;
            if (vectors[group]->Same(axis))
                WriteFieldValue(edit, (*vectors[group])[axis]);
            else
                edit->SetText("");
        }
    static_cast<void>(m_TextEdits.Redraw(nullptr));
}
