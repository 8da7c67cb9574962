/*
 * Turns one library material and its gathered face groups into a document mesh with its own
 * material. BuildMesh creates both, fills the material through ConvertMaterial, lets each group
 * add its faces and has FinishMesh place the result in the window. ConvertMaterial copies colours
 * and values first and then the maps, each going through LoadPicture, which finds or reads a
 * picture, and PlaceTexture, which hangs it on a channel. Pictures are shared by name through the
 * global image list.
 */
#include "application/plugins/scenelib/VkMaterialInTelmo.h"

#include "application/files/imio/ImIO.h"
#include "application/materials/material/3dMaterial.h"
#include "application/materials/picture/3dCImage.h"
#include "application/materials/picture/PictTexture.h"
#include "application/scene/elements/3dBase.h"
#include "application/shell/DocWindow.h"
#include "application/terrain/mesh/3dTriangleMesh.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImNavigator.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

using namespace scenelib;

namespace {

// The material's channels by the numbers the conversion names: colour channels 0-4, value
// channels 0-7 after them.
int32_t ValueChannel(int32_t n)
{
    // PlaceTexture and Component take this shifted number, while SetValue takes the plain n and
    // shifts it itself; passing it a shifted number would shift twice.
    return C3dMaterial::kColorComponents + n;
}

void SetColour(C3dMaterial& material, int32_t channel, double r, double g, double b)
{
    float* a = material.ColorComponent(channel).a;
    a[0] = float(r);
    a[1] = float(g);
    a[2] = float(b);
}

void SetColour(C3dMaterial& material, int32_t channel, const SColor& colour)
{
    SetColour(material, channel, colour.r, colour.g, colour.b);
}

void SetValue(C3dMaterial& material, int32_t n, double value)
{
    material.ValueComponent(ValueChannel(n)).a = float(value);
}

bool HasData(const IImage* image)
{
    return image != nullptr && image->HasData();
}

C3dCImage* FindPicture(const std::string& name)
{
    const CPictTexture::CImageList* list = CPictTexture::CImageList::Global();
    if (list == nullptr)
        return nullptr;
    for (uint32_t i = 0; i < list->Count(); ++i) {
        C3dCImage* picture = (*list)[i].picture;
        // The match is exact, case included, and the first picture of that name wins.
        if (picture != nullptr && name == picture->PictureName())
            return picture;
    }
    return nullptr;
}

} // namespace

int32_t VkMaterialInTelmo::BuildMesh(CDocWindow& window, CProgress* progress)
{
    // A result of 0 does not promise a mesh: with no faces, or when the mesh or material cannot be
    // created, the method also ends with 0 and leaves m_mesh and m_material as they were.
    if (m_groups.FaceCount() <= 0)
        return kErrNone;
    C3dTriangleMesh* mesh = nullptr;
    if (C3dTriangleMesh::CreateTriangleMesh(mesh, window.Document().ObjectSystem()) != kErrNone)
        return kErrNone;
    C3dMaterial* material = C3dMaterial::CreateDefault();
    if (material == nullptr) {
        DisposeSceneObject(mesh);
        return kErrNone;
    }
    ConvertMaterial(*m_libraryMaterial, *material);
    mesh->SetMaterial(material);
    static_cast<void>(mesh->CreatePointLocators());
    for (uint32_t i = 0; i < m_groups.Count(); ++i)
        if (const int32_t code = m_groups.At(i).AddToMesh(*mesh, progress); code != kErrNone) {
            // A group that fails ends the build; the partly filled mesh is disposed of before the
            // window has heard of it.
            DisposeSceneObject(mesh);
            return code;
        }
    const int32_t code = m_groups.FinishMesh(mesh, *m_libraryMaterial, window);
    // FinishMesh may have set mesh to null, so it is read back here, and the material is
    // remembered only together with a mesh. The code can be an error while both are set, when only
    // the key failed.
    m_mesh = mesh;
    m_material = mesh != nullptr ? material : nullptr;
    return code;
}

void VkMaterialInTelmo::ConvertMaterial(const IMaterial& library, C3dMaterial& material)
{
    // Other kinds do not carry the values read below, so the material keeps its defaults and gets
    // neither name nor maps.
    if (!library.IsDefaultMaterial())
        return;
    material.SetName(("mat_" + library.Label()).c_str());
    const double o = library.Opacity();
    // Opacity is stored as its complement, and the diffuse and ambient strengths are scaled by it.
    // An opacity of 0.25 with a diffuse strength of 0.8 gives 0.75 in value channel 3 and 0.2 in
    // value channel 0.
    SetValue(material, 3, 1 - o);
    if (o == 0)
        material.SetFlags(kFlagTransparent, true);
    SetColour(material, 0, library.DiffuseColor());
    SetValue(material, 0, library.DiffuseStrength() * o);
    SetColour(material, 1, library.AmbientColor());
    SetValue(material, 1, library.AmbientStrength() * o);
    SetColour(material, 2, library.SpecularColor());
    SetValue(material, 2, library.SpecularStrength());
    const double glossiness = library.GlossinessStrength();
    SetValue(material, 2, glossiness);
    // The grey falls as glossiness rises: 0.75 gives 0.25 in all three parts.
    SetColour(material, 3, 1 - glossiness, 1 - glossiness, 1 - glossiness);
    const double refraction = library.RefractionStrength();
    // With refraction the two strengths are averaged, so reflection 0.2 and refraction 0.6 give
    // 0.4; without it reflection is taken alone.
    SetValue(material, 4,
        refraction > 0 ? (library.ReflectionStrength() + refraction) / 2 : library.ReflectionStrength());
    double index = library.IndexOfRefraction();
    // Zero counts as not set and becomes 1, and values above 3 are cut, so 4.5 becomes 3 while
    // 1.33 passes unchanged.
    if (index == 0)
        index = 1.0;
    else if (index > 3.0)
        index = 3.0;
    // The parameters are set as a block of five, so the four that do not come from the library are
    // read back from the material to keep their values. The order of the entries matters.
    const double shading[5]
        = {index, material.Edge(), material.Sharpness(), material.Quality(), material.DerivedTerms()[0]};
    material.SetShadingParameters(shading);
    // Set for every converted material; an opacity map further down takes it away again.
    material.SetFlags(kFlagRefracts, true);

    // Counts the textures placed so far and is shared by all the PlaceTexture calls below, so the
    // order of the maps decides their modes.
    uint32_t t = 0;
    C3dCImage* picture = nullptr;
    const IImage* diffuse = library.DiffuseValueMap();
    // The second map stands in only when the first is missing or empty; the test is repeated
    // because the second may be null too.
    if (!HasData(diffuse))
        diffuse = library.SecondDiffuseMap();
    if (HasData(diffuse)) {
        // The result can be dropped because LoadPicture overwrites picture on every call: it is
        // null after a failure, which PlaceTexture turns away, so the previous map's picture is
        // not used again.
        static_cast<void>(LoadPicture(*diffuse, false, picture));
        PlaceTexture(material, 0, picture, t);
    }
    if (const IImage* ambient = library.AmbientColorMap(); HasData(ambient)) {
        static_cast<void>(LoadPicture(*ambient, false, picture));
        PlaceTexture(material, 1, picture, t);
    }
    if (const IImage* opacity = library.OpacityMap(); HasData(opacity)) {
        material.SetFlags(kFlagTransparent, true);
        static_cast<void>(LoadPicture(*opacity, true, picture));
        PlaceTexture(material, ValueChannel(3), picture, t);
        material.SetFlags(kFlagRefracts, false);
    }
    if (const IImage* bump = library.BumpMap(); HasData(bump)) {
        SetValue(material, 5, (library.BumpMax() - library.BumpMin()) * library.BumpStrength() * 0.04);
        if (LoadPicture(*bump, true, picture))
            PlaceTexture(material, ValueChannel(5), picture, t);
    }
}

bool VkMaterialInTelmo::PlaceTexture(C3dMaterial& material, int32_t channel, C3dCImage* picture, uint32_t& t)
{
    if (picture == nullptr)
        return false;
    CPictTexture* texture = nullptr;
    if (CPictTexture::CreateForImage(texture, picture) != kErrNone || texture == nullptr)
        return false;
    texture->SetMapping({kPictureMapping, 0});
    C3dMaterial::SComponentSlots& slots = material.Component(channel);
    // Every slot is emptied first, leaving the new texture in slot 0 as the channel's only one.
    for (int32_t slot = 0; slot < C3dMaterial::kSlots; ++slot)
        C3dMaterial::SetTexture(slots, nullptr, slot);
    // Each placed texture gets the next bit: the first uses kFirstTextureMode itself, the second
    // that value shifted by one. A map that failed uses up no bit, since t grows only on success.
    slots.mode = kFirstTextureMode << t;
    C3dMaterial::SetTexture(slots, texture, 0);
    // The flag and the cache are brought up to date after the slots have changed, so these calls
    // must follow SetTexture.
    material.UpdateTextureFlag();
    material.RebuildTextureCache();
    ++t;
    return true;
}

bool VkMaterialInTelmo::LoadPicture(const IImage& image, bool mask, C3dCImage*& picture)
{
    const std::string label = image.Label();
    // A picture already in the list is used again without reading the file. The result is true
    // only for a newly loaded picture, so false with a non-null picture means it was found here.
    picture = FindPicture(label);
    if (picture != nullptr)
        return false;
    std::string path = image.FileName();
    // The library may write maps\skin.png; with forward slashes the path works on systems that do
    // not take a backslash as separator.
    std::replace(path.begin(), path.end(), '\\', '/');
    std::error_code error;
    // With the error code argument a missing or unreadable path gives false instead of an
    // exception.
    if (path.empty() || !std::filesystem::is_regular_file(path, error))
        return false;
    const CFileSp file(path.c_str());
    CImage* loaded = nullptr;
    if (imIO::LoadImage(file, loaded) != kErrNone || loaded == nullptr)
        return false;
    // Frees the loaded image on every way out; its pixels are copied into the list's own picture
    // below.
    const std::unique_ptr<CImage> owned(loaded);
    CPictTexture::CImageList* list = CPictTexture::CImageList::Global();
    const CiRect area = loaded->TotalArea();
    const uint32_t width = loaded->UnitsPerRow();
    const uint32_t height = loaded->TotalRows();
    C3dCImage* made = nullptr;
    if (list == nullptr || list->AddImage(made, width, height) != kErrNone)
        return false;
    {
        CImNavigator from(loaded, &area);
        const CiRect to = made->TotalArea();
        CImNavigator into(made, &to, {.changed = true, .write = true});
        if (!from.IsValid() || !into.IsValid()) {
            static_cast<void>(list->Remove(made));
            return false;
        }
        for (uint32_t y = 0; y < height; ++y) {
            const CImVector* source = from.Row(y);
            CImVector* target = into.Row(y);
            for (uint32_t x = 0; x < width; ++x) {
                const uint32_t argb = source[x].Get();
                // A mask moves the red part into alpha and makes the colour white: 0xFF804020
                // becomes 0x80FFFFFF. An ordinary picture keeps its colour and is made opaque, so
                // 0x00804020 becomes 0xFF804020.
                target[x] = mask ? (((argb >> 16) & 0xFFu) << 24) | 0xFFFFFFu : argb | 0xFF000000u;
            }
        }
    }
    // The name is what FindPicture looks for later, so a picture that cannot be named is taken out
    // of the list again, and picture stays null.
    if (!EnsureTwoImageRows(*made) || made->SetPictureName(label.c_str()) != kErrNone) {
        static_cast<void>(list->Remove(made));
        return false;
    }
    picture = made;
    return true;
}
