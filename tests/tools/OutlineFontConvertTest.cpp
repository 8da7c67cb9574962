// The converter of TrueType faces, on the DejaVu fonts the build converts into "system.dat".
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/text/FoStyle.h"
#include "framework/imaging/text/FontHolder.h"
#include "framework/imaging/text/OutlineFont.h"
#include "tests/framework/imaging/ImageFixture.h"
#include "tests/tools/ResToolFixture.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace {

// Adds a build with a font folder to the fixture, whose opened system data the tests reach through
// m_env.
class OutlineFontConvert : public SystemDataFixture {
protected:
    // Writes the manifest into the scratch folder under a fixed name, replacing the one of an
    // earlier call, and builds out.dat from it. An empty fontDir stands for no font folder, in
    // which case a ttf line is refused.
    bool BuildWithFonts(const std::string& manifest, std::string& error, const std::string& fontDir)
    {
        WriteFile("m.manifest", manifest);
        return BuildFromManifest(PathOf("m.manifest"), PathOf("out.dat"), error, fontDir);
    }
};

// FreeType's own reading of the face, unhinted in font units.
class CFace {
public:
    // A constructor cannot report failure here, so both handles start as null and stay unset when
    // a step fails. Callers check Face() before they use Load, which needs a face.
    explicit CFace(const std::string& path)
    {
        if (FT_Init_FreeType(&m_library) == 0)
            FT_New_Face(m_library, path.c_str(), 0, &m_face);
    }
    ~CFace()
    {
        // The face goes first: FT_Done_FreeType also destroys the faces that belong to the
        // library, and the handle would be stale afterwards.
        if (m_face)
            FT_Done_Face(m_face);
        if (m_library)
            FT_Done_FreeType(m_library);
    }
    // Two copies would release the same handles twice.
    CFace(const CFace&) = delete;
    CFace& operator=(const CFace&) = delete;

    FT_Face Face() const { return m_face; }
    // Loads the glyph of a character; false when it does not load.
    bool Load(char32_t c) const
    {
        // FT_LOAD_NO_SCALE gives the metrics in font units, so no character size has to be set.
        // The result lies in the face's single glyph slot and lasts until the next load.
        return FT_Load_Char(m_face, c, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0;
    }

private:
    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
};

} // namespace

TEST_F(OutlineFontConvert, DejaVuSansKeepsFreeTypesAdvancesAndBoundsPerEm)
{
    CFoStyle style;
    ASSERT_EQ(style.SetFont(*m_env, "DejaVu Sans", 1), 0);
    CFoStyle bold;
    // The regular face is chosen by name and this one by number, so both ways of naming a font are
    // used.
    ASSERT_EQ(bold.SetFont(*m_env, 2, 1), 0);
    EXPECT_NE(style.Font(), bold.Font());
    COutlineFont& font = *style.Font();
    // The font's glyph data is read below, so the hold has to last until the end of the test.
    CFontHolder hold(&font);
    ASSERT_TRUE(hold.Held());
    // An 8-bit text can hold any of the 256 bytes, so the whole range is checked for a glyph among
    // the first 256.
    for (uint32_t byte = 0; byte < 256; ++byte)
        EXPECT_LT(font.GlyphOf(uint8_t(byte)), 256u) << byte;
    EXPECT_TRUE(font.IsUnicode());
    // Control codes share the empty glyph, which does not advance.
    EXPECT_EQ(font.GlyphOf(13), font.GlyphOf(1));
    EXPECT_EQ(font.Hori(font.GlyphOf(13)), 0.0f);

    CFace face(std::string(T55_FONT_DIR) + "/DejaVuSans.ttf");
    ASSERT_NE(face.Face(), nullptr);
    // The converted font measures in parts of an em, so FreeType's font units are divided by this.
    const auto em = float(face.Face()->units_per_EM);
    struct Row {
        uint8_t byte;
        char32_t unicode;
    };
    // The last two rows are bytes whose Windows-1252 character differs from their value: 0x80 is
    // U+20AC and 0x85 is U+2026.
    const Row rows[] = {{'A', 'A'}, {'g', 'g'}, {'W', 'W'}, {'.', '.'}, {' ', ' '}, {0xE9, 0xE9},
        {0x80, 0x20AC}, {0x85, 0x2026}};
    for (const Row& row : rows) {
        SCOPED_TRACE(int(row.byte));
        ASSERT_TRUE(face.Load(row.unicode));
        const FT_GlyphSlot slot = face.Face()->glyph;
        const uint16_t g = font.GlyphOf(row.byte);
        // The byte map and the Unicode map must lead to one glyph, not to two copies of it.
        EXPECT_EQ(font.UnicodeGlyphOf(uint16_t(row.unicode)), g);
        EXPECT_FLOAT_EQ(font.Hori(g), float(slot->metrics.horiAdvance) / em);
        // The identity matrix at the origin leaves the bounds in em units, ready to compare with
        // FreeType's box.
        const CRect b = font.GlyphBounds(g, C2Vector(0, 0), C22Matrix(1, 0, 0, 1));
        // The space has no outline and so no box to compare; its bounds need only have no width.
        if (slot->outline.n_points == 0) {
            EXPECT_EQ(b.right - b.left, 0.0f);
            continue;
        }
        FT_BBox box;
        FT_Outline_Get_CBox(&slot->outline, &box);
        EXPECT_FLOAT_EQ(b.left, float(box.xMin) / em);
        EXPECT_FLOAT_EQ(b.right, float(box.xMax) / em);
        // FreeType's y grows upwards and that of the bounds downwards, so the signs change and
        // yMax gives the top. In a face of 2048 units per em, a yMax of 1024 gives -0.5.
        EXPECT_FLOAT_EQ(b.top, -float(box.yMax) / em);
        EXPECT_FLOAT_EQ(b.bottom, -float(box.yMin) / em);
    }
}

TEST_F(OutlineFontConvert, TwelvePixelTextHasInkOnlyInsideItsBounds)
{
    CFoStyle style(C22Matrix(12, 0, 0, 12), CImVector(0xFF000000u), 1, 0);
    ASSERT_EQ(style.SetFont(*m_env, 1, 1), 0);
    // The texts bring in bytes above 0x7F, descenders, brackets and a carriage return that starts
    // a second line.
    for (const char* text : {"Hamburgefonts W\xE4g", "Quick (jumps) \x80 5.0", "Two\rlines"}) {
        SCOPED_TRACE(text);
        auto image = imagetest::MakeImage(160, 48);
        // The background is white with alpha 0, so a pixel with any alpha at all was touched by
        // the drawing.
        imagetest::Fill(*image, std::vector<uint32_t>(160 * 48, 0x00FFFFFFu));
        const C2Vector origin(8, 10);
        ASSERT_EQ(style.Draw(text, origin, image.get(), CIntlSupport::kSystem8Bit), 0);
        const CiRect b = style.Bounds(text, origin, CIntlSupport::kSystem8Bit);
        const std::vector<uint32_t> px = imagetest::Pixels(*image);
        uint32_t inked = 0;
        for (int32_t y = 0; y < 48; ++y)
            for (int32_t x = 0; x < 160; ++x) {
                if ((px[size_t(y) * 160 + size_t(x)] >> 24) == 0)
                    continue;
                ++inked;
                // Right and bottom are exclusive, so ink in the column b.right would already be
                // outside.
                EXPECT_TRUE(y >= b.top && y < b.bottom && x >= b.left && x < b.right) << x << "," << y;
            }
        // Without a least amount of ink, a Draw that did nothing would pass the check above.
        EXPECT_GT(inked, 40u);
    }
}

TEST_F(OutlineFontConvert, BadFontLinesAreRefused)
{
    WriteFile("fonts/junk.ttf", "not a font at all");
    struct Row {
        const char* manifest;
        const char* fontDir;
        const char* message;
    };
    // The third row names a file that does exist, since BuildWithFonts writes it beside the fonts
    // folder. It is therefore the path that is refused, not a missing file.
    const Row rows[] = {
        {"OutlineFont 1 a\nttf junk.ttf\nend\n", "fonts", "not a font FreeType reads"},
        {"OutlineFont 1 a\nttf missing.ttf\nend\n", "fonts", "missing font file"},
        {"OutlineFont 1 a\nttf ../m.manifest\nend\n", "fonts", "leaves"},
        {"OutlineFont 1 a\nttf junk.ttf\nend\n", "", "no font folder"},
        {"OutlineFont 1 a\nend\n", "fonts", "font without a ttf line"},
        {"OutlineFont 1 a\npng x.png\nend\n", "fonts", "font line expected"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.manifest);
        std::string error;
        // An empty folder name stays empty instead of becoming a path in the scratch folder,
        // because that is what the "no font folder" case needs.
        const std::string dir = *row.fontDir ? PathOf(row.fontDir) : std::string();
        EXPECT_FALSE(BuildWithFonts(row.manifest, error, dir));
        EXPECT_NE(error.find(row.message), std::string::npos) << error;
    }
    std::string error;
    // A good font goes through the same helper, which shows that the refusals above come from
    // their lines and not from the setup.
    ASSERT_TRUE(BuildWithFonts("OutlineFont 3 mono\nttf DejaVuSansMono.ttf\nend\n", error, T55_FONT_DIR))
        << error;
    auto env = OpenRead("out.dat");
    CFoStyle style;
    EXPECT_EQ(style.SetFont(*env, "mono", 1), 0);
}

TEST_F(OutlineFontConvert, StylesFromTheManifestNameTheirFonts)
{
    std::string error;
    // "Label" sets its values explicitly, "Plain" sets none and "Own" takes the font whose number
    // equals its own, 4.
    ASSERT_TRUE(BuildWithFonts("OutlineFont 4 \"Sans\"\nttf DejaVuSans.ttf\nend\n"
                               "fost 1 Label\nfont name Sans\nmatrix 9 0 0 9\ncolor FF102030\njust 0.5 1\n"
                               "spacing 0.01\nleading 1.2\nwrap 150\nalpha\nigdesc\nend\n"
                               "fost 2 Plain\nend\n"
                               "fost 4 Own\nfont own id\noutline\nend\n",
        error, T55_FONT_DIR))
        << error;
    auto env = OpenRead("out.dat");
    CFoStyle* label = nullptr;
    ASSERT_EQ(CFoStyle::CreateFromRes(label, *env, "Label"), 0);
    // Takes over the style that CreateFromRes made, so it is also freed when an assertion leaves
    // the test early.
    const std::unique_ptr<CFoStyle> labelOwner(label);
    ASSERT_NE(label->Font(), nullptr);
    EXPECT_EQ(label->Trans().m[0][0], 9.0f);
    EXPECT_EQ(label->Color().Get(), 0xFF102030u);
    EXPECT_EQ(label->Just().x, 0.5f);
    EXPECT_EQ(label->Spacing(), 0.01f);
    EXPECT_EQ(label->Leading(), 1.2f);
    EXPECT_EQ(label->WrapWidth(), 150u);
    EXPECT_EQ(label->Alpha(), 1);
    EXPECT_EQ(label->IgDesc(), 1);
    EXPECT_EQ(label->Outline(), 0);
    CFoStyle plain;
    // The record has no lines, so what is read back are the defaults: no font, a 12-pixel matrix
    // and a leading of 1.
    ASSERT_EQ(plain.SetupFromRes(*env, 2, nullptr), 0);
    EXPECT_EQ(plain.Font(), nullptr);
    EXPECT_EQ(plain.Trans().m[1][1], 12.0f);
    EXPECT_EQ(plain.Leading(), 1.0f);
    CFoStyle own;
    ASSERT_EQ(own.SetupFromRes(*env, 4, nullptr), 0);
    // Equal pointers show that font 4, reached once by name and once by number, is the same
    // object.
    EXPECT_EQ(own.Font(), label->Font());
    EXPECT_EQ(own.Outline(), 1);
    // Found by name, the record's own number still names the font.
    CFoStyle ownByName;
    ASSERT_EQ(ownByName.SetupFromRes(*env, "Own"), 0);
    EXPECT_EQ(ownByName.Font(), label->Font());

    // The same line without a name or "own id" after it is refused.
    EXPECT_FALSE(BuildWithFonts("fost 1 a\nfont\nend\n", error, T55_FONT_DIR));
    EXPECT_NE(error.find("style line expected"), std::string::npos) << error;
}

// The Cyrillic block follows the glyphs of the bytes, reached through the Unicode map only, with
// FreeType's advances; 16-bit Russian text draws with ink.
TEST_F(OutlineFontConvert, TheCyrillicBlockIsKeptForSixteenBitText)
{
    CFoStyle style(C22Matrix(12, 0, 0, 12), CImVector(0xFF000000u), 1, 0);
    ASSERT_EQ(style.SetFont(*m_env, 1, 1), 0);
    COutlineFont& font = *style.Font();
    {
        // The hold covers the glyph checks and ends with this block, before the style draws.
        CFontHolder hold(&font);
        ASSERT_TRUE(hold.Held());
        CFace face(std::string(T55_FONT_DIR) + "/DejaVuSans.ttf");
        ASSERT_NE(face.Face(), nullptr);
        const auto em = float(face.Face()->units_per_EM);
        uint16_t lastOfTheBytes = 0;
        // Finds the highest glyph that a byte can reach. The Cyrillic glyphs must lie above it, as
        // no 8-bit text can name them.
        for (uint32_t byte = 0; byte < 256; ++byte)
            lastOfTheBytes = std::max(lastOfTheBytes, font.GlyphOf(uint8_t(byte)));
        // The first and last characters of the block, U+0400 and U+04FF, are tested together with
        // three letters between them.
        for (const char16_t c : {u'\u0400', u'\u041F', u'\u0436', u'\u044F', u'\u04FF'}) {
            SCOPED_TRACE(int(c));
            ASSERT_TRUE(face.Load(c));
            const uint16_t g = font.UnicodeGlyphOf(uint16_t(c));
            EXPECT_GT(g, lastOfTheBytes);
            EXPECT_LT(g, font.NumGlyphs());
            EXPECT_FLOAT_EQ(font.Hori(g), float(face.Face()->glyph->metrics.horiAdvance) / em);
        }
        // Latin letters keep their 8-bit glyphs.
        EXPECT_EQ(font.UnicodeGlyphOf(u'A'), font.GlyphOf('A'));
    }
    const char16_t text[] = u"\u041E\u0442\u043C\u0435\u043D\u0430";
    auto image = imagetest::MakeImage(80, 24);
    imagetest::Fill(*image, std::vector<uint32_t>(80 * 24, 0x00FFFFFFu));
    // Draw and Bounds take text as bytes and learn from the encoding argument that these are
    // 16-bit units. They lie in the machine's own byte order and end with a 16-bit zero.
    const char* wide = reinterpret_cast<const char*>(text);
    ASSERT_EQ(style.Draw(wide, C2Vector(4, 4), image.get(), CIntlSupport::kWide16Bit), 0);
    const CiRect b = style.Bounds(wide, C2Vector(4, 4), CIntlSupport::kWide16Bit);
    // Six letters at 12 pixels per em come out wider than 30 pixels only if they are measured as
    // letters, not as empty glyphs.
    EXPECT_GT(b.right - b.left, 30);
    uint32_t inked = 0;
    for (const uint32_t p : imagetest::Pixels(*image))
        inked += (p >> 24) != 0;
    EXPECT_GT(inked, 40u);
}
