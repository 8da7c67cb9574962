// The tree lab on a real display, on a tree of the create palette loaded with the default set: the
// wireframe preview, then the ray-traced one; and with an installed tree shape and leaf chosen, the
// leaf list open and scrolled to its end; saved for a person to look at.
#include "application/materials/material/3dMaterial.h"
#include "application/render/sky/SkySettings.h"
#include "application/treelab/InstalledTreePresets.h"
#include "application/ui/ScrollingMenu.h"
#include "framework/elements/ImElement.h"
#include "platform/HeadlessInput.h"
#include "platform/WindowSystem.h"
#include "tests/application/treelab/TreeLabFixture.h"
#include "tests/support/CanvasSettle.h"
#include "tests/support/Screenshot.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {

// The preview's empty stage in the wireframe.
constexpr uint32_t kStage = 0xFFCACACA;

// The leaf list's tracking loop, turn by turn: the pointer rests on its last row with Shift held,
// which scrolls it ten rows a turn, until the list has reached its end; then it is captured and closed.
struct SListShot {
    int32_t turns = 0;
    std::unique_ptr<shottest::CCapture> shot;
    tagRECT at {};
};
SListShot* gListShot = nullptr;

void ListTurn()
{
    SListShot& s = *gListShot;
    const intptr_t window = CScrollingMenu::OpenWindow(0);
    ++s.turns;
    if (window == -1 || s.turns > 200) {
        px::HeadlessSetKeyDown(px::kKeyEscape, true);
        return;
    }
    if (s.turns == 1) {
        ASSERT_TRUE(px::WinRect(px::Window(window), s.at));
        px::HeadlessSetKeyDown(px::kKeyShift, true);
        px::HeadlessSetCursor(s.at.left + 20, s.at.bottom - CScrollingMenu::kMenuRowHeight / 2 - 2);
    } else if (s.turns == 12) {
        px::HeadlessSetKeyDown(px::kKeyShift, false);
        // Off the arrow, so that the list stays where it is.
        px::HeadlessSetCursor(s.at.right + 40, s.at.top + 40);
    } else if (s.turns == 14) {
        SDL_PumpEvents();
        s.shot = std::make_unique<shottest::CCapture>(std::string(T55_BINARY_DIR) + "/screenshots",
            std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "_leaflist");
        std::printf("screenshot: %s\n", s.shot->Path().c_str());
        px::HeadlessSetKeyDown(px::kKeyEscape, true);
    }
}

class TreeLabScreenshot : public TreeLabTest {
protected:
    void SetUp() override
    {
        if (!shottest::Available())
            GTEST_SKIP() << "no X display (run under xvfb-run with SDL_VIDEODRIVER=x11)";
        TreeLabTest::SetUp();
        m_setUp = true;
    }
    void TearDown() override
    {
        if (m_setUp)
            TreeLabTest::TearDown();
    }
    std::unique_ptr<shottest::CCapture> Capture(const char* suffix)
    {
        shottest::Settle(*lab);
        const std::string name
            = std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + suffix;
        auto shot = std::make_unique<shottest::CCapture>(std::string(T55_BINARY_DIR) + "/screenshots", name);
        std::printf("screenshot: %s\n", shot->Path().c_str());
        return shot;
    }
    uint32_t Pixel(const shottest::CCapture& shot, const CElement* element, int32_t x, int32_t y) const
    {
        const C2iVector p = element->LocalToPelixDesktop(C2iVector(x, y));
        return shot.Pixel(p.x, p.y);
    }
    // The preview's pixels that are not the empty stage.
    int32_t Drawn(const shottest::CCapture& shot) const
    {
        const CElement* preview = Find("tree preview");
        const CiRect r = preview->LocalLocation();
        int32_t drawn = 0;
        for (int32_t y = r.top; y < r.bottom; y += 2)
            for (int32_t x = r.left; x < r.right; x += 2)
                drawn += Pixel(shot, preview, x, y) != kStage ? 1 : 0;
        return drawn;
    }
    bool m_setUp = false;
};

} // namespace

TEST_F(TreeLabScreenshot, TheDefaultTreeAsAWireframeAndRayTraced)
{
    C3dTree* tree = NewTree();
    ASSERT_NE(tree, nullptr);
    EXPECT_TRUE(lab->MoveTo(C2iVector(0, 0)));
    OpenOn(tree);
    EXPECT_TRUE(lab->MoveTo(C2iVector(0, 0)));
    ASSERT_EQ(lab->Dot(0).Press(), 0);
    Beat();
    ASSERT_EQ(lab->Generations(), 1u);
    Beat();
    const auto wire = Capture("_wireframe");
    ASSERT_TRUE(wire->Ok()) << wire->Why();
    // The default set on the sliders, its dot lit, the swatches the materials' colours.
    EXPECT_EQ(lab->DoubleSlider(CTreeLabMapping::kSegments).Value(), 10);
    EXPECT_EQ(lab->Dot(0).State(), CUIMemoryDot::kLit);
    for (const auto& [name, material] :
        {std::pair {"bt uniform color", tree->Material()}, {"f uniform color", tree->LeafMaterial()}}) {
        const float* c = material->ColorComponent(0).a;
        EXPECT_EQ(Pixel(*wire, Find(name), 11, 9), 0xFF000000u | ColorToRGB32(c[0], c[1], c[2])) << name;
    }
    const int32_t lines = Drawn(*wire);
    EXPECT_GT(lines, 200);
    // Ray-traced after the options menu: the stage and the tree are shaded all over.
    lab->Preview().m_fRayTraced = 1;
    lab->PreviewModeChosen(0);
    ASSERT_EQ(lab->Preview().PaintToEnd(CImElement::Cast(Find("tree preview")),
                  C2iVector(lab->PreviewRect().Width(), lab->PreviewRect().Height())),
        0);
    const auto traced = Capture("_raytraced");
    ASSERT_TRUE(traced->Ok()) << traced->Why();
    EXPECT_GT(Drawn(*traced), lines * 4);
}

TEST_F(TreeLabScreenshot, BirchAndWeepingWillowChosenAndTheLeafListScrolled)
{
    using P = CInstalledTreePresets;
    C3dTree* tree = NewTree();
    ASSERT_NE(tree, nullptr);
    EXPECT_TRUE(lab->MoveTo(C2iVector(0, 0)));
    OpenOn(tree);
    EXPECT_TRUE(lab->MoveTo(C2iVector(0, 0)));
    // Birch is entry 10 of the tree shapes, Weeping Willow entry 59 of the leaves.
    ASSERT_TRUE(lab->TreeShapeCombo().SelectCommand(P::Key(9)));
    EXPECT_EQ(lab->ChooseTreeShape(CUIControl::kChosen), 0);
    Beat();
    ASSERT_TRUE(lab->LeafShapeCombo().SelectCommand(P::Key(58)));
    EXPECT_EQ(lab->ChooseLeafShape(CUIControl::kChosen), 0);
    Beat();
    Beat();
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(lab->Generations(), 2u);
    EXPECT_STREQ(lab->Working().m_ShapeName, "Birch.tps");
    EXPECT_STREQ(lab->Working().m_LeafName, "Weeping Willow.lps");
    const auto wire = Capture("_wireframe");
    ASSERT_TRUE(wire->Ok()) << wire->Why();
    EXPECT_GT(Drawn(*wire), 200);
    // The combo texts in their own light ink over the combo's dark box.
    for (const char* combo : {"tree shape combo", "shapecombo"}) {
        const CElement* text = FindChildElement(Find(combo), CUIComboBox::kTextPartName);
        ASSERT_NE(text, nullptr);
        const CiRect r = text->LocalLocation();
        int32_t ink = 0;
        for (int32_t y = r.top; y < r.bottom; ++y)
            for (int32_t x = r.left; x < r.left + 60; ++x)
                ink += (Pixel(*wire, text, x, y) & 0xFF) > 0xA0 ? 1 : 0;
        EXPECT_GT(ink, 20) << combo;
    }
    // The leaf list opened from its combo, scrolled to its end.
    SListShot listShot;
    gListShot = &listShot;
    CScrollingMenu::SetTurnHook(&ListTurn);
    CUIMessage click(CUIMessage::kCommand, "shapecombo", "", CTreeLab::kTree, 0);
    click.m_point1 = Find("shapecombo")->LocalToPelixDesktop(C2iVector(40, 10));
    EXPECT_EQ(lab->LeafShapeCombo().PopUp(click), kUITaken);
    CScrollingMenu::SetTurnHook(nullptr);
    gListShot = nullptr;
    px::HeadlessSetKeyDown(px::kKeyEscape, false);
    px::HeadlessSetKeyDown(px::kKeyShift, false);
    ASSERT_NE(listShot.shot, nullptr);
    ASSERT_TRUE(listShot.shot->Ok()) << listShot.shot->Why();
    // The list lay over the lab in the menu's paper; nothing was chosen.
    EXPECT_EQ(listShot.shot->Pixel(listShot.at.left + 4, listShot.at.top + 8), CScrollingMenu::kMenuColour);
    EXPECT_EQ(lab->LeafShapeCombo().SelectedCommand(), P::Key(58));
}
