// What the fuzz targets that read scene entries share: a scratch scene file in the run's folder, the
// storing of an input as one of its entries, and the reading and writing back of elements and tracks
// stored there.
#pragma once

#include "application/scene/elements/3dBase.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/scene/storage/TimelineResParms.h"
#include "framework/foundation/CmFile.h"
#include "framework/foundation/FileSp.h"
#include "framework/spool/ResEntry.h"
#include "framework/spool/ResRef.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SuCreation.h"
#include "framework/spool/SuParms.h"
#include "framework/spool/Subscriber.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace fuzz {

// The scene file of a run's inputs: made once in Folder() (after starting the framework as name)
// holding the entries named, one byte each, its bytes kept, and given them again before each input
// opens it, so that no input finds what an earlier one stored or the free blocks it left. Make it
// once a run.
class CScratchScene {
public:
    explicit CScratchScene(const char* name, std::vector<CResRef> entries = {})
        : m_started(StartInFolder(name) != nullptr)
        , m_entries(std::move(entries))
        , m_file(Folder() + "/scene.res", [this](const std::string& path) { return m_started && Make(path); })
    {
    }

    // The scene file with its first bytes, opened; null when a step fails.
    std::unique_ptr<CResourceEnv> Open() const
    {
        if (!m_file.IsValid())
            return nullptr;
        m_file.Reset();
        return Open(m_file.Path());
    }

private:
    static std::unique_ptr<CResourceEnv> Open(const std::string& path)
    {
        auto env = std::make_unique<CResourceEnv>(CFileSp(path.c_str()), CFile::kPermReadWrite,
            CResourceEnv::kDfFormat, nullptr, nullptr, nullptr, CSpoolSys::kSortByAccess, true,
            CSpoolSys::DefaultMRCF(), CSpoolSys::kDefaultRecoveryPriority, false);
        return env->IsValid() ? std::move(env) : nullptr;
    }
    bool Make(const std::string& path) const;

    bool m_started;
    std::vector<CResRef> m_entries;
    CKeptFile m_file;
};

// Stores size bytes as the scene's entry ref; false when it could not.
inline bool StoreEntry(CResourceEnv* env, const CResRef& ref, const void* bytes, size_t size)
{
    CSubscriber block(CSuCreation(CApplCore::appl_->SpoolEnv(), uint32_t(size)), CSuParms());
    if (!block.IsValid() || !block.Hold())
        return false;
    if (size != 0)
        std::memcpy(block.Get(), bytes, size);
    block.Release(true);
    const CSuParms parms(
        false, ref, CSmRef(), CSpoolMem::StorageP, CSpoolSys::SSCFProc, CSuParms::kDefaultPriority);
    return CResourceEnv::AddResource(env, &block, parms, true) == 0;
}

inline bool CScratchScene::Make(const std::string& path) const
{
    const std::unique_ptr<CResourceEnv> env = Open(path);
    if (!env)
        return false;
    const uint8_t placeholder = 0;
    for (const CResRef& ref : m_entries)
        if (!StoreEntry(env.get(), ref, &placeholder, 1))
            return false;
    return true;
}

// Gives the entry ref, which env holds, size bytes as its data, written straight into the file's
// entry; false when it could not. Cheaper than storing a new entry through a block, and the
// reader sees the same entry.
inline bool RewriteEntry(CResourceEnv* env, const CResRef& ref, const void* bytes, size_t size)
{
    CResEntry entry;
    CCmFile* storage = env->Storage();
    return env->GetResEntry(ref, entry) && storage != nullptr
        && storage->AllocateEntry(entry.DataR(), uint32_t(size)) == 0
        && (size == 0 || storage->WriteEntry(entry.DataR(), static_cast<const char*>(bytes)) == 0);
}

// What reading timeline from the entry reference of env through block works on.
inline CTimelineResParms TimelineParms(
    z3dCTimelineBase* timeline, CResourceEnv* env, CSubscriber* block, const CResRef& reference)
{
    CTimelineResParms parms;
    parms.timeline = timeline;
    parms.environment = env;
    parms.block = block;
    parms.reference = reference;
    return parms;
}

// Evaluates track before, at, between and far past its keys.
template<typename Track> void EvaluateAcross(Track& track)
{
    int32_t changed = 0;
    for (double time : {-1.0, 0.0, 0.5, 1.5, 1e9})
        static_cast<void>(track.Evaluate(time, changed));
}

// Writes the timeline that parms read back, as the entry output through a fresh block, with
// write(CTimelineResParms&).
template<typename Write>
void WriteTimelineBack(CResourceEnv* env, const CTimelineResParms& parms, const CResRef& output, Write write)
{
    CSubscriber writeBlock(CSuCreation(env, 0));
    CTimelineResParms out = parms;
    out.block = &writeBlock;
    out.reference = output;
    static_cast<void>(write(out));
}

// The entries ReadElementWithTracks writes: the element record of type as entry 1, and entry 7 of
// each of trackTypes.
template<size_t N>
std::vector<CResRef> ElementWithTracks(const char* type, const char* const (&trackTypes)[N])
{
    std::vector<CResRef> entries {CResRef(type, 1)};
    for (const char* trackType : trackTypes)
        entries.emplace_back(trackType, 7);
    return entries;
}

// Reads an element of type from the input in a scene holding ElementWithTracks(type, trackTypes):
// the input's first word gives the length of the element record that follows, written as entry 1;
// the rest is written as the entry of each of trackTypes under number 7. The element made by
// creation, or null when the input is too short or a step fails.
template<size_t N>
std::unique_ptr<C3dBase> ReadElementWithTracks(CResourceEnv* env, const uint8_t* data, size_t size,
    const char* type, const char* const (&trackTypes)[N], C3dNewProc creation)
{
    if (size < 4)
        return nullptr;
    uint32_t recordSize = 0;
    std::memcpy(&recordSize, data, 4);
    if (recordSize > size - 4)
        return nullptr;
    const uint8_t* tracks = data + 4 + recordSize;
    const size_t tracksSize = size - 4 - recordSize;
    if (!RewriteEntry(env, CResRef(type, 1), data + 4, recordSize))
        return nullptr;
    for (const char* trackType : trackTypes)
        if (!RewriteEntry(env, CResRef(trackType, 7), tracks, tracksSize))
            return nullptr;
    C3dBase* element = nullptr;
    if (C3dBaseSys::ReadNewObject(env, 1, element, creation) != 0)
        return nullptr;
    return std::unique_ptr<C3dBase>(element);
}

// Writes element back as entry 2 of type, then removes that entry again.
inline void WriteElementBack(CResourceEnv* env, C3dBase& element, const char* type)
{
    element.SetResourceId(2);
    CSubscriber writeBlock(CSuCreation(env, 0));
    static_cast<void>(element.WriteResource(env, writeBlock));
    static_cast<void>(env->RemoveResEntry(CResRef(type, 2)));
}

} // namespace fuzz
