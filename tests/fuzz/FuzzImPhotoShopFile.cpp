// Reads outside bytes as a Photoshop file through the banded reader (bands of 32 rows and of the
// whole height) and through the exchange. Every input must end in a result code.
#include "application/files/ImPhotoShopFile.h"
#include "application/files/PhShopExchange.h"
#include "framework/foundation/FileSp.h"
#include "framework/imaging/Image.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

CSpoolEnv* gSpool = nullptr;

// Pictures larger than this are left out by the test, not by the reader, to keep runs quick.
constexpr uint64_t kMaxPixels = 1u << 18;

uint32_t BE32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

void ReadBands(const CFileSp& spec, int32_t bandRows)
{
    CImPhotoShopFile reader(spec, bandRows);
    if (!reader.IsOpen() || reader.BeginRead(false) != 0)
        return;
    const int32_t w = reader.Width();
    std::vector<uint32_t> pixels(size_t(w) * size_t(reader.Height()));
    while (reader.CurrentRow() < reader.Height())
        if (reader.ReadRow(pixels.data() + size_t(reader.CurrentRow()) * size_t(w), 4 * w) != 0)
            break;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = (gSpool = fuzz::StartInFolder("FuzzImPhotoShopFile")) != nullptr;
    if (!ready || (size >= 22 && uint64_t(BE32(data + 14)) * BE32(data + 18) > kMaxPixels))
        return 0;
    const std::string path = fuzz::Folder() + "/input.psd";
    fuzz::WriteInput(path, data, size);
    const CFileSp spec(path.c_str());
    ReadBands(spec, 32);
    ReadBands(spec, 0);
    CPhShopExchange exchange(spec);
    CImage* image = nullptr;
    if (exchange.ReadImage(image) == 0)
        delete image;
    std::error_code ec;
    std::filesystem::remove(path, ec);
    return 0;
}
