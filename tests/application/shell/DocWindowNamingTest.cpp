/*
 * Checks how the document window names new objects: FormatObjectName turns a name entry and a
 * counter into a name, and NameIndexFor picks the entry from an object's family, kind and flags.
 * The formatting tests cover entries that print the counter, entries that are copied unformatted,
 * and names too long for the buffer. The last test is a table of kinds and their indices.
 */
#include "application/scene/elements/3dBase.h"
#include "application/scene/objects/3dObject.h"
#include "application/shell/DocWindow.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>

namespace {

// Packs four characters with the first in the highest byte: "cube" gives 0x63756265. The code must
// have at least four characters, so "sun " carries a space. The uint8_t casts keep a negative char
// from spreading its sign into the other bytes.
uint32_t Tag(const char* code)
{
    return uint32_t(uint8_t(code[0])) << 24 | uint32_t(uint8_t(code[1])) << 16
        | uint32_t(uint8_t(code[2])) << 8 | uint32_t(uint8_t(code[3]));
}

std::string Formatted(const char* entry, int32_t counter)
{
    char out[C3dBase::kNameSize];
    CDocWindow::FormatObjectName(entry, counter, out, sizeof out);
    return out;
}

TEST(DocWindowNaming, EntriesWithOneIntegerConversionPrintTheCounter)
{
    struct SCase {
        const char* entry;
        int32_t counter;
        const char* expected;
    };
    // The bar in "%-4d|" makes the padding on the right visible. -1 under %u gives 4294967295, so
    // the counter is printed as a 32-bit value even where long is wider.
    const SCase cases[] = {
        {"Sphere %ld", 0, "Sphere 0"},
        {"Sphere %d", 7, "Sphere 7"},
        {"Cube %i", 12, "Cube 12"},
        {"Light %03ld", 5, "Light 005"},
        {"Light %-4d|", 5, "Light 5   |"},
        {"Light %4d", 5, "Light    5"},
        {"%+d", 3, "+3"},
        {"% d", 3, " 3"},
        {"%.3u", 9, "009"},
        {"%.0d", 0, ""},
        {"0x%lx", 255, "0xff"},
        {"%#X", 255, "0XFF"},
        {"%#o", 8, "010"},
        {"%d", -4, "-4"},
        {"%u", -1, "4294967295"},
        {"100%% %d", 2, "100% 2"},
        {"%d%%", 2, "2%"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(Formatted(c.entry, c.counter), c.expected) << c.entry;
}

TEST(DocWindowNaming, OtherEntriesAreTakenAsTheyStand)
{
    const char* const literal[] = {
        "Ground", // no conversion
        "Tree %s", // a text conversion would read a pointer
        "Tree %n", // a writing conversion
        "Tree %d %d", // two conversions, one argument
        "Tree %*d", // the width would be read as an argument
        "Tree %lld", // a wider argument than the counter
        "Tree %f", // not an integer
        "Tree %d%", // a lone '%' at the end
        "Tree %99999d", // a width past any name
        "Tree %.99999d", // likewise the precision
        "",
    };
    // The whole entry comes back unformatted, percent signs included; a null entry gives an empty
    // name.
    for (const char* entry : literal)
        EXPECT_EQ(Formatted(entry, 3), entry) << entry;
    EXPECT_EQ(Formatted(nullptr, 3), "");
}

TEST(DocWindowNaming, NamesAreCutToTheBuffer)
{
    // Room for five characters and the terminator: "Sphere 12" becomes "Spher". A width of 255 is
    // still formatted and then cut, which leaves five of its leading spaces.
    char out[6];
    CDocWindow::FormatObjectName("Sphere %ld", 12, out, sizeof out);
    EXPECT_STREQ(out, "Spher");
    CDocWindow::FormatObjectName("%255d", 1, out, sizeof out);
    EXPECT_STREQ(out, "     ");
}

TEST(DocWindowNaming, KindsChooseTheirNameIndex)
{
    struct SCase {
        uint32_t family;
        const char* kind;
        uint32_t flags2;
        int32_t index;
    };
    const uint32_t object = C3dBase::kFamObject;
    const uint32_t light = C3dBase::kFamLight;
    // The same kind has another index in another family: "cone" is 7 as an object and 18 as a
    // light. A mesh moves from 10 to 4 when kMarkedMesh is set, whatever the other bit says. -1
    // means that the family has no name for the kind.
    const SCase cases[] = {
        {object, "blob", 0, 21},
        {object, "circ", 0, 13},
        {object, "cone", 0, 7},
        {object, "cube", 0, 0},
        {object, "cylr", 0, 12},
        {object, "grou", 0, 9},
        {object, "hfld", 0, 5},
        {object, "path", 0, 15},
        {object, "plne", 0, 2},
        {object, "pmsh", 0, 10},
        {object, "pmsh", C3dObject::kMarkedMesh, 4},
        {object, "tmsh", 0, 10},
        {object, "tmsh", C3dObject::kMarkedMesh | 0x1, 4},
        {object, "pyra", 0, 11},
        {object, "slab", 0, 3},
        {object, "sphr", 0, 1},
        {object, "sqre", 0, 14},
        {object, "symh", 0, 6},
        {object, "toru", 0, 8},
        {object, "tree", 0, 22},
        {object, "cyln", 0, -1},
        {light, "cone", 0, 18},
        {light, "cube", 0, 16},
        {light, "cyln", 0, 20},
        {light, "pyrm", 0, 19},
        {light, "sphr", 0, 17},
        {light, "sun ", 0, -1},
        {light, "cylr", 0, -1},
        {C3dBase::kFamCamera, "cube", 0, -1},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CDocWindow::NameIndexFor(c.family, Tag(c.kind), c.flags2), c.index) << c.kind;
}

} // namespace
