/*
 * Checks how a canvas and its two root elements work together: the roots fill the canvas, a press
 * goes down to the root in the root's own coordinates, and notifications come back up to the
 * canvas. The button and notice procedures and the CLoggingCanvas override append to one shared
 * gLog, so a test reads the order of calls as a list of strings. The fixture clears that log
 * before each test. The canvases come from Canvas(), with top 60, left 50, height 100 and width
 * 200.
 */
#include "framework/elements/HoCanvas.h"
#include "framework/elements/ElemCreate.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/PoElement.h"
#include "framework/foundation/CFEntryParms.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/PlatformData.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<std::string> gLog;
C2iVector gPoint;

int32_t TakingButton(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data)
{
    gLog.push_back("button");
    gPoint = point;
    // The host is already recorded in the data while the procedure runs. The cast holds because
    // this procedure is installed only on a CHoElement root.
    EXPECT_EQ(CHoCanvas::GetHost(&data), static_cast<CHoElement*>(self)->Canvas());
    hit = self;
    return 0;
}

// Leaves hit unset, which makes the canvas answer 0; the return value is 0 in TakingButton too, so
// hit alone tells the two apart.
int32_t PassingButton(CElement*, CElement*&, const C2iVector&, CPlatformData&)
{
    gLog.push_back("pass");
    return 0;
}

int32_t Notices(CElement*, CElement*&, const C2iVector&, const CCFEntryParms& parms)
{
    gLog.push_back("notice " + std::to_string(parms.Value()));
    return 0;
}

class CLoggingCanvas : public CHoCanvas {
public:
    using CHoCanvas::CHoCanvas;
    int32_t Notification(const CCFEntryParms& parms, CElement* element) override
    {
        gLog.push_back(std::string("notified ") + element->Name() + " " + std::to_string(parms.Value()));
        // Answers kUITaken rather than 0, so that a test can see the canvas's own answer come back
        // through the root.
        return kUITaken;
    }
};

std::unique_ptr<CLoggingCanvas> Canvas(const CElemCreate* create = nullptr)
{
    return std::make_unique<CLoggingCanvas>(
        CiRect(60, 50, 160, 250), create, 0, CCanvas::kStylePopup, nullptr, CCanvas::kResPriority);
}

class HoCanvasTest : public testing::Test {
protected:
    void SetUp() override { gLog.clear(); }
};

} // namespace

TEST_F(HoCanvasTest, ConstructionMakesBothRootsFillingTheCanvas)
{
    auto canvas = Canvas();
    ASSERT_TRUE(canvas->IsValid());
    // The canvas starts hidden while its roots are visible: the two flags are separate.
    EXPECT_FALSE(canvas->Visible());
    CHoElement* root = canvas->HoElement();
    CPoElement* proot = canvas->PoElement();
    ASSERT_TRUE(root && proot);
    EXPECT_STREQ(root->Name(), "$root element$");
    EXPECT_STREQ(proot->Name(), "$root pointer$");
    EXPECT_STREQ(CHoCanvas::DefaultRootName(), "$root element$");
    EXPECT_EQ(root->Identity(), 0x686F656C);
    EXPECT_EQ(proot->Identity(), 0x706F656C);
    EXPECT_EQ(root->Category(), 0x656C656D);
    // The cast gives both list entries one type, so the same checks run on both roots.
    for (CHoElement* r : {root, static_cast<CHoElement*>(proot)}) {
        EXPECT_TRUE(r->IsValid());
        EXPECT_EQ(r->Canvas(), canvas.get());
        EXPECT_EQ(r->Options(), 15u);
        EXPECT_EQ(r->Location(), CiRect(0, 0, 100, 200));
        EXPECT_TRUE(r->Visible());
        EXPECT_TRUE(r->Wanted(CElement::kWantsButton));
        for (uint32_t bit : {0x2u, 0x10u, 0x20u, 0x10000u})
            EXPECT_TRUE(r->Wanted(bit)) << bit;
    }
    EXPECT_EQ(canvas->HBMinDelay(), 0u);
    EXPECT_EQ(canvas->ErrMinDelay(), 180u);

    // The root's location is evaluated against the canvas: options 15 fill it whatever is asked.
    EXPECT_EQ(root->SetLocation(CiRect(5, 5, 10, 10), 0), 0);
    EXPECT_EQ(root->Location(), CiRect(0, 0, 100, 200));

    // A record whose visible flag is clear leaves both roots hidden.
    const CElemCreate hidden(CiRect(0, 0, 10, 10), 0, 1, 0);
    auto quiet = Canvas(&hidden);
    EXPECT_FALSE(quiet->HoElement()->Visible());
    EXPECT_FALSE(quiet->PoElement()->Visible());
    // The record's 10 by 10 rectangle gives way to the size of the canvas.
    EXPECT_EQ(quiet->HoElement()->Location(), CiRect(0, 0, 100, 200));
}

TEST_F(HoCanvasTest, APressReachesTheRootInItsCoordinates)
{
    auto canvas = Canvas();
    canvas->HoElement()->SetButton(TakingButton);
    CPlatformData press(CPlatformData::kNoWindow, CPlatformData::kLButtonDown, 1, 0);
    press.SetPointerLoc(C2iVector(70, 90));
    // Hidden: nothing is offered.
    EXPECT_EQ(canvas->HandleButtonDown(&press), 0);
    EXPECT_TRUE(gLog.empty());

    canvas->Show(true);
    EXPECT_EQ(canvas->HandleButtonDown(&press), kUITaken);
    EXPECT_EQ(gLog, (std::vector<std::string> {"button"}));
    // Left 50 and top 60 come off the press at (70, 90), giving (20, 30).
    EXPECT_EQ(gPoint, C2iVector(20, 30));
    EXPECT_EQ(CHoCanvas::GetHost(&press), canvas.get());

    // A press no element takes answers 0, so later receivers see it.
    canvas->HoElement()->SetButton(PassingButton);
    EXPECT_EQ(canvas->HandleButtonDown(&press), 0);
    // Without the button bit the procedure is not called at all, so the last two presses add only
    // one entry to the log.
    static_cast<void>(canvas->HoElement()->SetWanted(CElement::kWantsButton, 0));
    EXPECT_EQ(canvas->HandleButtonDown(&press), 0);
    EXPECT_EQ(gLog, (std::vector<std::string> {"button", "pass"}));
}

TEST_F(HoCanvasTest, NotificationsAndInvalidationsEndAtTheCanvas)
{
    auto canvas = Canvas();
    CHoElement* root = canvas->HoElement();
    EXPECT_EQ(root->Notification(CCFEntryParms(0, 7), root), kUITaken);
    EXPECT_EQ(gLog, (std::vector<std::string> {"notified $root element$ 7"}));

    root->SetMustRender(0);
    // Invalidating with a default rectangle leaves MustRender clear; hiding and showing the root
    // sets it.
    EXPECT_EQ(root->InvalidatedPr(CiRect(), 1), 0);
    EXPECT_FALSE(root->MustRender());
    EXPECT_EQ(root->Hide(1), 0);
    EXPECT_EQ(root->Show(1), 0);
    EXPECT_TRUE(root->MustRender());

    // The desktop mappings go through the canvas.
    EXPECT_EQ(root->PelixDesktopToLocal(C2iVector(51, 62)), C2iVector(1, 2));
    EXPECT_EQ(root->LocalToPelixDesktop(C2iVector(1, 2)), C2iVector(51, 62));
}

TEST_F(HoCanvasTest, DestroyingTheCanvasTellsTheVisibleRootsCustomProcedure)
{
    auto canvas = Canvas();
    // Installed after construction, so the log holds only what the destruction sends: 6 for
    // hidden, then 3. The root counts as visible although the canvas was never shown.
    canvas->HoElement()->SetCustom(Notices);
    canvas.reset();
    EXPECT_EQ(gLog, (std::vector<std::string> {"notice 6", "notice 3"}));
}
