/*
 * Tests of the melting blobs: how they are hit by rays, divided into shares, stored, bounded,
 * drawn and shaded. The ray tests make blobs with MakeBlob, give them neighbours with Link and
 * only then call Intersect, because the surface found is that of the summed fields of the linked,
 * ungrouped blobs. A hit is left in the ray, and HitMaterial later picks the shading material from
 * that same ray. A ray that has met a group is spent for its members, so each independent question
 * needs a fresh ray.
 */
#include "application/terrain/blob/3dBlob.h"

#include "application/materials/material/3dBlobMaterial.h"
#include "application/scene/geometry/GeometryTables.h"
#include "application/scene/objects/3dGroup.h"
#include "application/terrain/blob/BlobMarch.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/ResultCodes.h"
#include "platform/HeadlessInput.h"
#include "tests/application/objects/primitives/PrimitiveTestSupport.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The weight is set explicitly because New chooses the sign from the Shift key. The result is null
// when New fails, so callers assert it before use.
std::unique_ptr<C3dBlob> MakeBlob(double x = 0, double weight = 1)
{
    std::unique_ptr<C3dBlob> blob(static_cast<C3dBlob*>(C3dBlob::New()));
    if (blob) {
        Place(*blob, Translation(x, 0, 0));
        blob->SetWeight(weight);
    }
    return blob;
}

// Each blob its own neighbour and, when linked, the other's, as the accelerators link them.
void Link(C3dBlob& a, C3dBlob& b, bool both)
{
    // Neighbours work one way, so a pair needs both calls. A lone blob is passed as both arguments
    // with both false and simply gets itself as neighbour.
    if (both) {
        a.AddNeighbour(&b);
        b.AddNeighbour(&a);
    }
    a.AddNeighbour(&a);
    b.AddNeighbour(&b);
}

} // namespace

TEST(Blob, LonePositiveBlobIsTheSphereOfHalfRadius)
{
    SBlobInterval interval;
    // The support is the unit sphere at the origin: from z = -5 the ray enters at z = -1 (distance
    // 4) and leaves at z = 1 (distance 6), a chord of 2.
    interval.Add(C34Matrix(), {0, 0, -5}, {0, 0, 1});
    ASSERT_TRUE(interval.Close(C3dBlob::kMinInterval));
    EXPECT_DOUBLE_EQ(interval.entry, 4);
    EXPECT_DOUBLE_EQ(interval.exit, 6);
    EXPECT_DOUBLE_EQ(interval.chord * 0.0125, 0.025);

    SRayBench bench;
    auto blob = MakeBlob();
    ASSERT_NE(blob, nullptr);
    Link(*blob, *blob, false);
    auto ray = bench.Ray({0, 0, -5}, {0, 0, 1});
    ASSERT_TRUE(blob->Intersect(*ray));
    // Counted from origin + 0.001 x direction.
    EXPECT_NEAR(ray->m_eHitDistance, 4.499, 1e-4);
    // The point is in world space, so the 0.001 taken off the distance does not move it: it stays
    // on the surface at z = -0.5.
    EXPECT_TRUE(VectorNear(ray->m_hitPoint, {0, 0, -0.5}, 1e-4));
    EXPECT_TRUE(VectorNear(ray->m_geomNormal, {0, 0, -1}, 1e-6));
    // A rendered hit belongs to the group as a whole, so it names the shared prototype and not a
    // single blob.
    EXPECT_EQ(ray->m_pHitObject, C3dBlob::Prototype());
    EXPECT_EQ(bench.stats.m_nRayHits, 1u);
    // The group's other members (here the blob itself) answer false at once for the same ray.
    EXPECT_FALSE(blob->Intersect(*ray));
}

TEST(Blob, NegativeBlobIsHitOnlyByPickRays)
{
    SRayBench bench;
    // A negative weight gives a blob no surface of its own to render, yet it must remain
    // selectable.
    auto blob = MakeBlob(0, -1);
    ASSERT_NE(blob, nullptr);
    Link(*blob, *blob, false);
    auto render = bench.Ray({0, 0, -5}, {0, 0, 1});
    EXPECT_FALSE(blob->Intersect(*render));
    auto pick = bench.Ray({0, 0, -5}, {0, 0, 1});
    pick->m_bPickRay = 1;
    ASSERT_TRUE(blob->Intersect(*pick));
    // The picked distance is the plain 4.5 from the origin, without the 0.001 offset of a rendered
    // hit, and the object named is the blob itself.
    EXPECT_DOUBLE_EQ(pick->m_eHitDistance, 4.5);
    EXPECT_EQ(pick->m_pHitObject, blob.get());
    EXPECT_TRUE(VectorNear(pick->m_hitPoint, {0, 0, -0.5}, 1e-12));
}

TEST(Blob, LinkedUngroupedBlobsMeltAndGroupedOnesDoNot)
{
    // Each field at the origin is 0.344, the sum 0.688: only the melted pair has a surface there.
    struct SCase {
        const char* name;
        bool linked;
        bool ownGroups;
        bool hit;
    };
    // The surface lies where the field is 0.5. One blob gives 0.344 and misses, two give 0.688 and
    // hit; a difference of group cuts the pair apart even though they are linked.
    const SCase cases[] = {
        {"linked, ungrouped", true, false, true},
        {"unlinked", false, false, false},
        {"linked, in different groups", true, true, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        SRayBench bench;
        std::unique_ptr<C3dObject> groupA(static_cast<C3dObject*>(C3dGroup::Create()));
        std::unique_ptr<C3dObject> groupB(static_cast<C3dObject*>(C3dGroup::Create()));
        auto a = MakeBlob(-0.6);
        auto b = MakeBlob(0.6);
        ASSERT_TRUE(a && b && groupA && groupB);
        if (c.ownGroups) {
            ASSERT_EQ(groupA->AddChild(a.get()), 0);
            ASSERT_EQ(groupB->AddChild(b.get()), 0);
        }
        Link(*a, *b, c.linked);
        auto ray = bench.Ray({0, 0, -5}, {0, 0, 1});
        const bool hitA = a->Intersect(*ray);
        EXPECT_EQ(hitA, c.hit);
        if (c.hit) {
            EXPECT_NEAR(ray->m_hitPoint.x, 0, 1e-9);
            // The second member took part in the group hit: false at once.
            EXPECT_FALSE(b->Intersect(*ray));
        } else {
            EXPECT_FALSE(b->Intersect(*ray));
        }
        if (c.ownGroups) {
            // The unique_ptrs own the blobs and, being declared after the groups, delete them
            // first. The blobs therefore leave their groups before the pass ends.
            ASSERT_EQ(groupA->RemoveChild(a.get(), false), 0);
            ASSERT_EQ(groupB->RemoveChild(b.get(), false), 0);
        }
    }
}

TEST(Blob, SharesOfTheMembers)
{
    struct SCase {
        const char* name;
        std::vector<double> fields;
        // Bytes, because std::vector<bool> has no data() to pass to Shares.
        std::vector<uint8_t> negative;
        std::vector<double> shares;
        uint32_t dominant;
    };
    // In the first case 0.3 and 0.6 are divided by their sum 0.9. In the second the later field
    // leads by only 0.0008, too little to take dominance from the earlier member. All-zero fields
    // must give zero shares and index 0, not a division by zero.
    const SCase cases[] = {
        {"two positive", {0.3, 0.6}, {0, 0}, {1.0 / 3, 2.0 / 3}, 1},
        {"within the margin", {0.5, 0.5008}, {0, 0}, {0.5 / 1.0008, 0.5008 / 1.0008}, 0},
        // Counts 0.2 and 0.4 for the negatives; only the later one (0.4) comes off the positive 0.8.
        {"two negative", {-0.1, 0.8, -0.2}, {1, 0, 1}, {0.2, 0.4, 0.4}, 1},
        {"nothing left", {0.1, -0.3}, {0, 1}, {0, 1}, 1},
        {"all zero", {0, 0}, {0, 0}, {0, 0}, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Shares overwrites the fields with the shares in place, so it works on a copy of the
        // constant case.
        std::vector<double> w = c.fields;
        const uint32_t dominant = C3dBlob::Shares(w.data(), c.negative.data(), uint32_t(w.size()));
        EXPECT_EQ(dominant, c.dominant);
        for (size_t i = 0; i < w.size(); ++i)
            EXPECT_NEAR(w[i], c.shares[i], 1e-12) << i;
    }
}

TEST(Blob, RecordCarriesTheSpareAndTheSign)
{
    auto blob = MakeBlob(0, -1);
    ASSERT_NE(blob, nullptr);
    blob->SetSpare(0x12345678);
    auto plain = MakeBlob();
    EXPECT_EQ(blob->RecordSize(), plain->C3dObject::RecordSize() + 5);
    CMemBlock record(blob->RecordSize(), CMemPool::Data());
    uint32_t offset = 0;
    ASSERT_EQ(blob->WriteRecord(record, offset), 0);
    EXPECT_EQ(offset, blob->RecordSize());
    // The blob's own part is the last five bytes of the record: four for the spare, then one for
    // the sign, 1 meaning negative.
    const char* part = record.Get() + blob->RecordSize() - 5;
    uint32_t spare = 0;
    // Copied with memcpy because the part may start at an address not aligned for a uint32_t.
    std::memcpy(&spare, part, 4);
    EXPECT_EQ(spare, 0x12345678u);
    EXPECT_EQ(part[4], 1);
    auto back = MakeBlob();
    offset = 0;
    ASSERT_EQ(back->ReadRecord(record, offset), 0);
    // The link from the first read is dropped here, so that the null check at the end speaks only
    // of the refused read.
    back->DeleteLink();
    // back was made with weight 1, so the -1 can only come from the record.
    EXPECT_EQ(back->Weight(), -1.0);
    EXPECT_EQ(back->Spare(), 0x12345678);

    // A record cut inside the part is refused.
    CMemBlock cut(record.Size() - 1, CMemPool::Data());
    // One byte short: the spare is still whole, but the sign byte is gone.
    std::memcpy(cut.Get(), record.Get(), cut.Size());
    offset = 0;
    EXPECT_EQ(back->ReadRecord(cut, offset), kErrInvalidFormat);
    EXPECT_EQ(back->Link(), nullptr);
}

TEST(Blob, BoundsOfTheSupportSphere)
{
    auto blob = MakeBlob();
    C3dBox box;
    C34Matrix scale;
    scale.ScaleAxes(2, 2, 2);
    // The bounds enclose the support of radius 1, not the visible surface of radius 0.5, so a
    // scale of 2 gives 2 on each side.
    blob->CalcBounds(box, scale);
    EXPECT_TRUE(VectorNear(box.min, {-2, -2, -2}, 1e-12));
    EXPECT_TRUE(VectorNear(box.max, {2, 2, 2}, 1e-12));
}

struct BlobWireframe : SharedSpool { };

TEST_F(BlobWireframe, RingsOfTheHalfRadiusSphere)
{
    ASSERT_EQ(C3dBlob::CreateSharedWireframe(), 0);
    ASSERT_EQ(C3dBlob::BuildSharedWireframe(8, 16, 24), 0);
    const uint32_t n[] = {8, 16, 24};
    for (uint32_t t = 1; t <= 3; ++t) {
        CGeometryTables* table = C3dBlob::SharedWireframe(t);
        ASSERT_NE(table, nullptr);
        // Wireframes are numbered from 1, the array from 0.
        const uint32_t k = n[t - 1];
        // The counts fit k + 1 closed rings of k points, with k edges across each of the k gaps.
        // For k = 8 that is 72 vertices and 72 + 64 = 136 edges.
        EXPECT_EQ(table->Vertices().Count(), (k + 1) * k);
        EXPECT_EQ(table->Edges().Count(), (k + 1) * k + k * k);
    }
    EXPECT_EQ(C3dBlob::DrawnWireframe(true, false), C3dBlob::SharedWireframe(2));
    EXPECT_EQ(C3dBlob::DrawnWireframe(false, false), C3dBlob::SharedWireframe(3));
    EXPECT_EQ(C3dBlob::FreeSharedWireframe(), 0);
}

TEST(Blob, GroupHitIsShadedByTheBlendOrTheDominantMaterial)
{
    // With no flag the hit is shaded by a blend of both materials; with 0x4 set on the dominant
    // member's material, that material is used alone.
    for (const uint32_t flags : {0u, 0x4u}) {
        SCOPED_TRACE(flags);
        SRayBench bench;
        auto a = MakeBlob(-0.3);
        auto b = MakeBlob(0.6);
        C3dMaterial* ma = C3dMaterial::CreateDefault();
        C3dMaterial* mb = C3dMaterial::CreateDefault();
        ASSERT_TRUE(a && b && ma && mb);
        if (flags)
            ma->SetFlags(flags, true);
        a->SetMaterial(ma);
        b->SetMaterial(mb);
        Link(*a, *b, true);
        // Nearer to a: a dominates.
        auto ray = bench.Ray({-0.2, 0, -5}, {0, 0, 1});
        // The ray passes 0.1 from the centre of a and 0.8 from that of b, so both supports are
        // crossed but a has the stronger field.
        ASSERT_TRUE(a->Intersect(*ray));
        C3dMaterial* shading = C3dBlob::HitMaterial(*ray);
        if (flags) {
            EXPECT_EQ(shading, ma);
        } else {
            auto* blend = dynamic_cast<C3dBlobMaterial*>(shading);
            ASSERT_NE(blend, nullptr);
            ASSERT_EQ(blend->MemberCount(), 2u);
            EXPECT_NEAR(blend->Weights()[0] + blend->Weights()[1], 1, 1e-12);
            // The order of the members is not assumed: the slot holding a is looked up first, and
            // its share must be more than half.
            EXPECT_GT(blend->Weights()[blend->Members()[0] == a.get() ? 0 : 1], 0.5);
        }
        a->SetMaterial(nullptr);
        b->SetMaterial(nullptr);
    }
}

TEST(Blob, NewBlobIsNegativeWhileShiftIsHeld)
{
    px::HeadlessSetKeyDown(px::kKeyShift, true);
    std::unique_ptr<C3dBlob> negative(static_cast<C3dBlob*>(C3dBlob::New()));
    // The key state outlives the blob, so it is released before the next New, which would
    // otherwise be negative too.
    px::HeadlessSetKeyDown(px::kKeyShift, false);
    std::unique_ptr<C3dBlob> positive(static_cast<C3dBlob*>(C3dBlob::New()));
    ASSERT_TRUE(negative && positive);
    EXPECT_EQ(negative->Weight(), -1.0);
    EXPECT_EQ(positive->Weight(), 1.0);
    EXPECT_EQ(positive->Spare(), 0);
    CMemBlock record(negative->RecordSize(), CMemPool::Data());
    uint32_t offset = 0;
    ASSERT_EQ(negative->WriteRecord(record, offset), 0);
    // After writing, offset stands at the end of the record, so the byte before it is the sign.
    EXPECT_EQ(record.Get()[offset - 1], 1);
}
