// The create commands whose geometry is generated: random terrains and symmetric lattices, stones
// and trees, and motion paths.
#include "application/animation/location/z3dLocationTimeline.h"
#include "application/materials/material/3dMaterial.h"
#include "application/presets/TreePreset.h"
#include "application/scene/document/Selection.h"
#include "application/scene/document/TableObjects.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/scene/objects/3dObject.h"
#include "application/scene/objects/3dPath.h"
#include "application/shell/DocWindow.h"
#include "application/shell/PrefsBlock.h"
#include "application/terrain/heightfield/Telmo3dHeightField.h"
#include "application/terrain/mesh/3dTriangleMesh.h"
#include "application/terrain/tree/3dTree.h"
#include "application/terrain/tree/3dTreeData.h"
#include "application/terrain/tree/3dTreeParms.h"
#include "application/ui/UICmFunction.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/Holder.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/PointerGuards.h"

#include <vector>

namespace {

constexpr uint32_t kClassPath = FourCharCode("path");
// The terrain's own tracks that auto-key records; the colour track is left out with a colour table.
constexpr int32_t kFirstTerrainTrack = 7;
// The range is inclusive at both ends, so the loop in CreateHeightField_ visits tracks 7, 8, 9, 10
// and 11. With a colour table present, track 9 is passed over and four keys are made.
constexpr int32_t kLastTerrainTrack = 11;
constexpr int32_t kTerrainColourTrack = 9;
constexpr double kLatticeLowLimit = 0.03;
constexpr int32_t kGeneratedFamily = 20;
constexpr uint32_t kNameStone = 4;
constexpr uint32_t kNameTerrain = 5;
constexpr uint32_t kNameLattice = 6;
constexpr uint32_t kNamePath = 15;
constexpr uint32_t kNameTree = 22;
constexpr uint32_t kPathVertices = 2;
constexpr double kPathHeight = 2;
constexpr double kTerrainHeight = 1;

// The filter pairs of the tree-preset dialogs, and their first name.
constexpr char kTreePresetFilter[] = "*.qto\0*.qto\0*.*\0*.*\0";
constexpr const char* kTreePresetName = "*.qto";

// A file dialog of the document window: the window's modality level is raised while it is open.
template<typename Ask> int32_t AskForPreset(CDocWindow& window, Ask ask)
{
    // Without an application object no dialog can be shown. That case gives the same answer as a
    // cancelled dialog, so callers need only compare with kErrNone.
    CAppl* appl = CAppl::Appl();
    if (appl == nullptr)
        return kErrCancelled;
    // The function object is read once and kept, so the level is lowered on the same object it was
    // raised on. It may be null, and then the dialog runs without any change of level.
    CUICmFunction* fn = window.CmdFunction();
    if (fn != nullptr)
        fn->SetModalityLevel(fn->ModalityLevel() + 1);
    int32_t answer = kErrCancelled;
    {
        // The block ends this pointer state as soon as the dialog has closed. It matters for
        // LoadTreePreset, which CreateTree calls while its own CPointerBusy is still alive and the
        // user has to work in the dialog.
        CPointerReady ready;
        CFileSp folder;
        // The result is dropped on purpose of a default: when no preset folder is found the dialog
        // still opens, with folder as the search left it.
        static_cast<void>(FindTreePresetFolder(folder));
        answer = ask(*appl, folder);
    }
    if (fn != nullptr)
        fn->SetModalityLevel(fn->ModalityLevel() - 1);
    return answer;
}

// Saves the one selected tree as a preset; anything else selected, or a cancelled dialog, does
// nothing. A failed save is told.
void SaveSelectedTree(CDocWindow& window)
{
    const CSelection& selection = window.Document().Selection();
    uint32_t index = 0;
    // Next is asked only when exactly one object is selected. An empty or a multiple selection
    // gives null here and ends the command without a dialog.
    C3dObject* object = selection.Count() == 1 ? selection.Next(index) : nullptr;
    if (object == nullptr || object->ClassTag() != C3dTree::kClassTag)
        return;
    CFileSp chosen;
    const int32_t answer = AskForPreset(window, [&chosen](CAppl& appl, CFileSp& folder) {
        uint8_t exists = 0;
        return appl.PutFile(chosen, exists, folder, kTreePresetFilter, nullptr, kTreePresetName);
    });
    if (answer != kErrNone)
        return;
    int32_t written = kErrNone;
    {
        // The busy pointer covers just the writing. It starts after the dialog has been answered
        // and ends before a failure is told. The cast beside it relies on the class tag check
        // above.
        CPointerBusy busy;
        written = WriteTreePreset(chosen, static_cast<C3dTree*>(object));
    }
    if (written != kErrNone && CApplCore::appl_ != nullptr)
        CApplCore::appl_->Tell(kErrGeneric);
}

// Grows tree again from a preset the user picks, its seed kept. A cancelled dialog, a preset that
// cannot be read and a growth that fails all leave the tree as it was grown before; a failure is
// told.
void LoadTreePreset(CDocWindow& window, C3dTree& tree)
{
    CFileSp chosen;
    const int32_t answer = AskForPreset(window, [&chosen](CAppl& appl, CFileSp& folder) {
        return appl.GetFile(chosen, folder, kTreePresetFilter, nullptr, kTreePresetName);
    });
    // The tree must already have been grown, because its present data is what a failure falls back
    // to. Without data the function leaves before the reference is taken, so AddRef and Release
    // stay paired.
    C3dTreeData* kept = tree.TreeData();
    if (answer != kErrNone || kept == nullptr)
        return;
    // This reference keeps the old growth alive while Generate may put other data in the tree.
    // Without it, kept could be gone by the time it has to be put back.
    kept->AddRef();
    // The parameters are saved by value as well, since holding the data object alone does not
    // protect its contents from being changed while the preset is read.
    const C3dTreeParms before(kept->Parms());
    int32_t code = ReadTreePreset(chosen, &tree, false);
    if (code == kErrNone) {
        // Generate gets a local copy of the parameters just read, not a pointer into the tree that
        // it is changing.
        const C3dTreeParms parms(*tree.TreeParms());
        code = tree.Generate(&parms);
        if (code != kErrNone && CApplCore::appl_ != nullptr)
            CApplCore::appl_->Tell(code);
    } else if (code != kErrDamagedMedia && CApplCore::appl_ != nullptr) {
        // A preset that is no preset was told by the reader.
        CApplCore::appl_->Tell(code);
    }
    if (code != kErrNone) {
        // Both halves are needed to go back: first the old parameters are written into the old
        // data, then that data is set in the tree again. This covers a failed read as well as a
        // failed growth.
        kept->Parms() = before;
        tree.SetTreeData(kept);
    }
    kept->Release();
}

} // namespace

// Gives the object twice the extent of its shape box as its size and returns the lowest y of that
// box. The box is read before the size is set, so the result is in the units of the shape as it
// was. With an extent of 0.4 and a lowest y of -0.4, the size in y becomes 0.8 and -0.4 is
// returned, which callers use to choose a height.
double CDocWindow::SizeByShapeBox_(C3dObject& object)
{
    const C3dBox box = object.ShapeBox();
    const C3dVector extent = box.Extent();
    object.SetSize(C3dVector(2 * extent.x, 2 * extent.y, 2 * extent.z));
    FoldPlacement_(object, false);
    return box.min.y;
}

// ---------------------------------------------------------------------------------------------
// Terrains.

int32_t CDocWindow::CreateTerrain()
{
    return CreateHeightField_(false);
}

int32_t CDocWindow::CreateSymLattice()
{
    return CreateHeightField_(true);
}

// Makes both kinds of height field; the flag decides the symmetry, the low clip limit, the size
// and the name. The map is initialised after m_Symmetric is set, and the object is handed to
// AddCreatedObject only once material, size, position, name and keys are in place.
int32_t CDocWindow::CreateHeightField_(bool symmetric)
{
    CPointerBusy busy;
    C3dObject* object = nullptr;
    if (const int32_t code = MakeObject(&object, &CTelmo3dHeightField::New, kTemplateUnlessDefault);
        code != kErrNone)
        return code;
    auto& terrain = static_cast<C3dHeightField&>(*object);
    terrain.m_Symmetric = symmetric ? 1 : 0;
    if (const int32_t code = terrain.InitHeightMap(nullptr); code != kErrNone) {
        // MakeObject has already put the terrain in the object system, so it is removed from there
        // and destroyed. The code of InitHeightMap is returned, not that of the removal.
        static_cast<void>(m_document.ObjectSystem()->Remove(&terrain, {.destroy = true}));
        return code;
    }
    if (ControlHeld_())
        TakePresetMaterial_(terrain, kMaterialsGround);
    // Only the lattice gets a low clip limit, 0.03. The bounds are updated directly after the
    // change, before the size and the placement are set.
    if (symmetric) {
        terrain.m_ClipMin = kLatticeLowLimit;
        terrain.UpdateBounds();
    }
    terrain.SetSize(symmetric ? C3dVector(2, 2, 2) : C3dVector(8, 2, 8));
    FoldPlacement_(terrain, true);
    terrain.SetLinkPosition(NewObjectPosition_(kTerrainHeight, 0), false);
    static_cast<void>(FamilyAndName_(terrain, 0, symmetric ? kNameLattice : kNameTerrain));
    z3dCAnimManager& clock = m_document.Clock();
    if (clock.AutoKey()) {
        // The duration is extended to the current time before the keys are added, so that they do
        // not lie beyond the end of the animation.
        clock.ExtendDurationToCurrentTime();
        const double time = clock.CurrentScaledTime();
        for (int32_t track = kFirstTerrainTrack; track <= kLastTerrainTrack; ++track) {
            if (track == kTerrainColourTrack && terrain.HasColorTable())
                continue;
            bool changed = false;
            if (const int32_t code = terrain.AddKey(time, changed, track); code != kErrNone)
                return code;
        }
    }
    return AddCreatedObject(&terrain);
}

// ---------------------------------------------------------------------------------------------
// Stones and trees.

int32_t CDocWindow::CreateStone()
{
    CPointerBusy busy;
    C3dTriangleMesh* mesh = nullptr;
    if (const int32_t code = C3dTriangleMesh::CreateTriangleMesh(mesh, m_document.ObjectSystem());
        code != kErrNone)
        return code;
    // Whatever the reason for the failure, the caller is given kErrMemory. The mesh is disposed of
    // here because nothing later in the command would do it.
    if (mesh->GenerateRandomShape() != kErrNone) {
        DisposeSceneObject(mesh);
        return kErrMemory;
    }
    static_cast<void>(mesh->GrowTables());
    if (ControlHeld_()) {
        // With Control the material comes from the stone presets. Otherwise a default material is
        // made, and it takes over the window's default material only if the preference
        // defaultTexture is 0 and such a material exists. If none can be made, the mesh keeps the
        // material it has.
        TakePresetMaterial_(*mesh, kMaterialsStone);
    } else if (C3dMaterial* material = C3dMaterial::CreateDefault(); material != nullptr) {
        // A failed copy leaves the new material at its defaults; the mesh takes it so.
        if (PrefsBlock().defaultTexture == 0 && m_pDefaultMaterial != nullptr)
            static_cast<void>(material->CopyFrom(*m_pDefaultMaterial));
        mesh->SetMaterial(material);
    }
    // The size is set first because the height depends on the returned bottom. It is doubled, like
    // the extent, and its sign turned: a bottom of -0.4 places the stone at height 0.8.
    const double bottom = SizeByShapeBox_(*mesh);
    mesh->SetLinkPosition(NewObjectPosition_(-2 * bottom, 0), false);
    mesh->SetFlags2(kStoneMesh, true);
    static_cast<void>(FamilyAndName_(*mesh, kGeneratedFamily, kNameStone));
    return AddCreatedObject(mesh);
}

int32_t CDocWindow::CreateTree()
{
    // With Control the selected tree is saved as a preset instead.
    if (ControlHeld_()) {
        SaveSelectedTree(*this);
        return kErrNone;
    }
    CPointerBusy busy;
    C3dBase* made = C3dTree::New();
    if (made == nullptr)
        return kErrMemory;
    auto* tree = static_cast<C3dTree*>(made);
    // Until Register has succeeded the tree belongs to no object system, so each failure has to
    // get rid of it here. An invalid tree is disposed of, and one that could not be registered
    // goes through DropNewObject_.
    if (!tree->IsValid()) {
        DisposeSceneObject(tree);
        return kErrCreation;
    }
    if (const int32_t code = m_document.ObjectSystem()->Register(tree, C3dBaseSys::kOrderKey, 0, 0);
        code != kErrNone) {
        DropNewObject_(tree);
        return code;
    }
    tree->SetDefaults();
    TakePresetMaterial_(*tree, kMaterialsTrunk);
    // The first growth uses the defaults set just before. It has to come before the preset is
    // offered, because LoadTreePreset needs existing tree data to return to.
    if (tree->Generate(nullptr) != kErrNone) {
        DisposeSceneObject(tree);
        return kErrMemory;
    }
    C3dMaterial* leaves = nullptr;
    // A missing leaf preset is no error: the pointer stays null and the tree keeps the leaf
    // material it has.
    static_cast<void>(PickPresetMaterial(kMaterialsLeaf, &leaves));
    if (leaves != nullptr)
        tree->SetLeafMaterial(leaves);
    // Control is tested earlier and returns, so with both keys held the selected tree is saved and
    // no preset is loaded. A cancelled or failed load does not stop the creation; the tree goes on
    // with its default growth.
    if (OptionHeld_())
        LoadTreePreset(*this, *tree);
    // The grid and the size are worked out after the preset, since a new growth changes the shape
    // that both depend on.
    static_cast<void>(tree->BuildCellGrid());
    const double bottom = SizeByShapeBox_(*tree);
    tree->SetLinkPosition(NewObjectPosition_(-2 * bottom, 0), false);
    static_cast<void>(FamilyAndName_(*tree, kGeneratedFamily, kNameTree));
    return AddCreatedObject(tree);
}

// ---------------------------------------------------------------------------------------------
// Paths.

int32_t CDocWindow::CreatePathObject_(C3dObject** out)
{
    // The factory is looked up by family and class code, and the callers' casts to C3dPath rely on
    // that class code. No template is used, and the object is flagged as a made path before the
    // caller gives it any vertices.
    const C3dNewProc factory = m_document.ObjectSystem()->FactoryFor(C3dBase::kFamObject, kClassPath);
    if (const int32_t code = MakeObject(out, factory, kTemplateNever); code != kErrNone)
        return code;
    (*out)->SetFlags2(kPathMade, true);
    return kErrNone;
}

int32_t CDocWindow::CreatePath()
{
    CPointerBusy busy;
    C3dObject* object = nullptr;
    if (const int32_t code = CreatePathObject_(&object); code != kErrNone)
        return code;
    auto& path = static_cast<C3dPath&>(*object);
    // A path made while the button is down (from a key during a drag) is three points in a row.
    const bool buttonDown = CAppl::Appl() != nullptr && CAppl::Appl()->ButtonDown() != 0;
    // The vertices must exist before SizeByShapeBox_ can measure them. The bottom it returns is
    // not used here, as a path is placed at the fixed height 2.
    if (const int32_t code = path.CreateDefault(kPathVertices, buttonDown); code != kErrNone)
        return code;
    SizeByShapeBox_(path);
    path.SetLinkPosition(NewObjectPosition_(kPathHeight, 0), false);
    static_cast<void>(FamilyAndName_(path, 0, kNamePath));
    z3dCAnimManager& clock = m_document.Clock();
    if (clock.AutoKey()) {
        bool changed = false;
        if (const int32_t code = path.AddKey(clock.CurrentScaledTime(), changed, C3dPath::kTrackVertices);
            code != kErrNone)
            return code;
    }
    return AddCreatedObject(&path);
}

int32_t CDocWindow::CreatePathsFromMotion()
{
    CPointerBusy busy;
    // The objects selected now, in table order: each path made changes the selection.
    std::vector<C3dObject*> moving;
    {
        C3dObjectSpoolTable& table = m_document.ObjectTable();
        // The table is held just while it is searched. The hold ends with the block, before the
        // second loop starts adding new paths.
        CHolder hold(&table);
        if (!hold.IsHeld())
            return kErrMemory;
        for (uint32_t i = 0; i < table.Count(); ++i) {
            C3dObject* object = TableObjectAt(table, i);
            if (object == nullptr || !object->IsSelected())
                continue;
            const z3dCTimelineBase* timeline = object->Timelines().TimelineAt(C3dObject::kTrackLocation);
            // One key is only a position, so at least two are needed for a path. Objects without a
            // location timeline or with fewer keys are passed over silently, and if none qualify
            // the command succeeds without making anything.
            if (timeline != nullptr && timeline->KeyCount() >= 2)
                moving.push_back(object);
        }
    }
    z3dCAnimManager& clock = m_document.Clock();
    for (C3dObject* object : moving) {
        C3dObject* made = nullptr;
        if (const int32_t code = CreatePathObject_(&made); code != kErrNone)
            return code;
        auto& path = static_cast<C3dPath&>(*made);
        auto* timeline
            = static_cast<z3dLocationTimeline*>(object->Timelines().TimelineAt(C3dObject::kTrackLocation));
        // A child's keys are relative to its parent, so the parent's link matrix goes along with
        // the timeline. An object without a parent passes null.
        const C34Matrix* frame
            = object->Parent() != nullptr ? &object->Parent()->Placement().LinkMatrix() : nullptr;
        if (const int32_t code = path.CreateFromTimeline(*timeline, frame); code != kErrNone)
            return code;
        static_cast<void>(FamilyAndName_(path, 0, kNamePath));
        if (clock.AutoKey()) {
            bool changed = false;
            if (const int32_t code = path.AddKey(clock.CurrentScaledTime(), changed, C3dPath::kTrackVertices);
                code != kErrNone)
                return code;
        }
        // Each path is added before the next one is made, so paths finished earlier stay in the
        // document when a later one fails. No size or position is set here; both are left to
        // CreateFromTimeline.
        if (const int32_t code = AddCreatedObject(&path); code != kErrNone)
            return code;
    }
    return kErrNone;
}
