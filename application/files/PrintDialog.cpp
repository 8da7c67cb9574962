#include "application/files/PrintDialog.h"

#include "framework/foundation/ResultCodes.h"

#include <utility>

namespace {

PrintDialogAnswerer& Answerer_()
{
    static PrintDialogAnswerer answerer;
    return answerer;
}

} // namespace

int32_t RunPrintDialog(SPrintChoice& choice)
{
    SPrintChoice working = choice;
    const PrintDialogAnswerer& answerer = Answerer_();
    const int32_t result = answerer ? answerer(working) : kErrCancelled;
    if (result != kErrNone)
        return kErrCancelled;
    working.copies = working.copies < 1 ? 1 : working.copies;
    choice = std::move(working);
    return kErrNone;
}

void SetPrintDialogAnswerer(PrintDialogAnswerer answerer)
{
    Answerer_() = std::move(answerer);
}
