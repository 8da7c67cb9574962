/*
 * Checks what a group derives from its members (boxes, boolean flags, containment, numbers) and
 * how its record is written and read. Tests hook objects together, gather them in a spool table,
 * run MarkBooleanGroups or NumberLinkedGroups over it and read the outcome from flags, parents and
 * bounds. Member modes have to be set before the marking pass, and Contains answers for a boolean
 * group only after it. The objects are locals, so each tree is taken apart before its test
 * returns.
 */
#include "application/scene/objects/3dGroup.h"
#include "framework/foundation/FourCharCode.h"

#include "application/scene/storage/SceneFactories.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/Progress.h"
#include "framework/foundation/ResultCodes.h"
#include "tests/application/animation/SpoolFixture.h"
#include "tests/application/scene/ObjectFixtures.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

namespace {

class C3dGroupTest : public AppSpoolFixture { };

// Hooks the member in first and then sets its mode bits. A failed ASSERT_EQ returns from this
// helper only; the calling test goes on.
void Join(C3dGroup& group, C3dObject& member, uint32_t mode)
{
    ASSERT_EQ(group.AddChild(&member), 0);
    member.SetFlags2(mode, true);
}

} // namespace

TEST_F(C3dGroupTest, ShapeBoxPadsTheMembersBoxes)
{
    C3dGroup group;
    TestBox cube;
    Join(group, cube, 0);
    const C3dBox& box = group.ShapeBox();
    // The cube spans 0 to 1, and the group adds 0.00001 on each side.
    EXPECT_NEAR(box.min.x, -0.00001, 1e-15);
    EXPECT_NEAR(box.max.y, 1.00001, 1e-15);
    EXPECT_NEAR(box.max.z, 1.00001, 1e-15);
    // A linked child is no member.
    TestBox linked(C3dBox {{5, 5, 5}, {6, 6, 6}});
    Join(group, linked, C3dObject::kLinkedChild);
    // Makes the group work out its box anew. A linked child counted by mistake would then push
    // max.x beyond 6.
    group.DropBoxes();
    EXPECT_NEAR(group.ShapeBox().max.x, 1.00001, 1e-15);
    EXPECT_EQ(group.MemberCount(), 1u);
    // Two triangles for each of the cube's six faces; the linked box adds none.
    EXPECT_EQ(group.TriangleCount(), 12);
    EXPECT_EQ(group.FirstLeafMember(), &cube);
    group.RemoveChild(&linked, false);
    group.RemoveChild(&cube, false);
}

TEST_F(C3dGroupTest, MarkBooleanGroupsCountsEveryObjectOnTheProgressDisplay)
{
    C3dGroup group;
    TestBox add;
    TestBox subtract;
    Join(group, add, C3dGroup::kModeAdd);
    Join(group, subtract, C3dGroup::kModeSubtract);
    TestBox alone;
    C3dBaseSpoolTable table;
    // The box outside the group goes in too, because progress counts objects in the table, not
    // groups or members: four objects, four steps.
    FillTable(table, {&group, &add, &subtract, &alone});

    ASSERT_TRUE(CProgress::InitializeDefaultThread(8, CDynParms(4, 4)));
    // Static, so that the lambda can reach it without a capture. It therefore keeps its contents
    // between runs in one process and has to be cleared.
    static std::vector<std::pair<uint32_t, uint32_t>> steps;
    steps.clear();
    ASSERT_TRUE(CProgress::SubscribeToTLCF(1, [](intptr_t, const CCFEntryParms* parms, CCFEntryData*) {
        // Other progress events pass through here as well; only advances are recorded.
        if (parms->Value() == CProgress::kAdvanced) {
            const CProgress* p = CProgress::Get(uint32_t(CProgress::ActiveLevel()));
            steps.emplace_back(p->CompletedSteps(), p->ExpectedSteps());
        }
        return int32_t(0);
    }));
    const bool marked = MarkBooleanGroups(table);
    // Comes before the check of the result, so that a failed pass doesn't leave the progress
    // display set up for later tests.
    CProgress::TerminateDefaultThread();
    ASSERT_TRUE(marked);
    // Each pair is steps done and steps expected. The total has to be 4 from the first advance on,
    // not grow along the way.
    EXPECT_EQ(steps, (std::vector<std::pair<uint32_t, uint32_t>> {{1, 4}, {2, 4}, {3, 4}, {4, 4}}));
    EXPECT_TRUE(group.Flags2() & C3dGroup::kBooleanGroup);
    group.RemoveChild(&add, false);
    group.RemoveChild(&subtract, false);
}

TEST_F(C3dGroupTest, MarkBooleanGroupsAndBooleanBounds)
{
    C3dGroup group;
    // Has no height, which brings out the separate padding for a flat side.
    TestBox add(C3dBox {{0, 0, 0}, {2, 0, 2}});
    TestBox subtract;
    Join(group, add, C3dGroup::kModeAdd);
    Join(group, subtract, C3dGroup::kModeSubtract);
    C3dGroup open;
    TestBox openAdd;
    TestBox openSubtract;
    Join(open, openAdd, C3dGroup::kModeAdd);
    Join(open, openSubtract, C3dGroup::kModeSubtract);
    // This group has the same member modes as the first one, so the open flag alone must keep it
    // from becoming boolean.
    open.SetFlags(C3dGroup::kOpenGroup, true);
    C3dGroup plain;
    TestBox loose;
    Join(plain, loose, 0);

    C3dBaseSpoolTable table;
    FillTable(table, {&group, &add, &subtract, &open, &openAdd, &openSubtract, &plain, &loose});
    ASSERT_TRUE(MarkBooleanGroups(table));
    EXPECT_TRUE(group.Flags2() & C3dGroup::kBooleanGroup);
    EXPECT_TRUE(group.Flags2() & C3dGroup::kTracedAsBoolean);
    EXPECT_FALSE(group.Flags2() & C3dGroup::kNotTracedAlone);
    EXPECT_TRUE(add.Flags2() & C3dGroup::kBooleanMember);
    // In a boolean group the subtract member carries this flag and the group doesn't. For the
    // plain group below it is the group itself that carries it.
    EXPECT_TRUE(subtract.Flags2() & C3dGroup::kNotTracedAlone);
    EXPECT_FALSE(open.Flags2() & C3dGroup::kBooleanGroup);
    EXPECT_FALSE(openAdd.Flags2() & C3dGroup::kBooleanMember);
    EXPECT_FALSE(plain.Flags2() & C3dGroup::kBooleanGroup);
    EXPECT_TRUE(plain.Flags2() & C3dGroup::kNotTracedAlone);

    // The flat add member is padded by 1e-7 on y and by a thousandth of its extent elsewhere; the
    // subtract member is left out.
    const C3dBox& bounds = group.CachedBounds();
    EXPECT_NEAR(bounds.min.y, -1e-7, 1e-18);
    // The subtract box reaches y = 1, so this bound also shows that it was left out. On x the
    // extent is 2, a thousandth of that is 0.002, and the bound becomes 2.002.
    EXPECT_NEAR(bounds.max.y, 1e-7, 1e-18);
    EXPECT_NEAR(bounds.max.x, 2.002, 1e-12);
    EXPECT_NEAR(bounds.min.z, -0.002, 1e-12);

    loose.unbounded = true;
    // A second pass over the same table has to pick up the changed member.
    ASSERT_TRUE(MarkBooleanGroups(table));
    EXPECT_TRUE(plain.Flags2() & C3dGroup::kUnboundedMember);
    // The first pair spells out its type to fix the element type of the list; the others convert
    // to it.
    for (auto [g, m] : {std::pair<C3dGroup*, C3dObject*> {&group, &add}, {&group, &subtract},
             {&open, &openAdd}, {&open, &openSubtract}, {&plain, &loose}})
        g->RemoveChild(m, false);
}

TEST_F(C3dGroupTest, ContainsTruthTable)
{
    // Members: add [0, 2], subtract [1, 2], intersect [0, 0.5] on x; all span 0 .. 1 on y and z.
    const auto span = [](double lo, double hi) { return C3dBox {{lo, 0, 0}, {hi, 1, 1}}; };
    // A point is inside if the add member holds it, the subtract member doesn't and the intersect
    // member, when joined, does too. x = 0.75 lies in add but beyond the intersect box's end at
    // 0.5, so it is out.
    const struct {
        double x;
        bool withIntersect;
        bool inside;
    } cases[] = {
        {0.25, false, true}, // add only
        {1.5, false, false}, // add and subtract
        {3, false, false}, // nothing
        {0.25, true, true}, // add and intersect
        {0.75, true, false}, // add without intersect
    };
    for (const auto& c : cases) {
        // New objects for each case, so no flags from an earlier marking carry over.
        C3dGroup group;
        TestBox add(span(0, 2));
        TestBox subtract(span(1, 2));
        TestBox intersect(span(0, 0.5));
        Join(group, add, C3dGroup::kModeAdd);
        Join(group, subtract, C3dGroup::kModeSubtract);
        if (c.withIntersect)
            Join(group, intersect, C3dGroup::kModeIntersect);
        // Even points that count as inside later are refused until the marking pass has run.
        EXPECT_FALSE(group.Contains({c.x, 0.5, 0.5})) << "not boolean yet";
        C3dBaseSpoolTable table;
        FillTable(table, {&group, &add, &subtract, &intersect});
        ASSERT_TRUE(MarkBooleanGroups(table));
        EXPECT_EQ(group.Contains({c.x, 0.5, 0.5}), c.inside) << c.x << " " << c.withIntersect;
        group.RemoveChild(&add, false);
        group.RemoveChild(&subtract, false);
        group.RemoveChild(&intersect, false);
    }
}

TEST_F(C3dGroupTest, GroupNumbersAndOlderGroupDescriptions)
{
    TestBox a;
    TestBox b(C3dBox {{2, 0, 0}, {3, 1, 1}});
    C3dBaseSpoolTable none;
    FillTable(none, {&a, &b});
    // With no group in the table, numbering starts at 1.
    EXPECT_EQ(NextGroupNumber(none), 1);

    // Group 10 holds a and group 11; group 11 holds b. The outer one waits a pass for the inner one.
    C3dGroup outer;
    C3dGroup inner;
    // The numbers below are written into the links, so each object needs one first.
    for (C3dObject* object : {static_cast<C3dObject*>(&a), static_cast<C3dObject*>(&b),
             static_cast<C3dObject*>(&outer), static_cast<C3dObject*>(&inner)})
        ASSERT_EQ(object->NewLink(), 0);
    const auto numbers = [](C3dObject& object, int32_t own, int32_t next, int32_t first) {
        auto* link = static_cast<C3dObject::C3dObjectLink*>(object.Link());
        link->ownNumber = own;
        link->nextSibling = next;
        link->firstMember = first;
    };
    // A group names only its first member, and the rest follow by sibling number until -1. Group
    // 10 starts at 1, which is a; a leads on to 11, the inner group, whose chain ends there.
    numbers(a, 1, 11, -1);
    numbers(b, 2, -1, -1);
    numbers(outer, 10, -1, 1);
    numbers(inner, 11, -1, 2);
    a.SetFlags2(C3dGroup::kModeAdd | C3dObject::kLinkedChild, true);
    C3dBaseSpoolTable table;
    // The outer group stands before the inner one, so the walk meets it while its member group is
    // still unfinished.
    FillTable(table, {&outer, &inner, &a, &b});
    ASSERT_TRUE(NumberLinkedGroups(table));
    EXPECT_EQ(a.Parent(), &outer);
    EXPECT_EQ(inner.Parent(), &outer);
    EXPECT_EQ(b.Parent(), &inner);
    // Groups are numbered in the order they are completed, so the inner one gets 1 and the outer
    // one 2. The stored 11 and 10 only serve to find the members.
    EXPECT_EQ(inner.GroupNumber(), 1);
    EXPECT_EQ(outer.GroupNumber(), 2);
    EXPECT_EQ(NextGroupNumber(table), 3);
    // Add modes only: cleared in the whole tree; the linked-child bit is gone.
    EXPECT_EQ(a.Flags2() & (C3dGroup::kModeBits | C3dObject::kLinkedChild), 0u);
    // The members keep their world places.
    a.Placement().Invalidate();
    const C3dBox world = a.WorldBounds();
    EXPECT_NEAR(world.min.x, 0, 1e-12);
    EXPECT_NEAR(world.max.x, 1, 1e-12);
    static_cast<void>(b.LinkTo(nullptr));
    static_cast<void>(a.LinkTo(nullptr));
    static_cast<void>(inner.LinkTo(nullptr));
}

TEST_F(C3dGroupTest, GroupsThatWaitForEachOtherEndTheWalk)
{
    C3dGroup first;
    C3dGroup second;
    ASSERT_EQ(first.NewLink(), 0);
    ASSERT_EQ(second.NewLink(), 0);
    auto* one = static_cast<C3dObject::C3dObjectLink*>(first.Link());
    auto* two = static_cast<C3dObject::C3dObjectLink*>(second.Link());
    // Each is the other's member, and the sibling chain loops.
    one->ownNumber = 1;
    one->firstMember = 2;
    one->nextSibling = 2;
    two->ownNumber = 2;
    two->firstMember = 1;
    two->nextSibling = 1;
    C3dBaseSpoolTable table;
    FillTable(table, {&first, &second});
    // Neither group can be completed before the other, so the walk has to give up and report
    // failure instead of making passes forever.
    EXPECT_FALSE(NumberLinkedGroups(table));
    // A failed walk must not leave half a tree: neither group may have been hooked to the other.
    EXPECT_EQ(first.Parent(), nullptr);
    EXPECT_EQ(second.Parent(), nullptr);
}

TEST_F(C3dGroupTest, RecordPartAndFactory)
{
    C3dGroup group;
    group.SetName("Pair");
    CMemBlock block(group.RecordSize(), CMemPool::Objects());
    uint32_t offset = 0;
    ASSERT_EQ(group.WriteRecord(block, offset), 0);
    EXPECT_EQ(offset, group.RecordSize());
    C3dGroup back;
    // The written group doesn't have this bit, so reading has to replace it, not merely add the
    // stored bits to those already set.
    back.SetFlags2(0x400000, true);
    offset = 0;
    ASSERT_EQ(back.ReadRecord(block, offset), 0);
    EXPECT_EQ(offset, group.RecordSize());
    EXPECT_EQ(back.Flags2() & 0x400000, 0u);
    // Two bytes short of a record. The copy below goes by the shorter size and so stays within
    // both blocks.
    CMemBlock shorter(group.RecordSize() - 2, CMemPool::Objects());
    ASSERT_NE(shorter.Get(), nullptr);
    std::memcpy(shorter.Get(), block.Get(), shorter.Size());
    offset = 0;
    EXPECT_EQ(back.ReadRecord(shorter, offset), kErrInvalidFormat);

    const C3dNewProc make = SceneFactoryFor(C3dBase::kFamObject, FourCharCode("grou"));
    ASSERT_NE(make, nullptr);
    // The factory returns a bare pointer. Taking ownership at once frees the object even if the
    // next check ends the test.
    std::unique_ptr<C3dBase> made(make());
    ASSERT_NE(dynamic_cast<C3dGroup*>(made.get()), nullptr);
    EXPECT_STREQ(made->ResTypeName(), "C3dGroupType");
}
