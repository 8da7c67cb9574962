// The children's system (finds forward, backward and from an index, the table's present order) and
// the registry of element kinds with its registrars.
#include "framework/elements/ElSystem.h"
#include "framework/elements/ElRegistrar.h"
#include "framework/elements/ElRegistry.h"
#include "framework/elements/ElemCreate.h"
#include "framework/elements/Element.h"
#include "framework/foundation/CFEntryParms.h"
#include "framework/foundation/ResultCodes.h"
#include "tests/framework/spool/ResourceTestSupport.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Builds small trees on a stack root to check how a parent's child table is searched, sorted and
// changed, then checks the registry through its process-wide instance. The table is kept in rising
// priority once sorted, but a new child waits at the end until a find or a walk sorts it, so an
// index holds only until then. The registry tests use identities from 1000 to 1099 and must leave
// the count as they found it, because the library's own entries live in the same table.
CElement* Child(CElement& parent, const char* name, int32_t priority, intptr_t userData = 0)
{
    auto* e = new CElement(CElemCreate(CiRect(), 1, 1, 0, name, "cls"));
    EXPECT_EQ(parent.AddDescendent(e, priority, userData), 0);
    return e;
}

class ElSystemTest : public ResourceEnvTest { };

std::vector<intptr_t> gCalls;

// Logs each offer and answers only when the message's value is its own identity; 0 means "not
// mine" and lets the registry go on to the next entry. It writes to data without a check, so
// Execute() has to supply one even though the test passes none.
int32_t Answer(intptr_t identity, const CCFEntryParms* parms, CCFEntryData* data)
{
    gCalls.push_back(identity);
    data->SetData0(data->Data0() + 1);
    return identity == parms->Value() ? int32_t(identity) : 0;
}

// Runs with the registry as the library left it: test entries are removed again.
class ElRegistryTest : public testing::Test {
protected:
    void SetUp() override
    {
        gCalls.clear();
        // The library's own entries are counted first, so TearDown can tell whether a test left
        // something behind or removed too much.
        base = CElRegistry::Registry().Count();
    }
    void TearDown() override
    {
        // Goes through the whole range of test identities, so a test that stopped halfway is
        // cleaned up too. The loop repeats until nothing is left under the identity.
        for (intptr_t id = 1000; id < 1100; ++id)
            while (CElRegistry::Registry().RemoveFromERCF(id)) { }
        EXPECT_EQ(CElRegistry::Registry().Count(), base);
    }
    uint32_t base = 0;
};

} // namespace

TEST_F(ElSystemTest, FindsForwardBackwardAndFromAnIndex)
{
    CElement root {CElemCreate(CiRect())};
    CElement* twin20 = Child(root, "twin", 20, 1);
    CElement* other = Child(root, "other", 15, 2);
    CElement* twin10 = Child(root, "twin", 10, 1);
    CElSystem* system = root.Descendency();
    ASSERT_NE(system, nullptr);
    CElement* found = nullptr;
    // The last argument picks the end to start from: 1 searches down from the highest priority and
    // finds the twin with 20, 0 searches up and finds the one with 10.
    ASSERT_EQ(system->FindByName("twin", found, 1), 0);
    EXPECT_EQ(found, twin20);
    ASSERT_EQ(system->FindByName("twin", found, 0), 0);
    EXPECT_EQ(found, twin10);
    EXPECT_EQ(system->FindByName("none", found), kErrNotFound);
    // A failed find also clears the result, so the element found before can't be mistaken for a
    // match.
    EXPECT_EQ(found, nullptr);
    ASSERT_EQ(system->FindByPriority(15, found), 0);
    EXPECT_EQ(found, other);
    ASSERT_EQ(system->FindByUserData(2, found, 1), 0);
    EXPECT_EQ(found, other);
    ASSERT_EQ(system->FindByClass("cls", found, 1), 0);
    EXPECT_EQ(found, twin20);

    // From an index: the next match, then none, then past the end.
    uint32_t index = 0;
    // The index is both input and output. In sorted order the table is twin 10, other 15, twin 20:
    // from 0 the match is at 0, and from 1 the search skips "other" and moves the index to 2.
    ASSERT_EQ(system->FindByName(index, "twin", found), 0);
    EXPECT_EQ(found, twin10);
    EXPECT_EQ(index, 0u);
    ++index;
    ASSERT_EQ(system->FindByName(index, "twin", found), 0);
    EXPECT_EQ(found, twin20);
    EXPECT_EQ(index, 2u);
    index = 1;
    ASSERT_EQ(system->FindByUserData(index, 2, found), 0);
    ++index;
    EXPECT_EQ(system->FindByUserData(index, 2, found), kErrNotFound);
    ++index;
    // The index now lies past the last entry, 2. That is a wrong argument, kErrParam, and not a
    // search without a match, kErrNotFound.
    EXPECT_EQ(system->FindByName(index, "twin", found), kErrParam);
    EXPECT_EQ(found, nullptr);
}

TEST_F(ElSystemTest, ElementCountsThePresentOrder)
{
    CElement root {CElemCreate(CiRect())};
    CElement* ten = Child(root, "ten", 10);
    Child(root, "twenty", 20);
    CElSystem* system = root.Descendency();
    CElement* found = nullptr;
    // This find sorts the table before "five" is added. The new child then stands at index 2,
    // although its priority is the lowest.
    ASSERT_EQ(system->FindByName("ten", found), 0);
    CElement* five = Child(root, "five", 5);
    CElement* at = nullptr;
    ASSERT_EQ(system->Element(2, at), 0);
    EXPECT_EQ(at, five);
    EXPECT_EQ(system->Element(3, at), kErrParam);
    EXPECT_EQ(at, nullptr);
    // A walk sorts the table first.
    ASSERT_EQ(root.Heartbeat(C2iVector()), 0);
    ASSERT_EQ(system->Element(0, at), 0);
    EXPECT_EQ(at, five);
    ASSERT_EQ(system->Element(1, at), 0);
    EXPECT_EQ(at, ten);

    // Replacing an entry's element keeps its priority; the old one leaves the tree.
    auto* replacement = new CElement(CElemCreate(CiRect(), 1, 1, 0, "new"));
    // Index 1 is "ten" after the walk's sort, so the replacement must report priority 10.
    ASSERT_EQ(system->SetElement(1, replacement, 1), 0);
    EXPECT_EQ(replacement->Parent(), &root);
    int32_t p = 0;
    ASSERT_EQ(replacement->Priority(p), 0);
    EXPECT_EQ(p, 10);
}

TEST_F(ElRegistryTest, SubscribesUpToSixtyFourAndRunsInTableOrder)
{
    CElRegistry& registry = CElRegistry::Registry();
    // The base kind is entered when the library loads.
    EXPECT_GE(base, 1u);
    EXPECT_LE(base, CElRegistry::kMaxEntries);
    uint32_t added = 0;
    while (registry.Count() < CElRegistry::kMaxEntries) {
        // At least one library entry is present, so at most 63 are added and the identities end at
        // 1062. That leaves 1099 unused, and its refusal below can only come from the full table.
        ASSERT_TRUE(registry.SubscribeToERCF(1000 + intptr_t(added), Answer));
        ++added;
    }
    EXPECT_FALSE(registry.SubscribeToERCF(1099, Answer));
    EXPECT_FALSE(registry.IsERCFSubscriber(1099));
    ASSERT_GE(added, 2u);
    // Offered in table order until one answers.
    const CCFEntryParms parms(0, 1001);
    EXPECT_EQ(registry.Execute(&parms), 1001);
    EXPECT_EQ(gCalls, (std::vector<intptr_t> {1000, 1001}));
    EXPECT_TRUE(registry.RemoveFromERCF(1000));
    EXPECT_FALSE(registry.RemoveFromERCF(1000));
    EXPECT_FALSE(registry.IsERCFSubscriber(1000));
    EXPECT_TRUE(registry.IsERCFSubscriber(1001));
}

TEST_F(ElRegistryTest, ARegistrarWhoseIdentityWasTakenOverRemovesNothing)
{
    CElRegistry& registry = CElRegistry::Registry();
    {
        CElRegistrar first(1050, Answer);
        EXPECT_TRUE(registry.IsERCFSubscriber(1050));
        {
            // Copying moves the identity: the source is left with 0, and the copy removes the
            // entry when its scope ends.
            const CElRegistrar second(first);
            EXPECT_EQ(first.Identity(), 0);
            EXPECT_EQ(second.Identity(), 1050);
        }
        EXPECT_FALSE(registry.IsERCFSubscriber(1050));
        CElRegistrar third(1051, Answer);
        {
            const CElRegistrar taker(third);
        }
        EXPECT_FALSE(registry.IsERCFSubscriber(1051));
    }
    // The emptied registrars have been destroyed by now as well, and no entry of the library went
    // with them.
    EXPECT_EQ(registry.Count(), base);

    CElRegEntry a(3);
    CElRegEntry b(-2);
    // A negative identity shows that the comparison is signed; taken as unsigned, -2 would sort
    // after 3.
    EXPECT_EQ(CElRegEntry::IdentitySortP(&a, &b), 1);
    EXPECT_EQ(CElRegEntry::IdentitySortP(&b, &a), -1);
    EXPECT_EQ(CElRegEntry::IdentitySortP(&a, &a), 0);
}
