/*
 * Tests the registry that owns scene elements: registering, removing, searching and moving them
 * between systems. An element belongs to at most one system, which holds one reference to it and
 * deletes it on request or when the system itself is destroyed. Filled builds a populated system,
 * Listed reads its order back, and counters for detached and destroyed elements reveal side
 * effects that return codes do not show. Several tests run an operation into a failure and then
 * check that no element is lost or owned twice.
 */
#include "application/scene/elements/3dBaseSys.h"
#include "framework/foundation/FourCharCode.h"
#include "tests/application/scene/SceneFixtures.h"
#include "tests/support/PoolFailures.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kSphr = FourCharCode("sphr");
constexpr uint32_t kTest = FourCharCode("test");

// A system holding elements of the given names and families, registered in order.
// A system holding the elements a test starts from, made and registered with every request granted.
struct Filled {
    // Declared first, so it is already active while the system below is constructed.
    pool_failures::CSetUpScope setUp;
    CountingSys system;
    // Plain pointers for comparison only, since the system owns the elements. After a removal with
    // destroy, the pointer here dangles and may be compared but not followed.
    std::vector<TestElement*> elements;

    explicit Filled(
        std::initializer_list<std::pair<const char*, uint32_t>> list, CDynParms parms = CDynParms(0, 4))
        : system(parms)
    {
        for (const auto& [name, family] : list) {
            elements.push_back(new TestElement(name, family));
            EXPECT_EQ(system.Register(elements.back()), 0);
        }
        // From here on requests are no longer granted automatically, so the operations under test
        // run under ordinary conditions.
        setUp.End();
    }
};

// Reads the entries through ObjectAt, so each listing also checks that every index below Count()
// answers 0.
std::vector<C3dBase*> Listed(C3dBaseSys& system)
{
    std::vector<C3dBase*> listed;
    for (uint32_t i = 0; i < system.Count(); ++i) {
        C3dBase* element = nullptr;
        EXPECT_EQ(system.ObjectAt(i, element), 0);
        listed.push_back(element);
    }
    return listed;
}

} // namespace

TEST(C3dBaseSys, RegisteringTwiceAnswers15AndKeepsOneEntry)
{
    CountingSys system;
    CountingSys other;
    auto* element = new TestElement("one");
    ASSERT_EQ(system.Register(element), 0);
    EXPECT_EQ(element->System(), &system);
    EXPECT_EQ(element->RefCount(), 1);
    EXPECT_EQ(system.Register(element), kErrStatus);
    // A second system refuses the element too, because it already belongs to one. Nothing is half
    // done: the other system stays empty and the reference count stays at 1.
    EXPECT_EQ(other.Register(element), kErrStatus);
    EXPECT_EQ(system.Count(), 1u);
    EXPECT_EQ(other.Count(), 0u);
    EXPECT_EQ(element->RefCount(), 1);
    EXPECT_EQ(system.Register(nullptr), kErrParam);
}

TEST(C3dBaseSys, RemovingAnUnregisteredElementAnswers6AndCallsNothing)
{
    Filled filled({{"a", C3dBase::kFamObject}});
    // A local object: if the refused removal still acted on its destroy flag, it would delete
    // memory that did not come from new.
    TestElement outside("outside");
    EXPECT_EQ(filled.system.Remove(&outside, {.destroy = true}), kErrNotFound);
    EXPECT_EQ(filled.system.detaches, 0);
    EXPECT_EQ(filled.system.Count(), 1u);
}

TEST(C3dBaseSys, RemoveClosesTheGapAndDeletesWhenAsked)
{
    Filled filled({{"a", C3dBase::kFamObject}, {"b", C3dBase::kFamObject}, {"c", C3dBase::kFamObject}});
    TestElement* b = filled.elements[1];
    ASSERT_EQ(filled.system.Remove(b, {.shrink = true}), 0);
    EXPECT_EQ(b->System(), nullptr);
    EXPECT_EQ(b->RefCount(), 0);
    EXPECT_EQ(Listed(filled.system), (std::vector<C3dBase*> {filled.elements[0], filled.elements[2]}));
    // Removal without destroy hands the element back with no system and no references, and from
    // then on the caller has to delete it.
    delete b;
    // The counter is static and runs on across tests, so only the difference from a value taken
    // just before means anything.
    const int before = TestElement::destroyed;
    ASSERT_EQ(filled.system.Remove(filled.elements[0], {.destroy = true}), 0);
    EXPECT_EQ(TestElement::destroyed, before + 1);
    EXPECT_EQ(Listed(filled.system), (std::vector<C3dBase*> {filled.elements[2]}));
}

TEST(C3dBaseSys, RemoveAllOfAnEmptySystemCallsNoDetach)
{
    CountingSys system;
    EXPECT_EQ(system.RemoveAll({.destroy = true, .shrink = true}), 0);
    EXPECT_EQ(system.detaches, 0);

    Filled filled({{"a", C3dBase::kFamObject}, {"b", C3dBase::kFamObject}});
    const int before = TestElement::destroyed;
    EXPECT_EQ(filled.system.RemoveAll({.destroy = true, .shrink = true}), 0);
    EXPECT_EQ(filled.system.detaches, 2);
    EXPECT_EQ(filled.system.Count(), 0u);
    EXPECT_EQ(TestElement::destroyed, before + 2);
}

TEST(C3dBaseSys, TheDestructorDeletesWhatIsStillRegistered)
{
    const int before = TestElement::destroyed;
    {
        // The inner block ends the system's life before the count is compared.
        Filled filled({{"a", C3dBase::kFamObject}, {"b", C3dBase::kFamLight}});
    }
    EXPECT_EQ(TestElement::destroyed, before + 2);
}

TEST(C3dBaseSys, RemoveEntriesWalksTheIndexesFromTheLast)
{
    Filled filled({{"a", C3dBase::kFamObject}, {"b", C3dBase::kFamObject}, {"c", C3dBase::kFamObject},
        {"d", C3dBase::kFamObject}});
    CDynTable<uint32_t> indexes(CDynParms(0, 4));
    // The indexes are ascending and refer to the table as it was before the call. Taking 2 first
    // leaves 0 valid; taking 0 first would slide "d" into slot 2, and the wrong element would be
    // deleted.
    for (const uint32_t index : {0u, 2u})
        ASSERT_TRUE(indexes.Append(&index));
    EXPECT_EQ(filled.system.RemoveEntries(indexes, {.destroy = true}), 0);
    EXPECT_EQ(filled.system.detaches, 2);
    EXPECT_EQ(Listed(filled.system), (std::vector<C3dBase*> {filled.elements[1], filled.elements[3]}));
    // An index outside the table stops the walk; what was handled before it stays removed.
    CDynTable<uint32_t> bad(CDynParms(0, 4));
    for (const uint32_t index : {0u, 5u})
        ASSERT_TRUE(bad.Append(&index));
    // Index 5 comes last and is therefore met first, so the walk ends before index 0 is handled
    // and both remaining elements stay.
    EXPECT_EQ(filled.system.RemoveEntries(bad, {.destroy = true}), kErrParam);
    EXPECT_EQ(filled.system.Count(), 2u);
}

TEST(C3dBaseSys, FindNextOfFamilyOnEmptyAndPastTheEnd)
{
    CountingSys system;
    uint32_t position = 3;
    C3dBase* found = nullptr;
    EXPECT_EQ(system.FindNextOfFamily(position, C3dBase::kFamObject, found, false), kErrNotFound);
    // An empty system resets the position from 3 to 0 and answers not found. In a filled one, a
    // start at or past the count is a bad parameter instead.
    EXPECT_EQ(position, 0u);
    Filled filled({{"a", C3dBase::kFamObject}, {"b", C3dBase::kFamLight}});
    position = 2;
    EXPECT_EQ(filled.system.FindNextOfFamily(position, C3dBase::kFamObject, found, false), kErrParam);
    EXPECT_EQ(found, nullptr);
}

TEST(C3dBaseSys, FindNextWalksEitherWayAndLeavesThePositionAtTheLastTested)
{
    Filled filled({{"a", C3dBase::kFamLight}, {"Lamp", C3dBase::kFamLight}, {"b", C3dBase::kFamObject},
        {"Lamp", C3dBase::kFamObject}, {"c", C3dBase::kFamCamera}});
    struct Case {
        uint32_t start;
        bool backward;
        uint32_t family;
        int32_t code;
        uint32_t position;
    };
    // The start entry is tested too, so searching objects from 3 finds 3 at once. The families in
    // order are light, light, object, object, camera. From 4 backward the first light is at 1.
    // Without a match the position stays at the end of the walk, 4 going forward and 0 going
    // backward.
    const Case cases[] = {
        {0, false, C3dBase::kFamObject, 0, 2},
        {3, false, C3dBase::kFamObject, 0, 3},
        {4, false, C3dBase::kFamObject, kErrNotFound, 4},
        {4, true, C3dBase::kFamLight, 0, 1},
        {0, true, C3dBase::kFamLight, 0, 0},
        {1, true, C3dBase::kFamCamera, kErrNotFound, 0},
        {1, false, C3dBase::kFamSky, kErrNotFound, 4},
    };
    for (const Case& c : cases) {
        uint32_t position = c.start;
        C3dBase* found = nullptr;
        EXPECT_EQ(filled.system.FindNextOfFamily(position, c.family, found, c.backward), c.code) << c.start;
        EXPECT_EQ(position, c.position) << c.start;
        // Without a match the position names only the last entry tested, so it says nothing about
        // what found should be.
        if (c.code == 0) {
            EXPECT_EQ(found, filled.elements[c.position]) << c.start;
        }
    }
    // By name: backward from the last entry finds the last match first.
    C3dBase* found = nullptr;
    ASSERT_EQ(filled.system.FindFirstByName("Lamp", found, true), 0);
    EXPECT_EQ(found, filled.elements[3]);
    ASSERT_EQ(filled.system.FindFirstByName("Lamp", found, false), 0);
    EXPECT_EQ(found, filled.elements[1]);
    EXPECT_EQ(filled.system.FindFirstByName("lamp", found, false), kErrNotFound);
}

TEST(C3dBaseSys, LookupsByTagsNameAndIdentity)
{
    Filled filled({{"a", C3dBase::kFamObject}, {"Lamp", C3dBase::kFamLight}, {"Lamp", C3dBase::kFamObject}});
    // Same family as two of the others but another class tag, so the lookups below have to match
    // both.
    auto* sphere = new TestElement("Ball", C3dBase::kFamObject, kSphr);
    ASSERT_EQ(filled.system.Register(sphere), 0);
    uint32_t count = 0;
    ASSERT_EQ(filled.system.CountOfKind(C3dBase::kFamObject, kTest, count), 0);
    EXPECT_EQ(count, 2u);
    ASSERT_EQ(filled.system.CountOfKind(C3dBase::kFamObject, kSphr, count), 0);
    EXPECT_EQ(count, 1u);
    C3dBase* found = nullptr;
    // Entry 1 carries the same name but is a light; the search must go on past it to entry 2.
    ASSERT_EQ(filled.system.FindByName("Lamp", C3dBase::kFamObject, kTest, found), 0);
    EXPECT_EQ(found, filled.elements[2]);
    EXPECT_EQ(filled.system.FindByName("Ball", C3dBase::kFamObject, kTest, found), kErrNotFound);
    ASSERT_EQ(filled.system.FindById(C3dBase::kFamObject, kSphr, sphere->ResourceId(), found), 0);
    EXPECT_EQ(found, sphere);
    // The identifier is right but the tags are not, and the lookup fails: an identifier counts
    // only together with family and class.
    EXPECT_EQ(filled.system.FindById(C3dBase::kFamLight, kTest, sphere->ResourceId(), found), kErrNotFound);
    bool contained = false;
    ASSERT_EQ(filled.system.Contains(sphere, contained), 0);
    EXPECT_TRUE(contained);
    TestElement outside;
    // The answer comes through the flag. An outside element is a normal result with code 0, not an
    // error.
    ASSERT_EQ(filled.system.Contains(&outside, contained), 0);
    EXPECT_FALSE(contained);
    // Three elements plus the sphere fill indexes 0 to 3, so 4 is the first one out of range.
    EXPECT_EQ(filled.system.ObjectAt(4, found), kErrParam);
    CountingSys empty;
    EXPECT_EQ(empty.FindById(C3dBase::kFamObject, kTest, 1, found), kErrNotFound);
}

TEST(C3dBaseSys, MoveObjectToItsOwnSystemDoesNothing)
{
    Filled filled({{"a", C3dBase::kFamObject}, {"b", C3dBase::kFamObject}});
    EXPECT_EQ(filled.system.MoveObject(filled.elements[0], &filled.system), 0);
    EXPECT_EQ(filled.system.detaches, 0);
    // Taking the element out and registering it again would have put it last; the unchanged order
    // shows that nothing was touched.
    EXPECT_EQ(Listed(filled.system), (std::vector<C3dBase*> {filled.elements[0], filled.elements[1]}));
    CountingSys target;
    ASSERT_EQ(filled.system.MoveObject(filled.elements[0], &target), 0);
    EXPECT_EQ(filled.elements[0]->System(), &target);
    EXPECT_EQ(filled.system.Count(), 1u);
    EXPECT_EQ(target.Count(), 1u);
}

TEST(C3dBaseSys, MoveAllToWithClearedIdentifiersEmptiesTheSource)
{
    Filled filled({{"a", C3dBase::kFamObject}, {"b", C3dBase::kFamObject}, {"c", C3dBase::kFamObject}});
    for (TestElement* element : filled.elements)
        EXPECT_NE(element->ResourceId(), 0);
    CountingSys target;
    ASSERT_EQ(filled.system.MoveAllTo(&target, true), 0);
    EXPECT_EQ(filled.system.Count(), 0u);
    // Last entry first.
    EXPECT_EQ(
        Listed(target), (std::vector<C3dBase*> {filled.elements[2], filled.elements[1], filled.elements[0]}));
    for (TestElement* element : filled.elements) {
        // Attaching gives an identifier to an element that has none, so the cleared 0 has to hold
        // even after the target has taken the element in.
        EXPECT_EQ(element->ResourceId(), 0);
        EXPECT_EQ(element->System(), &target);
        // The source's reference is given up and the target's is taken, leaving exactly one.
        EXPECT_EQ(element->RefCount(), 1);
    }
}

TEST(C3dBaseSys, AFailedMoveLeavesEveryElementOwnedOnce)
{
    Filled filled({{"a", C3dBase::kFamObject}, {"b", C3dBase::kFamObject}, {"c", C3dBase::kFamObject}});
    std::vector<int32_t> ids;
    for (TestElement* element : filled.elements)
        ids.push_back(element->ResourceId());
    // Room for one entry and no growth: the second registration fails.
    CountingSys target(CDynParms(1, 0));
    // The walk starts at the last entry: "c" fills the only slot, "b" is refused, and that ends
    // the move with "a" still in place.
    EXPECT_EQ(filled.system.MoveAllTo(&target, true), kErrExpansion);
    EXPECT_EQ(Listed(target), (std::vector<C3dBase*> {filled.elements[2]}));
    EXPECT_EQ(Listed(filled.system), (std::vector<C3dBase*> {filled.elements[0], filled.elements[1]}));
    // The element that did move has its identifier cleared. The two left behind keep theirs, so a
    // failure does not cost them their identity.
    EXPECT_EQ(filled.elements[2]->ResourceId(), 0);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(filled.elements[i]->System(), &filled.system) << i;
        EXPECT_EQ(filled.elements[i]->RefCount(), 1) << i;
        EXPECT_EQ(filled.elements[i]->ResourceId(), ids[i]) << i;
    }
    // A single move that is refused keeps the element in its system.
    EXPECT_EQ(filled.system.MoveObject(filled.elements[0], &target), kErrExpansion);
    EXPECT_EQ(filled.elements[0]->System(), &filled.system);
    EXPECT_EQ(filled.system.Count(), 2u);
}
