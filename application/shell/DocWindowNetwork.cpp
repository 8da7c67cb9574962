// The document window's part in network rendering: the copy of the document a network job renders
// from, and the movie command's hand-over of the prepared job to the render server.
#include "application/dialogs/MakeMovie.h"
#include "application/netrender/NarServer.h"
#include "application/shell/DocWindow.h"
#include "framework/foundation/ResultCodes.h"

#include <exception>

int32_t CDocWindow::SaveNetworkSource(const CFileSp& file)
{
    const CFileSp own = m_document.FileSpec();
    m_document.SetFileSpec(file);
    const int32_t result = SaveDocument({.copyOnly = true});
    m_document.SetFileSpec(own);
    return result;
}

int32_t CDocWindow::RunNetworkMovie()
{
    CNarServer* server = CMakeMovie::NetworkServer();
    if (server == nullptr)
        return kErrGeneric;
    try {
        server->RunNextJob();
    } catch (const std::exception&) {
        return kErrGeneric;
    }
    return kErrNone;
}
