// The program's frame on a real (virtual) display, for a person to look at: the splash screen over
// the desktop half-way through its fade, the file-progress dialog at 50 % with its drop shadow over
// another window, and a menu bar with a colour menu and then the links menu open. The captures land
// in screenshots/ of the build folder; the checks are coarse. Without a display the tests skip.
#include "application/ui/CoMenu.h"
#include "application/ui/IOProgress.h"
#include "application/ui/Menu.h"
#include "application/ui/MenuBar.h"
#include "application/ui/PaletteShadows.h"
#include "application/ui/Splashscreen.h"
#include "application/ui/UICmFunction.h"
#include "application/ui/WebLinks.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/windowing/canvas/Canvas.h"
#include "platform/ArgbSurface.h"
#include "platform/MenuBar.h"
#include "platform/MenuPainter.h"
#include "platform/NativeMenu.h"
#include "platform/WindowSystem.h"
#include "tests/framework/foundation/ScratchFolder.h"
#include "tests/framework/spool/ResListSupport.h"
#include "tests/support/Screenshot.h"
#include "tests/support/SdlEvents.h"
#include "tools/restool/Manifest.h"
#include "tools/restool/ResBuild.h"

#include <SDL.h>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

constexpr const char* kBar = R"(
menu 2 "File"
    header "File" 0 - 0 -1
    item "Open..." "o" - haskey|control open
    item "Save" "s" - haskey|control save
end
menu 5 "Web"
    header "Web" 0 - 0 -1
    item "Home page" - - - home
    item "Read links again" - - - rflk
    item "About Telmo 5.5" - - - abou
    item "" - - separator 0
end
)";

constexpr const char* kClass = "frame screenshot window";
constexpr uint32_t kLight = 0xFFF4F0E8u;

uint32_t g_now = 1000;
std::function<void()> g_onRead;

uint32_t Clock()
{
    if (g_onRead)
        g_onRead();
    return g_now += 10;
}

std::string Data(const char* name)
{
    return std::string(T55_BINARY_DIR) + "/bin/data/" + name;
}

std::string ShotFolder()
{
    return std::string(T55_BINARY_DIR) + "/screenshots";
}

uint32_t Brightness(uint32_t argb)
{
    return ((argb >> 16) & 0xFF) + ((argb >> 8) & 0xFF) + (argb & 0xFF);
}

// A splash that notes when its glow starts to come in.
class CWatchedSplash : public CSplashscreen {
public:
    uint32_t glowStart = 0;

protected:
    int32_t FadeElement(CElement* element, float seconds, bool in) override
    {
        if (element == SplashFade() && in)
            glowStart = g_now;
        return CSplashscreen::FadeElement(element, seconds, in);
    }
};

class FrameScreenshot : public sdltest::LayerTest {
protected:
    void SetUp() override
    {
        sdltest::LayerTest::SetUp();
        if (!shottest::Available())
            GTEST_SKIP() << "no X display (run under xvfb-run with SDL_VIDEODRIVER=x11)";
        previousSpool = CApplCore::appl_->SpoolEnv();
        spool = std::make_unique<CSpoolEnv>();
        CApplCore::appl_->SetSpoolEnv(spool.get());
        CTimer::SetClock(&Clock);
    }
    void TearDown() override
    {
        g_onRead = nullptr;
        CTimer::SetClock(nullptr);
        if (spool) {
            CApplCore::appl_->SetSpoolEnv(previousSpool);
            spool.reset();
        }
        sdltest::LayerTest::TearDown();
    }

    static std::string Name() { return testing::UnitTest::GetInstance()->current_test_info()->name(); }

    CSpoolEnv* previousSpool = nullptr;
    std::unique_ptr<CSpoolEnv> spool;
};

} // namespace

TEST_F(FrameScreenshot, TheSplashHalfWayThroughItsFade)
{
    CResourceEnv env(CFileSp(Data("splashscreen.dat").c_str()), CFile::kPermRead);
    ASSERT_TRUE(env.IsValid());
    CWatchedSplash splash;
    ASSERT_EQ(splash.SetUp(&env), kErrNone);
    ASSERT_TRUE(splash.Show(true));
    splash.UpdateNow();
    bool captured = false;
    g_onRead = [&] {
        if (captured || splash.glowStart == 0 || g_now - splash.glowStart < 200)
            return;
        captured = true;
        g_onRead = nullptr;
        const shottest::CCapture shot(ShotFolder(), Name());
        ASSERT_TRUE(shot.Ok()) << shot.Why();
        std::printf("screenshot: %s\n", shot.Path().c_str());
        // The picture sits at the centre of the work area, lit by the glow at its middle.
        tagRECT r;
        px::WinRect(splash.DestWindow(), r);
        const int32_t cx = (r.left + r.right) / 2;
        const int32_t cy = (r.top + r.bottom) / 2;
        EXPECT_GT(Brightness(shot.Pixel(cx, cy)), Brightness(shot.Pixel(cx - 230, cy + 140)));
        EXPECT_NE(shot.Pixel(cx, cy), 0xFF000000u);
    };
    EXPECT_EQ(splash.Fade(), kErrNone);
    EXPECT_TRUE(captured);
}

TEST_F(FrameScreenshot, TheProgressDialogAtHalfWithItsShadow)
{
    CResourceEnv system(CFileSp(Data("system.dat").c_str()), CFile::kPermRead);
    ASSERT_TRUE(system.IsValid());
    CApplResEnv appEnv(&system);
    ASSERT_EQ(CreatePaletteShadows(), kErrNone);
    {
        // A light window behind the dialog, for its shadow to fall on.
        const CImVector light(kLight);
        CCanvas behind(CiRect(200, 200, 500, 900), 1, CCanvas::kStylePopup, &light, 0x3fffffff);
        ASSERT_TRUE(behind.IsValid());
        behind.Repaint(nullptr);
        CUICmFunction cf;
        CIOProgress dialog(&cf, &system);
        ASSERT_EQ(dialog.EnsureSetUp(), kErrNone);
        ASSERT_TRUE(dialog.MoveTo(C2iVector(300, 260)));
        dialog.SetDescription("Exporting \"Valley.qv5\"");
        dialog.SetStatus("Writing the terrain meshes");
        dialog.SetPosition(50);
        dialog.Show(true);
        dialog.UpdateNow();
        SDL_PumpEvents();
        const shottest::CCapture shot(ShotFolder(), Name());
        ASSERT_TRUE(shot.Ok()) << shot.Why();
        std::printf("screenshot: %s\n", shot.Path().c_str());
        tagRECT r;
        px::WinRect(dialog.DestWindow(), r);
        const CiRect bar = dialog.StatusBar()->Location();
        const uint32_t filled
            = shot.Pixel(r.left + bar.left + bar.Width() / 4, r.top + bar.top + bar.Height() / 2);
        const uint32_t empty
            = shot.Pixel(r.left + bar.left + 3 * bar.Width() / 4, r.top + bar.top + bar.Height() / 2);
        EXPECT_NE(filled, empty);
        // The window is enlarged by its shadow strips, which darken the window behind.
        const uint32_t shade = shot.Pixel(r.right - 4, (r.top + r.bottom) / 2);
        EXPECT_LT(Brightness(shade), Brightness(kLight));
        EXPECT_GT(Brightness(shade), 0u);
        EXPECT_EQ(shot.Pixel(r.right + 40, (r.top + r.bottom) / 2), kLight);
        // The panel behind the lines is light.
        EXPECT_GT(Brightness(shot.Pixel(r.left + 4, r.top + 4)), 600u);
        dialog.Hide();
    }
    DeletePaletteShadows();
}

TEST_F(FrameScreenshot, TheMenuBarWithAColourMenuAndTheLinksMenuOpen)
{
    ScratchFolder folder;
    CManifest manifest;
    std::string error;
    ASSERT_TRUE(manifest.Parse(kBar, "bar.manifest", folder.Path(), error)) << error;
    const std::string path = folder.Path() + "/menus.dat";
    ASSERT_TRUE(BuildResourceFile(manifest, path, error)) << error;
    CResourceEnv env(CFileSp(path.c_str()), CFile::kPermRead);
    ASSERT_TRUE(env.IsValid());
    ASSERT_TRUE(px::RegisterWindowClass(kClass, &px::DefWindowProc));
    const px::Window window = px::CreateWin(kClass, "Telmo 5.5", 40, 40, 640, 360, true, true, px::kNoWindow);
    ASSERT_TRUE(px::SetMenu(window, px::CreateMenu()));
    {
        CMenuBar bar;
        ASSERT_EQ(bar.AddMenu(&env, 2, window), kErrNone);
        auto* colours
            = new CCoMenu(CMenuCreation(CApplCore::appl_->SpoolEnv(), CDynParms(0, 4)), CMenuParms());
        colours->SetTitle("Tracks");
        ASSERT_EQ(colours->Build(), kErrNone);
        for (const CCoMenuItem& item : {CCoMenuItem("Camera", 1, 0, 0, CImVector(0xD04030u)),
                 CCoMenuItem("Sun", 2, 0, 0, CImVector(0xE0B020u)),
                 CCoMenuItem("Terrain", 3, 0, 0, CImVector(0x40A050u)),
                 CCoMenuItem("Sky", 4, 0, 0, CImVector(0x3070D0u))})
            ASSERT_TRUE(colours->AppendItem(item));
        ASSERT_EQ(colours->AttachToMenuBar(window), kErrNone);
        CMenu* const asMenu = colours;
        ASSERT_TRUE(bar.Append(&asMenu));
        ASSERT_EQ(bar.AddMenu(&env, 5, window), kErrNone);
        CWebLinks links;
        ASSERT_EQ(links.ReadFile(CFileSp(Data("weblinks.txt").c_str())), kErrNone);
        ASSERT_GE(links.Count(), 3u);
        CMenu& web = *bar.Entries()[2];
        ASSERT_EQ(links.FillMenu(web), kErrNone);
        px::DrawMenuBar(window);
        const auto pump = [] {
            px::Msg msg;
            while (px::PeekMsg(msg, px::kNoWindow, 0, 0, true)) {
                px::TranslateMsg(msg);
                px::DispatchMsg(msg);
            }
        };
        const auto open = [&](int32_t title, const char* name, px::Menu menu, int32_t items) {
            tagRECT t;
            ASSERT_TRUE(px::GetMenuItemRect(window, px::GetMenu(window), title, t));
            tagPOINT p {(t.left + t.right) / 2, (t.top + t.bottom) / 2};
            px::ScreenToClient(window, p);
            pump();
            sdltest::PushMotion(window, p.x, p.y);
            sdltest::PushButton(window, SDL_BUTTON_LEFT, true, p.x, p.y);
            pump();
            const px::Window popup = px::MenuPopupWindow(menu);
            ASSERT_NE(popup, px::kNoWindow) << name;
            SDL_PumpEvents();
            const shottest::CCapture shot(ShotFolder(), Name() + "_" + name);
            ASSERT_TRUE(shot.Ok()) << shot.Why();
            std::printf("screenshot: %s\n", shot.Path().c_str());
            EXPECT_EQ(px::GetMenuItemCount(menu), items) << name;
            tagRECT place;
            px::WinRect(popup, place);
            const CArgbSurface* shown = px::WinSurface(popup);
            ASSERT_NE(shown, nullptr);
            for (int32_t y = 2; y < shown->Height() - 2; y += 5)
                ASSERT_EQ(shot.Pixel(place.left + 8, place.top + y), shown->Pixel(8, y) | 0xFF000000u)
                    << name << y;
            px::EndMenuTracking();
            sdltest::PushButton(window, SDL_BUTTON_LEFT, false, p.x, p.y);
            pump();
        };
        open(1, "colours", colours->NativeMenu(), 4);
        // Each colour entry shows its own swatch at its left.
        px::MenuItem first;
        ASSERT_TRUE(px::GetMenuItem(colours->NativeMenu(), 0, first));
        ASSERT_TRUE(first.bitmap);
        EXPECT_EQ(first.bitmap->Pixel(1, 1), 0xFFD04030u);
        open(2, "links", web.NativeMenu(), int32_t(4 + links.Count()));
        bar.DeleteAll();
    }
    px::DestroyWin(window);
    px::UnregisterWindowClass(kClass);
}
