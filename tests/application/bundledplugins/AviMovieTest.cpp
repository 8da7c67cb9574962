#include "application/plugins/MovieRecordStore.h"
#include "tests/application/bundledplugins/BundledPlugins.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using bundled::CPluginLibrary;
using bundled::Host;

namespace {

// These are the plug-in's own format indices, in the order in which it names its formats. They
// also serve as host indices, since SetUp enters the formats in that order.
constexpr int32_t kMotionJpeg = 0;
constexpr int32_t kDraft = 1;
constexpr int32_t kUncompressed = 2;

class AviMovie : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(plugin.IsLoaded());
        ASSERT_FALSE(folder.Path().empty());
        // Has to follow the construction of plugin, which resets the host state and with it the
        // format list.
        plugin.EnterFormats(3);
    }

    QVMovieRecord Record(
        int32_t format, int32_t width, int32_t height, float rate, const char* name = "m.avi")
    {
        return bundled::MovieRecord(format, width, height, rate, folder.File(name));
    }
    // Changes r in place and leaves its pixel pointer on the caller's vector, so a later direct
    // call must not use r after that vector is gone. The result is returned unchecked, because
    // some tests expect a refusal.
    int32_t Frame(QVMovieRecord& r, std::vector<uint32_t>& pixels, int32_t movieFrame)
    {
        r.image.pixels = pixels.data();
        r.movieFrame = movieFrame;
        r.frameNumber = movieFrame;
        return plugin.Call(QV_SEL_WRITE, &r);
    }
    // Starts, writes the pattern at each movie frame and finishes; the RGB of the frames sent.
    std::vector<std::vector<uint8_t>> Write(QVMovieRecord& r, const std::vector<int32_t>& movieFrames)
    {
        // Uses EXPECT and not ASSERT throughout, since ASSERT can only return from a void
        // function.
        std::vector<std::vector<uint8_t>> sent;
        EXPECT_EQ(plugin.Call(QV_SEL_START, &r), QV_RESULT_OK);
        for (int32_t f : movieFrames) {
            std::vector<uint32_t> pixels = bundled::Pattern(r.image.width, r.image.height, f);
            EXPECT_EQ(Frame(r, pixels, f), QV_RESULT_OK) << "frame " << f;
            sent.push_back(bundled::Rgb(pixels));
        }
        EXPECT_EQ(plugin.Call(QV_SEL_FINISH, &r), QV_RESULT_OK);
        return sent;
    }

    // Declared before plugin, so it is destroyed after it: the plug-in gets its close call while
    // the folder still exists.
    bundled::CTempFolder folder;
    CPluginLibrary plugin {"AviMovie.qvm", QV_MOVIE_ENTRY};
};

// The average difference per byte, for frames that went through lossy compression. {10, 20}
// against {13, 19} gives (3 + 1) / 2 = 2. Frames of different size, or empty ones, give 1e9, which
// fails any of the limits used here.
double MeanAbsoluteError(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    if (a.size() != b.size() || a.empty())
        return 1e9;
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i)
        sum += std::abs(int(a[i]) - int(b[i]));
    return sum / double(a.size());
}

TEST_F(AviMovie, OpensWithItsVersionsAndNamesThreeAviFormats)
{
    EXPECT_EQ(plugin.info.version[0], 1u);
    EXPECT_EQ(plugin.info.version[1], 2u);
    EXPECT_EQ(plugin.info.minHost[0], 5u);
    EXPECT_EQ(plugin.info.minHost[1], 5u);
    EXPECT_EQ(plugin.info.minHost[2], 0u);
    QVIOHeader h = {};
    ASSERT_EQ(plugin.Call(QV_SEL_FORMAT_COUNT, &h), QV_RESULT_OK);
    // The count comes back in formatIndex, the same field that selects a format in the next call.
    ASSERT_EQ(h.formatIndex, 3);
    const char* names[] = {"AVI Motion JPEG", "AVI Motion JPEG (draft)", "AVI uncompressed"};
    for (int32_t i = 0; i < 3; ++i) {
        // Cleared on each round so that a text left from the format before cannot pass the checks.
        h = {};
        h.formatIndex = i;
        ASSERT_EQ(plugin.Call(QV_SEL_FORMAT_INFO, &h), QV_RESULT_OK);
        EXPECT_STREQ(h.text1, names[i]);
        EXPECT_STREQ(h.text2, names[i]);
        EXPECT_STREQ(h.text3, ".avi");
    }
    h = {};
    // One past the last format: the call is refused and the name stays empty.
    h.formatIndex = 3;
    EXPECT_EQ(plugin.Call(QV_SEL_FORMAT_INFO, &h), QV_RESULT_INDEX_RANGE);
    EXPECT_STREQ(h.text1, "");
    h = {};
    EXPECT_EQ(plugin.Call(QV_SEL_PLUGIN_NAME, &h), QV_RESULT_OK);
    EXPECT_STREQ(h.text1, "AVI Movie");
}

TEST_F(AviMovie, TenFramesDecodeBackWithTheirSizeAndRate)
{
    for (int32_t format : {kMotionJpeg, kDraft, kUncompressed}) {
        QVMovieRecord r = Record(format, 320, 240, 15.0f);
        const std::vector<std::vector<uint8_t>> sent = Write(r, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
        const bundled::SDecodedMovie movie = bundled::DecodeMovie(r.image.header.path);
        ASSERT_TRUE(movie.opened) << format;
        EXPECT_EQ(movie.codec, format == kUncompressed ? "rawvideo" : "mjpeg");
        EXPECT_EQ(movie.width, 320);
        EXPECT_EQ(movie.height, 240);
        EXPECT_EQ(movie.rateNum, 15);
        EXPECT_EQ(movie.rateDen, 1);
        ASSERT_EQ(movie.frames.size(), 10u) << format;
        for (size_t i = 0; i < 10; ++i) {
            EXPECT_EQ(movie.pts[i], int64_t(i));
            // Uncompressed frames must match byte for byte. The JPEG formats lose detail, and the
            // draft, at quality 50 instead of 90, is allowed the larger error.
            if (format == kUncompressed)
                EXPECT_TRUE(movie.frames[i] == sent[i]) << "frame " << i;
            else if (format == kMotionJpeg)
                EXPECT_LT(MeanAbsoluteError(movie.frames[i], sent[i]), 3.0) << "frame " << i;
            else
                EXPECT_LT(MeanAbsoluteError(movie.frames[i], sent[i]), 8.0) << "frame " << i;
        }
    }
}

TEST_F(AviMovie, UncompressedRowsOfAnyWidthComeBackExactly)
{
    // 3 x 13 bytes per row need padding to whole words in the file.
    QVMovieRecord r = Record(kUncompressed, 13, 5, 25.0f);
    // A row takes 39 bytes and is padded to 40. If the padding were left out or counted as pixels,
    // the rows would shift against each other and the exact comparison would fail.
    const std::vector<std::vector<uint8_t>> sent = Write(r, {0, 1});
    const bundled::SDecodedMovie movie = bundled::DecodeMovie(r.image.header.path);
    ASSERT_EQ(movie.frames.size(), 2u);
    EXPECT_TRUE(movie.frames[0] == sent[0]);
    EXPECT_TRUE(movie.frames[1] == sent[1]);
}

TEST_F(AviMovie, FrameRatesAreStoredAsFractions)
{
    struct SRate {
        float rate;
        int32_t num;
        int32_t den;
    };
    // 29.97f is only near 30000/1001 = 29.97003, so the plug-in has to find the broadcast fraction
    // from a rounded value. 12.5 has to become 25/2 and not a rounded whole rate.
    for (const SRate& c : {SRate {29.97f, 30000, 1001}, SRate {23.976f, 24000, 1001},
             SRate {59.94f, 60000, 1001}, SRate {12.5f, 25, 2}, SRate {30.0f, 30, 1}}) {
        QVMovieRecord r = Record(kDraft, 32, 16, c.rate);
        Write(r, {0, 1});
        const bundled::SDecodedMovie movie = bundled::DecodeMovie(r.image.header.path);
        EXPECT_EQ(movie.rateNum, c.num) << c.rate;
        EXPECT_EQ(movie.rateDen, c.den) << c.rate;
    }
}

TEST_F(AviMovie, SkippedMovieFramesKeepTheirTimeStamps)
{
    for (int32_t format : {kMotionJpeg, kUncompressed}) {
        QVMovieRecord r = Record(format, 64, 48, 15.0f);
        // Movie frame 2 is never sent. The decoder has to report time stamps 0, 1 and 3, so the
        // last frame must not move up into the gap.
        Write(r, {0, 1, 3});
        const bundled::SDecodedMovie movie = bundled::DecodeMovie(r.image.header.path);
        EXPECT_EQ(movie.pts, (std::vector<int64_t> {0, 1, 3})) << format;
    }
}

TEST_F(AviMovie, SettingsGiveThePatternTheTextAndTheOptionsBlock)
{
    QVMovieRecord r = Record(kMotionJpeg, 32, 16, 15.0f);
    std::snprintf(r.image.header.text3, sizeof r.image.header.text3, "stale");
    EXPECT_EQ(plugin.Call(QV_SEL_MOVIE_OPTIONS, &r), QV_RESULT_OK);
    // Emptied so that the extension checked below can only come from the pattern call.
    r.image.header.text3[0] = 0;
    ASSERT_EQ(plugin.Call(QV_SEL_MOVIE_PATTERN, &r), QV_RESULT_OK);
    EXPECT_STREQ(r.image.header.text3, ".avi");
    EXPECT_STREQ(r.image.header.text4, "Motion JPEG, quality 90");
    // The block comes from the host's slot 17, hence the one allocation, and holds a single 32-bit
    // quality.
    ASSERT_NE(r.image.header.optionData, nullptr);
    ASSERT_EQ(r.image.header.optionSize, 4);
    int32_t quality = 0;
    std::memcpy(&quality, r.image.header.optionData, 4);
    EXPECT_EQ(quality, 90);
    EXPECT_EQ(Host().allocations, 1);

    // Another format of this plug-in keeps the block and changes its word.
    r.image.header.formatIndex = kDraft;
    ASSERT_EQ(plugin.Call(QV_SEL_MOVIE_PATTERN, &r), QV_RESULT_OK);
    EXPECT_STREQ(r.image.header.text4, "Motion JPEG, quality 50");
    std::memcpy(&quality, r.image.header.optionData, 4);
    EXPECT_EQ(quality, 50);
    EXPECT_EQ(Host().allocations, 1);

    // Another plug-in's block is given back through slot 18 and replaced.
    void* foreign = nullptr;
    // The slots hold untyped callbacks, so each is cast back to its real signature before the
    // call. This is allocation 2, made directly by the test.
    reinterpret_cast<int32_t (*)(void**, int32_t)>(plugin.callbacks.slot[17])(&foreign, 16);
    void* ours = r.image.header.optionData;
    // Free number 1. The pattern call below frees the foreign block, number 2, and allocates a new
    // one, number 3. Its size of 16 instead of 4 marks the block as not the plug-in's.
    reinterpret_cast<int32_t (*)(void*)>(plugin.callbacks.slot[18])(ours);
    r.image.header.optionData = foreign;
    r.image.header.optionSize = 16;
    r.image.header.formatIndex = kUncompressed;
    ASSERT_EQ(plugin.Call(QV_SEL_MOVIE_PATTERN, &r), QV_RESULT_OK);
    EXPECT_EQ(Host().frees, 2);
    EXPECT_EQ(Host().allocations, 3);
    EXPECT_EQ(r.image.header.optionSize, 4);
    EXPECT_STREQ(r.image.header.text4, "Uncompressed, 24-bit RGB");
    // The test gives the last block back itself, since the record does not own it.
    reinterpret_cast<int32_t (*)(void*)>(plugin.callbacks.slot[18])(r.image.header.optionData);
}

TEST_F(AviMovie, StoredRecordWithItsShippedOptionsWritesTheSameMovie)
{
    QVMovieRecord r = Record(kDraft, 48, 32, 15.0f, "first.avi");
    ASSERT_EQ(plugin.Call(QV_SEL_MOVIE_PATTERN, &r), QV_RESULT_OK);
    // A quality of the user's own in the block.
    const int32_t quality = 75;
    std::memcpy(r.image.header.optionData, &quality, 4);
    std::vector<uint8_t> stored(QV_STORED_MOVIE_RECORD_SIZE);
    ASSERT_EQ(QVStoreMovieRecord(r, stored.data(), stored.size()), 0);
    // The option bytes travel apart from the stored record, because a pointer means nothing once
    // it has been stored. The loaded record is then pointed at block, which has to live until the
    // second movie is written.
    const std::vector<uint8_t> shipped(static_cast<uint8_t*>(r.image.header.optionData),
        static_cast<uint8_t*>(r.image.header.optionData) + r.image.header.optionSize);

    QVMovieRecord again = {};
    ASSERT_EQ(QVLoadMovieRecord(stored.data(), stored.size(), again), 0);
    EXPECT_EQ(again.image.header.optionSize, 4);
    EXPECT_STREQ(again.image.header.text3, ".avi");
    EXPECT_STREQ(again.image.header.text4, r.image.header.text4);
    std::vector<uint8_t> block = shipped;
    again.image.header.optionData = block.data();
    // The second movie needs its own file name, or it would replace the one it is compared with.
    std::snprintf(
        again.image.header.path, sizeof again.image.header.path, "%s", folder.File("again.avi").c_str());

    Write(r, {0, 1, 2});
    Write(again, {0, 1, 2});
    const std::vector<uint8_t> first = bundled::ReadFile(folder.File("first.avi"));
    // ReadFile gives an empty result for a file it cannot open, so two unwritten movies would
    // otherwise compare equal.
    EXPECT_FALSE(first.empty());
    EXPECT_TRUE(first == bundled::ReadFile(folder.File("again.avi")));

    // The user's quality differs from the format's own.
    QVMovieRecord plain = Record(kDraft, 48, 32, 15.0f, "plain.avi");
    Write(plain, {0, 1, 2});
    EXPECT_FALSE(first == bundled::ReadFile(folder.File("plain.avi")));
    reinterpret_cast<int32_t (*)(void*)>(plugin.callbacks.slot[18])(r.image.header.optionData);
}

TEST_F(AviMovie, RefusesFramesTheMovieCannotTake)
{
    QVMovieRecord r = Record(kMotionJpeg, 32, 16, 15.0f);
    std::vector<uint32_t> pixels = bundled::Pattern(32, 16, 0);
    // Neither a frame nor a finish is accepted before a start.
    EXPECT_EQ(Frame(r, pixels, 0), QV_RESULT_STATUS);
    EXPECT_EQ(plugin.Call(QV_SEL_FINISH, &r), QV_RESULT_STATUS);
    ASSERT_EQ(plugin.Call(QV_SEL_START, &r), QV_RESULT_OK);
    EXPECT_EQ(Frame(r, pixels, 0), QV_RESULT_OK);
    // Movie frames have to advance; frame 0 cannot be written twice.
    EXPECT_EQ(Frame(r, pixels, 0), QV_RESULT_INDEX_RANGE);
    // Each case starts from a new copy of the good record, so only the one changed field can cause
    // the refusal.
    QVMovieRecord bad = r;
    bad.image.rows = 15;
    EXPECT_EQ(Frame(bad, pixels, 1), QV_RESULT_INDEX_RANGE);
    bad = r;
    bad.image.firstRow = 1;
    EXPECT_EQ(Frame(bad, pixels, 1), QV_RESULT_INDEX_RANGE);
    bad = r;
    bad.image.width = 33;
    EXPECT_EQ(Frame(bad, pixels, 1), QV_RESULT_BAD_SIZE);
    bad = r;
    // 32 pixels of 4 bytes need 128 bytes per row; 124 is one pixel short.
    bad.image.bytesPerRow = 31 * 4;
    EXPECT_EQ(Frame(bad, pixels, 1), QV_RESULT_BAD_SIZE);
    bad = r;
    EXPECT_EQ(Frame(bad, pixels, -1), QV_RESULT_INDEX_RANGE);
    // Sent without Frame, which would set the pixel pointer again.
    r.image.pixels = nullptr;
    r.movieFrame = 1;
    EXPECT_EQ(plugin.Call(QV_SEL_WRITE, &r), QV_RESULT_NULL_POINTER);
    // The movie goes on after refused frames.
    EXPECT_EQ(Frame(r, pixels, 1), QV_RESULT_OK);
    EXPECT_EQ(plugin.Call(QV_SEL_FINISH, &r), QV_RESULT_OK);
    // Only the accepted frames 0 and 1 are in the file; the refused calls left nothing behind.
    EXPECT_EQ(bundled::DecodeMovie(r.image.header.path).frames.size(), 2u);
}

TEST_F(AviMovie, RefusesRecordsItCannotStart)
{
    struct SCase {
        const char* name;
        // A plain function pointer is enough, as the lambdas capture nothing.
        void (*change)(QVMovieRecord&);
        int32_t expected;
    };
    const SCase cases[] = {
        {"no width", [](QVMovieRecord& r) { r.image.width = 0; }, QV_RESULT_BAD_SIZE},
        {"negative height", [](QVMovieRecord& r) { r.image.height = -4; }, QV_RESULT_BAD_SIZE},
        {"huge", [](QVMovieRecord& r) { r.image.width = 1 << 20; }, QV_RESULT_BAD_SIZE},
        {"no rate", [](QVMovieRecord& r) { r.frameRate = 0.0f; }, QV_RESULT_BAD_SIZE},
        {"not a rate", [](QVMovieRecord& r) { r.frameRate = std::nanf(""); }, QV_RESULT_BAD_SIZE},
        {"no path", [](QVMovieRecord& r) { r.image.header.path[0] = 0; }, QV_RESULT_DAMAGED_MEDIA},
        {"unterminated path", [](QVMovieRecord& r) { std::memset(r.image.header.path, 'a', QV_TEXT_SIZE); },
            QV_RESULT_DAMAGED_MEDIA},
        {"missing folder", [](QVMovieRecord& r) { std::strcat(r.image.header.path, ".d/none/m.avi"); },
            QV_RESULT_DAMAGED_MEDIA},
        {"folder is a file", [](QVMovieRecord& r) { std::strcat(r.image.header.path, "/m.avi"); },
            QV_RESULT_DAMAGED_MEDIA},
        {"unknown format", [](QVMovieRecord& r) { r.image.header.formatIndex = 3; },
            QV_RESULT_UNKNOWN_OBJECT},
    };
    // An empty regular file under the default name of Record. The case that appends "/m.avi" then
    // has a file where a folder is needed, while ".d/none/m.avi" leads into a folder that does not
    // exist.
    FILE* file = std::fopen(folder.File("m.avi").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    for (const SCase& c : cases) {
        QVMovieRecord r = Record(kMotionJpeg, 32, 16, 15.0f);
        c.change(r);
        EXPECT_EQ(plugin.Call(QV_SEL_START, &r), c.expected) << c.name;
        std::vector<uint32_t> pixels = bundled::Pattern(32, 16, 0);
        // A failed start must leave no movie open, so a good frame after it is refused for the
        // state and not for its content.
        EXPECT_EQ(Frame(r, pixels, 0), QV_RESULT_STATUS) << c.name;
    }
}

TEST_F(AviMovie, AnotherPluginsFormatIsRefused)
{
    // Any address other than the plug-in's own handle will do. kDraft is host index 1, so this is
    // the entry that the record refers to.
    Host().formats[1].handle = &folder;
    QVMovieRecord r = Record(kDraft, 32, 16, 15.0f);
    EXPECT_EQ(plugin.Call(QV_SEL_MOVIE_PATTERN, &r), QV_RESULT_UNKNOWN_OBJECT);
    EXPECT_EQ(plugin.Call(QV_SEL_START, &r), QV_RESULT_UNKNOWN_OBJECT);
    // The host's index names the plug-in's own: the uncompressed format behind host index 0.
    Host().formats[0].index = kUncompressed;
    r = Record(0, 32, 16, 15.0f);
    Write(r, {0});
    EXPECT_EQ(bundled::DecodeMovie(r.image.header.path).codec, "rawvideo");
}

TEST_F(AviMovie, ACancelInTheProgressStopsTheMovie)
{
    // The first two progress calls let the movie go on and the third asks to stop.
    Host().cancelFromCall = 3;
    QVMovieRecord r = Record(kMotionJpeg, 32, 16, 15.0f);
    ASSERT_EQ(plugin.Call(QV_SEL_START, &r), QV_RESULT_OK);
    std::vector<uint32_t> pixels = bundled::Pattern(32, 16, 0);
    EXPECT_EQ(Frame(r, pixels, 0), QV_RESULT_OK);
    EXPECT_EQ(Frame(r, pixels, 1), QV_RESULT_OK);
    EXPECT_EQ(Host().lastDone, 2);
    // The total is the duration of 10 that MovieRecord puts in each record.
    EXPECT_EQ(Host().lastTotal, 10);
    EXPECT_EQ(Frame(r, pixels, 2), QV_RESULT_CANCELLED);
    // Once cancelled, the movie refuses further frames without asking the host again, so the
    // progress count stays at 3.
    EXPECT_EQ(Frame(r, pixels, 3), QV_RESULT_CANCELLED);
    EXPECT_EQ(Host().progressCalls, 3);
    // The frames written before the cancel make a movie.
    EXPECT_EQ(plugin.Call(QV_SEL_FINISH, &r), QV_RESULT_OK);
    // Three frames, not two: the third was written before its progress call reported the cancel.
    EXPECT_EQ(bundled::DecodeMovie(r.image.header.path).frames.size(), 3u);
}

TEST_F(AviMovie, CloseWithoutFinishDeletesThePartialMovie)
{
    QVMovieRecord r = Record(kUncompressed, 32, 16, 15.0f);
    ASSERT_EQ(plugin.Call(QV_SEL_START, &r), QV_RESULT_OK);
    std::vector<uint32_t> pixels = bundled::Pattern(32, 16, 0);
    EXPECT_EQ(Frame(r, pixels, 0), QV_RESULT_OK);
    EXPECT_TRUE(bundled::Exists(r.image.header.path));
    // Closing drops the unfinished file but does not end the use of the library: the start inside
    // the next Write works again.
    EXPECT_EQ(plugin.Call(QV_SEL_CLOSE, nullptr), QV_RESULT_OK);
    EXPECT_FALSE(bundled::Exists(r.image.header.path));
    // A finished movie stays.
    Write(r, {0});
    EXPECT_EQ(plugin.Call(QV_SEL_CLOSE, nullptr), QV_RESULT_OK);
    EXPECT_TRUE(bundled::Exists(r.image.header.path));
}

} // namespace
