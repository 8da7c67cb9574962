// Helpers of the image-resource tests: images stored as "ImageIV32ARGB" resources of a test
// resource file and builders of "ixim" image lists.
#pragma once

#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/ImResRef.h"
#include "framework/imaging/Image.h"
#include "tests/framework/imaging/RowPixels.h"
#include "tests/framework/spool/ResListSupport.h"

#include <cstdint>
#include <string>
#include <vector>

namespace imagelist {

// Pixel i of the image stored as number id: distinct for every image and position.
inline uint32_t StoredPixel(int32_t id, uint32_t i)
{
    return 0x80000000u | uint32_t(id) << 16 | i;
}

// Stores a w x h image of StoredPixel values as resource id of file, named when a name is given.
inline int32_t AddImage(CResFile& file, int32_t id, uint32_t w, uint32_t h, const char* name = nullptr)
{
    CImResRef ref(id, false);
    if (name && ref.SetName(name) != 0)
        return 16;
    CImage image(CImCreation(CApplCore::appl_->SpoolEnv(), w, h), CImParms());
    {
        CImNavigator nav(&image, {.changed = true});
        if (!nav.IsValid())
            return 1;
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x)
                nav.Row(y)[x] = CImVector(StoredPixel(id, y * w + x));
    }
    return CResourceEnv::AddResource(&file.Env(), &image, CImParms(false, ref), true);
}

// The image's pixels in row order; empty when it cannot be held.
inline std::vector<uint32_t> PixelsOf(CImage* image)
{
    CImNavigator nav(image);
    return nav.IsValid() ? imagetest::RowPixels(nav) : std::vector<uint32_t>();
}

inline std::vector<uint32_t> StoredPixels(int32_t id, uint32_t count)
{
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < count; ++i)
        out.push_back(StoredPixel(id, i));
    return out;
}

// One stored entry of an image list.
struct IxImageEntry {
    int32_t number = 0;
    std::string name;
    uint32_t flags = 0;
};

inline void PutBE32(std::string& out, uint32_t v)
{
    PutBE16(out, v >> 16);
    PutBE16(out, v & 0xFFFF);
}

// The 40 bytes of one entry; a name of 32 characters fills the field without a NUL.
inline std::string IxImageEntryBytes(const IxImageEntry& entry)
{
    std::string out;
    PutBE32(out, uint32_t(entry.number));
    std::string name = entry.name.substr(0, 32);
    name.resize(32, '\0');
    out += name;
    PutBE32(out, entry.flags);
    return out;
}

inline std::string IxImageList(const std::vector<IxImageEntry>& entries, uint8_t platforms = 0)
{
    std::string out = ListHeader("ixim", 0, platforms);
    for (const IxImageEntry& entry : entries)
        out += IxImageEntryBytes(entry);
    return out;
}

} // namespace imagelist
