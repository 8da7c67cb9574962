// Reads the input as second-format records: the first byte chooses the type code, the rest is the
// record, read as one object on its own and, stored in a scene file beside a cube and a sky, through
// a whole scene read with its group resolution. The cube's material refers to the input when it is
// a material record and otherwise to a material whose textures refer to the input's texture,
// picture-texture or picture entry; the material, sky and object preset conversions then read the
// same file, the input also standing as a sun light and as an object preset's root group. Every
// input must end in a result code.
#include "application/animation/engine/z3dCAnimManager.h"
#include "application/editing/UndoDocument.h"
#include "application/files/Win2File.h"
#include "application/materials/picture/PictTexture.h"
#include "application/scene/elements/3dBase.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/scene/elements/CurrentDocument.h"
#include "application/scene/objects/3dObject.h"
#include "framework/foundation/FileSp.h"
#include "framework/spool/ResRef.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SuCreation.h"
#include "framework/spool/SuParms.h"
#include "framework/spool/Subscriber.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace {

CSpoolEnv* gSpool = nullptr;

// A ready document for the scene read; it edits nothing.
class CFuzzDocument : public CUndoDocument {
public:
    z3dCAnimManager& Clock() override { return m_clock; }
    int32_t SetTime(const double*, bool) override { return 0; }
    int32_t EvaluateAt(bool& changed) override
    {
        changed = false;
        return 0;
    }
    int32_t RebuildObjectTables(bool) override { return 0; }
    C3dBaseSys* CreateObjectSystem(uint32_t) override { return nullptr; }
    int32_t SelectionAdd(C3dObject*, bool) override { return 0; }
    void SelectionRemove(C3dObject*) override { }
    void RebuildSelectionFromFlags() override { }

private:
    z3dCAnimManager m_clock;
};

std::unique_ptr<CSubscriber> BlockOf(const uint8_t* data, size_t size)
{
    auto block = std::make_unique<CSubscriber>(CSuCreation(gSpool, uint32_t(size)), CSuParms());
    if (!block->IsValid() || !block->Hold())
        return nullptr;
    if (size > 0)
        std::memcpy(block->Get(), data, size);
    static_cast<void>(block->Release(true));
    return block;
}

void Put32(std::string& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + size_t(i)] = char(uint8_t(v >> (24 - 8 * i)));
}

bool Store(CResourceEnv& env, const char* type, int32_t id, const uint8_t* data, size_t size)
{
    auto block = BlockOf(data, size);
    return block
        && CResourceEnv::AddResource(&env, block.get(),
               CSuParms(false, CResRef(type, id), CSmRef(), CSpoolMem::StorageP, CSpoolSys::SSCFProc,
                   CSuParms::kDefaultPriority),
               false)
        == 0;
}

// The records around an input of type code: a cube whose material refers to the input when it is a
// material record and otherwise to material 9, whose textures A and B are the procedural and the
// picture texture of identifier 7, and a sky; each left out where the input stands in its place.
bool StoreAround(CResourceEnv& env, uint32_t code)
{
    std::string cube(748, '\0');
    Put32(cube, 148, code == CWin2File::kTypeMaterial ? 7 : 9);
    std::string material(568, '\0');
    Put32(material, 140, 1);
    Put32(material, 148, 2);
    Put32(material, 376, 0x71767478);
    Put32(material, 380, 7);
    Put32(material, 424, 0x70637478);
    Put32(material, 428, 7);
    const std::string texture(1216, '\0');
    const std::string picture(136, '\0');
    std::string sky(376, '\0');
    sky[360] = 'x';
    sky[361] = 't';
    sky[362] = 'v';
    sky[363] = 'q';
    sky[368] = 7;
    const auto bytes = [](const std::string& b) { return reinterpret_cast<const uint8_t*>(b.data()); };
    return Store(env, "C3dCube", 8, bytes(cube), cube.size())
        && Store(env, "C3dBaseMaterial", 9, bytes(material), material.size())
        && (code == CWin2File::kTypeTexture || Store(env, "C3dTexture", 7, bytes(texture), texture.size()))
        && (code == CWin2File::kTypePictTexture
            || Store(env, "CPictTexture", 7, bytes(picture), picture.size()))
        && (code == CWin2File::kTypeSky || Store(env, "C3dBaseSky", 1, bytes(sky), sky.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = (gSpool = fuzz::StartInFolder("FuzzWin2File")) != nullptr
        && CPictTexture::CImageList::Create() == 0;
    if (!ready || size == 0 || size > 0x40000)
        return 0;
    const uint32_t code = data[0] % CWin2File::kTypeCount;
    const uint8_t* record = data + 1;
    const size_t length = size - 1;
    {
        auto block = BlockOf(record, length);
        if (!block)
            return 0;
        CWin2File reader(nullptr, 0, nullptr, 0);
        C3dObject* made = nullptr;
        if (reader.ReadObject(*block, code, 1, &made) == 0 && made)
            DisposeSceneObject(made);
    }
    // The preset file, and the scene file with the records around the input, kept for the run: one
    // scene file for each set of records the input's type leaves, given its first bytes at every
    // input, to which the input's record is added.
    const auto empty = [](const std::string& at) {
        return CResourceEnv(CFileSp(at.c_str()), CFile::kPermReadWrite).IsValid();
    };
    static const fuzz::CKeptFile presetFile(fuzz::Folder() + "/presets.res", empty);
    const int variant = code == CWin2File::kTypeMaterial ? 1
        : code == CWin2File::kTypeTexture                ? 2
        : code == CWin2File::kTypePictTexture            ? 3
        : code == CWin2File::kTypeSky                    ? 4
                                                         : 0;
    static std::unique_ptr<fuzz::CKeptFile> sceneFiles[5];
    if (!sceneFiles[variant]) {
        const auto records = [code](const std::string& at) {
            CResourceEnv env(CFileSp(at.c_str()), CFile::kPermReadWrite);
            return env.IsValid() && StoreAround(env, code);
        };
        sceneFiles[variant] = std::make_unique<fuzz::CKeptFile>(
            fuzz::Folder() + "/input" + std::to_string(variant) + ".qvc", records);
    }
    const fuzz::CKeptFile& sceneFile = *sceneFiles[variant];
    if (!sceneFile.IsValid() || !presetFile.IsValid())
        return 0;
    sceneFile.Reset();
    presetFile.Reset();
    {
        CResourceEnv env(CFileSp(sceneFile.Path().c_str()), CFile::kPermReadWrite);
        if (!env.IsValid() || !Store(env, CWin2File::TypeName(code), 7, record, length))
            return 0;
        CFuzzDocument document;
        C3dCurrentDocument::SetDocument(&document);
        C3dBaseSys scene {C3dBaseSysCreation(gSpool)};
        CWin2File reader(&env, 0, &scene, 0);
        static_cast<void>(reader.ReadScene());
        static_cast<void>(scene.RemoveAll(true, false));
        // The preset conversions over the same file, into a file of their own.
        CResourceEnv presets(CFileSp(presetFile.Path().c_str()), CFile::kPermReadWrite);
        if (presets.IsValid() && Store(env, "C3dSunLight", 1, record, length)) {
            CWin2File converter(&env, 0, nullptr, 0);
            static_cast<void>(converter.ReadMaterialPreset(presets));
            static_cast<void>(converter.ReadSkyPreset(presets));
            // The input as an object preset's root group, read into a system of its own.
            if (Store(env, "objpreset", 7, record, length)) {
                C3dBaseSys objects {C3dBaseSysCreation(gSpool)};
                CWin2File objectReader(&env, 0, &objects, 0);
                static_cast<void>(objectReader.ReadObjectPreset(presets));
                static_cast<void>(objects.RemoveAll(true, false));
            }
        }
        CPictTexture::CImageList::Global()->DropAll();
        C3dCurrentDocument::SetDocument(nullptr);
    }
    return 0;
}
