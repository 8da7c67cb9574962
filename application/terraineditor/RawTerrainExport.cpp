/*
 * Writes a terrain's elevations as raw 16-bit words, either straight to a given file or after
 * asking for one in a save dialog. The command settles the dialog and folder first, then hands
 * over to the writer, which holds the elevations in memory while a callback fills a temporary
 * file. Bytes pass through one chunk function that turns a failed or short write into a result
 * code, and the first failure ends the writing.
 */
#include "application/terraineditor/RawTerrainExport.h"

#include "application/files/FileDialog.h"
#include "application/files/PersisFile.h"
#include "application/files/ReplacingWrite.h"
#include "application/terrain/heightfield/3dHeightField.h"
#include "application/ui/UICmFunction.h"
#include "framework/foundation/File.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/PointerGuards.h"

#include <vector>

namespace {

// Name and pattern are separated by nulls; the literal's own terminator adds the second null that
// closes the list.
constexpr char kRawFilter[] = "Raw elevations (*.raw)\0*.raw\0";
constexpr const char* kRawName = "terrain.raw";

RawWriteFault gFault = nullptr;

int32_t WriteChunk(CFile& file, int32_t index, const std::vector<char>& bytes)
{
    // An injected errno takes the same conversion as a real write error, and nothing is written
    // for that chunk.
    if (gFault != nullptr)
        if (const int e = gFault(index); e != 0)
            return FileWriteError(PelixWinE_(e));
    uint32_t count = uint32_t(bytes.size());
    const int32_t code = file.Write(count, bytes.data());
    if (code != kErrNone)
        return FileWriteError(code);
    // The count is compared after the write, so a short write without an error code still fails.
    return count == bytes.size() ? kErrNone : kErrDamagedMedia;
}

// Stores the low byte first whatever the machine's own order: 0x1234 becomes 34 12. The caller
// provides room for two bytes at the offset.
void PutWord(std::vector<char>& bytes, size_t at, uint16_t value)
{
    bytes[at] = char(value & 0xFF);
    bytes[at + 1] = char(value >> 8);
}

int32_t WriteRows(CFile& file, const uint16_t* elevations, int32_t n)
{
    std::vector<char> bytes(4);
    PutWord(bytes, 0, uint16_t(n));
    PutWord(bytes, 2, uint16_t(n));
    if (const int32_t code = WriteChunk(file, 0, bytes); code != kErrNone)
        return code;
    bytes.assign(size_t(n) * 2, 0);
    // Rows go out from the last to the first, while the chunk index still rises: row n - 1 is
    // chunk 1 and row 0 is chunk n.
    for (int32_t row = n - 1; row >= 0; --row) {
        const uint16_t* line = elevations + size_t(row) * size_t(n);
        for (int32_t column = 0; column < n; ++column)
            PutWord(bytes, size_t(column) * 2, line[column]);
        if (const int32_t code = WriteChunk(file, n - row, bytes); code != kErrNone)
            return code;
    }
    return kErrNone;
}

} // namespace

void SetRawWriteFault(RawWriteFault fault)
{
    gFault = fault;
}

int32_t WriteRawElevations(const C3dHeightField& terrain, const CFileSp& target)
{
    const int32_t n = terrain.GridSize();
    // The hold lasts until the function returns, so the elevations stay available to the callback.
    // It is checked before the replacement starts, leaving the target untouched on failure.
    C3dHeightField::CMemHolder hold(terrain);
    if (!hold.IsHeld() || terrain.Elevations() == nullptr || n <= 0)
        return kErrMemory;
    return FileWriteError(ReplaceThroughTemporary(target, [&](CFileSp& temporary) {
        CFile file(temporary);
        int32_t code = file.Open(CFile::kPermWrite);
        if (code != kErrNone)
            return code;
        code = WriteRows(file, terrain.Elevations(), n);
        // Closed after a failed write too, but the write's code takes precedence. A close error
        // counts, since buffered data may fail only then.
        const int32_t closed = file.Close();
        return code != kErrNone ? code : closed;
    }));
}

int32_t ExportRawTerrain(const C3dHeightField& terrain, CUICmFunction* commands)
{
    CPointerBusy busy;
    const CFileSp start = CPersisFile::RememberedFolder(CPersisFile::kSlotTerrainRawExport);
    SFileDialogRequest request;
    request.save = true;
    request.filter = kRawFilter;
    request.initialName = kRawName;
    request.startFolder = &start;
    CFileSp chosen;
    int32_t answer = kErrCancelled;
    // Raised and lowered in a pair around the dialog; the lowering comes before the cancel check
    // so that a cancelled dialog restores the level too.
    if (commands != nullptr)
        commands->SetModalityLevel(commands->ModalityLevel() + 1);
    {
        // The inner block ends this pointer guard as soon as the dialog closes, before the file is
        // written.
        CPointerReady ready;
        answer = RunFileDialog(request, chosen);
    }
    if (commands != nullptr)
        commands->SetModalityLevel(commands->ModalityLevel() - 1);
    if (answer != kErrNone)
        return answer;
    // Remembering the folder is a convenience: a store that cannot be written is told, no more.
    if (CPersisFile::RememberFolder(CPersisFile::kSlotTerrainRawExport, chosen) != kErrNone)
        if (CAppl* appl = CAppl::Appl())
            appl->Tell(kErrGeneric);
    return WriteRawElevations(terrain, chosen);
}
