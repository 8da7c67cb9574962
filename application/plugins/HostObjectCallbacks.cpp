/*
 * Serves plugins with C functions that count, find, make, change and delete the objects of a
 * document window. Most calls first turn the opaque document and handle arguments into a window
 * and an object through the shared checks, and answer with a result code while values leave
 * through pointers. Looking up by index, name or render id goes through EntryAt, so an object
 * table entry that cannot be held ends the call. CreateObject runs in a fixed order: make,
 * prepare, rebuild the tables, name, list, select, flag. The three delete calls end in
 * DeleteDocumentObject, which takes an object out of the import list and the selection before it
 * is destroyed.
 */
#include "application/plugins/HostObjectCallbacks.h"

#include "application/materials/material/3dMaterial.h"
#include "application/objects/camera/3dCamera.h"
#include "application/objects/lights/3dConeLight.h"
#include "application/objects/lights/3dCubeLight.h"
#include "application/objects/lights/3dCylinderLight.h"
#include "application/objects/lights/3dLight.h"
#include "application/objects/lights/3dPyramidLight.h"
#include "application/objects/lights/3dSphereLight.h"
#include "application/objects/lights/3dSunLight.h"
#include "application/objects/primitives/3dCircle.h"
#include "application/objects/primitives/3dCone.h"
#include "application/objects/primitives/3dCube.h"
#include "application/objects/primitives/3dCylinder.h"
#include "application/objects/primitives/3dPlane.h"
#include "application/objects/primitives/3dPyramid.h"
#include "application/objects/primitives/3dSphere.h"
#include "application/objects/primitives/3dSquare.h"
#include "application/objects/primitives/3dTorus.h"
#include "application/plugins/HostCallbackChecks.h"
#include "application/plugins/HostMeshCallbacks.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/scene/objects/3dGroup.h"
#include "application/scene/objects/3dObject.h"
#include "application/scene/product/Telmo3dPath.h"
#include "application/shell/DocWindow.h"
#include "application/shell/PaletteManager.h"
#include "application/terrain/heightfield/3dHeightField.h"
#include "application/terrain/mesh/3dTriangleMesh.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/ResultCodes.h"

#include <cmath>
#include <cstring>

using namespace hostcb;

namespace {

// GetObjectKind reports a standard camera as 1000 plus its index, so the one named "Camera", index
// 0, gives 1000. The dot cameras start at 1008, which leaves room for eight standard ones before
// two cameras would share a code.
constexpr int32_t kCameraKinds = 1000;
constexpr int32_t kFurtherCameraKinds = 1008;
// Flags3 bits that CreateObject puts on an object of whatever kind once it is made.
constexpr uint32_t kPluginMade = 0x80;
constexpr uint32_t kPluginMadeAfter = 0x200;
// Given to cone, sphere and sun lights alike; a sun gets kSunFlags2 and kSunFlags on top.
constexpr uint32_t kLightFlags2 = 0x100 | 0x1000;
constexpr uint32_t kSunFlags2 = 0x400 | 0x1 | 0x400000;
constexpr uint32_t kSunFlags = 0x4;
// The direction of a new sun: the unit vector of (-40, 30, -20).
const double kSunScale = 1 / std::sqrt(2900.0);
// The squares 1600 + 900 + 400 give the 2900 under the root, so this is about (-0.743, 0.557,
// -0.371). It must stay below kSunScale, because namespace-scope values that need run-time
// initialisation are set in order of definition.
const C3dVector kSunVector {-40 * kSunScale, 30 * kSunScale, -20 * kSunScale};
constexpr uint32_t kSphereLightMaterialFlag = 0x4;
constexpr int32_t kSphereLightFamily = 3;
constexpr double kTorusMinor = 0.3;
constexpr double kTorusMajor = 1.0;
// Applied to the kind "sfdf" alone; "symh" comes from the same factory but keeps the clip value it
// was made with.
constexpr double kSymmetricLowerClip = 0.03;

// The object table's entry at index: 10010 past the table, 10002 when it cannot be held.
int32_t EntryAt(CDocWindow& window, int32_t index, C3dObject*& object)
{
    // Cleared before the checks, so an index that fails them leaves null and not the caller's old
    // pointer.
    object = nullptr;
    // Tested while still signed: cast to uint32_t, -1 would become 4294967295 and be reported as
    // past the table instead of negative.
    if (index < 0)
        return QV_RESULT_INDEX_NEGATIVE;
    C3dObjectSpoolTable& table = window.Document().ObjectTable();
    if (uint32_t(index) >= table.Count())
        return QV_RESULT_INDEX_RANGE;
    return TableObject(window, uint32_t(index), object);
}

// "Camera" and "Director" are reserved: they lead straight to the standard cameras, and an object
// of the table with either name cannot be reached here. Other names are compared with case, and of
// several objects with the same name the first in table order wins.
int32_t FindByName(CDocWindow& window, const char* name, C3dObject*& object)
{
    object = nullptr;
    CTelmo3dDocument& document = window.Document();
    if (std::strcmp(name, "Camera") == 0)
        object = document.StandardCamera(0);
    else if (std::strcmp(name, "Director") == 0)
        object = document.StandardCamera(C3dDocument::kDirector);
    else
        for (int32_t i = 0; uint32_t(i) < document.ObjectTable().Count() && object == nullptr; ++i) {
            C3dObject* entry = nullptr;
            // An entry that cannot be held stops the search, since "not found" would be untrue
            // while part of the table is unread.
            if (const int32_t code = EntryAt(window, i, entry); code != QV_RESULT_OK)
                return code;
            if (std::strcmp(entry->Name(), name) == 0)
                object = entry;
        }
    return object != nullptr ? QV_RESULT_OK : QV_RESULT_NOT_FOUND;
}

// Translates a light's class tag into the four-character code that plugins use. The cone, sphere
// and sun codes are also accepted by CreateObject; the cube, cylinder and pyramid codes are
// reported here but have no factory in FactoryOf. An unknown light class gives 0, which
// GetObjectKind passes on with QV_RESULT_OK.
int32_t LightKind(uint32_t classTag)
{
    switch (classTag) {
    case C3dConeLight::kClassTag:
        return int32_t(FourCharCode("conl"));
    case C3dCubeLight::kClassTag:
        return int32_t(FourCharCode("cubl"));
    case C3dCylinderLight::kClassTag:
        return int32_t(FourCharCode("cyll"));
    case C3dPyramidLight::kClassTag:
        return int32_t(FourCharCode("pyrl"));
    case C3dSphereLight::kClassTag:
        return int32_t(FourCharCode("sphl"));
    case C3dSunLight::kClassTag:
        return int32_t(FourCharCode("sunl"));
    default:
        return 0;
    }
}

// The factory of a kind that CreateObject makes through the create road; null for another kind.
C3dNewProc FactoryOf(uint32_t kind)
{
    // Triangle meshes are made by MakeMesh instead, so CreateObject tests for the mesh kind before
    // it takes null to mean an unknown kind.
    switch (kind) {
    case FourCharCode("circ"):
        return &C3dCircle::New;
    case FourCharCode("cone"):
        return &C3dCone::New;
    case FourCharCode("cube"):
        return &C3dCube::New;
    case FourCharCode("cylr"):
        return &C3dCylinder::New;
    case FourCharCode("plne"):
        return &C3dPlane::New;
    case FourCharCode("pyra"):
        return &C3dPyramid::New;
    case FourCharCode("sphr"):
        return &C3dSphere::New;
    case FourCharCode("sqre"):
        return &C3dSquare::New;
    case FourCharCode("toru"):
        return &C3dTorus::New;
    case FourCharCode("path"):
        return &CTelmo3dPath::Create;
    // Both codes make the same class; they part in PrepareKind, where "hfdf" also gets a height
    // map. The symmetric pair below differs in the same way, "sfdf" being the one with the map.
    case FourCharCode("hfld"):
    case FourCharCode("hfdf"):
        return &C3dHeightField::New;
    case FourCharCode("symh"):
    case FourCharCode("sfdf"):
        return &C3dHeightField::NewSymmetric;
    case FourCharCode("conl"):
        return &C3dConeLight::New;
    case FourCharCode("sphl"):
        return &C3dSphereLight::New;
    case FourCharCode("sunl"):
        return &C3dSunLight::New;
    default:
        return nullptr;
    }
}

// The kind's own set-up after the object was made.
int32_t PrepareKind(uint32_t kind, C3dObject& object)
{
    // The casts below rest on the kind alone, so the object must come from the factory of that
    // same kind. Only the height map step can return an error; the object then still exists and
    // CreateObject removes it.
    switch (kind) {
    case FourCharCode("toru"): {
        auto& torus = static_cast<C3dTorus&>(object);
        torus.SetRadii(kTorusMinor, kTorusMajor);
        torus.UpdateRadii();
        return kErrNone;
    }
    case FourCharCode("hfdf"):
    case FourCharCode("sfdf"): {
        auto& terrain = static_cast<C3dHeightField&>(object);
        if (const int32_t code = terrain.InitHeightMap(nullptr); code != kErrNone)
            return code;
        // The lower clip is set once the height map exists, and the bounds are brought up to date
        // after the change.
        if (kind == FourCharCode("sfdf")) {
            terrain.m_ClipMin = kSymmetricLowerClip;
            terrain.UpdateBounds();
        }
        return kErrNone;
    }
    case FourCharCode("path"):
        object.SetFlags2(CDocWindow::kPathMade, true);
        return kErrNone;
    case FourCharCode("conl"):
    case FourCharCode("sphl"):
    case FourCharCode("sunl"):
        // A failure here is dropped on purpose of the cast to void: the light is still made and
        // goes on to the settings below, which come later so that they override the defaults.
        static_cast<void>(static_cast<C3dLight&>(object).SetLightDefaults());
        object.SetFlags2(kLightFlags2, true);
        if (kind == FourCharCode("conl")) {
            // Clearing X and Z before setting Y leaves Y as the one aim axis of the three,
            // whatever the defaults had set.
            object.SetFlags(C3dObject::kAimX | C3dObject::kAimZ, false);
            object.SetFlags(C3dObject::kAimY | C3dObject::kAimAway, true);
        } else if (kind == FourCharCode("sphl") && object.Material() != nullptr) {
            // A sphere light without a material skips this whole branch, its family included.
            C3dMaterial& material = *object.Material();
            material.SetFlags(kSphereLightMaterialFlag, true);
            material.ValueComponent(C3dMaterial::kTrans).a = 0.5f;
            // Points into the material's own component, so the three writes change the material
            // directly.
            float* white = material.ColorComponent(C3dMaterial::kDiffuseColor).a;
            white[0] = white[1] = white[2] = 1;
            object.SetFamily(kSphereLightFamily);
        } else if (kind == FourCharCode("sunl")) {
            auto& sun = static_cast<C3dSunLight&>(object);
            sun.m_Intensity = 1.0;
            sun.m_DiscColor = {1, 1, 1};
            sun.m_HaloColor = {1, 1, 1};
            // Vector and direction start out equal, both already of unit length.
            sun.m_SunVector = kSunVector;
            sun.m_SunDirection = kSunVector;
            object.SetFlags2(kSunFlags2, true);
            object.SetFlags(kSunFlags, true);
        }
        return kErrNone;
    default:
        return kErrNone;
    }
}

// An empty triangle mesh with the window's default material, registered in the document.
int32_t MakeMesh(CDocWindow& window, C3dObject*& out)
{
    // Stays null until the last step, so a failing call leaves the caller nothing to release.
    out = nullptr;
    C3dTriangleMesh* mesh = nullptr;
    if (const int32_t code = C3dTriangleMesh::CreateTriangleMesh(mesh, window.Document().ObjectSystem());
        code != kErrNone)
        return code;
    mesh->SetDefaults();
    C3dMaterial* material = C3dMaterial::CreateDefault();
    if (material == nullptr) {
        // CreateTriangleMesh was given the object system, so a mesh that cannot be finished has to
        // be taken out of it again and destroyed, or a half-made object would stay in the
        // document.
        static_cast<void>(window.Document().ObjectSystem()->Remove(mesh, {.destroy = true}));
        return kErrMemory;
    }
    // The mesh gets the material before the window's values are copied into it; the failure path
    // below therefore removes just the mesh and does not free the material on its own.
    mesh->SetMaterial(material);
    // Without a default material in the window the mesh keeps what CreateDefault gave.
    if (window.DefaultMaterial() != nullptr)
        if (const int32_t code = material->CopyFrom(*window.DefaultMaterial()); code != kErrNone) {
            static_cast<void>(window.Document().ObjectSystem()->Remove(mesh, {.destroy = true}));
            return code;
        }
    out = mesh;
    return kErrNone;
}

// The name as it stands when no other object of the table has it, else made unique.
[[nodiscard]] int32_t NameUniquely(CDocWindow& window, C3dObject& object, const char* name)
{
    // The object itself is skipped, because CreateObject has rebuilt the tables by now and the new
    // object may meet itself here. With another "Box" in the table the name goes to
    // MakeUniqueName; without one "Box" is set as it stands. If an entry cannot be held, the
    // object keeps the name it had.
    for (int32_t i = 0; uint32_t(i) < window.Document().ObjectTable().Count(); ++i) {
        C3dObject* entry = nullptr;
        if (const int32_t code = EntryAt(window, i, entry); code != QV_RESULT_OK)
            return code;
        if (entry != &object && std::strcmp(entry->Name(), name) == 0)
            return object.MakeUniqueName(name);
    }
    object.SetName(name);
    return kErrNone;
}

extern "C" {

// As in most slots, the window is checked before the out pointer, so a bad document is the error
// reported when both are wrong.
int32_t CountObjects(void* document, int32_t* out)
{
    CDocWindow* window = nullptr;
    if (const int32_t code = Window(document, window); code != QV_RESULT_OK)
        return code;
    if (out == nullptr)
        return QV_RESULT_NULL_POINTER;
    *out = int32_t(window->Document().ObjectCount());
    return QV_RESULT_OK;
}

int32_t CountObjectsOfKind(void* document, int32_t kind, int32_t* out)
{
    CDocWindow* window = nullptr;
    if (const int32_t code = Window(document, window); code != QV_RESULT_OK)
        return code;
    if (out == nullptr)
        return QV_RESULT_NULL_POINTER;
    uint32_t count = 0;
    // Counts within the object family only; cameras and lights have families of their own and are
    // not included.
    if (window->Document().ObjectSystem()->CountOfKind(C3dBase::kFamObject, uint32_t(kind), count)
        != kErrNone)
        return QV_RESULT_FAILED;
    *out = int32_t(count);
    return QV_RESULT_OK;
}

// An index holds only while the table is unchanged. Creating and deleting rebuild the tables, so a
// plugin should look an index up again afterwards.
int32_t GetObjectAt(void* document, int32_t index, void** out)
{
    CDocWindow* window = nullptr;
    if (const int32_t code = Window(document, window); code != QV_RESULT_OK)
        return code;
    if (out == nullptr)
        return QV_RESULT_NULL_POINTER;
    C3dObject* object = nullptr;
    if (const int32_t code = EntryAt(*window, index, object); code != QV_RESULT_OK)
        return code;
    *out = object;
    return QV_RESULT_OK;
}

int32_t GetObjectByName(void* document, const char* name, void** out)
{
    CDocWindow* window = nullptr;
    if (const int32_t code = Window(document, window); code != QV_RESULT_OK)
        return code;
    if (name == nullptr || out == nullptr)
        return QV_RESULT_NULL_POINTER;
    // Found into a local first, so *out keeps its old value when the search fails.
    C3dObject* object = nullptr;
    if (const int32_t code = FindByName(*window, name, object); code != QV_RESULT_OK)
        return code;
    *out = object;
    return QV_RESULT_OK;
}

// Returns the first object in table order with this render id. The codes are this slot's own: a
// null out gives QV_RESULT_NO_OBJECT, while an id that is out of range or that no object has gives
// QV_RESULT_NULL_POINTER.
int32_t GetObjectByRenderId(void* document, int32_t id, void** out)
{
    CDocWindow* window = nullptr;
    if (const int32_t code = Window(document, window); code != QV_RESULT_OK)
        return code;
    if (out == nullptr)
        return QV_RESULT_NO_OBJECT;
    // Ids 1 to 63 are searched for; 0, negative ids and 64 upwards are turned away without a walk
    // through the table.
    if (id <= 0 || id > 63)
        return QV_RESULT_NULL_POINTER;
    for (int32_t i = 0; uint32_t(i) < window->Document().ObjectTable().Count(); ++i) {
        C3dObject* object = nullptr;
        if (const int32_t code = EntryAt(*window, i, object); code != QV_RESULT_OK)
            return code;
        if (object->RenderObject() == id) {
            *out = object;
            return QV_RESULT_OK;
        }
    }
    return QV_RESULT_NULL_POINTER;
}

// Checks handle and out before the document, so a null handle is reported even when no window is
// open.
int32_t GetObjectKind(void* document, void* handle, int32_t* out)
{
    if (handle == nullptr)
        return QV_RESULT_NO_OBJECT;
    if (out == nullptr)
        return QV_RESULT_NULL_POINTER;
    CDocWindow* window = CurrentDocWindow();
    // A null document stands for the current window; any other value must be that very window.
    if (document != nullptr && document != window)
        return QV_RESULT_NO_DOCUMENT;
    if (window == nullptr)
        return QV_RESULT_NO_DOCUMENT;
    C3dObject* object = nullptr;
    if (const int32_t code = Object(*window, handle, object); code != QV_RESULT_OK)
        return code;
    // Cameras are told apart by their place in the document, lights by the code from LightKind,
    // and everything else by its class tag.
    const CTelmo3dDocument& doc = window->Document();
    if (object->FamilyTag() == C3dBase::kFamCamera) {
        for (uint32_t i = 0; i < C3dDocument::kStandardCameras; ++i)
            if (doc.StandardCamera(i) == object) {
                *out = kCameraKinds + int32_t(i);
                return QV_RESULT_OK;
            }
        for (uint32_t i = 0; i < C3dDocument::kDotCameras; ++i)
            if (doc.DotCamera(i) == object) {
                *out = kFurtherCameraKinds + int32_t(i);
                return QV_RESULT_OK;
            }
        // A camera in neither set has no code, and *out is left untouched.
        return QV_RESULT_NOT_FOUND;
    }
    *out = object->FamilyTag() == C3dBase::kFamLight ? LightKind(object->ClassTag())
                                                     : int32_t(object->ClassTag());
    return QV_RESULT_OK;
}

int32_t CheckObjectInDocument(void* document, void* handle)
{
    CDocWindow* window = nullptr;
    if (const int32_t code = Window(document, window); code != QV_RESULT_OK)
        return code;
    bool found = false;
    // Asks the object system, not the object table that the delete calls walk. A search that fails
    // gives QV_RESULT_MEMORY, which keeps it apart from a completed search that found nothing.
    if (window->Document().ObjectSystem()->Contains(static_cast<const C3dBase*>(handle), found) != kErrNone)
        return QV_RESULT_MEMORY;
    return found ? QV_RESULT_OK : QV_RESULT_NOT_FOUND;
}

// Makes an object and returns its handle. After the tables are rebuilt the object counts as made:
// later failures in naming, point locators or selecting are ignored, and the call still succeeds.
int32_t CreateObject(void* document, int32_t kindCode, void** out, const char* name)
{
    CDocWindow* window = nullptr;
    if (const int32_t code = Window(document, window); code != QV_RESULT_OK)
        return code;
    if (out == nullptr)
        return QV_RESULT_NULL_POINTER;
    const auto kind = uint32_t(kindCode);
    const bool mesh = kind == C3dTriangleMesh::kClassTag;
    const C3dNewProc factory = FactoryOf(kind);
    // An unknown kind is refused before anything has been made, so there is nothing to undo.
    if (!mesh && factory == nullptr)
        return kErrNotFound;
    C3dObject* object = nullptr;
    int32_t code = mesh ? MakeMesh(*window, object)
                        : window->MakeObject(&object, factory, CDocWindow::kTemplateUnlessDefault);
    // Whatever went wrong while making the object, the plugin sees QV_RESULT_MEMORY.
    if (code != kErrNone)
        return QV_RESULT_MEMORY;
    code = PrepareKind(kind, *object);
    // The rebuild has to come before naming, since NameUniquely and the later look-ups read the
    // object table.
    if (code == kErrNone)
        code = window->RebuildDocumentTables(true);
    if (code != kErrNone) {
        // Undoes the creation, then rebuilds once more so that the tables do not keep a pointer to
        // the destroyed object. *out has not been written yet.
        static_cast<void>(window->Document().ObjectSystem()->Remove(object, {.destroy = true}));
        static_cast<void>(window->RebuildDocumentTables(true));
        return QV_RESULT_MEMORY;
    }
    *out = object;
    // An empty name is treated like a null one, and the window picks the name.
    if (name != nullptr && name[0] != 0)
        static_cast<void>(NameUniquely(*window, *object, name));
    else
        static_cast<void>(window->NameNewObject(object));
    if (mesh) {
        // With 500 meshes already listed the next one is still created, but EndImport will not
        // find it in the list.
        EnterImportList(object);
        static_cast<void>(static_cast<C3dTriangleMesh*>(object)->CreatePointLocators());
    }
    static_cast<void>(window->Document().Selection().Add(object, false));
    object->SetFlags3(kPluginMade, true);
    object->SetFlags3(kPluginMadeAfter, true);
    return QV_RESULT_OK;
}

// The handle is cast but not read here. DeleteDocumentObject compares it with the table's entries
// first, so a handle the table does not hold gives QV_RESULT_NOT_FOUND without being dereferenced.
int32_t DeleteObject(void* document, void* handle)
{
    CDocWindow* window = nullptr;
    if (const int32_t code = Window(document, window); code != QV_RESULT_OK)
        return code;
    if (handle == nullptr)
        return kErrNotFound;
    return DeleteDocumentObject(*window, static_cast<C3dObject*>(handle));
}

int32_t DeleteObjectAt(void* document, int32_t index)
{
    void* object = nullptr;
    if (const int32_t code = GetObjectAt(document, index, &object); code != QV_RESULT_OK)
        return code;
    return DeleteObject(document, object);
}

// Of several objects with the same name one call deletes the first in table order. "Camera" and
// "Director" resolve to the standard cameras, as in FindByName.
int32_t DeleteObjectByName(void* document, const char* name)
{
    void* object = nullptr;
    if (const int32_t code = GetObjectByName(document, name, &object); code != QV_RESULT_OK)
        return code;
    return DeleteObject(document, object);
}

// Which 1 and 2: a terrain's clip values; 3: a mesh's smoothing angle.
int32_t SetObjectParameter(void* document, void* handle, int32_t which, float value)
{
    CDocWindow* window = nullptr;
    C3dObject* object = nullptr;
    if (const int32_t code = WindowObject(document, handle, window, object); code != QV_RESULT_OK)
        return code;
    const uint32_t tag = object->ClassTag();
    // The clip members exist only in height fields, so this test has to stand before the casts
    // below.
    const bool terrain = tag == C3dHeightField::kClassPlain || tag == C3dHeightField::kClassSymmetric;
    switch (which) {
    case 1:
    case 2:
        if (!terrain)
            return QV_RESULT_STATUS;
        (which == 1 ? static_cast<C3dHeightField*>(object)->m_ClipMin
                    : static_cast<C3dHeightField*>(object)->m_ClipMax)
            = value;
        return QV_RESULT_OK;
    case 3:
        if (tag == C3dTriangleMesh::kClassTag) {
            static_cast<C3dTriangleMesh*>(object)->SetSmoothingAngle(value);
            return QV_RESULT_OK;
        }
        if (object->IsGroup()) {
            auto* group = static_cast<C3dGroup*>(object);
            // Tested before any angle is set: a group with members of another kind is refused
            // whole and not changed in part.
            if (!group->AllMembersOfKind(C3dBase::kFamObject, C3dTriangleMesh::kClassTag))
                return QV_RESULT_STATUS;
            CDynTable<C3dObject*> members {CDynParms(0, 32)};
            // All members are collected before the first one is changed, so a failure here leaves
            // every mesh as it was.
            if (group->CollectMembers(C3dBase::kFamObject, C3dTriangleMesh::kClassTag, members, false)
                != kErrNone)
                return QV_RESULT_MEMORY;
            for (uint32_t i = 0; i < members.Count(); ++i)
                static_cast<C3dTriangleMesh*>(members[i])->SetSmoothingAngle(value);
            return QV_RESULT_OK;
        }
        return QV_RESULT_STATUS;
    // An unknown parameter number is accepted and does nothing.
    default:
        return QV_RESULT_OK;
    }
}

int32_t GetObjectParameter(void* document, void* handle, int32_t which, float* out)
{
    CDocWindow* window = nullptr;
    C3dObject* object = nullptr;
    if (const int32_t code = WindowObject(document, handle, window, object); code != QV_RESULT_OK)
        return code;
    // Stands before the null check, so an unknown number succeeds even with a null out and writes
    // nothing.
    if (which < 1 || which > 3)
        return QV_RESULT_OK;
    if (out == nullptr)
        return QV_RESULT_NULL_POINTER;
    const uint32_t tag = object->ClassTag();
    const bool terrain = tag == C3dHeightField::kClassPlain || tag == C3dHeightField::kClassSymmetric;
    if (which != 3 && terrain) {
        const auto* field = static_cast<C3dHeightField*>(object);
        *out = float(which == 1 ? field->m_ClipMin : field->m_ClipMax);
        return QV_RESULT_OK;
    }
    // Reads single meshes only. The setter accepts a group for number 3, but for a group this call
    // answers QV_RESULT_STATUS.
    if (which == 3 && tag == C3dTriangleMesh::kClassTag) {
        *out = float(static_cast<C3dTriangleMesh*>(object)->SmoothingAngle());
        return QV_RESULT_OK;
    }
    return QV_RESULT_STATUS;
}

// Which 1: the name; 2 and 3: the object's two further texts.
int32_t SetObjectName(void* document, void* handle, int32_t which, const char* text)
{
    CDocWindow* window = nullptr;
    C3dObject* object = nullptr;
    if (const int32_t code = WindowObject(document, handle, window, object); code != QV_RESULT_OK)
        return code;
    if (text == nullptr)
        return QV_RESULT_STATUS;
    // The name is set as given, without the search for duplicates that CreateObject makes, so two
    // objects can end up with the same name. Numbers 2 and 3 become text indices 0 and 1; other
    // numbers succeed without effect.
    if (which == 1)
        object->SetName(text);
    else if (which == 2 || which == 3)
        object->SetText(which - 2, text);
    return QV_RESULT_OK;
}

int32_t GetObjectName(void* document, void* handle, int32_t which, char* out)
{
    CDocWindow* window = nullptr;
    C3dObject* object = nullptr;
    if (const int32_t code = WindowObject(document, handle, window, object); code != QV_RESULT_OK)
        return code;
    if (out == nullptr)
        return QV_RESULT_STATUS;
    // The buffer must have room for QV_NAME_SIZE characters, the limit handed to CopyText. For a
    // number outside 1 to 3 the call succeeds and the buffer stays unwritten.
    if (which == 1)
        return CopyText(object->Name(), out, QV_NAME_SIZE);
    if (which == 2 || which == 3)
        return CopyText(object->Text(which - 2), out, QV_NAME_SIZE);
    return QV_RESULT_OK;
}

} // extern "C"

} // namespace

int32_t DeleteDocumentObject(CDocWindow& window, C3dObject* object)
{
    C3dObjectSpoolTable& table = window.Document().ObjectTable();
    // The index is signed so that the walk can end below 0; an unsigned one would wrap round and
    // never stop. An empty table starts at -1 and goes straight to QV_RESULT_NOT_FOUND.
    for (int32_t i = int32_t(table.Count()) - 1; i >= 0; --i) {
        C3dObject* entry = nullptr;
        if (TableObject(window, uint32_t(i), entry) != QV_RESULT_OK)
            return QV_RESULT_MEMORY;
        if (entry != object)
            continue;
        // Success does not prove that the object is gone: a camera or the sun stays and still
        // gives QV_RESULT_OK. A caller that must know can ask CheckObjectInDocument.
        if (object->IsCamera() || object == window.Document().Sun())
            return QV_RESULT_OK;
        // Handles, import list and selection are cleared while the object still exists, because
        // RemoveObject destroys it. Done later, these calls would use a dead pointer, and
        // EndImport could meet one in its list.
        object->UnregisterHandles();
        ForgetImportedMesh(object);
        if (object->IsSelected())
            static_cast<void>(window.Document().Selection().Remove(object));
        window.Document().RemoveObject(object, true, 0);
        // Leaves the loop at once, as the table has been rebuilt and the index no longer fits it.
        return QV_RESULT_OK;
    }
    return QV_RESULT_NOT_FOUND;
}

// The slot numbers are the contract with plugins: a function must keep its number and its
// parameter list, since the block stores every function as the same pointer type. Slots not named
// here are left alone.
void FillObjectCallbacks(QVHostCallbacks& block)
{
    QVHostCallback* s = block.slot;
    s[29] = Slot(&CountObjects);
    s[30] = Slot(&CountObjectsOfKind);
    s[31] = Slot(&GetObjectAt);
    s[32] = Slot(&GetObjectByName);
    s[33] = Slot(&GetObjectByRenderId);
    s[34] = Slot(&GetObjectKind);
    s[35] = Slot(&CheckObjectInDocument);
    s[36] = Slot(&CreateObject);
    s[37] = Slot(&DeleteObject);
    s[38] = Slot(&DeleteObjectAt);
    s[39] = Slot(&DeleteObjectByName);
    s[72] = Slot(&SetObjectParameter);
    s[73] = Slot(&GetObjectParameter);
    s[84] = Slot(&SetObjectName);
    s[85] = Slot(&GetObjectName);
}
