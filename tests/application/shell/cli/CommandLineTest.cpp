// The program run from the command line without a display: each scene named is opened, rendered
// and stored beside itself, and the exit status says whether every one was.
#include "tests/application/shell/cli/SceneCopies.h"
#include "tests/framework/foundation/ScratchFolder.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace clitest;

namespace {

// Small pictures keep the runs short.
constexpr int32_t kWidth = 48;
constexpr int32_t kHeight = 36;
constexpr uint32_t kBlockDriver = 0x4000;
constexpr int32_t kFinished = -1;
// Land and water in daylight have a channel at least this bright (their shade stays below it);
// the haze's white has every channel at or above the white level.
constexpr int kLitLevel = 105;
constexpr int kWhiteLevel = 200;

struct SColour {
    double b = 0;
    double g = 0;
    double r = 0;
};

// The mean colour of rows first to last - 1.
SColour MeanOfRows(const SPicture& p, int32_t first, int32_t last)
{
    SColour mean;
    const double n = double(last - first) * p.width;
    for (int32_t y = first; y < last; ++y)
        for (int32_t x = 0; x < p.width; ++x) {
            const size_t at = (size_t(y) * size_t(p.width) + size_t(x)) * 3;
            mean.b += p.pixels[at] / n;
            mean.g += p.pixels[at + 1] / n;
            mean.r += p.pixels[at + 2] / n;
        }
    return mean;
}

class CommandLine : public testing::Test {
protected:
    std::string Path(const std::string& name) const { return folder / name; }
    // A small copy of the default document (or of source) as name.
    void Scene(const std::string& name, uint32_t options = 0, int32_t width = kWidth,
        int32_t height = kHeight, const std::string& source = T55_DEFAULT_SCENE)
    {
        std::filesystem::create_directories(std::filesystem::path(Path(name)).parent_path());
        ASSERT_EQ(CopyScene(source, Path(name), width, height, options), 0) << name;
    }
    // The picture beside the scene: "BM", 24 bits, the scene's size, sky above the land.
    void ExpectRendered(const std::string& scene, int32_t width = kWidth, int32_t height = kHeight)
    {
        const std::string bmp = Path(scene.substr(0, scene.size() - 4) + ".bmp");
        SPicture picture;
        ASSERT_TRUE(ReadPicture(bmp, picture)) << bmp;
        EXPECT_EQ(picture.magic, "BM");
        EXPECT_EQ(picture.bitsPerPixel, 24u);
        ASSERT_EQ(picture.width, width);
        ASSERT_EQ(picture.height, height);
        const int32_t band = height / 8;
        const SColour top = MeanOfRows(picture, 0, band);
        const SColour land = MeanOfRows(picture, height * 2 / 5, height * 3 / 5);
        // The sky above is day sky, its high cloud lit from above: bright, and never warmer than it
        // is blue; the island across the middle is much darker (the water below reflects the sky).
        EXPECT_GT(top.r + top.g + top.b, 3 * 200.0) << scene;
        EXPECT_GE(top.b + 4, top.r) << scene;
        EXPECT_LT(land.r + land.g + land.b, top.r + top.g + top.b - 150) << scene;
        const SColour all = MeanOfRows(picture, 0, height);
        EXPECT_LT(all.r + all.g + all.b, 3 * 250.0) << scene << " is all white";
        int32_t state = 0;
        ASSERT_EQ(StoredRenderState(Path(scene), state), 0);
        EXPECT_EQ(state, kFinished) << scene;
    }

    ScratchFolder folder;
};

TEST_F(CommandLine, ASceneIsRenderedAndItsPictureStoredBesideIt)
{
    struct SCase {
        const char* name;
        uint32_t options;
    };
    for (const SCase& c : {SCase {"pass.qv5", 0}, SCase {"driver.qv5", kBlockDriver}}) {
        Scene(c.name, c.options);
        EXPECT_EQ(RunTelmo(folder.Path(), {c.name}), 0) << c.name;
        ExpectRendered(c.name);
    }
}

TEST_F(CommandLine, OneCoreAndEveryCoreWriteTheSamePicture)
{
    Scene("a.qv5", 0, 96, 72);
    Scene("b.qv5", 0, 96, 72);
    ASSERT_EQ(RunTelmo(folder.Path(), {"a.qv5"}, {"taskset", "-c", "0"}), 0);
    ASSERT_EQ(RunTelmo(folder.Path(), {"b.qv5"}), 0);
    const std::string a = FileBytes(Path("a.bmp"));
    EXPECT_FALSE(a.empty());
    EXPECT_TRUE(a == FileBytes(Path("b.bmp")));
}

// The default scene and the anchor landscape of the speed comparisons (a 513 x 513 terrain coloured by
// altitude, water, balls, a box, the sun, haze and ground fog, anti-aliased) give their reference
// pictures byte for byte, on one core and on every core, so no change made for speed moves a byte.
// T55_WRITE_REFERENCE=1 writes the references again.
TEST_F(CommandLine, TheDefaultSceneAndTheAnchorRenderTheirReferencePictures)
{
    struct SCase {
        const char* name;
        std::string source;
        int32_t width;
        int32_t height;
    };
    const std::string data = T55_CLI_DATA;
    const bool write = [] {
        const char* w = std::getenv("T55_WRITE_REFERENCE");
        return w != nullptr && w[0] == '1';
    }();
    for (const SCase& c : {SCase {"DefaultScene", T55_DEFAULT_SCENE, 96, 72},
             SCase {"Anchor", data + "/Anchor.qv5", 160, 120}}) {
        const std::string one = std::string(c.name) + "-one.qv5";
        const std::string every = std::string(c.name) + "-every.qv5";
        Scene(one, 0, c.width, c.height, c.source);
        Scene(every, 0, c.width, c.height, c.source);
        ASSERT_EQ(RunTelmo(folder.Path(), {one}, {"taskset", "-c", "0"}), 0) << c.name;
        ASSERT_EQ(RunTelmo(folder.Path(), {every}), 0) << c.name;
        const std::string picture = FileBytes(Path(std::string(c.name) + "-one.bmp"));
        const std::string reference = data + "/" + c.name + ".bmp";
        if (write)
            std::filesystem::copy_file(Path(std::string(c.name) + "-one.bmp"), reference,
                std::filesystem::copy_options::overwrite_existing);
        EXPECT_FALSE(picture.empty()) << c.name;
        EXPECT_TRUE(picture == FileBytes(reference)) << c.name << " on one core";
        EXPECT_TRUE(FileBytes(Path(std::string(c.name) + "-every.bmp")) == FileBytes(reference))
            << c.name << " on every core";
    }
    if (write)
        GTEST_SKIP() << "references written";
}

TEST_F(CommandLine, EveryNamedSceneIsRenderedInOrder)
{
    Scene("a.qv5");
    Scene("b.qv5");
    ASSERT_EQ(RunTelmo(folder.Path(), {"a.qv5", "b.qv5"}), 0);
    ExpectRendered("a.qv5");
    ExpectRendered("b.qv5");
    struct stat a { };
    struct stat b { };
    ASSERT_EQ(::stat(Path("a.bmp").c_str(), &a), 0);
    ASSERT_EQ(::stat(Path("b.bmp").c_str(), &b), 0);
    EXPECT_LE(a.st_mtim.tv_sec * 1000000000LL + a.st_mtim.tv_nsec,
        b.st_mtim.tv_sec * 1000000000LL + b.st_mtim.tv_nsec);
}

TEST_F(CommandLine, APathWithBlanksIsOneFileQuotedOrNot)
{
    // One argument as a quoting shell passes it, and the same path split at its blanks.
    const std::vector<std::vector<std::string>> lines
        = {{"my scenes/a scene.qv5"}, {"my", "scenes/a", "scene.qv5"}};
    for (const auto& line : lines) {
        Scene("my scenes/a scene.qv5");
        std::filesystem::remove(Path("my scenes/a scene.bmp"));
        EXPECT_EQ(RunTelmo(folder.Path(), line), 0) << line.size();
        ExpectRendered("my scenes/a scene.qv5");
    }
}

TEST_F(CommandLine, AMissingFileFailsTheRunAfterTheFilesBeforeItAreRendered)
{
    Scene("a.qv5");
    EXPECT_NE(RunTelmo(folder.Path(), {"a.qv5", "missing.qv5"}), 0);
    ExpectRendered("a.qv5");
    // A name is never taken as a pattern.
    Scene("b.qv5");
    EXPECT_NE(RunTelmo(folder.Path(), {"b*.qv5"}), 0);
    EXPECT_FALSE(std::filesystem::exists(Path("b.bmp")));
}

// A scene that is cut short, and a file that is neither a scene nor a picture: each failure is told
// in words on standard error with where the file went wrong, the run fails and the files are left
// as they were, with no picture beside them.
TEST_F(CommandLine, ADamagedSceneIsToldInWordsAndLeftAsItWas)
{
    Scene("whole.qv5");
    const std::string whole = FileBytes(Path("whole.qv5"));
    const size_t cut = whole.size() / 2;
    ScratchFolder::Write(Path("cut.qv5"), whole.substr(0, cut));
    ScratchFolder::Write(Path("notes.qv5"), "Notes, not a scene.\n");
    const std::vector<std::string> logged {"bash", "-c", "exec \"$0\" \"$@\" 2>errors.log"};
    struct SCase {
        const char* name;
        std::string words;
    };
    for (const SCase& c : {SCase {"cut.qv5", "cut.qv5\" is damaged at byte " + std::to_string(cut) + ";"},
             SCase {"notes.qv5", "notes.qv5\" is neither a scene nor a picture;"}}) {
        SCOPED_TRACE(c.name);
        const std::string before = FileBytes(Path(c.name));
        EXPECT_EQ(RunTelmo(folder.Path(), {c.name}, logged), 1);
        const std::string errors = FileBytes(Path("errors.log"));
        EXPECT_NE(errors.find(c.words + " it was not rendered and is left as it was."), std::string::npos)
            << errors;
        EXPECT_TRUE(FileBytes(Path(c.name)) == before);
        const std::string stem = std::string(c.name).substr(0, std::strlen(c.name) - 4);
        EXPECT_FALSE(std::filesystem::exists(Path(stem + ".bmp")));
    }
}

// The document a new user sees first looks through its own camera at a landscape: below the horizon
// the picture is land and water in daylight, neither the haze's white nor shadow.
TEST_F(CommandLine, TheDefaultSceneIsALandscapeSeenThroughItsCamera)
{
    std::string camera;
    ASSERT_EQ(StoredActiveCamera(T55_DEFAULT_SCENE, camera), 0);
    EXPECT_EQ(camera, "perspective");

    constexpr int32_t kSide = 96;
    constexpr int32_t kRows = 72;
    Scene("default.qv5", 0, kSide, kRows);
    ASSERT_EQ(RunTelmo(folder.Path(), {"default.qv5"}), 0);
    ExpectRendered("default.qv5", kSide, kRows);
    SPicture picture;
    ASSERT_TRUE(ReadPicture(Path("default.bmp"), picture));
    int32_t lit = 0;
    for (int32_t y = kRows / 2; y < kRows; ++y)
        for (int32_t x = 0; x < kSide; ++x) {
            const size_t at = (size_t(y) * kSide + size_t(x)) * 3;
            const int b = picture.pixels[at];
            const int g = picture.pixels[at + 1];
            const int r = picture.pixels[at + 2];
            const int brightest = std::max({r, g, b});
            const int darkest = std::min({r, g, b});
            if (brightest >= kLitLevel && darkest < kWhiteLevel)
                ++lit;
        }
    EXPECT_GT(lit, kSide * (kRows / 2) * 3 / 4) << lit << " of " << kSide * (kRows / 2);
}

TEST_F(CommandLine, ARunWithoutARuntimeFolderFallsBackWithoutADriversError)
{
    Scene("a.qv5");
    ASSERT_EQ(RunTelmoWithoutRuntimeFolder(folder.Path(), {"a.qv5"}, Path("errors.txt")), 0);
    ExpectRendered("a.qv5");
    const std::string errors = FileBytes(Path("errors.txt"));
    EXPECT_EQ(errors.find("XDG_RUNTIME_DIR"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("error:"), std::string::npos) << errors;
}

TEST_F(CommandLine, ASecondCopyHandsItsFileToTheRunningOne)
{
    // The first picture is large enough that the second copy starts while it renders.
    Scene("first.qv5", 0, 540, 405);
    Scene("second.qv5");
    const int first = StartTelmo(folder.Path(), {"first.qv5"});
    ASSERT_GT(first, 0);
    // The first copy listens once its socket is there.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool listening = false;
    while (!listening && std::chrono::steady_clock::now() < end) {
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(Path(".runtime"), ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            listening = listening || it->is_socket();
        if (!listening)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(listening);
    EXPECT_EQ(RunTelmo(folder.Path(), {"second.qv5"}), 0);
    EXPECT_EQ(WaitTelmo(first), 0);
    ExpectRendered("first.qv5", 540, 405);
    ExpectRendered("second.qv5");
}

TEST_F(CommandLine, AFinishedSceneSucceedsAndKeepsItsPicture)
{
    Scene("a.qv5");
    ASSERT_EQ(RunTelmo(folder.Path(), {"a.qv5"}), 0);
    const std::string picture = FileBytes(Path("a.bmp"));
    const std::string scene = FileBytes(Path("a.qv5"));
    Scene("b.qv5");
    // The finished scene goes first: the file after it is rendered all the same.
    EXPECT_EQ(RunTelmo(folder.Path(), {"a.qv5", "b.qv5"}), 0);
    EXPECT_TRUE(FileBytes(Path("a.bmp")) == picture);
    EXPECT_TRUE(FileBytes(Path("a.qv5")) == scene);
    ExpectRendered("b.qv5");
}

TEST_F(CommandLine, APictureThatCannotBeWrittenFailsTheRunAndLeavesTheScene)
{
    // A folder in the picture's place stops its writing whoever runs the test; a folder without
    // write permission does so only for a user other than root.
    Scene("blocked.qv5");
    std::filesystem::create_directory(Path("blocked.bmp"));
    const std::string scene = FileBytes(Path("blocked.qv5"));
    EXPECT_NE(RunTelmo(folder.Path(), {"blocked.qv5"}), 0);
    EXPECT_TRUE(FileBytes(Path("blocked.qv5")) == scene);
    int32_t state = 0;
    EXPECT_EQ(StoredRenderState(Path("blocked.qv5"), state), 0);
    EXPECT_NE(state, kFinished);
    if (::geteuid() != 0) {
        Scene("locked/a.qv5");
        const std::string locked = FileBytes(Path("locked/a.qv5"));
        ASSERT_EQ(::chmod(Path("locked").c_str(), 0555), 0);
        EXPECT_NE(RunTelmo(folder.Path(), {"locked/a.qv5"}), 0);
        ::chmod(Path("locked").c_str(), 0755);
        EXPECT_TRUE(FileBytes(Path("locked/a.qv5")) == locked);
        EXPECT_FALSE(std::filesystem::exists(Path("locked/a.bmp")));
    }
}

// Under a file-size limit the program is not ended by the signal: the failed write is reported, the
// run fails, and the scene is left as its old bytes or its complete new ones with nothing beside it.
TEST_F(CommandLine, AFileSizeLimitFailsTheRunWithAMessage)
{
    Scene("limited.qv5");
    const std::string scene = FileBytes(Path("limited.qv5"));
    // The limit in kilobytes, below the paging file's first growth; the paging files in a folder of
    // the test's.
    std::filesystem::create_directory(Path("scratch"));
    const std::vector<std::string> limited {
        "bash", "-c", "ulimit -f 64 && TMPDIR=\"" + Path("scratch") + "\" exec \"$0\" \"$@\" 2>errors.log"};
    EXPECT_EQ(RunTelmo(folder.Path(), {"limited.qv5"}, limited), 1);
    const std::string errors = FileBytes(Path("errors.log"));
    EXPECT_NE(errors.find("The disk is full; what was being written was not stored"), std::string::npos)
        << errors;
    // The old bytes, or a whole scene that reads.
    if (FileBytes(Path("limited.qv5")) != scene) {
        int32_t state = 0;
        EXPECT_EQ(StoredRenderState(Path("limited.qv5"), state), 0);
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
    // A finished scene stores nothing: the paging file's failed write alone fails the run, and the
    // message names the file and its folder. The scene and its picture stay whole.
    Scene("finished.qv5");
    ASSERT_EQ(RunTelmo(folder.Path(), {"finished.qv5"}), 0);
    const std::string picture = FileBytes(Path("finished.bmp"));
    const std::string finished = FileBytes(Path("finished.qv5"));
    EXPECT_EQ(RunTelmo(folder.Path(), {"finished.qv5"}, limited), 1);
    const std::string told = FileBytes(Path("errors.log"));
    EXPECT_NE(told.find("The scratch file \"t5spool"), std::string::npos) << told;
    EXPECT_NE(
        told.find(".tmp\" in the folder \"" + Path("scratch") + "\" could not be written. The disk is full;"),
        std::string::npos)
        << told;
    EXPECT_TRUE(FileBytes(Path("finished.bmp")) == picture);
    EXPECT_TRUE(FileBytes(Path("finished.qv5")) == finished);
}

// A scene that opens without one of its objects would render a picture without it and be marked
// finished: it is not rendered, the run fails naming the scene and what is missing, the scene and its
// picture stay as they were, and the file after it is rendered all the same.
TEST_F(CommandLine, ASceneMissingAnObjectFailsTheRunAndIsLeftAsItWas)
{
    Scene("damaged.qv5");
    ASSERT_EQ(RunTelmo(folder.Path(), {"damaged.qv5"}), 0);
    Scene("damaged.qv5");
    int32_t terrain = 0;
    ASSERT_EQ(DamageFirstObject(Path("damaged.qv5"), "C3dHeightField", terrain), 0);
    const std::string scene = FileBytes(Path("damaged.qv5"));
    const std::string picture = FileBytes(Path("damaged.bmp"));
    Scene("after.qv5");
    const std::vector<std::string> logged {"bash", "-c", "exec \"$0\" \"$@\" 2>errors.log"};
    EXPECT_EQ(RunTelmo(folder.Path(), {"damaged.qv5", "after.qv5"}, logged), 1);
    const std::string told = FileBytes(Path("errors.log"));
    EXPECT_NE(told.find("\"" + Path("damaged.qv5")
                  + "\" opened without an object that could not be read (C3dHeightField, resource "
                  + std::to_string(terrain) + ", error "),
        std::string::npos)
        << told;
    EXPECT_NE(told.find("); it was not rendered and is left as it was."), std::string::npos) << told;
    EXPECT_TRUE(FileBytes(Path("damaged.qv5")) == scene);
    EXPECT_TRUE(FileBytes(Path("damaged.bmp")) == picture);
    ExpectRendered("after.qv5");
}

// Temporary files an ended save left beside a scene go at the next start; one changed since the start
// (a save going on) and files of other names stay.
TEST_F(CommandLine, TemporaryFilesLeftBesideASceneGoAtTheNextStart)
{
    Scene("left/a.qv5");
    const auto past = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    const auto future = std::filesystem::file_time_type::clock::now() + std::chrono::hours(1);
    for (const char* name :
        {"left/pelAb12Cd.tmp", "left/pel000000.tmp", "left/pelAb12Ce.tmp", "left/notes.tmp"}) {
        ScratchFolder::Write(Path(name), "part of a scene");
        std::filesystem::last_write_time(
            Path(name), std::string(name) == "left/pelAb12Ce.tmp" ? future : past);
    }
    EXPECT_EQ(RunTelmo(folder.Path(), {"left/a.qv5"}), 0);
    ExpectRendered("left/a.qv5");
    EXPECT_FALSE(std::filesystem::exists(Path("left/pelAb12Cd.tmp")));
    EXPECT_FALSE(std::filesystem::exists(Path("left/pel000000.tmp")));
    EXPECT_TRUE(std::filesystem::exists(Path("left/pelAb12Ce.tmp")));
    EXPECT_TRUE(std::filesystem::exists(Path("left/notes.tmp")));
}

} // namespace
