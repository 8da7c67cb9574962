// Reads outside bytes as a ".bmp" file, through the file forms and through the bounded in-memory
// form (the bytes after the 14-byte file header, in an exact-size copy so any over-read shows), into
// a small image and into images of the picture's own size. Every input must end in a result code.
#include "framework/foundation/File.h"
#include "framework/foundation/FileSp.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ShadowData.h"
#include "framework/spool/SpoolEnv.h"
#include "platform/PosixFiles.h"
#include "platform/WinBitmap.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

CSpoolEnv* gSpool = nullptr;

// Pictures larger than this are refused by the test, not by the reader, to keep runs quick.
constexpr uint64_t kMaxPixels = 1u << 18;

void CreateAndShadow(const std::vector<uint8_t>& dib)
{
    BITMAPINFOHEADER h;
    px::DecodeBitmapInfoHeader(dib.data(), h);
    if (h.biWidth > 0 && h.biHeight > 0 && uint64_t(h.biWidth) * uint64_t(h.biHeight) > kMaxPixels)
        return;
    // The header object the in-memory form reads, followed by the rest of the bytes.
    std::vector<uint32_t> words((dib.size() + 3) / 4);
    std::memcpy(words.data(), dib.data(), dib.size());
    const auto* header = new (words.data()) BITMAPINFOHEADER(h);
    CImCreation creation(gSpool);
    delete CImage::CreateFrom(creation, CImParms(), header, dib.size(), true);
    const CShadowData shadow(C2iVector(1, 2), 2, 0.75f, CShadowData::kStylePackedGlow);
    CiRect bounds;
    delete CImage::CreateFrom(creation, CImParms(), shadow, header, dib.size(), false, &bounds);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = (gSpool = fuzz::StartInFolder("FuzzBmp")) != nullptr;
    if (!ready)
        return 0;
    const std::string path = fuzz::Folder() + "/input.bmp";
    fuzz::WriteInput(path, data, size);
    const CFile file(CFileSp(path.c_str()));
    uint32_t width = 0;
    uint32_t height = 0;
    const bool known = CImage::PictDimensions(file, width, height);
    {
        CImage small(CImCreation(gSpool, 7, 5), CImParms());
        if (small.IsValid())
            small.From(file, true);
    }
    if (known && uint64_t(width) * height <= kMaxPixels) {
        CImCreation creation(gSpool);
        delete CImage::CreateFrom(creation, CImParms(), file, true);
    }
    if (size >= px::kBitmapFileHeaderBytes + px::kBitmapInfoHeaderBytes)
        CreateAndShadow(std::vector<uint8_t>(data + px::kBitmapFileHeaderBytes, data + size));
    std::error_code ec;
    std::filesystem::remove(path, ec);
    return 0;
}
