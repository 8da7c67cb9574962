// The make-movie and replace-movie dialogs on the built "makemovie.dat" over a document window whose
// animation is set in code, with the test movie plug-ins of MoviePlugin.c (two plug-ins, four
// formats) and the scripted file dialog: the range and its conversions, normalising, opening,
// names and extension patterns, the format menu and the plug-in calls, replacing a file and the
// network toggle.
#include "application/dialogs/MakeMovie.h"

#include "application/animation/engine/z3dCAnimManager.h"
#include "application/dialogs/DialogFields.h"
#include "application/dialogs/ReplaceMovie.h"
#include "application/netrender/NarMovieOutput.h"
#include "application/netrender/NarServer.h"
#include "application/netrender/NetConfig.h"
#include "application/plugins/HostCallbacks.h"
#include "application/shell/DocWindow.h"
#include "application/ui/MainThreadQueue.h"
#include "application/ui/Menu.h"
#include "application/ui/TextEdit.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/Holder.h"
#include "framework/windowing/application/Platform.h"
#include "platform/HeadlessInput.h"
#include "platform/WindowSystem.h"
#include "tests/application/dialogs/ScratchStore.h"
#include "tests/application/netrender/NetTestSupport.h"
#include "tests/application/netrender/RenderClientProcess.h"
#include "tests/application/shell/NewDocumentFixture.h"
#include "tests/framework/foundation/ScratchFolder.h"
#include "tests/support/NetNamespace.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

struct SCall {
    int32_t selector;
    std::string pattern;
    int32_t modality;
};
std::vector<SCall> gCalls;
// The movie's own selectors (begin, frame, end) a plug-in was called with.
std::vector<int32_t> gMovieSelectors;
// Each frame written: its frame number, and whether it holds a picture (not every byte the grey of a
// frame missing).
std::vector<std::pair<int32_t, bool>> gMovieFrames;
CUICmFunction* gCf = nullptr;

} // namespace

extern "C" __attribute__((visibility("default"))) void MovieTestHook(int32_t selector, void* record)
{
    if (selector == QV_SEL_MOVIE_OPTIONS || selector == QV_SEL_MOVIE_PATTERN)
        gCalls.push_back(
            {selector, static_cast<QVIOHeader*>(record)->text3, gCf ? gCf->ModalityLevel() : -1});
    else if (selector >= QV_SEL_START)
        gMovieSelectors.push_back(selector);
    if (selector == QV_SEL_WRITE) {
        const auto& movie = *static_cast<const QVMovieRecord*>(record);
        const auto* bytes = static_cast<const uint8_t*>(movie.image.pixels);
        const size_t count = size_t(movie.image.width) * size_t(movie.image.height) * 4;
        gMovieFrames.emplace_back(movie.frameNumber,
            bytes != nullptr && std::any_of(bytes, bytes + count, [](uint8_t b) { return b != 128; }));
    }
}

namespace {

namespace fs = std::filesystem;

// A render server on the loopback address with its state in the folder, the one the make-movie
// dialog and the movie command use while it lives.
class CLoopbackServer {
public:
    explicit CLoopbackServer(const char* stateFolder, std::shared_ptr<INarMovieOutput> output = nullptr)
    {
        CNetConfig config;
        config.stateFolder = stateFolder;
        config.bindAddress = htonl(0x7F000001u);
        CNetConfig::Set(config);
        server = std::make_unique<CNarServer>(queue, nullptr, std::move(output));
        CMakeMovie::SetRenderServer(server.get());
    }
    CLoopbackServer(const CLoopbackServer&) = delete;
    CLoopbackServer& operator=(const CLoopbackServer&) = delete;
    ~CLoopbackServer()
    {
        CMakeMovie::SetRenderServer(nullptr, false);
        server.reset();
        CNetConfig::Restore();
    }

    CMainThreadQueue queue;
    std::unique_ptr<CNarServer> server;
};

class MakeMovieTest : public NewDocumentTest {
protected:
    void SetUp() override
    {
        NewDocumentTest::SetUp();
        gCf = &cf;
        gCalls.clear();
        gMovieSelectors.clear();
        gMovieFrames.clear();
        CPlatform::ClearFileAnswers();
        ASSERT_EQ(CResourceEnv::CreateData(file, "makemovie.dat", CFile::kPermRead), 0);
        // Each canvas holds its own fonts and pointers: the second dialog reads the file through an
        // environment of its own.
        ASSERT_EQ(CResourceEnv::CreateData(replaceFile, "makemovie.dat", CFile::kPermRead), 0);
        fs::create_directories(Plugins());
        for (const char* name : {"movieone.qvm", "movietwo.qvm"})
            fs::copy_file(fs::path(T55_MOVIE_PLUGIN_DIR) / name, Plugins() / name);
        fs::create_directories(Empty());
        CDocWindow::SetPluginFolder((Plugins().string() + "/").c_str());
        CMakeMovie::SetMenuTracker(&Track);
        CMakeMovie::SetShellOpener(&Opened);
        SetAnimation(24.0, 60.0, 0.0);
        replace = std::make_unique<CReplaceMovie>(&cf, replaceFile);
        dialog = std::make_unique<CMakeMovie>(&cf, file);
        dialog->SetDocWindow(window.get());
    }
    void TearDown() override
    {
        dialog.reset();
        replace.reset();
        delete file;
        file = nullptr;
        delete replaceFile;
        replaceFile = nullptr;
        CDocWindow::SetPluginFolder(nullptr);
        CMakeMovie::SetMenuTracker(nullptr);
        CMakeMovie::SetShellOpener(nullptr);
        CMakeMovie::SetRenderServer(nullptr, false);
        CPlatform::ClearFileAnswers();
        gCf = nullptr;
        NewDocumentTest::TearDown();
    }

    static bool Track(CMenu& menu, const C2iVector&, intptr_t, int32_t& position1)
    {
        tracked.clear();
        const CHolder hold(&menu);
        for (uint32_t i = 0; hold.IsHeld() && i < menu.Count(); ++i)
            tracked.emplace_back(menu.Entries()[i].Text());
        position1 = choose;
        return choose > 0;
    }
    static int32_t Opened(const char* path)
    {
        opened = path;
        return 0;
    }

    fs::path Plugins() const { return fs::path(folder.Path()) / "movies"; }
    fs::path Empty() const { return fs::path(folder.Path()) / "none"; }

    void SetAnimation(double rate, double duration, double now)
    {
        z3dCAnimManager& clock = Doc().Clock();
        ASSERT_EQ(clock.SetFrameRate(rate), 0);
        clock.SetDuration(&duration);
        clock.SetCurrentTime(&now, false);
    }
    int32_t Send(const char* name, const char* group = CMakeMovie::kTree)
    {
        return dialog->HandleUIMessage(
            CUIMessage(CUIMessage::kCommand, name, "", group, CUIMessage::kBroadcast));
    }
    std::vector<int32_t> Values() const
    {
        std::vector<int32_t> values;
        for (uint32_t i = 0; i < CMakeMovie::kFieldCount; ++i)
            values.push_back(dialog->FieldValue(i));
        return values;
    }
    std::string Shown(uint32_t field) { return FieldEdit(field)->Text(); }
    CTextEdit* FieldEdit(uint32_t field) { return dialog->TimeEdits().Entries()[field]; }
    bool On(const char* toggle) { return dialog->Toggle(toggle)->ImOpacity() != 0.0f; }
    std::vector<std::string> PostedNames()
    {
        std::vector<std::string> names;
        for (uint32_t i = 0; i < cf.PostedCount(); ++i)
            if (std::string(cf.Posted(i).group) == "doc window")
                names.emplace_back(cf.Posted(i).name);
        return names;
    }
    // Values typed into a field: the value, what the field then holds and whether it beeped.
    void Type(uint32_t field, double value) { dialog->TimeFieldChanged(CMakeMovie::FieldName(field), value); }

    static inline std::vector<std::string> tracked;
    static inline int32_t choose = 0;
    static inline std::string opened;
    ScratchFolder folder;
    ScratchStore store;
    CResourceEnv* file = nullptr;
    CResourceEnv* replaceFile = nullptr;
    std::unique_ptr<CReplaceMovie> replace;
    std::unique_ptr<CMakeMovie> dialog;
};

TEST(MovieTime, SplitsAndPatterns)
{
    struct SCase {
        double seconds;
        double rate;
        SMovieTime expected;
    };
    const SCase cases[] = {
        {10.5, 24.0, {0, 0, 10, 12}},
        {3725.52, 25.0, {1, 2, 5, 13}},
        {0.0, 30.0, {0, 0, 0, 0}},
        // Below one frame a second: frame 00, no division by zero.
        {7.0, 0.5, {0, 0, 7, 0}},
    };
    for (const SCase& c : cases) {
        const SMovieTime t = SplitMovieTime(c.seconds, c.rate);
        EXPECT_EQ((std::vector<int32_t> {t.hours, t.minutes, t.seconds, t.frame}),
            (std::vector<int32_t> {
                c.expected.hours, c.expected.minutes, c.expected.seconds, c.expected.frame}))
            << c.seconds << " at " << c.rate;
    }
    struct SName {
        const char* name;
        const char* pattern;
        const char* expected;
    };
    const SName names[] = {
        {"movie", ".avi", "movie.avi"},
        {"movie.avi", ".avi", "movie.avi"},
        {"movie.AVI", ".avi", "movie.AVI.avi"},
        {"shot0042.bmp", "0000.bmp", "shot0000.bmp"},
        {"shot", "0000.bmp", "shot0000.bmp"},
        {"shotx042.bmp", "0000.bmp", "shotx042.bmp0000.bmp"},
        {"movie", "", "movie"},
    };
    for (const SName& n : names)
        EXPECT_EQ(ApplyExtensionPattern(n.name, n.pattern), n.expected) << n.name << " " << n.pattern;
}

TEST_F(MakeMovieTest, RangeAndFieldLimits)
{
    ASSERT_EQ(dialog->Open(), 0);
    ASSERT_TRUE(dialog->Visible());
    EXPECT_EQ(CMakeMovie::Current(), dialog.get());
    // 0:00:10.12 at 24 fps.
    Type(CMakeMovie::kStartSecond, 10);
    Type(CMakeMovie::kStartFrame, 12);
    EXPECT_EQ(dialog->StartFrame(), 252);
    EXPECT_DOUBLE_EQ(dialog->StartTime(), 10.5);
    EXPECT_EQ(dialog->EndFrame(), 1440);

    struct SCase {
        uint32_t field;
        double typed;
        int32_t taken;
    };
    const SCase cases[] = {
        {CMakeMovie::kStartHour, 120, 99},
        {CMakeMovie::kStartMinute, 60, 59},
        {CMakeMovie::kEndSecond, 60, 59},
        {CMakeMovie::kEndSecond, 59, 59},
        {CMakeMovie::kEndFrame, 30, 23},
        {CMakeMovie::kStartFrame, -3, 0},
    };
    for (const SCase& c : cases) {
        // The longest range the fields show, 99:59:59.23, so that nothing is normalised.
        SetAnimation(24.0, 359999.99, 0.0);
        dialog->SetRange(CMakeMovie::kRangeWhole);
        dialog->ShowRange();
        const uint32_t before = px::BeepCount();
        Type(c.field, c.typed);
        EXPECT_EQ(dialog->FieldValue(c.field), c.taken) << c.field << " " << c.typed;
        const bool refused = c.taken != int32_t(c.typed);
        EXPECT_EQ(px::BeepCount() - before, refused ? 1u : 0u) << c.field << " " << c.typed;
        EXPECT_EQ(Shown(c.field), (c.taken < 10 ? "0" : "") + std::to_string(c.taken));
    }
    // At 25 fps 30 frames give 24.
    SetAnimation(25.0, 359999.99, 0.0);
    dialog->SetRange(CMakeMovie::kRangeWhole);
    Type(CMakeMovie::kStartFrame, 30);
    EXPECT_EQ(dialog->FieldValue(CMakeMovie::kStartFrame), 24);
    // At half a frame a second every frame is 0: a typed 3 gives 0 with a beep.
    SetAnimation(0.5, 359999.0, 0.0);
    dialog->SetRange(CMakeMovie::kRangeWhole);
    EXPECT_EQ(dialog->FieldValue(CMakeMovie::kEndFrame), 0);
    const uint32_t before = px::BeepCount();
    Type(CMakeMovie::kStartFrame, 3);
    EXPECT_EQ(dialog->FieldValue(CMakeMovie::kStartFrame), 0);
    EXPECT_EQ(px::BeepCount() - before, 1u);
    EXPECT_EQ(Shown(CMakeMovie::kStartFrame), "00");
}

TEST_F(MakeMovieTest, NormalisingRewritesOnlyChangedFields)
{
    SetAnimation(24.0, 60.0, 0.0);
    ASSERT_EQ(dialog->Open(), 0);
    struct SCase {
        const char* what;
        std::vector<int32_t> start;
        uint32_t field;
        int32_t typed;
        std::vector<int32_t> expected;
    };
    const SCase cases[] = {
        // A start beyond the duration moves start and end to it.
        {"start past the end of the animation", {0, 0, 0, 0, 0, 1, 0, 0}, CMakeMovie::kStartHour, 2,
            {0, 1, 0, 0, 0, 1, 0, 0}},
        // An end before the start moves the start to the end.
        {"end before start", {0, 0, 30, 0, 0, 0, 40, 0}, CMakeMovie::kEndSecond, 20,
            {0, 0, 20, 0, 0, 0, 20, 0}},
        // A start after the end moves the end to the start.
        {"start after end", {0, 0, 10, 0, 0, 0, 20, 0}, CMakeMovie::kStartSecond, 30,
            {0, 0, 30, 0, 0, 0, 30, 0}},
    };
    for (const SCase& c : cases) {
        for (uint32_t i = 0; i < CMakeMovie::kFieldCount; ++i) {
            dialog->TimeFieldChanged(CMakeMovie::FieldName(i), 0);
        }
        dialog->SetRange(CMakeMovie::kRangeWhole);
        const uint32_t fields[] = {CMakeMovie::kEndMinute, CMakeMovie::kEndHour, CMakeMovie::kEndSecond,
            CMakeMovie::kEndFrame, CMakeMovie::kStartFrame, CMakeMovie::kStartSecond,
            CMakeMovie::kStartMinute, CMakeMovie::kStartHour};
        // The fields set from the end, so that no step is normalised.
        for (uint32_t f : fields)
            Type(f, c.start[f]);
        ASSERT_EQ(Values(), c.start) << c.what;
        // What the user typed stays as typed; a one-digit text marks each field that must not be
        // written again.
        std::vector<int32_t> typed = c.start;
        typed[c.field] = c.typed;
        std::vector<std::string> marks;
        for (uint32_t i = 0; i < CMakeMovie::kFieldCount; ++i) {
            marks.push_back(std::to_string(typed[i]));
            FieldEdit(i)->SetText(marks.back().c_str());
        }
        const uint32_t before = px::BeepCount();
        Type(c.field, c.typed);
        EXPECT_EQ(Values(), c.expected) << c.what;
        EXPECT_EQ(px::BeepCount() - before, 1u) << c.what;
        for (uint32_t i = 0; i < CMakeMovie::kFieldCount; ++i) {
            const int32_t v = c.expected[i];
            const std::string rewritten = (v < 10 ? "0" : "") + std::to_string(v);
            EXPECT_EQ(Shown(i), v != typed[i] ? rewritten : marks[i]) << c.what << " field " << i;
        }
    }
}

TEST_F(MakeMovieTest, OpeningChoosesTheRange)
{
    struct SCase {
        double now;
        bool whole;
        std::vector<int32_t> expected;
    };
    const SCase cases[] = {
        {0.0, true, {0, 0, 0, 0, 0, 1, 0, 0}},
        {60.0, true, {0, 0, 0, 0, 0, 1, 0, 0}},
        {10.5, false, {0, 0, 10, 12, 0, 1, 0, 0}},
    };
    for (const SCase& c : cases) {
        SetAnimation(24.0, 60.0, c.now);
        ASSERT_EQ(dialog->Open(), 0);
        EXPECT_EQ(Values(), c.expected) << c.now;
        EXPECT_EQ(On("button duration"), c.whole) << c.now;
        EXPECT_FALSE(On("button working"));
        EXPECT_FALSE(On("button use network"));
        EXPECT_EQ(Shown(CMakeMovie::kEndMinute), "01");
        ASSERT_EQ(Send("cancel"), kUITaken);
        EXPECT_FALSE(dialog->Visible());
    }
    // A new document (the output name emptied) takes its title.
    Doc().SetTitle("Valley");
    dialog->m_movieRecord.image.header.text1[0] = '\0';
    ASSERT_EQ(dialog->Open(), 0);
    EXPECT_STREQ(dialog->m_baseName, "Valley");
    EXPECT_STREQ(dialog->OutputName(), "Valley.avi");
}

TEST_F(MakeMovieTest, FormatMenuAndPluginCalls)
{
    ASSERT_EQ(dialog->EnsureSetUp(), 0);
    ASSERT_EQ(dialog->FillFormatMenu(), 0);
    ASSERT_EQ(dialog->FormatMenu()->Count(), 4u);
    EXPECT_STREQ(dialog->m_formatName, "AVI Movie");
    EXPECT_EQ(dialog->m_formatIndex, 1);
    ASSERT_EQ(dialog->Open(), 0);
    EXPECT_STREQ(dialog->m_movieRecord.image.header.text4, "AVI Movie plain");
    // The menu sorted, the current format checked; choosing the third.
    choose = 3;
    gCalls.clear();
    ASSERT_EQ(dialog->ChooseFormat(C2iVector(100, 100)), 0);
    EXPECT_EQ(
        tracked, (std::vector<std::string> {"Animated GIF", "AVI Movie", "BMP Sequence", "Quick Frames"}));
    EXPECT_STREQ(dialog->m_formatName, "BMP Sequence");
    EXPECT_EQ(dialog->m_formatIndex, 2);
    ASSERT_EQ(gCalls.size(), 1u);
    EXPECT_EQ(gCalls[0].selector, QV_SEL_MOVIE_PATTERN);
    EXPECT_EQ(gCalls[0].pattern, "");
    EXPECT_STREQ(dialog->m_movieRecord.image.header.text3, "0000.bmp");
    EXPECT_STREQ(dialog->m_movieRecord.image.header.text4, "BMP Sequence plain");
    // The settings dialog runs with the modality count raised.
    gCalls.clear();
    const int32_t level = cf.ModalityLevel();
    ASSERT_EQ(Send("set compression"), kUITaken);
    ASSERT_EQ(gCalls.size(), 2u);
    EXPECT_EQ(gCalls[0].selector, QV_SEL_MOVIE_OPTIONS);
    EXPECT_EQ(gCalls[0].modality, level + 1);
    EXPECT_EQ(cf.ModalityLevel(), level);
    EXPECT_STREQ(dialog->m_movieRecord.image.header.text4, "BMP Sequence tuned");
    // Nothing chosen changes nothing.
    choose = 0;
    ASSERT_EQ(dialog->ChooseFormat(C2iVector(100, 100)), 0);
    EXPECT_STREQ(dialog->m_formatName, "BMP Sequence");
}

TEST_F(MakeMovieTest, WithoutMoviePlugins)
{
    CDocWindow::SetPluginFolder((Empty().string() + "/").c_str());
    ASSERT_EQ(dialog->Open(), 0);
    EXPECT_EQ(dialog->FormatMenu()->Count(), 0u);
    EXPECT_EQ(dialog->UpdateFormat(false), kErrNotFound);
    EXPECT_EQ(dialog->ChooseFormat(C2iVector(10, 10)), kErrNotFound);
    dialog->SetDestinationPath("");
    testing::internal::CaptureStderr();
    EXPECT_EQ(Send("ok"), kErrInvalidPath);
    EXPECT_NE(testing::internal::GetCapturedStderr().find(CMakeMovie::kNoLocation), std::string::npos);
    EXPECT_TRUE(dialog->Visible());
    EXPECT_EQ(cf.PostedCount(), 0u);
}

TEST_F(MakeMovieTest, DestinationAndReplacing)
{
    ASSERT_EQ(dialog->Open(), 0);
    choose = 3;
    ASSERT_EQ(dialog->ChooseFormat(C2iVector(100, 100)), 0);
    // Choosing "shot0042.bmp" gives the base name "shot" and the output name "shot0000.bmp".
    const std::string target = folder.Path() + "/shot0000.bmp";
    const std::string chosen = folder.Path() + "/shot0042.bmp";
    {
        std::ofstream(target) << "old movie";
    }
    CPlatform::QueueFileAnswer(chosen.c_str());
    ASSERT_EQ(Send("set loc"), kUITaken);
    EXPECT_STREQ(dialog->m_baseName, "shot");
    EXPECT_STREQ(dialog->OutputName(), "shot0000.bmp");
    EXPECT_FALSE(fs::exists(chosen));
    // A cancelled dialog changes nothing.
    CPlatform::QueueFileAnswer(nullptr);
    EXPECT_EQ(dialog->ChooseDestination(), kErrCancelled);
    EXPECT_STREQ(dialog->OutputName(), "shot0000.bmp");

    // "ok" with an existing destination asks first.
    ASSERT_EQ(Send("ok"), kUITaken);
    EXPECT_FALSE(dialog->Visible());
    ASSERT_EQ(PostedNames(), (std::vector<std::string> {"replace movie"}));
    EXPECT_EQ(dialog->DestinationPath(), target);
    ASSERT_EQ(Send("replace movie", "doc window"), kUITaken);
    EXPECT_TRUE(replace->Visible());
    // "rm cancel" returns to the dialog with its settings as they were.
    ASSERT_EQ(Send("rm cancel", CReplaceMovie::kTree), kUITaken);
    EXPECT_FALSE(replace->Visible());
    EXPECT_TRUE(dialog->Visible());
    EXPECT_STREQ(dialog->m_formatName, "BMP Sequence");
    EXPECT_STREQ(dialog->OutputName(), "shot0000.bmp");
    EXPECT_EQ(dialog->DestinationPath(), target);
    // Again, now replacing: "render movie" with the remembered class; the old file is still there.
    ASSERT_EQ(Send("ok"), kUITaken);
    ASSERT_EQ(Send("replace movie", "doc window"), kUITaken);
    ASSERT_EQ(Send("rm replace", CReplaceMovie::kTree), kUITaken);
    EXPECT_FALSE(replace->Visible());
    const std::vector<std::string> posted = PostedNames();
    ASSERT_FALSE(posted.empty());
    EXPECT_EQ(posted.back(), "render movie");
    EXPECT_STREQ(cf.Posted(cf.PostedCount() - 1).cls, "");
    EXPECT_EQ(dialog->m_wireframe, 0);
    EXPECT_TRUE(fs::exists(target));
    EXPECT_EQ(dialog->m_movieRecord.image.header.replaced, 0);
    // "open movie" opens the destination.
    ASSERT_EQ(Send("open movie"), kUITaken);
    EXPECT_EQ(opened, target);
}

TEST_F(MakeMovieTest, TheMovieIsOfferedBesideItsDocumentElseInTheHomeFolder)
{
    const char* kept = std::getenv("HOME");
    const std::string before = kept != nullptr ? kept : "";
    const std::string home = folder.Path() + "/home";
    const std::string scenes = folder.Path() + "/scenes";
    const auto offered = [this] {
        dialog->SetDestinationPath("");
        dialog->ShowDestination();
        const std::string path = dialog->DestinationPath();
        return path.substr(0, path.rfind('/'));
    };
    const uint32_t flags = window->Flags();
    window->Document().SetFileSpec(CFileSp((scenes + "/Valley.qv5").c_str()));
    const struct {
        bool untitled;
        const char* home;
        std::string folder;
    } kCases[] = {{false, home.c_str(), scenes}, {true, home.c_str(), home}, {true, "relative/home", "/tmp"}};
    for (const auto& c : kCases) {
        window->SetFlags(c.untitled ? flags | CDocWindow::kFlagUntitled : flags & ~CDocWindow::kFlagUntitled);
        setenv("HOME", c.home, 1);
        EXPECT_EQ(offered(), c.folder) << c.untitled << " " << c.home;
    }
    if (kept != nullptr)
        setenv("HOME", before.c_str(), 1);
    else
        unsetenv("HOME");
    window->SetFlags(flags);
}

TEST_F(MakeMovieTest, NetworkToggleWithoutRenderServer)
{
    ASSERT_EQ(dialog->Open(), 0);
    EXPECT_FALSE(dialog->NetrenderSettings()->Visible());
    ASSERT_EQ(Send("button use network"), kUITaken);
    EXPECT_FALSE(On("button use network"));
    EXPECT_FALSE(dialog->NetworkRendering());
    EXPECT_FALSE(dialog->NetrenderSettings()->Visible());
}

TEST_F(MakeMovieTest, RangeToggles)
{
    SetAnimation(24.0, 60.0, 10.5);
    Doc().Clock().SetRangeStartTime(5.0);
    Doc().Clock().SetRangeEndTime(20.0);
    ASSERT_EQ(dialog->Open(), 0);
    EXPECT_EQ(Values(), (std::vector<int32_t> {0, 0, 10, 12, 0, 1, 0, 0}));
    ASSERT_EQ(Send("button working"), kUITaken);
    EXPECT_TRUE(On("button working"));
    EXPECT_EQ(Values(), (std::vector<int32_t> {0, 0, 5, 0, 0, 0, 20, 0}));
    ASSERT_EQ(Send("button duration"), kUITaken);
    EXPECT_TRUE(On("button duration"));
    EXPECT_FALSE(On("button working"));
    EXPECT_EQ(Values(), (std::vector<int32_t> {0, 0, 0, 0, 0, 1, 0, 0}));
    ASSERT_EQ(Send("button duration"), kUITaken);
    EXPECT_FALSE(On("button duration"));
    EXPECT_EQ(Values(), (std::vector<int32_t> {0, 0, 10, 12, 0, 1, 0, 0}));
}

// Switched on, the toggle prepares the render server's job from a copy of the document; "ok" hands it
// the movie settings, and opening the dialog again drops it with its files.
TEST_F(MakeMovieTest, NetworkToggleStartsAJobFromACopyOfTheDocument)
{
    T55_ENTER_NET_NAMESPACE();
    {
        const CLoopbackServer loopback(folder.Path().c_str());
        CNarServer& server = *loopback.server;
        const CFileSp own = Doc().FileSpec();
        ASSERT_EQ(dialog->Open(), 0);
        ASSERT_EQ(Send("button use network"), kUITaken);
        EXPECT_TRUE(On("button use network"));
        EXPECT_TRUE(dialog->NetworkRendering());
        EXPECT_TRUE(window->NetworkRendering());
        EXPECT_TRUE(dialog->NetrenderSettings()->Visible());
        CNarDispatcher* job = server.NextJob();
        ASSERT_NE(job, nullptr);
        EXPECT_EQ(server.CurrentJob(), job);
        const std::string jobFolder = job->JobFolder();
        // The source is a scene file; the document keeps its own file.
        EXPECT_GT(fs::file_size(jobFolder + "source.qv5"), 0u);
        EXPECT_STREQ(Doc().FileSpec().Name(), own.Name());

        // "ok": the job takes the range and the render size.
        dialog->SetDestinationPath((folder.Path() + "/clip.avi").c_str());
        ASSERT_EQ(Send("ok"), kUITaken);
        EXPECT_EQ(job->StartFrame(), 0);
        EXPECT_EQ(job->EndFrame(), 24 * 60);
        EXPECT_EQ(job->FrameCount(), uint32_t(24 * 60 + 1));
        EXPECT_EQ(job->MovieRecord().image.width, 64);
        EXPECT_EQ(job->MovieRecord().image.height, 48);
        EXPECT_EQ(job->TilesPerFrame(), 1u);
        EXPECT_EQ(PostedNames().back(), "render movie");

        // Opened again, the dialog starts without network rendering: the job and its files go.
        ASSERT_EQ(dialog->Open(), 0);
        EXPECT_FALSE(window->NetworkRendering());
        EXPECT_FALSE(On("button use network"));
        EXPECT_EQ(server.NextJob(), nullptr);
        EXPECT_EQ(server.CurrentJob(), nullptr);
        EXPECT_FALSE(fs::exists(jobFolder));
        // Without a prepared job the movie command's network branch answers 1.
        EXPECT_EQ(window->RunNetworkMovie(), 1);
    }
}

// With the network choice the movie command renders nothing itself: without a render server, or
// with no job prepared on the dialog's server, it answers 1 and changes nothing.
TEST_F(MakeMovieTest, TheMovieCommandsNetworkBranchWithoutAJobAnswers1)
{
    z3dCAnimManager& clock = Doc().Clock();
    clock.SetAutoKey(false);
    const uint32_t firstFrame = clock.RangeStartFrame();
    const uint32_t lastFrame = clock.RangeEndFrame();
    const uint32_t now = clock.CurrentFrame();
    const auto untouched = [&] {
        EXPECT_TRUE(gMovieSelectors.empty());
        EXPECT_FALSE(clock.AutoKey());
        EXPECT_EQ(clock.RangeStartFrame(), firstFrame);
        EXPECT_EQ(clock.RangeEndFrame(), lastFrame);
        EXPECT_EQ(clock.CurrentFrame(), now);
        EXPECT_FALSE(window->FastDrawing());
    };
    CMakeMovie::SetRenderServer(nullptr);
    window->SetNetworkRendering(true);
    EXPECT_EQ(window->MakeMovie(true), 1);
    untouched();

    T55_ENTER_NET_NAMESPACE();
    {
        const CLoopbackServer loopback(folder.Path().c_str());
        EXPECT_EQ(window->MakeMovie(false), 1);
        untouched();
        EXPECT_EQ(loopback.server->JobCount(), 0u);
    }
}

// The movie command with network rendering on: the job the make-movie dialog prepared goes to the
// dialog's render server, two render client programs render its frames, and the movie plug-in gets
// every frame of the range, in order, rendered.
TEST_F(MakeMovieTest, TheMovieCommandsNetworkMovieReachesThePluginWithEveryFrame)
{
    T55_ENTER_NET_NAMESPACE();
    SetAnimation(2.0, 1.0, 0.0);
    std::vector<std::unique_ptr<CClientProcess>> clients;
    {
        // The clients the job reads from the client list when the toggle prepares it.
        std::ofstream list(folder.Path() + "/" + CNetFragProcServer::kClientListName, std::ios::binary);
        for (const int last : {2, 3}) {
            clients.push_back(
                std::make_unique<CClientProcess>(last, folder.Path() + "/c" + std::to_string(last)));
            ASSERT_TRUE(clients.back()->Ready());
            CClient client;
            client.SetAddress(htonl(0x7F000000u | uint32_t(last)));
            client.SetName(("client" + std::to_string(last)).c_str());
            uint8_t bytes[CClient::kRecordBytes];
            StoreClientRecord(client, bytes);
            list.write(reinterpret_cast<const char*>(bytes), sizeof bytes);
        }
    }
    const std::string plugins = Plugins().string() + "/";
    CLoopbackServer loopback(folder.Path().c_str(), std::make_shared<CNarPluginMovieOutput>(plugins.c_str()));
    ASSERT_EQ(dialog->Open(), 0);
    ASSERT_EQ(Send("button use network"), kUITaken);
    CNarDispatcher* job = loopback.server->NextJob();
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->ClientCount(), 2u);
    const std::string target = folder.Path() + "/clip.avi";
    dialog->SetDestinationPath(target.c_str());
    ASSERT_EQ(Send("ok"), kUITaken);
    ASSERT_EQ(job->FrameCount(), 3u);
    job->AddRef();
    ASSERT_EQ(window->MakeMovie(false), kErrNone);
    EXPECT_EQ(loopback.server->NextJob(), nullptr);
    EXPECT_EQ(loopback.server->JobCount(), 1u);
    // The job's thread writes the movie, then marks the job done.
    EXPECT_TRUE(Eventually([&] { return job->JobState() == CNetJobDispatcher::kJobDone; }));
    EXPECT_EQ(gMovieSelectors,
        (std::vector<int32_t> {QV_SEL_START, QV_SEL_WRITE, QV_SEL_WRITE, QV_SEL_WRITE, QV_SEL_FINISH}));
    EXPECT_EQ(gMovieFrames, (std::vector<std::pair<int32_t, bool>> {{0, true}, {1, true}, {2, true}}));
    job->ReleaseRef();
    loopback.queue.Deliver();
}

// Up and Down step a time field's value (10 with Shift); the decimal point moves on as Tab does.
TEST_F(MakeMovieTest, TimeFieldKeys)
{
    ASSERT_EQ(dialog->Open(), 0);
    CTextEdit* second = FieldEdit(CMakeMovie::kStartSecond);
    FocusField(dialog->TimeEdits(), second);
    second->SetText("5");
    const auto key = [&](CTextEdit* edit, uint32_t code, bool shift) {
        px::HeadlessSetKeyDown(px::kKeyShift, shift);
        static_cast<void>(edit->Notify(px::kWmKeyDown, code, 0));
        px::HeadlessResetInput();
    };
    key(second, 0x26, false);
    EXPECT_EQ(Shown(CMakeMovie::kStartSecond), "6");
    key(second, 0x26, true);
    EXPECT_EQ(Shown(CMakeMovie::kStartSecond), "16");
    key(second, 0x28, false);
    EXPECT_EQ(Shown(CMakeMovie::kStartSecond), "15");
    key(second, 0xBE, false);
    EXPECT_TRUE(FieldEdit(CMakeMovie::kStartFrame)->HasFocus());
    EXPECT_FALSE(second->HasFocus());
    key(FieldEdit(CMakeMovie::kStartFrame), 0x6E, true);
    EXPECT_TRUE(second->HasFocus());
}

// The options block a plug-in took through the host's allocation goes back through its free slot when
// the dialog goes.
TEST_F(MakeMovieTest, TheOptionsBlockGoesBackToTheHost)
{
    QVHostCallbacks callbacks {};
    FillHostCallbacks(callbacks);
    ASSERT_NE(callbacks.slot[17], nullptr);
    dialog.reset();
    // What the pool gets back when a dialog goes, with and without a block of 4000 bytes.
    const auto drop = [&](bool withBlock) {
        auto made = std::make_unique<CMakeMovie>(&cf, file);
        if (withBlock) {
            void* block = nullptr;
            EXPECT_EQ(reinterpret_cast<int32_t (*)(void**, int32_t)>(callbacks.slot[17])(&block, 4000),
                QV_RESULT_OK);
            made->m_movieRecord.image.header.optionData = block;
            made->m_movieRecord.image.header.optionSize = 4000;
        }
        const size_t before = CMemPool::Objects()->Used();
        made.reset();
        return before - CMemPool::Objects()->Used();
    };
    const size_t plain = drop(false);
    EXPECT_GE(drop(true), plain + 4000);
}

} // namespace
