/*
 * Puts the edit palette on a real display with its convert popup open, captures the screen to a
 * file and checks colours in the capture. SetUp skips without a display and otherwise builds and
 * shows the palette beside the document window. The test moves the palette, opens the popup by
 * hand instead of by a press, lets SettleOnScreen draw it and then samples pixels at desktop
 * positions, so layout and drawing must be finished before the capture is taken.
 */
#include "application/palettes/EditPalette.h"
#include "application/shell/DocWindow.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/IxImage.h"
#include "framework/windowing/application/Platform.h"
#include "tests/application/palettes/IconPaletteFixture.h"
#include "tests/application/palettes/SettleOnScreen.h"
#include "tests/support/Screenshot.h"

#include <SDL.h>
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

// The open convert popup's fill: the face of the theme's plates.
constexpr uint32_t kPopupFill = 0xFFBCC5D2;

class EditPaletteScreenshot : public IconPaletteTest<CEditPalette> {
protected:
    void SetUp() override
    {
        if (!shottest::Available())
            GTEST_SKIP() << "no X display (run under xvfb-run with SDL_VIDEODRIVER=x11)";
        SetUpPalette("editpalette.dat");
        ASSERT_EQ(palette->SetDocWindow(manager->DocWindow()), 0);
        ShowPalette();
        m_setUp = true;
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown even after a skip in SetUp; the flag keeps the base from
        // tearing down a palette that was not built.
        if (m_setUp)
            IconPaletteTest<CEditPalette>::TearDown();
    }
    bool m_setUp = false;
};

} // namespace

TEST_F(EditPaletteScreenshot, TheDragControlsAndTheOpenConvertPopup)
{
    ASSERT_TRUE(palette->MoveTo(C2iVector(40, 140)));
    // The popup as a press opens it: grown to its open picture at its top right, one child shown.
    auto* popup = Image("convert object");
    ASSERT_NE(popup, nullptr);
    CImage* open = popup->IxImage()->Image(2);
    ASSERT_NE(open, nullptr);
    const CiRect rest = popup->Location();
    // CiRect takes top, left, bottom, right. The top right corner stays where it was, while the
    // open picture's size gives the new left and bottom.
    ASSERT_EQ(popup->SetLocation(CiRect(rest.top, rest.right - open->ActiveArea().Width(),
                                     rest.top + open->ActiveArea().Height(), rest.right),
                  1),
        0);
    CIconPalette::ShowImage(popup, 2);
    static_cast<void>(Find("convert to sphere")->Show(1));
    SettleOnScreen(*palette);
    const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    const shottest::CCapture shot(std::string(T55_BINARY_DIR) + "/screenshots", name);
    std::printf("screenshot: %s\n", shot.Path().c_str());
    ASSERT_TRUE(shot.Ok()) << shot.Why();
    // The drag controls show their drawings: several colours each.
    for (const char* control : {"resize", "rotate", "reposition"}) {
        const CiRect r = Find(control)->LocalToPelixDesktop(Find(control)->LocalLocation());
        std::set<uint32_t> colours;
        // Two pixels at the edge are left out and every third pixel is read; a control drawn as
        // one flat plate would give a set of one colour.
        for (int32_t y = r.top + 2; y < r.bottom - 2; y += 3)
            for (int32_t x = r.left + 2; x < r.right - 2; x += 3)
                colours.insert(shot.Pixel(x, y));
        EXPECT_GE(colours.size(), 3u) << control;
    }
    // The open popup covers its area with its fill.
    const CiRect p = popup->LocalToPelixDesktop(popup->LocalLocation());
    EXPECT_EQ(shot.Pixel(p.right - 8, p.bottom - 4), kPopupFill)
        << std::hex << shot.Pixel(p.right - 8, p.bottom - 4);
    ASSERT_EQ(popup->SetLocation(rest, 1), 0);
}
