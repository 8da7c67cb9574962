// Reads the input as a picture in memory: into an image the reader makes and into a given image.
// Every input must end in a result code without reading past the bytes, and the bytes stay as given.
#include "application/files/ImPictFile.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

CSpoolEnv* gSpool = nullptr;

// Pictures larger than this are left out by the test, not by the reader, to keep runs quick.
constexpr int64_t kMaxPixels = 1 << 18;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = (gSpool = fuzz::StartInFolder("FuzzImPictFile")) != nullptr;
    if (!ready)
        return 0;
    // An exact-size copy, so any read past the picture shows under the sanitizers.
    std::vector<uint8_t> bytes(data, data + size);
    for (int given = 0; given < 2; ++given) {
        CImPictFile reader(bytes.data(), bytes.size());
        int32_t width = 0;
        int32_t height = 0;
        if (reader.GetSize(width, height) != 0)
            break;
        if (width <= 0 || height <= 0)
            std::abort();
        if (int64_t(width) * height > kMaxPixels)
            break;
        if (given) {
            CImage image(CImCreation(gSpool, uint32_t(width), uint32_t(height)), CImParms());
            reader.SetImage(&image);
            static_cast<void>(reader.ReadPixels(false));
        } else {
            static_cast<void>(reader.ReadPixels(true));
        }
    }
    if (size > 0 && std::memcmp(bytes.data(), data, size) != 0)
        std::abort();
    return 0;
}
