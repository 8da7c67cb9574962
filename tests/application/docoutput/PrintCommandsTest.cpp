// The window's page set-up and print: what the display shows is printed under the document's name,
// one print object serves both commands so the options set up stay for the print, and the
// floating-point state a printer set-up leaves behind is reset.
#include "application/files/printing/PrintDialog.h"
#include "application/files/printing/PrintImage.h"
#include "application/files/printing/PrintOptions.h"
#include "application/files/printing/Printer.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/Image.h"
#include "framework/windowing/application/Platform.h"
#include "tests/application/docoutput/DocOutputFixture.h"

#include <cfenv>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>

namespace {

// These tests run the window's page set-up and print commands without a user: hooks answer the
// dialogs, output goes to PDF files, and the results are read from the printer behind the window's
// print object. The printer settings, the hooks and the queued file answers are shared by the
// whole program, so SetUp puts them in a known state and TearDown clears them again. A test that
// prints must queue a file name before it calls PrintImage.
class PrintCommandsTest : public DocOutputTest {
protected:
    void SetUp() override
    {
        DocOutputTest::SetUp();
        CPrinter::Settings() = CPrinter::SSettings();
        CPlatform::ClearFileAnswers();
        SetPrintDialogAnswerer([](SPrintChoice& choice) {
            choice.page.widthPoints = 842;
            choice.page.heightPoints = 1191;
            choice.page.marginPoints = 18;
            choice.page.dpi = 288;
            choice.port = SPrintChoice::kFilePort;
            return kErrNone;
        });
        // The view and the render image of different heights, so the print tells them apart.
        const C2iVector render(24, 16);
        ASSERT_EQ(window->SetImageSizes(nullptr, &render), kErrNone);
        // Only the row count tells which image was printed, so with equal heights the display test
        // would pass for the wrong one.
        ASSERT_NE(window->ViewImage()->ActiveArea().Height(), Doc().RenderImage()->ActiveArea().Height());
    }
    void TearDown() override
    {
        SetPrintDialogAnswerer({});
        SetPrintOptionsTurn({});
        CPlatform::ClearFileAnswers();
        CPrinter::Settings() = CPrinter::SSettings();
        DocOutputTest::TearDown();
    }
    // Null until the window has a print object, so the tests assert on it before reading from it.
    const CPrinter* Printer() const
    {
        return window->PrintObject() != nullptr ? window->PrintObject()->Printer() : nullptr;
    }
};

} // namespace

TEST_F(PrintCommandsTest, ThePrintIsWhatTheDisplayShowsTitledWithTheDocumentsName)
{
    struct SRow {
        uint32_t display;
        bool renderImage;
    };
    // Numbers the files print0.pdf to print3.pdf, so a file from an earlier pass cannot satisfy
    // the Exists check.
    int n = 0;
    // Of these four states only kViewImage prints the render image; a picture behind, with or
    // without the view shown, still prints the view.
    for (const SRow row : {SRow {CDocWindow::kViewShown, false},
             SRow {CDocWindow::kViewShown | CDocWindow::kViewPictureBehind, false},
             SRow {CDocWindow::kViewPictureBehind, false}, SRow {CDocWindow::kViewImage, true}}) {
        window->SetViewState(row.display);
        const std::string pdf = out + "print" + std::to_string(n++) + ".pdf";
        CPlatform::QueueFileAnswer(pdf.c_str());
        ASSERT_EQ(window->PrintImage(), kErrNone) << row.display;
        ASSERT_NE(Printer(), nullptr);
        const CImage* image = row.renderImage ? Doc().RenderImage() : window->ViewImage();
        EXPECT_EQ(Printer()->RowsPrinted(), image->ActiveArea().Height()) << row.display;
        // EXPECT_STREQ takes two null pointers as equal, so a missing name is ruled out first.
        ASSERT_NE(Printer()->DocInfo().documentName, nullptr);
        EXPECT_STREQ(Printer()->DocInfo().documentName, Doc().Title());
        EXPECT_TRUE(Exists(pdf)) << pdf;
    }
}

TEST_F(PrintCommandsTest, ThePageSetUpsOptionsHoldForThePrintAndTheFloatingPointStateIsReset)
{
    SetPrintOptionsTurn([](CPrintOptions& dialog) {
        // A printer set-up that leaves a trap switched on.
        feenableexcept(FE_DIVBYZERO);
        dialog.CheckRadio(CPrintOptions::kIdCustom);
        dialog.SetText(CPrintOptions::kIdDpi, "150");
        dialog.SetText(CPrintOptions::kIdCopies, "2");
        static_cast<void>(PrintDialogProc(dialog, kPrintDialogCommand, CPrintOptions::kIdOk));
    });
    ASSERT_EQ(window->PageSetup(), kErrNone);
    // fegetexcept returns the traps still enabled. Were this one left on, a later floating-point
    // division by zero would raise a signal instead of giving infinity.
    EXPECT_EQ(fegetexcept() & FE_DIVBYZERO, 0);
    // Kept to compare after the print: the same address shows that PrintImage used the object made
    // by the page set-up.
    const CPrintImage* made = window->PrintObject();
    ASSERT_NE(made, nullptr);
    window->SetViewState(CDocWindow::kViewImage);
    CPlatform::QueueFileAnswer((out + "copies.pdf").c_str());
    ASSERT_EQ(window->PrintImage(), kErrNone);
    EXPECT_EQ(window->PrintObject(), made);
    ASSERT_NE(Printer(), nullptr);
    // The two copies entered in the set-up come out as two pages of the one image.
    EXPECT_EQ(Printer()->Device()->Pages(), 2);
    // The 150 typed in the options holds, not the 288 that the dialog answerer supplies.
    EXPECT_EQ(CPrinter::Settings().dpi, 150);
    EXPECT_TRUE(Exists(out + "copies.pdf"));
}
