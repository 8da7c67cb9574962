// Reads the input as a picture file through the image library, which takes the format from the
// first bytes: PNG, JPEG, BMP, PSD, TIFF or PICT. Every input must end in a result code within the
// library's size limits.
#include "application/files/imio/ImIO.h"
#include "framework/foundation/FileSp.h"
#include "framework/imaging/Image.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = fuzz::StartInFolder("FuzzImIO") != nullptr;
    if (!ready)
        return 0;
    const std::string path = fuzz::Folder() + "/input.img";
    fuzz::WriteInput(path, data, size);
    CImage* image = nullptr;
    if (imIO::LoadImage(CFileSp(path.c_str()), image) == 0)
        delete image;
    return 0;
}
