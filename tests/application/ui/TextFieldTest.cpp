// The drawn edit field in a window on the offscreen driver, set in DejaVu Sans from the built
// "system.dat": the caret stays in view whatever the text's length or its number of lines, after
// typing, after the caret keys and after a click into a scrolled field.
#include "application/ui/TextField.h"

#include "framework/foundation/ApplCore.h"
#include "framework/foundation/FileSp.h"
#include "framework/spool/ResourceEnv.h"
#include "platform/ArgbSurface.h"
#include "platform/WindowFocus.h"
#include "platform/WindowSystem.h"
#include "tests/framework/elements/RenderProbes.h"
#include "tests/support/SdlEvents.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* kFieldWindowClass = "text field test window";
constexpr uint32_t kFieldKeyEnd = 0x23;
constexpr uint32_t kFieldKeyHome = 0x24;
constexpr uint32_t kFieldKeyLeft = 0x25;

class TextFieldTest : public sdltest::LayerTest {
protected:
    void SetUp() override
    {
        sdltest::LayerTest::SetUp();
        const std::string path = std::string(T55_BINARY_DIR) + "/bin/data/system.dat";
        system = std::make_unique<CResourceEnv>(CFileSp(path.c_str()), CFile::kPermRead,
            CResourceEnv::kDfFormat, nullptr, nullptr, nullptr, CSpoolSys::kSortByAccess, true,
            CSpoolSys::DefaultMRCF(), CSpoolSys::kDefaultRecoveryPriority, true);
        ASSERT_TRUE(system->IsValid()) << path;
        previous = CApplCore::appl_->ResEnv();
        CApplCore::appl_->SetResEnv(system.get());
        ASSERT_TRUE(px::RegisterWindowClass(kFieldWindowClass, &px::DefWindowProc));
        window = px::CreateWin(kFieldWindowClass, "", 0, 0, 300, 120, true, true, px::kNoWindow);
        ASSERT_NE(window, px::kNoWindow);
    }
    void TearDown() override
    {
        px::DestroyWin(window);
        px::UnregisterWindowClass(kFieldWindowClass);
        px::SetFocusWin(px::kNoWindow);
        CApplCore::appl_->SetResEnv(previous);
        system.reset();
        sdltest::LayerTest::TearDown();
    }

    // Where the caret shows: the pixels that differ between the field painted with the focus and
    // without it (a field without a selection shows nothing else only when it has the focus).
    CiRect CaretShown(CTextField& field)
    {
        CArgbSurface* surface = px::WinSurface(window);
        const CiRect r = field.Rect();
        px::SetFocusWin(px::kNoWindow);
        field.Paint();
        std::vector<uint32_t> plain;
        for (int32_t y = r.top; y < r.bottom; ++y)
            for (int32_t x = r.left; x < r.right; ++x)
                plain.push_back(surface->Pixel(x, y));
        field.Focus();
        field.Paint();
        CiRect caret(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN);
        size_t i = 0;
        for (int32_t y = r.top; y < r.bottom; ++y)
            for (int32_t x = r.left; x < r.right; ++x)
                if (surface->Pixel(x, y) != plain[i++]) {
                    caret.top = std::min(caret.top, y);
                    caret.left = std::min(caret.left, x);
                    caret.bottom = std::max(caret.bottom, y + 1);
                    caret.right = std::max(caret.right, x + 1);
                }
        return caret.top == INT32_MAX ? CiRect() : caret;
    }

    probes::CSpoolScope spool;
    std::unique_ptr<CResourceEnv> system;
    CResourceEnv* previous = nullptr;
    px::Window window = px::kNoWindow;
};

struct SCaretCase {
    const char* what;
    bool multiLine;
    std::string text;
    std::function<void(CTextField&)> act;
    // The scroll the case needs: sideways (pixels) or down (lines).
    bool scrolledSideways;
    bool scrolledDown;
};

} // namespace

TEST_F(TextFieldTest, TheCaretStaysInViewWhateverTheTextsLengthOrLines)
{
    const std::string longName = "a name of a scene far longer than the field it is typed into";
    const std::string lines = "one\ntwo\nthree\nfour\nfive\nsix";
    const auto keys = [](std::vector<uint32_t> pressed) {
        return [pressed](CTextField& f) {
            for (const uint32_t key : pressed)
                static_cast<void>(f.Send(px::kWmKeyDown, key, 0));
        };
    };
    const auto typed = [](std::string text) {
        return [text](CTextField& f) {
            for (const char c : text)
                static_cast<void>(f.Send(px::kWmChar, uint8_t(c), 0));
        };
    };
    const SCaretCase cases[] = {
        {"a long text set, caret at its end", false, longName, [](CTextField&) {}, true, false},
        {"a long text typed", false, "", typed(longName), true, false},
        {"Home after a long text", false, longName, keys({kFieldKeyHome}), false, false},
        {"End after Home", false, longName, keys({kFieldKeyHome, kFieldKeyEnd}), true, false},
        {"a caret on the last of six lines", true, lines, [](CTextField&) {}, false, true},
        {"the caret back on the first line", true, lines, [](CTextField& f) { f.SetSelection(0, 0); }, false,
            false},
        {"the caret stepping up across a line", true, lines, keys({kFieldKeyHome, kFieldKeyLeft}), false,
            true},
    };
    for (const SCaretCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Two lines high when it has several.
        const CiRect at = c.multiLine ? CiRect(20, 10, 50, 120) : CiRect(20, 10, 40, 120);
        CTextField field(window, at, CTextField::kAlignLeft, c.multiLine);
        field.SetText(c.text.c_str());
        c.act(field);
        const CiRect caret = CaretShown(field);
        ASSERT_FALSE(caret.Empty()) << "the caret shows";
        EXPECT_GT(caret.left, at.left);
        EXPECT_LT(caret.right, at.right);
        EXPECT_GE(caret.top, at.top);
        EXPECT_LE(caret.bottom, at.bottom);
        EXPECT_EQ(field.Scroll() > 0, c.scrolledSideways);
        EXPECT_EQ(field.FirstLine() > 0, c.scrolledDown);
    }
}

TEST_F(TextFieldTest, AClickIntoAScrolledFieldFindsTheLineItLandsOn)
{
    const CiRect at(20, 10, 50, 120);
    CTextField field(window, at, CTextField::kAlignLeft, true);
    field.SetText("one\ntwo\nthree\nfour\nfive\nsix");
    ASSERT_EQ(field.FirstLine(), 4);
    // The top line shown is "five": a click at its start puts the caret there, the view unmoved.
    field.Click(C2iVector(at.left + 1, at.top + 4), false);
    EXPECT_EQ(field.Caret(), int32_t(std::string("one\ntwo\nthree\nfour\n").size()));
    EXPECT_EQ(field.FirstLine(), 4);
    // Deleting the last two lines leaves nothing below: the view comes back to show the rest.
    field.SetSelection(int32_t(std::string("one\ntwo\nthree\nfour").size()), CTextField::kToEnd);
    static_cast<void>(field.Send(px::kWmChar, 0x08, 0));
    EXPECT_EQ(field.Text(), "one\ntwo\nthree\nfour");
    EXPECT_EQ(field.FirstLine(), 2);
}
