/*
 * Builds and renders a small scene, a ground plane and one object under a sun, to show a material
 * on a sample shape, a copied document object or the document's own scene. In the preview's own
 * scene the object table has the ground at entry 0 and the shown object at entry 1, and the light
 * table has the sun at entry 0. After Setup, choices run through SetupForObject, which can swap
 * the object, reframe it, pass on the material and restart the ray tracer. UpdateView carries
 * camera changes to the ray tracer; DrawPreview and DrawWireframe share one image.
 */
#include "application/views/preview/PreviewObject.h"

#include "application/materials/material/3dMaterial.h"
#include "application/materials/texture/3dTexture.h"
#include "application/objects/camera/3dCamera.h"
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
#include "application/objects/primitives/CreateSunLight.h"
#include "application/render/3dRasterParm.h"
#include "application/render/sky/3dSky.h"
#include "application/scene/document/3dDocument.h"
#include "application/scene/elements/CurrentDocument.h"
#include "application/scene/objects/3dGroup.h"
#include "application/terrain/heightfield/3dHeightField.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/Menu.h"
#include "application/views/3dDraw.h"
#include "framework/elements/Element.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/iRect.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/canvas/Canvas.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr uint32_t kFrameBoundsStale = 0x80000000u;
// ForEachObject tests this bit: a child that has it, and everything below that child, keeps the
// material it wears.
constexpr uint32_t kLinkedChild = 0x4; // second flag word
// Hides the ground without taking it out of the object table, so entry 0 stays the ground.
constexpr uint32_t kHiddenBit = 0x1; // second flag word
// Marks the material that MakeGround creates for the ground, as against one the ground borrows
// from the shown object.
constexpr uint32_t kGroundOwnMaterial = 0x80;
constexpr int32_t kChangeKind = 6;
constexpr uint32_t kSpaceKey = 32;
// UseDocumentScene skips document lights of this class, because the preview's own sun at entry 0
// stands in for them.
constexpr uint32_t kSunClass = FourCharCode("sunl");
// Camera depth for FrameCamera when no object is shown and there are no bounds to measure.
constexpr double kNoneShownZ = -5.596194077713;
// How much room a framed object leaves round it: its half size times this fills the half view.
constexpr double kFrameMargin = 1.1;

// Holds a spool table for a scope; IsValid tells whether it did.
class CTableScope {
public:
    // A failed hold is only recorded, so the caller must ask IsValid before touching the entries.
    // Scopes can nest on one table: SetupForObject holds both tables and then calls SetObject,
    // which holds the object table again.
    explicit CTableScope(C3dBaseSpoolTable& table)
        : m_table(table)
        , m_held(table.Hold())
    {
    }
    ~CTableScope()
    {
        // Only a hold that succeeded is released, which keeps Hold and Release paired.
        if (m_held)
            m_table.Release(true);
    }
    // A copy would release the same hold a second time.
    CTableScope(const CTableScope&) = delete;
    CTableScope& operator=(const CTableScope&) = delete;
    bool IsValid() const { return m_held; }

private:
    C3dBaseSpoolTable& m_table;
    bool m_held;
};

// A group's members go with it, each first losing its material.
void DeleteTree(C3dObject* object)
{
    // Also ends the recursion for a null child.
    if (object == nullptr)
        return;
    // Works from the last child back and reads the count afresh on each pass. With children A, B
    // and C it detaches C, deletes C's whole subtree, then does the same for B and A, and only
    // then disposes of the object itself.
    while (object->ChildCount() > 0) {
        C3dObject* child = object->ChildAt(object->ChildCount() - 1);
        object->RemoveChild(child, false);
        DeleteTree(child);
    }
    object->SetMaterial(nullptr);
    DisposeSceneObject(object);
}

// SetCameraPosition invalidates the placement but does not touch this flag, so code that moves a
// camera or a copy through its own matrix calls this as well.
void MarkFrameStale(C3dObject& object)
{
    object.SetFlags(kFrameBoundsStale, true);
}

void Notify(C3dObject& object)
{
    object.NotifyChange(C3dObject::NewChangeStamp(), kChangeKind);
}

// The position in the camera's own matrix: its heading and pitch then turn it about the link origin.
void SetCameraPosition(C3dCamera& camera, const C3dVector& position)
{
    camera.Placement().SetOwnTranslation(position);
    camera.Placement().Invalidate();
}

C3dVector CameraPosition(const C3dCamera& camera)
{
    return camera.Placement().OwnTranslation();
}

// Gives back one reference and deletes the material once none is left. Each call has to match an
// earlier AddReference: the one from MakeGround is given back in the destructor, those from
// SetupForObject before it returns. Null is accepted, so callers need not test for it.
void ReleaseMaterial(C3dMaterial* material)
{
    if (material != nullptr && material->DropReference() <= 0)
        delete material;
}

} // namespace

// Fills the tables with null placeholders, two objects and one light, because MakeGround and
// SetupSunLight write straight into entry 0 and do not append. Without the placeholders MakeGround
// would fail with kErrMemory.
CPreviewObject::CPreviewObject()
{
    m_preview.SetRaytraceParm(&m_parm);
    C3dBase* none = nullptr;
    bool ok = m_objects.Hold();
    if (ok) {
        ok = m_objects.Append(&none) && m_objects.Append(&none);
        m_objects.Release(true);
    }
    // The assignment inside the condition is intended: ok then also records whether the light
    // table could be held, and the placeholder is appended only if it could.
    if (ok && (ok = m_lights.Hold())) {
        ok = m_lights.Append(&none);
        m_lights.Release(true);
    }
    m_fValid = ok && m_preview.IsValid() ? 1 : 0;
}

// Cuts the ray tracer's parameters off from the tables first, then takes the scene apart. The
// ground material goes last, after the ground that may be wearing it has been deleted.
CPreviewObject::~CPreviewObject()
{
    m_parm.m_pObjects = nullptr;
    m_parm.m_pLights = nullptr;
    // A sky unties itself from the sun it lights, so the sky goes first.
    if (m_pOwnSky != nullptr)
        DisposeSceneObject(m_pOwnSky);
    if (m_pSun != nullptr)
        DisposeSceneObject(m_pSun);
    // The member is cleared before the deletion, so it does not point at a half-deleted ground.
    C3dObject* ground = m_pGround;
    m_pGround = nullptr;
    if (ground != nullptr) {
        ground->SetMaterial(nullptr);
        DeleteTree(ground);
    }
    for (C3dObject** slot : {&m_pSphere, &m_pCylinder, &m_pCube, &m_pCone, &m_pTerrain, &m_pTorus,
             &m_pPyramid, &m_pDisc, &m_pSquare, &m_pObjectCopy})
        DeleteOwned_(*slot);
    if (m_pObjectCamera != nullptr)
        DisposeSceneObject(m_pObjectCamera);
    if (m_pSceneCamera != nullptr)
        DisposeSceneObject(m_pSceneCamera);
    delete m_pDraw;
    m_parm.m_pRaster = nullptr;
    delete m_pImage;
    ReleaseMaterial(m_pGroundMaterial);
}

// Takes the slot by reference so that it ends up null, which is how MakeShape_ and UseObjectCopy
// know that they must make the object anew. The object table is not updated here: a caller that
// goes on using the table has to overwrite or clear the entry itself, as FreeObjects does before
// the call and UseObjectCopy after it.
void CPreviewObject::DeleteOwned_(C3dObject*& object)
{
    if (object == nullptr)
        return;
    if (m_pShown == object)
        m_pShown = nullptr;
    DeleteTree(object);
    object = nullptr;
}

// Yields null when there is no current document or when it is not a C3dDocument. SetupForObject,
// DrawPreview and UseLabObject carry on without one; UseDocumentScene returns kErrParam.
C3dDocument* CPreviewObject::Document_() const
{
    return dynamic_cast<C3dDocument*>(C3dCurrentDocument::Document());
}

// Gives 0 by 0 until Setup has made the image.
C2iVector CPreviewObject::ImageSize() const
{
    if (m_pImage == nullptr)
        return C2iVector(0, 0);
    const CiRect all = m_pImage->TotalArea();
    return C2iVector(all.Width(), all.Height());
}

// Setup -------------------------------------------------------------------------------------------

int32_t CPreviewObject::Setup(const C2iVector& size, const SPreviewSetup& setup)
{
    // Setup makes a piece only where its pointer is still null, so a second call reuses what is
    // there. The order matters: the shape has to exist before SetupObjectCamera measures it, and
    // the image before the drawer's view can be set up. A failure returns at once and leaves the
    // pieces made so far to the destructor.
    if (setup.ownScene)
        m_parm.m_pObjects = &m_objects;
    m_parm.m_pLights = &m_lights;
    if (const int32_t r = MakeGround(setup.groundVisible); r != 0)
        return r;
    // The sphere is made with or without ownScene. MakeShape_ also makes it m_pShown, which gives
    // the camera framing below an object to measure.
    if (const int32_t r = MakeShape_(kSphere); r != 0)
        return r;
    if (m_pSun == nullptr) {
        if (const int32_t r = CreateSunLight(m_pSun, nullptr); r != 0)
            return r;
    }
    SetupSunLight();
    // Each camera is stored in its member only once it is valid, so after a failure the member
    // stays null and a later Setup tries again.
    for (C3dCamera** camera : {&m_pObjectCamera, &m_pSceneCamera}) {
        if (*camera != nullptr)
            continue;
        auto* made = static_cast<C3dCamera*>(C3dCamera::New());
        if (made == nullptr)
            return kErrMemory;
        if (!made->IsValid()) {
            DisposeSceneObject(made);
            return kErrCreation;
        }
        made->SetDefaults();
        *camera = made;
    }
    // SetupObjectCamera and UpdateView work on m_pCamera, so it must be chosen before they are
    // called.
    m_pCamera = m_pObjectCamera;
    SetupObjectCamera(false);
    static_cast<void>(UpdateView(size));
    // The size counts only for a new image. An existing one keeps its size here; Resize is the way
    // to change it.
    if (m_pImage == nullptr) {
        CImage* image = nullptr;
        if (PoolCreate(
                image, CImCreation(CAppl::Appl()->SpoolEnv(), uint32_t(size.x), uint32_t(size.y)), CImParms())
            != kErrNone)
            return kErrMemory;
        if (!image->IsValid()) {
            delete image;
            return kErrMemory;
        }
        m_pImage = image;
    }
    if (m_pDraw == nullptr) {
        if (PoolCreate(m_pDraw, Document_()) != kErrNone)
            return kErrMemory;
    }
    m_pDraw->m_pObjects = &m_objects;
    m_pDraw->m_pCamera = m_pCamera;
    {
        // The navigator lives only in this block and the drawer holds a pointer to it, so the
        // target is cleared before the block ends.
        CImNavigator nav(m_pImage, {.changed = true, .write = true});
        if (!nav.IsValid())
            return kErrMemory;
        m_pDraw->SetTarget(&nav);
        static_cast<void>(m_pDraw->SetupView());
        m_pDraw->SetTarget(nullptr);
    }
    m_parm.SetCameraMatrix(*m_pCamera);
    m_fSceneCameraSet = 0;
    // Must be set before the SetupForObject call below, which reads it to choose between the
    // neutral sky and a copy of the document's.
    m_fNeutralSky = 1;
    m_fNeutralGround = 1;
    m_fCloseUp = 0;
    if (const int32_t r = SetupForObject(kNeutralSky); r != 0)
        return r;
    // The sphere is already m_pShown, so SetupForObject takes its short way out: it drops a shown
    // light and reframes, but does not refill the table. SetObject does that afterwards.
    if (setup.ownScene) {
        if (const int32_t r = SetupForObject(kSphere); r != 0)
            return r;
        SetObject(m_pShown, false);
        m_nShape = kSphere;
    }
    const double zoom = m_fCloseUp != 0 ? 0.5 : 1.0;
    m_pCamera->SetZoom(zoom, zoom);
    static_cast<void>(UpdateView(ImageSize()));
    UpdateSky();
    if (m_preview.ResetShadowCache())
        m_preview.Restart(1);
    return kErrNone;
}

// Makes the plane and its material on the first call and puts the plane in entry 0 of the object
// table. Passing false sets the hidden bit; passing true leaves the bit as it is and does not
// clear it. SetGroundHidden works both ways.
int32_t CPreviewObject::MakeGround(bool visible)
{
    if (m_pGround == nullptr) {
        auto* plane = static_cast<C3dPlane*>(C3dPlane::New());
        if (plane == nullptr)
            return kErrMemory;
        if (!plane->IsValid()) {
            DisposeSceneObject(plane);
            return kErrCreation;
        }
        m_pGround = plane;
    }
    if (m_pGroundMaterial == nullptr) {
        m_pGroundMaterial = C3dMaterial::CreateDefault();
        if (m_pGroundMaterial == nullptr)
            return kErrMemory;
        // The preview's own reference keeps this material alive while the ground wears another
        // one, so SetupForObject and FreeObjects can always put it back.
        m_pGroundMaterial->AddReference();
        m_pGroundMaterial->SetFlags(kGroundOwnMaterial, true);
    }
    m_pGround->SetMaterial(m_pGroundMaterial);
    if (!visible)
        m_pGround->SetFlags2(kHiddenBit, true);
    const CTableScope hold(m_objects);
    if (!hold.IsValid() || m_objects.Count() == 0)
        return kErrMemory;
    m_objects.Entries()[0] = m_pGround;
    return kErrNone;
}

// Brings the sun back to the neutral state and enters it as light 0. It overwrites whatever
// CopySun brought over from a document sun, and also the zero intensity that BuildScene sets, so
// BuildScene has to darken the sun after this call.
void CPreviewObject::SetupSunLight()
{
    if (m_pSun == nullptr)
        return;
    C3dSunLight& sun = *m_pSun;
    sun.SetDefaults();
    sun.m_Intensity = 1.0;
    sun.m_DiscColor = {1, 1, 1};
    sun.m_HaloColor = {1, 1, 1};
    // Since 40 * 40 + 40 * 40 = 3200, d is about 0.7071 and (d, d, 0) has length 1: the sun vector
    // points halfway between the x and y axes.
    const double d = 40 / std::sqrt(3200.0);
    sun.m_SunVector = C3dVector(d, d, 0);
    // Both flag words are emptied before the wanted bits are set, so none survives from
    // SetDefaults.
    sun.ClearFlags();
    sun.ClearFlags2();
    sun.SetFlags2(0x100 | 0x400 | 0x1 | 0x400000, true);
    sun.SetFlags(0x4, true);
    sun.Placement().Reset();
    sun.SetLinkPosition(C3dVector(0, 0, 0), false);
    sun.SetName(kSunName);
    const CTableScope hold(m_lights);
    if (hold.IsValid() && m_lights.Count() > 0)
        m_lights.Entries()[0] = m_pSun;
}

// Maps a shape code to the member that caches that shape. A null result also serves as the test
// for "not a sample shape", on which MakeShape_, SetupForObject and RunPreviewMenu all rely. A new
// shape needs a case here as well as in both switches of MakeShape_.
C3dObject** CPreviewObject::ShapeSlot_(uint32_t code)
{
    switch (code) {
    case kSphere:
        return &m_pSphere;
    case kCylinder:
        return &m_pCylinder;
    case kCube:
        return &m_pCube;
    case kCone:
        return &m_pCone;
    case kTerrain:
        return &m_pTerrain;
    case kTorus:
        return &m_pTorus;
    case kPyramid:
        return &m_pPyramid;
    case kDisc:
        return &m_pDisc;
    case kSquare:
        return &m_pSquare;
    default:
        return nullptr;
    }
}

// Makes the shape on first use, puts it in entry 1 and makes it m_pShown. Later calls reuse the
// cached object with whatever size, place and material it has by then. The slot is filled only
// after every step has succeeded, so a failed shape is disposed of and the next call starts
// afresh.
int32_t CPreviewObject::MakeShape_(uint32_t code)
{
    C3dObject** slot = ShapeSlot_(code);
    if (slot == nullptr)
        return kErrParam;
    if (*slot == nullptr) {
        C3dBase* made = nullptr;
        switch (code) {
        case kSphere:
            made = C3dSphere::New();
            break;
        case kCylinder:
            made = C3dCylinder::New();
            break;
        case kCube:
            made = C3dCube::New();
            break;
        case kCone:
            made = C3dCone::New();
            break;
        case kTerrain:
            made = C3dHeightField::New();
            break;
        case kTorus:
            made = C3dTorus::New();
            break;
        case kPyramid:
            made = C3dPyramid::New();
            break;
        case kDisc:
            made = C3dCircle::New();
            break;
        // Only kSquare can arrive here, because ShapeSlot_ has already turned away unknown codes.
        default:
            made = C3dSquare::New();
            break;
        }
        // A null from New and an object of the wrong type both end up here; deleting null does
        // nothing.
        auto* object = dynamic_cast<C3dObject*>(made);
        if (object == nullptr) {
            delete made;
            return kErrMemory;
        }
        if (!object->IsValid()) {
            DisposeSceneObject(object);
            return kErrCreation;
        }
        // Comes before the placing below, which replaces the default size, position and angles.
        object->SetDefaults();
        // A shape shown before any lab material reached it wears the default one.
        if (object->Material() == nullptr) {
            C3dMaterial* material = C3dMaterial::CreateDefault();
            if (material == nullptr) {
                DisposeSceneObject(object);
                return kErrMemory;
            }
            object->SetMaterial(material);
        }
        const C3dVector none(0, 0, 0);
        const C3dVector turned(kQuarterTurn, kQuarterTurn, 0);
        // The two helpers make the same three calls and differ only in whether the position is set
        // before or after size and rotation.
        const auto place = [object](const C3dVector& at, const C3dVector& size, const C3dVector& angles) {
            object->SetLinkPosition(at, false);
            object->SetSize(size);
            object->SetRotation(angles);
        };
        const auto placeLast = [object](const C3dVector& at, const C3dVector& size, const C3dVector& angles) {
            object->SetSize(size);
            object->SetRotation(angles);
            object->SetLinkPosition(at, false);
        };
        switch (code) {
        case kSphere:
            // The sizes and heights leave a small gap above the ground at y = 0: half of 2.5 is
            // 1.25, so a centre at 1.26 puts the lowest point at 0.01. In the same way 2.3 goes
            // with 1.16.
            place(C3dVector(0, 1.26, 0), C3dVector(2.5, 2.5, 2.5), none);
            break;
        case kCylinder:
        case kCone:
            place(C3dVector(0, 1.16, 0), C3dVector(2.3, 2.3, 2.3), none);
            break;
        case kCube:
            place(C3dVector(0, 1.16, 0), C3dVector(2.3, 2.3, 2.3), C3dVector(0, 0.23, 0));
            break;
        case kTerrain:
            // Random elevations.
            if (const int32_t r = static_cast<C3dHeightField*>(object)->InitHeightMap(nullptr); r != 0) {
                DisposeSceneObject(object);
                return r;
            }
            place(C3dVector(0, 1.25, 0), C3dVector(8, 2, 8), none);
            break;
        case kTorus: {
            auto* torus = static_cast<C3dTorus*>(object);
            // The radii are changed one at a time, each call reading the other radius back from
            // the torus: first minor to 1.0, then, after UpdateRadii, major to 3.0.
            torus->SetRadii(1.0, torus->MajorRadius());
            torus->UpdateRadii();
            torus->SetRadii(torus->MinorRadius(), 3.0);
            torus->UpdateRadii();
            placeLast(C3dVector(0, 1.25, 0), C3dVector(2.5, 0.75, 2.5), turned);
            break;
        }
        case kPyramid:
            placeLast(C3dVector(0, 1.26, 0), C3dVector(2.5, 2.5, 2.5), none);
            break;
        default:
            placeLast(C3dVector(0, 1.26, 0), C3dVector(2.5, 2.5, 2.5), turned);
            break;
        }
        *slot = object;
    }
    // The object has to be in the table before it becomes m_pShown; if the table cannot take it,
    // m_pShown keeps its old value, while the new shape stays cached.
    if (!SetSecondObject_(*slot))
        return kErrMemory;
    m_pShown = *slot;
    return kErrNone;
}

// Cameras ------------------------------------------------------------------------------------------

void CPreviewObject::ResetCameraAngles_(C3dCamera& camera)
{
    camera.SetPan(0, 0);
    camera.SetOrientationAngles(0, kDefaultHeading);
    camera.SetBank(0);
    camera.UpdateOrientation();
}

// Resets whichever camera m_pCamera points at, not necessarily the object camera. Lens, flags,
// placement and angles go back to their starting values before FrameCamera picks the position, and
// the recorded drag offsets are cleared.
void CPreviewObject::SetupObjectCamera(bool fromBounds)
{
    if (m_pCamera == nullptr)
        return;
    C3dCamera& camera = *m_pCamera;
    camera.SetFieldOfView(kFieldOfView);
    camera.SetViewScale(1.0);
    camera.SetAspectFactor(1.0);
    camera.SetZoom(1.0, 1.0);
    camera.ClearFlags();
    camera.ClearFlags2();
    camera.Placement().Reset();
    ResetCameraAngles_(camera);
    FrameCamera(camera, fromBounds);
    MarkFrameStale(camera);
    Notify(camera);
    m_dragOffset = C3dVector(0, 0, 0);
    m_eDragHeading = 0;
    m_eDragPitch = 0;
    m_eDragPanX = 0;
    m_eDragPanY = 0;
}

// Chooses only the position; angles and lens are left alone. The caller has to mark the frame
// stale and send the change notice.
void CPreviewObject::FrameCamera(C3dCamera& camera, bool fromBounds)
{
    C3dVector position(0, 2.25, kNoneShownZ);
    if (m_pShown != nullptr) {
        const C3dBox box = m_pShown->WorldBounds();
        const double m = std::max({box.max.x - box.min.x, box.max.y - box.min.y, box.max.z - box.min.z});
        if (!fromBounds) {
            // The quick framing takes a fixed height and backs off by one and a half times the
            // longest side: for a sphere 2.5 across the camera goes to z = -1.5 * 2.5 = -3.75.
            position = C3dVector(0, 1.3, -1.5 * m);
        } else {
            // Far enough back along the line of sight that the whole object fits the field of view
            // with a margin: its height, and its width seen from any heading (the diagonal of its
            // ground plan), each within the view's half angle.
            const double c = (box.min.y + box.max.y) / 2;
            // For a box of 2 by 2 by 2, halfHeight is 1 and halfPlan is hypot(2, 2) / 2, about
            // 1.414. The larger one wins, so reach is about 1.414 * 1.1 = 1.556.
            const double halfHeight = (box.max.y - box.min.y) / 2;
            const double halfPlan = std::hypot(box.max.x - box.min.x, box.max.z - box.min.z) / 2;
            const double reach = std::max(halfHeight, halfPlan) * kFrameMargin;
            const double centreZ = (box.min.z + box.max.z) / 2;
            // Dividing reach by the tangent of the half angle gives the distance at which it just
            // fills the half view. That distance is measured from the near side of the object,
            // hence the further step back by halfPlan from its centre.
            position = C3dVector(0, c, centreZ - halfPlan - reach / std::tan(kFieldOfView / 2));
        }
    }
    SetCameraPosition(camera, position);
}

// Works on the object camera even if the scene camera is the current one, and does nothing when no
// object is shown. The position lies in the camera's own matrix, so the pitch and heading set here
// swing it round the origin, and moving straight back along z is enough.
void CPreviewObject::FrameFromAbove(double pitch, double heading)
{
    if (m_pObjectCamera == nullptr || m_pShown == nullptr)
        return;
    C3dCamera& camera = *m_pObjectCamera;
    camera.SetPan(0, 0);
    camera.SetOrientationAngles(pitch, heading);
    camera.SetBank(0);
    camera.UpdateOrientation();
    const C3dBox box = m_pShown->WorldBounds();
    // Half the box diagonal is the radius of a sphere round the box, which looks the same size
    // from every angle. A box of 2 by 2 by 2 gives 0.5 * sqrt(12), about 1.732.
    const double radius = 0.5
        * std::sqrt((box.max.x - box.min.x) * (box.max.x - box.min.x)
            + (box.max.y - box.min.y) * (box.max.y - box.min.y)
            + (box.max.z - box.min.z) * (box.max.z - box.min.z));
    // The object's bounding sphere within the view's half angle.
    const double back = radius * kFrameMargin / std::sin(kFieldOfView / 2);
    // The distance uses the sine and not the tangent as in FrameCamera, because the edge of the
    // view has to touch the sphere, and the radius to that point stands at right angles to the
    // line of sight.
    SetCameraPosition(camera, C3dVector(0, (box.min.y + box.max.y) / 2, -back));
    MarkFrameStale(camera);
    Notify(camera);
}

// Puts the current camera low and one unit in front of the shown object, replacing any position
// FrameCamera gave it.
void CPreviewObject::PlaceSceneCamera()
{
    if (m_pCamera == nullptr)
        return;
    C3dVector at(0, 1, 0);
    if (m_pShown != nullptr)
        m_pShown->WorldPosition(at);
    // A sample sphere centred at y = 1.26 gives 1.26 - 1.25 + 0.01 = 0.02, just above the ground.
    at.y = (at.y - 1.25) + 0.01;
    at.z -= 1.0;
    SetCameraPosition(*m_pCamera, at);
    MarkFrameStale(*m_pCamera);
    Notify(*m_pCamera);
}

// Puts back onto a freshly placed scene camera the movements that DragCamera recorded. It adds to
// the present values, so running it twice would double them; FrameObject calls it once, under
// m_fSceneCameraSet. m_pCamera must not be null.
void CPreviewObject::ApplyDragOffsets_()
{
    C3dCamera& camera = *m_pCamera;
    const C3dVector p = CameraPosition(camera);
    SetCameraPosition(camera, C3dVector(p.x + m_dragOffset.x, p.y + m_dragOffset.y, p.z + m_dragOffset.z));
    camera.SetOrientationAngles(camera.Pitch() + m_eDragPitch, camera.Heading() + m_eDragHeading);
    camera.SetPan(camera.PanX() + m_eDragPanX, camera.PanY() + m_eDragPanY);
    camera.UpdateOrientation();
    Notify(camera);
}

// Switches between the two cameras and brings the ray tracer, the sky and the wireframe drawer
// into line with the choice. The object camera is used just as it stands and is not moved to fit a
// new object.
void CPreviewObject::FrameObject(bool sceneCamera)
{
    if (!sceneCamera) {
        m_pCamera = m_pObjectCamera;
    } else {
        m_pCamera = m_pSceneCamera;
        // The scene camera is placed only the first time. After that the flag keeps the view the
        // user has dragged it to, or the one UseDocumentScene copied from the document.
        if (m_pCamera != nullptr && m_fSceneCameraSet == 0) {
            C3dCamera& camera = *m_pCamera;
            camera.SetDefaults();
            camera.ClearFlags();
            camera.ClearFlags2();
            camera.Placement().Reset();
            const double zoom = m_fCloseUp != 0 ? 0.5 : 1.0;
            camera.SetZoom(zoom, zoom);
            ResetCameraAngles_(camera);
            FrameCamera(camera, false);
            MarkFrameStale(camera);
            // The order matters: PlaceSceneCamera sets an absolute position, so the drag offsets
            // can only be added after it.
            PlaceSceneCamera();
            ApplyDragOffsets_();
            m_fSceneCameraSet = 1;
        }
    }
    if (m_pCamera == nullptr || m_pImage == nullptr)
        return;
    // Needs both a camera and an image; without them the switch of m_pCamera stands, but nothing
    // is recalculated.
    static_cast<void>(UpdateView(ImageSize()));
    UpdateSky();
    if (m_pDraw != nullptr) {
        m_pDraw->m_pCamera = m_pCamera;
        CImNavigator nav(m_pImage);
        if (nav.IsValid()) {
            m_pDraw->SetTarget(&nav);
            static_cast<void>(m_pDraw->SetupView());
            m_pDraw->SetTarget(nullptr);
        }
    }
}

// Copies the current camera into the ray tracer's view grid and camera matrix, hands over the sky
// and prepares for the given size. Call it after any change to the camera, or the ray tracer goes
// on with the old view.
int32_t CPreviewObject::UpdateView(const C2iVector& size)
{
    if (m_pCamera == nullptr)
        return kErrMemory;
    C3dCamera& camera = *m_pCamera;
    // The frame is worked out at a view scale of 1; the camera's own scale is put back straight
    // afterwards.
    const double scale = camera.ViewScale();
    camera.SetViewScale(1.0);
    C3dVector eye, right, up, forward;
    double focal = 0;
    C2Vector window;
    C2Vector pan;
    camera.ComputeViewFrame(eye, right, up, forward, focal, window, pan, size);
    camera.SetViewScale(scale);
    C3dViewgrid& grid = m_preview.m_viewgrid;
    const C3dVector rows[4] = {right, up, forward, eye};
    // The twelve matrix values are four rows of three: right, up, forward, then the eye position.
    // Row 2, forward, fills m[6] to m[8].
    for (int32_t r = 0; r < 4; ++r) {
        grid.m_planeFrame.m[3 * r] = rows[r].x;
        grid.m_planeFrame.m[3 * r + 1] = rows[r].y;
        grid.m_planeFrame.m[3 * r + 2] = rows[r].z;
    }
    grid.m_ePlaneDistance = focal;
    grid.m_fScaleX = window.x;
    grid.m_fScaleY = window.y;
    grid.m_fOffsetX = pan.x;
    grid.m_fOffsetY = pan.y;
    grid.m_nFlags = camera.Flags2();
    // Width over height times the camera's own factor: 640 by 480 gives about 1.333 with a factor
    // of 1. A height of zero gives 1.0 and avoids the division.
    grid.m_ePanoramaScale = size.y != 0 ? double(size.x) / size.y * camera.AspectFactor() : 1.0;
    m_parm.SetCameraMatrix(camera);
    m_preview.m_env.m_pSky = m_pSky;
    return m_preview.Prepare(size);
}

// Works from the preview's lights and the view in m_parm, so it belongs after UpdateView, which
// refreshes the camera matrix there.
void CPreviewObject::UpdateSky()
{
    if (m_pSky != nullptr)
        static_cast<void>(m_pSky->Update(&m_lights, &m_parm.m_view));
}

// Copies only the camera. The caller still has to call UpdateView or FrameObject for the view to
// follow.
int32_t CPreviewObject::TakeCamera(const C3dCamera& camera)
{
    return m_pCamera != nullptr ? camera.CopyTo(*m_pCamera) : kErrParam;
}

// Takes over both cameras and the choice of object from another preview, then builds that object
// here from this preview's own pieces. Close-up, ray tracing and the neutral sky and ground
// settings are not taken over. If a camera copy fails, the choice of object stays as it was.
int32_t CPreviewObject::TakeViewOf(const CPreviewObject& other)
{
    const std::pair<const C3dCamera*, C3dCamera*> cameras[]
        = {{other.m_pObjectCamera, m_pObjectCamera}, {other.m_pSceneCamera, m_pSceneCamera}};
    for (const auto& [from, to] : cameras)
        if (from != nullptr && to != nullptr)
            if (const int32_t r = from->CopyTo(*to); r != kErrNone)
                return r;
    m_fSceneCameraSet = other.m_fSceneCameraSet;
    m_fLabObjectAvailable = other.m_fLabObjectAvailable;
    m_nShape = other.m_nShape;
    // These two codes depend on the document's selection, which UseLabObject looks up; the other
    // codes go straight to SetupForObject.
    if (m_nShape == kLabObject || m_nShape == kCurrentObject)
        return UseLabObject(m_nShape);
    return SetupForObject(m_nShape);
}

// Close-up halves the zoom value from 1.0 to 0.5 and nothing else about the camera, so dragged
// angles and positions survive the change.
void CPreviewObject::ApplyZoom()
{
    if (m_pCamera == nullptr)
        return;
    const double zoom = m_fCloseUp != 0 ? 0.5 : 1.0;
    m_pCamera->SetZoom(zoom, zoom);
    static_cast<void>(UpdateView(ImageSize()));
    UpdateSky();
    RestartPreview_();
}

// The cached shadows belong to the scene or view before the change, so they are reset first, and
// rendering starts over only if that worked.
void CPreviewObject::RestartPreview_()
{
    if (m_preview.ResetShadowCache())
        m_preview.Restart(1);
}

// Undoes the user's dragging on the current camera, clears the recorded offsets and redraws only
// the wireframe. Updating the ray tracer's view is left to the caller; DragCamera does it when the
// drag ends.
int32_t CPreviewObject::ResetCamera(CCanvas* target, const CiRect& dest)
{
    if (m_pCamera == nullptr)
        return kErrParam;
    ResetCameraAngles_(*m_pCamera);
    FrameCamera(*m_pCamera, false);
    MarkFrameStale(*m_pCamera);
    Notify(*m_pCamera);
    // The scene camera has its own standing place, which replaces the position FrameCamera has
    // just set.
    if (m_pCamera == m_pSceneCamera)
        PlaceSceneCamera();
    m_dragOffset = C3dVector(0, 0, 0);
    m_eDragHeading = m_eDragPitch = m_eDragPanX = m_eDragPanY = 0;
    return DrawWireframe(target, dest);
}

// Scene choice -------------------------------------------------------------------------------------

bool CPreviewObject::SetObject(C3dObject* object, bool withMembers)
{
    // Rebuilds the object table from nothing, ground first and then the object, so the fixed entry
    // order holds again after UseDocumentScene or a failed change. m_pShown changes even if the
    // table then cannot be filled. A null object leaves just the ground.
    m_pShown = object;
    {
        const CTableScope hold(m_objects);
        if (!hold.IsValid())
            return false;
        m_objects.DeleteAll();
        C3dBase* ground = m_pGround;
        if (!m_objects.Append(&ground))
            return false;
        if (object != nullptr && m_objects.AddObject(object, withMembers) != 0)
            return false;
    }
    // Comes after the table scope has closed. The ray tracer has to prepare again because the list
    // of objects it works from has changed.
    static_cast<void>(m_preview.Prepare(ImageSize()));
    return true;
}

// Changes only entry 1, adding the ground first if the table is empty. Unlike SetObject it leaves
// m_pShown and the ray tracer alone, so callers follow up with one or both.
bool CPreviewObject::SetSecondObject_(C3dObject* object)
{
    const CTableScope hold(m_objects);
    if (!hold.IsValid())
        return false;
    C3dBase* ground = m_pGround;
    C3dBase* entry = object;
    if (m_objects.Count() == 0 && !m_objects.Append(&ground))
        return false;
    if (m_objects.Count() == 1)
        return m_objects.Append(&entry);
    m_objects.Entries()[1] = entry;
    return true;
}

// A shown light sits at entry 1, after the sun. Taking it out as soon as something else is shown
// stops it from lighting the new object.
void CPreviewObject::DropShownLight_()
{
    const CTableScope hold(m_lights);
    if (hold.IsValid() && m_lights.Count() > 1)
        m_lights.RemoveAt(1);
}

// Starts the light table afresh with the sun at entry 0 and, if given, one more light at entry 1.
// This also drops lights that UseDocumentScene added.
bool CPreviewObject::SetLights_(C3dObject* second)
{
    const CTableScope hold(m_lights);
    if (!hold.IsValid())
        return false;
    m_lights.DeleteAll();
    C3dBase* sun = m_pSun;
    C3dBase* entry = second;
    return m_lights.Append(&sun) && (second == nullptr || m_lights.Append(&entry));
}

// The light goes into both tables: as an object so that it can be seen, and as light 1 so that it
// shines.
bool CPreviewObject::ShowLight(C3dObject* light)
{
    if (!SetObject(light, false))
        return false;
    const CTableScope hold(m_lights);
    if (!hold.IsValid())
        return false;
    C3dBase* entry = light;
    if (m_lights.Count() < 2)
        return m_lights.Append(&entry);
    m_lights.Entries()[1] = entry;
    return true;
}

// Gives the material to the shown object and to its members at every depth. Null takes the
// material off them.
void CPreviewObject::ForEachObject(C3dMaterial* material)
{
    // A lambda cannot name itself, so it is passed to itself as the second argument to make the
    // recursion work.
    const auto give = [material](C3dObject* object, const auto& self) -> void {
        if (object == nullptr)
            return;
        object->SetMaterial(material);
        for (uint32_t i = 0; i < object->ChildCount(); ++i) {
            C3dObject* child = object->ChildAt(i);
            if (child != nullptr && (child->Flags2() & kLinkedChild) == 0)
                self(child, self);
        }
    };
    give(m_pShown, give);
}

// Carries out one choice in three steps: pick the object, sky or ground for the code, give the
// material worn before the change to whatever is shown now, and restart the ray tracer. A code
// that matches no branch, such as kCurrentObject without an object, still goes through the last
// two steps.
int32_t CPreviewObject::SetupForObject(uint32_t code, C3dObject* object)
{
    const CTableScope objects(m_objects);
    const CTableScope lights(m_lights);
    if (!objects.IsValid() || !lights.IsValid())
        return kErrMemory;
    // The material the shown object wore when the command began is kept alive through it.
    C3dMaterial* before = m_pShown != nullptr ? m_pShown->Material() : nullptr;
    // UseObjectCopy may delete the object that wears this material, so a reference is taken here.
    // Every return below goes through finish, which gives it back.
    if (before != nullptr)
        before->AddReference();
    const auto finish = [&](int32_t result) {
        ReleaseMaterial(before);
        return result;
    };
    const bool hasGround = m_pGround != nullptr && m_pGroundMaterial != nullptr;
    if (C3dObject** slot = ShapeSlot_(code)) {
        DropShownLight_();
        // Choosing the shape that is already shown only reframes it; the material step and the
        // restart are skipped.
        if (*slot != nullptr && *slot == m_pShown) {
            FrameObject(false);
            return finish(kErrNone);
        }
        if (const int32_t r = MakeShape_(code); r != 0)
            return finish(r);
        SetObject(*slot, false);
        FrameObject(false);
    } else if (code == kGroundOnly) {
        if (hasGround) {
            DropShownLight_();
            // When the ground is the shown object it takes the material under view. If there was
            // none, it keeps what it has.
            m_pGround->SetMaterial(before != nullptr ? before : m_pGround->Material());
            SetObject(m_pGround, false);
        }
        FrameObject(false);
    } else if ((code == kCurrentObject || code == kLight) && object != nullptr) {
        C3dMaterial* protect = object->Material();
        // Holds on to the source object's material while the old copy may be deleted and a new one
        // made.
        if (protect != nullptr)
            protect->AddReference();
        const int32_t r = UseObjectCopy(object, code == kLight);
        ReleaseMaterial(protect);
        // The same copy is still on show, so this counts as success and needs no new framing or
        // material.
        if (r == kAlreadyShown)
            return finish(kErrNone);
        if (r != 0)
            return finish(r);
        // An object copy keeps its place and is seen through the scene camera; a light is put in a
        // standard pose and seen through the object camera.
        FrameObject(code == kCurrentObject);
    } else if (code == kNeutralSky) {
        if (m_pOwnSky == nullptr) {
            if (const int32_t r = MakeSky(); r != 0)
                return finish(r);
        }
        m_pSky = m_pOwnSky;
        C3dDocument* document = Document_();
        // Without a document there is nothing to copy from, so the neutral sky is used whatever
        // the flag says.
        if (m_fNeutralSky != 0 || document == nullptr) {
            ResetSky(false);
            SetupSunLight();
        } else {
            if (document->Sky() != nullptr)
                static_cast<void>(m_pOwnSky->CopyFrom(*document->Sky()));
            if (auto* sun = dynamic_cast<C3dSunLight*>(document->Sun()); sun != nullptr && m_pSun != nullptr)
                static_cast<void>(m_pSun->CopySun(*sun));
        }
        UpdateSky();
    } else if (code == kNeutralGround) {
        // The shown ground has to keep the material under view, so the neutral setting has no
        // effect on it.
        if (m_pShown == m_pGround)
            return finish(kErrNone);
        if (hasGround)
            m_pGround->SetMaterial(m_fNeutralGround != 0 ? m_pGroundMaterial : before);
    }
    // The material step.
    C3dMaterial* m = before != nullptr ? before : (m_pShown != nullptr ? m_pShown->Material() : nullptr);
    // Settles the ground for every choice: its own material when neutral or when there is nothing
    // to borrow, otherwise the shown object's. A shown ground is left out, since ForEachObject
    // sees to it.
    if (m_pShown != m_pGround && hasGround)
        m_pGround->SetMaterial(m_fNeutralGround != 0 || m == nullptr ? m_pGroundMaterial : m);
    if (m != nullptr)
        ForEachObject(m);
    RestartPreview_();
    return finish(kErrNone);
}

// Shows a copy, so the preview can move, resize and re-dress it without changing the document's
// object. With reframe the copy gets a standard pose; without it, the placement it has. Returns
// kAlreadyShown if that copy is already on show and 1 if no copy could be made.
int32_t CPreviewObject::UseObjectCopy(C3dObject* object, bool reframe)
{
    if (object == nullptr)
        return kErrParam;
    const bool light = object->FamilyTag() == C3dBase::kFamLight;
    // A light is always copied afresh, and so is anything whose class or family differs from the
    // copy at hand; otherwise the existing copy is used again.
    if (m_pObjectCopy != nullptr
        && (light || m_pObjectCopy->ClassTag() != object->ClassTag()
            || m_pObjectCopy->FamilyTag() != object->FamilyTag()))
        DeleteOwned_(m_pObjectCopy);
    if (m_pObjectCopy == nullptr) {
        C3dObject* copy = object->Duplicate(nullptr, {.hierarchy = object->IsGroup()});
        if (copy == nullptr)
            return 1;
        if (!copy->IsValid()) {
            DeleteTree(copy);
            return 1;
        }
        m_pObjectCopy = copy;
        C3dDocument* document = Document_();
        C3dBase* first = nullptr;
        if (m_nShape == kLabObject && document != nullptr && document->ObjectTable().FirstSelected(first) == 0
            && first != nullptr && first->ClassTag() == C3dObject::kClassTree) {
            // Trees are shown larger and turned to face the camera.
            C34Matrix& own = copy->Placement().OwnMatrix();
            own.ScaleAxes(3, 3, 3);
            own.RotateY(-1.570796);
            copy->Placement().Invalidate();
            MarkFrameStale(*copy);
        }
        // The copy stands alone in the preview, so an object that hangs under a parent passes its
        // link matrix on.
        if (object->Parent() != nullptr) {
            C34Matrix link;
            object->LinkMatrixWithOffset(link);
            copy->SetLinkMatrix(link);
        }
    }
    C3dObject* copy = m_pObjectCopy;
    if (reframe) {
        copy->Placement().Reset();
        copy->SetLinkPosition(C3dVector(0, 2, 0), false);
        copy->SetSize(C3dVector(2, 2, 2));
        copy->SetRotation(C3dVector(0, 0, 0));
    } else {
        // An object lying in the ground plane would vanish into it.
        C3dVector at;
        copy->LinkPosition(at);
        // Heights within 0.001 of zero are pushed out to that distance on the same side: 0.0004
        // becomes 0.001 and -0.0004 becomes -0.001. Exactly zero goes up.
        if (at.y >= 0 && at.y < 0.001)
            at.y = 0.001;
        else if (at.y > -0.001 && at.y < 0)
            at.y = -0.001;
        copy->SetLinkPosition(at, false);
    }
    if (!SetSecondObject_(copy))
        return kErrMemory;
    if (copy->FamilyTag() == C3dBase::kFamLight) {
        const CTableScope hold(m_lights);
        if (!hold.IsValid())
            return kErrMemory;
        C3dBase* entry = copy;
        if (m_lights.Count() < 2) {
            if (!m_lights.Append(&entry))
                return kErrMemory;
        } else {
            m_lights.Entries()[1] = entry;
        }
        // Clears the kept bits first and then sets those the source has, so the copy ends up with
        // the source's pattern in kLightFlagsKept while its other bits stay as they were.
        copy->SetFlags2(kLightFlagsKept, false);
        copy->SetFlags2(object->Flags2() & kLightFlagsKept, true);
    } else {
        DropShownLight_();
    }
    // Tested only after the place, the tables and the light flags have been brought up to date, so
    // a repeated choice still refreshes them.
    if (copy == m_pShown)
        return kAlreadyShown;
    SetObject(copy, false);
    return kErrNone;
}

// Turns the first selected object of the document into a code for SetupForObject. With
// kCurrentObject the selection only decides which sample shape to use: a selected cube gives
// kCube. With kLabObject the same cube gives kCurrentObject, which shows a copy of it. No
// selection, or one of another family, gives the sphere.
int32_t CPreviewObject::UseLabObject(uint32_t command)
{
    C3dDocument* document = Document_();
    C3dBase* selected = nullptr;
    if (document != nullptr) {
        const CTableScope hold(document->ObjectTable());
        if (!hold.IsValid())
            return kErrMemory;
        if (document->ObjectTable().FirstSelected(selected) != 0)
            selected = nullptr;
    }
    uint32_t shape = kSphere;
    if (selected != nullptr && selected->FamilyTag() == C3dBase::kFamObject) {
        const bool current = command == kCurrentObject;
        switch (selected->ClassTag()) {
        case FourCharCode("cube"):
            shape = current ? kCube : kCurrentObject;
            break;
        case FourCharCode("cone"):
            shape = current ? kCone : kCurrentObject;
            break;
        case FourCharCode("circ"):
            shape = current ? kDisc : kCurrentObject;
            break;
        case FourCharCode("cylr"):
            shape = current ? kCylinder : kCurrentObject;
            break;
        case FourCharCode("hfld"):
        case FourCharCode("symh"):
            shape = current ? kTerrain : kCurrentObject;
            break;
        case FourCharCode("plne"):
            shape = current ? kGroundOnly : kCurrentObject;
            break;
        case FourCharCode("pyra"):
            shape = current ? kPyramid : kCurrentObject;
            break;
        case FourCharCode("sqre"):
            shape = current ? kSquare : kCurrentObject;
            break;
        case FourCharCode("toru"):
            shape = current ? kTorus : kCurrentObject;
            break;
        // This class is shown as the sphere for both commands.
        case FourCharCode("pmsh"):
            shape = kSphere;
            break;
        default:
            shape = current ? kSphere : kCurrentObject;
            break;
        }
        // A tree shows its leaf through the tree lab; here it stands in as the sphere.
        if (selected->ClassTag() == C3dObject::kClassTree && !current)
            shape = kSphere;
    } else if (selected != nullptr && selected->FamilyTag() == C3dBase::kFamLight) {
        // A light follows the same pattern: kLight gives it the standard pose, kCurrentObject
        // keeps its placement.
        shape = command == kCurrentObject ? kLight : kCurrentObject;
    }
    return SetupForObject(shape, dynamic_cast<C3dObject*>(selected));
}

// Shows the menu with check marks for the present settings and carries out the choice. Leaving the
// menu without choosing counts as success and changes nothing.
int32_t CPreviewObject::RunPreviewMenu(
    CResourceEnv* env, int32_t number, intptr_t window, const C2iVector& at)
{
    CMenu* menu = nullptr;
    if (const int32_t r = CMenu::CreateMenuFromRes(env, number, menu, window); r != 0)
        return r;
    // An entry that this menu resource does not have is passed over, so one function can serve
    // menus with different contents.
    const auto check = [menu](uint32_t command, bool on) {
        const int32_t position = menu->ItemPosition(command);
        if (position > 0)
            menu->CheckItem(position, on, CMenu::EMarks::kNative);
    };
    check(kCloseUp, m_fCloseUp != 0);
    check(kNormalView, m_fCloseUp == 0);
    check(kNeutralSky, m_fNeutralSky != 0);
    check(kNeutralGround, m_fNeutralGround != 0);
    check(m_nShape, true);
    check(kWireframe, m_fRayTraced == 0);
    check(kRayTraced, m_fRayTraced != 0);
    if (m_fLabObjectAvailable == 0)
        menu->EnableItem(kLabObject, false);
    uintptr_t chosen = 0;
    int32_t position = 0;
    bool fromSubmenu = false;
    tagPOINT point {at.x, at.y};
    const bool picked = menu->TrackAt(point, window, chosen, position, fromSubmenu);
    // Everything needed from the menu is in local variables by now, so it is deleted before either
    // way out.
    delete menu;
    if (!picked)
        return kErrNone;
    const auto command = uint32_t(chosen);
    switch (command) {
    case kLabObject:
    case kCurrentObject:
        // Stored before the call, because UseObjectCopy reads m_nShape; it also decides which
        // entry is checked next time.
        m_nShape = command;
        return UseLabObject(command);
    case kNormalView:
    case kCloseUp:
        m_fCloseUp = command == kCloseUp ? 1 : 0;
        ApplyZoom();
        return kErrNone;
    case kNeutralSky:
        // Flips between 0 and 1. It has to happen first, because SetupForObject reads the new
        // value.
        m_fNeutralSky ^= 1;
        return SetupForObject(kNeutralSky);
    case kNeutralGround:
        m_fNeutralGround ^= 1;
        return SetupForObject(kNeutralGround);
    case kRayTraced:
        // Only records the mode; nothing is drawn from here.
        m_fRayTraced = 1;
        return kErrNone;
    case kWireframe:
        m_fRayTraced = 0;
        return kErrNone;
    default:
        if (ShapeSlot_(command) != nullptr || command == kGroundOnly) {
            m_nShape = command;
            return SetupForObject(command);
        }
        return kErrNone;
    }
}

// Goes back to the preview's own tables after UseDocumentScene. The ray tracer's parameters and
// the wireframe drawer each have a pointer to the object table, and both must change together or
// the two pictures would show different scenes.
int32_t CPreviewObject::BuildScene(bool withSky)
{
    m_parm.m_pObjects = &m_objects;
    if (m_pDraw != nullptr)
        m_pDraw->m_pObjects = &m_objects;
    if (withSky) {
        if (m_pOwnSky == nullptr) {
            if (const int32_t r = MakeSky(); r != 0)
                return r;
            ResetSky(true);
        }
        m_pOwnSky->SetFlags(0);
        m_pOwnSky->m_Settings.DefaultC = {0, 0, 0};
        m_pSky = m_pOwnSky;
        // Comes before the darkening below, since it sets the intensity to 1.0.
        SetupSunLight();
        // The sun gives no light.
        if (m_pSun != nullptr) {
            m_pSun->m_Color = {0, 0, 0};
            m_pSun->m_Intensity = 0;
        }
    }
    // A copied light that is still held keeps its place beside the sun.
    C3dObject* second = m_pObjectCopy != nullptr && m_pObjectCopy->FamilyTag() == C3dBase::kFamLight
        ? m_pObjectCopy
        : nullptr;
    if (!SetLights_(second))
        return kErrMemory;
    FrameObject(false);
    return kErrNone;
}

// Makes the preview render the document's objects, with a light table of its own and the scene
// camera. Without withSky the sky and sun in use stay. BuildScene is the way back.
int32_t CPreviewObject::UseDocumentScene(bool withSky)
{
    C3dDocument* document = Document_();
    if (document == nullptr)
        return kErrParam;
    m_parm.m_pObjects = &document->ObjectTable();
    if (m_pDraw != nullptr)
        m_pDraw->m_pObjects = &document->ObjectTable();
    if (withSky) {
        m_pSky = document->Sky();
        if (auto* sun = dynamic_cast<C3dSunLight*>(document->Sun()); sun != nullptr && m_pSun != nullptr)
            static_cast<void>(m_pSun->CopySun(*sun));
    }
    {
        const CTableScope own(m_lights);
        const CTableScope theirs(document->LightTable());
        if (!own.IsValid() || !theirs.IsValid())
            return kErrMemory;
        // The own sun goes in first to keep entry 0, and document suns are left out so that the
        // scene is not lit twice. A document with one sun and two lamps gives three entries: the
        // own sun and the two lamps.
        m_lights.DeleteAll();
        C3dBase* sun = m_pSun;
        if (!m_lights.Append(&sun))
            return kErrMemory;
        C3dLightSpoolTable& lights = document->LightTable();
        for (uint32_t i = 0; i < lights.Count(); ++i) {
            C3dBase* light = lights.Entries()[i];
            if (light != nullptr && light->ClassTag() != kSunClass && !m_lights.Append(&light))
                return kErrMemory;
        }
    }
    // The document's camera is copied only while the scene camera has not been set, so a view the
    // user has dragged is not lost. Setting the flag also stops FrameObject from placing the
    // camera afresh.
    if (m_fSceneCameraSet == 0 && document->ActiveCamera() != nullptr && m_pSceneCamera != nullptr) {
        static_cast<void>(document->ActiveCamera()->CopyTo(*m_pSceneCamera));
        m_fSceneCameraSet = 1;
    }
    FrameObject(true);
    return kErrNone;
}

// Does nothing if the sky exists. Both textures are made before either is attached, so on failure
// they can be deleted separately from the sky.
int32_t CPreviewObject::MakeSky()
{
    if (m_pOwnSky != nullptr)
        return kErrNone;
    C3dSky* sky = C3dSky::CreateDefault();
    if (sky == nullptr)
        return kErrMemory;
    C3dTexture* first = C3dTexture::CreateDefault();
    C3dTexture* second = C3dTexture::CreateDefault();
    if (first == nullptr || second == nullptr) {
        delete first;
        delete second;
        DisposeSceneObject(sky);
        return kErrMemory;
    }
    sky->SetTexture(first, 0);
    sky->SetTexture(second, 1);
    m_pOwnSky = sky;
    m_pSkyTexture0 = first;
    m_pSkyTexture1 = second;
    ResetSky(false);
    return kErrNone;
}

// With keepDefaults the sky keeps the cleared flags and black DefaultC set after the first
// SetDefaults; without it a second SetDefaults runs over them. Either way both cloud layers and
// the camera-relative sun are then switched off and the shadow value is set to 0.1.
void CPreviewObject::ResetSky(bool keepDefaults)
{
    if (m_pOwnSky == nullptr)
        return;
    C3dSky& sky = *m_pOwnSky;
    sky.SetDefaults();
    sky.SetFlags(0);
    sky.m_Settings.DefaultC = {0, 0, 0};
    if (!keepDefaults)
        sky.SetDefaults();
    sky.SetFlags(sky.Flags() & ~(C3dSky::kUpperClouds | C3dSky::kLowerClouds | C3dSky::kSunRelativeToCamera));
    sky.m_Settings.ShadowInt = 0.1;
}

// Resizes the shown object itself, not a copy. MakeShape_ places a shape only when it makes it, so
// a cached sample shape stays this small until it is deleted, for example by FreeObjects. Returns
// 1 if nothing is shown.
int32_t CPreviewObject::PlaceForSkyPreview()
{
    if (m_pShown == nullptr)
        return 1;
    m_pShown->SetLinkPosition(C3dVector(0, 0.8, 0), false);
    m_pShown->SetSize(C3dVector(0.4, 0.4, 0.4));
    m_pShown->SetRotation(C3dVector(0, 0, 0));
    SetObject(m_pShown, false);
    UpdateSky();
    return 0;
}

// Goes through UpdateView so that the ray tracer prepares again with the changed ground.
void CPreviewObject::SetGroundHidden(bool hidden)
{
    if (m_pGround != nullptr)
        m_pGround->SetFlags2(kHiddenBit, hidden);
    static_cast<void>(UpdateView(ImageSize()));
}

bool CPreviewObject::IsGroundHidden() const
{
    return m_pGround != nullptr && (m_pGround->Flags2() & kHiddenBit) != 0;
}

// Deletes the sample shapes and the object copy but keeps ground, sun, sky and cameras, so the
// preview can go on with a shape made anew.
void CPreviewObject::FreeObjects()
{
    DropShownLight_();
    // The ground may be wearing a shown object's material; it gets its own back before those
    // objects go.
    if (m_pGround != nullptr && m_pGroundMaterial != nullptr)
        m_pGround->SetMaterial(m_pGroundMaterial);
    {
        const CTableScope hold(m_objects);
        // Cleared before the deletion so that the table does not point at a deleted object. The
        // entry itself stays, ready for SetSecondObject_ to fill.
        if (hold.IsValid() && m_objects.Count() > 1)
            m_objects.Entries()[1] = nullptr;
    }
    for (C3dObject** slot : {&m_pSphere, &m_pCylinder, &m_pCube, &m_pCone, &m_pTerrain, &m_pTorus,
             &m_pPyramid, &m_pDisc, &m_pSquare, &m_pObjectCopy})
        DeleteOwned_(*slot);
    m_pShown = nullptr;
}

// Drawing ------------------------------------------------------------------------------------------

int32_t CPreviewObject::DrawPreview(CCanvas* target, const CiRect& dest, uint32_t budget)
{
    // Nothing is pending once the picture is finished, so calling this again is cheap until
    // something restarts the ray tracer.
    if (m_preview.m_fPending == 0 || m_pImage == nullptr)
        return kErrNone;
    // The raster lives on the stack and m_parm only borrows it, so the pointer is cleared again
    // before the function returns.
    C3dRasterParm raster(m_pImage, m_pImage->TotalArea());
    raster.m_pCanvas = target;
    m_parm.m_pRaster = &raster;
    m_preview.m_env.m_pSky = m_pSky;
    uint32_t flags = C3dEnvParm::kDefaultFlags;
    if (C3dDocument* document = Document_())
        flags = document->EnvParms().m_nFlags;
    // The preview never anti-aliases, dithers or accumulates as a render would; the gamma stays.
    m_preview.m_env.m_nFlags = flags & ~uint32_t(0x7FC00);
    if (m_pSky != nullptr) {
        m_preview.m_env.m_ambientColor = m_pSky->m_Derived.AmbientColorNow;
        m_preview.m_env.m_eAmbientIntensity = m_pSky->m_Derived.AmbientIntensityNow;
        m_preview.m_env.m_eShadowIntensity = m_pSky->m_Derived.ShadowIntensityNow;
    }
    int32_t result = kErrNone;
    // With a budget one slice is rendered and the rest stays pending for the next call. With a
    // budget of 0 passes run until nothing is pending or one returns an error.
    if (budget != 0) {
        result = m_preview.RenderSlice(dest, budget);
    } else {
        do
            result = m_preview.RenderPass(dest, true);
        while (result == kErrNone && m_preview.m_fPending != 0);
    }
    m_parm.m_pRaster = nullptr;
    return result;
}

// Draws the scene into the shared image and, if there is a target, copies it to dest. With a null
// target only the image changes. The object table is the one the drawer was given, so the
// document's scene is drawn after UseDocumentScene.
int32_t CPreviewObject::DrawWireframe(CCanvas* target, const CiRect& dest)
{
    if (m_pDraw == nullptr || m_pImage == nullptr || m_pCamera == nullptr)
        return kErrMemory;
    C3dBaseSpoolTable* table = m_pDraw->m_pObjects != nullptr ? m_pDraw->m_pObjects : &m_objects;
    const CTableScope hold(*table);
    CImNavigator nav(m_pImage, {.changed = true, .write = true});
    if (!hold.IsValid() || !nav.IsValid())
        return kErrMemory;
    m_pDraw->m_pCamera = m_pCamera;
    m_pDraw->SetTarget(&nav);
    const int32_t setup = m_pDraw->SetupView();
    if (setup != 0) {
        // The navigator is local, so the drawer has to let go of it on this way out too.
        m_pDraw->SetTarget(nullptr);
        return setup;
    }
    m_parm.SetCameraMatrix(*m_pCamera);
    m_pDraw->ClearBackground();
    const int32_t drawn = m_pDraw->DrawScene(m_fInteractiveDraw != 0);
    m_pDraw->SetTarget(nullptr);
    if (target != nullptr) {
        if (CArgbSurface* dc = target->DrawingDest()) {
            const CiRect all = m_pImage->TotalArea();
            // Copies only what both sides have room for, without scaling; CiRect takes the height
            // before the width. An image 300 wide and 200 high in a dest 200 wide and 300 high
            // gives a piece of 200 by 200, placed at the top left of dest.
            const CiRect from(
                0, 0, std::min(all.Height(), dest.Height()), std::min(all.Width(), dest.Width()));
            CiRect to = from;
            to.Offset(dest.left, dest.top);
            m_pImage->Blit(dc, from, to);
            target->ReleaseDrawingDest(dc);
        }
    }
    return drawn;
}

// Follows the mouse until the button is released, redrawing the wireframe at each step; the ray
// tracer is updated once, at the end. A plain drag turns the camera, control moves it along z and
// turns its heading, space pans, and option resets it.
int32_t CPreviewObject::DragCamera(const C2iVector& start, CCanvas* target, const CiRect& dest)
{
    CAppl* appl = CAppl::Appl();
    if (appl == nullptr || m_pCamera == nullptr)
        return kErrParam;
    C2iVector point = start;
    if (appl->OptionDown() != 0) {
        if (const int32_t r = ResetCamera(target, dest); r != 0)
            return r;
        // After the reset the rest of the press is waited out, so it is not taken for a drag.
        while (appl->TrackMouseDown(point) != 0) { }
    } else {
        appl->HidePointer();
        while (appl->TrackMouseDown(point) != 0) {
            const int32_t dx = point.x - start.x;
            const int32_t dy = point.y - start.y;
            // The pointer is put back at the start after each reading, so dx and dy are the
            // movement since the last step and not the whole drag. A step of 10 to the side turns
            // the heading by 10 * 0.01 = 0.1.
            MovePointerTo(start.x, start.y);
            if (appl->OptionDown() != 0) {
                if (const int32_t r = ResetCamera(target, dest); r != 0) {
                    // The pointer was hidden before the loop, so each way out from here on has to
                    // show it again.
                    appl->ShowPointer();
                    return r;
                }
                continue;
            }
            C3dCamera& camera = *m_pCamera;
            const bool scene = m_pCamera == m_pSceneCamera;
            if (dx != 0 || dy != 0) {
                if (appl->ControlDown() != 0) {
                    const C3dVector p = CameraPosition(camera);
                    SetCameraPosition(camera, C3dVector(p.x, p.y, p.z + dy * 0.02));
                    MarkFrameStale(camera);
                    camera.AddHeadingAngle(dx * 0.01);
                    camera.UpdateOrientation();
                    // Movements of the scene camera are also added up in the drag members, so that
                    // ApplyDragOffsets_ can repeat them.
                    if (scene)
                        m_dragOffset.z += dy * 0.02;
                } else if (appl->IsKeyDown(kSpaceKey) != 0) {
                    camera.SetPan(camera.PanX() + dx * 0.001, camera.PanY() + dy * 0.001);
                    if (scene) {
                        m_eDragPanX += dx * 0.001;
                        m_eDragPanY += dy * 0.001;
                    }
                } else {
                    camera.AddHeadingAngle(dx * 0.01);
                    camera.AddPitchAngle(dy * 0.01);
                    camera.UpdateOrientation();
                    if (scene) {
                        m_eDragHeading += dx * 0.01;
                        m_eDragPitch += dy * 0.01;
                    }
                }
            }
            if (const int32_t r = DrawWireframe(target, dest); r != 0) {
                appl->ShowPointer();
                return r;
            }
        }
        appl->ShowPointer();
    }
    static_cast<void>(UpdateView(C2iVector(dest.Width(), dest.Height())));
    UpdateSky();
    RestartPreview_();
    return kErrNone;
}

// Does nothing for an unchanged size, so it can be called freely. A width or height of zero or
// less is turned down before the image is touched. Afterwards the drawer's view is set up again
// for the new image area.
int32_t CPreviewObject::Resize(const C2iVector& size)
{
    if (m_pImage == nullptr)
        return kErrParam;
    if (size == ImageSize())
        return kErrNone;
    if (size.x <= 0 || size.y <= 0 || !m_pImage->Resize(uint32_t(size.x), uint32_t(size.y), 0))
        return kErrMemory;
    if (m_pDraw != nullptr && m_pCamera != nullptr) {
        CImNavigator nav(m_pImage);
        if (!nav.IsValid())
            return kErrMemory;
        m_pDraw->m_pCamera = m_pCamera;
        m_pDraw->SetTarget(&nav);
        static_cast<void>(m_pDraw->SetupView());
        m_pDraw->SetTarget(nullptr);
    }
    return m_preview.Prepare(size);
}

// Renders into the image without a canvas, then has the element redrawn, even when the pass ended
// in an error. The rectangle takes the height before the width.
int32_t CPreviewObject::PaintPass(CElement* shown, const C2iVector& size, uint32_t budget)
{
    if (m_preview.m_fPending == 0)
        return kErrNone;
    const int32_t r = DrawPreview(nullptr, CiRect(0, 0, size.y, size.x), budget);
    if (shown != nullptr)
        static_cast<void>(shown->Invalidated(0));
    return r;
}

// Runs passes until nothing is pending. A cancelled pass does not end the loop, it is simply
// followed by the next; any other error is returned.
int32_t CPreviewObject::PaintToEnd(CElement* shown, const C2iVector& size)
{
    while (m_preview.m_fPending != 0)
        if (const int32_t r = PaintPass(shown, size, 0); r != kErrNone && r != kErrCancelled)
            return r;
    return kErrNone;
}

// The code "nrmq" switches antialiasing on and starts at step 1; any other code switches it off
// and starts at step 4.
void CPreviewObject::SetQuality(uint32_t code)
{
    const bool normal = code == FourCharCode("nrmq");
    m_preview.m_fAntialias = normal ? 1 : 0;
    m_preview.m_nStartStep = normal ? 1 : 4;
}

// Handles the quality and scene commands and keeps the caller's two settings up to date. The
// choice is applied even if it is already in force; the result only tells whether the setting
// changed. Other commands return false and change nothing.
bool CPreviewObject::TakeOptionChoice(uint32_t command, uint32_t& quality, int32_t& scene, double time)
{
    if (command == FourCharCode("prvq") || command == FourCharCode("nrmq")) {
        const bool changed = command != quality;
        quality = command;
        SetQuality(command);
        return changed;
    }
    if (command == FourCharCode("rntr")) {
        const bool changed = scene == 1;
        scene = 0;
        static_cast<void>(BuildScene(false));
        return changed;
    }
    if (command == FourCharCode("rscn")) {
        const bool changed = scene == 0;
        scene = 1;
        static_cast<void>(UseDocumentScene(false));
        bool moved = false;
        // The document's objects have to be brought to the preview's time once they are in use.
        // The sky is left out, and whether anything moved is not passed on.
        static_cast<void>(SetTime(time, moved, false));
        return changed;
    }
    return false;
}

// Moves sun, sky and objects to the given time. changed is only ever set to true here, never to
// false, so the caller has to start it off.
int32_t CPreviewObject::SetTime(double time, bool& changed, bool updateSky)
{
    if (updateSky) {
        bool sunChanged = false;
        bool skyChanged = false;
        if (m_pSun != nullptr)
            static_cast<void>(m_pSun->EvaluateAt(time, sunChanged, -1));
        if (m_pSky != nullptr)
            static_cast<void>(m_pSky->EvaluateAt(time, skyChanged, -1));
        if (sunChanged || skyChanged) {
            UpdateSky();
            changed = true;
        }
    }
    // Takes the table the wireframe drawer uses, so the document's objects are moved after
    // UseDocumentScene and the preview's own otherwise.
    C3dBaseSpoolTable* table
        = m_pDraw != nullptr && m_pDraw->m_pObjects != nullptr ? m_pDraw->m_pObjects : &m_objects;
    const CTableScope hold(*table);
    if (!hold.IsValid())
        return kErrMemory;
    bool objectsChanged = false;
    bool tracking = false;
    for (uint32_t i = 0; i < table->Count(); ++i) {
        auto* object = dynamic_cast<C3dObject*>(table->Entries()[i]);
        if (object == nullptr)
            continue;
        bool one = false;
        static_cast<void>(object->EvaluateAt(time, one, -1));
        objectsChanged = objectsChanged || one;
        tracking = tracking || object->TrackObject() != nullptr;
    }
    // A second pass, because an object may track one that comes later in the table; by now all of
    // them have been evaluated for this time.
    if (tracking)
        for (uint32_t i = 0; i < table->Count(); ++i) {
            auto* object = dynamic_cast<C3dObject*>(table->Entries()[i]);
            if (object != nullptr && object->TrackObject() != nullptr) {
                static_cast<void>(object->UpdateTracking());
                Notify(*object);
            }
        }
    // The ray tracer prepares again only if an object reported a change, so a still scene keeps
    // its picture.
    if (objectsChanged) {
        static_cast<void>(m_preview.Prepare(ImageSize()));
        changed = true;
    }
    return kErrNone;
}
