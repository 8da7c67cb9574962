// The program's start-up layout on a real (virtual) display: the document window in the middle with
// its new document, the control palette left of it, the create palette above, the display palette
// right and the time palette below, the menu bar hidden. The capture lands in screenshots/ of the
// build folder; without a display the test skips.
#include "application/objects/primitives/3dSphere.h"
#include "application/palettes/TimePalette.h"
#include "application/scene/document/Selection.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/ui/Menu.h"
#include "application/ui/PaletteShadows.h"
#include "application/ui/UIMessage.h"
#include "application/views/preview/PreviewScreen.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/Image.h"
#include "framework/spool/Holder.h"
#include "framework/windowing/application/Platform.h"
#include "framework/windowing/application/PlatformData.h"
#include "platform/ArgbSurface.h"
#include "platform/HeadlessInput.h"
#include "platform/MenuBar.h"
#include "platform/NativeMenu.h"
#include "tests/application/shell/PaletteManagerInterfaceFixture.h"
#include "tests/support/Screenshot.h"

#include <SDL.h>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

class PaletteScreenshot : public PaletteInterfaceTest {
protected:
    void SetUp() override
    {
        if (!shottest::Available())
            GTEST_SKIP() << "no X display (run under xvfb-run with SDL_VIDEODRIVER=x11)";
        PaletteInterfaceTest::SetUp();
        ASSERT_EQ(CreatePaletteShadows(), 0);
    }
    void TearDown() override
    {
        if (!shottest::Available())
            return;
        Destroy();
        DeletePaletteShadows();
        PaletteInterfaceTest::TearDown();
    }
    static void Settle()
    {
        for (int i = 0; i < 8; ++i) {
            SDL_PumpEvents();
            CPlatform::Appl()->Dispatch();
        }
        SDL_PumpEvents();
    }
    // Captured pixels of the rectangle that differ from the colour, every fourth one in each way.
    static int32_t Differing(const shottest::CCapture& shot, const CiRect& rect, uint32_t colour)
    {
        int32_t count = 0;
        for (int32_t y = rect.top + 2; y < rect.bottom - 2; y += 4)
            for (int32_t x = rect.left + 2; x < rect.right - 2; x += 4)
                count += (shot.Pixel(x, y) & 0xFFFFFFu) != (colour & 0xFFFFFFu) ? 1 : 0;
        return count;
    }
    shottest::CCapture Capture() const
    {
        const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        shottest::CCapture shot(std::string(T55_BINARY_DIR) + "/screenshots", name);
        std::printf("screenshot: %s\n", shot.Path().c_str());
        return shot;
    }
    // The time guide's fill runs to its right cap 36 pixels inside the time palette's right edge,
    // and nothing of the palette but its scrubber's dark core is black (left undrawn).
    void ExpectTimeGuideToTheEdge(const shottest::CCapture& shot, const CiRect& time) const
    {
        EXPECT_EQ(shot.Pixel(time.right - 37, time.top + 6) & 0xFFFFFFu, 0x9AA4B2u);
        EXPECT_EQ(shot.Pixel(time.right - 2, time.top + 2) & 0xFFFFFFu, 0xD4D8DEu);
        const CElement* scrubber = static_cast<CTimePalette*>(manager->MainPalette(5))->Scrubber();
        const CiRect core = scrubber->LocalToPelixDesktop(scrubber->LocalLocation());
        int32_t black = 0;
        for (int32_t y = time.top; y < time.bottom; y += 2)
            for (int32_t x = time.left; x < time.right; x += 2)
                if (!(x >= core.left && x < core.right && y >= core.top && y < core.bottom))
                    black += (shot.Pixel(x, y) & 0xFFFFFFu) == 0 ? 1 : 0;
        EXPECT_EQ(black, 0);
    }
    // The desktop point at the centre of a bar title or of an item of an open pull-down.
    static tagPOINT Centre(px::Menu menu, int32_t position)
    {
        tagRECT r {};
        EXPECT_TRUE(px::GetMenuItemRect(CPlatform::Appl()->AppMenuBar(), menu, position, r)) << position;
        return tagPOINT {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
};

} // namespace

TEST_F(PaletteScreenshot, TheDocumentWindowWithItsFourPalettesAroundIt)
{
    ASSERT_EQ(Create(), 0);
    ASSERT_EQ(manager->ShowStartPalettes(), 0);
    Settle();
    const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    const shottest::CCapture shot(std::string(T55_BINARY_DIR) + "/screenshots", name);
    std::printf("screenshot: %s\n", shot.Path().c_str());
    ASSERT_TRUE(shot.Ok()) << shot.Why();
    const CiRect control = manager->MainPalette(0)->Destination();
    const CiRect create = manager->MainPalette(1)->Destination();
    const CiRect display = manager->MainPalette(4)->Destination();
    const CiRect time = manager->MainPalette(5)->Destination();
    const CiRect view = manager->DocWindow()->LocalToPelixDesktop(manager->DocWindow()->ViewArea());
    // Placed around the view, each one shown.
    EXPECT_EQ(control.right, view.left);
    EXPECT_EQ(create.bottom, view.top);
    EXPECT_EQ(display.left, view.right);
    EXPECT_EQ(time.top, view.bottom);
    for (uint32_t i : {0u, 1u, 4u, 5u})
        EXPECT_TRUE(manager->MainPalette(i)->Visible()) << i;
    EXPECT_TRUE(manager->DocWindow()->Visible());
    EXPECT_TRUE(CPlatform::Appl()->MenuBarHidden());
    // Each palette drew something of its own over the document window's margin.
    const uint32_t margin = shot.Pixel(1, 1);
    for (const CiRect& palette : {control, create, display, time})
        EXPECT_GT(Differing(shot, palette, margin), 10);
    ExpectTimeGuideToTheEdge(shot, time);
    // The window covers the desktop, and its first drawing shows the view wherever the area lets
    // it, without a heartbeat.
    tagRECT placed {};
    ASSERT_TRUE(px::WinRect(manager->DocWindow()->DestWindow(), placed));
    const CiRect desktop = CPlatform::Appl()->PelixDesktop();
    EXPECT_EQ(placed.right - placed.left, desktop.Width());
    EXPECT_EQ(placed.bottom - placed.top, desktop.Height());
    CImage* drawn = manager->DocWindow()->ViewImage();
    ASSERT_NE(drawn, nullptr);
    const CHolder hold(drawn, true);
    const CiRect all = drawn->TotalArea();
    const CImNavigator pixels(drawn, &all, {.changed = true});
    const int32_t w = std::min(all.Width(), view.Width());
    const int32_t h = std::min(all.Height(), view.Height());
    int32_t same = 0;
    int32_t samples = 0;
    for (int32_t y = 1; y < h - 1; y += 7)
        for (int32_t x = 1; x < w - 1; x += 7) {
            ++samples;
            const CImVector p = pixels.Row(uint32_t(y))[x];
            same += (shot.Pixel(view.left + x, view.top + y) & 0xFFFFFFu)
                    == (p.R_() << 16 | p.G_() << 8 | p.B_())
                ? 1
                : 0;
        }
    EXPECT_GT(same, samples * 9 / 10);
}

TEST_F(PaletteScreenshot, TheZoomedLayoutFillsTheDesktop)
{
    ASSERT_EQ(Create(), 0);
    ASSERT_EQ(manager->ShowStartPalettes(), 0);
    // A small picture: the compact layout keeps the palettes close round it.
    const C2iVector small(480, 360);
    ASSERT_EQ(manager->DocWindow()->SetImageSizes(&small, &small), 0);
    manager->LayoutPalettes({.zoomed = false});
    const CiRect compact = manager->DocWindow()->ViewArea();
    EXPECT_EQ(compact.Width(), CPaletteManager::kMinAreaWidth);
    EXPECT_EQ(compact.Height(), CPaletteManager::kMinAreaHeight);
    EXPECT_EQ(manager->HandleUIMessage(
                  CUIMessage(CUIMessage::kCommand, "zoom palettes", nullptr, "", CUIMessage::kBroadcast)),
        kUITaken);
    Settle();
    // The window's heartbeat draws the view in its new size.
    ASSERT_EQ(manager->DocWindow()->RedrawView(false), 0);
    manager->RepaintPalettes();
    // The layout keeps the create palette in front of the edit and sky palettes at its place.
    const CiRect front = manager->MainPalette(1)->Destination();
    EXPECT_EQ(px::WindowFromPoint(front.left + 20, front.top + 20), manager->MainPalette(1)->DestWindow());
    const shottest::CCapture shot = Capture();
    ASSERT_TRUE(shot.Ok()) << shot.Why();
    const CiRect desktop = CPlatform::Appl()->PelixDesktop();
    const CiRect control = manager->MainPalette(0)->Destination();
    const CiRect create = manager->MainPalette(1)->Destination();
    const CiRect display = manager->MainPalette(4)->Destination();
    const CiRect time = manager->MainPalette(5)->Destination();
    const CiRect view = manager->DocWindow()->LocalToPelixDesktop(manager->DocWindow()->ViewArea());
    EXPECT_FALSE(manager->CompactLayout());
    EXPECT_GT(view.Width(), compact.Width());
    EXPECT_GT(view.Height(), compact.Height());
    EXPECT_EQ(control.left, desktop.left);
    EXPECT_EQ(control.top, desktop.top);
    EXPECT_EQ(create.top, desktop.top);
    EXPECT_EQ(display.right, desktop.right);
    EXPECT_EQ(time.bottom, desktop.bottom);
    EXPECT_EQ(view.left, control.right);
    EXPECT_EQ(view.right, display.left);
    EXPECT_EQ(view.top, create.bottom);
    EXPECT_EQ(view.bottom, time.top);
    const uint32_t margin = shot.Pixel(view.left + 1, view.top + 1);
    for (const CiRect& palette : {control, create, display, time})
        EXPECT_GT(Differing(shot, palette, margin), 10);
    ExpectTimeGuideToTheEdge(shot, time);
}

TEST_F(PaletteScreenshot, TheEditMenuAfterAMoveOffersUndoButNotRedo)
{
    // The program's menu-bar window carries a bar the menus join, as the program's own start makes it.
    CPlatform* appl = CPlatform::Appl();
    const px::Window bar = appl->AppMenuBar();
    px::Menu own = px::kNoMenu;
    if (px::GetMenu(bar) == px::kNoMenu) {
        own = px::CreateMenu();
        ASSERT_TRUE(px::SetMenu(bar, own));
    }
    const uint32_t height = appl->MenuBarHeight();
    appl->SetMenuBarHeight(uint32_t(px::kCaptionHeight + px::kMenuHeight));
    struct SBarGuard {
        px::Window bar;
        px::Menu own;
        std::function<void()> destroy;
        ~SBarGuard()
        {
            destroy();
            if (own != px::kNoMenu) {
                px::SetMenu(bar, px::kNoMenu);
                px::DestroyMenu(own);
            }
        }
    } guard {bar, own, [this, appl, height] {
                 Destroy();
                 appl->HideMenuBar();
                 appl->SetMenuBarHeight(height);
             }};
    ASSERT_EQ(Create(), 0);
    ASSERT_EQ(manager->ShowStartPalettes(), 0);
    Settle();
    CDocWindow& window = *manager->DocWindow();
    CTelmo3dDocument& doc = window.Document();
    auto* sphere = static_cast<C3dObject*>(C3dSphere::New());
    ASSERT_NE(sphere, nullptr);
    ASSERT_EQ(doc.ObjectSystem()->Register(sphere), 0);
    sphere->SetDefaults();
    ASSERT_EQ(window.RebuildDocumentTables(true), 0);
    ASSERT_EQ(doc.Selection().Clear(), 0);
    ASSERT_EQ(doc.Selection().Add(sphere, false), 0);
    // The move: one nudge to the right, one undo step.
    CPlatformData key(window.DestWindow(), CPlatformData::kKeyDown, px::kKeyRight, 1);
    key.SetMessage0(px::kKeyRight);
    key.SetMessage1(px::kKeyRight);
    ASSERT_EQ(window.HandleKeyDown(&key), kUITaken);
    px::HeadlessResetInput();
    ASSERT_NE(doc.UndoRing().TopAction(), nullptr);
    ASSERT_EQ(window.UpdateMenuStates(), 0);
    // The Edit menu: the one holding undo.
    CMenu* edit = nullptr;
    int32_t title = -1;
    uint32_t undo = 0;
    uint32_t redo = 0;
    for (uint32_t m = 0; m < manager->MenuBar().Count() && edit == nullptr; ++m) {
        CMenu* menu = manager->MenuBar()[m];
        for (uint32_t i = 0; menu != nullptr && i < menu->Count(); ++i) {
            if (menu->ItemCommand(i) == FourCharCode("undo")) {
                edit = menu;
                title = int32_t(m);
                undo = i;
            }
            if (menu->ItemCommand(i) == FourCharCode("redo"))
                redo = i;
        }
    }
    ASSERT_NE(edit, nullptr);
    appl->HideMenuBar();
    ASSERT_TRUE(appl->ShowMenuBar());
    Settle();
    const px::Menu barMenu = px::GetMenu(bar);
    ASSERT_NE(barMenu, px::kNoMenu);
    tagPOINT at = Centre(barMenu, title);
    px::ScreenToClient(bar, at);
    sdltest::PushButton(bar, 1, true, at.x, at.y);
    Settle();
    const px::Menu editMenu = px::Menu(edit->NativeMenu());
    const px::Window popup = px::MenuPopupWindow(editMenu);
    ASSERT_NE(popup, px::kNoWindow);
    SDL_PumpEvents();
    const shottest::CCapture shot = Capture();
    ASSERT_TRUE(shot.Ok()) << shot.Why();
    EXPECT_EQ(px::GetMenuState(editMenu, undo, px::kMfByPosition) & px::kMfGrayed, 0);
    EXPECT_NE(px::GetMenuState(editMenu, redo, px::kMfByPosition) & px::kMfGrayed, 0);
    // The pull-down on the screen is the one the menus drew.
    tagRECT place {};
    ASSERT_TRUE(px::WinRect(popup, place));
    const CArgbSurface* shown = px::WinSurface(popup);
    ASSERT_NE(shown, nullptr);
    for (int32_t y = 0; y < shown->Height(); y += 3)
        for (int32_t x = 0; x < shown->Width(); x += 5)
            ASSERT_EQ(shot.Pixel(place.left + x, place.top + y), shown->Pixel(x, y) | 0xFF000000u)
                << x << ", " << y;
    // The undo item's text is drawn darker than the greyed redo's.
    tagRECT undoRect {};
    tagRECT redoRect {};
    ASSERT_TRUE(px::GetMenuItemRect(bar, editMenu, int32_t(undo), undoRect));
    ASSERT_TRUE(px::GetMenuItemRect(bar, editMenu, int32_t(redo), redoRect));
    const auto darkest = [&shot](const tagRECT& r) {
        uint32_t least = 0xFF * 3;
        for (int32_t y = r.top; y < r.bottom; ++y)
            for (int32_t x = r.left; x < r.right; ++x) {
                const uint32_t p = shot.Pixel(x, y);
                least = std::min(least, ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF));
            }
        return least;
    };
    EXPECT_LT(darkest(undoRect), darkest(redoRect));
    px::EndMenuTracking();
    Settle();
}
