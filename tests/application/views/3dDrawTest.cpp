// The wireframe drawing context on an ARGB image without a display: ground and near clipping, the
// horizon, colours by selection and lock, ground shadows, box mode after a slow interactive
// redraw, the background picture, picking and the objects' own wireframe drawing.
#include "application/views/3dDraw.h"

#include "application/objects/camera/3dCamera.h"
#include "application/objects/lights/3dConeLight.h"
#include "application/objects/lights/3dCubeLight.h"
#include "application/objects/lights/3dCylinderLight.h"
#include "application/objects/lights/3dPyramidLight.h"
#include "application/objects/lights/3dSphereLight.h"
#include "application/objects/lights/3dSunLight.h"
#include "application/objects/primitives/3dCube.h"
#include "application/objects/primitives/3dSphere.h"
#include "application/render/3dRaytraceParm.h"
#include "application/scene/elements/3dBaseSpoolTable.h"
#include "application/scene/geometry/ObjectGeometry.h"
#include "application/scene/objects/3dGroup.h"
#include "application/terrain/heightfield/3dHeightField.h"
#include "application/terrain/mesh/3dTriangleMesh.h"
#include "framework/foundation/Timer.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/spool/SpoolMem.h"
#include "tests/application/render/RenderTestSupport.h"
#include "tests/framework/imaging/ImageFixture.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <vector>

namespace {

constexpr uint32_t kWidth = 200;
constexpr uint32_t kHeight = 150;

// A sphere that tells its family colour and records how the view asked it to draw.
class CProbeSphere : public C3dSphere {
public:
    // A copy of the view's fields at the moment of the call. The view reuses those fields for the
    // next pass or object, so reading them after DrawScene would not show what this object was
    // given.
    struct SCall {
        int32_t segments = 0;
        bool shadowPass = false;
        uint32_t line = 0;
        uint32_t shadow = 0;
    };

    // Gives the view a known colour in place of the sphere's own one, so that expected line
    // colours can be written as constants.
    uint32_t FamilyColor() override { return m_color; }
    bool Draw(C3dDraw& view, int32_t segments, bool firstSwitch, bool secondSwitch) override
    {
        // Recorded before the hook and before the real drawing, so the entry holds what the view
        // had set up even if the drawing changes those fields.
        calls.push_back({segments, view.m_bShadowPass, view.m_colorLine, view.m_colorShadow});
        // The hook runs inside the drawing. A test that moves its clock here makes this object
        // look slow to DrawScene.
        if (onDraw)
            onDraw();
        return C3dSphere::Draw(view, segments, firstSwitch, secondSwitch);
    }

    // Three different channel values, so that swapped or mixed up channels would show in the
    // comparisons.
    uint32_t m_color = 0x204060;
    std::vector<SCall> calls;
    std::function<void()> onDraw;
};

// Counts the two ways the view can reach a sun, its drawing and its box, and passes both on to the
// real class. Box mode is expected to use neither.
class CProbeSun : public C3dSunLight {
public:
    bool Draw(C3dDraw& view, int32_t segments, bool firstSwitch, bool secondSwitch) override
    {
        ++draws;
        return C3dSunLight::Draw(view, segments, firstSwitch, secondSwitch);
    }
    const C3dBox& ShapeBox() override
    {
        ++boxes;
        return C3dSunLight::ShapeBox();
    }
    int32_t draws = 0;
    int32_t boxes = 0;
};

// Keeps the segment count of each call, because box mode still draws cameras and shows itself just
// by a count of 0.
class CProbeCamera : public C3dCamera {
public:
    bool Draw(C3dDraw& view, int32_t segments, bool firstSwitch, bool secondSwitch) override
    {
        drawnSegments.push_back(segments);
        return C3dCamera::Draw(view, segments, firstSwitch, secondSwitch);
    }
    std::vector<int32_t> drawnSegments;
};

// The time FakeClock returns. It stands still until a test changes it, so a measured duration is
// exactly what the test added.
uint32_t s_nowMs = 0;
uint32_t FakeClock()
{
    return s_nowMs;
}

C34Matrix At(double x, double y, double z)
{
    C34Matrix m;
    m.SetTranslation(x, y, z);
    return m;
}

// Compares the three low bytes one by one and ignores the top byte. The bytes are cast to signed
// before the subtraction, since an unsigned difference would wrap when b's channel is the larger.
// With a tolerance of 1, 0x86929F and 0x87919F are near.
bool Near(uint32_t a, uint32_t b, int32_t tolerance)
{
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int32_t((a >> shift) & 0xFF) - int32_t((b >> shift) & 0xFF)) > tolerance)
            return false;
    return true;
}

class DrawContextTest : public AppSpoolTest {
protected:
    void SetUp() override
    {
        AppSpoolTest::SetUp();
        ASSERT_EQ(CreateObjectGeometry(), 0);
        ASSERT_EQ(BuildObjectGeometry(16, 8, 32), 0);
        image = std::make_unique<CImage>(CImCreation(&Spool(), kWidth, kHeight), CImParms());
        ASSERT_TRUE(image->IsValid());
        const CiRect all = image->TotalArea();
        // The navigator covers the whole image and stays open for the whole test, so Pixels can
        // read rows at any point between drawing calls.
        nav = std::make_unique<CImNavigator>(image.get(), &all, SReleasing {.changed = true, .write = true});
        ASSERT_TRUE(nav->IsValid());
        table = std::make_unique<C3dObjectSpoolTable>();
        camera.reset(static_cast<C3dCamera*>(C3dCamera::New()));
        ASSERT_NE(camera, nullptr);
        // The context does not exist yet, so this call just places the camera. The SetupView
        // further down takes the placement over.
        PlaceCamera(At(0, 5, -20));
        draw = std::make_unique<C3dDraw>(nullptr);
        // The context gets plain pointers to the camera, the table and the navigator. The fixture
        // owns all three and must keep them alive for as long as the context.
        draw->m_pCamera = camera.get();
        draw->m_pObjects = table.get();
        draw->SetTarget(nav.get());
        ASSERT_EQ(draw->SetupView(), 0);
        draw->FillBackground();
    }
    void TearDown() override
    {
        // Released against the order of creation: the context first, because it points to the
        // camera, the table and the navigator, and the navigator before the image it works on.
        draw.reset();
        objects.clear();
        camera.reset();
        table.reset();
        nav.reset();
        image.reset();
        static_cast<void>(FreeObjectGeometry());
        // Done here and not in the test, so that the fake clock is also removed when a failed
        // ASSERT ends the test early.
        CTimer::SetClock(nullptr);
        AppSpoolTest::TearDown();
    }

    void PlaceCamera(const C34Matrix& link)
    {
        camera->SetLinkMatrix(link);
        // Moving the camera is not enough, because the context works from what SetupView derived.
        // The ASSERT leaves just this helper on failure; the calling test goes on.
        if (draw) {
            ASSERT_EQ(draw->SetupView(), 0);
        }
    }
    // Hands the object to the fixture before anything can fail, then places it. With listed false
    // it stays out of the table, so DrawScene does not meet it and the test calls its Draw
    // directly.
    template<typename T> T& Own(T* object, const C34Matrix& world, bool listed = true)
    {
        objects.emplace_back(object);
        object->SetLinkMatrix(world);
        if (listed) {
            EXPECT_TRUE(table->Hold());
            // Append takes the address of a C3dBase pointer. The conversion needs a variable of
            // its own, because the address of object would be a T** and not a C3dBase**.
            C3dBase* element = object;
            EXPECT_TRUE(table->Append(&element));
            table->Release(true);
        }
        return *object;
    }
    CProbeSphere& AddSphere(const C34Matrix& world)
    {
        auto* sphere = new CProbeSphere;
        sphere->SetDefaults();
        return Own(sphere, world);
    }
    // Row by row, so pixel (x, y) is entry y * 200 + x of 30000. The values keep all 32 bits, the
    // top byte included.
    std::vector<uint32_t> Pixels() const
    {
        std::vector<uint32_t> out;
        for (uint32_t y = 0; y < kHeight; ++y)
            for (uint32_t x = 0; x < kWidth; ++x)
                out.push_back(nav->Row(y)[x].Get());
        return out;
    }
    // Counts differing pixels, not their distance: one changed bit in a pixel counts as much as a
    // new colour. The earlier picture must come from Pixels on the same target.
    uint32_t Changed(const std::vector<uint32_t>& before) const
    {
        const std::vector<uint32_t> now = Pixels();
        uint32_t n = 0;
        for (size_t i = 0; i < now.size(); ++i)
            n += now[i] != before[i] ? 1 : 0;
        return n;
    }
    // The pixels a world segment leaves on a cleared target.
    std::vector<uint32_t> Drawn(const C3dVector& a, const C3dVector& b)
    {
        // Clearing first makes the result depend on this segment alone, so two calls can be
        // compared with each other.
        draw->FillBackground();
        draw->DrawLine3d(a, b, true);
        return Pixels();
    }

    std::unique_ptr<CImage> image;
    std::unique_ptr<CImNavigator> nav;
    std::unique_ptr<C3dObjectSpoolTable> table;
    std::unique_ptr<C3dCamera> camera;
    std::unique_ptr<C3dDraw> draw;
    std::vector<std::unique_ptr<C3dObject>> objects;
};

} // namespace

TEST_F(DrawContextTest, EmptyTableLeavesTargetAndFieldsAsTheyWere)
{
    // Marker values for the fields a redraw would otherwise overwrite: the time of the last draw,
    // the modes, the selection box and the line colour. If DrawScene began its work before it
    // looked at the table, one of them would change.
    draw->m_nLastDrawMs = 77;
    draw->m_bBoxMode = true;
    draw->m_bInterruptible = true;
    draw->m_selectionMin = C3dVector(1, 2, 3);
    draw->m_colorLine = 0x123456;
    const std::vector<uint32_t> before = Pixels();
    EXPECT_EQ(draw->DrawScene(false), 0);
    EXPECT_EQ(Changed(before), 0u);
    EXPECT_EQ(draw->m_nLastDrawMs, 77u);
    EXPECT_TRUE(draw->m_bBoxMode);
    EXPECT_TRUE(draw->m_bInterruptible);
    EXPECT_EQ(draw->m_selectionMin, C3dVector(1, 2, 3));
    EXPECT_EQ(draw->m_colorLine, 0x123456u);
    EXPECT_FALSE(draw->m_bSelectionValid);
}

TEST_F(DrawContextTest, GroundPlaneCutsSegmentsOnTheFarSideOfTheCamera)
{
    // 0.01f widened to double is slightly less than 0.01. Using the same value as end point lets a
    // cut segment and one that ends at the cut be compared pixel by pixel.
    const double e = double(0.01f);
    draw->m_fDepthCueStrength = 0;
    // Camera above: a segment wholly below -e draws nothing; one crossing is cut at -e.
    const std::vector<uint32_t> blank = Drawn(C3dVector(5, 0, 0), C3dVector(5, 0, 0));
    // Both ends, at -0.5 and -0.02, lie below -0.01, so no part is left to draw.
    EXPECT_EQ(Drawn(C3dVector(-3, -0.5, 5), C3dVector(3, -0.02, 5)), blank);
    const std::vector<uint32_t> crossing = Drawn(C3dVector(-3, 2, 5), C3dVector(-3, -2, 5));
    EXPECT_NE(crossing, blank);
    EXPECT_EQ(crossing, Drawn(C3dVector(-3, 2, 5), C3dVector(-3, -e, 5)));
    // The counter-check: without ground clipping the part from y = -0.01 down to -2 shows too. If
    // the pictures agreed here, the comparison above would prove nothing.
    draw->m_bGroundClip = false;
    EXPECT_NE(crossing, Drawn(C3dVector(-3, 2, 5), C3dVector(-3, -2, 5)));
    draw->m_bGroundClip = true;
    // Camera below: the same above +e.
    PlaceCamera(At(0, -5, -20));
    // The mirrored case: with the camera under the ground, 0.5 and 0.02 both lie above +0.01.
    EXPECT_EQ(Drawn(C3dVector(-3, 0.5, 5), C3dVector(3, 0.02, 5)), blank);
    EXPECT_EQ(
        Drawn(C3dVector(-3, -2, 5), C3dVector(-3, 2, 5)), Drawn(C3dVector(-3, -2, 5), C3dVector(-3, e, 5)));
}

TEST_F(DrawContextTest, NearPlaneCutsAtDepthPointZeroOneExceptInOrthographicViews)
{
    C3dVector a(0.1, 0.1, -5);
    C3dVector b(0.1, 0.1, 10);
    // DrawViewSegment takes its end points by reference and writes the cut back, which is how the
    // test sees it. The exact comparison below requires z to be precisely the limit, without a
    // rounding error from the interpolation.
    draw->DrawViewSegment(a, b);
    EXPECT_EQ(a.z, double(0.01f));
    EXPECT_EQ(b.z, 10);
    C3dVector c(0.1, 0.1, -5);
    C3dVector d(0.1, 0.1, -1);
    // Both ends are behind the eye. The segment is dropped before anything is written back, so c
    // keeps its z of -5.
    draw->DrawViewSegment(c, d);
    EXPECT_EQ(c.z, -5);
    camera->SetFlags2(C3dDraw::kOrthographic, true);
    // The flag sits on the camera, and the context learns of it through SetupView. Without this
    // call it would go on cutting as in a perspective view.
    ASSERT_EQ(draw->SetupView(), 0);
    ASSERT_TRUE(draw->IsOrthographic());
    C3dVector e(0.1, 0.1, -5);
    C3dVector f(0.1, 0.1, 10);
    draw->DrawViewSegment(e, f);
    EXPECT_EQ(e.z, -5);
}

TEST_F(DrawContextTest, DepthIsStrictAtPointZeroOneInFront)
{
    // With the camera at the origin and unrotated, the world z of a point is its depth.
    PlaceCamera(At(0, 0, 0));
    // The limit itself is outside. In double arithmetic a limit of 0.01f, being slightly smaller
    // than 0.01, would let this point through.
    EXPECT_FALSE(draw->Depth(C3dVector(0, 0, 0.01)));
    EXPECT_TRUE(draw->Depth(C3dVector(0, 0, 0.0100001)));
    EXPECT_FALSE(draw->Depth(C3dVector(3, 0, -1)));
}

TEST_F(DrawContextTest, ProjectPointSaturatesNearTheEyePlane)
{
    PlaceCamera(At(0, 0, 0));
    C2iVector p;
    draw->ProjectPoint(C3dVector(0, 0, 10), p);
    EXPECT_EQ(p, C2iVector(int32_t(kWidth / 2), int32_t(kHeight / 2)));
    // Just in front of the eye, off the axis: far beyond the 32-bit range.
    draw->ProjectPoint(C3dVector(1, -1, 1e-300), p);
    // 1 / 1e-300 is about 1e300, and converting that to int32_t without a limit would be
    // undefined. A world y of -1 gives the largest screen y because rows count downward.
    EXPECT_EQ(p.x, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(p.y, std::numeric_limits<int32_t>::max());
    draw->ProjectPoint(C3dVector(-1, 1, 1e-300), p);
    EXPECT_EQ(p.x, std::numeric_limits<int32_t>::min());
    // On the eye itself the division has no value.
    draw->ProjectPoint(C3dVector(0, 0, 0), p);
    EXPECT_EQ(p, C2iVector(0, 0));
}

TEST_F(DrawContextTest, HorizonOnlyForPerspectiveViewsWithAnUpAxisOffTheHorizontal)
{
    // Without ground shadows the horizon is the one thing left that can change pixels. The
    // invisible sphere is needed because an empty table ends the redraw before the horizon.
    draw->m_bGroundShadows = false;
    CProbeSphere& hidden = AddSphere(At(0, 0, 0));
    hidden.SetFlags(C3dObject::kInvisible, true);
    std::vector<uint32_t> before = Pixels();
    ASSERT_EQ(draw->DrawScene(false), 0);
    // More than 100 of the 200 columns' worth of pixels: a line across the picture and not some
    // stray dots.
    EXPECT_GT(Changed(before), kWidth / 2);
    EXPECT_TRUE(hidden.calls.empty());
    // Looking straight down: the up axis lies in the ground plane.
    C34Matrix down;
    down.RotateX(std::acos(-1.0) / 2);
    down.SetTranslation(0, 10, 0);
    PlaceCamera(down);
    // The cosine of a quarter turn computed in floating point is a tiny number and not exactly 0,
    // so both this check and the horizon test have to work with a tolerance.
    ASSERT_LT(std::fabs(camera->Placement().WorldMatrix().m[4]), 1e-10);
    // Removes the horizon of the first redraw, so that the comparison starts from a clean picture.
    draw->FillBackground();
    before = Pixels();
    ASSERT_EQ(draw->DrawScene(false), 0);
    EXPECT_EQ(Changed(before), 0u);
    // Orthographic views draw none.
    PlaceCamera(At(0, 5, -20));
    camera->SetFlags2(C3dDraw::kOrthographic, true);
    ASSERT_EQ(draw->SetupView(), 0);
    draw->FillBackground();
    before = Pixels();
    ASSERT_EQ(draw->DrawScene(false), 0);
    EXPECT_EQ(Changed(before), 0u);
}

TEST_F(DrawContextTest, SlowInteractiveRedrawTurnsTheNextIntoBoxes)
{
    CTimer::SetClock(&FakeClock);
    s_nowMs = 1000;
    // Without the shadow pass an object is drawn once per redraw, which the call counts below rely
    // on.
    draw->m_bGroundShadows = false;
    CProbeSphere& sphere = AddSphere(At(0, 1, 0));
    auto* probeCamera = new CProbeCamera;
    probeCamera->SetDefaults();
    Own(probeCamera, At(4, 1, 0));
    auto* sun = new CProbeSun;
    sun->SetDefaults();
    Own(sun, At(0, 0, 0));
    // A full redraw first, so that the interactive ones start a new sequence. What the probes
    // recorded during it is then thrown away.
    ASSERT_EQ(draw->DrawScene(false), 0);
    sphere.calls.clear();
    probeCamera->drawnSegments.clear();
    sun->draws = 0;
    // The first interactive redraw takes 250 ms.
    sphere.onDraw = [] { s_nowMs += 250; };
    ASSERT_EQ(draw->DrawScene(true), 0);
    // DrawScene reads the clock before and after the objects. The hook moves it from 1000 to 1250
    // in between and nothing else does, so the result is exactly 250.
    EXPECT_EQ(draw->m_nLastDrawMs, 250u);
    ASSERT_EQ(sphere.calls.size(), 1u);
    EXPECT_EQ(sphere.calls[0].segments, draw->m_nDragSegments);
    EXPECT_EQ(sun->draws, 1);
    sphere.onDraw = nullptr;
    sphere.calls.clear();
    probeCamera->drawnSegments.clear();
    sun->draws = 0;
    sun->boxes = 0;
    ASSERT_EQ(draw->DrawScene(true), 0);
    // The 250 ms of the redraw before decide this one. The sphere's own drawing is not called, the
    // camera is drawn with 0 segments, and the sun is left out without even being asked for its
    // box.
    EXPECT_TRUE(draw->m_bBoxMode);
    EXPECT_TRUE(sphere.calls.empty());
    EXPECT_EQ(probeCamera->drawnSegments, std::vector<int32_t> {0});
    EXPECT_EQ(sun->draws, 0);
    EXPECT_EQ(sun->boxes, 0);
    // A full redraw and a new interactive sequence leave box mode.
    ASSERT_EQ(draw->DrawScene(false), 0);
    // The clock has stood still since the hook was removed, so no earlier slow redraw speaks for
    // boxes any more.
    ASSERT_EQ(draw->DrawScene(true), 0);
    EXPECT_FALSE(draw->m_bBoxMode);
}

TEST_F(DrawContextTest, GroundShadowsDrawEachObjectTwiceShadowFirst)
{
    CProbeSphere& plain = AddSphere(At(-2, 1, 0));
    CProbeSphere& chosen = AddSphere(At(2, 1, 0));
    chosen.Select();
    ASSERT_EQ(draw->DrawScene(false), 0);
    // Two calls per object, the shadow first, so that the object's own lines end up on top of
    // shadow lines.
    for (CProbeSphere* s : {&plain, &chosen}) {
        ASSERT_EQ(s->calls.size(), 2u);
        EXPECT_TRUE(s->calls[0].shadowPass);
        EXPECT_FALSE(s->calls[1].shadowPass);
    }
    // Counted once although the object was drawn twice: the shadow pass does not add to the count.
    EXPECT_EQ(draw->m_nSelectedDrawn, 1u);
    EXPECT_TRUE(draw->m_bSelectionValid);
    // Selection replaces the family colour by red and picks its own segment count. The unselected
    // sphere keeps 0x204060.
    EXPECT_EQ(chosen.calls[1].line, 0xFF0000u);
    EXPECT_EQ(chosen.calls[1].segments, draw->m_nSelectedSegments);
    EXPECT_EQ(plain.calls[1].segments, draw->m_nSegments);
    EXPECT_EQ(plain.calls[1].line, 0x204060u);
}

TEST_F(DrawContextTest, LockedObjectFadesTowardTheBackground)
{
    CProbeSphere& locked = AddSphere(At(0, 1, 0));
    locked.SetFlags(C3dObject::kLocked, true);
    ASSERT_EQ(draw->DrawScene(false), 0);
    ASSERT_EQ(locked.calls.size(), 2u);
    // 0x204060 toward 0xCACACA: 60 % for the line, 80 % for the shadow.
    EXPECT_TRUE(Near(locked.calls[1].line, 0x86929F, 1)) << std::hex << locked.calls[1].line;
    // The red channel as example: 0x20 is 32 and 0xCA is 202, 170 apart. 60 % gives 32 + 102 = 134
    // = 0x86 for the line, 80 % gives 32 + 136 = 168 = 0xA8 for the shadow. The tolerance of 1
    // leaves the rounding open.
    EXPECT_TRUE(Near(locked.calls[1].shadow, 0xA8AEB4, 1)) << std::hex << locked.calls[1].shadow;
}

TEST_F(DrawContextTest, BackgroundPictureIsTiled)
{
    // Half as wide as the target and equally high, so columns 100 to 199 must repeat columns 0 to
    // 99.
    auto picture = std::make_unique<CImage>(CImCreation(&Spool(), kWidth / 2, kHeight), CImParms());
    ASSERT_TRUE(picture->IsValid());
    {
        const CiRect all = picture->TotalArea();
        CImNavigator p(picture.get(), &all, {.changed = true, .write = true});
        ASSERT_TRUE(p.IsValid());
        for (uint32_t y = 0; y < kHeight; ++y)
            for (uint32_t x = 0; x < kWidth / 2; ++x)
                p.Row(y)[x] = imagetest::Tag(x, y);
        draw->SetBackground(*picture);
    }
    // The picture is gone before the background is painted, so the context must not depend on the
    // caller's image after SetBackground.
    picture.reset();
    draw->ClearBackground();
    // 100 is no multiple of 3, so the second tile is sampled at other columns than the first: x =
    // 102 has to show picture column 2.
    for (uint32_t y = 0; y < kHeight; y += 7)
        for (uint32_t x = 0; x < kWidth; x += 3)
            ASSERT_EQ(nav->Row(y)[x].Get(), imagetest::Tag(x % (kWidth / 2), y)) << x << ", " << y;
}

TEST_F(DrawContextTest, PickingPrefersSelectedObjectsAndSortsEqualHitsLatestFirst)
{
    C3dRaytraceParm parm(1, 1, 6, 0);
    parm.m_pObjects = table.get();
    // Seen from the camera, the near sphere hides the far one.
    CProbeSphere& nearOne = AddSphere(At(0, 5, -10));
    CProbeSphere& farOne = AddSphere(At(0, 5, 0));
    farOne.Select();
    // Needed after the spheres were listed, and before the first pick.
    ASSERT_TRUE(parm.RebuildAccelerator());
    const C2iVector centre(kWidth / 2, kHeight / 2);
    C3dVector hit;
    EXPECT_EQ(draw->PickObject(parm, centre, hit), &farOne);
    // The front of the far sphere, centre z = 0 and radius 1. The selected object wins although
    // the near one covers it.
    EXPECT_NEAR(hit.z, -1, 1e-2);
    farOne.Deselect();
    EXPECT_EQ(draw->PickObject(parm, centre, hit), &nearOne);

    // Two spheres in one place: equal distances, the later listed first, the first stays best.
    CProbeSphere& twin = AddSphere(At(0, 5, -10));
    CDynTable<C3dObject*> found {CDynParms(0, 8)};
    // Two hits at the same distance: the best hit changes just for a nearer one, so the sphere
    // listed first is returned, while the table puts the later one in front.
    EXPECT_EQ(draw->PickObjects(parm, centre, hit, found, false), &nearOne);
    ASSERT_EQ(found.Count(), 3u);
    EXPECT_EQ(found[0], &twin);
    EXPECT_EQ(found[1], &nearOne);
    EXPECT_EQ(found[2], &farOne);
    EXPECT_NEAR(hit.z, -11, 1e-2);
    // A miss: null, an empty table and a zero point.
    EXPECT_EQ(draw->PickObjects(parm, C2iVector(2, 2), hit, found, false), nullptr);
    EXPECT_EQ(found.Count(), 0u);
    EXPECT_EQ(hit, C3dVector());
}

TEST_F(DrawContextTest, CameraDrawsItsBodyAndKeepsItsSightLine)
{
    // Looking along +x, so that its sight line runs across the view.
    C34Matrix across;
    across.RotateY(std::acos(-1.0) / 2);
    across.SetTranslation(-2, 4, 0);
    auto& other = Own(static_cast<C3dCamera*>(C3dCamera::New()), across, false);
    // A camera that is not shown reports success from Draw but leaves no pixel.
    other.SetShown(false);
    const std::vector<uint32_t> before = Pixels();
    EXPECT_TRUE(other.Draw(*draw, 16, false, false));
    EXPECT_EQ(Changed(before), 0u);
    other.SetShown(true);
    // DrawScene is not involved here, so the test itself puts the camera's placement on top of the
    // matrix stack.
    draw->Top() = other.Placement().WorldMatrix();
    EXPECT_TRUE(other.Draw(*draw, 16, false, false));
    EXPECT_GT(Changed(before), 0u);
    // Draw leaves the screen ends of the sight line in the camera, and IsNearSightLine measures
    // against them. They are valid just after a drawing.
    const C2iVector a = other.SightLineStart();
    const C2iVector b = other.SightLineEnd();
    ASSERT_NE(a, b);
    const C2iVector middle((a.x + b.x) / 2, (a.y + b.y) / 2);
    EXPECT_TRUE(other.IsNearSightLine(middle));
    // The line runs nearly level, so moving the point down moves it away from the line: 2 pixels
    // still count as near, 12 do not.
    EXPECT_TRUE(other.IsNearSightLine(C2iVector(middle.x, middle.y + 2)));
    EXPECT_FALSE(other.IsNearSightLine(C2iVector(middle.x, middle.y + 12)));
}

TEST_F(DrawContextTest, ObjectsDrawTheirWireframeEdges)
{
    // A mesh of 400 faces: all of them at detail 128, about one hundred at detail 1.
    auto& mesh = Own(static_cast<C3dTriangleMesh*>(C3dTriangleMesh::New()), At(0, 1, 0), false);
    // Triangles with their own three edges each: 400 * 3 = 1200 lines at full detail, and 100 * 3
    // = 300 when about one face in four is drawn.
    for (int32_t i = 0; i < 400; ++i)
        ASSERT_GE(mesh.AddTriangle(C3dVector(i, 0, 0), C3dVector(i + 1, 0, 0), C3dVector(i, 1, 0)), 0);
    draw->m_nLineCount = 0;
    EXPECT_TRUE(mesh.Draw(*draw, 128, false, false));
    EXPECT_EQ(draw->m_nLineCount, 1200u);
    draw->m_nLineCount = 0;
    EXPECT_TRUE(mesh.Draw(*draw, 1, false, false));
    EXPECT_EQ(draw->m_nLineCount, 300u);
    mesh.SetFlags(C3dObject::kHideWireframe, true);
    draw->m_nLineCount = 0;
    // A hidden wireframe gives false, in contrast to an object that was drawn without leaving
    // lines.
    EXPECT_FALSE(mesh.Draw(*draw, 128, false, false));
    EXPECT_EQ(draw->m_nLineCount, 0u);

    // A group with a boolean member: its box and three strokes at each corner.
    auto& group = Own(static_cast<C3dGroup*>(C3dGroup::Create()), At(0, 0, 0), false);
    auto& cube = Own(static_cast<C3dCube*>(C3dCube::New()), At(0, 1, 0), false);
    ASSERT_EQ(group.AddChild(&cube), 0);
    draw->m_nLineCount = 0;
    EXPECT_TRUE(group.Draw(*draw, 16, false, false));
    EXPECT_EQ(draw->m_nLineCount, 12u);
    cube.SetFlags2(0x8, true);
    ASSERT_TRUE(group.HasBooleanMember());
    // The counter adds up over calls, so it is set back before each measured drawing.
    draw->m_nLineCount = 0;
    EXPECT_TRUE(group.Draw(*draw, 16, false, false));
    // 12 box edges and 8 corners with 3 strokes each: 12 + 24 = 36.
    EXPECT_EQ(draw->m_nLineCount, 36u);

    // Each shaped light draws its figure.
    const struct {
        C3dNewProc make;
        uint32_t edges;
    } lights[] = {{&C3dSphereLight::New, 78}, {&C3dConeLight::New, 13}, {&C3dPyramidLight::New, 9},
        {&C3dCubeLight::New, 13}, {&C3dCylinderLight::New, 19}};
    for (const auto& light : lights) {
        auto& object = Own(static_cast<C3dObject*>(light.make()), At(0, 2, 0), false);
        draw->m_nLineCount = 0;
        EXPECT_TRUE(object.Draw(*draw, 16, false, false));
        EXPECT_EQ(draw->m_nLineCount, light.edges) << object.ResTypeName();
    }
}

TEST_F(DrawContextTest, SunMarkersShrinkForOtherSunsAndHideBehindTheCamera)
{
    camera->SetFlags2(C3dSunLight::kMarkerCameraMode, true);
    // Smoothed lines would blend the marker's colour with the background, and the exact colour
    // comparison in reach would miss those pixels.
    draw->m_bAntialias = false;
    auto& sun = Own(static_cast<C3dSunLight*>(C3dSunLight::New()), At(0, 0, 0), false);
    // Ahead of the camera and a little above the horizon.
    sun.m_SunVector = C3dVector(0, 0.2, 1);
    C3dVector eye;
    camera->LinkPosition(eye);
    const double length = std::sqrt(0.2 * 0.2 + 1);
    C2iVector centre;
    // A point a million units from the eye along the normalised sun direction, which is where the
    // marker's centre must appear.
    draw->ProjectPoint(C3dVector(eye.x, eye.y + 1e6 * 0.2 / length, eye.z + 1e6 / length), centre);
    ASSERT_GT(centre.x, 10);
    ASSERT_LT(centre.x, int32_t(kWidth) - 10);
    // The reach of the horizontal stroke in the marker's colour.
    const auto reach = [&] {
        int32_t r = 0;
        for (int32_t x = 0; x < int32_t(kWidth); ++x)
            if ((nav->Row(uint32_t(centre.y))[x].Get() & 0xFFFFFF) == C3dSunLight::kSunMarkerColor)
                r = std::max(r, std::abs(x - centre.x));
        return r;
    };
    // The name decides the size: 200 / 50 = 4 pixels for the sun with this name. Any other is
    // drawn at 0.6 of that, 2.4, cut to 2.
    sun.SetName(C3dSunLight::kSunlightName);
    draw->FillBackground();
    EXPECT_TRUE(sun.Draw(*draw, 16, false, false));
    EXPECT_EQ(reach(), int32_t(kWidth / 50));
    sun.SetName("second sun");
    draw->FillBackground();
    EXPECT_TRUE(sun.Draw(*draw, 16, false, false));
    EXPECT_EQ(reach(), int32_t(kWidth / 50 * 0.6));
    // Behind the camera: no sun marker, the opposite one may show.
    sun.m_SunVector = C3dVector(0, 0.2, -1);
    draw->FillBackground();
    const std::vector<uint32_t> before = Pixels();
    EXPECT_TRUE(sun.Draw(*draw, 16, false, false));
    for (uint32_t p : Pixels())
        ASSERT_NE(p & 0xFFFFFF, C3dSunLight::kSunMarkerColor);
    static_cast<void>(before);
}

TEST_F(DrawContextTest, SegmentsAreCutAtHorizontalLimits)
{
    C3dVector a(0, -1, 0);
    C3dVector b(2, 3, 4);
    // The cut replaces the end point itself. From y = -1 to 3 the limit 0 is a quarter of the way:
    // x = 2 / 4 = 0.5 and z = 4 / 4 = 1.
    ASSERT_TRUE(C3dDraw::ClipSegmentToMinY(a, b, 0));
    EXPECT_EQ(a, C3dVector(0.5, 0, 1));
    ASSERT_TRUE(C3dDraw::ClipSegmentToMaxY(a, b, 2));
    EXPECT_EQ(b, C3dVector(1.5, 2, 3));
    // Touching the limit is inside; wholly beyond is nothing.
    C3dVector c(0, 2, 0), d(1, 5, 1);
    // c lies on the limit and d above it, so the segment shrinks to the single point c and still
    // counts as inside.
    EXPECT_TRUE(C3dDraw::ClipSegmentToMaxY(c, d, 2));
    EXPECT_EQ(d, c);
    C3dVector e(0, 2, 0), f(1, 2, 1);
    // Both ends lie on the limit. There is no height difference to divide by, and the segment must
    // come back unchanged.
    EXPECT_TRUE(C3dDraw::ClipSegmentToMaxY(e, f, 2));
    EXPECT_EQ(e, C3dVector(0, 2, 0));
    EXPECT_FALSE(C3dDraw::ClipSegmentToMinY(d, c, 6));
}

TEST_F(DrawContextTest, TerrainDrawsEveryStepOfItsGridWithinItsLimits)
{
    auto& terrain = Own(static_cast<C3dHeightField*>(C3dHeightField::New()), At(0, 0, 0), false);
    ASSERT_EQ(terrain.SetGridSize(16), 0);
    CSpoolMem* block = terrain.ElevationMem().Block();
    ASSERT_NE(block, nullptr);
    // The elevations live in a spool block, which has to be held while the plain pointer to them
    // is in use. Release(true) then reports that they were changed.
    ASSERT_TRUE(block->Hold());
    uint16_t* elevations = terrain.ElevationData();
    for (int32_t i = 0; i < 16 * 16; ++i)
        elevations[i] = 30000;
    block->Release(true);
    // Step 4 on a grid of 16: lines 0, 4, 8, 12 and 15, each of four segments both ways.
    draw->m_nLineCount = 0;
    EXPECT_TRUE(terrain.Draw(*draw, 4, false, false));
    // The last step is shorter, 12 to 15, so that the edge of the grid is drawn too. Five lines in
    // two directions with four segments make 40.
    EXPECT_EQ(draw->m_nLineCount, 5u * 2 * 4);
    // More lines than grid points: every line, fifteen segments each way.
    draw->m_nLineCount = 0;
    EXPECT_TRUE(terrain.Draw(*draw, 100, false, false));
    EXPECT_EQ(draw->m_nLineCount, 16u * 2 * 16);
    // Every elevation above the high limit: drawn, nothing shown.
    terrain.m_ClipMax = 0.2;
    draw->m_nLineCount = 0;
    // True although no line was left over: clipping away the whole terrain is not the same as a
    // hidden wireframe, which returns false below.
    EXPECT_TRUE(terrain.Draw(*draw, 4, false, false));
    EXPECT_EQ(draw->m_nLineCount, 0u);
    terrain.SetFlags(C3dObject::kHideWireframe, true);
    EXPECT_FALSE(terrain.Draw(*draw, 4, false, false));
}
