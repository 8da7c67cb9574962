// The plug-in operations: choosing the target file and format in one dialog, starting, feeding and
// finishing the chosen plug-in, the import, and the terrain, mesh and image exports the document
// window, the terrain editor and the mesh editor call. An export never writes the target itself: the
// plug-in writes a temporary file beside it (same folder and extension, a unique name), whose path
// stands at text1 and path of the record while it works; PluginFinish (or EndPluginOutput) renames
// it over the target when everything succeeded and deletes it otherwise, so a cancelled or failed
// export leaves the file that stood there before. Main thread only; results are program codes.
#pragma once

#include "application/plugins/abi/QVPluginABI.h"

#include <cstdint>
#include <functional>

class C3dHeightField;
class C3dObject;
class CDocWindow;

// Kinds of the object export record.
inline constexpr int32_t kPluginKindTerrain = 0x68666C64; // 'hfld'
inline constexpr int32_t kPluginKindMesh = 0x746D7368; // 'tmsh'

// How PluginChooseFile picks the target: ask shows the save dialog, imageFolder starts it in the
// folder remembered for image exports (else the one for exports).
struct SChooseFile {
    bool ask = false;
    bool imageFolder = false;
};

// With ask: the save dialog with the format list (the remembered format preselected, text1 of the
// record the default name) and the format's extension given to the chosen name; the record's
// formatIndex := the chosen format, text1 and path := the temporary file beside the target; then the
// plug-in is started (selector 15) with the progress title title and the format's name. Without ask
// only the start. 0, 27 when the plug-in cancelled, 24 when the dialog was cancelled (the record
// unchanged), else an error. The remembered format follows the dialog also when it was cancelled.
[[nodiscard]] int32_t PluginChooseFile(QVIOHeader* record, const char* title, const SChooseFile& choose);
// Selector 16 for the record's format; 10022 becomes 27.
[[nodiscard]] int32_t PluginExport(QVIOHeader* record);
// Selector 17 for the record's format. With close, or when the finish or the operation (succeeded
// clear) failed, the temporary file is renamed over the target when both succeeded, else deleted;
// replaced := 1 when a file was replaced. Without close a later part of the same file goes on with
// it. With close the progress display is hidden, slot 202 gets DefaultProgressCallback back and the
// plug-in libraries are freed. 10022 becomes 27; a failed rename is the result.
[[nodiscard]] int32_t PluginFinish(QVIOHeader* record, bool close, bool succeeded = true);
// The same writing rule for loops that call selectors 15-17 themselves: Begin takes the record's path
// as the target and puts a fresh temporary file beside it into text1 and path; End renames it over
// the target (succeeded) or deletes it, and gives the record the target's path back. Begin: 0, 15
// when the record has an output pending, or the failure to make the file; End: 0, 6 for a record
// without one, or the failure to rename.
[[nodiscard]] int32_t BeginPluginOutput(QVIOHeader* record);
[[nodiscard]] int32_t EndPluginOutput(QVIOHeader* record, bool succeeded);

// Asks for a file among the import formats and imports it (selector 13): 0, 27, 24 when the dialog
// was cancelled, 6 when no format has the file's extension, or an error.
[[nodiscard]] int32_t ImportObjectWithPlugin();
// The window's import: its live-notice bit cleared meanwhile, the import plug-ins of folder loaded,
// ImportObjectWithPlugin, the event queue flushed and everything unloaded. The window finishes the
// objects the callbacks marked.
[[nodiscard]] int32_t ImportWithPlugins(CDocWindow* window, const char* folder);
// The terrain export: elevations held throughout, the record with the terrain's material values, the
// formats that accept the terrain, the broadcast, the maps it can supply, the dialog (title text 14),
// one part. The record's name and world matrix are named's (the terrain's when null). 9 when the
// elevations cannot be held, 6 when the map sizes cannot be had.
[[nodiscard]] int32_t ExportTerrainWithPlugins(
    C3dHeightField* terrain, const char* folder, C3dObject* named = nullptr);
// The mesh editor's export of parts meshes into one file: fill(part, record) fills the record of each
// part (object, name, matrix, material, geometry), the host the maps the part's object can supply
// (6 when they cannot be had); the first failure ends the export and leaves no file.
using FPluginMeshPart = std::function<int32_t(uint32_t part, QVObjectExportRecord& record)>;
[[nodiscard]] int32_t ExportMeshesWithPlugins(
    uint32_t parts, const FPluginMeshPart& fill, const char* folder);
// The image export of width x height pixels, row(i) giving the pixels of row i from the top; the
// default name is documentName up to its first dot. 0 also when the user cancelled the dialog.
using FPluginImageRow = std::function<const uint32_t*(int32_t row)>;
[[nodiscard]] int32_t ExportImageWithPlugins(
    int32_t width, int32_t height, const FPluginImageRow& row, const char* documentName, const char* folder);
