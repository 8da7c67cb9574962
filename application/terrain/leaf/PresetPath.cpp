/*
 * Turns a bare preset name into a file under "presets/" and moves whole files between disk and a
 * memory block. Reading resolves the name itself, while writing takes a spec the caller has
 * already resolved. A transfer that does not cover the full size counts as a failure.
 */
#include "application/terrain/leaf/PresetPath.h"

#include "framework/foundation/ApplCore.h"
#include "framework/foundation/File.h"
#include "framework/foundation/ResultCodes.h"

#include <cstring>
#include <string>

int32_t ResolvePresetPath(const char* fileName, CFileSp& spec)
{
    // Null and empty names are refused too, and so is a name such as "a..b".
    if (!fileName || !*fileName || std::strchr(fileName, '/') || std::strchr(fileName, '\\')
        || std::strstr(fileName, ".."))
        return kErrInvalidPath;
    if (!CApplCore::appl_)
        return kErrNotFound;
    return CApplCore::appl_->ResolveApplRelative((std::string("presets/") + fileName).c_str(), spec);
}

int32_t ReadPresetFile(const char* fileName, CMemBlock& block)
{
    CFileSp spec;
    if (const int32_t code = ResolvePresetPath(fileName, spec); code != kErrNone)
        return code;
    CFile file(spec);
    if (const int32_t code = file.Open(CFile::kPermRead); code != kErrNone)
        return code;
    uint32_t size = 0;
    int32_t code = file.GetFSize(size);
    if (code == kErrNone && !block.Resize(size, false))
        code = kErrMemory;
    // Read may change count, so a short read that reports no error still ends as kErrEndOfFile.
    uint32_t count = size;
    if (code == kErrNone)
        code = file.Read(count, block);
    static_cast<void>(file.Close());
    if (code == kErrNone && count != size)
        code = kErrEndOfFile;
    return code;
}

int32_t WritePresetFile(const CFileSp& spec, const char* type, const CMemBlock& block, uint32_t size)
{
    CFile file(spec);
    int32_t code = file.Open(CFile::kPermReadWrite);
    if (code == kErrFileNotFound) {
        code = file.Create("Tel6", type);
        if (code == kErrNone)
            code = file.Open(CFile::kPermReadWrite);
    }
    if (code != kErrNone)
        return code;
    uint32_t count = size;
    code = file.Write(count, block);
    if (code == kErrNone && count != size)
        code = kErrDiskFull;
    // Cuts the tail of a longer older file: 96 new bytes over 184 would otherwise leave 88 stale
    // ones.
    if (code == kErrNone)
        code = file.SetSize(size);
    // Closes after a failed write too; that earlier error outranks the one from Close.
    const int32_t closed = file.Close();
    return code != kErrNone ? code : closed;
}
