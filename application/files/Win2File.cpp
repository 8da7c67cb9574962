/*
 * Turns the typed records of a resource file into scene objects, lights, cameras, groups, a sky,
 * materials and textures, and converts preset files into another resource environment. An object
 * takes one path: ReadObject makes it from its type code, CreateObject gives it a material,
 * registers it and reads the common record, and ReadKind reads the rest. Groups just note their
 * member references in m_pending; ResolveGroups links them later, so it has to run after the
 * members are in the system. Textures that name the same picture share it through m_readPictures.
 */
#include "application/files/Win2File.h"

#include "application/files/FileBytes.h"
#include "application/files/PresetDescription.h"
#include "application/materials/material/3dMaterial.h"
#include "application/materials/picture/3dCImage.h"
#include "application/materials/picture/PictTexture.h"
#include "application/materials/texture/3dTexture.h"
#include "application/math/3dVector.h"
#include "application/objects/camera/3dCamera.h"
#include "application/objects/lights/3dConeLight.h"
#include "application/objects/lights/3dCubeLight.h"
#include "application/objects/lights/3dCylinderLight.h"
#include "application/objects/lights/3dPyramidLight.h"
#include "application/objects/lights/3dSunLight.h"
#include "application/objects/primitives/3dTorus.h"
#include "application/render/sky/3dSky.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/scene/elements/CurrentDocument.h"
#include "application/scene/geometry/3dBox.h"
#include "application/scene/objects/3dGroup.h"
#include "application/scene/objects/3dObject.h"
#include "application/scene/storage/ResourceBlock.h"
#include "application/scene/storage/SceneFactories.h"
#include "application/terrain/heightfield/3dHeightField.h"
#include "application/terrain/mesh/3dTriangleMesh.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/ResRef.h"
#include "framework/spool/ResTypeTable.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SuCreation.h"
#include "framework/spool/Subscriber.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstring>
#include <memory>

namespace {

// Indexed by type code, so the position of an entry is its code: "C3dGroupType" stands at 24 and
// "telmodocset" at 31. Moving an entry changes which records the readers look up.
constexpr const char* kTypeNames[CWin2File::kTypeCount] = {"C3dCube", "C3dSphere", "C3dPlane", "C3dSlab",
    "C3dHeightField", "C3dCone", "C3dTorusType", "C3dTriMeshType2", "C3dPyramid", "C3dCylinder", "C3dCircle",
    "C3dSquare", "C3dBaseMaterial", "C3dTexture", "CPictTexture", "C3dCImage", "C3dBaseSky", "C3dSunLight",
    "C3dSphereLight", "C3dConeLight", "C3dCylLight", "C3dCubeLight", "C3dPyrLightType", "C3dBaseCamera",
    "C3dGroupType", "matprevcimage", "txtprevcimage", "objprevcimage", "skyprevcimage", "objpreset",
    "objpresetdesc", "telmodocset"};

constexpr uint32_t kClassObject = FourCharCode("3dob");
// The object kinds of class '3dob' in type-code order (codes 0-11); code 24 is the group.
constexpr uint32_t kObjectKinds[] = {kClassCube, kClassSphere, kClassPlane, kClassSlab, kClassHeightField,
    kClassCone, kClassTorus, kClassTriMesh, kClassPyramid, kClassCylinder, kClassCircle, kClassSquare};

// The factory pair of each object code.
struct SClassOf {
    uint32_t family;
    uint32_t classTag;
};

// Returns false and leaves out untouched for codes that stand for no scene object, such as
// materials, textures and the sky.
bool ClassOf(uint32_t code, SClassOf& out)
{
    if (code <= CWin2File::kTypeSquare) {
        out = {C3dBase::kFamObject, kObjectKinds[code]};
        return true;
    }
    // Sphere, cone and cube lights reuse the class tags of the solid objects, so the light family
    // is what tells the two apart. The order must follow the light entries of kTypeNames.
    constexpr uint32_t kLights[]
        = {kClassSunLight, kClassSphere, kClassCone, kClassCylinderLight, kClassCube, kClassPyramidLight};
    if (code >= CWin2File::kTypeSunLight && code < CWin2File::kTypeCamera) {
        out = {C3dBase::kFamLight, kLights[code - CWin2File::kTypeSunLight]};
        return true;
    }
    if (code == CWin2File::kTypeCamera) {
        out = {C3dBase::kFamCamera, kClassBase};
        return true;
    }
    if (code == CWin2File::kTypeGroup) {
        out = {C3dBase::kFamObject, kClassGroupTag};
        return true;
    }
    return false;
}

// Common object record.
constexpr size_t kFlags1 = 136;
constexpr size_t kFlags2 = 140;
constexpr size_t kMaterialId = 148;
// Twelve little-endian doubles take 96 bytes, so this matrix ends at byte 440. The flag words and
// the material identifier before it are big-endian.
constexpr size_t kOwnMatrix = 344;
constexpr size_t kOffsetMatrix = 636;
constexpr size_t kFamily = 736;
constexpr size_t kFamilyColor = 740;
// Set in the first state-flag word of every object read.
constexpr uint32_t kReadFlags = C3dObject::kAimZ | C3dObject::kShowPathSelected;

// Joins two 32-bit words whose position and byte order both follow bigEndian, so the host's own
// byte order plays no part. The bytes 3F F0 00 00 00 00 00 00 read as big-endian give hi
// 0x3FF00000, lo 0 and the value 1.0.
double DoubleAt(const uint8_t* p, bool bigEndian)
{
    const uint64_t hi = imbytes::Get32(p + (bigEndian ? 0 : 4), bigEndian);
    const uint64_t lo = imbytes::Get32(p + (bigEndian ? 4 : 0), bigEndian);
    const uint64_t bits = hi << 32 | lo;
    double value = 0;
    // The bits are copied because reading an integer through a pointer to double would break the
    // language's aliasing rules.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

C3dColor BeColor(const uint8_t* p)
{
    return {std::bit_cast<float>(imbytes::BE32(p)), std::bit_cast<float>(imbytes::BE32(p + 4)),
        std::bit_cast<float>(imbytes::BE32(p + 8))};
}

// Elements 0 to 8 are the three rows and 9 to 11 the translation, which is why the translation is
// reached elsewhere as m + 9.
void MatrixAt(const uint8_t* p, C34Matrix& out)
{
    for (int i = 0; i < 12; ++i)
        out.m[i] = DoubleAt(p + 8 * i, false);
}

C3dVector VectorAt(const uint8_t* p, bool bigEndian)
{
    return {DoubleAt(p, bigEndian), DoubleAt(p + 8, bigEndian), DoubleAt(p + 16, bigEndian)};
}

// A record's bytes held for the life of the scope.
class CHeldRecord {
public:
    // Keeps a reference, so the subscriber must outlive this object. Holding can fail; Bytes and
    // Size are to be used for reading only while IsHeld is true.
    explicit CHeldRecord(CSubscriber& record)
        : m_record(record)
        , m_held(record.Hold())
    {
    }
    // A copy would release the same hold a second time.
    CHeldRecord(const CHeldRecord&) = delete;
    CHeldRecord& operator=(const CHeldRecord&) = delete;
    ~CHeldRecord()
    {
        // Pairs the release with a hold that succeeded, which lets the readers return early
        // without releasing by hand.
        if (m_held)
            m_record.Release(false);
    }
    bool IsHeld() const { return m_held; }
    const uint8_t* Bytes() const { return reinterpret_cast<const uint8_t*>(m_record.Get()); }
    size_t Size() const { return m_record.Size(); }
    // The opening every named record shares: the hold's error, else the element named from the
    // record's prologue and 2 when the record is shorter than minSize (the element keeps the name).
    int32_t Open(C3dBase& element, size_t minSize) const
    {
        if (!m_held)
            return PelixError_(m_record.SmResult());
        char name[C3dBase::kNameSize];
        ReadRecordName(Bytes(), Size(), name, sizeof name);
        element.SetName(name);
        // The reads at fixed offsets that follow in the callers rest on this one test. A minSize
        // of 0 accepts a record of any length, so such a caller may use nothing beyond the name.
        return Size() < minSize ? kErrInvalidFormat : kErrNone;
    }

private:
    CSubscriber& m_record;
    bool m_held;
};

// The identifiers of every entry of type, in table order; false with no such type.
int32_t IdentitiesOfType(CResourceEnv* env, const char* type, std::vector<int32_t>& ids, bool& found)
{
    found = false;
    CResTypeTable* table = nullptr;
    CSpoolDynTable<int32_t>* linkIds = nullptr;
    // A type that the file does not have is no error: the result is kErrNone with found false, and
    // the caller decides whether that means an empty list or a failure.
    if (!env->GetResTypeTable(type, table, linkIds))
        return env->ResResult() == kErrNotFound ? kErrNone : PelixError_(env->ResResult());
    if (!table->Hold())
        return PelixError_(table->SmResult());
    // The identifiers are copied while the table is held, so the caller can read other resources
    // after the release. They are appended; ids is not cleared first.
    for (uint32_t i = 0; i < table->Count(); ++i)
        ids.push_back(table->Entries()[i].Identity());
    table->Release();
    found = true;
    return kErrNone;
}

} // namespace

// A null env or system is accepted here and reported later by the readers that need it. Without a
// system, an object read through ReadObject belongs to the caller that asked for it.
CWin2File::CWin2File(CResourceEnv* env, int32_t mergeFlag, C3dBaseSys* system, int32_t extra)
    : m_env(env)
    , m_mergeFlag(mergeFlag)
    , m_system(system)
    , m_extra(extra)
{
}

CWin2File::~CWin2File() = default;

const char* CWin2File::TypeName(uint32_t code)
{
    return code < kTypeCount ? kTypeNames[code] : nullptr;
}

// The reverse of the object part of ClassOf, used for group member references. It knows the twelve
// solid kinds and the group, so a reference to a light or a camera gives -1 and ReadGroupMembers
// passes over it.
int32_t CWin2File::TypeCodeFor(uint32_t classCode, uint32_t kindCode)
{
    if (classCode != kClassObject)
        return -1;
    if (kindCode == kClassGroupTag)
        return int32_t(kTypeGroup);
    for (uint32_t code = 0; code <= kTypeSquare; ++code)
        if (kObjectKinds[code] == kindCode)
            return int32_t(code);
    return -1;
}

int32_t CWin2File::ReadScene()
{
    // Both lists describe one read. Starting a second one with the old entries would reuse its
    // pictures and try to link groups that were left over.
    m_readPictures.clear();
    m_pending.clear();
    if (!m_env)
        return kErrParam;
    // Solid objects come first, then lights, cameras and groups. The codes in between are left out
    // because materials, textures and pictures are read when something refers to them, and the sky
    // has its own reader.
    for (uint32_t code = 0; code <= kTypeSquare; ++code)
        if (const int32_t result = ReadAllOfType(code))
            return result;
    for (uint32_t code = kTypeSunLight; code <= kTypeGroup; ++code)
        if (const int32_t result = ReadAllOfType(code))
            return result;
    // The argument -1 takes the first sky entry. A file without the sky type ends the read here
    // with kErrNotFound, before the groups are resolved.
    if (const int32_t result = ReadSky(-1))
        return result;
    // Linking looks the members up in the system, so it has to wait until the objects have been
    // read.
    return ResolveGroups();
}

// Reads the entries in table order and stops at the first error; objects registered before it stay
// in the system. A type that is absent from the file leaves ids empty and counts as success.
int32_t CWin2File::ReadAllOfType(uint32_t code)
{
    std::vector<int32_t> ids;
    bool found = false;
    if (const int32_t result = IdentitiesOfType(m_env, TypeName(code), ids, found))
        return result;
    for (int32_t id : ids) {
        CSubscriber record(CSuCreation(m_env, 0));
        if (!record.IsValid())
            return kErrMemory;
        if (const int32_t result = ReadResourceBlock(m_env, &record, CResRef(TypeName(code), id)))
            return result;
        // With a null out the system is the sole owner of the new object, so this path needs
        // m_system. Without one ReadObject disposes of the object and returns kErrMemory.
        if (const int32_t result = ReadObject(record, code, id, nullptr))
            return result;
    }
    return kErrNone;
}

// On success a registered object stays with the system and out is a second pointer to it; with no
// system the caller owns what out receives. A failure leaves out null.
int32_t CWin2File::ReadObject(CSubscriber& record, uint32_t code, int32_t id, C3dObject** out)
{
    if (out)
        *out = nullptr;
    SClassOf kind;
    // A code that stands for no scene object is passed over with kErrNone, so a caller that uses
    // out must expect null for such codes.
    if (!ClassOf(code, kind))
        return kErrNone;
    C3dBase* made = NewObjectFor(code, kind.family, kind.classTag);
    auto* object = dynamic_cast<C3dObject*>(made);
    if (!object) {
        // The factory may have given nothing or an element that is not an object. Deleting null
        // does nothing, so one statement covers both cases.
        delete made;
        return kErrMemory;
    }
    // There is nothing to free on this return: CreateObject has either disposed of the object
    // already or left it registered in the system.
    if (const int32_t result = CreateObject(object, record))
        return result;
    int32_t result = kErrNone;
    {
        // ReadObjectCommon has let go of its own hold, so the record is held again for the part of
        // the kind. The scope ends that hold before the clean-up below.
        CHeldRecord held(record);
        result = held.IsHeld() ? ReadKind(object, code, held.Bytes(), held.Size())
                               : PelixError_(record.SmResult());
    }
    // A registered object stays in the system in the state it reached; one nobody holds goes.
    if (result != kErrNone || (!out && !m_system)) {
        if (!m_system) {
            // ReadGroup may have noted this object in m_pending. The entry has to go before the
            // object does, or ResolveGroups would work through a dangling pointer.
            m_pending.erase(std::remove_if(m_pending.begin(), m_pending.end(),
                                [object](const SPendingGroup& p) { return p.group == object; }),
                m_pending.end());
            DisposeSceneObject(object);
        }
        // An object that was read well but has neither a system nor a caller to own it has just
        // been disposed of, and is reported as kErrMemory.
        return result != kErrNone ? result : kErrMemory;
    }
    // Group member references name objects by this identifier, so it must be set before
    // ResolveGroup searches for them.
    object->SetResourceId(id);
    if (out) {
        *out = object;
        return kErrNone;
    }
    // Reading into the system counts as successful when the current document is ready; otherwise
    // the result is an error although the object stays registered.
    return C3dCurrentDocument::Ready() ? kErrNone : kErrMemory;
}

// Family and class tag choose the factory and the code is not used. The result is null when the
// pair has no factory.
C3dBase* CWin2File::NewObjectFor(uint32_t /*code*/, uint32_t family, uint32_t classTag)
{
    const C3dNewProc factory = SceneFactoryFor(family, classTag);
    return factory ? factory() : nullptr;
}

// A failure before registration disposes of the object, so the caller must not touch it again.
// After registration a failure leaves it in the system as far as it was read.
int32_t CWin2File::CreateObject(C3dObject* object, CSubscriber& record)
{
    // The default material has to be in place before the common record is read, because the stored
    // material is read into it rather than created anew.
    C3dMaterial* material = C3dMaterial::CreateDefault();
    if (!material) {
        DisposeSceneObject(object);
        return kErrMemory;
    }
    object->SetMaterial(material);
    if (m_system)
        if (const int32_t result = m_system->Register(object)) {
            DisposeSceneObject(object);
            return result;
        }
    const int32_t result = ReadObjectCommon(object, record);
    // An unregistered object has no other owner at this point, so it would leak if it were not
    // disposed of here.
    if (result != kErrNone && !m_system)
        DisposeSceneObject(object);
    return result;
}

// Reads the part that every object record shares. It is also called directly for the sun of a sky
// preset, so it must not count on the object being registered.
int32_t CWin2File::ReadObjectCommon(C3dObject* object, CSubscriber& record)
{
    CHeldRecord held(record);
    if (const int32_t result = held.Open(*object, kObjectRecord))
        return result;
    const uint8_t* b = held.Bytes();
    // SetFlags with true adds bits, so the old ones are cleared first to let the stored word
    // replace them. The bits of kReadFlags are then on whatever the file holds.
    object->ClearFlags();
    object->SetFlags(imbytes::BE32(b + kFlags1) | kReadFlags, true);
    object->ClearFlags2();
    object->SetFlags2(imbytes::BE32(b + kFlags2), true);
    // The family and its colour are little-endian words, unlike the flags and the material
    // identifier.
    object->SetFamily(int32_t(imbytes::Get32(b + kFamily, false)));
    object->SetFamilyColor(imbytes::Get32(b + kFamilyColor, false));
    CTransformation& placement = object->Placement();
    placement.Invalidate();
    MatrixAt(b + kOwnMatrix, placement.OwnMatrix());
    placement.Invalidate();
    MatrixAt(b + kOffsetMatrix, placement.OffsetMatrix());
    // The notice follows both matrices, so whoever reacts to it finds the complete placement.
    object->NotifyChange(C3dObject::NewChangeStamp(), C3dObject::kNoticePlacement);
    const auto material = int32_t(imbytes::BE32(b + kMaterialId));
    // Identifier 0 leaves the default material as it is. So does an identifier that the file does
    // not contain, because ReadMaterial answers kErrNone for it.
    if (material != 0 && object->Material())
        return ReadMaterial(material, object->Material());
    return kErrNone;
}

// Kinds without data of their own, such as cube and sphere, reach the default branch and succeed.
// The static casts rely on the factory having made the class that belongs to the code; height
// fields and lights are checked at run time and passed over when the class differs.
int32_t CWin2File::ReadKind(C3dObject* object, uint32_t code, const uint8_t* bytes, size_t size)
{
    switch (code) {
    case kTypeHeightField:
        if (auto* terrain = dynamic_cast<C3dHeightField*>(object))
            return ReadHeightField(terrain, bytes, size);
        return kErrNone;
    case kTypeTorus:
        return ReadTorus(static_cast<C3dTorus*>(object), bytes, size);
    case kTypeTriMesh:
        return ReadTriangleMesh(static_cast<C3dTriangleMesh*>(object), bytes, size);
    // The six light codes follow one another: sun, sphere, cone, cylinder, cube and pyramid.
    case kTypeSunLight:
    case kTypeSunLight + 1:
    case kTypeSunLight + 2:
    case kTypeSunLight + 3:
    case kTypeSunLight + 4:
    case kTypeSunLight + 5:
        if (auto* light = dynamic_cast<C3dLight*>(object))
            return ReadLight(light, code, bytes, size);
        return kErrNone;
    case kTypeCamera:
        return ReadCamera(static_cast<C3dCamera*>(object), bytes, size);
    case kTypeGroup:
        return ReadGroup(static_cast<C3dGroup*>(object), bytes, size);
    default:
        return kErrNone;
    }
}

// The record is a header followed by n rows of n big-endian 16-bit samples. The samples are stored
// first, then the placement is fitted to the grid, and the cell grid is rebuilt last from the
// finished data.
int32_t CWin2File::ReadHeightField(C3dHeightField* terrain, const uint8_t* bytes, size_t size)
{
    if (size < kHeightFieldHeader)
        return kErrInvalidFormat;
    // A word with its top bit set turns negative and fails the lower limit. The size must match
    // exactly, with 64-bit products: n = 129 needs the header plus 2 * 129 * 129 = 33282 bytes.
    const auto n = int32_t(imbytes::BE32(bytes + 840));
    // A grid needs two samples a side to span a cell.
    if (n < 2 || n > kMaxGridSize || size != kHeightFieldHeader + 2 * uint64_t(n) * uint64_t(n))
        return kErrInvalidFormat;
    terrain->m_ClipMin = DoubleAt(bytes + 824, true);
    terrain->m_ClipMax = DoubleAt(bytes + 832, true);
    terrain->m_Symmetric = bytes[844] != 0 ? 1 : 0;
    if (const int32_t result = terrain->SetGridSize(n))
        return result;
    // The size is read back from the terrain, so the shift and the scale below follow the grid
    // that it has set up.
    const int32_t m = terrain->GridSize();
    {
        // The samples may be written only while the terrain's memory is held. The scope ends the
        // hold before the placement and bounds are worked on.
        C3dHeightField::CMemHolder holder(*terrain, true);
        if (!holder.IsHeld())
            return kErrMemory;
        uint16_t* samples = terrain->ElevationData();
        const uint8_t* stored = bytes + kHeightFieldHeader;
        // Joining single bytes works for any alignment and host byte order: the stored bytes 12 34
        // become 0x1234.
        for (size_t i = 0; i < size_t(n) * size_t(n); ++i)
            samples[i] = uint16_t(stored[2 * i] << 8 | stored[2 * i + 1]);
    }
    // The integer division comes first: m = 129 gives h = 64, so that grid positions 0 to 128 run
    // from -64 to 64 around the origin. A symmetric terrain is not shifted in y.
    const double h = double(m / 2);
    const bool symmetric = terrain->m_Symmetric != 0;
    CTransformation& placement = terrain->Placement();
    double* t = placement.OwnMatrix().m + 9;
    t[0] = -h;
    t[1] = symmetric ? 0 : -h;
    t[2] = -h;
    placement.Invalidate();
    terrain->SetFlags(C3dObject::kFrameBoxStale, true);
    // The scale is changed in the components, so these are first brought up to date from the
    // matrix read from the record, and the matrix is rebuilt from them afterwards. Without the
    // first step the record's placement would be lost.
    placement.UpdateOffsetComps();
    C3dVector& scale = placement.OffsetComps().scale;
    // With m = 129 a stored scale of 1, 1, 1 becomes 129, 129, 129, or 129, 258, 129 for a
    // symmetric terrain.
    scale.x *= m;
    scale.y *= m * (symmetric ? 2 : 1);
    scale.z *= m;
    placement.UpdateOffsetMatrix();
    terrain->UpdateBounds();
    terrain->RescaleForGridSize(0);
    terrain->NotifyChange(C3dObject::NewChangeStamp(), C3dObject::kNoticePlacement);
    return terrain->RebuildCellGrid(true, -0.00001, 1.00001);
}

// The two radii are big-endian doubles directly after the common record, so 16 more bytes must be
// present.
int32_t CWin2File::ReadTorus(C3dTorus* torus, const uint8_t* bytes, size_t size)
{
    if (size < kObjectRecord + 16)
        return kErrInvalidFormat;
    torus->SetRadii(DoubleAt(bytes + kObjectRecord, true), DoubleAt(bytes + kObjectRecord + 8, true));
    // New radii change the extent of the torus, so a frame box computed earlier no longer fits.
    torus->SetFlags(C3dObject::kFrameBoxStale, true);
    return kErrNone;
}

// The record holds a header, the vertices, the normals and then the faces. It stores v1 vertices
// and n1 normals, of which the first v2 and n2 are in use and get copied.
int32_t CWin2File::ReadTriangleMesh(C3dTriangleMesh* mesh, const uint8_t* bytes, size_t size)
{
    if (size < kMeshHeader)
        return kErrInvalidFormat;
    // The counts are widened to 64 bits so that the size sum cannot wrap: even with the largest
    // 32-bit counts 24 * (v1 + n1) stays below 2 to the power of 38.
    const uint64_t v1 = imbytes::BE32(bytes + 752);
    const uint64_t v2 = imbytes::BE32(bytes + 756);
    const uint64_t n1 = imbytes::BE32(bytes + 760);
    const uint64_t n2 = imbytes::BE32(bytes + 764);
    const uint64_t f = imbytes::BE32(bytes + 772);
    // The arrays must lie inside the record and the used counts within the stored ones.
    if (v2 > v1 || n2 > n1 || kMeshHeader + 24 * (v1 + n1) + kMeshFace * f > size)
        return kErrInvalidFormat;
    if (const int32_t result = mesh->Allocate(uint32_t(v2), uint32_t(n2), 0, uint32_t(f)))
        return result;
    const uint8_t* vertices = bytes + kMeshHeader;
    // The arrays are stored at full length, so the offsets use v1 and n1 and not the used counts.
    // With v1 = 10 and v2 = 8 the normals begin 240 bytes after the vertices, not 192.
    const uint8_t* normals = vertices + 24 * v1;
    const uint8_t* faces = normals + 24 * n1;
    // Vertex and normal coordinates are little-endian, while the face records after them are
    // big-endian.
    for (uint64_t i = 0; i < v2; ++i)
        mesh->VertexEntries()[i] = VectorAt(vertices + 24 * i, false);
    for (uint64_t i = 0; i < n2; ++i)
        mesh->NormalEntries()[i] = VectorAt(normals + 24 * i, false);
    for (uint64_t i = 0; i < f; ++i) {
        // A face record has three vertex indices at 0, three normal indices at 12, the face normal
        // at 24, three corner flag words at 48 and the face flags at 60.
        const uint8_t* r = faces + kMeshFace * i;
        C3dTriangleMesh::STriangle& face = mesh->FaceEntries()[i];
        for (int k = 0; k < 3; ++k) {
            face.vertices[k] = int32_t(imbytes::BE32(r + 4 * k));
            face.normals[k] = int32_t(imbytes::BE32(r + 12 + 4 * k));
            face.cornerFlags[k] = imbytes::BE32(r + 48 + 4 * k) | 0x2u;
        }
        face.normal = VectorAt(r + 24, true);
        face.flags = imbytes::BE32(r + 60);
    }
    // The bounds are computed from the copied vertices, and the ray tests are prepared at the end,
    // when vertices, normals and faces are all in place.
    mesh->ComputeBounds();
    mesh->ResetOffset();
    mesh->NotifyChange(C3dObject::NewChangeStamp(), C3dObject::kNoticePlacement);
    return mesh->PrepareRayTests();
}

// Notes the member references without looking anything up, since the members may not have been
// read yet. The group stays in m_pending until ResolveGroups links it.
int32_t CWin2File::ReadGroup(C3dGroup* group, const uint8_t* bytes, size_t size)
{
    if (size < 808)
        return kErrInvalidFormat;
    const uint32_t count = imbytes::BE32(bytes + 804);
    // A group without members is invalid. A reference takes 12 bytes, so two members need a record
    // of at least 808 + 24 = 832 bytes.
    if (count == 0 || count > kMaxGroupMembers || 808 + 12 * uint64_t(count) > size)
        return kErrInvalidFormat;
    SPendingGroup pending;
    pending.group = group;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* r = bytes + 808 + 12 * size_t(i);
        pending.members.push_back({imbytes::BE32(r), imbytes::BE32(r + 4), int32_t(imbytes::BE32(r + 8))});
    }
    // Done after the whole list has been read, so a rejected record leaves no entry behind.
    m_pending.push_back(std::move(pending));
    return kErrNone;
}

namespace {

constexpr double kQuarterTurn = 1.5707963267946;
constexpr double kHalfTurn = 3.1415926535892;

struct SStandardView {
    const char* name;
    C3dVector position;
    double pitch;
    double heading;
};
// A camera gets a row by an exact, case-sensitive match of its name. The four side views stand at
// height 1, the top and bottom views at 500 and -500.
const SStandardView kStandardViews[] = {
    {"top", {0, 500, 0}, kQuarterTurn, 0},
    {"bottom", {0, -500, 0}, -kQuarterTurn, 0},
    {"front", {0, 1, -500}, 0, 0},
    {"back", {0, 1, 500}, 0, kHalfTurn},
    {"right", {500, 1, 0}, 0, -kQuarterTurn},
    {"left", {-500, 1, 0}, 0, kQuarterTurn},
};

} // namespace

// The record gives two axes of the orientation and the third is worked out from them. Pitch and
// heading are then taken from the resulting matrix, and the roll is kept apart as the bank.
int32_t CWin2File::ReadCamera(C3dCamera* camera, const uint8_t* bytes, size_t size)
{
    if (size < kCameraRecord)
        return kErrInvalidFormat;
    const C3dVector p = VectorAt(bytes + 748, true);
    const C3dVector q = VectorAt(bytes + 772, true);
    camera->SetFlags(0x4, true);
    camera->SetFlags2(0x1 | C3dCamera::kReadCamera, true);
    // Bit 0x4 has just been set for the camera; one with this name loses it again.
    if (std::strcmp(camera->Name(), "perspective") == 0) {
        camera->SetFlags(0x2000 | 0x4000 | 0x8000 | 0x20000 | 0x4, false);
        camera->SetFlags(0x10000 | 0x100000 | 0x20000000, true);
    }
    CTransformation& placement = camera->Placement();
    const SStandardView* standard = nullptr;
    for (const SStandardView& view : kStandardViews)
        if (std::strcmp(camera->Name(), view.name) == 0)
            standard = &view;
    // A standard view takes its position and angles from the table, in place of the position that
    // the common record supplied.
    if (standard) {
        double* t = placement.OffsetMatrix().m + 9;
        t[0] = standard->position.x;
        t[1] = standard->position.y;
        t[2] = standard->position.z;
        camera->SetAngles({standard->pitch, standard->heading, 0});
        camera->UpdateOrientation();
        camera->SetFlags2(C3dCamera::kFlatViewSet, true);
        camera->SetFlags2(C3dCamera::kFlatViewClear1 | C3dCamera::kFlatViewClear2, false);
        camera->SetViewScale(C3dCamera::kFlatViewScale);
    }
    // The third axis completes the frame: q = (0, 1, 0) and p = (0, 0, 1) give r = (1, 0, 0), and
    // the three rows then form the identity.
    const C3dVector r = CrossProduct(q, p);
    double* m = placement.OffsetMatrix().m;
    const C3dVector rows[3] = {r, q, p};
    // Nine elements are written, so the translation in elements 9 to 11 stays as the common record
    // or the standard view left it.
    for (int i = 0; i < 3; ++i) {
        m[3 * i] = rows[i].x;
        m[3 * i + 1] = rows[i].y;
        m[3 * i + 2] = rows[i].z;
    }
    placement.Invalidate();
    C3dVector angles;
    placement.OffsetMatrix().ToCameraAngles(angles);
    // A standard view keeps the angles of its table row. Other cameras take pitch and heading from
    // the matrix and 0 as the third angle, because the roll is applied separately below.
    if (!standard) {
        camera->SetAngles({angles.x, angles.y, 0});
        camera->UpdateOrientation();
    }
    camera->SetBank(-angles.z);
    // The own components are reset so that they hold nothing but the roll, which replaces the own
    // matrix of the common record. Its sign must match the one given to SetBank.
    placement.OwnComps().SetIdentity();
    placement.OwnComps().rotation.SetAxisRotation(2, -angles.z);
    placement.UpdateOwnMatrix();
    camera->SetFlags(C3dObject::kFrameBoxStale, true);
    // This part of the record mixes byte orders: field of view and aspect factor are big-endian,
    // pan and zoom little-endian.
    const auto be = [bytes](size_t at) { return DoubleAt(bytes + at, true); };
    const auto le = [bytes](size_t at) { return DoubleAt(bytes + at, false); };
    camera->SetFieldOfView(be(828));
    camera->SetAspectFactor(be(844));
    camera->SetPan(le(852), le(860));
    camera->SetZoom(le(868), le(876));
    camera->NotifyChange(C3dObject::NewChangeStamp(), C3dObject::kNoticePlacement);
    return kErrNone;
}

// Reads the part that all lights share and then the part of the kind. The size is tested again for
// the longer kinds, so a failure there leaves the shared fields already set.
int32_t CWin2File::ReadLight(C3dLight* light, uint32_t code, const uint8_t* bytes, size_t size)
{
    if (size < kLightRecord)
        return kErrInvalidFormat;
    const auto be = [bytes](size_t at) { return DoubleAt(bytes + at, true); };
    const auto beFloat = [bytes](size_t at) { return std::bit_cast<float>(imbytes::BE32(bytes + at)); };
    // The defaults must come first: set later they would overwrite the values read from the
    // record.
    static_cast<void>(light->SetLightDefaults());
    light->m_Color = BeColor(bytes + 748);
    light->m_Intensity = be(760);
    light->m_Radius = be(768);
    // A light made through CreateObject was given a material before this point.
    if (light->Material())
        light->SetFlags2(C3dLight::kLightGel, true);
    // The kind's own part; a sphere light has none.
    if (code == kTypeSunLight) {
        if (size < kSunLightRecord)
            return kErrInvalidFormat;
        if (auto* sun = dynamic_cast<C3dSunLight*>(light)) {
            sun->m_DiscColor = BeColor(bytes + 784);
            sun->m_HaloColor = BeColor(bytes + 796);
            sun->m_SunVector = VectorAt(bytes + 808, true);
        }
        return kErrNone;
    }
    if (code == kTypeSunLight + 1)
        return kErrNone;
    if (size < kShapedLightRecord)
        return kErrInvalidFormat;
    // Cone and cylinder read one double at 784. Cube and pyramid read two floats from the same
    // eight bytes, at 784 and 788.
    if (auto* cone = dynamic_cast<C3dConeLight*>(light))
        cone->m_EdgeFalloff = be(784);
    else if (auto* cylinder = dynamic_cast<C3dCylinderLight*>(light))
        cylinder->m_EdgeFalloff = be(784);
    else if (auto* cube = dynamic_cast<C3dCubeLight*>(light)) {
        cube->m_FalloffX = beFloat(784);
        cube->m_FalloffY = beFloat(788);
    } else if (auto* pyramid = dynamic_cast<C3dPyramidLight*>(light)) {
        pyramid->m_FalloffX = beFloat(784);
        pyramid->m_FalloffY = beFloat(788);
    }
    return kErrNone;
}

// Reads one sky at most: the first entry for -1, otherwise the first one with the given
// identifier. A file without the sky type gives kErrNotFound, while an identifier that matches no
// entry gives kErrNone with nothing read.
int32_t CWin2File::ReadSky(int32_t id)
{
    std::vector<int32_t> ids;
    bool found = false;
    if (const int32_t result = IdentitiesOfType(m_env, TypeName(kTypeSky), ids, found))
        return result;
    if (!found)
        return kErrNotFound;
    for (int32_t entry : ids) {
        if (id != -1 && entry != id)
            continue;
        CSubscriber record(CSuCreation(m_env, 0));
        if (!record.IsValid())
            return kErrMemory;
        if (const int32_t result = ReadResourceBlock(m_env, &record, CResRef(TypeName(kTypeSky), entry)))
            return result;
        return ReadSkyRecord(record, nullptr);
    }
    return kErrNone;
}

// With a null sky a default one is made and registered, which needs a system. A sky passed in
// stays the caller's, and ReadSkyPreset uses this to fill the same one again and again.
int32_t CWin2File::ReadSkyRecord(CSubscriber& record, C3dSky* sky)
{
    if (!sky) {
        if (!m_system)
            return kErrParam;
        C3dSky* made = C3dSky::CreateDefault();
        if (!made)
            return kErrMemory;
        if (const int32_t result = m_system->Register(made)) {
            // Registration failed, so the new sky still belongs to this method.
            delete made;
            return result;
        }
        // From here on the system has the new sky, and a later error leaves it registered as far
        // as it was read.
        sky = made;
    }
    CHeldRecord held(record);
    if (const int32_t result = held.Open(*sky, kSkyRecord))
        return result;
    const uint8_t* b = held.Bytes();
    for (int32_t slot = 0; slot < 2; ++slot) {
        // The two kinds stand together at 360 and 364 and the two identifiers at 368 and 372,
        // little-endian. A zero in either word leaves the slot alone.
        const uint32_t kind = imbytes::Get32(b + 360 + 4 * size_t(slot), false);
        const auto id = int32_t(imbytes::Get32(b + 368 + 4 * size_t(slot), false));
        if (kind == 0 || id == 0)
            continue;
        // ReadTexture passes ownership on, so a texture that the sky does not take has to be
        // deleted here.
        CBaseTexture* texture = nullptr;
        if (const int32_t result = ReadTexture(kind, id, texture))
            return result;
        // The sky's cloud slots take procedural textures only.
        if (auto* procedural = dynamic_cast<C3dTexture*>(texture))
            sky->SetTexture(procedural, slot);
        else
            delete texture;
    }
    const auto be = [b](size_t at) { return DoubleAt(b + at, true); };
    uint32_t flags = imbytes::BE32(b + 136);
    // Bit 0x80 switches both bits of 0x11 on, and its absence switches them off: a stored 0x80
    // becomes 0x91, and a stored 0x11 becomes 0. The call below then sets 0x80 in either case.
    flags = (flags & 0x80) != 0 ? flags | 0x11 : flags & ~0x11u;
    sky->SetFlags(flags | 0x80);
    sky->SetFlags2(1);
    // Block 1: level, the two cloud colours, wind and cloud shape; the cloud motion state cleared.
    C3dSky::SSettings& s = sky->m_Settings;
    // The fields follow one another without gaps from 140 to the texture words at 360. A double
    // takes 8 bytes and a colour 12, so CumulusC stands at 148 and CirrusC at 160.
    s.SkyLevel = be(140);
    s.CumulusC = BeColor(b + 148);
    s.CirrusC = BeColor(b + 160);
    s.CloudX = be(172);
    s.CloudZ = be(180);
    s.Cover = be(188);
    s.Amplitude = be(196);
    s.Frequency = be(204);
    s.CloudTurbulence = 0;
    s.CloudPhase = 0;
    // Block 2: the vector, the four sky colours, shadow, ambient and haze.
    s.ReservedVector = VectorAt(b + 212, true);
    s.BaseC = BeColor(b + 236);
    s.HorizontC = BeColor(b + 248);
    s.DomeC = BeColor(b + 260);
    s.DefaultC = BeColor(b + 272);
    s.ShadowInt = be(284);
    s.AmbientC = BeColor(b + 292);
    s.AmbientInt = be(304);
    s.HazeC = BeColor(b + 312);
    s.HazeAmount = be(324);
    // Block 3: fog.
    s.FogC = BeColor(b + 332);
    s.FogThick = be(344);
    s.FogAmount = be(352);
    sky->AdjustLegacyField();
    return kErrNone;
}

// Fills the material that the caller passes in and leaves its ownership alone.
int32_t CWin2File::ReadMaterial(int32_t id, C3dMaterial* material)
{
    if (!material || !m_env)
        return kErrParam;
    CSubscriber record(CSuCreation(m_env, 0));
    if (!record.IsValid())
        return kErrMemory;
    const int32_t result = ReadResourceBlock(m_env, &record, CResRef(TypeName(kTypeMaterial), id));
    // A reference to a material that the file does not contain is accepted, and the material keeps
    // the values it had.
    if (result == kErrNotFound)
        return kErrNone;
    if (result)
        return result;
    return ReadMaterialRecord(material, record);
}

namespace {

// The channels of the material record's ten slot words, in stored order.
constexpr int32_t kSlotChannels[] = {C3dMaterial::kDiffuseColor, C3dMaterial::kDiffuse,
    C3dMaterial::kAmbientColor, C3dMaterial::kAmbient, C3dMaterial::kSpecularColor, C3dMaterial::kSpecular,
    C3dMaterial::kTransColor, C3dMaterial::kTrans, C3dMaterial::kReflect, C3dMaterial::kBump};
// Four references of 48 bytes start here, so the third begins at 376 + 96 = 472 and the last ends
// at 568.
constexpr size_t kTextureRefs = 376;
constexpr size_t kTextureRefSize = 48;
constexpr uint32_t kKindProcedural = FourCharCode("qvtx");
constexpr uint32_t kKindPicture = FourCharCode("pctx");

// Slot word 1-4: texture A-D alone; 5: A and B; 6: A, B and C; any other word leaves the channel.
void AssignChannelTexture(C3dMaterial& material, int32_t channel, CBaseTexture* const (&textures)[4],
    uint32_t slotWord, uint32_t& used)
{
    C3dMaterial::SComponentSlots& component = material.Component(channel);
    if (slotWord >= 1 && slotWord <= 4) {
        CBaseTexture* texture = textures[slotWord - 1];
        C3dMaterial::SetTexture(component, texture, 0);
        // Marks the texture as taken, so that dropUnused keeps it.
        used |= 1u << (slotWord - 1);
        // The shift gives each single texture its own mode bit: word 1 gives 0x10000000 and word 4
        // gives 0x80000000. An empty reference gives mode 0.
        component.mode = texture ? 1u << (slotWord + 27) : 0;
    } else if (slotWord == 5 || slotWord == 6) {
        const int32_t count = slotWord == 5 ? 2 : 3;
        // Word 6 puts textures A, B and C at places 0, 1 and 2 and adds 0x7 to used; word 5 stops
        // after B.
        for (int32_t place = 0; place < count; ++place) {
            C3dMaterial::SetTexture(component, textures[place], place);
            used |= 1u << place;
        }
        component.mode = slotWord == 5 ? C3dMaterial::kModeAltitude : C3dMaterial::kModeBlend;
    }
}

void FloatsAt(const uint8_t* p, float (&out)[3])
{
    for (int i = 0; i < 3; ++i)
        out[i] = std::bit_cast<float>(imbytes::BE32(p + 4 * i));
}

} // namespace

// Sets the colours and values first, then reads up to four textures, and at last assigns them to
// the channels by the slot words. Until that assignment the textures belong to this method, which
// is why its error return has to drop them.
int32_t CWin2File::ReadMaterialRecord(C3dMaterial* material, CSubscriber& record)
{
    CHeldRecord held(record);
    if (const int32_t result = held.Open(*material, kMaterialRecord))
        return result;
    const uint8_t* b = held.Bytes();
    const auto be = [b](size_t at) { return DoubleAt(b + at, true); };
    const uint32_t flags = imbytes::BE32(b + 208);
    // The old flags are cleared so that the stored word replaces them. Bit 0x1 brings 0x2000 with
    // it: a stored 0x1 becomes 0x2001.
    material->SetFlags(~0u, false);
    material->SetFlags((flags & 1) != 0 ? flags | 0x2000 : flags, true);
    FloatsAt(b + 212, material->ColorComponent(C3dMaterial::kDiffuseColor).a);
    FloatsAt(b + 232, material->ColorComponent(C3dMaterial::kAmbientColor).a);
    FloatsAt(b + 252, material->ColorComponent(C3dMaterial::kSpecularColor).a);
    float exponent[3];
    FloatsAt(b + 272, exponent);
    // The stored exponents run the other way on a scale up to 255: 0 becomes 1, 51 becomes 0.8 and
    // 255 becomes 0.
    for (int i = 0; i < 3; ++i)
        material->ColorComponent(C3dMaterial::kSpecExpColor).a[i] = float(1 - double(exponent[i]) / 255);
    FloatsAt(b + 284, material->ColorComponent(C3dMaterial::kTransColor).a);
    constexpr struct {
        int32_t channel;
        size_t at;
    } kValues[] = {{C3dMaterial::kDiffuse, 224}, {C3dMaterial::kAmbient, 244}, {C3dMaterial::kSpecular, 264},
        {C3dMaterial::kTrans, 296}, {C3dMaterial::kReflect, 304}, {C3dMaterial::kBump, 312},
        {C3dMaterial::kMetallic, 328}};
    for (const auto& v : kValues)
        material->ValueComponent(v.channel).a = float(be(v.at));
    // The three middle parameters keep the material's present values unless the volume branch
    // below replaces them.
    double shading[5] = {be(320), material->Edge(), material->Sharpness(), material->Quality(), be(336)};

    CBaseTexture* textures[4] = {};
    // Deletes the textures whose bit in used is clear, except those that something else refers to.
    // An argument of 0 counts them all as untaken, which is right for a failure before the
    // channels are assigned.
    const auto dropUnused = [&textures](uint32_t used) {
        for (uint32_t k = 0; k < 4; ++k)
            if (textures[k] && (used & (1u << k)) == 0 && textures[k]->RefCount() <= 0)
                delete textures[k];
    };
    for (size_t k = 0; k < 4; ++k) {
        const uint8_t* ref = b + kTextureRefs + kTextureRefSize * k;
        const uint32_t kind = imbytes::BE32(ref);
        const auto id = int32_t(imbytes::BE32(ref + 4));
        if (kind == 0 || id == 0)
            continue;
        if (const int32_t result = ReadTexture(kind, id, textures[k])) {
            dropUnused(0);
            return result;
        }
        // The mapping is changed in a copy, so the fields that the reference does not store keep
        // the texture's own values.
        CBaseTexture::STextureMapping mapping = textures[k]->Mapping();
        mapping.kind = imbytes::BE32(ref + 40);
        mapping.flags = imbytes::BE32(ref + 44);
        textures[k]->SetMapping(mapping);
        const double size = be(kTextureRefs + kTextureRefSize * k + 8);
        // The size of a picture is converted and a procedural one is used as stored: a picture
        // size of 0.35 gives (35 - 1) / 17 = 2, and sizes below 0.01 would turn negative and
        // become 0.
        const double scale = kind == kKindPicture ? std::max(0.0, (100 * size - 1) / 17) : size;
        textures[k]->SetScale(z3dC3VctL {scale, scale, scale});
    }
    uint32_t used = 0;
    for (size_t i = 0; i < std::size(kSlotChannels); ++i)
        AssignChannelTexture(*material, kSlotChannels[i], textures, imbytes::BE32(b + 140 + 4 * i), used);
    // For volume kinds the same bytes carry other values: the transparency at 296 becomes the
    // density, and those at 304, 312 and 320 become shading parameters. Transparency, reflection
    // and bump are set to 0 because they were filled above from bytes that mean something else
    // here.
    if ((flags & C3dMaterial::kFlagVolumeKinds) != 0) {
        material->ValueComponent(C3dMaterial::kDensity).a = float(be(296));
        // Index 7 is the transparency word in kSlotChannels, at byte 168, so the density takes the
        // texture that was stored for transparency.
        AssignChannelTexture(
            *material, C3dMaterial::kDensity, textures, imbytes::BE32(b + 140 + 4 * 7), used);
        material->ValueComponent(C3dMaterial::kTrans).a = 0;
        shading[1] = be(304);
        material->ValueComponent(C3dMaterial::kReflect).a = 0;
        shading[2] = be(320);
        shading[0] = 1.0;
        shading[3] = be(312);
        material->ValueComponent(C3dMaterial::kBump).a = 0;
    }
    // Has to follow the volume branch, which replaces four of the five parameters.
    material->SetShadingParameters(shading);
    // Must come after the last channel assignment, when used is complete; earlier it would delete
    // textures that a channel is about to take. The updates after it then work with the final set.
    dropUnused(used);
    material->UpdateTextureFlag();
    material->RebuildTextureCache();
    material->RefreshTextures();
    return kErrNone;
}

// On success the caller owns the texture in out; on failure out is null, so a caller can test it
// without looking at the result. An unknown kind gives kErrNotFound before anything is created.
int32_t CWin2File::ReadTexture(uint32_t kind, int32_t id, CBaseTexture*& out)
{
    out = nullptr;
    if (kind != kKindProcedural && kind != kKindPicture)
        return kErrNotFound;
    if (!m_env)
        return kErrParam;
    // The unique pointer deletes the texture on the early returns, while the two plain pointers
    // remember which class was made and so pick the type name and the reader.
    std::unique_ptr<CBaseTexture> texture;
    C3dTexture* procedural = nullptr;
    CPictTexture* picture = nullptr;
    if (kind == kKindProcedural)
        texture.reset(procedural = C3dTexture::CreateDefault());
    else
        texture.reset(picture = CPictTexture::CreateDefault());
    if (!texture)
        return kErrMemory;
    CSubscriber record(CSuCreation(m_env, 0));
    if (!record.IsValid())
        return kErrMemory;
    const char* type = TypeName(procedural ? kTypeTexture : kTypePictTexture);
    if (const int32_t result = ReadResourceBlock(m_env, &record, CResRef(type, id)))
        return result;
    if (const int32_t result
        = procedural ? ReadProceduralTexture(procedural, record) : ReadPictureTexture(picture, record, id))
        return result;
    out = texture.release();
    return kErrNone;
}

int32_t CWin2File::ReadProceduralTexture(C3dTexture* texture, CSubscriber& record)
{
    CHeldRecord held(record);
    // The minimum size makes sure that a full settings block follows the name before the loader
    // reads it.
    if (const int32_t result = held.Open(*texture, kTextureRecord))
        return result;
    // The record past the name is the first stored settings layout, big-endian.
    C3dTexture::LoadSettings(
        held.Bytes() + kNameField, std::endian::native != std::endian::big, texture->Data(), true);
    texture->UpdateComponents(true);
    return kErrNone;
}

// The texture record supplies just a name; the picture is a separate entry under the same
// identifier. A picture read before is shared, otherwise it is read into the global image list.
int32_t CWin2File::ReadPictureTexture(CPictTexture* texture, CSubscriber& record, int32_t id)
{
    // Nothing beyond the name is read, so no minimum size is asked for. The temporary lets go of
    // the record as soon as Open has returned.
    if (const int32_t result = CHeldRecord(record).Open(*texture, 0))
        return result;
    const char* defaultName = DefaultPictureName();
    // A null or empty default name switches the substitution off for both the texture and the
    // picture.
    const bool hasDefault = defaultName != nullptr && defaultName[0] != '\0';
    if (hasDefault && texture->Name()[0] == '\0')
        texture->SetName(defaultName);
    for (const SReadPicture& read : m_readPictures)
        if (read.id == id) {
            texture->SetImage(read.picture);
            return kErrNone;
        }
    CPictTexture::CImageList* list = CPictTexture::CImageList::Global();
    if (!list)
        return kErrMemory;
    if (const int32_t result = list->ReadImage(m_env, CResRef(TypeName(kTypePicture), id)))
        return result;
    // ReadImage adds the picture to the end of the list, so the last entry is the new one.
    C3dCImage* picture = list->Entries()[list->Count() - 1].picture;
    if (hasDefault && picture->PictureName()[0] == '\0')
        static_cast<void>(picture->SetPictureName(defaultName));
    texture->SetImage(picture);
    // Noted after a successful read, so a later texture cannot pick up a picture that failed. The
    // entry is a plain pointer to a picture of the global list.
    m_readPictures.push_back({id, picture});
    return kErrNone;
}

namespace {

// The element writer's renumbering switch, set for a scope.
class CRenumbering {
public:
    // The switch is global, so its old value is saved and put back at the end of the scope. Nested
    // scopes work: CopyEntry turns it off inside a preset reader that has it on, and the outer
    // value returns.
    explicit CRenumbering(uint8_t on)
        : m_saved(NewIdentityOnDuplicate)
    {
        NewIdentityOnDuplicate = on;
    }
    CRenumbering(const CRenumbering&) = delete;
    CRenumbering& operator=(const CRenumbering&) = delete;
    ~CRenumbering() { NewIdentityOnDuplicate = m_saved; }

private:
    uint8_t m_saved;
};

// The entry's bytes copied into target under newId; false when it cannot be read or written.
bool CopyEntry(CResourceEnv* source, CResourceEnv& target, const char* type, int32_t oldId, int32_t newId,
    uint32_t exactSize)
{
    CSubscriber block(CSuCreation(source, 0));
    if (!block.IsValid() || ReadResourceBlock(source, &block, CResRef(type, oldId)) != kErrNone)
        return false;
    // An exactSize of 0 accepts a block of any length.
    if (exactSize != 0 && block.Size() != exactSize)
        return false;
    // The new identifier was settled when the element itself was written. Renumbering here could
    // part the entry from its element.
    CRenumbering off(0);
    return WriteResourceBlock(&target, &block, CResRef(type, newId)) == kErrNone;
}

} // namespace

// The preview image and the description are optional: the results of both copies are ignored, so a
// preset that lacks them is still taken over.
void CWin2File::CopyPresetExtras(CResourceEnv& target, int32_t oldId, int32_t newId, const char* imageType)
{
    if (!m_env)
        return;
    CopyEntry(m_env, target, imageType, oldId, newId, 0);
    // Object presets, with the image type at code 27, keep their description under the type at
    // code 30. The other presets use "CPresetDescr".
    const char* description = std::strcmp(imageType, TypeName(27)) == 0 ? TypeName(30) : "CPresetDescr";
    CopyEntry(m_env, target, description, oldId, newId, CPresetDescription::kRecordSize);
}

// Reads the materials one by one and writes them to target with their extras. A material that
// cannot be read is skipped, while a failed write ends the whole conversion.
int32_t CWin2File::ReadMaterialPreset(CResourceEnv& target)
{
    if (!m_env)
        return kErrParam;
    std::vector<int32_t> ids;
    bool found = false;
    if (const int32_t result = IdentitiesOfType(m_env, TypeName(kTypeMaterial), ids, found))
        return result;
    // The writer may now give an element a new identifier when its own is taken, so the identifier
    // must be asked for again after the write.
    CRenumbering on(1);
    for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
        std::unique_ptr<C3dMaterial> material(C3dMaterial::CreateDefault());
        if (!material)
            return kErrMemory;
        if (ReadMaterial(*it, material.get()) != kErrNone)
            continue;
        material->SetResourceId(*it);
        CSubscriber block(CSuCreation(&target, 0));
        if (!block.IsValid())
            return kErrMemory;
        if (const int32_t result = material->WriteResource(&target, block))
            return result;
        // The old identifier finds the extras in the source, and the one the material has after
        // writing ties them to it in the target.
        CopyPresetExtras(target, *it, material->ResourceId(), TypeName(25));
    }
    return kErrNone;
}

// Pairs a sky with the sun light of the same identifier and writes both under one number. One sky
// and one sun are used for all the entries, and neither is registered in the system.
int32_t CWin2File::ReadSkyPreset(CResourceEnv& target)
{
    if (!m_env)
        return kErrParam;
    std::unique_ptr<C3dSky> sky(C3dSky::CreateDefault());
    std::unique_ptr<C3dSunLight> sun;
    if (!sky || PoolCreateOwned(sun) != kErrNone || !sun->IsValid())
        return kErrMemory;
    std::vector<int32_t> ids;
    std::vector<int32_t> suns;
    bool skies = false;
    bool lights = false;
    if (const int32_t result = IdentitiesOfType(m_env, TypeName(kTypeSky), ids, skies))
        return result;
    if (const int32_t result = IdentitiesOfType(m_env, TypeName(kTypeSunLight), suns, lights))
        return result;
    // Skies and sun lights must both exist as types; otherwise nothing is written and the call
    // succeeds.
    if (!skies || !lights)
        return kErrNone;
    CRenumbering on(1);
    for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
        // Set before writing, as the writer starts from this identifier and may replace it.
        sky->SetResourceId(*it);
        {
            CSubscriber record(CSuCreation(m_env, 0));
            if (!record.IsValid())
                return kErrMemory;
            if (ReadResourceBlock(m_env, &record, CResRef(TypeName(kTypeSky), *it)) == kErrNone
                && ReadSkyRecord(record, sky.get()) == kErrNone) {
                CSubscriber block(CSuCreation(&target, 0));
                if (!block.IsValid())
                    return kErrMemory;
                if (const int32_t result = sky->WriteResource(&target, block))
                    return result;
            }
        }
        // Each entry's sun starts from the defaults, so that a sky without a sun of its own does
        // not take the previous entry's.
        sun->SetDefaults();
        static_cast<void>(sun->SetLightDefaults());
        CSubscriber record(CSuCreation(m_env, 0));
        if (!record.IsValid())
            return kErrMemory;
        if (ReadResourceBlock(m_env, &record, CResRef(TypeName(kTypeSunLight), *it)) == kErrNone) {
            // A sun record that cannot be read skips the sun and the extras of this entry; a sky
            // already written stays in the target.
            if (ReadObjectCommon(sun.get(), record) != kErrNone)
                continue;
            CHeldRecord held(record);
            if (!held.IsHeld())
                return kErrMemory;
            if (ReadLight(sun.get(), kTypeSunLight, held.Bytes(), held.Size()) != kErrNone)
                continue;
        }
        // The sun follows the sky to the identifier that it has after writing. Renumbering is off
        // for the sun's own write, so the two cannot drift apart.
        sun->SetResourceId(sky->ResourceId());
        {
            CRenumbering off(0);
            CSubscriber block(CSuCreation(&target, 0));
            if (!block.IsValid())
                return kErrMemory;
            if (const int32_t result = sun->WriteResource(&target, block))
                return result;
        }
        CopyPresetExtras(target, *it, sky->ResourceId(), TypeName(28));
    }
    return kErrNone;
}

// Uses the system as a work area: the group and its members of one preset are read into it, linked
// and written to target, and then everything is removed and destroyed. The system must therefore
// hold nothing that is still needed when this is called.
int32_t CWin2File::ReadObjectPreset(CResourceEnv& target)
{
    if (!m_env || !m_system)
        return kErrParam;
    std::vector<int32_t> ids;
    bool found = false;
    if (const int32_t result = IdentitiesOfType(m_env, TypeName(kTypeObjectPreset), ids, found))
        return result;
    CRenumbering on(1);
    for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
        // Entries left from an earlier preset would point to objects that RemoveAll has destroyed.
        m_pending.clear();
        C3dObject* root = nullptr;
        {
            CSubscriber record(CSuCreation(m_env, 0));
            if (!record.IsValid())
                return kErrMemory;
            if (const int32_t result
                = ReadResourceBlock(m_env, &record, CResRef(TypeName(kTypeObjectPreset), *it)))
                return result;
            // The entry has the preset type but the layout of a group record, so it is read with
            // the group code. On success root is a group, which the cast below relies on.
            if (const int32_t result = ReadObject(record, kTypeGroup, *it, &root))
                return result;
        }
        auto* group = static_cast<C3dGroup*>(root);
        if (const int32_t result = ReadGroupMembers(group))
            return result;
        if (const int32_t result = ResolveGroups())
            return result;
        // A root group without members has been removed and deleted.
        bool kept = false;
        // The pointer may already be dangling here, so its address is merely compared; the group
        // is used only after kept has turned out true.
        if (const int32_t result = m_system->Contains(group, kept))
            return result;
        if (kept && group->ChildCount() > 0) {
            const C3dBox& box = group->WorldBounds();
            C3dObject* first = group->ChildAt(0);
            // Raises the first child by half the height of the group's box: limits of -1 and 3 in
            // y give an offset of 2.
            first->Placement().SetOffsetTranslation({0, (box.max.y - box.min.y) / 2, 0});
            first->NotifyChange(C3dObject::NewChangeStamp(), C3dObject::kNoticePlacement);
            int32_t number = 0;
            if (const int32_t result = C3dBaseSys::NewObjectListId(&target, number))
                return result;
            if (const int32_t result = C3dBaseSys::WriteObjectList(&target, first, number))
                return result;
            // The extras go under the number of the object list just written, since the preset is
            // stored as that list and not as a group.
            CopyPresetExtras(target, *it, number, TypeName(27));
        }
        if (const int32_t result = m_system->RemoveAll({.destroy = true}))
            return result;
    }
    return kErrNone;
}

// Works through nested groups with a list of its own instead of recursion, so deep nesting does
// not use up the call stack.
int32_t CWin2File::ReadGroupMembers(C3dGroup* root)
{
    // Groups whose members are still to be read, and the identifiers of the member groups read, so
    // that groups naming each other are read once.
    std::vector<C3dGroup*> waiting {root};
    std::vector<int32_t> readGroups;
    while (!waiting.empty()) {
        C3dGroup* group = waiting.back();
        waiting.pop_back();
        const auto pending = std::find_if(
            m_pending.begin(), m_pending.end(), [group](const SPendingGroup& p) { return p.group == group; });
        if (pending == m_pending.end())
            continue;
        // Reading members adds pending groups, so the references are copied first.
        const std::vector<SMemberRef> members = pending->members;
        for (const SMemberRef& ref : members) {
            const int32_t code = TypeCodeFor(ref.classCode, ref.kindCode);
            // References to kinds that TypeCodeFor does not know are ignored.
            if (code < 0)
                continue;
            const char* type = TypeName(uint32_t(code));
            const bool isGroup = uint32_t(code) == kTypeGroup;
            if (isGroup) {
                // The list holds identifiers of member groups. The root comes from another entry
                // type, so its identifier is not among them.
                if (std::find(readGroups.begin(), readGroups.end(), ref.id) != readGroups.end())
                    continue;
                readGroups.push_back(ref.id);
            }
            std::vector<int32_t> ids;
            bool found = false;
            if (const int32_t result = IdentitiesOfType(m_env, type, ids, found))
                return result;
            for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
                if (*it != ref.id)
                    continue;
                CSubscriber record(CSuCreation(m_env, 0));
                if (!record.IsValid())
                    return kErrMemory;
                if (const int32_t result = ReadResourceBlock(m_env, &record, CResRef(type, *it)))
                    return result;
                C3dObject* member = nullptr;
                if (const int32_t result = ReadObject(record, uint32_t(code), *it, &member))
                    return result;
                if (isGroup)
                    waiting.push_back(static_cast<C3dGroup*>(member));
            }
        }
    }
    return kErrNone;
}

bool CWin2File::IsPending(const C3dObject* object) const
{
    return std::any_of(
        m_pending.begin(), m_pending.end(), [object](const SPendingGroup& p) { return p.group == object; });
}

// Works in two steps: the members are all looked up first and linked afterwards. If one of them is
// itself a waiting group, the method returns before linking anything, so the group can be tried
// again later.
int32_t CWin2File::ResolveGroup(SPendingGroup& pending, bool& resolved)
{
    resolved = false;
    std::vector<C3dObject*> members;
    for (const SMemberRef& ref : pending.members) {
        C3dBase* found = nullptr;
        // A height field can be found in the system under the symmetric class tag as well, so the
        // same identifier is tried there too.
        if (m_system->FindById(C3dBase::kFamObject, ref.kindCode, ref.id, found) != kErrNone
            && ref.kindCode == kClassHeightField)
            static_cast<void>(m_system->FindById(C3dBase::kFamObject, kClassSymmetric, ref.id, found));
        auto* object = dynamic_cast<C3dObject*>(found);
        // Leaves out members that were not found, a group that names itself and objects that
        // follow a path.
        if (!object || object == pending.group || (object->Flags() & C3dObject::kFollowPath) != 0)
            continue;
        // A waiting group has no final bounds yet and may still be removed for lack of members, so
        // its parent has to wait. This is no error; resolved stays false.
        if (IsPending(object))
            return kErrNone;
        members.push_back(object);
    }
    for (C3dObject* member : members) {
        if (const int32_t result = member->LinkTo(pending.group))
            return result;
        member->SetFlags2(C3dObject::kLinkedChild, false);
    }
    resolved = true;
    return kErrNone;
}

// Goes over the waiting groups until none is left, from the innermost outwards: if A contains B
// and B contains cubes, B is linked first and A in the same pass or the next.
int32_t CWin2File::ResolveGroups()
{
    // Members cannot be looked up without a system, so that is accepted only when no group is
    // waiting.
    if (!m_system)
        return m_pending.empty() ? kErrNone : kErrParam;
    while (!m_pending.empty()) {
        bool progress = false;
        // The index moves on past an unresolved group alone; after an erase the next entry already
        // stands at i.
        for (size_t i = 0; i < m_pending.size();) {
            bool resolved = false;
            if (const int32_t result = ResolveGroup(m_pending[i], resolved))
                return result;
            if (!resolved) {
                ++i;
                continue;
            }
            progress = true;
            // Taken before the erase, which destroys the entry.
            C3dGroup* group = m_pending[i].group;
            m_pending.erase(m_pending.begin() + ptrdiff_t(i));
            // None of the references led to a member, so the group is destroyed. Its entry is
            // already out of m_pending and leaves no dangling pointer there.
            if (group->ChildCount() == 0) {
                if (const int32_t result = m_system->Remove(group, {.destroy = true}))
                    return result;
                continue;
            }
            C3dBox box;
            // The union must start from an empty box; one that contained the origin would pull the
            // centre towards it.
            box.SetEmpty();
            for (uint32_t c = 0; c < group->ChildCount(); ++c) {
                const C3dBox& child = group->ChildAt(c)->WorldBounds();
                box.min = {std::min(box.min.x, child.min.x), std::min(box.min.y, child.min.y),
                    std::min(box.min.z, child.min.z)};
                box.max = {std::max(box.max.x, child.max.x), std::max(box.max.y, child.max.y),
                    std::max(box.max.z, child.max.z)};
            }
            const C3dVector centre = box.Centre();
            // Moves the group to the centre of its children and, below, the children back by the
            // same amount, so that they stay where they were: children from 2 to 6 in x give a
            // centre of 4, and a child at 5 gets the offset 1.
            double* t = group->Placement().OffsetMatrix().m + 9;
            t[0] = centre.x;
            t[1] = centre.y;
            t[2] = centre.z;
            group->Placement().Invalidate();
            for (uint32_t c = 0; c < group->ChildCount(); ++c) {
                C3dObject* child = group->ChildAt(c);
                double* ct = child->Placement().OffsetMatrix().m + 9;
                ct[0] -= centre.x;
                ct[1] -= centre.y;
                ct[2] -= centre.z;
                child->Placement().Invalidate();
            }
        }
        // Member groups that wait on each other in a cycle never resolve.
        if (!progress)
            return kErrInvalidFormat;
    }
    return kErrNone;
}

// Copies up to the first zero byte or the end of the name field and then adds a terminator, so a
// field filled to its end is handled too. A record shorter than the field gives an empty name, and
// a buffer of 8 takes at most seven characters.
void ReadRecordName(const uint8_t* bytes, size_t size, char* name, size_t nameSize)
{
    // Without room for a terminator nothing can be written, and nameSize - 1 would wrap around to
    // a huge value.
    if (nameSize == 0)
        return;
    const size_t field
        = std::min<size_t>(size < CWin2File::kNameField ? 0 : CWin2File::kNameField, nameSize - 1);
    size_t n = 0;
    while (n < field && bytes[n] != 0)
        ++n;
    std::memcpy(name, bytes, n);
    name[n] = 0;
}

// Judges by the name alone and does not open the file: "a.QVC" matches, and so does a name that is
// just ".qvc". A null name gives 0.
int32_t IsQvcFile(const CFileSp& spec, uint8_t& isQvc)
{
    isQvc = 0;
    const char* name = spec.Name();
    const size_t length = name ? std::strlen(name) : 0;
    // Keeps the pointer to the last four characters from starting before the name.
    if (length >= 4) {
        const char* ext = name + length - 4;
        // The casts are needed because tolower is undefined for negative values, which a plain
        // char can have.
        isQvc = ext[0] == '.' && std::tolower(uint8_t(ext[1])) == 'q' && std::tolower(uint8_t(ext[2])) == 'v'
                && std::tolower(uint8_t(ext[3])) == 'c'
            ? 1
            : 0;
    }
    return kErrNone;
}
