// The plug-in operations with the test plug-ins of OpsPlugin.c: choosing the file and format through
// a stand-in for the drawn file dialog, the import, the progress display driven on a held clock with
// injected events, the cancel that keeps the file already at the target, and the mesh, terrain and
// image exports.
#include "application/plugins/PluginOperations.h"
#include "application/materials/material/3dMaterial.h"
#include "application/materials/picture/3dCImage.h"
#include "application/materials/picture/PictTexture.h"
#include "application/materials/texture/3dTexture.h"
#include "application/plugins/HostCallbacks.h"

#include "application/files/PersisFile.h"
#include "application/plugins/PluginHost.h"
#include "application/plugins/PluginProgress.h"
#include "application/shell/DocWindow.h"
#include "application/shell/PaletteManager.h"
#include "application/shell/TelmoApp.h"
#include "application/terrain/heightfield/Telmo3dHeightField.h"
#include "application/terraineditor/TerrainEditor.h"
#include "application/ui/IOProgress.h"
#include "framework/elements/ImElement.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/imaging/Image.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/windowing/application/Platform.h"
#include "framework/windowing/application/PlatformParms.h"
#include "platform/HeadlessInput.h"
#include "platform/PosixFiles.h"
#include "platform/WindowSystem.h"
#include "tests/framework/windowing/application/ApplTestSupport.h"
#include "tests/support/SdlEvents.h"

#include <SDL.h>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Settings the test and the plug-ins share: QVOpsControl hands out the address of control_, so a
// value set here is there for a plug-in to read at its next call. SetUp zeroes the whole block
// before each test.
struct QVOpsControlBlock {
    // Number of the write that fails, counted from 1, with 0 for none. With 4, rows 0, 1 and 2 go
    // through and the fourth write, row 3, fails.
    int32_t failAtWrite;
    // What the reader plug-in answers to an import; QV_RESULT_CANCELLED here comes back from
    // ImportWithPlugins as kErrSilent27.
    int32_t importResult;
    int32_t report;
};

// One recorded plug-in call. The values are copied out of the plug-in record during the call, so a
// test can still check them after the export has finished with that record.
struct SOpsCall {
    std::string plugin;
    int32_t selector;
    std::string path;
    // Stays -1 for a call without an I/O record, which tells it apart from format 0.
    int32_t formatIndex;
    int32_t first; // image: first row; object: part position
    int32_t parts; // object: parts
};

QVOpsControlBlock control_ {};
std::vector<SOpsCall> calls_;
// Run inside each call, after it was recorded.
std::function<void(const SOpsCall&, void*)> onCall_;
// Says how QVOpsHook reads the untyped record of a write: true for an object record, false for an
// image record. Nothing in the call itself tells the two apart, so a mesh or terrain test has to
// set it before exporting.
bool objectRecords_ = false;

// The clock: each reading advances it by step milliseconds.
uint32_t now_ = 1000;
// Zero holds the clock still, so time moves only when a test adds to now_. With 600, each reading
// moves it past the 500 ms between two message checks of the progress display.
uint32_t step_ = 0;
uint32_t Clock()
{
    // The reading is the time before the advance: with now_ at 1000 and step_ at 600 the first
    // call gives 1000 and the second 1600.
    const uint32_t t = now_;
    now_ += step_;
    return t;
}

// The stand-in for the drawn file dialog.
struct SDialog {
    std::string answer; // empty: cancelled
    int32_t pick = -1; // the filter the user switches to, or -1
    int32_t asked = 0;
    // The filter index that came in, which is how a test sees the format the program remembered.
    uint32_t shownFirst = 0;
    std::string fileName;
};
SDialog dialog_;

// Answers in place of the user, from dialog_. filterIndex goes both ways: on entry it is the
// preselected filter, on return the one the user ended on.
int32_t AnswerFileDialog(
    const CPlatform::SFileAsk& ask, CFileSp& result, CFileSp& folder, uint32_t& filterIndex)
{
    ++dialog_.asked;
    dialog_.shownFirst = filterIndex;
    dialog_.fileName = ask.fileName != nullptr ? ask.fileName : "";
    // The filter is written before the cancel is looked at, so a cancelled dialog still reports a
    // switched filter. The check that a cancelled dialog's format is remembered rests on this
    // order.
    if (dialog_.pick >= 0)
        filterIndex = uint32_t(dialog_.pick);
    if (dialog_.answer.empty())
        return kErrCancelled;
    if (const int32_t r = result.Set(dialog_.answer.c_str()); r != kErrNone)
        return r;
    // Keeps the final slash: "/a/out/shot.txt" gives "/a/out/". Without any slash, rfind returns
    // npos, adding 1 wraps it to 0 and the folder is empty.
    const std::string dir = dialog_.answer.substr(0, dialog_.answer.rfind('/') + 1);
    return folder.Set(dir.c_str());
}

// Gives the fixture a way to mark the application as running without entering a message loop; the
// tests make their calls directly.
class CLoopApp : public CTelmoApp {
public:
    explicit CLoopApp(const CPlatformParms& parms)
        : CTelmoApp(parms)
    {
    }
    void StartRunning() { SetRunning_(true); }
};

} // namespace

// C linkage and default visibility give the function a plain exported name that a shared library
// can look up. It therefore stands outside the unnamed namespace, which would make it internal to
// this file.
extern "C" __attribute__((visibility("default"))) QVOpsControlBlock* QVOpsControl()
{
    return &control_;
}

// Records each call a plug-in reports, then lets the running test act inside that call. The record
// is valid as the type its selector implies, so the selector has to be checked before any cast.
extern "C" __attribute__((visibility("default"))) void QVOpsHook(
    const char* plugin, int32_t selector, void* record)
{
    SOpsCall call {plugin, selector, "", -1, 0, 0};
    // Selectors below QV_SEL_FORMAT_COUNT are recorded without looking at the record. From there
    // on it is read as starting with a QVIOHeader, and a write is then read again as the larger
    // record that objectRecords_ selects.
    if (record != nullptr && selector >= QV_SEL_FORMAT_COUNT) {
        const auto* header = static_cast<const QVIOHeader*>(record);
        call.path = header->path;
        call.formatIndex = header->formatIndex;
        if (selector == QV_SEL_WRITE && objectRecords_) {
            call.first = static_cast<const QVObjectExportRecord*>(record)->partPosition;
            call.parts = static_cast<const QVObjectExportRecord*>(record)->parts;
        } else if (selector == QV_SEL_WRITE) {
            call.first = static_cast<const QVImageExportRecord*>(record)->firstRow;
        }
    }
    // Recorded first, so the handler finds its own call in calls_. It receives a reference into
    // that vector: a handler must not cause a further recorded call while it still uses the
    // reference, as the vector may move its elements.
    calls_.push_back(call);
    if (onCall_)
        onCall_(calls_.back(), record);
}

namespace {

namespace fs = std::filesystem;

// Builds an application, a progress dialog and a temporary folder tree for each test. The tests
// copy plug-ins into folder, let the operations load them from there and look at what is left in
// out.
class PluginOperations : public sdltest::LayerTest {
protected:
    void SetUp() override
    {
        sdltest::LayerTest::SetUp();
        m_scope = std::make_unique<appltest::CApplScope>();
        const CApplParms sizes = CApplParms::Default(CTelmoApp::kName);
        const CPlatformParms parms(
            CTelmoApp::kName, sizes.ObjPoolSize(), sizes.SpObjPoolSize(), sizes.DataPoolSize());
        m_app = std::make_unique<CLoopApp>(parms);
        ASSERT_TRUE(m_app->IsValid());
        m_app->StartRunning();
        // The spool environment is swapped for one owned by the fixture. The old pointer is kept
        // because TearDown has to put it back before m_spool is destroyed, or the application
        // object would point at freed memory.
        m_previousSpool = CApplCore::appl_->SpoolEnv();
        m_spool = std::make_unique<CSpoolEnv>();
        CApplCore::appl_->SetSpoolEnv(m_spool.get());
        const std::string path = std::string(T55_BINARY_DIR) + "/bin/data/system.dat";
        m_env = std::make_unique<CResourceEnv>(CFileSp(path.c_str()), CFile::kPermRead);
        ASSERT_TRUE(m_env->IsValid()) << path;
        // IOProgressDialog() is used throughout the tests, so the dialog is made here from the
        // command function and the opened resource file. Both have to exist first.
        ASSERT_EQ(CreateIOProgress(&Cf(), m_env.get()), kErrNone);
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer;
        // afterwards pattern holds the real folder name.
        std::string pattern = px::TempFolder() + "/t55opsXXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern + "/";
        folder = root + "plugins/";
        out = root + "out/";
        fs::create_directory(folder);
        fs::create_directory(out);
        // These variables live at file scope and outlast the fixture, so whatever an earlier test
        // left in them is cleared here.
        calls_.clear();
        control_ = {};
        onCall_ = nullptr;
        objectRecords_ = false;
        dialog_ = {};
        now_ = 1000;
        step_ = 0;
        CTimer::SetClock(&Clock);
        CPlatform::ClearFileAnswers();
        m_previousDialog = CPlatform::FileDialogProviderInstalled();
        CPlatform::SetFileDialogProvider(&AnswerFileDialog);
    }
    void TearDown() override
    {
        // Unloading comes first, while the application, the spool environment and the plug-in
        // files still exist. After an export that has already unloaded its plug-ins it simply
        // returns kErrNone.
        EXPECT_EQ(UnloadPlugins(), kErrNone);
        onCall_ = nullptr;
        CPlatform::SetFileDialogProvider(m_previousDialog);
        // PressCancel leaves a poll hook and a pressed button behind if fewer than four polls
        // followed. Both are global state and would reach the next test.
        px::HeadlessSetPollHook(nullptr);
        px::HeadlessSetKeyDown(px::kKeyLButton, false);
        // The dialog was made from m_env, so it goes before the resource environment does; then
        // the spool environment is restored and the application destroyed, in the reverse of
        // SetUp.
        EXPECT_EQ(DeleteIOProgress(), kErrNone);
        m_env.reset();
        CApplCore::appl_->SetSpoolEnv(m_previousSpool);
        m_spool.reset();
        m_app.reset();
        m_scope.reset();
        CTimer::SetClock(nullptr);
        fs::remove_all(root);
        sdltest::LayerTest::TearDown();
    }

    CUICmFunction& Cf() { return m_app->PaletteManager().CmdFunction(); }
    // Only copies the file; the plug-in is loaded later by LoadPlugins or by an export or import
    // given this folder. copy_file refuses an existing target, so a plug-in can be added once per
    // test.
    void Add(const char* plugin)
    {
        fs::copy_file(std::string(T55_PLUGIN_DIR) + "/" + plugin, folder + plugin);
    }
    // The selectors one plug-in received, in call order. Comparing the whole list also catches a
    // call that is extra, missing or out of turn. The plug-in is named without its file extension,
    // as in "shots".
    std::vector<int32_t> Selectors(const char* plugin) const
    {
        std::vector<int32_t> selectors;
        for (const SOpsCall& c : calls_)
            if (c.plugin == plugin)
                selectors.push_back(c.selector);
        return selectors;
    }
    // Searches backwards for the latest call with the selector and gives null if there is none.
    // The pointer leads into calls_, so it holds only until another call is recorded or the list
    // is cleared.
    const SOpsCall* Last(int32_t selector) const
    {
        for (auto c = calls_.rbegin(); c != calls_.rend(); ++c)
            if (c->selector == selector)
                return &*c;
        return nullptr;
    }
    // A missing file reads as an empty string, just like an empty one, so a test that cares about
    // the difference also checks Outputs or fs::exists.
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The names in the output folder.
    std::vector<std::string> Outputs() const
    {
        // Directory order is unspecified: a test that expects more than one name has to sort them.
        // Temporary files would be listed too, which is how the tests notice one left behind.
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(out))
            names.push_back(entry.path().filename().string());
        return names;
    }
    // A file of the user's that stands at the target before an export.
    std::string Existing(const char* name)
    {
        // The stream in the next statement is a temporary that closes at its semicolon, so the
        // content is on disk before the path is returned.
        const std::string path = out + name;
        std::ofstream(path, std::ios::binary) << "the user's own file\n";
        return path;
    }
    // Reads the percentage from the status bar's user value, so it can be checked while the dialog
    // is hidden as well.
    static intptr_t Percent() { return IOProgressDialog()->StatusBar()->UserData(CExObject::kUser0); }
    static std::string Status() { return IOProgressDialog()->Status()->TxString(); }
    // Looks for exactly one message number and leaves it in the queue (the last argument is
    // false), so asking does not change what the progress display will find later.
    static bool Waiting(uint32_t message)
    {
        px::Msg msg;
        return px::PeekMsg(msg, px::kNoWindow, message, message, false);
    }
    // A press on the centre of the progress dialog's cancel button, released a few polls later.
    static void PressCancel()
    {
        CIOProgress* progress = IOProgressDialog();
        const CiRect local = progress->Cancel()->LocalLocation();
        // The centre is taken in the button's own coordinates and turned into desktop coordinates
        // for the cursor. The event needs window coordinates instead, hence the copy in p that
        // ScreenToClient converts.
        const C2iVector at
            = progress->Cancel()->LocalToPelixDesktop(C2iVector(local.Width() / 2, local.Height() / 2));
        tagPOINT p {at.x, at.y};
        const px::Window window = progress->DestWindow();
        px::ScreenToClient(window, p);
        px::HeadlessSetCursor(at.x, at.y);
        // The press is given twice: as key state for code that polls the button, and as a queued
        // event for code that reads messages. The two have to agree.
        px::HeadlessSetKeyDown(px::kKeyLButton, true);
        // The counter is shared by all uses and starts again for each press. The button reads as
        // down for polls 1 to 3 and goes up at the fourth, which ends the click without the test
        // having to act again.
        s_polls = 0;
        px::HeadlessSetPollHook([] {
            if (++s_polls == 4)
                px::HeadlessSetKeyDown(px::kKeyLButton, false);
        });
        sdltest::PushButton(window, SDL_BUTTON_LEFT, true, p.x, p.y);
    }
    // Static so that the poll hook, a lambda without captures, can reach it.
    static inline int s_polls = 0;

    std::unique_ptr<appltest::CApplScope> m_scope;
    std::unique_ptr<CLoopApp> m_app;
    CSpoolEnv* m_previousSpool = nullptr;
    std::unique_ptr<CSpoolEnv> m_spool;
    std::unique_ptr<CResourceEnv> m_env;
    CPlatform::FileDialogProvider m_previousDialog = nullptr;
    std::string root;
    std::string folder;
    std::string out;
    // Held by value, so it exists before SetUp runs and until after TearDown.
    appltest::CUserFolder m_user;
};

} // namespace

// Chooses a file several times with unloading and reloading between, to show what lasts beyond one
// load of the plug-ins: the last filter and the folders.
TEST_F(PluginOperations, TheDialogChoosesTheFileAndFormatAndRemembersThem)
{
    Add("shots.qvi");
    ASSERT_EQ(LoadPlugins(folder.c_str(), ".qvi"), kErrNone);
    // Sorted by description: BMP 0, PNG 1, TIF 2. The first dialog preselects the first.
    QVIOHeader record {};
    // text1 goes in as the proposed name without an extension; the dialog sees it with that of the
    // preselected format, "doc.bmp". After the choice it holds the same text as path.
    std::strcpy(record.text1, "doc");
    dialog_.answer = out + "shot.txt";
    // The user switches from BMP to PNG but types "shot.txt". The format chosen wins: the
    // extension is replaced and the file ends up as shot.png.
    dialog_.pick = 1;
    ASSERT_EQ(PluginChooseFile(&record, "Exporting image as ", {.ask = true, .imageFolder = true}), kErrNone);
    EXPECT_EQ(dialog_.shownFirst, 0u);
    EXPECT_EQ(dialog_.fileName, "doc.bmp");
    EXPECT_EQ(record.formatIndex, 1);
    // The plug-in writes a file of its own beside the target, with the target's extension.
    const SOpsCall* start = Last(QV_SEL_START);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(fs::path(start->path).parent_path(), fs::path(out).parent_path());
    EXPECT_EQ(fs::path(start->path).extension(), ".png");
    // Until PluginFinish the plug-in's output has another name in the same folder. A target that
    // already exists is thus not touched while the plug-in writes.
    EXPECT_NE(fs::path(start->path).filename(), "shot.png");
    EXPECT_STREQ(record.text1, record.path);
    EXPECT_EQ(Selectors("shots").back(), QV_SEL_START);
    // The true marks success: the temporary file takes the target's name and record.path names the
    // target again. replaced stays 0 because no file stood there before.
    ASSERT_EQ(PluginFinish(&record, true), kErrNone);
    EXPECT_EQ(std::string(record.path), out + "shot.png");
    EXPECT_EQ(Outputs(), std::vector<std::string> {"shot.png"});
    EXPECT_EQ(record.replaced, 0);
    // The format that was preselected was BMP: the folder went to slot 5.
    EXPECT_EQ(std::string(CPersisFile::RememberedFolder(CPersisFile::kSlotPluginImageExport).Name()), out);
    EXPECT_EQ(std::string(CPersisFile::RememberedFolder(CPersisFile::kSlotPluginExport).Name()), "");

    // The finish freed the libraries and the formats with them.
    EXPECT_EQ(PluginFormatTable()->Count(), 0u);
    EXPECT_EQ(UnloadPlugins(), kErrNone);
    ASSERT_EQ(LoadPlugins(folder.c_str(), ".qvi"), kErrNone);
    // A dot in a folder: the extension is appended; PNG was remembered, so slot 7 takes the folder.
    fs::create_directory(out + "a.b");
    QVIOHeader second {};
    // The only dot is in the folder name. Cutting the path at its last dot would give "a.png" in
    // the wrong folder; the expected result is "a.b/shot.png".
    dialog_.answer = out + "a.b/shot";
    dialog_.pick = -1;
    ASSERT_EQ(PluginChooseFile(&second, "", {.ask = true}), kErrNone);
    // Index 1 is PNG, picked in the first dialog; the choice has survived the unloading and
    // loading in between.
    EXPECT_EQ(dialog_.shownFirst, 1u);
    ASSERT_EQ(PluginFinish(&second, true), kErrNone);
    EXPECT_EQ(UnloadPlugins(), kErrNone);
    ASSERT_EQ(LoadPlugins(folder.c_str(), ".qvi"), kErrNone);
    EXPECT_EQ(std::string(second.path), out + "a.b/shot.png");
    EXPECT_TRUE(fs::exists(out + "a.b/shot.png"));
    EXPECT_EQ(
        std::string(CPersisFile::RememberedFolder(CPersisFile::kSlotPluginExport).Name()), out + "a.b/");
    EXPECT_EQ(std::string(CPersisFile::RememberedFolder(CPersisFile::kSlotPluginImageExport).Name()), out);

    // A cancelled dialog: 24, the record as it was, the filter shown at the end remembered.
    QVIOHeader cancelled {};
    std::strcpy(cancelled.text1, "kept");
    // A byte copy of the whole record, so that the memcmp below notices a change to any field and
    // not just to the name.
    const QVIOHeader before = cancelled;
    dialog_.answer.clear();
    // The user moves to filter 2 and then cancels. The next dialog, with no pick of its own, opens
    // at 2, so the filter is remembered even though no file was chosen.
    dialog_.pick = 2;
    EXPECT_EQ(PluginChooseFile(&cancelled, "", {.ask = true}), kErrCancelled);
    EXPECT_EQ(std::memcmp(&cancelled, &before, sizeof before), 0);
    dialog_.pick = -1;
    EXPECT_EQ(PluginChooseFile(&cancelled, "", {.ask = true}), kErrCancelled);
    EXPECT_EQ(dialog_.shownFirst, 2u);
    EXPECT_EQ(UnloadPlugins(), kErrNone);

    // Three formats remembered, a fourth plug-in installed: the first filter again.
    Add("extra.qvi");
    // The remembered index 2 was counted among three formats. With a further plug-in the same
    // index could mean another format, so it is dropped and the dialog opens at 0.
    ASSERT_EQ(LoadPlugins(folder.c_str(), ".qvi"), kErrNone);
    EXPECT_EQ(PluginChooseFile(&cancelled, "", {.ask = true}), kErrCancelled);
    EXPECT_EQ(dialog_.shownFirst, 0u);
}

// Runs four imports: no format for the file, a successful one, one cancelled by the plug-in and
// one cancelled in the dialog. Each loads the plug-ins from the folder itself.
TEST_F(PluginOperations, TheImportFindsTheFormatByTheExtensionAndTranslatesACancel)
{
    Add("reader.qvo");
    std::ofstream(out + "thing.zzz") << "x";
    std::ofstream(out + "thing.RDO") << "x";
    // No import format has the extension: no plug-in is asked to import.
    dialog_.answer = out + "thing.zzz";
    EXPECT_EQ(ImportWithPlugins(nullptr, folder.c_str()), kErrNotFound);
    EXPECT_EQ(Selectors("reader"), (std::vector<int32_t> {0, 2, 3, 1}));
    // Cleared so that the next comparison sees the second import alone. The two lists differ just
    // by QV_SEL_IMPORT, so loading and unloading are the same whether or not a plug-in was asked.
    calls_.clear();
    dialog_.answer = out + "thing.RDO";
    EXPECT_EQ(ImportWithPlugins(nullptr, folder.c_str()), kErrNone);
    EXPECT_EQ(Selectors("reader"), (std::vector<int32_t> {0, 2, 3, QV_SEL_IMPORT, 1}));
    ASSERT_NE(Last(QV_SEL_IMPORT), nullptr);
    // An import passes the chosen path on unchanged; the exports pass a temporary name instead.
    EXPECT_EQ(Last(QV_SEL_IMPORT)->path, out + "thing.RDO");
    EXPECT_EQ(std::string(CPersisFile::RememberedFolder(CPersisFile::kSlotPluginImport).Name()), out);
    // No plug-in stays loaded once the import has returned.
    EXPECT_EQ(PluginTable(), nullptr);
    control_.importResult = QV_RESULT_CANCELLED;
    // A cancel inside the plug-in and a cancel in the file dialog give different codes:
    // kErrSilent27 here, kErrCancelled below.
    EXPECT_EQ(ImportWithPlugins(nullptr, folder.c_str()), kErrSilent27);
    // A cancelled dialog.
    dialog_.answer.clear();
    EXPECT_EQ(ImportWithPlugins(nullptr, folder.c_str()), kErrCancelled);
    EXPECT_EQ(Cf().ModalityLevel(), 0);
}

TEST_F(PluginOperations, TheProgressDisplayChangesOnlyWhenItShould)
{
    CIOProgress* progress = IOProgressDialog();
    ASSERT_NE(progress, nullptr);
    // One report and the state of the display after it. The cases run in sequence on one display,
    // so each depends on those before it and their order matters.
    struct SCase {
        const char* text;
        int32_t done;
        int32_t total;
        bool shown;
        intptr_t percent;
        uint32_t advance; // milliseconds before the call
    };
    // Nothing shown yet: all zero does nothing.
    EXPECT_EQ(UpdatePluginProgress(nullptr, 0, 0), kErrNone);
    EXPECT_FALSE(progress->Visible());
    EXPECT_FALSE(PluginProgressShown());
    ShowPluginProgressTitle("Title ", 0);
    // A total of 0 counts as 100 percent, and 1 of 4 gives 25. The third case gets through with
    // the clock held; its text is new and its value falls. Null text with 0 of 0 hides the display
    // but leaves the 25 standing.
    const SCase cases[] = {
        {"x", 5, 0, true, 100, 0},
        {"x", 5, 0, true, 100, 0},
        {"y", 1, 4, true, 25, 0},
        {nullptr, 0, 0, false, 25, 0},
        // Shown again only once a tick has passed.
        {nullptr, 3, 4, false, 25, 0},
        {nullptr, 3, 4, true, 75, 17},
    };
    for (const SCase& c : cases) {
        // 17 ms is just over one tick, as 30 ticks make 500 ms and one is about 16.7 ms.
        now_ += c.advance;
        EXPECT_EQ(UpdatePluginProgress(c.text, c.done, c.total), kErrNone) << c.done;
        EXPECT_EQ(progress->Visible(), c.shown) << c.done;
        EXPECT_EQ(PluginProgressShown(), c.shown) << c.done;
        EXPECT_EQ(Percent(), c.percent) << c.done;
    }
    // The later reports passed null as text, which leaves the last status line in place.
    EXPECT_EQ(Status(), "y");
    // The display was hidden and shown again, yet only one modal level is open; an unbalanced
    // count would show here and again at the 0 after hiding.
    EXPECT_EQ(Cf().ModalityLevel(), 1);
    EXPECT_EQ(progress->Level(), 1);
    // The clock held still: twenty growing reports change the display once.
    HidePluginProgress(true);
    EXPECT_EQ(Cf().ModalityLevel(), 0);
    ShowPluginProgressTitle("Title ", 0);
    // The first report is drawn at 1 percent. The other 19 fall into the same tick and are skipped
    // without an error, so 21 appears only after the clock has moved.
    for (int32_t done = 1; done <= 20; ++done)
        EXPECT_EQ(UpdatePluginProgress(nullptr, done, 100), kErrNone);
    EXPECT_EQ(Percent(), 1);
    now_ += 17;
    EXPECT_EQ(UpdatePluginProgress(nullptr, 21, 100), kErrNone);
    EXPECT_EQ(Percent(), 21);
    // Messages are let through at most every 30 ticks (500 ms).
    const px::Window window = progress->DestWindow();
    // A marker message that does nothing but show whether the queue was emptied. The clock stands
    // 417 ms after the title at the first look and 537 ms at the second, on either side of the 500
    // ms interval.
    px::PostMsg(window, px::kWmUser + 7, 0, 0);
    now_ += 400;
    EXPECT_EQ(UpdatePluginProgress(nullptr, 22, 100), kErrNone);
    EXPECT_TRUE(Waiting(px::kWmUser + 7));
    now_ += 120;
    EXPECT_EQ(UpdatePluginProgress(nullptr, 23, 100), kErrNone);
    EXPECT_FALSE(Waiting(px::kWmUser + 7));
    // Escape cancels; other keys and clicks are dropped.
    sdltest::PushKey(window, SDLK_a, true);
    // The click goes to the menu bar, outside the dialog. Calling PumpProgressMessages directly
    // needs no waiting time, and both inputs are taken out of the queue, so they cannot act once
    // the display has gone.
    sdltest::PushButton(m_app->AppMenuBar(), SDL_BUTTON_LEFT, true, 5, 5);
    EXPECT_EQ(PumpProgressMessages(), kErrNone);
    EXPECT_FALSE(Waiting(px::kWmKeyDown));
    EXPECT_FALSE(Waiting(px::kWmLButtonDown));
    sdltest::PushKey(window, SDLK_ESCAPE, true);
    // Moves past the interval again, so that this report looks at the messages and finds the
    // Escape.
    now_ += 600;
    EXPECT_EQ(UpdatePluginProgress(nullptr, 24, 100), kErrCancelled);
    // A closing report after the cancel returns kErrNone and takes the display down, together with
    // its modal level.
    EXPECT_EQ(UpdatePluginProgress(nullptr, 0, 0), kErrNone);
    EXPECT_FALSE(progress->Visible());
    EXPECT_EQ(Cf().ModalityLevel(), 0);
}

// An image export of 100 rows that the user cancels while row 40 is written.
class PluginCancel : public PluginOperations, public testing::WithParamInterface<bool> { };

// Runs once with Escape and once with the button. The input is sent from inside the write of row
// 40, so the cancel has to be noticed during a running export.
TEST_P(PluginCancel, TheCancelEndsTheExportAndKeepsTheFileThatWasThere)
{
    Add("shots.qvi");
    const std::string target = Existing("render.png");
    const std::string before = Read(target);
    dialog_.answer = target;
    dialog_.pick = 1;
    control_.report = 1;
    // With each clock reading 600 ms on, the 500 ms interval does not keep a report from looking
    // at the messages. With the clock held still the cancel would go unseen.
    step_ = 600;
    const bool button = GetParam();
    int32_t reportsAfter = 0;
    // cppcheck-suppress danglingLifetime ; TearDown clears the handler before the locals go
    onCall_ = [&](const SOpsCall& call, void*) {
        if (call.selector != QV_SEL_WRITE)
            return;
        if (call.first == 40) {
            if (button)
                PressCancel();
            else
                sdltest::PushKey(IOProgressDialog()->DestWindow(), SDLK_ESCAPE, true);
        }
        // Counts writes that come after the cancel; a single one, such as row 41, fails the test.
        if (call.first > 40)
            ++reportsAfter;
    };
    // One buffer of 100 pixels serves every row, since the row function ignores its index. It has
    // to outlive the export, which gets only a pointer to it.
    std::vector<uint32_t> pixels(100, 0xFF102030u);
    EXPECT_EQ(ExportImageWithPlugins(
                  100, 100, [&](int32_t) { return pixels.data(); }, "render.qv5", folder.c_str()),
        kErrSilent27);
    EXPECT_EQ(reportsAfter, 0);
    EXPECT_EQ(Last(QV_SEL_WRITE)->first, 40);
    // One name in the folder means the partly written temporary file was deleted; the next check
    // shows that the user's file kept its content.
    EXPECT_EQ(Outputs(), std::vector<std::string> {"render.png"});
    EXPECT_EQ(Read(target), before);
    EXPECT_FALSE(IOProgressDialog()->Visible());
    EXPECT_EQ(Cf().ModalityLevel(), 0);
    EXPECT_EQ(PluginTable(), nullptr);
}

// Bool() gives false, the Escape run, and true, the button run.
INSTANTIATE_TEST_SUITE_P(EscapeOrButton, PluginCancel, testing::Bool());

TEST_F(PluginOperations, TheImageExportSendsRowsReportsTheEndAndLeavesNothingOnFailure)
{
    Add("shots.qvi");
    dialog_.answer = out + "one.png";
    dialog_.pick = 1;
    const uint32_t row = 0xFFABCDEFu;
    ASSERT_EQ(ExportImageWithPlugins(
                  1, 1, [&](int32_t) { return &row; }, "one.qv5", folder.c_str()),
        kErrNone);
    EXPECT_EQ(Selectors("shots"), (std::vector<int32_t> {0, 2, 3, 3, 3, 15, 16, 17, 1}));
    EXPECT_EQ(Read(out + "one.png"), "row 0 ffabcdef\n");
    // Only "one." is compared: the ".qv5" of the proposed name has gone, and what follows depends
    // on the format preselected.
    EXPECT_EQ(dialog_.fileName.substr(0, 4), "one.");
    EXPECT_EQ(Percent(), 100);
    // The row is shown counted from 1, though the plug-in received it as row 0. Text and
    // percentage can still be read after the display is hidden.
    EXPECT_EQ(Status(), "100% complete (row:1)");
    EXPECT_FALSE(IOProgressDialog()->Visible());

    // A failure at row 3: no file, the old one intact.
    const std::string target = Existing("five.png");
    const std::string before = Read(target);
    dialog_.answer = target;
    // Writes are counted from 1 and rows from 0, so the fourth write is row 3, as checked below.
    control_.failAtWrite = 4;
    std::vector<uint32_t> pixels(5, 0xFF000000u);
    EXPECT_EQ(ExportImageWithPlugins(
                  5, 5, [&](int32_t) { return pixels.data(); }, "five", folder.c_str()),
        QV_RESULT_FAILED);
    EXPECT_EQ(Last(QV_SEL_WRITE)->first, 3);
    EXPECT_EQ(Read(target), before);
    std::vector<std::string> outputs = Outputs();
    // Two files are expected and the folder lists them in no fixed order.
    std::sort(outputs.begin(), outputs.end());
    EXPECT_EQ(outputs, (std::vector<std::string> {"five.png", "one.png"}));
    // A cancelled dialog ends the command with 0.
    dialog_.answer.clear();
    // Unlike the import, which returns kErrCancelled for a cancelled dialog, the image export
    // treats it as a normal end.
    EXPECT_EQ(ExportImageWithPlugins(
                  5, 5, [&](int32_t) { return pixels.data(); }, "five", folder.c_str()),
        kErrNone);
}

TEST_F(PluginOperations, MeshesGoIntoOneFileAndAFailingPartLeavesNone)
{
    Add("objects.qvb");
    objectRecords_ = true;
    dialog_.answer = out + "meshes";
    // Called by part number to complete the record. The dialog proposes "m0.msh", so part 0 has
    // been filled in before the user is asked.
    const auto fill = [](uint32_t part, QVObjectExportRecord& record) {
        std::snprintf(record.name, sizeof record.name, "m%u", part);
        return kErrNone;
    };
    ASSERT_EQ(ExportMeshesWithPlugins(3, fill, folder.c_str()), kErrNone);
    // Three parts, but one question: the file chosen for the first part serves the others too.
    EXPECT_EQ(dialog_.asked, 1);
    EXPECT_EQ(dialog_.fileName, "m0.msh");
    std::vector<int32_t> positions;
    for (const SOpsCall& c : calls_)
        if (c.selector == QV_SEL_WRITE) {
            positions.push_back(c.first);
            EXPECT_EQ(c.parts, 3);
        }
    // The position marks the part's place in the file: 1 for the first, 0 for one in between, 2
    // for the last. A part that is alone gets 3, as the terrain export below shows.
    EXPECT_EQ(positions, (std::vector<int32_t> {1, 0, 2}));
    EXPECT_EQ(Read(out + "meshes.msh"), "part 1 of 3 m0\npart 0 of 3 m1\npart 2 of 3 m2\n");
    EXPECT_EQ(Outputs(), std::vector<std::string> {"meshes.msh"});
    EXPECT_EQ(PluginTable(), nullptr);

    dialog_.answer = out + "failed";
    control_.failAtWrite = 1;
    // The plug-in counts its writes from each start: the second part's first write fails.
    int32_t starts = 0;
    // cppcheck-suppress danglingLifetime ; TearDown clears the handler before the locals go
    onCall_ = [&](const SOpsCall& call, void*) {
        // Each part has a start of its own, and this runs inside it, before that part's write.
        // Start 1 sets 0, so part 0 is written; start 2 sets 1, so the next write fails.
        if (call.selector == QV_SEL_START)
            control_.failAtWrite = ++starts == 2 ? 1 : 0;
    };
    EXPECT_EQ(ExportMeshesWithPlugins(3, fill, folder.c_str()), QV_RESULT_FAILED);
    // The third part is not started after the failure. The first part had already been written,
    // but no file named "failed" remains.
    EXPECT_EQ(starts, 2);
    EXPECT_EQ(Outputs(), std::vector<std::string> {"meshes.msh"});
    EXPECT_FALSE(IOProgressDialog()->Visible());
    EXPECT_EQ(Cf().ModalityLevel(), 0);
}

namespace {

// Makes an n by n terrain with a different slope of samples, i times 1000, or null if it can't be
// made. The samples have 16 bits: for n = 4 they end at 15000, for n = 16 they wrap from i = 66
// on, where 66000 becomes 464.
std::unique_ptr<C3dHeightField> MakeTerrain(int32_t n)
{
    std::unique_ptr<C3dHeightField> terrain(static_cast<C3dHeightField*>(CTelmo3dHeightField::New()));
    if (terrain == nullptr || terrain->SetGridSize(n) != kErrNone)
        return nullptr;
    {
        // The elevations are reached only while the holder exists. Its block ends before
        // UpdateBounds, which has to follow the fill because the bounds depend on the samples.
        C3dHeightField::CMemHolder hold(*terrain, true);
        for (int32_t i = 0; i < n * n; ++i)
            terrain->Elevations()[i] = uint16_t(1000 * i);
    }
    terrain->UpdateBounds();
    return terrain;
}

// "hills" of 4 cells at x 5 with a default material of transparency 0.5 (the terrain owns it).
std::unique_ptr<C3dHeightField> MakeHills(C3dMaterial*& material)
{
    // material is handed back as a plain pointer for the tests to compare or change; it is good
    // only as long as the returned terrain lives. On null the test has to stop.
    auto terrain = MakeTerrain(4);
    material = C3dMaterial::CreateDefault();
    if (terrain == nullptr || material == nullptr)
        return nullptr;
    terrain->SetName("hills");
    terrain->SetLinkPosition(C3dVector(5, 0, 0), false);
    material->ColorComponent(0).a[0] = 0.5f;
    terrain->SetMaterial(material);
    return terrain;
}

} // namespace

// Checks the record from inside the plug-in's write, while the elevations are held, and copies out
// the two values that are compared after the export.
TEST_F(PluginOperations, TheTerrainIsExportedWithItsElevationsHeld)
{
    Add("objects.qvb");
    objectRecords_ = true;
    // A material whose transparency colour (map 3) is textured.
    C3dMaterial* material = nullptr;
    auto terrain = MakeHills(material);
    ASSERT_NE(terrain, nullptr);
    // SetShadingParameters takes all five values together, so the other four are passed back as
    // they are. Only the 1.25 is new, and it arrives as material.value[16].
    const double shading[5]
        = {1.25, material->Edge(), material->Sharpness(), material->Quality(), material->DerivedTerms()[0]};
    material->SetShadingParameters(shading);
    // Set here as channel 4, the texture arrives at the plug-in as maps[3], a picture of 4 by 4.
    // Map 0 has no texture and stays invalid.
    material->SetChannelTexture(C3dTexture::CreateDefault(), 4, 0);
    int32_t columns = 0;
    uint16_t second = 0;
    // cppcheck-suppress danglingLifetime ; TearDown clears the handler before the locals go
    onCall_ = [&](const SOpsCall& call, void* record) {
        if (call.selector != QV_SEL_WRITE)
            return;
        const auto* object = static_cast<const QVObjectExportRecord*>(record);
        const auto* grid = static_cast<const QVTerrainDescriptor*>(object->geometry);
        columns = grid->columns;
        // The second sample is 1 times 1000. Finding 1000 through a 16-bit pointer confirms both
        // the sample size and that the data can be read during the write.
        second = static_cast<const uint16_t*>(grid->elevations)[1];
        EXPECT_EQ(object->kind, kPluginKindTerrain);
        EXPECT_EQ(object->object, terrain.get());
        EXPECT_EQ(grid->largestElevation, 0xFFFF);
        EXPECT_EQ(object->matrix[0], 1.0f);
        // The x of the link position (5, 0, 0); matrix[0] at 1 shows that no scale was applied.
        EXPECT_EQ(object->matrix[9], 5.0f);
        // The material's values and the maps the terrain can supply.
        EXPECT_FLOAT_EQ(object->material.value[16], 1.25f);
        EXPECT_FLOAT_EQ(object->material.value[5], 0.5f);
        EXPECT_EQ(object->maps[3].picture.valid, 1);
        EXPECT_EQ(object->maps[3].picture.width, 4);
        EXPECT_EQ(object->maps[3].picture.height, 4);
        EXPECT_EQ(object->maps[0].picture.valid, 0);
    };
    dialog_.answer = out + "hills";
    ASSERT_EQ(ExportTerrainWithPlugins(terrain.get(), folder.c_str()), kErrNone);
    EXPECT_EQ(dialog_.fileName, "hills.msh");
    EXPECT_EQ(columns, 4);
    EXPECT_EQ(second, 1000);
    // Position 3 with one part: the terrain is the first and the last part of its file at once.
    EXPECT_EQ(Read(out + "hills.msh"), "part 3 of 1 hills\n");
    // The broadcast before the dialog.
    const std::vector<int32_t> selectors = Selectors("objects");
    EXPECT_NE(std::find(selectors.begin(), selectors.end(), QV_SEL_BEFORE_EXPORT), selectors.end());
    EXPECT_EQ(ExportTerrainWithPlugins(nullptr, folder.c_str()), kErrNotFound);
}

TEST_F(PluginOperations, TheTerrainEditorExportsItsWorkingCopyAsTheEditedTerrain)
{
    Add("objects.qvb");
    objectRecords_ = true;
    // The plug-in folder belongs to the class, not to a window, so the old one is kept and put
    // back at the end.
    const std::string previousFolder = CDocWindow::PluginFolder();
    CDocWindow::SetPluginFolder(folder.c_str());
    C3dMaterial* material = nullptr;
    auto terrain = MakeHills(material);
    ASSERT_NE(terrain, nullptr);
    const std::string file = std::string(T55_BINARY_DIR) + "/bin/data/terraineditor.dat";
    CResourceEnv resources(CFileSp(file.c_str()), CFile::kPermRead);
    ASSERT_TRUE(resources.IsValid()) << file;
    // Declared after the terrain and the resources it uses, so it is destroyed before them.
    auto made = std::make_unique<CTerrainEditor>(&Cf(), &resources);
    CTerrainEditor* editor = made.get();
    ASSERT_EQ(editor->SetUp(), kErrNone);
    ASSERT_EQ(editor->Open(terrain.get()), kErrNone);
    // The working copy differs from the edited terrain: the plug-in sees the copy's samples.
    C3dHeightField* work = editor->WorkTerrain();
    // Gives the copy samples of its own before one is changed. The edited terrain keeps 1000 at
    // index 1, so 4321 in the plug-in can only have come from the working copy.
    ASSERT_EQ(work->MakeElevationsPrivate(), kErrNone);
    {
        C3dHeightField::CMemHolder hold(*work, true);
        work->Elevations()[1] = 4321;
    }
    // What the plug-in's write sees: the record's name, place and material, the grid's samples.
    std::string name;
    std::vector<float> seen;
    std::vector<uint16_t> samples;
    // cppcheck-suppress danglingLifetime ; TearDown clears the handler before the locals go
    onCall_ = [&](const SOpsCall& call, void* record) {
        const auto* object
            = call.selector == QV_SEL_WRITE ? static_cast<QVObjectExportRecord*>(record) : nullptr;
        // The handler runs for each recorded call, so everything except the write of a terrain is
        // passed over.
        if (object == nullptr || object->kind != kPluginKindTerrain)
            return;
        name = object->name;
        seen = {object->matrix[9], object->material.value[5]};
        const auto& grid = *static_cast<const QVTerrainDescriptor*>(object->geometry);
        const auto* first = static_cast<const uint16_t*>(grid.elevations);
        // Copies 4 times 4 samples, as the pointer is good only during the write. If the grid is
        // not in 16 bits nothing is copied, and the size check below stops the test before
        // samples[1] is read.
        if (grid.largestElevation == 0xFFFF)
            samples.assign(first, first + grid.columns * grid.columns);
    };
    dialog_.answer = out + "hills";
    ASSERT_EQ(editor->ExportObject(), kErrNone);
    ASSERT_EQ(samples.size(), 16u);
    EXPECT_EQ(samples[1], 4321);
    EXPECT_EQ(name, "hills");
    // Place and material are those of the edited terrain, x 5 and transparency 0.5, although the
    // samples are the copy's.
    EXPECT_EQ(seen, (std::vector<float> {5.0f, 0.5f}));
    EXPECT_EQ(Read(out + "hills.msh"), "part 3 of 1 hills\n");
    // The material was lent for the export only.
    EXPECT_EQ(work->Material(), nullptr);
    // The edited terrain still has its own material, so lending it did not pass on the ownership.
    EXPECT_EQ(terrain->Material(), material);
    CDocWindow::SetPluginFolder(previousFolder.c_str());
}

// Bakes the same channel twice with the same arguments. The display and the waiting Escape reach
// the bake without being passed to it.
TEST_F(PluginOperations, AnEscapeStopsAChannelBakeUnderTheProgressDisplay)
{
    auto terrain = MakeTerrain(16);
    ASSERT_NE(terrain, nullptr);
    // One entry per channel, of which only index 6 is requested, at 8 by 8.
    std::vector<C3dHeightField::SChannelRequest> table(C3dObject::kChannelCount);
    table[6].requested = 1;
    table[6].width = 8;
    table[6].height = 8;
    // Without the display the bake runs to the end.
    ASSERT_EQ(terrain->RenderChannelMap(table.data(), C3dHeightField::kLayoutBoth, nullptr), kErrNone);
    // The finished image belongs to the caller. It is deleted and the pointer cleared, so that the
    // null check after the second bake shows that the cancelled one left no image.
    delete table[6].image;
    table[6].image = nullptr;
    ShowPluginProgressTitle("Baking ", 0);
    ShowPluginProgress(true);
    step_ = 600;
    sdltest::PushKey(IOProgressDialog()->DestWindow(), SDLK_ESCAPE, true);
    EXPECT_EQ(terrain->RenderChannelMap(table.data(), C3dHeightField::kLayoutBoth, nullptr), kErrCancelled);
    EXPECT_EQ(table[6].image, nullptr);
    HidePluginProgress(true);
    EXPECT_EQ(Cf().ModalityLevel(), 0);
}

// The test plays the plug-in here: it writes to the path that BeginPluginOutput puts into the
// record, and EndPluginOutput then keeps or discards that file.
TEST_F(PluginOperations, AMovieLoopsOutputReplacesTheTargetOnlyWhenItSucceeded)
{
    const std::string target = Existing("movie.frm");
    const std::string before = Read(target);
    QVIOHeader record {};
    std::snprintf(record.path, sizeof record.path, "%s", target.c_str());
    // Failed: the temporary file goes, the target and the record's path are as they were.
    ASSERT_EQ(BeginPluginOutput(&record), kErrNone);
    // Copied because EndPluginOutput puts the target's path back into the record.
    const std::string temporary = record.path;
    EXPECT_NE(temporary, target);
    EXPECT_EQ(fs::path(temporary).extension(), ".frm");
    EXPECT_STREQ(record.text1, record.path);
    // An output that has begun must end before the record can begin another; the second call is
    // refused.
    EXPECT_EQ(BeginPluginOutput(&record), kErrStatus);
    std::ofstream(temporary, std::ios::binary) << "half a movie";
    EXPECT_EQ(EndPluginOutput(&record, false), kErrNone);
    EXPECT_EQ(std::string(record.path), target);
    EXPECT_EQ(Read(target), before);
    EXPECT_EQ(Outputs(), std::vector<std::string> {"movie.frm"});
    EXPECT_EQ(record.replaced, 0);
    // The output has already ended, so there is nothing left to finish, even with success
    // reported.
    EXPECT_EQ(EndPluginOutput(&record, true), kErrNotFound);
    // Succeeded: the new file stands at the target and the replacement is marked.
    ASSERT_EQ(BeginPluginOutput(&record), kErrNone);
    // Closed again within this statement, so the content is complete before the file takes the
    // target's place.
    std::ofstream(record.path, std::ios::binary) << "a whole movie";
    EXPECT_EQ(EndPluginOutput(&record, true), kErrNone);
    EXPECT_EQ(Read(target), "a whole movie");
    EXPECT_EQ(record.replaced, 1);
    EXPECT_EQ(Outputs(), std::vector<std::string> {"movie.frm"});
    // A target in a folder that does not exist: nothing is made.
    QVIOHeader nowhere {};
    std::snprintf(nowhere.path, sizeof nowhere.path, "%s", (out + "none/movie.frm").c_str());
    // The temporary file belongs beside the target, so a missing folder is noticed at the start
    // and the record keeps its path.
    EXPECT_EQ(BeginPluginOutput(&nowhere), kErrCreation);
    EXPECT_EQ(std::string(nowhere.path), out + "none/movie.frm");
}

TEST_F(PluginOperations, SavingMapsReportsProgressAndStopsOnACancel)
{
    // Another user of the picture list may have made it already. Only a list made here is freed at
    // the end.
    const bool made = CPictTexture::CImageList::Global() == nullptr;
    if (made) {
        ASSERT_EQ(CreateGlobalPictureList(), kErrNone);
    }
    C3dCImage* picture = nullptr;
    ASSERT_EQ(CPictTexture::CImageList::Global()->AddImage(picture, 4, 4), kErrNone);
    QVMapDescriptor maps[QV_MAP_COUNT] = {};
    // Two maps share one picture under different names, and the rest stay invalid. The names
    // become the files map0.bmp and map3.bmp in the folder of the given path.
    for (const int32_t i : {0, 3}) {
        maps[i].picture.valid = 1;
        maps[i].picture.picture = picture;
        std::snprintf(maps[i].picture.name, sizeof maps[i].picture.name, "map%d", i);
    }
    QVHostCallbacks block {};
    FillHostCallbacks(block);
    // The callback table holds untyped entries, so the cast has to state the function's exact
    // signature; calling through another type is undefined.
    const auto save
        = reinterpret_cast<int32_t (*)(const QVMapDescriptor*, const char*, const QVMapDescriptor*)>(
            block.slot[150]);
    ShowPluginProgressTitle("Saving ", 0);
    ShowPluginProgress(true);
    step_ = 600;
    sdltest::PushKey(IOProgressDialog()->DestWindow(), SDLK_ESCAPE, true);
    // The cancel is seen at a report: no map after it is saved.
    EXPECT_EQ(save(maps, (out + "x.obj").c_str(), nullptr), QV_RESULT_CANCELLED);
    // Only the second map is checked here, since the first may have been saved before the cancel
    // was noticed.
    EXPECT_FALSE(fs::exists(out + "map3.bmp"));
    // Not cancelled, the maps are saved under the display.
    ASSERT_EQ(save(maps, (out + "x.obj").c_str(), nullptr), QV_RESULT_OK);
    // The same call now succeeds with the display still up: the Escape was used up by the first
    // call and the cancel does not stick.
    EXPECT_TRUE(fs::exists(out + "map0.bmp"));
    EXPECT_TRUE(fs::exists(out + "map3.bmp"));
    HidePluginProgress(true);
    // The picture leaves the list before the list itself may be freed.
    static_cast<void>(CPictTexture::CImageList::Global()->Remove(picture));
    if (made)
        FreeGlobalPictureList();
}
