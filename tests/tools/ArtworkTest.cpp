// The palettes' artwork as the build draws it: every picture an interface file of a palette names is
// drawn from a source that gives it a pictogram or a traced object (a word only where the palette
// shows a tab or a text), and the drawn plates carry their pictogram.
#include "tools/restool/Png.h"
#include "tools/skydata/TableReader.h"

#include <algorithm>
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
            SPixels drawn;
            ASSERT_TRUE(PngRead(kBuilt + palette.folder + "/" + name + ".png", drawn, why)) << why;
            // A bare pictogram laid over the palette with its alpha shows where it is opaque.
            const std::string& look = line.words[3];
            if (look.rfind("bare", 0) == 0
                && std::find(line.words.begin(), line.words.end(), "ground") == line.words.end()) {
                EXPECT_GE(std::count_if(drawn.argb.begin(), drawn.argb.end(),
                              [](uint32_t pixel) { return pixel >> 24 > 0x80; }),
                    4)
                    << name;
                continue;
            }
            // Within its rim and bevel the drawn plate shows its pictogram over its face (the colour
            // most of it has): pixels far from that colour.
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

namespace {

// The summed channel distance of two colours.
int32_t Distance(uint32_t a, uint32_t b)
{
    int32_t distance = 0;
    for (int shift = 0; shift < 24; shift += 8)
        distance += std::abs(int32_t(a >> shift & 0xFF) - int32_t(b >> shift & 0xFF));
    return distance;
}

SPixels Built(const std::string& path)
{
    SPixels drawn;
    std::string why;
    EXPECT_TRUE(PngRead(kBuilt + path, drawn, why)) << why;
    return drawn;
}

} // namespace

// The view dots show an eye: its outline while empty, filled while holding a view, in the accent
// for the selected view; the control palette copies them unblended, so they are opaque. The memory
// dots are one clock face in three colours.
TEST(PaletteArtwork, TheDotsTellTheirStatesApart)
{
    constexpr uint32_t kAccent = 0xFFD23A2E;
    constexpr uint32_t kGround = 0xFFD4D8DE;
    size_t inked[3] = {};
    size_t accent[3] = {};
    for (int32_t state = 0; state < 3; ++state) {
        SCOPED_TRACE(state);
        const SPixels dot = Built("controlpalette/dot" + std::to_string(state) + ".png");
        ASSERT_EQ(dot.width, 12u);
        ASSERT_EQ(dot.height, 12u);
        for (const uint32_t pixel : dot.argb) {
            EXPECT_EQ(pixel >> 24, 0xFFu);
            inked[state] += Distance(pixel, kGround) > kInk ? 1 : 0;
            accent[state] += Distance(pixel, kAccent) < 40 ? 1 : 0;
        }
    }
    EXPECT_GE(inked[0], 12u);
    EXPECT_GT(inked[1], inked[0]);
    EXPECT_EQ(accent[1], 0u);
    EXPECT_GE(accent[2], 12u);

    // The palette copies the memory dots unblended over its bar: opaque, the bar's colour where the
    // face is clear, one shape in three colours.
    constexpr uint32_t kBar = 0xFFC8CDD4;
    const SPixels dark = Built("timepalette/dotdark.png");
    std::vector<uint32_t> colours;
    for (const char* state : {"dotdark", "dotlit", "dotcurrent"}) {
        SCOPED_TRACE(state);
        const SPixels dot = Built(std::string("timepalette/") + state + ".png");
        ASSERT_EQ(dot.argb.size(), dark.argb.size());
        // The face's colour left of the clock's hands.
        const uint32_t colour = dot.argb.at(5 * size_t(dot.width) + 2);
        size_t face = 0;
        for (size_t i = 0; i < dot.argb.size(); ++i) {
            EXPECT_EQ(dot.argb[i] >> 24, 0xFFu) << "pixel " << i;
            EXPECT_EQ(dot.argb[i] == kBar, dark.argb[i] == kBar) << "pixel " << i;
            face += Distance(dot.argb[i], colour) < 40 ? 1 : 0;
        }
        EXPECT_EQ(dot.argb[0], kBar);
        // A disc with its hands cut out: some of the bar inside it.
        EXPECT_GE(face, 30u);
        EXPECT_LT(face, 70u);
        for (const uint32_t other : colours)
            EXPECT_GT(Distance(colour, other), 120);
        colours.push_back(colour);
    }
}

// The view tiles its background, so a texture runs on across the picture's sides as it runs on
// between its own pixels; the two gradients run down a column taller than a view. No two of the six
// look alike, and the four textures are no flat colour.
TEST(ViewBackgrounds, EveryBackgroundTilesWithoutASeamAndLooksItsOwn)
{
    struct SBackground {
        const char* name;
        bool textured;
    };
    constexpr SBackground kBackgrounds[] = {{"background100", true}, {"background101", true},
        {"background102", false}, {"background103", true}, {"background104", false}, {"background105", true}};
    std::vector<std::vector<uint32_t>> seen;
    for (const SBackground& background : kBackgrounds) {
        SCOPED_TRACE(background.name);
        const SPixels drawn = Built(std::string("art/docwindow/") + background.name + ".png");
        ASSERT_GT(drawn.width, 1u);
        ASSERT_GT(drawn.height, 1u);
        const uint32_t w = drawn.width;
        const uint32_t h = drawn.height;
        auto at = [&](uint32_t x, uint32_t y) { return drawn.argb[size_t(y) * w + x]; };
        // The mean step between neighbours inside the picture and across its sides.
        double inside = 0;
        double across = 0;
        for (uint32_t y = 0; y < h; ++y) {
            for (uint32_t x = 0; x + 1 < w; ++x)
                inside += Distance(at(x, y), at(x + 1, y));
            across += Distance(at(w - 1, y), at(0, y));
        }
        inside /= double(h) * double(w - 1);
        across /= double(h);
        EXPECT_LE(across, 2 * inside + 2);
        if (background.textured) {
            double down = 0;
            double wrap = 0;
            for (uint32_t x = 0; x < w; ++x) {
                for (uint32_t y = 0; y + 1 < h; ++y)
                    down += Distance(at(x, y), at(x, y + 1));
                wrap += Distance(at(x, h - 1), at(x, 0));
            }
            down /= double(w) * double(h - 1);
            wrap /= double(w);
            EXPECT_GT(inside + down, 1.0);
            EXPECT_LE(wrap, 2 * down + 2);
        } else {
            EXPECT_GE(h, 1000u);
            EXPECT_GT(Distance(at(0, 0), at(0, h - 1)), 150);
        }
        for (const std::vector<uint32_t>& other : seen)
            EXPECT_NE(drawn.argb, other);
        seen.push_back(drawn.argb);
    }
}

// The stopped movie's and render's question is set in two rows of text (what stopped, then what to
// do), each question its own.
TEST(PaletteArtwork, TheStoppedRenderQuestionReadsInTwoRows)
{
    std::vector<uint32_t> first;
    for (const char* question : {"cancelmovie", "canceldisk"}) {
        SCOPED_TRACE(question);
        const SPixels drawn = Built(std::string("art/docwindow/") + question + ".png");
        const uint32_t ground = drawn.argb.at(0);
        int32_t rows = 0;
        bool inRow = false;
        for (uint32_t y = 0; y < drawn.height; ++y) {
            bool inked = false;
            for (uint32_t x = 0; x < drawn.width; ++x)
                inked = inked || Distance(drawn.argb[size_t(y) * drawn.width + x], ground) > 200;
            rows += inked && !inRow ? 1 : 0;
            inRow = inked;
        }
        EXPECT_EQ(rows, 2);
        EXPECT_NE(drawn.argb, first);
        first = drawn.argb;
    }
}

// The time palette's select-by-type buttons show their object kinds' traced icons across their
// whole width, larger than the 12 pixels two rows of buttons leave them: each icon spans at least 13
// pixels one way, and no two buttons look alike.
TEST(PaletteArtwork, TheSelectByTypeButtonsShowReadableIcons)
{
    std::vector<std::vector<uint32_t>> seen;
    for (int32_t type = 0; type < 20; ++type) {
        const std::string name = std::string("type") + (type < 10 ? "0" : "") + std::to_string(type) + "p0";
        SCOPED_TRACE(name);
        const SPixels drawn = Built("timepalette/" + name + ".png");
        // The face: the colour above the icon, inside the rim and bevel.
        const uint32_t face = drawn.argb.at(size_t(kRim) * drawn.width + drawn.width / 2);
        uint32_t left = drawn.width;
        uint32_t right = 0;
        uint32_t top = drawn.height;
        uint32_t bottom = 0;
        for (uint32_t y = 1; y + 1 < drawn.height; ++y)
            for (uint32_t x = 0; x < drawn.width; ++x)
                if (Distance(drawn.argb[size_t(y) * drawn.width + x], face) > kInk / 2) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        ASSERT_LE(left, right);
        const uint32_t across = right - left + 1;
        const uint32_t down = bottom - top + 1;
        EXPECT_GE(std::max(across, down), 13u);
        for (const std::vector<uint32_t>& other : seen)
            EXPECT_NE(drawn.argb, other);
        seen.push_back(drawn.argb);
    }
}
