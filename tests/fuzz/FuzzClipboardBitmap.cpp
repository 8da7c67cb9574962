// Reads outside bytes as the clipboard receives them from another program: as a bare bitmap (checked,
// then made into an image and a picture), as a ".bmp" file form and as a PNG. Every input must end
// in a refusal or a picture, never a read past the bytes.
#include "application/materials/picture/3dCImage.h"
#include "application/ui/Clipboard.h"
#include "framework/imaging/Image.h"
#include "platform/ClipboardImage.h"
#include "tests/fuzz/FuzzElements.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdint>
#include <vector>

namespace {

void ReadBitmap(const uint8_t* data, size_t size)
{
    // An exact-size copy, so that any over-read shows.
    const std::vector<uint8_t> bytes(data, data + size);
    static_cast<void>(CClipboard::CheckBitmap(bytes.data(), bytes.size()));
    delete CClipboard::ImageOfBitmap(bytes.data(), bytes.size());
    delete CClipboard::PictureOfBitmap(bytes.data(), bytes.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::FreshElementCounter();
    static const bool ready = fuzz::StartInFolder("FuzzClipboardBitmap") != nullptr;
    if (!ready)
        return 0;
    ReadBitmap(data, size);
    std::vector<uint8_t> dib;
    if (px::UnwrapBmpFile(data, size, dib))
        ReadBitmap(dib.data(), dib.size());
    if (px::PngToDib(data, size, dib))
        ReadBitmap(dib.data(), dib.size());
    return 0;
}
