/*
 * Builds small outline fonts, stores them in a resource file, loads them back and checks both the
 * stored bytes and what the font's accessors return. A stored font is two entries, a 68-byte
 * header and a data entry with the tables, and many tests overwrite one of them between the store
 * and the load. Loading judges the header and the size of the data, while the contents of the
 * tables are judged at the first hold. So the tests load first, then hold the font, then read
 * glyphs, and the hold ends before the font goes.
 */
#include "framework/imaging/text/OutlineFont.h"

#include "framework/foundation/CmFile.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/text/FontHolder.h"
#include "framework/spool/ResEntry.h"
#include "tests/framework/imaging/text/FontBuilder.h"
#include "tests/framework/spool/ResourceTestSupport.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <new>
#include <string>
#include <utility>

using namespace fonttest;

namespace {

// Three glyphs: 0 a square, 1 the empty glyph, 2 a square with a control point on its top edge.
SFontSpec ThreeGlyphs(bool twoByte = false, bool unicode = false)
{
    // The glyphs share one run of ten points: glyph 0 has points 0 to 3, glyph 1 has point 4 and
    // glyph 2 has points 5 to 9. Offsets and counts in the tests below rest on these numbers, so a
    // point added here moves them.
    SFontSpec s;
    s.glyphs.push_back({Square(-0.75f, 0.1f, 0.0f, 0.6f), 0.7f});
    s.glyphs.push_back(Empty(0.3f));
    // The flag 7 on the last point includes bit 4, which ends a glyph. Without that bit the walk
    // over the points would go on past this glyph.
    SGlyph q {
        {{0.0f, -0.5f, 1}, {0.25f, -0.9f, 0}, {0.5f, -0.5f, 1}, {0.5f, 0.0f, 1}, {0.0f, 0.0f, 7}}, 0.55f};
    s.glyphs.push_back(q);
    // Codes without an entry read glyph 0, so entries for 1 and 2 are the ones that prove a
    // lookup. In a two-byte font 0x80, 0xA0, 0xDF and 0xFD still stand for single characters,
    // while 0x81 and 0x9F begin a pair.
    s.cmap = {{'A', 0}, {' ', 1}, {'Q', 2}, {0x34, 2}, {0x80, 1}, {0xA0, 2}, {0xDF, 0}, {0xFD, 2}};
    s.twoByte = twoByte;
    s.isUnicode = unicode;
    if (twoByte)
        s.twoB = {{0x8140, 2}, {0x9F40, 1}};
    if (unicode)
        s.unicode = {{0x00C4, 2}, {0x00C5, 1}, {0x00C6, 2}, {0x00C7, 1}, {0x20AC, 1}, {0xFFFF, 2}};
    return s;
}

// Gives each test an open resource environment and raw access to its entries, so that a test can
// damage a stored font byte by byte and load it again.
class OutlineFontResource : public ResourceEnvTest {
protected:
    void SetUp() override
    {
        ResourceEnvTest::SetUp();
        env = Open("fonts.res");
        // A fatal failure here makes GoogleTest skip the test body, so the tests use env without
        // checking it.
        ASSERT_TRUE(env->IsValid());
    }
    void TearDown() override
    {
        // The environment closes before the base class takes down what SetUp prepared first. The
        // reset also does no harm when Open failed and env is null.
        env.reset();
        ResourceEnvTest::TearDown();
    }

    // Stores the described font as name and loads it back; the stored font goes.
    std::unique_ptr<COutlineFont> RoundTrip(const SFontSpec& spec, const char* name)
    {
        auto built = Build(spec);
        // The ASSERT macros return without a value and can't be used in a function that returns a
        // font, hence the EXPECT with a return of its own. Callers must check for null.
        EXPECT_TRUE(built);
        if (!built)
            return nullptr;
        EXPECT_EQ(StoreFont(env.get(), *built, name), kErrNone);
        // The built font goes before the load, so what comes back can only be from the stored
        // entries.
        built.reset();
        int32_t r = 0;
        auto font = LoadFont(env.get(), name, &r);
        EXPECT_EQ(r, kErrNone);
        return font;
    }

    // Looks the font up by name and returns its entry, whose PersR is the number of the header
    // entry and whose DataR that of the table entry.
    CResEntry EntryOf(const char* name)
    {
        CResRef ref = CFoResRef(name, false);
        EXPECT_TRUE(env->NameToIdentity(ref));
        CResEntry entry;
        EXPECT_TRUE(env->GetResEntry(ref, entry));
        return entry;
    }

    std::string Read(uint32_t n)
    {
        std::string bytes(env->Storage()->EntrySize(n), '\0');
        if (!bytes.empty()) {
            EXPECT_EQ(env->Storage()->ReadEntry(n, bytes.data()), kErrNone);
        }
        return bytes;
    }

    // Sets the entry to the size of bytes before writing, so an entry may grow or shrink. A failed
    // ASSERT leaves only this method and the calling test runs on.
    void Write(uint32_t n, const std::string& bytes)
    {
        ASSERT_EQ(env->Storage()->AllocateEntry(n, uint32_t(bytes.size())), kErrNone);
        if (!bytes.empty()) {
            ASSERT_EQ(env->Storage()->WriteEntry(n, bytes.data()), kErrNone);
        }
    }

    // Overwrites four bytes of s with v, highest byte first: 32769 becomes 00 00 80 01. The string
    // must already reach to at + 4, since nothing is appended.
    static void PutBig(std::string& s, size_t at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            s[at + size_t(i)] = char(v >> (24 - 8 * i));
    }

    std::unique_ptr<CResourceEnv> env;
};

} // namespace

// Pins the stored layout. The data entry is a 256-byte code map, then 4 bytes of Loca and 4 of
// Hori per glyph, then a flag byte per point, then 8 bytes of coordinates per point: 256 + 24 + 90
// = 370 bytes here.
TEST_F(OutlineFontResource, HeaderIsSixtyEightBigEndianBytesAndTablesReadBack)
{
    auto built = Build(ThreeGlyphs());
    ASSERT_TRUE(built);
    ASSERT_EQ(StoreFont(env.get(), *built, "three"), kErrNone);
    const CResEntry entry = EntryOf("three");
    const std::string header = Read(entry.PersR());
    ASSERT_EQ(header.size(), 68u);
    EXPECT_EQ(header.substr(0, 8), "outf0100");
    EXPECT_EQ(BigEndianAt(header, 8), 10u);
    EXPECT_EQ(BigEndianAt(header, 12), 3u);
    const std::string data = Read(entry.DataR());
    EXPECT_EQ(data.size(), 256u + 8 * 3 + 9 * 10);
    // Loca of glyph 2 and the first point's x of glyph 0 (0.1f) are big-endian.
    EXPECT_EQ(BigEndianAt(data, 256 + 8), 5u);
    float x = 0;
    // The coordinates start after the 24 bytes of glyph tables and the ten flags, at offset 290.
    const uint32_t bits = BigEndianAt(data, 256 + 24 + 10);
    std::memcpy(&x, &bits, 4);
    EXPECT_EQ(x, 0.1f);

    auto font = LoadFont(env.get(), "three");
    ASSERT_TRUE(font->ValidFont());
    EXPECT_EQ(font->NumGlyphs(), 3u);
    EXPECT_EQ(font->FontBox().bottom, 0.25f);
    // Declared after font, so it is destroyed first and lets go of the font while that still
    // exists. The same order matters in the other tests.
    CFontHolder hold(font.get());
    ASSERT_TRUE(hold.Held());
    EXPECT_EQ(font->Hori(2), 0.55f);
    EXPECT_EQ(font->GlyphPoints(2), 5u);
    EXPECT_EQ(COutlineFont::Point(font->Glyf(2), 1).y, -0.9f);
    // Glyph numbers at or past the count read glyph 0.
    EXPECT_EQ(font->Hori(3), 0.7f);
    EXPECT_EQ(font->Loca(0xFFFF), 0u);
    EXPECT_EQ(font->GlyphPoints(7), 4u);
    // A one-byte font masks codes to 8 bits.
    EXPECT_EQ(font->GlyphOf(0x1234), font->GlyphOf(0x34));
    // Rules out that both codes merely fell back to glyph 0.
    EXPECT_EQ(font->GlyphOf(0x1234), 2u);
}

// Loads a font and stores the loaded one under a second name. Equal header and data entries show
// that a load followed by a store loses nothing and keeps the byte order.
TEST_F(OutlineFontResource, StoredAgainTheFontWritesTheSameBytes)
{
    auto font = RoundTrip(ThreeGlyphs(), "first");
    ASSERT_TRUE(font && font->ValidFont());
    ASSERT_EQ(StoreFont(env.get(), *font, "second"), kErrNone);
    EXPECT_EQ(Read(EntryOf("first").DataR()), Read(EntryOf("second").DataR()));
    EXPECT_EQ(Read(EntryOf("first").PersR()), Read(EntryOf("second").PersR()));
}

TEST_F(OutlineFontResource, DamagedHeadersAreRefused)
{
    struct SCase {
        const char* name;
        size_t at;
        uint32_t value;
        int32_t expected;
    };
    // Each row changes one header field. The box starts at 16 with its top, and 0x3E800000 is
    // 0.25f, the value of its bottom. Eleven points would need 256 + 24 + 99 = 379 bytes where the
    // entry has 370. Setting the field at 32 or 36 announces maps that the data entry lacks.
    const SCase cases[] = {
        {"magic outF", 0, 0x6F757446, kErrInvalidFormat},
        {"version 0200", 4, 0x30323030, kErrInvalidFormat},
        {"top equals bottom", 16, 0x3E800000, kErrParam},
        {"left equals right", 28, 0, kErrParam},
        {"32769 glyphs", 12, 32769, kErrParam},
        {"more points than the data holds", 8, 11, kErrInvalidFormat},
        {"two-byte maps missing", 32, 1, kErrInvalidFormat},
        {"Unicode map missing", 36, 1, kErrInvalidFormat},
    };
    auto built = Build(ThreeGlyphs());
    ASSERT_TRUE(built);
    ASSERT_EQ(StoreFont(env.get(), *built, "font"), kErrNone);
    const CResEntry entry = EntryOf("font");
    const std::string header = Read(entry.PersR());
    for (const SCase& c : cases) {
        // Starting from the intact header each time keeps the damage of one row out of the next.
        std::string bad = header;
        PutBig(bad, c.at, c.value);
        Write(entry.PersR(), bad);
        int32_t r = 0;
        auto font = LoadFont(env.get(), "font", &r);
        EXPECT_NE(r, kErrNone) << c.name;
        // LoadFont hands back a font object even when the load fails, and the exact reason is read
        // from it.
        EXPECT_EQ(font->SmResult(), c.expected) << c.name;
    }
    // The font is intact once its header is.
    Write(entry.PersR(), header);
    int32_t r = 0;
    auto font = LoadFont(env.get(), "font", &r);
    EXPECT_EQ(r, kErrNone);
    CFontHolder hold(font.get());
    EXPECT_TRUE(hold.Held());
}

// 32768 glyphs is the largest count accepted; the damaged headers above show 32769 refused.
TEST_F(OutlineFontResource, FullGlyphCountIsAccepted)
{
    auto built = Build(ThreeGlyphs());
    ASSERT_TRUE(built);
    ASSERT_EQ(StoreFont(env.get(), *built, "wide"), kErrNone);
    const CResEntry entry = EntryOf("wide");
    std::string header = Read(entry.PersR());
    PutBig(header, 8, 1);
    PutBig(header, 12, 32768);
    Write(entry.PersR(), header);
    // All Loca values are zero, so every glyph starts at the single point 0. Its flag, the first
    // byte after the glyph tables, is set to 4 so that each glyph ends there.
    std::string data(256 + 8 * 32768 + 9, '\0');
    data[256 + 8 * 32768] = 4;
    Write(entry.DataR(), data);
    int32_t r = 0;
    auto font = LoadFont(env.get(), "wide", &r);
    EXPECT_EQ(r, kErrNone);
    CFontHolder hold(font.get());
    EXPECT_TRUE(hold.Held());
    EXPECT_EQ(font->GlyphPoints(32767), 1u);
}

// A font without glyphs reads glyph 0 from point 0: up to the first end flag when there is one, and
// nothing when no flag ends a glyph, however many points the header announces.
TEST_F(OutlineFontResource, FontWithoutGlyphsWalksOnlyUpToAnEnd)
{
    struct SCase {
        uint32_t points;
        uint32_t endAt; // all bits set: no end flag
        uint32_t walked;
        uint8_t others = 0; // the flags of the other points
    };
    // Ends at either side of an eight-flag step and past the last whole one, and other flag bits that
    // end nothing.
    const SCase cases[]
        = {{1, UINT32_MAX, 0}, {65536, UINT32_MAX, 0}, {65536, 9, 10}, {65536, 65535, 65536}, {65536, 0, 1},
            {65536, 7, 8}, {65536, 8, 9}, {13, 12, 13}, {64, 40, 41, 0xFB}, {21, UINT32_MAX, 0, 0xFB}};
    for (const SCase& c : cases) {
        auto built = Build(ThreeGlyphs());
        ASSERT_TRUE(built);
        ASSERT_EQ(StoreFont(env.get(), *built, "bare"), kErrNone);
        const CResEntry entry = EntryOf("bare");
        std::string header = Read(entry.PersR());
        PutBig(header, 8, c.points);
        PutBig(header, 12, 0);
        Write(entry.PersR(), header);
        // With no glyphs there are no Loca or Hori tables, so the flags follow the code map
        // directly at 256.
        std::string data(256 + 9 * size_t(c.points), '\0');
        std::memset(data.data() + 256, c.others, c.points);
        if (c.endAt != UINT32_MAX)
            data[256 + c.endAt] = 4;
        Write(entry.DataR(), data);
        int32_t r = 0;
        auto font = LoadFont(env.get(), "bare", &r);
        ASSERT_EQ(r, kErrNone) << c.points << " " << c.endAt;
        CFontHolder hold(font.get());
        ASSERT_TRUE(hold.Held()) << c.points << " " << c.endAt;
        // With a count of zero, every glyph number is past the end and reads glyph 0.
        for (const uint32_t g : {0u, 1u, 0xFFFFu})
            EXPECT_EQ(font->GlyphPoints(g), c.walked) << c.points << " " << c.endAt << " " << g;
        const CRect bounds = font->GlyphBounds(0, C2Vector(3, 4), C22Matrix(12, 0, 0, 12));
        if (c.walked == 0) {
            // With no points to enclose, the left edge of the bounds is the x of the origin, 3.
            EXPECT_EQ(bounds.left, 3.0f);
        }
    }
}

// The header and sizes stay right here, so the load succeeds and the fault shows only when Hold
// examines the tables.
TEST_F(OutlineFontResource, TablesOutsideThePointsAreRefusedAtTheFirstHold)
{
    struct SCase {
        const char* name;
        bool twoByte;
        size_t at; // offset in the data entry
        std::string bytes;
    };
    // With ten points, the Loca values 10 and 0x1000 both lie outside 0 to 9. The flag 3 on point
    // 9 lacks bit 4, so glyph 2 would run past the last point. The strings carry explicit lengths
    // because they contain zero bytes, at which a plain literal would be cut.
    const SCase cases[] = {
        {"Loca at P", false, 256 + 4, std::string("\0\0\0\x0A", 4)},
        {"no glyph end", false, 256 + 24 + 9, std::string("\x03", 1)},
        {"two-byte Loca past P", true, 256 + 8, std::string("\0\0\x10\0", 4)},
        {"two-byte glyph without an end", true, 256 + 24 + 9, std::string("\x03", 1)},
    };
    for (const SCase& c : cases) {
        auto built = Build(ThreeGlyphs(c.twoByte));
        ASSERT_TRUE(built);
        ASSERT_EQ(StoreFont(env.get(), *built, "bad"), kErrNone);
        const CResEntry entry = EntryOf("bad");
        std::string data = Read(entry.DataR());
        data.replace(c.at, c.bytes.size(), c.bytes);
        Write(entry.DataR(), data);
        int32_t r = 0;
        auto font = LoadFont(env.get(), "bad", &r);
        ASSERT_EQ(r, kErrNone) << c.name;
        EXPECT_FALSE(font->Hold()) << c.name;
        EXPECT_EQ(font->SmResult(), kErrInvalidFormat) << c.name;
        // Nothing is left held: a second try fails the same way.
        EXPECT_FALSE(font->Hold()) << c.name;
    }
}

// Checks both sides of the limit: with 256 points the end flag is on point 255 and the hold
// succeeds, with 257 it is on point 256 and the hold is refused.
TEST_F(OutlineFontResource, TwoByteGlyphsEndWithinTheirFirst256Points)
{
    for (const uint32_t points : {256u, 257u}) {
        SFontSpec s = ThreeGlyphs(true);
        SGlyph& long_ = s.glyphs[0];
        long_.points.assign(points, SPoint {0.5f, -0.5f, COutlineFont::kOnOutline});
        long_.points.back().flag = 7;
        auto built = Build(s);
        ASSERT_TRUE(built);
        ASSERT_EQ(StoreFont(env.get(), *built, "long"), kErrNone);
        int32_t r = 0;
        auto font = LoadFont(env.get(), "long", &r);
        ASSERT_EQ(r, kErrNone);
        // Hold is called for its effect as well: when it succeeds the font stays held, so that
        // branch must release it. A refused hold leaves nothing to release.
        EXPECT_EQ(font->Hold(), points == 256u) << points;
        if (points == 256u) {
            EXPECT_EQ(font->GlyphPoints(0), 256u);
            font->Release();
        } else {
            EXPECT_EQ(font->SmResult(), kErrInvalidFormat);
        }
    }
}

// NextCode moves the pointer past what it read, so a pointer at the terminator proves that a pair
// took two bytes and a single character one.
TEST_F(OutlineFontResource, TwoByteTextMapsLeadAndTrailBytes)
{
    auto font = RoundTrip(ThreeGlyphs(true), "twobyte");
    ASSERT_TRUE(font && font->TwoByte());
    CFontHolder hold(font.get());
    ASSERT_TRUE(hold.Held());
    const struct {
        const char* text;
        uint32_t code;
        uint16_t glyph;
    } cases[] = {
        {"\x81\x40", 0x8140, 2},
        {"\x9F\x40", 0x9F40, 1},
        {"\x80", 0x80, 1},
        {"\xA0", 0xA0, 2},
        {"\xDF", 0xDF, 0},
        {"\xFD", 0xFD, 2},
        // A lead byte before the terminator stands alone.
        {"\x81", 0x81, 0},
    };
    for (const auto& c : cases) {
        const auto* p = reinterpret_cast<const uint8_t*>(c.text);
        const uint32_t code = font->NextCode(p);
        EXPECT_EQ(code, c.code) << c.text;
        EXPECT_EQ(*p, 0) << c.text;
        EXPECT_EQ(font->GlyphOf(code), c.glyph) << c.text;
    }
    // 0x1234 has no entry of its own, so glyph 2 can only come from its low byte, 0x34.
    EXPECT_EQ(font->GlyphOf(0x1234), 2u);
}

// Runs with and without the two-byte maps, because their presence changes where the Unicode table
// starts in the data entry.
TEST_F(OutlineFontResource, UnicodeMapFollowsTheTwoByteMap)
{
    for (const bool twoByte : {false, true}) {
        auto font = RoundTrip(ThreeGlyphs(twoByte, true), twoByte ? "both" : "unicode");
        ASSERT_TRUE(font && font->IsUnicode());
        CFontHolder hold(font.get());
        ASSERT_TRUE(hold.Held());
        // Entries in each half of a 64-bit word of the table, and its last.
        const std::pair<uint16_t, uint16_t> mapped[] = {{0x00C4, 2}, {0x00C5, 1}, {0x00C6, 2}, {0x00C7, 1},
            {0x20AC, 1}, {0xFFFF, 2}, {'A', 0}, {0x00C3, 0}};
        // 'A' and 0x00C3 have no Unicode entry and must read glyph 0, even though 'A' is in the
        // one-byte map.
        for (const auto& [code, glyph] : mapped)
            EXPECT_EQ(font->UnicodeGlyphOf(code), glyph) << twoByte << " " << code;
    }
}

TEST_F(OutlineFontResource, GlyphCacheReadsEachGlyphOnce)
{
    auto font = RoundTrip(ThreeGlyphs(true), "cached");
    ASSERT_TRUE(font);
    CFontHolder hold(font.get());
    ASSERT_TRUE(hold.Held());
    const CResEntry entry = EntryOf("cached");
    EXPECT_EQ(COutlineFont::Point(font->Glyf(0), 0).x, 0.1f);
    // Changing the entry under the cache shows which calls read it.
    std::string data = Read(entry.DataR());
    // Point 0, the first of glyph 0, has its x at 290, and point 5, the first of glyph 2, at 290 +
    // 40. Both become 0x3F000000, which is 0.5f, so an old value betrays a cached glyph.
    const size_t x0 = 256 + 24 + 10;
    data.replace(x0, 4, std::string("\x3F\x00\x00\x00", 4));
    data.replace(x0 + 8 * 5, 4, std::string("\x3F\x00\x00\x00", 4));
    Write(entry.DataR(), data);
    EXPECT_EQ(COutlineFont::Point(font->Glyf(0), 0).x, 0.1f);
    EXPECT_EQ(COutlineFont::Point(font->Glyf(2), 0).x, 0.5f);
    EXPECT_EQ(COutlineFont::Point(font->Glyf(2), 0).x, 0.5f);
    // Reading glyph 2 displaced glyph 0 from the cache, so glyph 0 is read again and now shows the
    // changed value.
    EXPECT_EQ(COutlineFont::Point(font->Glyf(0), 0).x, 0.5f);
}

// Glyph 0 spans 0.5 to 10.5 both ways, and its whole-pixel box runs from -1 to 12, leaving a
// margin around the outline.
TEST_F(OutlineFontResource, BoundsCountEveryPointAndWidenToWholePixels)
{
    SFontSpec s;
    s.glyphs.push_back({{{0.5f, 0.5f, 1}, {10.5f, 0.5f, 0}, {10.5f, 10.5f, 7}}, 1});
    s.glyphs.push_back(Empty());
    s.glyphs.back().points[0] = {2.0f, -3.0f, 4};
    auto font = RoundTrip(s, "bounds");
    ASSERT_TRUE(font);
    CFontHolder hold(font.get());
    ASSERT_TRUE(hold.Held());
    const CiRect ib = font->GlyphIBounds(0, C2Vector(0, 0), C22Matrix());
    EXPECT_EQ(ib.top, -1);
    EXPECT_EQ(ib.left, -1);
    EXPECT_EQ(ib.bottom, 12);
    EXPECT_EQ(ib.right, 12);
    // The lone point (2, -3), doubled and moved by (10, 20), lands on (14, 14). Even a glyph that
    // consists of just its end point therefore has bounds, a box without area.
    const CRect one = font->GlyphBounds(1, C2Vector(10, 20), C22Matrix(2, 0, 0, 2));
    EXPECT_EQ(one.top, 14.0f);
    EXPECT_EQ(one.left, 14.0f);
    EXPECT_EQ(one.bottom, 14.0f);
    EXPECT_EQ(one.right, 14.0f);
    // A size of 2 takes 10.5 to 21, and the right edge lies two pixels beyond it.
    const CiRect sized = font->GlyphIBounds(0, C2Vector(0, 0), 2.0f);
    EXPECT_EQ(sized.right, 23);
}

TEST_F(OutlineFontResource, DefineRefusesBadShapesAndChangesNothing)
{
    auto font = Build(ThreeGlyphs());
    ASSERT_TRUE(font);
    EXPECT_FALSE(font->Define(1, 32769, CRect(-1, 0, 1, 1), false, false));
    EXPECT_EQ(font->SmResult(), kErrParam);
    EXPECT_FALSE(font->Define(1, 1, CRect(1, 0, 1, 1), false, false));
    // 0x20000000 points of 8 bytes each make 2^32 bytes, which a 32-bit size would wrap to zero.
    EXPECT_FALSE(font->Define(0x20000000, 1, CRect(-1, 0, 1, 1), false, false));
    EXPECT_EQ(font->NumPoints(), 10u);
    EXPECT_EQ(font->NumGlyphs(), 3u);
}

// A font that goes takes its glyph out of the shared cache: a later font, perhaps at the same
// address, reads its own glyph.
TEST_F(OutlineFontResource, DestroyedFontLeavesNoGlyphInTheCache)
{
    SFontSpec other = ThreeGlyphs(true);
    other.glyphs[0].points[0].x = 0.25f;
    // Both fonts are stored before either is loaded, and they differ in the first x of glyph 0, so
    // a glyph left over from the first is recognised in the second.
    for (const auto& [spec, name] : {std::pair {ThreeGlyphs(true), "first"}, std::pair {other, "second"}}) {
        auto built = Build(spec);
        ASSERT_TRUE(built);
        ASSERT_EQ(StoreFont(env.get(), *built, name), kErrNone);
    }
    // Both fonts live in the same storage, one after the other.
    alignas(COutlineFont) unsigned char storage[sizeof(COutlineFont)];
    for (const auto& [name, x] : {std::pair {"first", 0.1f}, std::pair {"second", 0.25f}}) {
        // Placement new puts both fonts at the same address, so a cache entry that outlived the
        // first would look like one of the second. The storage frees nothing, hence the explicit
        // destructor call below, which must follow the end of the holder's scope.
        auto* font = ::new (storage) COutlineFont(CSuCreation(env.get()));
        CFoParms parms(true, CFoResRef(name, false));
        ASSERT_EQ(CResourceEnv::LoadResource(env.get(), *font, parms, false), kErrNone);
        {
            CFontHolder hold(font);
            ASSERT_TRUE(hold.Held());
            EXPECT_EQ(COutlineFont::Point(font->Glyf(0), 0).x, x) << name;
        }
        font->~COutlineFont();
    }
}

// Point 10 and glyph 3 are the first numbers past the tables, and this font has neither two-byte
// nor Unicode maps. The setters must drop such writes, as there is no room for them.
TEST_F(OutlineFontResource, WriterIgnoresEntriesOutsideItsTables)
{
    auto font = Build(ThreeGlyphs());
    ASSERT_TRUE(font);
    ASSERT_TRUE(font->Hold());
    font->SetPoint(10, 9, 9, 7);
    font->SetGlyph(3, 0, 9);
    font->SetTwoBData(0x8140, 1);
    font->SetUnicodeMap(0x41, 1);
    EXPECT_EQ(font->Hori(2), 0.55f);
    font->Release();
    auto loaded = Build(ThreeGlyphs());
    ASSERT_EQ(StoreFont(env.get(), *loaded, "written"), kErrNone);
    auto back = LoadFont(env.get(), "written");
    CFontHolder hold(back.get());
    ASSERT_TRUE(hold.Held());
    // A valid font is not a font being written.
    back->SetPoint(0, 5, 5, 7);
    // The first x is still 0.1 and not 5, so SetPoint left the loaded font alone although point 0
    // exists.
    EXPECT_EQ(COutlineFont::Point(back->Glyf(0), 0).x, 0.1f);
}
