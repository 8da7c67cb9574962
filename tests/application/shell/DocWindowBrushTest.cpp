// The render brush on a document window showing its rendered image: the brush's shape, the bound on
// picking over a fully rendered area, the zoomed display's addressing and the rendered pixels' marks.
#include "application/render/3dEnvParm.h"
#include "application/render/passes/RenderPass.h"
#include "application/scene/product/Telmo3dDocument.h"
#include "application/shell/DocWindow.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/imaging/ImVector.h"
#include "framework/imaging/Image.h"
#include "framework/spool/Holder.h"
#include "platform/HeadlessInput.h"
#include "tests/application/shell/NewDocumentFixture.h"
#include "tests/support/ScriptedInput.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

const CiRect kView(10, 20, 210, 320);

class DocWindowBrushTest : public NewDocumentTest {
protected:
    void SetUp() override
    {
        NewDocumentTest::SetUp();
        ASSERT_EQ(window->EnsureSetUp(), 0);
        const C2iVector size(300, 200);
        ASSERT_EQ(window->NewDocument(&size, &size, false), 0);
        window->SetImageRect(kView);
        ASSERT_EQ(window->LayoutImageElement(false), 0);
        window->Show(false);
        sphere = AddSphere(C3dVector(0, 1, 0), 3);
        ASSERT_NE(sphere, nullptr);
        ASSERT_EQ(window->SelectAll(), 0);
        ASSERT_EQ(window->CentreOnScene(Doc().ActiveCamera(), true), 0);
        window->SetViewState(CDocWindow::kViewImage);
        window->SetImageRect(kView);
        ClearImage();
    }
    void TearDown() override
    {
        for (uint32_t key : {uint32_t('1'), uint32_t('6')})
            px::HeadlessSetKeyDown(key, false);
        px::HeadlessResetInput();
        CTimer::SetClock(nullptr);
        NewDocumentTest::TearDown();
    }
    void ClearImage()
    {
        CImage* image = Doc().RenderImage();
        CHolder hold(image, true);
        for (uint32_t y = 0; y < image->TotalRows(); ++y)
            for (uint32_t x = 0; x < image->UnitsPerRow(); ++x)
                *image->At(x, y) = CImVector(0x00FFFFFFu);
    }
    // The desktop point of an element point of the picture area.
    C2iVector Desktop(int32_t x, int32_t y) const
    {
        const CiRect local = window->DocImage()->LocalLocation();
        return window->DocImage()->LocalToPelixDesktop(C2iVector(local.left + x, local.top + y));
    }
    // A stroke held still at an element point for holds readings, then a press outside the image
    // that ends the brush; the brush key held meanwhile.
    int32_t Stroke(uint32_t key, int32_t x, int32_t y, uint32_t holds)
    {
        px::HeadlessSetKeyDown(key, true);
        const C2iVector at = Desktop(x, y);
        const C2iVector outside = Desktop(-30, -5);
        sdltest::CScriptedInput input;
        input.Press(at.x, at.y)
            .Hold(holds)
            .Release()
            .Hold(2)
            .Press(outside.x, outside.y)
            .Hold(2)
            .Release()
            .Begin();
        const int32_t result = window->RenderBrush(CiRect(-50, -50, -40, -40));
        px::HeadlessSetKeyDown(key, false);
        return result;
    }
    // The rendered pixels: their largest squared distance from centre and how many carry an id.
    struct SSpread {
        uint32_t count = 0;
        int32_t farthest = 0;
        int32_t chebyshev = 0;
        uint32_t withId = 0;
        uint32_t outsideBox = 0;
    };
    SSpread Spread(const C2iVector& centre)
    {
        SSpread s;
        CImage* image = Doc().RenderImage();
        CHolder hold(image, true);
        for (uint32_t y = 0; y < image->TotalRows(); ++y)
            for (uint32_t x = 0; x < image->UnitsPerRow(); ++x) {
                const uint32_t word = uint32_t(*image->At(x, y));
                if ((word & kPixelRendered) == 0)
                    continue;
                ++s.count;
                const int32_t dx = int32_t(x) - centre.x;
                const int32_t dy = int32_t(y) - centre.y;
                s.farthest = std::max(s.farthest, dx * dx + dy * dy);
                s.chebyshev = std::max({s.chebyshev, std::abs(dx), std::abs(dy)});
                s.withId += (word & kPixelIdMask) != 0 ? 1 : 0;
            }
        return s;
    }
    C3dObject* sphere = nullptr;
};

} // namespace

TEST_F(DocWindowBrushTest, ACircularBrushStaysWithinItsRadiusAndASquareOneReachesItsCorners)
{
    ASSERT_EQ(window->ImageZoom(), 0);
    const C2iVector origin = window->ImageSourceRect().TopLeft();
    const C2iVector centre(150 + origin.x, 100 + origin.y);
    // Key 1: circular, radius 5. Held long enough for every pixel of the disc, then still over a
    // fully rendered disc: the brush keeps taking the pointer and ends with the stroke.
    ASSERT_EQ(Stroke('1', 150, 100, 1200), 0);
    EXPECT_FALSE(CDocWindow::LastBrush().square);
    EXPECT_EQ(CDocWindow::LastBrush().radius, 5);
    const SSpread disc = Spread(centre);
    EXPECT_LE(disc.farthest, 25);
    EXPECT_EQ(disc.count, 81u);
    EXPECT_EQ(CDocWindow::BrushedPixels(), 81u);
    EXPECT_GT(disc.withId, 0u);
    EXPECT_NE(window->Flags() & CDocWindow::kFlagChanged, 0u);
    // Key 6: square, radius 5: all 121 pixels, corners included.
    ClearImage();
    ASSERT_EQ(Stroke('6', 150, 100, 1200), 0);
    EXPECT_TRUE(CDocWindow::LastBrush().square);
    const SSpread square = Spread(centre);
    EXPECT_EQ(square.count, 121u);
    EXPECT_EQ(square.farthest, 50);
    EXPECT_EQ(square.chebyshev, 5);
}

// The brush paints the pixels the render makes there: the same colours and the selected sphere's id,
// here across the sphere's edge.
TEST_F(DocWindowBrushTest, ThePixelsPaintedAreThoseTheRenderMakes)
{
    Doc().EnvParms().m_nFlags &= ~C3dEnvParm::kAntiAlias;
    window->RequestRender(CDocWindow::kRenderPending);
    ASSERT_EQ(window->Render(), kErrNone);
    const auto words = [&] {
        CImage* image = Doc().RenderImage();
        CHolder hold(image, true);
        std::vector<uint32_t> all;
        for (uint32_t y = 0; y < image->TotalRows(); ++y)
            for (uint32_t x = 0; x < image->UnitsPerRow(); ++x)
                all.push_back(uint32_t(*image->At(x, y)));
        return all;
    };
    const std::vector<uint32_t> rendered = words();
    const int32_t width = int32_t(Doc().RenderImage()->UnitsPerRow());
    const C2iVector origin = window->ImageSourceRect().TopLeft();
    // The sphere's upper edge on the middle column of the view, where the id ends.
    int32_t edge = 100;
    while (edge > 0 && (rendered[size_t((edge + origin.y) * width + 150 + origin.x)] & kPixelIdMask) != 0)
        --edge;
    ASSERT_GT(edge, 0);
    ClearImage();
    ASSERT_EQ(Stroke('6', 150, edge, 1200), 0);
    const std::vector<uint32_t> painted = words();
    uint32_t count = 0;
    uint32_t withId = 0;
    for (size_t i = 0; i < painted.size(); ++i) {
        if ((painted[i] & kPixelRendered) == 0)
            continue;
        ++count;
        withId += (painted[i] & kPixelIdMask) != 0 ? 1 : 0;
        EXPECT_EQ(painted[i], rendered[i]) << i % size_t(width) << ", " << i / size_t(width);
    }
    EXPECT_EQ(count, 121u);
    EXPECT_GT(withId, 0u);
    EXPECT_LT(withId, count);
}

TEST_F(DocWindowBrushTest, AtZoomMinusOneAnElementColumnAddressesHalfItInTheImage)
{
    ASSERT_EQ(window->Zoom({.in = true}), kUITaken);
    ASSERT_EQ(window->ImageZoom(), -1);
    const C2iVector origin = window->ImageSourceRect().TopLeft();
    ASSERT_EQ(Stroke('6', 100, 40, 400), 0);
    const SSpread s = Spread(C2iVector(50 + origin.x, 20 + origin.y));
    EXPECT_GT(s.count, 0u);
    EXPECT_LE(s.chebyshev, 5);
}

TEST_F(DocWindowBrushTest, EscapeEndsTheBrushAtOnceWithNothingRendered)
{
    px::HeadlessSetKeyDown(0x1B, true);
    EXPECT_EQ(window->RenderBrush(CiRect(0, 0, 10, 10)), 0);
    px::HeadlessSetKeyDown(0x1B, false);
    EXPECT_EQ(CDocWindow::BrushedPixels(), 0u);
    EXPECT_EQ(Spread(C2iVector(0, 0)).count, 0u);
}
