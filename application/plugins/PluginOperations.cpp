/*
 * Carries out imports and exports through plug-ins: it loads the plug-ins of one kind, lets the
 * user choose a file, passes a record through the start, write and finish selectors, and unloads.
 * Exports write to a temporary file beside the target, which replaces the target by a rename once
 * writing and finishing have succeeded. The record's address ties these steps together, because
 * the list of open outputs is searched by it. Two further statics keep the last chosen format
 * between operations. Results pass through one conversion, so that a plug-in's cancel becomes a
 * silent program code.
 */
#include "application/plugins/PluginOperations.h"

#include "application/files/PersisFile.h"
#include "application/files/printing/PrintOptions.h"
#include "application/materials/material/3dMaterial.h"
#include "application/plugins/HostMapCallbacks.h"
#include "application/plugins/HostMaterialCallbacks.h"
#include "application/plugins/PluginHost.h"
#include "application/plugins/PluginProgress.h"
#include "application/shell/DocWindow.h"
#include "application/shell/PaletteManager.h"
#include "application/shell/TelmoApp.h"
#include "application/terrain/heightfield/3dHeightField.h"
#include "application/ui/FormatCheck.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/windowing/application/Platform.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Bytes for one file-dialog filter list. A longer list makes BuildPluginFileFilter fail, and the
// operation then ends before its dialog opens.
constexpr size_t kFilterBytes = 16384;
// Ticks that must be exceeded between two progress reports of an image export, so that short rows
// don't each cost a display update.
constexpr uint32_t kReportTicks = 30;

// The format last chosen (1-based) and the number of formats it was chosen among: the whole run.
uint32_t s_filterIndex = 1;
// Compared with the current table before each save dialog; a different count makes the remembered
// choice meaningless and resets it to 1.
uint32_t s_formatCount = 0;

// An output begun and not yet ended. The record serves only as a key by address, so it must stay
// where it is until EndPluginOutput; its contents may change meanwhile.
struct SOutput {
    QVIOHeader* record;
    std::string target;
    std::string temporary;
};
// At most one entry per record, since BeginPluginOutput refuses a second. Entries stay across
// calls because the parts of one file are started, written and finished separately.
std::vector<SOutput> s_outputs;

// The pointer leads into the vector and is valid only until an entry is added or erased; null when
// the record has no open output.
SOutput* FindOutput(const QVIOHeader* record)
{
    for (SOutput& output : s_outputs)
        if (output.record == record)
            return &output;
    return nullptr;
}

// Writes the same path to both text fields, cutting what doesn't fit. BeginPluginOutput therefore
// checks the length of a temporary path before calling this.
void SetPaths(QVIOHeader* record, const std::string& path)
{
    std::snprintf(record->text1, sizeof record->text1, "%s", path.c_str());
    std::snprintf(record->path, sizeof record->path, "%s", path.c_str());
}

// A fresh empty file beside target with its extension; false when none can be made.
bool MakeTemporary(const std::string& target, std::string& made)
{
    const size_t slash = target.rfind('/');
    const size_t dot = target.rfind('.');
    // A dot counts only after the last slash: "/a.b/ship" has no extension, while "/a/ship.obj"
    // has ".obj".
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string stem
        = target.substr(folder.size(), (hasExtension ? dot : target.size()) - folder.size());
    const std::string extension = hasExtension ? target.substr(dot) : std::string();
    // For "/a/ship.obj" the pattern is "/a/.ship-XXXXXX.obj". Staying in the target's folder keeps
    // the later rename within one directory, and keeping the extension lets a plug-in that looks
    // at the name see the expected one.
    std::string pattern = folder + "." + stem + "-XXXXXX" + extension;
    // mkstemps replaces the six X in place and creates the file; it needs the length of the suffix
    // after them, 4 for ".obj".
    const int fd = mkstemps(pattern.data(), int(extension.size()));
    if (fd < 0)
        return false;
    // Only the name and the empty file are kept; the plug-in is given the path, not this
    // descriptor.
    close(fd);
    made = pattern;
    return true;
}

bool Exists(const std::string& path)
{
    return access(path.c_str(), F_OK) == 0;
}

// The path with the extension: one after the last folder separator is replaced, else it is added.
std::string WithFormatExtension(const std::string& path, const char* extension)
{
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        return path.substr(0, dot) + extension;
    return path + extension;
}

// Turns a plug-in's cancel into the program's silent code and passes other results on unchanged.
int32_t FromPlugin(int32_t result)
{
    return result == QV_RESULT_CANCELLED ? kErrSilent27 : result;
}

// The interface's commands ignored while a dialog or the progress display is up.
class CSuspend {
public:
    CSuspend()
    {
        // Without an application object the pointer stays null, and both constructor and
        // destructor then do nothing.
        if (CTelmoApp* app = CTelmoApp::TelmoAppl(); app != nullptr)
            m_cf = &app->PaletteManager().CmdFunction();
        if (m_cf != nullptr)
            m_cf->SetModalityLevel(m_cf->ModalityLevel() + 1);
    }
    // Lowers the level by the one step added, instead of restoring a saved value, so nested
    // instances add up and unwind correctly. Early returns out of the guarded block are covered
    // too.
    ~CSuspend()
    {
        if (m_cf != nullptr)
            m_cf->SetModalityLevel(m_cf->ModalityLevel() - 1);
    }
    // A copy would lower the level a second time for a single raise.
    CSuspend(const CSuspend&) = delete;
    CSuspend& operator=(const CSuspend&) = delete;

private:
    CUICmFunction* m_cf = nullptr;
};

void PumpPaint()
{
    if (CTelmoApp* app = CTelmoApp::TelmoAppl(); app != nullptr)
        static_cast<void>(app->PumpMessages(false));
}

// A folder that can't be remembered is reported to the user but doesn't stop the export, so
// nothing is returned.
void Remember(size_t slot, const CFileSp& chosen)
{
    if (CPersisFile::RememberFolder(slot, chosen) != kErrNone && CApplCore::appl_ != nullptr)
        CApplCore::appl_->Tell(kErrGeneric);
}

// The end of every operation: the display hidden, the default progress function, libraries freed.
void CloseOperation()
{
    // The plug-in and format tables survive this, and so does their lock; the caller still has to
    // call UnloadPlugins.
    HidePluginProgress(true);
    static_cast<void>(SetPluginProgressCallback(nullptr));
    static_cast<void>(UnloadPluginLibraries());
}

// The dialog half of PluginChooseFile: the target chosen and its temporary file made.
int32_t AskForTarget(QVIOHeader* record, bool imageFolder)
{
    CTelmoApp* app = CTelmoApp::TelmoAppl();
    const CDynTable<QVFormatItem>* formats = PluginFormatTable();
    if (app == nullptr || formats == nullptr)
        return kErrStatus;
    // A stored choice may lie past a shorter table: format 5 of 6, used with a table of 3, would
    // ask for index 4 and fail. Starting again at 1 avoids that.
    if (formats->Count() != s_formatCount) {
        s_filterIndex = 1;
        s_formatCount = formats->Count();
    }
    CFileSp folder = CPersisFile::RememberedFolder(
        imageFolder ? CPersisFile::kSlotPluginImageExport : CPersisFile::kSlotPluginExport);
    std::vector<char> filter(kFilterBytes);
    // Must come before the extension lookup, because building the list sorts the table. Leaving
    // out "All formats" makes a position in the dialog equal to a table index.
    if (const int32_t r = BuildPluginFileFilter(filter.data(), filter.size(), false); r != kErrNone)
        return r;
    char extension[QV_FORMAT_EXTENSION_SIZE] = {};
    if (const int32_t r = GetPluginFormatExtension(extension, sizeof extension, s_filterIndex - 1);
        r != kErrNone)
        return r;
    // The record's text1 holds the suggested name on entry; SetPaths overwrites it with a path
    // further down.
    const std::string name = std::string(record->text1) + extension;
    CFileSp chosen;
    uint8_t exists = 0;
    int32_t r;
    {
        const CSuspend suspend;
        r = app->SaveFileDialog(chosen, exists, folder, filter.data(),
            extension[0] == '.' ? extension + 1 : extension, name.c_str(), s_filterIndex - 1);
    }
    // The dialog's type is 0-based, the stored one 1-based. It is stored before the result is
    // checked, so a failed or cancelled dialog updates it as well.
    const uint32_t index = CPlatform::FileType();
    s_filterIndex = index + 1;
    if (r != kErrNone)
        return r;
    Remember(std::strcmp(extension, ".bmp") == 0 ? CPersisFile::kSlotPluginImageExport
                                                 : CPersisFile::kSlotPluginExport,
        chosen);
    PumpPaint();
    char chosenExtension[QV_FORMAT_EXTENSION_SIZE] = {};
    if (const int32_t e = GetPluginFormatExtension(chosenExtension, sizeof chosenExtension, index);
        e != kErrNone)
        return e;
    record->formatIndex = int32_t(index);
    record->replaced = 0;
    // The chosen format decides the extension: "ship.txt" saved with the format ".obj" becomes
    // "ship.obj". The path must be complete here, since BeginPluginOutput takes its target from
    // the record.
    SetPaths(record, WithFormatExtension(chosen.Name(), chosenExtension));
    return BeginPluginOutput(record);
}

} // namespace

// Takes the target from the record's path and puts the temporary path in its place, so the plug-in
// writes there without knowing of the exchange. A null record, a record with an open output, an
// empty path or a file that can't be made is refused with the record unchanged.
int32_t BeginPluginOutput(QVIOHeader* record)
{
    if (record == nullptr)
        return kErrParam;
    if (FindOutput(record) != nullptr)
        return kErrStatus;
    const std::string target = record->path;
    std::string temporary;
    if (target.empty() || !MakeTemporary(target, temporary))
        return kErrCreation;
    // The temporary name is 8 characters longer than the target, a leading dot and "-XXXXXX", so a
    // target that just fits can still fail here. A cut path would name another file, so the new
    // file is removed instead.
    if (temporary.size() >= sizeof record->path) {
        std::remove(temporary.c_str());
        return kErrParam;
    }
    s_outputs.push_back({record, target, temporary});
    SetPaths(record, temporary);
    return kErrNone;
}

// Puts the target path back into the record whatever the outcome, then either deletes the
// temporary file or renames it over the target. Failure to delete is not reported.
int32_t EndPluginOutput(QVIOHeader* record, bool succeeded)
{
    SOutput* output = FindOutput(record);
    if (output == nullptr)
        return kErrNotFound;
    // Copied before the erase, which invalidates the pointer and destroys the strings it leads to.
    const SOutput taken = *output;
    s_outputs.erase(s_outputs.begin() + (output - s_outputs.data()));
    SetPaths(record, taken.target);
    if (!succeeded) {
        std::remove(taken.temporary.c_str());
        return kErrNone;
    }
    // Asked before the rename, since afterwards the target exists in either case and a replacement
    // couldn't be told from a new file.
    const bool existed = Exists(taken.target);
    if (std::rename(taken.temporary.c_str(), taken.target.c_str()) != 0) {
        std::remove(taken.temporary.c_str());
        return kErrCreation;
    }
    if (existed)
        record->replaced = 1;
    return kErrNone;
}

// Without ask the record must already hold the format index and path of an earlier part. With ask,
// a failed start drops the output made here; without it the output is left to the caller.
int32_t PluginChooseFile(QVIOHeader* record, const char* title, const SChooseFile& choose)
{
    const bool ask = choose.ask;
    const bool imageFolder = choose.imageFolder;
    if (record == nullptr)
        return kErrParam;
    if (ask) {
        if (const int32_t r = AskForTarget(record, imageFolder); r != kErrNone)
            return r;
    }
    // Set only after the dialog has succeeded, so a cancelled choice never brings up the progress
    // display.
    static_cast<void>(SetPluginProgressCallback(&UpdatePluginProgress));
    ShowPluginProgressTitle(title, uint32_t(record->formatIndex));
    const int32_t r = FromPlugin(CallPluginEntry(QV_SEL_START, record, uint32_t(record->formatIndex), false));
    if (r != kErrNone && ask)
        static_cast<void>(EndPluginOutput(record, false));
    return r;
}

// Called once per part for objects and once per row for images; the record must not be null, as
// its format index selects the plug-in.
int32_t PluginExport(QVIOHeader* record)
{
    return FromPlugin(CallPluginEntry(QV_SEL_WRITE, record, uint32_t(record->formatIndex), false));
}

// The plug-in finishes first, while the record still names the temporary file, so whatever it
// writes now is included before the rename. Its failure takes precedence over one from the rename.
int32_t PluginFinish(QVIOHeader* record, bool close, bool succeeded)
{
    int32_t r = FromPlugin(CallPluginEntry(QV_SEL_FINISH, record, uint32_t(record->formatIndex), false));
    // The parts of one file share the output until the last one closes it.
    if (FindOutput(record) != nullptr && (close || !succeeded || r != kErrNone)) {
        const int32_t e = EndPluginOutput(record, succeeded && r == kErrNone);
        if (r == kErrNone)
            r = e;
    }
    if (close)
        CloseOperation();
    return r;
}

// Needs the import plug-ins loaded by the caller and leaves them loaded; it resets only the
// progress display and function.
int32_t ImportObjectWithPlugin()
{
    CTelmoApp* app = CTelmoApp::TelmoAppl();
    if (app == nullptr)
        return kErrStatus;
    CFileSp folder = CPersisFile::RememberedFolder(CPersisFile::kSlotPluginImport);
    QVIOHeader header {};
    std::vector<char> filter(kFilterBytes);
    // "All formats" comes first in this list, so a position in the dialog is no table index; the
    // format is found by the file's extension instead.
    if (const int32_t r = BuildPluginFileFilter(filter.data(), filter.size(), true); r != kErrNone)
        return r;
    CFileSp chosen;
    {
        const CSuspend suspend;
        if (const int32_t r = app->GetFile(chosen, folder, filter.data(), nullptr, nullptr); r != kErrNone)
            return r;
    }
    static_cast<void>(CPersisFile::RememberFolder(CPersisFile::kSlotPluginImport, chosen));
    PumpPaint();
    const std::string path = chosen.Name();
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    // A dot in a folder name doesn't count, so "/a.b/ship" is refused as having no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return kErrNotFound;
    uint32_t index = 0;
    // The text passed starts at the dot, as in ".obj", which is how the table's extensions are
    // compared.
    if (const int32_t r = FindPluginFormatByExtension(path.c_str() + dot, index); r != kErrNone)
        return r;
    SetPaths(&header, path);
    char title[256];
    LoadPrintText(8, "Importing from ", title, sizeof title);
    ShowPluginProgressTitle(title, index);
    char status[256];
    LoadPrintText(9, "Import object", status, sizeof status);
    SetPluginProgressStatus(status);
    static_cast<void>(SetPluginProgressCallback(&UpdatePluginProgress));
    const int32_t r = CallPluginEntry(QV_SEL_IMPORT, &header, index, false);
    if (PluginProgressShown())
        HidePluginProgress(true);
    static_cast<void>(SetPluginProgressCallback(nullptr));
    return FromPlugin(r);
}

// Clears the window's live-notice flag for the duration and restores the earlier state at the end,
// whatever the import's result.
int32_t ImportWithPlugins(CDocWindow* window, const char* folder)
{
    // Only this one bit is kept. Adding it back later preserves other flags changed during the
    // import, and a bit that was clear stays clear.
    const uint32_t live = window != nullptr ? window->Flags() & CDocWindow::kFlagLiveNotices : 0;
    if (window != nullptr)
        window->SetFlags(window->Flags() & ~CDocWindow::kFlagLiveNotices);
    int32_t r = LoadPlugins(folder, ".qvo");
    // Decided from LoadPlugins alone, before r is reused: the import may return the same code for
    // its own reasons, and the tables must still be unloaded then. When loading itself gives it,
    // they belong to an operation already running on this thread.
    const bool ours = r != kErrStatus;
    if (r == kErrNone) {
        r = ImportObjectWithPlugin();
        // Queued messages are handled while the plug-in libraries are still loaded.
        if (CAppl* appl = CAppl::Appl(); appl != nullptr)
            appl->FlushQueue();
        static_cast<void>(UnloadPluginLibraries());
    }
    if (ours)
        UnloadPlugins();
    if (window != nullptr)
        window->SetFlags(window->Flags() | live);
    return r;
}

namespace {

// LoadPlugins; a failure unloads what it made, unless the tables were another operation's.
int32_t LoadForOperation(const char* folder, const char* extension)
{
    const int32_t r = LoadPlugins(folder, extension);
    if (r != kErrNone && r != kErrStatus)
        UnloadPlugins();
    return r;
}

// One part of an object export: the target asked for with ask, the operation closed after it with
// close.
struct SExportPart {
    bool ask = false;
    bool close = false;
};

// Choose, export and finish one object record; the first failure is the result.
int32_t ExportObjectPart(QVObjectExportRecord& record, const char* title, const SExportPart& part)
{
    const bool ask = part.ask;
    const bool close = part.close;
    if (const int32_t r = PluginChooseFile(&record.header, title, {.ask = ask}); r != kErrNone) {
        // Needed for a later part, whose output PluginChooseFile leaves open. When the first
        // part's output is already gone, this finds nothing and its result is ignored.
        static_cast<void>(EndPluginOutput(&record.header, false));
        CloseOperation();
        return r;
    }
    if (ask)
        PumpPaint();
    const int32_t exported = PluginExport(&record.header);
    const int32_t finished
        = PluginFinish(&record.header, close || exported != kErrNone, exported == kErrNone);
    return finished != kErrNone ? finished : exported;
}

} // namespace

// With named, the name and world matrix come from that object, while geometry, maps and material
// still come from the terrain.
int32_t ExportTerrainWithPlugins(C3dHeightField* terrain, const char* folder, C3dObject* named)
{
    if (terrain == nullptr)
        return kErrNotFound;
    // Lives until the function returns and so spans the use of the elevation pointer, which is
    // lent to the descriptor and not copied here.
    const C3dHeightField::CMemHolder held(*terrain);
    if (terrain->Elevations() == nullptr)
        return kErrMemory;
    int32_t r = LoadForOperation(folder, ".qvb");
    if (r != kErrNone)
        return r;
    auto record = std::make_unique<QVObjectExportRecord>();
    char fallback[QV_NAME_SIZE];
    LoadPrintText(15, "Exported Object", fallback, sizeof fallback);
    C3dObject* source = named != nullptr ? named : terrain;
    const char* name = source->Name() != nullptr && source->Name()[0] != '\0' ? source->Name() : fallback;
    std::snprintf(record->header.text1, sizeof record->header.text1, "%s", name);
    std::snprintf(record->name, sizeof record->name, "%s", name);
    record->object = terrain;
    record->kind = kPluginKindTerrain;
    const C34Matrix& world = source->Placement().WorldMatrix();
    for (size_t i = 0; i < 12; ++i)
        record->matrix[i] = float(world.m[i]);
    QVTerrainDescriptor descriptor {};
    descriptor.columns = terrain->GridSize();
    descriptor.rows = terrain->GridSize();
    descriptor.bytesPerElevation = 2;
    descriptor.largestElevation = 0xFFFF;
    descriptor.elevations = terrain->Elevations();
    descriptor.symmetric = terrain->ClassTag() == C3dHeightField::kClassSymmetric ? 1 : 0;
    descriptor.closed = terrain->IsClosed() ? 1 : 0;
    const SHFLimits limits = terrain->RawLimits();
    // Raw limits become fractions of the full 16-bit range: 13107 gives 0.2 and 65535 gives 1. The
    // divisor is a double, so the fraction isn't lost.
    descriptor.lowerClip = float(limits.low / 65535.0);
    descriptor.upperClip = float(limits.high / 65535.0);
    // Points to a local, so the record's geometry is valid only inside this function.
    record->geometry = &descriptor;
    // 3 marks a part that is first and last at once, the value a one-part mesh export gets too.
    record->partPosition = 3;
    record->parts = 1;
    if (const C3dMaterial* material = terrain->Material(); material != nullptr)
        MaterialToValues(*material, record->material);
    // The table from loading lists every format; it is emptied and filled again with those
    // accepting this record. The record must be filled in by now, because the plug-ins judge by
    // it.
    static_cast<void>(ClearPluginFormats());
    r = CollectPluginFormats(&record->header, QV_SEL_CAN_EXPORT);
    if (r == kErrNone) {
        static_cast<void>(BroadcastToPlugins(&record->header, QV_SEL_BEFORE_EXPORT, true));
        if (ObjectMapSizes(*terrain, record->maps) != QV_RESULT_OK)
            r = kErrNotFound;
    }
    if (r == kErrNone) {
        char title[256];
        LoadPrintText(14, "Exporting object as ", title, sizeof title);
        r = ExportObjectPart(*record, title, {.ask = true, .close = true});
    }
    UnloadPlugins();
    return r;
}

// Exports several parts into one file with a single record: fill supplies each part's data, the
// first part asks for the file and the last one closes it.
int32_t ExportMeshesWithPlugins(uint32_t parts, const FPluginMeshPart& fill, const char* folder)
{
    if (parts == 0 || !fill)
        return kErrParam;
    int32_t r = LoadForOperation(folder, ".qvb");
    if (r != kErrNone)
        return r;
    auto record = std::make_unique<QVObjectExportRecord>();
    for (uint32_t part = 0; part < parts && r == kErrNone; ++part) {
        // The chosen file and format stay in the header for the later parts.
        const QVIOHeader header = record->header;
        *record = QVObjectExportRecord {};
        // Assigned into the same record, not a new one, because the open output is found by the
        // header's address.
        record->header = header;
        record->kind = kPluginKindMesh;
        // A default set before fill runs, so fill can replace it; the first part's name then
        // becomes the suggested file name.
        std::snprintf(record->name, sizeof record->name, "Mesh");
        r = fill(part, *record);
        if (r == kErrNone && record->object != nullptr
            && ObjectMapSizes(*static_cast<C3dObject*>(record->object), record->maps) != QV_RESULT_OK)
            r = kErrNotFound;
        if (r != kErrNone)
            break;
        if (part == 0) {
            std::snprintf(record->header.text1, sizeof record->header.text1, "%s", record->name);
            static_cast<void>(ClearPluginFormats());
            r = CollectPluginFormats(&record->header, QV_SEL_CAN_EXPORT);
            if (r != kErrNone)
                break;
        }
        // 1 is the first part, 2 the last, 0 one between and 3 the only one: four parts give 1, 0,
        // 0, 2.
        record->partPosition = parts == 1 ? 3 : part == 0 ? 1 : part + 1 == parts ? 2 : 0;
        record->parts = int32_t(parts);
        r = ExportObjectPart(*record, "Exporting mesh as ", {.ask = part == 0, .close = part + 1 == parts});
    }
    UnloadPlugins();
    return r;
}

// Sends an image row by row, asking row for one pointer at a time. A cancel while choosing or
// starting counts as success; one during the rows is returned as a result.
int32_t ExportImageWithPlugins(
    int32_t width, int32_t height, const FPluginImageRow& row, const char* documentName, const char* folder)
{
    if (width <= 0 || height <= 0 || !row)
        return kErrParam;
    int32_t r = LoadForOperation(folder, ".qvi");
    if (r != kErrNone)
        return r;
    auto record = std::make_unique<QVImageExportRecord>();
    record->resolution = 72.0f;
    record->bitsPerPixel = 32;
    record->width = width;
    record->height = height;
    record->rows = 1;
    const std::string name = documentName != nullptr ? documentName : "";
    // Cut at the first dot, so "ship.v2.doc" suggests "ship"; without a dot the whole name is
    // taken.
    std::snprintf(
        record->header.text1, sizeof record->header.text1, "%s", name.substr(0, name.find('.')).c_str());
    char title[256];
    LoadPrintText(1, "Exporting image as ", title, sizeof title);
    r = PluginChooseFile(&record->header, title, {.ask = true, .imageFolder = true});
    if (r == kErrCancelled || r == kErrSilent27) {
        // PluginFinish is skipped on this path, so the progress display and function are reset
        // here.
        CloseOperation();
        UnloadPlugins();
        return kErrNone;
    }
    PumpPaint();
    if (r == kErrNone) {
        // A text from the data file is used only when it takes exactly the two numbers.
        constexpr const char* kBuiltIn = "%ld%% complete (row:%ld)";
        char format[256];
        LoadPrintText(4, kBuiltIn, format, sizeof format);
        if (!FormatTakes(format, "ll"))
            std::snprintf(format, sizeof format, "%s", kBuiltIn);
        char text[512];
        CTimer reported;
        reported.RememberTicks();
        for (int32_t i = 0; i < height && r == kErrNone; ++i) {
            record->firstRow = i;
            // The record's field isn't const, hence the cast. The pointer is replaced before each
            // write, so it has to last for one call only.
            record->pixels = const_cast<uint32_t*>(row(i));
            r = PluginExport(&record->header);
            if (r != kErrNone || reported.DeltaTicks() <= kReportTicks)
                continue;
            reported.RememberTicks();
            // Row 150 of 600 gives 25. The 64-bit product matters for tall images, as 100 times a
            // row above 21474836 overflows 32 bits.
            FormatChecked(text, sizeof text, format, long(int64_t(i) * 100 / height), long(i));
            if (UpdatePluginProgress(text, i, height) != kErrNone)
                r = kErrCancelled;
        }
        if (r == kErrNone) {
            FormatChecked(text, sizeof text, format, 100L, long(height));
            // The final report can still cancel: a non-zero answer makes the finish below discard
            // the completed temporary file.
            r = UpdatePluginProgress(text, 1, 1);
        }
    }
    // Runs after a failure too, so the plug-in gets its finish call and the operation is closed;
    // the earlier failure stays the result.
    const int32_t finished = PluginFinish(&record->header, true, r == kErrNone);
    if (r == kErrNone)
        r = finished;
    UnloadPlugins();
    return r;
}
