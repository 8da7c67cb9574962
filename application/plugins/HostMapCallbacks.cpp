#include "application/plugins/HostMapCallbacks.h"

#include "application/plugins/HostCallbackChecks.h"
#include "application/plugins/HostPictureCallbacks.h"
#include "application/scene/objects/3dObject.h"
#include "application/shell/PaletteManager.h"
#include "framework/foundation/ResultCodes.h"

#include <cstdio>
#include <string>

using namespace hostcb;

namespace {

constexpr int32_t kDescriptorChannels[QV_MAP_COUNT] = {0, 1, 2, 4, 5, 6, 7, 8, 9, 10};

// An object of the current document window: 10008 for null or one that is not.
int32_t MapObject(void* handle, C3dObject*& object)
{
    object = nullptr;
    CDocWindow* window = CurrentDocWindow();
    if (handle == nullptr || window == nullptr)
        return QV_RESULT_NO_OBJECT;
    if (!OnMainThread())
        return QV_RESULT_STATUS;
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
    if (name.size() < ending.size() || name.compare(name.size() - ending.size(), ending.size(), ending) != 0)
        name += ending;
    return name;
}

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
    C3dObject::SChannelMap channels[C3dObject::kChannelCount];
    if (object->MapChannels(channels) != kErrNone)
        return QV_RESULT_FAILED;
    for (int32_t i = 0; i < QV_MAP_COUNT; ++i) {
        const C3dObject::SChannelMap& c = channels[kDescriptorChannels[i]];
        maps[i].picture.valid = c.hasMap;
        maps[i].picture.width = c.width;
        maps[i].picture.height = c.height;
    }
    return QV_RESULT_OK;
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
    if (object->MapChannelNames(channels, baseName, &height) != kErrNone)
        return QV_RESULT_FAILED;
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
    folder = slash != std::string::npos ? folder.substr(0, slash + 1) : std::string();
    for (int32_t i = 0; i <= QV_MAP_COUNT; ++i) {
        const QVMapDescriptor* map = i < QV_MAP_COUNT ? &maps[i] : heightMap;
        if (map == nullptr || map->picture.valid == 0)
            continue;
        const std::string path = folder + FileName(*map);
        if (const int32_t code = SaveMapPicture(map, path.c_str()); code != QV_RESULT_OK)
            return code;
    }
    return QV_RESULT_OK;
}

} // extern "C"

} // namespace

void FillMapCallbacks(QVHostCallbacks& block)
{
    QVHostCallback* s = block.slot;
    s[146] = Slot(&GetObjectMapSizes);
    s[148] = Slot(&GetMapFileNames);
    s[150] = Slot(&SaveObjectMaps);
}
