// The vegetation lab on a real display, set up from its resource with the first page shown, saved
// for a person to look at.
#include "tests/application/treelab/VegetationLabFixture.h"
#include "tests/support/CanvasSettle.h"
#include "tests/support/Screenshot.h"

#include <cstdio>
#include <memory>
#include <set>
#include <string>

namespace {

// Colours of the lab's source and pictures: the page, the lit and the plain tab, the bar's ends.
constexpr uint32_t kPage = 0xFF4E5763;
constexpr uint32_t kTabLit = 0xFF6C7F96;
constexpr uint32_t kTabPlain = 0xFF4B5561;
constexpr uint32_t kStrip = 0xFF3A414C;

class VegetationLabScreenshot : public VegetationLabTest {
protected:
    void SetUp() override
    {
        if (!shottest::Available())
            GTEST_SKIP() << "no X display (run under xvfb-run with SDL_VIDEODRIVER=x11)";
        VegetationLabTest::SetUp();
        m_setUp = true;
    }
    void TearDown() override
    {
        if (m_setUp)
            VegetationLabTest::TearDown();
    }
    // The lab loaded and shown on the remembered tab, captured under the test's name.
    std::unique_ptr<shottest::CCapture> Capture(int32_t tab)
    {
        EXPECT_TRUE(lab->MoveTo(C2iVector(40, 40)));
        VegetationRememberedTab() = tab;
        Open();
        shottest::Settle(*lab);
        const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        auto shot = std::make_unique<shottest::CCapture>(std::string(T55_BINARY_DIR) + "/screenshots", name);
        std::printf("screenshot: %s\n", shot->Path().c_str());
        return shot;
    }
    uint32_t Pixel(const shottest::CCapture& shot, const CElement* element, int32_t x, int32_t y) const
    {
        const C2iVector p = element->LocalToPelixDesktop(C2iVector(x, y));
        return shot.Pixel(p.x, p.y);
    }
    bool m_setUp = false;
};

} // namespace

TEST_F(VegetationLabScreenshot, TheFirstPageWithItsSlidersAndTheStripAtItsFoot)
{
    VegetationParameters().SetBranchesPerSegment(3, 12);
    VegetationParameters().SetBranchAngles(0.5235987755982988, 1.3089969389957472);
    const auto shot = Capture(0);
    ASSERT_TRUE(shot->Ok()) << shot->Why();
    const auto pixel
        = [&](const CElement* element, int32_t x, int32_t y) { return Pixel(*shot, element, x, y); };
    // The first tab lit, the others plain; the first page shown.
    EXPECT_EQ(pixel(Find("tab 1"), 4, 12), kTabLit) << std::hex << pixel(Find("tab 1"), 4, 12);
    EXPECT_EQ(pixel(Find("tab 2"), 4, 12), kTabPlain) << std::hex << pixel(Find("tab 2"), 4, 12);
    CElement* page = Find("tab 1 container");
    EXPECT_EQ(pixel(page, 2, 2), kPage) << std::hex << pixel(page, 2, 2);
    // Each slider shows its value as a bar over its track and as a number; a longer bar for the
    // larger angle.
    CElement* angleMin = FindChildElement(page, "branch angle min");
    CElement* angleMax = FindChildElement(page, "branch angle max");
    ASSERT_NE(angleMin, nullptr);
    ASSERT_NE(angleMax, nullptr);
    const auto barEnd = [&](CElement* slider) {
        int32_t x = 0;
        const uint32_t track = pixel(slider, 129, 10);
        while (x < 130 && pixel(slider, x, 10) != track)
            ++x;
        return x;
    };
    EXPECT_GT(barEnd(angleMax), barEnd(angleMin));
    EXPECT_GT(barEnd(angleMin), 10);
    std::set<uint32_t> text;
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 136; x < 180; ++x)
            text.insert(pixel(angleMax, x, y));
    EXPECT_GT(text.size(), 2u);
    // The strip at the lab's foot.
    CElement* strip = Find("time controls");
    EXPECT_EQ(pixel(strip, 1, 1), kStrip) << std::hex << pixel(strip, 1, 1);
}

TEST_F(VegetationLabScreenshot, TheTexturePageWithItsPreviewDrawnWhole)
{
    const auto shot = Capture(2);
    ASSERT_TRUE(shot->Ok()) << shot->Why();
    const auto pixel
        = [&](const CElement* element, int32_t x, int32_t y) { return Pixel(*shot, element, x, y); };
    EXPECT_EQ(pixel(Find("tab 3"), 4, 12), kTabLit) << std::hex << pixel(Find("tab 3"), 4, 12);
    EXPECT_EQ(pixel(Find("tab 1"), 4, 12), kTabPlain) << std::hex << pixel(Find("tab 1"), 4, 12);
    // The lab's texture has no outputs yet: its first pass leaves the preview one even colour.
    CElement* preview = Find("cloud preview stratus");
    ASSERT_NE(preview, nullptr);
    std::set<uint32_t> colours;
    for (int32_t y = 0; y < 96; ++y)
        colours.insert(pixel(preview, 48, y));
    EXPECT_EQ(colours.size(), 1u);
}
