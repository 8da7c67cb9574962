// The text element: what draws when, the string beside the indexed text, the passes of a layer and
// their opacity, the automatic glow, fitting to the text, recolouring the cache, and set-up from
// "txel" records with their byte order.
#include "framework/elements/TxElement.h"
#include "framework/elements/ElemCreate.h"
#include "framework/elements/TxElRecord.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/text/FoStyle.h"
#include "framework/spool/IxText.h"
#include "tests/framework/elements/ImTxResources.h"
#include "tests/framework/elements/KindSupport.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>

using kinds::At;
using kinds::Pixels;
using kinds::RenderAll;
using kinds::Target;
using probes::CSpoolScope;

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;

// A right-sized raw "txel" record here has 268 bytes. Number 2 has 8 + 256 = 264 and number 3 has
// 8 + 264 = 272, so both miss by four; number 4 has the right size but another version. Numbers 5,
// 6 and 9 spell out their bytes to reach string and name fields that are partly or wholly filled,
// while 7 and 8 use the readable form. Changing any raw record means keeping its total, or it
// fails for its size before the tested rule is reached.
const char* const kTexts = R"(
OutlineFont 1 sans
    ttf "DejaVuSans.ttf"
end
fost 1 label
    font id 1
    matrix 14 0 0 14
    color FF000000
end
ixtx 1 labels
    0 "Alpha"
    1 "Beta"
end
ixtx 7 "own list"
    0 "Own"
end

elem 1 "no txel"
    location 0 0 10 10
end
elem 2 short
end
record txel 2 short
    fourcc txel
    fourcc 0100
    zero 256
end
elem 3 long
end
record txel 3 long
    fourcc txel
    fourcc 0100
    zero 264
end
elem 4 version
end
record txel 4 version
    fourcc txel
    fourcc 0200
    zero 260
end

elem 5 wide
end
record txel 5 wide
    fourcc txel
    fourcc 0100
    zero 15
    u8 1
    u16be 0x48
    u16be 0x69
    zero 60
    u32be 10
    zero 168
    f32be 1
    u32be 1
end
elem 6 "wide unterminated"
end
record txel 6 "wide unterminated"
    fourcc txel
    fourcc 0100
    zero 15
    u8 1
    hex 0041004100410041004100410041004100410041004100410041004100410041
    hex 0041004100410041004100410041004100410041004100410041004100410041
    zero 172
    f32be 1
    u32be 1
end

elem 9 "long style name"
end
record txel 9 "long style name"
    fourcc txel
    fourcc 0100
    zero 128
    hex 4141414141414141414141414141414141414141414141414141414141414141
    zero 92
    f32be 1
    u32be 0x60
end

elem 7 "own list"
    location 0 0 10 10
end
txel 7 "own list"
    text 99
    style 1
    switches 0x34
end

elem 8 fitted
    location 5 5 10 10
end
txel 8 fitted
    string "Fit"
    style 1
    origin 10 30
    shadowoffset 4 4
    shadowblur 3
    glowblur 2
    switches 0x8D21
end
)";

// SetUp builds the resources and loads style 1 as a reference that stays outside the elements.
// Tests measure text with it to get expected bounds independently of the element under test, and
// the recording root notes the areas that its elements invalidate.
class TxElement : public testing::Test {
protected:
    void SetUp() override
    {
        // Must come first, since the style is read from this environment.
        env = files.Build(kTexts);
        ASSERT_EQ(CFoStyle::CreateFromRes(reference, *env, 1), 0);
    }
    // Runs before the members are destroyed, so the style goes while its environment and the spool
    // still exist. It also runs after a failed SetUp, where the pointer may still be null and the
    // delete does nothing.
    void TearDown() override { delete reference; }

    // A visible text element under the recording root, with a copy of the label style.
    CTxElement* Element(const CiRect& location = CiRect(0, 0, 60, 120), bool styled = true)
    {
        auto* element = new CTxElement(CElemCreate(location, 1, 1, 0, "text"));
        EXPECT_EQ(root.AddDescendent(element, 20), 0);
        if (styled) {
            // A copy for each element lets a test change the font or colour without disturbing the
            // reference it compares with.
            EXPECT_EQ(element->SetTxStyle(new CFoStyle(*reference), 1, 1, 1, 0), 0);
        }
        // Tests that compute bounds from the reference must use this same origin, (10, 30), or the
        // rectangles will not match.
        static_cast<void>(element->SetTxLogicalOrigin(C2Vector(10.0f, 30.0f), 1, 1, 0));
        return element;
    }

    // The order of these members matters: they are destroyed from the last up, so the root goes
    // before the environment and the spool.
    CSpoolScope spool;
    imtx::CResourceFiles files;
    std::unique_ptr<CResourceEnv> env;
    CFoStyle* reference = nullptr;
    kinds::CRecordingRoot root {CElemCreate(CiRect(0, 0, 300, 300), 1, 1, 0, "root")};
};

} // namespace

TEST_F(TxElement, WithoutStyleOrCharactersNothingDrawsAndSettersOnlyStore)
{
    // One element has characters but no style and the next has a style but no characters; either
    // lack alone must keep it from drawing.
    CTxElement* unstyled = Element(CiRect(0, 0, 60, 120), false);
    ASSERT_EQ(unstyled->SetTxString("Label", 0, 1, 1, 1), 0);
    CTxElement* empty = Element();
    for (CTxElement* e : {unstyled, empty}) {
        EXPECT_FALSE(e->TxCanRender());
        auto target = Target(120, 60, 0, kWhite);
        const std::vector<uint32_t> before = Pixels(*target);
        EXPECT_EQ(RenderAll(*e, *target, 1), 0);
        EXPECT_EQ(Pixels(*target), before);
        // Starts non-empty, so finding it empty afterwards proves that TxCoverage wrote the result
        // and did not merely leave it alone.
        CiRect r(1, 1, 2, 2);
        EXPECT_EQ(e->TxCoverage(r, 1, 1, CImElement::kClipNone), 0);
        EXPECT_TRUE(r.Empty());
        // Forgets the areas noted while the element was set up. The setters below pass 1 as their
        // last argument where the helper passes 0, and still nothing may be invalidated, because
        // nothing can be seen to change.
        root.areas.clear();
        EXPECT_EQ(e->SetTxOpacity(0.5f, 1), 0);
        EXPECT_EQ(e->SetTxHasShadow(1, 1), 0);
        EXPECT_EQ(e->SetTxLogicalOrigin(C2Vector(1.0f, 2.0f), 1, 1, 1), 0);
        EXPECT_EQ(e->TxOpacity(), 0.5f);
        EXPECT_TRUE(e->TxHasShadow());
        EXPECT_EQ(e->TxLogicalOrigin(), C2Vector(1.0f, 2.0f));
        EXPECT_TRUE(root.areas.empty());
        EXPECT_EQ(e->TxCacheImage(), nullptr);
    }
}

TEST_F(TxElement, AStringBesideATextWinsAndDroppingItShowsTheEntry)
{
    CTxElement* e = Element();
    // Entry 0 is "Alpha", so a coverage equal to that of "Zed" below can come from the string
    // alone.
    ASSERT_EQ(e->SetTxText(*env, 1, 0, 1, 0), 0);
    ASSERT_EQ(e->SetTxLocalString("Zed", 0, 1, 1, 1, 0, CIntlSupport::kSystem8Bit), 0);
    const C2Vector origin(10.0f, 30.0f);
    CiRect r;
    ASSERT_EQ(e->TxCoverage(r, 0, 0, CImElement::kClipNone), 0);
    EXPECT_EQ(r, reference->Bounds("Zed", origin, CIntlSupport::kSystem8Bit));
    // Choosing an entry drops the string: TxString becomes null and the coverage is that of entry
    // 1, "Beta".
    ASSERT_EQ(e->SetTxTextIndex(1, 1, 1, 1, 1, 0), 0);
    EXPECT_EQ(e->TxString(), nullptr);
    ASSERT_EQ(e->TxCoverage(r, 0, 0, CImElement::kClipNone), 0);
    EXPECT_EQ(r, reference->Bounds("Beta", origin, CIntlSupport::kSystem8Bit));
    // Two empty rectangles would compare equal, so the match above needs this to mean anything.
    EXPECT_FALSE(r.Empty());
}

TEST_F(TxElement, ShadowGlowAndTextDrawInLayerOneInThatOrderAtTheOpacity)
{
    // The two numbers use different scales: the cache's alpha runs to 255 and the amount for
    // shadow and glow to 256. An opacity of 0.5 gives 127.5, taken as 128, on the first and
    // exactly 128 on the second.
    struct SCase {
        float opacity;
        uint32_t cacheAlpha;
        uint32_t amount;
    };
    for (const SCase& c : {SCase {1.0f, 255, 256}, SCase {0.5f, 128, 128}}) {
        CTxElement* e = Element();
        ASSERT_EQ(e->SetTxString("Glow", 0, 1, 1, 0), 0);
        static_cast<void>(e->SetTxHasShadow(1, 0));
        static_cast<void>(
            e->SetTxShadowData(CShadowData(C2iVector(3, 3), 2, 1.0f, CShadowData::kStyleShadow), 0));
        static_cast<void>(e->SetTxHasGlow(1, 0));
        static_cast<void>(e->SetTxGlowColor(CImVector(0xFFFF8000u), 0));
        static_cast<void>(
            e->SetTxGlowData(CShadowData(C2iVector(0, 0), 3, 1.0f, CShadowData::kStyleShadow), 0));
        static_cast<void>(e->SetTxOpacity(c.opacity, 0));
        auto target = Target(120, 60, 0, 0xFF8090A0u);
        // Rendering layer 2 must leave the target as it was, since the text and its effects belong
        // to layer 1.
        ASSERT_EQ(RenderAll(*e, *target, 2), 0);
        EXPECT_EQ(Pixels(*target), Pixels(*Target(120, 60, 0, 0xFF8090A0u)));
        ASSERT_EQ(RenderAll(*e, *target, 1), 0);
        // These images exist once layer 1 has been rendered. The expected picture is put together
        // from them, so the test checks the order and strength of the passes and not the shapes of
        // the glyphs.
        ASSERT_NE(e->TxShadow(), nullptr);
        ASSERT_NE(e->TxGlow(), nullptr);
        ASSERT_NE(e->TxCacheImage(), nullptr);

        auto expected = Target(120, 60, 0, 0xFF8090A0u);
        // Limits the passes to the element's location, so that a shadow or glow running past it is
        // cut off in the expected picture too.
        expected->SetLogicalActiveArea(CiRect(0, 0, 60, 120));
        // Shadow, then glow, then text: each pass changes what the one before left, so swapping
        // two would give other pixels wherever they overlap.
        ASSERT_TRUE(expected->ApplyCompressedShadowIVs(c.amount, e->TxShadow()));
        ASSERT_TRUE(expected->ApplyCompressedGlowIVs(c.amount, e->TxGlow(), CImVector(0xFFFF8000u)));
        // At full opacity the cache is blended as it is; below that its alpha is scaled, which is
        // a different call.
        if (c.cacheAlpha == 255)
            ASSERT_TRUE(expected->BlendIVs(e->TxCacheImage()));
        else
            ASSERT_TRUE(expected->BlendScaledAlphaIVs(c.cacheAlpha, e->TxCacheImage()));
        expected->ResetActiveArea();
        EXPECT_EQ(Pixels(*target), Pixels(*expected)) << c.opacity;
    }
}

TEST_F(TxElement, AutomaticGlowShowsAtStatesOneToThreeHalfBrightAtOne)
{
    CTxElement* e = Element();
    static_cast<void>(e->SetTxHasGlow(1, 0));
    static_cast<void>(e->SetTxGlowAuto(1, 0));
    static_cast<void>(e->SetTxGlowColor(CImVector(0xFF80C0FEu), 0));
    struct SCase {
        int8_t state;
        bool glowing;
        uint32_t colour;
    };
    // State 1 halves all four bytes of the colour word: 80 becomes 40, C0 becomes 60 and FE
    // becomes 7F, while the alpha FF ends as 00. The other states report the colour unchanged,
    // including 0 and -1, where nothing glows.
    for (const SCase& c : {SCase {0, false, 0xFF80C0FEu}, SCase {1, true, 0x0040607Fu},
             SCase {2, true, 0xFF80C0FEu}, SCase {3, true, 0xFF80C0FEu}, SCase {-1, false, 0xFF80C0FEu}}) {
        static_cast<void>(e->SetState0(c.state, 0));
        EXPECT_EQ(e->TxGlowing(), c.glowing) << int(c.state);
        EXPECT_EQ(e->TxGlowingColor().Get(), c.colour) << int(c.state);
    }
}

TEST_F(TxElement, FittingWithZeroDeltasMakesTheLocationTheCoverage)
{
    // Much smaller than the text, so the fit has to enlarge the location and cannot pass by
    // leaving it alone.
    CTxElement* e = Element(CiRect(0, 0, 4, 4));
    ASSERT_EQ(e->SetTxString("Fit me", 0, 1, 1, 0), 0);
    static_cast<void>(e->SetTxHasShadow(1, 0));
    static_cast<void>(
        e->SetTxShadowData(CShadowData(C2iVector(4, 4), 3, 1.0f, CShadowData::kStyleShadow), 0));
    static_cast<void>(e->SetTxHasGlow(1, 0));
    static_cast<void>(e->SetTxGlowOnPhysical(1, 0));
    CiRect expected;
    // Measured before the resize as the value to reach. The glow is assigned to the physical
    // location and is left out of this measurement.
    ASSERT_EQ(e->TxCoverage(expected, 1, 0, CImElement::kClipNone), 0);
    ASSERT_EQ(e->ResizeAroundTx(0, 0, 0, C2iVector(0, 0), C2iVector(0, 0)), 0);
    EXPECT_EQ(e->LocalLocation(), expected);
    CiRect text;
    ASSERT_EQ(e->TxCoverage(text, 0, 0, CImElement::kClipNone), 0);
    EXPECT_TRUE(expected.Encloses(text));
    // The coverage with flags 0, 0 is that of the text alone; a difference shows that the fitted
    // location holds more than the glyphs.
    EXPECT_NE(expected, text);
}

TEST_F(TxElement, AColourChangeRecoloursTheCacheInPlace)
{
    CTxElement* e = Element();
    ASSERT_EQ(e->SetTxString("Colour", 0, 1, 1, 0), 0);
    auto target = Target(120, 60, 0, kWhite);
    ASSERT_EQ(RenderAll(*e, *target, 1), 0);
    // Kept to compare addresses: the same pointer after the colour change means that the image was
    // altered and not replaced.
    CImage* cache = e->TxCacheImage();
    ASSERT_NE(cache, nullptr);
    const std::vector<uint32_t> before = Pixels(*cache);
    // Without its font the style could draw no glyph: the colour change must not draw again.
    ASSERT_EQ(e->TxStyle()->SetFont(nullptr, 1), 0);
    ASSERT_EQ(e->SetTxColor(CImVector(0xFFC01020u), 0), 0);
    EXPECT_EQ(e->TxCacheImage(), cache);
    const std::vector<uint32_t> after = Pixels(*cache);
    // Fatal, because the loop uses the indexes of one list on the other.
    ASSERT_EQ(after.size(), before.size());
    bool inked = false;
    for (size_t i = 0; i < after.size(); ++i) {
        // The alpha carries the glyph shapes and must survive, while the colour bytes change in
        // every pixel, even in fully transparent ones.
        EXPECT_EQ(after[i] >> 24, before[i] >> 24) << i;
        EXPECT_EQ(after[i] & 0xFFFFFFu, 0xC01020u) << i;
        inked = inked || (after[i] >> 24) != 0;
    }
    // A blank cache would meet the alpha check just as well, so at least one pixel must carry ink.
    EXPECT_TRUE(inked);
    EXPECT_EQ(e->TxStyle()->Color().Get(), 0xFFC01020u);
}

TEST_F(TxElement, ARecordOfAnotherSizeOrVersionFailsAMissingOneKeepsTheDefaults)
{
    CTxElement* e = nullptr;
    // Element 1 has no "txel" record, and that is not an error: set-up succeeds and the values
    // below are the defaults.
    ASSERT_EQ(CTxElement::CreateFromRes(e, env.get(), 1), 0);
    std::unique_ptr<CTxElement> owner(e);
    EXPECT_EQ(e->Identity(), CTxElement::kTxelCode);
    EXPECT_EQ(e->TxLayer(), 1u);
    EXPECT_EQ(e->TxOpacity(), 1.0f);
    EXPECT_EQ(e->TxShadowData().Offset(), C2iVector(12, 12));
    EXPECT_EQ(e->TxGlowColor().Get(), 0xFFFFFFFFu);
    EXPECT_TRUE(e->TxCache());
    EXPECT_EQ(e->TxStyle(), nullptr);
    // A style name filling its field is cut at 31 characters: no such style, nothing half made.
    CTxElement* unnamed = reinterpret_cast<CTxElement*>(1);
    // The output pointer goes in as a non-null dummy, so finding null afterwards proves that a
    // failed set-up clears it.
    const int32_t refused = CTxElement::CreateFromRes(unnamed, env.get(), 9);
    EXPECT_NE(refused, kErrNone);
    // The record passes the size and version checks, so the failure must carry a code other than
    // the one for a bad format.
    EXPECT_NE(refused, kErrInvalidFormat);
    EXPECT_EQ(unnamed, nullptr);
    for (int32_t number : {2, 3, 4}) {
        CTxElement* bad = reinterpret_cast<CTxElement*>(1);
        EXPECT_EQ(CTxElement::CreateFromRes(bad, env.get(), number), kErrInvalidFormat) << number;
        EXPECT_EQ(bad, nullptr);
    }
}

TEST_F(TxElement, SixteenBitStringsAreSwappedWithinTheirFieldAndCopiedTerminated)
{
    CTxElement* e = nullptr;
    ASSERT_EQ(CTxElement::CreateFromRes(e, env.get(), 5), 0);
    std::unique_ptr<CTxElement> owner(e);
    EXPECT_EQ(e->TxStringEncoding(), CIntlSupport::kWide16Bit);
    ASSERT_NE(e->TxString(), nullptr);
    // Five units are the 10 bytes of the minimum length, so the copy reads no more than the buffer
    // is sure to hold. The string is handed out as bytes, and memcpy reads it without assuming
    // 16-bit alignment.
    uint16_t chars[5] = {};
    std::memcpy(chars, e->TxString(), sizeof chars);
    EXPECT_EQ(chars[0], 0x48);
    EXPECT_EQ(chars[1], 0x69);
    // The buffer has the record's minimum length of 10 bytes, zeros after the text.
    EXPECT_EQ(chars[2], 0);
    EXPECT_EQ(chars[4], 0);

    // A string filling its field ends after its 32 characters.
    CTxElement* full = nullptr;
    ASSERT_EQ(CTxElement::CreateFromRes(full, env.get(), 6), 0);
    std::unique_ptr<CTxElement> fullOwner(full);
    // One unit more than the field's 32 characters, to catch the terminator, which the record
    // itself has no room for.
    uint16_t wide[33] = {};
    std::memcpy(wide, full->TxString(), sizeof wide);
    EXPECT_EQ(wide[0], 0x41);
    EXPECT_EQ(wide[31], 0x41);
    EXPECT_EQ(wide[32], 0);

    // The conversion stops at the field's end: the word after it is turned as a word only.
    char rec[CTxElRecord::kSize] = {};
    rec[CTxElRecord::kEncoding] = 1;
    // Filled without any zero, so the end of the field is the one thing that can stop the
    // conversion.
    std::memset(rec + CTxElRecord::kString, 0x41, CTxElRecord::kStringBytes);
    const unsigned char word[4] = {0x00, 0x02, 0x00, 0x03};
    std::memcpy(rec + CTxElRecord::kMinLength, word, 4);
    CTxElRecord::Flip(rec);
    // 00 02 00 03 reversed as one four-byte word is 03 00 02 00. Had the string conversion run on
    // into it and swapped its pairs as well, the result would be 00 03 00 02.
    const unsigned char turned[4] = {0x03, 0x00, 0x02, 0x00};
    EXPECT_EQ(std::memcmp(rec + CTxElRecord::kMinLength, turned, 4), 0);
    // Turning twice restores the word, so the same function serves both directions for this field.
    CTxElRecord::Flip(rec);
    EXPECT_EQ(std::memcmp(rec + CTxElRecord::kMinLength, word, 4), 0);
}

TEST_F(TxElement, TheOwnReferenceTakesTheTextListOfTheRecordsNumber)
{
    CTxElement* e = nullptr;
    // The record names text 99, which the resources do not contain, while list 7 shares the
    // record's own number.
    ASSERT_EQ(CTxElement::CreateFromRes(e, env.get(), 7), 0);
    std::unique_ptr<CTxElement> owner(e);
    ASSERT_NE(e->TxText(), nullptr);
    ASSERT_NE(e->TxStyle(), nullptr);
    // List 7 has one entry and list 1 has two, so the count already tells which one was taken.
    EXPECT_EQ(e->TxText()->Entries(), 1u);
    // Stays in scope while the entry's characters are read.
    const CIxTxHolder hold(e->TxText(), true);
    EXPECT_STREQ(e->TxText()->Text(0), "Own");
}

TEST_F(TxElement, FittingAfterSetUpUnitesTheCoverageWithTheOldLocation)
{
    CTxElement* e = nullptr;
    // The fitting happens inside CreateFromRes; the test makes no resize call. The switches 0x8D21
    // include 0x0800, which is bit 11.
    ASSERT_EQ(CTxElement::CreateFromRes(e, env.get(), 8), 0);
    std::unique_ptr<CTxElement> owner(e);
    EXPECT_STREQ(e->TxString(), "Fit");
    CiRect text;
    ASSERT_EQ(e->TxCoverage(text, 1, 1, CImElement::kClipNone), 0);
    // The old location (5, 5, 10, 10) in local coordinates (0, 0, 5, 5), united with the coverage.
    EXPECT_EQ(e->LocalLocation(), CiRect::Union(text, CiRect(0, 0, 5, 5)));
    // Bit 11: the physical location holds the shadow and the glow.
    CiRect all;
    ASSERT_EQ(e->TxCoverage(all, 1, 1, CImElement::kClipNone), 0);
    EXPECT_TRUE(e->LocalPhLocation().Encloses(all));
}
