/*
 * Edits the times, frame rate and play switches of the current document's clock in a modal dialog.
 * Opening copies the clock into members, where a time is held both as hours, minutes, seconds and
 * frames and as a frame number. CommitField brings the two forms into agreement after an entry,
 * and only Ok_ writes the result back to the clock. Keys go to FieldKeyDown, which passes on the
 * number read through the shared state; a message of the text edit class then makes
 * HandleUIMessage commit that number.
 */
#include "application/dialogs/EditTime.h"

#include "application/animation/engine/z3dCAnimManager.h"
#include "application/dialogs/DialogFields.h"
#include "application/dialogs/DialogSupport.h"
#include "application/palettes/ControlPalette.h"
#include "application/palettes/TimePalette.h"
#include "application/scene/elements/CurrentDocument.h"
#include "application/shell/DocWindow.h"
#include "application/shell/PaletteManager.h"
#include "application/skylab/SkyFogPalette.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/Menu.h"
#include "application/ui/NameIs.h"
#include "application/ui/StandardProcs.h"
#include "application/ui/TextEdit.h"
#include "application/ui/TextField.h"
#include "application/ui/UICmFunction.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/Platform.h"
#include "framework/windowing/application/PlatformData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

constexpr const char* kOkButton = "ok button";
constexpr const char* kCancelButton = "cancel button";
constexpr const char* kModeText = "text mode";
constexpr const char* kTextEditClass = "text edit";
// In the order of the check enum, because HandleUIMessage uses a name's position here as the check
// itself.
constexpr const char* kCheckNames[CEditTimeFields::kCheckCount] = {"check scale", "check crop", "check once",
    "check repeat", "check pendulum", "check time", "check frames"};
constexpr int32_t kCentred = 1;
constexpr uint32_t kUpKey = 0x26;
constexpr uint32_t kDownKey = 0x28;
// Menu 555's items, from 1.
constexpr uint32_t kTimeItems = 3;

// State that the static element procs share with the dialog, since they are called with an element
// and not with the dialog.
struct SShared {
    CEditTime* dialog = nullptr;
    // The number read from a field after its last key.
    double lastValue = 0.0;
    // The field the next opening focuses; null: the first field.
    CElement* rememberedField = nullptr;
};
SShared gShared;

bool TrackWithMenu(CMenu& menu, const C2iVector& at, intptr_t window, uintptr_t& command)
{
    int32_t position = 0;
    bool fromSubmenu = false;
    return menu.TrackAt(tagPOINT {at.x, at.y}, window, command, position, fromSubmenu);
}

// PickTimeEntry tracks its menu through this pointer. SetMenuTracker can put another function
// here, and null brings this one back.
CEditTime::FMenuTracker gTracker = &TrackWithMenu;

// In field order, with the five parts of a time side by side, because ShowEntry_ and CommitField
// reach them by their offset from the hour.
constexpr const char* kFieldNames[CEditTime::kFieldCount]
    = {"text cur hour", "text cur minute", "text cur second", "text cur frame", "text cur number", "text fps",
        "text dur hour", "text dur minute", "text dur second", "text dur frame", "text dur number"};

// The clock's rounding of a time onto its frame.
constexpr double kFrameTolerance = 0.0005;
// Times whose hours still fit 32 bits.
constexpr double kMaxSeconds = 3600.0 * 2147483647.0;
constexpr double kMaxInt32 = 2147483647.0;
constexpr double kMaxHours = 99;
constexpr double kMaxMinutes = 59;
constexpr double kMaxFrameNumber = 99999;
constexpr double kMinRate = 1;
constexpr double kMaxRate = 999;

int32_t ToInt32(double value)
{
    // The negated test also catches NaN. The cap comes before the cast, as converting a double
    // beyond the int range is undefined: 3e9 gives 2147483647, and 23.9 gives 23.
    if (!(value > 0))
        return 0;
    return int32_t(std::min(value, kMaxInt32));
}

} // namespace

const char* CEditTime::FieldName(uint32_t field)
{
    return field < kFieldCount ? kFieldNames[field] : nullptr;
}

int32_t CEditTime::FieldIndex(const char* name)
{
    if (!name)
        return -1;
    for (uint32_t i = 0; i < kFieldCount; ++i)
        if (std::strcmp(name, kFieldNames[i]) == 0)
            return int32_t(i);
    return -1;
}

// Minutes, seconds and frames are padded to two digits; hours, frame numbers and the rate are not.
bool CEditTime::TakesLeadingZero(uint32_t field)
{
    switch (field) {
    case kFieldCurMinute:
    case kFieldCurSecond:
    case kFieldCurFrame:
    case kFieldDurMinute:
    case kFieldDurSecond:
    case kFieldDurFrame:
        return true;
    default:
        return false;
    }
}

// Conversions ----------------------------------------------------------------------------------------

double CEditTime::EntrySeconds(const STimeEntry& entry) const
{
    // Built from the four parts alone. The frame number is not consulted, so it has to be counted
    // again whenever a part changes.
    return 3600.0 * entry.m_hours + 60.0 * entry.m_minutes + entry.m_seconds + entry.m_frames / m_frameRate;
}

void CEditTime::SplitSeconds(
    double seconds, int32_t& hours, int32_t& minutes, int32_t& secs, int32_t& frames) const
{
    hours = minutes = secs = frames = 0;
    // Zero, negative and NaN times leave all four parts at 0.
    if (!(seconds > 0))
        return;
    double whole = std::floor(std::min(seconds, kMaxSeconds));
    const double rate = m_frameRate;
    if (rate > 0) {
        // Frames count from the whole second with the rate the composition divides by; a time
        // within the clock's tolerance of the next second is that second. At whole rates this is
        // the clock's frame count split into seconds and frames.
        const double inSecond = (std::min(seconds, kMaxSeconds) - whole) * rate + kFrameTolerance;
        // At 24 frames per second, 1.99999 s gives 23.99976 + 0.0005, which reaches 24. The result
        // is then 2 s and frame 0; without this carry it would be 1 s and frame 24.
        if (inSecond >= rate)
            whole += 1;
        else
            frames = ToInt32(inSecond);
    }
    const int64_t total = std::min(int64_t(whole), int64_t(kMaxSeconds));
    // For example, 3661.5 s at 24 frames per second becomes 1 hour, 1 minute, 1 second and frame
    // 12.
    hours = int32_t(std::min<int64_t>(total / 3600, int64_t(kMaxInt32)));
    minutes = int32_t(total % 3600 / 60);
    secs = int32_t(total % 60);
}

int32_t CEditTime::FrameNumberOf_(const STimeEntry& entry) const
{
    // The tolerance makes up for errors of the division: a product of 28.9999 counts as frame 29,
    // where plain truncation would give 28.
    return ToInt32(EntrySeconds(entry) * m_frameRate + kFrameTolerance);
}

// Fills the four parts but leaves m_frameNumber alone; callers set that themselves.
void CEditTime::Split_(double seconds, STimeEntry& entry) const
{
    SplitSeconds(seconds, entry.m_hours, entry.m_minutes, entry.m_seconds, entry.m_frames);
}

CEditTime::EShown CEditTime::Shown_() const
{
    // A value other than the two range ends counts as the current time.
    return m_shownEntry == kShowRangeStart || m_shownEntry == kShowRangeEnd ? EShown(m_shownEntry)
                                                                            : kShowCurrent;
}

// Returns a reference into the dialog, so that CommitField changes whichever of the three times
// the "text cur" fields are showing.
CEditTime::STimeEntry& CEditTime::ShownEntry_()
{
    switch (Shown_()) {
    case kShowRangeStart:
        return m_rangeStart;
    case kShowRangeEnd:
        return m_rangeEnd;
    default:
        return m_current;
    }
}

// Showing --------------------------------------------------------------------------------------------

void CEditTime::ShowFieldValue(uint32_t field, double value, bool leadingZero)
{
    if (!m_pFields || field >= kFieldCount)
        return;
    const float v = float(value);
    char text[64];
    // A large double can become infinite as a float; that and NaN are shown as 0.
    if (!std::isfinite(v)) {
        std::snprintf(text, sizeof text, "0");
    } else if (std::fabs(v - std::trunc(v)) > 0.001f) {
        // A fraction above 0.001 brings two decimals, so a rate of 29.97 is shown as 29.97.
        // Smaller ones are taken for float error and dropped.
        std::snprintf(text, sizeof text, "%.2f", double(v));
    } else {
        const double whole = std::trunc(double(v));
        // long has 32 bits on Windows, so the value is limited before the cast.
        const long number = whole >= 0 ? long(std::min(whole, kMaxInt32)) : long(std::max(whole, -kMaxInt32));
        std::snprintf(text, sizeof text, leadingZero && number >= 0 && number < 10 ? "0%ld" : "%ld", number);
    }
    // The text is set before it is selected, so the selection covers the new text.
    m_pFields->SetFieldText(field, text);
    m_pFields->SelectField(field);
}

// Relies on the fields from first onwards standing in the order of parts. A count of 4 leaves the
// frame number field alone, which CommitField uses when that number has just been typed.
void CEditTime::ShowEntry_(const STimeEntry& entry, uint32_t first, uint32_t count)
{
    const int32_t parts[]
        = {entry.m_hours, entry.m_minutes, entry.m_seconds, entry.m_frames, entry.m_frameNumber};
    for (uint32_t i = 0; i < std::min(count, 5u); ++i)
        ShowFieldValue(first + i, parts[i], TakesLeadingZero(first + i));
}

void CEditTime::ShowTimeEntry(uint32_t which, bool redraw)
{
    // Stored before ShownEntry_ is called, which picks the entry by it.
    m_shownEntry = which;
    ShowEntry_(ShownEntry_(), kFieldCurHour);
    if (m_pFields)
        m_pFields->ShowModeText(which, redraw);
}

void CEditTime::ShowChecks_()
{
    if (!m_pFields)
        return;
    // Scale and crop are opposites, as are time and frames, so one check of each pair is on. The
    // play group shows no check if m_playMode is none of the three modes.
    m_pFields->ShowCheck(CEditTimeFields::kCheckScale, m_stretch == 1);
    m_pFields->ShowCheck(CEditTimeFields::kCheckCrop, m_stretch != 1);
    m_pFields->ShowCheck(CEditTimeFields::kCheckOnce, m_playMode == z3dCAnimManager::kPlayStop);
    m_pFields->ShowCheck(CEditTimeFields::kCheckRepeat, m_playMode == z3dCAnimManager::kPlayWrap);
    m_pFields->ShowCheck(CEditTimeFields::kCheckPendulum, m_playMode == z3dCAnimManager::kPlayPingPong);
    m_pFields->ShowCheck(CEditTimeFields::kCheckTime, m_showTime != 0);
    m_pFields->ShowCheck(CEditTimeFields::kCheckFrames, m_showTime == 0);
}

void CEditTime::RefreshFields()
{
    // The mode text gets no redraw of its own, because the whole dialog is invalidated at the end.
    ShowTimeEntry(m_shownEntry, false);
    ShowFieldValue(kFieldFps, m_frameRate, false);
    ShowEntry_(m_duration, kFieldDurHour);
    ShowChecks_();
    if (m_pFields)
        m_pFields->InvalidateAll();
}

// Entering a value -----------------------------------------------------------------------------------

void CEditTime::CommitFrameRate_(double rate)
{
    // Stored first, as FrameNumberOf_ counts with the member.
    m_frameRate = rate;
    // The "text cur" fields may be showing a range end, which the current time's new values must
    // not overwrite.
    const bool currentShown = Shown_() == kShowCurrent;
    // Frame parts are brought under the new rate before the frame numbers are counted from them, so
    // that a shown frame number always matches its parts.
    if (m_current.m_frames > rate) {
        // Going from 30 to 24, a frame part of 27 becomes 24. With 2 seconds in front of it, the
        // frame number is then 2 * 24 + 24 = 72.
        m_current.m_frames = ToInt32(std::trunc(rate));
        if (currentShown)
            ShowFieldValue(kFieldCurFrame, m_current.m_frames, true);
    }
    if (m_duration.m_frames > rate) {
        m_duration.m_frames = ToInt32(std::trunc(rate));
        ShowFieldValue(kFieldDurFrame, m_duration.m_frames, true);
    }
    m_duration.m_frameNumber = FrameNumberOf_(m_duration);
    ShowFieldValue(kFieldDurNumber, m_duration.m_frameNumber, false);
    m_current.m_frameNumber = FrameNumberOf_(m_current);
    if (currentShown)
        ShowFieldValue(kFieldCurNumber, m_current.m_frameNumber, false);
}

// Takes an entered value through three steps: hold it to the field's bounds, store it, and bring
// the other form of the same time up to date. An unknown name is ignored, and kErrNone is returned
// even when the value had to be corrected.
int32_t CEditTime::CommitField(const CUIMessage& message, double value)
{
    const int32_t index = FieldIndex(message.m_name);
    if (index < 0)
        return kErrNone;
    const uint32_t field = uint32_t(index);
    // The rate before this entry. The bounds of the frame fields and the splitting of frame
    // numbers both use it.
    const double rate = m_frameRate;
    // Bounds: lower <= v <= upper (field 3: v < rate), and the value an upper excess is held to.
    double lower = 0;
    double upper = 0;
    double heldUpper = 0;
    bool openUpper = false;
    switch (field) {
    case kFieldCurHour:
    case kFieldDurHour:
        upper = heldUpper = kMaxHours;
        break;
    case kFieldCurMinute:
    case kFieldCurSecond:
    case kFieldDurMinute:
    case kFieldDurSecond:
        upper = heldUpper = kMaxMinutes;
        break;
    case kFieldCurFrame:
        upper = rate;
        openUpper = true;
        heldUpper = std::trunc(rate - 1);
        break;
    case kFieldDurFrame:
        upper = rate;
        // A duration may hold a full second of frames: at 24 frames per second 24 passes here,
        // while the "text cur frame" field holds it to 23.
        heldUpper = std::trunc(rate);
        break;
    case kFieldFps:
        lower = kMinRate;
        upper = heldUpper = kMaxRate;
        break;
    default:
        upper = heldUpper = kMaxFrameNumber;
        break;
    }
    // NaN fails the first comparison, so it counts as outside and becomes the lower bound below.
    const bool inside = value >= lower && (openUpper ? value < upper : value <= upper);
    double v = value;
    if (!inside) {
        // Cut to a whole number, then held to the bounds; below 1 frame per second the frame fields
        // hold only 0.
        v = std::isnan(v) ? lower : std::min(std::max(std::trunc(v), lower), std::max(heldUpper, lower));
        // Only a corrected value is written back; otherwise the field already shows what was
        // typed.
        ShowFieldValue(field, v, TakesLeadingZero(field));
    }

    STimeEntry& shown = ShownEntry_();
    switch (field) {
    case kFieldCurHour:
    case kFieldCurMinute:
    case kFieldCurSecond:
    case kFieldCurFrame: {
        // In field order, so that the offset from the hour field picks the part.
        int32_t* parts[] = {&shown.m_hours, &shown.m_minutes, &shown.m_seconds, &shown.m_frames};
        *parts[field - kFieldCurHour] = ToInt32(v);
        shown.m_frameNumber = FrameNumberOf_(shown);
        ShowFieldValue(kFieldCurNumber, shown.m_frameNumber, false);
        break;
    }
    case kFieldCurNumber:
        shown.m_frameNumber = ToInt32(v);
        // Frame 100 at 24 frames per second is about 4.1667 s, which splits into 4 seconds and
        // frame 4.
        Split_(shown.m_frameNumber / rate, shown);
        ShowEntry_(shown, kFieldCurHour, 4);
        // A range end past the animation lengthens it.
        if (Shown_() == kShowRangeEnd && shown.m_frameNumber > m_duration.m_frameNumber) {
            m_duration.m_frameNumber = shown.m_frameNumber;
            Split_(m_duration.m_frameNumber / rate, m_duration);
            ShowEntry_(m_duration, kFieldDurHour);
        }
        break;
    case kFieldFps:
        // The rate is passed on with its fraction, while the other fields go through ToInt32.
        CommitFrameRate_(v);
        break;
    case kFieldDurHour:
    case kFieldDurMinute:
    case kFieldDurSecond:
    case kFieldDurFrame: {
        int32_t* parts[]
            = {&m_duration.m_hours, &m_duration.m_minutes, &m_duration.m_seconds, &m_duration.m_frames};
        *parts[field - kFieldDurHour] = ToInt32(v);
        m_duration.m_frameNumber = FrameNumberOf_(m_duration);
        ShowFieldValue(kFieldDurNumber, m_duration.m_frameNumber, false);
        break;
    }
    default:
        m_duration.m_frameNumber = ToInt32(v);
        Split_(m_duration.m_frameNumber / rate, m_duration);
        ShowEntry_(m_duration, kFieldDurHour, 4);
        break;
    }
    // The beep comes after the corrected value, and what depends on it, has been stored and shown.
    if (!inside)
        PelixBeep_();
    return kErrNone;
}

// The document ---------------------------------------------------------------------------------------

void CEditTime::Load_(const z3dCAnimManager& clock)
{
    m_stretch = clock.SecondSwitch() ? 1 : 0;
    m_showTime = clock.DisplayMode() == z3dCAnimManager::kDisplayTimecode ? 1 : 0;
    m_playMode = clock.PlayMode();
    // Needed before the Split_ calls below, which turn parts of a second into frames with this
    // member.
    m_frameRate = clock.FrameRate();
    // The current time and the duration take the clock's own frame counts. For the range ends the
    // numbers are counted from their times further down.
    m_current.m_frameNumber = ToInt32(clock.CurrentFrame());
    m_duration.m_frameNumber = ToInt32(clock.DurationFrame());
    Split_(clock.RangeStartTime(), m_rangeStart);
    Split_(clock.RangeEndTime(), m_rangeEnd);
    Split_(clock.CurrentTime(), m_current);
    Split_(clock.Duration(), m_duration);
    m_rangeStart.m_frameNumber = ToInt32(clock.RangeStartTime() * m_frameRate + kFrameTolerance);
    m_rangeEnd.m_frameNumber = ToInt32(clock.RangeEndTime() * m_frameRate + kFrameTolerance);
}

int32_t CEditTime::LoadFromDocument()
{
    const z3dCAnimManager* clock = C3dCurrentDocument::Clock();
    // Without a document clock the members and the fields keep what they had.
    if (!clock)
        return kErrStatus;
    Load_(*clock);
    RefreshFields();
    return kErrNone;
}

// Writes the dialog's values to the clock, setting a time only where it differs from the clock's.
// The result tells whether the rate, the duration, the current time or an edited range end was
// set; a change of the switches alone gives false.
bool CEditTime::Apply_(z3dCAnimManager& clock) const
{
    // 1-3: the switches; which range ends the user edited, before the clock moves them.
    clock.SetSecondSwitch(m_stretch != 0);
    const double start = EntrySeconds(m_rangeStart);
    const double end = EntrySeconds(m_rangeEnd);
    const bool startEdited = start != clock.RangeStartTime();
    const bool endEdited = end != clock.RangeEndTime();
    clock.SetDisplayMode(m_showTime ? z3dCAnimManager::kDisplayTimecode : z3dCAnimManager::kDisplayFrame);
    clock.SetPlayMode(m_playMode);
    // Backward play survives only in ping-pong mode; choosing another mode clears it.
    clock.SetPlaysBackward(clock.PlaysBackward() && m_playMode == z3dCAnimManager::kPlayPingPong);

    // 4-6: rate, duration and current time, in this order, as each moves the ones after it.
    bool changed = false;
    // A rate that the clock refuses does not count as a change.
    if (m_frameRate != clock.FrameRate() && clock.SetFrameRate(m_frameRate) == kErrNone)
        changed = true;
    const double duration = EntrySeconds(m_duration);
    if (duration != clock.Duration()) {
        clock.ChangeDuration(&duration, m_stretch != 0);
        changed = true;
    }
    const double current = EntrySeconds(m_current);
    if (current != clock.CurrentTime()) {
        clock.SetCurrentTime(&current, false);
        changed = true;
    }

    // 7-10: the range; one that was the whole animation stays so unless an end was edited.
    const bool wholeRange = !clock.RangeSet();
    if (startEdited) {
        clock.SetRangeStartTime(start);
        changed = true;
    } else if (wholeRange && changed) {
        clock.SetRangeStartTime(0);
    }
    if (endEdited) {
        clock.SetRangeEndTime(end);
        changed = true;
    } else if (wholeRange && changed) {
        // If only the start of an unset range was edited, changed is already true here, so the end
        // goes to the duration.
        clock.SetRangeEndTime(clock.Duration());
    }
    // The end is held to the duration first and the start to the end afterwards. With a duration
    // of 5 s and a range from 6 to 8 s, the end becomes 5 and then the start 5; in the other order
    // the start would stay at 6, past the end.
    if (clock.Duration() < clock.RangeEndTime())
        clock.SetRangeEndTime(clock.Duration());
    if (clock.RangeEndTime() < clock.RangeStartTime())
        clock.SetRangeStartTime(clock.RangeEndTime());
    // A range that covers the whole animation to within kZero is marked as not set, so that it
    // follows the duration again at the next change.
    clock.SetRangeSet(!(std::fabs(clock.RangeStartTime()) < z3dCAnimManager::kZero
        && std::fabs(clock.RangeEndTime() - clock.Duration()) < z3dCAnimManager::kZero));
    return changed;
}

int32_t CEditTime::ApplyToDocument()
{
    z3dCAnimManager* clock = C3dCurrentDocument::Clock();
    if (!clock)
        return kErrStatus;
    // The movie preview is switched off only if a time or the rate changed; new play or display
    // switches leave it on.
    if (Apply_(*clock))
        if (CDocWindow* window = CurrentDocWindow())
            window->SetMoviePreview(false);
    return kErrNone;
}

// The dialog ----------------------------------------------------------------------------------------

CEditTime::CEditTime(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CUIHostCanvas(cmdFunction, resEnv, kStylePopup)
    , m_pFields(this)
{
    m_hasShadow = 1;
    // The newest dialog becomes the one that Instance returns.
    gShared.dialog = this;
}

CEditTime::~CEditTime()
{
    static_cast<void>(m_fields.DeleteAll());
    // If a newer dialog has taken the place, its shared state is left alone. Otherwise the
    // remembered field goes too, as it would point to an element of this dialog.
    if (gShared.dialog == this) {
        gShared.dialog = nullptr;
        gShared.rememberedField = nullptr;
    }
}

CEditTime* CEditTime::Instance()
{
    return gShared.dialog;
}

CElement* CEditTime::RememberedField()
{
    return gShared.rememberedField;
}

void CEditTime::SetMenuTracker(FMenuTracker tracker)
{
    gTracker = tracker ? tracker : &TrackWithMenu;
}

int32_t CEditTime::SetupElements(CResourceEnv* resEnv)
{
    // A failed set-up leaves no edit behind: the dialog counts on all eleven.
    static_cast<void>(m_fields.DeleteAll());
    m_fieldSet.Clear();
    m_pFirstField = nullptr;
    gShared.rememberedField = nullptr;
    // Undoes a partly built set of fields. The loop reaches the elements through m_fieldSet, so it
    // has to run before Clear.
    const auto fail = [this](int32_t r) {
        for (uint32_t i = 0; i < m_fieldSet.Count(); ++i)
            m_fieldSet.Field(i)->SetUserData(CExObject::kUser3, 0);
        static_cast<void>(m_fields.DeleteAll());
        m_fieldSet.Clear();
        return r;
    };
    // Up to the field loop a plain return is enough, because no edit has been made yet.
    if (const int32_t r = SetUpOpacityButtonDialog(*this, resEnv, kTree, kOkButton, kCancelButton);
        r != kErrNone)
        return r;
    for (uint32_t i = 0; i < kCheckCount; ++i)
        if (const int32_t r = FindAndBindAs(*this, kCheckNames[i], ClickProc, m_checks[i]); r != kErrNone)
            return r;
    if (const int32_t r = FindAndBindAs(*this, kModeText, ClickProc, m_pModeText); r != kErrNone)
        return r;
    for (uint32_t i = 0; i < kFieldCount; ++i) {
        CElement* element = nullptr;
        if (const int32_t r = FindAndBindElement(kFieldNames[i], element,
                {.button = FieldButtonDown, .heartbeat = FieldPointerMove, .key = FieldKeyDown});
            r != kErrNone)
            return fail(r);
        CTextEdit* edit = CNumberFields::MakeEdit(*this, m_fields, element, kCentred, FieldKeyDown);
        if (!edit)
            return fail(kErrMemory);
        edit->m_flags |= CTextEdit::kWholeNumbers;
        // Added in the order of kFieldNames, so that a field number also serves as the index into
        // the set.
        m_fieldSet.Add(element);
    }
    m_pFirstField = m_fieldSet.Field(kFieldCurHour);
    gShared.rememberedField = m_pFirstField;
    return kErrNone;
}

// The set-up comes first, since loading writes into the edits it makes. The dialog is shown only
// if both succeed.
int32_t CEditTime::OpenFromDocument()
{
    if (const int32_t r = EnsureSetUp(); r != kErrNone)
        return r;
    if (const int32_t r = LoadFromDocument(); r != kErrNone)
        return r;
    Open();
    return kErrNone;
}

void CEditTime::Open()
{
    EnterModality(0);
    // Null when FieldPointerMove has forgotten the field; the first field is used then.
    if (!gShared.rememberedField)
        gShared.rememberedField = m_pFirstField;
    const CTextEdit* edit = CNumberFields::EditOf(gShared.rememberedField);
    // A field without an edit, or with a disabled one, is not focused; the set looks for the next
    // field instead.
    if (edit && edit->m_enabled)
        m_fieldSet.Focus(gShared.rememberedField);
    else
        m_fieldSet.FocusNext(false);
}

bool CEditTime::Repaint(const CiRect* rect)
{
    return RepaintWithFields(*this, m_fields, rect);
}

void CEditTime::SetFieldText(uint32_t index, const char* text)
{
    if (CTextEdit* edit = Edit(index)) {
        edit->SetText(text);
        edit->Redraw(false);
    }
}

void CEditTime::SelectField(uint32_t index)
{
    if (CTextEdit* edit = Edit(index))
        edit->SetSelection(0, CTextField::kToEnd);
}

void CEditTime::ShowModeText(uint32_t index, bool redraw)
{
    static_cast<void>(SetElementTextIndex(m_pModeText, index, redraw ? 1 : 0, 0));
    if (redraw)
        UpdateNow();
}

void CEditTime::ShowCheck(ECheck check, bool on)
{
    ShowToggle(Check(check), on);
}

void CEditTime::InvalidateAll()
{
    Invalidate(nullptr);
}

// Shows one check of a group as on and the others as off. The checks of a group must follow one
// another in ECheck.
void CEditTime::ShowRadio_(ECheck first, uint32_t count, ECheck on)
{
    for (uint32_t i = first; i < first + count; ++i)
        ShowCheck(ECheck(i), i == on);
    UpdateNow();
}

// Lets the user choose which of the three times the "text cur" fields show. Nothing changes if the
// menu can't be made or the tracker reports no choice.
void CEditTime::PickTimeEntry(const C2iVector& at)
{
    CMenu* made = nullptr;
    if (CMenu::CreateMenuFromRes(ResEnv(), kTimeMenu, made, DestWindow()) != kErrNone || !made)
        return;
    // Owns the menu from here on, so it is deleted on each of the ways out below.
    const std::unique_ptr<CMenu> menu(made);
    // Menu items count from 1 and entries from 0: entry 2 is marked as item 3, and a choice of
    // item 3 is turned back into entry 2 below.
    menu->CheckItem(int32_t(Shown_()) + 1, true, CMenu::EMarks::kNativeAndScrolling);
    uintptr_t command = 0;
    if (!gTracker(*menu, at, DestWindow(), command))
        return;
    const int32_t item = menu->ItemPosition(uint32_t(command));
    if (item >= 1 && item <= int32_t(kTimeItems))
        ShowTimeEntry(uint32_t(item - 1), true);
}

int32_t CEditTime::HandleUIMessage(const CUIMessage& message)
{
    if (message.m_kind != CUIMessage::kCommand)
        return CUIHostCanvas::HandleUIMessage(message);
    // Comes before the Visible test, because a hidden dialog has to accept the request that opens
    // it.
    if (IsOpenRequest(message, kTree)) {
        const int32_t r = OpenFromDocument();
        return r != kErrNone ? r : kUITaken;
    }
    if (!Visible())
        return kErrNone;
    if (!NameIs(message.m_group, kTree))
        return CUIHostCanvas::HandleUIMessage(message);
    if (NameIs(message.m_class, kTextEditClass)) {
        // The message says which field changed and the shared value says to what, so no other
        // field may report between the key and this commit.
        static_cast<void>(CommitField(message, gShared.lastValue));
        return kUITaken;
    }
    const char* name = message.m_name;
    if (NameIs(name, kModeText)) {
        PickTimeEntry(message.m_point1);
        return kUITaken;
    }
    switch (IndexOfName(kCheckNames, name)) {
    case kCheckScale:
    case kCheckCrop:
        m_stretch = NameIs(name, kCheckNames[kCheckScale]) ? 1 : 0;
        ShowRadio_(kCheckScale, 2, m_stretch ? kCheckScale : kCheckCrop);
        return kUITaken;
    case kCheckOnce:
    case kCheckRepeat:
    case kCheckPendulum:
        // Works because the three checks follow one another in the order of the play modes, once
        // 0, repeat 1 and pendulum 2, the same pairing that ShowChecks_ uses.
        m_playMode = IndexOfName(kCheckNames, name) - int32_t(kCheckOnce);
        ShowRadio_(kCheckOnce, 3, ECheck(kCheckOnce + uint32_t(m_playMode)));
        return kUITaken;
    case kCheckTime:
    case kCheckFrames:
        m_showTime = NameIs(name, kCheckNames[kCheckTime]) ? 1 : 0;
        ShowRadio_(kCheckTime, 2, m_showTime ? kCheckTime : kCheckFrames);
        return kUITaken;
    default:
        break;
    }
    if (NameIs(name, kCancelButton)) {
        Cancel_();
        return kUITaken;
    }
    if (NameIs(name, kOkButton)) {
        Ok_();
        return kUITaken;
    }
    return CUIHostCanvas::HandleUIMessage(message);
}

void CEditTime::Broadcast_(const char* name)
{
    if (CElement* root = HoElement())
        static_cast<void>(root->Notification(
            CUIMessage(CUIMessage::kCommand, name, "", kTree, CUIMessage::kBroadcast), root));
}

// Hides the dialog, applies its values, and only then tells the palettes and the other listeners,
// so that they find the clock's new times.
void CEditTime::Ok_()
{
    static_cast<void>(LeaveModality());
    Hide();
    static_cast<void>(ApplyToDocument());
    CDocWindow* window = CurrentDocWindow();
    if (window)
        window->SetTimeChanging(false);
    // The windows told below key what they change while the switch is on.
    z3dCAnimManager* clock = C3dCurrentDocument::Clock();
    // Kept so that the user's setting can be put back at the end. A return added in between would
    // leave automatic keying on.
    const bool autoKey = clock && clock->AutoKey();
    if (clock)
        clock->SetAutoKey(true);
    if (CTimePalette* palette = TimePalettePointer())
        static_cast<void>(
            palette->Refresh({.redrawWindow = true, .redraw = true, .force = true, .redrawView = true}));
    Broadcast_("time room");
    Broadcast_("time controls");
    if (CSkyFogPalette* sky = SkyFogPalettePointer())
        static_cast<void>(sky->Update(true));
    if (CControlPalette* control = ControlPalettePointer(); control && control->NanoPending())
        static_cast<void>(control->HandleUIMessage(
            CUIMessage(CUIMessage::kDragStep, "nano preview", "", "control palette", 0)));
    // Marks the document as changed at every "ok button", even if Apply_ found nothing to set.
    if (window)
        window->SetStateBits(CDocWindow::kFlagChanged, true);
    if (clock)
        clock->SetAutoKey(autoKey);
}

// The clock has not been written to, so there is nothing to undo. The edited members are loaded
// afresh by the next OpenFromDocument.
void CEditTime::Cancel_()
{
    static_cast<void>(LeaveModality());
    Hide();
    Broadcast_("time room");
}

int32_t CEditTime::FieldButtonDown(
    CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data)
{
    return CNumberFields::ClickProc(self, hit, point, data);
}

int32_t CEditTime::FieldPointerMove(CElement* self, const C2iVector& point)
{
    CNumberFields* set = CNumberFields::SetOf(self);
    const CTextEdit* edit = CNumberFields::EditOf(self);
    // Only the field with the focus follows the pointer.
    if (!set || !edit || !edit->HasFocus())
        return kErrNone;
    // While the field takes the pointer it is remembered for the next opening. When it does not,
    // it is forgotten, unless another field has been remembered meanwhile.
    const int32_t r = set->Pointer(self, point);
    if (r == kUITaken)
        gShared.rememberedField = self;
    else if (gShared.rememberedField == self)
        gShared.rememberedField = nullptr;
    return r;
}

int32_t CEditTime::FieldKeyDown(CElement* self, CElement*& hit, CPlatformData& data)
{
    CPlatform* platform = CPlatform::Appl();
    const bool shift = platform && platform->ShiftDown();
    const bool option = platform && platform->OptionDown();
    const uint32_t key = data.CharCode();
    if (data.IsKeyMsg() && IsDecimalPointKey(key)) {
        // Acts as Tab; its character is refused by whole-number fields.
        const CTextEdit* focused = CNumberFields::EditOf(self);
        CNumberFields* set = CNumberFields::SetOf(self);
        if (!focused || !focused->HasFocus() || !set)
            return kErrNone;
        // The shift state decides the direction, as FocusNext(false) is the forward step.
        set->FocusNext(shift);
        hit = self;
        return kErrNone;
    }
    CTextEdit* edit = CNumberFields::KeyForField(self, hit, data, shift);
    if (!edit)
        return kErrNone;
    // As characters, 0x26 and 0x28 are "&" and "(", so the arrows are recognised in key messages
    // only. A step is 1, with Shift 10 and with Option 0.1; Shift wins when both are down.
    if (data.IsKeyMsg() && (key == kUpKey || key == kDownKey)) {
        edit->StepValue(key == kUpKey, shift ? 10.0f : option ? 0.1f : 1.0f);
    } else if (!edit->RefusesChar(key)) {
        // Skipped for a character the edit refuses, which also leaves hit alone, though Report
        // below still runs.
        edit->ClampToRange(key);
        hit = self;
    }
    // Passes lastValue, the number that HandleUIMessage later commits, and a last argument that is
    // 0 when the field is empty.
    return CNumberFields::Report(self, edit, gShared.lastValue, 0, edit->TextLength() > 0 ? 1 : 0);
}
