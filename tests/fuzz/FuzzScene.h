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
// holding the entries named, empty, its bytes kept, and given them again before each input opens
// it, so that no input finds what an earlier one stored or the free blocks it left. Make it once a
// run.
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

    // Gives the entry ref, one of the entries named, size bytes as its data in env (this scene
    // file, opened), written straight into the file's entry: the file has the same bytes at every
    // input, so the entry's place found when it was made holds. Neither its type's table nor a
    // block is touched, so the reader is the first to load them. False when it could not.
    bool Rewrite(CResourceEnv* env, const CResRef& ref, const void* bytes, size_t size) const;

private:
    static std::unique_ptr<CResourceEnv> Open(const std::string& path)
    {
        auto env = std::make_unique<CResourceEnv>(CFileSp(path.c_str()), CFile::kPermReadWrite,
            CResourceEnv::kDfFormat, nullptr, nullptr, nullptr, CSpoolSys::kSortByAccess, true,
            CSpoolSys::DefaultMRCF(), CSpoolSys::kDefaultRecoveryPriority, false);
        return env && env->IsValid() ? std::move(env) : nullptr;
    }
    bool Make(const std::string& path);

    bool m_started;
    std::vector<CResRef> m_entries;
    // The data entry of each of m_entries in the file.
    std::vector<uint32_t> m_dataEntries;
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

inline bool CScratchScene::Make(const std::string& path)
{
    const std::unique_ptr<CResourceEnv> env = Open(path);
    if (!env || env->Storage() == nullptr)
        return false;
    // Stored with a byte, as a block needs one, then emptied: an input's data then takes blocks of
    // its own without first freeing the placeholder's.
    const uint8_t placeholder = 0;
    for (const CResRef& ref : m_entries) {
        CResEntry entry;
        if (!StoreEntry(env.get(), ref, &placeholder, 1) || !env->GetResEntry(ref, entry)
            || env->Storage()->AllocateEntry(entry.DataR(), 0) != 0)
            return false;
        m_dataEntries.push_back(entry.DataR());
    }
    return true;
}

inline bool CScratchScene::Rewrite(
    CResourceEnv* env, const CResRef& ref, const void* bytes, size_t size) const
{
    CCmFile* storage = env->Storage();
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (std::strcmp(m_entries[i].Type(), ref.Type()) == 0 && m_entries[i].Identity() == ref.Identity())
            return storage != nullptr && storage->AllocateEntry(m_dataEntries[i], uint32_t(size)) == 0
                && (size == 0 || storage->WriteEntry(m_dataEntries[i], static_cast<const char*>(bytes)) == 0);
    return false;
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
    write(out);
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

// Reads an element of type from the input in env, the scene file opened, holding
// ElementWithTracks(type, trackTypes):
// the input's first word gives the length of the element record that follows, written as entry 1;
// the rest is written as the entry of each of trackTypes under number 7. The element made by
// creation, or null when the input is too short or a step fails.
template<size_t N>
std::unique_ptr<C3dBase> ReadElementWithTracks(const CScratchScene& file, CResourceEnv* env,
    const uint8_t* data, size_t size, const char* type, const char* const (&trackTypes)[N],
    C3dNewProc creation)
{
    if (size < 4)
        return nullptr;
    uint32_t recordSize = 0;
    std::memcpy(&recordSize, data, 4);
    if (recordSize > size - 4)
        return nullptr;
    const uint8_t* tracks = data + 4 + recordSize;
    const size_t tracksSize = size - 4 - recordSize;
    if (!file.Rewrite(env, CResRef(type, 1), data + 4, recordSize))
        return nullptr;
    for (const char* trackType : trackTypes)
        if (!file.Rewrite(env, CResRef(trackType, 7), tracks, tracksSize))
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
    env->RemoveResEntry(CResRef(type, 2));
}

} // namespace fuzz
