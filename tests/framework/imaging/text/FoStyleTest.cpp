/*
 * Checks text styles that refer to fonts kept as resources: how uses of a shared font are counted,
 * where a font is looked up, and how a style is set from a stored record. Each test starts with a
 * fresh resource file holding two square-glyph fonts, then reads the use counts and the number of
 * live fonts around each step. Result codes carry meaning throughout: 0 is success, 2 a damaged
 * record and 6 a resource that was not found. A failed call must leave the style as it was.
 */
#include "framework/imaging/text/FoStyle.h"

#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/text/OutlineFont.h"
#include "tests/framework/imaging/text/TextLayoutSupport.h"

#include <gtest/gtest.h>
#include <memory>

using namespace texttest;

namespace {

// Provides font 1, "Squares", and font 2, "Other". A fatal failure in SetUp keeps the test body
// from running, so the bodies can rely on both.
class FoStyleTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(file.IsValid());
        ASSERT_EQ(AddSquareFont(file, 1, "Squares"), 0);
        ASSERT_EQ(AddSquareFont(file, 2, "Other"), 0);
    }

    // Lives as long as the fixture, so styles local to a test body give their fonts back before
    // the environment goes away.
    CResFile file;
};

// Draws "A" at (10, 20) and answers whether ink appeared.
bool DrawsInk(const CFoStyle& style)
{
    // The copy takes a font use of its own and returns it on leaving, so the caller's style and
    // the counts checked afterwards are unchanged. A drawing error counts as no ink.
    auto image = Blank(32, 32);
    CFoStyle alpha(style);
    alpha.SetAlpha(1);
    if (alpha.Draw("A", C2Vector(10, 20), image.get(), CIntlSupport::kSystem8Bit) != 0)
        return false;
    return InkBox(*image).right > 0;
}

} // namespace

TEST_F(FoStyleTest, TwoStylesOnOneFontResourceShareItAndTheLastDeletesIt)
{
    // Counts of live fonts are compared with this starting value, not with zero.
    const uint32_t before = COutlineFont::LiveFonts();
    auto first = std::make_unique<CFoStyle>();
    auto second = std::make_unique<CFoStyle>();
    ASSERT_EQ(first->SetFont(file.Env(), 1, 1), 0);
    // Found by name this time, yet it must be the object already loaded by number, not a second
    // copy.
    ASSERT_EQ(second->SetFont(file.Env(), "Squares", 1), 0);
    EXPECT_EQ(first->Font(), second->Font());
    EXPECT_EQ(COutlineFont::LiveFonts(), before + 1);
    EXPECT_EQ(SharedUsers(file.Env(), first->Font()), 2u);
    // The same font again counts no further use.
    ASSERT_EQ(first->SetFont(file.Env(), 1, 1), 0);
    EXPECT_EQ(SharedUsers(file.Env(), first->Font()), 2u);
    first.reset();
    EXPECT_EQ(SharedUsers(file.Env(), second->Font()), 1u);
    EXPECT_TRUE(DrawsInk(*second));
    second.reset();
    EXPECT_EQ(COutlineFont::LiveFonts(), before);
    EXPECT_EQ(SharedCount(file.Env()), 0u);
}

TEST_F(FoStyleTest, CopiesAndFontObjectsEachHoldAUseOfTheirOwn)
{
    const uint32_t before = COutlineFont::LiveFonts();
    auto loaded = std::make_unique<CFoStyle>();
    ASSERT_EQ(loaded->SetFont(file.Env(), 1, 1), 0);
    COutlineFont* const font = loaded->Font();
    auto copy = std::make_unique<CFoStyle>(*loaded);
    CFoStyle given;
    // The pointer belongs to a font listed as shared, so passing it in counts as a use just like
    // loading it. With loaded, copy and assigned that makes four.
    EXPECT_EQ(given.SetFont(font, 1), 0);
    CFoStyle assigned;
    assigned = *copy;
    EXPECT_EQ(SharedUsers(file.Env(), font), 4u);
    loaded.reset();
    copy.reset();
    EXPECT_TRUE(DrawsInk(given));
    EXPECT_TRUE(DrawsInk(assigned));
    // Replacing the font with release old gives its use back.
    EXPECT_EQ(given.SetFont(file.Env(), 2, 1), 0);
    EXPECT_EQ(SharedUsers(file.Env(), font), 1u);
    EXPECT_EQ(given.SetFont(nullptr, 1), 0);
    // This was the last use of font 1, so the assignment has to delete it; font 2 went with the
    // SetFont(nullptr) above.
    assigned = given;
    EXPECT_EQ(assigned.Font(), nullptr);
    EXPECT_EQ(COutlineFont::LiveFonts(), before);

    // A font no table lists is only pointed to.
    auto own = Build(SquareFont());
    ASSERT_TRUE(own);
    {
        CFoStyle pointing;
        EXPECT_EQ(pointing.SetFont(own.get(), 1), 0);
        CFoStyle again(pointing);
        EXPECT_EQ(again.Font(), own.get());
    }
    // Both styles are gone and the font still lives, since own is its one owner. Had a style
    // deleted it, own would delete it a second time.
    EXPECT_EQ(COutlineFont::LiveFonts(), before + 1);
}

TEST_F(FoStyleTest, AFontMissingFromTheDocumentComesFromTheApplication)
{
    CResFile application;
    ASSERT_TRUE(application.IsValid());
    ASSERT_EQ(AddSquareFont(application, 7, "Interface"), 0);
    const CApplResEnv scope(&application.Env());
    CFoStyle style;
    // The file has no "Interface", so the search goes on to the application. The font then belongs
    // to that environment, and its use is counted there.
    ASSERT_EQ(style.SetFont(file.Env(), "Interface", 1), 0);
    EXPECT_EQ(style.Font()->SystemPhy(), &application.Env());
    EXPECT_EQ(SharedUsers(application.Env(), style.Font()), 1u);
    EXPECT_TRUE(DrawsInk(style));

    COutlineFont* found = nullptr;
    // Font 7 exists in the application, but a reference built with false as its second argument is
    // not looked up there.
    EXPECT_EQ(
        CFoStyle::LoadSharedFont(found, CSuCreation(&file.Env(), 0), CFoParms(true, CFoResRef(7, false))), 6);
    EXPECT_EQ(found, nullptr);
    // Not found anywhere: the style keeps its font.
    COutlineFont* const kept = style.Font();
    // The old font may be dropped only once the new one is found, even though its release was
    // asked for.
    EXPECT_EQ(style.SetFont(file.Env(), 99, 1), 6);
    EXPECT_EQ(style.Font(), kept);
}

TEST_F(FoStyleTest, WithoutAFontNothingIsDrawnOrBounded)
{
    CFoStyle style;
    EXPECT_TRUE(style.IsValid());
    auto image = Blank(8, 8);
    // A style without a font is valid: drawing reports success and leaves the image alone.
    EXPECT_EQ(style.Draw("A", C2Vector(1, 7), image.get(), CIntlSupport::kSystem8Bit), 0);
    const CiRect b = style.Bounds("A", C2Vector(1, 7), CIntlSupport::kSystem8Bit);
    // The four sides joined by OR are 0 only if each of them is 0.
    EXPECT_EQ(b.top | b.left | b.bottom | b.right, 0);
    EXPECT_EQ(InkBox(*image).right, 0);
}

TEST_F(FoStyleTest, StyleRecordsSetUpTheStyle)
{
    SStyleRecord byNumber;
    byNumber.fontNumber = 1;
    // Elements 0 and 3 of the record are the diagonal of the matrix, read back below as m[0][0]
    // and m[1][1].
    byNumber.m[0] = 24;
    byNumber.m[3] = 20;
    byNumber.color = 0xFF112233u;
    byNumber.jx = 0.5f;
    byNumber.jy = 1;
    byNumber.spacing = 0.1f;
    byNumber.leading = 1.25f;
    byNumber.wrap = 200;
    byNumber.switches = CFoStyle::kRecHasFont | CFoStyle::kRecAlpha | CFoStyle::kRecIgDesc;
    ASSERT_EQ(file.Add("fost", 10, StyleRecord(byNumber), "Label"), 0);
    SStyleRecord byName;
    byName.fontName = "Other";
    byName.switches = CFoStyle::kRecHasFont | CFoStyle::kRecFontByName | CFoStyle::kRecOutline;
    ASSERT_EQ(file.Add("fost", 11, StyleRecord(byName)), 0);
    // The font is the resource of the record's own name.
    SStyleRecord own;
    own.switches = CFoStyle::kRecHasFont | CFoStyle::kRecFontByName | CFoStyle::kRecFontOwnRef;
    ASSERT_EQ(file.Add("fost", 12, StyleRecord(own), "Squares"), 0);
    SStyleRecord noFont;
    noFont.color = 0xFF00FF00u;
    ASSERT_EQ(file.Add("fost", 13, StyleRecord(noFont)), 0);

    CFoStyle* label = nullptr;
    ASSERT_EQ(CFoStyle::CreateFromRes(label, file.Env(), "Label"), 0);
    // CreateFromRes hands over a raw pointer that the caller must delete, so it gets an owner at
    // once.
    const std::unique_ptr<CFoStyle> labelOwner(label);
    EXPECT_EQ(label->Trans().m[0][0], 24.0f);
    EXPECT_EQ(label->Trans().m[1][1], 20.0f);
    EXPECT_EQ(label->Color().Get(), 0xFF112233u);
    EXPECT_EQ(label->Just().x, 0.5f);
    EXPECT_EQ(label->Spacing(), 0.1f);
    EXPECT_EQ(label->Leading(), 1.25f);
    EXPECT_EQ(label->WrapWidth(), 200u);
    EXPECT_EQ(label->Alpha(), 1);
    EXPECT_EQ(label->Outline(), 0);
    EXPECT_EQ(label->IgDesc(), 1);
    ASSERT_NE(label->Font(), nullptr);

    CFoStyle* named = nullptr;
    ASSERT_EQ(CFoStyle::CreateFromRes(named, file.Env(), 11), 0);
    const std::unique_ptr<CFoStyle> namedOwner(named);
    EXPECT_EQ(named->Outline(), 1);
    EXPECT_NE(named->Font(), label->Font());
    CFoStyle ownName;
    // "Squares" names both a style record and a font. The style is found first, and its own name
    // then leads to font 1, the one label already shares.
    ASSERT_EQ(ownName.SetupFromRes(file.Env(), "Squares"), 0);
    EXPECT_EQ(ownName.Font(), label->Font());

    // Bit 2 clear: the fields change, the font stays.
    ASSERT_EQ(ownName.SetupFromRes(file.Env(), 13, nullptr), 0);
    EXPECT_EQ(ownName.Font(), label->Font());
    EXPECT_EQ(ownName.Color().Get(), 0xFF00FF00u);
}

TEST_F(FoStyleTest, DamagedStyleRecordsAreRefused)
{
    // An intact record is 104 bytes long; each row below spoils one thing about it.
    const std::string good = StyleRecord(SStyleRecord());
    std::string magic = good;
    magic[0] = 'F';
    std::string version = good;
    version[7] = '1';
    struct Row {
        const char* what;
        std::string bytes;
    };
    const Row rows[] = {
        {"103 bytes", good.substr(0, 103)},
        {"105 bytes", good + '\0'},
        {"magic", magic},
        {"version", version},
    };
    int32_t number = 20;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_EQ(file.Add("fost", number, row.bytes), 0);
        // Starts with values the records do not hold, so the checks show that a refused record
        // changed neither matrix nor colour.
        CFoStyle style(C22Matrix(5, 0, 0, 5), CImVector(0xFF010203u));
        EXPECT_EQ(style.SetupFromRes(file.Env(), number, nullptr), 2);
        EXPECT_EQ(style.Trans().m[0][0], 5.0f);
        EXPECT_EQ(style.Color().Get(), 0xFF010203u);
        // Set to a valid address first, so the null afterwards can come only from CreateFromRes
        // clearing it on failure.
        CFoStyle* made = &style;
        EXPECT_EQ(CFoStyle::CreateFromRes(made, file.Env(), number), 2);
        EXPECT_EQ(made, nullptr);
        ++number;
    }
    CFoStyle* missing = nullptr;
    EXPECT_EQ(CFoStyle::CreateFromRes(missing, file.Env(), "Nowhere"), 6);
    EXPECT_EQ(missing, nullptr);
}
