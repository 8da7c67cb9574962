/*
 * Checks how the application chooses the look of the mouse pointer: hidden, masked, busy, the
 * system's own, or drawn by a canvas. The fixture creates a headless application on a clock the
 * tests turn by hand and subscribes one receiver, whose answer to the pointer question is set
 * through g_mode. The tests call the pointer and modality methods, directly or through scoped
 * guards, and read the outcome from the application's queries and the globals the receiver fills.
 * SetUp clears those globals, while g_now runs on from test to test.
 */
#include "framework/foundation/Timer.h"
#include "framework/windowing/application/Modality.h"
#include "framework/windowing/application/PlatformData.h"
#include "framework/windowing/application/PointerGuards.h"
#include "tests/framework/windowing/application/ApplTestSupport.h"

#include <gtest/gtest.h>
#include <vector>

using appltest::CApplScope;
using appltest::CTestAppl;

namespace {

uint32_t g_now = 1000;
uint32_t Clock()
{
    return g_now;
}

// Kind-6 questions seen, and how the receiver answers them: 0, 0 with the data marked, or 26.
int g_asked = 0;
int g_mode = 0;
// Levels carried by both kinds of modality question, kept in one list so that their order relative
// to each other shows.
std::vector<uintptr_t> g_levels;

int32_t PointerReceiver(intptr_t, const CCFEntryParms* p, CCFEntryData*)
{
    auto* data = reinterpret_cast<CReceiverData*>(p->Par0());
    if (p->Value() == CAppl::kRcvModality || p->Value() == CAppl::kRcvOsModality)
        g_levels.push_back(data->Message0());
    if (p->Value() != CAppl::kRcvPointer)
        return 0;
    ++g_asked;
    // In mode 1 the receiver still returns 0; the mark in the data is the sole sign that it took
    // the question.
    if (g_mode == 1)
        CReceiverData::SetPointerHandled(*data);
    return g_mode == 2 ? 26 : 0;
}

class ApplPointer : public testing::Test {
protected:
    void SetUp() override
    {
        CTimer::SetClock(Clock);
        ASSERT_TRUE(app.Create(appltest::Parms()));
        ASSERT_TRUE(app.SubscribeToRCF(1, PointerReceiver, 0));
        g_asked = 0;
        g_mode = 0;
        g_levels.clear();
    }

    // Declared before app so that it is destroyed after it: members go in reverse order, and the
    // saved application is put back once the test's own is gone.
    const CApplScope scope;
    CTestAppl app;
};

} // namespace

TEST_F(ApplPointer, OneFullUpdatePerTickFromTheHeartbeat)
{
    g_now += 100;
    // These two calls share one tick, so the second asks nothing. A call with false asks in the
    // same tick all the same, and 17 more on the clock let the heartbeat ask again: 1, 1, 2, 3.
    app.PointerHeart(true);
    app.PointerHeart(true);
    EXPECT_EQ(g_asked, 1);
    app.PointerHeart(false);
    EXPECT_EQ(g_asked, 2);
    g_now += 17;
    app.PointerHeart(true);
    EXPECT_EQ(g_asked, 3);
}

TEST_F(ApplPointer, AMarkedPointerQuestionAnswersTaken)
{
    EXPECT_EQ(app.heart_p(), 0);
    g_mode = 1;
    EXPECT_EQ(app.heart_p(), 26);
    g_mode = 2;
    EXPECT_EQ(app.heart_p(), 26);
}

TEST_F(ApplPointer, ShowWhileMaskedShowsNothingUntilUnmasked)
{
    // A canvas draws the pointer, so masking lasts until UnmaskPointer.
    g_mode = 2;
    app.HidePointer();
    app.MaskPointer();
    EXPECT_TRUE(app.CursorHidden());
    app.ShowPointer();
    EXPECT_FALSE(app.PointerHidden());
    EXPECT_TRUE(app.CursorHidden());
    app.UnmaskPointer();
    EXPECT_FALSE(app.CursorHidden());
}

TEST_F(ApplPointer, WithoutACanvasPointerTheStateDecidesTheShape)
{
    app.SetPointerBusy();
    EXPECT_TRUE(app.BusyShape());
    EXPECT_FALSE(app.CursorHidden());
    app.HidePointer();
    EXPECT_TRUE(app.CursorHidden());
    app.RestartPointer();
    app.PointerHeart(false);
    EXPECT_FALSE(app.PointerHidden());
    EXPECT_FALSE(app.PointerBusy());
    EXPECT_FALSE(app.BusyShape());
    EXPECT_FALSE(app.CursorHidden());
}

TEST_F(ApplPointer, NestedBusyGuardsLeaveTheOuterInCharge)
{
    {
        const CPointerBusy outer;
        {
            // The inner guard ends by restoring the state it found, which is busy, and so does the
            // ready guard after it.
            const CPointerBusy inner;
            EXPECT_TRUE(app.PointerBusy());
        }
        EXPECT_TRUE(app.PointerBusy());
        {
            const CPointerReady ready;
            EXPECT_FALSE(app.PointerBusy());
        }
        EXPECT_TRUE(app.PointerBusy());
    }
    EXPECT_FALSE(app.PointerBusy());
    {
        const CPointerHider hider;
        EXPECT_TRUE(app.PointerHidden());
        const CPointerSys system;
        EXPECT_TRUE(app.PointerSystem());
    }
    EXPECT_FALSE(app.PointerHidden());
    EXPECT_FALSE(app.PointerSystem());
}

TEST_F(ApplPointer, ModalityShowsTheReadyPointerAndTellsEveryLevel)
{
    app.SetPointerBusy();
    {
        const CModality modal;
        EXPECT_EQ(app.Modality(), 1u);
        EXPECT_FALSE(app.PointerBusy());
        EXPECT_TRUE(app.PointerSystem());
        EXPECT_TRUE(app.CanActivate(1));
        EXPECT_FALSE(app.CanActivate(0));
        {
            // This guard raises both counts. It adds 1 (Modality) and 0 (OsModality) to g_levels
            // on the way in, then 1 (OsModality) and 2 (Modality) on the way out; the outer guard
            // supplies the first 0 and the last 1.
            const COsModality dialog;
            EXPECT_EQ(app.OsModality(), 1u);
            EXPECT_EQ(app.Modality(), 2u);
            EXPECT_FALSE(app.CanActivate(2));
        }
    }
    EXPECT_EQ(app.Modality(), 0u);
    EXPECT_TRUE(app.PointerBusy());
    EXPECT_FALSE(app.PointerSystem());
    // Begin reports the level before it rises, end the level before it falls.
    EXPECT_EQ(g_levels, (std::vector<uintptr_t> {0, 1, 0, 1, 2, 1}));
}

TEST_F(ApplPointer, CanActivateIsFalseWhileASystemDialogIsOpen)
{
    app.BeginModality();
    app.BeginOsModality();
    EXPECT_FALSE(app.CanActivate(1));
    app.EndOsModality();
    EXPECT_TRUE(app.CanActivate(1));
    app.EndModality();
}

TEST_F(ApplPointer, CanvasesDrawPointersOnlyOutsideTheMenuBar)
{
    EXPECT_TRUE(app.PointerPelix(0));
    app.ShowMenuBar();
    px::HeadlessSetCursor(5, 0);
    EXPECT_FALSE(app.PointerPelix(0));
    px::HeadlessSetCursor(5, 100);
    EXPECT_TRUE(app.PointerPelix(0));
    app.BeginModality();
    EXPECT_FALSE(app.PointerPelix(0));
    EXPECT_TRUE(app.PointerPelix(1));
    app.EndModality();
    app.BeginPointerSys();
    EXPECT_FALSE(app.PointerPelix(0));
    app.EndPointerSys();
}
