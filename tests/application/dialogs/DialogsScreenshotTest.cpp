// The preferences dialog with its reset choices lit beside a filled render report, on a real
// (virtual) display. The capture lands in screenshots/ of the build folder; without a display the
// test skips.
#include "application/dialogs/Prefs.h"
#include "application/dialogs/ReportRender.h"
#include "application/render/RenderStats.h"
#include "application/shell/PrefsBlock.h"
#include "application/ui/ElementHelpers.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/elements/TxElement.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/windowing/application/Platform.h"
#include "tests/application/shell/InterfaceFilesFixture.h"
#include "tests/support/Screenshot.h"
#include "tests/support/SdlEvents.h"

#include <SDL.h>
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>

namespace {

class DialogsScreenshot : public InterfaceFilesTest { };

bool Dark(uint32_t p)
{
    return (p >> 16 & 0xFF) < 0x60 && (p >> 8 & 0xFF) < 0x60 && (p & 0xFF) < 0x60;
}

} // namespace

TEST_F(DialogsScreenshot, PreferencesBesideARenderReport)
{
    if (!shottest::Available())
        GTEST_SKIP() << "no X display (run under xvfb-run with SDL_VIDEODRIVER=x11)";
    sdltest::ResetLayer();
    const CPrefsBlock saved = PrefsBlock();
    ResetPrefsBlock();
    CResourceEnv* prefsFile = nullptr;
    CResourceEnv* reportFile = nullptr;
    ASSERT_EQ(CResourceEnv::CreateData(prefsFile, "prefs.dat", CFile::kPermRead), 0);
    ASSERT_EQ(CResourceEnv::CreateData(reportFile, "reportrender.dat", CFile::kPermRead), 0);
    {
        CPrefs prefs(&cf, prefsFile);
        CReportRender report(&cf, reportFile);
        ASSERT_EQ(prefs.EnsureSetUp(), 0);
        ASSERT_EQ(report.EnsureSetUp(), 0);
        prefs.MoveTo(C2iVector(40, 60));
        report.MoveTo(C2iVector(440, 60));
        prefs.Open();
        prefs.EnterModality(0);
        CRenderStats stats;
        stats.m_nPixels = 480000;
        stats.m_nAntiAliased = 61234;
        stats.m_nPrimaryRays = 1234567;
        stats.m_nShadowRays = 480000;
        stats.m_nRayHits = 1100000;
        stats.m_nRayMisses = 614567;
        stats.SetElapsed(3723);
        ASSERT_EQ(report.SetReport("Island at Noon", &stats), 0);
        report.Show(true);
        for (int i = 0; i < 5; ++i) {
            SDL_PumpEvents();
            CPlatform::Appl()->Dispatch();
        }
        prefs.Repaint(nullptr);
        report.Repaint(nullptr);
        SDL_PumpEvents();

        const shottest::CCapture shot(std::string(T55_BINARY_DIR) + "/screenshots",
            testing::UnitTest::GetInstance()->current_test_info()->name());
        ASSERT_TRUE(shot.Ok()) << shot.Why();
        std::printf("screenshot: %s\n", shot.Path().c_str());

        // A lit choice shows its blue look, a dark one its plain grey; the report's title has ink.
        const auto centre = [](CElement* e) {
            const CiRect r = e->LocalToPelixDesktop(e->LocalLocation());
            return C2iVector(r.left + 4, r.top + r.Height() / 2);
        };
        const C2iVector lit = centre(prefs.Toggle(CPrefs::kPrevState));
        const C2iVector dark = centre(prefs.Toggle(CPrefs::kDefState));
        EXPECT_EQ(shot.Pixel(lit.x, lit.y), 0xFF7FA7D8u) << std::hex << shot.Pixel(lit.x, lit.y);
        EXPECT_EQ(shot.Pixel(dark.x, dark.y), 0xFFB9C2CFu) << std::hex << shot.Pixel(dark.x, dark.y);
        CTxElement* title = report.Text(CReportRender::kDocTitle);
        const CiRect at = title->LocalToPelixDesktop(title->LocalLocation());
        int32_t ink = 0;
        for (int32_t y = at.top; y < at.bottom; ++y)
            for (int32_t x = at.left; x < at.right; ++x)
                ink += Dark(shot.Pixel(x, y)) ? 1 : 0;
        EXPECT_GT(ink, 20);
        static_cast<void>(prefs.LeaveModality());
    }
    delete reportFile;
    delete prefsFile;
    PrefsBlock() = saved;
    sdltest::ResetLayer();
}
