// The console canvas: the page ring, cutting, formatting and the painted text, read back from the
// window surface.
#include "framework/windowing/canvas/Console.h"

#include "platform/ArgbSurface.h"
#include "platform/WindowSystem.h"
#include "tests/support/SdlEvents.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

// Opaque background handed to each console made here. The paint test counts a pixel that differs
// from it as ink, so the text colour must stay different from it.
constexpr uint32_t kBack = 0xFF202040u;

class Console : public sdltest::LayerTest {
protected:
    // CiRect takes top, left, bottom, right, so the client area is 30 pixels high and 200 wide.
    // The validity check does not stop the test: a console that fails it is still returned.
    std::unique_ptr<CConsole> Make(uint32_t pageSize, uint32_t pages)
    {
        const CImVector back(kBack);
        auto console = std::make_unique<CConsole>(
            pageSize, pages, CiRect(0, 0, 30, 200), 0, CCanvas::kStylePopup, nullptr, &back, 100);
        EXPECT_TRUE(console->IsValid());
        return console;
    }
};

} // namespace

TEST_F(Console, OnePageKeepsOnlyTheLatestText)
{
    auto console = Make(16, 1);
    EXPECT_EQ(console->TxColor().Get(), 0x00FFFFFFu);
    console->Set("first", 0);
    console->Set("second", 0);
    EXPECT_STREQ(console->CurrentText(), "second");
    EXPECT_FALSE(console->HasNext());
    EXPECT_FALSE(console->HasPrevious());
    EXPECT_EQ(console->UsedPages(), 1u);
    EXPECT_EQ(console->FreePages(), 0u);
    // With a single page the first and the latest text are the same page, so going to the first
    // changes nothing.
    console->GotoFirst(0);
    EXPECT_STREQ(console->CurrentText(), "second");
}

TEST_F(Console, MoreTextsThanPagesDropTheOldest)
{
    auto console = Make(16, 3);
    EXPECT_EQ(console->FreePages(), 3u);
    // Five texts go into three pages: "four" takes the page of "one" and "five" that of "two",
    // which leaves "three" as the oldest.
    for (const char* text : {"one", "two", "three", "four", "five"})
        console->Set(text, 0);
    EXPECT_EQ(console->UsedPages(), 3u);
    EXPECT_EQ(console->FreePages(), 0u);
    EXPECT_STREQ(console->CurrentText(), "five");
    EXPECT_TRUE(console->HasPrevious());
    console->GotoFirst(0);
    EXPECT_STREQ(console->CurrentText(), "three");
    EXPECT_FALSE(console->HasPrevious());
    // Going back from the oldest page stays there; it must not wrap round the ring to "five".
    console->GotoPrevious(0);
    EXPECT_STREQ(console->CurrentText(), "three");
    console->GotoNext(0);
    EXPECT_STREQ(console->CurrentText(), "four");
    console->GotoLast(0);
    EXPECT_STREQ(console->CurrentText(), "five");
    EXPECT_FALSE(console->HasNext());
    console->ResetPages();
    EXPECT_EQ(console->UsedPages(), 0u);
    EXPECT_STREQ(console->CurrentText(), "");
}

TEST_F(Console, TextsAreCutToThePageLessItsNul)
{
    auto console = Make(8, 2);
    console->Set("1234567", 0);
    EXPECT_STREQ(console->CurrentText(), "1234567");
    // A page of 8 bytes holds 7 characters and the NUL, so the eighth character is dropped.
    console->Set("12345678", 0);
    EXPECT_STREQ(console->CurrentText(), "1234567");
    console->SetNN("%d-%d", 12, -3, 0);
    EXPECT_STREQ(console->CurrentText(), "12--3");
    console->SetSS("%s%s", "ab", "cd", 0);
    EXPECT_STREQ(console->CurrentText(), "abcd");
    console->SetR("%.2f", 1.5f, 0);
    EXPECT_STREQ(console->CurrentText(), "1.50");
    // Formatting stops at the shared buffer's end instead of writing past it.
    auto wide = Make(2048, 1);
    // The page must be at least kFormatBytes long here, or the page's own cut would come first and
    // hide the limit of the format buffer.
    const std::string big(3000, 'x');
    wide->SetS("%s", big.c_str(), 0);
    EXPECT_EQ(std::string(wide->CurrentText()), big.substr(0, CConsole::kFormatBytes - 1));
}

TEST_F(Console, GotoLastOnAnEmptyConsoleDoesNothing)
{
    auto console = Make(16, 3);
    // There is no page to move to, and the call must not make one count as used.
    console->GotoLast(1);
    console->GotoFirst(1);
    EXPECT_EQ(console->UsedPages(), 0u);
    EXPECT_STREQ(console->CurrentText(), "");
}

TEST_F(Console, TextIsPaintedInsideTheClientAreaLessOnePixel)
{
    auto console = Make(256, 1);
    // The pixels are read back with no separate paint call, so this Set has to paint by itself.
    // The space is the one place where the text can break between words.
    console->Set("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW MMMMMMMMMMMMMMMMMMMM", 1);
    const CArgbSurface* s = px::WinSurface(console->DestWindow());
    ASSERT_NE(s, nullptr);
    int32_t ink = 0;
    for (int32_t y = 0; y < s->Height(); ++y)
        for (int32_t x = 0; x < s->Width(); ++x) {
            const bool edge = x == 0 || y == 0 || x == s->Width() - 1 || y == s->Height() - 1;
            if (edge) {
                EXPECT_EQ(s->Pixel(x, y), kBack) << x << ", " << y;
            }
            ink += s->Pixel(x, y) != kBack;
        }
    EXPECT_GT(ink, 50);
    // The second word went to a second line.
    int32_t low = 0;
    // Rows from 15 down are the lower half of the 30 pixel client area, and a wrapped word starts
    // again at the left.
    for (int32_t y = 15; y < s->Height() - 1; ++y)
        for (int32_t x = 1; x < 40; ++x)
            low += s->Pixel(x, y) != kBack;
    EXPECT_GT(low, 0);
    // Erasing leaves the background only.
    console->Erase(nullptr);
    for (int32_t y = 0; y < s->Height(); ++y)
        for (int32_t x = 0; x < s->Width(); ++x)
            ASSERT_EQ(s->Pixel(x, y), kBack);
}
