// The export render dialog on a 640 x 480 document with auto-rotate on, beside the replicate dialog
// opened on a sphere, on a real (virtual) display. The capture lands in screenshots/ of the build
// folder; without a display the test skips.
#include "application/dialogs/ExportRender.h"
#include "application/dialogs/Replicate.h"
#include "application/ui/TextEdit.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/ImElement.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/windowing/application/Platform.h"
#include "framework/windowing/application/PlatformData.h"
#include "tests/application/shell/NewDocumentFixture.h"
#include "tests/support/Screenshot.h"
#include "tests/support/SdlEvents.h"

#include <SDL.h>
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>

namespace {

// Both dialogs are built inside the test rather than held by the fixture, so that they are
// destroyed before the resource files they were given.
class RenderDialogsScreenshot : public NewDocumentTest { };

// A pixel counts as ink when its red, green and blue bytes are all below 0x60; the top byte is
// ignored. The lit colour 0xFF7FA7D8 is not ink, since its red byte 0x7F is already too high.
bool Dark(uint32_t p)
{
    return (p >> 16 & 0xFF) < 0x60 && (p >> 8 & 0xFF) < 0x60 && (p & 0xFF) < 0x60;
}

} // namespace

TEST_F(RenderDialogsScreenshot, ExportRenderBesideReplicate)
{
    // Checked before anything is created, because the skip returns from the test at once.
    if (!shottest::Available())
        GTEST_SKIP() << "no X display (run under xvfb-run with SDL_VIDEODRIVER=x11)";
    sdltest::ResetLayer();
    CResourceEnv* exportFile = nullptr;
    CResourceEnv* replicateFile = nullptr;
    ASSERT_EQ(CResourceEnv::CreateData(exportFile, "exportrender.dat", CFile::kPermRead), 0);
    ASSERT_EQ(CResourceEnv::CreateData(replicateFile, "replicate.dat", CFile::kPermRead), 0);
    {
        CExportRender exporter(&cf, exportFile);
        CReplicate replicate(&cf, replicateFile);
        ASSERT_EQ(exporter.EnsureSetUp(), 0);
        ASSERT_EQ(replicate.EnsureSetUp(), 0);
        // The left edges lie 380 apart at the same height, so both dialogs can be seen in one
        // capture.
        exporter.MoveTo(C2iVector(40, 60));
        replicate.MoveTo(C2iVector(420, 60));
        const C2iVector size(640, 480);
        ASSERT_EQ(window->NewDocument(&size, &size, false), 0);
        Doc().SetTitle("Island at Noon");
        // The document gets its size and title before Prepare is handed the window, so the dialog
        // has a document to describe.
        ASSERT_EQ(exporter.Prepare(window.get()), 0);
        exporter.Open(0);
        CElement* toggle = exporter.AutoRotateCheck();
        CElement* hit = nullptr;
        CPlatformData data;
        // Runs the check box's button procedure directly at a point inside it. With no button held
        // this counts as a click released inside, and the lit colour tested below depends on it.
        ASSERT_EQ(toggle->TButton()(toggle, hit, C2iVector(4, 4), data), kErrNone);
        C3dObject* sphere = AddSphere(C3dVector(0, 0, 0), 1.0);
        // Set before the dialog opens, because opening loads the step from the selected object.
        // One world unit shows as 10.24 in the x offset field.
        sphere->Placement().BaseTranslation() = C3dVector(1, 0, 0);
        // Without a selection the replicate dialog would stay closed.
        ASSERT_NO_FATAL_FAILURE(Select({sphere}));
        ASSERT_EQ(replicate.Open(window.get()), 0);
        ASSERT_TRUE(replicate.Visible());
        // Events are first collected from SDL and then dispatched, over several rounds, so that
        // window events which follow from earlier ones are handled too.
        for (int i = 0; i < 5; ++i) {
            SDL_PumpEvents();
            CPlatform::Appl()->Dispatch();
        }
        // Both dialogs are painted explicitly, so the picture does not depend on which paint
        // events happened to arrive.
        exporter.Repaint(nullptr);
        replicate.Repaint(nullptr);
        SDL_PumpEvents();

        const shottest::CCapture shot(std::string(T55_BINARY_DIR) + "/screenshots",
            testing::UnitTest::GetInstance()->current_test_info()->name());
        ASSERT_TRUE(shot.Ok()) << shot.Why();
        std::printf("screenshot: %s\n", shot.Path().c_str());

        // Counts the dark pixels inside an element. The right and bottom edges are exclusive, so
        // an empty rectangle gives 0 and fails the checks below.
        const auto inkIn = [&](CElement* e) {
            // The capture is indexed in desktop pixels, so the element's own rectangle has to be
            // converted first.
            const CiRect at = e->LocalToPelixDesktop(e->LocalLocation());
            int32_t ink = 0;
            for (int32_t y = at.top; y < at.bottom; ++y)
                for (int32_t x = at.left; x < at.right; ++x)
                    ink += Dark(shot.Pixel(x, y)) ? 1 : 0;
            return ink;
        };
        // Auto-rotate is lit; the replicate check box is off; the texts and fields have ink.
        const CiRect lit = toggle->LocalToPelixDesktop(toggle->LocalLocation());
        EXPECT_EQ(shot.Pixel(lit.left + 4, lit.top + lit.Height() / 2), 0xFF7FA7D8u);
        CElement* box = replicate.ScaleTranslationCheck();
        const CiRect off = box->LocalToPelixDesktop(box->LocalLocation());
        EXPECT_EQ(shot.Pixel(off.left + 4, off.top + off.Height() / 2), 0xFFB9C2CFu);
        // The limits only tell drawn text from a bare background. The fields get a lower one
        // because they may hold just a few digits.
        EXPECT_GT(inkIn(exporter.DocTitle()), 20);
        EXPECT_GT(inkIn(exporter.InfoText1()), 20);
        EXPECT_GT(inkIn(exporter.InfoText2()), 20);
        EXPECT_GT(inkIn(exporter.Fields().Field(CExportRender::kSizeX)), 5);
        EXPECT_GT(inkIn(replicate.Fields().Field(CReplicate::kOffsetX)), 5);
        static_cast<void>(exporter.HandleUIMessage(
            CUIMessage(CUIMessage::kCommand, "cancel", "", CExportRender::kTree, CUIMessage::kBroadcast)));
        static_cast<void>(replicate.HandleUIMessage(
            CUIMessage(CUIMessage::kCommand, "cancel", "", CReplicate::kTree, CUIMessage::kBroadcast)));
    }
    // The closing brace above has destroyed both dialogs, so their files can go now.
    delete replicateFile;
    delete exportFile;
    sdltest::ResetLayer();
}
