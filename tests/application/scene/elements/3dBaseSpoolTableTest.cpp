/*
 * Checks the tables that gather scene elements for selection, drawing and tree views, and the
 * system walks that fill them. Each test opens a spool scope first, since the tables live in spool
 * memory, then adds elements and compares the entries by pointer and in order. The tables only
 * refer to elements: most of these are locals of the test, and in the system test the system owns
 * them. Calls report through a code, with 0 for success and 6 when no element matches.
 */
#include "application/scene/elements/3dBaseSpoolTable.h"
#include "framework/foundation/FourCharCode.h"

#include "application/scene/elements/3dBaseSys.h"
#include "application/scene/elements/3dObjectTable.h"
#include "application/scene/geometry/3dBox.h"
#include "framework/foundation/ApplCore.h"
#include "framework/spool/Holder.h"
#include "framework/spool/SpoolEnv.h"
#include "tests/application/scene/SceneTestObject.h"
#include "tests/support/PoolFailures.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Copies the entries out while the holder has the table held, so tests can compare a plain vector
// once the hold has ended. A table that cannot be held yields an empty list, which makes the
// comparison fail instead of reading through a bad pointer.
std::vector<C3dBase*> Entries(C3dBaseSpoolTable& table)
{
    CHolder holder(&table);
    std::vector<C3dBase*> out;
    if (holder.IsHeld())
        for (uint32_t i = 0; i < table.Count(); ++i)
            out.push_back(table.Entries()[i]);
    return out;
}

// A light-family element for the collections.
class CTestLight : public CSceneTestObject {
public:
    // The family is fixed and the class tag left open, so two lights can differ by class alone,
    // which the exclusion test needs.
    explicit CTestLight(uint32_t classTag)
        : CSceneTestObject(classTag, C3dBase::kFamLight)
    {
    }
};

} // namespace

TEST(C3dBaseSpoolTable, NextSelectedVisitsEachSelectedElementOnce)
{
    CSceneSpoolScope spool;
    CSceneTestObject objects[5];
    C3dObjectSpoolTable table;
    ASSERT_TRUE(table.IsValid());
    uint32_t index = 0;
    C3dBase* element = nullptr;
    EXPECT_EQ(table.NextSelected(element, index), 6);
    for (CSceneTestObject& o : objects)
        ASSERT_EQ(table.AddObject(&o, false), 0);
    objects[1].Select();
    objects[2].Select();
    objects[4].Select();
    std::vector<C3dBase*> seen;
    // The index is the cursor of the walk and must be carried unchanged from call to call. Each
    // hit leaves it one past the element found: after objects[4] it is 5, the table's length, and
    // further calls keep answering 6.
    while (table.NextSelected(element, index) == 0)
        seen.push_back(element);
    EXPECT_EQ(seen, (std::vector<C3dBase*> {&objects[1], &objects[2], &objects[4]}));
    EXPECT_EQ(index, 5u);
    EXPECT_EQ(table.NextSelected(element, index), 6);
}

TEST(C3dBaseSpoolTable, AddObjectPutsAGroupsMembersBeforeItOnce)
{
    CSceneSpoolScope spool;
    CSceneTestObject group(C3dObject::kClassGroup);
    CSceneTestObject inner(C3dObject::kClassGroup);
    CSceneTestObject a;
    CSceneTestObject b;
    CSceneTestObject linked;
    ASSERT_EQ(group.AddChild(&a), 0);
    ASSERT_EQ(group.AddChild(&inner), 0);
    ASSERT_EQ(group.AddChild(&linked), 0);
    ASSERT_EQ(inner.AddChild(&b), 0);
    // The linked flag keeps this child out when the group is added with its members.
    linked.SetFlags2(C3dObject::kLinkedChild, true);
    C3dObjectSpoolTable table;
    ASSERT_TRUE(table.IsValid());
    // Entered ahead of its group, so the group's walk meets a member that is already listed and
    // has to skip it.
    ASSERT_EQ(table.AddObject(&a, false), 0);
    ASSERT_EQ(table.AddObject(&group, true), 0);
    // Adding the group again succeeds but lists nothing twice. The order comes from going depth
    // first: a is present, inner brings b before itself, and the group closes the list.
    ASSERT_EQ(table.AddObject(&group, true), 0);
    EXPECT_EQ(Entries(table), (std::vector<C3dBase*> {&a, &b, &inner, &group}));
    C3dObjectSpoolTable plain;
    ASSERT_EQ(plain.AddObject(&group, false), 0);
    EXPECT_EQ(Entries(plain), (std::vector<C3dBase*> {&group}));
    // Locals are destroyed in reverse order, so the members die before the two groups. The groups
    // drop their children first and are not left with pointers to dead objects.
    group.ForgetChildren(true);
    inner.ForgetChildren(true);
}

TEST(C3dBaseSpoolTable, AFullTableWithoutGrowthRefuses)
{
    CSceneSpoolScope spool;
    CSceneTestObject a;
    CSceneTestObject b;
    // Room for one entry and no growth, so the second element has nowhere to go.
    C3dBaseSpoolTable table(CBaseSysCreation(CDynParms(1, 0)), CBaseSdtParms());
    ASSERT_TRUE(table.IsValid());
    EXPECT_EQ(table.AddObject(&a, false), 0);
    EXPECT_EQ(table.AddObject(&b, false), 9);
    EXPECT_EQ(Entries(table), (std::vector<C3dBase*> {&a}));

    C3dObjectTable objects(CDynParms(2, 0));
    C3dObject* entries[] = {&a, &b};
    // A count of 0 succeeds and uses no room; otherwise the two appends that follow would not both
    // fit in the two entries.
    EXPECT_TRUE(objects.Append(&entries[0], 0));
    EXPECT_TRUE(objects.Append(&entries[0]));
    EXPECT_TRUE(objects.Append(&entries[1]));
    EXPECT_FALSE(objects.Append(&entries[0]));
    EXPECT_EQ(objects.Count(), 2u);
    // Five entries are asked for from index 1 but only one is there. The count is cut to what
    // exists, and the call still succeeds.
    EXPECT_TRUE(objects.RemoveAt(1, 5));
    EXPECT_EQ(objects.Count(), 1u);
}

TEST(C3dBaseSpoolTable, UpdateInverseMatricesFillsOnlyStaleInverses)
{
    CSceneSpoolScope spool;
    CSceneTestObject moved;
    moved.Move({1, 2, 3}, false);
    CSceneTestObject cached;
    C34Matrix fake;
    // A deliberately wrong inverse serves as a marker. The object never moved, so recomputing its
    // inverse would replace the 9 with 0.
    fake.SetTranslation(9, 9, 9);
    cached.Placement().SetInverseWorldMatrix(fake);
    C3dObjectSpoolTable table;
    ASSERT_EQ(table.AddObject(&moved, false), 0);
    ASSERT_EQ(table.AddObject(&cached, false), 0);
    ASSERT_EQ(table.UpdateInverseMatrices(), 0);
    EXPECT_NE(moved.Placement().CacheFlags() & CTransformation::kInverseWorldValid, 0u);
    // Moving by 1 along x makes the inverse translate by -1, so this element's matrix was really
    // computed.
    EXPECT_EQ(moved.Placement().InverseWorldMatrix().m[9], -1);
    EXPECT_EQ(cached.Placement().InverseWorldMatrix().m[9], 9);
}

TEST(C3dTreeDataTable, InsertsFindsAndRemovesEntriesByPointer)
{
    CSceneSpoolScope spool;
    CSceneTestObject a;
    CSceneTestObject b;
    CSceneTestObject c;
    C3dTreeDataTable table;
    ASSERT_TRUE(table.IsValid());
    EXPECT_FALSE(table.IsLoaded());
    // Starts at 7 to show that the call writes -1. A missing element is reported through the
    // index, while the code stays 0.
    int32_t index = 7;
    ASSERT_EQ(table.IndexOf(&a, index), 0);
    EXPECT_EQ(index, -1);
    ASSERT_EQ(table.AppendData(&a), 0);
    ASSERT_EQ(table.AppendData(&b), 0);
    ASSERT_EQ(table.InsertData(0, &c), 0);
    EXPECT_EQ(Entries(table), (std::vector<C3dBase*> {&c, &a, &b}));
    ASSERT_EQ(table.IndexOf(&b, index), 0);
    EXPECT_EQ(index, 2);
    C3dBase* entry = nullptr;
    ASSERT_EQ(table.EntryAt(1, entry), 0);
    EXPECT_EQ(entry, &a);
    // Index 3 is one past the last entry. That is not an error here: the code is 0 and the entry
    // comes back null, so callers must test the pointer.
    ASSERT_EQ(table.EntryAt(3, entry), 0);
    EXPECT_EQ(entry, nullptr);
    ASSERT_EQ(table.RemoveData(&a), 0);
    // Removing an element that is no longer listed also answers 0, so callers need not look it up
    // first.
    ASSERT_EQ(table.RemoveData(&a), 0);
    EXPECT_EQ(Entries(table), (std::vector<C3dBase*> {&c, &b}));
    table.SetLoaded(true);
    EXPECT_TRUE(table.IsLoaded());
}

TEST(C3dBaseSys, CollectionsAndRefreshWalkTheRegisteredElements)
{
    CSceneSpoolScope spool;
    auto system = std::make_unique<C3dBaseSys>(C3dBaseSysCreation(CApplCore::appl_->SpoolEnv()));
    ASSERT_TRUE(system->IsValid());
    // The elements, registered with every request granted, are the set-up; the walks are examined.
    pool_failures::CSetUpScope setUp;
    auto* sphere = new CSceneTestObject;
    auto* sun = new CTestLight(FourCharCode("sunl"));
    auto* spot = new CTestLight(FourCharCode("spot"));
    auto* cube = new CSceneTestObject;
    for (C3dBase* e : {static_cast<C3dBase*>(sphere), static_cast<C3dBase*>(sun), static_cast<C3dBase*>(spot),
             static_cast<C3dBase*>(cube)})
        ASSERT_EQ(system->Register(e), 0);
    setUp.End();
    C3dObjectSpoolTable objects;
    // The sun is put in beforehand to show that collecting with false as last argument empties the
    // table first. With true, the call below adds to what is there.
    ASSERT_EQ(objects.AddObject(sun, false), 0);
    ASSERT_EQ(system->CollectObjectsOfClass(C3dBase::kFamObject, objects, false), 0);
    EXPECT_EQ(Entries(objects), (std::vector<C3dBase*> {sphere, cube}));
    // Both family arguments name lights and the class tag names the one to leave out, so the spot
    // joins and the sun does not.
    ASSERT_EQ(system->CollectObjectsExcept(
                  C3dBase::kFamLight, C3dBase::kFamLight, FourCharCode("sunl"), objects, true),
        0);
    EXPECT_EQ(Entries(objects), (std::vector<C3dBase*> {sphere, cube, spot}));

    ASSERT_EQ(system->RefreshObjects(), 0);
    EXPECT_EQ(sphere->prepareCalls, 1);
    EXPECT_EQ(cube->prepareCalls, 1);
    // The refresh prepares the elements of the object family and passes the lights by.
    EXPECT_EQ(spot->prepareCalls, 0);
    sphere->prepareResult = 9;
    EXPECT_EQ(system->RefreshObjects(), 9);
    // The sphere was registered first and its failure ends the walk, so the cube is not reached a
    // second time and the sphere's 9 becomes the answer.
    EXPECT_EQ(cube->prepareCalls, 1);
}

TEST(C3dBaseSpoolTable, DrawingHelpersBoundFindAndCount)
{
    CSceneSpoolScope spool;
    C3dObjectSpoolTable table;
    C3dBox all, selection;
    ASSERT_EQ(table.DrawingBounds(all, selection), 0);
    EXPECT_TRUE(all.IsEmpty());
    EXPECT_TRUE(selection.IsEmpty());
    C3dBase* first = nullptr;
    EXPECT_EQ(table.FirstSelected(first), 6);
    EXPECT_EQ(table.FindByName("a"), nullptr);

    CSceneTestObject a, b;
    CSceneTestObject sun(FourCharCode("sunl"));
    a.SetName("Stone");
    b.SetName("stone");
    // Each test object reaches 1 to every side of its position. Object a spans x from 9 to 11 and
    // b spans y from 4 to 6, so together they give (-1, -1, -1) to (11, 6, 1). The sun at 100
    // would stretch the box visibly if it were counted.
    a.Move({10, 0, 0}, false);
    b.Move({0, 5, 0}, false);
    sun.Move({100, 100, 100}, false);
    b.Select();
    for (CSceneTestObject* o : {&a, &b, &sun})
        ASSERT_EQ(table.AddObject(o, false), 0);
    ASSERT_EQ(table.DrawingBounds(all, selection), 0);
    // The sun counts in neither box; the selection box is the selected object's alone.
    EXPECT_EQ(all.min, C3dVector(-1, -1, -1));
    EXPECT_EQ(all.max, C3dVector(11, 6, 1));
    EXPECT_EQ(selection.min, C3dVector(-1, 4, -1));
    EXPECT_EQ(selection.max, C3dVector(1, 6, 1));
    ASSERT_EQ(table.FirstSelected(first), 0);
    EXPECT_EQ(first, &b);
    // Names compare byte for byte.
    EXPECT_EQ(table.FindByName("stone"), &b);
    EXPECT_EQ(table.FindByName("Stone"), &a);
    EXPECT_EQ(table.FindByName("STONE"), nullptr);
    uint32_t count = 0;
    ASSERT_EQ(table.CountObjects(count), 0);
    // The count includes the sun, although the bounds leave it out.
    EXPECT_EQ(count, 3u);
}
