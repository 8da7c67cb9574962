#include "application/files/FileDialog.h"

#include "framework/foundation/FileSp.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/Platform.h"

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
    if (request.filterIndex)
        CPlatform::SetFileType(*request.filterIndex);
    int32_t answer = kErrNone;
    if (request.save) {
        uint8_t exists = false;
        answer = appl->PutFile(chosen, exists, folder, request.filter, request.title, name);
    } else {
        answer = appl->GetFile(chosen, folder, request.filter, request.title, name);
    }
    if (answer == kErrNone && request.filterIndex)
        *request.filterIndex = CPlatform::FileType();
    return answer;
}

std::string FilterPair(const std::string& description, const std::string& pattern)
{
    std::string pair = description;
    pair.push_back('\0');
    pair += pattern;
    pair.push_back('\0');
    return pair;
}

void SetFileDialogAnswerer(FileDialogAnswerer answerer)
{
    gAnswerer = answerer;
}
