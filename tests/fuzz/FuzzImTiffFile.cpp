// Reads outside bytes as a TIFF file through the banded reader, in bands of 7 rows and of the whole
// height. Every input must end in a result code.
#include "application/files/ImTiffFile.h"
#include "framework/foundation/FileSp.h"
#include "tests/fuzz/FuzzSupport.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

CSpoolEnv* gSpool = nullptr;

// Pictures larger than this are left out by the test, not by the reader, to keep runs quick.
constexpr uint64_t kMaxPixels = 1u << 18;

void ReadBands(const CFileSp& spec, int32_t bandRows)
{
    CImTiffFile reader(spec, bandRows);
    if (!reader.IsOpen() || reader.BeginRead(false) != 0)
        return;
    const int32_t w = reader.Width();
    if (uint64_t(w) * uint64_t(reader.Height()) > kMaxPixels)
        return;
    // One band's buffer (the whole picture for bands of the whole height), of exactly its size so
    // that a band written past it shows, left unset as the reader fills it; a band read must start
    // inside the picture.
    const int32_t rows = bandRows > 0 ? std::min(bandRows, reader.Height()) : reader.Height();
    const auto band = std::make_unique_for_overwrite<uint32_t[]>(size_t(w) * size_t(rows));
    while (!reader.IsAtEnd()) {
        if (reader.CurrentRow() < 0 || reader.CurrentRow() >= reader.Height())
            std::abort();
        if (reader.ReadRow(band.get(), 4 * w) != 0)
            break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = (gSpool = fuzz::StartInFolder("FuzzImTiffFile")) != nullptr;
    if (!ready)
        return 0;
    const std::string path = fuzz::Folder() + "/input.tif";
    fuzz::WriteInput(path, data, size);
    const CFileSp spec(path.c_str());
    ReadBands(spec, 7);
    ReadBands(spec, 0);
    std::error_code ec;
    std::filesystem::remove(path, ec);
    return 0;
}
