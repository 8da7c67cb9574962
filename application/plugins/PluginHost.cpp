/*
 * Keeps the process's plug-in tables: the plug-ins, the formats they offer and the callback block
 * of the host. LoadPlugins makes the tables, scans a folder for plug-ins and then asks each
 * plug-in for its formats, in that order, since each step needs the one before. The functions that
 * search or change the tables take a CPluginTablesLock, while the three plain getters do not. A
 * format index is a position in the sorted format table, so it holds only until that table is
 * refilled or sorted again.
 */
#include "application/plugins/PluginHost.h"

#include "application/files/printing/PrintOptions.h"
#include "application/plugins/HostCallbacks.h"
#include "application/plugins/PluginResults.h"
#include "application/plugins/PluginTablesLock.h"
#include "application/plugins/QVPlugin.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/DynParms.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/IntlSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

// The three tables exist together or not at all: CreatePluginTables gives up all of them when one
// fails, and ReleasePluginTables_ clears all three pointers.
CDynTable<CQVPlugin*>* plugins_ = nullptr;
CDynTable<QVFormatItem>* formats_ = nullptr;
CMemBlockT<QVHostCallbacks>* callbacks_ = nullptr;

bool HaveTables_()
{
    return plugins_ && formats_ && callbacks_;
}

// Three-way, ASCII letters compared without case.
int CompareNoCase_(const char* a, const char* b)
{
    // Ends at the first difference or at the zero both texts share, so "PNG" equals "png" and a
    // text sorts before a longer one that starts with it. Other bytes compare as unsigned values.
    for (;; ++a, ++b) {
        const int x = (*a >= 'A' && *a <= 'Z') ? *a - 'A' + 'a' : uint8_t(*a);
        const int y = (*b >= 'A' && *b <= 'Z') ? *b - 'A' + 'a' : uint8_t(*b);
        if (x != y || x == 0)
            return (x > y) - (x < y);
    }
}

// A text field of the plug-in's record, which need not end within it, cut to fit.
void CopyCut_(char* out, size_t size, const char* text, size_t textSize)
{
    // The search for the end stops at textSize, and one byte of out is kept for the zero. A text
    // of 8 characters put into 5 bytes keeps its first 4; size must be at least 1.
    const size_t n = std::min(strnlen(text, textSize), size - 1);
    std::memcpy(out, text, n);
    out[n] = '\0';
}

void SortByName_()
{
    formats_->Sort(
        [](const QVFormatItem& a, const QVFormatItem& b) { return CompareNoCase_(a.name, b.name); });
}

// An empty table is reported as kErrFileNotFound even though the steps before it worked, and the
// tables stay in place.
int32_t FilledResult_()
{
    return plugins_->Count() > 0 && formats_->Count() > 0 ? kErrNone : kErrFileNotFound;
}

// The handle is only compared with the addresses in the table and never followed, so a stale or
// foreign one gives null.
CQVPlugin* PluginOf_(const void* handle)
{
    if (!plugins_ || !handle)
        return nullptr;
    for (uint32_t i = 0; i < plugins_->Count(); ++i)
        if ((*plugins_)[i] == handle)
            return (*plugins_)[i];
    return nullptr;
}

// Selector 2 in a zeroed header: the plug-in's format count, or -1 when it fails or answers a count
// no plug-in has (each format is asked for in turn).
int32_t FormatCount_(const CQVPlugin& plugin)
{
    QVIOHeader header {};
    if (plugin.Call(QV_SEL_FORMAT_COUNT, &header) != QV_RESULT_OK
        || header.formatIndex > kPluginFormatsAtMost)
        return -1;
    return header.formatIndex;
}

// False stands both for a table at its limit and for a failed append; the callers answer either
// with kErrMemory.
bool AppendFormat_(const QVFormatItem& item)
{
    return formats_->Count() < kFormatTableAtMost && formats_->Append(&item);
}

// Selector 3 for format j into a zeroed header; false when it fails or names no format.
bool FormatInfo_(const CQVPlugin& plugin, int32_t j, QVIOHeader& header)
{
    // The header is cleared each time, so no text of the format asked for before can remain when
    // the plug-in leaves a field alone.
    header = QVIOHeader {};
    header.formatIndex = j;
    return plugin.Call(QV_SEL_FORMAT_INFO, &header) == QV_RESULT_OK && header.text1[0] != '\0';
}

// The second handle stays null here. CollectPluginFormats fills it in when two plug-ins work
// together on one format.
QVFormatItem ItemOf_(const QVIOHeader& header, void* handle, int32_t index)
{
    QVFormatItem item {};
    CopyCut_(item.description, sizeof item.description, header.text1, sizeof header.text1);
    CopyCut_(item.name, sizeof item.name, header.text2, sizeof header.text2);
    CopyCut_(item.extension, sizeof item.extension, header.text3, sizeof header.text3);
    item.handle = handle;
    item.index = index;
    return item;
}

void ReleasePluginTables_()
{
    if (plugins_)
        while (plugins_->Count() > 0) {
            // The entry leaves the table before the plug-in is deleted, so the table never holds a
            // pointer to a deleted object.
            CQVPlugin* plugin = (*plugins_)[plugins_->Count() - 1];
            plugins_->RemoveAt(plugins_->Count() - 1);
            delete plugin;
        }
    // Copes with tables that were only partly made, which is how CreatePluginTables uses it:
    // deleting null does nothing.
    delete plugins_;
    delete callbacks_;
    delete formats_;
    plugins_ = nullptr;
    callbacks_ = nullptr;
    formats_ = nullptr;
}

} // namespace

int32_t DefaultProgressCallback(const char*, int32_t, int32_t)
{
    return 0;
}

CDynTable<CQVPlugin*>* PluginTable()
{
    return plugins_;
}

CDynTable<QVFormatItem>* PluginFormatTable()
{
    return formats_;
}

// Null until CreatePluginTables has succeeded; the pointer is good until UnloadPlugins deletes the
// block.
const QVHostCallbacks* HostCallbacks()
{
    return callbacks_ ? callbacks_->Get() : nullptr;
}

int32_t CreatePluginTables()
{
    CPluginTablesLock lock;
    // One existing table is enough to refuse, so a second call cannot replace tables in use.
    if (plugins_ || formats_ || callbacks_)
        return kErrStatus;
    plugins_ = nullptr;
    // The chain stops at the first failure, and whatever was made by then is released below.
    if (PoolCreate(plugins_, CDynParms(0, kPluginTableStep)) != kErrNone || !plugins_->IsValid()
        || PoolCreate(callbacks_, sizeof(QVHostCallbacks), CMemPool::Objects()) != kErrNone
        || !callbacks_->IsValid() || PoolCreate(formats_, CDynParms(0, kPluginTableStep)) != kErrNone
        || !formats_->IsValid()) {
        ReleasePluginTables_();
        return kErrMemory;
    }
    FillHostCallbacks(*callbacks_->Get());
    // Paired with ReleaseTables in UnloadPlugins, and reached only when all three tables stand.
    CPluginTablesLock::HoldTables();
    return kErrNone;
}

int32_t LoadPlugins(const char* folder, const char* extension)
{
    // The functions called below take the lock again on the same thread, so the lock has to allow
    // nesting.
    CPluginTablesLock lock;
    if (HaveTables_())
        return kErrStatus;
    if (CreatePluginTables() != kErrNone)
        return kErrMemory;
    // A failed scan, or a folder without formats, leaves the tables standing. UnloadPlugins must
    // then run before LoadPlugins can be tried again.
    if (const int32_t r = ScanPluginFolder(folder, extension); r != kErrNone)
        return r;
    return InitPluginFormats(false);
}

int32_t UnloadPlugins()
{
    CPluginTablesLock lock;
    // Unloading when nothing is loaded is a success, so a second call does no harm.
    if (!HaveTables_())
        return kErrNone;
    ReleasePluginTables_();
    CPluginTablesLock::ReleaseTables();
    return kErrNone;
}

// Closes the libraries but keeps the plug-in objects, so InitPluginFormats or CallPluginEntry can
// load them again later. The formats are dropped as well and have to be collected anew.
int32_t UnloadPluginLibraries()
{
    CPluginTablesLock lock;
    if (!plugins_)
        return kErrStatus;
    if (formats_)
        formats_->RemoveAll();
    for (uint32_t i = plugins_->Count(); i-- > 0;)
        (*plugins_)[i]->Close();
    return kErrNone;
}

int32_t ScanPluginFolder(const char* folder, const char* extension)
{
    CPluginTablesLock lock;
    if (!HaveTables_())
        return kErrStatus;
    if (!folder || !extension)
        return kErrParam;
    CFileSp spec;
    // With an application object the folder is taken relative to the application, otherwise as it
    // is given.
    const int32_t resolved
        = CApplCore::appl_ ? CApplCore::appl_->ResolveApplRelative(folder, spec) : spec.Set(folder);
    if (resolved != kErrNone)
        return resolved;
    if (const int32_t r = spec.ResolveDirectory(); r != kErrNone)
        return r;
    // Sorted, so that equal format names always come in the same order.
    std::vector<std::string> names;
    std::error_code ec;
    const size_t extLength = std::strlen(extension);
    for (std::filesystem::directory_iterator it(spec.Name(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // The end of the name must match exactly, case included: with ".abc", "one.abc" is taken
        // and "one.ABC" is not. An empty extension takes every file.
        if (name.size() >= extLength && name.compare(name.size() - extLength, extLength, extension) == 0
            && !it->is_directory(ec))
            names.push_back(name);
    }
    // An error while opening or walking the folder ends the scan before any plug-in is made, so no
    // half-read list is used.
    if (ec)
        return kErrFileNotFound;
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        CFileSp file;
        if (file.SetRelativeTo(name.c_str(), spec.Name()) != kErrNone)
            continue;
        CQVPlugin* plugin = nullptr;
        // A file that gives no valid plug-in is passed over, so one bad file does not keep the
        // others out.
        if (PoolCreate(plugin, file, spec.Name()) == kErrNone && !plugin->IsValid())
            delete plugin;
    }
    return kErrNone;
}

int32_t InitPluginFormats(bool freeAfter)
{
    CPluginTablesLock lock;
    if (!HaveTables_())
        return kErrStatus;
    // Starting from an empty table means a repeated call does not list formats twice.
    formats_->RemoveAll();
    for (uint32_t i = plugins_->Count(); i-- > 0;) {
        CQVPlugin& plugin = *(*plugins_)[i];
        if (plugin.Load() != kErrNone)
            continue;
        // Both a count of 0 and the failure value -1 start j below zero, so such a plug-in adds
        // nothing.
        for (int32_t j = FormatCount_(plugin) - 1; j >= 0; --j) {
            QVIOHeader header;
            if (!FormatInfo_(plugin, j, header))
                continue;
            const QVFormatItem item = ItemOf_(header, plugin.Handle(), j);
            if (!AppendFormat_(item))
                return kErrMemory;
        }
        // The formats stay listed after closing, and CallPluginEntry loads the library again when
        // one of them is used.
        if (freeAfter)
            plugin.Close();
    }
    SortByName_();
    return FilledResult_();
}

int32_t CallPluginEntry(int32_t selector, void* record, uint32_t formatIndex, bool second)
{
    CPluginTablesLock lock;
    if (!HaveTables_())
        return kErrStatus;
    if (formatIndex >= formats_->Count())
        return kErrParam;
    const QVFormatItem& item = (*formats_)[formatIndex];
    // The item's second handle is null for formats listed by InitPluginFormats, so asking for it
    // there ends in kErrNotFound.
    CQVPlugin* plugin = PluginOf_(second ? item.secondHandle : item.handle);
    if (!plugin)
        return kErrNotFound;
    if (const int32_t r = plugin->Load(); r != kErrNone)
        return r;
    // The plug-in's own result code is passed on as it is; ListPlugins, by contrast, converts it
    // with PluginResultToError.
    return plugin->Call(selector, record);
}

int32_t ClearPluginFormats()
{
    CPluginTablesLock lock;
    if (!formats_)
        return kErrStatus;
    formats_->RemoveAll();
    return kErrNone;
}

// Adds to the format table without emptying it, so ClearPluginFormats comes first when a fresh
// list is wanted. The caller fills in the record; only its formatIndex is set here, once for each
// format asked about.
int32_t CollectPluginFormats(QVIOHeader* record, int32_t selector)
{
    CPluginTablesLock lock;
    if (!HaveTables_())
        return kErrStatus;
    if (!record)
        return kErrParam;
    for (uint32_t i = plugins_->Count(); i-- > 0;) {
        CQVPlugin& plugin = *(*plugins_)[i];
        // Only libraries already open are asked; unlike InitPluginFormats, this does not load any.
        if (!plugin.IsLoaded())
            continue;
        for (int32_t j = FormatCount_(plugin) - 1; j >= 0; --j) {
            record->formatIndex = j;
            if (plugin.Call(selector, record) != QV_RESULT_YES)
                continue;
            // A separate header is used because the record carries the caller's request on to the
            // next format.
            QVIOHeader header;
            if (!FormatInfo_(plugin, j, header))
                continue;
            QVFormatItem item = ItemOf_(header, plugin.Handle(), j);
            // A handle in the record names a collecting plug-in. It becomes the item's main
            // handle, and the plug-in that offers the format moves to the second. A format "Alpha"
            // collected by "Beta" is then described as "Alpha (Beta)".
            if (record->handle) {
                const CQVPlugin* collector = PluginOf_(record->handle);
                QVIOHeader named {};
                if (collector && collector->IsLoaded()
                    && collector->Call(QV_SEL_PLUGIN_NAME, &named) == QV_RESULT_OK) {
                    // One byte longer than the field, so a name that fills the field without a
                    // closing zero is kept whole.
                    char name[sizeof named.text1 + 1];
                    CopyCut_(name, sizeof name, named.text1, sizeof named.text1);
                    const std::string description = std::string(item.description) + " (" + name + ")";
                    CopyCut_(
                        item.description, sizeof item.description, description.c_str(), description.size());
                }
                item.handle = record->handle;
                item.index = record->handleIndex;
                item.secondHandle = plugin.Handle();
                item.secondIndex = j;
            }
            if (!AppendFormat_(item))
                return kErrMemory;
        }
    }
    SortByName_();
    return FilledResult_();
}

int32_t BroadcastToPlugins(QVIOHeader* record, int32_t selector, bool mark)
{
    CPluginTablesLock lock;
    if (!plugins_)
        return kErrStatus;
    // A null record is allowed when nothing is to be marked, and then goes to the plug-ins as
    // null.
    if (mark && !record)
        return kErrParam;
    for (uint32_t i = plugins_->Count(); i-- > 0;) {
        CQVPlugin& plugin = *(*plugins_)[i];
        if (!plugin.IsLoaded())
            continue;
        if (mark) {
            // Each plug-in finds its own handle in the record, so it can be recognised later as
            // the one the record came from.
            record->handle = plugin.Handle();
            record->handleIndex = 0;
        }
        (void)plugin.Call(selector, record);
    }
    // Left in place, the last handle would make CollectPluginFormats treat that plug-in as the
    // collector.
    if (mark) {
        record->handle = nullptr;
        record->handleIndex = 0;
    }
    return kErrNone;
}

// Builds pairs of zero-terminated texts, description then pattern, with further zeros closing the
// list. A format "Alpha" with extension ".abc" gives "Alpha" and "*.abc". With withAll, one pair
// in front joins all patterns, as in "*.abc;*.xyz".
int32_t BuildPluginFileFilter(char* buffer, size_t size, bool withAll)
{
    CPluginTablesLock lock;
    if (!formats_)
        return kErrStatus;
    if (formats_->Count() == 0)
        return kErrNotEnough;
    if (!buffer)
        return kErrParam;
    // This sorts the shared table itself, so pair i of the filter matches format index i, or i + 1
    // when the pair for all formats is in front. Indexes taken under the order by name no longer
    // apply.
    formats_->Sort([](const QVFormatItem& a, const QVFormatItem& b) {
        return CompareNoCase_(a.description, b.description);
    });
    std::string list;
    if (withAll) {
        char all[256];
        LoadPrintText(0, "All formats", all, sizeof all);
        CIntlSupport::CharMacToWin(all, all);
        list.append(all).push_back('\0');
        for (uint32_t i = 0; i < formats_->Count(); ++i)
            list.append(i ? ";*" : "*").append((*formats_)[i].extension);
        list.push_back('\0');
    }
    for (uint32_t i = 0; i < formats_->Count(); ++i) {
        list.append((*formats_)[i].description).push_back('\0');
        list.append("*").append((*formats_)[i].extension).push_back('\0');
    }
    list.append(2, '\0');
    // The length counts the closing zeros, and a buffer too small for the whole list is left
    // untouched.
    if (list.size() > size)
        return kErrBufferSize;
    std::memcpy(buffer, list.data(), list.size());
    return kErrNone;
}

namespace {

int32_t CopyFormatText_(char* buffer, size_t size, uint32_t index, bool name)
{
    CPluginTablesLock lock;
    if (!formats_)
        return kErrStatus;
    if (index >= formats_->Count() || !buffer || size == 0)
        return kErrParam;
    const QVFormatItem& item = (*formats_)[index];
    // A text longer than the buffer is cut and still ends with a zero.
    std::snprintf(buffer, size, "%s", name ? item.name : item.extension);
    return kErrNone;
}

} // namespace

int32_t GetPluginFormatName(char* buffer, size_t size, uint32_t index)
{
    return CopyFormatText_(buffer, size, index, true);
}

int32_t GetPluginFormatExtension(char* buffer, size_t size, uint32_t index)
{
    return CopyFormatText_(buffer, size, index, false);
}

int32_t FindPluginFormatByExtension(const char* extension, uint32_t& index)
{
    CPluginTablesLock lock;
    if (!formats_)
        return kErrStatus;
    if (formats_->Count() == 0)
        return kErrNotEnough;
    if (!extension)
        return kErrParam;
    // The first match in the table's present order wins, compared without case; index is left as
    // it was when none fits.
    for (uint32_t i = 0; i < formats_->Count(); ++i)
        if (CompareNoCase_((*formats_)[i].extension, extension) == 0) {
            index = i;
            return kErrNone;
        }
    return kErrNotFound;
}

int32_t SetPluginProgressCallback(QVProgressCallback function)
{
    CPluginTablesLock lock;
    if (!callbacks_)
        return kErrStatus;
    // The block is changed in place, so its address stays the same. A null function puts the
    // default back instead of leaving an empty slot.
    callbacks_->Get()->slot[QV_SLOT_PROGRESS]
        = reinterpret_cast<QVHostCallback>(function ? function : &DefaultProgressCallback);
    return kErrNone;
}

// Borrows the format table to sort the plug-in labels, and adds to what is there. Formats already
// listed appear in the text too, unless ClearPluginFormats ran before.
int32_t ListPlugins(std::string& text)
{
    CPluginTablesLock lock;
    if (!HaveTables_())
        return kErrStatus;
    int32_t result = kErrNone;
    for (uint32_t i = 0; i < plugins_->Count(); ++i) {
        CQVPlugin& plugin = *(*plugins_)[i];
        if ((result = plugin.Load()) != kErrNone)
            continue;
        QVIOHeader header {};
        if ((result = PluginResultToError(plugin.Call(QV_SEL_PLUGIN_NAME, &header))) != kErrNone)
            continue;
        char name[sizeof header.text1 + 1];
        CopyCut_(name, sizeof name, header.text1, sizeof header.text1);
        const uint32_t* v = plugin.Version();
        char version[64];
        std::snprintf(version, sizeof version, " (%u.%u.%u.%u)", v[0], v[1], v[2], v[3]);
        const std::string label = std::string(name) + version;
        QVFormatItem item {};
        CopyCut_(item.name, sizeof item.name, label.c_str(), label.size());
        // The label goes into both fields because the table is sorted by name while the text below
        // is made from the descriptions.
        std::memcpy(item.description, item.name, sizeof item.name);
        item.handle = plugin.Handle();
        if (!AppendFormat_(item))
            return kErrMemory;
    }
    SortByName_();
    for (uint32_t i = 0; i < formats_->Count(); ++i)
        text.append((*formats_)[i].description).push_back('\n');
    if (formats_->Count() == 0)
        text.append("No plug-ins available!\n");
    // A cancelled result counts as success for the caller; the text has been filled in either way.
    return result == kErrCancelled ? kErrNone : result;
}

// True for any plug-in in the table, whether or not its library is open at the moment.
bool IsLoadedPluginHandle(const void* handle)
{
    CPluginTablesLock lock;
    return PluginOf_(handle) != nullptr;
}
