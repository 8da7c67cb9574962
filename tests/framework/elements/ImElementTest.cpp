// The image element: what its setters store and redraw, where the image lies, the fitted copy, the
// shadow and glow caches, the drawing table, the opaque and direct answers and the hit tests.
#include "framework/elements/ImElement.h"
#include "framework/elements/ElemCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImStSaver.h"
#include "tests/framework/elements/KindSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

using kinds::At;
using kinds::Pixels;
using kinds::RenderAll;
using kinds::Target;
using probes::CSpoolScope;

namespace {

constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// A new image of the size whose pixel (x, y) is colour(x, y).
CImage* Picture(uint32_t width, uint32_t height, const std::function<uint32_t(int32_t, int32_t)>& colour)
{
    // Handed out as a raw pointer. Most tests pass it on to SetImage; one that gives it to no
    // element has to wrap it itself.
    auto* image = new CImage(CImCreation(CApplCore::appl_->SpoolEnv(), width, height), CImParms());
    EXPECT_TRUE(image->IsValid());
    CImNavigator nav(image, {.changed = true, .write = true});
    // With a size of 0 x 0 the loops do nothing, which the test of an image without pixels relies
    // on.
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            nav.Row(y)[x] = CImVector(colour(int32_t(x), int32_t(y)));
    return image;
}

CImage* Plain(uint32_t width, uint32_t height, uint32_t colour)
{
    return Picture(width, height, [colour](int32_t, int32_t) { return colour; });
}

// Exposes the helpers the tests pin.
class CImProbe : public CImElement {
public:
    using CImElement::CImElement;
    using CImElement::CompressedArea;
};

class ImElement : public testing::Test {
protected:
    // A visible image element under the recording root.
    CImProbe* Element(const CiRect& location = CiRect(0, 0, 20, 20))
    {
        // The element is added to the root, so what it invalidates ends up in root.areas, where a
        // test can count and compare the rectangles.
        auto* element = new CImProbe(CElemCreate(location, 1, 1, 0, "image"));
        EXPECT_EQ(root.AddDescendent(element, 20), 0);
        return element;
    }

    // Declared before the root, so the root is destroyed while the spool is still there.
    CSpoolScope spool;
    kinds::CRecordingRoot root {CElemCreate(CiRect(0, 0, 300, 300), 1, 1, 0, "root")};
};

} // namespace

TEST_F(ImElement, OpacityIsClampedAndTheStoredValueRedrawsNothing)
{
    CImProbe* e = Element();
    ASSERT_EQ(e->SetImage(Plain(10, 10, kWhite), 0, 1, 1, 1, 0), 0);
    EXPECT_EQ(e->SetImOpacity(1.7f, 1), 0);
    EXPECT_EQ(e->ImOpacity(), 1.0f);
    // 1.7 is clamped to 1.0 before it is compared with the stored value. The two are equal, so no
    // area is invalidated although the call asks for a redraw.
    EXPECT_TRUE(root.areas.empty());
    EXPECT_EQ(e->SetImOpacity(-0.2f, 1), 0);
    EXPECT_EQ(e->ImOpacity(), 0.0f);
    ASSERT_EQ(root.areas.size(), 1u);
    // The redrawn area is that of the 10 x 10 picture, not of the 20 x 20 element.
    EXPECT_EQ(root.areas[0], CiRect(0, 0, 10, 10));
    EXPECT_EQ(e->SetImOpacity(0.0f, 1), 0);
    // -3.0 becomes 0.0, which is already stored, so the count stays at one.
    EXPECT_EQ(e->SetImOpacity(-3.0f, 1), 0);
    EXPECT_EQ(root.areas.size(), 1u);

    // The same image again does nothing, not even a redraw.
    CImage* image = e->Image();
    EXPECT_EQ(e->SetImage(image, 0, 1, 1, 1, 1), 0);
    EXPECT_EQ(e->Image(), image);
    EXPECT_EQ(root.areas.size(), 1u);
}

TEST_F(ImElement, OpacityZeroDrawsNothingAndOneHalfBlendsAt128)
{
    CImProbe* e = Element();
    CImage* image = Plain(10, 10, 0xFF2080E0u);
    ASSERT_EQ(e->SetImage(image, 0, 1, 1, 1, 0), 0);
    // Shadow and glow are switched on to show that opacity zero silences them too: the target
    // keeps its pixels and no shadow is even made.
    static_cast<void>(e->SetImHasShadow(1, 0));
    static_cast<void>(e->SetImHasGlow(1, 0));
    static_cast<void>(e->SetImOpacity(0.0f, 0));
    auto target = Target(40, 40, 10, kBlack);
    const std::vector<uint32_t> before = Pixels(*target);
    ASSERT_EQ(RenderAll(*e, *target, 1), 0);
    EXPECT_EQ(Pixels(*target), before);
    EXPECT_EQ(e->Shadow(), nullptr);

    // Off again, so that the picture is the one thing drawn and can be compared with a single
    // blend.
    static_cast<void>(e->SetImHasShadow(0, 0));
    static_cast<void>(e->SetImHasGlow(0, 0));
    static_cast<void>(e->SetImOpacity(0.5f, 0));
    ASSERT_EQ(RenderAll(*e, *target, 1), 0);
    auto expected = Target(40, 40, 10, kBlack);
    // The reference is blended into the picture's 10 x 10 area alone, at weight 128 of 256 for
    // opacity 0.5. It starts from plain black, which is right because the first drawing left the
    // target unchanged.
    expected->SetLogicalActiveArea(CiRect(0, 0, 10, 10));
    ASSERT_TRUE(expected->BlendIVs(128, image));
    expected->ResetActiveArea();
    EXPECT_EQ(Pixels(*target), Pixels(*expected));
}

TEST_F(ImElement, DefaultLayersDrawFillShadowGlowAndImageInLayerOneInThatOrder)
{
    CImProbe* e = Element(CiRect(0, 0, 30, 30));
    // A fill just below full opacity still blends at weight 256 but hides nothing beneath it.
    static_cast<void>(e->SetSolidFill(1, 0));
    static_cast<void>(e->SetFillColor(CImVector(0xFF808080u), 0));
    static_cast<void>(e->SetOpacity(0.999f, 0));
    // The left half is opaque red and the right half green at alpha 0x80, so the comparison covers
    // pixels that hide the passes beneath and pixels that let them through.
    CImage* image = Picture(10, 10, [](int32_t x, int32_t) { return x < 5 ? 0xFFE02020u : 0x8020E020u; });
    ASSERT_EQ(e->SetImage(image, 0, 1, 1, 1, 0), 0);
    static_cast<void>(e->SetImUseAlpha(1, 0));
    static_cast<void>(e->SetImLogicalOrigin(C2iVector(8, 8), 0));
    static_cast<void>(e->SetImHasShadow(1, 0));
    static_cast<void>(
        e->SetImShadowData(CShadowData(C2iVector(3, 3), 2, 1.0f, CShadowData::kStyleShadow), 0));
    static_cast<void>(e->SetImHasGlow(1, 0));
    static_cast<void>(e->SetImGlowColor(CImVector(0xFFFFFF00u), 0));
    static_cast<void>(e->SetImGlowData(CShadowData(C2iVector(0, 0), 3, 1.0f, CShadowData::kStyleShadow), 0));

    auto target = Target(50, 50, 10, kBlack);
    ASSERT_EQ(RenderAll(*e, *target, 2), 0);
    // Layer 2 was asked for first and must draw nothing: (12, 12) lies inside both the fill and
    // the picture, yet it stays black.
    EXPECT_EQ(At(*target, 12, 12), kBlack);
    ASSERT_EQ(RenderAll(*e, *target, 1), 0);
    // Drawing layer 1 has made both caches. The passes below borrow them, so they check order,
    // place and weight, not how the blur is computed.
    ASSERT_NE(e->Shadow(), nullptr);
    ASSERT_NE(e->Glow(), nullptr);

    // The same passes by hand: fill, shadow, glow, image.
    auto expected = Target(50, 50, 10, kBlack);
    // The fill is confined to the 30 x 30 element inside the 50 x 50 target, as the element's own
    // drawing is.
    expected->SetLogicalActiveArea(CiRect(0, 0, 30, 30));
    ASSERT_TRUE(expected->BlendIVs(256, CImVector(0xFF808080u)));
    {
        // The shadow's logical origin is relative to the picture, so the picture's origin (8, 8)
        // is added to it. The braces end this placement before the next pass begins.
        const CImStSaver place(e->Shadow(), C2iVector(8, 8) + e->Shadow()->LogicalOrigin(), true);
        ASSERT_TRUE(expected->ApplyCompressedShadowIVs(256, e->Shadow()));
    }
    {
        const CImStSaver place(e->Glow(), C2iVector(8, 8) + e->Glow()->LogicalOrigin(), true);
        // The glow cache is placed like the shadow, but its colour is handed in at the blend.
        // Shadow and glow overlap, so swapping the two passes would change pixels.
        ASSERT_TRUE(expected->ApplyCompressedGlowIVs(256, e->Glow(), CImVector(0xFFFFFF00u)));
    }
    {
        const CImStSaver place(image, C2iVector(8, 8), true);
        ASSERT_TRUE(expected->BlendScaledAlphaIVs(256, image));
    }
    expected->ResetActiveArea();
    EXPECT_EQ(Pixels(*target), Pixels(*expected));
}

TEST_F(ImElement, TheOriginMapPlacesThePictureAroundTheLogicalOrigin)
{
    // Local coordinates from -40 to 40 each way.
    CImProbe* e = Element(CiRect(0, 0, 80, 80));
    ASSERT_EQ(e->SetOrigin(C2iVector(-40, -40), 0), 0);
    // One white pixel marks the picture's top left corner; the rest is grey.
    ASSERT_EQ(e->SetImage(Picture(31, 11,
                              [](int32_t x, int32_t y) { return x == 0 && y == 0 ? kWhite : 0xFF404040u; }),
                  0, 1, 1, 1, 0),
        0);
    static_cast<void>(e->SetImLogicalOrigin(C2iVector(10, 20), 0));
    static_cast<void>(e->SetImLogicalOriginMap(C2Vector(0.5f, 0.5f), 0));
    C2iVector lorg;
    ASSERT_EQ(e->ImAbsoluteLorg(lorg), 0);
    // A map of (0.5, 0.5) puts pixel (15, 5) of the 31 x 11 picture on the logical origin (10,
    // 20). The corner therefore lies at 10 - 15 = -5 and 20 - 5 = 15.
    EXPECT_EQ(lorg, C2iVector(-5, 15));
    CiRect r;
    ASSERT_EQ(e->ImCoverage(r, 0, 0, CImElement::kClipNone), 0);
    // Top 15 and left -5, then bottom 15 + 11 = 26 and right -5 + 31 = 26.
    EXPECT_EQ(r, CiRect(15, -5, 26, 26));
    auto target = Target(100, 100, 50, kBlack);
    ASSERT_EQ(RenderAll(*e, *target, 1), 0);
    // The white corner is found where ImAbsoluteLorg said, and the grey pixel beside it rules out
    // a shift by one column.
    EXPECT_EQ(At(*target, -5, 15), kWhite);
    EXPECT_EQ(At(*target, -4, 15), 0xFF404040u);
}

TEST_F(ImElement, FittingMakesAResampledCopyOfTheElementsSize)
{
    CImProbe* e = Element(CiRect(0, 0, 30, 100));
    // The picture is 40 wide and 20 high, the element 100 wide and 30 high, so both directions
    // need stretching and each switch can be told from the other.
    ASSERT_EQ(e->SetImage(Plain(40, 20, 0xFF336699u), 0, 1, 1, 1, 0), 0);
    static_cast<void>(e->SetImFitH(1, 0));
    CImage* copy = nullptr;
    ASSERT_EQ(e->ImRenderingIm(copy, 1), 0);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, e->Image());
    // Fitting across changes the width to 100 and leaves the height at 20; the proportions are not
    // kept.
    EXPECT_EQ(copy->TotalArea(), CiRect(0, 0, 20, 100));
    static_cast<void>(e->SetImFitV(1, 0));
    ASSERT_EQ(e->ImRenderingIm(copy, 1), 0);
    EXPECT_EQ(copy->TotalArea(), CiRect(0, 0, 30, 100));
    // Column 50 exists only in the stretched copy. Resampling a picture of one colour must give
    // that colour back exactly.
    EXPECT_EQ(kinds::At(*copy, 50, 15), 0xFF336699u);

    // Widening the element drops shadow and glow; the next drawing remakes the copy.
    static_cast<void>(e->SetImFitV(0, 0));
    static_cast<void>(e->SetImHasShadow(1, 0));
    static_cast<void>(e->SetImHasGlow(1, 0));
    CiRect r;
    // Asking for the coverage with shadow and glow included is enough to make both caches; nothing
    // has been drawn yet.
    ASSERT_EQ(e->ImCoverage(r, 1, 1, CImElement::kClipNone), 0);
    ASSERT_NE(e->Shadow(), nullptr);
    ASSERT_NE(e->Glow(), nullptr);
    ASSERT_EQ(e->SetLocation(CiRect(0, 0, 30, 120), 0), 0);
    EXPECT_EQ(e->Shadow(), nullptr);
    EXPECT_EQ(e->Glow(), nullptr);
    auto target = Target(160, 80, 20, kBlack);
    ASSERT_EQ(RenderAll(*e, *target, 1), 0);
    ASSERT_EQ(e->ImRenderingIm(copy, 0), 0);
    // Fitting down was switched off above, so the copy follows the new width of 120 and keeps the
    // picture's height of 20.
    EXPECT_EQ(copy->TotalArea(), CiRect(0, 0, 20, 120));
    // A move keeps them.
    CImage* shadow = e->Shadow();
    // Without this check the comparison after the move could pass with two null pointers. It also
    // shows that the drawing remade the shadow dropped by the widening.
    ASSERT_NE(shadow, nullptr);
    ASSERT_EQ(e->SetLocation(C2iVector(5, 5), 0), 0);
    EXPECT_EQ(e->Shadow(), shadow);
}

TEST_F(ImElement, ATiledImageCoversTheElementAndWrapsItsHitTest)
{
    CImProbe* e = Element(CiRect(0, 0, 10, 40));
    // Only column 15 is opaque.
    ASSERT_EQ(e->SetImage(Picture(16, 4, [](int32_t x, int32_t) { return x == 15 ? kWhite : 0x00FFFFFFu; }),
                  0, 1, 1, 1, 0),
        0);
    static_cast<void>(e->SetImAutoTile(1, 0));
    static_cast<void>(e->SetImUseAlpha(1, 0));
    static_cast<void>(e->SetImHasShadow(1, 0));
    CiRect r;
    ASSERT_EQ(e->ImCoverage(r, 1, 1, CImElement::kClipNone), 0);
    // The 16 x 4 tile is repeated over the whole element, so the coverage is the element's
    // rectangle. A shadow was asked for and switched on, yet none is made for a tiled image.
    EXPECT_EQ(r, e->LocalLocation());
    EXPECT_EQ(e->Shadow(), nullptr);
    // Positions wrap to the tile before the alpha is read: -1 becomes column 15, which is opaque,
    // and -2 becomes column 14, which is clear. C++ gives -1 % 16 as -1, so negative positions
    // need care. In (15, 5) row 5 wraps to row 1.
    EXPECT_TRUE(e->TestOpacity(C2iVector(-1, 0), 250));
    EXPECT_TRUE(e->TestOpacity(C2iVector(15, 5), 250));
    EXPECT_FALSE(e->TestOpacity(C2iVector(-2, 0), 250));
    auto target = Target(80, 30, 20, kBlack);
    ASSERT_EQ(RenderAll(*e, *target, 1), 0);
    // Column 31 is 15 + 16, the opaque column of the second tile, and row 6 wraps to row 2. Column
    // 30 is clear and leaves the target black.
    EXPECT_EQ(At(*target, 31, 6), kWhite);
    EXPECT_EQ(At(*target, 30, 6), kBlack);
}

TEST_F(ImElement, ATiledImageWithoutPixelsIsNeverHit)
{
    CImProbe* e = Element();
    ASSERT_EQ(e->SetImage(Plain(0, 0, kWhite), 0, 1, 1, 1, 0), 0);
    static_cast<void>(e->SetImAutoTile(1, 0));
    CImage* rendering = nullptr;
    // The empty image is still handed out without error, so the hit test must notice the zero size
    // itself: wrapping a position by a width of 0 would divide by zero. The point (3, 3) lies
    // inside the element and cannot be the reason for the miss.
    ASSERT_EQ(e->ImRenderingIm(rendering, 1), 0);
    EXPECT_FALSE(e->TestOpacity(C2iVector(3, 3), 1));
}

TEST_F(ImElement, WithUseAlphaOnlyPixelsAtTheThresholdHit)
{
    CImProbe* e = Element();
    // Column x has alpha 245 + x, so column 4 has 249, column 5 has 250 and column 9 has 254.
    ASSERT_EQ(e->SetImage(
                  Picture(10, 10, [](int32_t x, int32_t) { return uint32_t(245 + x) << 24; }), 0, 1, 1, 1, 0),
        0);
    struct SCase {
        int32_t x;
        uint8_t useAlpha;
        bool hit;
    };
    // The threshold of 250 is inclusive: column 5 hits and column 4 misses. With alpha off, column
    // 4 hits whatever its alpha. Column 12 is inside the element but beyond the 10 columns of the
    // picture, so it misses even then.
    for (const SCase& c : {SCase {4, 0, true}, SCase {4, 1, false}, SCase {5, 1, true}, SCase {9, 1, true},
             SCase {12, 0, false}}) {
        static_cast<void>(e->SetImUseAlpha(c.useAlpha, 0));
        EXPECT_EQ(e->TestOpacity(C2iVector(c.x, 2), 250), c.hit) << c.x << " alpha " << int(c.useAlpha);
    }
}

TEST_F(ImElement, ACompressedImageCoversFourColumnsACell)
{
    std::unique_ptr<CImage> shadow(Plain(5, 3, 0));
    shadow->SetLogicalOrigin(C2iVector(10, 0));
    // Five cells of four columns make 20, so the area runs from left 10 to right 30, while the
    // three rows stay three.
    EXPECT_EQ(CImProbe::CompressedArea(shadow.get(), C2iVector(0, 0)), CiRect(0, 10, 3, 30));
    // The place (2, 1) is added unscaled, after the widening: left 10 + 2 = 12 and right 12 + 20 =
    // 32.
    EXPECT_EQ(CImProbe::CompressedArea(shadow.get(), C2iVector(2, 1)), CiRect(1, 12, 4, 32));
}

TEST_F(ImElement, ReverseRenderingCopiesTheTargetIntoTheImage)
{
    CImProbe* e = Element(CiRect(0, 0, 8, 8));
    ASSERT_EQ(e->SetImage(Plain(8, 8, kWhite), 0, 1, 1, 1, 0), 0);
    static_cast<void>(e->SetImRendReverse(1, 0));
    // With a margin of 0, logical positions and pixel positions agree, so row 3, column 2 below is
    // the point (2, 3) read later.
    auto target = Target(20, 20, 0, 0xFF0000FFu);
    {
        const CImNavigator nav(target.get(), {.changed = true, .write = true});
        nav.Row(3)[2] = CImVector(0xFFFF0000u);
    }
    const std::vector<uint32_t> before = Pixels(*target);
    ASSERT_EQ(RenderAll(*e, *target, 1), 0);
    // The copy runs from target to image: the target is unchanged, while the white picture has
    // taken on both the red mark and the blue around it.
    EXPECT_EQ(Pixels(*target), before);
    EXPECT_EQ(At(*e->Image(), 2, 3), 0xFFFF0000u);
    EXPECT_EQ(At(*e->Image(), 5, 5), 0xFF0000FFu);
}

TEST_F(ImElement, TiledTintedOrReversedElementsGiveNoDirectImage)
{
    CImProbe* e = Element();
    ASSERT_EQ(e->SetImage(Plain(10, 10, kWhite), 0, 1, 1, 1, 0), 0);
    CImage* image = nullptr;
    C2iVector origin;
    CiRect rect;
    ASSERT_EQ(e->DirectBlitImage(image, origin, rect), 0);
    EXPECT_EQ(image, e->Image());
    EXPECT_EQ(rect, CiRect(0, 0, 10, 10));
    // The switches are tried one at a time and put back after use, so a refusal belongs to a
    // single switch.
    const std::function<void(uint8_t)> switches[]
        = {[e](uint8_t on) { static_cast<void>(e->SetImAutoTile(on, 0)); },
            [e](uint8_t on) { static_cast<void>(e->SetImAutoTint(on, 0)); },
            [e](uint8_t on) { static_cast<void>(e->SetImRendReverse(on, 0)); }};
    for (const auto& set : switches) {
        set(1);
        EXPECT_EQ(e->DirectBlitImage(image, origin, rect), kErrStatus);
        // On the first pass the pointer still holds the image from the successful call, so null
        // here shows that a refusal clears it.
        EXPECT_EQ(image, nullptr);
        set(0);
    }
    // An opaque image is its own opaque rectangle.
    CiRect opaque;
    // The answer is true although an opaque rectangle is given, since the 10 x 10 picture leaves
    // part of the 20 x 20 element uncovered.
    EXPECT_TRUE(e->Transparent(opaque));
    EXPECT_EQ(opaque, CiRect(0, 0, 10, 10));
    static_cast<void>(e->SetImOpacity(0.5f, 0));
    opaque = CiRect();
    EXPECT_TRUE(e->Transparent(opaque));
    // At half opacity the picture hides nothing beneath it, so no opaque rectangle is reported.
    EXPECT_TRUE(opaque.Empty());
}

TEST_F(ImElement, AutomaticGlowShowsAtStatesOneToThreeHalfBrightAtOne)
{
    CImProbe* e = Element();
    static_cast<void>(e->SetImHasGlow(1, 0));
    static_cast<void>(e->SetImGlowAuto(1, 0));
    static_cast<void>(e->SetImGlowColor(CImVector(0xFFC08040u), 0));
    struct SCase {
        int8_t state;
        bool glowing;
        uint32_t colour;
    };
    // The glow is switched on throughout, yet states 0 and 4 do not show it. At state 1 each
    // colour channel is halved, C0 to 60, 80 to 40 and 40 to 20, and the top byte comes back as
    // 00. The other states return the colour as set, even when nothing glows.
    for (const SCase& c : {SCase {0, false, 0xFFC08040u}, SCase {1, true, 0x00604020u},
             SCase {2, true, 0xFFC08040u}, SCase {3, true, 0xFFC08040u}, SCase {4, false, 0xFFC08040u}}) {
        static_cast<void>(e->SetState0(c.state, 0));
        EXPECT_EQ(e->ImGlowing(), c.glowing) << int(c.state);
        EXPECT_EQ(e->ImGlowingColor().Get(), c.colour) << int(c.state);
    }
}
