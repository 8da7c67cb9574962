// Stores the input as an "ixim" image list of a resource file that also holds three small
// images (numbers 1 to 3, named "image1" to "image3"), opens the list twice at once and reads every
// image it gives. An input that does not begin with "ixim" and has an odd first byte gets a sound
// header ("ixim0100") in place of that byte, so that noise reaches the entry walk.
#include "framework/imaging/Image.h"
#include "framework/imaging/IxImage.h"
#include "tests/framework/imaging/ImageListSupport.h"
#include "tests/fuzz/FuzzSupport.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

size_t g_sink = 0;

void ReadImages(const CIxImage& list)
{
    const uint32_t count = std::min(list.Entries() + 2, 4096u);
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t shared = 0;
        uint8_t local = 0;
        CImage* image = list.Image(i, shared, local);
        g_sink += shared + local;
        if (image)
            g_sink += imagelist::PixelsOf(image).size();
    }
}

// The resource file with the three images, made once for the run; the list is stored afresh for
// each input.
CResFile* ImageFile()
{
    static CResFile file;
    static const bool filled = [] {
        if (!file.IsValid())
            return false;
        for (int32_t id = 1; id <= 3; ++id)
            if (imagelist::AddImage(file, id, 2, 2, ("image" + std::to_string(id)).c_str()) != 0)
                return false;
        return true;
    }();
    return filled ? &file : nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = fuzz::Start("FuzzIxImage");
    if (!started || size > 0x10000)
        return 0;
    std::string list(reinterpret_cast<const char*>(data), size);
    if (!list.starts_with("ixim") && size > 0 && (data[0] & 1))
        list = "ixim0100" + list.substr(1);
    CResFile* file = ImageFile();
    if (file == nullptr)
        return 0;
    file->Env().RemoveResEntry(CResRef("ixim", 1));
    if (file->Add("ixim", 1, list) != 0)
        return 0;
    CIxImage first(file->Env(), 1, 0);
    ReadImages(first);
    {
        CIxImage second(file->Env(), 1, CIxImage::kNoIndex);
        ReadImages(second);
        static_cast<void>(second.SetIndex(second.Entries() ? second.Entries() - 1 : 0));
        g_sink += second.Image() != nullptr;
    }
    ReadImages(first);
    return 0;
}
