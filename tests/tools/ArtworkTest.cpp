// The palettes' artwork as the build draws it: every picture an interface file of a palette names is
// drawn from a source that gives it a pictogram or a traced object (a word only where the palette
// shows a tab or a text), and the drawn plates carry their pictogram.
#include "tools/restool/Png.h"
#include "tools/skydata/TableReader.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kSources = std::string(T55_TEST_SOURCE_DIR) + "/../data/src/";
const std::string kBuilt = std::string(T55_BINARY_DIR) + "/data/";
// A plate's rim and bevel.
constexpr uint32_t kRim = 3;
// How far (the sum of the channels' differences) a pictogram's pixel lies from the plate's face.
constexpr int32_t kInk = 80;

// The pictures the palettes' tabs and texts show: words, as the palettes place them.
const std::set<std::string> kWords
    = {"createtab", "edittab", "skytab", "createtext", "edittext", "skytext", "talktext"};

// The picture names of a table's lines of that keyword.
std::set<std::string> Names(const std::string& table, const std::string& keyword)
{
    std::set<std::string> names;
    std::vector<STableLine> lines;
    std::string why;
    if (!ReadTable(table, lines, why))
        return names;
    for (const STableLine& line : lines)
        if (line.keyword == keyword && !line.words.empty())
            names.insert(line.words[0]);
    return names;
}

// The PNG files an interface manifest packs, without their extension.
std::vector<std::string> PackedPictures(const std::string& manifest)
{
    std::vector<std::string> pictures;
    std::ifstream in(manifest);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string keyword;
        std::string file;
        if (words >> keyword >> file && keyword == "png" && file.size() > 4
            && file.compare(file.size() - 4, 4, ".png") == 0)
            pictures.push_back(file.substr(0, file.size() - 4));
    }
    return pictures;
}

struct SPalette {
    const char* folder;
    const char* manifest;
};

constexpr SPalette kPalettes[] = {
    {"controlpalette", "controlpalette.manifest"},
    {"displaypalette", "displaypalette.manifest"},
    {"timepalette", "timepalette.manifest"},
    {"editpalette", "editpalette.manifest"},
    {"createpalette", "createpalette.manifest"},
};

} // namespace

TEST(PaletteArtwork, EveryPictureOfAPaletteComesFromAPictogramOrATracedObject)
{
    for (const SPalette& palette : kPalettes) {
        SCOPED_TRACE(palette.folder);
        const std::string folder = kSources + palette.folder + "/";
        const std::set<std::string> plates = Names(folder + "plates.txt", "plate");
        const std::set<std::string> pictures = Names(folder + "pictures.txt", "picture");
        const std::set<std::string> buttons = Names(folder + "buttons.txt", "button");
        std::set<std::string> icons;
        for (const std::string& icon : Names(folder + "icons.txt", "icon"))
            for (const char* state : {"0", "1", "2"})
                icons.insert(icon + state);
        const std::vector<std::string> packed = PackedPictures(folder + palette.manifest);
        ASSERT_FALSE(packed.empty());
        for (const std::string& name : packed) {
            const bool drawn = plates.count(name) || pictures.count(name) || icons.count(name);
            EXPECT_TRUE(drawn || (buttons.count(name) && kWords.count(name)))
                << name << (buttons.count(name) ? " is lettered" : " has no source");
        }
    }
}

TEST(PaletteArtwork, EveryPlateCarriesItsPictogram)
{
    for (const SPalette& palette : kPalettes) {
        SCOPED_TRACE(palette.folder);
        std::vector<STableLine> lines;
        std::string why;
        const std::string table = kSources + palette.folder + "/plates.txt";
        if (!std::ifstream(table))
            continue;
        ASSERT_TRUE(ReadTable(table, lines, why)) << why;
        for (const STableLine& line : lines) {
            if (line.keyword != "plate")
                continue;
            ASSERT_GE(line.words.size(), 5u) << "line " << line.number;
            const std::string& name = line.words[0];
            // A word alone is no pictogram: some item is a glyph or a traced picture.
            bool pictogram = false;
            for (size_t i = 4; i < line.words.size(); ++i)
                pictogram = pictogram || line.words[i][0] != '=';
            EXPECT_TRUE(pictogram) << name;
            // Within its rim and bevel the drawn plate shows its pictogram over its face (the colour
            // most of it has): pixels far from that colour.
            SPixels drawn;
            ASSERT_TRUE(PngRead(kBuilt + palette.folder + "/" + name + ".png", drawn, why)) << why;
            std::map<uint32_t, int32_t> counts;
            for (uint32_t y = kRim; y + kRim < drawn.height; ++y)
                for (uint32_t x = kRim; x + kRim < drawn.width; ++x)
                    ++counts[drawn.argb[size_t(y) * drawn.width + x]];
            uint32_t face = 0;
            int32_t most = 0;
            for (const auto& [colour, count] : counts)
                if (count > most) {
                    face = colour;
                    most = count;
                }
            int32_t ink = 0;
            for (const auto& [colour, count] : counts) {
                int32_t distance = 0;
                for (int shift = 0; shift < 24; shift += 8)
                    distance += std::abs(int32_t(colour >> shift & 0xFF) - int32_t(face >> shift & 0xFF));
                ink += distance > kInk ? count : 0;
            }
            EXPECT_GE(ink, 4) << name;
        }
    }
}

// The six views along the axes are told apart by the cube's face each lights in the accent: every
// plate shows some of it, and no two light the same set of pixels.
TEST(PaletteArtwork, EveryAxisViewLightsItsOwnFace)
{
    constexpr uint32_t kAccent = 0xFFD23A2E;
    std::vector<std::set<size_t>> faces;
    for (const char* view : {"view2", "view3", "view4", "view5", "view6", "view7"}) {
        SCOPED_TRACE(view);
        SPixels drawn;
        std::string why;
        ASSERT_TRUE(PngRead(kBuilt + "controlpalette/" + view + ".png", drawn, why)) << why;
        std::set<size_t> face;
        for (size_t i = 0; i < drawn.argb.size(); ++i) {
            int32_t distance = 0;
            for (int shift = 0; shift < 24; shift += 8)
                distance
                    += std::abs(int32_t(drawn.argb[i] >> shift & 0xFF) - int32_t(kAccent >> shift & 0xFF));
            if (distance < 24)
                face.insert(i);
        }
        EXPECT_GE(face.size(), 12u);
        for (const std::set<size_t>& other : faces)
            EXPECT_NE(face, other);
        faces.push_back(face);
    }
}

// The camera controls and the edit palette's drag controls are drawn plates that keep their drag
// zones: a rest plate's alpha is its zone picture's, byte for byte, while its colours are the
// drawing's; the controls of a palette look unlike each other at rest and pressed.
TEST(PaletteArtwork, TheDragControlsKeepTheirZonesUnderTheirDrawing)
{
    const std::vector<std::pair<std::string, std::vector<std::string>>> kControls = {
        {"controlpalette", {"xy", "xz", "yz", "trackball"}},
        {"editpalette", {"resize", "rotate", "reposition"}},
    };
    std::string why;
    for (const auto& [palette, controls] : kControls) {
        const std::string folder = kBuilt + palette + "/";
        std::vector<std::vector<uint32_t>> rests;
        std::vector<std::vector<uint32_t>> presses;
        for (const std::string& control : controls) {
            SCOPED_TRACE(control);
            SPixels rest;
            SPixels pressed;
            SPixels zones;
            ASSERT_TRUE(PngRead(folder + control + "0.png", rest, why)) << why;
            ASSERT_TRUE(PngRead(folder + control + "1.png", pressed, why)) << why;
            ASSERT_TRUE(PngRead(folder + control + "zones.png", zones, why)) << why;
            ASSERT_EQ(rest.width, zones.width);
            ASSERT_EQ(rest.height, zones.height);
            ASSERT_EQ(pressed.width, zones.width);
            ASSERT_EQ(pressed.height, zones.height);
            size_t drawn = 0;
            for (size_t i = 0; i < rest.argb.size(); ++i) {
                ASSERT_EQ(rest.argb[i] >> 24, zones.argb[i] >> 24) << "pixel " << i;
                drawn += (rest.argb[i] & 0xFFFFFF) != (zones.argb[i] & 0xFFFFFF) ? 1 : 0;
                rest.argb[i] &= 0xFFFFFF;
                pressed.argb[i] &= 0xFFFFFF;
            }
            EXPECT_GT(drawn, rest.argb.size() / 4);
            EXPECT_NE(rest.argb, pressed.argb);
            for (size_t k = 0; k < rests.size(); ++k) {
                EXPECT_NE(rest.argb, rests[k]) << "like " << controls[k];
                EXPECT_NE(pressed.argb, presses[k]) << "like " << controls[k];
            }
            rests.push_back(rest.argb);
            presses.push_back(pressed.argb);
        }
    }
}

// The eight randomize modes show which ingredients each holds: no two alike, every one with the
// region of the whole control in its alpha.
TEST(PaletteArtwork, EveryRandomizeModeHasAPictureOfItsOwn)
{
    const std::string folder = kBuilt + "editpalette/";
    std::string why;
    SPixels zones;
    ASSERT_TRUE(PngRead(folder + "modezones.png", zones, why)) << why;
    std::vector<std::vector<uint32_t>> modes;
    for (int32_t mode = 0; mode < 8; ++mode) {
        SCOPED_TRACE(mode);
        SPixels drawn;
        ASSERT_TRUE(PngRead(folder + "mode" + std::to_string(mode) + ".png", drawn, why)) << why;
        ASSERT_EQ(drawn.argb.size(), zones.argb.size());
        for (size_t i = 0; i < drawn.argb.size(); ++i)
            ASSERT_EQ(drawn.argb[i] >> 24, zones.argb[i] >> 24) << "pixel " << i;
        for (size_t other = 0; other < modes.size(); ++other)
            EXPECT_NE(drawn.argb, modes[other]) << "like mode " << other;
        modes.push_back(drawn.argb);
    }
}
