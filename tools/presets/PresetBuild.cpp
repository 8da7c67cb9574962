/*
 * Turns the preset sources into installed collection files, working in a staging folder until
 * everything has been written and read back. BuildPresetCollections reads and checks the sources
 * first, then drives the preset palettes through CPalettes: each preset is applied to an object,
 * rendered by the preview, named through the add dialog and added to the open collection. The
 * palettes and their previews are shared from preset to preset, so state left by one must be reset
 * before the next. Once the palettes are gone, stale installed files are removed and the new ones
 * renamed into place, and CStaging deletes what remains of the staging folder.
 */
#include "tools/presets/PresetBuild.h"

#include "application/materials/material/3dMaterial.h"
#include "application/materials/texture/3dTexture.h"
#include "application/objects/lights/3dSunLight.h"
#include "application/presets/AddPreset.h"
#include "application/presets/ObjMatPresets.h"
#include "application/presets/PresetKind.h"
#include "application/presets/SkyFogPresets.h"
#include "application/render/sky/3dSky.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/scene/objects/3dObject.h"
#include "application/scene/product/Telmo3dBaseSys.h"
#include "application/ui/UICmFunction.h"
#include "application/views/preview/PreviewObject.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/ResEntry.h"
#include "framework/spool/ResRef.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SpoolEnv.h"
#include "tools/presets/PresetSources.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The folders of the kinds below the data folder ("preset directories" of "objmatpresets.dat").
constexpr const char* kKindFolders[kPresetKindCount]
    = {"Presets/Materials", "Presets/Objects", "Presets/Textures"};
constexpr const char* kSkyFolder = "Presets/Skies";
// The height of the preview's own camera (its framing of the shown object).
constexpr double kThumbnailHeight = 1.3;
// The new document's cloud textures, which every sky preset starts from.
constexpr const char* kCloudFile = "Clouds.dat";
// Indexed by cloud slot: the first name goes into slot 0 of a sky, the second into slot 1.
constexpr const char* kCloudNames[2] = {"High clouds", "Low clouds"};
// Every preset's star field is drawn from the same seed, so every build writes the same stars.
constexpr int32_t kStarSeed = 5501;

// Starts with a space so that it can be appended straight to a message: -5 gives " (code -5)".
std::string Code(int32_t code)
{
    return " (code " + std::to_string(code) + ")";
}

// The four kinds' sources read and their values checked on objects made for the purpose; an object
// preset's material must be a preset of the material sources.
struct SSources {
    // Indexed by the kind number, in the same order as kKindFolders. FindMaterial hands out
    // pointers into these vectors, so they must not change while such a pointer is in use.
    std::vector<SSourceCollection> kinds[kPresetKindCount];
    // Holds at most one collection once ReadSources has succeeded.
    std::vector<SSourceCollection> skies;
};

// Finds the preset whose collection name and own name both match exactly, the first one if there
// are duplicates. The result points into sources and is null when nothing matches.
const SSourcePreset* FindMaterial(const SSources& sources, const SObjectSource& object)
{
    for (const SSourceCollection& collection : sources.kinds[kMaterialPresets])
        if (collection.name == object.materialCollection)
            for (const SSourcePreset& preset : collection.presets)
                if (preset.name == object.materialName)
                    return &preset;
    return nullptr;
}

// New() hands back a base class pointer, so the cast decides whether the result is usable; an
// object of another class is deleted here and null returned. Defaults are set before the caller
// applies a preset, so values the preset leaves alone are defined.
std::unique_ptr<C3dSunLight> NewSun()
{
    C3dBase* made = C3dSunLight::New();
    auto* sun = dynamic_cast<C3dSunLight*>(made);
    if (!sun) {
        delete made;
        return nullptr;
    }
    sun->SetDefaults();
    return std::unique_ptr<C3dSunLight>(sun);
}

// Applies each preset to a fresh throwaway object with the same functions that later fill the real
// ones. A bad value therefore ends the build before a staging folder exists or a palette is
// opened. Anything that is neither material, texture nor object is taken as a sky.
bool CheckValues(const SSources& sources, const SSourceCollection& collection, std::string& why)
{
    for (const SSourcePreset& preset : collection.presets) {
        std::string reason;
        bool ok = false;
        if (collection.kind == kMaterialPresets) {
            const std::unique_ptr<C3dMaterial> material(C3dMaterial::CreateDefault());
            ok = material && ApplyMaterialValues(preset, *material, reason);
        } else if (collection.kind == kTexturePresets) {
            const std::unique_ptr<C3dTexture> texture(C3dTexture::CreateDefault());
            ok = texture && ApplyTextureValues(preset, *texture, reason);
        } else if (collection.kind == kObjectPresets) {
            SObjectSource object;
            ok = ReadObjectValues(preset, object, reason);
            if (ok && !FindMaterial(sources, object)) {
                ok = false;
                reason = "line " + std::to_string(preset.line) + ": \"" + preset.name
                    + "\" takes the material \"" + object.materialName + "\" of \""
                    + object.materialCollection + "\", which the material sources do not hold";
            }
        } else {
            const std::unique_ptr<C3dSky> sky(C3dSky::CreateDefault());
            const std::unique_ptr<C3dSunLight> sun = NewSun();
            ok = sky && sun && ApplySkyValues(preset, *sky, *sun, reason);
        }
        if (!ok) {
            // The reason stays empty when creation returned null, because the && then skips the
            // Apply call that would have filled it in; hence the substitute text.
            why = collection.path + ": " + (reason.empty() ? "an object could not be made" : reason);
            return false;
        }
    }
    return true;
}

bool ReadSources(const SPresetSources& paths, SSources& sources, std::string& why)
{
    // Indexed by the kind number, with the skies last at kSkyPresetKind. The order must match the
    // kind constants, or a source would be read as the wrong kind.
    const std::vector<std::string>* lists[]
        = {&paths.materials, &paths.objects, &paths.textures, &paths.skies};
    for (int32_t kind = 0; kind <= kSkyPresetKind; ++kind) {
        std::vector<SSourceCollection>& into = kind == kSkyPresetKind ? sources.skies : sources.kinds[kind];
        for (const std::string& path : *lists[kind]) {
            SSourceCollection collection;
            if (!ReadPresetSource(path, kind, collection, why))
                return false;
            into.push_back(std::move(collection));
        }
    }
    if (sources.skies.size() > 1) {
        why = sources.skies[1].path + ": the program reads one sky collection only";
        return false;
    }
    // A second pass, because the check of an object preset looks its material up in the material
    // collections, which must all be loaded by then.
    for (int32_t kind = 0; kind <= kSkyPresetKind; ++kind)
        for (const SSourceCollection& collection :
            kind == kSkyPresetKind ? sources.skies : sources.kinds[kind])
            if (!CheckValues(sources, collection, why))
                return false;
    return true;
}

// The preview's picture of what it shows, rendered whole.
int32_t RenderPreview(CPreviewObject& preview)
{
    // Without an image there is nothing to draw into, and the caller gets a status error instead
    // of a preset with no thumbnail.
    if (!preview.m_pImage)
        return kErrStatus;
    if (!preview.m_preview.ResetShadowCache())
        return kErrMemory;
    // Set on each call, because the texture branch of AddObjMatPreset clears this flag on the
    // preview it shares with materials and objects.
    preview.m_fRayTraced = 1;
    preview.m_preview.Restart(1);
    const C2iVector size = preview.ImageSize();
    // The rectangle takes the vertical extent before the horizontal one, so an image 80 wide and
    // 60 high gives (0, 0, 60, 80).
    return preview.DrawPreview(nullptr, CiRect(0, 0, size.y, size.x), 0);
}

// Tells whether the collection holds an entry of this type and number. A null environment counts
// as holding nothing, so it can be called with whatever Collection() returns.
bool HasEntry(CResourceEnv* env, const char* type, int32_t identity)
{
    CResEntry entry;
    return env && env->GetResEntry(CResRef(type, identity), entry);
}

// The interface files and the two palettes with their add dialog, working on collections below the
// staging folder only (never the per-user store).
class CPalettes {
public:
    explicit CPalettes(const std::string& staging)
        : m_staging(staging)
    {
    }
    CPalettes(const CPalettes&) = delete;
    CPalettes& operator=(const CPalettes&) = delete;
    ~CPalettes()
    {
        // The palettes are null if SetUp failed early, hence the tests. The order matters: the
        // target is dropped and the collections closed while the palettes still exist, then the
        // palettes go before the add dialog they were given a plain pointer to, and the interface
        // files go last because the dialog and palettes were built on them.
        if (m_objMat) {
            m_objMat->SetTarget(nullptr, false);
            static_cast<void>(m_objMat->CloseCollection());
        }
        if (m_sky)
            static_cast<void>(m_sky->CloseCollection());
        m_objMat.reset();
        m_sky.reset();
        m_add.reset();
        for (CResourceEnv* file : m_files)
            delete file;
    }

    bool SetUp(std::string& why)
    {
        CResourceEnv* files[4] = {};
        const char* names[4] = {"addpreset.dat", "objmatpresets.dat", "skyfogpresets.dat", kCloudFile};
        for (int i = 0; i < 4; ++i)
            if (const int32_t code = CResourceEnv::CreateData(files[i], names[i], CFile::kPermRead);
                code != kErrNone) {
                why = std::string("the data folder's \"") + names[i] + "\" cannot be opened" + Code(code);
                return false;
            } else {
                // Stored as soon as it is open, so that the destructor also closes the earlier
                // files when a later one fails.
                m_files.push_back(files[i]);
            }
        m_add = std::make_unique<CAddPreset>(&m_cf, files[0]);
        m_objMat = std::make_unique<CObjMatPresets>(&m_cf, files[1]);
        m_sky = std::make_unique<CSkyFogPresets>(&m_cf, files[2]);
        // Both palettes get the same two roots inside the staging folder. This has to happen
        // before EnsureSetUp and before a collection is opened.
        m_objMat->SetRoots(m_staging + "/installed", m_staging + "/user");
        m_sky->SetRoots(m_staging + "/installed", m_staging + "/user");
        m_objMat->SetDialogs(m_add.get(), nullptr);
        m_sky->SetDialogs(m_add.get(), nullptr);
        // All three set-ups run while this list is built, dialog first, and only then are their
        // codes examined. If several fail, the message names the first in the list.
        for (auto [code, what] : {std::pair {m_add->EnsureSetUp(), "the add dialog"},
                 std::pair {m_objMat->EnsureSetUp(), "the preset palette"},
                 std::pair {m_sky->EnsureSetUp(), "the sky preset palette"}})
            if (code != kErrNone) {
                why = std::string(what) + " cannot be set up" + Code(code);
                return false;
            }
        for (int32_t slot = 0; slot < 2; ++slot) {
            CBaseTexture* read = nullptr;
            const int32_t code = ReadTextureByKind(C3dTexture::kClassTag, kCloudNames[slot], files[3], read);
            // The cast yields null for a texture of another class, and then the plain pointer
            // still has to be deleted. If the cast succeeded but the code reports an error, the
            // unique pointer already owns the texture and a second delete would be wrong.
            m_clouds[slot].reset(dynamic_cast<C3dTexture*>(read));
            if (code != kErrNone || !m_clouds[slot]) {
                if (!m_clouds[slot])
                    delete read;
                why = std::string("the cloud texture \"") + kCloudNames[slot] + "\" cannot be read"
                    + Code(code);
                return false;
            }
            // Kept by this reference while the skies borrow it.
            m_clouds[slot]->AddReference();
        }
        return true;
    }

    // One material, texture or object collection written at path and read back.
    bool WriteCollection(const SSources& sources, const SSourceCollection& collection,
        const std::string& path, std::string& why)
    {
        CObjMatPresets& palette = *m_objMat;
        palette.SetKind(collection.kind);
        const FSSpec spec = CFileSp(path.c_str()).FileSpec();
        if (const int32_t code = palette.OpenCollection(&spec, true, CFile::kPermReadWrite);
            code != kErrNone) {
            why = path + ": cannot be made" + Code(code);
            return false;
        }
        for (const SSourcePreset& preset : collection.presets) {
            const int32_t code = AddObjMatPreset(sources, collection.kind, preset, why);
            // Success here is kUITaken, the answer of the palette's AddPreset, and not kErrNone.
            // The text in why is preferred for the message; the bare code is shown only when no
            // text was given.
            if (code != kUITaken) {
                why = collection.path + ": \"" + preset.name + "\" cannot be added"
                    + (why.empty() ? Code(code) : ": " + why);
                return false;
            }
        }
        // Closed before ReadBack, which opens the same file again for reading only and so checks
        // what was stored, not what the palette still holds in memory.
        static_cast<void>(palette.CloseCollection());
        return ReadBack(collection, spec, why);
    }

    // The one sky collection written where the sky palette keeps its collection; its path out.
    bool WriteSkies(const SSourceCollection& collection, std::string& path, std::string& why)
    {
        CSkyFogPresets& palette = *m_sky;
        if (const int32_t code = palette.OpenCollection(); code != kErrNone) {
            why = "the sky collection cannot be made" + Code(code);
            return false;
        }
        path = palette.CollectionPath();
        // The sky palette decides on its own file name, so the source text must have the same
        // stem. A mismatch is refused before a preset is added.
        if (fs::path(path).stem().string() != collection.name) {
            why = collection.path + ": the sky palette reads the collection \""
                + fs::path(path).filename().string() + "\": name the text \"" + fs::path(path).stem().string()
                + ".txt\"";
            return false;
        }
        for (const SSourcePreset& preset : collection.presets) {
            const std::unique_ptr<C3dSky> sky(C3dSky::CreateDefault());
            const std::unique_ptr<C3dSunLight> sun = NewSun();
            if (!sky || !sun) {
                why = "a sky could not be made";
                return false;
            }
            // The sky only borrows the clouds, which m_clouds keeps for all presets. Both slots
            // are emptied again below, whether or not the preset could be applied, so that the sky
            // is destroyed without them.
            for (int32_t slot = 0; slot < 2; ++slot)
                sky->SetTexture(m_clouds[slot].get(), slot);
            sky->m_Settings.StarSeed = kStarSeed;
            const bool applied = ApplySkyValues(preset, *sky, *sun, why);
            // From here on each step runs only while code is still kErrNone, so the first failure
            // skips the remaining steps and is the one reported.
            int32_t code = applied ? palette.OpenFromDocument(sky.get(), sun.get()) : kErrParam;
            for (int32_t slot = 0; slot < 2; ++slot)
                sky->SetTexture(nullptr, slot);
            // Rendered after OpenFromDocument has given the palette this sky and sun, and before
            // AddPreset, so the thumbnail belongs to the preset being added.
            if (code == kErrNone)
                code = RenderPreview(*palette.Preview());
            if (code == kErrNone && !m_add->SetTexts(preset.name.c_str(), preset.description.c_str()))
                code = kErrParam;
            // The sky palette reports success as kErrNone, unlike the AddPreset of the object and
            // material palette, which answers kUITaken.
            if (code == kErrNone)
                code = palette.AddPreset();
            if (code != kErrNone) {
                why = collection.path + ": \"" + preset.name + "\" cannot be added" + Code(code);
                return false;
            }
        }
        for (uint32_t i = 0; i < palette.PresetCount(); ++i)
            palette.SetMark(i, 0);
        static_cast<void>(palette.CloseCollection());
        // Read back as the palette opens it.
        if (const int32_t code = palette.OpenCollection(); code != kErrNone) {
            why = path + ": does not open again" + Code(code);
            return false;
        }
        // The loop runs only if the counts agree, which also keeps the index i valid in
        // collection.presets.
        const bool complete = palette.PresetCount() == collection.presets.size();
        for (uint32_t i = 0; complete && i < palette.PresetCount(); ++i) {
            int32_t number = 0;
            const int32_t code = palette.LoadPreset(*palette.WorkSky(), i, number);
            // Reading the sky is not enough: the thumbnail and the description must be stored
            // under the same number that LoadPreset gave out.
            if (code != kErrNone || !HasEntry(palette.Collection(), CSkyFogPresets::kThumbnailType, number)
                || !HasEntry(palette.Collection(), CSkyFogPresets::kDescriptionType, number)) {
                why = path + ": \"" + collection.presets[i].name + "\" does not read back" + Code(code);
                static_cast<void>(palette.CloseCollection());
                return false;
            }
        }
        static_cast<void>(palette.CloseCollection());
        if (!complete)
            why = path + ": holds " + std::to_string(palette.PresetCount()) + " presets, not "
                + std::to_string(collection.presets.size());
        return complete;
    }

private:
    // Returns kUITaken when the preset was added and another code otherwise, with why filled in
    // when a source value was refused. Expects the palette to be set to this kind with its
    // collection open, as WriteCollection leaves it.
    int32_t AddObjMatPreset(
        const SSources& sources, int32_t kind, const SSourcePreset& preset, std::string& why)
    {
        CObjMatPresets& palette = *m_objMat;
        CPreviewObject& preview = *palette.Preview();
        if (kind == kObjectPresets) {
            const int32_t code = AddObject(sources, preset, why);
            // AddObject reports success as kErrNone, so it is translated to the code the caller
            // compares with.
            return code == kErrNone ? kUITaken : code;
        }
        int32_t code = kErrNone;
        if (kind == kMaterialPresets) {
            C3dMaterial& material = *palette.WorkMaterial();
            // The work material is the same object for each preset; without this reset, values set
            // by the previous preset would remain wherever this one is silent.
            material.SetDefaults();
            if (!ApplyMaterialValues(preset, material, why))
                return kErrParam;
            material.SetName(preset.name.c_str());
            static_cast<void>(preview.SetupForObject(preview.m_nShape));
            preview.ForEachObject(&material);
            static_cast<void>(preview.UpdateView(preview.ImageSize()));
            code = RenderPreview(preview);
        } else {
            // The values go onto a fresh default texture first and are then copied over the work
            // texture, so its data and scale owe nothing to the preset before. UpdateComponents
            // must come after the copy.
            const std::unique_ptr<C3dTexture> made(C3dTexture::CreateDefault());
            if (!made || !ApplyTextureValues(preset, *made, why))
                return kErrParam;
            C3dTexture& texture = *palette.WorkTexture();
            texture.Data() = made->Data();
            texture.SetScale(made->Scale());
            texture.SetName(preset.name.c_str());
            texture.UpdateComponents(false);
            // Textures are shown without ray tracing and through the palette's own texture
            // preview, so RenderPreview is not used here.
            preview.m_fRayTraced = 0;
            palette.RestartTexturePreview(1);
            code = palette.RunTexturePreview();
        }
        if (code != kErrNone)
            return code;
        if (!m_add->SetTexts(preset.name.c_str(), preset.description.c_str()))
            return kErrParam;
        return palette.AddPreset();
    }

    // The object made in a system of its own, shown by the preview and added while it is the target.
    int32_t AddObject(const SSources& sources, const SSourcePreset& preset, std::string& why)
    {
        CObjMatPresets& palette = *m_objMat;
        CPreviewObject& preview = *palette.Preview();
        SObjectSource source;
        if (!ReadObjectValues(preset, source, why))
            return kErrParam;
        const SSourcePreset* materialSource = FindMaterial(sources, source);
        // Until SetMaterial below, this material belongs to the method, and each early return has
        // to delete it. From then on only the object is dealt with.
        C3dMaterial* material = C3dMaterial::CreateDefault();
        if (!materialSource || !material) {
            delete material;
            return kErrMemory;
        }
        if (!ApplyMaterialValues(*materialSource, *material, why)) {
            delete material;
            return kErrParam;
        }
        material->SetName(materialSource->name.c_str());
        // A local system: it ends with this method, so the preview and the palette must have let
        // go of the object before the return.
        CTelmo3dBaseSys system(C3dBaseSysCreation(CApplCore::appl_->SpoolEnv()));
        auto* object = dynamic_cast<C3dObject*>(ShapeFactory(source.shape)());
        if (!object) {
            delete material;
            return kErrMemory;
        }
        // Defaults come first, since the name, material and size set afterwards are meant to
        // override them.
        object->SetDefaults();
        object->SetName(preset.name.c_str());
        object->SetMaterial(material);
        object->SetSize(source.size);
        if (const int32_t code = system.Register(object); code != kErrNone) {
            // A failed registration leaves the object with this method, which deletes it. After a
            // successful one it is not deleted here.
            delete object;
            return code;
        }
        int32_t code = kErrNone;
        // The palette adds whatever is its target, so the object stays the target until AddPreset
        // has run.
        palette.SetTarget(object, false);
        // Framed by the preview's own camera, at its height, which looks straight at it: without a
        // document the scene camera would stand under the ground, and the thumbnail would show the
        // ground's underside.
        object->SetLinkPosition(C3dVector(0, kThumbnailHeight, 0), false);
        if (preview.SetObject(object, true)) {
            preview.FrameObject(false);
            code = RenderPreview(preview);
        } else {
            code = kErrStatus;
        }
        if (code == kErrNone && !m_add->SetTexts(preset.name.c_str(), preset.description.c_str()))
            code = kErrParam;
        // Turns the palette's kUITaken into this method's kErrNone; any other answer becomes
        // kErrParam.
        if (code == kErrNone)
            code = palette.AddPreset() == kUITaken ? kErrNone : kErrParam;
        // Reached after a failed render or add as well, so neither the preview nor the palette
        // keeps a pointer to the object once the local system is gone.
        preview.ClearObject();
        palette.SetTarget(nullptr, false);
        return code;
    }

    // Every preset of the closed collection read through the palette's own readers, each with its
    // thumbnail and description.
    bool ReadBack(const SSourceCollection& collection, const FSSpec& spec, std::string& why)
    {
        CObjMatPresets& palette = *m_objMat;
        const std::string path = spec.name;
        if (const int32_t code = palette.OpenCollection(&spec, true, CFile::kPermRead); code != kErrNone) {
            why = path + ": does not open again" + Code(code);
            return false;
        }
        const SPresetKind& kind = PresetKind(collection.kind);
        // A wrong count fails at once and skips the loop, so i stays a valid index into
        // collection.presets for the message.
        bool ok = palette.PresetCount() == collection.presets.size();
        why = ok ? "" : path + ": holds " + std::to_string(palette.PresetCount()) + " presets";
        for (uint32_t i = 0; ok && i < palette.PresetCount(); ++i) {
            int32_t identity = 0;
            int32_t mark = 0;
            int32_t code = palette.PresetAt(i, identity, mark) ? kErrNone : kErrParam;
            if (code == kErrNone && collection.kind == kMaterialPresets)
                code = palette.ReadMaterialPreset(*palette.WorkMaterial(), i, identity);
            else if (code == kErrNone && collection.kind == kTexturePresets)
                code = palette.ReadTexturePreset(*palette.WorkTexture(), i, identity);
            else if (code == kErrNone) {
                // LoadObjectPreset takes no argument and works on the chosen preset, so the
                // identity is put there for the call and cleared afterwards. Success without a
                // loaded root counts as not found.
                palette.m_chosen = identity;
                code = palette.LoadObjectPreset();
                if (code == kErrNone && !palette.LoadedRoot())
                    code = kErrNotFound;
                palette.m_chosen = 0;
            }
            // A preset passes only if its content was read, its thumbnail entry exists and its
            // description can be shown, all under the same identity.
            ok = code == kErrNone && HasEntry(palette.Collection(), kind.thumbnailType, identity)
                && palette.ShowDescription(identity) == kErrNone;
            if (!ok)
                why = path + ": \"" + collection.presets[i].name + "\" does not read back" + Code(code);
        }
        static_cast<void>(palette.CloseCollection());
        return ok;
    }

    std::string m_staging;
    CUICmFunction m_cf;
    std::vector<CResourceEnv*> m_files;
    std::unique_ptr<CAddPreset> m_add;
    std::unique_ptr<CObjMatPresets> m_objMat;
    std::unique_ptr<CSkyFogPresets> m_sky;
    std::unique_ptr<C3dTexture> m_clouds[2];
};

// The folder removed with everything in it at the end of the scope.
class CStaging {
public:
    // Makes a uniquely named folder inside parent, creating parent if needed. Failure is not
    // thrown but shows as an empty Path(), which the caller must test. Being below the data
    // folder, the finished files can be moved out by a plain rename.
    explicit CStaging(const std::string& parent)
    {
        std::error_code error;
        fs::create_directories(parent, error);
        std::string pattern = parent + "/.building-XXXXXX";
        // mkdtemp replaces the six X characters in place, so pattern holds the real name only
        // after it succeeds.
        if (!error && ::mkdtemp(pattern.data()))
            m_path = pattern;
    }
    CStaging(const CStaging&) = delete;
    CStaging& operator=(const CStaging&) = delete;
    ~CStaging()
    {
        std::error_code error;
        // The overload with an error code is used so that a failed removal does not throw out of
        // the destructor.
        if (!m_path.empty())
            fs::remove_all(m_path, error);
    }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// Lists the regular ".txt" files directly in the folder; subfolders are not entered and the
// extension must match in case. A folder that cannot be read gives an empty list, not an error.
// Directory order is unspecified, so the sort is what makes collections come in the same order
// each time: "b.txt", "notes.md", "a.txt" gives a, b.
std::vector<std::string> TextsOf(const std::string& folder)
{
    std::vector<std::string> texts;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
        if (entry.is_regular_file(error) && entry.path().extension() == ".txt")
            texts.push_back(entry.path().string());
    std::sort(texts.begin(), texts.end());
    return texts;
}

} // namespace

SPresetSources ListPresetSources(const std::string& folder)
{
    // The values fill the structure by position, so they must keep the order in which
    // SPresetSources declares its members.
    return {TextsOf(folder + "/materials"), TextsOf(folder + "/objects"), TextsOf(folder + "/textures"),
        TextsOf(folder + "/skies")};
}

bool BuildPresetCollections(const SPresetSources& paths, const std::string& dataFolder, std::string& why)
{
    SSources sources;
    if (!ReadSources(paths, sources, why))
        return false;
    // Declared outside the palettes' block, so the folder is removed only after the palettes have
    // closed their files in it, on early returns too.
    const CStaging staging(dataFolder + "/Presets");
    if (staging.Path().empty()) {
        why = dataFolder + "/Presets: no folder for the new collections can be made there";
        return false;
    }
    // Built collections and where each goes.
    std::vector<std::pair<std::string, std::string>> moves;
    {
        // The inner block ends the palettes' life before the installed folders are touched, so the
        // finished files are closed when they are moved.
        CPalettes palettes(staging.Path());
        if (!palettes.SetUp(why))
            return false;
        for (int32_t kind = 0; kind < kPresetKindCount; ++kind)
            for (const SSourceCollection& collection : sources.kinds[kind]) {
                const std::string file = collection.name + PresetKind(kind).extension;
                // A material collection "Stone" is built as "0-Stone.mat" if materials are kind 0,
                // and is to be installed as "Presets/Materials/Installed/Stone.mat". The number is
                // dropped because the target uses file, not built.
                const std::string built = staging.Path() + "/" + std::to_string(kind) + "-" + file;
                if (!palettes.WriteCollection(sources, collection, built, why))
                    return false;
                moves.emplace_back(built,
                    dataFolder + "/" + kKindFolders[kind] + "/" + CObjMatPresets::kDefaultFolder + "/"
                        + file);
            }
        for (const SSourceCollection& collection : sources.skies) {
            std::string built;
            if (!palettes.WriteSkies(collection, built, why))
                return false;
            moves.emplace_back(
                built, dataFolder + "/" + kSkyFolder + "/" + fs::path(built).filename().string());
        }
    }
    // Every collection is complete: the installed folders take exactly the new ones.
    std::error_code error;
    // Removes installed files that have the kind's extension but are no target of a move; files
    // with other extensions stay. With "Old.mat" and "Stone.mat" installed and only Stone among
    // the sources, "Old.mat" goes and "Stone.mat" waits for its rename. A kind without sources
    // therefore loses all its installed collections.
    for (int32_t kind = 0; kind < kPresetKindCount; ++kind) {
        const std::string folder
            = dataFolder + "/" + kKindFolders[kind] + "/" + CObjMatPresets::kDefaultFolder;
        fs::create_directories(folder, error);
        for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
            if (entry.path().extension() == PresetKind(kind).extension
                && std::none_of(moves.begin(), moves.end(),
                    [&](const auto& move) { return fs::path(move.second) == entry.path(); }))
                fs::remove(entry.path(), error);
    }
    for (const auto& [from, to] : moves) {
        fs::create_directories(fs::path(to).parent_path(), error);
        // The rename takes the place of an existing file of that name, so an old collection needs
        // no separate removal. It also sets error afresh, so the test below concerns this move
        // alone.
        fs::rename(from, to, error);
        if (error) {
            why = to + ": cannot be replaced: " + error.message();
            return false;
        }
    }
    return true;
}
