/*
 * Answers a plug-in's questions about an object's channel maps: which exist and how large they
 * are, the rendering, the file names and the writing to disk. The calls exchange an array of
 * QV_MAP_COUNT descriptors and keep their state in picture.valid, which marks a wanted map on the
 * way in, is cleared when rendering starts and belongs to the held picture afterwards. The object
 * numbers its maps by channel, so kDescriptorChannels translates between the two orders wherever
 * both tables meet. Saving needs no object: it works from the names and valid bytes in the
 * descriptors, which must be filled in beforehand.
 */
#include "application/plugins/HostMapCallbacks.h"

#include "application/materials/picture/3dCImage.h"
#include "application/plugins/HostCallbackChecks.h"
#include "application/plugins/HostPictureCallbacks.h"
#include "application/plugins/PluginProgress.h"
#include "application/scene/objects/3dObject.h"
#include "application/shell/PaletteManager.h"
#include "application/terrain/heightfield/3dHeightField.h"
#include "framework/foundation/ResultCodes.h"

#include <cstdio>
#include <memory>
#include <string>

using namespace hostcb;

namespace {

// Channel 3 has no descriptor, so from position 3 on the channel is one above the position:
// descriptor 3 is channel 4 and descriptor 9 is channel 10. Tables indexed through this one must
// therefore reach index 10, not just hold ten entries.
constexpr int32_t kDescriptorChannels[QV_MAP_COUNT] = {0, 1, 2, 4, 5, 6, 7, 8, 9, 10};
// The render option bits a map request takes.
constexpr uint32_t kRequestOptions = 0x3;

using SRequest = C3dHeightField::SChannelRequest;

// A wanted map becomes a request of its size; its valid byte is cleared until the map is made.
void Request(QVMapDescriptor& map, SRequest& request)
{
    if (map.picture.valid == 0)
        return;
    map.picture.valid = 0;
    request.requested = 1;
    request.width = map.picture.width;
    request.height = map.picture.height;
    // Other option bits are dropped: 0x7 is passed on as 0x3.
    request.flags = uint32_t(map.renderOptions) & kRequestOptions;
}

// Terrains bake their maps; other objects make none.
int32_t RenderMaps(C3dObject& object, SRequest* table, int32_t option, SRequest* height)
{
    // The height map's request lies outside the channel table, so it can be the only one asked
    // for.
    bool asked = height != nullptr && height->requested != 0;
    for (uint32_t i = 0; i < C3dObject::kChannelCount; ++i)
        asked = asked || table[i].requested != 0;
    // Having nothing to do is success without images, and the descriptors then keep the cleared
    // valid byte. The terrain test also has to come before the downcast below.
    if (!asked || !IsTerrain(object))
        return kErrNone;
    return static_cast<C3dHeightField&>(object).RenderChannelMap(table, option, height);
}

// The made map as a held picture of the list named name, described by map.
int32_t TakeMap(SRequest& request, const char* name, QVMapDescriptor& map)
{
    // Takes over the image at once, so it is freed on each way out, also when adding or holding
    // the picture fails. The request's pointer is cleared to leave a single owner.
    const std::unique_ptr<CImage> image(request.image);
    request.image = nullptr;
    // No image means the map was not wanted or not made; the descriptor stays as Request left it.
    if (!image)
        return QV_RESULT_OK;
    C3dCImage* picture = nullptr;
    if (const int32_t code = AddListPicture(*image, name, picture); code != QV_RESULT_OK)
        return code;
    return HoldListPicture(*picture, map.picture);
}

// An object of the current document window: 10008 for null or one that is not.
int32_t MapObject(void* handle, C3dObject*& object)
{
    object = nullptr;
    // No document is passed in, so the handle is looked up in whichever window is current.
    CDocWindow* window = CurrentDocWindow();
    if (handle == nullptr || window == nullptr)
        return QV_RESULT_NO_OBJECT;
    if (!OnMainThread())
        return QV_RESULT_STATUS;
    // The reason for a failed lookup is folded into the one code for no object.
    return Object(*window, handle, object) == QV_RESULT_OK ? QV_RESULT_OK : QV_RESULT_NO_OBJECT;
}

// The map's file name without folder, ending in the map's extension.
std::string FileName(const QVMapDescriptor& map)
{
    char extension[QV_FORMAT_EXTENSION_SIZE + 1] = {};
    const std::string ending = MapExtension(map, extension);
    std::string name = map.picture.name;
    if (const size_t slash = name.find_last_of('/'); slash != std::string::npos)
        name.erase(0, slash + 1);
    // With an ending of ".png", "maps/rock" becomes "rock.png" and "rock.png" stays as it is, so
    // an extension is not doubled.
    if (name.size() < ending.size() || name.compare(name.size() - ending.size(), ending.size(), ending) != 0)
        name += ending;
    return name;
}

// A name too long for the field is cut but still terminated. The cut can cost the extension, which
// FileName then appends again on saving.
void NameMap(QVMapDescriptor& map, const char* name)
{
    char extension[QV_FORMAT_EXTENSION_SIZE + 1] = {};
    std::snprintf(map.picture.name, sizeof map.picture.name, "%s%s", name, MapExtension(map, extension));
}

extern "C" {

int32_t GetObjectMapSizes(void* handle, QVMapDescriptor* maps)
{
    C3dObject* object = nullptr;
    if (const int32_t code = MapObject(handle, object); code != QV_RESULT_OK)
        return code;
    if (maps == nullptr)
        return QV_RESULT_NULL_POINTER;
    return ObjectMapSizes(*object, maps);
}

int32_t RenderObjectMaps(void* handle, QVMapDescriptor* maps, int32_t option, QVMapDescriptor* heightMap)
{
    C3dObject* object = nullptr;
    if (const int32_t code = MapObject(handle, object); code != QV_RESULT_OK)
        return code;
    if (maps == nullptr)
        return QV_RESULT_NULL_POINTER;
    SRequest table[C3dObject::kChannelCount];
    SRequest height;
    // Wanted maps are gathered first so that the object renders them in a single call.
    for (int32_t i = 0; i < QV_MAP_COUNT; ++i)
        Request(maps[i], table[kDescriptorChannels[i]]);
    if (heightMap != nullptr)
        Request(*heightMap, height);
    // Only a cancel is told apart; other render failures are reported as lack of memory. The valid
    // bytes are already cleared here, so no descriptor claims a picture after a failed render.
    if (const int32_t code = RenderMaps(*object, table, option, heightMap != nullptr ? &height : nullptr);
        code != kErrNone)
        return code == kErrCancelled ? QV_RESULT_CANCELLED : QV_RESULT_MEMORY;
    C3dObject::SChannelMap names[C3dObject::kChannelCount];
    C3dObject::SChannelMap heightName;
    // The names only label the pictures in the list, so a failure to supply them does not stop the
    // call.
    static_cast<void>(object->MapChannelNames(names, nullptr, &heightName));
    int32_t code = QV_RESULT_OK;
    for (int32_t i = 0; i < QV_MAP_COUNT; ++i) {
        const int32_t channel = kDescriptorChannels[i];
        // The loop goes on after a failure because TakeMap also frees the request's image; leaving
        // early would leak the remaining ones. The first failure is the code that is kept.
        if (const int32_t taken = TakeMap(table[channel], names[channel].name, maps[i]); code == QV_RESULT_OK)
            code = taken;
    }
    if (heightMap != nullptr)
        if (const int32_t taken = TakeMap(height, heightName.name, *heightMap); code == QV_RESULT_OK)
            code = taken;
    // Nothing half made stays with the plug-in.
    if (code != QV_RESULT_OK)
        static_cast<void>(ReleaseMapPictures(maps, heightMap));
    return code;
}

int32_t GetMapFileNames(
    void* handle, QVMapDescriptor* maps, int32_t, const char* baseName, QVMapDescriptor* heightMap)
{
    C3dObject* object = nullptr;
    if (const int32_t code = MapObject(handle, object); code != QV_RESULT_OK)
        return code;
    if (maps == nullptr)
        return QV_RESULT_NULL_POINTER;
    C3dObject::SChannelMap channels[C3dObject::kChannelCount];
    C3dObject::SChannelMap height;
    // Here the names are the result itself, so a failure is reported, unlike in RenderObjectMaps.
    if (object->MapChannelNames(channels, baseName, &height) != kErrNone)
        return QV_RESULT_FAILED;
    // The ten channel descriptors are named whether wanted or not; the height map is named only
    // when its valid byte is set.
    for (int32_t i = 0; i < QV_MAP_COUNT; ++i)
        NameMap(maps[i], channels[kDescriptorChannels[i]].name);
    if (heightMap != nullptr && heightMap->picture.valid != 0)
        NameMap(*heightMap, height.name);
    return QV_RESULT_OK;
}

int32_t SaveObjectMaps(const QVMapDescriptor* maps, const char* target, const QVMapDescriptor* heightMap)
{
    if (maps == nullptr)
        return QV_RESULT_NULL_POINTER;
    if (target == nullptr)
        return QV_RESULT_NULL_LAST;
    std::string folder = target;
    const size_t slash = folder.find_last_of('/');
    // Only the target's folder counts: "/out/scene.obj" gives "/out/", while "scene.obj" gives an
    // empty folder and so a bare file name as the path.
    folder = slash != std::string::npos ? folder.substr(0, slash + 1) : std::string();
    // Index QV_MAP_COUNT stands for the height map, which is why both loops run one step past the
    // array.
    const auto wanted = [&](int32_t i) {
        const QVMapDescriptor* map = i < QV_MAP_COUNT ? &maps[i] : heightMap;
        return map != nullptr && map->picture.valid != 0 ? map : nullptr;
    };
    int32_t total = 0;
    for (int32_t i = 0; i <= QV_MAP_COUNT; ++i)
        total += wanted(i) != nullptr ? 1 : 0;
    int32_t done = 0;
    for (int32_t i = 0; i <= QV_MAP_COUNT; ++i) {
        const QVMapDescriptor* map = wanted(i);
        if (map == nullptr)
            continue;
        // Progress is reported before each file with the number already written: three wanted maps
        // report 0, 1 and 2 of 3. An update that fails counts as a cancel, and files written up to
        // then stay.
        if (PluginProgressShown() && UpdatePluginProgress(nullptr, done, total) != kErrNone)
            return QV_RESULT_CANCELLED;
        ++done;
        const std::string path = folder + FileName(*map);
        if (const int32_t code = SaveMapPicture(map, path.c_str()); code != QV_RESULT_OK)
            return code;
    }
    return QV_RESULT_OK;
}

} // extern "C"

} // namespace

int32_t ObjectMapSizes(C3dObject& object, QVMapDescriptor* maps)
{
    C3dObject::SChannelMap channels[C3dObject::kChannelCount];
    if (object.MapChannels(channels) != kErrNone)
        return QV_RESULT_FAILED;
    // The ten descriptors are overwritten in these three fields only; their names and render
    // options stay.
    for (int32_t i = 0; i < QV_MAP_COUNT; ++i) {
        const C3dObject::SChannelMap& c = channels[kDescriptorChannels[i]];
        maps[i].picture.valid = c.hasMap;
        maps[i].picture.width = c.width;
        maps[i].picture.height = c.height;
    }
    return QV_RESULT_OK;
}

void FillMapCallbacks(QVHostCallbacks& block)
{
    // The index is what a plug-in calls by, so an entry must keep its number. Slot 149 is left as
    // it was.
    QVHostCallback* s = block.slot;
    s[146] = Slot(&GetObjectMapSizes);
    s[147] = Slot(&RenderObjectMaps);
    s[148] = Slot(&GetMapFileNames);
    s[150] = Slot(&SaveObjectMaps);
}
