// The face groups gathered for one library material, from every node that uses it, and the last
// steps that make their mesh a document object.
#pragma once

#include "application/plugins/scenelib/SceneLibrary.h"
#include "application/plugins/scenelib/VkFaceGroupInTelmo.h"
#include "framework/foundation/DynTable.h"

#include <cstdint>

class C3dTriangleMesh;
class CDocWindow;

class VkFaceGroupsInTelmo {
public:
    VkFaceGroupsInTelmo();
    VkFaceGroupsInTelmo(const VkFaceGroupsInTelmo&) = delete;
    VkFaceGroupsInTelmo& operator=(const VkFaceGroupsInTelmo&) = delete;
    virtual ~VkFaceGroupsInTelmo();

    // False without memory.
    bool Append(const scenelib::INode* node, const scenelib::IFaceGroup* group);
    uint32_t Count() const { return m_groups.Count(); }
    const VkFaceGroupInTelmo& At(uint32_t i) const { return *m_groups[i]; }
    // The faces of every group.
    int64_t FaceCount() const;

    // The built mesh named after the material, marked imported and added to the window, centred on
    // its shape box with the origin moved there so it stays in place, faces prepared and smoothed,
    // family 20, a key on its placement. 0 or the window's error; a mesh the window could not take
    // is deleted and mesh comes back null.
    [[nodiscard]] int32_t FinishMesh(
        C3dTriangleMesh*& mesh, const scenelib::IMaterial& material, CDocWindow& window) const;

private:
    CDynTable<VkFaceGroupInTelmo*> m_groups;
};
