// The colour picker in HSV over a palette, with its drop shadow, its three bars and their markers and
// a focused value field showing its caret and selection, and the value popup open over a field of
// the palette below, on a real (virtual) display. The capture lands in screenshots/ of the build
// folder; without a display the test skips.
#include "application/ui/ColorPicker.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/PaletteShadows.h"
#include "application/ui/TextEdit.h"
#include "application/ui/TextEditPopup.h"
#include "application/ui/TextField.h"
#include "application/ui/UICmFunction.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/CoElement.h"
#include "framework/elements/ElemCreate.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/ApplCore.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/windowing/application/Platform.h"
#include "framework/windowing/application/PlatformData.h"
#include "platform/HeadlessInput.h"
#include "platform/WindowSystem.h"
#include "tests/framework/spool/ResListSupport.h"
#include "tests/support/Screenshot.h"
#include "tests/support/SdlEvents.h"

#include <SDL.h>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

// A bare popup window that reports success without making any elements. The tests fill it with
// Panel.
class CPalette : public CUIHostCanvas {
public:
    explicit CPalette(CUICmFunction* cf)
        : CUIHostCanvas(cf, nullptr, kStylePopup)
    {
    }
    int32_t SetupElements(CResourceEnv*) override { return 0; }
};

// The new panel is handed to the palette's element tree, and the caller gets a borrowed pointer. A
// failure to add it is only expected against, not asserted, because gtest's fatal assertions need
// a function that returns void.
CCoElement* Panel(CPalette& palette, const CiRect& where, uint32_t colour, const char* name)
{
    auto* panel = new CCoElement(CElemCreate(where, 1, 1, 0, name, "slider", "fog"));
    static_cast<void>(panel->SetFillColor(CImVector(colour), 0));
    static_cast<void>(panel->SetSolidFill(1, 0));
    EXPECT_EQ(palette.HoElement()->AddDescendent(panel, 10), 0);
    return panel;
}

std::unique_ptr<CPalette> MakePalette(CUICmFunction& cf, const C2iVector& at, const C2iVector& size)
{
    auto palette = std::make_unique<CPalette>(&cf);
    EXPECT_EQ(palette->EnsureSetUp(), 0);
    palette->Resize(size, false);
    palette->MoveTo(at);
    static_cast<void>(palette->HoElement()->EnableBlitter(0));
    palette->HoElement()->SetMustRender(1);
    // The rectangle takes top, left, bottom, right, so height comes before width: a size of (520,
    // 220) gives (0, 0, 220, 520), the whole window.
    Panel(*palette, CiRect(0, 0, size.y, size.x), 0xFF5A6B7Cu, "backing");
    palette->Show(true);
    return palette;
}

// Pixels are 0xAARRGGBB. Red must lead both other channels by more than 60: orange 0xFFFF8000
// passes, as 255 > 128 + 60, while yellow 0xFFFFFF00 fails because green is equal.
bool RedMost(uint32_t p)
{
    return (p >> 16 & 0xFF) > (p >> 8 & 0xFF) + 60 && (p >> 16 & 0xFF) > (p & 0xFF) + 60;
}

bool GreenMost(uint32_t p)
{
    return (p >> 8 & 0xFF) > (p >> 16 & 0xFF) + 60 && (p >> 8 & 0xFF) > (p & 0xFF) + 60;
}

} // namespace

TEST(ColorPickerScreenshot, ThePickerInHsvOverAPaletteAndThePopupBelow)
{
    if (!shottest::Available())
        GTEST_SKIP() << "no X display (run under xvfb-run with SDL_VIDEODRIVER=x11)";
    sdltest::ResetLayer();
    // The application's spool is swapped for one made here and put back at the end, after the
    // windows and resource files that use the new one are gone.
    CSpoolEnv* previous = CApplCore::appl_->SpoolEnv();
    auto spool = std::make_unique<CSpoolEnv>();
    CApplCore::appl_->SetSpoolEnv(spool.get());
    {
        CResourceEnv* system = nullptr;
        CResourceEnv* pickerFile = nullptr;
        CResourceEnv* composer = nullptr;
        ASSERT_EQ(CResourceEnv::CreateData(system, "system.dat", CFile::kPermRead), 0);
        ASSERT_EQ(CResourceEnv::CreateData(pickerFile, "colorpicker.dat", CFile::kPermRead), 0);
        ASSERT_EQ(CResourceEnv::CreateData(composer, "materialcomposer.dat", CFile::kPermRead), 0);
        {
            // The inner block fixes the order of destruction: picker and popup first, then the
            // palettes, the command function and this environment. The shadows and the resource
            // files are deleted only after it closes.
            const CApplResEnv appEnv(system);
            ASSERT_EQ(CreatePaletteShadows(), 0);
            CUICmFunction cf;
            auto top = MakePalette(cf, C2iVector(60, 60), C2iVector(520, 220));
            auto below = MakePalette(cf, C2iVector(60, 420), C2iVector(520, 120));
            // 120 wide and 22 high; the value popup is opened over this field.
            CCoElement* fog = Panel(*below, CiRect(40, 30, 62, 150), 0xFFE0E4EAu, "fog density");

            auto* swatchImage = new CImage(CImCreation(spool.get(), 64, 24), CImParms());
            // The same orange appears three times over: opaque in the picture here and, without
            // the alpha byte, in the swatch's user data. The picture's 64 by 24 also matches the
            // swatch's rectangle.
            ASSERT_TRUE(swatchImage->SetIVs(0xFFFF8000u));
            auto* swatch
                = new CImElement(CElemCreate(CiRect(20, 20, 44, 84), 1, 1, 0, "sky colour", "swatch", "sky"));
            ASSERT_EQ(top->HoElement()->AddDescendent(swatch, 30), 0);
            ASSERT_EQ(swatch->SetImage(swatchImage, 0, 0, 1, 1, 1), 0);
            static_cast<void>(swatch->SetUserData(CExObject::kUser0, 0xFF8000));

            CColorPicker picker(&cf, pickerFile);
            CTextEditPopup popup(&cf, composer);
            ASSERT_EQ(picker.EnsureSetUp(), 0);
            picker.MoveTo(C2iVector(140, 150));
            ASSERT_EQ(OpenColourPicker(swatch, C2iVector(10, 10)), 26);
            // Pressing the button by message switches the picker to HSV. This comes before
            // ValueField(1) is used, which is the saturation field in that model.
            static_cast<void>(picker.HandleUIMessage(
                CUIMessage(CUIMessage::kCommand, "hsv button", "", "color picker", 1)));
            ASSERT_EQ(OpenTextEditPopup(fog, 12.5, "density", below.get()), 0);
            CTextEdit* saturation = picker.ValueField(1);
            ASSERT_NE(saturation, nullptr);
            // The field is made active before the selection is set, since the capture must show
            // both caret and selection.
            saturation->Activate(true);
            saturation->SetSelection(1, 3);
            // Several rounds, because handling one event can queue others. Window events should be
            // dealt with before the final painting.
            for (int i = 0; i < 5; ++i) {
                SDL_PumpEvents();
                CPlatform::Appl()->Dispatch();
            }
            // Painted from the back forwards, the palettes before the picker and popup that lie
            // over them.
            top->Repaint(nullptr);
            below->Repaint(nullptr);
            picker.Repaint(nullptr);
            popup.Repaint(nullptr);
            SDL_PumpEvents();

            const shottest::CCapture shot(std::string(T55_BINARY_DIR) + "/screenshots",
                testing::UnitTest::GetInstance()->current_test_info()->name());
            ASSERT_TRUE(shot.Ok()) << shot.Why();
            std::printf("screenshot: %s\n", shot.Path().c_str());

            // The hue bar runs from red through green; the saturation field shows its selection and
            // caret; the popup's field is white paper over the palette below.
            CElement* hue = FindChildElement(picker.HoElement(), "bar image 0");
            ASSERT_NE(hue, nullptr);
            // The capture is addressed in desktop coordinates, so an element's own rectangle has
            // to be converted first.
            const CiRect bar = hue->LocalToPelixDesktop(hue->LocalLocation());
            EXPECT_TRUE(RedMost(shot.Pixel(bar.left + 1, bar.top + 2)))
                << std::hex << shot.Pixel(bar.left + 1, bar.top + 2);
            // Green lies a third of the way round the hue circle, and 85 is a third of 255.
            EXPECT_TRUE(GreenMost(shot.Pixel(bar.left + 85, bar.top + 2)))
                << std::hex << shot.Pixel(bar.left + 85, bar.top + 2);
            const CiRect field = picker.LocalToPelixDesktop(saturation->m_rect);
            int32_t selected = 0;
            int32_t ink = 0;
            // Walks one line of pixels through the middle of the field, without its outermost
            // columns. The selection must match its colour exactly, while ink is any dark pixel,
            // from the digits or the caret.
            for (int32_t x = field.left + 1; x < field.right - 1; ++x) {
                const uint32_t p = shot.Pixel(x, field.top + field.Height() / 2);
                selected += p == 0xFFA9C8F5u ? 1 : 0;
                // Compares the three channels as one number, so red weighs most: 0x202020 counts
                // as ink, and the selection's 0xA9C8F5 does not.
                ink += (p & 0xFFFFFFu) < 0x404040u ? 1 : 0;
            }
            // A loose bound, as digits drawn over the selection hide part of it.
            EXPECT_GT(selected, 2);
            EXPECT_GT(ink, 0);
            const CiRect popupField = popup.LocalToPelixDesktop(popup.Edit()->m_rect);
            EXPECT_EQ(shot.Pixel(popupField.left + 2, popupField.top + 2), 0xFFFFFFFFu);
            // The model buttons show their pictures: the HSV button's face is not the window's colour.
            CElement* hsv = FindChildElement(picker.HoElement(), "hsv button");
            ASSERT_NE(hsv, nullptr);
            const CiRect button = hsv->LocalToPelixDesktop(hsv->LocalLocation());
            EXPECT_NE(shot.Pixel(button.left + 3, button.top + 3), 0xFFD4D8DEu);

            // The popup and then the picker are closed while the palettes they were opened over
            // still exist.
            popup.Close(false);
            static_cast<void>(
                picker.HandleUIMessage(CUIMessage(CUIMessage::kCommand, "cancel", "", "color picker", 1)));
        }
        DeletePaletteShadows();
        // Deleted by hand, as CreateData returned them through plain pointers, and only now that
        // no window reads from them.
        delete composer;
        delete pickerFile;
        delete system;
    }
    CApplCore::appl_->SetSpoolEnv(previous);
    // Clears input state and the window layer, so the next test does not inherit the focus and
    // windows of this one.
    px::HeadlessResetInput();
    sdltest::ResetLayer();
}
