#include "application/files/FileDialog.h"

#include "framework/foundation/FileSp.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/Appl.h"

namespace {

FileDialogAnswerer gAnswerer = nullptr;

} // namespace

int32_t RunFileDialog(const SFileDialogRequest& request, CFileSp& chosen)
{
    if (gAnswerer)
        return gAnswerer(request, chosen);
    CAppl* appl = CAppl::Appl();
    if (!appl)
        return kErrCancelled;
    CFileSp folder;
    if (request.startFolder)
        folder = *request.startFolder;
    const char* name = request.initialName ? request.initialName : "";
    if (request.save) {
        uint8_t exists = false;
        return appl->PutFile(chosen, exists, folder, request.filter, request.title, name);
    }
    return appl->GetFile(chosen, folder, request.filter, request.title, name);
}

void SetFileDialogAnswerer(FileDialogAnswerer answerer)
{
    gAnswerer = answerer;
}
