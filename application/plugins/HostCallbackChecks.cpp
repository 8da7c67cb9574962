/*
 * Turns the raw pointers a plug-in passes into checked document windows and scene objects, or into
 * a result code. The chain runs from Window through Object to the class test, and each step relies
 * on the one before it. Handles are compared by address before anything is read through them. The
 * object output is null after any failure, so a callback may use it once it has seen QV_RESULT_OK.
 */
#include "application/plugins/HostCallbackChecks.h"

#include "application/plugins/PluginResults.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/scene/objects/3dObject.h"
#include "application/shell/DocWindow.h"
#include "application/shell/PaletteManager.h"
#include "application/terrain/heightfield/3dHeightField.h"
#include "framework/foundation/ResultCodes.h"

#include <cstring>
#include <thread>

namespace {

// Static initialisation runs on the main thread.
const std::thread::id s_mainThread = std::this_thread::get_id();

} // namespace

namespace hostcb {

bool OnMainThread()
{
    return std::this_thread::get_id() == s_mainThread;
}

bool IsTerrain(const C3dObject& object)
{
    return object.ClassTag() == C3dHeightField::kClassPlain
        || object.ClassTag() == C3dHeightField::kClassSymmetric;
}

int32_t Window(void* document, CDocWindow*& window)
{
    window = nullptr;
    if (document == nullptr)
        return QV_RESULT_NO_DOCUMENT;
    // A null document is reported first, on any thread; the thread is tested before
    // CurrentDocWindow is read.
    if (!OnMainThread())
        return QV_RESULT_STATUS;
    if (document != CurrentDocWindow())
        return QV_RESULT_NO_DOCUMENT;
    window = static_cast<CDocWindow*>(document);
    return QV_RESULT_OK;
}

int32_t Object(CDocWindow& window, void* handle, C3dObject*& object)
{
    object = nullptr;
    if (handle == nullptr)
        return QV_RESULT_NO_OBJECT;
    C3dBaseSys* system = window.Document().ObjectSystem();
    bool found = false;
    if (system == nullptr)
        return QV_RESULT_STATUS;
    // Looks the handle up by address, so an unknown pointer is not read; the family test below
    // reads the element just when found is true.
    if (system->Contains(static_cast<const C3dBase*>(handle), found) != kErrNone)
        return QV_RESULT_MEMORY;
    auto* element = static_cast<C3dBase*>(handle);
    if (!found || !element->IsOfFamily(C3dBase::kFamObject))
        return QV_RESULT_STATUS;
    object = static_cast<C3dObject*>(element);
    return QV_RESULT_OK;
}

int32_t TableObject(CDocWindow& window, uint32_t index, C3dObject*& object)
{
    C3dObjectSpoolTable& table = window.Document().ObjectTable();
    object = nullptr;
    if (!table.Hold())
        return QV_RESULT_MEMORY;
    object = static_cast<C3dObject*>(table.Entries()[index]);
    table.Release();
    return QV_RESULT_OK;
}

int32_t WindowObject(void* document, void* handle, CDocWindow*& window, C3dObject*& object)
{
    // Cleared here because a failure in Window returns before Object, which also clears it, is
    // reached.
    object = nullptr;
    if (const int32_t code = Window(document, window); code != QV_RESULT_OK)
        return code;
    return Object(*window, handle, object);
}

int32_t WindowObjectOfClass(
    void* document, void* handle, uint32_t classTag, CDocWindow*& window, C3dObject*& object)
{
    if (const int32_t code = WindowObject(document, handle, window, object); code != QV_RESULT_OK)
        return code;
    if (object->ClassTag() != classTag) {
        object = nullptr;
        return QV_RESULT_STATUS;
    }
    return QV_RESULT_OK;
}

int32_t CopyText(const char* text, char* out, size_t size)
{
    const size_t length = std::strlen(text);
    // The ending zero needs a byte too: with size 64, 63 characters fit and 64 are refused.
    if (length >= size)
        return QV_RESULT_FAILED;
    std::memcpy(out, text, length + 1);
    return QV_RESULT_OK;
}

int32_t Result(int32_t code)
{
    return ErrorToPluginResult(code);
}

} // namespace hostcb
