/*
 * Runs the modal dialog that prepares a movie render: time range, output format, destination and
 * optional network rendering. HandleUIMessage answers commands itself while the dialog is hidden
 * and hands them to HandleDialogMessage while it shows. Typed times, the range toggles and the
 * format menu all lead to UpdateFormat, which loads the plug-ins, lets the chosen one fill the
 * shared movie record and unloads them again. ShowDestination derives the output name from the
 * record's name and pattern, so it runs before ShowFileName. OK joins folder and name, then posts
 * a render or replace command rather than rendering here.
 */
#include "application/dialogs/MakeMovie.h"

#include "application/animation/engine/z3dCAnimManager.h"
#include "application/dialogs/DialogFields.h"
#include "application/dialogs/DialogSupport.h"
#include "application/dialogs/ReplaceMovie.h"
#include "application/files/PersisFile.h"
#include "application/netrender/NarDispatcher.h"
#include "application/netrender/NarMovieSettings.h"
#include "application/netrender/NarServer.h"
#include "application/netrender/NetErrors.h"
#include "application/plugins/HostCallbacks.h"
#include "application/plugins/PluginHost.h"
#include "application/shell/DocWindow.h"
#include "application/shell/PaletteManager.h"
#include "application/shell/TelmoApp.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/Menu.h"
#include "application/ui/NameIs.h"
#include "application/ui/StandardProcs.h"
#include "application/ui/TextEdit.h"
#include "application/ui/UICmFunction.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/ImElement.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/File.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/text/FoStyle.h"
#include "framework/spool/Holder.h"
#include "framework/spool/IntlSupport.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/PlatformData.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

extern char** environ;

namespace {

CNarServer* gServer = nullptr;
// Tells an override from its value: while this is set, a null gServer means that there is no
// server, and the application's own is not asked.
bool gServerSet = false;

// The render server the dialog works with; null without one.
CNarServer* RenderServer()
{
    if (gServerSet)
        return gServer;
    CTelmoApp* app = CTelmoApp::TelmoAppl();
    return app != nullptr ? app->NarServer() : nullptr;
}

// Does nothing without a server. Open, cancel and switching the network toggle off all come
// through here.
void ReleaseNetworkJob()
{
    if (CNarServer* server = RenderServer(); server != nullptr)
        server->ReleaseJob();
}

constexpr const char* kOk = "ok";
// The host callback block's slot that gives plug-in memory back.
constexpr size_t kFreeMemorySlot = 18;
constexpr const char* kCancel = "cancel";
// SetupElements binds the element by the same name that HandleDialogMessage later matches as the
// message name, so one constant serves both.
constexpr const char* kFormat = "format";
constexpr const char* kSetCompression = "set compression";
constexpr const char* kCompressionInfo = "compression info";
constexpr const char* kFileName = "fname";
constexpr const char* kDestLoc = "dest loc";
constexpr const char* kSetLoc = "set loc";
constexpr const char* kButtonDuration = "button duration";
constexpr const char* kButtonWorking = "button working";
constexpr const char* kButtonUseNetwork = "button use network";
constexpr const char* kNetrenderSettings = "netrender settings";
constexpr const char* kRmReplace = "rm replace";
constexpr const char* kRmCancel = "rm cancel";
constexpr const char* kOpenMovie = "open movie";
constexpr const char* kReplaceMovie = "replace movie";
constexpr const char* kRenderMovie = "render movie";
constexpr const char* kDocWindowGroup = "doc window";
constexpr const char* kWire = "wire";
constexpr const char* kTextEdit = "text edit";
constexpr const char* kMovieExtension = ".qvm";
constexpr const char* kFolderNotKept = "The movie folder could not be remembered.";
constexpr const char* kRenderFailed = "The movie could not be started.";

// The index in this table is the field number. The four parts of the start come first, then those
// of the end, so TimeFieldChanged can take index % 4 as the part: "text end second" is 6, and 6 %
// 4 = 2 means seconds.
constexpr const char* kFieldNames[CMakeMovie::kFieldCount]
    = {"text start hour", "text start minute", "text start second", "text start frame", "text end hour",
        "text end minute", "text end second", "text end frame"};

// The dialog constructed last. TimeFieldKey needs it because a key procedure is given an element,
// not the dialog that owns the edits.
CMakeMovie* gMakeMovie = nullptr;

// Fits CMenu::TrackAt to the tracker signature. The command and the submenu flag are dropped; only
// the position goes back, which ChooseFormat reads as counting from 1.
bool TrackWithMenu(CMenu& menu, const C2iVector& at, intptr_t window, int32_t& position1)
{
    uintptr_t command = 0;
    bool fromSubmenu = false;
    return menu.TrackAt(tagPOINT {at.x, at.y}, window, command, position1, fromSubmenu);
}
CMakeMovie::FMenuTracker gTracker = &TrackWithMenu;

// The file opened by the desktop's opener, run without a shell.
int32_t OpenWithDesktop(const char* path)
{
    // argv wants writable characters, hence an array instead of a literal. The path travels as one
    // argument, so spaces and quotes in a movie's name need no escaping.
    char program[] = "xdg-open";
    char* argv[] = {program, const_cast<char*>(path), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, program, nullptr, nullptr, argv, environ) != 0)
        return kErrNotFound;
    int status = 0;
    // Blocks until the opener ends. Only a normal exit with status 0 counts as success; an opener
    // ended by a signal gives kErrGeneric.
    if (waitpid(child, &status, 0) != child)
        return kErrGeneric;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? kErrNone : kErrGeneric;
}
CMakeMovie::FShellOpener gOpener = &OpenWithDesktop;
// Null by default; the destructor then gives the option memory back through the host callbacks.
CMakeMovie::FOptionsRelease gRelease = nullptr;

// Plug-in names and paths go through this conversion before they are shown. m_formatName is
// compared with names in converted form, so an unconverted name must not be tested against it.
std::string ToFramework(const char* text)
{
    // The buffer has room for the input's length and its terminator, so the conversion must not
    // lengthen the text. The resize then cuts the string at its first zero.
    std::string out(std::strlen(text) + 1, '\0');
    CIntlSupport::CharWinToMac(out.data(), text);
    out.resize(std::strlen(out.c_str()));
    return out;
}

// A text that is too long is cut, a null one becomes empty, and the last byte is set to zero
// because strncpy alone would not end a cut text. The size must be at least 1.
void CopyText(char* out, size_t size, const char* text)
{
    std::strncpy(out, text ? text : "", size - 1);
    out[size - 1] = '\0';
}

// 7 becomes "07" and 12 stays "12". A negative value gets no leading zero, so -3 stays "-3".
std::string TwoDigits(int32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, value < 10 && value >= 0 ? "0%ld" : "%ld", long(value));
    return text;
}

// The folder of a path, without its last "/"; empty without one.
std::string FolderOf(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash ? std::string(path, size_t(slash - path)) : std::string();
}

std::string NameOf(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

bool IsDigits(const std::string& text, size_t from, size_t count)
{
    // A span that runs past the end is answered with false, so callers need no length test of
    // their own.
    if (from + count > text.size())
        return false;
    for (size_t i = from; i < from + count; ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

// Used in pairs, +1 before a plug-in's options or the file dialog and -1 right after. A return
// placed between the two would leave the level raised.
void RaiseModality(CUICmFunction* cf, int32_t by)
{
    if (cf)
        cf->SetModalityLevel(cf->ModalityLevel() + by);
}

void WithPointer(bool busy)
{
    if (CAppl* appl = CAppl::Appl()) {
        if (busy)
            appl->SetPointerBusy();
        else
            appl->SetPointerReady();
    }
}

// The text of the menu's item at a position from 0; empty when it cannot be read.
std::string ItemText(CMenu& menu, uint32_t position0)
{
    // The entries are read only while the menu is held. Positions here count from 0, whereas the
    // item commands and the tracked position count from 1.
    const CHolder hold(&menu);
    if (!hold.IsHeld() || position0 >= menu.Count())
        return std::string();
    return menu.Entries()[position0].Text();
}

// These codes are compared with key messages; the "." and "," tested in TimeFieldKey are
// characters and belong to character messages.
constexpr uint32_t kUpKey = 0x26;
constexpr uint32_t kDownKey = 0x28;
constexpr uint32_t kDecimalKey = 0x6E;
constexpr uint32_t kPeriodKey = 0xBE;

// Keys of a time field: Up and Down step its value (10 with Shift, 0.1 with Option), the decimal
// point moves on as Tab does; the rest as in every field.
int32_t TimeFieldKey(CElement* self, CElement*& hit, CPlatformData& data)
{
    CTextEdit* edit = FieldEditOf(self);
    if (!edit || !edit->HasFocus() || !gMakeMovie)
        return FieldKeyProc(self, hit, data);
    const uint32_t key = data.CharCode();
    CAppl* appl = CAppl::Appl();
    if (data.IsKeyMsg() && (key == kUpKey || key == kDownKey)) {
        hit = self;
        // Shift is tested first, so with Shift and Option both down the step is 10.
        const float step = appl && appl->ShiftDown() ? 10.0f : appl && appl->OptionDown() ? 0.1f : 1.0f;
        edit->StepValue(key == kUpKey, step);
        return kErrNone;
    }
    if (data.IsKeyMsg() && (key == kDecimalKey || key == kPeriodKey)) {
        hit = self;
        FocusNextField(gMakeMovie->TimeEdits(), edit);
        return kErrNone;
    }
    // The character is taken without reaching the edit, because each part of a time is a whole
    // number. For the decimal keys the key message has already moved the focus on.
    if (data.IsCharMsg() && (key == '.' || key == ',')) {
        hit = self;
        return kErrNone;
    }
    return FieldKeyProc(self, hit, data);
}

void Notify(const char* text)
{
    if (CAppl* appl = CAppl::Appl())
        appl->NotifyError(text);
}

} // namespace

// Splits a time into whole hours, minutes, seconds and the frame within the second. 3725.5 s at 25
// frames per second gives 1 h, 2 min, 5 s; the frame is 93137 % 25 = 12.
SMovieTime SplitMovieTime(double seconds, double rate)
{
    // A rate below 1 counts as 1, which keeps the modulo further down from dividing by zero. A
    // fractional rate is cut to a whole number, so 29.97 counts as 29.
    const double n = std::max(1.0, std::trunc(rate));
    SMovieTime t;
    t.hours = int32_t(std::trunc(seconds * 0.0002777777777777778));
    t.minutes = int32_t(std::trunc((seconds - 3600.0 * t.hours) * 0.016666666666666666));
    t.seconds = int32_t(std::trunc(seconds - 3600.0 * t.hours - 60.0 * t.minutes));
    // The small addition keeps a time that lies a rounding error below a frame boundary from
    // dropping to the frame before. The clamp keeps the conversion to uint32_t in range, and a
    // negative time gives frame 0.
    const double frames = std::clamp(std::trunc(seconds * n + 0.0005), 0.0, 4294967295.0);
    t.frame = int32_t(uint32_t(frames) % uint32_t(n));
    return t;
}

bool MatchesExtensionPattern(const std::string& name, const char* pattern)
{
    const size_t length = std::strlen(pattern);
    if (length > name.size())
        return false;
    const size_t from = name.size() - length;
    for (size_t i = 0; i < length; ++i) {
        const char p = pattern[i];
        const char c = name[from + i];
        // A digit in the pattern stands for any digit, and every other character must be equal,
        // case included. With "0000.pic", "shot0012.pic" matches, while "shot12.pic" does not,
        // because its "o" falls on a digit's place.
        if (p >= '0' && p <= '9' ? !(c >= '0' && c <= '9') : c != p)
            return false;
    }
    return true;
}

// A matching tail is replaced, not added to, so applying the pattern repeatedly is harmless: with
// "0000.pic", "shot" and "shot0012.pic" both become "shot0000.pic", which then stays as it is. A
// null or empty pattern leaves the name alone.
std::string ApplyExtensionPattern(const std::string& name, const char* pattern)
{
    if (!pattern || !*pattern)
        return name;
    const size_t length = std::strlen(pattern);
    if (length <= name.size() && MatchesExtensionPattern(name, pattern))
        return name.substr(0, name.size() - length) + pattern;
    return name + pattern;
}

CMakeMovie::CMakeMovie(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CUIHostCanvas(cmdFunction, resEnv, kStylePopup)
{
    gMakeMovie = this;
}

CMakeMovie::~CMakeMovie()
{
    // Another dialog may have been made since; its record must survive the deletion of this one.
    if (gMakeMovie == this)
        gMakeMovie = nullptr;
    delete m_formatMenu;
    QVIOHeader& header = m_movieRecord.image.header;
    // The options were allocated on the plug-in's side, so they go back through the release hook
    // if one is set, or else through the host block's own slot, and not through delete.
    if (header.optionData && gRelease) {
        gRelease(header.optionData);
    } else if (header.optionData) {
        QVHostCallbacks callbacks {};
        FillHostCallbacks(callbacks);
        if (callbacks.slot[kFreeMemorySlot] != nullptr)
            static_cast<void>(
                reinterpret_cast<int32_t (*)(void*)>(callbacks.slot[kFreeMemorySlot])(header.optionData));
    }
    header.optionData = nullptr;
    static_cast<void>(m_timeEdits.DeleteAll());
}

CMakeMovie* CMakeMovie::Current()
{
    return gMakeMovie;
}

const char* CMakeMovie::FieldName(uint32_t field)
{
    return NameAt(kFieldNames, field);
}

void CMakeMovie::SetMenuTracker(FMenuTracker tracker)
{
    // Null brings back the built-in tracker, so gTracker can be called without a test.
    gTracker = tracker ? tracker : &TrackWithMenu;
}

void CMakeMovie::SetShellOpener(FShellOpener opener)
{
    gOpener = opener ? opener : &OpenWithDesktop;
}

void CMakeMovie::SetOptionsRelease(FOptionsRelease release)
{
    gRelease = release;
}

void CMakeMovie::SetRenderServer(CNarServer* server, bool use)
{
    gServer = server;
    gServerSet = use;
}

CNarServer* CMakeMovie::NetworkServer()
{
    return RenderServer();
}

// A window set on the dialog goes before the current one. The result can be null, and callers have
// to test it.
CDocWindow* CMakeMovie::Window_() const
{
    return m_window ? m_window : CurrentDocWindow();
}

double CMakeMovie::Duration_() const
{
    CDocWindow* window = Window_();
    return window ? window->Document().Clock().Duration() : 0.0;
}

int32_t CMakeMovie::SetupElements(CResourceEnv* resEnv)
{
    if (const int32_t r = SetUpOkCancelDialog(*this, resEnv, kTree); r != kErrNone)
        return r;
    CElement* found = nullptr;
    for (const char* name : {kSetCompression, kSetLoc, kNetrenderSettings})
        if (const int32_t r = FindAndBindElement(name, found, {.button = ImageButtonProc}); r != kErrNone)
            return r;
    // The variable still holds the last element of the loop above, so kNetrenderSettings must stay
    // last in that list.
    m_netrenderSettings = found;
    if (const int32_t r = FindAndBindAs(*this, kFormat, ClickProc, m_formatText); r != kErrNone)
        return r;
    // The label is kept before ShowFormatName overwrites the element's text with label, space and
    // format name; reading it later would pick up an old format name too.
    m_formatLabel = m_formatText->TxString() ? m_formatText->TxString() : "";
    for (auto [name, out] : {std::pair {kCompressionInfo, &m_compressionInfo},
             std::pair {kFileName, &m_fileName}, std::pair {kDestLoc, &m_destLoc}})
        if (const int32_t r = FindAndBindAs(*this, name, nullptr, *out); r != kErrNone)
            return r;
    for (auto [name, out] :
        {std::pair {kButtonDuration, &m_buttonDuration}, std::pair {kButtonWorking, &m_buttonWorking},
            std::pair {kButtonUseNetwork, &m_buttonUseNetwork}})
        if (const int32_t r = FindAndBindAs(*this, name, ClickProc, *out); r != kErrNone)
            return r;
    // Edits from an earlier or broken-off set-up go first, so that a repeated call does not add a
    // second set.
    static_cast<void>(m_timeEdits.DeleteAll());
    for (uint32_t i = 0; i < kFieldCount; ++i) {
        if (const int32_t r = FindAndBindElement(kFieldNames[i], m_fieldElements[i],
                {.button = FieldClickProc, .heartbeat = FieldHoverProc, .key = TimeFieldKey});
            r != kErrNone)
            return r;
        CTextEdit* edit = nullptr;
        if (const int32_t r = CreateFieldEdit(*this, m_timeEdits, m_fieldElements[i], true, edit);
            r != kErrNone)
            return r;
        edit->m_notify = TimeFieldKey;
    }
    m_startHourText = m_fieldElements[kStartHour];
    // The button stays hidden until SetNetwork_ shows it together with the lit network toggle.
    static_cast<void>(m_netrenderSettings->Hide(0));
    // Deleting and clearing go together: the early returns below would otherwise leave the
    // destructor a pointer to a deleted menu.
    delete m_formatMenu;
    m_formatMenu = nullptr;
    if (CApplCore::appl_ == nullptr)
        return kErrCreation;
    m_formatMenu = nullptr;
    if (PoolCreate(m_formatMenu, CMenuCreation(CApplCore::appl_->SpoolEnv(), CDynParms(0, 1))) != kErrNone
        || !m_formatMenu->IsValid())
        return kErrMemory;
    m_formatMenu->m_menuFlags = CMenu::kMenuScrollingOnly;
    if (const int32_t r = m_formatMenu->Build(); r != kErrNone)
        return r;
    // A failed plug-in load does not stop the set-up. The menu is then empty, and both
    // UpdateFormat and ChooseFormat answer kErrNotFound for that.
    static_cast<void>(FillFormatMenu());
    SetRange(kRangeWhole);
    return kErrNone;
}

int32_t CMakeMovie::Open(uint8_t erase)
{
    if (const int32_t r = EnsureSetUp(); r != kErrNone)
        return r;
    CDocWindow* window = Window_();
    if (!window)
        return kErrParam;
    // 1.
    QVIOHeader& header = m_movieRecord.image.header;
    // On first use the document's title becomes both the output name and the base name, and the
    // emptied path makes ShowDestination build a new one. Later openings start from m_baseName
    // again, because text1 may by then carry a format's extension.
    if (header.text1[0] == '\0') {
        CopyText(header.text1, sizeof header.text1, window->Document().Title());
        CopyText(m_baseName, sizeof m_baseName, header.text1);
        header.path[0] = '\0';
    } else {
        CopyText(header.text1, sizeof header.text1, m_baseName);
    }
    // 2.
    const z3dCAnimManager& clock = window->Document().Clock();
    const double now = clock.CurrentTime();
    int32_t type = kRangeWhole;
    // At the very start or end the whole movie is offered, with its toggle lit. Anywhere between,
    // the range runs from the current time: with a 10 s duration and the time at 4 s it is 4 to 10
    // s.
    if (now != 0.0 && now != clock.Duration()) {
        type = kRangeFromCurrent;
        ShowToggle(m_buttonDuration, false);
    } else {
        ShowToggle(m_buttonDuration, true);
    }
    ShowToggle(m_buttonWorking, false);
    // 3.
    SetNetwork_(false);
    ReleaseNetworkJob();
    // 4.
    SetRange(type);
    ShowRange();
    static_cast<void>(UpdateFormat(false));
    SetLocation(Destination(), CCanvas::kLocCentreH | CCanvas::kLocCentreV, nullptr, C2Vector(), C2Vector());
    EnterModality(erase);
    FocusField(m_timeEdits, FieldEditOf(m_startHourText ? m_startHourText : m_fieldElements[kStartHour]));
    return kErrNone;
}

int32_t& CMakeMovie::Field_(uint32_t field)
{
    switch (field) {
    case kStartMinute:
        return m_startMinute;
    case kStartSecond:
        return m_startSecond;
    case kStartFrame:
        return m_startFrame;
    case kEndHour:
        return m_endHour;
    case kEndMinute:
        return m_endMinute;
    case kEndSecond:
        return m_endSecond;
    case kEndFrame:
        return m_endFrame;
    // A number outside the named cases ends at the start hour, so a reference can be returned for
    // every input.
    default:
        return m_startHour;
    }
}

int32_t CMakeMovie::FieldValue(uint32_t field) const
{
    // The cast lets this const reader share the switch in Field_; the value is only read.
    return const_cast<CMakeMovie*>(this)->Field_(field);
}

double CMakeMovie::StartTime() const
{
    // SetRange must have stored the frame rate before this divides by it. 1 h, 2 min, 5 s and
    // frame 12 at 25 give 3725.48, the beginning of that frame, not necessarily the time that was
    // split.
    return 60.0 * m_startMinute + m_startSecond + 3600.0 * m_startHour + m_startFrame / m_frameRate;
}

double CMakeMovie::EndTime() const
{
    return 60.0 * m_endMinute + m_endSecond + 3600.0 * m_endHour + m_endFrame / m_frameRate;
}

namespace {

// The sum is cut to whole frames after each stage, so at a fractional rate the order of the stages
// affects the result. At 25, minute 1, second 2, frame 3 gives a = 53 and b = 1553.
int32_t FrameOf(int32_t hour, int32_t minute, int32_t second, int32_t frame, double r)
{
    const int32_t a = int32_t(second * r + frame);
    const int32_t b = int32_t(a + minute * r * 60.0);
    return int32_t(b + hour * r * 3600.0);
}

} // namespace

int32_t CMakeMovie::StartFrame() const
{
    return FrameOf(m_startHour, m_startMinute, m_startSecond, m_startFrame, m_frameRate);
}

int32_t CMakeMovie::EndFrame() const
{
    return FrameOf(m_endHour, m_endMinute, m_endSecond, m_endFrame, m_frameRate);
}

void CMakeMovie::SetStart_(const SMovieTime& t)
{
    m_startHour = t.hours;
    m_startMinute = t.minutes;
    m_startSecond = t.seconds;
    m_startFrame = t.frame;
}

void CMakeMovie::SetEnd_(const SMovieTime& t)
{
    m_endHour = t.hours;
    m_endMinute = t.minutes;
    m_endSecond = t.seconds;
    m_endFrame = t.frame;
}

// Changes the stored values only; ShowRange has to follow for the edits to show them. Without a
// window even the frame rate stays as it was.
void CMakeMovie::SetRange(int32_t type)
{
    CDocWindow* window = Window_();
    if (!window)
        return;
    const z3dCAnimManager& clock = window->Document().Clock();
    m_frameRate = clock.FrameRate();
    switch (type) {
    case kRangeFromCurrent:
        SetStart_(SplitMovieTime(clock.CurrentTime(), m_frameRate));
        SetEnd_(SplitMovieTime(clock.Duration(), m_frameRate));
        break;
    case kRangeWhole:
        SetStart_(SMovieTime());
        SetEnd_(SplitMovieTime(clock.Duration(), m_frameRate));
        break;
    case kRangeWorking:
        SetStart_(SplitMovieTime(clock.RangeStartTime(), m_frameRate));
        SetEnd_(SplitMovieTime(clock.RangeEndTime(), m_frameRate));
        break;
    // An unknown type keeps the present range, with only the frame rate refreshed.
    default:
        break;
    }
}

void CMakeMovie::ShowField_(uint32_t field)
{
    if (CTextEdit* edit = FieldEditOf(m_fieldElements[field]))
        edit->SetText(TwoDigits(Field_(field)).c_str());
}

void CMakeMovie::ShowRange()
{
    for (uint32_t i = 0; i < kFieldCount; ++i)
        ShowField_(i);
}

// The highest frame number within a second: 24 at a rate of 25, 28 at 29.97. That agrees with
// SplitMovieTime, which counts 29.97 as 29 and so also ends at frame 28.
int32_t CMakeMovie::FrameLimit_() const
{
    return int32_t(std::max(0.0, std::trunc(m_frameRate - 1.0)));
}

void CMakeMovie::TimeFieldChanged(const char* name, double value)
{
    const int32_t field = IndexOfName(kFieldNames, name);
    if (field < 0)
        return;
    const uint32_t part = uint32_t(field) % 4;
    const int32_t limit = part == 0 ? 99 : part == 3 ? FrameLimit_() : 59;
    // The test is a negated range check so that NaN, which fails every comparison, counts as
    // refused.
    const bool refused = !(value >= 0.0 && value <= double(limit));
    const double whole = std::trunc(value);
    // For a minute, 75 becomes 59, -3 becomes 0 and 12.7 becomes 12. NaN is not below zero either,
    // so it ends at the limit.
    int32_t taken = 0;
    if (whole >= 0.0 && whole <= double(limit))
        taken = int32_t(whole);
    else if (!(whole < 0.0))
        taken = limit;
    Field_(uint32_t(field)) = taken;
    if (refused)
        ShowField_(uint32_t(field));
    // NormaliseRange beeps itself when it corrects something. The beep here is for a refused value
    // that left the range valid, so one edit gives at most one beep.
    if (!NormaliseRange(field < int32_t(kEndHour)) && refused)
        PelixBeep_();
}

// Holds the range to 0 ≤ start ≤ end ≤ duration after an edit, moving the side that was not typed
// where the two conflict. True means that something was corrected, shown and announced with a
// beep.
bool CMakeMovie::NormaliseRange(bool startEdited)
{
    // Kept so that only the edits whose values really moved are rewritten at the end.
    int32_t before[kFieldCount];
    for (uint32_t i = 0; i < kFieldCount; ++i)
        before[i] = Field_(i);
    const double u = StartTime();
    const double o = EndTime();
    const double d = Duration_();
    SetStart_(SplitMovieTime(u, m_frameRate));
    SetEnd_(SplitMovieTime(o, m_frameRate));
    // With a 10 s duration, a start of 12 puts both ends at 10. A start of 8 with the end at 5
    // moves the end to 8.
    if (startEdited) {
        if (u < 0.0) {
            SetStart_(SMovieTime());
        } else if (u > d) {
            SetStart_(SplitMovieTime(d, m_frameRate));
            SetEnd_(SplitMovieTime(d, m_frameRate));
        } else if (o < u) {
            SetEnd_(SplitMovieTime(u, m_frameRate));
        } else {
            return false;
        }
    } else {
        // With a 10 s duration, an end of 12 becomes 10. An end of 3 with the start at 5 moves the
        // start to 3. The end is computed again for that comparison because the limit may just
        // have lowered it.
        const bool limited = o > d;
        if (limited)
            SetEnd_(SplitMovieTime(d, m_frameRate));
        if (o < 0.0) {
            SetStart_(SMovieTime());
            SetEnd_(SMovieTime());
        } else if (EndTime() < u) {
            SetStart_(SplitMovieTime(EndTime(), m_frameRate));
        } else if (!limited) {
            return false;
        }
    }
    for (uint32_t i = 0; i < kFieldCount; ++i)
        if (Field_(i) != before[i])
            ShowField_(i);
    PelixBeep_();
    CTextEdit* active = FieldEditOf(m_startHourText);
    // After a correction the focus goes back to the start hour, except when the end was edited and
    // that field already has the focus.
    if (active && !(startEdited == false && active->HasFocus()))
        FocusField(m_timeEdits, active);
    return true;
}

// Refreshes everything that depends on the format and the range: movie record, extension pattern,
// compression text, names and, if the plug-in changed it, the document's frame rate. The plug-in's
// options dialog is run only with withSettings.
int32_t CMakeMovie::UpdateFormat(bool withSettings)
{
    // 1.
    if (!m_formatMenu || m_formatMenu->Count() == 0)
        return kErrNotFound;
    // 2.
    WithPointer(true);
    // The plug-ins are loaded just for this call, so each way out from here on has to pass
    // UnloadPlugins, the failed load included.
    const int32_t loaded = LoadPlugins(CDocWindow::PluginFolder(), kMovieExtension);
    WithPointer(false);
    if (loaded != kErrNone) {
        UnloadPlugins();
        return loaded;
    }
    CDocWindow* window = Window_();
    const CDynTable<QVFormatItem>* formats = PluginFormatTable();
    // 3-5. The table sorted as the menu is, so that the chosen entry keeps its index.
    bool known = false;
    // The filter is copied into a member because ChooseDestination reads it after the plug-ins
    // have been unloaded.
    if (window && formats && formats->Count() > 0
        && BuildPluginFileFilter(m_fileFilter, sizeof m_fileFilter, false) == kErrNone) {
        for (uint32_t i = 0; i < formats->Count() && !known; ++i)
            if (ToFramework((*formats)[i].name) == m_formatName) {
                known = true;
                m_formatIndex = int32_t(i);
            }
    }
    // A format name that is no longer in the table leaves the record and the texts as they were;
    // the call still answers kErrNone.
    if (known) {
        z3dCAnimManager& clock = window->Document().Clock();
        m_movieRecord.frameRate = float(clock.FrameRate());
        m_movieRecord.movieFrame = 0;
        // The same small addition as in SplitMovieTime: 2.48 s at 25 has to give frame 62 even if
        // the product comes out slightly below it.
        m_movieRecord.frameNumber = int32_t(std::trunc(StartTime() * clock.FrameRate() + 0.0005));
        // The duration read with the working range moved to the movie's range, then put back.
        const double rangeStart = clock.RangeStartTime();
        const double rangeEnd = clock.RangeEndTime();
        clock.SetRangeStartTime(StartTime());
        clock.SetRangeEndTime(EndTime());
        m_movieRecord.duration = int32_t(clock.DurationFrame());
        clock.SetRangeStartTime(rangeStart);
        clock.SetRangeEndTime(rangeEnd);
        QVIOHeader& header = m_movieRecord.image.header;
        // The header takes the number stored in the table entry, whereas CallPluginEntry takes the
        // entry's position in the table. The two must not be exchanged.
        header.formatIndex = (*formats)[uint32_t(m_formatIndex)].index;
        // 6.
        if (withSettings) {
            RaiseModality(CmdFunction(), 1);
            static_cast<void>(
                CallPluginEntry(QV_SEL_MOVIE_OPTIONS, &m_movieRecord, uint32_t(m_formatIndex), false));
            RaiseModality(CmdFunction(), -1);
            // A plug-in can leave floating-point flags or another rounding mode behind. Both are
            // reset before further time arithmetic depends on them.
            std::feclearexcept(FE_ALL_EXCEPT);
            std::fesetround(FE_TONEAREST);
        }
        // 7.
        std::memset(header.text3, 0, sizeof header.text3);
        static_cast<void>(
            CallPluginEntry(QV_SEL_MOVIE_PATTERN, &m_movieRecord, uint32_t(m_formatIndex), false));
        header.text3[sizeof header.text3 - 1] = '\0';
        header.text4[sizeof header.text4 - 1] = '\0';
        // 8.
        ShowFormatName();
        if (m_compressionInfo)
            static_cast<void>(
                SetElementLocalText(m_compressionInfo, ToFramework(header.text4).c_str(), 1, 0));
        ShowDestination();
        ShowFileName();
        // The plug-in may have written another rate into the record. Zero, negative, infinite and
        // NaN rates are not passed on to the document's clock.
        if (std::isfinite(m_movieRecord.frameRate) && m_movieRecord.frameRate > 0.0f
            && double(m_movieRecord.frameRate) != clock.FrameRate())
            static_cast<void>(clock.SetFrameRate(m_movieRecord.frameRate));
    }
    // 9.
    UnloadPlugins();
    return kErrNone;
}

int32_t CMakeMovie::FillFormatMenu()
{
    if (!m_formatMenu)
        return kErrStatus;
    m_formatMenu->RemoveAllItems();
    const int32_t loaded = LoadPlugins(CDocWindow::PluginFolder(), kMovieExtension);
    if (loaded == kErrNone && BuildPluginFileFilter(m_fileFilter, sizeof m_fileFilter, false) == kErrNone) {
        const CDynTable<QVFormatItem>& formats = *PluginFormatTable();
        int32_t chosen = -1;
        int32_t avi = -1;
        for (uint32_t i = 0; i < formats.Count(); ++i) {
            const std::string name = ToFramework(formats[i].name);
            // Commands count from 1, table entries from 0; ChooseFormat relies on this offset when
            // it checks items and reads the position.
            m_formatMenu->AppendItem(CMenuItem(name.c_str(), i + 1, CMenuItem::kItemCheckable, 0));
            const std::string shown = ItemText(*m_formatMenu, i);
            if (m_formatName[0] && shown == m_formatName && chosen < 0)
                chosen = int32_t(i);
            if (avi < 0 && shown.compare(0, 3, "AVI") == 0)
                avi = int32_t(i);
        }
        // A remembered format that is gone, or none yet, falls back to the first entry whose name
        // begins with "AVI", and without one to the first entry of all.
        if (chosen < 0 && formats.Count() > 0) {
            chosen = avi >= 0 ? avi : 0;
            CopyText(m_formatName, sizeof m_formatName, ItemText(*m_formatMenu, uint32_t(chosen)).c_str());
        }
        if (chosen >= 0)
            m_formatIndex = chosen;
    } else {
        // An empty first string ends the list of pairs, so ChooseDestination finds no pair for any
        // format.
        m_fileFilter[0] = m_fileFilter[1] = '\0';
    }
    UnloadPlugins();
    return loaded;
}

int32_t CMakeMovie::ChooseFormat(const C2iVector& at)
{
    if (!m_formatMenu || m_formatMenu->Count() == 0)
        return kErrNotFound;
    // The marks are set anew before each showing, so the menu needs no update when the format
    // changes elsewhere.
    for (uint32_t i = 0; i < m_formatMenu->Count(); ++i)
        m_formatMenu->CheckItem(
            int32_t(i + 1), ItemText(*m_formatMenu, i) == m_formatName, CMenu::EMarks::kNativeAndScrolling);
    int32_t position = 0;
    // A menu closed without a choice, or a position outside it, changes nothing and is not an
    // error.
    if (!gTracker(*m_formatMenu, at, DestWindow(), position) || position < 1
        || uint32_t(position) > m_formatMenu->Count())
        return kErrNone;
    // The name goes back to its base before the new pattern is applied. Otherwise "shot0000.pic"
    // would keep its old ending and become "shot0000.pic.avi".
    CopyText(m_movieRecord.image.header.text1, sizeof m_movieRecord.image.header.text1, m_baseName);
    CopyText(m_formatName, sizeof m_formatName, ItemText(*m_formatMenu, uint32_t(position - 1)).c_str());
    m_formatIndex = position - 1;
    return UpdateFormat(false);
}

int32_t CMakeMovie::ChooseDestination()
{
    // 1. The format's pair of the filter.
    std::string filter;
    // The filter is a row of zero-terminated strings, description and pattern in turn, closed by
    // an empty one. Pairs are counted to m_formatIndex, so they must stand in the same order as
    // the formats.
    const char* at = m_fileFilter;
    const char* end = m_fileFilter + sizeof m_fileFilter;
    for (int32_t pair = 0; at < end && *at; ++pair) {
        const char* description = at;
        const char* pattern = description + std::strlen(description) + 1;
        if (pattern >= end)
            break;
        if (pair == m_formatIndex) {
            filter.append(description).push_back('\0');
            filter.append(pattern).push_back('\0');
            break;
        }
        at = pattern + std::strlen(pattern) + 1;
    }
    // This zero closes the one-pair list; without a matching pair it makes the whole list empty.
    // The string holds inner zeros, so it is usable only through its pointer, not as ordinary
    // text.
    filter.push_back('\0');
    // 2-3.
    CAppl* appl = CAppl::Appl();
    if (!appl)
        return kErrStatus;
    RaiseModality(CmdFunction(), 1);
    CFileSp folder = CPersisFile::RememberedFolder(CPersisFile::kSlotMovie);
    QVIOHeader& header = m_movieRecord.image.header;
    CFileSp chosen(header.path[0] ? header.path : nullptr);
    uint8_t exists = 0;
    const int32_t asked = appl->PutFile(chosen, exists, folder, filter.c_str(), nullptr, header.text1);
    RaiseModality(CmdFunction(), -1);
    // The modality is already lowered at this point, so a cancelled or failed dialog can return
    // directly, with the stored path and name untouched.
    if (asked != kErrNone)
        return asked;
    // 4. A folder that cannot be kept is reported; the choice stands.
    const int32_t kept = CPersisFile::RememberFolder(CPersisFile::kSlotMovie, chosen);
    if (kept != kErrNone)
        Notify(kFolderNotKept);
    // 5.
    WithPointer(true);
    SetDestinationPath(chosen.Name());
    std::string name = NameOf(chosen.Name());
    // A dot in first place belongs to the name; cutting there would leave nothing.
    if (const size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0)
        name.resize(dot);
    const std::string pattern = header.text3;
    // With a pattern that begins with four digits, the chosen file's number is not part of its
    // base name: "shot0012.pic" is cut to "shot0012", then to "shot", and ShowDestination adds the
    // pattern again. A name of just four digits is kept, since it would become empty.
    if (pattern.size() >= 4 && IsDigits(pattern, 0, 4) && name.size() > 4
        && IsDigits(name, name.size() - 4, 4))
        name.resize(name.size() - 4);
    SetOutputName_(name);
    CopyText(m_baseName, sizeof m_baseName, name.c_str());
    ShowDestination();
    ShowFileName();
    WithPointer(false);
    // 6. Nothing is deleted here: the movie is written beside the file and renamed over it at its end.
    return kept != kErrNone ? kErrGeneric : kErrNone;
}

void CMakeMovie::SetDestinationPath(const char* path)
{
    QVIOHeader& header = m_movieRecord.image.header;
    header.fileSpecHead[0] = header.fileSpecHead[1] = 0;
    CopyText(header.path, sizeof header.path, path);
}

std::string CMakeMovie::OfferedFolder_() const
{
    CDocWindow* window = Window_();
    if (window && (window->Flags() & CDocWindow::kFlagUntitled) == 0) {
        const std::string folder = FolderOf(window->Document().FileSpec().Name());
        if (!folder.empty())
            return folder;
    }
    const char* home = std::getenv("HOME");
    // HOME counts only when it is an absolute path; unset, empty or relative, it gives way to
    // /tmp.
    return home && home[0] == '/' ? home : "/tmp";
}

void CMakeMovie::SetOutputName_(const std::string& name)
{
    CopyText(m_movieRecord.image.header.text1, sizeof m_movieRecord.image.header.text1, name.c_str());
}

void CMakeMovie::ShowDestination()
{
    QVIOHeader& header = m_movieRecord.image.header;
    // 1. A movie is offered beside its document; a document never saved (the default scene is
    // one) has no folder of the user's, so the user's home stands in.
    if (header.path[0] == '\0')
        SetDestinationPath((OfferedFolder_() + "/" + header.text1).c_str());
    // 2.
    if (header.text3[0])
        SetOutputName_(ApplyExtensionPattern(header.text1, header.text3));
    // 3.
    if (!m_destLoc)
        return;
    std::string text = ToFramework(FolderOf(header.path).c_str());
    const CFoStyle* style = m_destLoc->TxStyle();
    const int32_t width = m_destLoc->Location().Width();
    // Each turn puts three dots in place of five characters a third of the way in, so the text
    // shrinks by two and the loop must end: 20 characters are cut at position 6 and become 18.
    // Both the head and the tail of the folder stay readable. Without a style nothing can be
    // measured, and the text stays whole.
    while (style && text.size() >= 8
        && style->Bounds(text.c_str(), C2Vector(), m_destLoc->TxStringEncoding()).Width() > width)
        text.replace(text.size() / 3, 5, "...");
    static_cast<void>(SetElementLocalText(m_destLoc, text.c_str(), 1, 0));
    static_cast<void>(ScrollTextElementTo(m_destLoc, 2, 0));
}

void CMakeMovie::ShowFileName()
{
    if (!m_fileName)
        return;
    static_cast<void>(SetElementLocalText(m_fileName, ToFramework(OutputName()).c_str(), 1, 0));
    static_cast<void>(ScrollTextElementTo(m_fileName, 2, 0));
}

void CMakeMovie::ShowFormatName()
{
    if (m_formatText)
        static_cast<void>(
            SetElementLocalText(m_formatText, (m_formatLabel + " " + m_formatName).c_str(), 1, 0));
}

bool CMakeMovie::Repaint(const CiRect* rect)
{
    return RepaintWithFields(*this, m_timeEdits, rect);
}

CImElement* CMakeMovie::Toggle(const char* name) const
{
    if (NameIs(name, kButtonDuration))
        return m_buttonDuration;
    if (NameIs(name, kButtonWorking))
        return m_buttonWorking;
    return NameIs(name, kButtonUseNetwork) ? m_buttonUseNetwork : nullptr;
}

// Keeps the toggle, the settings button and the window's flag in step. NetworkRendering reads the
// flag from the window, so changing only the toggle would not affect the render.
void CMakeMovie::SetNetwork_(bool on)
{
    ShowToggle(m_buttonUseNetwork, on);
    if (m_netrenderSettings) {
        if (on)
            static_cast<void>(m_netrenderSettings->Show(1));
        else
            static_cast<void>(m_netrenderSettings->Hide(1));
    }
    if (CDocWindow* window = Window_())
        window->SetNetworkRendering(on);
}

bool CMakeMovie::NetworkRendering() const
{
    const CDocWindow* window = Window_();
    return window != nullptr && window->NetworkRendering();
}

void CMakeMovie::ToggleRange_(CImElement* toggle, CImElement* other, int32_t type)
{
    // A click on a lit toggle puts it out and returns to the range from the current time; lighting
    // one puts the other out, so the two are not lit together.
    if (ToggleShowsOn(toggle)) {
        ShowToggle(toggle, false);
        type = kRangeFromCurrent;
    } else {
        ShowToggle(other, false);
        ShowToggle(toggle, true);
    }
    SetRange(type);
    ShowRange();
    static_cast<void>(UpdateFormat(false));
}

bool CMakeMovie::DestinationFolderExists_() const
{
    const std::string folder = FolderOf(DestinationPath());
    struct stat info { };
    // stat follows links, so a link to a folder is accepted, while a plain file of that name is
    // not.
    return !folder.empty() && ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

void CMakeMovie::PostRender_(const char* name)
{
    try {
        // The wireframe choice travels in the message as the word "wire", or as an empty text. An
        // exception from building or posting the message ends in a notice here and does not reach
        // the caller.
        CUIMessage render(CUIMessage::kCommand, name, m_wireframe ? kWire : "", kDocWindowGroup, 1);
        if (CUICmFunction* cf = CmdFunction())
            static_cast<void>(cf->Post(render));
    } catch (const std::exception& error) {
        Notify(error.what()[0] ? error.what() : kRenderFailed);
    }
}

int32_t CMakeMovie::Ok_(const CUIMessage& message)
{
    static_cast<void>(message);
    // 1.
    CAppl* appl = CAppl::Appl();
    // Shift is read at the moment of OK and kept, because the question about replacing a file may
    // come between this and the render command.
    m_wireframe = appl && appl->ShiftDown() != 0 ? 1 : 0;
    // 2.
    const std::string folder = FolderOf(DestinationPath());
    // The file part is rebuilt from the output name, which carries the format's pattern; the path
    // from the file dialog may still end in whatever was typed there.
    SetDestinationPath((folder + "/" + OutputName()).c_str());
    // 3-5.
    try {
        // The job gets its settings before the command is posted, so they are in place when the
        // render is asked for.
        if (NetworkRendering())
            TakeNetworkSettings_();
        const CFile target {CFileSp(DestinationPath())};
        // An existing file brings up the replace dialog through HandleUIMessage first; its "rm
        // replace" then posts the render command that is posted directly here for a new file.
        PostRender_(target.Exists() == kErrNone ? kReplaceMovie : kRenderMovie);
    } catch (const std::exception& error) {
        Notify(error.what()[0] ? error.what() : kRenderFailed);
    }
    return kUITaken;
}

SNarMovieSettings CMakeMovie::NetworkSettings() const
{
    SNarMovieSettings settings;
    settings.m_formatIndex = m_formatIndex;
    settings.m_movieRecord = m_movieRecord;
    std::snprintf(settings.m_baseName, sizeof settings.m_baseName, "%s", m_baseName);
    settings.startFrame = StartFrame();
    settings.endFrame = EndFrame();
    if (CDocWindow* window = Window_()) {
        const C2iVector size = window->DocumentImageSize();
        settings.unitsPerRow = size.x;
        settings.rows = size.y;
        settings.bytesPerUnit = 4;
        // A row 1920 pixels wide takes 1920 × 4 = 7680 bytes.
        settings.bytesPerRow = size.x * settings.bytesPerUnit;
        // A document whose clock has no duration is passed on as not animated.
        settings.animated = window->Document().Clock().Duration() != 0.0;
        settings.report = window->ReportAfterRender();
    }
    return settings;
}

void CMakeMovie::TakeNetworkSettings_() const
{
    CNarServer* server = RenderServer();
    CNarDispatcher* job = server != nullptr ? server->NextJob() : nullptr;
    // Without a server or a waiting job the settings are simply not handed over, and OK goes on to
    // its command.
    if (job == nullptr)
        return;
    job->TakeMovieSettings(NetworkSettings());
}

void CMakeMovie::StartNetworkJob_()
{
    CNarServer* server = RenderServer();
    CDocWindow* window = Window_();
    // Throws instead of returning a code, because the toggle's action switches network rendering
    // off again when it catches an exception.
    if (server == nullptr || window == nullptr)
        throw netfragprocjob_runtime_error("network rendering is not available");
    CFileSp document;
    window->DocumentFile(document);
    // The callback carries the bare window pointer, so the window has to live for as long as the
    // server may call it.
    server->StartNetworkJob(document, NetworkSettings(),
        [window](const CFileSp& source) { return window->SaveNetworkSource(source); });
}

int32_t CMakeMovie::HandleDialogMessage(const CUIMessage& message)
{
    if (!NameIs(message.m_group, kTree))
        return kErrNone;
    const char* name = message.m_name;
    if (NameIs(name, kTree)) {
        const int32_t r = Open();
        return r != kErrNone ? r : kUITaken;
    }
    if (NameIs(message.m_class, kTextEdit)) {
        // A typed time is no longer one of the two preset ranges, so both toggles go out before
        // the value is taken.
        ShowToggle(m_buttonDuration, false);
        ShowToggle(m_buttonWorking, false);
        TimeFieldChanged(name, LastFieldValue());
        static_cast<void>(UpdateFormat(false));
        return kUITaken;
    }
    struct SPress {
        const char* name;
        int32_t (*press)(CMakeMovie& dialog, const CUIMessage& message);
    };
    // One row for each button or toggle. The functions capture nothing, which lets them stand as
    // plain pointers in a constant table; the dialog is handed in as an argument. A new control
    // needs a row here as well as its binding in SetupElements.
    static constexpr SPress kPresses[] = {
        {kOk,
            [](CMakeMovie& d, const CUIMessage& m) {
                // The dialog is hidden before Ok_ posts anything, because HandleUIMessage answers
                // the replace commands only while it is hidden.
                static_cast<void>(d.LeaveModality());
                d.Hide();
                return d.Ok_(m);
            }},
        {kCancel,
            [](CMakeMovie& d, const CUIMessage&) {
                static_cast<void>(d.LeaveModality());
                d.Hide();
                // Cancel gives up a job started from this dialog; OK keeps it, as the render still
                // needs it.
                ReleaseNetworkJob();
                return kUITaken;
            }},
        {kFormat,
            [](CMakeMovie& d, const CUIMessage& m) {
                static_cast<void>(d.ChooseFormat(m.m_point1));
                return kUITaken;
            }},
        {kSetCompression,
            [](CMakeMovie& d, const CUIMessage&) {
                static_cast<void>(d.UpdateFormat(true));
                return kUITaken;
            }},
        {kSetLoc,
            [](CMakeMovie& d, const CUIMessage&) {
                static_cast<void>(d.ChooseDestination());
                return kUITaken;
            }},
        {kButtonUseNetwork,
            [](CMakeMovie& d, const CUIMessage&) {
                if (ToggleShowsOn(d.m_buttonUseNetwork)) {
                    d.SetNetwork_(false);
                    ReleaseNetworkJob();
                    return kUITaken;
                }
                d.SetNetwork_(true);
                // Starting the job can throw for lack of a server or a window; the toggle, the
                // button and the window's flag then go back to off together.
                try {
                    d.StartNetworkJob_();
                } catch (const std::exception&) {
                    d.SetNetwork_(false);
                }
                return kUITaken;
            }},
        {kButtonDuration,
            [](CMakeMovie& d, const CUIMessage&) {
                d.ToggleRange_(d.m_buttonDuration, d.m_buttonWorking, kRangeWhole);
                return kUITaken;
            }},
        {kButtonWorking,
            [](CMakeMovie& d, const CUIMessage&) {
                d.ToggleRange_(d.m_buttonWorking, d.m_buttonDuration, kRangeWorking);
                return kUITaken;
            }},
    };
    // A name without a row is answered with kErrNone, which leaves the message untaken.
    if (const SPress* row = FindNamed(kPresses, name))
        return row->press(*this, message);
    return kErrNone;
}

int32_t CMakeMovie::HandleUIMessage(const CUIMessage& message)
{
    const char* name = message.m_name;
    // The commands around the render arrive when the dialog has already closed: the answers of the
    // replace dialog, opening the finished movie, and the request to show this dialog. Other names
    // are left untaken.
    if (!Visible()) {
        CReplaceMovie* replace = CReplaceMovie::Current();
        const auto closeReplace = [replace] {
            if (replace && replace->Visible()) {
                static_cast<void>(replace->LeaveModality());
                replace->Hide();
            }
        };
        if (NameIs(name, kRmReplace)) {
            closeReplace();
            PostRender_(kRenderMovie);
            return kUITaken;
        }
        if (NameIs(name, kRmCancel)) {
            closeReplace();
            // Back as it was left: the settings stay.
            EnterModality(0);
            return kUITaken;
        }
        if (NameIs(name, kOpenMovie)) {
            WithPointer(true);
            // The built-in opener waits for its program to end, so the busy pointer stays up until
            // then.
            const int32_t r = gOpener(DestinationPath());
            WithPointer(false);
            return r != kErrNone ? r : kUITaken;
        }
        if (NameIs(name, kReplaceMovie)) {
            if (!replace)
                return kErrNone;
            if (const int32_t r = replace->EnsureSetUp(); r != kErrNone)
                return r;
            replace->SetLocation(replace->Destination(), CCanvas::kLocCentreH | CCanvas::kLocCentreV, nullptr,
                C2Vector(), C2Vector());
            replace->EnterModality(0);
            return kUITaken;
        }
        if (IsOwnCommand(message, kTree, kTree)) {
            const int32_t r = Open();
            return r != kErrNone ? r : kUITaken;
        }
        return kErrNone;
    }
    if (message.m_kind != CUIMessage::kCommand)
        return CUIHostCanvas::HandleUIMessage(message);
    // The folder is checked before the message reaches the OK action, so with a missing folder the
    // dialog stays open and another place can be chosen.
    if (NameIs(name, kOk) && NameIs(message.m_group, kTree) && !DestinationFolderExists_()) {
        Notify(kNoLocation);
        return kErrInvalidPath;
    }
    return HandleDialogMessage(message);
}
