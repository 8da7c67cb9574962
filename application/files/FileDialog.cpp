#include "application/files/FileDialog.h"

#include "framework/foundation/ResultCodes.h"

namespace {

FileDialogAnswerer gAnswerer = nullptr;

} // namespace

int32_t RunFileDialog(const SFileDialogRequest& request, CFileSp& chosen)
{
    if (gAnswerer)
        return gAnswerer(request, chosen);
    return kErrCancelled;
}

void SetFileDialogAnswerer(FileDialogAnswerer answerer)
{
    gAnswerer = answerer;
}
