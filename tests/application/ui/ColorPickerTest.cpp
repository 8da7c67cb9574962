// The colour picker on the built "colorpicker.dat" over a palette with a colour swatch: the values
// each model shows, typed values and their clamp, OK and Cancel, Alt while it is open, the
// eyedropper's halves and its reference picture, a bar drag, and the colour dialog with its custom
// colours.
#include "application/ui/ColorPicker.h"

#include "application/ui/ColourDialog.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/TextEdit.h"
#include "application/ui/TextField.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/ElemCreate.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/windowing/application/Platform.h"
#include "framework/windowing/application/PlatformData.h"
#include "framework/windowing/canvas/ImCanvas.h"
#include "platform/ArgbSurface.h"
#include "platform/HeadlessInput.h"
#include "tests/application/shell/InterfaceFilesFixture.h"
#include "tests/support/ScriptedInput.h"
#include "tests/support/SdlEvents.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// One recorded message. The name is copied into a string, so a record stays readable after the
// message it came from is gone. data0 holds a colour as 0xRRGGBB or a bar position, depending on
// who sent it.
struct SHeard {
    int32_t kind;
    std::string name;
    int32_t data0;
    C2iVector p1;
    intptr_t par0;
};

class CPalette : public CUIHostCanvas {
public:
    explicit CPalette(CUICmFunction* cf)
        : CUIHostCanvas(cf, nullptr, kStylePopup)
    {
    }
    // Reports success without building anything; SetUp adds the swatch to the element tree
    // afterwards.
    int32_t SetupElements(CResourceEnv*) override { return 0; }
    int32_t HandleUIMessage(const CUIMessage& m) override
    {
        // A range test over the drag kinds: kDragStep is caught because its value lies between
        // kDragBegin and kDragEnd. Other messages go unrecorded.
        if (m.m_kind >= CUIMessage::kDragBegin && m.m_kind <= CUIMessage::kDragEnd) {
            heard.push_back({m.m_kind, m.m_name, int32_t(m.m_data[0]), m.m_point1, m.Par0()});
            // Runs during the sender's call, after the record is stored, so a test can look at the
            // swatch's pixels exactly as they are at that message.
            if (onHeard)
                onHeard(m);
        }
        return 0;
    }
    std::vector<SHeard> heard;
    std::function<void(const CUIMessage&)> onHeard;
};

// The picker logging what its own elements send it.
class CLoggedPicker : public CColorPicker {
public:
    using CColorPicker::CColorPicker;
    int32_t HandleUIMessage(const CUIMessage& m) override
    {
        // The group tells the picker's own messages from others. Own() builds messages with the
        // same group, so commands sent by a test are logged as well.
        if (std::string(m.m_group) == "color picker")
            own.push_back({m.m_kind, m.m_name, int32_t(m.m_data[0]), m.m_point1, m.Par0()});
        // The log entry is written first and the real handler then decides the result, so logging
        // does not change how the picker behaves.
        return CColorPicker::HandleUIMessage(m);
    }
    std::vector<SHeard> own;
};

// Reads one pixel as 0xRRGGBB without its alpha, so a fill of 0xFFFF8000 compares equal to
// 0xFF8000. An image that can't be navigated gives 0xDEAD, which matches no colour expected here.
// The caller keeps x and y inside the image.
uint32_t PixelAt(CImage* image, int32_t x, int32_t y)
{
    const CiRect whole = image->TotalArea();
    const CImNavigator nav(image, &whole);
    return nav.IsValid() ? nav.Row(uint32_t(y))[x].GetRGB() : 0xDEADu;
}

class ColorPickerTest : public InterfaceFilesTest {
protected:
    void SetUp() override
    {
        InterfaceFilesTest::SetUp();
        sdltest::ResetLayer();
        ASSERT_EQ(CResourceEnv::CreateData(pickerFile, "colorpicker.dat", CFile::kPermRead), 0);
        picker = std::make_unique<CLoggedPicker>(&cf, pickerFile);
        palette = std::make_unique<CPalette>(&cf);
        ASSERT_EQ(palette->EnsureSetUp(), 0);
        palette->Resize(C2iVector(200, 80), false);
        palette->MoveTo(C2iVector(300, 300));
        palette->Show(true);
        swatchImage = new CImage(CImCreation(CApplCore::appl_->SpoolEnv(), 40, 20), CImParms());
        ASSERT_TRUE(swatchImage->SetIVs(0xFFFF8000u));
        // CiRect takes top, left, bottom, right: the swatch sits at (10, 10) in the palette and is
        // 40 wide and 20 high, the size of its image.
        swatch = new CImElement(CElemCreate(CiRect(10, 10, 30, 50), 1, 1, 0, "sky colour", "swatch", "sky"));
        ASSERT_EQ(palette->HoElement()->AddDescendent(swatch, 20), 0);
        ASSERT_EQ(swatch->SetImage(swatchImage, 0, 0, 1, 1, 0), 0);
        // The swatch carries its colour twice, as pixels and as this user value in 0xRRGGBB form;
        // both must agree when a test starts.
        static_cast<void>(swatch->SetUserData(CExObject::kUser0, 0xFF8000));
    }
    void TearDown() override
    {
        // The hooks capture locals of the test body by reference, so none may stay installed once
        // that body has ended.
        CColourDialog::SetTurnHook(nullptr);
        // A test stopped by a failed assertion can leave the picker open. Cancelling it ends its
        // modal state before it is destroyed.
        if (picker->Visible())
            static_cast<void>(picker->HandleUIMessage(Own("cancel")));
        // The picker was built on pickerFile and both canvases on cf, so they go before the file,
        // and the file before the base fixture's teardown.
        picker.reset();
        palette.reset();
        delete pickerFile;
        pickerFile = nullptr;
        px::HeadlessResetInput();
        sdltest::ResetLayer();
        InterfaceFilesTest::TearDown();
    }
    // Stands in for a click on one of the picker's buttons: a command with the button's name and
    // the picker's group.
    static CUIMessage Own(const char* name)
    {
        return CUIMessage(CUIMessage::kCommand, name, "", "color picker", CUIMessage::kBroadcast);
    }
    // The three value texts in field order. A missing field reads "-", so a comparison fails with
    // a readable difference instead of following a null pointer.
    std::vector<std::string> Fields() const
    {
        std::vector<std::string> texts;
        for (int32_t i = 0; i < 3; ++i)
            texts.push_back(picker->ValueField(i) ? picker->ValueField(i)->Text() : "-");
        return texts;
    }
    // Queues a press, with the character it types if there is one, and the release, then
    // dispatches them, so a test can check the fields right after the call.
    void Key(SDL_Keycode key, const char* text = nullptr)
    {
        sdltest::PushKeyText(picker->DestWindow(), key, text);
        sdltest::PushKey(picker->DestWindow(), key, false);
        CPlatform::Appl()->Dispatch();
    }
    // Calls the swatch's press handler directly with the given keys held. Alt alone opens the
    // picker, Alt with Control the colour dialog. The dialog runs inside this call, so its hook
    // still sees both keys down; they are released before returning so that later typing is plain.
    int32_t PressSwatch(bool alt, bool control = false)
    {
        px::HeadlessSetKeyDown(px::kKeyAlt, alt);
        px::HeadlessSetKeyDown(px::kKeyControl, control);
        CElement* hit = nullptr;
        CPlatformData data;
        const int32_t r = ColourPickProc(swatch, hit, C2iVector(5, 5), data);
        px::HeadlessSetKeyDown(px::kKeyAlt, false);
        px::HeadlessSetKeyDown(px::kKeyControl, false);
        return r;
    }

    // Owned by the fixture and deleted in TearDown, after the picker that uses it.
    CResourceEnv* pickerFile = nullptr;
    std::unique_ptr<CLoggedPicker> picker;
    std::unique_ptr<CPalette> palette;
    CImage* swatchImage = nullptr;
    CImElement* swatch = nullptr;
};

} // namespace

TEST_F(ColorPickerTest, OpeningShowsTheColourInEveryModel)
{
    EXPECT_EQ(PressSwatch(true), kUITaken);
    ASSERT_TRUE(picker->Visible());
    EXPECT_EQ(cf.ModalityLevel(), 1);
    EXPECT_EQ(picker->Colour(), 0xFF8000u);
    EXPECT_EQ(Fields(), (std::vector<std::string> {"255", "128", "0"}));
    EXPECT_TRUE(picker->ValueField(0)->HasFocus());
    // All three characters of "255" are selected, so the first typed digit replaces the value. The
    // typing tests below depend on this.
    EXPECT_EQ(picker->ValueField(0)->Field()->SelEnd(), 3);
    EXPECT_EQ(PixelAt(picker->BoxImage(), 1, 1), 0xFF8000u);
    // The values for 0xFF8000 on scales of 0 to 255. CMY is 255 minus each part: 0, 127, 255. The
    // hue of about 30 degrees becomes 30 / 360 * 255, cut to 21. Lightness is (255 + 0) / 2, cut
    // to 127. RGB comes last to show that going through the other models loses nothing.
    const struct {
        const char* button;
        std::vector<std::string> shown;
    } models[] = {{"cmy button", {"0", "127", "255"}}, {"hsv button", {"21", "255", "255"}},
        {"hls button", {"21", "127", "255"}}, {"rgb button", {"255", "128", "0"}}};
    for (const auto& m : models) {
        EXPECT_EQ(picker->HandleUIMessage(Own(m.button)), kUITaken);
        EXPECT_EQ(Fields(), m.shown) << m.button;
    }
    // Alt on the swatch while the picker is open does nothing.
    EXPECT_EQ(PressSwatch(true), kErrNone);
    // Still one level: the second press did not enter the modal state again.
    EXPECT_EQ(cf.ModalityLevel(), 1);
}

TEST_F(ColorPickerTest, TypedValuesAreClampedAndAPointIsRefused)
{
    ASSERT_EQ(PressSwatch(true), kUITaken);
    // The 3 replaces the selected 255, the 0 makes 30, the point is dropped and the last 0 makes
    // 300, which is clamped to 255. Had the point been taken, the value would have stayed at 30.
    Key(SDLK_3, "3");
    Key(SDLK_0, "0");
    Key(SDLK_PERIOD, ".");
    Key(SDLK_0, "0");
    EXPECT_EQ(Fields()[0], "255");
    EXPECT_EQ(picker->ModelValue(0), 255);
    // Tab moves to the green field; the up key steps it.
    Key(SDLK_TAB);
    EXPECT_TRUE(picker->ValueField(1)->HasFocus());
    // One Backspace clears the whole "128", since Tab selected it; otherwise the 9 would have made
    // 129.
    Key(SDLK_BACKSPACE);
    Key(SDLK_9, "9");
    EXPECT_EQ(Fields()[1], "9");
    Key(SDLK_UP);
    EXPECT_EQ(Fields()[1], "10");
    EXPECT_EQ(picker->Colour(), 0xFF0A00u);
    // Shift with Tab goes back, wrapping around.
    px::HeadlessSetKeyDown(px::kKeyShift, true);
    // From the green field the first Tab goes back to field 0 and the second wraps to field 2.
    Key(SDLK_TAB);
    Key(SDLK_TAB);
    px::HeadlessSetKeyDown(px::kKeyShift, false);
    EXPECT_TRUE(picker->ValueField(2)->HasFocus());
}

TEST_F(ColorPickerTest, CancelLeavesTheSwatchAndOkPaintsItAndTellsItsOwner)
{
    ASSERT_EQ(PressSwatch(true), kUITaken);
    // The picker now holds a red of 0, a change that Cancel has to throw away.
    Key(SDLK_0, "0");
    EXPECT_EQ(picker->HandleUIMessage(Own("cancel")), kUITaken);
    EXPECT_FALSE(picker->Visible());
    EXPECT_EQ(cf.ModalityLevel(), 0);
    EXPECT_TRUE(palette->heard.empty());
    EXPECT_EQ(PixelAt(swatchImage, 1, 1), 0xFF8000u);
    // (39, 19) is the last pixel of the 40 by 20 image, so both ends of it are known to be
    // untouched.
    EXPECT_EQ(PixelAt(swatchImage, 39, 19), 0xFF8000u);

    ASSERT_EQ(PressSwatch(true), kUITaken);
    Key(SDLK_1, "1");
    Key(SDLK_2, "2");
    // Return reaches the OK button through the window.
    Key(SDLK_RETURN);
    EXPECT_FALSE(picker->Visible());
    EXPECT_EQ(cf.ModalityLevel(), 0);
    // A confirmed colour arrives as a single kDragEnd, with no begin or step before it. The typed
    // 12 is 0x0C, hence 0x0C8000.
    ASSERT_EQ(palette->heard.size(), 1u);
    EXPECT_EQ(palette->heard[0].kind, CUIMessage::kDragEnd);
    EXPECT_EQ(palette->heard[0].data0, 0x0C8000);
    EXPECT_EQ(palette->heard[0].p1, swatch->LocalToPelixDesktop(C2iVector(5, 5)));
    EXPECT_EQ(palette->heard[0].par0, 1);
    // Points in both halves and at two opposite corners: OK paints the whole swatch, unlike the
    // eyedropper, which splits it.
    for (const C2iVector at : {C2iVector(0, 0), C2iVector(39, 19), C2iVector(10, 10), C2iVector(30, 5)})
        EXPECT_EQ(PixelAt(swatchImage, at.x, at.y), 0x0C8000u);
}

TEST_F(ColorPickerTest, TheEyedropperShowsOldAndNewSideBySide)
{
    ASSERT_EQ(picker->EnsureSetUp(), 0);
    // The swatch lies at the desktop's bottom: the reference picture opens above it.
    const CiRect desktop = CPlatform::Appl()->PelixDesktop();
    // The palette's top is 30 above the desktop's bottom and the swatch covers its rows 10 to 30,
    // so the swatch ends right at the desktop's edge and nothing fits below it.
    palette->MoveTo(C2iVector(100, desktop.bottom - 30));
    CArgbSurface* surface = px::WinSurface(palette->DestWindow());
    ASSERT_NE(surface, nullptr);
    // A block of known colour in the palette's window, left 100 to right 200 and top 40 to bottom
    // 80. It is clear of the swatch and holds the point (150, 60) where the drag ends.
    surface->Fill(tagRECT {100, 40, 200, 80}, 0xFF1020F0u);
    const C2iVector origin = palette->Destination().TopLeft();
    std::vector<std::pair<uint32_t, uint32_t>> halves;
    palette->onHeard = [&](const CUIMessage& m) {
        // Samples one pixel on each side of the middle, x = 20, at every step of the drag.
        if (m.m_kind == CUIMessage::kDragStep)
            halves.emplace_back(PixelAt(swatchImage, 5, 5), PixelAt(swatchImage, 25, 5));
    };
    {
        sdltest::CScriptedInput script;
        // The palette's (15, 15) is the swatch's (5, 5), the point handed to ColourPickProc below.
        // The script has to be running before that call, because the handler follows the mouse
        // until the release.
        script.Press(origin.x + 15, origin.y + 15).Hold(2).Move(origin.x + 150, origin.y + 60).Hold(2);
        script.Release().Begin();
        CElement* hit = nullptr;
        CPlatformData data;
        ColourPickProc(swatch, hit, C2iVector(5, 5), data);
    }
    ASSERT_GE(palette->heard.size(), 3u);
    EXPECT_EQ(palette->heard.front().kind, CUIMessage::kDragBegin);
    EXPECT_EQ(palette->heard.back().kind, CUIMessage::kDragEnd);
    EXPECT_EQ(palette->heard.back().data0, 0x1020F0);
    ASSERT_FALSE(halves.empty());
    EXPECT_EQ(halves.back(), std::make_pair(0xFF8000u, 0x1020F0u));
    // The split remains after the release: the old colour on the left, the picked one on the
    // right.
    EXPECT_EQ(PixelAt(swatchImage, 5, 5), 0xFF8000u);
    EXPECT_EQ(PixelAt(swatchImage, 39, 19), 0x1020F0u);
    CImCanvas* reference = CColorPicker::ReferenceCanvas();
    ASSERT_NE(reference, nullptr);
    EXPECT_FALSE(reference->Visible());
    const CiRect swatchOnDesktop = swatch->LocalToPelixDesktop(swatch->LocalLocation());
    // The hidden canvas keeps its last place, so it can still be checked: its bottom is two pixels
    // above the swatch and their left edges line up.
    EXPECT_EQ(reference->Destination().bottom, swatchOnDesktop.top - 2);
    EXPECT_EQ(reference->Destination().left, swatchOnDesktop.left);
    EXPECT_GT(reference->Destination().Width(), 1);
}

TEST_F(ColorPickerTest, ABarDragSendsOnlyStepsClampedToTheScale)
{
    ASSERT_EQ(PressSwatch(true), kUITaken);
    CElement* bar = FindChildElement(picker->HoElement(), "bar image 1");
    ASSERT_NE(bar, nullptr);
    const C2iVector at = bar->LocalToPelixDesktop(C2iVector(0, 5));
    // Opening the picker may have logged messages of its own; the checks below are about the drag
    // alone.
    picker->own.clear();
    {
        sdltest::CScriptedInput script;
        // One pixel along the bar is one unit. The press at 10 gives 10, the move to -40 is
        // clamped to 0 and the move to 400 to 255.
        script.Press(at.x + 10, at.y).Hold(1).Move(at.x - 40, at.y).Hold(1).Move(at.x + 400, at.y).Hold(1);
        script.Release().Begin();
        CElement* hit = nullptr;
        CPlatformData data;
        BarDragProc(bar, hit, C2iVector(10, 5), data);
    }
    std::vector<int32_t> steps;
    for (const SHeard& h : picker->own) {
        EXPECT_EQ(h.kind, CUIMessage::kDragStep);
        steps.push_back(h.data0);
    }
    ASSERT_GE(steps.size(), 3u);
    EXPECT_EQ(steps.front(), 10);
    EXPECT_NE(std::find(steps.begin(), steps.end(), 0), steps.end());
    EXPECT_EQ(steps.back(), 255);
    EXPECT_EQ(picker->ModelValue(1), 255);
    EXPECT_EQ(Fields()[1], "255");
    // The bar numbered 1 changes the second value, green; red stays 255 and blue 0.
    EXPECT_EQ(picker->Colour(), 0xFFFF00u);
}

TEST_F(ColorPickerTest, TheColourDialogAnswersAndKeepsItsCustomColours)
{
    // Cancelled: nothing is sent.
    CColourDialog::SetTurnHook([](CColourDialog& d) { d.Press(CColourDialog::kButtonCancel); });
    EXPECT_EQ(PressSwatch(true, true), kUITaken);
    EXPECT_TRUE(palette->heard.empty());
    // With Control added to Alt, the dialog opens in place of the picker.
    EXPECT_FALSE(picker->Visible());

    // A basic colour added to the custom colours and confirmed.
    uint32_t shown = 0;
    CColourDialog::SetTurnHook([&](CColourDialog& d) {
        // Read before PickBasic changes it: this is the colour the dialog opened with.
        shown = d.Colour();
        d.PickBasic(8);
        d.Press(CColourDialog::kButtonAdd);
        d.Press(CColourDialog::kButtonOk);
    });
    EXPECT_EQ(PressSwatch(true, true), kUITaken);
    EXPECT_EQ(shown, 0xFF8000u);
    ASSERT_EQ(palette->heard.size(), 1u);
    EXPECT_EQ(palette->heard[0].kind, CUIMessage::kDragEnd);
    EXPECT_EQ(palette->heard[0].data0, int32_t(CColourDialog::BasicColour(8)));
    EXPECT_EQ(palette->heard[0].par0, 1);

    // The next opening has the custom colour; typing into the red field changes the colour.
    palette->heard.clear();
    uint32_t custom = 0;
    bool typed = false;
    CColourDialog::SetTurnHook([&](CColourDialog& d) {
        // The hook is called again on later turns while the queued Return is still being handled;
        // the flag keeps it from typing twice.
        if (typed)
            return;
        typed = true;
        // Read through the class, not the dialog object: the colour added in the previous dialog
        // outlived it.
        custom = CColourDialog::CustomColour(0);
        d.PickCustom(0);
        // The keys that opened the dialog are up by now.
        px::HeadlessSetKeyDown(px::kKeyAlt, false);
        px::HeadlessSetKeyDown(px::kKeyControl, false);
        // Field 1 is the green part, the middle byte of the colour.
        CTextEdit* green = d.Field(1);
        green->Activate(true);
        // An end far past the text selects all of it, so the digits replace the old value: 777,
        // clamped to 255.
        green->SetSelection(0, 32000);
        sdltest::PushKeyText(d.DestWindow(), SDLK_7, "7");
        sdltest::PushKeyText(d.DestWindow(), SDLK_7, "7");
        sdltest::PushKeyText(d.DestWindow(), SDLK_7, "7");
        CPlatform::Appl()->Dispatch();
        // Left in the queue for the dialog's own loop, after the digits have been dispatched, so
        // the dialog does not close in the middle of its hook.
        sdltest::PushKeyText(d.DestWindow(), SDLK_RETURN, nullptr);
    });
    EXPECT_EQ(PressSwatch(true, true), kUITaken);
    EXPECT_EQ(custom, CColourDialog::BasicColour(8));
    ASSERT_EQ(palette->heard.size(), 1u);
    // The mask keeps red and blue of the basic colour, and green becomes the clamped 0xFF.
    EXPECT_EQ(palette->heard[0].data0, int32_t((CColourDialog::BasicColour(8) & 0xFF00FF) | 0xFF00));
}
