/*
 * Gives plug-ins the host's basic services: the document handle, version, folders, memory, paint
 * messages and the format table. FillCoreCallbacks stores the functions in numbered slots, through
 * which plug-ins call them. The memory, folder and format table getters refuse a null output and
 * write to it just on success. AllocateMemory and PluginFreeMemory belong together, sharing the
 * object pool and one marker for empty blocks.
 */
#include "application/plugins/HostCoreCallbacks.h"

#include "application/plugins/HostCallbackChecks.h"
#include "application/plugins/PluginHost.h"
#include "application/plugins/QVPlugin.h"
#include "application/shell/DocWindow.h"
#include "application/shell/PaletteManager.h"
#include "application/shell/TelmoApp.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/WindowsEnv.h"

#include <string>

using namespace hostcb;

namespace {

constexpr size_t kDataFolderSize = 64;

// Falls back to the default name when there is no application object or its dataFolder is empty.
std::string DataFolderName()
{
    const CTelmoApp* app = CTelmoApp::TelmoAppl();
    return app != nullptr && app->Members().dataFolder[0] != 0 ? app->Members().dataFolder
                                                               : CTelmoApp::kDefaultDataFolder;
}

// The folder the plug-ins are loaded from.
std::string PluginPath()
{
    return CDocWindow::PluginFolder();
}

extern "C" {

void* GetDocument()
{
    // Off the main thread the plug-in gets null, which Window would answer with
    // QV_RESULT_NO_DOCUMENT if passed back.
    return OnMainThread() ? CurrentDocWindow() : nullptr;
}

int32_t GetHostVersion(int32_t* a, int32_t* b, int32_t* c, int32_t* d)
{
    int32_t* out[4] = {a, b, c, d};
    for (int i = 0; i < 4; ++i)
        if (out[i] != nullptr)
            *out[i] = int32_t(CQVPlugin::kHostVersion[i]);
    return QV_RESULT_OK;
}

int32_t GetApplicationFolder(char* out)
{
    if (out == nullptr)
        return QV_RESULT_NULL_POINTER;
    const char* folder = CWindowsEnv::ApplicationFolder();
    if (folder == nullptr || folder[0] == 0)
        return QV_RESULT_FAILED;
    return CopyText(folder, out, QV_TEXT_SIZE);
}

int32_t GetDataFolderName(char* out)
{
    // The caller's buffer must hold kDataFolderSize bytes, so a name of up to 63 characters fits;
    // the path getters use QV_TEXT_SIZE.
    return out == nullptr ? QV_RESULT_NULL_POINTER : CopyText(DataFolderName().c_str(), out, kDataFolderSize);
}

int32_t GetPluginFolder(char* out)
{
    return out == nullptr ? QV_RESULT_NULL_POINTER : CopyText(PluginPath().c_str(), out, QV_TEXT_SIZE);
}

int32_t GetPluginDataFolder(char* out)
{
    // The two parts are joined with no separator added, so the plug-in folder has to end with its
    // own.
    return out == nullptr ? QV_RESULT_NULL_POINTER
                          : CopyText((PluginPath() + DataFolderName()).c_str(), out, QV_TEXT_SIZE);
}

int32_t AllocateMemory(void** out, int32_t size)
{
    if (out == nullptr)
        return QV_RESULT_NULL_POINTER;
    // Refused before the cast to size_t, where -1 would become the largest possible size.
    if (size < 0)
        return QV_RESULT_BAD_SIZE;
    // An empty request succeeds with a marker instead of a pool block; it offers no bytes to use,
    // and PluginFreeMemory knows it by its address.
    if (size == 0) {
        *out = CMemPool::kAllOnes;
        return QV_RESULT_OK;
    }
    char* block = CMemPool::Objects()->Allocate(size_t(size));
    if (block == nullptr)
        return QV_RESULT_MEMORY;
    CMemPool::MemZero(block, size_t(size));
    *out = block;
    return QV_RESULT_OK;
}

int32_t PluginFreeMemory(void* block)
{
    // Null and the zero-size marker are not pool blocks, so they must not reach Dispose.
    if (block != nullptr && block != CMemPool::kAllOnes)
        CMemPool::Objects()->Dispose(static_cast<char*>(block));
    return QV_RESULT_OK;
}

int32_t RefusingCallback()
{
    return QV_RESULT_CANCELLED;
}

int32_t PumpPaintMessages()
{
    if (!OnMainThread())
        return QV_RESULT_STATUS;
    // Having no application object is no error, and what PumpMessages returns is dropped.
    if (CTelmoApp* app = CTelmoApp::TelmoAppl(); app != nullptr)
        static_cast<void>(app->PumpMessages(false));
    return QV_RESULT_OK;
}

int32_t CollectFormats(QVIOHeader* record, int32_t selector)
{
    return record == nullptr ? QV_RESULT_NULL_POINTER : Result(CollectPluginFormats(record, selector));
}

int32_t CallFormatEntry(int32_t selector, void* record, int32_t index)
{
    if (record == nullptr)
        return QV_RESULT_NULL_POINTER;
    // A negative index is refused before the cast, which would turn -1 into 4294967295.
    return index < 0 ? QV_RESULT_INDEX_NEGATIVE
                     : Result(CallPluginEntry(selector, record, uint32_t(index), false));
}

int32_t CallSecondFormatEntry(int32_t selector, void* record, int32_t index)
{
    if (record == nullptr)
        return QV_RESULT_NULL_POINTER;
    return index < 0 ? QV_RESULT_INDEX_NEGATIVE
                     : Result(CallPluginEntry(selector, record, uint32_t(index), true));
}

int32_t GetFormatEntry(QVFormatItem* out, int32_t index)
{
    if (out == nullptr)
        return QV_RESULT_NULL_POINTER;
    const CDynTable<QVFormatItem>* table = PluginFormatTable();
    // With three entries, indexes 0 to 2 succeed; a missing table gives the same result as an
    // index out of range.
    if (table == nullptr || index < 0 || uint32_t(index) >= table->Count())
        return QV_RESULT_NOT_FOUND;
    *out = (*table)[uint32_t(index)];
    return QV_RESULT_OK;
}

int32_t GetFormatCount(int32_t* out)
{
    if (out == nullptr)
        return QV_RESULT_NULL_POINTER;
    // A missing table counts as empty and is no error.
    const CDynTable<QVFormatItem>* table = PluginFormatTable();
    *out = table != nullptr ? int32_t(table->Count()) : 0;
    return QV_RESULT_OK;
}

} // extern "C"

} // namespace

void FillCoreCallbacks(QVHostCallbacks& block)
{
    QVHostCallback* s = block.slot;
    s[0] = Slot(&GetDocument);
    s[2] = Slot(&GetHostVersion);
    s[3] = Slot(&GetApplicationFolder);
    s[4] = Slot(&GetDataFolderName);
    s[5] = Slot(&GetPluginFolder);
    s[6] = Slot(&GetPluginDataFolder);
    s[17] = Slot(&AllocateMemory);
    s[18] = Slot(&PluginFreeMemory);
    s[201] = Slot(&RefusingCallback);
    s[QV_SLOT_PROGRESS] = Slot(&DefaultProgressCallback);
    s[206] = Slot(&PumpPaintMessages);
    s[303] = Slot(&CollectFormats);
    s[304] = Slot(&CallFormatEntry);
    s[305] = Slot(&CallSecondFormatEntry);
    s[306] = Slot(&GetFormatEntry);
    s[307] = Slot(&GetFormatCount);
}
