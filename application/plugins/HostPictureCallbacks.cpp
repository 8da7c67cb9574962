/*
 * Gives plug-ins access to the global picture list: a file or a size becomes a listed picture, and
 * the filled QVPictureRecord carries its address as the handle for later calls. A handle that
 * comes back is looked up in the list before it is cast. Pixel addresses are handed out through
 * HoldListPicture, which notes held pictures in s_locked, and deletion drops that hold before the
 * picture leaves the list. Texturing a material wraps a listed picture in a new CPictTexture. The
 * functions after the anonymous namespace do the work of slots 149 and 151 and share the same list
 * and lock state.
 */
#include "application/plugins/HostPictureCallbacks.h"

#include "application/files/imio/ImIO.h"
#include "application/materials/material/3dMaterial.h"
#include "application/materials/picture/3dCImage.h"
#include "application/materials/picture/PictTexture.h"
#include "application/math/RotationConversions.h"
#include "application/plugins/HostCallbackChecks.h"
#include "application/scene/objects/3dObject.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/Rand15.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/spool/IntlSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace hostcb;

namespace {

constexpr const char* kNewPictureName = "Texture Image %ld";
constexpr const char* kDefaultMapExtension = ".bmp";
constexpr uint32_t kOpaque = 0xff000000u;

// The material channels a mapping's channel mask names, by mask bit.
struct SMaskChannel {
    int32_t bit;
    int32_t channel;
};
// A mask may name several channels at once: 0x5 holds bits 0x1 and 0x4 and so reaches channels 6
// and 5. Bit 0x100 has no row, so it selects nothing.
constexpr SMaskChannel kMaskChannels[] = {{0x1, 6}, {0x2, 1}, {0x4, 5}, {0x8, 0}, {0x10, 7}, {0x20, 2},
    {0x40, 8}, {0x80, 4}, {0x200, 3}, {0x400, 9}, {0x800, 11}, {0x1000, 10}};
// The blend modes of the mask, the first one set is the channels' mode word.
constexpr uint32_t kMaskModes[] = {0x10000000u, 0x20000000u, 0x40000000u, 0x80000000u};
// A picture on the transparency channel marks the material.
constexpr int32_t kTransparencyBit = 0x40;
constexpr uint32_t kTransparencyMapped = 0x8;

// The pictures plug-ins hold through LockPicture.
std::vector<C3dCImage*> s_locked;

// Returns the first entry whose name matches exactly, case included. Entries without a picture are
// skipped, and a missing list counts as no match.
C3dCImage* FindByName(const char* name)
{
    const CPictTexture::CImageList* list = CPictTexture::CImageList::Global();
    for (uint32_t i = 0; list != nullptr && i < list->Count(); ++i)
        if (C3dCImage* picture = (*list)[i].picture;
            picture != nullptr && std::strcmp(picture->PictureName(), name) == 0)
            return picture;
    return nullptr;
}

// Compares addresses only and never reads through the handle, so it can be asked about a handle
// whose picture is already gone. Callers rule out null first, because an entry without a picture
// would match it.
bool InList(const void* handle)
{
    const CPictTexture::CImageList* list = CPictTexture::CImageList::Global();
    for (uint32_t i = 0; list != nullptr && i < list->Count(); ++i)
        if ((*list)[i].picture == handle)
            return true;
    return false;
}

void FillRecord(C3dCImage& picture, QVPictureRecord& record)
{
    record.valid = 1;
    record.width = int32_t(picture.UnitsPerRow());
    record.height = int32_t(picture.TotalRows());
    // The address stays null even if the picture is already held; a plug-in gets it from
    // LockPicture.
    record.pixels = nullptr;
    record.picture = &picture;
    // A name longer than the record's field is cut to fit and still terminated.
    std::snprintf(record.name, sizeof record.name, "%s", picture.PictureName());
}

int32_t ReadResult(int32_t code)
{
    switch (code) {
    case kErrMemory:
        return QV_RESULT_MEMORY;
    case kErrFileNotFound:
        return QV_RESULT_NOT_FOUND;
    case kErrDamagedMedia:
        return QV_RESULT_DAMAGED_MEDIA;
    case kErrCancelled:
        return QV_RESULT_CANCELLED;
    // Also reached with kErrNone, when the loader reported success but gave no image.
    default:
        return QV_RESULT_FAILED;
    }
}

// The file's name without folder and extension.
std::string BaseName(const char* path)
{
    std::string name = path;
    // The folder goes first, so a dot in a folder name cannot be taken for the extension.
    // "/maps/brick.old.png" becomes "brick.old.png" and then "brick.old".
    if (const size_t slash = name.find_last_of('/'); slash != std::string::npos)
        name.erase(0, slash + 1);
    // A dot in first place is kept, otherwise a name such as ".png" would end up empty.
    if (const size_t dot = name.find_last_of('.'); dot != std::string::npos && dot != 0)
        name.erase(dot);
    return name;
}

// Whether any of up to kAlphaProbes positions drawn from the program's generator has alpha.
bool ProbeAlpha(CImNavigator& image, uint32_t width, uint32_t height)
{
    const uint64_t pixels = uint64_t(width) * height;
    const uint64_t probes = std::min<uint64_t>(kAlphaProbes, pixels);
    for (uint64_t i = 0; i < probes; ++i) {
        // Up to kAlphaProbes pixels are checked one by one in order. Beyond that, two 15-bit draws
        // make a 30-bit number that is reduced to a pixel position; positions may repeat, and the
        // program's shared generator moves on.
        const uint64_t at = pixels <= kAlphaProbes
            ? i
            : (uint64_t(CRand15::gs.Next()) << 15 | uint64_t(CRand15::gs.Next())) % pixels;
        // The position splits into row and column: in an image 200 wide, position 450 is row 2,
        // column 50.
        if ((image.Row(uint32_t(at / width))[at % width].Get() & kOpaque) != 0)
            return true;
    }
    return false;
}

// A new picture of the list filled from image, alpha made opaque when no probe found any.
int32_t AddLoaded(CImage& image, const std::string& name, C3dCImage*& out)
{
    out = nullptr;
    CPictTexture::CImageList* list = CPictTexture::CImageList::Global();
    const uint32_t width = image.UnitsPerRow();
    const uint32_t height = image.TotalRows();
    C3dCImage* made = nullptr;
    if (list == nullptr || width == 0 || height == 0)
        return QV_RESULT_FAILED;
    // From here on the list has the new picture, so a later failure has to remove it again.
    if (list->AddImage(made, width, height) != kErrNone)
        return QV_RESULT_MEMORY;
    // The inner block ends both navigators before the picture goes on to EnsureTwoImageRows or
    // Remove.
    bool copied = false;
    {
        const CiRect area = image.TotalArea();
        const CiRect to = made->TotalArea();
        CImNavigator from(&image, &area);
        CImNavigator into(made, &to, {.changed = true, .write = true});
        if (from.IsValid() && into.IsValid()) {
            // The mask is OR-ed into each pixel: without alpha 0x00123456 becomes 0xff123456,
            // while a mask of 0 copies pixels unchanged. One probe with any alpha is enough to
            // keep the image's own alpha throughout.
            const uint32_t alpha = ProbeAlpha(from, width, height) ? 0 : kOpaque;
            for (uint32_t y = 0; y < height; ++y) {
                const CImVector* source = from.Row(y);
                CImVector* target = into.Row(y);
                for (uint32_t x = 0; x < width; ++x)
                    target[x] = source[x].Get() | alpha;
            }
            copied = true;
        }
    }
    // The picture is usable only with its pixels, its rows and its name in place; if one is
    // missing it leaves the list, and out stays null.
    if (!copied || !EnsureTwoImageRows(*made) || made->SetPictureName(name.c_str()) != kErrNone) {
        static_cast<void>(list->Remove(made));
        return QV_RESULT_MEMORY;
    }
    out = made;
    return QV_RESULT_OK;
}

// Common entry check of the lock callbacks. The document is tested first, then the record, then
// the handle, and picture is set only on QV_RESULT_OK.
int32_t PictureOf(void* document, QVPictureRecord* record, C3dCImage*& picture)
{
    CDocWindow* window = nullptr;
    picture = nullptr;
    if (const int32_t code = Window(document, window); code != QV_RESULT_OK)
        return code;
    if (record == nullptr)
        return QV_RESULT_NULL_POINTER;
    if (record->picture == nullptr || !InList(record->picture))
        return QV_RESULT_STATUS;
    picture = static_cast<C3dCImage*>(record->picture);
    return QV_RESULT_OK;
}

// Does nothing for a picture that is not held, so deletion can call it without asking first. Holds
// are not counted: one call ends the hold however often LockPicture was called.
void Unlock(C3dCImage* picture)
{
    const auto at = std::find(s_locked.begin(), s_locked.end(), picture);
    if (at == s_locked.end())
        return;
    s_locked.erase(at);
    picture->Release(true);
}

extern "C" {

int32_t LoadPicture(void* document, const char* path, QVPictureRecord* record)
{
    CDocWindow* window = nullptr;
    if (const int32_t code = Window(document, window); code != QV_RESULT_OK)
        return code;
    if (path == nullptr)
        return QV_RESULT_NULL_POINTER;
    if (record == nullptr)
        return QV_RESULT_NULL_LAST;
    // File names are UTF-8; picture names are in the system encoding.
    char converted[QV_NAME_SIZE] = {};
    CIntlSupport::Utf8ToSys(converted, sizeof converted, BaseName(path).c_str());
    const std::string name = converted;
    // The name alone decides, before the file is opened. "/a/wood.png" and "/b/wood.jpg" both give
    // "wood", so the second call returns the picture made by the first.
    if (C3dCImage* known = FindByName(name.c_str()); known != nullptr) {
        FillRecord(*known, *record);
        return QV_RESULT_OK;
    }
    CImage* loaded = nullptr;
    // The loader may leave an image behind even when it reports an error, hence the delete, which
    // does nothing on null.
    if (const int32_t code = imIO::LoadImageA(CFileSp(path), loaded); code != kErrNone || loaded == nullptr) {
        delete loaded;
        return ReadResult(code);
    }
    // AddLoaded copies the pixels, so the loaded image is freed on every path from here.
    const std::unique_ptr<CImage> owned(loaded);
    C3dCImage* picture = nullptr;
    if (const int32_t code = AddLoaded(*loaded, name, picture); code != QV_RESULT_OK)
        return code;
    FillRecord(*picture, *record);
    return QV_RESULT_OK;
}

int32_t NewPicture(void* document, const char* name, QVPictureRecord* record)
{
    CDocWindow* window = nullptr;
    if (const int32_t code = Window(document, window); code != QV_RESULT_OK)
        return code;
    if (record == nullptr)
        return QV_RESULT_NULL_LAST;
    // For a name already in the list, the requested size is neither checked nor used; the record
    // comes back with the existing picture's size.
    if (name != nullptr && name[0] != 0)
        if (C3dCImage* known = FindByName(name); known != nullptr) {
            FillRecord(*known, *record);
            return QV_RESULT_OK;
        }
    if (record->width <= 0 || record->height <= 0)
        return QV_RESULT_BAD_SIZE;
    // Declared outside the block below because name may point into it until SetPictureName has
    // run.
    char numbered[QV_NAME_SIZE] = {};
    if (name == nullptr || name[0] == 0) {
        // Takes the lowest free number: with "Texture Image 1" and "Texture Image 3" in the list,
        // the new picture becomes "Texture Image 2".
        for (long n = 1;; ++n) {
            std::snprintf(numbered, sizeof numbered, kNewPictureName, n);
            if (FindByName(numbered) == nullptr)
                break;
        }
        name = numbered;
    }
    CPictTexture::CImageList* list = CPictTexture::CImageList::Global();
    C3dCImage* made = nullptr;
    if (list == nullptr
        || list->AddImage(made, uint32_t(record->width), uint32_t(record->height)) != kErrNone)
        return QV_RESULT_MEMORY;
    if (made->SetPictureName(name) != kErrNone) {
        static_cast<void>(list->Remove(made));
        return QV_RESULT_FAILED;
    }
    FillRecord(*made, *record);
    return QV_RESULT_OK;
}

int32_t DeletePicture(void* document, QVPictureRecord* record)
{
    CDocWindow* window = nullptr;
    if (const int32_t code = Window(document, window); code != QV_RESULT_OK)
        return code;
    if (record == nullptr || record->picture == nullptr)
        return QV_RESULT_STATUS;
    if (!InList(record->picture))
        return QV_RESULT_NOT_FOUND;
    auto* picture = static_cast<C3dCImage*>(record->picture);
    // The hold must end before Remove, or s_locked would keep the address of a picture no longer
    // in the list.
    Unlock(picture);
    static_cast<void>(CPictTexture::CImageList::Global()->Remove(picture));
    // Clearing the record keeps the plug-in from passing the old handle again; valid, size and
    // name stay as they were.
    record->pixels = nullptr;
    record->picture = nullptr;
    return QV_RESULT_OK;
}

int32_t ApplyPictureToMaterial(
    void* document, void* handle, QVPictureRecord* record, const QVPictureMapping* mapping)
{
    CDocWindow* window = nullptr;
    C3dObject* object = nullptr;
    if (const int32_t code = WindowObject(document, handle, window, object); code != QV_RESULT_OK)
        return code;
    if (record == nullptr)
        return QV_RESULT_NULL_POINTER;
    if (mapping == nullptr)
        return QV_RESULT_NULL_LAST;
    C3dMaterial* material = object->Material();
    if (material == nullptr || !material->IsValid() || record->picture == nullptr || !InList(record->picture))
        return QV_RESULT_STATUS;
    const auto mask = uint32_t(mapping->channelMask);
    // The lowest mode bit wins: mask 0x30000001 gives mode 0x10000000. A mask without a mode bit
    // fails here, before a texture exists or the material is touched.
    const uint32_t* mode = std::find_if(
        std::begin(kMaskModes), std::end(kMaskModes), [mask](uint32_t m) { return (mask & m) != 0; });
    if (mode == std::end(kMaskModes))
        return QV_RESULT_FAILED;
    CPictTexture* texture = nullptr;
    if (const int32_t code = CPictTexture::CreateForImage(texture, static_cast<C3dCImage*>(record->picture));
        code != kErrNone || texture == nullptr || !texture->IsValid()) {
        // A texture can exist and still be invalid, so it is deleted on this path too.
        delete texture;
        return code == kErrMemory      ? QV_RESULT_MEMORY
            : code == kErrFileNotFound ? QV_RESULT_NOT_FOUND
            : code == kErrDamagedMedia ? QV_RESULT_DAMAGED_MEDIA
                                       : QV_RESULT_FAILED;
    }
    texture->SetMapping({uint32_t(mapping->kind), uint32_t(mapping->flags)});
    C3dQuaternion turn;
    EulerToQuaternion(C3dVector {mapping->rotation[0], mapping->rotation[1], mapping->rotation[2]}, turn);
    z3dCQuatL rotation;
    rotation.x = turn.x;
    rotation.y = turn.y;
    rotation.z = turn.z;
    rotation.w = turn.w;
    texture->SetRotation(rotation);
    // The twelve words are the scale and the offset, three doubles each.
    double values[6] = {};
    static_assert(sizeof values == sizeof mapping->values);
    // Copied as bytes because the mapping stores the doubles as words, which need not be aligned
    // for double access.
    std::memcpy(values, mapping->values, sizeof values);
    texture->SetScale({values[0], values[1], values[2]});
    texture->SetOffset({values[3], values[4], values[5]});
    bool used = false;
    for (const SMaskChannel& c : kMaskChannels) {
        if ((mask & uint32_t(c.bit)) == 0)
            continue;
        C3dMaterial::SComponentSlots& slots = material->Component(c.channel);
        // The channel's slots are emptied first, so the new picture in slot 0 replaces the former
        // textures instead of joining them.
        for (int32_t slot = 0; slot < C3dMaterial::kSlots; ++slot)
            C3dMaterial::SetTexture(slots, nullptr, slot);
        slots.mode = *mode;
        // The selected channels share this one texture object.
        C3dMaterial::SetTexture(slots, texture, 0);
        used = true;
        if (c.bit == kTransparencyBit)
            material->SetFlags(kTransparencyMapped, true);
    }
    // Happens when the mask has a mode but no known channel, such as 0x10000100. The call still
    // returns QV_RESULT_OK, with the channels unchanged.
    if (!used)
        delete texture;
    // Both updates run once, after the last slot has changed.
    material->UpdateTextureFlag();
    material->RebuildTextureCache();
    return QV_RESULT_OK;
}

int32_t LockPicture(void* document, QVPictureRecord* record)
{
    C3dCImage* picture = nullptr;
    if (const int32_t code = PictureOf(document, record, picture); code != QV_RESULT_OK)
        return code;
    return HoldListPicture(*picture, *record);
}

int32_t UnlockPicture(void* document, QVPictureRecord* record)
{
    C3dCImage* picture = nullptr;
    if (const int32_t code = PictureOf(document, record, picture); code != QV_RESULT_OK)
        return code;
    // Unlocking a picture that is not held also succeeds, and the record's pixel address is
    // cleared either way.
    Unlock(picture);
    record->pixels = nullptr;
    return QV_RESULT_OK;
}

int32_t ReleaseObjectMaps(QVMapDescriptor* maps, QVMapDescriptor* heightMap)
{
    return ReleaseMapPictures(maps, heightMap);
}

int32_t SaveMapImage(const QVMapDescriptor* map, const char* path)
{
    return SaveMapPicture(map, path);
}

} // extern "C"

} // namespace

void FillPictureCallbacks(QVHostCallbacks& block)
{
    // Only the slots assigned here are written; 146 to 148 and 150 keep what the block already
    // holds.
    QVHostCallback* s = block.slot;
    s[140] = Slot(&LoadPicture);
    s[141] = Slot(&NewPicture);
    s[142] = Slot(&DeletePicture);
    s[143] = Slot(&ApplyPictureToMaterial);
    s[144] = Slot(&LockPicture);
    s[145] = Slot(&UnlockPicture);
    s[149] = Slot(&ReleaseObjectMaps);
    s[151] = Slot(&SaveMapImage);
}

int32_t ReleaseMapPictures(QVMapDescriptor* maps, QVMapDescriptor* heightMap)
{
    if (maps == nullptr)
        return QV_RESULT_NULL_POINTER;
    CPictTexture::CImageList* list = CPictTexture::CImageList::Global();
    // The index one past the last map stands for the height map, so maps must point to
    // QV_MAP_COUNT descriptors while heightMap may be null.
    for (int32_t i = 0; i <= QV_MAP_COUNT; ++i) {
        QVPictureRecord* record = i < QV_MAP_COUNT ? &maps[i].picture
            : heightMap != nullptr                 ? &heightMap->picture
                                                   : nullptr;
        if (record == nullptr || record->picture == nullptr)
            continue;
        // Two descriptors may share a picture: the first removes it, the second no longer finds it
        // in the list and only has its record cleared.
        if (InList(record->picture)) {
            auto* picture = static_cast<C3dCImage*>(record->picture);
            Unlock(picture);
            static_cast<void>(list->Remove(picture));
        }
        record->pixels = nullptr;
        record->picture = nullptr;
    }
    return QV_RESULT_OK;
}

bool IsListPicture(const void* handle)
{
    // Null is refused first, since InList would match it with an entry that has no picture.
    return handle != nullptr && InList(handle);
}

int32_t AddListPicture(CImage& image, const char* name, C3dCImage*& out)
{
    return AddLoaded(image, name, out);
}

int32_t HoldListPicture(C3dCImage& picture, QVPictureRecord& record)
{
    // A picture is held once, however often it is locked, which matches the single Release in
    // Unlock. If Hold fails, the record is left untouched.
    if (std::find(s_locked.begin(), s_locked.end(), &picture) == s_locked.end()) {
        if (!picture.Hold())
            return QV_RESULT_MEMORY;
        s_locked.push_back(&picture);
    }
    record.valid = 1;
    record.width = int32_t(picture.UnitsPerRow());
    record.height = int32_t(picture.TotalRows());
    record.pixels = picture.Get();
    record.picture = &picture;
    return QV_RESULT_OK;
}

const char* MapExtension(const QVMapDescriptor& map, char (&out)[QV_FORMAT_EXTENSION_SIZE + 1])
{
    // The precision limits the read to the field, so an extension that fills it without a
    // terminator is still copied correctly. The result is out itself, which the caller must keep
    // alive.
    if (map.extension[0] == 0)
        std::snprintf(out, sizeof out, "%s", kDefaultMapExtension);
    else
        std::snprintf(out, sizeof out, "%.*s", int(sizeof map.extension), map.extension);
    return out;
}

int32_t SaveMapPicture(const QVMapDescriptor* map, const char* path)
{
    if (map == nullptr)
        return QV_RESULT_NULL_POINTER;
    if (path == nullptr)
        return QV_RESULT_NULL_LAST;
    if (map->picture.picture == nullptr || !InList(map->picture.picture))
        return QV_RESULT_STATUS;
    // Without an extension of its own the map is saved in the default format, and its saveOption
    // is replaced by 0.
    const bool plain = map->extension[0] == 0;
    char extension[QV_FORMAT_EXTENSION_SIZE + 1] = {};
    MapExtension(*map, extension);
    const int32_t code = imIO::SaveImage(CFileSp(path), static_cast<C3dCImage*>(map->picture.picture),
        extension, plain ? 0 : map->saveOption, nullptr);
    switch (code) {
    case kErrNone:
        return QV_RESULT_OK;
    case kErrMemory:
        return QV_RESULT_MEMORY;
    case kErrDamagedMedia:
    // A full disk and damaged media give the plug-in the same code.
    case kErrDiskFull:
        return QV_RESULT_DAMAGED_MEDIA;
    default:
        return QV_RESULT_FAILED;
    }
}
