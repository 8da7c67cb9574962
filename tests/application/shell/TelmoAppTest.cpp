/*
 * Checks how the application starts, stops and takes over files, mostly by making one start-up
 * step fail and looking at what is left. The test application overrides the hook that start-up
 * asks at each step, so a test can both choose where a run ends and read back the path it took.
 * The fixture points TMPDIR and the user folder at scratch places, so that runs do not meet the
 * real ones. Further tests drive the paging file claims, the start-up texts and the hand-over of a
 * command line directly, without a run.
 */
#include "application/shell/TelmoApp.h"

#include "application/shell/PagingFiles.h"
#include "application/shell/PrefsBlock.h"
#include "framework/foundation/CmFile.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/IntlSupport.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/windowing/canvas/Console.h"
#include "platform/HandOver.h"
#include "platform/HeadlessInput.h"
#include "tests/framework/foundation/ScratchFolder.h"
#include "tests/framework/windowing/application/ApplTestSupport.h"
#include "tools/restool/ResBuild.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

using appltest::CApplScope;
using appltest::CUserFolder;

namespace {

namespace fs = std::filesystem;
using EStep = CTelmoApp::EStartupStep;

// The application with its start-up steps reachable, and one of them made to fail.
class CTestTelmo : public CTelmoApp {
public:
    explicit CTestTelmo(EStep failing = EStep::kNone)
        : CTelmoApp(CPlatformParms("Telmo 5.5", 0, 0, 0))
        , m_failing(failing)
    {
    }
    using CTelmoApp::CreateEnvironments;
    using CTelmoApp::DestroyEnvironments;
    using CTelmoApp::ReadStartupSettings;

    // The steps in the order start-up asked about them, the failing one included.
    std::vector<EStep> reached;

protected:
    int32_t FailStartupStep(EStep step) override
    {
        // Recorded before the answer is given, so a run that stops at the failing step has that
        // step as reached.back().
        reached.push_back(step);
        return step == m_failing ? kErrCreation : kErrNone;
    }

private:
    EStep m_failing;
};

// A variable of the environment set while the object lives.
class CEnvVar {
public:
    // Only the pointer to the name is kept, so the name must outlive the object; a literal does.
    // The value is copied by setenv.
    CEnvVar(const char* name, const std::string& value)
        : m_name(name)
    {
        // The old value is copied before setenv, which may change or free the text getenv points
        // to. m_had keeps a variable that was set but empty apart from one that was not set at
        // all.
        if (const char* old = std::getenv(name)) {
            m_had = true;
            m_old = old;
        }
        ::setenv(name, value.c_str(), 1);
    }
    ~CEnvVar()
    {
        if (m_had)
            ::setenv(m_name, m_old.c_str(), 1);
        else
            ::unsetenv(m_name);
    }
    // A copy would put the old value back a second time, possibly while the other object still
    // counts on its own.
    CEnvVar(const CEnvVar&) = delete;
    CEnvVar& operator=(const CEnvVar&) = delete;

private:
    const char* m_name;
    std::string m_old;
    bool m_had = false;
};

std::string StoreBytes(const std::string& path)
{
    // A file that cannot be opened gives an empty string, the same as an empty file, so callers
    // check for emptiness before they compare.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class TelmoApp : public testing::Test {
protected:
    std::string Temp() const { return m_temp.Path(); }

    CApplScope m_scope;
    CUserFolder m_user;
    ScratchFolder m_temp;
    // Must stay below m_temp: it is initialised from that folder's path, and being destroyed first
    // it restores TMPDIR before the folder goes.
    CEnvVar m_tmpdir {"TMPDIR", m_temp.Path()};
};

// Start-up texts of a resource file made from the manifest's lists.
class StartupTexts : public TelmoApp {
protected:
    // Reads the texts of the lists into appl's fields; 0 or the step's error.
    int32_t Read(CTestTelmo& appl, const std::string& lists)
    {
        const std::string manifest = m_temp / "startup.manifest";
        const std::string file = m_temp / "startup.dat";
        // The temporary stream closes at the end of this statement, so the build below reads the
        // whole text. Both file names are fixed, and each call writes them anew.
        std::ofstream(manifest) << lists;
        std::string error;
        EXPECT_TRUE(BuildFromManifest(manifest, file, error)) << error;
        auto env = std::make_unique<CResourceEnv>(CFileSp(file.c_str()), CFile::kPermRead);
        EXPECT_TRUE(env->IsValid());
        appl.SetResEnv(env.get());
        const int32_t r = appl.ReadStartupSettings();
        // Detached before env goes out of scope and deletes the environment, so appl is not left
        // pointing at it.
        appl.SetResEnv(nullptr);
        return r;
    }
};

TEST_F(StartupTexts, FieldsTakeTheirItemsCutToTheirSizes)
{
    CTestTelmo appl;
    appl.CreateEnvironments(nullptr, nullptr, nullptr);
    ASSERT_TRUE(appl.IsRunning());
    // Has to be longer than kPrefsFileSize - 1 for the cut to show; the last place of the field is
    // for the terminating zero.
    const std::string longName(200, 'p');
    ASSERT_EQ(Read(appl,
                  "ixtx 1 \"prefs file\"\n0 \"" + longName
                      + "\"\nend\n"
                        "ixtx 2 \"links file\"\n0 \"not this one\"\n1 \"links.txt\"\nend\n"
                        "ixtx 3 \"plugin path\"\n0 \"plugins/\"\nend\n"
                        "ixtx 4 \"default file\"\n0 \"Default.qv5\"\nend\n"),
        kErrNone);
    const CTelmoAppMembers& m = appl.Members();
    EXPECT_EQ(std::string(m.prefsFile), longName.substr(0, CTelmoAppMembers::kPrefsFileSize - 1));
    // The links field takes item 1 of its list, not item 0 as the others do.
    EXPECT_STREQ(m.linksFile, "links.txt");
    EXPECT_STREQ(m.defaultFile, "Default.qv5");
    // The item is "plugins/"; reading it adds "data/".
    EXPECT_STREQ(m.pluginFolder, "plugins/data/");
    // A list the file does not have leaves its field empty.
    EXPECT_STREQ(m.helpFile, "");
    appl.DestroyEnvironments();
}

TEST_F(StartupTexts, OnlyKanjiSpelledAsGivenSwitchesToDoubleByteText)
{
    CTestTelmo appl;
    appl.CreateEnvironments(nullptr, nullptr, nullptr);
    // Only the first letter may differ in case, and the match covers the whole text: a trailing
    // blank is enough to leave the language European.
    const struct {
        const char* text;
        int32_t language;
    } cases[] = {{"Kanji", CIntlSupport::kKanji}, {"kanji", CIntlSupport::kKanji},
        {"KANJI", CIntlSupport::kEuropean}, {"Kanji ", CIntlSupport::kEuropean},
        {"English", CIntlSupport::kEuropean}};
    for (const auto& c : cases) {
        // The language is shared by the whole process. It is put back before each row, so a Kanji
        // result comes from that row and not from the one before.
        CIntlSupport::SetLanguage(CIntlSupport::kEuropean);
        EXPECT_EQ(Read(appl, std::string("ixtx 1 \"language\"\n0 \"") + c.text + "\"\nend\n"), kErrNone);
        EXPECT_EQ(CIntlSupport::language, c.language) << c.text;
    }
    CIntlSupport::SetLanguage(CIntlSupport::kEuropean);
    appl.DestroyEnvironments();
}

TEST_F(TelmoApp, PagingFilesOfARunAreItsOwnUntilReleased)
{
    // A claim takes three files with consecutive numbers; First() is the number of the first, so 0
    // stands for files 0, 1 and 2.
    CPagingFiles first;
    ASSERT_EQ(first.Claim(Temp().c_str()), kErrNone);
    EXPECT_EQ(first.First(), 0);
    for (uint32_t i = 0; i < CPagingFiles::kFiles; ++i) {
        struct stat st { };
        ASSERT_EQ(::stat(first.Spec(i).Name(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
    // The spool opens the third file as it finds it once the lock is handed over.
    first.HandOverLast();
    {
        const CSpoolEnv spool(&first.Spec(2));
        EXPECT_TRUE(spool.IsValid());
        // Destroyed at the end of this block without a Release; the count of three names below
        // shows that its files went with it and those of first stayed.
        CPagingFiles second;
        ASSERT_EQ(second.Claim(Temp().c_str()), kErrNone);
        EXPECT_EQ(second.First(), 3);
    }
    EXPECT_EQ(m_temp.Names().size(), 3u);
    first.Release();
    EXPECT_TRUE(m_temp.Names().empty());
}

TEST_F(TelmoApp, ATripleWithANameThatCannotBeHadIsPassedOver)
{
    // Another user's file or a folder under a paging file's name cannot be removed.
    fs::create_directory(CPagingFiles::Name(Temp(), 2));
    CPagingFiles files;
    ASSERT_EQ(files.Claim(Temp().c_str()), kErrNone);
    EXPECT_EQ(files.First(), 3);
    // Nothing of the triple given up stays behind.
    EXPECT_FALSE(fs::exists(CPagingFiles::Name(Temp(), 0)));
    EXPECT_FALSE(fs::exists(CPagingFiles::Name(Temp(), 1)));
    // Frees files 3 to 5, since the loop below needs number 5 for a folder.
    files.Release();
    // Blocks the last file of each triple, so that none can be had whole. Folder 2 exists already,
    // which create_directory reports by returning false, not by throwing.
    for (int32_t n = 2; n <= CPagingFiles::kLastFirst + 2; n += CPagingFiles::kStep)
        fs::create_directory(CPagingFiles::Name(Temp(), n));
    EXPECT_EQ(files.Claim(Temp().c_str()), kErrInUse);
    EXPECT_FALSE(files.IsClaimed());
    // Only the folders made here remain, so the failed claim left no file of its own.
    for (const std::string& name : m_temp.Names())
        EXPECT_TRUE(fs::is_directory(m_temp / name)) << name;
}

TEST_F(TelmoApp, HandedOverCommandLineReachesTheFileQueue)
{
    ScratchFolder runtime;
    // Set before the socket path is asked for, and declared after runtime so that it is restored
    // before that folder goes.
    const CEnvVar variable("XDG_RUNTIME_DIR", runtime.Path());
    std::ofstream(m_temp / "a scene.qv5") << "a";
    std::ofstream(m_temp / "b.qv5") << "b";
    CTestTelmo appl;
    std::string path;
    ASSERT_EQ(px::HandOverSocketPath(CTelmoApp::kName, path), 0);
    auto* server = new CHandOverServer;
    bool handedOver = true;
    ASSERT_EQ(server->HandOverOrListen(path, "", handedOver), 0);
    appl.AdoptHandOver(server);
    // The quotes keep the name with a blank in one piece. Of the four names the third does not
    // exist, so the fourth is not reached although its file does, and the queue holds two.
    const std::string line = "\"" + (m_temp / "a scene.qv5") + "\" " + (m_temp / "b.qv5") + " "
        + (m_temp / "missing.qv5") + " " + (m_temp / "b.qv5");
    // The sender runs on its own thread because the receiving side only advances when this one
    // calls PollHandOver.
    auto second = std::async(std::launch::async, [&] { return px::HandOverText(path, line); });
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (second.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready
        && std::chrono::steady_clock::now() < end)
        appl.PollHandOver();
    EXPECT_EQ(second.get(), 0);
    // The sender may have finished after the last poll of the loop, so one more takes what is
    // still waiting.
    appl.PollHandOver();
    // The receiver checks each name: the queue stops at the one that names no file.
    CPaletteManager& palettes = appl.PaletteManager();
    ASSERT_EQ(palettes.QueuedFileCount(), 2u);
    EXPECT_STREQ(palettes.QueuedFile(0).name, (m_temp / "a scene.qv5").c_str());
    EXPECT_STREQ(palettes.QueuedFile(1).name, (m_temp / "b.qv5").c_str());
}

// Runs appl until the step that fails, which ends the run.
void RunFailing(CTestTelmo& appl)
{
    appl.Run();
    EXPECT_TRUE(appl.StartupFailed());
    EXPECT_FALSE(appl.StartedUp());
    EXPECT_EQ(appl.PaletteManager().DocWindow(), nullptr);
    // Asked as well as the palette manager, because this is a separate, global way to the window.
    EXPECT_EQ(CurrentDocWindow(), nullptr);
    EXPECT_EQ(appl.PagingFiles(), nullptr);
}

TEST_F(TelmoApp, KeepsADesktopConsoleWithTheBannerAcrossTheDesktop)
{
    CTestTelmo appl(EStep::kNone);
    CConsole* console = appl.DesktopConsole();
    ASSERT_NE(console, nullptr);
    EXPECT_TRUE(console->IsValid());
    EXPECT_STREQ(console->CurrentText(), "pelix 4.0r2 (Linux)");
    // The desktop's width comes last and 15 is the height.
    EXPECT_EQ(console->Destination(), CiRect(0, 0, 15, appl.PelixDesktop().Width()));
    EXPECT_FALSE(console->Visible());
    EXPECT_EQ(console->FreePages(), 0u);
    EXPECT_EQ(console->TxColor().Get(), 0x00FFFFFFu);
}

TEST_F(TelmoApp, AFailingSplashStepStopsTheRunBeforeAnyPaletteExists)
{
    // Without a display the splash screen is not shown, yet a made failure of its steps still stops
    // the run, and the teardown copes.
    for (const EStep step : {EStep::kSplashFile, EStep::kSplashCanvas, EStep::kSplashSetUp,
             EStep::kSplashShown, EStep::kSplashHidden}) {
        // A new application for each step, so reached holds the steps of one run only.
        CTestTelmo appl(step);
        RunFailing(appl);
        EXPECT_EQ(appl.reached.back(), step) << int(step);
    }
}

TEST_F(TelmoApp, ARunStoppedBeforeThePreferencesWereLoadedLeavesThemAsStored)
{
    std::string store;
    {
        // This run gets far enough to leave a preferences file. Its path is resolved while appl
        // lives, but the bytes are read after appl is destroyed, so that whatever the teardown
        // writes is in them.
        CTestTelmo appl(EStep::kMenuBar);
        RunFailing(appl);
        // The run went through every step before the failing one.
        const std::vector<EStep> all {EStep::kDesktopConsole, EStep::kPagingFiles, EStep::kResourceFile,
            EStep::kSplashFile, EStep::kSplashCanvas, EStep::kSplashSetUp, EStep::kSplashShown,
            EStep::kIntlSupport, EStep::kStartupTexts, EStep::kSceneSystem, EStep::kPaletteShadows,
            EStep::kPalettes, EStep::kHandOver, EStep::kMenuBar};
        // Compares the whole sequence: a start-up step added, dropped or moved has to be changed
        // in this list too.
        EXPECT_EQ(appl.reached, all);
        CFileSp spec;
        ASSERT_EQ(appl.ResolvePersRelative(appl.Members().prefsFile, spec), kErrNone);
        store = spec.Name();
    }
    const std::string stored = StoreBytes(store);
    ASSERT_FALSE(stored.empty());
    ResetPrefsBlock();
    // Marks the block in memory, so that a run which wrongly saved it would change the stored
    // bytes.
    PrefsBlock().zoomedLayout = 7;
    for (const EStep step : {EStep::kPagingFiles, EStep::kStartupTexts, EStep::kSceneSystem}) {
        CTestTelmo appl(step);
        RunFailing(appl);
        EXPECT_EQ(appl.reached.back(), step);
        EXPECT_EQ(StoreBytes(store), stored) << int(step);
    }
    // Shift at the start, when no prefs name has been read yet, deletes nothing.
    px::HeadlessSetKeyDown(px::kKeyShift, true);
    {
        // This step comes just before kStartupTexts, which reads the prefs name.
        CTestTelmo appl(EStep::kIntlSupport);
        RunFailing(appl);
    }
    // The key state outlives the application, so it is released here for the tests that follow.
    px::HeadlessSetKeyDown(px::kKeyShift, false);
    EXPECT_EQ(StoreBytes(store), stored);
    ResetPrefsBlock();
    // TMPDIR names this folder, so paging files left there by one of the runs would show.
    EXPECT_TRUE(m_temp.Names().empty());
}

} // namespace
