// One material group of a node's cached geometry, to be added to the mesh of its material.
#pragma once

#include "application/math/3dVector.h"
#include "application/plugins/scenelib/SceneLibrary.h"

#include <cstdint>

class C3dTriangleMesh;
class CProgress;

class VkFaceGroupInTelmo {
public:
    VkFaceGroupInTelmo(const scenelib::INode* node, const scenelib::IFaceGroup* group)
        : m_node(node)
        , m_group(group)
    {
    }
    virtual ~VkFaceGroupInTelmo() = default;

    const scenelib::INode* Node() const { return m_node; }
    const scenelib::IFaceGroup* Group() const { return m_group; }

    // The group's triangles, quads (two triangles each) and polygons (fans) into mesh, one progress
    // step a face; nothing when the node lacks any of the data a face needs. 0, or 9 when the
    // converted positions cannot be held.
    [[nodiscard]] int32_t AddToMesh(C3dTriangleMesh& mesh, CProgress* progress) const;

private:
    struct SSources {
        const C3dVector* positions;
        int32_t positionCount;
        const scenelib::SPoint2* uvs;
        int32_t uvCount;
        const scenelib::SVector* normals;
        int32_t normalCount;
    };
    // One triangle by its converted corners; a normal or texture coordinate that cannot be added, or
    // whose index lies outside its array, leaves its corner without one. A corner's vertex outside
    // the vertices adds nothing.
    static void AddTriangle(const scenelib::SCorner& a, const scenelib::SCorner& b,
        const scenelib::SCorner& c, const SSources& sources, C3dTriangleMesh& mesh);

    const scenelib::INode* m_node;
    const scenelib::IFaceGroup* m_group;
};
