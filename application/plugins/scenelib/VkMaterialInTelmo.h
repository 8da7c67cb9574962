// One library material met in the scene: the face groups that use it, the program material it
// became and the mesh built from its faces, which joins the group of its owner (the node, or the
// figure the node belongs to).
#pragma once

#include "application/plugins/scenelib/SceneLibrary.h"
#include "application/plugins/scenelib/VkFaceGroupsInTelmo.h"

#include <cstdint>

class C3dCImage;
class C3dMaterial;
class C3dTriangleMesh;
class CDocWindow;
class CProgress;

class VkMaterialInTelmo {
public:
    // Material flags the conversion sets.
    static constexpr uint32_t kFlagTransparent = 0x8;
    static constexpr uint32_t kFlagRefracts = 0x4000000;
    // The mode word of the first texture placed; each further one is shifted left by one more.
    static constexpr uint32_t kFirstTextureMode = 0x10000000;
    static constexpr uint32_t kPictureMapping = 2;

    VkMaterialInTelmo(const scenelib::IMaterial* material, const scenelib::INode* owner)
        : m_libraryMaterial(material)
        , m_owner(owner)
    {
    }
    VkMaterialInTelmo(const VkMaterialInTelmo&) = delete;
    VkMaterialInTelmo& operator=(const VkMaterialInTelmo&) = delete;
    virtual ~VkMaterialInTelmo() = default;

    VkFaceGroupsInTelmo& Groups() { return m_groups; }
    const scenelib::IMaterial* LibraryMaterial() const { return m_libraryMaterial; }
    const scenelib::INode* Owner() const { return m_owner; }
    // Both belong to the document once built; null when the material had no faces.
    C3dTriangleMesh* Mesh() const { return m_mesh; }
    C3dMaterial* Material() const { return m_material; }

    // A new mesh with a converted material, the faces of every group added, finished as a document
    // object; nothing when the groups hold no faces or the mesh or material cannot be made. 0 or the
    // first error of the finishing steps.
    [[nodiscard]] int32_t BuildMesh(CDocWindow& window, CProgress* progress);
    // The library's default-kind material's values, refraction and up to four picture maps into
    // material; any other kind leaves material as it is.
    static void ConvertMaterial(const scenelib::IMaterial& library, C3dMaterial& material);
    // The picture of the program's picture list named as the image, else the image's file loaded
    // (regular files only) into a new picture of the list: as a mask, white with the alpha of the
    // file's red; otherwise opaque. Whether the picture was loaded now; picture null when neither.
    [[nodiscard]] static bool LoadPicture(const scenelib::IImage& image, bool mask, C3dCImage*& picture);

private:
    // A picture texture of picture, mapping kind 2, alone in slot 0 of channel with the mode of the
    // placed-texture count t (which grows). False when the texture cannot be made.
    static bool PlaceTexture(C3dMaterial& material, int32_t channel, C3dCImage* picture, uint32_t& t);

    VkFaceGroupsInTelmo m_groups;
    C3dMaterial* m_material = nullptr;
    C3dTriangleMesh* m_mesh = nullptr;
    const scenelib::IMaterial* m_libraryMaterial;
    const scenelib::INode* m_owner;
};
