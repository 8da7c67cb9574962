/*
 * Runs print commands and printers against a recorded device and checks page geometry, bands,
 * copies, option checks and what is left on disk. A dialog is driven either by a callback that
 * answers in its place or as a drawn form that gets posted clicks and keys. A print goes in a
 * fixed order: set-up picks page and port, a queued path answers the file question, then document,
 * page and rows follow. Settings, callbacks, queued answers and the resource environment are
 * shared state, which the fixture resets; a test that hooks the drawn form drops that hook itself.
 */
#include "application/files/printing/PrintImage.h"
#include "application/files/printing/PrintDialog.h"
#include "application/files/printing/PrintOptions.h"
#include "application/files/printing/Printer.h"
#include "application/ui/DrawnForm.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/windowing/application/Platform.h"
#include "platform/WindowSystem.h"
#include "tests/application/files/ImageFileFixture.h"
#include "tests/support/PoolFailures.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// A page of the width and height in points with a margin of 18 points at the resolution.
px::SPrintPage Page(double width, double height, int32_t dpi)
{
    px::SPrintPage page;
    page.widthPoints = width;
    page.heightPoints = height;
    // The margin comes off both sides, so a width of 842 points leaves 842 - 36 = 806 printable
    // ones.
    page.marginPoints = 18;
    page.dpi = dpi;
    return page;
}

// The application's resource file, where the drawn dialogs find their trees and texts.
std::unique_ptr<CResourceEnv> OpenSystem()
{
    const std::string path = std::string(T55_BINARY_DIR) + "/bin/data/system.dat";
    return std::make_unique<CResourceEnv>(CFileSp(path.c_str()), CFile::kPermRead, CResourceEnv::kDfFormat,
        nullptr, nullptr, nullptr, CSpoolSys::kSortByAccess, true, CSpoolSys::DefaultMRCF(),
        CSpoolSys::kDefaultRecoveryPriority, true);
}

// Gives each test default settings, an empty queue of file answers and a print dialog that accepts
// an 842 x 1191 point page at 288 dpi. The counters and texts at the end are written inside the
// dialog callbacks and read by the test bodies.
class PrintImageTest : public imfiletest::ImageFileTest {
protected:
    void SetUp() override
    {
        const pool_failures::CSetUpScope setUp;
        ImageFileTest::SetUp();
        system = OpenSystem();
        ASSERT_TRUE(system->IsValid()) << system->ResResult();
        // Kept so that TearDown can hand it back. The fixture owns the new environment; the
        // application gets a plain pointer to it.
        previousResources = CApplCore::appl_->ResEnv();
        CApplCore::appl_->SetResEnv(system.get());
        // The settings are static, so values stored by an earlier test would otherwise carry over
        // into this one.
        CPrinter::Settings() = CPrinter::SSettings();
        CPlatform::ClearFileAnswers();
        Answer(Page(842, 1191, 288));
    }
    void TearDown() override
    {
        // The callbacks capture the fixture or a test's values, so they must be gone before the
        // fixture is.
        SetPrintDialogAnswerer({});
        SetPrintOptionsTurn({});
        CPlatform::ClearFileAnswers();
        // The application has to let go of the fixture's environment before the reset below
        // destroys it.
        CApplCore::appl_->SetResEnv(previousResources);
        system.reset();
        ImageFileTest::TearDown();
    }

    // The print dialog accepts the page (and port), counting how often it was shown.
    void Answer(const px::SPrintPage& page, const char* port = SPrintChoice::kFilePort, int32_t copies = 0)
    {
        // The port is captured as a pointer, so the string must outlive the callback; callers pass
        // literals or the class constant. Zero copies leaves the offered number as it is.
        SetPrintDialogAnswerer([this, page, port, copies](SPrintChoice& choice) {
            ++dialogs;
            // Read before it may be overwritten below, so it holds the number the dialog was
            // opened with.
            offeredCopies = choice.copies;
            choice.page = page;
            choice.port = port;
            if (copies)
                choice.copies = copies;
            return kErrNone;
        });
    }
    void Cancel()
    {
        SetPrintDialogAnswerer([this](SPrintChoice&) {
            ++dialogs;
            return kErrCancelled;
        });
    }
    // The options dialog takes the fields and presses OK, then Cancel when it stays open.
    void Options(bool custom, const std::string& dpi, const std::string& copies)
    {
        turns = 0;
        // The first turn fills the fields and presses OK. If that raised a message, the next turn
        // finds it, keeps its text and caption and cancels, because entering the same refused
        // input again would keep the dialog open for good.
        SetPrintOptionsTurn([=, this](CPrintOptions& dialog) {
            // Taken before the radio button is changed below, so it tells which choice the dialog
            // opened with.
            if (turns++ == 0)
                shownStandard = dialog.Checked(CPrintOptions::kIdStandard);
            if (dialog.Messages() > 0) {
                message = dialog.MessageText();
                caption = dialog.MessageCaption();
                ASSERT_EQ(PrintDialogProc(dialog, kPrintDialogCommand, CPrintOptions::kIdCancel), 1);
                return;
            }
            dialog.CheckRadio(custom ? CPrintOptions::kIdCustom : CPrintOptions::kIdStandard);
            dialog.SetText(CPrintOptions::kIdDpi, dpi);
            dialog.SetText(CPrintOptions::kIdCopies, copies);
            ASSERT_EQ(PrintDialogProc(dialog, kPrintDialogCommand, CPrintOptions::kIdOk), 1);
            // True after a refused OK. The cancelling turn returns earlier, so the value lasts
            // until the test reads it.
            stayed = !dialog.Ended();
        });
    }

    std::unique_ptr<CResourceEnv> system;
    CResourceEnv* previousResources = nullptr;
    int dialogs = 0;
    int turns = 0;
    int32_t offeredCopies = 0;
    bool shownStandard = false;
    bool stayed = false;
    std::string message;
    std::string caption;
};

TEST_F(PrintImageTest, ImageIsScaledToTheDeviceAndFittedToThePage)
{
    struct SRow {
        double pageWidth;
        int32_t printedWidth;
        int32_t printedHeight;
    };
    // 806 points of printable width at 288 dpi hold 3,224 pixels; 336 points hold 1,200.
    for (const SRow row : {SRow {842, 2400, 1600}, SRow {336, 1200, 800}}) {
        // At 288 dpi an image of 600 x 400 at 72 dpi grows to 2,400 x 1,600, which fits the wide
        // page. The narrow page has 1,200 pixels, so the width is halved and the height goes with
        // it to 800.
        Answer(Page(row.pageWidth, 1191, 288));
        CPrinter printer(nullptr, 72);
        ASSERT_EQ(printer.SetUp(), kErrNone);
        EXPECT_EQ(printer.HorzDpi(), 288.0f);
        EXPECT_EQ(printer.HorzScale(), 4.0f);
        CPlatform::QueueFileAnswer(PathOf("fit.pdf").c_str());
        ASSERT_EQ(printer.BeginDocument(600, 400), kErrNone);
        ASSERT_EQ(printer.BeginPage(), kErrNone);
        EXPECT_EQ(printer.PrintedWidth(), row.printedWidth);
        EXPECT_EQ(printer.PrintedHeight(), row.printedHeight);
        // The image is centred: (3,224 - 2,400) / 2 = 412 on the wide page and 0 on the narrow
        // one, which it fills from side to side.
        EXPECT_EQ(printer.X(), (printer.PrintableWidth() - row.printedWidth) / 2);
        EXPECT_EQ(printer.Y(), (printer.PrintableHeight() - row.printedHeight) / 2);
        // Both rounds use the same path, and the check after the loop relies on an aborted
        // document leaving no file there.
        printer.AbortDocument();
    }
    EXPECT_FALSE(Exists("fit.pdf"));
}

TEST_F(PrintImageTest, EveryRowIsPrintedInBandsOf128)
{
    auto image = imagetest::MakeImage(10, 300);
    CPrintImage command;
    CPlatform::QueueFileAnswer(PathOf("bands.pdf").c_str());
    ASSERT_EQ(command.Print(image.get(), "bands"), kErrNone);
    // The command keeps its printer after a successful print, which lets the test look at what the
    // device recorded.
    ASSERT_NE(command.Printer(), nullptr);
    const CPrintDC* dc = command.Printer()->Device();
    std::vector<int32_t> rows;
    // Starting from the first band's own position makes the loop check that the bands join, not
    // where the image lies. Bands of 128, 128 and 44 rows are 512, 512 and 176 device rows high.
    int32_t y = dc->Painted().front().y;
    for (const CPrintDC::SPainted& p : dc->Painted()) {
        rows.push_back(p.rows);
        // Bands follow each other without a gap: 4 device rows an image row.
        EXPECT_EQ(p.y, y);
        y += p.height;
    }
    EXPECT_EQ(rows, (std::vector<int32_t> {128, 128, 44}));
    EXPECT_EQ(command.Printer()->RowsPrinted(), 300);
    EXPECT_EQ(dc->Pages(), 1);
    EXPECT_TRUE(Exists("bands.pdf"));
    EXPECT_EQ(err_, kErrNone);
}

TEST_F(PrintImageTest, EachCopyIsOnePage)
{
    // The number chosen in the dialog replaces the default: one image gives three pages in one
    // document, and the 3 is stored in the shared settings.
    Answer(Page(842, 1191, 288), SPrintChoice::kFilePort, 3);
    auto image = imagetest::MakeImage(4, 4);
    CPrintImage command;
    CPlatform::QueueFileAnswer(PathOf("copies.pdf").c_str());
    ASSERT_EQ(command.Print(image.get(), "copies"), kErrNone);
    EXPECT_EQ(command.Printer()->Device()->Pages(), 3);
    EXPECT_EQ(CPrinter::Settings().copies, 3);
}

TEST_F(PrintImageTest, PrintRowsBeforeADocumentIsAStatusError)
{
    CPrinter printer(nullptr, 72);
    const uint32_t row[2] = {};
    EXPECT_EQ(printer.PrintRows(row, 8, 1), kErrStatus);
    // Choosing a printer does not open a document, so the same call is still refused afterwards.
    ASSERT_EQ(printer.SetUp(), kErrNone);
    EXPECT_EQ(printer.PrintRows(row, 8, 1), kErrStatus);
}

TEST_F(PrintImageTest, FilePortBecomesTheDocumentOutput)
{
    CPrinter printer("name", 72);
    ASSERT_EQ(printer.SetUp(), kErrNone);
    ASSERT_NE(printer.DocInfo().output, nullptr);
    EXPECT_STREQ(printer.DocInfo().output, "FILE:");
    EXPECT_EQ(printer.DocInfo().size, 20);
    EXPECT_STREQ(printer.DocInfo().documentName, "name");
    // A second set-up of the same printer must replace the first one's output. With a real port
    // the pointer goes back to null, and "FILE:" must not linger.
    Answer(Page(842, 1191, 288), "LPT1:");
    ASSERT_EQ(printer.SetUp(), kErrNone);
    EXPECT_EQ(printer.DocInfo().output, nullptr);
}

TEST_F(PrintImageTest, LongDocumentNamesAreCutAt63Characters)
{
    const std::string name(100, 'n');
    CPrinter printer(name.c_str(), 72);
    EXPECT_EQ(std::string(printer.DocumentName()), name.substr(0, 63));
    // A null name becomes an empty one, so DocumentName still gives a string that can be read.
    CPrinter none(nullptr, 72);
    EXPECT_STREQ(none.DocumentName(), "");
}

TEST_F(PrintImageTest, OptionsDialogChecksCopiesAndDpi)
{
    struct SRow {
        const char* name;
        bool custom;
        const char* dpi;
        const char* copies;
        const char* message;
        const char* caption;
        int32_t storedDpi;
        int32_t storedCopies;
    };
    // 2147483648 is one more than a signed 32-bit number can hold; it and "x2" get the same
    // message as 0. Refused rows leave the defaults 72 and 1 stored. In the last row 9 would be
    // too low, but with the standard choice the field is not looked at and 72 is stored.
    const SRow rows[] = {
        {"copies 0", false, "72", "0", "Number of copies cannot be less than 1!", "Number of copies error",
            72, 1},
        {"copies not a number", false, "72", "x2", "Number of copies cannot be less than 1!",
            "Number of copies error", 72, 1},
        {"copies past the signed range", false, "72", "2147483648", "Number of copies cannot be less than 1!",
            "Number of copies error", 72, 1},
        {"DPI 71", true, "71", "1", "DPI cannot be less than 72!", "DPI error", 72, 1},
        {"DPI 72 custom", true, "72", "2", "", "", 72, 2},
        {"DPI 150", true, "150", "1", "", "", 150, 1},
        {"standard ignores the field", false, "9", "4", "", "", 72, 4},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.name);
        CPrinter::Settings() = CPrinter::SSettings();
        // Accepted rows do not write these two, so the texts of the row before would still be
        // there.
        message.clear();
        caption.clear();
        Options(row.custom, row.dpi, row.copies);
        CPrintImage command;
        // PageSetup returns kErrNone even when a refused OK was followed by Cancel; what was
        // accepted shows in the settings.
        EXPECT_EQ(command.PageSetup(), kErrNone);
        EXPECT_EQ(message, row.message);
        EXPECT_EQ(caption, row.caption);
        EXPECT_EQ(stayed, *row.message != '\0');
        EXPECT_EQ(CPrinter::Settings().dpi, row.storedDpi);
        EXPECT_EQ(CPrinter::Settings().copies, row.storedCopies);
        // The next showing reflects what was stored.
        turns = 0;
        EXPECT_EQ(command.PageSetup(), kErrNone);
        // The button shown follows from the stored dpi, not from the one pressed last: custom with
        // 72 opens as standard the next time, custom with 150 does not.
        EXPECT_EQ(shownStandard, row.storedDpi == 72);
    }
}

TEST_F(PrintImageTest, OptionsDialogStoresTheCentreBoxAtOnce)
{
    SetPrintOptionsTurn([](CPrintOptions& dialog) {
        EXPECT_TRUE(dialog.Checked(CPrintOptions::kIdCentre));
        dialog.SetChecked(CPrintOptions::kIdCentre, false);
        // Zero copies makes OK fail and the dialog then ends by Cancel, so the cleared centre box
        // has to be stored without an accepted OK.
        dialog.SetText(CPrintOptions::kIdCopies, "0");
        static_cast<void>(PrintDialogProc(dialog, kPrintDialogCommand, CPrintOptions::kIdOk));
        static_cast<void>(PrintDialogProc(dialog, kPrintDialogCommand, CPrintOptions::kIdCancel));
    });
    CPrintImage command;
    EXPECT_EQ(command.PageSetup(), kErrNone);
    EXPECT_EQ(CPrinter::Settings().centre, 0);
}

// The drawn dialog: clicks on the custom radio button and on OK, posted as a person's presses.
TEST_F(PrintImageTest, DrawnOptionsDialogTakesClicksAndFields)
{
    int turns = 0;
    bool standardShown = false;
    CDrawnForm::SetTurnHook([&](CDrawnForm& form) {
        if (turns++ != 0)
            return;
        standardShown = form.Checked(CPrintOptions::kIdStandard);
        EXPECT_EQ(form.Text(CPrintOptions::kIdDpi), "72");
        form.SetText(CPrintOptions::kIdDpi, "144");
        form.SetText(CPrintOptions::kIdCopies, "2");
        // The presses are handled in the order they are posted, so OK, which closes the dialog,
        // comes last. Custom must be pressed too, or the typed 144 would be ignored.
        for (const int32_t id : {int32_t(CPrintOptions::kIdCentre), int32_t(CPrintOptions::kIdCustom),
                 int32_t(CPrintOptions::kIdOk)}) {
            const tagRECT r = form.ControlRect(id);
            px::PostMsg(
                form.Window(), px::kWmLButtonDown, 0, px::PackPoint(r.left + 3, (r.top + r.bottom) / 2));
        }
    });
    CPrintImage command;
    EXPECT_EQ(command.PageSetup(), kErrNone);
    // The hook is static and refers to this test's locals, so it has to be dropped before they go
    // out of scope.
    CDrawnForm::SetTurnHook({});
    EXPECT_TRUE(standardShown);
    EXPECT_EQ(turns, 1);
    EXPECT_EQ(CPrinter::Settings().dpi, 144);
    EXPECT_EQ(CPrinter::Settings().copies, 2);
    EXPECT_EQ(CPrinter::Settings().centre, 0);
}

// The messages of "plugin text", and the built-in ones where the list is missing; without its tree
// the options dialog cannot be shown.
TEST_F(PrintImageTest, TextsAndTreeComeFromTheResourceFile)
{
    struct SRow {
        uint32_t item;
        const char* text;
    };
    char buffer[64];
    for (const SRow& row :
        {SRow {10, "Number of copies cannot be less than 1!"}, SRow {11, "Number of copies error"},
            SRow {12, "DPI cannot be less than 72!"}, SRow {13, "DPI error"}, SRow {99, "fallback"}}) {
        SCOPED_TRACE(row.item);
        // Item 99 is not in the list, so the caller's own text comes back.
        LoadPrintText(row.item, "fallback", buffer, sizeof buffer);
        EXPECT_STREQ(buffer, row.text);
    }
    const std::string path = std::string(T55_BINARY_DIR) + "/bin/data/imageio.dat";
    CResourceEnv other(CFileSp(path.c_str()), CFile::kPermRead, CResourceEnv::kDfFormat, nullptr, nullptr,
        nullptr, CSpoolSys::kSortByAccess, true, CSpoolSys::DefaultMRCF(),
        CSpoolSys::kDefaultRecoveryPriority, true);
    ASSERT_TRUE(other.IsValid());
    // From here to the restoring call the checks are EXPECT, not ASSERT: an early return would
    // destroy this environment while the application still points at it.
    CApplCore::appl_->SetResEnv(&other);
    LoadPrintText(10, "fallback", buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "fallback");
    EXPECT_EQ(ShowPrintOptions(), kErrNotHandled);
    // With no answerer the drawn dialog is tried. Lacking its tree, it counts as cancelled, while
    // the options dialog reports kErrNotHandled.
    SetPrintDialogAnswerer({});
    SPrintChoice choice;
    EXPECT_EQ(RunPrintDialog(choice), kErrCancelled);
    CApplCore::appl_->SetResEnv(system.get());
}

TEST_F(PrintImageTest, CancelledPrintDialogBringsDpiBackTo72)
{
    Options(true, "150", "1");
    CPrintImage command;
    ASSERT_EQ(command.PageSetup(), kErrNone);
    ASSERT_EQ(CPrinter::Settings().dpi, 150);
    Cancel();
    auto image = imagetest::MakeImage(2, 2);
    // The cancelled print reports its code twice, as the result and in err_, and leaves no printer
    // behind in the command.
    EXPECT_EQ(command.Print(image.get(), "doc"), kErrCancelled);
    EXPECT_EQ(err_, kErrCancelled);
    EXPECT_EQ(command.Printer(), nullptr);
    Answer(Page(842, 1191, 288));
    CPlatform::QueueFileAnswer(PathOf("after.pdf").c_str());
    ASSERT_EQ(command.Print(image.get(), "doc"), kErrNone);
    // The 150 from the options dialog does not outlive the cancelled print, and the next print
    // dialog is offered one copy.
    EXPECT_EQ(CPrinter::Settings().dpi, 72);
    EXPECT_EQ(offeredCopies, 1);
}

TEST_F(PrintImageTest, CancelledOrFailedPrintLeavesNoFileAndKeepsTheOldOne)
{
    // An earlier output file, whose bytes must survive the attempts below.
    Write("old.pdf", {'o', 'l', 'd'});
    auto image = imagetest::MakeImage(3, 3);
    CPrintImage command;
    // The output file is not chosen.
    CPlatform::QueueFileAnswer(nullptr);
    // A file question left without an answer ends as kErrMemory, unlike a cancelled print dialog.
    EXPECT_EQ(command.Print(image.get(), "doc"), kErrMemory);
    // The document begun and given up.
    {
        // The printer goes out of scope with its page open and rows already printed, so its
        // destructor has to give the document up without replacing old.pdf.
        CPrinter printer("doc", 72);
        ASSERT_EQ(printer.SetUp(), kErrNone);
        CPlatform::QueueFileAnswer(PathOf("old.pdf").c_str());
        ASSERT_EQ(printer.BeginDocument(3, 3), kErrNone);
        ASSERT_EQ(printer.BeginPage(), kErrNone);
        const uint32_t rows[9] = {};
        ASSERT_EQ(printer.PrintRows(rows, 12, 3), kErrNone);
    }
    // A folder that does not exist.
    CPlatform::QueueFileAnswer(PathOf("missing/new.pdf").c_str());
    EXPECT_EQ(command.Print(image.get(), "doc"), kErrMemory);
    EXPECT_EQ(Read("old.pdf"), "old");
    // Everything in the folder is counted, so a temporary file left by one of the attempts would
    // show up as a second entry.
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
        static_cast<void>(entry);
        ++files;
    }
    EXPECT_EQ(files, 1u);
}

// The drawn print dialog: the paper by a click, resolution and copies typed, a bad resolution kept
// back with a message, and Cancel.
TEST_F(PrintImageTest, DrawnPrintDialogChoosesPaperResolutionAndCopies)
{
    // Removes the answer set by the fixture, so that SetUp goes on to the drawn form.
    SetPrintDialogAnswerer({});
    int turns = 0;
    CDrawnForm::SetTurnHook([&](CDrawnForm& form) {
        const auto click = [&](int32_t id) {
            const tagRECT r = form.ControlRect(id);
            px::PostMsg(
                form.Window(), px::kWmLButtonDown, 0, px::PackPoint(r.left + 3, (r.top + r.bottom) / 2));
        };
        // The controls used are 20 for the resolution, 21 for the copies, 12 for the 842-point
        // paper, 1 for OK and 2 for Cancel.
        switch (turns++) {
        case 0: {
            // Centred on the screen by the set-up hook.
            tagRECT r;
            ASSERT_TRUE(px::WinRect(form.Window(), r));
            const tagRECT a = px::WorkArea();
            // Half of the room left over goes to each side: a form 400 wide in an area of 1,000
            // starts 300 in.
            EXPECT_EQ(r.left, a.left + (a.right - a.left - (r.right - r.left)) / 2);
            EXPECT_EQ(r.top, a.top + (a.bottom - a.top - (r.bottom - r.top)) / 2);
            form.SetText(20, "0");
            click(1);
            break;
        }
        case 1:
            // Still open: the resolution was refused.
            form.SetText(20, "288");
            form.SetText(21, "2");
            click(12);
            click(1);
            break;
        default:
            // A third turn means that good input was refused. Pressing Cancel after the report
            // lets the dialog end instead of waiting forever.
            ADD_FAILURE() << "still open";
            form.Press(2);
        }
    });
    CPrinter printer(nullptr, 72);
    ASSERT_EQ(printer.SetUp(), kErrNone);
    EXPECT_EQ(turns, 2);
    EXPECT_EQ(printer.HorzDpi(), 288.0f);
    EXPECT_EQ(printer.Device()->Page().widthPoints, 842.0);
    EXPECT_EQ(CPrinter::Settings().copies, 2);
    ASSERT_NE(printer.DocInfo().output, nullptr);
    EXPECT_STREQ(printer.DocInfo().output, "FILE:");
    // Escape cancels.
    turns = 0;
    // This hook replaces the one above. The printer has already been set up once, yet the
    // cancelled second set-up still returns kErrCancelled.
    CDrawnForm::SetTurnHook([&](CDrawnForm& form) {
        if (turns++ == 0)
            px::PostMsg(form.Window(), px::kWmKeyDown, 0x1B, 0);
    });
    EXPECT_EQ(printer.SetUp(), kErrCancelled);
    CDrawnForm::SetTurnHook({});
}

// The page of a 2 x 2 image, turned back into pixels by pdftoppm, shows the four colours in the
// middle of the page.
TEST_F(PrintImageTest, PdfShowsTheImageCentredOnThePage)
{
    // At 72 dpi a device pixel is one point, so the 2 x 2 image covers two points each way.
    Answer(Page(216, 216, 72));
    auto image = imagetest::MakeImage(2, 2);
    imagetest::Fill(*image, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00});
    CPlatform::QueueFileAnswer(PathOf("four.pdf").c_str());
    CPrintImage command;
    ASSERT_EQ(command.Print(image.get(), "four"), kErrNone);
    ASSERT_TRUE(Exists("four.pdf"));
    // Checked before the tool is looked for, so the file header is verified even where pdftoppm is
    // missing.
    EXPECT_EQ(Read("four.pdf").substr(0, 5), "%PDF-");
    if (!Tool("/usr/bin/pdftoppm", "-r 720 -png four.pdf page"))
        GTEST_SKIP() << "pdftoppm is not installed";
    // The 216-point page at 720 dpi is 2,160 pixels; the image's 2 points sit at 107 to 109 (180
    // printable points, the image placed at 89 within the margin of 18): pixels 1,070 to 1,090.
    const auto pixel = [&](int x, int y) {
        const std::string name = "p" + std::to_string(x) + "_" + std::to_string(y) + ".rgb";
        // EXPECT is needed here because a failing ASSERT returns nothing, and this lambda must
        // return a string.
        EXPECT_TRUE(Tool("/usr/bin/convert",
            "page-1.png -crop 1x1+" + std::to_string(x) + "+" + std::to_string(y) + " +repage " + name));
        return Read(name);
    };
    // The length 3 is given because the literals hold zero bytes, where a string built without a
    // length would stop. Each probe is the middle of one 10-pixel square.
    EXPECT_EQ(pixel(1075, 1075), std::string("\xFF\x00\x00", 3));
    EXPECT_EQ(pixel(1085, 1075), std::string("\x00\xFF\x00", 3));
    EXPECT_EQ(pixel(1075, 1085), std::string("\x00\x00\xFF", 3));
    EXPECT_EQ(pixel(1085, 1085), std::string("\xFF\xFF\x00", 3));
    // Two probes outside the image, 10 pixels to the left and 5 below, must show white paper.
    EXPECT_EQ(pixel(1060, 1080), std::string("\xFF\xFF\xFF", 3));
    EXPECT_EQ(pixel(1080, 1095), std::string("\xFF\xFF\xFF", 3));
}

} // namespace
