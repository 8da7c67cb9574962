// Where the terrain editor's five panels lie: the user's own arrangement kept in the per-user store,
// and the arrangements for standard screen sizes in the layout presets files (the user's own, then
// the installed one, which is only ever read).
#include "application/scene/storage/ResourceBlock.h"
#include "application/terraineditor/TerrainEditor.h"
#include "framework/elements/HoElement.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/CmFile.h"
#include "framework/foundation/File.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/IxText.h"
#include "framework/spool/ResRef.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SuCreation.h"
#include "framework/spool/Subscriber.h"
#include "framework/windowing/application/Appl.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>

namespace {

// The type under which both the user's layout and the presets are stored. With another string,
// layouts saved so far would no longer be found.
constexpr const char* kLayoutType = "terrain editor";
// The panels in the order of the record's word pairs from word 8.
constexpr const char* kLayoutPanels[]
    = {"Pnel 2d preview", "Pnel 3d preview", "Pnel Brush Controls", "Pnel Elevation", "Pnel Timeline"};
// Five panels with two words each, left then top, fill words 8 to 17. The record is stored in this
// form, so the order of kLayoutPanels is part of the format.
constexpr uint32_t kFirstPanelWord = 8;
constexpr uint32_t kLayoutWords = CTerrainEditor::kLayoutBytes / 4;

// The user's layout is kept under the first panel's name cut to 12 characters and "00".
std::string UserLayoutName()
{
    // The cut gives "Pnel 2d prev00".
    char name[32] = {};
    std::snprintf(name, sizeof name, "%.12s%.2d", kLayoutPanels[0], 0);
    return name;
}

// Reverses the four bytes: 0x11223344 becomes 0x44332211. Doing it twice gives the word back, so
// one function serves both reading and writing.
uint32_t SwapWord(uint32_t w)
{
    return (w >> 24) | ((w >> 8) & 0xFF00u) | ((w << 8) & 0xFF0000u) | (w << 24);
}

// The words of a stored layout are big-endian in the file.
void SwapLayoutWords(CSpoolMem* block)
{
    // A block of any other size is not a layout record and stays as it is; the check also keeps
    // the loop inside the block.
    if (block == nullptr || block->Size() != CTerrainEditor::kLayoutBytes || block->Get() == nullptr)
        return;
    char* bytes = block->Get();
    for (uint32_t i = 0; i < kLayoutWords; ++i) {
        uint32_t w = 0;
        // Copied through a local word because the block is plain bytes, with no promise that it is
        // aligned for 32-bit access.
        std::memcpy(&w, bytes + 4 * i, 4);
        w = SwapWord(w);
        std::memcpy(bytes + 4 * i, &w, 4);
    }
}

constexpr bool kLittleEndian = (std::endian::native == std::endian::little);

// A preset's identity in its file: the screen size it is for.
int32_t PresetIdentity(int32_t width, int32_t height)
{
    // 1024 x 768 becomes 10240768. Two sizes cannot share an identity as long as heights stay
    // below 10000.
    return width * 10000 + height;
}

// The presets file: item 0 of "preset pathnames", in the per-user store (user) or the data folder.
int32_t PresetsFile(CResourceEnv* resEnv, bool user, CFileSp& spec)
{
    CApplCore* appl = CApplCore::appl_;
    if (appl == nullptr || resEnv == nullptr)
        return kErrStatus;
    const CIxText paths(*resEnv, "preset pathnames", 0);
    if (!paths.IsValid() || paths.Entries() == 0 || paths.Text(0) == nullptr || paths.Text(0)[0] == '\0')
        return kErrNotFound;
    const char* name = paths.Text(0);
    // Only a plain file name, never a path that leaves its folder.
    if (std::strchr(name, '/') != nullptr || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
        return kErrParam;
    return user ? appl->ResolvePersRelative(name, spec) : appl->ResolveDataRelative(name, spec);
}

// Returns either a usable environment with kErrNone in code, or null with the reason in code, so
// callers need to test only the pointer.
std::unique_ptr<CResourceEnv> OpenPresets(const CFileSp& spec, CFile::EPermission perm, int32_t& code)
{
    std::unique_ptr<CResourceEnv> env;
    if (code = PoolCreateOwned(env, spec, perm, CResourceEnv::DefFormat(), nullptr, nullptr, nullptr,
            CSpoolSys::kSortByAccess, true, CSpoolSys::DefaultMRCF(), CSpoolSys::kDefaultRecoveryPriority,
            perm == CFile::kPermRead);
        code != kErrNone)
        return env;
    // The environment's own error is preferred; kErrCreation stands in when it is invalid but
    // names none.
    code = env->IsValid() ? kErrNone
                          : (env->ResResult() != kErrNone ? PelixError_(env->ResResult()) : kErrCreation);
    if (code != kErrNone)
        env.reset();
    return env;
}

} // namespace

// Runs the standard storage handling first and swaps only if that succeeded. The swap after a
// write matters because the same block stays in memory, where its words must be native again.
bool CTerrainEditor::LayoutRecordStorageProc(CSpoolMem* block, CSpoolMem::EStorageMsg message, void* arg)
{
    const bool ok = CSpoolMem::StorageP(block, message, arg);
    // Read: the file's words made native; before a write made big-endian, and native again after.
    if (kLittleEndian && ok
        && (message == CSpoolMem::kStReadPost || message == CSpoolMem::kStWritePre
            || message == CSpoolMem::kStWritePost))
        SwapLayoutWords(block);
    return ok;
}

// Builds a preset's name from a screen size: 1024 x 768 gives "TEEdit1024768". Loading snaps
// in-between sizes to a standard one, while saving uses the exact size.
std::string CTerrainEditor::LayoutPresetName(int32_t width, int32_t height, bool snap)
{
    // The height alone decides: 1000 x 700 looks for the 800 x 600 preset and a height of 500 for
    // 640 x 480. Heights of exactly 600, of 768 and more, or of 20 and less keep their real size.
    if (snap && height > 600 && height < 768) {
        width = 800;
        height = 600;
    } else if (snap && height > 20 && height < 600) {
        width = 640;
        height = 480;
    }
    char name[32] = {};
    std::snprintf(name, sizeof name, "%.12s%d%d", "TEEdit", int(width), int(height));
    return name;
}

void CTerrainEditor::CaptureLayout(SLayout& layout) const
{
    // A panel that is not found leaves its pair of words as it was and does not shift the pairs
    // after it.
    for (uint32_t i = 0; i < std::size(kLayoutPanels); ++i)
        if (const CElement* panel = Find_(kLayoutPanels[i])) {
            const CiRect at = panel->Location();
            layout.words[kFirstPanelWord + 2 * i] = at.left;
            layout.words[kFirstPanelWord + 2 * i + 1] = at.top;
        }
}

void CTerrainEditor::ApplyLayout(const SLayout& layout)
{
    for (uint32_t i = 0; i < std::size(kLayoutPanels); ++i)
        if (CElement* panel = Find_(kLayoutPanels[i])) {
            CiRect at = panel->Location();
            // Moving by the difference keeps the panel's size: a stored left of 100 with the panel
            // at 40 shifts it by 60.
            at.Offset(layout.words[kFirstPanelWord + 2 * i] - at.left,
                layout.words[kFirstPanelWord + 2 * i + 1] - at.top);
            static_cast<void>(panel->SetLocation(at, 0));
        }
}

int32_t CTerrainEditor::ApplyLayoutBlock_(const CMemBlock& block)
{
    // The size must match exactly, because the copy below takes kLayoutBytes from the block
    // whatever it holds.
    if (block.Size() != kLayoutBytes || block.Get() == nullptr)
        return kErrInvalidFormat;
    SLayout layout;
    std::memcpy(layout.words, block.Get(), kLayoutBytes);
    ApplyLayout(layout);
    return kErrNone;
}

// Stores the current arrangement in the per-user store. The words go in as they lie in memory,
// without the byte swap the preset files use, and LoadUserLayout reads them back the same way.
int32_t CTerrainEditor::SaveUserLayout()
{
    CAppl* appl = CAppl::Appl();
    CMemBlock block(kLayoutBytes, CMemPool::Objects());
    if (appl == nullptr || !block.IsValid() || block.Get() == nullptr)
        return kErrMemory;
    SLayout layout;
    CaptureLayout(layout);
    std::memcpy(block.Get(), layout.words, kLayoutBytes);
    return appl->PersAdd(kLayoutType, UserLayoutName().c_str(), block);
}

int32_t CTerrainEditor::LoadUserLayout(bool followWindows)
{
    CAppl* appl = CAppl::Appl();
    if (appl == nullptr)
        return kErrStatus;
    CMemBlock* found = nullptr;
    if (appl->PersAtom(kLayoutType, UserLayoutName().c_str(), found) != kErrNone || found == nullptr)
        return kErrNotFound;
    // The block found belongs to this function and is freed on every way out.
    const std::unique_ptr<CMemBlock> block(found);
    CDynTable<CiRect>* places = nullptr;
    // The places are noted before the panels move and compared afterwards, so the order around
    // ApplyLayoutBlock_ matters. The second call runs even if the layout was refused. The table is
    // deleted here; without followWindows it is still null.
    if (followWindows)
        static_cast<void>(HoElement()->RememberPhLocations(places, 0));
    const int32_t code = ApplyLayoutBlock_(*block);
    if (followWindows)
        static_cast<void>(HoElement()->UpdatePhDifference(places, 0, 0));
    delete places;
    return code;
}

// Writes the arrangement into the user's presets file under the canvas's exact size; the installed
// file is never opened for writing.
int32_t CTerrainEditor::SaveLayoutPreset()
{
    CFileSp spec;
    if (const int32_t code = PresetsFile(ResEnv(), true, spec); code != kErrNone)
        return code;
    int32_t code = kErrNone;
    const std::unique_ptr<CResourceEnv> env = OpenPresets(spec, CFile::kPermReadWrite, code);
    if (!env)
        return code;
    const CiRect canvas = HoElement()->LocalLocation();
    const CResRef reference(kLayoutType, LayoutPresetName(canvas.right, canvas.bottom, false).c_str());
    CResRef named = reference;
    // The identity is set on a copy: the removal below goes by type and name, while the new entry
    // is written with the identity as well.
    named.SetIdentity(PresetIdentity(canvas.right, canvas.bottom));
    // An earlier preset for the same size is replaced.
    env->RemoveResEntry(reference);
    CSubscriber block(CSuCreation(env.get(), 0));
    if (!block.IsValid() || !block.Resize(kLayoutBytes) || !block.Hold())
        return kErrMemory;
    SLayout layout;
    CaptureLayout(layout);
    std::memcpy(block.Get(), layout.words, kLayoutBytes);
    // The hold ends with the block marked as changed before WriteResourceBlock gets it.
    block.Release(true);
    if (code = WriteResourceBlock(env.get(), &block, named, nullptr, &LayoutRecordStorageProc);
        code != kErrNone)
        return code;
    // Writing the entry is not enough: the environment is written out and its storage flushed
    // before success is reported.
    if (!env->WriteAll())
        return PelixError_(env->ResResult() != kErrNone ? env->ResResult() : kErrDamagedMedia);
    return env->Storage() != nullptr ? env->Storage()->Flush() : kErrNone;
}

// Applies the preset for the canvas size, trying the user's file and then the installed one. A
// file that is absent, cannot be opened or lacks the entry passes the search on. Finding no preset
// is no error: the panels stay where they are.
int32_t CTerrainEditor::LoadLayoutPreset(bool followWindows)
{
    const CiRect canvas = HoElement()->LocalLocation();
    const CResRef reference(kLayoutType, LayoutPresetName(canvas.right, canvas.bottom, true).c_str());
    // The user's presets come before the installed ones.
    for (const bool user : {true, false}) {
        CFileSp spec;
        if (PresetsFile(ResEnv(), user, spec) != kErrNone || CFile(spec).Exists() != kErrNone)
            continue;
        int32_t code = kErrNone;
        const std::unique_ptr<CResourceEnv> env = OpenPresets(spec, CFile::kPermRead, code);
        if (!env)
            continue;
        CSubscriber block(CSuCreation(env.get(), 0));
        if (!block.IsValid()
            || ReadResourceBlock(env.get(), &block, reference, &LayoutRecordStorageProc) != kErrNone)
            continue;
        if (!block.Hold())
            return PelixError_(block.SmResult());
        SHeldBlock held {&block};
        CDynTable<CiRect>* places = nullptr;
        if (followWindows)
            static_cast<void>(HoElement()->RememberPhLocations(places, 0));
        // The first preset that could be read decides; if it is refused here, the installed file
        // is not tried.
        code = ApplyLayoutBlock_(block);
        if (followWindows)
            static_cast<void>(HoElement()->UpdatePhDifference(places, 0, 0));
        delete places;
        return code;
    }
    return kErrNone;
}
