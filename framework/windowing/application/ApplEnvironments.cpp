/*
 * Manages the scratch location saved between runs, the spool and resource environments built at
 * start, and a per-program store of named atoms. BeginEnvironmentsLoc has to run before
 * CreateEnvironments for a saved location to count, because it fills m_envLoc, from which the
 * paging file gets its folder. When an environment cannot be set up, the user is told through
 * NotifyError and StopNow follows; SetEnvLoc and the Pers calls return a result code instead.
 * Environments made here are remembered in m_ownedSpoolEnv and m_ownedResEnv, apart from the
 * active ones, so that release deletes just these.
 */
#include "framework/foundation/CmFile.h"
#include "framework/foundation/File.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/Holder.h"
#include "framework/spool/IxString.h"
#include "framework/spool/ResRef.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/spool/SpoolMem.h"
#include "framework/spool/SuCreation.h"
#include "framework/spool/SuParms.h"
#include "framework/spool/Subscriber.h"
#include "framework/windowing/application/Appl.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int32_t kSpoolRecoveryPriority = 0x400003FF;
constexpr int32_t kResRecoveryPriority = 0x3FFFFFFF;
constexpr size_t kReportSize = 512;

// The scratch-location texts: item n of "strings_", with the English text as fallback.
struct SEnvLocText {
    uint32_t item;
    const char* text;
};
constexpr SEnvLocText kUseDefault {20, " The default location will be used instead."};
constexpr SEnvLocText kLocked {21, "volume locked or not enough privileges"};
constexpr SEnvLocText kDamaged {22, "disk damaged"};
constexpr SEnvLocText kFull {23, "disk full"};
constexpr SEnvLocText kBadPath {24, "invalid path or directory not found"};
constexpr SEnvLocText kCode {25, "error code %d"};
constexpr SEnvLocText kWithFolder {
    30, "The directory \"%s\" on volume \"%s\" cannot be used as the pelix scratch location (%s).%s"};
constexpr SEnvLocText kWithoutFolder {
    31, "The requested directory could not be used as the pelix scratch location (%s).%s"};

// Fills the pattern's "%s" and "%d" in order with args ("%%" gives "%"); any other "%" stays as it
// is, so a text from a resource file can never read arguments that are not there. The result is cut
// to the buffer's size and always terminated.
void FillText_(char* out, size_t size, const char* pattern, const std::vector<std::string>& args)
{
    std::string text;
    // Index of the next unused argument. A placeholder beyond the last argument yields nothing:
    // "%s (%s)" with one argument "a" gives "a ()".
    size_t next = 0;
    for (const char* p = pattern; *p; ++p) {
        if (p[0] == '%' && p[1] == '%') {
            text += '%';
            ++p;
        } else if (p[0] == '%' && (p[1] == 's' || p[1] == 'd')) {
            if (next < args.size())
                text += args[next++];
            ++p;
        } else {
            text += *p;
        }
    }
    // The text goes through "%s" and not in as the format itself, since arguments such as folder
    // names may contain "%".
    std::snprintf(out, size, "%s", text.c_str());
}

std::string Text_(const SEnvLocText& text)
{
    const CIxString listed(text.text, text.item);
    return listed.IxString();
}

std::string Filled_(const SEnvLocText& text, const std::vector<std::string>& args)
{
    // Texts filled here are cut to 511 characters plus the terminator; the return copies them out
    // of the local buffer.
    char out[kReportSize];
    FillText_(out, sizeof out, Text_(text).c_str(), args);
    return out;
}

std::string Reason_(int32_t code)
{
    switch (code) {
    case kErrInvalidPath:
    case kErrFileNotFound:
        return Text_(kBadPath);
    case kErrPermission:
        return Text_(kLocked);
    case kErrDamagedMedia:
        return Text_(kDamaged);
    case kErrDiskFull:
        return Text_(kFull);
    default:
        // Codes without a text of their own show their number: with the English text, code 5 gives
        // "error code 5".
        return Filled_(kCode, {std::to_string(code)});
    }
}

// A resource environment opened with the framework's defaults; 9 when it cannot be made, the
// environment's error when it is not valid (and then env is null).
int32_t OpenResEnv_(const CFileSp& spec, CFile::EPermission perm, CResourceEnv*& env)
{
    env = nullptr;
    if (PoolCreate(env, spec, perm, CResourceEnv::kDfFormat, nullptr, nullptr, nullptr,
            CSpoolSys::kSortByAccess, true, CSpoolSys::DefaultMRCF(), kResRecoveryPriority, false)
        != kErrNone)
        return kErrMemory;
    if (!env->IsValid()) {
        // The error is read before the delete, because it lives in the environment.
        const int32_t r = PelixError_(env->ResResult());
        delete env;
        env = nullptr;
        return r;
    }
    return kErrNone;
}

} // namespace

// A restore that fails is reported without a folder, as there is no usable spec to name. A
// location that was restored but fails the trial write is dropped from m_envLoc alone; its saved
// record stays in the file and is tried again the next time.
void CAppl::BeginEnvironmentsLoc()
{
    if (const int32_t r = EnvLocRestore_(); r != kErrNone) {
        EnvLocNotify_(r, nullptr, true);
        return;
    }
    if (m_envLoc && EnvLocValidate_(*m_envLoc, true, true) != kErrNone)
        EnvLocResetRef_();
}

void CAppl::EndEnvironmentsLoc()
{
    EnvLocResetRef_();
}

// Reads one entry of the location file into block. A file that opens but has the entry unused or
// empty gives kErrNone with an empty block, so the caller has to look at the size too; a missing
// file comes back as the error of the open.
int32_t CAppl::EnvLocRead_(CMemBlock& block, uint32_t entry)
{
    // Emptied first, so that no return before the read leaves old contents that could pass for a
    // record.
    block.Resize(0, false);
    CFileSp spec;
    if ((err_ = ResolvePersRelative(EnvLocDataFile(), spec)) != kErrNone)
        return err_;
    CCmFile file(spec);
    if ((err_ = file.Open(CFile::kPermRead, nullptr)) != kErrNone)
        return err_;
    const uint32_t size = file.EntryIsUsed(entry) ? file.EntrySize(entry) : 0;
    if (size == 0) {
        static_cast<void>(file.Close());
        return kErrNone;
    }
    if (!block.Resize(size, false)) {
        static_cast<void>(file.Close());
        return err_ = kErrMemory;
    }
    err_ = file.ReadEntry(entry, block);
    // The file is closed whether or not the read worked, and the close error counts only when the
    // read itself succeeded, so the first error is the one returned.
    const int32_t closed = file.Close();
    if (err_ == kErrNone)
        err_ = closed;
    return err_;
}

// Writes block as one entry. With create set a missing file is made first; without it
// kErrFileNotFound is returned.
int32_t CAppl::EnvLocWrite_(CMemBlock& block, uint32_t entry, bool create)
{
    CFileSp spec;
    if ((err_ = ResolvePersRelative(EnvLocDataFile(), spec)) != kErrNone)
        return err_;
    CCmFile file(spec);
    err_ = file.Exists();
    if (err_ == kErrFileNotFound && create)
        err_ = file.Create(CDynParms(4, 4), nullptr, ".cmf", nullptr);
    if (err_ != kErrNone)
        return err_;
    if ((err_ = file.Open(CFile::kPermReadWrite, nullptr)) != kErrNone)
        return err_;
    // The steps depend on each other: the entry is taken into use, then given room for the block's
    // size, then written and flushed. Each runs only while err_ is kErrNone, and the close below
    // happens in any case.
    if (!file.EntryIsUsed(entry))
        err_ = file.UseEntry(entry);
    if (err_ == kErrNone)
        err_ = file.AllocateEntry(entry, uint32_t(block.Size()));
    if (err_ == kErrNone)
        err_ = file.WriteEntry(entry, block);
    if (err_ == kErrNone)
        err_ = file.Flush();
    const int32_t closed = file.Close();
    if (err_ == kErrNone)
        err_ = closed;
    return err_;
}

int32_t CAppl::EnvLocReset_()
{
    CFileSp spec;
    if ((err_ = ResolvePersRelative(EnvLocDataFile(), spec)) != kErrNone)
        return err_;
    CFile file(spec);
    err_ = file.Delete();
    // Nothing saved is the state asked for, so a missing file counts as success.
    if (err_ == kErrFileNotFound)
        err_ = kErrNone;
    return err_;
}

void CAppl::EnvLocResetRef_()
{
    delete m_envLoc;
    m_envLoc = nullptr;
}

// Makes the new location before letting go of the old one, so that running out of memory leaves
// m_envLoc as it was. m_envLoc owns the object.
int32_t CAppl::InstallEnvLoc_(const CFileSp& spec)
{
    CFileSp* made = nullptr;
    if (PoolCreate(made, spec) != kErrNone)
        return kErrMemory;
    EnvLocResetRef_();
    m_envLoc = made;
    return kErrNone;
}

// Builds the message for a failed location and shows it; kErrNone shows nothing, so callers may
// pass a result on unchecked. With the English texts, kErrDiskFull, no spec and useDefault give:
// The requested directory could not be used as the pelix scratch location (disk full). The default
// location will be used instead.
void CAppl::EnvLocNotify_(int32_t code, const CFileSp* spec, bool useDefault)
{
    if (code == kErrNone)
        return;
    const std::string reason = Reason_(code);
    // The text begins with a space, so it can follow the sentence directly; an empty suffix leaves
    // no trailing blank.
    const std::string suffix = useDefault ? Text_(kUseDefault) : std::string();
    std::string text;
    // The arguments must stand in the pattern's order: folder, volume, reason, suffix. Both names
    // are copied into strings at once, since they come as pointers to buffers that a later call
    // may overwrite.
    if (spec)
        text = Filled_(kWithFolder, {EnvLocDirectory_(spec), EnvLocVolume_(spec), reason, suffix});
    else
        text = Filled_(kWithoutFolder, {reason, suffix});
    NotifyError(text.c_str());
}

// Tests a location by really creating and deleting a temporary file beside spec, which finds
// locked, full and missing places alike.
int32_t CAppl::EnvLocValidate_(const CFileSp& spec, bool notify, bool useDefault)
{
    CFileSp probe;
    int32_t r = CFileSp::MakeTemporarySpecSimilarTo(spec, probe);
    if (r == kErrNone) {
        CFile file(probe);
        r = file.Create();
        // The delete is tried even after a failed create, but its result counts only if the create
        // worked, so that the user hears the original cause.
        const int32_t deleted = file.Delete();
        if (r == kErrNone)
            r = deleted;
    }
    if (notify)
        EnvLocNotify_(r, &spec, useDefault);
    return r;
}

// A null spec forgets the location, both on disk and in memory; the memory part goes even if the
// file cannot be deleted, and that error is still returned. A spec that fails the requested
// validation changes nothing.
int32_t CAppl::SetEnvLoc(const CFileSp* spec, bool validate, bool notify)
{
    if (!spec) {
        const int32_t r = EnvLocReset_();
        EnvLocResetRef_();
        return r;
    }
    if (validate) {
        // False for useDefault: the location in force before remains, so the message must not
        // promise the default one.
        err_ = EnvLocValidate_(*spec, notify, false);
        if (err_ != kErrNone)
            return err_;
    }
    return EnvLocSet_(*spec);
}

// m_envLoc may be null here; EnvLocVolume_ and EnvLocDirectory_ have to cope with that.
const char* CAppl::EnvLocVolume()
{
    return EnvLocVolume_(m_envLoc);
}

const char* CAppl::EnvLocDirectory()
{
    return EnvLocDirectory_(m_envLoc);
}

int32_t CAppl::ResolvePersEnv_(CFileSp& spec)
{
    char file[40];
    // At most 27 characters of the name, 4 of ".dat" and the terminator make 32, which fits the
    // 40. Programs whose names agree in the first 27 characters share one store.
    std::snprintf(file, sizeof file, "%.27s.dat", Name());
    return ResolvePersRelative(file, spec);
}

// Makes the spool environment and makes it the active one. An explicit discard spec wins over
// m_envLoc, and with neither a null spec is passed on; the first two parameters are ignored. A
// repeated call needs DestroyEnvironments in between, because m_ownedSpoolEnv is overwritten
// without a delete.
void CAppl::CreateEnvironments(const CFileSp*, const CFileSp*, const CFileSp* discard)
{
    // Declared at this level because spec may point to it until PoolCreate has returned.
    CFileSp scratch;
    const CFileSp* spec = discard;
    if (!spec && m_envLoc && CFileSp::MakeTemporarySpecSimilarTo(*m_envLoc, scratch) == kErrNone) {
        // The environment creates its paging file under the reserved name itself and deletes it at
        // the end, so the reservation's empty file goes first.
        static_cast<void>(CFile(scratch).Delete());
        scratch.ClearTemporaryReservation();
        spec = &scratch;
    }
    m_ownedSpoolEnv = nullptr;
    if (PoolCreate(m_ownedSpoolEnv, spec, nullptr, CDynParms(256, 128), CSpoolSys::ESortBy(0), true,
            CSpoolSys::DefaultMRCF(), kSpoolRecoveryPriority)
            != kErrNone
        || !m_ownedSpoolEnv->IsValid()) {
        delete m_ownedSpoolEnv;
        m_ownedSpoolEnv = nullptr;
        NotifyError("Unexpected error while creating the pelix virtual memory environments.");
        StopNow();
        return;
    }
    SetSpoolEnv(m_ownedSpoolEnv);
}

// An active environment that somebody else set stays active. Ours is withdrawn before the delete,
// so that SpoolEnv does not return a deleted object.
void CAppl::DestroyEnvironments()
{
    if (SpoolEnv() == m_ownedSpoolEnv)
        SetSpoolEnv(nullptr);
    delete m_ownedSpoolEnv;
    m_ownedSpoolEnv = nullptr;
}

// Opens the given resource file read-only, or else the default one, looked for in vandros and then
// in vandros/data. Each failure is reported and calls StopNow without setting an active resource
// environment.
void CAppl::SetupResEnv(const CFileSp* given)
{
    char text[kReportSize];
    CFileSp spec;
    if (given) {
        spec = *given;
    } else {
        int32_t r = ResolveApplRelative("vandros/system.dat", spec);
        // The second attempt replaces the first result, so the message below speaks of the last
        // place tried.
        if (r != kErrNone)
            r = ResolveApplRelative("vandros/data/system.dat", spec);
        if (r != kErrNone) {
            if (r == kErrInvalidPath)
                std::snprintf(text, sizeof text, "%s",
                    "The default pelix application resource environment could not be found.");
            else
                std::snprintf(text, sizeof text,
                    "Error (code %d) while locating the default pelix application resource environment.",
                    int(r));
            NotifyError(text);
            StopNow();
            return;
        }
    }
    // Asked before opening, so that a missing file gets a plain message rather than an error code.
    if (const int32_t r = CFile(spec).Exists(); r != kErrNone) {
        if (r == kErrFileNotFound)
            std::snprintf(text, sizeof text, "%s",
                "The default pelix application resource environment could not be found.");
        else
            std::snprintf(text, sizeof text,
                "Error (code %d) while accessing the default pelix application resource environment.",
                int(r));
        NotifyError(text);
        StopNow();
        return;
    }
    // On failure OpenResEnv_ leaves m_ownedResEnv null, so a later ReleaseResEnv has nothing to
    // delete.
    if (const int32_t r = OpenResEnv_(spec, CFile::kPermRead, m_ownedResEnv); r != kErrNone) {
        std::snprintf(text, sizeof text,
            "Error (code %d) while trying to setup the default pelix resource environment.", int(r));
        NotifyError(text);
        StopNow();
        return;
    }
    SetResEnv(m_ownedResEnv);
}

void CAppl::ReleaseResEnv()
{
    if (ResEnv() == m_ownedResEnv)
        SetResEnv(nullptr);
    delete m_ownedResEnv;
    m_ownedResEnv = nullptr;
}

// Holding Shift during the start deletes the program's store of atoms, so that it begins without
// saved values. The result is ignored, as there may be no store yet.
void CAppl::StartingExtras()
{
    if (!ShiftDown())
        return;
    CFileSp store;
    if (ResolvePersEnv_(store) == kErrNone)
        static_cast<void>(CFile(store).Delete());
}

// Opens the store for reading and writing. The caller owns env and deletes it; on any error env is
// null.
int32_t CAppl::PersAccess(CResourceEnv*& env)
{
    env = nullptr;
    CFileSp spec;
    if ((err_ = ResolvePersEnv_(spec)) != kErrNone)
        return err_;
    return OpenResEnv_(spec, CFile::kPermReadWrite, env);
}

// Returns the atom in a new block of exactly its size, which the caller must delete. block is set
// only after the copy has worked and is null on every error.
int32_t CAppl::PersAtom(CResourceEnv& env, const char* type, const char* name, CMemBlock*& block)
{
    block = nullptr;
    const CResRef ref(type, name);
    uint32_t size = 0;
    if (!env.ResEntryDataSize(ref, size))
        return PelixError_(env.ResResult());
    CMemBlock* made = nullptr;
    if (PoolCreate(made, size, CMemPool::Objects()) != kErrNone || !made->IsValid()) {
        // Creation can succeed and still give an invalid block, so made may be set here; deleting
        // null does nothing.
        delete made;
        return kErrMemory;
    }
    if (const int32_t r = PersAtomCopy(env, type, name, *made); r != kErrNone) {
        delete made;
        return r;
    }
    block = made;
    return kErrNone;
}

// Copies an atom into a block that must have exactly its size: an atom of 10 bytes gives
// kErrNotEnough for a block of 8 and kErrTooMany for one of 12, with the block untouched.
int32_t CAppl::PersAtomCopy(CResourceEnv& env, const char* type, const char* name, CMemBlock& block)
{
    const CResRef ref(type, name);
    uint32_t size = 0;
    if (!env.ResEntryDataSize(ref, size))
        return PelixError_(env.ResResult());
    if (size > block.Size())
        return kErrNotEnough;
    if (size < block.Size())
        return kErrTooMany;
    CSubscriber atom(CSuCreation(&env, size));
    const CSuParms parms(
        false, ref, CSmRef(), CSpoolMem::StorageP, CSpoolSys::SSCFProc, CSuParms::kDefaultPriority);
    if (!atom.Subscribe(parms))
        return PelixError_(env.ResResult());
    int32_t r = kErrNone;
    {
        // The atom's memory is used only while it is held. The inner scope ends the hold before
        // Unsubscribe gives the atom up.
        const CHolder hold(&atom);
        if (hold.IsHeld())
            std::memcpy(block.Get(), atom.Get(), size);
        else
            r = PelixError_(atom.SmResult());
    }
    atom.Unsubscribe();
    return r;
}

// Stores block under type and name. An existing atom of that name is overwritten, otherwise a new
// entry is made.
int32_t CAppl::PersAdd(CResourceEnv& env, const char* type, const char* name, const CMemBlock& block)
{
    CResRef ref(type, name);
    if (!env.NameToIdentity(ref)) {
        // Only kErrNotFound means that the name is new; any other error must not lead to a second
        // entry.
        if (env.ResResult() != kErrNotFound)
            return PelixError_(env.ResResult());
        if (!env.UniqueIdentity(ref) || !env.AddResEntry(ref))
            return PelixError_(env.ResResult());
    }
    CSubscriber atom(CSuCreation(&env, uint32_t(block.Size())));
    const CSuParms parms(
        false, ref, CSmRef(), CSpoolMem::StorageP, CSpoolSys::SSCFProc, CSuParms::kDefaultPriority);
    if (!atom.Subscribe(parms))
        return PelixError_(env.ResResult());
    int32_t r = kErrNone;
    {
        // Held for writing and marked as changed, unlike the hold in PersAtomCopy, since the
        // atom's contents are replaced.
        const CHolder hold(&atom, {.changed = true, .write = true});
        if (!hold.IsHeld())
            r = PelixError_(atom.SmResult());
        else if (block.Size() != 0)
            std::memcpy(atom.Get(), block.Get(), block.Size());
    }
    // Unlike after a read, a failed Unsubscribe is reported here, but it does not replace an
    // earlier error.
    if (!atom.Unsubscribe() && r == kErrNone)
        r = PelixError_(atom.SmResult());
    return r;
}

int32_t CAppl::PersRemove(CResourceEnv& env, const char* type, const char* name)
{
    const CResRef ref(type, name);
    if (!env.RemoveResEntry(ref))
        return PelixError_(env.ResResult());
    return kErrNone;
}

// The calls without an environment open the store, do one operation and close it again through the
// unique_ptr. For several operations in a row, PersAccess and the calls that take an environment
// avoid reopening it each time.
int32_t CAppl::PersAtom(const char* type, const char* name, CMemBlock*& block)
{
    // Cleared before the store is opened, so that block is null even when the opening fails.
    block = nullptr;
    CResourceEnv* env = nullptr;
    if ((err_ = PersAccess(env)) != kErrNone)
        return err_;
    const std::unique_ptr<CResourceEnv> store(env);
    return PersAtom(*env, type, name, block);
}

int32_t CAppl::PersAtomCopy(const char* type, const char* name, CMemBlock& block)
{
    CResourceEnv* env = nullptr;
    if ((err_ = PersAccess(env)) != kErrNone)
        return err_;
    const std::unique_ptr<CResourceEnv> store(env);
    return PersAtomCopy(*env, type, name, block);
}

int32_t CAppl::PersAdd(const char* type, const char* name, const CMemBlock& block)
{
    CResourceEnv* env = nullptr;
    if ((err_ = PersAccess(env)) != kErrNone)
        return err_;
    const std::unique_ptr<CResourceEnv> store(env);
    return PersAdd(*env, type, name, block);
}

int32_t CAppl::PersRemove(const char* type, const char* name)
{
    CResourceEnv* env = nullptr;
    if ((err_ = PersAccess(env)) != kErrNone)
        return err_;
    const std::unique_ptr<CResourceEnv> store(env);
    return PersRemove(*env, type, name);
}
