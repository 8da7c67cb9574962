/*
 * Builds the preset list from the identity, the factory file and the user's file, and writes the
 * user presets back. Loading goes through ReadFile and InsertRead_, which put each preset at its
 * stored index and fill gaps with free entries. StorePreset and DeletePreset edit the list in
 * between and keep a free entry within reach. LoadPresets remembers a failed read of the user's
 * file in m_userFileError, and SavePresets then refuses to replace that file. Entries have no
 * destructor, so Clear must run before a record with a curve or thumbnail is dropped.
 */
#include "application/animation/presets/AccelPresetList.h"

#include "application/animation/engine/z3dCAccelEngine.h"
#include "application/animation/presets/AccelRecord.h"
#include "application/animation/presets/VelocityPresetFile.h"
#include "application/files/ReplacingWrite.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/CmFile.h"
#include "framework/foundation/File.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/ResEntry.h"
#include "framework/spool/ResRef.h"
#include "framework/spool/ResTypeTable.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SuCreation.h"
#include "framework/spool/Subscriber.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kListGrowth = 16;

// The ids of env's presets, rising; none when the file holds no preset.
int32_t PresetIds(CResourceEnv& env, std::vector<int32_t>& ids)
{
    ids.clear();
    CResTypeTable* table = nullptr;
    CSpoolDynTable<int32_t>* linkIds = nullptr;
    // A file without the preset type is an empty list, not an error; other lookup failures are
    // passed on.
    if (!env.GetResTypeTable(kVelocityPresetResType, table, linkIds))
        return env.ResResult() == kErrNotFound ? kErrNone : PelixError_(env.ResResult());
    if (!table->Hold())
        return PelixError_(table->SmResult());
    for (uint32_t i = 0; i < table->Count(); ++i)
        ids.push_back(table->Entries()[i].Identity());
    table->Release();
    // The order matters to InsertRead_: a preset inserted below ones already read would shift them
    // off their stored indexes.
    std::sort(ids.begin(), ids.end());
    return kErrNone;
}

// Writes the user presets of the list into the new file at spec; count receives how many.
int32_t WriteUserFile(const CFileSp& spec, const CAccelPresetList& list, size_t& count)
{
    std::unique_ptr<CResourceEnv> env;
    if (const int32_t code = OpenVelocityPresetEnv(spec, CFile::kPermReadWrite, env); code != kErrNone)
        return code;
    count = 0;
    for (uint32_t i = 0; i < list.Count(); ++i) {
        const CAccelPreset& entry = list.Entry(i);
        // Skipped entries leave gaps in the ids. With built-in entries 0 to 4, user presets at 5
        // and 7 and a free entry 6, the file gets ids 5 and 7, and loading makes entry 6 free
        // again.
        if (!entry.IsUsed() || entry.IsBuiltIn())
            continue;
        CSubscriber block(CSuCreation(env.get(), 0));
        if (!block.IsValid())
            return kErrCreation;
        const CResRef reference(kVelocityPresetResType, int32_t(i));
        if (const int32_t code = WriteVelocityPreset(env.get(), block, reference, entry, int32_t(i));
            code != kErrNone)
            return code;
        ++count;
    }
    // A failed write is an error even when the environment reports no code of its own;
    // kErrDamagedMedia stands in then.
    if (!env->WriteAll())
        return PelixError_(env->ResResult() != kErrNone ? env->ResResult() : kErrDamagedMedia);
    if (env->Storage() != nullptr)
        return env->Storage()->Flush();
    return kErrNone;
}

// Tells the user which preset of env's file is left out and why.
void TellDamaged(CResourceEnv& env, int32_t id, const CAccelRecord::SFault& fault)
{
    if (CApplCore::appl_ == nullptr)
        return;
    // The index check in ReadFile sets no fault, so kNone here is worded as a place past the list.
    const std::string reason = fault.kind != CAccelRecord::SFault::kNone
        ? CAccelRecord::Describe(fault)
        : std::string("its place in the list lies past the list");
    const char* file = env.Storage() != nullptr ? env.Storage()->FileSpec().Name() : "";
    // What is wrong comes first: a message box keeps the first 255 characters.
    const std::string text = "Velocity preset " + std::to_string(id) + " is damaged (" + reason
        + ") and is left out. The file: \"" + file + "\"";
    CApplCore::appl_->NotifyError(text.c_str());
}

} // namespace

CAccelPresetList::CAccelPresetList()
    : m_presets(CDynParms(kListGrowth, kListGrowth))
{
}

CAccelPresetList::~CAccelPresetList()
{
    RemoveAll();
}

bool CAccelPresetList::HasFreeEntry() const
{
    for (uint32_t i = 0; i < Count(); ++i) {
        if (!m_presets[i].IsUsed())
            return true;
    }
    return false;
}

// Removing the records does not delete what they point to, so each entry is cleared first.
void CAccelPresetList::RemoveAll()
{
    for (uint32_t i = 0; i < Count(); ++i)
        m_presets[i].Clear();
    m_presets.RemoveAll();
}

int32_t CAccelPresetList::BuildPresets(const SVelocityPresetFiles& files, bool withFactory)
{
    RemoveAll();
    // The identity has no curve, which is how an entry says it is the identity.
    CAccelPreset identity;
    identity.flags = CAccelPreset::kUsed | CAccelPreset::kBuiltIn;
    if (!m_presets.Append(&identity))
        return kErrMemory;
    if (!withFactory)
        return kErrNone;
    std::unique_ptr<CResourceEnv> env;
    if (const int32_t code = OpenVelocityPresetFile(env, files, true); code != kErrNone)
        return code;
    uint32_t leftOut = 0;
    return ReadFile(*env, true, leftOut);
}

int32_t CAccelPresetList::LoadPresets(const SVelocityPresetFiles& files)
{
    m_userFileError = kErrNone;
    int32_t result = BuildPresets(files, true);
    // Not even the identity could be appended, so there is no list to read the user's presets
    // into.
    if (Count() == 0)
        return result;
    std::unique_ptr<CResourceEnv> env;
    int32_t code = OpenVelocityPresetFile(env, files, false);
    // Stays 0 when the file cannot be opened or its ids cannot be read. That tells a
    // kErrInvalidFormat for the whole file from one caused by single damaged presets.
    uint32_t leftOut = 0;
    if (code == kErrNone)
        code = ReadFile(*env, false, leftOut);
    // Damaged presets were told and left out, every other one is in the list: the next save writes
    // the file without them. Any other failure may have kept sound presets out, and keeps the file.
    const bool onlyLeftOut = code == kErrInvalidFormat && leftOut > 0;
    if (code != kErrNone && code != kErrFileNotFound && !onlyLeftOut)
        m_userFileError = code;
    if (code == kErrFileNotFound)
        code = kErrNone;
    if (result == kErrNone)
        result = code;
    // KeepFreeEntry runs even after an earlier error; only its result gives way to that error.
    if (const int32_t kept = KeepFreeEntry(); result == kErrNone)
        result = kept;
    return result;
}

int32_t CAccelPresetList::SavePresets(const SVelocityPresetFiles& files) const
{
    // Saving now would replace the user's file with a list that may lack some of its presets.
    if (m_userFileError != kErrNone)
        return m_userFileError;
    CFileSp target;
    if (const int32_t code = ResolveVelocityPresetFile(files, false, target); code != kErrNone)
        return code;
    return ReplaceThroughTemporary(target, [this](CFileSp& temporary) {
        // The resource file is made afresh under the reserved name.
        int32_t code = CFile(temporary).Delete();
        if (code != kErrNone)
            return code;
        temporary.ClearTemporaryReservation();
        size_t written = 0;
        if ((code = WriteUserFile(temporary, *this, written)) != kErrNone)
            return code;
        // The closed file must read back, every preset in it, before it replaces anything.
        std::unique_ptr<CResourceEnv> check;
        std::vector<int32_t> ids;
        code = OpenVelocityPresetEnv(temporary, CFile::kPermRead, check);
        if (code == kErrNone)
            code = PresetIds(*check, ids);
        // A count that differs, such as 3 presets written and 2 found, fails the save before the
        // old file is touched.
        if (code == kErrNone && ids.size() != written)
            code = kErrDamagedMedia;
        return code;
    });
}

int32_t CAccelPresetList::KeepFreeEntry()
{
    if (HasFreeEntry())
        return kErrNone;
    const CAccelPreset free;
    return m_presets.Append(&free) ? kErrNone : kErrMemory;
}

int32_t CAccelPresetList::StorePreset(
    uint32_t index, const z3dCAccelEngine& curve, uint32_t lastShown, int32_t& inserted)
{
    inserted = -1;
    // An index past the end is accepted while it is below kSlots: with 3 entries, index 7 is
    // allowed and index 8 is not.
    if (index >= std::max(Count(), kSlots) || (index < Count() && m_presets[index].IsUsed())
        || !CAccelRecord::IsUsableCurve(curve))
        return kErrParam;
    CAccelPreset entry;
    if (curve.DuplicateInto(entry.curve) != kErrNone)
        return kErrMemory;
    entry.flags = CAccelPreset::kUsed;
    const uint32_t before = Count();
    const CAccelPreset free;
    // Appends free entries up to and including index: with 3 entries and index 5, three are added,
    // at 3, 4 and 5.
    if (index >= before && !m_presets.Append(&free, index + 1 - before)) {
        entry.Clear();
        return kErrMemory;
    }
    // The plain copy hands the curve to the list; entry must not be cleared after this.
    m_presets[index] = entry;
    // With 8 entries, the last one just filled and lastShown 7, the free entry goes in at 8. With
    // 12 entries, lastShown 7 and index 3, it also goes in at 8, and the old entries from 8 on
    // move up by one.
    if (Count() >= kSlots && !HasFreeEntry()) {
        // Never before the stored entry, which keeps its index.
        const uint32_t at = std::max(std::min(lastShown, Count() - 1), index) + 1;
        if (!m_presets.InsertAt(at, &free)) {
            // Undoes the store: the copied curve is deleted and the entries appended above are
            // removed. When index lay inside the list, none were appended and the count to remove
            // is 0.
            m_presets[index].Clear();
            m_presets.RemoveAt(before, Count() - before);
            return kErrMemory;
        }
        inserted = int32_t(at);
    }
    return kErrNone;
}

bool CAccelPresetList::DeletePreset(uint32_t index, int32_t& removed)
{
    removed = -1;
    if (index >= Count() || !m_presets[index].IsUsed() || m_presets[index].IsBuiltIn())
        return false;
    // Searched before the preset is freed, so the entry being deleted is never the one removed.
    // With entries 0 to 7 used and 8 free, deleting 3 leaves 3 free, removes 8 and reports 8.
    int32_t lowestFree = -1;
    for (uint32_t i = 0; i < Count() && lowestFree < 0; ++i) {
        if (!m_presets[i].IsUsed())
            lowestFree = int32_t(i);
    }
    m_presets[index].Clear();
    if (Count() > kSlots && lowestFree >= 0) {
        m_presets.RemoveAt(uint32_t(lowestFree));
        removed = lowestFree;
    }
    return true;
}

int32_t CAccelPresetList::ReadFile(CResourceEnv& env, bool builtIn, uint32_t& leftOut)
{
    leftOut = 0;
    std::vector<int32_t> ids;
    // The ids are collected up front, so the table is no longer held while the presets are read.
    if (const int32_t code = PresetIds(env, ids); code != kErrNone)
        return code;
    // A stored index lies within the entries before this file, its presets and the free entries a
    // list of slots can hold; anything past that would only make free entries.
    const int64_t limit = int64_t(Count()) + int64_t(ids.size()) + kSlots;
    // A damaged preset is told and left out; the file's other presets still come in.
    int32_t result = kErrNone;
    for (const int32_t id : ids) {
        CSubscriber block(CSuCreation(&env, 0));
        if (!block.IsValid())
            return kErrCreation;
        CAccelPreset entry;
        int32_t index = 0;
        CAccelRecord::SFault fault;
        int32_t code
            = ReadVelocityPreset(&env, block, CResRef(kVelocityPresetResType, id), entry, index, &fault);
        // Entry 0 is the identity.
        if (code == kErrNone && (index < 1 || index > limit)) {
            entry.Clear();
            code = kErrInvalidFormat;
        }
        if (code == kErrInvalidFormat) {
            TellDamaged(env, id, fault);
            ++leftOut;
            result = code;
            continue;
        }
        if (code != kErrNone)
            return code;
        // The file an entry came from decides whether it is built in, whatever its stored flags
        // say.
        if (builtIn)
            entry.flags |= CAccelPreset::kBuiltIn;
        else
            entry.flags &= ~CAccelPreset::kBuiltIn;
        if (const int32_t inserted = InsertRead_(entry, uint32_t(index)); inserted != kErrNone)
            return inserted;
    }
    return result;
}

int32_t CAccelPresetList::InsertRead_(CAccelPreset& entry, uint32_t index)
{
    const uint32_t before = Count();
    const CAccelPreset free;
    // With 3 entries and index 5, free entries are added at 3 and 4 and the preset goes in at 5.
    // An index inside the list moves the entries from there on up by one.
    if (index > before && !m_presets.Append(&free, index - before)) {
        entry.Clear();
        return kErrMemory;
    }
    if (!m_presets.InsertAt(index, &entry)) {
        // Takes back the free entries just added, so a failed insertion leaves the list at its
        // former length.
        m_presets.RemoveAt(before, Count() - before);
        entry.Clear();
        return kErrMemory;
    }
    return kErrNone;
}
