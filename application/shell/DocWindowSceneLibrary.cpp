// The document window's import through the outside scene library.
#include "application/plugins/scenelib/VkAppInTelmo.h"
#include "application/scene/objects/3dObject.h"
#include "application/shell/DocWindow.h"
#include "application/shell/TelmoApp.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/ResultCodes.h"

int32_t CDocWindow::ImportFromSceneLibrary()
{
    VkAppInTelmo* bridge = VkAppInTelmo::Current();
    if (bridge == nullptr || bridge->RunSceneLibrary(*this) != kErrNone) {
        // Nothing ran: the library's scene, if any, is not converted, so the last import stays.
        if (CApplCore::appl_ != nullptr)
            CApplCore::appl_->NotifyError(VkAppInTelmo::kUnavailableMessage);
        return kErrNone;
    }
    SetEnableSaveOnChange(true);
    Show(false);
    if (CTelmoApp* app = CTelmoApp::TelmoAppl(); app != nullptr)
        static_cast<void>(app->PumpMessages(false));
    if (const int32_t code = bridge->ConvertScene(*this); code != kErrNone && CApplCore::appl_ != nullptr)
        CApplCore::appl_->Tell(code);
    PostObjInfoChanged(kInfoObjects, true);
    return kErrNone;
}

int32_t CDocWindow::DeleteImportedObjects()
{
    static_cast<void>(m_document.Selection().SelectMarked(false, -1));
    return DeleteSelection();
}
