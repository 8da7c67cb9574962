/*
 * Turns the library's visible nodes into document meshes, one per library material, and keeps a
 * record that carries deletions in the document back to the library's scene. ConvertScene sorts
 * nodes into figures and props, collects their face groups into material entries, builds and
 * groups the meshes, and last fills the map from mesh to entry. PrepareRun reads that map and the
 * contributing nodes before the next library run, then empties everything. ConvertScene adds to
 * the lists without clearing them, so a Reset, direct or through PrepareRun, belongs between two
 * conversions.
 */
#include "application/plugins/scenelib/VkSceneInTelmo.h"

#include "application/scene/objects/3dObject.h"
#include "application/shell/DocWindow.h"
#include "application/terrain/mesh/3dTriangleMesh.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/Progress.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/PointerGuards.h"

using namespace scenelib;

namespace {

constexpr uint32_t kListGrowth = 32;
// Conform targets followed at most, so that a cycle in the library's figures ends.
constexpr uint32_t kMaxConformSteps = 1000;

} // namespace

VkSceneInTelmo::VkSceneInTelmo()
    : m_props(CDynParms(0, kListGrowth))
    , m_figures(CDynParms(0, kListGrowth))
    , m_materials(CDynParms(0, kListGrowth))
    , m_contributing(CDynParms(0, kListGrowth))
{
}

VkSceneInTelmo::~VkSceneInTelmo()
{
    Reset();
}

template<typename T> bool VkSceneInTelmo::Holds(const CDynTable<T>& list, T value)
{
    for (uint32_t i = 0; i < list.Count(); ++i)
        if (list[i] == value)
            return true;
    return false;
}

// True also when the value is already listed, so false means that the append itself failed.
template<typename T> bool VkSceneInTelmo::AppendOnce(CDynTable<T>& list, T value)
{
    return Holds(list, value) || list.Append(&value);
}

VkMaterialInTelmo* VkSceneInTelmo::EntryFor(const IMaterial* material)
{
    VkMaterialInTelmo* entry = nullptr;
    return m_materialMap.Find(material, entry) == kErrNone ? entry : nullptr;
}

VkMaterialInTelmo* VkSceneInTelmo::EntryForMesh(const C3dObject* object)
{
    VkMaterialInTelmo* entry = nullptr;
    return m_meshMap.Find(object, entry) == kErrNone ? entry : nullptr;
}

void VkSceneInTelmo::PrepareRun(CDocWindow& window, IScene* scene)
{
    // A node is kept while at least one mesh that took faces from it is still in the document. If
    // a node fed two meshes and one was deleted, the other still keeps it.
    CDynTable<const INode*> kept {CDynParms(0, kListGrowth)};
    uint32_t index = 0;
    while (C3dObject* object = window.Document().NextObject(&index)) {
        if ((object->Flags3() & C3dObject::kDuplicateMark) == 0)
            continue;
        // The groups made by GroupByOwner carry the same mark but are not in the mesh map, so they
        // give null here and are passed over.
        VkMaterialInTelmo* entry = EntryForMesh(object);
        if (entry == nullptr)
            continue;
        for (uint32_t i = 0; i < entry->Groups().Count(); ++i)
            AppendOnce(kept, entry->Groups().At(i).Node());
    }
    if (scene != nullptr) {
        CDynTable<const INode*> figures {CDynParms(0, kListGrowth)};
        for (uint32_t i = 0; i < m_contributing.Count(); ++i) {
            const INode* node = m_contributing[i];
            if (Holds(kept, node))
                continue;
            // The skeleton is read before the node is removed. Its figure is listed even when
            // other nodes of that figure are kept; a skeleton that has a parent is left out.
            const INode* skeleton = node->Skeleton();
            if (skeleton != nullptr && !Holds(figures, skeleton) && skeleton->Parent() == nullptr)
                figures.Append(&skeleton);
            scene->RemoveNode(node);
        }
        // Figures go after the loop, so that no contributing node is asked for its skeleton once
        // its figure has been removed.
        for (uint32_t i = 0; i < figures.Count(); ++i)
            scene->RemoveNode(figures[i]);
        if (m_contributing.Count() != 0)
            scene->SelectAllNodes(false);
    }
    // Has to follow the removals: m_contributing is read above and still holds pointers to the
    // nodes just removed.
    Reset();
}

void VkSceneInTelmo::Reset()
{
    // The entries are owned here and found through the material list, so the list may be emptied
    // only after this loop.
    for (uint32_t i = 0; i < m_materials.Count(); ++i) {
        VkMaterialInTelmo* entry = EntryFor(m_materials[i]);
        if (entry == nullptr)
            continue;
        // Both maps drop the entry before it is deleted; the key for the mesh map comes from the
        // entry itself.
        m_materialMap.Erase(m_materials[i]);
        if (entry->Mesh() != nullptr)
            m_meshMap.Erase(entry->Mesh());
        delete entry;
    }
    m_materialMap.Clear();
    m_meshMap.Clear();
    m_props.RemoveAll();
    m_figures.RemoveAll();
    m_materials.RemoveAll();
    m_contributing.RemoveAll();
}

int32_t VkSceneInTelmo::ConvertScene(CDocWindow& window, IScene* scene)
{
    if (scene == nullptr)
        return kErrNone;
    CPointerBusy busy;
    static_cast<void>(window.SelectMarked(true, -1));
    if (const int32_t code = window.DeleteImportedObjects(); code != kErrNone)
        return code;

    // A figure is listed once, by its skeleton, however many of its nodes the scene holds: three
    // nodes with the same skeleton give one item in m_figures.
    for (int32_t i = 0; i < scene->NodeCount(); ++i) {
        const INode* node = scene->Node(i);
        if (node == nullptr)
            continue;
        if (const INode* skeleton = node->Skeleton(); skeleton != nullptr) {
            if (!AppendOnce(m_figures, skeleton))
                return kErrMemory;
        } else if (!AppendOnce(m_props, node)) {
            return kErrMemory;
        }
    }
    // Figures come before props because an entry keeps the owner it was made with. A material used
    // by both becomes one mesh, in the figure's group.
    int64_t total = 0;
    for (uint32_t i = 0; i < m_figures.Count(); ++i)
        total += CollectFigureGeometry(*m_figures[i]);
    for (uint32_t i = 0; i < m_props.Count(); ++i)
        total += CollectNodeGeometry(*m_props[i], m_props[i]);

    // The 64-bit total is clamped to the 32-bit step count: 5,000,000,000 faces give 4,294,967,295
    // steps, and no faces give 0 steps and no message.
    const auto steps = uint32_t(total > 0 ? (total < int64_t(UINT32_MAX) ? total : int64_t(UINT32_MAX)) : 0);
    CProgress progress(steps, steps != 0 ? kConvertingMessage : nullptr);
    int32_t result = kErrNone;
    // A mesh that fails does not stop the others; result keeps the first error while the remaining
    // steps still run.
    for (uint32_t i = 0; i < m_materials.Count(); ++i)
        if (VkMaterialInTelmo* entry = EntryFor(m_materials[i]); entry != nullptr)
            if (const int32_t code = entry->BuildMesh(window, &progress);
                code != kErrNone && result == kErrNone)
                result = code;
    if (const int32_t code = GroupByOwner(window); code != kErrNone && result == kErrNone)
        result = code;
    // Insert stands first in the condition, so each mesh is entered even after an earlier error.
    // PrepareRun would take a node whose meshes are missing from the map for deleted.
    for (uint32_t i = 0; i < m_materials.Count(); ++i)
        if (VkMaterialInTelmo* entry = EntryFor(m_materials[i]); entry != nullptr && entry->Mesh() != nullptr)
            if (!m_meshMap.Insert(entry->Mesh(), entry) && result == kErrNone)
                result = kErrMemory;
    static_cast<void>(progress.Advance(nullptr, 1));
    return result;
}

int64_t VkSceneInTelmo::CollectNodeGeometry(const INode& node, const INode* owner)
{
    if (!node.IsVisible())
        return 0;
    const IObject* object = node.Object();
    const IShape* shape = object != nullptr ? object->CurrentShape() : nullptr;
    const IPolyMesh* geometry = object != nullptr ? object->CachedGeometry() : nullptr;
    if (shape == nullptr || geometry == nullptr || geometry->MaterialGroupCount() < 0)
        return 0;
    int64_t faces = 0;
    for (int32_t i = 0; i < geometry->MaterialGroupCount(); ++i) {
        const IFaceGroup* group = geometry->MaterialGroup(i);
        if (group == nullptr)
            continue;
        // Counted before the material test, so the total includes groups that no mesh is built
        // from.
        faces += group->FaceCount();
        const IMaterial* material = shape->Material(i);
        if (material == nullptr)
            continue;
        VkMaterialInTelmo* entry = EntryFor(material);
        if (entry == nullptr) {
            entry = new VkMaterialInTelmo(material, owner);
            if (entry == nullptr || !m_materials.Append(&material)) {
                delete entry;
                continue;
            }
            // List and map have to hold the same materials, since Reset needs both to reach an
            // entry. When the insert fails, the item just appended is taken off again.
            if (!m_materialMap.Insert(material, entry)) {
                m_materials.RemoveAt(m_materials.Count() - 1);
                delete entry;
                continue;
            }
        }
        // Listed only once a group was stored, so a hidden node is not later removed for having no
        // mesh.
        if (entry->Groups().Append(&node, group))
            AppendOnce(m_contributing, &node);
    }
    return faces;
}

// For a root with child A, whose own child is B, out becomes B, A; the root itself is not added.
void VkSceneInTelmo::Descendants(const INode& node, CDynTable<const INode*>& out)
{
    for (int32_t i = 0; i < node.ChildCount(); ++i) {
        const INode* child = node.Child(i);
        if (child == nullptr)
            continue;
        Descendants(*child, out);
        out.Append(&child);
    }
}

int64_t VkSceneInTelmo::CollectFigureGeometry(const INode& root)
{
    CDynTable<const INode*> descendants {CDynParms(0, kListGrowth)};
    Descendants(root, descendants);
    const INode* owner = &root;
    if (const INode* parent = root.Parent(); parent != nullptr && parent->Skeleton() != nullptr)
        owner = parent->Skeleton();
    // In a cycle of two figures the 1000 steps, an even number, end at the figure the walk began
    // with.
    for (uint32_t step = 0; step < kMaxConformSteps && owner->ConformTarget() != nullptr; ++step)
        owner = owner->ConformTarget();
    int64_t faces = 0;
    for (uint32_t i = 0; i < descendants.Count(); ++i)
        faces += CollectNodeGeometry(*descendants[i], owner);
    return faces;
}

int32_t VkSceneInTelmo::GroupByOwner(CDocWindow& window)
{
    struct SOwner {
        const INode* node;
        CDynTable<C3dObject*>* objects;
    };
    CDynTable<SOwner> owners {CDynParms(0, kListGrowth)};
    int32_t result = kErrNone;
    for (uint32_t i = 0; i < m_materials.Count() && result == kErrNone; ++i) {
        VkMaterialInTelmo* entry = EntryFor(m_materials[i]);
        if (entry == nullptr)
            continue;
        // Owners are numbered as they first appear: materials owned by X, Y, X give X index 0 and
        // Y index 1.
        uint32_t at = 0;
        while (at < owners.Count() && owners[at].node != entry->Owner())
            ++at;
        if (at == owners.Count()) {
            SOwner owner {entry->Owner(), nullptr};
            if (PoolCreate(owner.objects, CDynParms(0, kListGrowth)) != kErrNone || !owners.Append(&owner)) {
                delete owner.objects;
                result = kErrMemory;
                break;
            }
        }
        if (C3dObject* mesh = entry->Mesh(); mesh != nullptr && !owners[at].objects->Append(&mesh))
            result = kErrMemory;
    }
    // Runs after an error too, because it frees the object tables made above. Once result holds an
    // error, the remaining owners are freed but not grouped.
    for (uint32_t i = 0; i < owners.Count(); ++i) {
        CDynTable<C3dObject*>& objects = *owners[i].objects;
        if (result == kErrNone) {
            C3dObject* group = nullptr;
            const int32_t code = window.GroupObjects(objects, &group, nullptr, true, false);
            if (group != nullptr) {
                group->SetName(owners[i].node->Label().c_str());
                group->SetFlags3(C3dObject::kDuplicateMark, true);
                group->SetMarkNumber(uint16_t(i));
            }
            // The meshes get the number of their group even when GroupObjects reports an error:
            // all those of the second owner get 1.
            for (uint32_t k = 0; k < objects.Count(); ++k)
                objects[k]->SetMarkNumber(uint16_t(i));
            if (code != kErrNone)
                result = code;
        }
        delete owners[i].objects;
    }
    return result;
}
