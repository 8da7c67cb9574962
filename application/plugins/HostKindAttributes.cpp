/*
 * Reads and writes the values that differ from one kind of object to the next. PlaceOf maps a
 * selector and the object's tags to an SPlace, which points either at a stored number or at the
 * object that needs its own handling; SetKindAttribute and GetKindAttribute then test its members
 * in the same order. Selector 18 bypasses this and works for every object. A successful set ends
 * with MarkChanged, while one that finds no place leaves the object untouched.
 */
#include "application/plugins/HostKindAttributes.h"

#include "application/objects/camera/3dCamera.h"
#include "application/objects/lights/3dConeLight.h"
#include "application/objects/lights/3dCylinderLight.h"
#include "application/objects/lights/3dSunLight.h"
#include "application/objects/primitives/3dTorus.h"
#include "application/plugins/abi/QVPluginABI.h"
#include "application/scene/storage/SceneFactories.h"
#include "application/terrain/mesh/3dTriangleMesh.h"

#include <cmath>
#include <cstring>

namespace {

constexpr int32_t kAngle = 18;
constexpr int32_t kValue1 = 19;
constexpr int32_t kValue2 = 20;
constexpr int32_t kWords = 21;
constexpr int32_t kValue3 = 22;
constexpr int32_t kVector = 23;
constexpr int32_t kTriple1 = 24;
constexpr int32_t kTriple2 = 25;
constexpr int32_t kValue4 = 26;
constexpr int32_t kZAxis = 2;

// The change marks a set adds, by selector 18-26.
constexpr uint32_t kMarks[] = {0x100, 0x200, 0x100, 0x80, 0x800, 0x20000, 0x8000, 0x10000, 0x8000};

// Where a kind keeps the selector's value: one double, three floats or three doubles.
struct SPlace {
    // PlaceOf sets one member at most; with all null the object keeps no value for the selector.
    // Plain fields go through value or floats, and kinds that need more than one simple store
    // through their own pointer.
    double* value = nullptr;
    float* floats = nullptr;
    double* vector = nullptr;
    C3dTorus* torus = nullptr;
    C3dSunLight* sun = nullptr;
    C3dCamera* camera = nullptr;
    C3dTriangleMesh* mesh = nullptr;
};

bool IsLight(const C3dObject& object)
{
    return object.FamilyTag() == C3dBase::kFamLight;
}

bool IsSun(const C3dObject& object)
{
    // The family and the class tag must both match before PlaceOf casts to C3dSunLight.
    return IsLight(object) && object.ClassTag() == C3dSunLight::kClassTag;
}

SPlace PlaceOf(C3dObject& object, int32_t selector)
{
    SPlace p;
    auto* light = IsLight(object) ? static_cast<C3dLight*>(&object) : nullptr;
    switch (selector) {
    case kValue1:
        if (object.IsCamera())
            p.camera = static_cast<C3dCamera*>(&object);
        break;
    case kValue2:
        if (light != nullptr)
            p.value = &light->m_Intensity;
        else if (object.ClassTag() == kClassTorus && object.FamilyTag() == C3dBase::kFamObject)
            p.torus = static_cast<C3dTorus*>(&object);
        break;
    case kWords:
        // Points at the first of three neighbouring floats, which are later copied as one 12-byte
        // piece.
        if (light != nullptr)
            p.floats = &light->m_Color.x;
        break;
    case kValue3:
        if (light != nullptr)
            p.value = &light->m_Range;
        break;
    case kVector:
        if (IsSun(object))
            p.sun = static_cast<C3dSunLight*>(&object);
        else if (object.ClassTag() == C3dTriangleMesh::kClassTag && !IsLight(object))
            p.mesh = static_cast<C3dTriangleMesh*>(&object);
        break;
    case kTriple1:
    case kTriple2:
        if (IsSun(object)) {
            auto& sun = static_cast<C3dSunLight&>(object);
            p.floats = selector == kTriple1 ? &sun.m_DiscColor.x : &sun.m_HaloColor.x;
        }
        break;
    case kValue4:
        if (light != nullptr && object.ClassTag() == C3dConeLight::kClassTag)
            p.value = &static_cast<C3dConeLight&>(object).m_EdgeFalloff;
        else if (light != nullptr && object.ClassTag() == C3dCylinderLight::kClassTag)
            p.value = &static_cast<C3dCylinderLight&>(object).m_EdgeFalloff;
        break;
    default:
        break;
    }
    return p;
}

bool Found(const SPlace& p)
{
    return p.value != nullptr || p.floats != nullptr || p.torus != nullptr || p.sun != nullptr
        || p.camera != nullptr || p.mesh != nullptr;
}

// The own matrix's rotation replaced by the turn about z.
void SetOwnAngle(C3dObject& object, double angle)
{
    // The order matters: the components are refreshed, the rotation in them is replaced, the
    // matrix is rebuilt, and then what depends on it is marked stale. Any tilt about x or y is
    // lost.
    CTransformation& placement = object.Placement();
    placement.UpdateOwnComps();
    placement.OwnComps().rotation.SetAxisRotation(kZAxis, angle);
    placement.UpdateOwnMatrix();
    placement.Invalidate();
    object.SetFlags(C3dObject::kFrameBoxStale, true);
}

double OwnAngle(C3dObject& object)
{
    CTransformation& placement = object.Placement();
    placement.UpdateOwnComps();
    const C3dQuaternion& q = placement.OwnComps().rotation;
    // In radians. A quarter turn about z has z = w = 0.7071, so atan2 gives 0.7854 and the result
    // is 1.5708. The x and y parts are ignored.
    return 2 * std::atan2(q.z, q.w);
}

} // namespace

int32_t SetKindAttribute(C3dObject& object, int32_t selector, const void* values)
{
    // Colours, triples and the sun's vector need three 32-bit values here; the other selectors
    // read just the first.
    const auto* f = static_cast<const float*>(values);
    if (selector == kAngle) {
        SetOwnAngle(object, f[0]);
        // A camera's bank is set besides its rotation, because GetKindAttribute reads the bank for
        // cameras.
        if (object.IsCamera())
            static_cast<C3dCamera&>(object).SetBank(f[0]);
    } else {
        const SPlace p = PlaceOf(object, selector);
        if (!Found(p))
            return QV_RESULT_STATUS;
        if (p.torus != nullptr) {
            // The minor radius is passed back unchanged; the new value is the second argument.
            p.torus->SetRadii(p.torus->MinorRadius(), f[0]);
            p.torus->UpdateRadii();
        } else if (p.sun != nullptr) {
            // Both members take the vector as given, with no scaling to unit length here;
            // m_SunVector is the one read back.
            p.sun->m_SunVector = C3dVector {f[0], f[1], f[2]};
            p.sun->m_SunDirection = p.sun->m_SunVector;
        } else if (p.camera != nullptr) {
            p.camera->SetFieldOfView(f[0]);
        } else if (p.mesh != nullptr) {
            p.mesh->SetSmoothingAngle(f[0]);
        } else if (p.value != nullptr) {
            *p.value = f[0];
        } else {
            // Words move unchanged.
            std::memcpy(p.floats, values, 3 * sizeof(float));
        }
    }
    // Selector 23 takes entry 5, 0x20000. A selector outside 18 to 26 gets no place from PlaceOf
    // and has returned before this, so the index stays within the table.
    object.MarkChanged(kMarks[selector - kAngle]);
    return QV_RESULT_OK;
}

int32_t GetKindAttribute(C3dObject& object, int32_t selector, void* out)
{
    auto* f = static_cast<float*>(out);
    if (selector == kAngle) {
        f[0] = float(object.IsCamera() ? static_cast<C3dCamera&>(object).Bank() : OwnAngle(object));
        return QV_RESULT_OK;
    }
    const SPlace p = PlaceOf(object, selector);
    if (!Found(p))
        return QV_RESULT_STATUS;
    if (p.torus != nullptr) {
        f[0] = float(p.torus->MajorRadius());
    } else if (p.sun != nullptr) {
        f[0] = float(p.sun->m_SunVector.x);
        f[1] = float(p.sun->m_SunVector.y);
        f[2] = float(p.sun->m_SunVector.z);
    } else if (p.camera != nullptr) {
        f[0] = float(p.camera->FieldOfView());
    } else if (p.mesh != nullptr) {
        f[0] = float(p.mesh->SmoothingAngle());
        // The set reads just the first component, so the other two are zeroed to give the caller a
        // full vector.
        f[1] = f[2] = 0;
    } else if (p.value != nullptr) {
        // Kept as a double and narrowed here; a value that came in through SetKindAttribute was a
        // float and returns unchanged.
        f[0] = float(*p.value);
    } else {
        std::memcpy(out, p.floats, 3 * sizeof(float));
    }
    return QV_RESULT_OK;
}
