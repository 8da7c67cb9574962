// The transformed image element: clamped settings, the transform and its location, hit tests,
// the high-resolution rip, masks, dabs and scripted brush strokes, the prepared image's colour
// adjustments, a reference render and set-up from 'diel' records.
#include "framework/elements/DiElement.h"
#include "framework/elements/ElemCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImStSaver.h"
#include "framework/spool/SgNavigator.h"
#include "framework/windowing/application/PlatformData.h"
#include "platform/HeadlessInput.h"
#include "tests/framework/elements/ImTxResources.h"
#include "tests/framework/elements/KindSupport.h"
#include "tests/support/ScriptedInput.h"
#include "tests/support/SdlEvents.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>

using kinds::At;
using kinds::RenderAll;
using kinds::Target;
using probes::CSpoolScope;

namespace {

// Neither black nor transparent, so an untouched pixel differs from a cleared one.
constexpr uint32_t kBack = 0xFF202020u;

// A width x height image; colour(x, y) gives each pixel.
template<typename F> CImage* Picture(uint32_t width, uint32_t height, F colour)
{
    // Returned as a bare pointer: the fixture's Element() hands it to SetImage, while the
    // high-resolution test keeps its picture in a unique_ptr.
    auto* image = new CImage(CImCreation(CApplCore::appl_->SpoolEnv(), width, height), CImParms());
    EXPECT_TRUE(image->IsValid());
    CImNavigator nav(image, {.changed = true});
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            nav.Row(y)[x] = CImVector(colour(x, y));
    return image;
}

CImage* Solid(uint32_t width, uint32_t height, uint32_t colour = 0xFFC08040u)
{
    return Picture(width, height, [colour](uint32_t, uint32_t) { return colour; });
}

// A 120 x 120 image whose pixel (x, y) is the parent's point (x, y) for the element as it is now.
std::unique_ptr<CImage> ParentTarget(CDiElement& e)
{
    auto image = Target(120, 120, 0, kBack);
    const C2iVector corner = e.Location().TopLeft();
    // Takes the location at the time of the call. With its corner at (45, 45) the origin becomes
    // (-45, -45), so the element's local (0, 0) lands on grid position (45, 45). Make a new target
    // after a change that may move the location.
    image->SetLogicalOrigin(C2iVector(-corner.x, -corner.y));
    return image;
}

// The pixel at the image's own position (x, y), whatever its logical origin.
uint32_t GridAt(CImage& image, int32_t x, int32_t y)
{
    // The pixels are packed row by row, and the right edge of the total area serves as the row
    // width.
    return kinds::Pixels(image)[size_t(y) * uint32_t(image.TotalArea().right) + uint32_t(x)];
}

// Reads a mask value by the mask's own position: 255 shows the picture fully, 0 hides it. The
// element must already have a mask, since Mask() is dereferenced.
uint8_t MaskAt(CDiElement& e, int32_t x, int32_t y)
{
    const CiRect total = e.Mask()->TotalArea();
    CSgNavigatorT<uint8_t> nav(e.Mask(), &total);
    return nav.IsValid() ? *nav.AtAbs(uint32_t(x), uint32_t(y)) : 0;
}

uint32_t PrepAt(CDiElement& e, int32_t x, int32_t y)
{
    // Puts the logical origin at (0, 0) for the read, so x and y count from the corner of the
    // prepared image, its border included.
    const CImStSaver saver(e.ImPrep(), C2iVector(0, 0), true);
    return At(*e.ImPrep(), x, y);
}

// Tests of an element under a recording root of 300 x 300. The root also converts local points to
// desktop points, which the scripted strokes need for their pointer positions.
class DiElement : public sdltest::LayerTest {
protected:
    // An element whose image location is centre, showing image.
    CDiElement* Element(CImage* image, const C2Vector& centre = C2Vector(50.0f, 50.0f))
    {
        const auto x = int32_t(centre.x);
        const auto y = int32_t(centre.y);
        // CiRect takes top, left, bottom, right, so this is an empty rectangle at the centre. It
        // has no size until the image is set and ResizeAroundIm fits the location to it, so those
        // two calls must stay in this order.
        auto* e = new CDiElement(CElemCreate(CiRect(y, x, y, x), 1, 1, 0, "picture"));
        EXPECT_EQ(root.AddDescendent(e, 20), 0);
        EXPECT_EQ(e->SetImage(image, 0, 1, 0), 0);
        EXPECT_EQ(e->ResizeAroundIm(0), 0);
        return e;
    }

    // Before root, so that the spool outlives the elements and images under it.
    CSpoolScope spool;
    kinds::CRecordingRoot root {CElemCreate(CiRect(0, 0, 300, 300), 1, 1, 0, "root")};
};

} // namespace

TEST_F(DiElement, SettersClampTheirValues)
{
    CDiElement* e = Element(Solid(4, 4));
    EXPECT_EQ(e->SetImGamma(5.0f, 0), 0);
    EXPECT_EQ(e->ImGamma(), 1.99f);
    EXPECT_EQ(e->SetImGamma(0.0f, 0), 0);
    EXPECT_EQ(e->ImGamma(), 0.01f);
    EXPECT_EQ(e->SetImScaling(1000.0f, 0), 0);
    EXPECT_EQ(e->ImScaling(), 256.0f);
    // Rotation is not clamped or wrapped: 7 radians is more than a full turn, about 6.28, and is
    // stored as given.
    EXPECT_EQ(e->SetImRotation(7.0f, 0), 0);
    EXPECT_EQ(e->ImRotation(), 7.0f);
    EXPECT_EQ(e->SetImOpacity(-1.0f, 0), 0);
    EXPECT_EQ(e->ImOpacity(), 0.0f);
    EXPECT_EQ(e->SetImSatAdj(3.0f, 0), 0);
    EXPECT_EQ(e->ImSatAdj(), 1.99f);
}

TEST_F(DiElement, TheLocationFollowsTheTransformedImage)
{
    CDiElement* e = Element(Solid(10, 10));
    // 10 pixels centred on 50 run from 45 to 55.
    EXPECT_EQ(e->Location(), CiRect(45, 45, 55, 55));
    const C2Vector corner = e->Im2Pr_(C2Vector(0.0f, 0.0f));
    EXPECT_EQ(corner, C2Vector(45.0f, 45.0f));
    const C2Vector back = e->Pr2Im_(corner);
    // The way back goes through the inverse transform, so it is compared with a tolerance.
    EXPECT_NEAR(back.x, 0.0f, 1e-4f);
    EXPECT_NEAR(back.y, 0.0f, 1e-4f);

    // A disc turned by 45 degrees needs less room than its square.
    const auto disc = [](uint32_t x, uint32_t y) {
        // 9.5 is the middle of the indices 0 to 19, which centres the disc on the 20 x 20 picture.
        // Pixels outside it have alpha 0.
        const double dx = x - 9.5;
        const double dy = y - 9.5;
        return dx * dx + dy * dy < 100.0 ? 0xFFFFFFFFu : 0u;
    };
    CDiElement* round = Element(Picture(20, 20, disc));
    CDiElement* square = Element(Solid(20, 20));
    static_cast<void>(round->SetImRotationDeg(45.0f, 1));
    static_cast<void>(square->SetImRotationDeg(45.0f, 1));
    // The turned square needs about 20 x 1.41 = 28 pixels, while the disc still needs about 20.
    // The location must therefore be fitted to the visible pixels and not to the image's corners.
    EXPECT_LT(round->Location().Width(), square->Location().Width());
    EXPECT_GE(round->Location().Width(), 20);
}

TEST_F(DiElement, MovingThePivotWithoutMoveKeepsTheDrawing)
{
    // Both channels rise steadily and stay within a byte (11 x 20 = 220, 7 x 30 = 210), so even a
    // shift by one pixel would change the picture.
    CDiElement* e
        = Element(Picture(12, 8, [](uint32_t x, uint32_t y) { return 0xFF000000u | x * 20 << 16 | y * 30; }));
    static_cast<void>(e->SetImRotationDeg(30.0f, 1));
    auto before = ParentTarget(*e);
    ASSERT_EQ(RenderAll(*e, *before, 1), 0);
    ASSERT_EQ(e->SetImPivot(C2Vector(0.0f, 0.0f), C2Vector(1.0f, 2.0f), 0, 1), 0);
    // The location may have been fitted anew, so the second target is built from the current one.
    // Both grids then show the same parent points and can be compared pixel by pixel.
    auto after = ParentTarget(*e);
    ASSERT_EQ(RenderAll(*e, *after, 1), 0);
    const std::vector<uint32_t> a = kinds::Pixels(*before);
    const std::vector<uint32_t> b = kinds::Pixels(*after);
    int differing = 0;
    for (size_t i = 0; i < a.size(); ++i)
        differing += a[i] != b[i];
    // Only rounding of the fixed-point map may differ.
    EXPECT_LT(differing, 3);
    // With move the picture goes to its new pivot.
    ASSERT_EQ(e->SetImPivot(C2Vector(0.0f, 0.0f), C2Vector(0.0f, 0.0f), 1, 1), 0);
    // The pivot is now the image's corner, so that corner must land exactly on the image location.
    EXPECT_EQ(e->Im2Pr_(C2Vector(0.0f, 0.0f)), e->ImLocation());
}

// Columns 0 to 4 are clear and 5 to 9 solid. The location starts at 45, so parent x 46 is column 1
// and x 53 is column 8.
TEST_F(DiElement, HitTestsFollowAlphaAndMask)
{
    CDiElement* e = Element(Picture(10, 10, [](uint32_t x, uint32_t) { return x < 5 ? 0u : 0xFFFFFFFFu; }));
    const C2iVector clear = e->ParentToLocal(C2iVector(46, 50));
    const C2iVector solid = e->ParentToLocal(C2iVector(53, 50));
    // The setting is the least alpha that counts as a hit: with 1 a wholly clear pixel misses.
    // With 0, below, the test is off and even a clear pixel hits.
    static_cast<void>(e->SetImOpacityTest(1));
    EXPECT_FALSE(e->TestOpacity(clear, 0));
    EXPECT_TRUE(e->TestOpacity(solid, 0));
    static_cast<void>(e->SetImOpacityTest(0));
    EXPECT_TRUE(e->TestOpacity(clear, 0));
    ASSERT_EQ(e->FillMask(1), 0);
    CDiElement::CMask* mask = e->Mask();
    {
        // The block ends the write access before the mask is read by the hit tests.
        CSgNavigatorT<uint8_t> nav(mask, {.changed = true});
        *nav.AtAbs(8, 5) = 200;
    }
    static_cast<void>(e->SetImOpacityTest(220));
    // Parent (53, 50) is image pixel (8, 5), where the mask is 200, below 220. Its neighbour (9,
    // 6) still has 255 and hits.
    EXPECT_FALSE(e->TestOpacity(e->ParentToLocal(C2iVector(53, 50)), 0));
    EXPECT_TRUE(e->TestOpacity(e->ParentToLocal(C2iVector(54, 51)), 0));
    // The same image keeps the mask; a new one drops it.
    EXPECT_EQ(e->SetImage(e->Image(), 0, 1, 0), 0);
    EXPECT_EQ(e->Mask(), mask);
    EXPECT_EQ(e->SetImage(Solid(10, 10), 0, 1, 0), 0);
    EXPECT_EQ(e->Mask(), nullptr);
    // A mask of another size is refused.
    auto* wrong
        = new CDiElement::CMask(CSgCreationT<uint8_t>(CApplCore::appl_->SpoolEnv(), 4, 4), CSuParms());
    EXPECT_EQ(e->SetMask(wrong, 1, 0), kErrParam);
    EXPECT_EQ(e->Mask(), nullptr);
    // A refused mask stays with the caller, so the test frees it.
    delete wrong;
}

TEST_F(DiElement, HighResolutionRipDrawsTwiceTheSizeAndChangesNothing)
{
    CDiElement* e = Element(Solid(10, 10, 0xFF3060C0u));
    const CiRect location = e->Location();
    // Twice the element's 10 x 10 image, to match the scale of 2 passed to the rip.
    std::unique_ptr<CImage> hiRes(Solid(20, 20, 0xFF3060C0u));
    auto target = Target(200, 200, 0, kBack);
    ASSERT_EQ(e->HiResRip(hiRes.get(), target.get(), 2.0f, 0), 0);
    // The centre 50 goes to 100 and the 10 pixels become 20, so the picture covers 90 to 110. 93
    // is inside, 85 is outside, and (50, 50), its place at normal size, stays background.
    EXPECT_EQ(At(*target, 100, 100) & 0xFFFFFF, 0x3060C0u);
    EXPECT_EQ(At(*target, 93, 100) & 0xFFFFFF, 0x3060C0u);
    EXPECT_EQ(At(*target, 85, 100), kBack);
    EXPECT_EQ(At(*target, 50, 50), kBack);
    EXPECT_EQ(e->Location(), location);
    EXPECT_EQ(e->ImScaling(), 1.0f);
    EXPECT_EQ(e->ImLocation(), C2Vector(50.0f, 50.0f));
    // The test owns hiRes, so an element that still pointed to it after the rip would be left with
    // a dangling image.
    EXPECT_NE(e->Image(), hiRes.get());
}

TEST_F(DiElement, DabsSetTheCentreAndLeaveTheRim)
{
    CDiElement* e = Element(Solid(40, 40));
    ASSERT_EQ(e->FillMask(0), 0);
    ASSERT_EQ(e->PaintDab(C2Vector(20.0f, 20.0f), 10.0f, 1.0f), 0);
    EXPECT_EQ(MaskAt(*e, 20, 20), 255);
    // Halfway to the rim the dab has faded but not ended. At exactly 10 pixels, as checked next,
    // its weight is 0.
    EXPECT_GT(MaskAt(*e, 25, 20), 0);
    EXPECT_EQ(MaskAt(*e, 30, 20), 0);
    EXPECT_EQ(MaskAt(*e, 20, 10), 0);
    ASSERT_EQ(e->FillMask(1), 0);
    ASSERT_EQ(e->EraseDab(C2Vector(20.0f, 20.0f), 10.0f, 1.0f), 0);
    EXPECT_EQ(MaskAt(*e, 20, 20), 0);
    EXPECT_EQ(MaskAt(*e, 30, 20), 255);
    // A radius under a sixteenth of a pixel changes nothing.
    ASSERT_EQ(e->EraseDab(C2Vector(5.0f, 5.0f), 0.05f, 1.0f), 0);
    EXPECT_EQ(MaskAt(*e, 5, 5), 255);
    // Inverting twice restores.
    ASSERT_EQ(e->InvertMask(0), 0);
    EXPECT_EQ(MaskAt(*e, 20, 20), 255);
    EXPECT_EQ(MaskAt(*e, 30, 20), 0);
    ASSERT_EQ(e->InvertMask(0), 0);
    EXPECT_EQ(MaskAt(*e, 20, 20), 0);
    EXPECT_EQ(MaskAt(*e, 30, 20), 255);
}

// An element without a mask already shows in full, so painting has nothing to add and makes none.
// Erasing needs something to take from, so it makes a full mask first. No button is pressed, so no
// dab is laid and the corners keep 255.
TEST_F(DiElement, StrokesNeedAMaskToPaintAndMakeOneToErase)
{
    CDiElement* e = Element(Solid(20, 20));
    EXPECT_EQ(e->DoBrushStroke(CDiElement::kPaint, 5.0f, 1.0f), 0);
    EXPECT_EQ(e->Mask(), nullptr);
    EXPECT_EQ(e->DoBrushStroke(CDiElement::kErase, 5.0f, 1.0f), 0);
    ASSERT_NE(e->Mask(), nullptr);
    EXPECT_EQ(MaskAt(*e, 0, 0), 255);
    EXPECT_EQ(MaskAt(*e, 19, 19), 255);
}

// Each case erases along a short scripted drag on a full mask and then checks how far the one dab
// reaches. The picture is 160 wide so that the largest dab and the pixel tested beyond it both
// fit.
TEST_F(DiElement, AScriptedStrokeLaysDabsAlongThePointer)
{
    struct SCase {
        const char* what;
        float radius;
        float strength;
        float scaling;
        bool option;
        // The first dab's centre in image pixels and where it must and must not reach.
        int32_t inside;
        int32_t outside;
    };
    const SCase cases[] = {
        {"radius 100 works as 64", 100.0f, 1.0f, 1.0f, false, 62, 66},
        {"scaling 2 halves the radius", 10.0f, 1.0f, 2.0f, false, 4, 6},
        {"the option key paints instead", 10.0f, 1.0f, 1.0f, true, 0, 0},
    };
    for (const SCase& c : cases) {
        CDiElement* e = Element(Solid(160, 20), C2Vector(150.0f, 100.0f));
        static_cast<void>(e->SetImScaling(c.scaling, 1));
        ASSERT_EQ(e->FillMask(1), 0);
        const C2Vector from = e->Im2Pr_(C2Vector(20.0f, 10.0f));
        const C2iVector start
            = root.LocalToPelixDesktop(C2iVector(int32_t(std::lround(from.x)), int32_t(std::lround(from.y))));
        // Half a spacing more than one: a single dab.
        const double step = 1.5 * 0.2 * std::min(c.radius, 64.0f);
        {
            sdltest::CScriptedInput script;
            script.Press(start.x, start.y)
                .Hold(1)
                .Move(start.x + int32_t(std::ceil(step)), start.y)
                .Hold(6)
                .Release()
                .Begin();
            if (c.option)
                px::HeadlessSetKeyDown(px::kKeyAlt, true);
            EXPECT_EQ(e->DoBrushStroke(CDiElement::kErase, c.radius, c.strength), 0) << c.what;
            // The key state outlasts the stroke, so it is released before another case can start
            // with it held.
            px::HeadlessSetKeyDown(px::kKeyAlt, false);
        }
        if (c.option) {
            // Painting a mask already full changes nothing.
            for (int32_t x = 0; x < 160; x += 7)
                EXPECT_EQ(MaskAt(*e, x, 10), 255) << c.what;
        } else {
            // The brush radius is in screen pixels, so the image radius is divided by the scaling:
            // 10 at scaling 2 covers 5 image pixels.
            const double rr = std::min(c.radius, 64.0f) / c.scaling;
            // The first dab lies one spacing after the press, not on it. Radius 64 gives 20 +
            // 12.8, rounded to 33; radius 5 gives 21.
            const int32_t centre = int32_t(std::lround(20.0 + 0.2 * rr));
            EXPECT_LT(MaskAt(*e, centre, 10), 255) << c.what;
            EXPECT_LT(MaskAt(*e, centre + c.inside, 10), 255) << c.what;
            // With radius 64 this is column 33 + 67 = 100, which an unclamped radius of 100 would
            // have reached.
            EXPECT_EQ(MaskAt(*e, centre + c.outside + 1, 10), 255) << c.what;
        }
        static_cast<void>(root.DestroyDescendent(e));
    }
}

TEST_F(DiElement, AStrokeOfStrengthZeroWorksAsTwoHundredths)
{
    CDiElement* e = Element(Solid(60, 20), C2Vector(100.0f, 100.0f));
    ASSERT_EQ(e->FillMask(1), 0);
    const C2Vector from = e->Im2Pr_(C2Vector(20.0f, 10.0f));
    const C2iVector start = root.LocalToPelixDesktop(C2iVector(int32_t(from.x), int32_t(from.y)));
    {
        sdltest::CScriptedInput script;
        // Spacing is 0.2 x 10 = 2, so a move of 3 passes the first dab at 20 + 2 = 22 and stops
        // short of the second at 24.
        script.Press(start.x, start.y).Hold(1).Move(start.x + 3, start.y).Hold(6).Release().Begin();
        EXPECT_EQ(e->DoBrushStroke(CDiElement::kErase, 10.0f, 0.0f), 0);
    }
    // One dab at (22, 10): k = trunc(0.02 x 16777215) / 160^2 = 13, so its centre weight is 5.
    EXPECT_EQ(MaskAt(*e, 22, 10), 250);
    EXPECT_EQ(MaskAt(*e, 40, 10), 255);
}

TEST_F(DiElement, TheMaskOptimisationCoversTheVisiblePart)
{
    CDiElement* e = Element(Solid(20, 10));
    ASSERT_EQ(e->FillMask(1), 0);
    {
        CSgNavigatorT<uint8_t> nav(e->Mask(), {.changed = true});
        // Hides the left ten columns, which leaves columns 10 to 19 visible.
        for (uint32_t y = 0; y < 10; ++y)
            for (uint32_t x = 0; x < 10; ++x)
                *nav.AtAbs(x, y) = 0;
    }
    // The rectangle is measured in prepared pixels, so the image has to be prepared first.
    ASSERT_EQ(e->PrepRender(nullptr), 0);
    ASSERT_EQ(e->CalcMaskOpt(), 0);
    // Prepared pixels: the image's right half is columns 11 to 20.
    EXPECT_EQ(e->MaskOpt(), CiRect(1, 11, 11, 21));
    auto target = ParentTarget(*e);
    ASSERT_EQ(RenderAll(*e, *target, 1), 0);
    // The location starts at x = 40, so grid column 44 is image column 4, which is hidden, and 55
    // is column 15, which is visible.
    EXPECT_EQ(GridAt(*target, 44, 50), kBack);
    EXPECT_NE(GridAt(*target, 55, 50), kBack);
}

TEST_F(DiElement, PreparingAdjustsColours)
{
    CDiElement* e = Element(Picture(
        4, 4, [](uint32_t x, uint32_t y) { return 0xFF000000u | (10 + x) << 16 | (100 + y) << 8 | 200; }));
    // Almost no opacity: nothing drawn, nothing prepared.
    static_cast<void>(e->SetImOpacity(1.0f / 600.0f, 0));
    auto target = Target(100, 100, 0, kBack);
    // 1/600 of 256 is 0.43, which rounds to weight 0, so the render returns before preparing and
    // the need to prepare stays set.
    ASSERT_EQ(RenderAll(*e, *target, 1), 0);
    EXPECT_EQ(e->ImPrep(), nullptr);
    EXPECT_EQ(e->NeedsPreparing(), 1);
    // Gamma and opacity 1: a copy inside a transparent border.
    static_cast<void>(e->SetImOpacity(1.0f, 0));
    ASSERT_EQ(e->PrepRender(nullptr), 0);
    // Image pixel (0, 0) holds 10, 100, 200, or 0A 64 C8, and sits at (1, 1) inside the border.
    EXPECT_EQ(PrepAt(*e, 1, 1), 0xFF0A64C8u);
    EXPECT_EQ(PrepAt(*e, 4, 4), 0xFF0D67C8u);
    // The border repeats its neighbour's colour with alpha 0, so smoothing at the rim fades the
    // edge without pulling it towards black.
    EXPECT_EQ(PrepAt(*e, 0, 1), 0x000A64C8u);
    EXPECT_EQ(PrepAt(*e, 1, 0), 0x000A64C8u);
    // Hue 2/3: red takes green's value, green blue's and blue red's.
    static_cast<void>(e->SetImHueAdj(2.0f / 3.0f, 0));
    ASSERT_EQ(e->PrepRender(nullptr), 0);
    const uint32_t p = PrepAt(*e, 1, 1);
    // 10, 100, 200 becomes 100, 200, 10. The three values lie far apart, so a wrong channel cannot
    // pass within the tolerance of 1 left for rounding.
    EXPECT_NEAR(int((p >> 16) & 0xFF), 100, 1);
    EXPECT_NEAR(int((p >> 8) & 0xFF), 200, 1);
    EXPECT_NEAR(int(p & 0xFF), 10, 1);
}

// Rotation, opacity and a mask with two overlapping soft dabs go through one render, so a change
// in how they combine shows up against the stored picture.
TEST_F(DiElement, RendersATurnedFadedPictureAsItsReference)
{
    CDiElement* e = Element(Picture(24, 16,
                                [](uint32_t x, uint32_t y) {
                                    // The largest values are 40 + 23 x 8 = 224 and 60 + 15 x 10 =
                                    // 210, so no channel spills into the next.
                                    return 0xFF000000u | (40 + x * 8) << 16 | (60 + y * 10) << 8 | 160;
                                }),
        C2Vector(30.0f, 30.0f));
    static_cast<void>(e->SetImRotationDeg(30.0f, 1));
    static_cast<void>(e->SetImOpacity(0.85f, 0));
    ASSERT_EQ(e->FillMask(1), 0);
    ASSERT_EQ(e->EraseDab(C2Vector(22.0f, 14.0f), 9.0f, 0.8f), 0);
    ASSERT_EQ(e->EraseDab(C2Vector(20.0f, 15.0f), 6.0f, 0.6f), 0);
    auto target = Target(60, 60, 0, kBack);
    ASSERT_EQ(RenderAll(*e, *target, 1), 0);
    kinds::ExpectGolden(*target, "diel");
}

namespace {

class DiElementResources : public testing::Test {
protected:
    CSpoolScope spool;
    kinds::CManifestFiles files;
};

} // namespace

TEST_F(DiElementResources, SetUpReadsTheRecord)
{
    auto env = files.Build(R"(
elem 1 picture
    location 40 60 60 100
end
diel 1 picture
    layer 2
    pivrel 0.5 0.5
    opacity 0.5
    gamma 9
    scaling 2
    opacitytest 7
    flags 0x8
end
elem 2 list
    location 0 0 10 10
end
diel 2 list
    flags 0x400
end
record diel 3 short
    fourcc diel
    fourcc 0100
    zero 100
end
elem 3 short
    location 0 0 10 10
end
)");
    CDiElement* e = nullptr;
    // Record 1 names no image, and creation still succeeds: its settings are read and kept without
    // one.
    ASSERT_EQ(CDiElement::CreateFromRes(e, env.get(), 1), 0);
    std::unique_ptr<CDiElement> owner(e);
    EXPECT_EQ(e->ImLayer(), 2u);
    EXPECT_EQ(e->ImOpacity(), 0.5f);
    // The record's 9 passes through the same limit as SetImGamma.
    EXPECT_EQ(e->ImGamma(), 1.99f);
    EXPECT_EQ(e->ImScaling(), 2.0f);
    EXPECT_EQ(e->ImOpacityTest(), 7);
    // The location reads top 40, left 60, bottom 60, right 100. A relative pivot of 0.5 puts the
    // image location in its middle, x = 80 and y = 50.
    EXPECT_EQ(e->ImLocation(), C2Vector(80.0f, 50.0f));
    EXPECT_EQ(e->ImAutoDestroy(), 1);

    // Starts non-null so that the null after the failed call proves the factory cleared it.
    CDiElement* none = reinterpret_cast<CDiElement*>(1);
    EXPECT_EQ(CDiElement::CreateFromRes(none, env.get(), 2), kErrStatus);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(CDiElement::CreateFromRes(none, env.get(), 3), kErrInvalidFormat);
}

// The image loaded before a later step failed is freed with the element, though the record leaves
// auto-destroy off; the leak checker of the sanitizer build sees it otherwise.
TEST(DiElementSetUp, AFailedSetUpKeepsNoImage)
{
    CSpoolScope spool;
    imtx::CResourceFiles files;
    // The PNG must exist before Build, since the manifest refers to it by name.
    files.Png("red.png", 4, 3, 0xFFFF0000u);
    // Image 9 loads, then the colour-list image 77, which has no entry in this manifest, makes
    // set-up fail. The flags 0x81 lack the bit 0x8 that the record with auto-destroy on carries in
    // the test above.
    auto env = files.Build(R"(
ImageIV32ARGB 9 red
    png red.png
end
elem 4 broken
    location 0 0 10 10
end
diel 4 broken
    image 9
    iximage 77
    flags 0x81
end
)");
    CDiElement* e = reinterpret_cast<CDiElement*>(1);
    EXPECT_NE(CDiElement::CreateFromRes(e, env.get(), 4), 0);
    EXPECT_EQ(e, nullptr);
}
