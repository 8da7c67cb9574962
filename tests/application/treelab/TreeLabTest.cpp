// The tree lab on trees of the document window: its resources, the controls loaded at opening, the
// memory dots, the editing run on the heartbeat (a held button, an unchanged set, a cancelled
// generation), several selected trees, and what "ok" and "cancel" keep and give back.
#include "application/materials/material/3dMaterial.h"
#include "application/objects/primitives/3dSphere.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/shell/DocWindow.h"
#include "application/terrain/leaf/LeafShapeList.h"
#include "application/terrain/tree/3dTreeData.h"
#include "application/ui/Menu.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/Image.h"
#include "framework/spool/IxText.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/Platform.h"
#include "platform/WindowSystem.h"
#include "tests/application/treelab/TreeLabFixture.h"

#include <cstring>

namespace {

using M = CTreeLabMapping;

// The placement as stored: both matrices and the own and offset components.
std::vector<double> PlacementWords(const C3dObject& object)
{
    const CTransformation& t = object.Placement();
    // The result is a flat list of 50 doubles: 12 from each of the two matrices, then for the own
    // and the offset components nine from the three vectors and four from the rotation. Tests
    // compare two such lists with ==, so a placement that comes back with the slightest rounding
    // difference counts as changed.
    std::vector<double> words(t.OwnMatrix().m, t.OwnMatrix().m + 12);
    words.insert(words.end(), t.OffsetMatrix().m, t.OffsetMatrix().m + 12);
    for (const CTransformation::SComp* c : {&t.OwnComps(), &t.OffsetComps()}) {
        for (const C3dVector* v : {&c->location.position, &c->scale, &c->shear})
            words.insert(words.end(), {v->x, v->y, v->z});
        words.insert(words.end(), {c->rotation.w, c->rotation.x, c->rotation.y, c->rotation.z});
    }
    return words;
}

bool Selected(CRadioButton& radio)
{
    return radio.HasStyle(CUIControl::kStyleSelected);
}

} // namespace

// No tree is opened here, so the dots and slider limits checked at the end are those the lab has
// before it edits anything.
TEST_F(TreeLabTest, TheResourceHoldsEveryNamedElementMenuAndText)
{
    // These strings are lookup keys and must match the resource to the letter, spellings such as
    // "trunck" included. The loop below uses EXPECT, so one run reports each missing name instead
    // of stopping at the first.
    const char* names[]
        = {"branches per segment", "segments slider", "trunk thickness slider", "branch thickness slider",
            "distribution slider", "g intensity slider", "scale slider", "nb leaves slider",
            "f intensity slider", "branchstartangle", "branchendangle", "stacked radio", "staggered radio",
            "spiral radio", "bunched radio", "coniferous radio", "trunck uniform radio", "trunck image radio",
            "trunck material radio", "leaf uniform radio", "leaf image radio", "leaf material radio",
            "bt uniform color", "f uniform color", "def memory dot", "memory dot 1", "memory dot 2",
            "memory dot 3", "memory dot 4", "memory dot 5", "memory dot 6", "shapecombo", "tree shape combo",
            "ok", "cancel", "trunck image button", "trunck material button", "leaf image button",
            "leaf material button", "tree preview", "tree preview options", "tree preview presets"};
    for (const char* name : names)
        EXPECT_NE(Find(name), nullptr) << name;
    EXPECT_STREQ(lab->DefaultPresetText(), "Default Tree");
    CMenu* menu = nullptr;
    // The menu is created for this test alone and deleted below. The ASSERT guards the pointer,
    // since the position checks would otherwise go through null; those are EXPECTs, so a failed
    // one still reaches the delete.
    ASSERT_EQ(CMenu::CreateMenuFromRes(env, CTreeLab::kPreviewMenu, menu, lab->DestWindow()), 0);
    EXPECT_GT(menu->ItemPosition(CPreviewObject::kRayTraced), 0);
    EXPECT_GT(menu->ItemPosition(CPreviewObject::kWireframe), 0);
    delete menu;
    // The default dot is lit from the start; the other dots are empty and store at their first click.
    EXPECT_EQ(lab->Dot(0).State(), CUIMemoryDot::kLit);
    // The loop starts at 1 because dot 0 is the default dot, lit and already holding a set.
    for (int32_t i = 1; i < CTreeLab::kMemorySets; ++i) {
        EXPECT_EQ(lab->Dot(i).State(), CUIMemoryDot::kEmpty);
        EXPECT_TRUE(lab->StoresNextClick(i));
    }
    EXPECT_EQ(lab->DoubleSlider(M::kBranchesPerSegment).SecondMaximum(), M::kBranchesSecondCap);
    EXPECT_EQ(lab->DoubleSlider(M::kBranchesPerSegment).Maximum(), 20);
}

TEST_F(TreeLabTest, OpeningLoadsTheTreesParametersAndBothSourcesShowMaterial)
{
    C3dTree* tree = NewTree();
    ASSERT_NE(tree, nullptr);
    OpenOn(tree);
    ASSERT_NE(tree->TreeParms(), nullptr);
    EXPECT_EQ(lab->Working().IsEqual(*tree->TreeParms()), 1);
    // The expected positions come from the same mapping the lab is built on, so this checks that
    // the values reach the controls, not that the conversion itself is right.
    const M::SValues v = M::LoadValues(*tree->TreeParms());
    EXPECT_EQ(lab->Slider(M::kGravity).Value(), v.gravity);
    EXPECT_EQ(lab->DoubleSlider(M::kSegments).Value(), v.segments);
    EXPECT_EQ(lab->DoubleSlider(M::kSegments).SecondValue(), v.segmentsSecond);
    EXPECT_EQ(lab->Slider(M::kStartAngle).Value(), v.startAngle);
    EXPECT_TRUE(Selected(lab->Radio(M::kTrunkMaterial)));
    EXPECT_TRUE(Selected(lab->Radio(M::kLeafMaterial)));
    // A source chosen before is shown as "material" again after every loading.
    lab->Radio(M::kTrunkMaterial).RemoveStyle(CUIControl::kStyleSelected);
    lab->Radio(M::kTrunkUniform).AddStyle(CUIControl::kStyleSelected);
    // No click is made, so the radios' styles have to be changed by hand before the toggle is
    // reported.
    ASSERT_EQ(lab->OnControl(lab->Radio(M::kTrunkUniform), CUIControl::kToggled), 0);
    EXPECT_EQ(lab->TrunkSource(), CTreeLab::kSourceUniform);
    // The set passed in is the one already being worked on, so no parameter changes; what is under
    // test is that loading by itself resets the source and moves the selected style back.
    lab->LoadControls(lab->Working());
    EXPECT_EQ(lab->TrunkSource(), CTreeLab::kSourceMaterial);
    EXPECT_TRUE(Selected(lab->Radio(M::kTrunkMaterial)));
    EXPECT_FALSE(Selected(lab->Radio(M::kTrunkUniform)));
    EXPECT_TRUE(Selected(lab->Radio(M::kLeafMaterial)));
    // A formation outside the five buttons selects none of them.
    C3dTreeParms odd = lab->Working();
    // The button index is the formation less 3: 5 gives button 2 and 3 gives button 0, while 2
    // gives -1 and 9 gives 6, both outside the five. The order matters: 2 follows 5, so the button
    // selected by 5 has to be cleared again. With chosen at -1 the comparison below is false for
    // each button.
    for (const auto& [formation, chosen] : {std::pair {9, -1}, {5, 2}, {2, -1}, {3, 0}}) {
        odd.m_LeafFormation = formation;
        lab->LoadControls(odd);
        for (int32_t i = 0; i < M::kFormations; ++i)
            EXPECT_EQ(Selected(lab->Radio(M::kStacked + i)), i == chosen) << formation << " " << i;
    }
}

// No Beat is called in this test, so its checks concern the working set, the controls and the
// dots, not a regrown tree.
TEST_F(TreeLabTest, MemoryDotsStoreAtTheirFirstClickAndRecallLater)
{
    C3dTree* tree = NewTree();
    ASSERT_NE(tree, nullptr);
    OpenOn(tree);
    CUIMemoryDot& dot = lab->Dot(1);
    ASSERT_EQ(dot.Press(), 0);
    EXPECT_EQ(dot.State(), CUIMemoryDot::kLit);
    EXPECT_FALSE(lab->StoresNextClick(1));
    EXPECT_EQ(lab->MemorySet(1).IsEqual(lab->Working()), 1);
    // Taken as a plain number, because the working set is overwritten by the slider before the
    // recall.
    const double stored = lab->Working().m_Gravity;
    ASSERT_EQ(Type("g intensity slider", 90), kUITaken);
    // The product is formed in float and then widened, giving about 0.89999998. Comparing with the
    // double 0.9 would fail.
    EXPECT_EQ(lab->Working().m_Gravity, double(90.0f * 0.01f));
    // The dot still holds its set but no longer matches the working one, so it goes dim rather
    // than empty.
    EXPECT_EQ(dot.State(), CUIMemoryDot::kDim);
    // The second click recalls the stored set.
    ASSERT_EQ(dot.Press(), 0);
    EXPECT_EQ(lab->Working().m_Gravity, stored);
    // The way back goes in the other order: the stored double is multiplied by 100 first and
    // narrowed to the slider's float last.
    EXPECT_EQ(lab->Slider(M::kGravity).Value(), float(stored * 100));
    EXPECT_TRUE(lab->ChangePending());
    // An Option-click empties the dot: its next click stores the working set again.
    ASSERT_EQ(Type("g intensity slider", 20), kUITaken);
    ASSERT_EQ(dot.Clear(), 0);
    EXPECT_EQ(dot.State(), CUIMemoryDot::kEmpty);
    EXPECT_TRUE(lab->StoresNextClick(1));
    ASSERT_EQ(dot.Press(), 0);
    // The dot must hold the gravity typed just before it was emptied, 20 on the slider and about
    // 0.2 in the set, not the one from its first storing.
    EXPECT_EQ(lab->MemorySet(1).m_Gravity, double(20.0f * 0.01f));
    // The default dot cannot be emptied; its click loads the default set.
    ASSERT_EQ(lab->Dot(0).Clear(), 0);
    EXPECT_NE(lab->Dot(0).State(), CUIMemoryDot::kEmpty);
    ASSERT_EQ(lab->Dot(0).Press(), 0);
    const C3dTreeParms& w = lab->Working();
    // These comparisons are exact. A value such as 0.92 that had passed through a float on its way
    // here would not be equal.
    EXPECT_EQ(w.m_MinBranchAngle, 0.92);
    EXPECT_EQ(w.m_MaxBranchAngle, 1.6);
    EXPECT_EQ(w.m_MinSegments, 10);
    EXPECT_EQ(w.m_MaxSegments, 10);
    EXPECT_EQ(w.m_BranchStartWidth, 0.1);
    EXPECT_EQ(w.m_BranchEndWidth, 0.005);
    EXPECT_EQ(w.m_LeafFormation, 4);
    C3dVector p1, p2, p3, p4;
    // The four points are filled in by the call, so its result is asserted before they are
    // compared.
    ASSERT_TRUE(w.BranchCurve(p1, p2, p3, p4));
    EXPECT_EQ(p1, C3dVector(0, 0.2, 0));
    EXPECT_EQ(p2, C3dVector(0.65, 0.1, 0));
    EXPECT_EQ(p3, C3dVector(0.65, 1.0, 0));
    EXPECT_EQ(p4, C3dVector(0, 1.0, 0));
    ASSERT_NE(w.LeafShapeList(), nullptr);
    EXPECT_STREQ(w.LeafShapeList()->Name(), "Default");
    EXPECT_EQ(lab->Dot(0).State(), CUIMemoryDot::kLit);
    // Lighting the default dot takes the light from dot 1, which keeps its stored set and is
    // therefore dim.
    EXPECT_EQ(dot.State(), CUIMemoryDot::kDim);
    // Formation 4 is the second button, 4 - 3 = 1.
    EXPECT_TRUE(Selected(lab->Radio(M::kStacked + 1)));
}

TEST_F(TreeLabTest, AChangeIsAppliedAtTheHeartbeatOnlyOnceTheButtonIsUp)
{
    C3dTree* tree = NewTree();
    ASSERT_NE(tree, nullptr);
    OpenOn(tree);
    // The tree's body is compared by address throughout: the same pointer means nothing was
    // regrown, a different one means a new body was put in.
    C3dTreeData* before = tree->TreeData();
    px::HeadlessSetKeyDown(px::ButtonKey(0), true);
    ASSERT_EQ(Type("nb leaves slider", 3), kUITaken);
    EXPECT_TRUE(lab->ChangePending());
    Beat();
    // A second heartbeat with the button still down shows that the change is held back by the
    // button, not merely delayed by one beat.
    Beat();
    EXPECT_EQ(lab->Generations(), 0u);
    EXPECT_EQ(tree->TreeData(), before);
    px::HeadlessSetKeyDown(px::ButtonKey(0), false);
    Beat();
    EXPECT_EQ(lab->Generations(), 1u);
    EXPECT_FALSE(lab->ChangePending());
    EXPECT_TRUE(lab->ChangedSinceOpen());
    EXPECT_NE(tree->TreeData(), before);
    // A change that leaves the set as it was grows nothing.
    ASSERT_EQ(Type("nb leaves slider", 3), kUITaken);
    // Typing the same value still raises the pending flag. It is the heartbeat that finds the set
    // unchanged and lowers the flag without starting a generation, so the count stays at 1.
    EXPECT_TRUE(lab->ChangePending());
    Beat();
    EXPECT_EQ(lab->Generations(), 1u);
    EXPECT_FALSE(lab->ChangePending());
    EXPECT_TRUE(told.empty());
}

TEST_F(TreeLabTest, EscapeHeldDuringAGenerationPutsTheSetBackAndTheNextEscapeCancels)
{
    C3dTree* tree = NewTree();
    ASSERT_NE(tree, nullptr);
    OpenOn(tree);
    C3dTreeData* before = tree->TreeData();
    const double gravity = lab->Working().m_Gravity;
    ASSERT_EQ(Type("g intensity slider", 5), kUITaken);
    // The Escape that stops the tree waits in the queue as well.
    sdltest::PushKey(lab->DestWindow(), SDLK_ESCAPE, true);
    // The queued key and the held key are separate inputs and the test needs both: the held state
    // lasts through the whole Beat, while the queued message is what could close the lab
    // afterwards.
    px::HeadlessSetKeyDown(px::kKeyEscape, true);
    Beat();
    px::HeadlessSetKeyDown(px::kKeyEscape, false);
    // A cancelled generation is counted too, so the counter tells how many were started, not how
    // many gave a new tree.
    EXPECT_EQ(lab->Generations(), 1u);
    EXPECT_EQ(tree->TreeData(), before);
    EXPECT_EQ(lab->Working().m_Gravity, gravity);
    EXPECT_EQ(lab->Slider(M::kGravity).Value(), float(gravity * 100));
    EXPECT_FALSE(lab->ChangePending());
    EXPECT_TRUE(told.empty());
    px::Msg msg;
    // The range from key-down to char would catch the queued Escape. Had it been left there, the
    // next dispatch would take it as Cancel and close the lab.
    EXPECT_FALSE(px::PeekMsg(msg, px::kNoWindow, px::kWmKeyDown, px::kWmChar, false));
    ASSERT_TRUE(lab->Visible());
    // The first Escape pressed afterwards is Cancel's.
    sdltest::PushKey(lab->DestWindow(), SDLK_ESCAPE, true);
    sdltest::PushKey(lab->DestWindow(), SDLK_ESCAPE, false);
    // At most four dispatches are made, so a lab that fails to close makes the test fail instead
    // of looping forever.
    for (int32_t i = 0; i < 4 && lab->Visible(); ++i)
        CPlatform::Appl()->Dispatch();
    EXPECT_FALSE(lab->Visible());
    EXPECT_EQ(tree->TreeData(), before);
}

TEST_F(TreeLabTest, FurtherSelectedTreesShareTheResultUpToTheFirstOtherObjectAndCancelGivesThemBack)
{
    C3dTree* first = NewTree();
    C3dTree* second = NewTree();
    C3dTree* third = NewTree();
    ASSERT_TRUE(first && second && third);
    auto* sphere = static_cast<C3dObject*>(C3dSphere::New());
    ASSERT_EQ(Doc().ObjectSystem()->Register(sphere), 0);
    sphere->SetDefaults();
    // The order of these four calls is what the test is about: the sphere stands between the
    // second and the third tree, so sharing has to stop before the third although it is selected
    // as well.
    ASSERT_EQ(Doc().Selection().Add(first, true), 0);
    ASSERT_EQ(Doc().Selection().Add(second, false), 0);
    ASSERT_EQ(Doc().Selection().Add(sphere, false), 0);
    ASSERT_EQ(Doc().Selection().Add(third, false), 0);
    C3dTreeData* secondBefore = second->TreeData();
    C3dTreeData* thirdBefore = third->TreeData();
    OpenOn(first);
    ASSERT_EQ(Type("nb leaves slider", 2), kUITaken);
    Beat();
    ASSERT_EQ(lab->Generations(), 1u);
    // Sharing means the same body object in both trees, not an equal copy.
    EXPECT_EQ(second->TreeData(), first->TreeData());
    EXPECT_EQ(third->TreeData(), thirdBefore);
    ASSERT_EQ(Type("nb leaves slider", 5), kUITaken);
    Beat();
    // A second generation has to move the sharing tree along again, or it would be left with the
    // body of the first one.
    EXPECT_EQ(second->TreeData(), first->TreeData());
    ASSERT_EQ(Click("cancel"), kUITaken);
    // After two generations, Cancel must go back to the body from before the lab was opened, not
    // to the one before the last change.
    EXPECT_EQ(second->TreeData(), secondBefore);
    EXPECT_EQ(third->TreeData(), thirdBefore);
}

TEST_F(TreeLabTest, OkKeepsTheResultAndCancelPutsTreeMaterialsAndPlacementBack)
{
    C3dTree* tree = NewTree();
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(tree->Material(), nullptr);
    ASSERT_NE(tree->LeafMaterial(), nullptr);
    // The bit is set beforehand so that there is something to put back: the lab clears it while
    // open and must set it again on closing, after "cancel" as well as after "ok".
    tree->SetFlags(CTreeLab::kHiddenBit1, true);
    const std::vector<double> placement = PlacementWords(*tree);
    const float trunkRed = tree->Material()->ColorComponent(0).a[0];
    const float leafRed = tree->LeafMaterial()->ColorComponent(0).a[0];
    C3dTreeData* data = tree->TreeData();

    // Only the materials changed: Cancel gives both back.
    OpenOn(tree);
    EXPECT_EQ(tree->Flags() & CTreeLab::kHiddenBit1, 0u);
    for (const int32_t swatch : {M::kTrunkSwatch, M::kLeafSwatch}) {
        lab->Swatch(swatch).SetColor(CImVector(0xFFFF8040u));
        ASSERT_EQ(lab->OnControl(lab->Swatch(swatch), CUIControl::kColourTaken), 0);
    }
    // A colour byte becomes a float by a factor of about 1/255, so the red byte 0xFF gives about
    // 1.
    EXPECT_EQ(tree->Material()->ColorComponent(0).a[0], 255 * 0.003921569f);
    // Component 1 takes a fifth of the chosen colour: 255 / 5 = 51, which is about 0.2 as a float.
    EXPECT_EQ(tree->LeafMaterial()->ColorComponent(1).a[0], 51 * 0.003921569f);
    ASSERT_EQ(Click("cancel"), kUITaken);
    EXPECT_FALSE(lab->Visible());
    EXPECT_EQ(tree->Material()->ColorComponent(0).a[0], trunkRed);
    EXPECT_EQ(tree->LeafMaterial()->ColorComponent(0).a[0], leafRed);
    EXPECT_EQ(tree->TreeData(), data);
    EXPECT_EQ(PlacementWords(*tree), placement);
    EXPECT_NE(tree->Flags() & CTreeLab::kHiddenBit1, 0u);

    // No change: Cancel restores nothing, so a material edited meanwhile stays as it is.
    OpenOn(tree);
    // The material is written directly, without going through the lab, so the lab has no change of
    // its own to undo. If Cancel restored its saved colours regardless, this 0.25 would be lost.
    tree->Material()->ColorComponent(0).a[0] = 0.25f;
    ASSERT_EQ(Click("cancel"), kUITaken);
    EXPECT_EQ(tree->Material()->ColorComponent(0).a[0], 0.25f);
    EXPECT_EQ(PlacementWords(*tree), placement);

    // "ok" with the change still pending grows the tree first and keeps its parameters.
    OpenOn(tree);
    ASSERT_EQ(Type("nb leaves slider", 2), kUITaken);
    ASSERT_EQ(Click("ok"), kUITaken);
    EXPECT_FALSE(lab->Visible());
    // No Beat follows the typing, so this one generation was started by "ok" itself.
    EXPECT_EQ(lab->Generations(), 1u);
    EXPECT_NE(tree->TreeData(), data);
    ASSERT_NE(tree->TreeParms(), nullptr);
    EXPECT_EQ(tree->TreeParms()->m_LeavesPerTwig, 2);
    EXPECT_EQ(PlacementWords(*tree), placement);
    EXPECT_NE(tree->Flags() & CTreeLab::kHiddenBit1, 0u);
}

TEST_F(TreeLabTest, EditingASelectedTreeInTheDocumentWindowOpensTheLab)
{
    C3dTree* tree = NewTree();
    ASSERT_NE(tree, nullptr);
    CDocWindow* window = manager->DocWindow();
    window->SetObjectEditor(CDocWindow::kTreeLab, lab.get());
    // Read before the lab opens, so that the checks below measure the one level it adds and gives
    // back, whatever level the fixture runs at.
    const int32_t level = manager->CmdFunction().ModalityLevel();
    EXPECT_EQ(window->EditSelectedObject(), kUITaken);
    EXPECT_TRUE(lab->Visible());
    EXPECT_EQ(lab->EditedTree(), tree);
    EXPECT_EQ(manager->CmdFunction().ModalityLevel(), level + 1);
    ASSERT_EQ(Click("ok"), kUITaken);
    EXPECT_FALSE(lab->Visible());
    EXPECT_EQ(manager->CmdFunction().ModalityLevel(), level);
    // The window was handed a bare pointer to the lab; it is taken back here so that the window
    // does not keep it after the test.
    window->SetObjectEditor(CDocWindow::kTreeLab, nullptr);
}

TEST_F(TreeLabTest, TheLabCoversTheDesktopWithThePreviewTakingWhatTheLayoutLeaves)
{
    // The layout's size and the places it gives the preview and the buttons.
    constexpr int32_t kWidth = 1000, kHeight = 720;
    C3dTree* tree = NewTree();
    ASSERT_NE(tree, nullptr);
    OpenOn(tree);
    const CiRect desktop = CAppl::Appl()->PelixDesktop();
    // The desktop has to be strictly larger than the layout in both directions, otherwise there
    // would be no extra room for the preview to take.
    ASSERT_GT(desktop.Width(), kWidth);
    ASSERT_GT(desktop.Height(), kHeight);
    const CiRect window = lab->Destination();
    EXPECT_EQ(window, desktop);
    const int32_t w = desktop.Width(), h = desktop.Height();
    EXPECT_EQ(lab->HoElement()->Location(), CiRect(0, 0, h, w));
    // The rectangle's order is top, left, bottom, right. The top left corner is fixed and the
    // other two edges follow the desktop: at 1280 by 1024 this is (44, 520, 828, 1264), a preview
    // 744 wide and 784 high.
    const CiRect preview(44, 520, h - 196, w - 16);
    EXPECT_EQ(lab->PreviewRect(), preview);
    ASSERT_NE(lab->Preview().m_pImage, nullptr);
    EXPECT_EQ(lab->Preview().m_pImage->ActiveArea().Width(), preview.Width());
    EXPECT_EQ(lab->Preview().m_pImage->ActiveArea().Height(), preview.Height());
    // The two preview buttons sit 4 inside the preview's top corners, so "options" moves with the
    // right edge and "presets" stays put. "cancel" and "ok" are measured from the bottom right of
    // the desktop, and the memory dot keeps its layout place.
    const struct {
        const char* name;
        CiRect at;
    } placed[] = {{"tree preview", preview}, {"tree preview options", CiRect(48, w - 88, 66, w - 20)},
        {"tree preview presets", CiRect(48, 524, 66, 592)},
        {"cancel", CiRect(h - 44, w - 224, h - 16, w - 128)}, {"ok", CiRect(h - 44, w - 112, h - 16, w - 16)},
        {"memory dot 1", CiRect(580, 126, 598, 144)}};
    for (const auto& [name, at] : placed)
        EXPECT_EQ(Find(name)->Location(), at) << name;
}

TEST_F(TreeLabTest, ThePreviewFramesTheWholeTree)
{
    C3dTree* tree = NewTree();
    ASSERT_NE(tree, nullptr);
    OpenOn(tree);
    CImage* image = lab->Preview().m_pImage;
    ASSERT_NE(image, nullptr);
    const CiRect area = image->ActiveArea();
    const CImNavigator pixels(image, &area);
    ASSERT_TRUE(pixels.IsValid());
    // The tree's wires are red on the grey stage; none of them reaches the picture's edges.
    const auto wire = [&](int32_t x, int32_t y) {
        const uint32_t p = pixels.AtAbs(uint32_t(x), uint32_t(y))->Get();
        const int32_t r = int32_t((p >> 16) & 0xFF), g = int32_t((p >> 8) & 0xFF);
        // In a grey pixel red and green are equal, so the stage does not pass. The margin of 24
        // keeps slightly tinted pixels from counting as wire.
        return r > g + 24;
    };
    int32_t inside = 0;
    int32_t edge = 0;
    for (int32_t y = 0; y < area.Height(); ++y)
        for (int32_t x = 0; x < area.Width(); ++x) {
            // The border is a band three pixels wide along the four sides; in a picture 744 wide
            // it covers x from 0 to 2 and from 741 to 743.
            const bool border = x < 3 || y < 3 || x >= area.Width() - 3 || y >= area.Height() - 3;
            (border ? edge : inside) += wire(x, y) ? 1 : 0;
        }
    // This check gives the next one its meaning: an empty picture would have a clean edge as well.
    EXPECT_GT(inside, 500);
    EXPECT_EQ(edge, 0);
}
