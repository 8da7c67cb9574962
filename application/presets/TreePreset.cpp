#include "application/presets/TreePreset.h"

#include "application/presets/IPStream.h"
#include "application/presets/LeafMaterialBlock.h"
#include "application/presets/MaterialBlock.h"
#include "application/presets/MeshBlock.h"
#include "application/presets/PresetExceptions.h"
#include "application/presets/PresetFile.h"
#include "application/presets/TreeParmsBlock.h"
#include "application/presets/TreePresetBlocks.h"
#include "application/presets/VectorListBlock.h"
#include "application/terrain/tree/3dTree.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/File.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/ResultCodes.h"
#include "platform/PosixFiles.h"

#include <exception>
#include <memory>

namespace {

constexpr int32_t kFailed = 1;

void TellUser(int32_t code)
{
    if (CApplCore::appl_)
        CApplCore::appl_->Tell(code);
}

// Binds a new stream over the open file to preset, which holds the only reference afterwards.
bool Bind(CPresetFile& preset, CFile& file)
{
    IPStream* stream = CreatePStream();
    if (!stream)
        return false;
    stream->SetFile(&file, 0);
    preset.SetStream(stream);
    stream->Release();
    return true;
}

// The preset from the start of the open file, which is cut to it; false when any step fails.
bool WriteOpen(CPresetFile& preset, CFile& file)
{
    if (file.SetSize(0) != kErrNone || !Bind(preset, file))
        return false;
    bool written = false;
    try {
        written = preset.Write();
    } catch (const std::exception&) {
        written = false;
    }
    preset.SetStream(nullptr);
    return written && file.Flush() == kErrNone;
}

} // namespace

bool WritePresetInto(CPresetFile& preset, const CFileSp& spec)
{
    CFile file(spec);
    if (file.Open(CFile::kPermReadWrite) != kErrNone)
        return false;
    const bool written = WriteOpen(preset, file);
    return file.Close() == kErrNone && written;
}

namespace {

// The blocks of tree in preset; false when there is nothing to store.
bool FillPreset(CPresetFile& preset, C3dTree& tree)
{
    preset.SetDescription(kTreePresetDescription);
    preset.SetVersion(kTreePresetVersion);
    preset.SetFlags(0);
    // Each block is left out when its source is missing; the others still follow.
    if (tree.Material())
        static_cast<void>(AddTreeMaterialBlock(&preset, tree.Material()));
    static_cast<void>(AddTreeParmsBlock(&preset, &tree));
    static_cast<void>(AddBranchCurveBlock(&preset, &tree));
    static_cast<void>(AddLeafMeshBlock(&preset, &tree));
    static_cast<void>(AddLeafMaterialBlock(&preset, &tree));
    return preset.BlockCount() != 0;
}

void ApplyBlock(CPresetBlock& block, C3dTree& tree, bool restoreSeed)
{
    switch (block.GetType()) {
    case 1:
        static_cast<void>(ApplyLeafMeshBlock(static_cast<CMeshBlock*>(&block), &tree));
        break;
    case 3:
        static_cast<void>(ApplyBranchCurveBlock(static_cast<CVectorListBlock*>(&block), &tree));
        break;
    case 4:
        static_cast<void>(ApplyLeafMaterialBlock(static_cast<CLeafMaterialBlock*>(&block), &tree));
        break;
    case 5:
        static_cast<void>(ApplyTreeMaterialBlock(static_cast<CMaterialBlock*>(&block), &tree));
        break;
    case 6:
        static_cast<void>(ApplyTreeParmsBlock(static_cast<CTreeParmsBlock*>(&block), &tree, restoreSeed));
        break;
    default:
        break;
    }
}

} // namespace

int32_t ReadPresetFrom(CPresetFile& preset, CFile& file)
{
    if (file.SetFilePos(CFile::kPosFromStart, 0) != kErrNone || !Bind(preset, file))
        return kFailed;
    bool read = false;
    try {
        read = preset.Read();
    } catch (const PresetExceptions::CPreset_Error&) {
        read = false;
    } catch (const std::bad_alloc&) {
        preset.SetStream(nullptr);
        return kFailed;
    }
    preset.SetStream(nullptr);
    // A header shorter than a preset's, like a damaged structure, is no preset: nothing applies.
    return read ? kErrNone : kErrDamagedMedia;
}

namespace {

// After ReadPresetFrom gave code: every block of preset applied to tree in file order, or a file that is no
// preset told to the user; code.
int32_t Finish(int32_t code, CPresetFile& preset, C3dTree& tree, bool restoreSeed)
{
    if (code == kErrDamagedMedia)
        TellUser(kErrDamagedMedia);
    if (code != kErrNone)
        return code;
    CPresetBlock* block = nullptr;
    while (preset.GetFirstBlock(block)) {
        preset.RemoveFirstBlock();
        const std::unique_ptr<CPresetBlock> owned(block);
        ApplyBlock(*owned, tree, restoreSeed);
    }
    return kErrNone;
}

} // namespace

int32_t FindTreePresetFolder(CFileSp& folder)
{
    CFileSp found;
    bool made = CApplCore::appl_
        && CApplCore::appl_->ResolvePersRelative(kTreePresetFolder, found) == kErrNone
        && px::MakeFolders(found.Name(), 0700) == 0;
    if (made) {
        CFile probe(found);
        made = probe.ExistsDirectory(true) == kErrNone;
    }
    if (!made) {
        TellUser(kErrInvalidPath);
        return kFailed;
    }
    folder = found;
    return kErrNone;
}

int32_t WriteTreePreset(const CFileSp& target, C3dTree* tree)
{
    if (!tree)
        return kFailed;
    CPresetFile preset;
    if (!FillPreset(preset, *tree))
        return kFailed;

    const bool existed = CFile(target).Exists() == kErrNone;
    // A new target's name is taken first, so that nothing else takes it while the preset is made.
    if (!existed && CFile(target).Create() != kErrNone)
        return kFailed;
    CFileSp temporary;
    bool written = CFileSp::MakeTemporarySpecSimilarTo(target, temporary) == kErrNone;
    if (written) {
        written = WritePresetInto(preset, temporary) && CFile::Exchange(temporary, target) == kErrNone;
        // After the exchange the temporary name holds the former contents.
        static_cast<void>(CFile(temporary).Delete());
    }
    if (!written && !existed)
        static_cast<void>(CFile(target).Delete());
    return written ? kErrNone : kFailed;
}

int32_t WriteTreePreset(CFile& file, C3dTree* tree)
{
    if (!tree || !file.IsOpen())
        return kFailed;
    CPresetFile preset;
    return FillPreset(preset, *tree) && WriteOpen(preset, file) ? kErrNone : kFailed;
}

int32_t ReadTreePreset(const CFileSp& source, C3dTree* tree, bool restoreSeed)
{
    if (!tree)
        return kFailed;
    CFile file(source);
    if (const int32_t code = file.Open(CFile::kPermRead); code != kErrNone)
        return code;
    CPresetFile preset;
    const int32_t code = ReadPresetFrom(preset, file);
    static_cast<void>(file.Close());
    return Finish(code, preset, *tree, restoreSeed);
}

int32_t ReadTreePreset(CFile& file, C3dTree* tree, bool restoreSeed)
{
    if (!tree || !file.IsOpen())
        return kFailed;
    CPresetFile preset;
    return Finish(ReadPresetFrom(preset, file), preset, *tree, restoreSeed);
}
