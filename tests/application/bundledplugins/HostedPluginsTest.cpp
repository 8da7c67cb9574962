/*
 * Runs the built movie and image plug-ins through the program's own plug-in host, and a movie
 * through the network render's output class. The fixture puts both kinds of plug-in into a fresh
 * folder, and a test loads one kind from it by extension. Calls then go to a format by its index
 * in the host's table, in the order pattern, start, write, finish. Results are judged by what is
 * left outside the plug-in: the format table, the files on disk and the frames decoded from the
 * movie. The loaded plug-ins are state shared by the whole process, so they are unloaded before
 * the next test.
 */
#include "application/netrender/NarMovieOutput.h"
#include "application/plugins/HostCallbacks.h"
#include "application/plugins/PluginHost.h"
#include "framework/foundation/ResultCodes.h"
#include "tests/application/bundledplugins/BundledPlugins.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The built plug-ins copied into a plug-in folder of the test's own, loaded by the program's host.
class HostedPlugins : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(root.Path().empty());
        std::filesystem::create_directory(folder);
        for (const char* file : {"AviMovie.qvm", "ImageExport.qvi"})
            std::filesystem::copy_file(std::string(T55_PROGRAM_PLUGIN_DIR) + "/" + file, folder + file);
    }
    // Also runs after tests that have unloaded already, so a second unload must answer kErrNone
    // too. It comes before root is destroyed, so the plug-ins are let go before their folder is
    // removed.
    void TearDown() override { EXPECT_EQ(UnloadPlugins(), kErrNone); }

    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        CDynTable<QVFormatItem>* table = PluginFormatTable();
        for (uint32_t i = 0; table && i < table->Count(); ++i)
            names.push_back((*table)[i].name);
        return names;
    }
    // The filter is a run of zero-terminated strings closed by one more zero, so the scan looks
    // for two zeros in a row and keeps both. For "A\0*.b\0\0" it stops at length 5 and returns 7
    // characters.
    std::string Filter()
    {
        char buffer[512] = {};
        EXPECT_EQ(BuildPluginFileFilter(buffer, sizeof buffer, false), kErrNone);
        size_t length = 0;
        while (length + 1 < sizeof buffer && (buffer[length] || buffer[length + 1]))
            ++length;
        return std::string(buffer, length + 2);
    }

    // Must stay declared before folder, whose initializer reads root.Path().
    bundled::CTempFolder root;
    std::string folder = root.Path() + "/plugins/";
};

TEST_F(HostedPlugins, MovieFormatsAreListedByNameWithTheirPattern)
{
    ASSERT_EQ(LoadPlugins(folder.c_str(), QV_MOVIE_EXTENSION), kErrNone);
    EXPECT_EQ(Names(),
        (std::vector<std::string> {"AVI Motion JPEG", "AVI Motion JPEG (draft)", "AVI uncompressed"}));
    using namespace std::string_literals;
    // The s suffix keeps the embedded zeros; a plain literal would end at the first one.
    EXPECT_EQ(
        Filter(), "AVI Motion JPEG\0*.avi\0AVI Motion JPEG (draft)\0*.avi\0AVI uncompressed\0*.avi\0\0"s);
    // Starts at a value no format has, so the 0 below must have been written by the call. The
    // three formats share .avi: the first in the table wins, and upper case matches as well.
    uint32_t index = 9;
    EXPECT_EQ(FindPluginFormatByExtension(".AVI", index), kErrNone);
    EXPECT_EQ(index, 0u);
}

TEST_F(HostedPlugins, ImageFormatsAreListedByNameWithTheirPatterns)
{
    ASSERT_EQ(LoadPlugins(folder.c_str(), QV_EXPORT_IMAGE_EXTENSION), kErrNone);
    EXPECT_EQ(Names(), (std::vector<std::string> {"BMP image", "PNG image"}));
    using namespace std::string_literals;
    EXPECT_EQ(Filter(), "BMP image\0*.bmp\0PNG image\0*.png\0\0"s);
}

TEST_F(HostedPlugins, TheHostWritesAMovieThroughTheChosenFormat)
{
    ASSERT_EQ(LoadPlugins(folder.c_str(), QV_MOVIE_EXTENSION), kErrNone);
    // Format 2 is the uncompressed one, so the decoded frames can be compared byte for byte with
    // those sent.
    QVMovieRecord r = bundled::MovieRecord(2, 40, 30, 29.97f, root.Path() + "/hosted.avi");
    r.duration = 2;
    ASSERT_EQ(CallPluginEntry(QV_SEL_MOVIE_PATTERN, &r, 2, false), QV_RESULT_OK);
    EXPECT_STREQ(r.image.header.text3, ".avi");
    EXPECT_STREQ(r.image.header.text4, "Uncompressed, 24-bit RGB");
    ASSERT_EQ(CallPluginEntry(QV_SEL_START, &r, 2, false), QV_RESULT_OK);
    std::vector<std::vector<uint8_t>> sent;
    for (int32_t f = 0; f < 2; ++f) {
        std::vector<uint32_t> pixels = bundled::Pattern(40, 30, f);
        // The pixel buffer lives for one pass only, so the record is pointed at the new one before
        // the write.
        r.image.pixels = pixels.data();
        r.movieFrame = f;
        ASSERT_EQ(CallPluginEntry(QV_SEL_WRITE, &r, 2, false), QV_RESULT_OK);
        sent.push_back(bundled::Rgb(pixels));
    }
    ASSERT_EQ(CallPluginEntry(QV_SEL_FINISH, &r, 2, false), QV_RESULT_OK);
    EXPECT_EQ(UnloadPlugins(), kErrNone);
    // The options block the plug-in took from the host at selector 10 goes back through the host's
    // free slot, as its holder gives it back.
    QVHostCallbacks block {};
    FillHostCallbacks(block);
    ASSERT_NE(block.slot[18], nullptr);
    EXPECT_EQ(reinterpret_cast<int32_t (*)(void*)>(block.slot[18])(r.image.header.optionData), QV_RESULT_OK);
    const bundled::SDecodedMovie movie = bundled::DecodeMovie(r.image.header.path);
    EXPECT_EQ(movie.codec, "rawvideo");
    // The float 29.97 has to be stored as the exact ratio 30000/1001.
    EXPECT_EQ(movie.rateNum, 30000);
    EXPECT_EQ(movie.rateDen, 1001);
    EXPECT_EQ(movie.frames, sent);
}

TEST_F(HostedPlugins, UnloadingWithAMovieOpenLeavesNoFile)
{
    ASSERT_EQ(LoadPlugins(folder.c_str(), QV_MOVIE_EXTENSION), kErrNone);
    QVMovieRecord r = {};
    std::snprintf(r.image.header.path, sizeof r.image.header.path, "%s", (root.Path() + "/open.avi").c_str());
    r.image.width = 8;
    r.image.height = 8;
    r.frameRate = 15.0f;
    ASSERT_EQ(CallPluginEntry(QV_SEL_START, &r, 0, false), QV_RESULT_OK);
    // The file is there from the start call on, so its absence below shows that the unload removed
    // it.
    EXPECT_TRUE(bundled::Exists(r.image.header.path));
    EXPECT_EQ(UnloadPlugins(), kErrNone);
    EXPECT_FALSE(bundled::Exists(r.image.header.path));
}

// The render server's movie output writes beside the destination: the old file stays until the movie
// is finished, and a movie given up leaves it as it was.
TEST_F(HostedPlugins, TheNetworkMovieReplacesTheOldFileOnlyWhenFinished)
{
    const std::string target = root.Path() + "/network.avi";
    // Opens the file anew at each call, so it returns what is on disk at that moment.
    const auto text = [&] {
        std::ifstream in(target, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    std::ofstream(target) << "old movie";
    CNarPluginMovieOutput output(folder.c_str());
    QVMovieRecord r = bundled::MovieRecord(2, 40, 30, 29.97f, target);
    r.duration = 1;
    std::vector<uint32_t> pixels = bundled::Pattern(40, 30, 0);
    r.image.pixels = pixels.data();
    ASSERT_EQ(output.Begin(r, 2), QV_RESULT_OK);
    // Begin puts another path into the record while the movie is written; End puts the target
    // back.
    EXPECT_NE(r.image.header.path, target);
    ASSERT_EQ(output.Frame(r, 2), QV_RESULT_OK);
    // End without Finish is the way to give a movie up.
    output.End();
    EXPECT_EQ(r.image.header.path, target);
    EXPECT_EQ(text(), "old movie");
    EXPECT_EQ(r.image.header.replaced, 0);

    // The same output object and record serve a second movie after the one given up.
    ASSERT_EQ(output.Begin(r, 2), QV_RESULT_OK);
    ASSERT_EQ(output.Frame(r, 2), QV_RESULT_OK);
    EXPECT_EQ(text(), "old movie");
    ASSERT_EQ(output.Finish(r, 2), QV_RESULT_OK);
    output.End();
    EXPECT_EQ(r.image.header.path, target);
    EXPECT_EQ(r.image.header.replaced, 1);
    EXPECT_EQ(bundled::DecodeMovie(target).frames.size(), 1u);
    // Counts regular files directly in root, so the plugins folder is left out. One file means
    // that neither the abandoned nor the finished movie left its working file behind.
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(root.Path()))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1u);
}

} // namespace
