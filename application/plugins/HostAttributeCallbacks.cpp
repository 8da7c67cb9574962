/*
 * Lets a plugin read and write single attributes of a document's object through two C-linkage
 * callbacks, placed in slots 96 and 97 of the host's callback block. Each call resolves the
 * document and handle through WindowObject, then switches on a selector that decides how the
 * untyped buffer is laid out: floats, 32-bit words, doubles, a handle or a material record. The
 * buffer carries no length, so the caller must size it for the selector. After a placement write,
 * the helpers invalidate derived data and mark the change, so they must run once the new values
 * are in.
 */
#include "application/plugins/HostAttributeCallbacks.h"

#include "application/objects/camera/3dCamera.h"
#include "application/plugins/HostCallbackChecks.h"
#include "application/plugins/HostKindAttributes.h"
#include "application/plugins/HostMaterialCallbacks.h"
#include "application/scene/objects/3dObject.h"
#include "framework/foundation/ResultCodes.h"

#include <cstdint>
#include <cstring>

using namespace hostcb;

namespace {

// Holds every bit of kOffsetChanges plus 0x40, so a change of the own matrix marks all that an
// offset change does and one thing more.
constexpr uint32_t kOwnChanges = 0x7c;
constexpr uint32_t kOffsetChanges = 0x3c;

void MatrixIn(const float* v, C34Matrix& matrix)
{
    for (int i = 0; i < 12; ++i)
        matrix.m[i] = v[i];
}

void MatrixOut(const C34Matrix& matrix, float* out)
{
    for (int i = 0; i < 12; ++i)
        out[i] = float(matrix.m[i]);
}

// Thirteen floats: scale at 0 to 2, shear at 3 to 5, rotation x, y, z, w at 6 to 9, position at 10
// to 12. CompsOut must keep the same order, so that values read by a plugin can be written back.
void CompsIn(const float* v, CTransformation::SComp& comps)
{
    comps.scale = C3dVector {v[0], v[1], v[2]};
    comps.shear = C3dVector {v[3], v[4], v[5]};
    comps.rotation.x = v[6];
    comps.rotation.y = v[7];
    comps.rotation.z = v[8];
    comps.rotation.w = v[9];
    comps.location.position = C3dVector {v[10], v[11], v[12]};
}

void CompsOut(const CTransformation::SComp& comps, float* out)
{
    const double values[13] = {comps.scale.x, comps.scale.y, comps.scale.z, comps.shear.x, comps.shear.y,
        comps.shear.z, comps.rotation.x, comps.rotation.y, comps.rotation.z, comps.rotation.w,
        comps.location.position.x, comps.location.position.y, comps.location.position.z};
    for (int i = 0; i < 13; ++i)
        out[i] = float(values[i]);
}

void VectorOut(const C3dVector& v, float* out)
{
    out[0] = float(v.x);
    out[1] = float(v.y);
    out[2] = float(v.z);
}

// Boxes go out as six doubles, minimum before maximum, so the buffer needs 48 bytes where the
// vectors take 12.
void BoxOut(const C3dBox& box, double* out)
{
    const double values[6] = {box.min.x, box.min.y, box.min.z, box.max.x, box.max.y, box.max.z};
    std::memcpy(out, values, sizeof values);
}

void OwnChanged(C3dObject& object)
{
    object.Placement().Invalidate();
    object.SetFlags(C3dObject::kFrameBoxStale, true);
    object.MarkChanged(kOwnChanges);
}

// A camera's heading and pitch follow its offset matrix.
void OffsetChanged(C3dObject& object)
{
    object.Placement().Invalidate();
    object.MarkChanged(kOffsetChanges);
    if (object.IsCamera()) {
        auto& camera = static_cast<C3dCamera&>(object);
        C3dVector angles;
        // The angles are read back from the camera only after Invalidate, so that they come from
        // the new offset matrix, and are then stored as its heading and pitch.
        camera.OrientationAngles(angles);
        camera.SetOrientationAngles(angles.x, angles.y);
    }
}

// The object a handle word names, of the same document; null for a null handle.
int32_t OtherObject(CDocWindow& window, const void* values, C3dObject*& other)
{
    void* handle = nullptr;
    // Copied bytewise, so the plugin's buffer need not be aligned for a pointer. A null handle is
    // a success with other left null; callers that need an object test for that themselves.
    std::memcpy(&handle, values, sizeof handle);
    other = nullptr;
    return handle == nullptr ? QV_RESULT_OK : Object(window, handle, other);
}

void WriteHandle(const C3dObject* object, void* out)
{
    const void* handle = object;
    std::memcpy(out, &handle, sizeof handle);
}

extern "C" {

// Cases that break end in the object's Notify, while those that return leave it out. Selectors
// with no case here, such as 5, 11 and 12, change nothing and still return QV_RESULT_OK.
int32_t SetObjectAttribute(void* document, void* handle, int32_t selector, const void* values)
{
    CDocWindow* window = nullptr;
    C3dObject* object = nullptr;
    if (const int32_t code = WindowObject(document, handle, window, object); code != QV_RESULT_OK)
        return code;
    if (values == nullptr)
        return QV_RESULT_STATUS;
    const auto* f = static_cast<const float*>(values);
    const auto* w = static_cast<const uint32_t*>(values);
    CTransformation& placement = object->Placement();
    C3dObject* other = nullptr;
    switch (selector) {
    case 0:
        MatrixIn(f, placement.OwnMatrix());
        OwnChanged(*object);
        break;
    case 1:
        CompsIn(f, placement.OwnComps());
        // The components were written alone, so the matrix has to be rebuilt from them before the
        // change is announced.
        placement.UpdateOwnMatrix();
        OwnChanged(*object);
        break;
    case 2:
        MatrixIn(f, placement.OffsetMatrix());
        OffsetChanged(*object);
        break;
    case 3:
        CompsIn(f, placement.OffsetComps());
        placement.UpdateOffsetMatrix();
        OffsetChanged(*object);
        break;
    case 4: {
        C34Matrix link;
        MatrixIn(f, link);
        object->SetLinkMatrix(link);
        break;
    }
    case 6:
    case 7:
        if (const int32_t code = OtherObject(*window, values, other); code != QV_RESULT_OK)
            return code;
        // A null handle is passed on as a null parent or tracked object, unlike in cases 16 and
        // 17, which refuse it.
        if ((selector == 6 ? object->LinkTo(other, {.keepKeys = true}) : object->SetTrackObject(other))
            != kErrNone)
            return QV_RESULT_FAILED;
        break;
    case 8:
        // Clearing first makes the given word replace the old flags; setting alone would only add
        // bits to them.
        object->ClearFlags();
        object->SetFlags(w[0], true);
        break;
    case 9:
        object->ClearFlags2();
        object->SetFlags2(w[0], true);
        break;
    case 10:
        object->ClearFlags3();
        object->SetFlags3(w[0], true);
        break;
    case 13:
    case 14:
    case 15: {
        const C3dVector at {f[0], f[1], f[2]};
        if (selector == 13)
            object->SetPosition(at, true);
        else
            object->SetLinkPosition(at, selector == 14);
        // Returns without the Notify below. Selectors 14 and 15 differ only in the second argument
        // of SetLinkPosition.
        return QV_RESULT_OK;
    }
    case 16:
    case 17:
        if (const int32_t code = OtherObject(*window, values, other); code != QV_RESULT_OK)
            return code;
        if (other == nullptr)
            return QV_RESULT_NO_OBJECT;
        if ((selector == 16 ? object->AddChild(other) : object->RemoveChild(other, true)) != kErrNone)
            return QV_RESULT_FAILED;
        // Done only after the link call has succeeded: the child's flag is set for 16 and cleared
        // for 17, and it is the child, not the parent, that is notified.
        other->SetFlags2(C3dObject::kLinkedChild, selector == 16);
        other->Notify();
        return QV_RESULT_OK;
    case 18:
    case 19:
    case 20:
    case 21:
    case 22:
    case 23:
    case 24:
    case 25:
    case 26:
        if (const int32_t code = SetKindAttribute(*object, selector, values); code != QV_RESULT_OK)
            return code;
        break;
    case 27:
        // An object without a material ignores the values and reports success.
        if (object->Material() != nullptr)
            ValuesToMaterial(*static_cast<const QVMaterialValues*>(values), *object->Material());
        return QV_RESULT_OK;
    default:
        return QV_RESULT_OK;
    }
    object->Notify();
    return QV_RESULT_OK;
}

// Differs from the setter for selectors it doesn't know, 16 and 17 among them: these return
// QV_RESULT_NULL_POINTER. Selector 5 returns QV_RESULT_OK and leaves the buffer untouched.
int32_t GetObjectAttribute(void* document, void* handle, int32_t selector, void* out)
{
    CDocWindow* window = nullptr;
    C3dObject* object = nullptr;
    if (const int32_t code = WindowObject(document, handle, window, object); code != QV_RESULT_OK)
        return code;
    if (out == nullptr)
        return QV_RESULT_STATUS;
    auto* f = static_cast<float*>(out);
    auto* w = static_cast<uint32_t*>(out);
    CTransformation& placement = object->Placement();
    switch (selector) {
    case 0:
        placement.Invalidate();
        MatrixOut(placement.OwnMatrix(), f);
        return QV_RESULT_OK;
    case 1:
        // Refreshed before reading, because selector 0 of the setter writes the matrix alone and
        // leaves the components behind it.
        placement.UpdateOwnComps();
        CompsOut(placement.OwnComps(), f);
        return QV_RESULT_OK;
    case 2:
        MatrixOut(placement.OffsetMatrix(), f);
        return QV_RESULT_OK;
    case 3:
        placement.UpdateOffsetComps();
        CompsOut(placement.OffsetComps(), f);
        return QV_RESULT_OK;
    case 4: {
        C34Matrix link;
        object->LinkMatrixWithOffset(link, &placement.OffsetMatrix());
        MatrixOut(link, f);
        return QV_RESULT_OK;
    }
    case 5:
        return QV_RESULT_OK;
    case 6:
        WriteHandle(object->Parent(), out);
        return QV_RESULT_OK;
    case 7:
        WriteHandle(object->TrackObject(), out);
        return QV_RESULT_OK;
    case 8:
        w[0] = object->Flags();
        return QV_RESULT_OK;
    case 9:
        w[0] = object->Flags2();
        return QV_RESULT_OK;
    case 10:
        w[0] = object->Flags3();
        return QV_RESULT_OK;
    case 11:
        BoxOut(object->WorldBounds(), static_cast<double*>(out));
        return QV_RESULT_OK;
    case 12: {
        C3dBox box {};
        // Selector 11 hands out the object's world bounds as they stand; this one has a box
        // calculated under the world matrix for the call.
        object->CalcBounds(box, placement.WorldMatrix());
        BoxOut(box, static_cast<double*>(out));
        return QV_RESULT_OK;
    }
    case 13:
    case 14:
    case 15: {
        C3dVector at;
        if (selector == 13)
            object->WorldPosition(at);
        else
            object->LinkPosition(at);
        // Selectors 14 and 15 read the same link position, though the setter tells them apart.
        VectorOut(at, f);
        return QV_RESULT_OK;
    }
    case 18:
    case 19:
    case 20:
    case 21:
    case 22:
    case 23:
    case 24:
    case 25:
    case 26:
        return GetKindAttribute(*object, selector, out);
    case 27:
        if (object->Material() != nullptr)
            MaterialToValues(*object->Material(), *static_cast<QVMaterialValues*>(out));
        return QV_RESULT_OK;
    default:
        return QV_RESULT_NULL_POINTER;
    }
}

} // extern "C"

} // namespace

void FillAttributeCallbacks(QVHostCallbacks& block)
{
    // The slot numbers are part of the layout that plugins call through, so the setter must stay
    // at 96 and the getter at 97.
    block.slot[96] = Slot(&SetObjectAttribute);
    block.slot[97] = Slot(&GetObjectAttribute);
}
