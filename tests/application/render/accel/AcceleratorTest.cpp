#include "application/materials/material/3dMaterial.h"
#include "application/materials/texture/3dTexture.h"
#include "application/objects/primitives/3dCircle.h"
#include "application/objects/primitives/3dCone.h"
#include "application/objects/primitives/3dCylinder.h"
#include "application/objects/primitives/3dPyramid.h"
#include "application/objects/primitives/3dSquare.h"
#include "application/render/accel/BSPTreeOptimizer.h"
#include "application/render/accel/GridOptimizer.h"
#include "application/render/accel/NullOptimizer.h"
#include "application/terrain/blob/3dBlob.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/Rand15.h"
#include "framework/foundation/SimdTargets.h"
#include "tests/application/render/SceneRayFixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

namespace {

class Accelerators : public SceneRayTest {
protected:
    double Uniform(double lo, double hi) { return lo + (hi - lo) * m_random.Next() / 32767.0; }

    // n spheres, cubes and tori at random places in [-10, 10]^3 and one plane below them.
    void RandomScene(int n, int kinds = 3)
    {
        for (int i = 0; i < n; ++i)
            m_movable.push_back(&AddRandom(i % kinds));
        Add<C3dPlane>(ScaledAt(0, -12, 0, 1, 1, 1));
    }
    // Kinds 0 to 7: sphere, cube, torus, pyramid, cylinder, cone, disc, square.
    C3dObject& AddRandom(int kind)
    {
        const C34Matrix place = RandomPlace();
        switch (kind) {
        case 0:
            return Add<C3dSphere>(place);
        case 1:
            return Add<C3dCube>(place);
        case 3:
            return Add<C3dPyramid>(place);
        case 4:
            return Add<C3dCylinder>(place);
        case 5:
            return Add<C3dCone>(place);
        case 6:
            return Add<C3dCircle>(place);
        case 7:
            return Add<C3dSquare>(place);
        default:
            return Add<C3dTorus>(place);
        }
    }
    C34Matrix RandomPlace()
    {
        const double s = Uniform(0.3, 2);
        const C34Matrix place
            = ScaledAt(Uniform(-10, 10), Uniform(-10, 10), Uniform(-10, 10), s, s * Uniform(0.5, 1.5), s);
        m_places.push_back(place);
        return place;
    }
    void Fill(CAbstractOptimizer& accel)
    {
        ASSERT_TRUE(m_table->Hold());
        std::vector<C3dObject*> objects;
        for (uint32_t i = 0; i < m_table->Count(); ++i)
            objects.push_back(static_cast<C3dObject*>(m_table->Entries()[i]));
        m_table->Release(false);
        ASSERT_TRUE(accel.Clear());
        ASSERT_TRUE(accel.Reserve(uint32_t(objects.size())));
        for (C3dObject* object : objects)
            ASSERT_TRUE(accel.Insert(*object));
        ASSERT_TRUE(accel.Build());
    }
    struct SAnswer {
        C3dObject* object = nullptr;
        double distance = 0;
    };
    SAnswer Ask(CAbstractOptimizer& accel, const C3dVector& origin, const C3dVector& direction)
    {
        auto ray = Ray(origin, direction);
        if (!accel.Query(*ray))
            return {};
        return {ray->m_pHitObject, ray->m_eHitDistance};
    }

    CRand15 m_random {12345};
    std::vector<C3dObject*> m_movable;
    std::vector<C34Matrix> m_places; // of the random objects, in the order made
};

// The tree's root comes with Clear and its nodes with Build: with any of those requests refused the
// fill or the build says so, the tree answers as an empty one would or as the list does, and the same
// tree filled again answers as the list does.
TEST_F(Accelerators, ATreeBuiltWithEachRequestRefusedInTurnFailsCleanlyAndBuildsAgain)
{
    RandomScene(12);
    CNullOptimizer list;
    Fill(list);
    ASSERT_TRUE(m_table->Hold());
    std::vector<C3dObject*> objects;
    for (uint32_t i = 0; i < m_table->Count(); ++i)
        objects.push_back(static_cast<C3dObject*>(m_table->Entries()[i]));
    m_table->Release(false);
    std::vector<std::pair<C3dVector, C3dVector>> rays;
    for (int i = 0; i < 40; ++i) {
        C3dVector direction(Uniform(-0.4, 0.4), Uniform(-0.4, 0.4), 1);
        direction.Normalize();
        rays.emplace_back(C3dVector(Uniform(-10, 10), Uniform(-10, 10), -30), direction);
    }
    const auto answersAsTheList = [&](CBSPTreeOptimizer& tree, bool orNothing) {
        for (const auto& [origin, direction] : rays) {
            const SAnswer expected = Ask(list, origin, direction);
            const SAnswer got = Ask(tree, origin, direction);
            if (orNothing && got.object == nullptr)
                continue;
            EXPECT_EQ(got.object, expected.object);
            if (got.object != nullptr) {
                EXPECT_NEAR(got.distance, expected.distance, 1e-9);
            }
        }
    };
    bool builtUnrefused = false;
    for (uint32_t n = 1; n < 1000 && !builtUnrefused; ++n) {
        SCOPED_TRACE(n);
        CBSPTreeOptimizer tree(8, 1, 0);
        CMemPool::Data()->FailRequests(n, 0);
        bool built = tree.Clear() && tree.Reserve(uint32_t(objects.size()));
        for (C3dObject* object : objects)
            built = built && tree.Insert(*object);
        built = built && tree.Build();
        builtUnrefused = CMemPool::Data()->RefusedRequests() == 0;
        CMemPool::Data()->FailRequests(0, 0);
        EXPECT_TRUE(built || !builtUnrefused);
        answersAsTheList(tree, !built);
        if (!built) {
            Fill(tree);
            answersAsTheList(tree, false);
        }
    }
    EXPECT_TRUE(builtUnrefused);
}

TEST_F(Accelerators, AgreeOnRandomScenes)
{
    RandomScene(24);
    std::vector<std::unique_ptr<CAbstractOptimizer>> accels;
    accels.push_back(std::make_unique<CNullOptimizer>());
    accels.push_back(std::make_unique<CBSPTreeOptimizer>(0, 0xffffffffu));
    accels.push_back(std::make_unique<CBSPTreeOptimizer>(8, 3));
    accels.push_back(std::make_unique<CBSPTreeOptimizer>(10, 5));
    accels.push_back(std::make_unique<CGridOptimizer>(1, 1, 1));
    accels.push_back(std::make_unique<CGridOptimizer>(20, 20, 20));
    accels.push_back(std::make_unique<CGridOptimizer>(40, 40, 40));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first build" : "rebuilt after a move");
        if (round == 1)
            for (C3dObject* object : m_movable) {
                object->SetLinkMatrix(RandomPlace());
                object->SetFlags(C3dObject::kWorldBoxStale, true);
            }
        for (auto& accel : accels)
            Fill(*accel);
        int hits = 0;
        for (int i = 0; i < 400; ++i) {
            // From outside the scene's cube towards a point inside it.
            const double a = Uniform(0, 6.283185307179586);
            const double b = Uniform(-1.2, 1.2);
            const C3dVector origin(
                30 * std::cos(a) * std::cos(b), 30 * std::sin(b), 30 * std::sin(a) * std::cos(b));
            C3dVector direction
                = VectorDifference(C3dVector(Uniform(-10, 10), Uniform(-10, 10), Uniform(-10, 10)), origin);
            direction.Normalize();
            const SAnswer expected = Ask(*accels[0], origin, direction);
            hits += expected.object != nullptr;
            for (size_t k = 1; k < accels.size(); ++k) {
                SCOPED_TRACE(testing::Message() << "ray " << i << ", structure " << k);
                const SAnswer answer = Ask(*accels[k], origin, direction);
                ASSERT_EQ(answer.object, expected.object);
                if (expected.object != nullptr) {
                    ASSERT_NEAR(answer.distance, expected.distance, 1e-9);
                }
            }
        }
        // The scene is dense enough that most rays hit something.
        EXPECT_GT(hits, 200);
    }
}

// A scene of few primitives of every bounded kind is searched as a flat list of boxes; the answers
// are the tree walk's to the bit (object, distance, point and normals), for rays from outside, from
// inside the objects' boxes and from their surfaces, through the objects' centres along their axis
// (a torus's hole) and grazing their sides, nearest-hit and any-hit, on a tree of one leaf and on a
// split one, on every vector target.
TEST_F(Accelerators, AFlatListAnswersAsTheTreeWalkBitForBit)
{
    RandomScene(14, 8);
    for (const int64_t target : CSimdTargets::Available())
        for (const uint32_t leafSize : {5u, 1u}) {
            SCOPED_TRACE(testing::Message() << CSimdTargets::Name(target) << ", leaf size " << leafSize);
            CSimdTargets::Select(target);
            CBSPTreeOptimizer flat(5, leafSize);
            CBSPTreeOptimizer tree(5, leafSize, 0);
            Fill(flat);
            Fill(tree);
            ASSERT_TRUE(flat.m_bFlat);
            ASSERT_FALSE(tree.m_bFlat);
            const auto bits = [](const C3dVector& v) { return std::vector<double> {v.x, v.y, v.z}; };
            int hits = 0;
            for (int i = 0; i < 5000; ++i) {
                const int kind = i % 5;
                // From far outside, from anywhere among the objects, or from a surface found before.
                C3dVector origin = kind == 0
                    ? C3dVector(Uniform(-30, 30), Uniform(-30, 30), -30)
                    : C3dVector(Uniform(-11, 11), Uniform(-11, 11), Uniform(-11, 11));
                C3dVector direction(Uniform(-1, 1), Uniform(-1, 1), kind == 0 ? 1 : Uniform(-1, 1));
                if (kind >= 3) {
                    // Along an object's axis through its centre, or along z past its side at its x
                    // radius, give or take a hair.
                    const C34Matrix& place = m_places[size_t(i / 5) % m_places.size()];
                    const C3dVector centre(place.m[9], place.m[10], place.m[11]);
                    const double hair = Uniform(-1e-9, 1e-9);
                    origin = kind == 3 ? C3dVector(centre.x + hair, centre.y + 30, centre.z)
                                       : C3dVector(centre.x + place.m[0] + hair, centre.y, centre.z - 30);
                    direction = kind == 3 ? C3dVector(Uniform(-1e-6, 1e-6), -1, 0) : C3dVector(0, 0, 1);
                }
                direction.Normalize();
                if (kind == 2) {
                    auto probe = Ray(origin, direction);
                    if (!tree.Query(*probe))
                        continue;
                    origin = C3dVector::Add(probe->m_hitPoint, probe->m_geomNormal.MulScalar(0.0001));
                    direction = VectorDifference(direction,
                        probe->m_geomNormal.MulScalar(2 * DotProduct(direction, probe->m_geomNormal)));
                }
                for (const uint8_t anyHit : {uint8_t(0), uint8_t(1)}) {
                    SCOPED_TRACE(testing::Message() << "ray " << i << (anyHit ? " any hit" : " nearest"));
                    auto a = Ray(origin, direction);
                    auto b = Ray(origin, direction);
                    a->m_bAnyHit = anyHit;
                    b->m_bAnyHit = anyHit;
                    const bool hitA = flat.Query(*a);
                    const bool hitB = tree.Query(*b);
                    ASSERT_EQ(hitA, hitB);
                    if (!hitA || anyHit)
                        continue;
                    ++hits;
                    ASSERT_EQ(a->m_pHitObject, b->m_pHitObject);
                    ASSERT_EQ(a->m_eHitDistance, b->m_eHitDistance);
                    ASSERT_EQ(bits(a->m_hitPoint), bits(b->m_hitPoint));
                    ASSERT_EQ(bits(a->m_normal), bits(b->m_normal));
                    ASSERT_EQ(bits(a->m_geomNormal), bits(b->m_geomNormal));
                }
            }
            EXPECT_GT(hits, 800);
        }
    CSimdTargets::Select(0);
}

// More bounded objects than the flat list takes keep the tree walk, and so does a metaball among a
// few (and a group, below); a torus goes on the list.
TEST_F(Accelerators, LargerScenesAndMetaballsKeepTheTreeWalk)
{
    struct SCase {
        int plain; // spheres and cubes
        bool torus;
        bool metaball;
        bool flat;
    };
    const int most = int(CBSPTreeOptimizer::kFlatObjects);
    for (const SCase c : {SCase {most, false, false, true}, SCase {most + 1, false, false, false},
             SCase {3, true, false, true}, SCase {3, false, true, false}}) {
        SCOPED_TRACE(testing::Message()
            << c.plain << (c.torus ? " and a torus" : "") << (c.metaball ? " and a metaball" : ""));
        m_table = std::make_unique<C3dObjectSpoolTable>();
        m_objects.clear();
        m_movable.clear();
        RandomScene(c.plain, 2);
        if (c.torus)
            Add<C3dTorus>(ScaledAt(20, 0, 0, 1, 1, 1));
        if (c.metaball)
            Add<C3dBlob>(ScaledAt(-20, 0, 0, 1, 1, 1));
        CBSPTreeOptimizer bsp(5, 5);
        Fill(bsp);
        EXPECT_EQ(bsp.m_bFlat, c.flat);
    }
}

TEST_F(Accelerators, RayMissingTheBoundedBoxStillHitsThePlane)
{
    Add<C3dSphere>(ScaledAt(0, 0, 0, 1, 1, 1));
    C3dPlane& plane = Add<C3dPlane>(ScaledAt(0, -5, 0, 1, 1, 1));
    CBSPTreeOptimizer bsp(8, 3);
    CGridOptimizer grid(20, 20, 20);
    CNullOptimizer list;
    for (CAbstractOptimizer* accel : {static_cast<CAbstractOptimizer*>(&bsp),
             static_cast<CAbstractOptimizer*>(&grid), static_cast<CAbstractOptimizer*>(&list)}) {
        Fill(*accel);
        // Far beyond the plane's drawn square and the sphere's box.
        const SAnswer answer = Ask(*accel, {100, 0, 100}, {0, -1, 0});
        EXPECT_EQ(answer.object, &plane);
        EXPECT_NEAR(answer.distance, 5, 1e-12);
    }
}

// A primitive found during a query leaves its world point and normals owed until the search ends:
// the final hit then reads as the object's own report, and a nearer hit found later in the query
// replaces an owed one whole.
TEST_F(Accelerators, SettledQueryHitsMatchTheObjectsOwnReports)
{
    C3dPlane& plane = Add<C3dPlane>(ScaledAt(0, -5, 0, 2, 3, 0.5));
    C3dSphere& sphere = Add<C3dSphere>(ScaledAt(0, 0, 0, 1, 1, 1));
    CBSPTreeOptimizer bsp(8, 3);
    CGridOptimizer grid(20, 20, 20);
    CNullOptimizer list;
    struct SCase {
        C3dVector origin;
        C3dVector direction;
        C3dObject* expected;
    };
    const double s = std::sqrt(0.5);
    const SCase cases[] = {{{6, 4, 1}, {0, -s, -s}, &plane}, {{0, 10, 0}, {0, -1, 0}, &sphere},
        {{3, 3, -0.2}, {-s, -s, 0}, &sphere}};
    for (CAbstractOptimizer* accel : {static_cast<CAbstractOptimizer*>(&bsp),
             static_cast<CAbstractOptimizer*>(&grid), static_cast<CAbstractOptimizer*>(&list)}) {
        Fill(*accel);
        for (const SCase& c : cases) {
            auto queried = Ray(c.origin, c.direction);
            ASSERT_TRUE(accel->Query(*queried));
            EXPECT_EQ(queried->m_pOwedBy, nullptr);
            auto direct = Ray(c.origin, c.direction);
            ASSERT_TRUE(c.expected->Intersect(*direct));
            EXPECT_EQ(queried->m_pHitObject, c.expected);
            EXPECT_EQ(queried->m_eHitDistance, direct->m_eHitDistance);
            for (const auto& [a, b] : {std::pair {queried->m_hitPoint, direct->m_hitPoint},
                     std::pair {queried->m_geomNormal, direct->m_geomNormal},
                     std::pair {queried->m_normal, direct->m_normal}}) {
                EXPECT_EQ(a.x, b.x);
                EXPECT_EQ(a.y, b.y);
                EXPECT_EQ(a.z, b.z);
            }
        }
    }
}

// The box test keeps the reciprocals of a ray's direction: a ray turned to another direction (as a
// lens or a reused ray turns it) is answered as a fresh ray of that direction, also along the axes.
TEST_F(Accelerators, TheBoxTestOfARayTurnedElsewhereAnswersAsAFreshRay)
{
    C3dBox box;
    box.min = {-1, -1, -1};
    box.max = {1, 1, 1};
    struct SCase {
        C3dVector direction;
        bool reaches;
    };
    const double d = 1 / std::sqrt(2.0);
    const SCase cases[] = {{{0, 0, 1}, true}, {{1, 0, 0}, false}, {{0, -0.0, 1}, true}, {{d, 0, d}, false},
        {{0.1, 0.1, std::sqrt(0.98)}, true}, {{0, 1, 0}, false}, {{0, 0, -1}, false}, {{-0.0, 0, 1}, true}};
    const C3dVector origin(0.5, 0.5, -5);
    auto turned = Ray(origin, cases[0].direction);
    for (int round = 0; round < 2; ++round)
        for (const SCase& c : cases) {
            turned->m_direction = c.direction;
            EXPECT_EQ(CAbstractOptimizer::BoxReachable(box, *turned), c.reaches)
                << c.direction.x << " " << c.direction.y << " " << c.direction.z;
            EXPECT_EQ(CAbstractOptimizer::BoxReachable(box, *Ray(origin, c.direction)), c.reaches);
        }
}

// The walk's stretches overlap by 0.0001 either side of a split plane: a hit just past the plane,
// found on its near side by an object that both sides hold, is the answer even though the far side,
// testing the object again, finds nothing nearer. Nearest-hit and any-hit rays, both directions.
TEST_F(Accelerators, AHitJustPastASplitPlaneStandsWhenTheFarSideFindsNothingNearer)
{
    Add<C3dSphere>(ScaledAt(-5, 0, 0, 1, 1, 1));
    Add<C3dSphere>(ScaledAt(5, 0, 0, 1, 1, 1));
    // Its near side lies 0.00005 past the plane x = 0 for a ray along +x, its far side as far
    // before it for a ray along -x.
    C3dObject& straddling = Add<C3dSphere>(ScaledAt(0.5, 0, 0, 0.49995, 0.49995, 0.49995));
    Add<C3dSphere>(ScaledAt(-0.5, 3, 0, 0.49995, 0.49995, 0.49995));
    CBSPTreeOptimizer tree(4, 1, 0);
    Fill(tree);
    ASSERT_FALSE(tree.m_pRoot->IsLeaf());
    ASSERT_EQ(AxisOf(tree.m_pRoot->m_pLeft->m_box.max, 0), 0.0);
    const struct {
        C3dVector origin;
        C3dVector direction;
        double distance;
    } rays[] = {{{-3, 0, 0}, {1, 0, 0}, 3.00005}, {{3, 3, 0}, {-1, 0, 0}, 3.00005}};
    for (const auto& r : rays)
        for (const bool anyHit : {false, true}) {
            SCOPED_TRACE(testing::Message() << "from x " << r.origin.x << (anyHit ? ", any hit" : ""));
            auto ray = Ray(r.origin, r.direction);
            ray->m_bAnyHit = anyHit ? 1 : 0;
            ASSERT_TRUE(tree.Query(*ray));
            EXPECT_NEAR(ray->m_eHitDistance, r.distance, 1e-9);
            if (r.origin.y == 0) {
                EXPECT_EQ(ray->m_pHitObject, &straddling);
            }
        }
}

// A render ray's hit on a primitive whose material is plain gives no surface parameters (u, v and the
// tangents stay as they were); a textured material's hit and a pick ray's hit give them, the same on
// the flat list, the tree walk and the plain list.
TEST_F(Accelerators, SurfaceParametersComeOnlyForTexturedMaterialsAndPicking)
{
    C3dObject& ball = Add<C3dSphere>(ScaledAt(0, 0, 0, 1, 1, 1));
    ball.SetMaterial(C3dMaterial::CreateDefault());
    ASSERT_NE(ball.Material(), nullptr);
    std::vector<std::unique_ptr<CAbstractOptimizer>> accels;
    accels.push_back(std::make_unique<CBSPTreeOptimizer>(5, 1));
    accels.push_back(std::make_unique<CBSPTreeOptimizer>(5, 1, 0));
    accels.push_back(std::make_unique<CNullOptimizer>());
    for (const bool textured : {false, true}) {
        if (textured) {
            ball.Material()->Component(C3dMaterial::kDiffuseColor).mode = C3dMaterial::kModeTexture;
            ball.Material()->SetChannelTexture(C3dTexture::CreateDefault(), C3dMaterial::kDiffuseColor, 0);
            ASSERT_NE(ball.Material()->Flags() & C3dMaterial::kFlagTextured, 0u);
        }
        for (auto& accel : accels) {
            Fill(*accel);
            for (const bool pick : {false, true}) {
                SCOPED_TRACE(
                    testing::Message() << (textured ? "textured" : "plain") << (pick ? ", pick" : ""));
                auto ray = Ray(C3dVector(0.3, 0.2, -5), C3dVector(0, 0, 1));
                ray->m_bPickRay = pick ? 1 : 0;
                ray->m_eU = -7;
                ASSERT_TRUE(accel->Query(*ray));
                EXPECT_EQ(ray->m_pHitObject, &ball);
                EXPECT_EQ(ray->m_bWantSurface, 1);
                if (textured || pick) {
                    EXPECT_NE(ray->m_eU, -7);
                } else {
                    EXPECT_EQ(ray->m_eU, -7);
                }
            }
        }
    }
}

TEST_F(Accelerators, BspLevelZeroKeepsEveryBoundedObjectInTheRoot)
{
    RandomScene(12);
    CBSPTreeOptimizer bsp(0, 0xffffffffu);
    Fill(bsp);
    ASSERT_TRUE(bsp.m_pRoot->IsLeaf());
    EXPECT_EQ(bsp.m_pRoot->m_records.size(), 12u);
    EXPECT_EQ(bsp.m_unbounded.size(), 1u);
    EXPECT_EQ(bsp.m_nNodeCount, 1);
}

TEST_F(Accelerators, GroupCrossingTheSplitEndsBothChildrensLists)
{
    C3dObject& left = Add<C3dSphere>(ScaledAt(-5, 0, 0, 1, 1, 1));
    C3dGroup& group = AddGroup();
    C3dObject& member = Add<C3dSphere>(ScaledAt(0, 0, 0, 3, 1, 1), false);
    Join(group, member, C3dGroup::kModeAdd);
    C3dObject& right = Add<C3dSphere>(ScaledAt(5, 0, 0, 1, 1, 1));
    MarkBooleans();
    CBSPTreeOptimizer bsp(1, 1);
    Fill(bsp);
    EXPECT_FALSE(bsp.m_bFlat);
    ASSERT_FALSE(bsp.m_pRoot->IsLeaf());
    const auto& l = bsp.m_pRoot->m_pLeft->m_records;
    const auto& r = bsp.m_pRoot->m_pRight->m_records;
    ASSERT_EQ(l.size(), 2u);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(l.front()->object, &left);
    EXPECT_EQ(l.back()->object, &group);
    EXPECT_EQ(r.front()->object, &right);
    EXPECT_EQ(r.back()->object, &group);
    group.RemoveChild(&member, false);
}

TEST_F(Accelerators, BoxesAreEnlargedOnInsertion)
{
    C3dBox box {{0, 1, -2}, {2, 1, 2}};
    CAbstractOptimizer::Enlarge(box);
    EXPECT_DOUBLE_EQ(box.min.x, -0.02);
    EXPECT_DOUBLE_EQ(box.max.x, 2.02);
    EXPECT_DOUBLE_EQ(box.min.y, 1 - 1e-7);
    EXPECT_DOUBLE_EQ(box.max.y, 1 + 1e-7);
    EXPECT_DOUBLE_EQ(box.min.z, -2.04);
}

TEST_F(Accelerators, GridCellCountsFollowTheObjects)
{
    // Eight unit cubes at the corners of a cube: 6 cells per axis.
    for (int i = 0; i < 8; ++i)
        Add<C3dCube>(ScaledAt(i & 1 ? 4 : -4, i & 2 ? 4 : -4, i & 4 ? 4 : -4, 1, 1, 1));
    CGridOptimizer grid(10, 10, 10);
    Fill(grid);
    EXPECT_EQ(grid.m_dims.x, 6);
    EXPECT_EQ(grid.m_dims.y, 6);
    EXPECT_EQ(grid.m_dims.z, 6);
    // A rebuild without bounded objects keeps the box and makes one cell.
    const C3dBox box = grid.m_box;
    ASSERT_TRUE(grid.Clear());
    ASSERT_TRUE(grid.Build());
    EXPECT_EQ(grid.m_box, box);
    EXPECT_EQ(grid.m_dims.x, 1);
    EXPECT_EQ(grid.m_dims.z, 1);
}

TEST_F(Accelerators, GridCellCountsFollowTheBoxShape)
{
    for (int i = 0; i < 27; ++i)
        Add<C3dSphere>(ScaledAt(1 + i % 8, 1 + i % 3, 0.5, 0.1, 0.1, 0.1));
    CGridOptimizer grid(10, 10, 10);
    Fill(grid);
    grid.m_box = C3dBox {{0, 0, 0}, {10, 5, 1}};
    ASSERT_TRUE(grid.Build());
    EXPECT_EQ(grid.m_dims.x, 9);
    EXPECT_EQ(grid.m_dims.y, 4);
    EXPECT_EQ(grid.m_dims.z, 1);
    // A ray along the row of cells finds the nearest sphere of the row.
    const SAnswer answer = Ask(grid, {-5, 1, 0.5}, {1, 0, 0});
    ASSERT_NE(answer.object, nullptr);
    EXPECT_NEAR(answer.distance, 5.9, 1e-12);
}

TEST_F(Accelerators, GridThatNeverHeldABoundedObjectKeepsItsCells)
{
    Add<C3dPlane>(ScaledAt(0, -1, 0, 1, 1, 1));
    CGridOptimizer grid(7, 3, 2);
    Fill(grid);
    EXPECT_EQ(grid.m_dims.x, 7);
    EXPECT_EQ(grid.m_dims.y, 3);
    EXPECT_EQ(grid.m_dims.z, 2);
    EXPECT_EQ(Ask(grid, {0, 0, 0}, {0, -1, 0}).distance, 1);
}

TEST_F(Accelerators, PlainListSkipsAnObjectHoldingTheOrigin)
{
    Add<C3dSphere>(ScaledAt(0, 0, 0, 2, 2, 2));
    C3dObject& cube = Add<C3dCube>(ScaledAt(0, 0, 10, 1, 1, 1));
    CNullOptimizer list;
    Fill(list);
    const SAnswer answer = Ask(list, {0, 0, 0}, {0, 0, 1});
    EXPECT_EQ(answer.object, &cube);
    EXPECT_NEAR(answer.distance, 9.5, 1e-12);
}

TEST_F(Accelerators, HiddenAndLeftOutObjectsStayOutOfTheTree)
{
    Add<C3dSphere>(ScaledAt(0, 0, 0, 1, 1, 1)).SetFlags2(CAbstractOptimizer::kLeftOut, true);
    Add<C3dSphere>(ScaledAt(3, 0, 0, 1, 1, 1)).SetFlags2(0x1, true);
    Add<C3dSphere>(ScaledAt(6, 0, 0, 1, 1, 1));
    CBSPTreeOptimizer bsp(0, 0xffffffffu);
    Fill(bsp);
    EXPECT_EQ(bsp.m_bounded.size(), 1u);
}

TEST(ObjectStack, GrowsByTenAndRemovesTheTopmostMatch)
{
    C3dObjectStack stack;
    ASSERT_TRUE(stack.IsValid());
    EXPECT_EQ(stack.Capacity(), 10);
    auto* a = reinterpret_cast<C3dObject*>(0x10);
    auto* b = reinterpret_cast<C3dObject*>(0x20);
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(stack.Push(i % 2 ? a : b, nullptr));
    EXPECT_EQ(stack.Capacity(), 10);
    ASSERT_TRUE(stack.Push(a, b));
    EXPECT_EQ(stack.Capacity(), 20);
    EXPECT_EQ(stack.Count(), 11);
    // The topmost (a, null) is entry 9; entry 10 (a, b) moves down into its place.
    ASSERT_TRUE(stack.Remove(a, nullptr));
    EXPECT_EQ(stack.Count(), 10);
    EXPECT_EQ(stack[9].member, b);
    EXPECT_EQ(stack[10].object, nullptr);
    EXPECT_FALSE(stack.Remove(b, b));
    C3dObjectStack copy;
    ASSERT_TRUE(copy.CopyFrom(stack));
    EXPECT_EQ(copy.Capacity(), 20);
    EXPECT_EQ(copy.Count(), 10);
    ASSERT_TRUE(stack.Reset());
    EXPECT_EQ(stack.Capacity(), 10);
    int32_t it = 0;
    EXPECT_EQ(stack.Top(it), nullptr);
    // Sorting by distance, the largest on top.
    copy[0].distance = -1;
    copy[1].distance = -5;
    copy.SortByDistance();
    EXPECT_EQ(copy[0].distance, -5);
    EXPECT_EQ(copy.Top(it)->distance, 0);
    EXPECT_EQ(copy.Next(it)->distance, 0);
}

} // namespace

namespace {

class Metaballs : public SceneRayTest { };

TEST_F(Metaballs, OverlappingBlobsRebuiltIntoTheGridMelt)
{
    C3dBlob& a = Add<C3dBlob>(ScaledAt(-0.6, 0, 0, 1, 1, 1));
    C3dBlob& b = Add<C3dBlob>(ScaledAt(0.6, 0, 0, 1, 1, 1));
    C3dBlob& far = Add<C3dBlob>(ScaledAt(10, 0, 0, 1, 1, 1));
    // Between the two, each field alone stays below the surface; together they close the gap.
    for (bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "rebuilt into the grid" : "never linked");
        CGridOptimizer grid(10, 10, 10);
        if (linked) {
            ASSERT_TRUE(grid.Clear());
            ASSERT_TRUE(grid.Reserve(3));
            for (C3dObject* object :
                {static_cast<C3dObject*>(&a), static_cast<C3dObject*>(&b), static_cast<C3dObject*>(&far)})
                ASSERT_TRUE(grid.Insert(*object));
            ASSERT_TRUE(grid.Build());
            EXPECT_EQ(a.NeighbourCount(), 2u);
            EXPECT_EQ(b.NeighbourCount(), 2u);
            EXPECT_EQ(far.NeighbourCount(), 1u);
            // The blobs stand at the front of the bounded records.
            EXPECT_EQ(grid.m_bounded.size(), 3u);
        } else {
            a.AddNeighbour(&a);
            b.AddNeighbour(&b);
        }
        auto ray = Ray({0, 0, -5}, {0, 0, 1});
        EXPECT_EQ(a.Intersect(*ray), linked);
        a.ClearNeighbours();
        b.ClearNeighbours();
        far.ClearNeighbours();
    }
}

} // namespace
