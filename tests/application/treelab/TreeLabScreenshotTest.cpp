// The tree lab on a real display, on a tree of the create palette loaded with the default set: the
// wireframe preview, then the ray-traced one, saved for a person to look at.
#include "application/materials/material/3dMaterial.h"
#include "application/render/sky/SkySettings.h"
#include "framework/elements/ImElement.h"
#include "tests/application/treelab/TreeLabFixture.h"
#include "tests/support/CanvasSettle.h"
#include "tests/support/Screenshot.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {

// The preview's empty stage in the wireframe.
constexpr uint32_t kStage = 0xFFCACACA;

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
