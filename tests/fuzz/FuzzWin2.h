// What the second-format fuzz targets share. An input is a record: its first byte chooses the type
// code, the rest is the record's bytes. The scene file around it holds a cube and a sky; the cube's
// material refers to the input when it is a material record and otherwise to a material whose
// textures refer to the input's texture, picture-texture or picture entry. Each record the input
// stands in for is left out. FuzzWin2File reads the input as an object and through a scene read;
// FuzzWin2MaterialPreset, FuzzWin2SkyPreset and FuzzWin2ObjectPreset through one preset conversion
// each, the same corpus copied to each.
#pragma once

#include "application/animation/engine/z3dCAnimManager.h"
#include "application/editing/undo/UndoDocument.h"
#include "application/files/Win2File.h"
#include "application/materials/picture/PictTexture.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/scene/elements/CurrentDocument.h"
#include "framework/foundation/CmFile.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/Random.h"
#include "framework/spool/Holder.h"
#include "framework/spool/MasterTable.h"
#include "framework/spool/ResEntry.h"
#include "framework/spool/ResRef.h"
#include "framework/spool/ResTypeTable.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SuCreation.h"
#include "framework/spool/SuParms.h"
#include "framework/spool/Subscriber.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace fuzz::win2 {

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

// The run's spool environment, once Start has made it.
inline CSpoolEnv*& Spool()
{
    static CSpoolEnv* spool = nullptr;
    return spool;
}

// The framework started as name, with its picture list; false when a step fails.
inline bool Start(const char* name)
{
    return (Spool() = StartInFolder(name)) != nullptr && CPictTexture::CImageList::Create() == 0;
}

inline std::unique_ptr<CSubscriber> BlockOf(const uint8_t* data, size_t size)
{
    auto block = std::make_unique<CSubscriber>(CSuCreation(Spool(), uint32_t(size)), CSuParms());
    if (!block || !block->IsValid() || !block->Hold())
        return nullptr;
    if (size > 0)
        std::memcpy(block->Get(), data, size);
    static_cast<void>(block->Release(true));
    return block;
}

inline void Put32(std::string& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + size_t(i)] = char(uint8_t(v >> (24 - 8 * i)));
}

inline bool Store(CResourceEnv& env, const char* type, int32_t id, const uint8_t* data, size_t size)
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
inline bool StoreAround(CResourceEnv& env, uint32_t code)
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

// Which set of records around the input an input of type code has.
inline int Variant(uint32_t code)
{
    return code == CWin2File::kTypeMaterial   ? 1
        : code == CWin2File::kTypeTexture     ? 2
        : code == CWin2File::kTypePictTexture ? 3
        : code == CWin2File::kTypeSky         ? 4
                                              : 0;
}

// The file kept in kept, made at the first call as path by make (see CKeptFile) and given its first
// bytes again at every call; null when it could not be made.
template<typename Make>
const CKeptFile* Kept(std::unique_ptr<CKeptFile>& kept, const std::string& path, Make make)
{
    if (!kept)
        kept = std::make_unique<CKeptFile>(path, make);
    if (!kept->IsValid())
        return nullptr;
    kept->Reset();
    return kept.get();
}

// The scene file with the records around an input of type code, kept for the run: one file for each
// set of records a type leaves out.
inline const CKeptFile* SceneFile(uint32_t code)
{
    const int variant = Variant(code);
    static std::unique_ptr<CKeptFile> files[5];
    const auto records = [code](const std::string& at) {
        CResourceEnv env(CFileSp(at.c_str()), CFile::kPermReadWrite);
        return env.IsValid() && StoreAround(env, code);
    };
    return Kept(files[variant], Folder() + "/input" + std::to_string(variant) + ".qvc", records);
}

// The preset file a conversion writes into, kept for the run: empty, or with withMaterials holding
// what the material conversion writes from the records around an input of type code, as when the
// conversions run one after another into one file.
inline const CKeptFile* PresetFile(uint32_t code, bool withMaterials)
{
    const int variant = withMaterials ? 1 + Variant(code) : 0;
    static std::unique_ptr<CKeptFile> files[6];
    const auto make = [code, withMaterials](const std::string& at) {
        CResourceEnv presets(CFileSp(at.c_str()), CFile::kPermReadWrite);
        if (!presets.IsValid() || !withMaterials)
            return presets.IsValid();
        const CKeptFile* scene = SceneFile(code);
        if (!scene)
            return false;
        CResourceEnv env(CFileSp(scene->Path().c_str()), CFile::kPermReadWrite);
        CFuzzDocument document;
        C3dCurrentDocument::SetDocument(&document);
        const bool converted
            = env.IsValid() && CWin2File(&env, 0, nullptr, 0).ReadMaterialPreset(presets) == 0;
        CPictTexture::CImageList::Global()->DropAll();
        C3dCurrentDocument::SetDocument(nullptr);
        return converted;
    };
    return Kept(files[variant], Folder() + "/presets" + std::to_string(variant) + ".res", make);
}

// The scene file an input of type code is converted from, made once and kept open for the run: the
// records around the input (see StoreAround) and the entries the input stands as, left without data
// and at the file's end. Fill gives those entries the input's bytes and Empty takes them away again:
// the freed blocks lie past the rest of the file and the next allocation cuts them off, so every
// input finds the file, its directory and its type tables (all loaded when the scene is made) as
// the first input did.
class CInputScene {
public:
    // entries: the input's own entry first; none may repeat another.
    CInputScene(const std::string& path, uint32_t code, const std::vector<CResRef>& entries)
    {
        const CFileSp spec(path.c_str());
        if (!Make(spec, code, entries))
            return;
        auto env = std::make_unique<CResourceEnv>(spec, CFile::kPermReadWrite);
        if (!env || !env->IsValid() || env->Storage() == nullptr
            || env->Storage()->DirData().freeList.size != 0 || !LoadTypeTables(*env))
            return;
        for (const CResRef& ref : entries) {
            CResEntry entry;
            if (!env->GetResEntry(ref, entry) || env->Storage()->EntrySize(entry.DataR()) != 0)
                return;
            m_dataEntries.push_back(entry.DataR());
        }
        m_env = std::move(env);
    }

    // The open scene with every entry holding length bytes of record; null when it could not be made
    // or filled.
    CResourceEnv* Fill(const uint8_t* record, size_t length)
    {
        if (!m_env)
            return nullptr;
        CCmFile* storage = m_env->Storage();
        // Only an allocation cuts off the blocks the last input freed; without one the flush does.
        if (length == 0 && storage->DirData().freeList.size != 0 && storage->Flush() != 0)
            return nullptr;
        for (const uint32_t n : m_dataEntries)
            if (storage->AllocateEntry(n, uint32_t(length)) != 0
                || (length > 0 && storage->WriteEntry(n, reinterpret_cast<const char*>(record)) != 0))
                return nullptr;
        m_env->SetResResult(0);
        return m_env.get();
    }

    // The entries without data again.
    void Empty()
    {
        for (const uint32_t n : m_dataEntries)
            static_cast<void>(m_env->Storage()->AllocateEntry(n, 0));
    }

private:
    // The records around the input and each entry, with a byte as a block needs one, then the
    // entries emptied and the file rebuilt without free blocks.
    static bool Make(const CFileSp& spec, uint32_t code, const std::vector<CResRef>& entries)
    {
        {
            CResourceEnv env(spec, CFile::kPermReadWrite);
            if (!env.IsValid() || !StoreAround(env, code))
                return false;
            const uint8_t placeholder = 0;
            for (const CResRef& ref : entries) {
                CResEntry entry;
                if (!Store(env, ref.Type(), ref.Identity(), &placeholder, 1) || !env.GetResEntry(ref, entry)
                    || env.Storage()->AllocateEntry(entry.DataR(), 0) != 0)
                    return false;
            }
        }
        return CCmFile(spec).Rebuild(nullptr, 0) == 0;
    }

    // Every type's table, in the master table's order.
    static bool LoadTypeTables(CResourceEnv& env)
    {
        CMasterTable* master = nullptr;
        if (!env.GetMasterTable(master) || master == nullptr)
            return false;
        std::vector<std::string> types;
        {
            CHolder holder(master);
            if (!holder.IsHeld())
                return false;
            for (uint32_t i = 0; i < master->Count(); ++i)
                types.emplace_back(master->Entries()[i].Type());
        }
        for (const std::string& type : types) {
            CResTypeTable* table = nullptr;
            CSpoolDynTable<int32_t>* linkIds = nullptr;
            if (!env.GetResTypeTable(type.c_str(), table, linkIds))
                return false;
        }
        return true;
    }

    std::unique_ptr<CResourceEnv> m_env;
    std::vector<uint32_t> m_dataEntries;
};

// One preset conversion of an input, for the target named name: the input stored in the scene of its
// type code (see CInputScene) under its own type and identifier 7 and, when also names a type, under
// that type and identifier alsoId too, then convert(env, presets) run over that scene with
// PresetFile(code, withMaterials) as the target. An input whose own entry is the also entry is not
// converted.
template<typename Convert>
void ConvertPreset(const char* name, const uint8_t* data, size_t size, bool withMaterials, const char* also,
    int32_t alsoId, Convert convert)
{
    static const bool ready = Start(name);
    if (!ready || size == 0 || size > 0x40000)
        return;
    const uint32_t code = data[0] % CWin2File::kTypeCount;
    const uint8_t* record = data + 1;
    const size_t length = size - 1;
    const char* type = CWin2File::TypeName(code);
    if (also != nullptr && alsoId == 7 && std::strcmp(also, type) == 0)
        return;
    const CKeptFile* presetFile = PresetFile(code, withMaterials);
    if (!presetFile)
        return;
    static std::unique_ptr<CInputScene> scenes[CWin2File::kTypeCount];
    if (!scenes[code]) {
        std::vector<CResRef> entries {CResRef(type, 7)};
        if (also != nullptr)
            entries.emplace_back(also, alsoId);
        scenes[code] = std::make_unique<CInputScene>(
            Folder() + "/scene" + std::to_string(code) + ".qvc", code, entries);
    }
    CResourceEnv* env = scenes[code]->Fill(record, length);
    if (!env)
        return;
    // Writes that meet an entry of their identity draw a new one from the shared stream: every
    // input draws what the first input drew.
    CRandom::gs.SetSeed(uint32_t(0));
    CFuzzDocument document;
    C3dCurrentDocument::SetDocument(&document);
    {
        CResourceEnv presets(presetFile->Spec(), CFile::kPermReadWrite);
        if (presets.IsValid())
            convert(*env, presets);
    }
    CPictTexture::CImageList::Global()->DropAll();
    C3dCurrentDocument::SetDocument(nullptr);
    scenes[code]->Empty();
}

} // namespace fuzz::win2
