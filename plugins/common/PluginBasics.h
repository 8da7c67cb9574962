// What every plug-in of the program answers alike: its versions, its formats and its name
// (selectors 0 and 2-4), the host's callbacks by slot, and the format a record names by the host's
// table index. Header only: each plug-in is its own library.
#pragma once

#include "application/plugins/abi/QVPluginABI.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

namespace qvplugin {

inline constexpr int32_t kSlotFormatEntry = 306;
using GetFormatEntry = int32_t (*)(QVFormatItem* entry, int32_t index);

template<size_t N> void CopyText(char (&field)[N], const char* text)
{
    std::snprintf(field, N, "%s", text);
}

// The callback of a slot as its type, null when the slot or the block is unset.
template<typename T> T Slot(const QVHostCallbacks* callbacks, int32_t slot)
{
    return callbacks ? reinterpret_cast<T>(callbacks->slot[slot]) : nullptr;
}

// The plug-in's own index of the format a record names by the host's table index: through the
// host's table when the block offers it, else the host index itself (the plug-in's formats are kept
// in the order of their names, as the host sorts them). -1 when the entry is not the plug-in's.
inline int32_t OwnFormat(
    const QVHostCallbacks* callbacks, const QVIOHeader& header, const void* self, int32_t count)
{
    int32_t own = header.formatIndex;
    if (const auto entry = Slot<GetFormatEntry>(callbacks, kSlotFormatEntry)) {
        QVFormatItem item = {};
        if (entry(&item, header.formatIndex) != QV_RESULT_OK)
            return -1;
        if (item.handle == self)
            own = item.index;
        else if (item.secondHandle == self)
            own = item.secondIndex;
        else
            return -1;
    }
    return own >= 0 && own < count ? own : -1;
}

// Selectors 0 and 2-4 for a plug-in of version 1.2.0.0 that takes hosts from 5.5.0.0, whose formats
// have a name (also their description) and an extension. True when the selector was one of them,
// its answer in result; self keeps the handle given at selector 0.
template<typename Format, size_t N>
bool AnswerDescription(const char* pluginName, const Format (&formats)[N], int32_t selector, void* record,
    void*& self, int32_t& result)
{
    auto& header = *static_cast<QVIOHeader*>(record);
    const auto count = int32_t(N);
    result = QV_RESULT_OK;
    switch (selector) {
    case QV_SEL_OPEN: {
        auto& info = *static_cast<QVPluginInfo*>(record);
        const uint32_t version[4] = {1, 2, 0, 0};
        const uint32_t minHost[4] = {5, 5, 0, 0};
        std::memcpy(info.version, version, sizeof version);
        std::memcpy(info.minHost, minHost, sizeof minHost);
        self = info.handle;
        return true;
    }
    case QV_SEL_FORMAT_COUNT:
        header.formatIndex = count;
        return true;
    case QV_SEL_FORMAT_INFO:
        if (header.formatIndex < 0 || header.formatIndex >= count) {
            result = QV_RESULT_INDEX_RANGE;
            return true;
        }
        CopyText(header.text1, formats[header.formatIndex].name);
        CopyText(header.text2, formats[header.formatIndex].name);
        CopyText(header.text3, formats[header.formatIndex].extension);
        return true;
    case QV_SEL_PLUGIN_NAME:
        CopyText(header.text1, pluginName);
        return true;
    default:
        return false;
    }
}

// An entry's body run for a record: selector 1 (null record) closes through close, any other
// selector without a record answers 10019, and running out of memory answers 10002.
template<typename Close, typename Body>
int32_t GuardedEntry(int32_t selector, void* record, Close&& close, Body&& body)
{
    try {
        if (selector == QV_SEL_CLOSE) {
            close();
            return QV_RESULT_OK;
        }
        return record ? body() : QV_RESULT_NULL_POINTER;
    } catch (const std::bad_alloc&) {
        return QV_RESULT_MEMORY;
    }
}

} // namespace qvplugin
