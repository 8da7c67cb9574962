// The preferences dialog with its reset choices lit beside a filled render report, and the render
// options beside the document set-up, on a real (virtual) display. The capture lands in screenshots/ of the
// build folder; without a display the test skips. Last, the make-movie dialog beside the question
// whether to replace a file. Then the time editor, and the time editor with its popup open.
#include "application/animation/engine/z3dCAnimManager.h"
#include "application/dialogs/DocSetup.h"
#include "application/dialogs/EditTime.h"
#include "application/dialogs/MakeMovie.h"
#include "application/dialogs/Prefs.h"
#include "application/dialogs/RenderSetup.h"
#include "application/dialogs/ReplaceMovie.h"
#include "application/dialogs/ReportRender.h"
#include "application/render/3dRaytraceParm.h"
#include "application/render/RenderStats.h"
#include "application/shell/DocWindow.h"
#include "application/shell/PrefsBlock.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/ScrollingMenu.h"
#include "application/ui/TextEdit.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/windowing/application/Platform.h"
#include "platform/HeadlessInput.h"
#include "platform/WindowSystem.h"
#include "tests/application/palettes/SettleOnScreen.h"
#include "tests/application/shell/InterfaceFilesFixture.h"
#include "tests/support/DrawnCapture.h"
#include "tests/support/MenuTurns.h"
#include "tests/support/Screenshot.h"
#include "tests/support/SdlEvents.h"

#include <SDL.h>
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class DialogsScreenshot : public InterfaceFilesTest { };

// Needs all three colour channels below 0x60 and ignores alpha. The highlight blue 0xFF2A5A9A is
// therefore not dark, because its blue byte is 0x9A.
bool Dark(uint32_t p)
{
    return (p >> 16 & 0xFF) < 0x60 && (p >> 8 & 0xFF) < 0x60 && (p & 0xFF) < 0x60;
}

// A point dx pixels inside the element's left edge, half-way down, on the desktop.
C2iVector LeftMiddle(CElement* e, int32_t dx)
{
    // An element with left 40, top 60 and height 20 gives (43, 70) for dx 3. The result is in
    // desktop coordinates, the same ones the captures are read with.
    const CiRect r = e->LocalToPelixDesktop(e->LocalLocation());
    return C2iVector(r.left + dx, r.top + r.Height() / 2);
}

} // namespace

TEST_F(DialogsScreenshot, PreferencesBesideARenderReport)
{
    // Leaves the test body at once, so it stands before anything that would have to be put back.
    if (!shottest::Available())
        GTEST_SKIP() << "no X display (run under xvfb-run with SDL_VIDEODRIVER=x11)";
    sdltest::ResetLayer();
    // The preferences are shared by the whole process. They are copied, reset to a known state for
    // the picture and restored at the end.
    const CPrefsBlock saved = PrefsBlock();
    ResetPrefsBlock();
    CResourceEnv* prefsFile = nullptr;
    CResourceEnv* reportFile = nullptr;
    ASSERT_EQ(CResourceEnv::CreateData(prefsFile, "prefs.dat", CFile::kPermRead), 0);
    ASSERT_EQ(CResourceEnv::CreateData(reportFile, "reportrender.dat", CFile::kPermRead), 0);
    {
        // The inner scope destroys both dialogs before the files they were constructed on are
        // deleted.
        CPrefs prefs(&cf, prefsFile);
        CReportRender report(&cf, reportFile);
        ASSERT_EQ(prefs.EnsureSetUp(), 0);
        ASSERT_EQ(report.EnsureSetUp(), 0);
        // Placed side by side, since an overlap could cover the pixels sampled below.
        prefs.MoveTo(C2iVector(40, 60));
        report.MoveTo(C2iVector(440, 60));
        prefs.Open();
        prefs.EnterModality(0);
        // The figures agree with each other: 1234567 primary and 480000 shadow rays make 1714567,
        // the same as 1100000 hits plus 614567 misses.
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
        const shottest::CCapture shot = shottest::CaptureDrawn(prefs, report);
        ASSERT_TRUE(shot.Ok()) << shot.Why();

        // A lit choice shows its blue look, a dark one its plain grey; the report's title has ink.
        const C2iVector lit = LeftMiddle(prefs.Toggle(CPrefs::kPrevState), 4);
        const C2iVector dark = LeftMiddle(prefs.Toggle(CPrefs::kDefState), 4);
        // The colours are compared exactly, alpha included, and a failure prints the pixel found
        // in hexadecimal.
        EXPECT_EQ(shot.Pixel(lit.x, lit.y), 0xFF7FA7D8u) << std::hex << shot.Pixel(lit.x, lit.y);
        EXPECT_EQ(shot.Pixel(dark.x, dark.y), 0xFFB9C2CFu) << std::hex << shot.Pixel(dark.x, dark.y);
        CTxElement* title = report.Text(CReportRender::kDocTitle);
        const CiRect at = title->LocalToPelixDesktop(title->LocalLocation());
        // Counts dark pixels over the title's whole rectangle, so the test does not depend on
        // where single letters fall.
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

// The render options at premium quality with the depth of field on and the all-round projection, beside the
// document set-up of a 640 x 480 document with the resolution "render res 4" chosen.
TEST_F(DialogsScreenshot, RenderOptionsBesideDocumentSetup)
{
    if (!shottest::Available())
        GTEST_SKIP() << "no X display (run under xvfb-run with SDL_VIDEODRIVER=x11)";
    sdltest::ResetLayer();
    const CPrefsBlock saved = PrefsBlock();
    CResourceEnv* renderFile = nullptr;
    CResourceEnv* docFile = nullptr;
    ASSERT_EQ(CResourceEnv::CreateData(renderFile, "rendersetup.dat", CFile::kPermRead), 0);
    ASSERT_EQ(CResourceEnv::CreateData(docFile, "docsetup.dat", CFile::kPermRead), 0);
    {
        // Declared before the dialogs that are given its address, so it is destroyed after them.
        CDocWindow window(&cf, interface);
        ASSERT_TRUE(window.IsValid());
        const C2iVector size(640, 480);
        ASSERT_EQ(window.NewDocument(&size, &size, false), 0);
        // One message is reused for three options: m_data[0] carries the option's code and
        // parameter 0 its value. Each SetRenderOption call has to come before the code is
        // overwritten.
        CUIMessage option(CUIMessage::kCommand, "render options menu", nullptr, "doc window", 1);
        option.m_data[0] = intptr_t(FourCharCode("preq"));
        static_cast<void>(window.SetRenderOption(option));
        option.m_data[0] = intptr_t(FourCharCode("defi"));
        // Switches "defi" on. The value stays in the message and also applies to "360p" below.
        option.SetPar0(1);
        static_cast<void>(window.SetRenderOption(option));
        option.m_data[0] = intptr_t(FourCharCode("360p"));
        static_cast<void>(window.SetRenderOption(option));
        window.Document().RaytraceParms()->m_nBestSamples = 4;

        CRenderSetup render(&cf, renderFile);
        CDocSetup doc(&cf, docFile);
        // Both dialogs need their document window before they are prepared, as they read the
        // document through it.
        render.SetDocWindow(&window);
        doc.SetDocWindow(&window);
        ASSERT_EQ(render.EnsureSetUp(), 0);
        // Comes after all the changes to the document above, so that the dialog shows them.
        ASSERT_EQ(render.LoadFromDocument(), 0);
        render.Open();
        render.MoveTo(C2iVector(20, 40));
        ASSERT_EQ(doc.SetDocumentTitle({.title = "Island at Noon"}), 0);
        ASSERT_EQ(doc.Open(), 0);
        doc.MoveTo(C2iVector(600, 40));
        // Sent once the dialog is open. Entry 4 is twice the document's size, so 640 x 480 gives a
        // render size of 1280 x 960.
        ASSERT_EQ(
            doc.HandleUIMessage(CUIMessage(CUIMessage::kCommand, "render res 4", "", CDocSetup::kTree, 0)),
            kUITaken);
        const shottest::CCapture shot = shottest::CaptureDrawn(render, doc);
        ASSERT_TRUE(shot.Ok()) << shot.Why();

        // "quality 3" lit, "quality 0" plain; the chosen resolution filled, another not.
        const C2iVector lit = LeftMiddle(render.Radio("quality 3"), 3);
        const C2iVector plain = LeftMiddle(render.Radio("quality 0"), 3);
        EXPECT_EQ(shot.Pixel(lit.x, lit.y), 0xFF7FA7D8u) << std::hex << shot.Pixel(lit.x, lit.y);
        EXPECT_EQ(shot.Pixel(plain.x, plain.y), 0xFFB9C2CFu) << std::hex << shot.Pixel(plain.x, plain.y);
        // The all-round projection covers the masking: its lit "none" is dimmed.
        const C2iVector covered = LeftMiddle(render.Radio("masking 0"), 3);
        const uint32_t dimmed = shot.Pixel(covered.x, covered.y);
        // Two checks rule out both undimmed looks. The full highlight 0xFF7FA7D8 fails this one,
        // and the plain 0xFFB9C2CF fails the next, because its blue byte 0xCF is not above 0xD0.
        EXPECT_NE(dimmed, 0xFF7FA7D8u) << std::hex << dimmed;
        EXPECT_GT(dimmed & 0xFF, 0xD0u) << std::hex << dimmed;
        // Uses index 4, the entry chosen by "render res 4", and compares it with index 1, which
        // was not chosen.
        const C2iVector chosen = LeftMiddle(doc.Resolutions()[4].button, 3);
        const C2iVector other = LeftMiddle(doc.Resolutions()[1].button, 3);
        EXPECT_EQ(shot.Pixel(chosen.x, chosen.y), 0xFF2A5A9Au) << std::hex << shot.Pixel(chosen.x, chosen.y);
        EXPECT_NE(shot.Pixel(other.x, other.y), 0xFF2A5A9Au);
        // Modality is left in the reverse of the order in which the dialogs were opened.
        static_cast<void>(doc.LeaveModality());
        static_cast<void>(render.LeaveModality());
    }
    delete docFile;
    delete renderFile;
    PrefsBlock() = saved;
    sdltest::ResetLayer();
}

// The make-movie dialog on the test movie plug-ins for a 24 fps animation of 90 seconds opened at 0,
// the whole animation lit, beside the replace question.
TEST_F(DialogsScreenshot, MakeMovieBesideReplaceMovie)
{
    if (!shottest::Available())
        GTEST_SKIP() << "no X display (run under xvfb-run with SDL_VIDEODRIVER=x11)";
    sdltest::ResetLayer();
    // Both dialogs come from the same interface file, but each gets a resource environment of its
    // own.
    CResourceEnv* movieFile = nullptr;
    CResourceEnv* replaceFile = nullptr;
    ASSERT_EQ(CResourceEnv::CreateData(movieFile, "makemovie.dat", CFile::kPermRead), 0);
    ASSERT_EQ(CResourceEnv::CreateData(replaceFile, "makemovie.dat", CFile::kPermRead), 0);
    // A static setting of the window class, so it is made before the window exists and taken back
    // at the end of the test.
    CDocWindow::SetPluginFolder((std::string(T55_MOVIE_PLUGIN_DIR) + "/").c_str());
    {
        CDocWindow window(&cf, interface);
        ASSERT_TRUE(window.IsValid());
        const C2iVector size(320, 240);
        ASSERT_EQ(window.NewDocument(&size, &size, false), 0);
        // The dialog derives the output name from this title, and "Island at Noon.avi" is expected
        // below.
        window.Document().SetTitle("Island at Noon");
        // At 24 frames per second the 90 seconds make 2160 frames.
        ASSERT_EQ(window.Document().Clock().SetFrameRate(24.0), 0);
        const double duration = 90.0;
        window.Document().Clock().SetDuration(&duration);

        CMakeMovie movie(&cf, movieFile);
        CReplaceMovie replace(&cf, replaceFile);
        // The window and its clock are complete by now, so Open can read the title, rate and
        // duration from them.
        movie.SetDocWindow(&window);
        ASSERT_EQ(movie.Open(), 0);
        movie.MoveTo(C2iVector(20, 40));
        ASSERT_EQ(replace.EnsureSetUp(), 0);
        replace.MoveTo(C2iVector(500, 40));
        // Shown without Open, and so only the movie dialog has modality to leave at the end.
        replace.Show(true);
        const shottest::CCapture shot = shottest::CaptureDrawn(movie, replace);
        ASSERT_TRUE(shot.Ok()) << shot.Why();

        // The whole animation lit, the working range plain; the format's text has ink.
        const C2iVector lit = LeftMiddle(movie.Toggle("button duration"), 3);
        const C2iVector plain = LeftMiddle(movie.Toggle("button working"), 3);
        EXPECT_EQ(shot.Pixel(lit.x, lit.y), 0xFF7FA7D8u) << std::hex << shot.Pixel(lit.x, lit.y);
        EXPECT_EQ(shot.Pixel(plain.x, plain.y), 0xFFB9C2CFu) << std::hex << shot.Pixel(plain.x, plain.y);
        // The format and the file extension both come from the plug-ins in the test folder, which
        // is why it had to be set first.
        EXPECT_STREQ(movie.m_formatName, "AVI Movie");
        EXPECT_STREQ(movie.OutputName(), "Island at Noon.avi");
        static_cast<void>(movie.LeaveModality());
    }
    CDocWindow::SetPluginFolder(nullptr);
    delete replaceFile;
    delete movieFile;
    sdltest::ResetLayer();
}

namespace {

// The time editor over the default document at 25 frames per second, opened and drawn.
class TimeEditorScreenshot : public InterfaceFilesTest {
protected:
    void SetUp() override
    {
        // Skips before the base set-up has run. GoogleTest still calls TearDown after a skip, so
        // TearDown has to cope with members that are null.
        if (!shottest::Available())
            GTEST_SKIP() << "no X display (run under xvfb-run with SDL_VIDEODRIVER=x11)";
        InterfaceFilesTest::SetUp();
        sdltest::ResetLayer();
        ASSERT_EQ(CResourceEnv::CreateData(file, "edittime.dat", CFile::kPermRead), 0);
        window = std::make_unique<CDocWindow>(&cf, interface);
        ASSERT_TRUE(window->IsValid());
        const C2iVector size(320, 240);
        ASSERT_EQ(window->NewDocument(&size, &size, false), 0);
        // Set before the editor is opened, since OpenFromDocument fills the fields from the
        // document and the rate is one of them.
        ASSERT_EQ(window->Document().Clock().SetFrameRate(25.0), 0);
        editor = std::make_unique<CEditTime>(&cf, file);
        ASSERT_EQ(editor->OpenFromDocument(), 0);
        editor->MoveTo(C2iVector(40, 60));
    }
    void TearDown() override
    {
        // The hooks come off before anything else. The turn function refers to local variables of
        // a test body that has already ended.
        menutest::gTurn = nullptr;
        CScrollingMenu::SetTurnHook(nullptr);
        CScrollingMenu::SetTextEnv(nullptr);
        CTimer::SetClock(nullptr);
        px::HeadlessResetInput();
        // Null when the set-up was skipped or stopped early.
        if (editor)
            static_cast<void>(editor->LeaveModality());
        // The editor goes before the window whose document it edits, and the file last.
        editor.reset();
        window.reset();
        delete file;
        file = nullptr;
        sdltest::ResetLayer();
        // Null when the skip came before the base set-up, in which case there is nothing for the
        // base to take down.
        if (interface)
            InterfaceFilesTest::TearDown();
    }

    CResourceEnv* file = nullptr;
    std::unique_ptr<CDocWindow> window;
    std::unique_ptr<CEditTime> editor;
};

} // namespace

TEST_F(TimeEditorScreenshot, BothRowsFilledWithTheCurrentHourFocused)
{
    const shottest::CCapture shot = shottest::CaptureDrawn(*editor);
    ASSERT_TRUE(shot.Ok()) << shot.Why();
    // Eleven texts in field order: five for the upper row's time, the frame rate "25", and five
    // for the lower row. The list must grow with kFieldCount, because texts[i] is not
    // range-checked.
    const std::vector<std::string> texts = {"0", "00", "00", "00", "0", "25", "0", "00", "00", "00", "0"};
    for (uint32_t i = 0; i < CEditTime::kFieldCount; ++i)
        EXPECT_EQ(std::string(editor->Edit(i)->Text()), texts[i]) << i;
    EXPECT_TRUE(editor->Edit(CEditTime::kFieldCurHour)->HasFocus());
    // Scale, once and time lit; crop, repeat, pendulum and frames plain.
    const bool lit[CEditTime::kCheckCount] = {false, true, true, false, false, true, false};
    for (uint32_t i = 0; i < CEditTime::kCheckCount; ++i) {
        const C2iVector at = LeftMiddle(editor->Check(CEditTime::ECheck(i)), 3);
        EXPECT_EQ(shot.Pixel(at.x, at.y), lit[i] ? 0xFF7FA7D8u : 0xFFB9C2CFu)
            << i << std::hex << " " << shot.Pixel(at.x, at.y);
    }
    // The focused field's whole text is selected: its middle shows the selection's colour, not white.
    const C2iVector hour = LeftMiddle(editor->Fields().Field(CEditTime::kFieldCurHour), 0);
    const CiRect field
        = editor->Fields()
              .Field(CEditTime::kFieldCurHour)
              ->LocalToPelixDesktop(editor->Fields().Field(CEditTime::kFieldCurHour)->LocalLocation());
    // Scans the single pixel row through the middle of the field. One dark pixel is enough, where
    // an empty field would give 0.
    int32_t ink = 0;
    for (int32_t x = field.left; x < field.right; ++x)
        ink += Dark(shot.Pixel(x, hour.y)) ? 1 : 0;
    EXPECT_GT(ink, 0);
}

TEST_F(TimeEditorScreenshot, ThePopupOfTheUpperRowOverTheModeText)
{
    // The text environment, the clock and the turn hook are installed before the press, because
    // the popup runs inside HandleUIMessage and the test can act only from the hook until that
    // call returns.
    CScrollingMenu::SetTextEnv(system);
    CTimer::SetClock(&menutest::MenuClock);
    CScrollingMenu::SetTurnHook(&menutest::MenuTurn);
    SettleOnScreen(*editor);
    bool captured = false;
    int32_t turns = 0;
    menutest::gTurn = [&] {
        const intptr_t popup = CScrollingMenu::OpenWindow(0);
        // The turn counter advances only while a popup is open and nothing is captured yet, thanks
        // to the short-circuit. Turns 1 to 3 return and the fourth takes the picture.
        if (popup == -1 || captured || ++turns < 4)
            return;
        // Set before the settling and the capture, so a further turn returns at once and no second
        // picture is taken.
        captured = true;
        SettleOnScreen(*editor);
        const shottest::CCapture shot = shottest::CaptureForTest();
        EXPECT_TRUE(shot.Ok()) << shot.Why();
        tagRECT r;
        ASSERT_TRUE(px::WinRect(popup, r));
        // Three rows, the menu's colour inside.
        EXPECT_EQ(r.bottom - r.top, 3 * CScrollingMenu::kMenuRowHeight + 2);
        EXPECT_EQ(shot.Pixel(r.right - 4, r.top + 4), CScrollingMenu::kMenuColour);
        // Escape closes the popup, which lets the waiting HandleUIMessage call return. The key is
        // released after that call.
        px::HeadlessSetKeyDown(px::kKeyEscape, true);
        SDL_PumpEvents();
    };
    const C2iVector at = LeftMiddle(editor->ModeText(), 10);
    // The pointer and the message's point agree, as they would for a real press on the mode text.
    px::HeadlessSetCursor(at.x, at.y);
    CUIMessage press(CUIMessage::kCommand, "text mode", "", CEditTime::kTree, 0);
    press.m_point1 = at;
    EXPECT_EQ(editor->HandleUIMessage(press), kUITaken);
    px::HeadlessSetKeyDown(px::kKeyEscape, false);
    // Without this check the test could pass although the popup never opened, since the
    // expectations in the hook would not have run.
    EXPECT_TRUE(captured);
    // Leaving by Escape must not choose an entry.
    EXPECT_EQ(editor->m_shownEntry, CEditTime::kShowCurrent);
}
