// The element tree: defaults, notices of states and lifecycle, descendants and their destruction,
// priorities in the parent's system, path names and the scoped guards.
#include "framework/elements/ElDirect.h"
#include "framework/elements/ElHider.h"
#include "framework/elements/ElShower.h"
#include "framework/elements/ElSystem.h"
#include "framework/elements/ElemCreate.h"
#include "framework/elements/Element.h"
#include "framework/foundation/CFEntryParms.h"
#include "framework/foundation/ResultCodes.h"
#include "tests/framework/spool/ResourceTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Notices heard, as "name:value", and the answer given to one notice value.
std::vector<std::string> gHeard;
intptr_t gRefuse = -1;
int32_t gRefusal = 0;

int32_t Listen(CElement* self, CElement*&, const C2iVector&, const CCFEntryParms& parms)
{
    gHeard.push_back(std::string(self->Name()) + ":" + std::to_string(parms.Value()));
    return parms.Value() == gRefuse ? gRefusal : 0;
}

// The caller owns the new element until AddDescendent hands it to a parent, which deletes it along
// with itself. Listen is installed after construction, so anything sent by the constructor would
// go unheard.
CElement* Make(const char* name, uint8_t visible = 1, const CiRect& location = CiRect(0, 0, 10, 10))
{
    auto* e = new CElement(CElemCreate(location, visible, 1, 0, name));
    e->SetCustom(Listen);
    return e;
}

// Children's tables live in the application's spool environment, which the fixture provides.
class ElementTreeTest : public ResourceEnvTest {
protected:
    void SetUp() override
    {
        ResourceEnvTest::SetUp();
        gHeard.clear();
        gRefuse = -1;
        gRefusal = 0;
    }
};

} // namespace

TEST_F(ElementTreeTest, ANewElementHasTheDefaults)
{
    const CElement e(CElemCreate(CiRect(1, 2, 3, 4), 1, 0, 1));
    EXPECT_EQ(e.RelativePriority(), 16);
    EXPECT_EQ(e.Scaling().x, 1.0f);
    EXPECT_EQ(e.Scaling().y, 1.0f);
    EXPECT_EQ(e.WantedWord(), 0x10001u);
    EXPECT_TRUE(e.BlitterOpt());
    EXPECT_FALSE(e.BlitterDirect());
    EXPECT_TRUE(e.Blitter());
    EXPECT_FALSE(e.Active());
    EXPECT_EQ(e.Descendency(), nullptr);
    EXPECT_EQ(e.Positioner(), nullptr);
    EXPECT_EQ(e.Link(), nullptr);
    EXPECT_EQ(e.State0() | e.State1() | e.State2() | e.State3(), 0);
    // Starts at 7 to show that a failing LastSetupId still writes 0 to its output.
    int32_t id = 7;
    CResourceEnv* env = nullptr;
    EXPECT_EQ(e.LastSetupId(id), kErrStatus);
    EXPECT_EQ(id, 0);
    EXPECT_EQ(e.LastSetupResEnv(env), kErrStatus);
}

TEST_F(ElementTreeTest, SettersAnswerZeroWithoutNoticeWhenNothingChanges)
{
    std::unique_ptr<CElement> e(Make("e"));
    // Make's element is visible and active with state 0, so these three calls change nothing. The
    // Hide(0) after them does, and its notice is cleared away before the second Hide.
    EXPECT_EQ(e->Show(1), 0);
    EXPECT_EQ(e->Activate(1), 0);
    EXPECT_EQ(e->SetState2(0, 1), 0);
    static_cast<void>(e->Hide(0));
    gHeard.clear();
    EXPECT_EQ(e->Hide(1), 0);
    EXPECT_TRUE(gHeard.empty());
    EXPECT_EQ(e->Deactivate(0), 0);
    EXPECT_EQ(e->SetState1(-3, 0), 0);
    EXPECT_EQ(e->State1(), -3);
    // Real changes are heard even when the last argument is 0: 8 for the deactivation, then 10 for
    // the state.
    EXPECT_EQ(gHeard, (std::vector<std::string> {"e:8", "e:10"}));
}

// The two changing notices go out before the state is written, so a refusal keeps the old value 0.
// Shown and deactivated go out after the flag has flipped, so a refusal reaches the caller but
// undoes nothing.
TEST_F(ElementTreeTest, ARefusedNoticeIsAnsweredAndLeavesTheStateOrTheFlag)
{
    struct Case {
        int32_t notice;
        int32_t (*call)(CElement&);
        bool (*kept)(const CElement&);
    };
    const Case cases[] = {
        {CElement::kState0Changing, [](CElement& e) { return e.SetState0(5, 1); },
            [](const CElement& e) { return e.State0() == 0; }},
        {CElement::kState3Changing, [](CElement& e) { return e.SetState3(-1, 1); },
            [](const CElement& e) { return e.State3() == 0; }},
        // Show's flag is set before its notice and stays set.
        {CElement::kShown, [](CElement& e) { return e.Show(1); },
            [](const CElement& e) { return e.Visible() != 0; }},
        {CElement::kDeactivated, [](CElement& e) { return e.Deactivate(1); },
            [](const CElement& e) { return e.Active() == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notice);
        // Hidden, so that Show makes a real change; on a visible element it would answer 0 and
        // send nothing to refuse.
        std::unique_ptr<CElement> e(Make("e", 0));
        gRefuse = c.notice;
        gRefusal = 77;
        EXPECT_EQ(c.call(*e), 77);
        EXPECT_TRUE(c.kept(*e));
        // Disarmed before e is destroyed at the end of the pass, so its last notice is answered
        // with 0.
        gRefuse = -1;
    }
}

TEST_F(ElementTreeTest, DeletingSendsHiddenThenDestroyedAndAnInvalidElementNeither)
{
    delete Make("v");
    delete Make("h", 0);
    EXPECT_EQ(gHeard, (std::vector<std::string> {"v:6", "v:3", "h:3"}));
}

TEST_F(ElementTreeTest, AddingAChildRegistersAndParentsIt)
{
    std::unique_ptr<CElement> parent(Make("p"));
    CElement* child = Make("c");
    ASSERT_EQ(parent->AddDescendent(child, 20), 0);
    EXPECT_EQ(child->Parent(), parent.get());
    EXPECT_EQ(child->Root(), parent.get());
    EXPECT_EQ(child->Host(), parent->Descendency());
    ASSERT_NE(parent->Descendency(), nullptr);
    EXPECT_EQ(parent->Descendency()->HostElement(), parent.get());
    // Only the child is told, by 0 and then 1; the parent hears nothing although it listens as
    // well.
    EXPECT_EQ(gHeard, (std::vector<std::string> {"c:0", "c:1"}));
    // A child has one parent at most: adding it again to the same parent gives kErrDuplicated, to
    // another kErrStatus, and the existing link stays.
    EXPECT_EQ(parent->AddDescendent(child, 20), kErrDuplicated);
    std::unique_ptr<CElement> other(Make("o"));
    EXPECT_EQ(other->AddDescendent(child, 20), kErrStatus);
    EXPECT_EQ(child->Parent(), parent.get());
}

TEST_F(ElementTreeTest, DestroyingTheParentFreesItsSubtree)
{
    CElement* parent = Make("p");
    CElement* child = Make("c");
    ASSERT_EQ(parent->AddDescendent(child, 16), 0);
    ASSERT_EQ(child->AddDescendent(Make("g", 0), 3), 0);
    gHeard.clear();
    delete parent;
    // The parent's own notices come first; each child is unregistered, then deleted.
    EXPECT_EQ(gHeard, (std::vector<std::string> {"p:6", "p:3", "c:2", "c:6", "c:3", "g:2", "g:3"}));
}

TEST_F(ElementTreeTest, DestroyingDescendants)
{
    std::unique_ptr<CElement> parent(Make("p"));
    EXPECT_EQ(parent->DestroyDescendent(nullptr), kErrNotFound);
    // Destroying by name or user data treats no match as success and answers 0, whereas the
    // pointer form answers kErrNotFound.
    EXPECT_EQ(parent->DestroyDescendentByName("x"), 0);
    EXPECT_EQ(parent->DestroyDescendentByUserData(3), 0);
    CElement* a = Make("a");
    CElement* b = Make("b");
    ASSERT_EQ(parent->AddDescendent(a, 1, 3), 0);
    ASSERT_EQ(parent->AddDescendent(b, 2, 4), 0);
    ASSERT_EQ(parent->AddDescendent(Make("a"), 3), 0);
    // Both children named a go in this one call, which leaves only b of the three.
    EXPECT_EQ(parent->DestroyDescendentByName("a"), 0);
    EXPECT_EQ(parent->Descendency()->Count(), 1u);
    // Kept alive: removed without deletion, the child loses its parent.
    EXPECT_EQ(parent->DestroyDescendent(b, 0), 0);
    EXPECT_EQ(b->Parent(), nullptr);
    EXPECT_EQ(b->Host(), nullptr);
    // The descendency goes away with its last child, so a pointer to it must not be kept across a
    // removal.
    EXPECT_EQ(parent->Descendency(), nullptr);
    delete b;
    EXPECT_EQ(parent->DestroyDescendent(b), kErrNotFound);
}

TEST_F(ElementTreeTest, PriorityOperations)
{
    std::unique_ptr<CElement> loner(Make("l"));
    int32_t p = 5;
    EXPECT_EQ(loner->Priority(p), kErrStatus);
    EXPECT_EQ(p, 0);
    EXPECT_EQ(loner->SetHighestPriority(0), kErrStatus);

    std::unique_ptr<CElement> parent(Make("p"));
    CElement* a = Make("a");
    CElement* b = Make("b");
    static_cast<void>(parent->AddDescendent(a, -4));
    static_cast<void>(parent->AddDescendent(b, -9));
    // The real priorities are -4 and -9, yet the highest answered is 0, while the lowest is
    // answered as it is, below 0.
    EXPECT_EQ(a->HighestPriority(p), 0);
    EXPECT_EQ(p, 0);
    EXPECT_EQ(a->LowestPriority(p), 0);
    EXPECT_EQ(p, -9);
    // SetHighestPriority aims one above the highest answered, here 0 + 1 = 1, and that is refused
    // with kErrParam.
    EXPECT_EQ(a->SetHighestPriority(0), kErrParam);

    ASSERT_EQ(a->SetPriority(40, 0), 0);
    ASSERT_EQ(b->SetPriority(16, 0), 0);
    // One below the lowest, b's own 16, would be 15, which is refused too. Raising b works: one
    // above a's 40 is 41.
    EXPECT_EQ(b->SetLowestPriority(0), kErrParam);
    EXPECT_EQ(b->SetHighestPriority(0), 0);
    EXPECT_EQ(b->Priority(p), 0);
    EXPECT_EQ(p, 41);
    // The lowest includes the caller's own value: with a at 40 and b at 41, a moves to 39.
    EXPECT_EQ(a->SetLowestPriority(0), 0);
    EXPECT_EQ(a->Priority(p), 0);
    EXPECT_EQ(p, 39);
    // The table is re-sorted before it is searched.
    CElement* first = nullptr;
    ASSERT_EQ(parent->Descendency()->Element(0, first), 0);
    CElement* found = nullptr;
    ASSERT_EQ(parent->Descendency()->FindByPriority(39, found), 0);
    ASSERT_EQ(parent->Descendency()->Element(0, first), 0);
    // Index 0 holds the lowest priority: a with 39 comes before b with 41.
    EXPECT_EQ(first, a);

    EXPECT_EQ(parent->SetRelativePriority(16, 1), 0);
    EXPECT_EQ(parent->SetRelativePriority(3, 0), 0);
    EXPECT_EQ(parent->RelativePriority(), 3);
}

TEST_F(ElementTreeTest, PathNames)
{
    std::unique_ptr<CElement> root(Make("root"));
    CElement* a = Make("a");
    CElement* b = Make("b");
    CElement* a1 = Make("a1");
    static_cast<void>(root->AddDescendent(a, 1));
    static_cast<void>(root->AddDescendent(b, 2));
    static_cast<void>(a->AddDescendent(a1, 1));
    // A name of 32 characters is too long and gives kErrTooMany, while the 31 left by substr(1)
    // are searched for and merely not found.
    const std::string longName(32, 'n');
    struct Case {
        CElement* from;
        std::string path;
        int32_t result;
        CElement* found;
    };
    // A leading @ with its | starts at the root, otherwise each leading | goes up one parent, and
    // names go down. From a1, ||a|a1| climbs to a and root, then descends to a and a1; the
    // trailing | changes nothing. An empty name in the middle, as in a||a1, matches nothing, and
    // root has no parent to climb to.
    const Case cases[] = {
        {a1, "@|", 0, root.get()},
        {a1, "@|b", 0, b},
        {a1, "|", 0, a},
        {a1, "", 0, a1},
        {a1, "||b", 0, b},
        {a1, "||a|a1|", 0, a1},
        {root.get(), "a|a1", 0, a1},
        {root.get(), "|", kErrNotFound, nullptr},
        {root.get(), "c", kErrNotFound, nullptr},
        {root.get(), "a||a1", kErrNotFound, nullptr},
        {b, "x", kErrNotFound, nullptr},
        {root.get(), longName, kErrTooMany, nullptr},
        {root.get(), longName.substr(1), kErrNotFound, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Preset to a, so that the rows expecting null show a failed search clearing the output.
        CElement* found = a;
        EXPECT_EQ(c.from->FindByPathName(c.path.c_str(), found), c.result);
        EXPECT_EQ(found, c.found);
    }
}

TEST_F(ElementTreeTest, GuardsRestoreWhatTheyChanged)
{
    std::unique_ptr<CElement> e(Make("e"));
    {
        const CElHider hider(e.get(), 0);
        EXPECT_FALSE(e->Visible());
        EXPECT_TRUE(hider.WasVisible());
    }
    EXPECT_TRUE(e->Visible());
    // Hidden first, so that the shower has something to change and its destructor something to
    // restore.
    static_cast<void>(e->Hide(0));
    {
        const CElShower shower(e.get(), 0);
        EXPECT_TRUE(e->Visible());
    }
    EXPECT_FALSE(e->Visible());
    {
        const CElDirect direct(e.get(), 0, 0);
        EXPECT_TRUE(e->BlitterDirect());
    }
    EXPECT_FALSE(e->BlitterDirect());
}

TEST_F(ElementTreeTest, AnInvalidElementIsDestroyedWithoutNotices)
{
    gHeard.clear();
    auto missing = Open("missing.dat", CFile::kPermRead, true);
    ASSERT_FALSE(missing->IsValid());
    CElement* e = Make("i");
    // An environment that failed to open makes the element invalid. Being visible, it would
    // otherwise send 6 and 3 on deletion; now it goes in silence. The environment is declared
    // first and outlives e.
    static_cast<void>(e->SetLastSetupResEnv(missing.get()));
    EXPECT_FALSE(e->IsValid());
    delete e;
    EXPECT_TRUE(gHeard.empty());
}
