// Reads outside bytes as a ".bmp" file through the program's own readers: into a new image, into a
// given image of another size, and through the older reader. Every input must end in a result code.
#include "application/files/Im8BitmapFile.h"
#include "application/files/ImageIO.h"
#include "framework/foundation/FileSp.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "platform/WinBitmap.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace {

CSpoolEnv* gSpool = nullptr;

// Pictures larger than this are left out by the test, not by the reader, to keep runs quick.
constexpr uint64_t kMaxPixels = 1u << 18;

bool Small(const uint8_t* data, size_t size)
{
    if (size < px::kBitmapFileHeaderBytes + px::kBitmapInfoHeaderBytes)
        return true;
    BITMAPINFOHEADER h;
    px::DecodeBitmapInfoHeader(data + px::kBitmapFileHeaderBytes, h);
    const uint64_t w = h.biWidth < 0 ? 0 : uint64_t(h.biWidth);
    const uint64_t rows = h.biHeight < 0 ? 0 : uint64_t(h.biHeight);
    return w * rows <= kMaxPixels;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = (gSpool = fuzz::StartInFolder("FuzzImBitmapFile")) != nullptr;
    if (!ready || !Small(data, size))
        return 0;
    const std::string path = fuzz::Folder() + "/input.bmp";
    fuzz::WriteInput(path, data, size);
    const CFileSp spec(path.c_str());
    {
        CImageIO io(spec);
        CImage* made = nullptr;
        if (io.ReadImage(made) == 0)
            delete made;
        CImage given(CImCreation(gSpool, 3, 2), CImParms());
        CImage* target = &given;
        static_cast<void>(io.ReadImage(target));
    }
    {
        CIm8BitmapFile reader(spec);
        CImage* image = nullptr;
        if (reader.LoadFile() == 0)
            static_cast<void>(reader.ReadImage(image, true));
    }
    std::error_code ec;
    std::filesystem::remove(path, ec);
    return 0;
}
