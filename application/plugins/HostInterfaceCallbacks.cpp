/*
 * Connects plug-ins to the messages of the interface. PluginOf turns a handle into a loaded
 * plug-in bound to the current window's command function, and sending, posting and registering all
 * pass through it. A message is converted from the plug-in's record and handed to that function; a
 * handler is copied into a CCBReg with a computed priority and given to the plug-in. The suspend
 * slots move the modality level of the current window's function up or down.
 */
#include "application/plugins/HostInterfaceCallbacks.h"

#include "application/plugins/HostCallbackChecks.h"
#include "application/plugins/PluginHost.h"
#include "application/plugins/QVPlugin.h"
#include "application/shell/DocWindow.h"
#include "application/shell/PaletteManager.h"
#include "application/ui/UICmFunction.h"
#include "application/ui/UIMessage.h"
#include "framework/foundation/ResultCodes.h"

#include <cstring>

using namespace hostcb;

namespace {

constexpr size_t kRegistrationText = sizeof CQVPlugin::CCBReg::elementName;
// The weights add up without overlap: a name alone (100) exceeds group and class together (11),
// and all three give 111.
constexpr int32_t kNamePriority = 100;
constexpr int32_t kGroupPriority = 10;
constexpr int32_t kClassPriority = 1;

CUICmFunction* WindowFunction()
{
    const CDocWindow* window = CurrentDocWindow();
    return window != nullptr ? window->CmdFunction() : nullptr;
}

// The loaded plug-in a handle names, bound to the window's command function: 10005 for an unknown
// handle, 10021 off the main thread, without a window or when the function changed.
int32_t PluginOf(void* handle, CQVPlugin*& plugin)
{
    plugin = nullptr;
    if (!OnMainThread())
        return QV_RESULT_STATUS;
    // The handle is looked up before the cast, so an unknown pointer is not used as a plug-in.
    if (!IsLoadedPluginHandle(handle))
        return QV_RESULT_UNKNOWN_OBJECT;
    plugin = static_cast<CQVPlugin*>(handle);
    CUICmFunction* function = WindowFunction();
    if (function == nullptr || !plugin->BindCommandFunction(function))
        return QV_RESULT_STATUS;
    return QV_RESULT_OK;
}

bool CopyRegistrationText(const char* text, char* out)
{
    // A null text counts as empty, which adds nothing to the priority; one that is too long fails
    // instead of being cut.
    return CopyText(text != nullptr ? text : "", out, kRegistrationText) == QV_RESULT_OK;
}

// The registration a record describes: false for a text over 127 characters or no handler.
bool RegistrationOf(const QVHandlerRegistration& record, CQVPlugin::CCBReg& out)
{
    out = CQVPlugin::CCBReg {};
    out.kind = record.kind;
    out.handler = record.handler;
    if (out.handler == nullptr || !CopyRegistrationText(record.elementName, out.elementName)
        || !CopyRegistrationText(record.elementClass, out.elementClass)
        || !CopyRegistrationText(record.elementGroup, out.elementGroup))
        return false;
    // A name and a class without a group give 100 + 0 + 1 = 101.
    out.priority = (out.elementName[0] != 0 ? kNamePriority : 0)
        + (out.elementGroup[0] != 0 ? kGroupPriority : 0) + (out.elementClass[0] != 0 ? kClassPriority : 0);
    return true;
}

int32_t MessageResult(int32_t code)
{
    // kUITaken is a success for the plug-in as well, so it must not go through Result as an error.
    return code == kErrNone || code == kUITaken ? QV_RESULT_OK : Result(code);
}

int32_t Deliver(void* handle, const QVMessage* record, bool post)
{
    CQVPlugin* plugin = nullptr;
    if (const int32_t code = PluginOf(handle, plugin); code != QV_RESULT_OK)
        return code;
    if (record == nullptr)
        return QV_RESULT_FAILED;
    CUIMessage message(CUIMessage::kCommand, "", "", "", 1);
    MessageRecordToUIMessage(*record, message);
    CUICmFunction* function = plugin->CommandFunction();
    return MessageResult(post ? function->Post(message) : function->Broadcast(message));
}

int32_t Suspend(int32_t step)
{
    if (!OnMainThread())
        return QV_RESULT_STATUS;
    CUICmFunction* function = WindowFunction();
    if (function == nullptr)
        return QV_RESULT_NO_DOCUMENT;
    // The level changes before the posted messages are dispatched, and the result is that of the
    // dispatch: an error from it does not mean that the level stayed as it was.
    function->SetModalityLevel(function->ModalityLevel() + step);
    return Result(function->DispatchPosted());
}

extern "C" {

int32_t SendUIMessage(void* handle, const QVMessage* record)
{
    return Deliver(handle, record, false);
}

int32_t PostUIMessage(void* handle, const QVMessage* record)
{
    return Deliver(handle, record, true);
}

int32_t RegisterUIHandler(void* handle, const QVHandlerRegistration* record)
{
    CQVPlugin* plugin = nullptr;
    if (const int32_t code = PluginOf(handle, plugin); code != QV_RESULT_OK)
        return code;
    CQVPlugin::CCBReg registration;
    if (record == nullptr || !RegistrationOf(*record, registration))
        return QV_RESULT_STATUS;
    // Any failure of AddRegistration is reported as QV_RESULT_MEMORY; its own code is not passed
    // on.
    return plugin->AddRegistration(registration) == kErrNone ? QV_RESULT_OK : QV_RESULT_MEMORY;
}

int32_t UnregisterUIHandler(void* handle, const QVHandlerRegistration* record)
{
    if (!OnMainThread())
        return QV_RESULT_STATUS;
    if (!IsLoadedPluginHandle(handle))
        return QV_RESULT_UNKNOWN_OBJECT;
    auto* plugin = static_cast<CQVPlugin*>(handle);
    // PluginOf is not used here, because a plug-in without a command function can be unregistered
    // with no window open; the record is not looked at then.
    if (plugin->CommandFunction() == nullptr) {
        plugin->Unregister();
        return QV_RESULT_OK;
    }
    CUICmFunction* function = WindowFunction();
    if (function == nullptr || !plugin->BindCommandFunction(function))
        return QV_RESULT_STATUS;
    CQVPlugin::CCBReg registration;
    // Null unregisters the plug-in as a whole; a record that RegistrationOf refuses removes
    // nothing, and both return QV_RESULT_OK.
    if (record == nullptr)
        plugin->Unregister();
    else if (RegistrationOf(*record, registration))
        plugin->RemoveRegistration(registration);
    return QV_RESULT_OK;
}

int32_t SuspendInterface()
{
    return Suspend(1);
}

int32_t ResumeInterface()
{
    // Takes back one SuspendInterface, so two suspends need two resumes.
    return Suspend(-1);
}

int32_t GetInterfaceSuspendCount(int32_t* out)
{
    if (out == nullptr)
        return QV_RESULT_NULL_POINTER;
    if (!OnMainThread())
        return QV_RESULT_STATUS;
    // Without a window the count is 0 and the call succeeds, whereas Suspend returns
    // QV_RESULT_NO_DOCUMENT.
    const CUICmFunction* function = WindowFunction();
    *out = function != nullptr ? function->ModalityLevel() : 0;
    return QV_RESULT_OK;
}

} // extern "C"

} // namespace

void FillInterfaceCallbacks(QVHostCallbacks& block)
{
    QVHostCallback* s = block.slot;
    s[207] = Slot(&SendUIMessage);
    s[208] = Slot(&PostUIMessage);
    s[209] = Slot(&RegisterUIHandler);
    s[210] = Slot(&UnregisterUIHandler);
    s[211] = Slot(&SuspendInterface);
    s[212] = Slot(&ResumeInterface);
    s[213] = Slot(&GetInterfaceSuspendCount);
}
