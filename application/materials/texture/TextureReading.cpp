// Reading a texture of either kind from a resource environment, and the start and stop of the
// picture textures' shared state.
#include "application/materials/picture/PictTexture.h"
#include "application/materials/texture/BaseTexture.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/scene/storage/SceneFactories.h"
#include "framework/foundation/Random.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/ResRef.h"
#include "framework/spool/ResTypeTable.h"
#include "framework/spool/ResourceEnv.h"

namespace {

// The factory row of a texture kind; null for any other kind.
const SSceneFactory* TextureRow(uint32_t kind)
{
    if (kind != kClassProcTexture && kind != kClassPictTexture)
        return nullptr;
    return SceneFactoryRow(C3dBase::kFamTexture, kind);
}

// Reads the element through the row's factory function and hands ownership to the caller. A failed
// read leaves out untouched, so both callers set it to null beforehand.
int32_t ReadByNumber(const SSceneFactory& row, int32_t number, CResourceEnv* env, CBaseTexture*& out)
{
    C3dBase* element = nullptr;
    if (const int32_t code = C3dBaseSys::ReadNewObject(env, number, element, row.newProc); code != kErrNone)
        return code;
    out = dynamic_cast<CBaseTexture*>(element);
    // The entry held an element that is no texture. The cast has already made out null, and the
    // element has no other owner, so it is deleted here.
    if (out == nullptr) {
        delete element;
        return kErrType;
    }
    return kErrNone;
}

// The resource number of a random entry of type; 6 for a type without entries.
int32_t RandomEntry(CResourceEnv* env, const char* type, int32_t& number)
{
    CResTypeTable* table = nullptr;
    CSpoolDynTable<int32_t>* linkIds = nullptr;
    if (!env->GetResTypeTable(type, table, linkIds))
        return PelixError_(env->ResResult());
    // The hold must be paired with the Release below, which is reached for an empty table too.
    if (!table->Hold())
        return PelixError_(table->SmResult());
    const uint32_t count = table->Count();
    int32_t code = kErrNotFound;
    if (count != 0) {
        // Scales a 32-bit draw to an index below count, in 64 bits so the product cannot overflow.
        // With 10 entries, draw 0x80000000 gives index 5 and the largest draw, 0xFFFFFFFF, gives
        // 9.
        const uint64_t draw = CRandom::uint32_(CRandom::gs);
        number = table->Entries()[uint32_t((draw * count) >> 32)].Identity();
        code = kErrNone;
    }
    table->Release();
    return code;
}

} // namespace

int32_t ReadTextureByKind(uint32_t kind, const char* name, CResourceEnv* env, CBaseTexture*& out)
{
    out = nullptr;
    const SSceneFactory* row = TextureRow(kind);
    // The kind is judged before the pointers, so an unknown kind answers kErrNotFound even when
    // env or name is null.
    if (row == nullptr)
        return kErrNotFound;
    if (env == nullptr || name == nullptr)
        return kErrParam;
    CResRef reference(row->resTypeName, name);
    if (!env->NameToIdentity(reference))
        return PelixError_(env->ResResult());
    return ReadByNumber(*row, reference.Identity(), env, out);
}

int32_t ReadTextureFromTable(const STextureSelector& selector)
{
    // Cleared ahead of every check, so each error below leaves the caller with null. A selector
    // without an out pointer is refused further down.
    if (selector.out != nullptr)
        *selector.out = nullptr;
    const SSceneFactory* row = TextureRow(selector.kind);
    if (row == nullptr)
        return kErrNotFound;
    if (selector.env == nullptr || selector.out == nullptr)
        return kErrParam;
    int32_t number = selector.number;
    // Only the local copy is replaced by the drawn number, so the same selector can be used again
    // for another random texture.
    if (number == -1)
        if (const int32_t code = RandomEntry(selector.env, row->resTypeName, number); code != kErrNone)
            return code;
    return ReadByNumber(*row, number, selector.env, *selector.out);
}

int32_t StartPictureTextures()
{
    return CreateGlobalPictureList();
}

void StopPictureTextures()
{
    FreeGlobalPictureList();
}
