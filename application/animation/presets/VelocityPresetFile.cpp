/*
 * Resolves, opens, reads and writes the resource files that hold velocity curves. A name is
 * checked and resolved to a path, the path is opened as a resource environment, and each preset
 * then passes through a subscriber block on its way between that environment and a CAccelPreset.
 * Reading and writing apply the same usable-curve test, so a curve that would be refused on
 * reading is not stored. The functions keep no state between calls and report failure by result
 * code.
 */
#include "application/animation/presets/VelocityPresetFile.h"

#include "application/animation/engine/z3dCAccelEngine.h"
#include "application/animation/presets/AccelPreset.h"
#include "application/animation/presets/AccelRecord.h"
#include "application/scene/storage/ResourceBlock.h"
#include "framework/foundation/File.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/Subscriber.h"
#include "framework/windowing/application/Appl.h"
#include "platform/PosixFiles.h"

#include <algorithm>
#include <string_view>

namespace {

// A name below its folder: not empty, not absolute, no "." or ".." level; with oneLevel no "/".
bool StaysBelow(std::string_view name, bool oneLevel)
{
    if (name.empty() || name.front() == '/')
        return false;
    // Walks the name level by level. A trailing slash is refused too: for "a/" the second pass
    // starts at 2, equal to the size, and finds an empty level, which is why the loop condition
    // includes equality.
    size_t start = 0;
    while (start <= name.size()) {
        // Without a further slash find gives npos, and min turns that into the end of the name, so
        // the last level is checked like the others.
        const size_t end = std::min(name.find('/', start), name.size());
        const std::string_view level = name.substr(start, end - start);
        if (level.empty() || level == "." || level == "..")
            return false;
        if (end == name.size())
            return true;
        if (oneLevel)
            return false;
        start = end + 1;
    }
    return false;
}

} // namespace

int32_t ResolveVelocityPresetFile(const SVelocityPresetFiles& files, bool factory, CFileSp& spec)
{
    const std::string& file = factory ? files.factory : files.user;
    // Both names are checked before they are joined or any folder is made, so a bad name leaves
    // the disk untouched.
    if (!CAppl::appl_ || !StaysBelow(files.folder, false) || !StaysBelow(file, true))
        return kErrParam;
    const std::string path = files.folder + "/" + file;
    if (factory)
        return CAppl::appl_->ResolveDataRelative(path.c_str(), spec);
    CFileSp folder;
    if (const int32_t code = CAppl::appl_->ResolvePersRelative(files.folder.c_str(), folder);
        code != kErrNone)
        return code;
    // The folder is made on each resolve of the user's file, even when the caller only means to
    // read it.
    if (const int r = px::MakeFolders(folder.Name(), 0700); r != 0)
        return PelixWinE_(r);
    return CAppl::appl_->ResolvePersRelative(path.c_str(), spec);
}

int32_t OpenVelocityPresetEnv(const CFileSp& spec, int32_t permission, std::unique_ptr<CResourceEnv>& env)
{
    const auto perm = CFile::EPermission(permission);
    env.reset();
    if (const int32_t code = PoolCreateOwned(env, spec, perm, CResourceEnv::DefFormat(),
            kVelocityPresetCreator, kVelocityPresetFileType, nullptr, CSpoolSys::kSortByAccess, true,
            CSpoolSys::DefaultMRCF(), CSpoolSys::kDefaultRecoveryPriority, perm == CFile::kPermRead);
        code != kErrNone)
        return code;
    // The environment can be constructed and still be invalid. Its error is fetched before the
    // reset destroys it, and an invalid environment that reports no error still gives
    // kErrCreation.
    if (env->IsValid())
        return kErrNone;
    const int32_t code = env->ResResult();
    env.reset();
    return code != kErrNone ? PelixError_(code) : kErrCreation;
}

int32_t OpenVelocityPresetFile(
    std::unique_ptr<CResourceEnv>& env, const SVelocityPresetFiles& files, bool factory)
{
    env.reset();
    CFileSp spec;
    if (const int32_t code = ResolveVelocityPresetFile(files, factory, spec); code != kErrNone)
        return code;
    // Any code but kErrNone from Exists is reported as a missing file, before an environment is
    // made for it.
    if (CFile(spec).Exists() != kErrNone)
        return kErrFileNotFound;
    return OpenVelocityPresetEnv(spec, CFile::kPermRead, env);
}

int32_t ReadVelocityPreset(CResourceEnv* env, CSubscriber& block, const CResRef& reference,
    CAccelPreset& entry, int32_t& index, CAccelRecord::SFault* fault)
{
    if (const int32_t code = ReadResourceBlock(env, &block, reference); code != kErrNone)
        return code;
    // The record is decoded into a curve of its own, so a failure in any step below leaves the
    // entry's present curve in place.
    std::unique_ptr<z3dCAccelEngine> curve;
    if (PoolCreateOwned(curve) != kErrNone || !curve->IsValid())
        return kErrMemory;
    if (!block.Hold())
        return PelixError_(block.SmResult());
    SHeldBlock held {&block};
    CAccelRecord::SHead head;
    const auto* bytes = reinterpret_cast<const uint8_t*>(block.Get());
    if (const int32_t code = CAccelRecord::Get(bytes, block.Size(), false, *curve, head, fault);
        code != kErrNone)
        return code;
    // A record can decode well and still hold a curve that cannot serve as a preset, so this is a
    // second test with its own fault reason.
    if (!CAccelRecord::IsUsableCurve(*curve)) {
        if (fault != nullptr)
            *fault = {CAccelRecord::SFault::kNotFromZeroToOne, 0};
        return kErrInvalidFormat;
    }
    // Nothing below can fail. The entry owns its curve through a plain pointer, so the old one is
    // deleted before the new one is handed over; kUsed is set whatever flags the record carries.
    delete entry.curve;
    entry.curve = curve.release();
    entry.flags = head.flags | CAccelPreset::kUsed;
    index = head.index;
    return kErrNone;
}

int32_t WriteVelocityPreset(
    CResourceEnv* env, CSubscriber& block, const CResRef& reference, const CAccelPreset& entry, int32_t index)
{
    if (!env || !entry.curve || !CAccelRecord::IsUsableCurve(*entry.curve))
        return kErrParam;
    // The size is compared in 64 bits before the cast, as a larger one would wrap to a block too
    // small for Put.
    const uint64_t size = CAccelRecord::Size(entry.curve->PointCount());
    if (size > UINT32_MAX || !block.Resize(uint32_t(size)) || !block.Hold())
        return kErrMemory;
    CAccelRecord::Put(reinterpret_cast<uint8_t*>(block.Get()), entry.curve, {entry.flags, index});
    // The block must be unheld again before it is handed on to be written.
    block.Release(true);
    return WriteResourceBlock(env, &block, reference);
}
