// The plug-in host: loads the plug-ins of one kind from the plug-in folder, keeps one program-wide
// plug-in table and one format table sorted by name, and calls a plug-in's entry with a selector and
// a record. Every user loads one kind for one operation (LoadPlugins) and unloads it at the end
// (UnloadPlugins); the calling thread holds the tables' lock (CPluginTablesLock) in between, so
// another thread's LoadPlugins waits. Results are program codes unless said otherwise.
#pragma once

#include "application/plugins/abi/QVPluginABI.h"
#include "framework/foundation/DynTable.h"

#include <cstddef>
#include <cstdint>
#include <string>

class CQVPlugin;

// Growth step of the plug-in and format tables.
inline constexpr uint32_t kPluginTableStep = 8;
// A plug-in answering a larger format count is taken as broken and gets no formats.
inline constexpr int32_t kPluginFormatsAtMost = 256;
// The format table holds no more entries than this; adding past it fails as an allocation does (9).
inline constexpr uint32_t kFormatTableAtMost = 4096;

// Makes the tables and loads every library of folder (resolved against the program's folder) whose
// name ends in extension, then reads their formats, leaving the libraries loaded. 9 when the tables
// cannot be made, 15 when this thread has them already, the scan's failure, else InitPluginFormats.
[[nodiscard]] int32_t LoadPlugins(const char* folder, const char* extension);
// Deletes every plug-in (last first, each closing and freeing its library) and the tables, and gives
// the lock back. 0, also when nothing is loaded.
int32_t UnloadPlugins();
// Empties the format table and closes and frees every loaded library, last first; the plug-ins stay
// and load again on use. 15 without a plug-in table.
[[nodiscard]] int32_t UnloadPluginLibraries();

// The plug-in table (growth 8, room for 0), the host callback block and the format table; the lock is
// held from here until UnloadPlugins. 9 (nothing made) when one cannot be made, 15 when they exist.
[[nodiscard]] int32_t CreatePluginTables();
// A plug-in for every file of the folder whose name ends in extension, in the order of the names;
// -43 for a folder that cannot be listed, 15 without tables.
[[nodiscard]] int32_t ScanPluginFolder(const char* folder, const char* extension);
// Loads the plug-ins (last first) and enters their formats; with freeAfter each library is closed
// once its formats are read. 15 without tables; -43 when no plug-in or no format is left.
[[nodiscard]] int32_t InitPluginFormats(bool freeAfter);

// The entry of the plug-in serving format index (its second plug-in with second), loaded first when
// needed: the plug-in's own result, or the load failure; 15 without tables, 16 for an index not below
// the count, 6 when the entry names no plug-in of the table.
[[nodiscard]] int32_t CallPluginEntry(int32_t selector, void* record, uint32_t formatIndex, bool second);
// Empties the format table; 15 without one.
[[nodiscard]] int32_t ClearPluginFormats();
// Adds the formats whose plug-in answers 10001 to selector for the record (its formatIndex set to each
// format's index in turn); with a collecting plug-in's handle in the record, its name is added to each
// description and both plug-ins are entered. 15 without tables; -43 when a table is left empty.
[[nodiscard]] int32_t CollectPluginFormats(QVIOHeader* record, int32_t selector);
// Calls every loaded plug-in, last first, with selector and record, ignoring the results; with mark,
// the record's handle is the called plug-in's during each call and it and its index are 0 afterwards.
// 15 without a plug-in table, 16 for mark without a record.
[[nodiscard]] int32_t BroadcastToPlugins(QVIOHeader* record, int32_t selector, bool mark);
// Sorts the format table by description (case ignored), so that a filter's position is its table
// index, and writes the file-dialog filter list: with withAll first "All formats" (item 0 of "plugin
// text") and every extension; then each entry's description and "*" plus extension; each text ends
// in a zero and two more zeros end the list. 15 without a table, 20 when it is empty, 21 when the list
// passes size bytes (the buffer is then unchanged).
[[nodiscard]] int32_t BuildPluginFileFilter(char* buffer, size_t size, bool withAll);
// An entry's name or extension, cut to size; 15 without a table, 16 for an index not below the count.
[[nodiscard]] int32_t GetPluginFormatName(char* buffer, size_t size, uint32_t index);
[[nodiscard]] int32_t GetPluginFormatExtension(char* buffer, size_t size, uint32_t index);
// The first entry whose extension equals extension, case ignored: 6 when none, 20 for an empty
// table, 15 without one.
[[nodiscard]] int32_t FindPluginFormatByExtension(const char* extension, uint32_t& index);
// Slot 202 of the host callback block: function, or DefaultProgressCallback for null. 15 without a block.
[[nodiscard]] int32_t SetPluginProgressCallback(QVProgressCallback function);
// Loads every plug-in and enters one format entry per plug-in named "name (A.B.C.D)", sorted, then
// appends each with a line feed to text, or "No plug-ins available!" and a line feed without any.
// The last plug-in's load or name result, a refusal (24) reported as 0; 15 without tables.
[[nodiscard]] int32_t ListPlugins(std::string& text);
// True when handle is a plug-in of the table.
bool IsLoadedPluginHandle(const void* handle);

// The progress function outside plug-in operations: never cancels.
extern "C" int32_t DefaultProgressCallback(const char* text, int32_t done, int32_t total);

// The module-wide tables and block; null while nothing is loaded. Callers hold CPluginTablesLock.
CDynTable<CQVPlugin*>* PluginTable();
CDynTable<QVFormatItem>* PluginFormatTable();
const QVHostCallbacks* HostCallbacks();
