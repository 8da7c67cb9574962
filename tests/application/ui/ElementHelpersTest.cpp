// Element helpers: waiting for the second press of a double click on the application's clock,
// moving the pointer, the built-in colour cursors by number and by name, and aligning a text.
#include "application/ui/ElementHelpers.h"

#include "application/ui/ProgramCursors.h"
#include "framework/elements/ElemCreate.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/foundation/WindowsEnv.h"
#include "framework/imaging/text/FoStyle.h"
#include "framework/windowing/application/Appl.h"
#include "platform/HeadlessInput.h"
#include "platform/WindowSystem.h"
#include "tests/framework/elements/ImTxResources.h"
#include "tests/framework/elements/RenderProbes.h"
#include "tests/support/SdlEvents.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

namespace {

uint32_t gNow = 0;

class ElementHelpersTest : public sdltest::LayerTest {
protected:
    void SetUp() override
    {
        sdltest::LayerTest::SetUp();
        gNow = 10000;
        // A millisecond a reading.
        CTimer::SetClock([] { return gNow++; });
        ASSERT_EQ(root.AddDescendent(button, 20), 0);
    }
    void TearDown() override
    {
        CTimer::SetClock(nullptr);
        SetPointerKind(0, 0);
        sdltest::LayerTest::TearDown();
    }

    probes::CSpoolScope spool;
    CElement root {CElemCreate(CiRect(0, 0, 200, 200), 1, 1, 0, "root")};
    // Owned by root.
    CElement* button = new CElement(CElemCreate(CiRect(10, 20, 30, 60), 1, 1, 0, "button"));
};

TEST_F(ElementHelpersTest, ASecondPressInsideTheElementWithinTheTimeIsADoubleClick)
{
    px::PostMsg(px::kNoWindow, px::kWmMouseMove, 0, px::PackPoint(5, 5));
    px::PostMsg(px::kNoWindow, px::kWmLButtonDown, 1, px::PackPoint(30, 15));
    EXPECT_TRUE(WaitForDoubleClick(button));
    // Only the press was taken.
    px::Msg msg;
    EXPECT_FALSE(px::PeekMsg(msg, px::kNoWindow, px::kWmLButtonDown, px::kWmLButtonDown, false));
    EXPECT_TRUE(px::PeekMsg(msg, px::kNoWindow, px::kWmMouseMove, px::kWmMouseMove, false));
    px::RemoveMsgs(px::kNoWindow, 0, 0);

    // On the edge is not inside.
    for (const auto& [x, y] : {std::pair {20, 15}, {60, 15}, {30, 10}, {30, 30}}) {
        px::PostMsg(px::kNoWindow, px::kWmLButtonDown, 1, px::PackPoint(x, y));
        EXPECT_FALSE(WaitForDoubleClick(button)) << x << "," << y;
    }
}

TEST_F(ElementHelpersTest, WithoutASecondPressTheWaitEndsWithTheDoubleClickTime)
{
    const uint32_t start = CTimer::Ticks();
    EXPECT_FALSE(WaitForDoubleClick(button));
    EXPECT_GE(CTimer::Ticks() - start, kDoubleClickTicks);
    EXPECT_LE(CTimer::Ticks() - start, kDoubleClickTicks + 1);
}

TEST_F(ElementHelpersTest, MovingThePointerSetsItsPosition)
{
    MovePointerTo(123, 45);
    int32_t x = 0;
    int32_t y = 0;
    px::HeadlessCursor(x, y);
    EXPECT_EQ(x, 123);
    EXPECT_EQ(y, 45);
    EXPECT_EQ(CAppl::Appl()->PointerLoc(), C2iVector(123, 45));
}

// A cover whose storage is refused: a result code and no cover; without an element there is nothing
// to cover; a cover made is the element's hidden, inactive child of that name.
TEST_F(ElementHelpersTest, ACoverIsAddedOrItsRefusalReportedWithTheElementUnchanged)
{
    EXPECT_EQ(AddCoverElement(nullptr, "cover", nullptr), kErrNone);
    CMemPool::Data()->FailRequests(0, 1);
    const int32_t refused = AddCoverElement(button, "cover", nullptr);
    CMemPool::Data()->FailRequests(0, 0);
    EXPECT_EQ(refused, kErrMemory);
    EXPECT_EQ(FindChildElement(button, "cover"), nullptr);
    ASSERT_EQ(AddCoverElement(button, "cover", nullptr), kErrNone);
    CElement* cover = FindChildElement(button, "cover");
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->Active(), 0);
    EXPECT_EQ(cover->LocalLocation(), button->LocalLocation());
}

TEST_F(ElementHelpersTest, ColourCursorsComeFromTheRegisteredModules)
{
    static const uint32_t kPixels[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0x00000000u};
    static const px::ColourCursor kDropper = {2, 2, 0, 1, kPixels};
    static const px::ColourCursor kMarker = {2, 2, 1, 1, kPixels};
    static const SResEntry kEntries[] = {{CWindowsEnv::kCursorResourceType, 300, &kDropper, sizeof kDropper},
        {CWindowsEnv::kCursorResourceType, 301, &kMarker, sizeof kMarker}};
    static const SResModule kModule = {kEntries, 2};
    ASSERT_EQ(CWindowsEnv::AddResReference(&kModule), 1);

    SetPointerKind(300, 0);
    EXPECT_EQ(px::CursorShape(), px::Cursor::kColour);
    EXPECT_EQ(px::ShownColourCursor(), &kDropper);
    SetPointerByName("#301", 0);
    EXPECT_EQ(px::ShownColourCursor(), &kMarker);
    // A number no module has sets nothing.
    SetPointerKind(999, 0);
    EXPECT_EQ(px::ShownColourCursor(), &kMarker);
    EXPECT_EQ(RememberedPointerKind(), 999);
    SetPointerKind(0, 0);
    EXPECT_EQ(px::CursorShape(), px::Cursor::kArrow);
    EXPECT_EQ(px::ShownColourCursor(), nullptr);
    SetPointerKind(2, 0);
    EXPECT_EQ(px::CursorShape(), px::Cursor::kIBeam);

    // Empty or oversized cursors are refused.
    const px::ColourCursor empty = {0, 2, 0, 0, kPixels};
    const px::ColourCursor huge = {257, 1, 0, 0, kPixels};
    EXPECT_FALSE(px::SetColourCursor(&empty));
    EXPECT_FALSE(px::SetColourCursor(&huge));
    EXPECT_FALSE(px::SetColourCursor(nullptr));
    EXPECT_EQ(px::CursorShape(), px::Cursor::kIBeam);
    EXPECT_EQ(CWindowsEnv::RemoveResReference(&kModule), 1);

    // The program's own module can be registered once.
    ASSERT_NE(ProgramCursorModule(), nullptr);
    EXPECT_EQ(CWindowsEnv::AddResReference(ProgramCursorModule()), 1);
    EXPECT_EQ(CWindowsEnv::AddResReference(ProgramCursorModule()), 0);
    EXPECT_EQ(CWindowsEnv::RemoveResReference(ProgramCursorModule()), 1);
}

TEST_F(ElementHelpersTest, TheProgramsModuleHoldsTheEyedropperAndTheMarkerPen)
{
    ASSERT_EQ(CWindowsEnv::AddResReference(ProgramCursorModule()), 1);
    struct SRow {
        int32_t number;
        uint32_t atHotSpot;
    };
    // Both 32 by 32 with the tip at the bottom left: the dropper's glass is white, the pen's felt red.
    for (const SRow row : {SRow {kEyedropperCursor, 0xFFFFFFFFu}, SRow {kMarkerPenCursor, 0xFFD01818u}}) {
        SCOPED_TRACE(row.number);
        SetPointerKind(row.number, 0);
        EXPECT_EQ(px::CursorShape(), px::Cursor::kColour);
        const px::ColourCursor* shown = px::ShownColourCursor();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown, CWindowsEnv::GetCursorResource(row.number));
        EXPECT_EQ(shown->width, 32);
        EXPECT_EQ(shown->height, 32);
        EXPECT_EQ(shown->hotX, 2);
        EXPECT_EQ(shown->hotY, 29);
        EXPECT_EQ(shown->pixels[29 * 32 + 2], row.atHotSpot);
        // The corners are clear, the outline black.
        EXPECT_EQ(shown->pixels[0], 0u);
        EXPECT_EQ(shown->pixels[31 * 32 + 31], 0u);
        EXPECT_EQ(shown->pixels[29 * 32 + 1], 0xFF000000u);
    }
    SetPointerByName("#119", 0);
    EXPECT_EQ(px::ShownColourCursor(), CWindowsEnv::GetCursorResource(kEyedropperCursor));
    EXPECT_EQ(CWindowsEnv::RemoveResReference(ProgramCursorModule()), 1);
    // Unregistered, the numbers set nothing.
    SetPointerKind(0, 0);
    SetPointerKind(kMarkerPenCursor, 0);
    EXPECT_EQ(px::CursorShape(), px::Cursor::kArrow);
}

} // namespace

namespace {

const char* const kLabelStyle = R"(
OutlineFont 1 sans
    ttf "DejaVuSans.ttf"
end
fost 1 label
    font id 1
    matrix 14 0 0 14
    color FF000000
end
)";

class ScrollTextTest : public testing::Test {
protected:
    void SetUp() override
    {
        env = files.Build(kLabelStyle);
        ASSERT_EQ(CFoStyle::CreateFromRes(style, *env, 1), 0);
        text = new CTxElement(CElemCreate(CiRect(0, 0, 40, 200), 1, 1, 0, "text"));
        ASSERT_EQ(root.AddDescendent(text, 20), 0);
        ASSERT_EQ(text->SetTxStyle(new CFoStyle(*style), 1, 1, 1, 0), 0);
        ASSERT_EQ(text->SetTxString("Label", 0, 1, 1, 0), 0);
        static_cast<void>(text->SetTxLogicalOrigin(C2Vector(10.0f, 30.0f), 1, 1, 0));
    }
    void TearDown() override { delete style; }

    probes::CSpoolScope spool;
    imtx::CResourceFiles files;
    std::unique_ptr<CResourceEnv> env;
    CFoStyle* style = nullptr;
    CElement root {CElemCreate(CiRect(0, 0, 300, 300), 1, 1, 0, "root")};
    CTxElement* text = nullptr;
};

TEST_F(ScrollTextTest, NegativeCodesKeepTheTextCentreCodesCentreIt)
{
    EXPECT_EQ(ScrollTextElementTo(text, -1, -1), 0);
    EXPECT_EQ(text->TxLogicalOrigin(), C2Vector(10.0f, 30.0f));

    EXPECT_EQ(ScrollTextElementTo(text, 0, 0), 0);
    CiRect coverage;
    ASSERT_EQ(text->TxCoverage(coverage, 0, 0, CTxElement::kClipNone), 0);
    ASSERT_GT(coverage.Width(), 10);
    // Horizontally the text's coverage sits in the middle of the element's 200 pixels (its width is
    // centred, the glyphs' side bearings aside).
    EXPECT_LE(std::abs((coverage.left + coverage.right) - 200), 6) << coverage.left << " " << coverage.right;
    // Vertically its line of about 16 pixels is centred in the 40.
    const float y = text->TxLogicalOrigin().y;
    EXPECT_GT(y, 8.0f);
    EXPECT_LT(y, 16.0f);
}

} // namespace
