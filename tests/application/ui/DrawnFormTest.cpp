// Drawn forms laid out from element trees: the print dialogs' trees of "system.dat" with their
// texts, and damaged trees refused with the form left as it was.
#include "application/ui/DrawnForm.h"

#include "application/ui/MessageForm.h"

#include "framework/foundation/FileSp.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/windowing/application/Appl.h"
#include "platform/SystemClipboard.h"
#include "platform/WindowSystem.h"
#include "tests/framework/imaging/ImageFixture.h"
#include "tests/support/SdlEvents.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Opens a resource file below the build directory for reading. The result is never null; a file
// that could not be opened shows up in IsValid, which callers check first.
std::unique_ptr<CResourceEnv> Open(const std::string& name)
{
    const std::string path = std::string(T55_BINARY_DIR) + "/" + name;
    return std::make_unique<CResourceEnv>(CFileSp(path.c_str()), CFile::kPermRead, CResourceEnv::kDfFormat,
        nullptr, nullptr, nullptr, CSpoolSys::kSortByAccess, true, CSpoolSys::DefaultMRCF(),
        CSpoolSys::kDefaultRecoveryPriority, true);
}

// Resource files read through the spool environment of images.
class DrawnForm : public testing::Test {
protected:
    void SetUp() override
    {
        // The spool environment belongs to the whole application, so the old one is remembered and
        // put back in TearDown; otherwise later tests would run on the one for images.
        m_previous = CAppl::appl_->SpoolEnv();
        CAppl::appl_->SetSpoolEnv(&imagetest::Env());
    }
    void TearDown() override { CAppl::appl_->SetSpoolEnv(m_previous); }

private:
    CSpoolEnv* m_previous = nullptr;
};

// Exact comparison of all four edges, with no tolerance.
bool Same(const tagRECT& a, const tagRECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

} // namespace

// Dialog 127 with the texts exactly as given, and the print dialog, laid out from their trees.
TEST_F(DrawnForm, ThePrintDialogsComeFromTheirTrees)
{
    auto system = Open("bin/data/system.dat");
    ASSERT_TRUE(system->IsValid()) << system->ResResult();
    CDrawnForm options;
    ASSERT_EQ(options.Load(*system, "print options"), kErrNone);
    EXPECT_EQ(options.Caption(), "Page Setup");
    EXPECT_EQ(options.Width(), 300);
    EXPECT_EQ(options.Height(), 222);
    EXPECT_EQ(options.Controls(), 9u);
    struct SRow {
        int32_t id;
        const char* text;
    };
    // Controls 1002 and 1005 carry no words, and their text reads as an empty string.
    for (const SRow& row :
        {SRow {1, "OK"}, SRow {2, "Cancel"}, SRow {1004, "Centre on page"}, SRow {1000, "Standard (72 DPI)"},
            SRow {1001, "Custom DPI:"}, SRow {1003, "Resolution"}, SRow {1002, ""}, SRow {1005, ""}}) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(options.Text(row.id), row.text);
    }
    // tagRECT is left, top, right, bottom, so this control is 65 wide and 22 high.
    EXPECT_TRUE(Same(options.ControlRect(1005), tagRECT {125, 56, 190, 78}));
    EXPECT_TRUE(Same(options.ControlRect(1), tagRECT {110, 182, 190, 208}));
    // The two radio buttons are one group.
    options.CheckRadio(1000);
    // Checking the second button has to clear the first, so the order of these two calls matters
    // to the expectations below.
    options.CheckRadio(1001);
    EXPECT_FALSE(options.Checked(1000));
    EXPECT_TRUE(options.Checked(1001));

    CDrawnForm print;
    ASSERT_EQ(print.Load(*system, "print dialog"), kErrNone);
    EXPECT_EQ(print.Caption(), "Print");
    EXPECT_EQ(print.Text(30), "Printer: ");
    EXPECT_EQ(print.Text(12), "A3 (297 x 420 mm)");
    EXPECT_EQ(print.Text(1), "Print");
    EXPECT_TRUE(Same(print.ControlRect(21), tagRECT {165, 190, 235, 212}));
}

TEST_F(DrawnForm, DamagedTreesAreRefusedAndTheFormStaysAsItWas)
{
    auto env = Open("ui_data/drawnforms.dat");
    ASSERT_TRUE(env->IsValid()) << env->ResResult();
    CDrawnForm form;
    // A good tree is loaded first, so that each refusal has a caption, size and texts it could
    // damage.
    ASSERT_EQ(form.Load(*env, "sound"), kErrNone);
    EXPECT_EQ(form.Caption(), "Sound");
    EXPECT_EQ(form.Text(1), "Да");
    EXPECT_TRUE(Same(form.ControlRect(7), tagRECT {20, 20, 180, 40}));
    struct SRow {
        const char* tree;
        int32_t result;
    };
    // A tree or text that is absent gives kErrNotFound; a tree that is there but can't be laid out
    // gives kErrInvalidFormat.
    for (const SRow& row : {SRow {"bad kind", kErrInvalidFormat}, SRow {"outside", kErrInvalidFormat},
             SRow {"no text", kErrNotFound}, SRow {"no set", kErrInvalidFormat},
             SRow {"flat", kErrInvalidFormat}, SRow {"missing", kErrNotFound}}) {
        SCOPED_TRACE(row.tree);
        // The same form goes through every row, so anything a refused load left behind would show
        // in the checks that follow.
        EXPECT_EQ(form.Load(*env, row.tree), row.result);
        EXPECT_EQ(form.Caption(), "Sound");
        EXPECT_EQ(form.Width(), 200);
        EXPECT_EQ(form.Controls(), 2u);
        EXPECT_EQ(form.Text(1), "Да");
    }
}

// The form opens in front of the palettes and dialogs, whichever asked; the window's close from
// outside, a window manager's or Alt+F4 where none takes the key, ends it as its Cancel button does.
TEST_F(DrawnForm, ItOpensInFrontAndTheWindowsCloseAndAltF4PressCancel)
{
    ASSERT_TRUE(px::RegisterWindowClass("drawn form test palette", &px::DefWindowProc));
    // Large enough to lie over the spot where the form opens; the form is found at its own corner
    // only if it stands above the palette layer.
    const px::Window palette
        = px::CreateWin("drawn form test palette", "", 0, 0, 2000, 2000, false, true, px::kNoWindow);
    px::SetWinLayer(palette, px::Layer::kPalette);
    px::ShowWin(palette, true);
    // Two ways to close: the window event, and the keys with F4 pressed and released while Alt is
    // down.
    const std::function<void(px::Window)> closes[] = {
        [](px::Window w) { sdltest::PushWindowEvent(w, SDL_WINDOWEVENT_CLOSE); },
        [](px::Window w) {
            sdltest::PushKey(w, SDLK_LALT, true);
            sdltest::PushKey(w, SDLK_F4, true);
            sdltest::PushKey(w, SDLK_F4, false);
            sdltest::PushKey(w, SDLK_LALT, false);
        },
    };
    // Each way gets a reset input layer and a new form, so nothing from the first run can press a
    // button in the second.
    for (const auto& close : closes) {
        sdltest::ResetLayer();
        CDrawnForm form("Question", 240, 120);
        // The form also has a default button, so the test can tell a close that presses Cancel
        // from one that presses OK.
        form.Add(1, CDrawnForm::kDefaultButton, tagRECT {20, 80, 100, 104}, "OK");
        form.Add(CDrawnForm::kCancelId, CDrawnForm::kButton, tagRECT {120, 80, 200, 104}, "Cancel");
        std::vector<int32_t> pressed;
        int turns = 0;
        CDrawnForm::SetTurnHook([&](CDrawnForm& f) {
            // The form's window exists by the first turn, so its place can be checked and the
            // close sent there. If nothing has ended the form after 50 turns, the hook ends it,
            // and the test fails on the empty list instead of hanging.
            if (++turns == 1) {
                tagRECT at {};
                px::WinRect(f.Window(), at);
                EXPECT_EQ(px::WindowFromPoint(at.left + 10, at.top + 10), f.Window())
                    << "in front of the palette";
                close(f.Window());
            } else if (turns > 50)
                f.End();
        });
        // Pressing a button does not end the form by itself here: the callback notes the id and
        // calls End, which lets Run return.
        EXPECT_TRUE(form.Run([&](CDrawnForm& f, int32_t id) {
            pressed.push_back(id);
            f.End();
        }));
        // The hook refers to locals of this loop pass and must be gone before they are.
        CDrawnForm::SetTurnHook(nullptr);
        // Exactly one press, and it is Cancel.
        EXPECT_EQ(pressed, (std::vector<int32_t> {CDrawnForm::kCancelId}));
    }
    // The window goes before its class is unregistered, the reverse of how they were made.
    px::DestroyWin(palette);
    px::UnregisterWindowClass("drawn form test palette");
}

// Control+C in a message copies its caption and its words, the lines it was cut into one a line;
// C alone, and Control+C in a text field, do not.
TEST_F(DrawnForm, ControlCCopiesTheCaptionAndTheWordsOfAMessage)
{
    sdltest::ResetLayer();
    // A known text on the clipboard, so that a copy made by C alone would be noticed.
    px::ClipboardPutText("before");
    int turn = 0;
    // Called once a turn, so the counter spaces the steps out. Turn 0 sends C alone, turn 1 checks
    // that it copied nothing and sends Control+C, turns 2 to 5 leave time for the keys to be
    // handled, and turn 6 ends the form.
    CDrawnForm::SetTurnHook([&turn](CDrawnForm& form) {
        switch (turn++) {
        case 0:
            sdltest::PushKey(form.Window(), SDLK_c, true);
            sdltest::PushKey(form.Window(), SDLK_c, false);
            break;
        case 1:
            EXPECT_EQ(px::ClipboardText(), "before");
            sdltest::PushKey(form.Window(), SDLK_LCTRL, true);
            sdltest::PushKey(form.Window(), SDLK_c, true);
            sdltest::PushKey(form.Window(), SDLK_c, false);
            sdltest::PushKey(form.Window(), SDLK_LCTRL, false);
            break;
        case 6:
            form.End();
            break;
        default:
            break;
        }
    });
    const std::string words = "\"Broken.qv5\" is damaged at byte 300000; nothing was opened and the scene in "
                              "the window is as it was.";
    // Returns once the hook has ended the form, so the clipboard can be read right after it.
    CMessageForm::Show("Telmo 5.5", words);
    CDrawnForm::SetTurnHook({});
    const std::string copied = px::ClipboardText();
    // Searching backwards from position 0 can match just at the start, so this checks that the
    // copy begins with the caption on a line of its own.
    EXPECT_EQ(copied.rfind("Telmo 5.5\n", 0), 0u) << copied;
    std::string joined = copied.substr(std::strlen("Telmo 5.5\n"));
    // Turning the line breaks back into spaces restores the message, so the test does not depend
    // on where the lines were cut.
    std::replace(joined.begin(), joined.end(), '\n', ' ');
    EXPECT_EQ(joined, words);
    sdltest::ResetLayer();
}
