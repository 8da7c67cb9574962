/*
 * Asks for paper, resolution and copies, through an installed answerer or else through a drawn
 * form. RunPrintDialog gives either one a copy of the caller's choice and moves it back only on
 * kErrNone, so a cancelled or failed dialog leaves the caller's values alone. In the form, the
 * button callback checks both number fields before it changes the choice and ends the form.
 */
#include "application/files/PrintDialog.h"

#include "application/ui/DrawnForm.h"
#include "framework/foundation/ResultCodes.h"
#include "platform/WindowSystem.h"

#include <cstdlib>
#include <string>

#include <iterator>
#include <utility>

namespace {

// Built on first use, so an answerer can be set even while other statics are being initialised.
// SetPrintDialogAnswerer and RunPrintDialog share this one object.
PrintDialogAnswerer& Answerer_()
{
    static PrintDialogAnswerer answerer;
    return answerer;
}

enum : int32_t {
    kIdOk = 1,
    kIdCancel = 2,
    kIdA4 = 10,
    kIdLetter = 11,
    kIdA3 = 12,
    kIdDpi = 20,
    kIdCopies = 21
};
constexpr int32_t kPaperGroup = 1;
constexpr int32_t kMaxDpi = 2400;

struct SPaper {
    int32_t id;
    const char* name;
    double width;
    double height;
};
// Sizes are in points, 72 to the inch: Letter is 8.5 x 72 = 612 by 11 x 72 = 792. The A sizes are
// rounded to whole points.
constexpr SPaper kPapers[] = {{kIdA4, "A4 (210 x 297 mm)", 595, 842},
    {kIdLetter, "Letter (8.5 x 11 in)", 612, 792}, {kIdA3, "A3 (297 x 420 mm)", 842, 1191}};

// A whole positive number of at most the limit, else 0.
int32_t Positive_(const std::string& text, int32_t limit)
{
    // At most nine digits, so the value fits even a 32-bit long. Signs, spaces and decimal points
    // fail the digit test; "0" passes it and is turned away by the range test below.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    const long value = std::strtol(text.c_str(), nullptr, 10);
    return value >= 1 && value <= limit ? int32_t(value) : 0;
}

// The program's own print dialog: the printer and its port as they are, the paper, the resolution
// and the copies.
int32_t Drawn_(SPrintChoice& choice)
{
    CDrawnForm form("Print", 320, 262);
    const std::string printer = "Printer: " + choice.printer;
    const std::string port = "Port: " + choice.port;
    form.Add(0, CDrawnForm::kLabel, tagRECT {15, 30, 305, 48}, printer.c_str());
    form.Add(0, CDrawnForm::kLabel, tagRECT {15, 50, 305, 68}, port.c_str());
    form.Add(0, CDrawnForm::kGroup, tagRECT {10, 74, 310, 154}, "Paper");
    // A4 stays checked when no listed paper matches. The comparison is exact, so a landscape or
    // custom page also falls back to A4, and pressing Print then replaces its size.
    int32_t checked = kIdA4;
    for (size_t i = 0; i < std::size(kPapers); ++i) {
        // Tops are 92, 112 and 132, so the last button ends at 150, inside the group's 154. A
        // fourth paper would need a taller group and the controls below moved down.
        const int32_t top = 92 + int32_t(i) * 20;
        form.Add(kPapers[i].id, CDrawnForm::kRadio, tagRECT {20, top, 300, top + 18}, kPapers[i].name,
            kPaperGroup);
        if (kPapers[i].width == choice.page.widthPoints && kPapers[i].height == choice.page.heightPoints)
            checked = kPapers[i].id;
    }
    form.CheckRadio(checked);
    form.Add(0, CDrawnForm::kLabel, tagRECT {15, 164, 160, 184}, "Resolution (DPI):");
    form.Add(
        kIdDpi, CDrawnForm::kField, tagRECT {165, 162, 235, 184}, std::to_string(choice.page.dpi).c_str());
    form.Add(0, CDrawnForm::kLabel, tagRECT {15, 192, 160, 212}, "Copies:");
    form.Add(
        kIdCopies, CDrawnForm::kField, tagRECT {165, 190, 235, 212}, std::to_string(choice.copies).c_str());
    form.Add(kIdOk, CDrawnForm::kDefaultButton, tagRECT {130, 224, 210, 250}, "Print");
    form.Add(kIdCancel, CDrawnForm::kButton, tagRECT {220, 224, 305, 250}, "Cancel");
    // Changed only when Print passes its checks, so any other end of the form counts as cancelled.
    int32_t result = kErrCancelled;
    const bool shown = form.Run(
        [&](CDrawnForm& f, int32_t id) {
            if (id == kIdCancel) {
                f.End();
                return;
            }
            if (id != kIdOk)
                return;
            const int32_t dpi = Positive_(f.Text(kIdDpi), kMaxDpi);
            const int32_t copies = Positive_(f.Text(kIdCopies), 9999);
            // The form stays open after the message and the choice is still unchanged, so the
            // entry can be corrected. When both fields are bad, the resolution is reported first.
            if (dpi == 0 || copies == 0) {
                px::MessageBox(
                    "Print", dpi == 0 ? "The resolution must be 1 to 2400 DPI." : "Enter 1 copy or more.");
                return;
            }
            for (const SPaper& paper : kPapers)
                if (f.Checked(paper.id)) {
                    choice.page.widthPoints = paper.width;
                    choice.page.heightPoints = paper.height;
                }
            choice.page.dpi = dpi;
            choice.copies = copies;
            result = kErrNone;
            f.End();
        },
        [](CDrawnForm& f) { static_cast<void>(PrinterSetupHook(f.Window(), kPrintDialogOpening, 0, 0)); });
    return shown ? result : kErrCancelled;
}

} // namespace

int32_t RunPrintDialog(SPrintChoice& choice)
{
    SPrintChoice working = choice;
    const PrintDialogAnswerer& answerer = Answerer_();
    const int32_t result = answerer ? answerer(working) : Drawn_(working);
    if (result != kErrNone)
        return kErrCancelled;
    // The form refuses counts below 1, but an answerer may return one; it becomes a single copy.
    working.copies = working.copies < 1 ? 1 : working.copies;
    choice = std::move(working);
    return kErrNone;
}

int32_t PrinterSetupHook(px::Window window, uint32_t message, uint32_t, int32_t)
{
    if (message == kPrintDialogOpening)
        CDrawnForm::CentreOnScreen(window);
    return 0;
}

void SetPrintDialogAnswerer(PrintDialogAnswerer answerer)
{
    Answerer_() = std::move(answerer);
}
