// Events through the tree (order, acceptance, stop bits, hit elements) and links between elements.
#include "framework/elements/ElSystem.h"
#include "framework/elements/ElemCreate.h"
#include "framework/elements/Element.h"
#include "framework/foundation/CFEntryParms.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/ResourceTypes.h"
#include "framework/windowing/application/PlatformData.h"
#include "tests/framework/spool/ResListSupport.h"
#include "tests/framework/spool/ResourceTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Sends presses, heartbeats and custom messages through small trees and compares the order in
// which the elements were reached, then builds, resolves and clears links between elements. The
// procedures below write into this one log, which SetUp() empties and tests clear between steps.
// Children of high priority are reached before their parent's own procedure and those of low
// priority after it. A press ends at the element that sets hit, while heartbeats and custom
// messages go on to the others that accept them.
std::vector<std::string> gLog;

CElement* Child(
    CElement& parent, const char* name, const CiRect& location, int32_t priority, uint8_t visible = 1)
{
    auto* e = new CElement(CElemCreate(location, visible, 1, 0, name));
    EXPECT_EQ(parent.AddDescendent(e, priority), 0);
    return e;
}

// Logs the press and takes it.
int32_t Take(CElement* self, CElement*& hit, const C2iVector& p, CPlatformData&)
{
    // The point arrives relative to the element: a press at (30, 30) on the root reaches a child
    // placed at (20, 20) as "10,10".
    gLog.push_back(std::string(self->Name()) + " " + std::to_string(p.x) + "," + std::to_string(p.y));
    hit = self;
    return 0;
}

// Logs the press and lets it go on.
int32_t Pass(CElement* self, CElement*&, const C2iVector&, CPlatformData&)
{
    // Leaves hit untouched. Both procedures return 0, so it is hit and not the result that decides
    // whether the walk goes on.
    gLog.push_back(std::string(self->Name()) + " passed");
    return 0;
}

int32_t Beat(CElement* self, const C2iVector&)
{
    gLog.push_back(std::string(self->Name()) + " beat");
    return 0;
}

int32_t Custom(CElement* self, CElement*&, const C2iVector&, const CCFEntryParms& parms)
{
    // Messages of class kElemCode are kept out of the log, so a test sees just the ones it sent
    // itself.
    if (parms.Class() != CElement::kElemCode)
        gLog.push_back(std::string(self->Name()) + " custom " + std::to_string(parms.Value()));
    return 0;
}

// Gives a missing block a text of its own, so that no path and an empty path compare as different.
std::string Text(const CMemBlock* block)
{
    return block ? std::string(block->Get()) : "<none>";
}

class ElementEventsTest : public ResourceEnvTest {
protected:
    void SetUp() override
    {
        ResourceEnvTest::SetUp();
        gLog.clear();
    }
    // A blank message for tests in which only the point matters.
    CPlatformData data;
};

} // namespace

TEST_F(ElementEventsTest, PressesGoToTheHighestPriorityFirstAndStopAtTheHit)
{
    CElement root(CElemCreate(CiRect(0, 0, 100, 100), 1, 1, 0, "root"));
    CElement* low = Child(root, "low", CiRect(10, 10, 50, 50), 20);
    // Overlaps "low" between 20 and 50 in both directions. The press at (30, 30) lies in both, so
    // priority alone decides between them.
    CElement* high = Child(root, "high", CiRect(20, 20, 60, 60), 30);
    CElement* beneath = Child(root, "beneath", CiRect(0, 0, 100, 100), 5);
    low->SetButton(Take);
    high->SetButton(Take);
    beneath->SetButton(Pass);
    root.SetButton(Pass);
    CElement* hit = nullptr;
    ASSERT_EQ(root.Button(hit, C2iVector(30, 30), data), 0);
    EXPECT_EQ(hit, high);
    EXPECT_EQ(gLog, (std::vector<std::string> {"high 10,10"}));

    // Outside the high child: the low one, then nothing else.
    gLog.clear();
    // hit is both the result and the sign that a press was taken, so it is cleared before each new
    // press.
    hit = nullptr;
    ASSERT_EQ(root.Button(hit, C2iVector(15, 15), data), 0);
    EXPECT_EQ(hit, low);
    EXPECT_EQ(gLog, (std::vector<std::string> {"low 5,5"}));

    // Nobody takes it: the element itself, then the children beneath it.
    gLog.clear();
    hit = nullptr;
    ASSERT_EQ(root.Button(hit, C2iVector(80, 90), data), 0);
    EXPECT_EQ(hit, nullptr);
    // (80, 90) lies outside "low" and "high". The root comes before "beneath", whose priority 5
    // places it after its parent, while 20 and 30 come before.
    EXPECT_EQ(gLog, (std::vector<std::string> {"root passed", "beneath passed"}));

    // A stop bit hides presses from the children.
    gLog.clear();
    // The bit works on what lies below the root; the root's own procedure still runs.
    static_cast<void>(root.SetWanted(CElement::kStopsButton, 1));
    ASSERT_EQ(root.Button(hit, C2iVector(30, 30), data), 0);
    EXPECT_EQ(gLog, (std::vector<std::string> {"root passed"}));
}

TEST_F(ElementEventsTest, AcceptingByLocationHitFlagsAndVisibility)
{
    CElement root(CElemCreate(CiRect(0, 0, 100, 100), 1, 1, 0, "root"));
    CElement* button = Child(root, "button", CiRect(10, 10, 20, 20), 20);
    button->SetHitOnButton(1);
    // Without a procedure it takes a press offered outside it.
    CElement* hit = nullptr;
    ASSERT_EQ(root.Button(hit, C2iVector(90, 90), data), 0);
    EXPECT_EQ(hit, button);
    // With a procedure only inside, and the procedure decides.
    button->SetButton(Pass);
    hit = nullptr;
    ASSERT_EQ(root.Button(hit, C2iVector(90, 90), data), 0);
    EXPECT_EQ(hit, nullptr);
    // An empty log shows that Pass was never called: the press at (90, 90) was refused by its
    // place, before the procedure could decide.
    EXPECT_TRUE(gLog.empty());
    button->SetPhysicalHits(1);
    // The button's rectangle runs from 10 to 20, and a shift of -5 makes its physical one 5 to 15.
    // So (6, 6) is now a hit, although it lies outside the logical rectangle, and (4, 4) is still
    // a miss.
    static_cast<void>(button->SetPhDelta(C2iVector(-5, -5), C2iVector(), 0));
    uint8_t accept = 0;
    static_cast<void>(button->ProButton(accept, C2iVector(6, 6), data));
    EXPECT_TRUE(accept);
    static_cast<void>(button->ProButton(accept, C2iVector(4, 4), data));
    EXPECT_FALSE(accept);

    static_cast<void>(button->Hide(0));
    // The element asks for these events, so the refusals that follow come from its being hidden
    // and not from a missing wish.
    static_cast<void>(button->SetWanted(
        CElement::kWantsKey | CElement::kWantsPointer | CElement::kWantsHeartbeat | CElement::kWantsCustom,
        1));
    static_cast<void>(button->ProButton(accept, C2iVector(15, 15), data));
    EXPECT_FALSE(accept);
    static_cast<void>(button->ProKey(accept, data));
    EXPECT_FALSE(accept);
    static_cast<void>(button->ProPointer(accept, C2iVector(15, 15), data));
    EXPECT_FALSE(accept);
    static_cast<void>(button->ProHeartbeat(accept, C2iVector()));
    EXPECT_FALSE(accept);
    // Hidden elements get heartbeats only with this flag.
    button->SetInvisibleBeats(1);
    static_cast<void>(button->ProHeartbeat(accept, C2iVector()));
    EXPECT_TRUE(accept);
    static_cast<void>(button->ProCustom(accept, C2iVector(), CCFEntryParms()));
    // Custom messages need no such flag: a hidden element takes them as long as it wants them, and
    // clearing kWantsCustom is what stops them.
    EXPECT_TRUE(accept);
    static_cast<void>(button->SetWanted(CElement::kWantsCustom, 0));
    static_cast<void>(button->ProCustom(accept, C2iVector(), CCFEntryParms()));
    EXPECT_FALSE(accept);
}

TEST_F(ElementEventsTest, EveryAcceptingElementGetsTheHeartbeat)
{
    CElement root(CElemCreate(CiRect(0, 0, 100, 100), 1, 1, 0, "root"));
    CElement* over = Child(root, "over", CiRect(0, 0, 10, 10), 20);
    CElement* hidden = Child(root, "hidden", CiRect(0, 0, 10, 10), 30, 0);
    CElement* under = Child(root, "under", CiRect(0, 0, 10, 10), 3);
    for (CElement* e : {&root, over, hidden, under}) {
        e->SetHeartbeat(Beat);
        // The wish is set on all four, so whoever is left out of the log was left out for another
        // reason.
        static_cast<void>(e->SetWanted(CElement::kWantsHeartbeat, 1));
    }
    ASSERT_EQ(root.Heartbeat(C2iVector()), 0);
    // "hidden" is missing although its priority, 30, is the highest. Once invisible beats are
    // allowed, it comes first.
    EXPECT_EQ(gLog, (std::vector<std::string> {"over beat", "root beat", "under beat"}));
    gLog.clear();
    hidden->SetInvisibleBeats(1);
    static_cast<void>(root.SetWanted(CElement::kStopsHeartbeat, 0));
    ASSERT_EQ(root.Heartbeat(C2iVector()), 0);
    EXPECT_EQ(gLog, (std::vector<std::string> {"hidden beat", "over beat", "root beat", "under beat"}));
    gLog.clear();
    static_cast<void>(root.SetWanted(CElement::kStopsHeartbeat, 1));
    ASSERT_EQ(root.Heartbeat(C2iVector()), 0);
    EXPECT_EQ(gLog, (std::vector<std::string> {"root beat"}));
}

TEST_F(ElementEventsTest, CustomMessagesAndTheirStops)
{
    CElement root(CElemCreate(CiRect(0, 0, 100, 100), 1, 1, 0, "root"));
    CElement* hidden = Child(root, "hidden", CiRect(0, 0, 10, 10), 20, 0);
    static_cast<void>(hidden->SetWanted(CElement::kWantsCustom, 1));
    hidden->SetCustom(Custom);
    root.SetCustom(Custom);
    CElement* hit = nullptr;
    const CCFEntryParms parms(0, 42);
    // Being invisible doesn't keep "hidden" from the message, and it is reached before the root
    // because its priority is 20.
    ASSERT_EQ(root.Custom(hit, C2iVector(), parms), 0);
    EXPECT_EQ(gLog, (std::vector<std::string> {"hidden custom 42", "root custom 42"}));
    gLog.clear();
    // CustomMsg() addresses this one element and doesn't walk to the children.
    ASSERT_EQ(root.CustomMsg(parms), 0);
    EXPECT_EQ(gLog, (std::vector<std::string> {"root custom 42"}));
    gLog.clear();
    static_cast<void>(root.SetWanted(CElement::kStopsCustom, 1));
    ASSERT_EQ(root.Custom(hit, C2iVector(), parms), 0);
    EXPECT_EQ(gLog, (std::vector<std::string> {"root custom 42"}));
}

TEST_F(ElementEventsTest, LinkPathsBetweenElements)
{
    CElement root(CElemCreate(CiRect(), 1, 1, 0, "root"));
    CElement* a = Child(root, "a", CiRect(), 1);
    CElement* b = Child(root, "b", CiRect(), 2);
    CElement* a1 = Child(*a, "a1", CiRect(), 1);
    CElement* b1 = Child(*b, "b1", CiRect(), 1);
    // The root of a tree of its own, so no path can join it to the others.
    CElement loner(CElemCreate(CiRect(), 1, 1, 0, "loner"));
    struct Case {
        const CElement* from;
        const CElement* to;
        int32_t result;
        std::string path;
    };
    // Each leading bar goes up one level, and the later bars separate names on the way down. From
    // a1 to b1, "||b|b1" climbs past a to the root, then goes down through b to b1. A path
    // straight down starts with a name, and one straight up is bars alone.
    const Case cases[] = {
        {a, b, 0, "|b"},
        {a, a1, 0, "a1"},
        {a1, a, 0, "|"},
        {&root, a1, 0, "a|a1"},
        {a1, &root, 0, "||"},
        {a1, b1, 0, "||b|b1"},
        {a, a, kErrParam, "<none>"},
        {a, &loner, kErrParam, "<none>"},
        {&loner, &root, kErrParam, "<none>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        CMemBlock* block = nullptr;
        EXPECT_EQ(CElement::MakeLinkPath(block, c.from, c.to), c.result);
        EXPECT_EQ(Text(block), c.path);
        // No block is made for an element to itself or for two separate trees, so the way back is
        // tried only where a path exists.
        if (block) {
            // The path leads back to the element.
            CElement* found = nullptr;
            EXPECT_EQ(CElement::ResolveLink(const_cast<CElement*>(c.from), block, found), 0);
            EXPECT_EQ(found, c.to);
        }
        // The caller owns the block, and deleting null does nothing.
        delete block;
    }
}

TEST_F(ElementEventsTest, LongLinkPathsAreBuiltWhole)
{
    // Deeper than the 8,192 bytes one shared buffer held: 300 levels of 31-character names.
    CElement root(CElemCreate(CiRect(), 1, 1, 0, "root"));
    CElement* deepest = &root;
    std::string expected;
    for (int i = 0; i < 300; ++i) {
        std::string name = std::to_string(i);
        // Pads the number to 31 characters, so the names are all different and equally long. 300
        // names and 299 bars make 9,599 characters, more than the 8,192 checked below.
        name.resize(31, 'x');
        deepest = Child(*deepest, name.c_str(), CiRect(), 1);
        expected += (i ? "|" : "") + name;
    }
    CMemBlock* down = nullptr;
    ASSERT_EQ(CElement::MakeLinkPath(down, &root, deepest), 0);
    EXPECT_GT(down->Size(), 8192u);
    EXPECT_EQ(Text(down), expected);
    CMemBlock* up = nullptr;
    ASSERT_EQ(CElement::MakeLinkPath(up, deepest, &root), 0);
    EXPECT_EQ(Text(up), std::string(300, '|'));
    // The first path is compared again after the second was built, which shows that the two blocks
    // don't share storage.
    EXPECT_EQ(Text(down), expected);
    delete up;
    ASSERT_EQ(root.SetLink(deepest), 0);
    CElement* target = nullptr;
    // Resetting first makes LinkTarget() find the element again through the stored path, all 300
    // levels of it.
    ASSERT_EQ(root.ResetLinkTarget(), 0);
    ASSERT_EQ(root.LinkTarget(target), 0);
    EXPECT_EQ(target, deepest);
    delete down;
}

TEST_F(ElementEventsTest, LinksSendToTheirTargets)
{
    CElement root(CElemCreate(CiRect(), 1, 1, 0, "root"));
    CElement* a = Child(root, "a", CiRect(), 1);
    CElement* b = Child(root, "b", CiRect(), 2);
    b->SetCustom(Custom);
    const CCFEntryParms parms(0, 7);
    // Without a link there is nobody to send to, and that counts as success.
    EXPECT_EQ(a->TargetMsg(parms), 0);
    EXPECT_TRUE(gLog.empty());

    ASSERT_EQ(a->SetLink(b), 0);
    // The link is kept as a path relative to its owner: up from a to the root, then down to b.
    EXPECT_EQ(Text(a->Link()), "|b");
    ASSERT_EQ(a->TargetMsg(parms), 0);
    EXPECT_EQ(gLog, (std::vector<std::string> {"b custom 7"}));

    // A path resolved later; a bad one answers on every use and keeps no target.
    ASSERT_EQ(a->SetLink("|c", 0), 0);
    // Starts out non-null, so the check below shows that a failed lookup clears it.
    CElement* target = b;
    EXPECT_EQ(a->LinkTarget(target), kErrNotFound);
    EXPECT_EQ(target, nullptr);
    Child(root, "c", CiRect(), 3);
    // The same link works once "c" exists, so the earlier failure was not remembered.
    EXPECT_EQ(a->LinkTarget(target), 0);
    EXPECT_STREQ(target->Name(), "c");
    EXPECT_EQ(a->SetLink("", 1), kErrNotFound);
    // A null path removes the link and is no error. The cast picks the overload, since a bare null
    // would fit the text and the element version alike.
    EXPECT_EQ(a->SetLink(static_cast<const char*>(nullptr), 1), 0);
    EXPECT_EQ(a->Link(), nullptr);
    // Sets a link again, so that the null element on the following line has something to remove.
    EXPECT_EQ(a->SetLink("|b", 1), 0);
    EXPECT_EQ(a->SetLink(static_cast<CElement*>(nullptr)), 0);
    EXPECT_EQ(a->Link(), nullptr);
}

TEST_F(ElementEventsTest, LinksFromTextLists)
{
    auto env = Open("links.dat");
    ASSERT_TRUE(env->IsValid());
    ASSERT_EQ(Store(env.get(), CResRef(kCIxTextResType, "paths"), IxTextList({"|b", "|a"})), 0);
    CElement root(CElemCreate(CiRect(), 1, 1, 0, "root"));
    CElement* a = Child(root, "a", CiRect(), 1);
    CElement* b = Child(root, "b", CiRect(), 2);
    // Entries count from 0, so 1 picks "|a", which leads from b up to the root and down to a.
    ASSERT_EQ(b->SetLink(env.get(), "paths", 1, 1), 0);
    CElement* target = nullptr;
    ASSERT_EQ(b->LinkTarget(target), 0);
    EXPECT_EQ(target, a);
    EXPECT_NE(a->SetLink(env.get(), "missing", 0, 1), 0);
    EXPECT_EQ(a->Link(), nullptr);
    // Gives a a link first, so the next check shows that a failed load clears the old link and
    // doesn't leave it standing.
    ASSERT_EQ(a->SetLink("|b", 0), 0);
    // The list has entries 0 and 1, so 2 is just past its end.
    EXPECT_NE(a->SetLink(env.get(), "paths", 2, 1), 0);
    EXPECT_EQ(a->Link(), nullptr);
}
