#include "application/shell/PaletteManager.h"

#include "application/dialogs/DocSetup.h"
#include "application/dialogs/SaveChanges.h"
#include "application/palettes/ControlPalette.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/shell/DocWindow.h"
#include "application/shell/RecentFiles.h"
#include "application/shell/TelmoApp.h"
#include "application/ui/UIMessage.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/Platform.h"
#include "framework/windowing/application/PlatformData.h"
#include "platform/WindowSystem.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <sys/stat.h>
#include <thread>

namespace {

// ASCII white space only: a byte of a name in another encoding is never a blank, whatever the
// locale.
constexpr const char* kBlanks = " \t\n\v\f\r";

bool IsBlank(char c)
{
    return c != '\0' && std::strchr(kBlanks, c) != nullptr;
}

// The quoted name that starts at at (after its opening quote), a doubled quote taken as one; at is
// left after the closing quote, or at the end of the line when there is none.
std::string QuotedName(const std::string& line, size_t& at)
{
    std::string name;
    while (at < line.size()) {
        const char c = line[at++];
        if (c != '"') {
            name += c;
        } else if (at < line.size() && line[at] == '"') {
            name += '"';
            ++at;
        } else {
            break;
        }
    }
    return name;
}

// The normalised specification of name when it names an existing file (never a folder). The name
// is taken literally: no pattern in it is expanded.
bool ExistingFile(const std::string& name, FSSpec& spec)
{
    if (name.empty() || name.size() > CFileSp::kMaxPath)
        return false;
    const CFileSp file(name.c_str());
    if (file.Result() != kErrNone || file.IsEmpty())
        return false;
    struct stat info { };
    if (::stat(file.Name(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    spec = file.FileSpec();
    return true;
}

// A failure of one file, told to the user (on standard error without a display).
void ReportFile(const std::string& text)
{
    if (CAppl* appl = CAppl::Appl())
        appl->NotifyError(text.c_str());
    else
        std::fprintf(stderr, "%s\n", text.c_str());
}

// "what "name" happened (error code); after", the code left out when it is 0.
std::string FileText(
    const char* what, const char* name, const char* happened, int32_t code, const char* after)
{
    std::string text = std::string(what) + "\"" + name + "\"" + happened;
    if (code != kErrNone)
        text += " (error " + std::to_string(code) + ")";
    return text + "; " + after;
}

// The batch waits while Control and Shift are both held, in steps of 30 ticks (half a second).
constexpr uint32_t kKeyWaitMs = 500;

} // namespace

int32_t CPaletteManager::QueueCommandLineFiles(const char* text)
{
    if (!text || !*text)
        return kErrNone;
    const std::string line(text);
    // A line given before the main loop runs is this run's own command line: the run is a batch.
    const CAppl* running = CAppl::Appl();
    if ((running == nullptr || !running->InRunningLoop())
        && std::any_of(line.begin(), line.end(), [](char c) { return !IsBlank(c); }))
        m_bBatch = true;
    const size_t n = line.size();
    size_t at = 0;
    while (at < n) {
        while (at < n && IsBlank(line[at]))
            ++at;
        if (at >= n)
            break;
        const bool quoted = line[at] == '"';
        if (quoted && ++at >= n)
            break; // a quote that ends the line belongs to no name
        // The whole rest of the line first, so that a single path with blanks needs no quotes.
        std::string name = line.substr(at);
        while (!name.empty() && IsBlank(name.back()))
            name.pop_back();
        if (quoted && !name.empty() && name.back() == '"')
            name.pop_back();
        FSSpec spec;
        size_t after = at;
        const std::string token = quoted ? QuotedName(line, after) : std::string();
        if (quoted && !token.empty() && ExistingFile(token, spec)) {
            at = after;
        } else if (ExistingFile(name, spec)) {
            at = n;
        } else {
            if (quoted) {
                name = token;
                at = after;
            } else {
                size_t end = at;
                while (end < n && !IsBlank(line[end]))
                    ++end;
                name = line.substr(at, end - at);
                at = end;
            }
            if (name.empty())
                continue;
            if (!ExistingFile(name, spec)) {
                ++m_failedFiles;
                ReportFile(COpenFailure(name, kErrNotFound, COpenFailure::kNoDamage, true)
                               .Text(COpenFailure::kInBatch));
                return kErrNotFound;
            }
        }
        if (!m_fileQueue.Append(&spec))
            return kErrMemory;
    }
    return kErrNone;
}

std::string CPaletteManager::CommandLineName(const std::string& name)
{
    if (name.find_first_of(std::string(kBlanks) + '"') == std::string::npos)
        return name;
    std::string quoted = "\"";
    for (const char c : name) {
        quoted += c;
        if (c == '"')
            quoted += '"';
    }
    return quoted + '"';
}

int32_t CPaletteManager::QueueHandedOverFiles(const char* data, uint32_t length)
{
    if (!data || length == 0)
        return kErrNotFound;
    return QueueCommandLineFiles(std::string(data, strnlen(data, length)).c_str());
}

int32_t CPaletteManager::QueueDroppedFile(const char* name)
{
    if (!name)
        return kErrNotFound;
    const size_t length = strnlen(name, kMaxQueuedName + 1);
    if (length > kMaxQueuedName) {
        ++m_failedFiles;
        ReportFile(FileText("The name ", std::string(name, 40).append("...").c_str(),
            " is too long for a file", kErrNone, "nothing was opened."));
        return kErrTooMany;
    }
    FSSpec spec;
    if (!ExistingFile(std::string(name, length), spec)) {
        ++m_failedFiles;
        ReportFile(
            COpenFailure(name, kErrNotFound, COpenFailure::kNoDamage, true).Text(COpenFailure::kInBatch));
        return kErrNotFound;
    }
    return m_fileQueue.Append(&spec) ? kErrNone : kErrMemory;
}

int32_t CPaletteManager::HandleWindowsMessage(CPlatformData& data)
{
    switch (data.Message()) {
    case px::kWmDropFiles: {
        if (CPlatform* appl = CPlatform::Appl())
            px::RaiseWin(appl->AppWindow());
        std::string name;
        while (px::TakeDroppedFile(name))
            static_cast<void>(QueueDroppedFile(name.c_str()));
        // The receivers see the message too.
        return 0;
    }
    case px::kWmDisplayChange:
        static_cast<void>(FitDocumentWindowToDesktop());
        data.SetResult(1);
        return 1;
    default:
        return 0;
    }
}

int32_t CPaletteManager::FitDocumentWindowToDesktop()
{
    if (FitDocumentWindow_())
        LayoutPalettes({.zoomed = true});
    return kErrNone;
}

bool CPaletteManager::FitDocumentWindow_()
{
    CAppl* appl = CAppl::Appl();
    if (m_pDocWindow == nullptr || appl == nullptr)
        return false;
    const CiRect desktop = appl->PelixDesktop();
    const CiRect local = m_pDocWindow->Local();
    if (local.Width() == desktop.Width() && local.Height() == desktop.Height())
        return false;
    m_pDocWindow->SetLocation(desktop, CCanvas::kLocWidthFromBounds | CCanvas::kLocHeightFromBounds, &desktop,
        C2Vector(), C2Vector(1.0f, 1.0f));
    return true;
}

int32_t CPaletteManager::CreateRecentFiles()
{
    if (m_pRecentFiles == nullptr)
        m_pRecentFiles.reset(new (std::nothrow) CRecentFiles(this));
    return m_pRecentFiles != nullptr ? kErrNone : kErrMemory;
}

void CPaletteManager::DeleteRecentFiles()
{
    m_pRecentFiles.reset();
}

void CPaletteManager::RefreshRecentFilesMenu()
{
    if (m_pRecentFiles != nullptr)
        m_pRecentFiles->RefreshMenu();
}

int32_t CPaletteManager::Process()
{
    // A batch without a display ends once its queue is drained: nobody is there to add files.
    const bool headless = !px::RealDisplay();
    if (m_fileQueue.Count() == 0) {
        if (headless && m_bBatch && !m_bProcessing)
            if (CAppl* appl = CAppl::Appl())
                appl->StopNow();
        return kErrNone;
    }
    if (m_bProcessing || m_cmdFunction.ModalityLevel() != 0 || m_pDocWindow == nullptr)
        return kErrNone;
    if ((m_pDocWindow->Flags() & CDocWindow::kFlagChanged) != 0) {
        // The document's changes would be lost by the next open: the files wait for the user to
        // save or close it. Without a display nobody can, and the files are not opened.
        if (!headless)
            return kErrNone;
        for (uint32_t i = 0; i < m_fileQueue.Count(); ++i) {
            ++m_failedFiles;
            ReportFile(FileText("", m_fileQueue[i].name, " was not opened", kErrNone,
                "the document in the window has unsaved changes, and they are kept."));
        }
        m_fileQueue.RemoveAll();
        return kErrNone;
    }
    // The batch reports each failure itself, with the file's name: its code is not told a second
    // time in a message that names nothing.
    m_bProcessing = true;
    static_cast<void>(ProcessQueuedFiles());
    m_bProcessing = false;
    return kErrNone;
}

int32_t CPaletteManager::ProcessQueuedFiles()
{
    CAppl* appl = CAppl::Appl();
    CDocWindow* window = m_pDocWindow;
    if (window == nullptr)
        return kErrStatus;
    const bool wholeDocuments = appl != nullptr && appl->ControlDown() != 0 && appl->ShiftDown() != 0;
    while (appl != nullptr && appl->ControlDown() != 0 && appl->ShiftDown() != 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(kKeyWaitMs));
        px::PumpSdl();
    }
    // Files handed over or dropped while a render runs join the end of the queue and this batch.
    uint32_t index = 0;
    for (; index < m_fileQueue.Count(); ++index) {
        const CFileSp file(m_fileQueue[index]);
        const uint32_t missingBefore = C3dBaseSys::MissingObjectCount();
        const int32_t opened = window->OpenOrMergeDocument({.spec = &file});
        if (opened != kErrNone) {
            // A file that is no scene is taken as a picture and ends the batch: it and the files
            // after it count as not rendered. A scene that did not open is told of as such.
            COpenFailure failure = window->OpenFailure();
            const int32_t shown = window->LoadPictureFile(file, false);
            if (shown != kErrNone) {
                if (failure.Reason() == COpenFailure::kNotAScene)
                    failure = COpenFailure(file.Name(), shown, COpenFailure::kNotASceneOrPicture, true);
                ReportFile(failure.Text(COpenFailure::kInBatch));
            }
            m_failedFiles += m_fileQueue.Count() - index;
            m_fileQueue.RemoveAll();
            return shown;
        }
        window->SetStateBits(CDocWindow::kFlagOpenDone, true);
        UpdateDocumentDependants();
        // A scene that opened without some of its objects would render a picture without them and
        // be stored as finished: it is told, counted as failed and left as it is on disk, picture
        // and all; the batch goes on.
        if (const uint32_t missing = C3dBaseSys::MissingObjectCount() - missingBefore; missing != 0) {
            const std::string happened = " opened without "
                + (missing == 1 ? std::string("an object") : std::to_string(missing) + " objects")
                + " that could not be read (" + (missing == 1 ? "" : "the last ")
                + C3dBaseSys::LastMissingObject() + ")";
            ReportFile(FileText(
                "", file.Name(), happened.c_str(), kErrNone, "it was not rendered and is left as it was."));
            ++m_failedFiles;
            continue;
        }
        // A batch never waits on a render report.
        if (CControlPalette* palette = ControlPalettePointer()) {
            palette->SetRprtOption(false);
        } else {
            CUIMessage report(CUIMessage::kCommand, "render options menu", nullptr, "doc window", 1);
            report.m_data[0] = int32_t(FourCharCode("rprt"));
            static_cast<void>(window->SetRenderOption(report));
        }
        const CUIMessage resume(CUIMessage::kCommand, "resume render button", nullptr, "doc window", 1);
        const int32_t answer = window->HandleUIMessage(resume);
        if (answer != kErrNone && answer != kUITaken) {
            ReportFile(FileText("The render of ", file.Name(), " could not be started", answer,
                "the file is left as it was."));
            ++m_failedFiles;
            continue;
        }
        const int32_t rendered = window->Render();
        // A scene whose render was finished before has nothing left to render: its file and its
        // picture stay as they are.
        if (rendered == C3dRaytraceParm::kAlreadyFinished) {
            window->SetStateBits(CDocWindow::kFlagChanged, false);
            ++m_storedFiles;
            continue;
        }
        if (rendered != kErrNone) {
            // A cancelled or failed render ends the batch.
            ReportFile(rendered == kErrCancelled
                    ? FileText("The render of ", file.Name(), " was cancelled", kErrNone,
                        "the file is left as it was, and the files after it were not rendered.")
                    : FileText("", file.Name(), " could not be rendered", rendered,
                        "the file is left as it was, and the files after it were not rendered."));
            break;
        }
        int32_t stored = kErrNone;
        if (wholeDocuments) {
            stored = window->SaveDocument({.saveAs = false});
        } else {
            // The picture first: the scene records its render as finished only once the picture
            // it belongs to is in place beside it.
            stored = window->SaveKeptImage();
            if (stored == kErrNone)
                stored = window->SaveDocSettings(nullptr);
        }
        if (stored != kErrNone) {
            ReportFile(FileText("The render of ", file.Name(), " could not be stored", stored,
                "the scene file is left as it was."));
            ++m_failedFiles;
        } else {
            ++m_storedFiles;
        }
        // The failure was told; the scene on disk is as it was, and the next file may replace it.
        window->SetStateBits(CDocWindow::kFlagChanged, false);
    }
    // The file that ended the batch and those after it were not rendered.
    m_failedFiles += m_fileQueue.Count() - std::min(index, m_fileQueue.Count());
    m_fileQueue.RemoveAll();
    return kErrNone;
}

int32_t CPaletteManager::OpenDefaultDocument()
{
    if (m_fileQueue.Count() != 0)
        return kErrNone;
    if (m_pDocWindow == nullptr)
        return kErrStatus;
    CTelmoApp* appl = CTelmoApp::TelmoAppl();
    if (appl == nullptr || appl->Members().defaultFile[0] == '\0')
        return kErrNone;
    CFileSp spec;
    int32_t result = appl->ResolveDataRelative(appl->Members().defaultFile, spec);
    struct stat info { };
    if (result != kErrNone || ::stat(spec.Name(), &info) != 0)
        return kErrNone;
    result = m_pDocWindow->OpenOrMergeDocument({.spec = &spec});
    UpdateDocumentDependants();
    m_pDocWindow->SetStateBits(CDocWindow::kFlagChanged | CDocWindow::kFlagOpenDone, false);
    m_pDocWindow->SetStateBits(CDocWindow::kFlagUntitled, true);
    return result;
}

int32_t CPaletteManager::OpenOrMergeCommand(const SOpenCommand& command)
{
    const bool merge = command.merge;
    const CFileSp* file = command.file;
    const bool alt = command.alt;
    if (m_pDocWindow == nullptr)
        return kErrStatus;
    // Changes the user has not saved are never dropped: the open waits for the save-changes answer,
    // which the document window carries out.
    if ((m_pDocWindow->Flags() & CDocWindow::kFlagChanged) != 0) {
        if (m_pSaveChanges == nullptr)
            return m_pDocWindow->SetPendingOpen(file, merge, alt);
        return AskSaveChanges_(file, merge, alt);
    }
    const int32_t result
        = m_pDocWindow->OpenOrMergeDocument({.merge = merge, .spec = file, .optionKey = merge && alt});
    // A file that did not open is told of here, in words, whoever called for it.
    static_cast<void>(m_pDocWindow->TellOpenFailure(result));
    UpdateDocumentDependants();
    if (result == kErrNone) {
        if (!merge) {
            m_pDocWindow->SetStateBits(CDocWindow::kFlagOpenDone, true);
            m_pDocWindow->SetStateBits(CDocWindow::kFlagChanged, false);
            if (m_pRecentFiles != nullptr)
                m_pRecentFiles->Add(m_pDocWindow->Document().FileSpec());
        } else if (alt) {
            m_pDocWindow->SetStateBits(CDocWindow::kFlagChanged, false);
        } else {
            m_pDocWindow->SetStateBits(CDocWindow::kFlagChanged | CDocWindow::kFlagUntitled, true);
        }
    }
    return result;
}

int32_t CPaletteManager::AskSaveChanges_(const CFileSp* file, bool merge, bool alt)
{
    if (m_pDocSetup != nullptr) {
        if (const int32_t r = m_pDocSetup->EnsureSetUp(); r != kErrNone)
            return r;
        if (const int32_t r
            = m_pDocSetup->SetDocumentTitle({.title = m_pDocWindow->Document().Title(), .newDocument = true});
            r != kErrNone)
            return r;
    }
    if (const int32_t r = m_pSaveChanges->EnsureSetUp(); r != kErrNone)
        return r;
    if (const int32_t r = m_pDocWindow->SetPendingOpen(file, merge, alt); r != kErrNone)
        return r;
    if (const int32_t r = m_pSaveChanges->Open(); r != kErrNone)
        return r;
    // The answer comes through the dialog's buttons and keys; the document window saves or drops
    // the changes and opens.
    CAppl* appl = CAppl::Appl();
    while (
        appl != nullptr && m_pSaveChanges->Visible() && m_pSaveChanges->Answer() == CSaveChanges::kNoAnswer) {
        appl->Heartbeat({.dispatch = true});
        if (const int32_t r = m_cmdFunction.DispatchPosted(); r != kErrNone)
            appl->Tell(r);
    }
    constexpr uint32_t kOpenBits
        = CDocWindow::kFlagOpenPending | CDocWindow::kFlagMergePending | CDocWindow::kFlagMergeOption;
    // Cancelled, or the save failed: nothing is opened.
    if (m_pSaveChanges->Answer() == CSaveChanges::kCancel || (m_pDocWindow->Flags() & kOpenBits) != 0) {
        m_pDocWindow->SetStateBits(kOpenBits, false);
        return kErrCancelled;
    }
    RefreshPaletteLinks();
    return kErrNone;
}

bool CPaletteManager::QueryEndSession()
{
    if (m_cmdFunction.ModalityLevel() != 0 || m_pDocWindow == nullptr)
        return true;
    CTelmoApp* appl = CTelmoApp::TelmoAppl();
    if (appl == nullptr)
        return true;
    static_cast<void>(appl->HandleQuit(nullptr));
    while (appl->IsRunning() && (m_pDocWindow->Flags() & CDocWindow::kFlagQuitPending) != 0)
        appl->Heartbeat({.dispatch = true});
    return (m_pDocWindow->Flags() & CDocWindow::kFlagQuitPending) == 0;
}
