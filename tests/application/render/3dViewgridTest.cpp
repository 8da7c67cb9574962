/*
 * Checks how a view turns a picture position into a ray, with x and y running from -0.5 to 0.5
 * between the edges. View supplies a frame with permuted axes, so a mix-up of R, U and F shows in
 * the result, and the tests then change only flags or offsets. In perspective, PixelRay keeps the
 * caller's origin as the eye and sets the direction; in a panorama it sets both.
 */
#include "application/render/3dViewgrid.h"

#include "tests/application/render/RenderTestSupport.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace {

// R = (0, 0, 1), U = (0, 1, 0), F = (1, 0, 0) and the plane's centre T = (5, 6, 7).
C3dViewgrid View()
{
    C3dViewgrid view;
    const double frame[12] = {0, 0, 1, 0, 1, 0, 1, 0, 0, 5, 6, 7};
    for (int i = 0; i < 12; ++i)
        view.m_planeFrame.m[i] = frame[i];
    // A distance of 2 back along F from (5, 6, 7) puts the eye at (3, 6, 7), the origin the
    // perspective test passes in.
    view.m_ePlaneDistance = 2;
    view.m_fScaleX = 4;
    view.m_fScaleY = 3;
    view.m_ePanoramaScale = 2;
    return view;
}

} // namespace

TEST(C3dViewgrid, ConstructionClearsTheFrame)
{
    const C3dViewgrid view;
    for (const double v : view.m_planeFrame.m)
        EXPECT_EQ(v, 0);
    EXPECT_EQ(view.m_fScaleX, 0);
    EXPECT_EQ(view.m_fOffsetY, 0);
}

TEST(C3dViewgrid, OnlyThe360BitAloneSelectsThePanorama)
{
    struct Case {
        uint32_t flags;
        bool panoramic;
    };
    // 0x10000 counts only while 0x4000, 0x8000 and 0x80000 are clear; 0x1 and 0x100000 make no
    // difference.
    const Case cases[] = {
        {0, false},
        {0x10000, true},
        {0x10001 | 0x100000, true},
        {0x10000 | 0x4000, false},
        {0x10000 | 0x8000, false},
        {0x10000 | 0x80000, false},
        {0x4000, false},
    };
    for (const Case& c : cases) {
        C3dViewgrid view;
        view.m_nFlags = c.flags;
        EXPECT_EQ(view.IsPanoramic(), c.panoramic) << std::hex << c.flags;
    }
}

TEST(C3dViewgrid, PerspectiveRaysRunFromTheEyeThroughThePlane)
{
    C3dViewgrid view = View();
    const C3dVector eye(3, 6, 7);
    struct Case {
        double x, y;
        float offsetX, offsetY;
        C3dVector planePoint;
    };
    // The x offset is subtracted and the y offset added: 0.25 * 4 - 1 = 0 along R, while -0.5
    // lowers the point from y = 6 to 5.5.
    const Case cases[] = {
        {0, 0, 0, 0, {5, 6, 7}},
        {0.5, 0.5, 0, 0, {5, 7.5, 9}},
        {-0.5, -0.5, 0, 0, {5, 4.5, 5}},
        {0.25, 0, 1, 0, {5, 6, 7}},
        {0, 0, 0, -0.5f, {5, 5.5, 7}},
    };
    for (const Case& c : cases) {
        view.m_fOffsetX = c.offsetX;
        view.m_fOffsetY = c.offsetY;
        C3dVector origin = eye;
        C3dVector direction;
        view.PixelRay(c.x, c.y, origin, direction);
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        EXPECT_EQ(origin, eye);
        EXPECT_TRUE(VectorNear(direction, VectorDifference(c.planePoint, eye)));
    }
}

TEST(C3dViewgrid, PanoramaTurnsOnceAcrossTheWidth)
{
    C3dViewgrid view = View();
    view.m_nFlags = C3dViewgrid::kPanoramic;
    struct Case {
        double x, y;
        C3dVector direction;
    };
    const double pi = std::acos(-1.0);
    const Case cases[] = {
        {0, 0, {1, 0, 0}},
        {0.25, 0, {0, 0, 1}},
        {-0.25, 0, {0, 0, -1}},
        // Both edges look behind the camera.
        {0.5, 0, {-1, 0, 0}},
        {-0.5, 0, {-1, 0, 0}},
        {0, 0.5, {1, pi / 2, 0}},
    };
    for (const Case& c : cases) {
        // An origin far from the plane shows that PixelRay replaces it with the plane's centre.
        C3dVector origin(-100, -100, -100);
        C3dVector direction;
        view.PixelRay(c.x, c.y, origin, direction);
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        EXPECT_EQ(origin, C3dVector(5, 6, 7));
        EXPECT_TRUE(VectorNear(direction, c.direction, 1e-12));
    }
}
