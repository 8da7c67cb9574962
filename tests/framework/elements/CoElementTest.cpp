// The coloured element: opacity as a weight, the setters and what they redraw, the derived shadow
// and glow images and when they are remade, the glow state, and set-up from 'coel' records.
#include "framework/elements/CoElement.h"
#include "framework/elements/ElRegistry.h"
#include "framework/elements/ElSystem.h"
#include "framework/elements/ElemCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/IxColor.h"
#include "tests/framework/elements/KindSupport.h"

#include <gtest/gtest.h>
#include <memory>

using kinds::At;
using kinds::RenderAll;
using kinds::Target;
using probes::CSpoolScope;

namespace {

// The alpha byte is 0xFF, so a test can tell a pixel left alone from one whose alpha the blend
// cleared.
constexpr uint32_t kBlack = 0xFF000000u;

// Tests of an element that is drawn and moved by hand. The root records each requested redraw in
// areas, so a test can count redraws without a window; setters called with a last argument of 0
// add nothing there.
class CoElement : public testing::Test {
protected:
    // A visible 20 x 20 coloured element at (0, 0) under a recording root.
    CCoElement* Element(const CiRect& location = CiRect(0, 0, 20, 20))
    {
        auto* element = new CCoElement(CElemCreate(location, 1, 1, 0, "coloured"));
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and do
        // not compile in a function that returns one.
        EXPECT_EQ(root.AddDescendent(element, 20), 0);
        return element;
    }

    // Declared before root: members are built in order and destroyed in reverse, so the spool is
    // in place before the root and its elements exist and goes after them.
    CSpoolScope spool;
    kinds::CRecordingRoot root {CElemCreate(CiRect(0, 0, 200, 200), 1, 1, 0, "root")};
};

} // namespace

TEST_F(CoElement, OpacityIsAWeightOf256ths)
{
    CCoElement* e = Element();
    static_cast<void>(e->SetSolidFill(1, 0));
    static_cast<void>(e->SetFillColor(CImVector(0xFFFFFFFFu), 0));
    auto target = Target(20, 20, 0, kBlack);
    // 0.001 x 256 rounds to weight 0: nothing is painted, the alpha byte stays.
    static_cast<void>(e->SetOpacity(0.001f, 0));
    ASSERT_EQ(RenderAll(*e, *target, 1), 0);
    EXPECT_EQ(At(*target, 5, 5), kBlack);
    // 1/512 rounds to weight 1: the blend moves no colour channel yet clears the alpha byte.
    static_cast<void>(e->SetOpacity(1.0f / 512.0f, 0));
    // White at weight 1 adds 255/256, less than one step, so the black channels stay 0. The alpha
    // byte was still 0xFF after the first render, so this render is what cleared it.
    ASSERT_EQ(RenderAll(*e, *target, 1), 0);
    EXPECT_EQ(At(*target, 5, 5), 0x00000000u);
    // Opaque: the colour itself.
    static_cast<void>(e->SetOpacity(1.0f, 0));
    // The target now holds 0x00000000, so the result also shows that an opaque fill writes the
    // alpha byte.
    ASSERT_EQ(RenderAll(*e, *target, 1), 0);
    EXPECT_EQ(At(*target, 5, 5), 0xFFFFFFFFu);
}

TEST_F(CoElement, SettersClampStoreAndRedrawOnlyOnChange)
{
    CCoElement* e = Element();
    static_cast<void>(e->SetSolidFill(1, 0));
    // The default opacity is 1, so 0.5 is a change and records the first area.
    ASSERT_EQ(e->SetOpacity(0.5f, 1), 0);
    ASSERT_EQ(root.areas.size(), 1u);
    // 1.5 is clamped to 1 before it is compared with the stored 0.5, hence a second redraw.
    EXPECT_EQ(e->SetOpacity(1.5f, 1), 0);
    EXPECT_EQ(e->Opacity(), 1.0f);
    EXPECT_EQ(root.areas.size(), 2u);
    // The stored value again: nothing happens.
    EXPECT_EQ(e->SetOpacity(1.0f, 1), 0);
    EXPECT_EQ(root.areas.size(), 2u);
    EXPECT_EQ(e->SetOpacity(-0.2f, 0), 0);
    EXPECT_EQ(e->Opacity(), 0.0f);

    // A setting that does not show redraws nothing: the fill layer of an element without fill,
    // the glow colour while the glow takes the fill colour.
    root.areas.clear();
    // From here the element has no fill, so its fill layer can change without changing the
    // picture. The value must still be stored for when a fill is switched on.
    static_cast<void>(e->SetSolidFill(0, 0));
    EXPECT_EQ(e->SetFillLayer(3, 1), 0);
    EXPECT_EQ(e->FillLayer(), 3u);
    static_cast<void>(e->SetHasGlow(1, 0));
    static_cast<void>(e->SetGlowUseFillColor(1, 0));
    EXPECT_EQ(e->SetGlowColor(CImVector(0xFF00FF00u), 1), 0);
    EXPECT_EQ(e->GlowColor().Get(), 0xFF00FF00u);
    EXPECT_TRUE(root.areas.empty());
    // A shown glow setting redraws the physical location.
    EXPECT_EQ(e->SetGlowLayer(2, 1), 0);
    EXPECT_EQ(root.areas.size(), 1u);
}

// An index has a meaning only with a colour list attached. Without one, both index calls must fail
// with a status error and leave the colour that was set directly.
TEST_F(CoElement, FillColourByIndexNeedsAnIndexedColour)
{
    CCoElement* e = Element();
    static_cast<void>(e->SetFillColor(CImVector(0xFF123456u), 0));
    EXPECT_EQ(e->SetFillColor(uint32_t(3), 0), kErrStatus);
    EXPECT_EQ(e->SetFillColor(uint8_t(0)), kErrStatus);
    EXPECT_EQ(e->FillColor().Get(), 0xFF123456u);
}

// SetupDeltasForShadow is not called here, so the physical location is no larger than the body.
// Having no room is not an error: the render returns 0 and simply makes no image.
TEST_F(CoElement, NoRoomAroundTheElementMakesNoShadowImage)
{
    CCoElement* e = Element();
    static_cast<void>(e->SetHasShadow(1, 0));
    auto target = Target(40, 40, 10, kBlack);
    EXPECT_EQ(RenderAll(*e, *target, 1), 0);
    EXPECT_EQ(e->ShadowImage(), nullptr);
    // (25, 25) lies 5 pixels past the body's corner, where a shadow at the default offset (12, 12)
    // would fall if it had room.
    EXPECT_EQ(At(*target, 25, 25), kBlack);
}

// The derived images depend on the element's size and deltas, not on its position. The test
// follows one shadow image through a move, a resize and a change of deltas.
TEST_F(CoElement, AMoveKeepsTheDerivedImagesAResizeDropsThem)
{
    CCoElement* e = Element();
    static_cast<void>(e->SetSolidFill(1, 0));
    static_cast<void>(e->SetFillColor(CImVector(0xFFFFFFFFu), 0));
    static_cast<void>(e->SetHasShadow(1, 0));
    static_cast<void>(e->SetShadowData(CShadowData(C2iVector(4, 4), 3, 1.0f, CShadowData::kStyleShadow), 0));
    ASSERT_EQ(e->SetupDeltasForShadow(0), 0);
    // The blur reaches twice its radius: 4 - 2 x 3 = -2 above left, and 4 + 2 x 3 = 10 below
    // right.
    EXPECT_EQ(e->PhDeltaUpper(), C2iVector(-2, -2));
    EXPECT_EQ(e->PhDeltaLower(), C2iVector(10, 10));
    // Fill and background are both white, so any darker pixel comes from the shadow.
    auto target = Target(60, 60, 10, 0xFFFFFFFFu);
    ASSERT_EQ(RenderAll(*e, *target, 1), 0);
    // Kept to compare identity across the move. The element drops this image at the resize below,
    // so nothing after that may read through the pointer.
    CImage* made = e->ShadowImage();
    ASSERT_NE(made, nullptr);
    // Below and right of the body the shadow darkens the white background; above-left it does not.
    EXPECT_LT(At(*target, 22, 22) & 0xFF, 0xFFu);
    EXPECT_EQ(At(*target, 10, 10), 0xFFFFFFFFu);

    ASSERT_EQ(e->SetLocation(C2iVector(5, 5), 0), 0);
    EXPECT_EQ(e->ShadowImage(), made);
    ASSERT_EQ(RenderAll(*e, *target, 1), 0);
    EXPECT_EQ(e->ShadowImage(), made);
    // The reused image must sit at the corner of the current physical location, or the shadow
    // would be drawn out of place.
    EXPECT_EQ(made->LogicalOrigin(), e->LocalPhLocation().TopLeft());

    // Same corner, but 25 x 25 instead of 20 x 20, so the old shadow no longer has the right
    // shape.
    ASSERT_EQ(e->SetLocation(CiRect(5, 5, 30, 30), 0), 0);
    EXPECT_EQ(e->ShadowImage(), nullptr);
    ASSERT_EQ(RenderAll(*e, *target, 1), 0);
    // Checks that there is an image, not that it differs from made: a new one may be allocated at
    // the freed address.
    EXPECT_NE(e->ShadowImage(), nullptr);

    // New deltas drop it as well.
    ASSERT_EQ(e->SetPhDelta(C2iVector(-1, -1), C2iVector(12, 12), 0), 0);
    EXPECT_EQ(e->ShadowImage(), nullptr);
}

// Under an opaque body the hidden part of a shadow or glow does not matter; once the body is
// see-through it shows. The change of opacity must therefore turn NoAlphaOpt on in both settings
// at the next render.
TEST_F(CoElement, BecomingSeeThroughRemakesTheDerivedImages)
{
    CCoElement* e = Element();
    static_cast<void>(e->SetSolidFill(1, 0));
    static_cast<void>(e->SetHasShadow(1, 0));
    static_cast<void>(e->SetHasGlow(1, 0));
    ASSERT_EQ(e->SetupDeltasForShadowAndGlow(0), 0);
    // The larger reach wins on each side. Above left the glow's -32 beats the shadow's 12 - 32 =
    // -20; below right the shadow's 12 + 32 = 44 beats the glow's 32.
    EXPECT_EQ(e->PhDeltaUpper(), C2iVector(-32, -32));
    EXPECT_EQ(e->PhDeltaLower(), C2iVector(44, 44));
    // The margin of 40 holds the whole physical location, which runs from -32 to 20 + 44 = 64.
    auto target = Target(120, 120, 40, kBlack);
    ASSERT_EQ(RenderAll(*e, *target, 1), 0);
    ASSERT_NE(e->ShadowImage(), nullptr);
    ASSERT_NE(e->GlowImage(), nullptr);
    EXPECT_FALSE(e->ShadowData().NoAlphaOpt());
    static_cast<void>(e->SetOpacity(0.9f, 0));
    ASSERT_EQ(RenderAll(*e, *target, 1), 0);
    EXPECT_TRUE(e->ShadowData().NoAlphaOpt());
    EXPECT_TRUE(e->GlowData().NoAlphaOpt());
    EXPECT_NE(e->ShadowImage(), nullptr);
}

TEST_F(CoElement, ARegionUnderTheOpaqueFillGetsNoShadowOrGlow)
{
    CCoElement* e = Element(CiRect(0, 0, 40, 40));
    static_cast<void>(e->SetSolidFill(1, 0));
    static_cast<void>(e->SetFillColor(CImVector(0xFF336699u), 0));
    static_cast<void>(e->SetHasShadow(1, 0));
    static_cast<void>(e->SetHasGlow(1, 0));
    static_cast<void>(e->SetShadowData(CShadowData(C2iVector(2, 2), 4, 1.0f, CShadowData::kStyleShadow), 0));
    static_cast<void>(e->SetGlowData(CShadowData(C2iVector(0, 0), 4, 1.0f, CShadowData::kStyleShadow), 0));
    ASSERT_EQ(e->SetupDeltasForShadowAndGlow(0), 0);
    auto target = Target(80, 80, 20, kBlack);
    // This region lies wholly inside the 40 x 40 body, whose colour and opacity are both opaque,
    // so neither effect could show in it.
    target->SetLogicalActiveArea(CiRect(10, 10, 30, 30));
    ASSERT_EQ(e->Render(1, target.get()), 0);
    EXPECT_EQ(e->ShadowImage(), nullptr);
    EXPECT_EQ(e->GlowImage(), nullptr);
    EXPECT_EQ(At(*target, 15, 15), 0xFF336699u);
    // A region reaching past the fill makes them.
    target->SetLogicalActiveArea(CiRect(30, 30, 50, 50));
    // 30 to 50 crosses the body's edge at 40, so part of the region can show shadow and glow, and
    // the images are made on demand.
    ASSERT_EQ(e->Render(1, target.get()), 0);
    EXPECT_NE(e->ShadowImage(), nullptr);
    EXPECT_NE(e->GlowImage(), nullptr);
}

TEST_F(CoElement, AutomaticGlowFollowsStateZero)
{
    // The glow of state 1 is the glow of the colour at half brightness, alpha 0.
    const auto glowPixel = [this](int8_t state, uint32_t colour) {
        CCoElement* e = Element();
        static_cast<void>(e->SetHasGlow(1, 0));
        static_cast<void>(e->SetGlowAuto(1, 0));
        static_cast<void>(e->SetGlowColor(CImVector(colour), 0));
        static_cast<void>(
            e->SetGlowData(CShadowData(C2iVector(0, 0), 4, 1.0f, CShadowData::kStyleShadow), 0));
        EXPECT_EQ(e->SetupDeltasForGlow(0), 0);
        static_cast<void>(e->SetState0(state, 0));
        auto target = Target(60, 60, 20, 0xFF202020u);
        EXPECT_EQ(RenderAll(*e, *target, 1), 0);
        // One pixel right of the body's last column and inside the glow's reach of 2 x 4 = 8. The
        // element has no fill, so this is glow over background.
        const uint32_t pixel = At(*target, 21, 10);
        static_cast<void>(root.DestroyDescendent(e));
        return pixel;
    };
    const uint32_t full = glowPixel(2, 0xFFFF8040u);
    // Guards the comparisons below: if no glow were drawn, the equality with state 3 would hold
    // for nothing.
    EXPECT_NE(full, 0xFF202020u);
    EXPECT_EQ(glowPixel(3, 0xFFFF8040u), full);
    EXPECT_EQ(glowPixel(0, 0xFFFF8040u), 0xFF202020u);
    EXPECT_EQ(glowPixel(4, 0xFFFF8040u), 0xFF202020u);
    // Halving 0xFFFF8040 by channel gives FF to 7F, 80 to 40 and 40 to 20, with alpha 0:
    // 0x007F4020, drawn here in the full state 2.
    EXPECT_EQ(glowPixel(1, 0xFFFF8040u), glowPixel(2, 0x007F4020u));
    EXPECT_NE(glowPixel(1, 0xFFFF8040u), full);
}

namespace {

// Tests of set-up from records. There is no root, so elements returned by CreateFromRes belong to
// the test, which holds them in a unique_ptr.
class CoElementResources : public testing::Test {
protected:
    CSpoolScope spool;
    kinds::CManifestFiles files;
};

// Element 1 has no 'coel' record and stands for the defaults. Element 2 sets most fields, with an
// opacity out of range and flags that include bits 2 (0x04) and 6 (0x40). Element 3 has a
// hand-built record of the wrong size. Set 9 names element 2 as a child.
const char* const kColoured = R"(
ixco 7 tints
    0 FF101010
    1 FF202020
    2 FFA0B0C0
end
elem 1 plain
    location 0 0 30 40
end
elem 2 full
    location 5 5 25 45
end
coel 2 full
    fillcolour FF336699
    filllayer 2
    shadowoffset 3 4
    shadowradius 5
    shadowopacity 0.5
    shadowlayer 0
    glowcolour FF00FF00
    opacity 1.5
    ixcolour 7
    ixindex 2
    flags 0x1C4F
end
elem 3 short
    location 0 0 10 10
end
record coel 3 short
    fourcc coel
    fourcc 0100
    zero 148
end
eset 9 kids
    child coel id 2 priority 20
end
)";

} // namespace

TEST_F(CoElementResources, SetUpReadsTheRecord)
{
    auto env = files.Build(kColoured);
    CCoElement* e = nullptr;
    ASSERT_EQ(CCoElement::CreateFromRes(e, env.get(), 2), 0);
    std::unique_ptr<CCoElement> owner(e);
    EXPECT_EQ(e->Location(), CiRect(5, 5, 25, 45));
    EXPECT_TRUE(e->SolidFill());
    // Bit 6 takes the fill colour from the list's entry 2 over the record's.
    ASSERT_NE(e->IxColor(), nullptr);
    EXPECT_EQ(e->FillColor().Get(), 0xFFA0B0C0u);
    EXPECT_EQ(e->FillLayer(), 2u);
    EXPECT_TRUE(e->HasShadow());
    EXPECT_EQ(e->ShadowData().Offset(), C2iVector(3, 4));
    EXPECT_EQ(e->ShadowData().BlurRadius(), 5u);
    EXPECT_EQ(e->ShadowData().Opacity(), 0.5f);
    EXPECT_EQ(e->ShadowLayer(), 0u);
    EXPECT_TRUE(e->HasGlow());
    EXPECT_EQ(e->GlowColor().Get(), 0xFF00FF00u);
    EXPECT_TRUE(e->GlowUseFillColor());
    EXPECT_TRUE(e->GlowAuto());
    // The record's 1.5 is clamped as the setter does it.
    EXPECT_EQ(e->Opacity(), 1.0f);
    // Bit 2 made room for both: the glow's 32 on every side, the shadow's reach below right.
    EXPECT_EQ(e->PhDeltaUpper(), C2iVector(-32, -32));
    EXPECT_EQ(e->PhDeltaLower(), C2iVector(32, 32));
    // The list stays attached after set-up, so the index call that fails on a plain element works
    // here and takes entry 0.
    EXPECT_EQ(e->SetFillColor(uint32_t(0), 0), 0);
    EXPECT_EQ(e->FillColor().Get(), 0xFF101010u);
}

TEST_F(CoElementResources, AMissingRecordKeepsTheDefaultsAWrongSizeFails)
{
    auto env = files.Build(kColoured);
    CCoElement* e = nullptr;
    ASSERT_EQ(CCoElement::CreateFromRes(e, env.get(), "plain"), 0);
    std::unique_ptr<CCoElement> owner(e);
    EXPECT_FALSE(e->SolidFill());
    EXPECT_EQ(e->FillColor().Get(), 0u);
    EXPECT_EQ(e->FillLayer(), 1u);
    EXPECT_EQ(e->ShadowData().Offset(), C2iVector(12, 12));
    EXPECT_EQ(e->GlowColor().Get(), 0xFFFFFFFFu);
    EXPECT_EQ(e->Opacity(), 1.0f);

    // A non-null start value shows that the factory itself clears the result on failure. It is
    // never dereferenced.
    CCoElement* wrong = reinterpret_cast<CCoElement*>(1);
    EXPECT_EQ(CCoElement::CreateFromRes(wrong, env.get(), 3), kErrInvalidFormat);
    EXPECT_EQ(wrong, nullptr);
    // Setting up an existing element by name must report the same error as the factory does by
    // number.
    CCoElement same(CElemCreate(CiRect(), 1, 1, 0));
    EXPECT_EQ(same.SetupFromRes(env.get(), "short"), kErrInvalidFormat);
}

TEST_F(CoElementResources, TheRegistryMakesColouredChildren)
{
    auto env = files.Build(kColoured);
    CCoElement parent(CElemCreate(CiRect(0, 0, 100, 100), 1, 1, 0));
    // The set's entry gives kind code, id and priority. The registry uses the code to choose the
    // class, so the child comes out as a coloured element without the caller naming the type.
    ASSERT_EQ(CElRegistry::ConstructFromRes(&parent, env.get(), 9, nullptr), 0);
    ASSERT_NE(parent.Descendency(), nullptr);
    ASSERT_EQ(parent.Descendency()->Count(), 1u);
    CElement* child = nullptr;
    ASSERT_EQ(parent.Descendency()->Element(0, child), 0);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->Identity(), CCoElement::kCoelCode);
    CCoElement* found = nullptr;
    EXPECT_EQ(parent.FindByPathName("full", found), kErrNone);
    // The lookup by name must give the very element that the descendency holds at index 0.
    EXPECT_EQ(found, child);
}
