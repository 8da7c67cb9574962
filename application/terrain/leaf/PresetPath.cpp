#include "application/terrain/leaf/PresetPath.h"

#include "framework/foundation/ApplCore.h"
#include "framework/foundation/ResultCodes.h"

#include <cstring>
#include <string>

int32_t ResolvePresetPath(const char* fileName, CFileSp& spec)
{
    if (!fileName || !*fileName || std::strchr(fileName, '/') || std::strchr(fileName, '\\')
        || std::strstr(fileName, ".."))
        return kErrInvalidPath;
    if (!CApplCore::appl_)
        return kErrNotFound;
    return CApplCore::appl_->ResolveApplRelative((std::string("presets/") + fileName).c_str(), spec);
}
