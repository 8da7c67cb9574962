/*
 * Checks how the crossings of a ray with the members of a boolean group are merged into the
 * surfaces of the combined solid. Spheres are joined to a group with add, subtract or intersect
 * roles, MarkBooleans prepares the listed groups, and only then is a ray sent through. The
 * expected distances follow from the spheres' intervals along that ray. The last test works on the
 * resolver's own distance-sorted table, without a scene.
 */
#include "application/render/BooleanResolver.h"
#include "application/render/HitTable.h"
#include "tests/application/render/SceneRayFixture.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// A sphere whose boolean crossings stop after the first (as for a ray that starts inside a shape
// crossed once).
class COnceCrossedSphere : public C3dSphere {
public:
    bool SolidCrossings(C3dRay& ray, CHitTable& hits) override
    {
        const uint32_t first = hits.Count();
        C3dSphere::SolidCrossings(ray, hits);
        // RemoveRange takes a start and a count and stops at the table's end, so this drops
        // everything after the sphere's first crossing and leaves records of earlier members
        // alone.
        if (hits.Count() > first + 1)
            hits.RemoveRange(first + 1, hits.Count());
        return true;
    }
};

class BooleanGroups : public SceneRayTest {
protected:
    struct SMember {
        double x, y, radius;
        uint32_t mode;
    };
    // A boolean group of spheres; the crossings of the +x ray from (-10, 0, 0).
    std::vector<CHitRecord> Crossings(std::initializer_list<SMember> members)
    {
        C3dGroup& group = AddGroup();
        std::vector<C3dObject*> joined;
        for (const SMember& m : members) {
            C3dObject& sphere = Add<C3dSphere>(ScaledAt(m.x, m.y, 0, m.radius, m.radius, m.radius), false);
            Join(group, sphere, m.mode);
            joined.push_back(&sphere);
        }
        // The group has to be in the object table and its members joined by now, since the marking
        // works from that table; the members themselves are not listed.
        MarkBooleans();
        EXPECT_NE(group.Flags2() & C3dGroup::kBooleanGroup, 0u);
        // A member marked boolean without a role bit.
        for (size_t i = 0; i < joined.size(); ++i)
            if (members.begin()[i].mode == C3dGroup::kBooleanMember)
                joined[i]->SetFlags2(C3dGroup::kBooleanMember, true);
        // The ray starts at x = -10 with a unit direction, so a surface at x on the axis has
        // distance x + 10.
        auto ray = Ray({-10, 0, 0}, {1, 0, 0});
        CHitTable hits(CDynParms(0, 8));
        group.AllCrossings(*ray, hits);
        std::vector<CHitRecord> out(hits.Entries(), hits.Entries() + hits.Count());
        // The members are owned by m_objects, so they are unlinked from the group before the
        // fixture destroys either. The copied records still point to live objects after this.
        for (C3dObject* member : joined)
            group.RemoveChild(member, false);
        return out;
    }
};

TEST_F(BooleanGroups, ResolvedCrossingsTable)
{
    constexpr uint32_t add = C3dGroup::kModeAdd;
    constexpr uint32_t sub = C3dGroup::kModeSubtract;
    constexpr uint32_t cut = C3dGroup::kModeIntersect;
    struct Row {
        const char* what;
        std::vector<SMember> members;
        std::vector<double> distances;
    };
    // Each sphere covers an interval of the ray. With centres at -0.5 and 0.5 and radius 1 these
    // are 8.5 to 10.5 and 9.5 to 11.5, so adding gives 8.5 to 11.5 and intersecting gives 9.5 to
    // 10.5.
    const Row rows[] = {
        {"sphere minus a sphere inside it", {{0, 0, 3, add}, {0, 0, 1, sub}}, {7, 9, 11, 13}},
        {"subtracted outside every plain member", {{0, 0, 1, add}, {5, 0, 1, sub}}, {9, 11}},
        {"intersected member never crossed", {{0, 0, 1, add}, {0, 10, 1, cut}}, {}},
        {"two overlapping plain members", {{-0.5, 0, 1, add}, {0.5, 0, 1, add}}, {8.5, 11.5}},
        {"intersection of two overlapping members", {{-0.5, 0, 1, add}, {0.5, 0, 1, cut}}, {9.5, 10.5}},
        {"member without a role bit counts as plain", {{0, 0, 1, add}, {0.5, 0, 1, C3dGroup::kBooleanMember}},
            {9, 11.5}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::vector<CHitRecord> hits;
        // An initializer list cannot be built from a vector, so the two members are spelled out. A
        // row with another number of members would leave hits empty.
        if (row.members.size() == 2)
            hits = Crossings({row.members[0], row.members[1]});
        ASSERT_EQ(hits.size(), row.distances.size());
        for (size_t i = 0; i < hits.size(); ++i) {
            EXPECT_NEAR(hits[i].m_eDistance, row.distances[i], 1e-9);
            // Entering and leaving crossings alternate; the entered member is set where the ray enters.
            EXPECT_EQ(hits[i].m_pEnteredObject != nullptr, i % 2 == 0);
        }
    }
}

TEST_F(BooleanGroups, CutSurfaceIsRelinkedToThePlainMember)
{
    C3dGroup& group = AddGroup();
    C3dObject& outer = Add<C3dSphere>(ScaledAt(0, 0, 0, 3, 3, 3), false);
    C3dObject& inner = Add<C3dSphere>(ScaledAt(0, 0, 0, 1, 1, 1), false);
    Join(group, outer, C3dGroup::kModeAdd);
    Join(group, inner, C3dGroup::kModeSubtract | 0x80);
    MarkBooleans();
    auto ray = Ray({-10, 0, 0}, {1, 0, 0});
    CHitTable hits(CDynParms(0, 8));
    ASSERT_TRUE(group.AllCrossings(*ray, hits));
    ASSERT_EQ(hits.Count(), 4u);
    // Crossing 1, at distance 9, is where the ray passes from the outer sphere's solid into the
    // hollow. The inner sphere produced it, but it is resolved to the outer one, whose cut face it
    // is; crossing 2, at 11, enters the outer sphere again.
    EXPECT_EQ(hits[1].m_pObject, &inner);
    EXPECT_EQ(hits[1].m_pResolvedObject, &outer);
    EXPECT_EQ(hits[1].m_pSurfaceObject, &outer);
    EXPECT_EQ(hits[2].m_pEnteredObject, &outer);
    // The group's hit is its nearest crossing, with the member that was hit.
    auto hitRay = Ray({-10, 0, 0}, {1, 0, 0});
    ASSERT_TRUE(group.Intersect(*hitRay));
    EXPECT_NEAR(hitRay->m_eHitDistance, 7, 1e-9);
    EXPECT_EQ(hitRay->m_pHitObject, &group);
    EXPECT_EQ(hitRay->m_pHitMember, &outer);
    // From inside the hollow the next surface is the inner sphere's far side.
    auto inside = Ray({0, 0, 0}, {1, 0, 0});
    ASSERT_TRUE(group.Intersect(*inside));
    EXPECT_NEAR(inside->m_eHitDistance, 1, 1e-9);
    EXPECT_EQ(inside->m_pHitMember, &inner);
    group.RemoveChild(&outer, false);
    group.RemoveChild(&inner, false);
}

TEST_F(BooleanGroups, MemberCrossedOnceContributesNothing)
{
    C3dGroup& group = AddGroup();
    C3dObject& plain = Add<C3dSphere>(ScaledAt(0, 0, 0, 1, 1, 1), false);
    // Add creates objects through T::New, which this class does not define, so the sphere is made
    // directly and handed to m_objects, which then owns it.
    auto* once = new COnceCrossedSphere;
    m_objects.emplace_back(once);
    once->SetLinkMatrix(ScaledAt(0.5, 0, 0, 1, 1, 1));
    Join(group, plain, C3dGroup::kModeAdd);
    Join(group, *once, C3dGroup::kModeAdd);
    MarkBooleans();
    auto ray = Ray({-10, 0, 0}, {1, 0, 0});
    CHitTable hits(CDynParms(0, 8));
    ASSERT_TRUE(group.AllCrossings(*ray, hits));
    // The lone crossing at 9.5 is dropped. Counted as an entry without an exit, it would keep the
    // ray inside the union past the plain sphere's end at 11.
    ASSERT_EQ(hits.Count(), 2u);
    EXPECT_NEAR(hits[0].m_eDistance, 9, 1e-9);
    EXPECT_NEAR(hits[1].m_eDistance, 11, 1e-9);
    group.RemoveChild(&plain, false);
    group.RemoveChild(once, false);
}

TEST(BooleanResolver, InsertByDistancePutsTheNewestFirstAmongEquals)
{
    CBooleanResolver::CTable table;
    CHitRecord a;
    CHitRecord b;
    CBooleanResolver::STValue first {2.0, 0, 0, &a, 0, 0};
    CBooleanResolver::STValue second {2.0, 1, 0, &b, 0, 0};
    CBooleanResolver::STValue near {1.0, 2, 0, &b, 0, 0};
    ASSERT_EQ(CBooleanResolver::InsertByDistance(table, first), 0);
    // An equal distance goes in front of the entry already there, so the indices run 1, 0 here and
    // 2, 1, 0 once the nearer entry is in.
    ASSERT_EQ(CBooleanResolver::InsertByDistance(table, second), 0);
    ASSERT_EQ(CBooleanResolver::InsertByDistance(table, near), 0);
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table[0].index, 2);
    EXPECT_EQ(table[1].index, 1);
    EXPECT_EQ(table[2].index, 0);
    // Marking alone leaves the entry in place; PruneMarked takes it out and keeps the order of the
    // rest.
    table[1].remove = 1;
    CBooleanResolver::PruneMarked(table);
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[1].index, 0);
}

} // namespace
