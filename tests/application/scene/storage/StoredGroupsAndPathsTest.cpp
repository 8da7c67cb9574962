/*
 * Saves groups and paths to a resource file, loads them into a fresh system and compares the
 * result with what was stored. CGroupPathSys adds the plain test object to the classes that the
 * base system can make. The saving system and its environment live in an inner scope, so both are
 * gone before the file is opened for reading. The second test repeats the load while the memory
 * pool refuses one request after another, until a load runs through with nothing refused.
 */
#include "application/scene/elements/3dBaseSys.h"
#include "application/scene/objects/3dGroup.h"
#include "application/scene/objects/3dPath.h"
#include "application/scene/storage/SceneFactories.h"
#include "framework/foundation/MemPool.h"
#include "tests/application/scene/StoreTestObjects.h"
#include "tests/framework/spool/ResourceTestSupport.h"
#include "tests/support/PoolFailures.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace {

// Plain test objects and the program's own groups and paths.
class CGroupPathSys : public C3dBaseSys {
public:
    CGroupPathSys()
        : C3dBaseSys(C3dBaseSysCreation(CApplCore::appl_->SpoolEnv()))
    {
    }
    C3dNewProc FactoryFor(uint32_t family, uint32_t classTag) const override
    {
        // Both family and class must match; the test class under another family goes to the base
        // system like any other pair.
        if (family == C3dBase::kFamObject && classTag == kTestClass)
            return NewSceneElement<CStoreTestObject>;
        return C3dBaseSys::FactoryFor(family, classTag);
    }
};

using StoredGroupsAndPaths = ResourceEnvTest;

bool Near(const C3dVector& a, const C3dVector& b)
{
    // A coordinate that is not a number makes its comparison false, so such a vector is never
    // near.
    return std::fabs(a.x - b.x) < 1e-5 && std::fabs(a.y - b.y) < 1e-5 && std::fabs(a.z - b.z) < 1e-5;
}

} // namespace

TEST_F(StoredGroupsAndPaths, AGroupOfTwoAndAPathWithTwoFollowersReload)
{
    C3dVector placed[2];
    C3dQuaternion turned;
    {
        // The scene saved is set-up; its load below is what meets refused requests.
        const pool_failures::CSetUpScope setUp;
        CGroupPathSys system;
        auto* group = MakeNamed<C3dGroup>(system, "pair");
        ASSERT_EQ(group->AddChild(MakeNamed<CStoreTestObject>(system, "left")), 0);
        ASSERT_EQ(group->AddChild(MakeNamed<CStoreTestObject>(system, "right")), 0);
        auto* path = MakeNamed<C3dPath>(system, "route");
        for (const C3dVector& p : {C3dVector(0, 0, 0), C3dVector(10, 0, 0), C3dVector(10, 10, 0)})
            ASSERT_EQ(path->AppendVertex(C3dLocation(p)), 0);
        ASSERT_EQ(path->CreateTimeline(C3dPath::kTrackVertices), 0);
        bool changed = false;
        ASSERT_EQ(path->AddKey(0, changed, C3dPath::kTrackVertices), 0);
        auto* first = MakeNamed<CStoreTestObject>(system, "first");
        auto* second = MakeNamed<CStoreTestObject>(system, "second");
        // Only the second follower turns with the path, so its rotation is the one kept for
        // comparison. Flags and parameters are set before UpdateFollowers, which places the
        // followers by them.
        first->SetFlags(C3dObject::kFollowPath, true);
        second->SetFlags(C3dObject::kFollowPath | C3dObject::kTurnWithPath, true);
        first->SetPathParameter(0.5f);
        second->SetPathParameter(1.25f);
        ASSERT_EQ(path->AddChild(first), 0);
        ASSERT_EQ(path->AddChild(second), 0);
        ASSERT_EQ(path->UpdateFollowers(), 0);
        // Copied out because the objects end with this scope.
        placed[0] = first->Placement().OffsetComps().location.position;
        placed[1] = second->Placement().OffsetComps().location.position;
        turned = second->Placement().OffsetComps().rotation;
        auto env = Open("groups-and-paths.res");
        ASSERT_EQ(system.Save(env.get()), 0);
    }
    // Declared before the loading system and therefore destroyed after it.
    auto env = Open("groups-and-paths.res", CFile::kPermRead, true);
    ASSERT_TRUE(env->IsValid());
    CGroupPathSys loaded;
    ASSERT_EQ(loaded.Load(env.get(), 0), 0);
    const auto objects = ObjectsByName(loaded);
    auto* group = dynamic_cast<C3dGroup*>(objects.at("pair"));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->MemberCount(), 2u);
    auto* path = dynamic_cast<C3dPath*>(objects.at("route"));
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->VertexCount(), 3u);
    z3dCTimelineBase* track = path->Timelines().TimelineAt(C3dPath::kTrackVertices);
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->KeyCount(), 1u);

    C3dObject* followers[2] = {objects.at("first"), objects.at("second")};
    for (int i = 0; i < 2; ++i) {
        C3dObject* follower = followers[i];
        ASSERT_EQ(follower->Parent(), path) << i;
        // Clears the loaded position, so that a match below must come from evaluating the path and
        // not from the stored placement.
        follower->Placement().OffsetComps().location.position = {};
        bool changed = false;
        ASSERT_EQ(follower->EvaluatePlacement(0, changed, C3dObject::kPlacementTracks), 0);
        EXPECT_TRUE(Near(follower->Placement().OffsetComps().location.position, placed[i])) << i;
    }
    // Shows that the path really moved the first follower; otherwise positions left at the origin
    // would match the cleared ones.
    EXPECT_GT(placed[0].x, 1);
    // The rotation is not cleared beforehand, so this checks what load and evaluation leave
    // together.
    const C3dQuaternion& rotation = followers[1]->Placement().OffsetComps().rotation;
    EXPECT_NEAR(rotation.x, turned.x, 1e-9);
    EXPECT_NEAR(rotation.y, turned.y, 1e-9);
    EXPECT_NEAR(rotation.w, turned.w, 1e-9);
}

// A path read with each of its requests refused in turn: every refusal to the reader ends in a result
// code and leaves the file as it was; the read after them all gives the path, its vertices and its
// key back.
TEST_F(StoredGroupsAndPaths, APathReadWithItsRequestsRefusedEndsInAClearError)
{
    {
        const pool_failures::CSetUpScope setUp;
        CGroupPathSys system;
        auto* path = MakeNamed<C3dPath>(system, "route");
        for (const C3dVector& p : {C3dVector(0, 0, 0), C3dVector(10, 0, 0), C3dVector(10, 10, 0)})
            ASSERT_EQ(path->AppendVertex(C3dLocation(p)), 0);
        ASSERT_EQ(path->CreateTimeline(C3dPath::kTrackVertices), 0);
        bool changed = false;
        ASSERT_EQ(path->AddKey(0, changed, C3dPath::kTrackVertices), 0);
        auto env = Open("refused-path.res");
        ASSERT_EQ(system.Save(env.get()), 0);
    }
    const std::string stored = ScratchFolder::Read(folder / "refused-path.res");
    bool read = false;
    // Here n is the request to refuse. If a load made 40 requests, the rounds 1 to 40 would each
    // meet a refusal and round 41 would end the loop. The bound of 2000 stops a search that never
    // gets there, and the last check then fails.
    for (uint32_t n = 1; n < 2000 && !read; ++n) {
        {
            auto env = Open("refused-path.res", CFile::kPermRead, true);
            ASSERT_TRUE(env->IsValid());
            CGroupPathSys loaded;
            CMemPool::Data()->FailRequests(n, 0);
            const int32_t code = loaded.Load(env.get(), 0);
            const uint64_t refused = CMemPool::Data()->RefusedRequests();
            const uint64_t refusedToTheReader = pool_failures::RefusedToTheCaller();
            // Ends the refusals before the checks below need memory of their own. Both counts are
            // taken first, so they belong to the load alone.
            CMemPool::Data()->FailRequests(0, 0);
            // A load may succeed although a request was refused, as long as the refusal did not
            // reach the reader. The path must then be complete all the same, and the loop goes on.
            if (code == kErrNone) {
                EXPECT_EQ(refusedToTheReader, 0u) << "request " << n << " was refused and the read succeeded";
                const auto objects = ObjectsByName(loaded);
                ASSERT_EQ(objects.count("route"), 1u) << "request " << n;
                auto* path = dynamic_cast<C3dPath*>(objects.at("route"));
                ASSERT_NE(path, nullptr);
                EXPECT_EQ(path->VertexCount(), 3u) << "request " << n;
                z3dCTimelineBase* track = path->Timelines().TimelineAt(C3dPath::kTrackVertices);
                ASSERT_NE(track, nullptr) << "request " << n;
                EXPECT_EQ(track->KeyCount(), 1u) << "request " << n;
                read = refused == 0;
            } else {
                // A failure needs a refusal as its cause; without this check an ordinary read
                // error would pass as an expected one.
                ASSERT_NE(refused, 0u) << "request " << n << ": nothing was refused and the read failed";
            }
        }
        // Compared after the environment has closed, so a change written on closing would show as
        // well.
        EXPECT_EQ(ScratchFolder::Read(folder / "refused-path.res"), stored) << "request " << n;
    }
    EXPECT_TRUE(read);
}
