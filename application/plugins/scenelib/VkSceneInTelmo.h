// The bridge between the scene library's scene and the document: what the last conversion made
// from which nodes and materials, so that the next run removes from the library the nodes whose
// objects the user deleted, and the next conversion replaces the objects of the last.
#pragma once

#include "application/plugins/scenelib/PointerMap.h"
#include "application/plugins/scenelib/SceneLibrary.h"
#include "application/plugins/scenelib/VkMaterialInTelmo.h"
#include "framework/foundation/DynTable.h"

#include <cstdint>

class C3dObject;
class CDocWindow;

class VkSceneInTelmo {
public:
    // The progress message of a conversion.
    static constexpr const char* kConvertingMessage = "14Converting Models";

    VkSceneInTelmo();
    VkSceneInTelmo(const VkSceneInTelmo&) = delete;
    VkSceneInTelmo& operator=(const VkSceneInTelmo&) = delete;
    virtual ~VkSceneInTelmo();

    // Before the library runs: every node that gave geometry to an imported mesh no longer in the
    // document leaves the library's scene, and with a node of a figure the whole figure; then Reset.
    void PrepareRun(CDocWindow& window, scenelib::IScene* scene);
    // The objects of the last import leave the document as one undoable deletion; then every
    // visible node's geometry, gathered per library material, becomes one mesh each, grouped by
    // owner. Nothing happens without a scene. 0 or the first error.
    [[nodiscard]] int32_t ConvertScene(CDocWindow& window, scenelib::IScene* scene);
    // Forgets the last conversion; the meshes and materials stay with the document.
    void Reset();

    // The faces of the node's material groups, each group with a material added to that material's
    // entry (made for owner when the material is new); the node counts as contributing. 0 for a
    // hidden node or one without an object, shape or cached geometry.
    int64_t CollectNodeGeometry(const scenelib::INode& node, const scenelib::INode* owner);
    // The faces of every descendant of the figure root (children after their own descendants),
    // owned by the skeleton of the root's parent (the root without one), followed to the figure it
    // is conformed to.
    int64_t CollectFigureGeometry(const scenelib::INode& root);
    // The meshes of each owner grouped, in first-seen order: the group marked imported with mark
    // number i and named after the owner, every mesh of the owner given mark i.
    [[nodiscard]] int32_t GroupByOwner(CDocWindow& window);

    uint32_t MaterialCount() const { return m_materials.Count(); }
    const scenelib::IMaterial* MaterialAt(uint32_t i) const { return m_materials[i]; }
    // The entry of a library material, or null.
    VkMaterialInTelmo* EntryFor(const scenelib::IMaterial* material);
    // The entry whose mesh is object, or null.
    VkMaterialInTelmo* EntryForMesh(const C3dObject* object);
    uint32_t ContributingNodeCount() const { return m_contributing.Count(); }

private:
    template<typename T> static bool AppendOnce(CDynTable<T>& list, T value);
    template<typename T> static bool Holds(const CDynTable<T>& list, T value);
    static void Descendants(const scenelib::INode& node, CDynTable<const scenelib::INode*>& out);

    CDynTable<const scenelib::INode*> m_props;
    CDynTable<const scenelib::INode*> m_figures;
    CDynTable<const scenelib::IMaterial*> m_materials;
    CPointerMap<const scenelib::IMaterial*, VkMaterialInTelmo*> m_materialMap;
    CDynTable<const scenelib::INode*> m_contributing;
    CPointerMap<const C3dObject*, VkMaterialInTelmo*> m_meshMap;
};
