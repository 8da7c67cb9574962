/*
 * Runs a dialog that shows and edits the name, role, switches, link, animation and placement
 * attributes of the selected 3D objects. Load reads the selection into m_Attrs, the merged record
 * the controls show, and into m_Geometry, one placement entry per object, while an undo action
 * takes the before-states. Controls and fields change m_Attrs and the entries; Apply then writes
 * them into the objects and hands the action to the document's undo ring. Choosing another
 * reference frame in the frame menu writes to the objects at once, so the cancel path calls
 * UndoLiveChanges_ before Drop_ deletes the action. m_Flags ties the steps together: it holds the
 * frame in use and notes what changed, which decides the keys set under auto-key.
 */
#include "application/editors/EditObjAttrs.h"

#include "application/animation/engine/z3dCAnimManager.h"
#include "application/animation/engine/z3dCTimelineBase.h"
#include "application/animation/location/z3dLocationTimeline.h"
#include "application/dialogs/DialogSupport.h"
#include "application/dialogs/PressTracking.h"
#include "application/editing/AttributesAction.h"
#include "application/math/34Matrix.h"
#include "application/scene/document/Selection.h"
#include "application/scene/elements/CurrentDocument.h"
#include "application/scene/geometry/3dBox.h"
#include "application/scene/objects/3dObject.h"
#include "application/scene/objects/3dPath.h"
#include "application/scene/objects/Transformation.h"
#include "application/shell/DocWindow.h"
#include "application/shell/PaletteManager.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/Menu.h"
#include "application/ui/MenuTracking.h"
#include "application/ui/NameIs.h"
#include "application/ui/StandardProcs.h"
#include "application/ui/TextEdit.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/ImElement.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/Math.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/imaging/IxImage.h"
#include "framework/spool/Holder.h"
#include "framework/spool/IntlSupport.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/Platform.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The position of a name is the field's number: IndexOfName gives the number back, and
// CommitPlacement splits it into group and axis. The twelve placement names must therefore stay
// together in groups of x, y, z, in the order origin, offset, rotation, size.
constexpr const char* kFieldNames[CEditObjAttrs::kAllFieldCount]
    = {"object name", "origin x", "origin y", "origin z", "offset x", "offset y", "offset z", "rotate x",
        "rotate y", "rotate z", "size x", "size y", "size z", "link text pos on path", "web link name"};
// The position is stored as the role itself, so the order must be that of kNeutral, kPositive,
// kNegative and kIntersect.
constexpr const char* kRoleNames[] = {"neutral check", "positive check", "negative check", "intersect check"};
// The position is the index into m_Attrs.m_Checks and m_checks, so this order has to follow the
// check constants.
constexpr const char* kCheckNames[CEditObjAttrs::kCheckCount]
    = {"hidden check", "locked check", "show as box check", "show origin check", "transfer check"};
// Pages count from 1: the tab at index 0 shows page 1.
constexpr const char* kTabNames[] = {"tab 1", "tab 2", "tab 3"};
constexpr const char* kContainerNames[] = {"tab 1 container", "tab 2 container", "tab 3 container"};
constexpr const char* kLockName = "constrain lock";
constexpr const char* kTransferLabelName = "transfer negative";
constexpr const char* kFrameTextName = "hierarchy text";
// The frame text's right margin.
constexpr int32_t kFrameTextMargin = 12;
// Extents closer to 0 than this give no factor.
constexpr double kNoExtent = 1e-10;
// The opacity of a label whose control is not offered.
constexpr float kDimmed = 0.5f;
// A check's looks while shown: on, mixed.
constexpr uint32_t kOnLook = 0;
constexpr uint32_t kMixedLook = 1;

constexpr double kHalfTurnDegrees = 180;

// The editor constructed last, or null once that one is destroyed. It is a plain pointer and owns
// nothing.
CEditObjAttrs* s_current = nullptr;

// Answers true only when the pick was made in the menu itself; a pick that lands in a submenu
// counts as no choice, because its position would be read against the wrong menu.
bool TrackPopup(CMenu& menu, const C2iVector& at, intptr_t window, int32_t& position)
{
    CMenu* chosen = nullptr;
    return TrackMenuAndSubmenus(menu, nullptr, 0, at, window, chosen, position) && chosen == &menu;
}

// Not null at any time: SetMenuTracker puts TrackPopup back when it is given null, so
// TrackPopupMenu_ calls it without a test.
CEditObjAttrs::FMenuTracker s_tracker = &TrackPopup;

// The largest component by size, whatever its sign: (-3, 1, 2) gives 3. ChooseFrame uses it to
// tell whether a shear is worth removing.
double Largest(const C3dVector& v)
{
    return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}

double Degrees(double radians)
{
    return radians * kHalfTurnDegrees / double(CMath::pir_);
}

double Radians(double degrees)
{
    return degrees * double(CMath::pir_) / kHalfTurnDegrees;
}

// Gives a reference, so callers assign through it. An axis other than 0 or 1 ends up at z, with no
// range check.
double& Axis(C3dVector& v, int axis)
{
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

// Displayed values pass through unit and angle conversions, so they are compared within a
// tolerance; a difference of exactly kSameTolerance already counts as different.
bool Same(double a, double b)
{
    return std::fabs(a - b) < CEditObjAttrs::kSameTolerance;
}

C3dVector InDegrees(const C3dVector& radians)
{
    return C3dVector(Degrees(radians.x), Degrees(radians.y), Degrees(radians.z));
}

// The values of the first record stay and only its marks are cleared. Nothing here sets a mark
// again, so a component that differed once stays marked through later merges: x values 5, 7, 5 end
// as 5 with the mark off.
void MergeVector(CTEVector& into, const CTEVector& other)
{
    for (int axis = 0; axis < 3; ++axis)
        if (!Same(into[axis], other[axis]))
            into.Same(axis) = false;
}

// Mixed is final: once the values differ, a later record with either plain value still differs
// from kMixed and leaves it in place.
void MergeSwitch(int32_t& into, int32_t other)
{
    if (into != other)
        into = CEditObjAttrs::kMixed;
}

// If several role bits are set, positive wins over negative and negative over intersect. With none
// of them the object is neutral.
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

// The switches' bits of the first flag word, and whether the switch is on while its bit is clear.
constexpr struct {
    // A mask of the first flag word. The row number is the index into m_Switches, so a row that
    // moves here changes the meaning of that switch.
    uint32_t bit;
    // True for bits that forbid something: with kLinkNoScale clear the size switch reads as on.
    // False for bits that grant something, such as kFollowPath.
    bool onWhenClear;
} kSwitchBits[CEditObjAttrs::kSwitchCount]
    = {{C3dObject::kLinkUnlinked, true}, {C3dObject::kLinkNoRotation, true}, {C3dObject::kLinkNoScale, true},
        {C3dObject::kLinkTranslateOnly, true}, {C3dObject::kFollowPath, false}, {0x40000000, true},
        {0x200, false}, {0x100, false}};
// Indexed by m_AimDir: 0 is x, 1 is y, 2 is z.
constexpr uint32_t kAimBits[3] = {C3dObject::kAimX, C3dObject::kAimY, C3dObject::kAimZ};

// A three-valued switch into a flag bit of the object; mixed leaves it.
void WriteSwitch(
    int32_t value, uint32_t (C3dObject::*set)(uint32_t, bool, uint32_t*), C3dObject* object, uint32_t bit)
{
    // On sets the bit and off clears it, so this suits only bits whose set state means on. The
    // inverted ones go through kSwitchBits instead.
    if (value != CEditObjAttrs::kMixed)
        static_cast<void>((object->*set)(bit, value == CEditObjAttrs::kOn, nullptr));
}

} // namespace

// The newest editor becomes the current one, replacing an earlier one that may still exist.
CEditObjAttrs::CEditObjAttrs(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CEditorFrame(cmdFunction, resEnv, kTree)
{
    s_current = this;
}

// The three menus and an action that has not been handed to the undo ring belong to the editor.
// Deleting null does nothing, so menus that were not built need no test.
CEditObjAttrs::~CEditObjAttrs()
{
    delete m_pFrameMenu;
    delete m_pParentMenu;
    delete m_pTrackMenu;
    delete m_pAction;
    // A later editor may have taken the place already; its registration must survive the end of
    // this one.
    if (s_current == this)
        s_current = nullptr;
}

CEditObjAttrs* CEditObjAttrs::Current()
{
    return s_current;
}

// Lets a caller answer the popup menus in place of the user's tracking; null brings the normal
// tracking back.
void CEditObjAttrs::SetMenuTracker(FMenuTracker tracker)
{
    s_tracker = tracker != nullptr ? tracker : &TrackPopup;
}

bool CEditObjAttrs::TrackPopupMenu_(CMenu& menu, const C2iVector& at, int32_t& position)
{
    return s_tracker(menu, at, DestWindow(), position);
}

const char* CEditObjAttrs::FieldName(uint32_t field)
{
    return NameAt(kFieldNames, field);
}

// Binds the controls to their elements by name and stops at the first one that fails, returning
// that error. The members bound here are used without null tests in Refresh, so it has to succeed
// before the dialog is shown.
int32_t CEditObjAttrs::SetupElements(CResourceEnv* resEnv)
{
    if (const int32_t r = SetUpFrame(resEnv, kImageButtons, true); r != kErrNone)
        return r;
    for (uint32_t i = 0; i < 3; ++i) {
        if (const int32_t r = FindAndBindAs(*this, kTabNames[i], ClickProc, m_tabs[i]); r != kErrNone)
            return r;
        if (const int32_t r = FindAndBindElement(kContainerNames[i], m_containers[i]); r != kErrNone)
            return r;
    }
    if (const int32_t r = SetUpPageControls_(); r != kErrNone)
        return r;
    for (uint32_t i = 0; i < 4; ++i)
        if (const int32_t r = FindAndBindAs(*this, kRoleNames[i], ClickProc, m_roles[i]); r != kErrNone)
            return r;
    for (uint32_t i = 0; i < kCheckCount; ++i)
        if (const int32_t r = FindAndBindAs(*this, kCheckNames[i], CheckButtonProc, m_checks[i]);
            r != kErrNone)
            return r;
    if (const int32_t r = FindAndBindAs(*this, kLockName, CheckButtonProc, m_lock); r != kErrNone)
        return r;
    if (const int32_t r = FindAndBindAs(*this, kTransferLabelName, nullptr, m_transferLabel); r != kErrNone)
        return r;
    if (const int32_t r = FindAndBindAs(*this, "hidden grayed", nullptr, m_hiddenGrayed); r != kErrNone)
        return r;
    if (const int32_t r = FindAndBindAs(*this, "show origin grayed", nullptr, m_originGrayed); r != kErrNone)
        return r;
    // A press on the frame text pops up the frame menu there.
    if (const int32_t r = FindAndBindAs(*this, kFrameTextName, ClickProc, m_frameText); r != kErrNone)
        return r;
    // The extra byte is for the terminating zero; CommitTextField cuts the text to kNameLength
    // characters.
    if (const int32_t r = BindTextField_(kObjectName, kNameLength + 1); r != kErrNone)
        return r;
    // Covers the twelve placement fields. The two page 2 fields lie beyond kFieldCount and are
    // bound separately below.
    if (const int32_t r = SetUpTextFields(kFieldNames + kOriginX, kFieldCount - kOriginX); r != kErrNone)
        return r;
    // Page 2's fields: the percent along the parent path and the link text.
    if (const int32_t r = BindTextField_(kPathPercent, 0); r != kErrNone)
        return r;
    if (const int32_t r = BindTextField_(kLinkName, kLinkTextLength + 1); r != kErrNone)
        return r;
    SetActiveField(Fields().Field(kObjectName));
    // Page 1 is the one laid out at first, so the edits of page 2 are hidden until that page is
    // shown.
    static_cast<void>(m_TextEdits.HideEdit(kPathPercent));
    static_cast<void>(m_TextEdits.HideEdit(kLinkName));
    return kErrNone;
}

// A textLength above 0 makes a field for free text with room for that many bytes including the
// terminator; 0 makes a plain field, as used for the percent along a path.
int32_t CEditObjAttrs::BindTextField_(uint32_t field, int32_t textLength)
{
    CElement* element = nullptr;
    if (const int32_t r = FindAndBindElement(kFieldNames[field], element,
            {.button = TextFieldButton, .heartbeat = TextFieldHeartbeat, .key = TextFieldKey});
        r != kErrNone)
        return r;
    return textLength > 0 ? CreateNameField(element, textLength) : CreateTextField(element);
}

// Loads the selection of the given window, or of the current one if none was given. The dialog is
// brought up even when Load fails; HandleUIMessage then drops the data and closes it.
int32_t CEditObjAttrs::Open()
{
    m_docWindow = m_givenWindow ? m_givenWindow : CurrentDocWindow();
    const int32_t result = Load();
    // Drawn in full when it comes up: the field focused after that keeps its selection.
    EnterModality(0);
    FocusPage_();
    return result;
}

// Tries the opening message first, then passes on what is not a command of this dialog. Its own
// commands are matched by name, and a name that none of the branches takes goes to the base class.
int32_t CEditObjAttrs::HandleUIMessage(const CUIMessage& message)
{
    if (IsOpenMessage(message)) {
        // A second opening message while the dialog is up is swallowed, so edits in progress are
        // not overwritten by a new Load.
        if (Visible())
            return kUITaken;
        if (const int32_t r = EnsureSetUp(); r != kErrNone)
            return r;
        // Opened by a press on the document window's chiclet: next to the pointer, and while the
        // button stays down the controls the pointer crosses take effect until it is let go.
        MoveNearPointer();
        if (const int32_t r = Open(); r != kErrNone) {
            Drop_();
            CloseDialog();
            return r;
        }
        // Waiting first tells a click from a hold: if the button is up after kHoldTicks, the
        // dialog stays open for normal use; if it is still down, the press goes on as a drag over
        // the controls.
        CTimer wait;
        wait.DelayTicks(kHoldTicks);
        CPlatform* platform = CPlatform::Appl();
        if (platform != nullptr && platform->ButtonStillDown())
            return TrackPressDrag();
        return kUITaken;
    }
    if (!Visible() || message.m_kind != CUIMessage::kCommand || !NameIs(message.m_group, kTree))
        return CEditorFrame::HandleUIMessage(message);
    const char* name = message.m_name;
    if (NameIs(name, kCancel)) {
        // The order matters: the undo needs the action and its before-states, which Drop_ deletes.
        UndoLiveChanges_();
        Drop_();
        const int32_t result = CEditorFrame::HandleUIMessage(message);
        ResetFrameChoice();
        return result;
    }
    if (NameIs(name, kOk)) {
        // The base class gets the message before the frame choice is reset, because Apply reads
        // kOwnFrame to decide how the values are written.
        const int32_t result = CEditorFrame::HandleUIMessage(message);
        ResetFrameChoice();
        return result;
    }
    if (NameIs(name, kFrameTextName))
        return ChooseFrame(message.m_point1) == kErrNone ? kUITaken : kErrNone;
    if (const int32_t tab = IndexOfName(kTabNames, name); tab >= 0) {
        // Pressing the tab of the shown page is taken but changes nothing, so the page is not set
        // up again.
        if (tab + 1 != m_CurrentPage)
            static_cast<void>(ShowPage(tab + 1));
        return kUITaken;
    }
    if (TakeLinkControl_(message) || TakeAnimationControl_(name)) {
        // False leaves the text fields as they are: a switch changes no placement value, and
        // rewriting them would lose text that is still being typed.
        Refresh(false);
        return kUITaken;
    }
    if (TakeControl_(name)) {
        Refresh(false);
        return kUITaken;
    }
    if (NameIs(name, kLockName)) {
        // The user datum is non-zero in the own frame, where the lock has no meaning; the press is
        // then ignored but the controls are still refreshed.
        if (m_lock->UserData0() == 0)
            SetOriginLock(!m_OriginLock);
        Refresh(true);
        return kUITaken;
    }
    return CEditorFrame::HandleUIMessage(message);
}

// Follows a press on a check and previews its result while the pointer is inside. Releasing
// outside leaves the state untouched; releasing inside goes on to ClickProc, whose command changes
// m_Attrs.
int32_t CEditObjAttrs::CheckButtonProc(
    CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data)
{
    auto* check = dynamic_cast<CImElement*>(self);
    // A non-zero user datum marks a disabled check, as SetOriginLock sets it, so no press is
    // tracked.
    if (check == nullptr || check->UserData0() != 0)
        return kErrNone;
    // The look it has, and the one a release inside gives it, shown while the pointer is inside.
    uint8_t shared = 0;
    uint8_t local = 0;
    // The state is read back from what ShowTriState drew: an opacity of exactly 0 is off, so the
    // two must keep using the same value.
    const bool off = check->ImOpacity() == 0.0f;
    // A visible check whose image is not the one of kOnLook is mixed. The look is remembered so
    // that moving the pointer outside can bring it back.
    const uint32_t look = !off && check->IxImage() != nullptr
            && check->Image() != check->IxImage()->Image(kOnLook, shared, local)
        ? kMixedLook
        : kOnLook;
    // Off previews as on, while on and mixed both preview as off. For a mixed check, inside hides
    // the mark and outside shows the mixed look again. TakeControl_ follows the same rule.
    const auto show = [&](bool toggled) {
        const bool on = toggled ? off : !off;
        if (on)
            static_cast<void>(check->SetImage(toggled ? kOnLook : look, 0, 1, 1, 0));
        static_cast<void>(check->SetImOpacity(on ? 1.0f : 0.0f, 1));
    };
    hit = self;
    if (!TrackPress(self, show))
        return kErrNone;
    // Puts the old look back before the click is passed on, so that the new state is drawn from
    // m_Attrs by Refresh and not left over from the preview.
    show(false);
    return ClickProc(self, hit, point, data);
}

// Handles the role buttons and the page 1 checks. It changes m_Attrs alone: the objects are
// untouched until Apply, and the caller has to call Refresh for the change to show.
bool CEditObjAttrs::TakeControl_(const char* name)
{
    if (const int32_t role = IndexOfName(kRoleNames, name); role >= 0) {
        // The index in kRoleNames is the role. Choosing one also ends a mixed role, so it will be
        // written to each object.
        m_Attrs.m_Role = role;
        return true;
    }
    if (const int32_t check = IndexOfName(kCheckNames, name); check >= 0) {
        int32_t& state = m_Attrs.m_Checks[check];
        // A mixed check turns off on the first press and on at the second, so from then on it has
        // one value for the whole selection.
        state = state == kOff ? kOn : kOff;
        return true;
    }
    return false;
}

// Handles the press that opened the dialog for as long as the button is held: each control the
// pointer reaches acts as if clicked, and letting go applies the result and closes the dialog.
int32_t CEditObjAttrs::TrackPressDrag()
{
    CPlatform* platform = CPlatform::Appl();
    const CElement* last = nullptr;
    C2iVector at = platform != nullptr ? platform->PointerLoc() : C2iVector();
    // Updates the position on each turn and ends the loop when the button comes up. Without a
    // platform object the loop is skipped.
    while (platform != nullptr && platform->TrackMouseDown(at)) {
        const CElement* over = ControlAt_(at);
        // A control acts once on being reached, not on each turn while the pointer rests on it. As
        // last is kept over empty space, leaving a check and coming straight back does not flip it
        // again; another control must come between.
        if (over == nullptr || over == last)
            continue;
        last = over;
        if (const int32_t tab = IndexOfName(kTabNames, over->Name()); tab >= 0) {
            if (tab + 1 != m_CurrentPage)
                static_cast<void>(ShowPage(tab + 1));
            continue;
        }
        // The link controls may need the pointer's place, so a full command message is built for
        // them, as a real click would bring.
        CUIMessage click(CUIMessage::kCommand, over, 0);
        click.m_point1 = at;
        if (TakeControl_(over->Name()) || TakeLinkControl_(click) || TakeAnimationControl_(over->Name()))
            Refresh(false);
    }
    // Let go: what was set is written as by "ok".
    static_cast<void>(Apply());
    // Apply leaves m_pAction null on all its paths, since it either dropped the action or gave it
    // to the ring, so this returns at once and the written values stay.
    UndoLiveChanges_();
    Drop_();
    CloseDialog();
    ResetFrameChoice();
    return kUITaken;
}

// Finds the control under a desktop position among the tabs and the shown page's controls, or null
// if there is none. The text fields are not in the list, so a drag passes over them.
const CElement* CEditObjAttrs::ControlAt_(const C2iVector& at) const
{
    // The order the pointer finds them in: the tabs, then the shown page's controls that are shown.
    std::vector<const CElement*> controls(std::begin(m_tabs), std::end(m_tabs));
    // The controls of the pages lie over each other, so only those of the shown page may be
    // tested.
    if (m_CurrentPage == 1)
        controls.insert(controls.end(),
            {m_roles[0], m_roles[1], m_roles[2], m_roles[3], m_checks[kTransferCheck], m_checks[kHiddenCheck],
                m_checks[kLockedCheck], m_checks[kBoxCheck], m_checks[kOriginCheck]});
    else if (m_CurrentPage == 2)
        controls.insert(controls.end(),
            {m_parentText, m_linkChecks[0], m_linkChecks[1], m_linkChecks[2], m_linkChecks[3], m_trackText});
    else
        for (CImElement* const* row : {m_trajectories, m_animChecks})
            controls.insert(controls.end(), row, row + 3);
    if (m_CurrentPage == 3)
        for (CImElement* const* row : {m_alignments, m_cycles})
            controls.insert(controls.end(), row, row + 4);
    for (const CElement* control : controls) {
        // Leaves out checks that Refresh has hidden, such as the transfer check of an object that
        // is not negative, so a drag cannot switch them.
        if (control == nullptr || !control->Visible())
            continue;
        // The right and bottom edges are left out, so two controls that touch do not both claim
        // the pixel between them.
        const CiRect r = control->LocalToPelixDesktop(control->LocalLocation());
        if (at.x >= r.left && at.x < r.right && at.y >= r.top && at.y < r.bottom)
            return control;
    }
    return nullptr;
}

// Takes the text of a field into m_Attrs, and for placement fields into the entries too. A name
// that is not a field gives kErrGeneric.
int32_t CEditObjAttrs::CommitTextField(const char* name)
{
    const int32_t field = IndexOfName(kFieldNames, name);
    if (field < 0)
        return kErrGeneric;
    CTextEdit* edit = Edit(uint32_t(field));
    // An emptied field means that no common value is given. Its mark is cleared below, which for
    // the name and the link text keeps WriteAttributes from touching the objects.
    const bool hasText = edit && edit->TextLength() > 0;
    // The percent has its own conversion and must not reach CommitPlacement, whose group
    // arithmetic holds for the twelve placement fields only.
    if (field == kPathPercent) {
        CommitPathPercent_();
        return kErrNone;
    }
    if (field != kObjectName && field != kLinkName) {
        CommitPlacement(uint32_t(field), hasText);
        return kErrNone;
    }
    // The name and the link text: a longer text is cut with a beep.
    const bool isName = field == kObjectName;
    const size_t length = size_t(isName ? kNameLength : kLinkTextLength);
    const char* text = edit ? edit->Text() : "";
    if (std::strlen(text) > length) {
        // The cut text is copied first, because text points into the edit whose content SetText
        // replaces; the pointer is then fetched anew.
        const std::string cut(text, length);
        edit->SetText(cut.c_str());
        edit->Redraw(false);
        PelixBeep_();
        text = edit->Text();
    }
    (isName ? m_Attrs.m_NameSame : m_Attrs.m_LinkTextSame) = hasText;
    // With an empty field the old characters stay in the buffer, and the cleared mark is what says
    // that they do not count.
    if (hasText) {
        char* into = isName ? m_Attrs.m_Name : m_Attrs.m_LinkText;
        std::snprintf(into, isName ? sizeof(m_Attrs.m_Name) : sizeof(m_Attrs.m_LinkText), "%s", text);
    }
    return kErrNone;
}

// Takes a typed placement value into the shown vector and into the entry of each object. Values
// are in display units and degrees here. The entries are what Apply writes, so updating m_Attrs
// alone would change the display and not the objects.
void CEditObjAttrs::CommitPlacement(uint32_t field, bool hasText)
{
    // For rotate y, number 8 with kOriginX at 1, 7 / 3 gives group 2 and 7 % 3 gives axis 1.
    const uint32_t group = (field - kOriginX) / 3;
    const int axis = int((field - kOriginX) % 3);
    const double range = field >= kRotateX && field < kSizeX ? kAngleRange : kLengthRange;
    const double value = ClampTypedValue(Edit(field), -range, range);
    // In the own frame the same fields stand for other vectors, so the first field of the group
    // and the axis are passed on instead.
    if ((m_Flags & kOwnFrame) != 0) {
        CommitOwnFrame_(field - uint32_t(axis), axis, value);
        return;
    }
    // Indexed by group, so the order has to be that of the fields.
    CTEVector* vectors[] = {&m_Attrs.m_Origin, &m_Attrs.m_Offset, &m_Attrs.m_Rotation, &m_Attrs.m_Size};
    CTEVector& shown = *vectors[group];
    // Compared before shown is overwritten at the end. It decides the change flags only; the value
    // goes into the entries in either case, which also levels objects that differed.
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
            // The display moves by the shift of the shown values, while each entry moves by its
            // own distance. With origin 10 and offset 15 shown, typing origin 12 shows offset 17;
            // a second object with origin 20 and offset 21 moves by -8 to offset 13.
            const double shift = value - shown[axis];
            for (uint32_t i = 0; i < m_Geometry.Count(); ++i) {
                SGeomData& entry = m_Geometry[i];
                C3dVector& moved = origin ? entry.m_Offset : entry.m_Origin;
                C3dVector& typed = origin ? entry.m_Origin : entry.m_Offset;
                // Needs the old typed component, so this loop must run before the one below that
                // sets it to the new value.
                Axis(moved, axis) += value - Axis(typed, axis);
            }
            other[axis] += shift;
            CTextEdit* moved = Edit((origin ? kOffsetX : kOriginX) + uint32_t(axis));
            // A field that is blank because the objects differ stays blank; only a common value is
            // written.
            if (other.Same(axis))
                WriteFieldValue(moved, other[axis]);
            moved->Redraw(false);
        } else {
            // The pivot moves apart from the object: the children the edit leaves out are kept in
            // place when it is written.
            if (changed || !origin)
                m_Flags |= kAfterStatesMissing;
            // The flags choose the keys under auto-key: a moved origin asks for a location and an
            // origin key, a moved offset for an origin key alone.
            if (changed)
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
            // Built from the old angles, which must happen before the new angle is stored. A
            // rotation matrix has its transpose as inverse, so the transposed product takes the
            // distance d back into the unrotated space.
            C34Matrix turn;
            turn.SetFromEulerAngles(entry.m_Rotation);
            C3dVector d(entry.m_Offset.x - entry.m_Origin.x, entry.m_Offset.y - entry.m_Origin.y,
                entry.m_Offset.z - entry.m_Origin.z);
            C3dVector local;
            turn.TransposedTransformVector(local, d);
            // Entries keep radians while the field and m_Attrs show degrees: a typed 180 is stored
            // as pi.
            Axis(entry.m_Rotation, axis) = Radians(value);
            // The same matrix now holds the new angles and carries the unrotated distance out
            // again. The length of the distance is kept: an offset 10 units from the origin is
            // still 10 units away after the turn.
            turn.SetFromEulerAngles(entry.m_Rotation);
            turn.TransformPoint(local, d);
            entry.m_Offset
                = C3dVector(entry.m_Origin.x + d.x, entry.m_Origin.y + d.y, entry.m_Origin.z + d.z);
        }
        // m_Attrs shows the values of the first entry, so the offset fields follow that entry
        // after the turn.
        if (m_Geometry.Count() > 0) {
            for (int a = 0; a < 3; ++a) {
                m_Attrs.m_Offset[a] = Axis(m_Geometry[0].m_Offset, a);
                WriteFieldValue(Edit(kOffsetX + uint32_t(a)), m_Attrs.m_Offset[a]);
                Edit(kOffsetX + uint32_t(a))->Redraw(false);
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
    // Comes last, since the change test and the shift above need the value shown before.
    shown[axis] = value;
    shown.Same(axis) = hasText;
}

// Commits a value typed in the own frame. The offset entry is shared with the link frame but means
// the shape's distance from the origin here, which is why a frame change has to read the geometry
// again.
void CEditObjAttrs::CommitOwnFrame_(uint32_t group, int axis, double value)
{
    // The own frame has no origin of its own: its fields show 0 and take nothing.
    CTEVector* shown = group == kOffsetX ? &m_Attrs.m_Offset
        : group == kRotateX              ? &m_Attrs.m_OwnRotation
        : group == kSizeX                ? &m_Attrs.m_OwnSize
                                         : nullptr;
    if (shown == nullptr)
        return;
    // Only the offset raises a change flag, which gives an origin key under auto-key. The test has
    // to come before the new value is stored.
    if (group == kOffsetX && !Same((*shown)[axis], value))
        m_Flags |= kOriginOffsetChanged;
    (*shown)[axis] = value;
    shown->Same(axis) = true;
    for (uint32_t i = 0; i < m_Geometry.Count(); ++i) {
        SGeomData& entry = m_Geometry[i];
        C3dVector& v = group == kOffsetX ? entry.m_Offset
            : group == kRotateX          ? entry.m_OwnRotation
                                         : entry.m_OwnSize;
        // As in the link frame, rotations go into the entry in radians and the other values in
        // display units.
        Axis(v, axis) = group == kRotateX ? Radians(value) : value;
    }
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

// Starts a new edit: clears what the last one left, makes an empty undo action and gathers the
// selected objects. Without a window or a selection it succeeds with no entries, and Apply then
// has no object to write.
int32_t CEditObjAttrs::Load()
{
    // Drops the change marks and the own frame at one stroke. It must precede SetOriginLock, which
    // reads kOwnFrame from the flags.
    m_Flags = kLinkFrame;
    m_AnyParent = false;
    m_AnyPathParent = false;
    m_MaxKeys = 0;
    SetOriginLock(true);
    m_Geometry.RemoveAll();
    // An action still held here was not handed to the undo ring, so it is the editor's to delete.
    delete m_pAction;
    m_pAction = nullptr;
    if (const int32_t r = PoolCreate(m_pAction); r != kErrNone)
        return r;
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
    // The marks may be left from an earlier gathering. They have to be clear on all selected
    // objects before the first one is gathered, since that may already descend to others.
    for (C3dObject* object : selected)
        object->SetFlags3(kVisited, false);
    // An object under a selected ancestor is reached through that ancestor by GatherChildren, so
    // parents come into the action before their children.
    auto top = [](C3dObject* object) { return !object->IsCamera() && !object->HasSelectedAncestor(); };
    const auto first = std::find_if(selected.begin(), selected.end(), top);
    // The first object is read straight into m_Attrs and gives the values the others are compared
    // with. If the selection has no top object, for example when it is a single camera, the last
    // selected one is taken.
    if (const int32_t r = GatherObject(first != selected.end() ? *first : selected.back(), m_Attrs);
        r != kErrNone)
        return r;
    for (C3dObject* object : selected) {
        // Skips the object already read into m_Attrs, which would otherwise get a second entry.
        if (!top(object) || (object->Flags3() & kVisited) != 0)
            continue;
        SAttributes record;
        if (const int32_t r = GatherObject(object, record); r != kErrNone)
            return r;
        MergeAttributes(record);
    }
    SetOriginLock(true);
    static_cast<void>(ShowPage(m_CurrentPage));
    return kErrNone;
}

// Adds an object to the geometry table and to the undo action together, so entry i of one belongs
// to entry i of the other. Apply relies on that when it calls SetAfter with its loop index.
int32_t CEditObjAttrs::GatherObject(C3dObject* object, SAttributes& record)
{
    ReadAttributes(record, object);
    if (const int32_t r = ReadGeometry(object, record, int32_t(m_Geometry.Count()), true); r != kErrNone)
        return r;
    // A member of a group lies in it, not linked to it.
    if (object->Parent() != nullptr && object->Parent()->IsGroup()
        && (object->Flags2() & C3dObject::kLinkedChild) == 0)
        m_Flags |= kGroupMember;
    if (const int32_t r = m_pAction->AddObject(object, record); r != kErrNone)
        return r;
    // Marked before its children are walked, so that no later walk gathers the object again.
    object->SetFlags3(kVisited, true);
    return object->ChildCount() > 0 ? GatherChildren(object) : kErrNone;
}

// Walks the whole tree below an object. Selected children get a record of their own that is merged
// into m_Attrs; unselected ones are passed through, because selected objects may lie deeper.
int32_t CEditObjAttrs::GatherChildren(C3dObject* object)
{
    for (uint32_t i = 0; i < object->ChildCount(); ++i) {
        C3dObject* child = object->ChildAt(i);
        if (child == nullptr)
            continue;
        // A selected camera gets no record, yet its children are still searched by the walk below.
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

// Reads everything but the placement. It can change the object: one without a name is given a new
// one by the document window, so that the name field has something to show.
void CEditObjAttrs::ReadAttributes(SAttributes& record, C3dObject* object)
{
    if (object->Name()[0] == 0 && m_docWindow != nullptr)
        static_cast<void>(m_docWindow->NameNewObject(object));
    // The fields show texts in the system encoding; the objects keep theirs.
    CIntlSupport::ConvertToSys(
        record.m_Name, sizeof(record.m_Name), object->Name(), CIntlSupport::kSystem8Bit);
    record.m_NameSame = true;
    const uint32_t flags = object->Flags();
    const uint32_t flags2 = object->Flags2();
    record.m_Role = RoleOf(flags2);
    record.m_Checks[kHiddenCheck] = (flags2 & kHiddenBit) != 0 ? kOn : kOff;
    record.m_Checks[kLockedCheck] = (flags & C3dObject::kLocked) != 0 ? kOn : kOff;
    record.m_Checks[kBoxCheck] = (flags & kShownAsBox) != 0 ? kOn : kOff;
    record.m_Checks[kOriginCheck] = (flags & kOriginShown) != 0 ? kOn : kOff;
    record.m_Checks[kTransferCheck] = (flags2 & kNoTransferBit) == 0 ? kOn : kOff;
    // For kLinkNoScale, marked as on when clear, a clear bit gives true == true and thus on. For
    // kFollowPath a clear bit gives true == false and thus off.
    for (uint32_t i = 0; i < kSwitchCount; ++i)
        record.m_Switches[i] = ((flags & kSwitchBits[i].bit) == 0) == kSwitchBits[i].onWhenClear ? kOn : kOff;
    // With none of the axis bits the object aims along z; the last one set wins.
    record.m_AimDir = 2;
    for (int32_t axis = 0; axis < 3; ++axis)
        if ((flags & kAimBits[axis]) != 0)
            record.m_AimDir = axis;
    record.m_AimNegative = (flags & C3dObject::kAimAway) != 0;
    // Showing the path at all times wins over showing it while selected: 2 for the first, 1 for
    // the second, 0 for neither.
    record.m_Trajectory = (flags & C3dObject::kShowPathAlways) != 0 ? 2
        : (flags & C3dObject::kShowPathSelected) != 0               ? 1
                                                                    : 0;
    record.m_Alignment = (flags & C3dObject::kTurnWithPath) != 0 ? 1 : 0;
    record.m_IsGroup = object->IsGroup();
    record.m_HiddenFixed = (flags2 & kHiddenFixedBit) != 0;
    CIntlSupport::ConvertToSys(
        record.m_LinkText, sizeof(record.m_LinkText), object->Text(0), CIntlSupport::kSystem8Bit);
    record.m_LinkTextSame = true;
    C3dObject* parent = object->Parent();
    record.m_pParent = parent;
    record.m_ParentSame = true;
    record.m_pTrack = object->TrackObject();
    record.m_TrackSame = true;
    // The class tag is tested first, as the cast to C3dPath below has no check of its own.
    const bool path = parent != nullptr && parent->ClassTag() == C3dObject::kClassPath;
    record.m_PathPosition = object->PathParameter();
    record.m_PathPositionSame = true;
    record.m_PathClosed = path && static_cast<C3dPath*>(parent)->Curve().IsClosed();
    // Gathers over the objects read since Load reset it: one object with a parent is enough.
    m_AnyParent = m_AnyParent || parent != nullptr;
    m_AnyPathParent = m_AnyPathParent || path;
    record.m_Cycle = kCycleOnce;
    // An object without a location timeline counts as running once and adds nothing to the key
    // maximum.
    if (const z3dCTimelineBase* location = object->Timelines().TimelineAt(C3dObject::kTrackLocation)) {
        const int32_t mode = location->CycleMode();
        record.m_Cycle = mode == z3dCTimelineBase::kCycleLoop ? kCycleCircular
            : mode == z3dCTimelineBase::kCyclePingPong        ? kCyclePendulum
            : mode == z3dCTimelineBase::kCycleRepeat          ? kCycleRepeat
                                                              : kCycleOnce;
        m_MaxKeys = std::max(m_MaxKeys, location->KeyCount());
    }
}

// Reads the placement of both frames into an entry and a record. An index at or past the end
// appends the entry, one inside the table replaces that entry, and a negative one fills the record
// without storing anything.
int32_t CEditObjAttrs::ReadGeometry(C3dObject* object, SAttributes& record, int32_t index, bool linkFrame)
{
    SGeomData entry;
    C3dVector world;
    object->GetPlacement(entry.m_Origin, entry.m_Rotation, entry.m_Size, entry.m_LinkShear, &world);
    CTransformation& placement = object->Placement();
    // The own matrix with the shape's extent taken out gives the own rotation, shear and scale.
    const C3dVector extent = object->FrameBounds().Extent();
    C34Matrix unit = placement.OwnMatrix();
    // An extent of 50 gives the factor 0.02, so the unit matrix keeps just scale, shear and
    // rotation. A flat shape has an extent near 0 on some axis; the factor 1 avoids a division by
    // zero there.
    unit.ScaleAxes(std::fabs(extent.x) < kNoExtent ? 1 : 1 / extent.x,
        std::fabs(extent.y) < kNoExtent ? 1 : 1 / extent.y,
        std::fabs(extent.z) < kNoExtent ? 1 : 1 / extent.z);
    CTransformation::SComp comps;
    C34Matrix rotation;
    DecomposeMatrix(unit, comps, &rotation);
    rotation.ToEulerAngles(entry.m_OwnRotation);
    entry.m_OwnShear = comps.shear;
    entry.m_OwnScale = comps.scale;
    entry.m_OwnSize = extent;
    // The origin is where the link frame puts it in the scene, so the object's position is taken in
    // the same space: SetPlacement reads both so.
    entry.m_Offset = linkFrame ? world : placement.OwnTranslation();
    // Only lengths are scaled to display units. Scales and shears are ratios, and the rotations
    // stay in radians.
    for (C3dVector* v : {&entry.m_Origin, &entry.m_Offset, &entry.m_Size, &entry.m_OwnSize})
        v->Scale(kDisplayUnits);
    entry.m_pObject = object;
    if (index >= int32_t(m_Geometry.Count())) {
        // Notes the matrices when the object is first gathered, before the editor writes to it.
        entry.m_Matrices[0] = C34Matrix::Product(placement.OffsetMatrix().Inverse(), placement.LinkMatrix());
        entry.m_Matrices[1] = placement.OffsetMatrix();
        entry.m_Matrices[2] = placement.OwnMatrix();
        if (!m_Geometry.Append(&entry))
            return kErrMemory;
    } else if (index >= 0) {
        // A later reading keeps the matrices of the first one, although the object may have been
        // written in between.
        for (int m = 0; m < 3; ++m)
            entry.m_Matrices[m] = m_Geometry[uint32_t(index)].m_Matrices[m];
        m_Geometry[uint32_t(index)] = entry;
    }
    EntryToAttributes(entry, record);
    return kErrNone;
}

// Copies an entry into the placement part of a record, turning radians into degrees. Names,
// switches and links in the record stay as they are, which lets Apply use m_Attrs for each object
// in turn.
void CEditObjAttrs::EntryToAttributes(const SGeomData& entry, SAttributes& record)
{
    record.m_Origin = CTEVector(entry.m_Origin);
    record.m_Offset = CTEVector(entry.m_Offset);
    record.m_Rotation = CTEVector(InDegrees(entry.m_Rotation));
    record.m_Size = CTEVector(entry.m_Size);
    record.m_LinkShear = CTEVector(entry.m_LinkShear);
    record.m_OwnRotation = CTEVector(InDegrees(entry.m_OwnRotation));
    record.m_OwnSize = CTEVector(entry.m_OwnSize);
    record.m_OwnShear = CTEVector(entry.m_OwnShear);
    record.m_OwnScale = CTEVector(entry.m_OwnScale);
    for (int m = 0; m < 3; ++m)
        record.m_Matrices[m] = entry.m_Matrices[m];
}

// Clears the marks of components that differ from the first object's; the values of m_Attrs do not
// change.
void CEditObjAttrs::MergeGeometry(const SAttributes& other)
{
    // The nine placement vectors of both frames.
    static constexpr CTEVector SAttributes::*kVectors[]
        = {&SAttributes::m_Origin, &SAttributes::m_Offset, &SAttributes::m_Rotation, &SAttributes::m_Size,
            &SAttributes::m_LinkShear, &SAttributes::m_OwnRotation, &SAttributes::m_OwnSize,
            &SAttributes::m_OwnShear, &SAttributes::m_OwnScale};
    for (CTEVector SAttributes::*vector : kVectors)
        MergeVector(m_Attrs.*vector, other.*vector);
}

// Compares one more object with the merged record. What differs is marked mixed, -1 or not the
// same, and the write methods skip such attributes so that each object keeps its own.
void CEditObjAttrs::MergeAttributes(const SAttributes& other)
{
    if (!other.m_NameSame || std::strcmp(other.m_Name, m_Attrs.m_Name) != 0)
        m_Attrs.m_NameSame = false;
    if (m_Attrs.m_Role != other.m_Role)
        m_Attrs.m_Role = kRoleMixed;
    for (uint32_t i = 0; i < kCheckCount; ++i)
        MergeSwitch(m_Attrs.m_Checks[i], other.m_Checks[i]);
    for (uint32_t i = 0; i < kSwitchCount; ++i)
        MergeSwitch(m_Attrs.m_Switches[i], other.m_Switches[i]);
    // The direction alone carries the mixed mark for both: WriteAiming_ writes neither axis nor
    // sign when it is -1.
    if (m_Attrs.m_AimDir != other.m_AimDir || m_Attrs.m_AimNegative != other.m_AimNegative)
        m_Attrs.m_AimDir = -1;
    if (m_Attrs.m_Trajectory != other.m_Trajectory)
        m_Attrs.m_Trajectory = -1;
    if (m_Attrs.m_Alignment != other.m_Alignment)
        m_Attrs.m_Alignment = -1;
    // One group is enough to rule out the own frame, while the fixed hidden state is shown only if
    // it holds for the whole selection.
    m_Attrs.m_IsGroup = m_Attrs.m_IsGroup || other.m_IsGroup;
    m_Attrs.m_HiddenFixed = m_Attrs.m_HiddenFixed && other.m_HiddenFixed;
    if (m_Attrs.m_Cycle != other.m_Cycle)
        m_Attrs.m_Cycle = -1;
    if (!other.m_LinkTextSame || std::strcmp(other.m_LinkText, m_Attrs.m_LinkText) != 0)
        m_Attrs.m_LinkTextSame = false;
    if (!other.m_ParentSame || other.m_pParent != m_Attrs.m_pParent) {
        // Null with the mark cleared means different parents; null with the mark set means that no
        // object has one. WriteAttributes unlinks in the second case only.
        m_Attrs.m_pParent = nullptr;
        m_Attrs.m_ParentSame = false;
    }
    if (!other.m_TrackSame || other.m_pTrack != m_Attrs.m_pTrack) {
        m_Attrs.m_pTrack = nullptr;
        m_Attrs.m_TrackSame = false;
    }
    // One position only on one shared path that every object follows.
    m_Attrs.m_PathPositionSame = m_Attrs.m_PathPositionSame && other.m_PathPositionSame
        && m_Attrs.m_ParentSame && m_Attrs.m_Switches[kFollowPath] == kOn
        && std::fabs(other.m_PathPosition - m_Attrs.m_PathPosition) < 1e-10;
    // Must follow the line above, and that one the parent and switch merges, since each builds on
    // the result before it.
    m_Attrs.m_PathClosed = m_Attrs.m_PathClosed && m_Attrs.m_PathPositionSame;
    MergeGeometry(other);
}

// Writes the edit into the objects and hands the action to the undo ring. With no window or action
// there is nothing to write, and it reports success. Afterwards the editor holds neither action
// nor entries, so a new edit needs a new Load.
int32_t CEditObjAttrs::Apply()
{
    CDocWindow* window = m_docWindow;
    if (window == nullptr || m_pAction == nullptr) {
        Drop_();
        return kErrNone;
    }
    m_ParentRefused = false;
    // Done before anything is written, so that keys set at the current time fall within the
    // animation's duration.
    if (C3dCurrentDocument::AutoKey())
        if (z3dCAnimManager* clock = C3dCurrentDocument::Clock())
            clock->ExtendDurationToCurrentTime();
    // An own-frame entry's offset is the origin offset, not where the object lies: the after-states
    // are read back from the objects once they are written.
    if ((m_Flags & kOwnFrame) != 0)
        m_Flags |= kAfterStatesMissing;
    bool keyAdded = false;
    for (uint32_t i = 0; i < m_Geometry.Count(); ++i) {
        const SGeomData& entry = m_Geometry[i];
        // The entry holds the object's own value of every component, typed or left mixed.
        EntryToAttributes(entry, m_Attrs);
        if ((m_Flags & kOwnFrame) == 0)
            static_cast<void>(m_pAction->SetAfter(i, m_Attrs));
        // A copy is converted because m_Attrs must stay in display units: ToInternalUnits works in
        // place, and m_Attrs is used again for the next object.
        SAttributes written = m_Attrs;
        ToInternalUnits(written);
        // The answer is dropped on purpose: an object that fails does not keep the rest of the
        // selection from being written.
        static_cast<void>(
            WriteAttributes(entry.m_pObject, written, keyAdded, m_pAction->TransformsOf(entry.m_pObject)));
    }
    // One beep for the whole edit, however many objects had to stay in their groups.
    if (m_ParentRefused)
        PelixBeep_();
    m_ParentRefused = false;
    if (keyAdded)
        window->PostAddedKey();
    if ((m_Flags & kAfterStatesMissing) != 0) {
        // Reads the missing after-states from the objects, so it has to come after the write loop.
        // That includes the unselected children that were added to the action while their parents
        // were written.
        m_Flags &= ~kAfterStatesMissing;
        static_cast<void>(CaptureAfterStates(*m_pAction));
    }
    m_pAction->SetEditorFlags(m_Flags);
    m_pAction->StoreTime();
    CAttributesAction* action = m_pAction;
    // Cleared before the push, so no later Drop_ or destructor can delete an action that the ring
    // already owns.
    m_pAction = nullptr;
    // The ring owns the action from here on, whatever it answers.
    int32_t result = window->Document().UndoRing().Push(action);
    m_Geometry.RemoveAll();
    // Called even if the push failed, because the objects have changed in any case. The first
    // error is the one reported.
    if (const int32_t r = window->PlacementChanged(); result == kErrNone)
        result = r;
    if (result != kErrNone)
        if (CAppl* appl = CAppl::Appl())
            appl->Tell(result);
    return result;
}

// Turns display units and degrees into scene units and radians, in place. Running it twice on one
// record would scale the lengths twice, so callers convert a record made for one write.
void CEditObjAttrs::ToInternalUnits(SAttributes& record)
{
    CTEVector* lengths[] = {&record.m_Origin, &record.m_Offset, &record.m_Size, &record.m_OwnSize};
    for (CTEVector* v : lengths)
        for (int axis = 0; axis < 3; ++axis)
            (*v)[axis] *= kSceneUnits;
    for (int axis = 0; axis < 3; ++axis) {
        record.m_Rotation[axis] = Radians(record.m_Rotation[axis]);
        record.m_OwnRotation[axis] = Radians(record.m_OwnRotation[axis]);
    }
}

int32_t CEditObjAttrs::CaptureAfterStates(CAttributesAction& action)
{
    for (uint32_t i = 0; i < action.Count(); ++i) {
        // Entries that Apply has already given an after-state keep it; only the others are read.
        if (action.At(i).m_bAfterValid != 0)
            continue;
        SAttributes record;
        ReadLinkFrameState_(action.At(i).m_pObject, record);
        static_cast<void>(action.SetAfter(i, record));
    }
    return kErrNone;
}

// Rebuilds the object's own matrix from own rotation, scale and shear, then stretches it to the
// wanted size. The record must be in internal units. With setOffset false the shape's present
// distance from the origin is kept.
int32_t CEditObjAttrs::WriteOwnFrame(C3dObject* object, const SAttributes& record, bool setOffset)
{
    C34Matrix rotation;
    rotation.SetFromEulerAngles(record.m_OwnRotation.Vector());
    CTransformation::SComp comps;
    comps.SetIdentity();
    comps.scale = record.m_OwnScale.Vector();
    comps.shear = record.m_OwnShear.Vector();
    C34Matrix shape;
    ComposeMatrix(comps, shape, &rotation);
    C3dBox box;
    box.SetEmpty();
    // The size is measured, not computed: the bounds of the shape under the composed matrix show
    // how large it would come out.
    object->CalcBounds(box, shape);
    const C3dVector extent = box.Extent();
    double factors[3];
    for (int axis = 0; axis < 3; ++axis) {
        const double e = axis == 0 ? extent.x : axis == 1 ? extent.y : extent.z;
        // A wanted size of 100 against a measured 50 gives the factor 2. An axis without extent
        // cannot be stretched to a size and keeps 1.
        double f = std::fabs(e) >= kNoExtent ? record.m_OwnSize[axis] / e : 1;
        // A factor of 0 would flatten the shape for good and leave a matrix without an inverse. It
        // is held at kSmallestFactor with its sign kept, so a mirrored axis stays mirrored;
        // signbit sees the sign of -0 too.
        if (std::fabs(f) <= kSmallestFactor)
            f = std::signbit(f) ? -kSmallestFactor : kSmallestFactor;
        factors[axis] = f;
    }
    shape.ScaleAxes(factors[0], factors[1], factors[2]);
    CTransformation& placement = object->Placement();
    // Without a new origin offset the shape keeps the one it has.
    const C3dVector offset = setOffset ? record.m_Offset.Vector() : placement.OwnTranslation();
    placement.WritableOwnMatrix() = shape;
    placement.SetOwnTranslation(offset);
    // Both boxes depend on the matrix just replaced and must be worked out again.
    object->SetFlags(C3dObject::kFrameBoxStale | C3dObject::kWorldBoxStale, true);
    return kErrNone;
}

// Writes one record in internal units into an object: texts and links first, then placement, flags
// and at last the keys. The order matters, since the link decides the space of the placement and
// the keys record the finished state. transforms may be null, and then old keys are not rebuilt.
int32_t CEditObjAttrs::WriteAttributes(
    C3dObject* object, const SAttributes& record, bool& keyAdded, const CDynTable<Transform4D>* transforms)
{
    if (object == nullptr || !object->IsValid())
        return kErrGeneric;
    // The flag tells about this object alone; left from the one before, it would cause keys to be
    // rebuilt without need.
    m_Flags &= ~kRelinked;
    char text[C3dObject::kTextSize] = {};
    // An unmarked name means different names or an emptied field, so each object keeps its own.
    if (record.m_NameSame) {
        CIntlSupport::ConvertFromSys(text, sizeof text, record.m_Name, CIntlSupport::kSystem8Bit);
        object->SetName(text);
    }
    if (record.m_LinkTextSame) {
        CIntlSupport::ConvertFromSys(text, sizeof text, record.m_LinkText, CIntlSupport::kSystem8Bit);
        object->SetText(0, text);
    }
    if (record.m_TrackSame && record.m_pTrack != object->TrackObject())
        static_cast<void>(object->SetTrackObject(record.m_pTrack));
    // A member of a group too small to lose it stays, and nothing that depends on the link is written.
    bool stays = false;
    if (record.m_ParentSame) {
        const int32_t r = WriteParent(object, record);
        // WriteParent's kErrGeneric is not passed on as an error: the object keeps its parent, the
        // rest of the edit is still written, and Apply beeps. Other errors end the write.
        stays = r == kErrGeneric;
        if (stays)
            m_ParentRefused = true;
        else if (r != kErrNone)
            return r;
    }
    bool changed = false;
    if (!stays) {
        // Follows WriteParent, because it reads the object's parent to decide which switches are
        // allowed.
        changed = WriteLinkSwitches_(object, record);
        if (object->Parent() != nullptr && record.m_PathPositionSame)
            object->SetPathParameter(float(record.m_PathPosition));
    }
    // A pivot or shape change of the object must not carry the children the edit leaves out along.
    std::vector<SChildPlace_> children;
    // The places must be noted before the placement below is written, or they would already have
    // moved with the parent.
    if ((m_Flags & kAfterStatesMissing) != 0)
        if (const int32_t r = NoteUnselectedChildren_(object, children); r != kErrNone)
            return r;
    if ((m_Flags & kOwnFrame) != 0) {
        static_cast<void>(WriteOwnFrame(object, record, true));
        // WriteOwnFrame sets the matrix without telling anyone, so the change is announced here.
        object->NotifyChange(C3dObject::NewChangeStamp(), C3dObject::kNoticePlacement);
    } else {
        const C3dVector offset = record.m_Offset.Vector();
        object->SetPlacement(record.m_Origin.Vector(), record.m_Rotation.Vector(), record.m_Size.Vector(),
            record.m_LinkShear.Vector(), &offset);
    }
    // Turned with its motion path (and not following a parent path), the object faces along the
    // path at the current time whatever rotation was written.
    if ((object->Flags() & (C3dObject::kTurnWithPath | C3dObject::kFollowPath)) == C3dObject::kTurnWithPath)
        if (auto* path
            = dynamic_cast<z3dLocationTimeline*>(object->Timelines().TimelineAt(C3dObject::kTrackLocation));
            path != nullptr && path->KeyCount() > 1) {
            CTransformation& placement = object->Placement();
            // The components are brought up to date first, then only the rotation is replaced by
            // the path's direction, and the matrix is built from them again. Swapping these steps
            // would lose the new rotation or use old components.
            placement.UpdateOffsetComps();
            path->Segment().SetAtTime(C3dCurrentDocument::CurrentTime(), placement.OffsetComps().rotation);
            placement.UpdateOffsetMatrix();
        }
    if (const int32_t r = RestoreChildren_(object, children); r != kErrNone)
        return r;
    const int32_t locked = record.m_Checks[kLockedCheck];
    WriteSwitch(locked, &C3dObject::SetFlags, object, C3dObject::kLocked);
    if (locked == kOff)
        object->SetFlags2(C3dObject::kUnlockMark, false);
    const int32_t box = record.m_Checks[kBoxCheck];
    // With mixed boxes the members are left alone. For a single object the box flag below is
    // enough.
    if (box != kMixed && object->IsGroup()) {
        // A group is drawn as the boxes of its members.
        object->SetFlagsInTree(C3dObject::kHidden, box == kOn, ETreeWalk::kDescendants);
        // The walk above may not leave the group itself hidden, since it is the group that draws
        // the boxes.
        object->SetFlags(C3dObject::kHidden, false);
        if (box == kOff)
            object->NotifyChange(C3dObject::NewChangeStamp(), C3dObject::kNoticeTracking);
    }
    WriteSwitch(box, &C3dObject::SetFlags, object, kShownAsBox);
    // This bit lies in the second flag word and is the user's hidden switch; kHidden of the first
    // word, used above, belongs to the box display.
    WriteSwitch(record.m_Checks[kHiddenCheck], &C3dObject::SetFlags2, object, kHiddenBit);
    if (record.m_Checks[kOriginCheck] != kMixed) {
        WriteSwitch(record.m_Checks[kOriginCheck], &C3dObject::SetFlags, object, kOriginShown);
        // The origin handle comes and goes with the switch.
        object->RegisterHandles();
    }
    if (record.m_Role != kRoleMixed) {
        // The three bits are cleared before one is set, so an object does not end up with two
        // roles. Neutral is the state with none.
        object->SetFlags2(kPositiveBit | kNegativeBit | kIntersectBit, false);
        const uint32_t bits[] = {0, kPositiveBit, kNegativeBit, kIntersectBit};
        if (record.m_Role > kNeutral && record.m_Role <= kIntersect)
            object->SetFlags2(bits[record.m_Role], true);
    }
    const int32_t transfer = record.m_Checks[kTransferCheck];
    // For a mixed role the object's own bits were not touched and tell its role.
    const int32_t role = record.m_Role == kRoleMixed ? RoleOf(object->Flags2()) : record.m_Role;
    // The bit forbids the transfer, so it is set when the switch is off, and for a negative object
    // only. An object of another role has it cleared.
    if (transfer != kMixed)
        object->SetFlags2(kNoTransferBit, transfer == kOff && role == kNegative);
    WriteAiming_(object, record);
    if (const int32_t r = WriteCycle_(object, record); r != kErrNone)
        return r;
    // A new parent or new link switches: the keys are made again from the saved world motion.
    if (((m_Flags & kRelinked) != 0 || changed) && transforms != nullptr)
        if (const int32_t r = object->RestoreKeyTransforms(*transforms); r != kErrNone)
            return r;
    object->Notify();
    if (!C3dCurrentDocument::AutoKey())
        return kErrNone;
    // Under auto-key what the edit changed is keyed at the current time. A follower of a path is
    // keyed by its position on it, which replaces a position track, and the other way round.
    const double time = C3dCurrentDocument::CurrentTime();
    z3dCTimelineList& timelines = object->Timelines();
    // Tests the flag on the object, which WriteLinkSwitches_ has brought up to date, so an object
    // that has just stopped following its path is not keyed on it.
    const bool onPath = (m_Flags & kPathPositionChanged) != 0 && object->Parent() != nullptr
        && object->Parent()->ClassTag() == C3dObject::kClassPath
        && (object->Flags() & C3dObject::kFollowPath) != 0 && record.m_PathPositionSame;
    // keyAdded is raised and not lowered, so it tells Apply whether a key was added to at least
    // one object.
    const auto key = [&](int32_t track) {
        bool added = false;
        const int32_t r = object->AddKey(time, added, track);
        keyAdded = keyAdded || added;
        return r;
    };
    if (onPath) {
        if (const int32_t r = key(C3dObject::kTrackPathParameter); r != kErrNone)
            return r;
        // Deleted after the new key was made: if that fails, the position track is still there.
        if (timelines.TimelineAt(C3dObject::kTrackLocation) != nullptr)
            if (const int32_t r = timelines.DeleteTimeline(C3dObject::kTrackLocation); r != kErrNone)
                return r;
    }
    if ((m_Flags & kSizeChanged) != 0)
        if (const int32_t r = key(C3dObject::kTrackScale); r != kErrNone)
            return r;
    // A follower of a path was handled above; a location key would bring back the track just
    // deleted.
    if ((m_Flags & kPositionChanged) != 0 && !onPath) {
        if (const int32_t r = key(C3dObject::kTrackLocation); r != kErrNone)
            return r;
        if (timelines.TimelineAt(C3dObject::kTrackPathParameter) != nullptr)
            if (const int32_t r = timelines.DeleteTimeline(C3dObject::kTrackPathParameter); r != kErrNone)
                return r;
    }
    const struct {
        uint32_t changed;
        int32_t track;
    } keyed[] = {{kOriginOffsetChanged, C3dObject::kTrackOrigin},
        {kRotationChanged, C3dObject::kTrackRotation}, {kShearChanged, C3dObject::kTrackShear}};
    for (const auto& k : keyed)
        if ((m_Flags & k.changed) != 0)
            if (const int32_t r = key(k.track); r != kErrNone)
                return r;
    return kErrNone;
}

// Remembers where the unselected children lie before their parent is written, for
// RestoreChildren_. A selected child is left out because the edit writes it itself.
int32_t CEditObjAttrs::NoteUnselectedChildren_(C3dObject* object, std::vector<SChildPlace_>& children)
{
    for (uint32_t i = 0; i < object->ChildCount(); ++i) {
        C3dObject* child = object->ChildAt(i);
        if (child == nullptr || child->IsSelected())
            continue;
        // The edit's undo step puts the child back too, after its parent.
        if (m_pAction != nullptr && m_pAction->TransformsOf(child) == nullptr) {
            SAttributes before;
            ReadLinkFrameState_(child, before);
            if (const int32_t r = m_pAction->AddObject(child, before); r != kErrNone)
                return r;
        }
        children.push_back({child, child->Placement().LinkMatrix()});
    }
    return kErrNone;
}

// Fills a record with an object's link-frame state as it is now, without touching the table of
// entries that are being edited.
void CEditObjAttrs::ReadLinkFrameState_(C3dObject* object, SAttributes& record)
{
    ReadAttributes(record, object);
    static_cast<void>(ReadGeometry(object, record, kNoEntry, true));
}

// Puts the noted children back to where they were once their parent has its new placement.
int32_t CEditObjAttrs::RestoreChildren_(C3dObject* object, const std::vector<SChildPlace_>& children)
{
    const bool autoKey = C3dCurrentDocument::AutoKey();
    for (const SChildPlace_& place : children) {
        C3dObject* child = place.m_pChild;
        if (m_pAction != nullptr)
            if (const CDynTable<Transform4D>* keys = m_pAction->TransformsOf(child))
                if (const int32_t r = child->RestoreKeyTransforms(*keys); r != kErrNone)
                    return r;
        child->SetLinkMatrix(place.m_link);
        child->Notify();
        // Under auto-key a member of a group joins it again, its keys made again for where it is.
        if (autoKey && object->IsGroup() && (child->Flags2() & C3dObject::kLinkedChild) == 0) {
            if (const int32_t r = child->LinkTo(object, {.keepKeys = true}); r != kErrNone)
                return r;
            // Without this bit GatherObject counts the child as a member of the group and not as
            // an object linked to it, which is what it was before.
            child->SetFlags2(C3dObject::kLinkedChild, false);
        }
    }
    return kErrNone;
}

// Moves the object to the record's parent, or unlinks it when that is null. An unchanged parent
// returns at once and leaves kRelinked clear, so no keys are rebuilt.
int32_t CEditObjAttrs::WriteParent(C3dObject* object, const SAttributes& record)
{
    C3dObject* former = object->Parent();
    C3dObject* parent = record.m_pParent;
    if (former == parent)
        return kErrNone;
    // A group keeps at least two members.
    if (former != nullptr && former->IsGroup() && former->ChildCount() < 3)
        return kErrGeneric;
    // Tested before the object leaves its former parent, so a refused link leaves it where it was.
    if (parent != nullptr && !parent->CanAdopt(object))
        return kErrNesting;
    if (former != nullptr)
        if (const int32_t r = former->RemoveChild(object, true); r != kErrNone)
            return r;
    if (parent != nullptr) {
        if (parent->ClassTag() == C3dObject::kClassPath && record.m_Switches[kFollowPath] == kOn) {
            // The path keeps the position set here rather than one of its own.
            object->SetFlags(C3dObject::kFollowPath, true);
            static_cast<C3dPath*>(parent)->Curve().SetPicked(false);
            object->SetPathParameter(float(record.m_PathPosition));
            m_Flags |= kPathPositionChanged;
        } else {
            object->SetFlags(C3dObject::kFollowPath, false);
            object->SetPathParameter(0);
            // The object no longer follows a path, yet it has keys along one. The flag makes
            // WriteAttributes set a location key under auto-key and delete that track.
            if (object->Timelines().TimelineAt(C3dObject::kTrackPathParameter) != nullptr)
                m_Flags |= kPositionChanged;
        }
        if (const int32_t r = parent->AddChild(object); r != kErrNone)
            return r;
    }
    m_Flags |= kRelinked;
    // Unlike kRelinked this flag is not cleared for the next object; it goes to the action with
    // the other editor flags.
    if (const z3dCAnimManager* clock = C3dCurrentDocument::Clock();
        clock != nullptr && clock->CurrentTime() <= clock->Duration())
        m_Flags |= kRelinkedInTime;
    return kErrNone;
}

// Writes the link and path switches and tells whether the object's tie to its parent changed, in
// which case WriteAttributes rebuilds the keys. Mixed switches leave their bits alone.
bool CEditObjAttrs::WriteLinkSwitches_(C3dObject* object, const SAttributes& record)
{
    C3dObject* parent = object->Parent();
    const uint32_t before = object->Flags();
    for (uint32_t i = kPropOffset; i <= kPropDistance; ++i) {
        const int32_t value = record.m_Switches[i];
        if (parent == nullptr || value == kMixed)
            continue;
        // Not scaling with the parent also means not shearing with it.
        const uint32_t bits
            = i == kPropSize ? C3dObject::kLinkNoScale | C3dObject::kLinkNoShear : kSwitchBits[i].bit;
        // The bits forbid what the switch grants, so they are set when it is off.
        object->SetFlags(bits, value == kOff);
    }
    // The exclusive or leaves the bits that differ from before; the mask drops those that have
    // nothing to do with the link. Without a parent the answer is false.
    const bool changed = parent != nullptr && ((before ^ object->Flags()) & C3dObject::kLinkSwitches) != 0;
    if (parent == nullptr)
        object->SetFlags(C3dObject::kLinkSwitches, false);
    // Following needs a path as parent, so on has no effect for an object under another kind of
    // parent or under none.
    if (record.m_Switches[kFollowPath] != kMixed)
        object->SetFlags(C3dObject::kFollowPath,
            record.m_Switches[kFollowPath] == kOn && parent != nullptr
                && parent->ClassTag() == C3dObject::kClassPath);
    if (record.m_Alignment >= 0)
        object->SetFlags(C3dObject::kTurnWithPath, record.m_Alignment == 1);
    return changed;
}

// Writes the aim, the display of the motion path and the page 3 switches. Values of -1 and kMixed
// are skipped.
void CEditObjAttrs::WriteAiming_(C3dObject* object, const SAttributes& record)
{
    if (record.m_AimDir >= 0 && record.m_AimDir < 3) {
        const uint32_t flags = object->Flags();
        const uint32_t axis = kAimBits[record.m_AimDir];
        // Worked out before the bits are written. An object that aims along x and is now to aim
        // away along x counts as changed through the sign alone, and only a change makes it turn
        // again.
        const bool changed
            = (flags & axis) == 0 || ((flags & C3dObject::kAimAway) != 0) != record.m_AimNegative;
        // All three are cleared because ReadAttributes takes the last set bit; an old z bit would
        // win over a new x bit.
        object->SetFlags(C3dObject::kAimX | C3dObject::kAimY | C3dObject::kAimZ, false);
        object->SetFlags(axis, true);
        object->SetFlags(C3dObject::kAimAway, record.m_AimNegative);
        if (changed) {
            static_cast<void>(object->UpdateTracking());
            object->NotifyChange(C3dObject::NewChangeStamp(), C3dObject::kNoticePlacement);
        }
    }
    if (record.m_Trajectory >= 0) {
        // Both bits are written from one value, so at most one of them is set afterwards.
        object->SetFlags(C3dObject::kShowPathAlways, record.m_Trajectory == 2);
        object->SetFlags(C3dObject::kShowPathSelected, record.m_Trajectory == 1);
    }
    // The reverse of the reading: for a bit that means on when clear, on gives true != true and
    // clears it, while off sets it.
    for (uint32_t i = kShowHandles; i <= kShowRibbon; ++i)
        if (record.m_Switches[i] != kMixed)
            object->SetFlags(kSwitchBits[i].bit, (record.m_Switches[i] == kOn) != kSwitchBits[i].onWhenClear);
}

// Ends the dialog without keeping anything. The undo comes before the action is dropped, and the
// frame choice is reset last, after UndoLiveChanges_ has read the flags.
void CEditObjAttrs::Cancel()
{
    UndoLiveChanges_();
    Drop_();
    static_cast<void>(LeaveModality());
    ResetFrameChoice();
}

// Takes back what the frame menu wrote to the objects before "ok". Without kLiveChanges it leaves
// them alone. The action stays with the editor; the callers drop it.
void CEditObjAttrs::UndoLiveChanges_()
{
    if (m_pAction == nullptr || (m_Flags & kLiveChanges) == 0)
        return;
    // The before-states go back unkeyed: nothing of this opening is kept.
    m_Flags = kLinkFrame;
    static_cast<void>(m_pAction->Undo());
}

// Forgets the edit without touching the objects. The entries go too, as they hold pointers to
// objects that need not outlive the dialog.
void CEditObjAttrs::Drop_()
{
    delete m_pAction;
    m_pAction = nullptr;
    m_Geometry.RemoveAll();
}

// Off is shown as opacity 0 and leaves the image as it is; on and mixed differ by image.
// CheckButtonProc reads the state back from these two.
void CEditObjAttrs::ShowTriState(CImElement* check, int32_t state)
{
    if (check == nullptr)
        return;
    if (state != kOff)
        static_cast<void>(check->SetImage(state == kMixed ? kMixedLook : kOnLook, 0, 1, 1, 0));
    static_cast<void>(check->SetImOpacity(state == kOff ? 0.0f : 1.0f, 1));
}

// A mixed role equals none of the four indexes, so no button is lit.
void CEditObjAttrs::ShowRole()
{
    for (int32_t i = 0; i < 4; ++i)
        ShowToggle(m_roles[i], m_Attrs.m_Role == i);
}

// Draws the controls from m_Attrs. With fields true the text fields are rewritten as well, which
// replaces text that has not been committed.
void CEditObjAttrs::Refresh(bool fields)
{
    ShowRole();
    for (uint32_t i = 0; i < kCheckCount; ++i)
        ShowTriState(m_checks[i], m_Attrs.m_Checks[i]);
    ShowTriState(m_lock, m_OriginLock ? kOn : kOff);
    // A hidden state that cannot be changed shows dim in place of its check; the origin switch
    // always can.
    ShowInPlace_(m_hiddenGrayed, m_checks[kHiddenCheck], m_Attrs.m_HiddenFixed);
    ShowInPlace_(m_originGrayed, m_checks[kOriginCheck], false);
    // The transfer switch belongs to a negative object only.
    const bool negative = m_Attrs.m_Role == kNegative;
    static_cast<void>(m_transferLabel->SetImOpacity(negative ? 1.0f : kDimmed, 1));
    // Hiding the check also takes it out of ControlAt_, so a drag cannot switch the transfer of an
    // object that is not negative.
    if (negative)
        static_cast<void>(m_checks[kTransferCheck]->Show(1));
    else
        static_cast<void>(m_checks[kTransferCheck]->Hide(1));
    ShowFrameText(true);
    EnablePlacementFields();
    // The other pages' controls lie over this page's fields: only the shown page is drawn anew.
    if (m_CurrentPage == 2)
        RefreshLinks_();
    else if (m_CurrentPage == 3)
        RefreshAnimation_();
    if (fields)
        WriteTextFields();
}

void CEditObjAttrs::ShowInPlace_(CImElement* grayed, CImElement* check, bool fixed)
{
    if (fixed) {
        static_cast<void>(check->Hide(1));
        static_cast<void>(grayed->Show(1));
    } else {
        static_cast<void>(grayed->Hide(1));
        static_cast<void>(check->Show(1));
    }
}

void CEditObjAttrs::EnablePlacementFields()
{
    // The own frame has no origin to type; a disabled field keeps its text.
    // Following a path the origin lies on it; with the lock the offset moves with the origin; an
    // object aimed at a track object turns to it.
    const int32_t following = m_Attrs.m_Switches[kFollowPath];
    // Mixed is treated like following: one object on a path is enough to close the origin fields.
    const bool origin = (m_Flags & kOwnFrame) == 0 && following == kOff;
    const bool offset = following == kOff || !m_OriginLock;
    // Objects with different track objects leave the rotation open; it is closed when they share
    // one.
    const bool rotate = !m_Attrs.m_TrackSame || m_Attrs.m_pTrack == nullptr;
    const struct {
        uint32_t first;
        bool enabled;
    } groups[] = {{kOriginX, origin}, {kOffsetX, offset}, {kRotateX, rotate}};
    for (const auto& group : groups)
        for (uint32_t i = group.first; i < group.first + 3; ++i)
            if (CTextEdit* edit = Edit(i)) {
                // A field about to be disabled gives up the typing focus first, so no keys go to a
                // field that cannot take them.
                if (!group.enabled)
                    edit->Activate(false);
                edit->Enable(group.enabled);
            }
}

// Sets the lock, but in the own frame it is off whatever is asked. Callers that change the frame
// must set the flags first and call this afterwards.
void CEditObjAttrs::SetOriginLock(bool on)
{
    const bool own = (m_Flags & kOwnFrame) != 0;
    m_OriginLock = !own && on;
    // The check is not bound before SetupElements has run; the state is kept all the same.
    if (m_lock == nullptr)
        return;
    // User datum 0 marks the check disabled: a press on it does nothing.
    m_lock->SetUserData0(own ? 1 : 0);
    ShowTriState(m_lock, m_OriginLock ? kOn : kOff);
}

// Fills the text fields from m_Attrs. A component that differs among the objects shows blank, so
// the user does not take the first object's value for a common one.
void CEditObjAttrs::WriteTextFields()
{
    if (CTextEdit* name = Edit(kObjectName))
        name->SetText(m_Attrs.m_NameSame ? m_Attrs.m_Name : "");
    if (CTextEdit* link = Edit(kLinkName))
        link->SetText(m_Attrs.m_LinkTextSame ? m_Attrs.m_LinkText : "");
    const bool own = (m_Flags & kOwnFrame) != 0;
    // The own frame shows its values whatever the marks: it is offered for one object only.
    const CTEVector zero(C3dVector(0, 0, 0));
    const CTEVector* vectors[] = {own ? &zero : &m_Attrs.m_Origin, &m_Attrs.m_Offset,
        own ? &m_Attrs.m_OwnRotation : &m_Attrs.m_Rotation, own ? &m_Attrs.m_OwnSize : &m_Attrs.m_Size};
    for (uint32_t group = 0; group < 4; ++group)
        for (int axis = 0; axis < 3; ++axis) {
            // Group 2, axis 1 gives kOriginX + 7, the rotate y field: the reverse of the split in
            // CommitPlacement.
            CTextEdit* edit = Edit(kOriginX + group * 3 + uint32_t(axis));
            if (edit == nullptr)
                continue;
            if (own || vectors[group]->Same(axis))
                WriteFieldValue(edit, (*vectors[group])[axis]);
            else
                edit->SetText("");
        }
    m_TextEdits.Redraw(nullptr);
}

// Builds the menu anew for each use, because which items are offered depends on the selection.
// After a failure m_pFrameMenu is null, and ShowFrameText tests for that.
int32_t CEditObjAttrs::BuildFrameMenu()
{
    delete m_pFrameMenu;
    m_pFrameMenu = nullptr;
    if (const int32_t r = CMenu::CreateMenuFromRes(ResEnv(), kFrameMenu, m_pFrameMenu, DestWindow());
        r != kErrNone) {
        delete m_pFrameMenu;
        m_pFrameMenu = nullptr;
        return r;
    }
    uint32_t selected = 0;
    if (m_docWindow != nullptr) {
        const CSelection& selection = m_docWindow->Document().Selection();
        uint32_t at = 0;
        while (selection.Next(at) != nullptr)
            ++selected;
    }
    // The own frame belongs to one shape: two selected objects or a group have no common one.
    const bool own = selected == 1 && !m_Attrs.m_IsGroup;
    // Item constants count from 1 and the menu's commands from 0.
    m_pFrameMenu->EnableItem(m_pFrameMenu->ItemCommand(kOwnFrameItem - 1), own);
    return kErrNone;
}

// Pops up the frame menu and carries out the choice. Apart from a menu that cannot be built it
// ends in a full refresh, also when nothing was chosen.
int32_t CEditObjAttrs::ChooseFrame(const C2iVector& at)
{
    if (BuildFrameMenu() != kErrNone)
        return kErrNone;
    m_pFrameMenu->CheckItem(Frame(), true, CMenu::EMarks::kNativeAndScrolling);
    int32_t item = 0;
    // 0 stands for no choice, since items count from 1; the tests below then match nothing.
    if (!TrackPopupMenu_(*m_pFrameMenu, at, item))
        item = 0;
    // The frame the entries are in now. It has to be noted before the flags change, as the values
    // must be written in the frame they were shown in.
    const bool own = (m_Flags & kOwnFrame) != 0;
    bool offered = false;
    {
        // The entries are read while the holder is in force, and the inner block ends it before
        // the menu is used further. A disabled item or one out of range is turned into no choice.
        const CHolder hold(m_pFrameMenu);
        offered = hold.IsHeld() && item >= 1 && uint32_t(item) <= m_pFrameMenu->Count()
            && (m_pFrameMenu->Entries()[item - 1].m_flags & CMenuItem::kItemDisabled) == 0;
    }
    if (!offered)
        item = 0;
    if ((item == kLinkFrameItem || item == kOwnFrameItem) && item != Frame()) {
        // The two frame bits exclude each other: both are cleared and one is set.
        m_Flags = (m_Flags & ~(kOwnFrame | kLinkFrame)) | (item == kOwnFrameItem ? kOwnFrame : kLinkFrame);
        SetOriginLock(true);
        static_cast<void>(ReapplyGeometry(own));
    } else if (item == kApplyItem) {
        // The placement goes into the objects at once: the link frame's rotation and size become
        // part of the shape.
        for (uint32_t i = 0; i < m_Geometry.Count(); ++i) {
            SAttributes written;
            EntryToAttributes(m_Geometry[i], written);
            ToInternalUnits(written);
            WriteThroughFrame_(m_Geometry[i].m_pObject, written, own);
            m_Geometry[i].m_pObject->UpdateMatrices(false);
        }
        m_Flags |= kPlacementApplied;
        static_cast<void>(ReadAllGeometry());
    } else if (item == kRemoveShearItem) {
        for (uint32_t i = 0; i < m_Geometry.Count(); ++i) {
            SGeomData& entry = m_Geometry[i];
            // Tested before the shears are set to 0 below. Smaller values are taken as rounding
            // remains and do not cause a write.
            const bool sheared = Largest(entry.m_LinkShear) >= kSmallestFactor
                || Largest(entry.m_OwnShear) >= kSmallestFactor;
            entry.m_LinkShear = C3dVector(0, 0, 0);
            entry.m_OwnShear = C3dVector(0, 0, 0);
            if (!sheared)
                continue;
            // The objects are written at once, so kLiveChanges makes a cancel restore them, and
            // kShearChanged asks for a shear key under auto-key.
            m_Flags |= kShearChanged | kLiveChanges;
            SAttributes written;
            EntryToAttributes(entry, written);
            ToInternalUnits(written);
            // Each frame holds a shear of its own, so the record is written through both, the own
            // shape first and the link placement after it.
            WriteThroughFrame_(entry.m_pObject, written, true);
            WriteThroughFrame_(entry.m_pObject, written, false);
            static_cast<void>(ReadGeometry(entry.m_pObject, written, int32_t(i), !own));
        }
        static_cast<void>(ReadAllGeometry());
    }
    ToFront();
    Refresh(true);
    return kErrNone;
}

// Writes a record through the given frame. It must be in internal units, and its offset must be
// the one of that frame.
void CEditObjAttrs::WriteThroughFrame_(C3dObject* object, const SAttributes& record, bool own)
{
    if (own) {
        static_cast<void>(WriteOwnFrame(object, record, true));
        return;
    }
    const C3dVector offset = record.m_Offset.Vector();
    object->SetPlacement(record.m_Origin.Vector(), record.m_Rotation.Vector(), record.m_Size.Vector(),
        record.m_LinkShear.Vector(), &offset);
}

// Reads the entries again from the objects in the frame the flags name. The first goes straight
// into m_Attrs and the others are merged into it, so old marks do not linger.
int32_t CEditObjAttrs::ReadAllGeometry()
{
    const bool link = (m_Flags & kOwnFrame) == 0;
    for (uint32_t i = 0; i < m_Geometry.Count(); ++i) {
        C3dObject* object = m_Geometry[i].m_pObject;
        if (i == 0) {
            if (const int32_t r = ReadGeometry(object, m_Attrs, 0, link); r != kErrNone)
                return r;
            continue;
        }
        SAttributes record;
        if (const int32_t r = ReadGeometry(object, record, int32_t(i), link); r != kErrNone)
            return r;
        MergeGeometry(record);
    }
    WriteTextFields();
    return kErrNone;
}

// Changes the frame by way of the objects: the values are written in the frame that was left and
// read back in the new one. ChooseFrame has set the flags by then, so wasOwn has to carry the old
// frame.
int32_t CEditObjAttrs::ReapplyGeometry(bool wasOwn)
{
    // Each object written as the frame left shows it, so that what was typed there is kept.
    for (uint32_t i = 0; i < m_Geometry.Count(); ++i) {
        SAttributes written;
        EntryToAttributes(m_Geometry[i], written);
        ToInternalUnits(written);
        WriteThroughFrame_(m_Geometry[i].m_pObject, written, wasOwn);
    }
    // The objects now differ from their state at opening, so leaving by cancel must undo them.
    m_Flags |= kLiveChanges;
    const int32_t result = ReadAllGeometry();
    ShowFrameText(true);
    return result;
}

// Shows the name of the frame in use, taken from the menu. Until the menu has been built it does
// nothing and the text stays.
void CEditObjAttrs::ShowFrameText(bool invalidate)
{
    if (m_pFrameMenu == nullptr || m_frameText == nullptr)
        return;
    const CHolder hold(m_pFrameMenu);
    const int32_t item = Frame();
    // The item is used as an index below, so it must lie within the menu, and the entries must be
    // held.
    if (!hold.IsHeld() || uint32_t(item) > m_pFrameMenu->Count())
        return;
    // One byte more than is copied, and filled with zeros, so the text is terminated even if it
    // takes up the whole entry.
    char text[CMenuItem::kTextBytes + 1] = {};
    std::memcpy(text, m_pFrameMenu->Entries()[item - 1].m_text, CMenuItem::kTextBytes);
    static_cast<void>(m_frameText->SetTxLocalString(text, 0, 0, 1, 1, 0, CIntlSupport::kSystem8Bit));
    // Right-aligned inside the margin, on the line the resource gives it.
    CiRect coverage;
    static_cast<void>(m_frameText->TxCoverage(coverage, 0, 0, CTxElement::kClipNone));
    C2Vector origin = m_frameText->TxLogicalOrigin();
    // For a text 50 wide in an element 120 wide the start is 120 - 50 - 12 = 58. The width is
    // measured after the new string is set, because it depends on it.
    origin.x = float(m_frameText->Location().Width() - coverage.Width() - kFrameTextMargin);
    static_cast<void>(m_frameText->SetTxLogicalOrigin(origin, 1, 1, 0));
    if (invalidate)
        static_cast<void>(m_frameText->Invalidated(0));
}

// Returns to the link frame for the next opening. It is called after values were written or
// undone, since kOwnFrame decides how the entries are read.
void CEditObjAttrs::ResetFrameChoice()
{
    m_Flags = (m_Flags & ~kOwnFrame) | kLinkFrame;
    ShowFrameText(true);
    // The document may change before the next opening.
    m_ParentMenuStale = true;
    m_TrackMenuStale = true;
}
