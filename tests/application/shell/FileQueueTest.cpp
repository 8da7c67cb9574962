/*
 * Drives the palette manager's file queue with real files in a scratch folder, then its batch
 * rendering, then the list of recent files. Names enter the queue through a command line, a
 * hand-over from another run or a drop on the window, and the tests read them back by index.
 * ProcessQueuedFiles then takes them in order, opening, rendering and storing scenes, and reports
 * through its result, the stored and failed counts and ExitStatus. The recent files tests work on
 * the shared preferences block, so it is reset around each of them.
 */
#include "application/shell/PaletteManager.h"

#include "application/files/imio/ImIO.h"
#include "application/objects/lights/3dSunLight.h"
#include "application/render/3dRay.h"
#include "application/render/RenderWorker.h"
#include "application/render/sky/3dSky.h"
#include "application/render/sky/SkyMemories.h"
#include "application/shell/DocWindow.h"
#include "application/shell/PrefsBlock.h"
#include "application/shell/RecentFiles.h"
#include "application/shell/TelmoMain.h"
#include "application/skyeditor/SkySession.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/Image.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/windowing/application/PlatformData.h"
#include "platform/WindowSystem.h"
#include "tests/application/shell/PaletteManagerFixture.h"
#include "tests/framework/foundation/ScratchFolder.h"
#include "tests/framework/spool/ResListSupport.h"
#include "tests/framework/spool/ResourceTestSupport.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Holds a manager without a document window, enough for queueing but not for opening. The folder
// is declared before the manager and so outlives it.
class FileQueue : public testing::Test {
protected:
    void SetUp() override
    {
        // An output stream creates no folders, so the parent is made first; "with blank/c d.qv5"
        // needs it. For the other names the parent is the scratch folder itself, where
        // create_directories does nothing.
        for (const char* name : {"a.qv5", "b.qv5", "with blank/c d.qv5", "e f.qv5"}) {
            std::filesystem::create_directories(std::filesystem::path(folder / name).parent_path());
            std::ofstream(folder / name) << "scene";
        }
        // A folder with a scene's extension, to show that the name alone does not make something a
        // file.
        std::filesystem::create_directory(folder / "folder.qv5");
    }
    // Cuts the queued paths down to their last part, so that expectations do not depend on where
    // the scratch folder lies. Full paths are compared in QueuedPathsAreFullAndNormalised.
    std::vector<std::string> Queued() const
    {
        std::vector<std::string> names;
        for (uint32_t i = 0; i < manager.QueuedFileCount(); ++i)
            names.push_back(std::filesystem::path(manager.QueuedFile(i).name).filename().string());
        return names;
    }
    std::string P(const std::string& name) const { return folder / name; }

    ScratchFolder folder;
    CPaletteManager manager;
};

TEST_F(FileQueue, CommandLinesQueueTheirFilesInOrderAndStopAtTheFirstThatIsNoFile)
{
    // The queued names are those taken before the line stopped, so a case with an error may still
    // list some: "a missing b" gives kErrNotFound with a queued and b never reached.
    struct SCase {
        std::string line;
        int32_t result;
        std::vector<std::string> queued;
    };
    // Longer than the 255 bytes that usual file systems allow for one name, so asking for it fails
    // in another way than for a plain missing file. The answer must still be kErrNotFound.
    const std::string longName(300, 'x');
    const std::vector<SCase> cases = {
        {P("a.qv5") + " " + P("b.qv5"), kErrNone, {"a.qv5", "b.qv5"}},
        {"  " + P("b.qv5") + "\t " + P("a.qv5") + "  ", kErrNone, {"b.qv5", "a.qv5"}},
        // A path with blanks, quoted or standing alone; quoted names among others.
        {P("with blank/c d.qv5"), kErrNone, {"c d.qv5"}},
        {"\"" + P("with blank/c d.qv5") + "\"", kErrNone, {"c d.qv5"}},
        {"\"" + P("e f.qv5") + "\" " + P("a.qv5") + " \"" + P("with blank/c d.qv5") + "\"", kErrNone,
            {"e f.qv5", "a.qv5", "c d.qv5"}},
        {P("a.qv5") + " " + P("missing.qv5") + " " + P("b.qv5"), kErrNotFound, {"a.qv5"}},
        // Names are taken literally, folders and over-long names are no files.
        {P("a*.qv5"), kErrNotFound, {}},
        {P("?.qv5"), kErrNotFound, {}},
        {P("folder.qv5"), kErrNotFound, {}},
        {P(longName), kErrNotFound, {}},
        {"", kErrNone, {}},
        {"\"", kErrNone, {}},
        {"   ", kErrNone, {}},
    };
    for (const SCase& c : cases) {
        // The queue and the exit status both accumulate, so each case gets a manager of its own.
        CPaletteManager fresh;
        EXPECT_EQ(fresh.QueueCommandLineFiles(c.line.c_str()), c.result) << c.line;
        std::vector<std::string> names;
        for (uint32_t i = 0; i < fresh.QueuedFileCount(); ++i)
            names.push_back(std::filesystem::path(fresh.QueuedFile(i).name).filename().string());
        EXPECT_EQ(names, c.queued) << c.line;
        // Every name that could not be queued counts against the run.
        EXPECT_EQ(fresh.ExitStatus(), c.result == kErrNone ? 0 : 1) << c.line;
    }
    // A null line counts as an empty one. A null hand-over or a null dropped name is an error
    // instead, as the tests below show.
    EXPECT_EQ(manager.QueueCommandLineFiles(nullptr), kErrNone);
}

TEST_F(FileQueue, QueuedPathsAreFullAndNormalised)
{
    // Relative to the working directory of the test run, which is where the manager has to resolve
    // it from.
    const std::string relative = std::filesystem::relative(P("a.qv5")).string();
    // One path that holds both a blank and a step back through "with blank". It must be recognised
    // as a single name before ".." is folded away.
    ASSERT_EQ(manager.QueueCommandLineFiles((folder.Path() + "/with blank/../a.qv5").c_str()), kErrNone);
    ASSERT_EQ(manager.QueueCommandLineFiles(relative.c_str()), kErrNone);
    ASSERT_EQ(manager.QueuedFileCount(), 2u);
    // canonical also follows symbolic links, so the names are expected under the real path of the
    // scratch folder. Both lines name the same file and both entries stay: the queue does not
    // merge duplicates.
    const std::string full = std::filesystem::canonical(P("a.qv5")).string();
    EXPECT_STREQ(manager.QueuedFile(0).name, full.c_str());
    EXPECT_STREQ(manager.QueuedFile(1).name, full.c_str());
}

TEST_F(FileQueue, HandedOverAndDroppedNamesAreBoundedAndChecked)
{
    // A hand-over is taken up to its length, with or without a terminating zero.
    const std::string line = P("a.qv5") + " " + P("b.qv5") + "garbage";
    // The 7 is the length of "garbage". Reading on to the terminating zero would look for
    // "b.qv5garbage", which does not exist, and the result would be kErrNotFound.
    EXPECT_EQ(manager.QueueHandedOverFiles(line.data(), uint32_t(line.size() - 7)), kErrNone);
    EXPECT_EQ(manager.QueueHandedOverFiles(nullptr, 4), kErrNotFound);
    EXPECT_EQ(manager.QueueHandedOverFiles(line.data(), 0), kErrNotFound);
    EXPECT_EQ(Queued(), (std::vector<std::string> {"a.qv5", "b.qv5"}));

    EXPECT_EQ(manager.QueueDroppedFile(P("with blank/c d.qv5").c_str()), kErrNone);
    EXPECT_EQ(manager.QueueDroppedFile(P("missing.qv5").c_str()), kErrNotFound);
    EXPECT_EQ(manager.QueueDroppedFile(P("a*.qv5").c_str()), kErrNotFound);
    EXPECT_EQ(manager.QueueDroppedFile(nullptr), kErrNotFound);
    // One byte over the limit. No such file exists either, so kErrTooMany shows that the length
    // decides before the search for the file does.
    const std::string tooLong(CPaletteManager::kMaxQueuedName + 1, 'y');
    EXPECT_EQ(manager.QueueDroppedFile(tooLong.c_str()), kErrTooMany);
    // The refused drops between the good ones left no entries and did not disturb the order.
    EXPECT_EQ(Queued(), (std::vector<std::string> {"a.qv5", "b.qv5", "c d.qv5"}));
    // Still 1 after several refusals: the status is a flag for the process to return, not a count.
    EXPECT_EQ(manager.ExitStatus(), 1);
}

// Names as a shell passes them, built into a command line, handed over and queued again: every name
// comes back whole whatever bytes it holds.
TEST_F(FileQueue, EveryNameSurvivesTheCommandLineAndTheHandOver)
{
    // Each group becomes one command line. They mix line breaks, quotes, tabs and blanks at the
    // ends with bytes such as 0xFF that never occur in UTF-8, so neither splitting nor text
    // conversion may alter a name.
    const std::vector<std::vector<std::string>> lines = {
        {"new\nline.qv5", "a.qv5"},
        {"a.qv5", "ends in newline.qv5\n", "b.qv5"},
        {"say \"hi\".qv5", "\"quoted\"", "a\"\"b.qv5"},
        {"caf\xc3\xa9 \xe6\x99\xaf.qv5", "\xff\xa0raw.qv5", "tab\there.qv5"},
        {" lead and trail .qv5", "cr\r\nlf.qv5", "\v\f.qv5"},
        {"only\none.qv5"},
    };
    for (const auto& names : lines) {
        // The first argument stands for the program's name. CommandLineOf has to leave it out,
        // since the names that come back are compared without it.
        std::vector<std::string> args = {"Telmo55"};
        for (const std::string& name : names) {
            std::ofstream(folder / name) << "scene";
            args.push_back(P(name));
        }
        // The pointers are taken once args is complete; a later push_back could move the strings
        // and leave them dangling.
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        const std::string line = CommandLineOf(int(argv.size()), argv.data());
        for (const bool handedOver : {false, true}) {
            CPaletteManager fresh;
            // The length here includes the terminating zero, the counterpart of the hand-over
            // above that ends without one.
            const int32_t queued = handedOver
                ? fresh.QueueHandedOverFiles(line.c_str(), uint32_t(line.size() + 1))
                : fresh.QueueCommandLineFiles(line.c_str());
            EXPECT_EQ(queued, kErrNone) << line;
            std::vector<std::string> back;
            for (uint32_t i = 0; i < fresh.QueuedFileCount(); ++i)
                back.push_back(std::filesystem::path(fresh.QueuedFile(i).name).filename().string());
            EXPECT_EQ(back, names) << line;
        }
    }
    EXPECT_EQ(CPaletteManager::CommandLineName("plain.qv5"), "plain.qv5");
    // A name with blanks and quotes is put in quotes and its own quotes are doubled: a "b" becomes
    // "a ""b""". The plain name above stays bare.
    EXPECT_EQ(CPaletteManager::CommandLineName("a \"b\""), "\"a \"\"b\"\"\"");
}

// The message carries no names; they wait in the platform's list until the manager takes them. A
// missing file is passed over and a.qv5 after it is still queued, whereas a command line stops at
// its first bad name.
TEST_F(FileQueue, FilesDroppedOnTheWindowJoinTheQueue)
{
    px::DropFile(P("b.qv5").c_str());
    px::DropFile(P("missing.qv5").c_str());
    px::DropFile(P("a.qv5").c_str());
    CPlatformData drop(px::kNoWindow, px::kWmDropFiles, 0, 0);
    // The receivers see the message too.
    EXPECT_EQ(manager.HandleWindowsMessage(drop), 0);
    EXPECT_EQ(Queued(), (std::vector<std::string> {"b.qv5", "a.qv5"}));
    std::string left;
    // The list must be emptied completely, the refused name included, or it would turn up with the
    // next drop.
    EXPECT_FALSE(px::TakeDroppedFile(left));
    px::RemoveMsgs(px::kNoWindow, px::kWmDropFiles, px::kWmDropFiles);
    // An unrelated message gives 0 as well, so the result does not tell whether a message was a
    // drop.
    CPlatformData other(px::kNoWindow, px::kWmUser + 7, 0, 0);
    EXPECT_EQ(manager.HandleWindowsMessage(other), 0);
}

TEST_F(FileQueue, WithoutADocumentWindowNothingOpensAndTheSessionMayEnd)
{
    EXPECT_EQ(manager.OpenDefaultDocument(), kErrStatus);
    EXPECT_EQ(manager.ProcessQueuedFiles(), kErrStatus);
    EXPECT_TRUE(manager.QueryEndSession());
}

// Reads the bytes unchanged. A file that cannot be opened gives an empty string, which is why the
// tests comparing pictures also check a size.
std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The palette manager with its document window, whose new document is written as small scenes.
class FileBatch : public PaletteManagerTest {
protected:
    void SetUp() override
    {
        PaletteManagerTest::SetUp();
        CTelmo3dDocument& doc = Doc();
        SDocSettingsData& settings = doc.DocSettings()->Data();
        settings.renderSize[0] = 24;
        settings.renderSize[1] = 16;
        // The limits run in the opposite order to renderSize: 16 belongs to renderSize[1] and 24
        // to renderSize[0]. Together they cover the whole small picture.
        const int32_t region[4] = {0, 0, 16, 24};
        std::copy(std::begin(region), std::end(region), settings.renderRegion);
        doc.RaytraceParms()->MarkChanged();
    }
    // The window's document as a scene file that has never been rendered.
    void WriteScene(const std::string& name)
    {
        // The environment is released when the function returns, before a test queues the file and
        // the manager opens it again.
        auto env = Open(name);
        ASSERT_TRUE(env->IsValid());
        ASSERT_EQ(Doc().WriteScene(env.get()), 0);
    }
    void Queue(const std::string& name)
    {
        ASSERT_EQ(manager->QueueCommandLineFiles(PathOf(name).c_str()), 0);
    }
};

TEST_F(FileBatch, EachFileIsRenderedAndStoredAndAFinishedOneIsLeftAsItIs)
{
    WriteScene("a.qv5");
    WriteScene("b.qv5");
    Queue("a.qv5");
    EXPECT_EQ(manager->ProcessQueuedFiles(), 0);
    EXPECT_EQ(manager->QueuedFileCount(), 0u);
    // The counts run on over batches: 1 here, and 3 after the second batch, where the untouched a
    // counts as stored beside b.
    EXPECT_EQ(manager->StoredFileCount(), 1u);
    EXPECT_EQ(manager->FailedFileCount(), 0u);
    const std::string picture = FileText(PathOf("a.bmp"));
    const std::string scene = FileText(PathOf("a.qv5"));
    // A BMP file commonly opens with a 14-byte file header and a 40-byte info header, so anything
    // beyond 54 bytes is picture data.
    ASSERT_GT(picture.size(), 54u);
    EXPECT_EQ(picture.substr(0, 2), "BM");
    EXPECT_EQ(manager->DocWindow()->Flags() & CDocWindow::kFlagChanged, 0u);
    // Nothing is left to render in a: it succeeds untouched, and b after it is rendered.
    Queue("a.qv5");
    Queue("b.qv5");
    EXPECT_EQ(manager->ProcessQueuedFiles(), 0);
    EXPECT_EQ(manager->StoredFileCount(), 3u);
    EXPECT_EQ(manager->FailedFileCount(), 0u);
    // Compared inside EXPECT_TRUE so that a failure does not print two binary files.
    EXPECT_TRUE(FileText(PathOf("a.bmp")) == picture);
    EXPECT_TRUE(FileText(PathOf("a.qv5")) == scene);
    EXPECT_TRUE(std::filesystem::exists(PathOf("b.bmp")));
    EXPECT_EQ(manager->ExitStatus(), 0);
}

TEST_F(FileBatch, AStoreThatFailsIsCountedAndTheBatchGoesOn)
{
    WriteScene("blocked.qv5");
    WriteScene("next.qv5");
    // A folder in the place of the picture makes storing fail after the scene has opened normally.
    std::filesystem::create_directory(PathOf("blocked.bmp"));
    const std::string scene = FileText(PathOf("blocked.qv5"));
    Queue("blocked.qv5");
    Queue("next.qv5");
    // The result is 0 although a file failed: it speaks for the batch, while single failures show
    // in FailedFileCount and ExitStatus.
    EXPECT_EQ(manager->ProcessQueuedFiles(), 0);
    EXPECT_EQ(manager->FailedFileCount(), 1u);
    EXPECT_EQ(manager->StoredFileCount(), 1u);
    // A scene whose picture could not be stored must not be rewritten as finished, or a later run
    // would pass it over.
    EXPECT_TRUE(FileText(PathOf("blocked.qv5")) == scene);
    EXPECT_TRUE(std::filesystem::exists(PathOf("next.bmp")));
    EXPECT_EQ(manager->ExitStatus(), 1);
}

TEST_F(FileBatch, AReadOnlySceneIsRefusedKeptAndCounted)
{
    WriteScene("readonly.qv5");
    WriteScene("next.qv5");
    ASSERT_EQ(::chmod(PathOf("readonly.qv5").c_str(), 0444), 0);
    const std::string scene = FileText(PathOf("readonly.qv5"));
    Queue("readonly.qv5");
    Queue("next.qv5");
    EXPECT_EQ(manager->ProcessQueuedFiles(), 0);
    EXPECT_EQ(manager->FailedFileCount(), 1u);
    EXPECT_EQ(manager->StoredFileCount(), 1u);
    EXPECT_TRUE(FileText(PathOf("readonly.qv5")) == scene);
    // The keyword struct is needed because a function of the same name hides the type.
    struct stat info { };
    ASSERT_EQ(::stat(PathOf("readonly.qv5").c_str(), &info), 0);
    // Equal contents alone would not reveal a file that was replaced or had its mode changed on
    // the way.
    EXPECT_EQ(info.st_mode & 0777, 0444u);
    EXPECT_TRUE(std::filesystem::exists(PathOf("next.bmp")));
    EXPECT_EQ(manager->ExitStatus(), 1);
    // Saving over it is refused the same way.
    ASSERT_EQ(manager->DocWindow()->OpenDocument(CFileSp(PathOf("readonly.qv5").c_str())), 0);
    // Opening a read-only scene is allowed; saving under the same name is what gets refused.
    EXPECT_EQ(manager->DocWindow()->SaveDocument({.saveAs = false}), kErrPermission);
    EXPECT_TRUE(FileText(PathOf("readonly.qv5")) == scene);
    ::chmod(PathOf("readonly.qv5").c_str(), 0644);
}

TEST_F(FileBatch, AFileThatDoesNotOpenEndsTheBatch)
{
    WriteScene("good.qv5");
    ScratchFolder::Write(PathOf("bad.qv5"), "not a scene");
    Queue("bad.qv5");
    Queue("good.qv5");
    // Taken as a picture, which it is not either: the image library's answer.
    EXPECT_EQ(manager->ProcessQueuedFiles(), kErrInvalidFormat);
    EXPECT_EQ(manager->QueuedFileCount(), 0u);
    // Two failures: the file that did not open, and the good scene behind it that was dropped from
    // the queue unrendered. A failed store, by contrast, lets the batch go on.
    EXPECT_EQ(manager->FailedFileCount(), 2u);
    EXPECT_FALSE(std::filesystem::exists(PathOf("good.bmp")));
}

TEST_F(FileBatch, AQueuedPictureIsShownAndEndsTheBatchWithTheRestNotRendered)
{
    WriteScene("good.qv5");
    {
        const std::unique_ptr<CImage> red(CDocWindow::NewSpoolImage(C2iVector(4, 3)));
        ASSERT_NE(red, nullptr);
        // Opaque red, with alpha in the top byte.
        ASSERT_TRUE(red->SetIVs(0xFFFF0000u));
        ASSERT_EQ(imIO::SaveImage(CFileSp(PathOf("red.png").c_str()), red.get(), ".png", 0, nullptr), 0);
    }
    Queue("red.png");
    Queue("good.qv5");
    // Showing a picture is a success for the call, yet both entries count as failed because
    // neither was rendered, so the exit status is not 0.
    EXPECT_EQ(manager->ProcessQueuedFiles(), 0);
    EXPECT_EQ(manager->QueuedFileCount(), 0u);
    // The picture is no render, and the scene after it was dropped.
    EXPECT_EQ(manager->FailedFileCount(), 2u);
    EXPECT_NE(manager->ExitStatus(), 0);
    EXPECT_FALSE(std::filesystem::exists(PathOf("good.bmp")));
    CImage* shown = Doc().RenderImage();
    ASSERT_NE(shown, nullptr);
    const CImNavigator nav(shown, {.write = true});
    ASSERT_TRUE(nav.IsValid());
    // The mask removes the alpha byte, so 0xFFFF0000 is compared as 0xFF0000 whatever alpha the
    // loaded picture has.
    EXPECT_EQ(*reinterpret_cast<const uint32_t*>(nav.AtAbs(0, 0)) & 0xFFFFFFu, 0xFF0000u);
    EXPECT_NE(manager->DocWindow()->ViewState() & CDocWindow::kViewImage, 0u);
}

TEST_F(FileBatch, AQueuedSceneIsReadIntoTheSkySessionAndShowsItsMoonPicture)
{
    manager->CreateSkySession();
    CSkySession* session = manager->SkySession();
    ASSERT_NE(session, nullptr);
    CImage* picture = session->MoonPicture();
    ASSERT_NE(picture, nullptr);
    // A night sky whose moon shows its picture, a cloud cover and a stored sky of its own, given to
    // the document's keyed sky at time 0.
    session->Update(&Doc());
    CSkySettings& settings = session->CurrentSkySettings();
    settings.m_moonImageOn = 1;
    settings.m_celestialHidden = 0;
    settings.m_cloudCover = 50;
    // A unit vector (0.36 + 0.64 = 1) pointing well below the horizon, which makes it night and
    // puts the moon high, as the check on moon.y relies on.
    settings.m_sunDirection = {0.6, -0.8, 0};
    // Switched on before GiveToSky, so that the settings are taken up as keys of the document's
    // sky.
    Doc().Clock().SetAutoKey(true);
    ASSERT_EQ(session->GiveToSky(&Doc()), 0);
    SkyMemories().set[1] = 1;
    SkyMemories().tags[1] = 42;
    WriteScene("moon.qv5");
    // The memories and the session's settings are wiped once the scene is written. Whatever is
    // found after the batch must therefore have come from the file.
    SkyMemories().Reset();
    session->CurrentSkySettings() = CSkySettings();
    Queue("moon.qv5");
    EXPECT_EQ(manager->ProcessQueuedFiles(), 0);
    EXPECT_EQ(manager->StoredFileCount(), 1u);

    C3dSky* opened = Doc().Sky();
    ASSERT_NE(opened, nullptr);
    // The same pointer, not an equal picture: the opened sky uses the one the session holds.
    EXPECT_EQ(opened->m_MoonImage, picture);
    EXPECT_FLOAT_EQ(session->CurrentSkySettings().m_cloudCover, 50);
    EXPECT_EQ(session->CurrentSkySettings().m_moonImageOn, 1);
    EXPECT_EQ(session->Dots()[1].m_Filled, 1);
    EXPECT_EQ(session->Dots()[1].m_Word, 42u);
    // The rendered sky toward the moon, with the picture and with it removed.
    const C3dVector moon = opened->m_Derived.MoonDirection;
    ASSERT_GT(moon.y, 0.5);
    CRenderWorker worker(0);
    // Samples the sky in the moon's direction, starting from black. Between the two calls nothing
    // but m_MoonImage changes, so a difference in colour comes from the picture.
    const auto colour = [&] {
        C3dRay ray(worker, {}, moon, C3dColor {1, 1, 1}, C3dColor {1, 1, 1}, 0.001, 1e30, -1);
        ray.m_color = {};
        opened->SkyColorForRay(ray);
        return ray.m_color;
    };
    const C3dColor shown = colour();
    opened->m_MoonImage = nullptr;
    const C3dColor plain = colour();
    // Put back before anything else uses the sky.
    opened->m_MoonImage = picture;
    EXPECT_FALSE(shown.x == plain.x && shown.y == plain.y && shown.z == plain.z);
    SkyMemories().Reset();
}

TEST_F(FileBatch, AQueuedSceneRendersItsMoonWithTheSessionsPicture)
{
    manager->CreateSkySession();
    CSkySession* session = manager->SkySession();
    ASSERT_NE(session, nullptr);
    ASSERT_NE(session->MoonPicture(), nullptr);
    // A clear night with the moon low in the view of the camera (at 10, 3, -10 looking at the
    // origin), its disc grown by the horizon illusion to some 30 degrees; once with the moon picture
    // switched on, once off.
    session->Update(&Doc());
    Doc().Clock().SetAutoKey(true);
    const auto render = [&](uint8_t picture, const char* name) {
        CSkySettings& s = session->CurrentSkySettings();
        s.m_celestialHidden = 0;
        s.m_illusionOn = 1;
        s.m_illusionS = 330;
        s.m_illusionA = 0;
        // The camera looks along (-10, -3, 10), so this sun is behind it and a little below the
        // horizon. A moon opposite the sun then stands low ahead, inside the picture.
        s.m_sunDirection = {0.7, -0.17, -0.7};
        // Clouds, haze and fog could cover the disc and make both renders alike.
        s.m_stratusOn = s.m_cumulusOn = s.m_hazeOn = s.m_fogOn = 0;
        s.m_moonImageOn = picture;
        ASSERT_EQ(session->GiveToSky(&Doc()), 0);
        WriteScene(name);
        Queue(name);
        ASSERT_EQ(manager->ProcessQueuedFiles(), 0);
    };
    render(1, "picture.qv5");
    render(0, "plain.qv5");
    EXPECT_EQ(manager->StoredFileCount(), 2u);
    const std::string withPicture = FileText(PathOf("picture.bmp"));
    const std::string plain = FileText(PathOf("plain.bmp"));
    ASSERT_GT(plain.size(), 54u);
    EXPECT_EQ(withPicture.size(), plain.size());
    EXPECT_FALSE(withPicture == plain);
}

// With a file waiting, OpenDefaultDocument succeeds without doing anything: the entry stays
// queued, and the document keeps its objects and has no file of its own.
TEST_F(FileBatch, WithFilesQueuedTheDefaultDocumentIsNotOpened)
{
    WriteScene("a.qv5");
    Queue("a.qv5");
    const uint32_t objects = manager->DocWindow()->Document().ObjectCount();
    EXPECT_EQ(manager->OpenDefaultDocument(), 0);
    EXPECT_EQ(manager->QueuedFileCount(), 1u);
    EXPECT_TRUE(manager->DocWindow()->Document().FileSpec().IsEmpty());
    EXPECT_EQ(manager->DocWindow()->Document().ObjectCount(), objects);
}

// Names reads the list in memory, Stored the records in the preferences, where unused places
// appear as empty names. Comparing both shows that each change is written through at once.
class RecentFiles : public testing::Test {
protected:
    void SetUp() override { ResetPrefsBlock(); }
    void TearDown() override { ResetPrefsBlock(); }
    static std::vector<std::string> Names(const CRecentFiles& list)
    {
        std::vector<std::string> names;
        for (uint32_t i = 0; i < list.Count(); ++i)
            names.push_back(list.Entry(i).name);
        return names;
    }
    static std::vector<std::string> Stored()
    {
        std::vector<std::string> names;
        for (const FSSpec& record : PrefsBlock().recentFiles)
            names.push_back(record.name);
        return names;
    }
};

TEST_F(RecentFiles, TheNewestComesFirstOnceAndTheListKeepsItsCapacity)
{
    // No manager is needed as long as no item is opened.
    CRecentFiles list(nullptr);
    EXPECT_EQ(list.Capacity(), 4u);
    // After a, b and c the list is c, b, a. The second b moves to the front instead of being
    // added, d fills the fourth place, and e pushes out a, the oldest.
    for (const char* name : {"/s/a.qv5", "/s/b.qv5", "/s/c.qv5", "/s/b.qv5", "/s/d.qv5", "/s/e.qv5"})
        list.Add(CFileSp(name));
    // An empty file specification is ignored and takes no place.
    list.Add(CFileSp());
    EXPECT_EQ(Names(list), (std::vector<std::string> {"/s/e.qv5", "/s/d.qv5", "/s/b.qv5", "/s/c.qv5"}));
    EXPECT_EQ(Stored(), Names(list));
    // Names differing in case are different files.
    list.Add(CFileSp("/s/E.qv5"));
    EXPECT_EQ(Names(list), (std::vector<std::string> {"/s/E.qv5", "/s/e.qv5", "/s/d.qv5", "/s/b.qv5"}));
    list.Remove(1);
    // An index past the end changes nothing. Only e has gone, and the later records have moved up,
    // leaving the last place empty.
    list.Remove(7);
    EXPECT_EQ(Stored(), (std::vector<std::string> {"/s/E.qv5", "/s/d.qv5", "/s/b.qv5", ""}));
}

TEST_F(RecentFiles, TheListComesBackFromThePreferencesInItsOrder)
{
    {
        CRecentFiles list(nullptr);
        list.Add(CFileSp("/s/old.qv5"));
        list.Add(CFileSp("/s/new.qv5"));
    }
    // An empty place between records is skipped.
    PrefsBlock().recentFiles[2] = PrefsBlock().recentFiles[1];
    // The records are now new, empty, old, empty. A reader stopping at the first gap would lose
    // the old file.
    PrefsBlock().recentFiles[1] = FSSpec();
    const CRecentFiles again(nullptr);
    EXPECT_EQ(Names(again), (std::vector<std::string> {"/s/new.qv5", "/s/old.qv5"}));
    struct SCase {
        uint32_t asked;
        uint32_t capacity;
    };
    // Requests are held between 2 and 256: 0 and 1 give 2, 3 stays as it is, and 1000 gives 256.
    for (const SCase& c : {SCase {0, 2}, SCase {1, 2}, SCase {3, 3}, SCase {1000, 256}})
        EXPECT_EQ(CRecentFiles(nullptr, c.asked).Capacity(), c.capacity) << c.asked;
}

TEST_F(RecentFiles, AFileThatCannotBeOpenedLeavesTheList)
{
    CPaletteManager manager;
    CRecentFiles list(&manager);
    list.Add(CFileSp("/nonexistent/gone.qv5"));
    list.Add(CFileSp("/nonexistent/other.qv5"));
    // Codes outside the items and items past the list change nothing.
    EXPECT_EQ(list.OpenItem(CRecentFiles::kFirstCode - 1), 0);
    EXPECT_EQ(list.OpenItem(CRecentFiles::kFirstCode + 5), 0);
    EXPECT_EQ(list.Count(), 2u);
    // Without a document window nothing opens.
    EXPECT_EQ(list.OpenItem(CRecentFiles::kFirstCode + 1), 0);
    EXPECT_EQ(Names(list), (std::vector<std::string> {"/nonexistent/other.qv5"}));
    EXPECT_EQ(Stored(), (std::vector<std::string> {"/nonexistent/other.qv5", "", "", ""}));
}

} // namespace
