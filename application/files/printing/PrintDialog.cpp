/*
 * Asks for the paper, the resolution and the copies of a print job, either through an installed
 * answerer or through a drawn form. RunPrintDialog hands a working copy to whichever of the two is
 * active and writes it back only on success, so a cancelled dialog leaves the caller's choice as
 * it was. In the drawn form each press goes to one handler, which checks both numbers before it
 * stores anything. Every failure, whatever its code, reaches the caller as kErrCancelled.
 */
#include "application/files/printing/PrintDialog.h"

#include "application/ui/DrawnForm.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/IntlSupport.h"
#include "framework/spool/IxText.h"
#include "framework/spool/ResourceEnv.h"
#include "platform/WindowSystem.h"

#include <cstdlib>
#include <string>
#include <utility>

namespace {

// Built on first use and shared by the whole process, so an answerer can be set even while other
// static objects are still being made.
PrintDialogAnswerer& Answerer_()
{
    static PrintDialogAnswerer answerer;
    return answerer;
}

// Ids of the tree "print dialog" in the application's resource file.
enum : int32_t {
    kIdOk = 1,
    kIdCancel = 2,
    kIdA4 = 10,
    kIdLetter = 11,
    kIdA3 = 12,
    kIdDpi = 20,
    kIdCopies = 21,
    kIdPrinter = 30,
    kIdPort = 31,
};
constexpr const char* kTree = "print dialog";
// Its text list: the refusals of a resolution and of copies.
constexpr uint32_t kDpiRefused = 0;
constexpr uint32_t kCopiesRefused = 1;
constexpr int32_t kMaxDpi = 2400;
constexpr int32_t kMaxCopies = 9999;

// The paper sizes of the radio buttons, in points.
struct SPaper {
    int32_t id;
    double width;
    double height;
};
// A point is 1/72 inch: Letter is 8.5 x 72 = 612 by 11 x 72 = 792. Drawn_ finds the current paper
// by exact comparison, so a page has to carry these very values to be recognised.
constexpr SPaper kPapers[] = {{kIdA4, 595, 842}, {kIdLetter, 612, 792}, {kIdA3, 842, 1191}};

// A whole positive number of at most the limit, else 0.
int32_t Positive_(const std::string& text, int32_t limit)
{
    // At most nine digits keep the value inside a 32-bit long. Signs and spaces are refused too:
    // with a limit of 2400, "2400" gives 2400, while "2401", "+5" and "" give 0.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    const long value = std::strtol(text.c_str(), nullptr, 10);
    return value >= 1 && value <= limit ? int32_t(value) : 0;
}

// Item of the dialog's text list, or the fallback.
std::string Refusal_(CResourceEnv& env, uint32_t item, const char* fallback)
{
    // Texts are looked up at the moment of refusal; a missing list or a short one costs only the
    // translation, as the fallback is returned.
    CIxText texts(env, kTree, CIxText::kNoIndex);
    if (texts.Result() != kErrNone)
        return fallback;
    CIxTxHolder hold(&texts, true);
    if (hold.Result() != kErrNone || item >= texts.Entries())
        return fallback;
    char utf8[256];
    CIntlSupport::SysToUtf8(utf8, sizeof utf8, texts.Text(item));
    return utf8;
}

// The program's own print dialog: the printer and its port as they are, the paper, the resolution
// and the copies. Without its tree it cannot be shown, which answers as a cancel does.
int32_t Drawn_(SPrintChoice& choice)
{
    CResourceEnv* env = CApplCore::appl_ ? CApplCore::appl_->ResEnv() : nullptr;
    CDrawnForm form;
    if (!env || !env->IsValid() || form.Load(*env, kTree) != kErrNone)
        return kErrCancelled;
    // The tree's own text for the item stays in front as a label and the printer's name is
    // appended to it.
    form.SetText(kIdPrinter, (form.Text(kIdPrinter) + choice.printer).c_str());
    form.SetText(kIdPort, (form.Text(kIdPort) + choice.port).c_str());
    // A4 stays checked when the page matches no listed paper, so pressing OK then stores the A4
    // size.
    int32_t checked = kIdA4;
    for (const SPaper& paper : kPapers)
        if (paper.width == choice.page.widthPoints && paper.height == choice.page.heightPoints)
            checked = paper.id;
    form.CheckRadio(checked);
    form.SetText(kIdDpi, std::to_string(choice.page.dpi).c_str());
    form.SetText(kIdCopies, std::to_string(choice.copies).c_str());
    // Stays cancelled unless OK passes its checks, so a form ended in another way counts as a
    // cancel.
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
            const int32_t copies = Positive_(f.Text(kIdCopies), kMaxCopies);
            // Returning without End keeps the form open for a correction, with choice still
            // untouched. When both fields are bad, only the resolution is reported.
            if (dpi == 0 || copies == 0) {
                const std::string why = dpi == 0
                    ? Refusal_(*env, kDpiRefused, "The resolution must be 1 to 2400 DPI.")
                    : Refusal_(*env, kCopiesRefused, "Enter 1 copy or more.");
                px::MessageBox(f.Caption().c_str(), why.c_str());
                return;
            }
            // With no paper button checked the page keeps its previous size.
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
    // An installed answerer does not pass through the form's checks, so the lower limit is applied
    // here: 0 or -3 copies become 1.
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
