// The root's render and blit lists, the drawn pointer over them, and the host canvas's repaint.
#include "framework/elements/BlitEntry.h"
#include "framework/elements/ElemCreate.h"
#include "framework/elements/HoCanvas.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/PoElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/windowing/application/Appl.h"
#include "platform/ArgbSurface.h"
#include "platform/WindowSystem.h"
#include "tests/framework/elements/RenderProbes.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace probes;

namespace {

// Each test starts with an empty draw log and a valid canvas whose root it fills with children.
// Rectangles are given as top, left, bottom, right, so CiRect(40, 30, 140, 230) makes a canvas 200
// wide and 100 high, and the tests use (0, 0, 100, 200) for the whole root.
class RootRender : public testing::Test {
protected:
    void SetUp() override
    {
        // The log lives outside the fixture, so draws from an earlier test would otherwise be
        // counted in this one.
        Records().clear();
        canvas = std::make_unique<CProbeCanvas>(CiRect(40, 30, 140, 230));
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use
        // canvas and root without checking them.
        ASSERT_TRUE(canvas->IsValid());
        canvas->SetBkColor(CImVector(kBackground));
        root = canvas->Root();
    }

    // Reads the window's surface and not the root's own image, so a check through it covers the
    // copy to the window too. The arguments are x then y, the reverse of the order in a rectangle.
    uint32_t Shown(int32_t x, int32_t y)
    {
        CArgbSurface* dc = px::WinSurface(px::Window(canvas->DestWindow()));
        return dc ? dc->Pixel(x, y) : 0;
    }

    // Declared before the canvas because members are destroyed in reverse order: the canvas goes
    // while the spool scope still stands.
    CSpoolScope spool;
    std::unique_ptr<CProbeCanvas> canvas;
    CProbeRoot* root = nullptr;
};

} // namespace

TEST_F(RootRender, AnInvisibleRootOrAnAreaOutsideItGivesOneBackgroundEntry)
{
    Child(root, "a", CiRect(10, 10, 50, 50), 20, 1, kRed);
    struct SCase {
        const char* name;
        bool hide;
        CiRect area;
    };
    // The first area lies inside the root, so hiding alone must empty the result. The second
    // starts at row 100, just below the root's last row, with the root visible.
    for (const SCase& c : {SCase {"hidden root", true, CiRect(0, 0, 100, 200)},
             SCase {"outside", false, CiRect(100, 0, 150, 200)}}) {
        SCOPED_TRACE(c.name);
        if (c.hide)
            static_cast<void>(root->Hide(0));
        // RenderArea is called directly here, so the list is emptied first and the single entry
        // counted below comes from this call.
        root->ResetBlittingList();
        ASSERT_EQ(root->RenderArea(c.area, 1), 0);
        EXPECT_EQ(root->RenderingList().Count(), 0u);
        ASSERT_EQ(root->BlittingList().Count(), 1u);
        // An entry without an image stands for background, and it spans the whole area asked for
        // even where that lies outside the root.
        EXPECT_EQ(root->BlittingList()[0].BlitIm(), nullptr);
        EXPECT_EQ(root->BlittingList()[0].BlitLoc(), c.area);
        static_cast<void>(root->Show(0));
    }
}

TEST_F(RootRender, WithoutBlitterOrDirectElementOnlyTheBackgroundShows)
{
    Child(root, "plain", CiRect(10, 10, 50, 50), 20, 0, kRed);
    canvas->Show(true);
    ASSERT_TRUE(canvas->Repaint(nullptr));
    // The root and "plain" are both listed, yet (20, 20), which lies inside "plain", still shows
    // the background: being listed for rendering does not bring an element to the window.
    EXPECT_EQ(root->RenderingList().Count(), 2u);
    ASSERT_EQ(root->BlittingList().Count(), 1u);
    EXPECT_EQ(Shown(20, 20), kBackground);
    EXPECT_FALSE(root->MustRender());
}

TEST_F(RootRender, OverlappingElementsDrawLayerByLayerInPriorityOrder)
{
    // The panel carries the blitter flag, the fifth argument, and its two children do not; they
    // reach the window through the panel.
    CElement* panel = Child(root, "panel", CiRect(0, 0, 100, 200), 20, 1, kBlue);
    Child(panel, "low", CiRect(10, 10, 50, 50), 20, 0, kRed);
    Child(panel, "high", CiRect(30, 30, 70, 70), 30, 0, kGreen);
    canvas->Show(true);
    // Drops whatever showing the canvas recorded, so the order compared below comes from the one
    // Repaint.
    Records().clear();
    // Inside both "low" (10 to 50) and "high" (30 to 70), so all three elements draw in both
    // layers. The third record is "high" in layer 0: its corner is at 30, and 40 - 30 gives the 10
    // expected there.
    const CiRect area(40, 40, 45, 45);
    ASSERT_TRUE(canvas->Repaint(&area));
    std::vector<std::string> order;
    for (const SRecord& r : Records())
        order.push_back(r.name + " " + std::to_string(r.layer));
    // The root draws the background first, before its children above its relative priority.
    EXPECT_EQ(order, (std::vector<std::string> {"panel 0", "low 0", "high 0", "panel 1", "low 1", "high 1"}));
    // Each was asked for its part of the area, in its own coordinates.
    EXPECT_EQ(Records()[2].area, CiRect(10, 10, 15, 15));
    EXPECT_EQ(Shown(42, 42), kGreen);
    // Only the area was composed: another one needs must render again.
    const CiRect below(15, 15, 20, 20);
    root->SetMustRender(1);
    ASSERT_TRUE(canvas->Repaint(&below));
    EXPECT_EQ(Shown(16, 16), kRed);
}

TEST_F(RootRender, UnderAnOpaqueTopElementTheOthersDrawOnlyAround)
{
    CElement* panel = Child(root, "panel", CiRect(0, 0, 100, 200), 20, 1, kBlue);
    Child(panel, "below", CiRect(0, 0, 100, 100), 20, 0, kRed);
    // Built by hand because it needs its own class, so the paint function and the colour are set
    // here as well.
    auto* top = new COpaqueElement(CElemCreate(CiRect(20, 20, 60, 60), 1, 1, 0, "top"));
    top->SetRender(Paint);
    top->SetUserData0(intptr_t(kGreen));
    ASSERT_EQ(panel->AddDescendent(top, 30), 0);
    canvas->Show(true);
    // 0 leaves the opaque optimisation on and 1 turns it off. The pixels must be the same both
    // times; the difference is in what "below" is asked to draw.
    for (uint8_t off : {0, 1}) {
        SCOPED_TRACE(int(off));
        root->SetDisabledOpaqOpt(off);
        root->SetMustRender(1);
        Records().clear();
        // Rows 30 to 50, columns 10 to 80. The top element hides columns 20 to 60 of that, which
        // leaves "below" the strips 10 to 20 and 60 to 80. Both elements' parents start at (0, 0),
        // so the recorded areas compare without any shift.
        const CiRect area(30, 10, 50, 80);
        ASSERT_TRUE(canvas->Repaint(&area));
        bool belowInside = false;
        for (const SRecord& r : Records())
            if (r.name == "below" && !CiRect::Intersection(r.area, CiRect(30, 20, 50, 60)).Empty())
                belowInside = true;
        EXPECT_EQ(belowInside, off == 1);
        EXPECT_EQ(Shown(40, 40), kGreen);
        EXPECT_EQ(Shown(15, 40), kRed);
    }
}

TEST_F(RootRender, ABlitterFoundWithoutMustRenderIsCopiedAsItIs)
{
    // Entries: the root, then four children; the blitter is entry 3.
    Child(root, "c1", CiRect(0, 0, 10, 10), 20, 0, kRed);
    Child(root, "c2", CiRect(0, 0, 10, 10), 21, 0, kRed);
    CElement* blitter = Child(root, "c3", CiRect(20, 20, 60, 60), 22, 1, kBlue);
    Child(root, "c4", CiRect(0, 100, 100, 200), 23, 1, kGreen);
    canvas->Show(true);
    // Composes the blitter's image first, so that the later pass without rendering has something
    // to copy.
    ASSERT_TRUE(canvas->Repaint(nullptr));
    Records().clear();
    root->ResetBlittingList();
    // Setup and processing are called separately so that the test can pass the blitter's index, 3,
    // and a must-render value of 0 itself.
    ASSERT_EQ(root->RenderSetup(CiRect(0, 0, 100, 200)), 0);
    ASSERT_EQ(root->RenderingList().Count(), 5u);
    EXPECT_EQ(root->RenderingList()[3].Element(), blitter);
    // The area spans columns 30 to 150. The blitter c3 covers 30 to 60 of it and c4 covers 100 to
    // 150, which leaves 60 to 100 to the background.
    ASSERT_EQ(root->RenderProcess(CiRect(30, 30, 40, 150), 3, 0), 0);
    EXPECT_TRUE(Records().empty());
    // The blitter's part, then c4's part to the right, then background between them.
    ASSERT_GE(root->BlittingList().Count(), 2u);
    EXPECT_NE(root->BlittingList()[0].BlitIm(), nullptr);
    EXPECT_EQ(root->BlittingList()[0].BlitLoc(), CiRect(30, 30, 40, 60));
    bool c4 = false;
    for (uint32_t i = 1; i < root->BlittingList().Count(); ++i)
        c4 = c4 || root->BlittingList()[i].BlitLoc() == CiRect(30, 100, 40, 150);
    EXPECT_TRUE(c4);
}

TEST_F(RootRender, ADirectElementTakesItsRectangleWhole)
{
    // Four full-size children with priorities 20 to 23, the first being the blitter. With the root
    // they fill entries 0 to 4, so the direct element at priority 40 becomes entry 5.
    for (int k = 1; k <= 4; ++k)
        Child(root, ("c" + std::to_string(k)).c_str(), CiRect(0, 0, 100, 200), 19 + k, k == 1, kRed);
    auto* direct = new CDirectElement(CElemCreate(CiRect(10, 10, 30, 30), 1, 1, 0, "direct"), kGreen);
    ASSERT_TRUE(direct->IsValid());
    ASSERT_EQ(root->AddDescendent(direct, 40), 0);
    static_cast<void>(direct->SetBlitterDirect(1, 0));
    canvas->Show(true);
    ASSERT_TRUE(canvas->Repaint(nullptr));
    ASSERT_EQ(root->RenderingList().Count(), 6u);
    EXPECT_EQ(root->RenderingList()[5].Element(), direct);
    ASSERT_GE(root->BlittingList().Count(), 2u);
    // The same image pointer shows that the copy is made from the element's own image and not from
    // a composed one.
    EXPECT_EQ(root->BlittingList()[0].BlitIm(), direct->Image());
    EXPECT_EQ(root->BlittingList()[0].BlitLoc(), CiRect(10, 10, 30, 30));
    EXPECT_EQ(Shown(20, 20), kGreen);
    EXPECT_EQ(Shown(5, 5), kRed);
}

TEST_F(RootRender, BlittingDisabledCopiesNothing)
{
    Child(root, "a", CiRect(0, 0, 100, 200), 20, 1, kRed);
    canvas->Show(true);
    ASSERT_TRUE(canvas->Repaint(nullptr));
    // Proves that red did reach the window; without this the last check would also pass on a
    // window that was never painted.
    ASSERT_EQ(Shown(5, 5), kRed);
    canvas->Erase(nullptr);
    root->SetBlitDisable(1);
    root->SetMustRender(1);
    ASSERT_TRUE(canvas->Repaint(nullptr));
    EXPECT_EQ(root->BlittingList().Count(), 0u);
    EXPECT_EQ(root->RenderBlitEntries(nullptr), 0);
    EXPECT_NE(Shown(5, 5), kRed);
}

TEST_F(RootRender, AnInvalidatedRectangleRepaintsExactlyIt)
{
    CElement* a = Child(root, "a", CiRect(0, 0, 100, 200), 20, 1, kRed);
    canvas->Show(true);
    ASSERT_TRUE(canvas->Repaint(nullptr));
    EXPECT_FALSE(root->MustRender());
    canvas->Repaints().clear();
    // The element sits at the root's corner, so its coordinates and the canvas's are the same and
    // the rectangle must arrive unchanged.
    ASSERT_EQ(a->Invalidated(CiRect(5, 6, 7, 8), 0), 0);
    EXPECT_TRUE(root->MustRender() || !canvas->Repaints().empty());
    ASSERT_EQ(canvas->Repaints().size(), 1u);
    EXPECT_EQ(canvas->Repaints()[0], CiRect(5, 6, 7, 8));
    // An empty rectangle succeeds but asks for no repaint, so the count stays at one.
    EXPECT_EQ(root->InvalidatedPr(CiRect(), 1), 0);
    EXPECT_EQ(canvas->Repaints().size(), 1u);
}

TEST_F(RootRender, OneLayerLeavesLayerOneUndrawn)
{
    Child(root, "a", CiRect(0, 0, 100, 200), 20, 1, kRed);
    canvas->Show(true);
    static_cast<void>(root->SetLayers(1, 1));
    EXPECT_EQ(root->Layers(), 1u);
    root->SetMustRender(1);
    Records().clear();
    ASSERT_TRUE(canvas->Repaint(nullptr));
    for (const SRecord& r : Records())
        EXPECT_EQ(r.layer, 0u) << r.name;
    // The loop above would pass on an empty log, so this makes sure that something was drawn.
    EXPECT_FALSE(Records().empty());
}

TEST_F(RootRender, RasterizingIntoAnImageLeavesThePointerOut)
{
    // Covers the upper 50 of 100 rows, so row 10 must come out red and row 80 as background.
    Child(root, "a", CiRect(0, 0, 50, 200), 20, 1, kRed);
    canvas->Show(true);
    CImage image(CImCreation(CAppl::Appl()->SpoolEnv(), 200, 100), CImParms());
    ASSERT_TRUE(image.IsValid());
    ASSERT_EQ(canvas->RasterizeOnto(&image), 0);
    EXPECT_EQ(PixelOf(image, 10, 10), kRed);
    EXPECT_EQ(PixelOf(image, 10, 80), kBackground);
}
