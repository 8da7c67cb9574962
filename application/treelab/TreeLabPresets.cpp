#include "application/presets/DataBlock.h"
#include "application/presets/MeshBlock.h"
#include "application/presets/PresetFile.h"
#include "application/presets/TreePreset.h"
#include "application/presets/TreePresetBlocks.h"
#include "application/presets/VectorListBlock.h"
#include "application/terrain/leaf/LeafShapeList.h"
#include "application/terrain/mesh/3dTriangleMesh.h"
#include "application/treelab/InstalledTreePresets.h"
#include "application/treelab/TreeLab.h"
#include "application/ui/ModalInterface.h"
#include "application/ui/UICmFunction.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/File.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/Appl.h"

#include <cstring>
#include <exception>
#include <memory>

// A leaf shape list names its preset in its three header words: the preset's flags (m_Spare1), its
// version (m_Spare2) and the key of the installed entry it came from (m_Spare3).
namespace {

using P = CInstalledTreePresets;

// The block types these presets use.
constexpr int32_t kMeshBlock = 1;
constexpr int32_t kMaterialBlock = 2;
constexpr int32_t kCurveBlock = 3;

constexpr char kLeafFilter[] = "*.lps\0*.lps\0";
constexpr char kTreeShapeFilter[] = "*.tps\0*.tps\0";

void TellUser(int32_t code)
{
    if (CApplCore::appl_ != nullptr)
        CApplCore::appl_->Tell(code);
}

// At most size - 1 characters of text into a buffer of size bytes.
void CopyName(char* buffer, size_t size, const char* text)
{
    std::strncpy(buffer, text, size - 1);
    buffer[size - 1] = 0;
}

// The file name of a path: scene documents store the name, never where it lay on this machine.
const char* FileNameOf(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}

// Installed presets carry no name of their own: their combo entry names them.
bool IsInstalled(const CPresetFile& preset)
{
    return preset.Version() == P::kInstalledVersion && (preset.Flags() & P::kInstalledFlag) != 0;
}

// The preset of an open file; false, told to the user, when it does not read.
bool ReadWhole(CPresetFile& preset, CFile& file)
{
    const int32_t code = ReadPresetFrom(preset, file);
    if (code != kErrNone)
        TellUser(code == kErrDamagedMedia ? kErrDamagedMedia : kErrMemory);
    return code == kErrNone;
}

// Every block of preset in file order, each handed to take and deleted afterwards.
template<typename Take> void TakeBlocks(CPresetFile& preset, Take take)
{
    CPresetBlock* block = nullptr;
    while (preset.GetFirstBlock(block)) {
        preset.RemoveFirstBlock();
        const std::unique_ptr<CPresetBlock> owned(block);
        take(*owned);
    }
}

} // namespace

// ---- Choosing ----

int32_t CTreeLab::ChooseLeafShape(int32_t code)
{
    return ChoosePreset_(P::kLeaves, code);
}

int32_t CTreeLab::ChooseTreeShape(int32_t code)
{
    return ChoosePreset_(P::kTreeShapes, code);
}

int32_t CTreeLab::ChoosePreset_(int32_t kind, int32_t code)
{
    const bool leaves = kind == P::kLeaves;
    CUIComboBox& combo = leaves ? m_LeafShapeCombo : m_TreeShapeCombo;
    char* held = leaves ? m_Working.m_LeafName : m_Working.m_ShapeName;
    const size_t size = leaves ? C3dTreeParms::kLeafNameSize : C3dTreeParms::kShapeNameSize;
    if (code == CUIControl::kOptionClicked) {
        CFileSp chosen;
        if (!AskForPreset_(kind, chosen))
            return kErrNone;
        CFile file(chosen);
        if (const int32_t r = file.Open(CFile::kPermRead); r != kErrNone) {
            TellUser(r);
            return kErrNone;
        }
        // A tree shape is named by its reading; a leaf by the chosen file.
        if (ReadPreset_(kind, file) && leaves) {
            CopyName(held, size, FileNameOf(chosen.Name()));
            MarkChanged(1, 0);
        }
        static_cast<void>(file.Close());
        return kErrNone;
    }
    const int32_t previous = P::KeyOf(P::EKind(kind), held);
    const std::string text = combo.OtherText() != nullptr ? combo.OtherText() : "";
    const std::string name = P::FileName(P::EKind(kind), combo.SelectedCommand());
    if (name.empty())
        return kErrNone;
    if (OpenInstalled_(kind, name)) {
        CopyName(held, size, name.c_str());
        MarkChanged(1, 0);
    } else {
        ComboBack_(combo, previous, text);
    }
    return kErrNone;
}

bool CTreeLab::AskForPreset_(int32_t kind, CFileSp& chosen)
{
    CAppl* appl = CAppl::Appl();
    if (appl == nullptr)
        return false;
    const CModalInterface modal(CmdFunction());
    // The dialog starts in the installed folder, which shows what such a preset is.
    CFileSp folder;
    static_cast<void>(CApplCore::appl_->ResolveDataRelative(P::Folder(P::EKind(kind)), folder));
    const int32_t answer = appl->GetFile(
        chosen, folder, kind == P::kLeaves ? kLeafFilter : kTreeShapeFilter, nullptr, nullptr);
    return answer == kErrNone;
}

void CTreeLab::ComboBack_(CUIComboBox& combo, int32_t key, const std::string& text)
{
    if (key != 0 && combo.SelectCommand(key))
        return;
    combo.Clear();
    combo.SetOtherText(text.c_str());
}

// ---- Reading ----

bool CTreeLab::OpenInstalledLeafPreset(const std::string& fileName)
{
    return OpenInstalled_(P::kLeaves, fileName);
}

bool CTreeLab::OpenInstalledTreeShape(const std::string& fileName)
{
    return OpenInstalled_(P::kTreeShapes, fileName);
}

bool CTreeLab::OpenInstalled_(int32_t kind, const std::string& fileName)
{
    CFileSp spec;
    if (P::Locate(P::EKind(kind), fileName, spec) != kErrNone) {
        TellUser(kErrInvalidPath);
        return false;
    }
    CFile file(spec);
    if (file.Open(CFile::kPermRead) != kErrNone) {
        TellUser(kErrFileNotFound);
        return false;
    }
    const bool read = ReadPreset_(kind, file);
    static_cast<void>(file.Close());
    return read;
}

bool CTreeLab::ReadPreset_(int32_t kind, CFile& file)
{
    return kind == P::kLeaves ? ReadLeafPreset(file) : ReadTreeShapePreset(file);
}

bool CTreeLab::ReadLeafPreset(CFile& file)
{
    CPresetFile preset;
    return ReadWhole(preset, file) && ApplyLeafPreset(preset);
}

bool CTreeLab::ReadTreeShapePreset(CFile& file)
{
    CPresetFile preset;
    if (!ReadWhole(preset, file))
        return false;
    ApplyTreeShapePreset(preset);
    return true;
}

// ---- Applying ----

bool CTreeLab::ApplyLeafPreset(CPresetFile& preset)
{
    // 1.
    SaveUndoCopy();
    // 2.
    CLeafShapeList* list = nullptr;
    if (!CopyLeafShapeList(m_Working.LeafShapeList(), &list))
        return false;
    m_Working.SetLeafShapeList(list);
    list->Release();
    // 3, 4.
    char name[CPresetHeader::kDescriptionSize];
    TakePresetBlocks_(preset, list, m_LeafShapeCombo, name);
    // 5.
    MarkChanged(0, 1);
    // 6.
    list->SetName(name);
    list->m_Spare1 = uint32_t(preset.Flags());
    list->m_Spare2 = uint32_t(preset.Version());
    list->m_Spare3 = uint32_t(m_LeafShapeCombo.SelectedCommand());
    return true;
}

void CTreeLab::ApplyTreeShapePreset(CPresetFile& preset)
{
    // 1.
    SaveUndoCopy();
    // 2, 3.
    char name[CPresetHeader::kDescriptionSize];
    TakePresetBlocks_(preset, nullptr, m_TreeShapeCombo, name);
    // 4.
    MarkChanged(1, 0);
    // 5.
    CopyName(m_Working.m_ShapeName, C3dTreeParms::kShapeNameSize, name);
    m_Working.m_ShapeIndex = m_TreeShapeCombo.SelectedCommand();
    m_Working.m_ShapeVersion = preset.Version();
}

void CTreeLab::TakePresetBlocks_(CPresetFile& preset, CLeafShapeList* leaves, CUIComboBox& combo, char* name)
{
    TakeBlocks(preset, [this, leaves](CPresetBlock& block) {
        if (block.GetType() == kMeshBlock && leaves != nullptr)
            static_cast<void>(ReadLeafMeshBlock(static_cast<CMeshBlock&>(block), *leaves));
        else if (block.GetType() == kMaterialBlock)
            static_cast<void>(
                ReadMaterialBlock(static_cast<CDataBlock&>(block), PartMaterial_(leaves == nullptr)));
        else if (block.GetType() == kCurveBlock)
            static_cast<void>(ReadBranchCurveBlock(static_cast<CVectorListBlock&>(block)));
    });
    // The swatches show the materials as they are now.
    ShowSwatches_();
    name[0] = 0;
    if (!IsInstalled(preset)) {
        static_cast<void>(preset.GetDescription(name));
        combo.SetOtherText(name);
        combo.Refresh();
    }
}

bool CTreeLab::ReadLeafMeshBlock(CMeshBlock& block, CLeafShapeList& list)
{
    C3dBase* made = C3dTriangleMesh::New();
    auto* mesh = dynamic_cast<C3dTriangleMesh*>(made);
    if (mesh == nullptr || !mesh->IsValid()) {
        delete made;
        return false;
    }
    int32_t code = kErrMemory;
    try {
        code = LeafMeshFromBlock(block, *mesh);
    } catch (const std::exception&) {
        code = kErrMemory;
    }
    if (code != kErrNone) {
        delete mesh;
        return false;
    }
    if (const C3dTriangleMesh* old = list.Mesh(0))
        mesh->SetMaterial(old->Material());
    // One shape, as a tree preset's leaf leaves it: the list's other meshes would not match it.
    list.Clear();
    if (!list.AddShape(mesh)) {
        delete mesh;
        return false;
    }
    return true;
}

bool CTreeLab::ReadMaterialBlock(CDataBlock& block, C3dMaterial* material)
{
    if (material == nullptr)
        return false;
    try {
        return MaterialFromBlock(block, *material) == kErrNone;
    } catch (const std::exception&) {
        return false;
    }
}

bool CTreeLab::ReadBranchCurveBlock(CVectorListBlock& block)
{
    C3dVector points[4] = {};
    for (C3dVector& p : points)
        if (!block.GetFirstVector(p.x, p.y, p.z) || !block.RemoveFirstVector())
            p = C3dVector(0, 0, 0);
    return m_Working.SetBranchCurve(points[0], points[1], points[2], points[3]);
}

bool CTreeLab::CopyLeafShapeList(const CLeafShapeList* source, CLeafShapeList** copy)
{
    if (source == nullptr || copy == nullptr)
        return false;
    CLeafShapeList* list = nullptr;
    if (PoolCreate(list) != kErrNone)
        return false;
    list->AddRef();
    list->SetName(source->Name());
    list->m_Spare1 = source->m_Spare1;
    list->m_Spare2 = source->m_Spare2;
    list->m_Spare3 = source->m_Spare3;
    for (uint32_t i = 0; i < source->Count(); ++i) {
        const SLeafShape& shape = source->Shape(i);
        C3dBase* made = C3dTriangleMesh::New();
        auto* mesh = dynamic_cast<C3dTriangleMesh*>(made);
        const bool copied = mesh != nullptr && shape.m_Mesh != nullptr
            && shape.m_Mesh->CopyTo(*mesh) == kErrNone
            && list->AddShape(mesh, shape.m_SpareWord, shape.m_SpareValue);
        if (!copied) {
            delete made;
            list->Release();
            return false;
        }
    }
    *copy = list;
    return true;
}

// ---- Showing ----

void CTreeLab::ShowLeafShapeName()
{
    CUIComboBox& combo = m_LeafShapeCombo;
    const CLeafShapeList* list = m_Working.LeafShapeList();
    if (list == nullptr) {
        ComboBack_(combo, 0, "");
        return;
    }
    const int32_t key = int32_t(list->m_Spare3);
    if (key > 0 && int32_t(list->m_Spare2) == P::kInstalledVersion && combo.SelectCommand(key))
        return;
    ComboBack_(combo, 0, std::strcmp(list->Name(), "Default") == 0 ? m_DefaultPresetText : list->Name());
}

void CTreeLab::ShowTreeShapeName()
{
    CUIComboBox& combo = m_TreeShapeCombo;
    const int32_t key = m_Working.m_ShapeIndex;
    if (key > 0 && m_Working.m_ShapeVersion == P::kInstalledVersion && combo.SelectCommand(key))
        return;
    const char* name = m_Working.m_ShapeName;
    ComboBack_(combo, 0, std::strcmp(name, "Default") == 0 ? m_DefaultPresetText : name);
}
