// Render to disk with the test image export plug-in: the rows it receives (one for a one-pixel-high
// image, the rotated pass's columns), the alpha marks of rendered, anti-aliased and object pixels,
// a stop through the cancel-render question that resumes or cancels, and the document's image size
// kept on every path.
#include "application/objects/primitives/3dSphere.h"
#include "application/render/3dEnvParm.h"
#include "application/render/3dRaytraceParm.h"
#include "application/scene/document/DocSettings.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/scene/objects/3dObject.h"
#include "application/shell/CancelRender.h"
#include "application/ui/UIMessage.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/Platform.h"
#include "platform/HeadlessInput.h"
#include "platform/WindowSystem.h"
#include "tests/application/docoutput/DocOutputFixture.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>

namespace {

// The tests render a one-sphere scene to disk through a test export plug-in that records each call
// it receives, then check the recorded rows, the output file and the window's state. The save
// dialog is answered from s_answer, where an empty string means cancelled. Stops are staged with
// two hooks: one posts Escape when the plug-in starts, the other answers the cancel-render
// question. The recorded calls build up across renders, so a test that renders again and counts
// rows from zero clears them in between.
std::string s_answer;
int32_t AnswerSave(const CPlatform::SFileAsk&, CFileSp& result, CFileSp& folder, uint32_t&)
{
    if (s_answer.empty())
        return kErrCancelled;
    if (const int32_t r = result.Set(s_answer.c_str()); r != kErrNone)
        return r;
    return folder.Set(s_answer.substr(0, s_answer.rfind('/') + 1).c_str());
}

class RenderToDiskTest : public DocOutputTest {
protected:
    void SetUp() override
    {
        DocOutputTest::SetUp();
        m_previous = CPlatform::FileDialogProviderInstalled();
        CPlatform::SetFileDialogProvider(&AnswerSave);
        Add("shots.qvi");
        s_answer = out + "render.bmp";
        auto* sphere = static_cast<C3dObject*>(C3dSphere::New());
        ASSERT_EQ(Doc().ObjectSystem()->Register(sphere), 0);
        sphere->SetDefaults();
        sphere->SetName("ball");
        ASSERT_EQ(window->RebuildDocumentTables(true), 0);
        ASSERT_EQ(Doc().Selection().Add(sphere, true), 0);
        // SetAntiAliasing goes through this pointer without a check of its own.
        ASSERT_NE(Doc().RaytraceParms()->m_pEnv, nullptr);
    }
    void TearDown() override
    {
        CPlatform::SetFileDialogProvider(m_previous);
        DocOutputTest::TearDown();
    }
    // Changes the one bit and keeps the environment's other flags as they are.
    void SetAntiAliasing(bool on)
    {
        uint32_t& flags = Doc().RaytraceParms()->m_pEnv->m_nFlags;
        flags = on ? flags | C3dEnvParm::kAntiAlias : flags & ~C3dEnvParm::kAntiAlias;
    }
    // Reads the size stored in the document settings. The renders use sizes of their own, so the
    // tests compare this with 64 by 48 afterwards to see that it was kept.
    C2iVector ImageSize()
    {
        const SDocSettingsData& settings = Doc().DocSettings()->Data();
        return C2iVector(settings.renderSize[0], settings.renderSize[1]);
    }

private:
    CPlatform::FileDialogProvider m_previous = nullptr;
};

} // namespace

TEST_F(RenderToDiskTest, AOnePixelHighImageSendsOneRowAndTheRotatedPassItsColumns)
{
    SetAntiAliasing(true);
    // The resolution passed as 300 must reach the plug-in with the row, as a float.
    ASSERT_EQ(window->RenderToDisk(C2iVector(16, 1), false, 300), kErrNone);
    ASSERT_EQ(Rows().size(), 1u);
    EXPECT_EQ(Rows()[0]->width, 16);
    EXPECT_EQ(Rows()[0]->height, 1);
    EXPECT_EQ(Rows()[0]->resolution, 300.0f);
    EXPECT_EQ(Rows()[0]->rotated, 0);
    EXPECT_TRUE(Exists(out + "render.bmp"));
    EXPECT_EQ(ImageSize(), C2iVector(64, 48));

    outputtest::Calls().clear();
    // Turned: a one-pixel-wide image is one row of its height.
    ASSERT_EQ(window->RenderToDisk(C2iVector(1, 12), true, 72), kErrNone);
    ASSERT_EQ(Rows().size(), 1u);
    EXPECT_EQ(Rows()[0]->width, 12);
    EXPECT_EQ(Rows()[0]->height, 1);
    EXPECT_EQ(Rows()[0]->rotated, 1);
    outputtest::Calls().clear();
    // Turned, a 6 by 4 image arrives as six rows of four pixels, one for each column, numbered 0
    // to 5 in the order sent.
    ASSERT_EQ(window->RenderToDisk(C2iVector(6, 4), true, 72), kErrNone);
    ASSERT_EQ(Rows().size(), 6u);
    for (size_t i = 0; i < Rows().size(); ++i) {
        EXPECT_EQ(Rows()[i]->row, int32_t(i));
        EXPECT_EQ(Rows()[i]->pixels.size(), 4u);
    }
    EXPECT_EQ(ImageSize(), C2iVector(64, 48));
}

TEST_F(RenderToDiskTest, TheAntiAliasingMarkNeverReachesTheLastColumnOrARenderWithoutIt)
{
    for (const bool antiAlias : {true, false}) {
        SetAntiAliasing(antiAlias);
        outputtest::Calls().clear();
        ASSERT_EQ(window->RenderToDisk(C2iVector(12, 6), false, 72), kErrNone);
        const auto rows = Rows();
        ASSERT_EQ(rows.size(), 6u);
        for (size_t y = 0; y < rows.size(); ++y) {
            ASSERT_EQ(rows[y]->pixels.size(), 12u);
            for (size_t x = 0; x < 12; ++x) {
                // The top byte of a pixel carries the marks: 0x80 is expected on every pixel in
                // both passes, 0x40 only where the anti-aliasing test ran.
                const uint32_t alpha = rows[y]->pixels[x] >> 24;
                EXPECT_NE(alpha & 0x80, 0u) << x << "," << y;
                // Every pixel with a right neighbour and a row below went through the test.
                const bool tested = antiAlias && x + 1 < 12 && y + 1 < rows.size();
                // In this 12 by 6 image the mark belongs on x 0 to 10 and y 0 to 4, which is 55 of
                // the 72 pixels. The last column and last row lack a neighbour to compare with,
                // and without anti-aliasing no pixel has it.
                EXPECT_EQ((alpha & 0x40) != 0, tested) << x << "," << y << " aa " << antiAlias;
            }
        }
    }
    EXPECT_EQ(ImageSize(), C2iVector(64, 48));
}

TEST_F(RenderToDiskTest, AStopResumedGoesOnWithTheNextPixelAndReportsTheWholeImage)
{
    SetAntiAliasing(false);
    window->SetReportAfterRender(true);
    // Cleared first, so a pending report found later was raised by this render.
    window->SetReportPending(false);
    outputtest::Step() = 20;
    const px::Window bar = CPlatform::Appl()->AppMenuBar();
    // A known title, so the check after the render can tell that it was put back.
    px::SetWinTitle(bar, "Telmo 5.5");
    // The user presses Escape in the progress display once the plug-in has started.
    outputtest::OnCall() = [&](const SOutputCall& call, void*) {
        // Posting on the start call puts the key in the queue when the render is already under
        // way, not before it begins.
        if (call.selector == QV_SEL_START)
            px::PostMsg(px::kNoWindow, px::kWmKeyDown, px::kKeyEscape, 0);
    };
    int32_t asked = 0;
    std::string titleWhileAsked;
    CCancelRender::SetTurnHook([&](CCancelRender& dialog) {
        ++asked;
        titleWhileAsked = px::WinTitle(bar);
        EXPECT_EQ(dialog.Picture(), CCancelRender::kPictureRenderToDisk);
        // Answers as the resume button would, by a command message to the dialog; the handler's
        // result does not matter here.
        static_cast<void>(
            dialog.HandleUIMessage(CUIMessage(CUIMessage::kCommand, "resume", "", CCancelRender::kTree, 0)));
    });
    ASSERT_EQ(window->RenderToDisk(C2iVector(20, 10), false, 72), kErrNone);
    // One Escape leads to one question; the resumed render does not ask again.
    EXPECT_EQ(asked, 1);
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 10u);
    // A pixel skipped at the point of the stop would lack its 0x80 mark.
    for (const SOutputCall* row : rows)
        for (const uint32_t pixel : row->pixels)
            EXPECT_NE(pixel >> 24 & 0x80, 0u);
    // 20 by 10 is 200 pixels: the count carries on over the stop, neither starting again nor
    // counting a pixel twice.
    EXPECT_EQ(Doc().RaytraceParms()->m_stats.m_nPixels, 200u);
    EXPECT_TRUE(window->ReportPending());
    // The report is named after the output file, without folder or extension: "render.bmp" gives
    // "render".
    EXPECT_STREQ(window->ReportDocName(), "render");
    EXPECT_EQ(px::WinTitle(bar), "Telmo 5.5");
    EXPECT_TRUE(Exists(out + "render.bmp"));
    EXPECT_EQ(ImageSize(), C2iVector(64, 48));
}

TEST_F(RenderToDiskTest, ACancelLeavesNoFileRestoresTheTitleAndShowsNoReport)
{
    SetAntiAliasing(true);
    window->SetReportAfterRender(true);
    window->SetReportPending(false);
    outputtest::Step() = 20;
    const px::Window bar = CPlatform::Appl()->AppMenuBar();
    px::SetWinTitle(bar, "Telmo 5.5");
    outputtest::OnCall() = [&](const SOutputCall& call, void*) {
        if (call.selector == QV_SEL_START)
            px::PostMsg(px::kNoWindow, px::kWmKeyDown, px::kKeyEscape, 0);
    };
    CCancelRender::SetTurnHook([&](CCancelRender& dialog) {
        static_cast<void>(
            dialog.HandleUIMessage(CUIMessage(CUIMessage::kCommand, "cancel", "", CCancelRender::kTree, 0)));
    });
    // A cancelled render returns kUITaken, so a caller can tell it from a finished one.
    EXPECT_EQ(window->RenderToDisk(C2iVector(20, 10), false, 72), kUITaken);
    EXPECT_FALSE(Exists(out + "render.bmp"));
    EXPECT_EQ(px::WinTitle(bar), "Telmo 5.5");
    EXPECT_FALSE(window->ReportPending());
    // Some rows may have gone out before the stop, so the test asks only for fewer than the full
    // ten.
    EXPECT_LT(Rows().size(), 10u);
    EXPECT_EQ(ImageSize(), C2iVector(64, 48));
}

TEST_F(RenderToDiskTest, ACancelledFileDialogIsNoErrorAndAFailedRowLeavesNoFile)
{
    s_answer.clear();
    // Cancelling the save dialog ends the command before any row is sent, and it still returns
    // kErrNone, unlike a cancel during the render.
    EXPECT_EQ(window->RenderToDisk(C2iVector(8, 4), false, 72), kErrNone);
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(ImageSize(), C2iVector(64, 48));
    s_answer = out + "render.bmp";
    outputtest::Control().failAtWrite = 2;
    EXPECT_NE(window->RenderToDisk(C2iVector(8, 4), false, 72), kErrNone);
    // The refused row is recorded too, so failing at the second write leaves two of the four rows
    // and shows that nothing was sent after it.
    EXPECT_EQ(Rows().size(), 2u);
    EXPECT_FALSE(Exists(out + "render.bmp"));
    EXPECT_EQ(ImageSize(), C2iVector(64, 48));
    // A width of zero is refused with kErrParam.
    EXPECT_EQ(window->RenderToDisk(C2iVector(0, 4), false, 72), kErrParam);
}
