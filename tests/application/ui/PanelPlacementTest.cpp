#include "application/ui/PanelPlacement.h"

#include <gtest/gtest.h>
#include <ostream>
#include <vector>

namespace {

// A screen of 1600 x 1000 with a window's controls (800 x 700) in its middle.
const CiRect kScreen(0, 0, 1000, 1600);
const CiRect kControls(150, 400, 850, 1200);

struct SCase {
    const char* what;
    C2iVector size;
    C2iVector near;
    std::vector<CiRect> avoided;
    C2iVector expected;
};

void PrintTo(const SCase& c, std::ostream* os)
{
    *os << c.what;
}

class PanelPlacementCases : public testing::TestWithParam<SCase> { };

} // namespace

TEST_P(PanelPlacementCases, OpensBesideTheControlsInsideTheScreen)
{
    const SCase& c = GetParam();
    CPanelPlacement placement(kScreen);
    for (const CiRect& r : c.avoided)
        placement.Avoid(r, CPanelPlacement::kControlWeight);
    const C2iVector at = placement.Place(c.size, c.near);
    EXPECT_EQ(at, c.expected);
    const CiRect panel(at.y, at.x, at.y + c.size.y, at.x + c.size.x);
    if (c.size.x <= kScreen.Width() && c.size.y <= kScreen.Height()) {
        EXPECT_TRUE(kScreen.Encloses(panel));
    }
}

INSTANTIATE_TEST_SUITE_P(PanelPlacement, PanelPlacementCases,
    testing::Values(
        // Pressed near the controls' bottom left: the panel goes left of them, its top at the press.
        SCase {"left of the controls at the press", {260, 200}, {450, 700}, {kControls}, {132, 700}},
        // Pressed near the right: to the right, kept 8 pixels from the controls.
        SCase {"right of the controls", {260, 200}, {1150, 300}, {kControls}, {1208, 300}},
        // A press low on the screen: the panel's bottom stays on the screen.
        SCase {"held inside the screen", {260, 200}, {300, 990}, {kControls}, {132, 800}},
        // Too wide for either side: above or below the controls, nearest the press.
        SCase {"above when the sides are narrow", {500, 140}, {700, 200}, {kControls}, {700, 2}},
        // A second rectangle on the left side leaves the right side as the free one.
        SCase {"the free side", {260, 200}, {450, 400}, {kControls, CiRect(0, 0, 1000, 392)}, {1208, 400}},
        // No room anywhere: of the places that cover least (a corner of the controls), the nearest.
        SCase {"least covered without room", {900, 300}, {400, 0}, {kControls}, {700, 0}},
        // Larger than the screen: its top-left corner at the screen's.
        SCase {"larger than the screen", {2000, 1200}, {500, 500}, {kControls}, {0, 0}},
        // Nothing to avoid: where it was asked for.
        SCase {"nothing to avoid", {260, 200}, {600, 400}, {}, {600, 400}}));

TEST(PanelPlacement, HeavierRectanglesAreLeftUncoveredFirst)
{
    // The panel cannot miss both: it covers the light one (the window's frame), not the control.
    CPanelPlacement placement(CiRect(0, 0, 300, 400));
    placement.Avoid(CiRect(0, 0, 300, 200), CPanelPlacement::kFrameWeight);
    placement.Avoid(CiRect(0, 200, 300, 400), CPanelPlacement::kControlWeight);
    const C2iVector at = placement.Place(C2iVector(150, 100), C2iVector(300, 100));
    EXPECT_LE(at.x + 150, 200);
    EXPECT_EQ(placement.Covered(CiRect(at.y, at.x, at.y + 100, at.x + 150)), 150 * 100);
    // Empty rectangles and weights of 0 count for nothing.
    CPanelPlacement none(CiRect(0, 0, 300, 400));
    none.Avoid(CiRect(10, 10, 10, 50));
    none.Avoid(CiRect(0, 0, 300, 400), 0);
    EXPECT_EQ(none.Covered(CiRect(0, 0, 300, 400)), 0);
}
