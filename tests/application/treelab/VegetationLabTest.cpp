// The vegetation lab: its tree in "TreeLab.dat", the first page's ordered pairs and what they store,
// the controls that store nothing, the tabs, "ok" and "cancel" with the remembered tab, and where a
// message no control takes ends.
#include "framework/elements/ElSystem.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/ResultCodes.h"
#include "tests/application/treelab/VegetationLabFixture.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// Used for angles put straight into the parameters. The conversion below has a slightly smaller
// pi, so the two are not interchangeable where doubles are compared exactly.
constexpr double kPi = 3.14159265358979323846;

// Degrees as the lab stores them.
double Radians(double degrees)
{
    // The tests compare stored angles with exact equality, so these constants and the order of the
    // products matter: 80 degrees gives about 1.396, and a more accurate pi would differ in the
    // late digits and fail.
    return degrees * 3.141592637 * 0.005555555555555556;
}

// The element names are split by how they are tested: names in the slider lists must have a bar, a
// text and a back part and can take a typed value, while the others are only looked up and sent
// plain commands.
const char* const kTrunkBranches[] = {"distribution 1", "distribution 2", "twistiness 1", "twistiness 2",
    "recursion intensity", "recursion amount", "thickness trunk", "thickness branches", "branch angle min",
    "branch angle max", "gravity slider"};
const char* const kLeavesFlowers[]
    = {"leaf shape 1", "leaf shape 2", "leaf shape size", "leaf shape variation", "leaf nb flower",
        "leaf nb leaflets", "slider 1", "slider 2", "slider 3", "slider 4"};
const char* const kTextureSliders[]
    = {"leaves variation", "leaves variation 2", "branches variation", "branches variation 2"};
const char* const kTextureOthers[] = {"cloud s plus turbulence", "cloud s minus turbulence",
    "cloud s plus complexity", "cloud s minus complexity", "cloud c plus turbulence",
    "cloud c minus turbulence", "cloud c plus complexity", "cloud c minus complexity",
    "cloud color 0 stratus", "cloud color 1 stratus", "cloud color 2 stratus", "cloud color 0 cumulus",
    "cloud color 1 cumulus", "cloud color 2 cumulus", "leaves randomize texture",
    "branches randomize texture", "cloud preview stratus"};

// Shared between the callback, which is a plain function without room for state, and the last
// test, which sets it to zero before each message.
int gCustomCalls = 0;

// Stands in as the root element's custom function. It touches none of its arguments; its answer of
// 77 is merely recognisable, so a test can tell that the result came from here.
int32_t CountCustom(CElement*, CElement*&, const C2iVector&, const CCFEntryParms&)
{
    ++gCustomCalls;
    return 77;
}

} // namespace

TEST_F(VegetationLabTest, TheTreeHoldsEveryElementWhereTheLabFindsIt)
{
    for (const char* name : {"tab 1", "tab 2", "tab 3", "time controls"})
        EXPECT_NE(Find(name), nullptr) << name;
    // The containers are children of the root, each holding its page's controls and their parts.
    CElSystem* system = lab->HoElement()->Descendency();
    // The root's system is used for the container lookups below, so the test cannot go on without
    // it.
    ASSERT_NE(system, nullptr);
    struct SPage {
        const char* container;
        std::vector<const char*> sliders;
        std::vector<const char*> others;
    };
    const SPage pages[] = {
        {"tab 1 container", {std::begin(kTrunkBranches), std::end(kTrunkBranches)}, {"shadow check"}},
        {"tab 2 container", {std::begin(kLeavesFlowers), std::end(kLeavesFlowers)}, {}},
        {"tab 3 container", {std::begin(kTextureSliders), std::end(kTextureSliders)},
            {std::begin(kTextureOthers), std::end(kTextureOthers)}},
    };
    // Same order as the table above, because one index picks both the expected container and the
    // page attached to it.
    CDlgPage* attached[] = {&lab->TrunkBranchesPage(), &lab->LeavesFlowersPage(), &lab->TexturePage()};
    for (int i = 0; i < 3; ++i) {
        CElement* container = nullptr;
        ASSERT_EQ(system->FindByName(pages[i].container, container), 0) << pages[i].container;
        // Finding the container is not enough: the page has to be attached to that very element
        // and to this lab as its canvas, or it would work on other controls than those shown.
        EXPECT_EQ(attached[i]->PageElement(), container);
        EXPECT_EQ(attached[i]->Canvas(), lab.get());
        for (const char* name : pages[i].sliders) {
            CElement* slider = FindChildElement(container, name);
            ASSERT_NE(slider, nullptr) << name;
            // A slider is itself a small tree, so its parts are searched beneath it and not
            // beneath the container, where another slider's parts would match as well.
            for (const char* part : {CSliderCtrl::kBarName, CSliderCtrl::kTextName, CSliderCtrl::kBackName})
                EXPECT_NE(FindChildElement(slider, part), nullptr) << name << " " << part;
        }
        for (const char* name : pages[i].others)
            EXPECT_NE(FindChildElement(container, name), nullptr) << name;
    }
    // The preview has an image to draw into.
    CImElement* preview
        = CImElement::Cast(FindChildElement(Find("tab 3 container"), "cloud preview stratus"));
    ASSERT_NE(preview, nullptr);
    EXPECT_NE(preview->Image(), nullptr);
    // The strip lies at the foot of the lab.
    const CiRect strip = Find("time controls")->Location();
    // Checks a margin of 8 under the strip; the next line checks that the strip starts no higher
    // than the bottom of the first page's container, so the two do not overlap.
    EXPECT_EQ(strip.bottom, lab->HoElement()->Location().bottom - 8);
    EXPECT_GE(strip.top, Find("tab 1 container")->Location().bottom);
}

TEST_F(VegetationLabTest, LoadingShowsTheAnglesInDegreesAndTheCounts)
{
    // The shared parameters have to be filled before opening, because opening is what loads them
    // into the lab. A quarter and a third of pi should then appear as 45 and 60 degrees.
    VegetationParameters().SetBranchAngles(kPi / 4, kPi / 3);
    VegetationParameters().SetBranchesPerSegment(2, 5);
    Open();
    CVegTrunkBranchesPage& page = lab->TrunkBranchesPage();
    // The page edits the lab's working copy, not the shared parameters; that is what lets "cancel"
    // drop the changes.
    EXPECT_EQ(page.Parameters(), &lab->WorkingParameters());
    EXPECT_EQ(page.Slider(CVegTrunkBranchesPage::kAngleMin).Value(), 45.0f);
    EXPECT_EQ(page.Slider(CVegTrunkBranchesPage::kAngleMax).Value(), 60.0f);
    EXPECT_EQ(page.Slider(CVegTrunkBranchesPage::kAngleMin).Maximum(), 180.0f);
    EXPECT_EQ(page.Slider(CVegTrunkBranchesPage::kDistribution1).Value(), 2.0f);
    EXPECT_EQ(page.Slider(CVegTrunkBranchesPage::kDistribution2).Value(), 5.0f);
    EXPECT_EQ(page.Slider(CVegTrunkBranchesPage::kDistribution2).Maximum(), 30.0f);
    // These sliders start at 0 whatever the loaded angles and counts are, yet still need their
    // range of 30 to accept a typed value.
    for (int32_t id : {CVegTrunkBranchesPage::kThicknessBranches, CVegTrunkBranchesPage::kRecursionIntensity,
             CVegTrunkBranchesPage::kRecursionAmount}) {
        EXPECT_EQ(page.Slider(id).Value(), 0.0f) << id;
        EXPECT_EQ(page.Slider(id).Maximum(), 30.0f) << id;
    }
    // The cast gives null both for a missing element and for one that is not text, so the next
    // check covers both. The string shows a whole number without decimals.
    auto* text = dynamic_cast<CTxElement*>(
        FindChildElement(FindChildElement(Find("tab 1 container"), "branch angle min"), "slider text"));
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text->TxString(), "45");
}

TEST_F(VegetationLabTest, EachPairStaysOrderedAndTheAnglesAndCountsAreStored)
{
    VegetationParameters().SetBranchAngles(kPi / 4, kPi / 3);
    VegetationParameters().SetBranchesPerSegment(2, 5);
    Open();
    CVegTrunkBranchesPage& page = lab->TrunkBranchesPage();
    // These helpers read the slider and the working parameters afresh on each call, so what is
    // shown and what is stored can be compared separately after every typed value.
    const auto value = [&](int32_t id) { return page.Slider(id).Value(); };
    const auto counts = [&] {
        int32_t min = 0;
        int32_t max = 0;
        lab->WorkingParameters().BranchesPerSegment(min, max);
        return std::pair(min, max);
    };
    const auto angles = [&] {
        double min = 0;
        double max = 0;
        lab->WorkingParameters().BranchAngles(min, max);
        return std::pair(min, max);
    };

    // "distribution 1" at 7 raises "distribution 2" from 5; both are stored, the fraction dropped.
    EXPECT_EQ(Type("distribution 1", 7.0), kUITaken);
    EXPECT_EQ(value(CVegTrunkBranchesPage::kDistribution2), 7.0f);
    EXPECT_EQ(counts(), std::pair(7, 7));
    // The first slider already lies below 9.75 and stays at 7. The count is cut to 9, not rounded
    // to 10.
    EXPECT_EQ(Type("distribution 2", 9.75), kUITaken);
    EXPECT_EQ(value(CVegTrunkBranchesPage::kDistribution1), 7.0f);
    EXPECT_EQ(counts(), std::pair(7, 9));
    // "distribution 2" below the first lowers it.
    EXPECT_EQ(Type("distribution 2", 3.0), kUITaken);
    EXPECT_EQ(value(CVegTrunkBranchesPage::kDistribution1), 3.0f);
    EXPECT_EQ(counts(), std::pair(3, 3));

    // "branch angle min" above the max carries it along: equal angles.
    EXPECT_EQ(Type("branch angle min", 80.0), kUITaken);
    EXPECT_EQ(value(CVegTrunkBranchesPage::kAngleMax), 80.0f);
    EXPECT_EQ(angles(), std::pair(Radians(80), Radians(80)));
    // Equal values leave the other alone; below the min, the max lowers it.
    EXPECT_EQ(Type("branch angle max", 80.0), kUITaken);
    // Unchanged because 80 does not lie below 80; the next value, 30, does, and pulls the minimum
    // down with it.
    EXPECT_EQ(value(CVegTrunkBranchesPage::kAngleMin), 80.0f);
    EXPECT_EQ(Type("branch angle max", 30.0), kUITaken);
    EXPECT_EQ(value(CVegTrunkBranchesPage::kAngleMin), 30.0f);
    EXPECT_EQ(angles(), std::pair(Radians(30), Radians(30)));
    // Moving the maximum away from the minimum leaves the minimum at 30, so a pair joined by an
    // earlier step can be opened again.
    EXPECT_EQ(Type("branch angle max", 100.0), kUITaken);
    EXPECT_EQ(angles(), std::pair(Radians(30), Radians(100)));

    // The recursion pair keeps its order and stores nothing.
    const C3dTreeParms before(lab->WorkingParameters());
    EXPECT_EQ(Type("recursion intensity", 12.0), kUITaken);
    EXPECT_EQ(value(CVegTrunkBranchesPage::kRecursionAmount), 12.0f);
    EXPECT_EQ(Type("recursion amount", 4.0), kUITaken);
    EXPECT_EQ(value(CVegTrunkBranchesPage::kRecursionIntensity), 4.0f);
    EXPECT_EQ(lab->WorkingParameters().IsEqual(before), 1);
    // Nothing reaches the shared parameters before "ok".
    double min = 0;
    double max = 0;
    // Exact equality holds because the shared angle was never turned into degrees and back.
    VegetationParameters().BranchAngles(min, max);
    EXPECT_EQ(min, kPi / 4);
}

TEST_F(VegetationLabTest, ControlsThatStoreNothingLeaveTheParametersUnchanged)
{
    Open();
    const C3dTreeParms before(lab->WorkingParameters());
    struct SCase {
        int32_t tab;
        const char* name;
        bool slider;
    };
    std::vector<SCase> cases = {{0, "twistiness 1", true}, {0, "thickness trunk", true},
        {0, "gravity slider", true}, {0, "thickness branches", true}, {0, "shadow check", false}};
    for (const char* name : kLeavesFlowers)
        cases.push_back({1, name, true});
    for (const char* name : kTextureSliders)
        cases.push_back({2, name, true});
    for (const char* name : kTextureOthers)
        cases.push_back({2, name, false});
    for (const SCase& c : cases) {
        // The page holding the control is selected first, since a message is handled according to
        // the current tab.
        lab->SelectTab(c.tab);
        if (c.slider)
            EXPECT_EQ(Type(c.name, 17.0), kUITaken) << c.name;
        else
            EXPECT_NE(Send(c.name), kUITaken) << c.name;
        // A colour button takes only a finished pick.
        CUIMessage picked(4, c.name, nullptr, "Vegetation Lab", 0);
        // The pick carries its colour in the first data field. It is sent to every control,
        // sliders included, and the answer is ignored, as only the parameters matter here.
        picked.m_data[0] = 0x00336699;
        static_cast<void>(lab->HandleUIMessage(picked));
        EXPECT_EQ(lab->WorkingParameters().IsEqual(before), 1) << c.name;
    }
    // The sliders did take the values.
    lab->SelectTab(1);
    // Guards against an empty success: had the sliders ignored the typed 17, the parameters would
    // have stayed unchanged too. The texture page is read while another tab is selected, so its
    // values outlive the switch.
    EXPECT_EQ(lab->LeavesFlowersPage().Slider(0).Value(), 17.0f);
    EXPECT_EQ(lab->TexturePage().Slider(3).Value(), 17.0f);
}

TEST_F(VegetationLabTest, OkWritesBackCancelDoesNotAndBothRememberTheTab)
{
    struct SCase {
        const char* button;
        bool applied;
    };
    for (const SCase& c : {SCase {"ok", true}, SCase {"cancel", false}}) {
        // Both cases share one lab and one set of shared parameters. Without this reset, "cancel"
        // would start from the 7 and 7 that "ok" wrote and from the third tab.
        VegetationParameters() = C3dTreeParms();
        VegetationParameters().SetBranchesPerSegment(2, 5);
        VegetationRememberedTab() = 0;
        Open();
        // Taken after opening, so the level includes the lab's own, and closing has to bring it
        // down by exactly one.
        const int32_t level = manager->CmdFunction().ModalityLevel();
        EXPECT_EQ(Type("distribution 1", 7.0), kUITaken);
        EXPECT_EQ(Send("tab 3"), kUITaken);
        EXPECT_EQ(lab->CurrentTab(), 2);
        // A name the strip's group does not close with changes nothing.
        EXPECT_EQ(
            lab->HandleCloseMessage(CUIMessage(CUIMessage::kCommand, "play", nullptr, "time controls", 0)),
            1);
        // The closing buttons are sent under the strip's group, not the lab's default one, and
        // answer 0 where an ordinary control answers that it took the message.
        EXPECT_EQ(Send(c.button, "time controls"), 0) << c.button;
        EXPECT_EQ(lab->Visible(), 0) << c.button;
        EXPECT_EQ(manager->CmdFunction().ModalityLevel(), level - 1) << c.button;
        EXPECT_EQ(VegetationRememberedTab(), 2) << c.button;
        int32_t min = 0;
        int32_t max = 0;
        VegetationParameters().BranchesPerSegment(min, max);
        // Typing 7 into the first slider raises the pair from 2 and 5 to 7 and 7. "ok" copies that
        // to the shared parameters; "cancel" leaves 2 and 5. The tab is remembered either way.
        EXPECT_EQ(std::pair(min, max), c.applied ? std::pair(7, 7) : std::pair(2, 5)) << c.button;
        // Loading again selects the remembered tab and shows the shared values.
        lab->LoadParameters();
        EXPECT_EQ(lab->CurrentTab(), 2);
        EXPECT_EQ(lab->CurrentPage(), &lab->TexturePage());
        // After "cancel" the slider has to fall back from the typed 7 to the shared 5, so loading
        // must replace the leftover working values.
        EXPECT_EQ(lab->TrunkBranchesPage().Slider(CVegTrunkBranchesPage::kDistribution2).Value(),
            c.applied ? 7.0f : 5.0f);
    }
    // A hidden lab takes nothing.
    EXPECT_EQ(Send("tab 1"), 0);
    EXPECT_EQ(lab->CurrentTab(), 2);
}

TEST_F(VegetationLabTest, TabsShowOnePageAndLightTheirTab)
{
    Open();
    CDlgPage* pages[] = {&lab->TrunkBranchesPage(), &lab->LeavesFlowersPage(), &lab->TexturePage()};
    for (int32_t tab = 0; tab < 3; ++tab) {
        // Element names count from 1 and tab indices from 0, so index 0 sends "tab 1".
        const std::string name = "tab " + std::to_string(tab + 1);
        EXPECT_EQ(Send(name.c_str()), kUITaken);
        EXPECT_EQ(lab->CurrentTab(), tab);
        EXPECT_EQ(lab->CurrentPage(), pages[tab]);
        for (int32_t i = 0; i < 3; ++i) {
            EXPECT_EQ(pages[i]->PageElement()->Visible(), i == tab ? 1 : 0) << tab << " " << i;
            // A tab is lit through its image's opacity, 1 for the current tab and 0 for the rest,
            // while its page is switched through visibility. Both have to change together.
            EXPECT_EQ(CImElement::Cast(lab->TabElement(i))->ImOpacity(), i == tab ? 1.0f : 0.0f)
                << tab << " " << i;
        }
    }
    // Any other tab hides every page, dims every tab and keeps the current page.
    lab->SelectTab(3);
    EXPECT_EQ(lab->CurrentTab(), 3);
    // The third page was the last one selected in the loop and stays current although it is
    // hidden, so after such a call the current tab and the current page no longer correspond.
    EXPECT_EQ(lab->CurrentPage(), pages[2]);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(pages[i]->PageElement()->Visible(), 0) << i;
        EXPECT_EQ(CImElement::Cast(lab->TabElement(i))->ImOpacity(), 0.0f) << i;
    }
}

TEST_F(VegetationLabTest, AMessageNoControlTakesStopsAtPagesTwoAndThreeAndReachesTheCanvasFromPageOne)
{
    Open();
    // Installed on the root element, where a message arrives only if the page passes it on to the
    // canvas.
    lab->HoElement()->SetCustom(&CountCustom);
    struct SCase {
        int32_t tab;
        int32_t answer;
        int calls;
    };
    // On the first tab the callback runs once and its 77 comes back unchanged as the lab's answer.
    // On the other two the message ends in the page: the answer is 0 and the callback is not
    // called.
    for (const SCase& c : {SCase {0, 77, 1}, SCase {1, 0, 0}, SCase {2, 0, 0}}) {
        // Reset for each case, or the call counted on the first tab would still show on the second
        // and third.
        gCustomCalls = 0;
        lab->SelectTab(c.tab);
        CUIMessage message(CUIMessage::kCommand, "nobody's", nullptr, "Vegetation Lab", 0);
        message.m_point1 = C2iVector(2, 2);
        EXPECT_EQ(lab->HandleUIMessage(message), c.answer) << c.tab;
        EXPECT_EQ(gCustomCalls, c.calls) << c.tab;
    }
}
