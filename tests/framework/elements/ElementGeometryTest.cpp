// Element geometry: option rules in a parent, physical deltas, origins and mappings through the
// tree, clipping against ancestors and resizing around the children.
#include "framework/elements/ElemCreate.h"
#include "framework/elements/Element.h"
#include "framework/foundation/CFEntryParms.h"
#include "framework/foundation/ResultCodes.h"
#include "tests/framework/spool/ResourceTestSupport.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace {

int gLocationNotices = 0;

int32_t CountLocation(CElement*, CElement*&, const C2iVector&, const CCFEntryParms& parms)
{
    if (parms.Value() == CElement::kLocationChanged)
        ++gLocationNotices;
    return 0;
}

CElement* Child(CElement& parent, const CiRect& location, int32_t priority = 16, uint8_t visible = 1)
{
    auto* e = new CElement(CElemCreate(location, visible));
    EXPECT_EQ(parent.AddDescendent(e, priority), 0);
    return e;
}

class ElementGeometryTest : public ResourceEnvTest { };

} // namespace

TEST_F(ElementGeometryTest, OptionsPlaceTheChildInItsParent)
{
    struct Case {
        uint32_t options;
        C2Vector positioning;
        C2Vector scaling;
        CiRect parent;
        CiRect given;
        CiRect expected;
    };
    const Case cases[] = {
        // Half of 101 is truncated to 50.
        {0x1, {0, 0}, {0.5f, 1}, {0, 0, 10, 101}, {0, 0, 10, 10}, {0, 0, 10, 50}},
        // 31 / 2 - 10 / 2 = 10.
        {0x400, {0, 0}, {1, 1}, {0, 0, 10, 31}, {0, 0, 5, 10}, {0, 10, 5, 20}},
        // Wider than the parent: right edge to the parent's, then the left edge.
        {0x4000, {0, 0}, {1, 1}, {0, 0, 10, 50}, {0, 30, 5, 90}, {0, 0, 5, 60}},
        {0x8000, {0, 0}, {1, 1}, {0, 0, 50, 10}, {45, 0, 55, 5}, {40, 0, 50, 5}},
        {0x20 | 0x10, {0.5f, 0.5f}, {1, 1}, {0, 0, 40, 80}, {0, 0, 10, 20}, {15, 30, 25, 50}},
        {0x300, {0, 0}, {1, 1}, {0, 0, 40, 80}, {1, 1, 11, 21}, {30, 60, 40, 80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        CElement parent(CElemCreate(c.parent));
        CElement* child = Child(parent, c.given);
        static_cast<void>(child->SetPositioning(c.positioning, 0));
        static_cast<void>(child->SetScaling(c.scaling, 0));
        ASSERT_EQ(child->SetOptions(c.options, 0), 0);
        EXPECT_EQ(child->Location(), c.expected);
    }
}

TEST_F(ElementGeometryTest, KeptPointOptionsAreSuspendedOrReplacedForOneCall)
{
    CElement parent(CElemCreate(CiRect(0, 0, 100, 100)));
    CElement* child = Child(parent, CiRect(10, 10, 20, 30));
    static_cast<void>(child->SetPositioning({0.5f, 0.5f}, 0));
    static_cast<void>(child->SetOptions(0x1000, 0));
    // Growing keeps the horizontal centre at 20.
    ASSERT_EQ(child->SetLocation(CiRect(10, 0, 20, 40), 0), 0);
    EXPECT_EQ(child->Location(), CiRect(10, 0, 20, 40));
    ASSERT_EQ(child->SetLocation_(CiRect(10, 50, 20, 60), 0), 0);
    EXPECT_EQ(child->Location(), CiRect(10, 50, 20, 60));
    EXPECT_EQ(child->Options(), 0x1000u);
    ASSERT_EQ(child->SetLocation_d(0x200, C2iVector(0, 0), 0), 0);
    EXPECT_EQ(child->Location(), CiRect(0, 90, 10, 100));
    EXPECT_EQ(child->Options(), 0x1000u);
    ASSERT_EQ(child->OffsetLocation_(C2iVector(-5, 3), 0), 0);
    EXPECT_EQ(child->Location(), CiRect(3, 85, 13, 95));
}

TEST_F(ElementGeometryTest, AnUnchangedLocationAnswersZeroWithoutNotice)
{
    CElement e(CElemCreate(CiRect(1, 2, 3, 4)));
    e.SetCustom(CountLocation);
    gLocationNotices = 0;
    EXPECT_EQ(e.SetLocation(CiRect(1, 2, 3, 4), 1), 0);
    EXPECT_EQ(e.SetLocation(C2iVector(2, 1), 1), 0);
    EXPECT_EQ(gLocationNotices, 0);
    EXPECT_EQ(e.SetLocation(C2iVector(0, 0), 1), 0);
    EXPECT_EQ(e.Location(), CiRect(0, 0, 2, 2));
    EXPECT_EQ(gLocationNotices, 1);
}

TEST_F(ElementGeometryTest, PhysicalDeltasAreClampedOutward)
{
    CElement e(CElemCreate(CiRect(10, 10, 20, 20)));
    ASSERT_EQ(e.SetPhDelta(C2iVector(3, -2), C2iVector(-1, 4), 0), 0);
    EXPECT_EQ(e.PhDeltaUpper(), C2iVector(0, -2));
    EXPECT_EQ(e.PhDeltaLower(), C2iVector(0, 4));
    EXPECT_EQ(e.PhLocation(), CiRect(8, 10, 24, 20));
    EXPECT_EQ(e.SetPhDelta(C2iVector(1, -2), C2iVector(0, 4), 1), 0);

    // Near the coordinates' limits the physical location stops at them instead of wrapping.
    CElement far(CElemCreate(CiRect(INT32_MIN + 5, -10, 20, INT32_MAX - 3)));
    ASSERT_EQ(far.SetPhDelta(C2iVector(-8, -6), C2iVector(INT32_MAX, 7), 0), 0);
    EXPECT_EQ(far.PhLocation(), CiRect(INT32_MIN, -18, 27, INT32_MAX));
}

TEST_F(ElementGeometryTest, OriginsMapBetweenParentAndLocal)
{
    CElement root(CElemCreate(CiRect(100, 100, 200, 300)));
    CElement* child = Child(root, CiRect(10, 20, 30, 60));
    CElement* grandchild = Child(*child, CiRect(0, 0, 3, 4));
    ASSERT_EQ(child->SetOriginMap(C2Vector(0.5f, 0.5f), 0), 0);
    ASSERT_EQ(child->SetOrigin(C2iVector(5, 7), 0), 0);
    // The centre (40, 20) of the child is local (5, 7).
    EXPECT_EQ(child->ParentToLocal(C2iVector(40, 20)), C2iVector(5, 7));
    EXPECT_EQ(child->LocalToParent(C2iVector(5, 7)), C2iVector(40, 20));
    EXPECT_EQ(child->LocalLocation(), CiRect(-3, -15, 17, 25));
    // Into the root's parent space, and into another element's coordinates.
    EXPECT_EQ(grandchild->Translate(C2iVector(0, 0), nullptr), C2iVector(100 + 40 - 5, 100 + 20 - 7));
    EXPECT_EQ(grandchild->Translate(C2iVector(0, 0), child), C2iVector(0, 0));
    EXPECT_EQ(child->PelixDesktopToLocal(C2iVector(140, 120)), C2iVector(5, 7));
    EXPECT_EQ(child->LocalToPelixDesktop(C2iVector(5, 7)), C2iVector(140, 120));
}

TEST_F(ElementGeometryTest, ClippingStopsAtEdgesAndAncestors)
{
    CElement root(CElemCreate(CiRect(0, 0, 50, 50)));
    CElement* child = Child(root, CiRect(40, 40, 60, 60));
    struct Case {
        C2iVector point;
        bool inside;
    };
    // The child is local from (0, 0); the root cuts it at 10.
    const Case cases[] = {{{0, 0}, true}, {{9, 9}, true}, {{10, 5}, false}, {{5, 10}, false},
        {{19, 0}, false}, {{-1, 0}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.point.x * 100 + c.point.y);
        EXPECT_EQ(child->Clip(c.point, nullptr), c.inside);
    }
    // On its own right or bottom edge a point is outside; with the child as stop the root is not asked.
    EXPECT_FALSE(root.Clip(C2iVector(50, 10), nullptr));
    EXPECT_FALSE(root.Clip(C2iVector(10, 50), nullptr));
    EXPECT_TRUE(child->Clip(C2iVector(15, 15), child));
    EXPECT_EQ(child->Clip(CiRect(-5, -5, 30, 30), nullptr), CiRect(0, 0, 10, 10));
    EXPECT_EQ(child->Clip(CiRect(-5, -5, 30, 30), child), CiRect(0, 0, 20, 20));
    EXPECT_EQ(child->Clip(CiRect(3, 3, 3, 9), nullptr), CiRect(3, 3, 3, 9));
    static_cast<void>(child->SetPhDelta(C2iVector(-2, -2), C2iVector(0, 0), 0));
    EXPECT_TRUE(child->ClipPh(C2iVector(-1, -1), nullptr));
    EXPECT_FALSE(child->Clip(C2iVector(-1, -1), nullptr));
}

TEST_F(ElementGeometryTest, ResizingAroundTheChildren)
{
    {
        // Every child hidden, visible only, include own off: the location stays.
        CElement e(CElemCreate(CiRect(0, 0, 10, 10)));
        Child(e, CiRect(20, 20, 30, 30), 16, 0);
        ASSERT_EQ(e.ResizeAroundDe(0, 1, 0, 0, 0, 0), 0);
        EXPECT_EQ(e.Location(), CiRect(0, 0, 10, 10));
    }
    {
        CElement e(CElemCreate(CiRect(100, 100, 110, 110)));
        CElement* a = Child(e, CiRect(5, 5, 15, 25));
        Child(e, CiRect(-5, 10, 2, 12));
        static_cast<void>(a->SetPhDelta(C2iVector(-3, -3), C2iVector(4, 4), 0));
        ASSERT_EQ(e.ResizeAroundDe(0, 0, 1, 0, 0, 0), 0);
        EXPECT_EQ(e.Location(), CiRect(95, 105, 115, 125));
        EXPECT_EQ(e.PhDeltaUpper(), C2iVector(-3, 0));
        EXPECT_EQ(e.PhDeltaLower(), C2iVector(4, 4));
        // The children keep their places on the canvas.
        EXPECT_EQ(a->Translate(C2iVector(0, 0), nullptr), C2iVector(105, 105));
    }
    {
        // With set deltas the physical location only ever grows around the location.
        CElement e(CElemCreate(CiRect(0, 0, 100, 100)));
        Child(e, CiRect(40, 40, 50, 50));
        ASSERT_EQ(e.ResizeAroundDe(1, 0, 1, 1, 1, 0), 0);
        EXPECT_EQ(e.Location(), CiRect(0, 0, 100, 100));
        EXPECT_EQ(e.PhDeltaUpper(), C2iVector(0, 0));
        EXPECT_EQ(e.PhDeltaLower(), C2iVector(0, 0));
        Child(e, CiRect(-10, 90, 30, 130));
        ASSERT_EQ(e.ResizeAroundDe(1, 0, 1, 1, 1, 0), 0);
        EXPECT_EQ(e.PhDeltaUpper(), C2iVector(0, -10));
        EXPECT_EQ(e.PhDeltaLower(), C2iVector(30, 0));
    }
}
