#include "application/netrender/NetRenderPurgeJobs.h"

#include "application/dialogs/DialogSupport.h"
#include "application/netrender/NarServer.h"
#include "application/shell/DocWindow.h"
#include "application/shell/TelmoApp.h"
#include "application/ui/NameIs.h"
#include "application/ui/StandardProcs.h"
#include "application/ui/UIMessage.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/PointerGuards.h"

#include <exception>

CNetRenderPurgeJobs::CNetRenderPurgeJobs(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CUIHostCanvas(cmdFunction, resEnv, kStylePopup)
{
    m_hasShadow = 1;
}

CNarServer* CNetRenderPurgeJobs::Server() const
{
    if (m_server != nullptr)
        return m_server;
    CTelmoApp* app = CTelmoApp::TelmoAppl();
    return app != nullptr ? app->NarServer() : nullptr;
}

int32_t CNetRenderPurgeJobs::SetupElements(CResourceEnv* resEnv)
{
    return SetUpOpacityButtonDialog(*this, resEnv, kTree, "quit", "purgecancel");
}

int32_t CNetRenderPurgeJobs::HandleUIMessage(const CUIMessage& message)
{
    if (!Visible())
        return kErrNone;
    if (message.m_kind == CUIMessage::kCommand && NameIs(message.m_group, kTree)) {
        static_cast<void>(LeaveModality());
        Hide();
        return HandleElementMessage(message);
    }
    return CUIHostCanvas::HandleUIMessage(message);
}

int32_t CNetRenderPurgeJobs::HandleElementMessage(const CUIMessage& message)
{
    if (NameIs(message.m_name, "quit")) {
        CancelRunningJobs_();
        if (CDocWindow* window = CurrentDocWindow(); window != nullptr)
            window->SetStateBits(CDocWindow::kFlagQuitPending, false);
        Quit_();
        return kErrNone;
    }
    return NameIs(message.m_name, "purgecancel") ? kUITaken : kErrNone;
}

void CNetRenderPurgeJobs::CancelRunningJobs_()
{
    CNarServer* server = Server();
    if (server == nullptr)
        return;
    const CPointerBusy busy;
    for (uint32_t position = 0; position < server->JobCount();) {
        const uint32_t jobs = server->JobCount();
        try {
            const CNetJobInfo info = server->GetJobInfo(position);
            if (info.state == CNetJobDispatcher::kJobRunning)
                server->CancelListedJob(info.job);
            else
                ++position;
        } catch (const std::exception&) {
            // A job that left the list with its index record refused is gone all the same; any
            // other failure ends the cancelling and the quit goes on with the jobs left.
            if (server->JobCount() == jobs)
                break;
        }
    }
}

void CNetRenderPurgeJobs::Quit_()
{
    if (m_quit) {
        m_quit();
        return;
    }
    if (CTelmoApp* app = CTelmoApp::TelmoAppl(); app != nullptr) {
        uint32_t quit = 'q' << 24 | 'u' << 16 | 'i' << 8 | 't';
        static_cast<void>(app->PaletteManager().HandleMenuCommand(quit));
    }
}
