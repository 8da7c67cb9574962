// The file-progress dialog from the tree "ioprogress" of the built "system.dat": the bar filled from
// its picture by the percentage, the cancel press, the modal message and the text lines.
#include "application/ui/IOProgress.h"
#include "application/ui/UICmFunction.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/Image.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/windowing/application/PlatformData.h"
#include "platform/ArgbSurface.h"
#include "platform/HeadlessInput.h"
#include "platform/WindowSystem.h"
#include "tests/support/SdlEvents.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

uint32_t g_now = 1000;
int g_polls = 0;
std::function<void()> g_onPoll;

void Poll()
{
    ++g_polls;
    if (g_onPoll)
        g_onPoll();
}

class IOProgressTest : public sdltest::LayerTest {
protected:
    void SetUp() override
    {
        sdltest::LayerTest::SetUp();
        previousSpool = CApplCore::appl_->SpoolEnv();
        spool = std::make_unique<CSpoolEnv>();
        CApplCore::appl_->SetSpoolEnv(spool.get());
        const std::string path = std::string(T55_BINARY_DIR) + "/bin/data/system.dat";
        env = std::make_unique<CResourceEnv>(CFileSp(path.c_str()), CFile::kPermRead);
        ASSERT_TRUE(env->IsValid()) << path;
        dialog = std::make_unique<CIOProgress>(&cf, env.get());
        ASSERT_TRUE(dialog->IsValid());
        ASSERT_EQ(dialog->EnsureSetUp(), kErrNone);
        ASSERT_NE(dialog->StatusBar(), nullptr);
        CTimer::SetClock([] { return g_now++; });
    }

    void TearDown() override
    {
        g_onPoll = nullptr;
        px::HeadlessSetPollHook(nullptr);
        px::HeadlessSetKeyDown(px::kKeyLButton, false);
        CTimer::SetClock(nullptr);
        dialog.reset();
        env.reset();
        CApplCore::appl_->SetSpoolEnv(previousSpool);
        spool.reset();
        sdltest::LayerTest::TearDown();
    }

    // The window's pixel at a point of the root's coordinates.
    uint32_t Pixel(int32_t x, int32_t y) const
    {
        const CArgbSurface* s = px::WinSurface(dialog->DestWindow());
        return s && x < s->Width() && y < s->Height() ? s->Pixel(x, y) & 0xFFFFFFu : 0xDEADu;
    }

    std::vector<uint32_t> SliderRow(int32_t y) const
    {
        std::vector<uint32_t> row;
        CImage* slider = dialog->Slider();
        const CImNavigator nav(slider);
        EXPECT_TRUE(nav.IsValid());
        for (int32_t x = 0; nav.IsValid() && x < slider->TotalArea().Width(); ++x)
            row.push_back(nav.Row(uint32_t(y))[x].Get() & 0xFFFFFFu);
        return row;
    }

    CPlatformData PressAt(const C2iVector& desktop) const
    {
        CPlatformData data(CPlatformData::kNoWindow, CPlatformData::kLButtonDown, 1, 0);
        data.SetPointerLoc(desktop);
        px::HeadlessSetCursor(desktop.x, desktop.y);
        return data;
    }

    CSpoolEnv* previousSpool = nullptr;
    std::unique_ptr<CSpoolEnv> spool;
    CUICmFunction cf;
    std::unique_ptr<CResourceEnv> env;
    std::unique_ptr<CIOProgress> dialog;
};

} // namespace

TEST_F(IOProgressTest, TheBarShowsTheLeftPartOfItsPictureByThePercentage)
{
    ASSERT_NE(dialog->Slider(), nullptr);
    dialog->Show(true);
    const CiRect bar = dialog->StatusBar()->Location();
    const int32_t y = bar.top + bar.Height() / 2;
    const std::vector<uint32_t> slider = SliderRow(bar.Height() / 2);
    ASSERT_EQ(int32_t(slider.size()), bar.Width());
    dialog->SetPosition(0);
    dialog->UpdateNow();
    const uint32_t groove = Pixel(bar.left + 3, y);
    EXPECT_NE(groove, slider[3]);
    for (const int32_t percent : {0, 50, 100}) {
        dialog->SetPosition(percent);
        dialog->UpdateNow();
        const int32_t filled = bar.Width() * percent / 100;
        for (int32_t x = 0; x < bar.Width(); ++x) {
            const uint32_t want = x < filled ? slider[size_t(x)] : groove;
            ASSERT_EQ(Pixel(bar.left + x, y), want) << percent << "% at " << x;
        }
    }
}

TEST_F(IOProgressTest, ACancelPressHidesTheDialogAfterTheReleaseAndAPressElsewhereDoesNothing)
{
    dialog->Show(true);
    CImElement* cancel = dialog->Cancel();
    EXPECT_EQ(cancel->ImOpacity(), 0.0f);
    const CiRect local = cancel->LocalLocation();
    const C2iVector centre = cancel->LocalToPelixDesktop(C2iVector(local.Width() / 2, local.Height() / 2));
    // Elsewhere: the description line.
    const C2iVector other = dialog->Description()->LocalToPelixDesktop(C2iVector(4, 4));
    {
        CPlatformData data = PressAt(other);
        EXPECT_EQ(dialog->HandleButtonDown(&data), kErrNone);
        EXPECT_TRUE(dialog->Visible());
        EXPECT_EQ(cancel->ImOpacity(), 0.0f);
    }
    // Made first: taking the pointer position is a poll too.
    CPlatformData data = PressAt(centre);
    std::vector<float> held;
    bool visibleWhileHeld = true;
    g_polls = 0;
    g_onPoll = [&] {
        if (g_polls > 5)
            return;
        held.push_back(cancel->ImOpacity());
        visibleWhileHeld = visibleWhileHeld && dialog->Visible();
        if (g_polls == 5)
            px::HeadlessSetKeyDown(px::kKeyLButton, false);
    };
    px::HeadlessSetPollHook(&Poll);
    px::HeadlessSetKeyDown(px::kKeyLButton, true);
    EXPECT_EQ(dialog->HandleButtonDown(&data), kUITaken);
    ASSERT_FALSE(held.empty());
    EXPECT_GE(held.size(), 4u);
    for (size_t i = 0; i < held.size(); ++i)
        EXPECT_EQ(held[i], 1.0f) << i << " of " << held.size();
    EXPECT_TRUE(visibleWhileHeld);
    EXPECT_FALSE(dialog->Visible());
    EXPECT_EQ(cancel->ImOpacity(), 0.0f);
}

TEST_F(IOProgressTest, AnIoprogressCommandFromOutsideItsGroupMakesItModal)
{
    CUIMessage own(CUIMessage::kCommand, "ioprogress", "", "ioprogress", 0);
    CUIMessage outside(CUIMessage::kCommand, "ioprogress", "", "plugins", 0);
    // Hidden, it takes nothing.
    dialog->Hide();
    EXPECT_EQ(dialog->HandleUIMessage(outside), kErrNone);
    EXPECT_EQ(cf.ModalityLevel(), 0);
    dialog->Show(false);
    EXPECT_NE(dialog->HandleUIMessage(own), kUITaken);
    EXPECT_EQ(cf.ModalityLevel(), 0);
    EXPECT_EQ(dialog->Level(), 0);
    CUIMessage drag(CUIMessage::kDragBegin, "ioprogress", "", "plugins", 0);
    EXPECT_NE(dialog->HandleUIMessage(drag), kUITaken);
    EXPECT_EQ(cf.ModalityLevel(), 0);
    EXPECT_EQ(dialog->HandleUIMessage(outside), kUITaken);
    EXPECT_EQ(cf.ModalityLevel(), 1);
    EXPECT_EQ(dialog->Level(), 1);
    EXPECT_TRUE(dialog->Visible());
    static_cast<void>(dialog->LeaveModality());
}

TEST_F(IOProgressTest, TextsShowWhenGivenAndNoTextLeavesTheLine)
{
    EXPECT_STREQ(dialog->Status()->TxString(), " ");
    dialog->SetDescription("Exporting the scene");
    dialog->SetStatus("Writing the meshes");
    dialog->SetDescription(nullptr);
    dialog->SetStatus(nullptr);
    dialog->SetExtraText("ignored");
    EXPECT_STREQ(dialog->Description()->TxString(), "Exporting the scene");
    EXPECT_STREQ(dialog->Status()->TxString(), "Writing the meshes");
}

TEST(IOProgress, WithoutItsPictureTheBarStaysEmptyAndAMissingTreeFailsTheSetUp)
{
    CUICmFunction cf;
    CIOProgress none(&cf, nullptr);
    EXPECT_EQ(none.Slider(), nullptr);
    EXPECT_NE(none.EnsureSetUp(), kErrNone);
    EXPECT_EQ(none.StatusBar(), nullptr);
    none.SetPosition(50);
    none.SetDescription("nothing to show it in");
    EXPECT_EQ(CIOProgress::StatusBarRenderProc(nullptr, 0, nullptr), kErrNone);
}
