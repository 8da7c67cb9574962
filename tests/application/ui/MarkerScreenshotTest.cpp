// On a real (virtual) display: the print options dialog with its Russian texts and radio buttons
// over a window of the program, then the screen marker over the same window with a red and a
// yellow stroke and the colour bar open along the top. The captures land in screenshots/ of the
// build folder; without a display the test skips.
#include "application/files/printing/PrintOptions.h"
#include "application/files/printing/Printer.h"
#include "application/ui/DrawnForm.h"
#include "application/ui/MagicMarker.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/File.h"
#include "framework/foundation/FileSp.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SpoolSys.h"
#include "framework/windowing/application/Appl.h"
#include "platform/ArgbSurface.h"
#include "platform/HeadlessInput.h"
#include "platform/WindowSystem.h"
#include "tests/framework/imaging/ImageFixture.h"
#include "tests/support/Screenshot.h"
#include "tests/support/SdlEvents.h"

#include <SDL.h>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr const char* kClass = "marker screenshot window";
constexpr uint32_t kWindowColour = 0xFF3A6EA5;
constexpr uint32_t kYellow = 0xFFFFFF00;
constexpr uint32_t kRed = 0xFFFF0000;

int32_t WindowProc(px::Window window, uint32_t message, uint32_t wParam, int32_t lParam)
{
    return px::DefWindowProc(window, message, wParam, lParam);
}

// The pointer and the buttons one poll after another, each step maybe with a probe run first.
struct SStep {
    SStep(int32_t x_, int32_t y_, bool left_, bool right_ = false, std::function<void()> probe_ = {})
        : x(x_)
        , y(y_)
        , left(left_)
        , right(right_)
        , probe(std::move(probe_))
    {
    }

    int32_t x = 0;
    int32_t y = 0;
    bool left = false;
    bool right = false;
    std::function<void()> probe;
};
std::vector<SStep> gSteps;
size_t gNext = 0;

void Poll()
{
    // On a display the window layer reads the input while it takes SDL's events too: the steps
    // wait until the press they follow has been taken from the queue.
    static constexpr uint32_t kPresses[2] = {px::kWmLButtonDown, px::kWmRButtonDown};
    px::Msg waiting;
    if (gNext >= gSteps.size() || px::PeekMsgOf(waiting, kPresses, 2, false))
        return;
    const SStep s = gSteps[gNext++];
    if (s.probe)
        s.probe();
    px::HeadlessSetCursor(s.x, s.y);
    px::HeadlessSetKeyDown(px::kKeyLButton, s.left);
    px::HeadlessSetKeyDown(px::kKeyRButton, s.right);
}

void Press(px::Window window, bool left, int32_t x, int32_t y, std::vector<SStep> steps)
{
    gSteps = std::move(steps);
    gNext = 0;
    px::HeadlessSetCursor(x, y);
    px::HeadlessSetKeyDown(left ? px::kKeyLButton : px::kKeyRButton, true);
    px::PostMsg(window, left ? px::kWmLButtonDown : px::kWmRButtonDown, 0, px::PackPoint(x, y));
}

std::string TestName()
{
    return testing::UnitTest::GetInstance()->current_test_info()->name();
}

class PrintMarkerScreenshot : public sdltest::LayerTest {
protected:
    void SetUp() override
    {
        sdltest::LayerTest::SetUp();
        // The text fields draw through images of the application's spool environment.
        m_previous = CAppl::appl_->SpoolEnv();
        CAppl::appl_->SetSpoolEnv(&imagetest::Env());
    }
    void TearDown() override
    {
        CAppl::appl_->SetSpoolEnv(m_previous);
        CDrawnForm::SetTurnHook({});
        CMagicMarker::SetTurnHook({});
        px::HeadlessSetPollHook(nullptr);
        px::HeadlessResetInput();
        sdltest::LayerTest::TearDown();
    }

private:
    CSpoolEnv* m_previous = nullptr;
};

} // namespace

TEST_F(PrintMarkerScreenshot, OptionsDialogThenMarkerStrokesAndColourBar)
{
    if (!shottest::Available())
        GTEST_SKIP() << "no X display (run under xvfb-run with SDL_VIDEODRIVER=x11)";
    const std::string folder = std::string(T55_BINARY_DIR) + "/screenshots";
    // The text fields set their digits in the program's converted face.
    const std::string path = std::string(T55_BINARY_DIR) + "/bin/data/system.dat";
    CResourceEnv system(CFileSp(path.c_str()), CFile::kPermRead, CResourceEnv::kDfFormat, nullptr, nullptr,
        nullptr, CSpoolSys::kSortByAccess, true, CSpoolSys::DefaultMRCF(),
        CSpoolSys::kDefaultRecoveryPriority, true);
    ASSERT_TRUE(system.IsValid()) << system.ResResult();
    CResourceEnv* previousResources = CApplCore::appl_->ResEnv();
    CApplCore::appl_->SetResEnv(&system);
    ASSERT_TRUE(px::RegisterWindowClass(kClass, &WindowProc));
    const px::Window window = px::CreateWin(kClass, "program", 80, 120, 560, 380, true, true, px::kNoWindow);
    ASSERT_NE(window, px::kNoWindow);
    CArgbSurface* surface = px::WinSurface(window);
    surface->Fill(tagRECT {0, 0, 560, 380}, kWindowColour);
    surface->Fill(tagRECT {40, 60, 300, 200}, 0xFFFFFFFF);
    px::ValidateWin(window, nullptr);
    px::Present(window);
    CPrinter::Settings() = CPrinter::SSettings();
    CPrinter::Settings().dpi = 150;

    // The options dialog: captured on its second turn, when it has been shown; then cancelled.
    int turns = 0;
    CDrawnForm::SetTurnHook([&](CDrawnForm& form) {
        if (turns++ != 1)
            return;
        SDL_PumpEvents();
        const shottest::CCapture shot(folder, TestName() + "_options");
        EXPECT_TRUE(shot.Ok()) << shot.Why();
        std::printf("screenshot: %s\n", shot.Path().c_str());
        tagRECT place;
        ASSERT_TRUE(px::WinRect(form.Window(), place));
        // The caption bar, the custom DPI radio button checked (its dot), the standard one not.
        EXPECT_EQ(shot.Pixel(place.left + 3, place.top + 3), 0xFF2B4F8Cu);
        const tagRECT custom = form.ControlRect(CPrintOptions::kIdCustom);
        const tagRECT standard = form.ControlRect(CPrintOptions::kIdStandard);
        const int32_t cy = (custom.top + custom.bottom) / 2;
        const int32_t sy = (standard.top + standard.bottom) / 2;
        EXPECT_EQ(shot.Pixel(place.left + custom.left + 6, place.top + cy), 0xFF000000u);
        EXPECT_EQ(shot.Pixel(place.left + standard.left + 6, place.top + sy), 0xFFFFFFFFu);
        // Some text of each Russian label is set (dark pixels beside the boxes).
        int32_t dark = 0;
        for (int32_t x = custom.left + 18; x < custom.right; ++x)
            for (int32_t y = custom.top; y < custom.bottom; ++y)
                dark += (shot.Pixel(place.left + x, place.top + y) & 0xFF) < 0x60;
        EXPECT_GT(dark, 20);
        // The fields show the settings.
        EXPECT_EQ(form.Text(CPrintOptions::kIdDpi), "150");
        int32_t ink = 0;
        const tagRECT dpi = form.ControlRect(CPrintOptions::kIdDpi);
        for (int32_t x = dpi.left + 2; x < dpi.right - 2; ++x)
            for (int32_t y = dpi.top + 2; y < dpi.bottom - 2; ++y)
                ink += (shot.Pixel(place.left + x, place.top + y) & 0xFF) < 0x40;
        EXPECT_GT(ink, 5);
        form.Press(CPrintOptions::kIdCancel);
    });
    EXPECT_EQ(ShowPrintOptions(), 0);
    EXPECT_EQ(turns, 2);
    EXPECT_EQ(CPrinter::Settings().dpi, 150);
    CDrawnForm::SetTurnHook({});

    // The marker: a red stroke, yellow chosen from the bar, a yellow stroke, the bar open again for
    // the capture.
    px::HeadlessResetInput();
    px::HeadlessSetPollHook(&Poll);
    const int32_t yellowX = CMagicMarker::SwatchRect(5).left + 12;
    bool captured = false;
    int32_t step = 0;
    CMagicMarker::SetTurnHook([&](CMagicMarker& m) {
        const px::Window w = m.Window();
        switch (step++) {
        case 0:
            Press(w, true, 150, 250, {{250, 300, true}, {400, 280, true}, {400, 280, false}});
            break;
        case 1:
            Press(w, false, 700, 500, {{yellowX, 6, false, true}, {yellowX, 6, false, false}});
            break;
        case 2:
            Press(w, true, 150, 400, {{300, 420, true}, {450, 380, true}, {450, 380, false}});
            break;
        case 3:
            Press(w, false, 700, 500,
                {{470, 6, false, true}, {470, 6, false, true}, {470, 6, false, true},
                    {470, 6, false, true,
                        [&] {
                            SDL_PumpEvents();
                            const shottest::CCapture shot(folder, TestName() + "_marker");
                            EXPECT_TRUE(shot.Ok()) << shot.Why();
                            std::printf("screenshot: %s\n", shot.Path().c_str());
                            captured = true;
                            // The bar along the top: black, the yellow swatch, the slider's grey; the
                            // strokes over the program's window and the backdrop.
                            EXPECT_EQ(shot.Pixel(700, 18), 0xFF000000u);
                            EXPECT_EQ(shot.Pixel(yellowX, 7), kYellow);
                            EXPECT_EQ(shot.Pixel(362, 7), CMagicMarker::kSliderGrey);
                            EXPECT_EQ(shot.Pixel(400, 280), kRed);
                            EXPECT_EQ(shot.Pixel(450, 380), kYellow);
                            EXPECT_EQ(shot.Pixel(120 + 500, 150), kWindowColour);
                        }},
                    {470, 6, false, false}});
            break;
        default:
            px::PostMsg(w, px::kWmKeyDown, 0x1B, 0);
        }
    });
    {
        CMagicMarker marker(nullptr, window, 1000, 900);
        EXPECT_TRUE(marker.Ran());
    }
    EXPECT_TRUE(captured);
    px::DestroyWin(window);
    px::UnregisterWindowClass(kClass);
    CApplCore::appl_->SetResEnv(previousResources);
}
