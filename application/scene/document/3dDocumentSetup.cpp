// The document's standard cameras, sky and sun, automatic keys for the whole scene, the render
// defaults, the one-time initialisation and the set-up around each render.
#include "application/scene/document/3dDocument.h"

#include "application/materials/material/3dMaterial.h"
#include "application/math/34Matrix.h"
#include "application/math/3dVector.h"
#include "application/objects/camera/3dCamera.h"
#include "application/objects/lights/3dSunLight.h"
#include "application/objects/primitives/CreateSunLight.h"
#include "application/render/sky/3dSky.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/scene/objects/3dGroup.h"
#include "application/scene/objects/3dObject.h"
#include "application/scene/storage/SceneFactories.h"
#include "application/terrain/heightfield/3dHeightField.h"
#include "framework/foundation/2Vector.h"
#include "framework/foundation/2iVector.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/spool/Holder.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/windowing/application/PointerGuards.h"

#include <stdexcept>

namespace {

// The result is null while no application object exists. Initialize tests for that before it
// creates the image, while the settings and the object system are created with whatever comes
// back.
CSpoolSys* ApplicationSpool()
{
    return CApplCore::appl_ != nullptr ? CApplCore::appl_->SpoolEnv() : nullptr;
}

// The program's value of pi, from which the standard cameras' angles derive.
constexpr double kPi = 3.1415926535892;
constexpr double kHalfPi = 1.5707963267946;
constexpr double kThreeQuarterPi = 2.3561944901919;
constexpr double kQuarterPi = 0.7853981633973;

// The six orthogonal cameras: 3.1415 / 18 as the program has it, not pi / 18.
constexpr double kFlatFieldOfView = 0.17452777777777778;
constexpr double kFlatViewScale = 5200000;
// Fields of view are in radians: this one is about 40 degrees, the director's about 60 and the
// orthogonal cameras' about 10.
constexpr double kPerspectiveFieldOfView = 0.6981315612792969;
constexpr double kDirectorFieldOfView = 1.0471973419189453;

// SetupSky keys an inclusive channel range, so it passes this count less one: channels 0 to 55.
constexpr uint32_t kSkyChannels = 56;

// Sun light state bits.
constexpr uint32_t kSunFlags2 = 0x100 | 0x400 | 0x1 | 0x400000;
constexpr uint32_t kSunFlags = C3dObject::kHidden;

// The orthogonal cameras' flag changes.
constexpr uint32_t kFlatSet2 = 0x1 | 0x400000 | 0x8000;
constexpr uint32_t kFlatClear2 = 0x4000 | 0x10000;
// The perspective and director cameras' second word after it was cleared.
constexpr uint32_t kViewSet2 = 0x1 | 0x400000 | 0x4000;
// Terrains hidden from the render or outside the scene bounds keep their cell grids.
constexpr uint32_t kTerrainSkipped = 0x1 | 0x400000;
constexpr uint32_t kPerspectiveSet = 0x10000 | 0x40 | 0x8000000 | 0x100000 | 0x80000000;
constexpr uint32_t kDirectorSet = 0x4 | 0x2000 | 0x20000 | 0x8000000 | 0x80000000;

// Sky flag of a render through an orthogonal camera.
constexpr uint32_t kSkyOrthogonalView = C3dSky::kNoHazeForView;
// Area-light samples per side of every document render.
constexpr int32_t kRenderShadowSamples = 8;

// One row of the orthogonal camera table, with angles in radians. Position and angles belong
// together: the left camera stands at x = -500 with heading pi/2, the right one at x = 500 with
// heading -pi/2, so each turns back toward the middle of the scene. Changing one without the other
// makes the camera look elsewhere.
struct SFlatCamera {
    const char* name;
    C3dVector link;
    double pitch;
    double heading;
};

// Indexes 1 to 6.
const SFlatCamera kFlatCameras[] = {
    {"top", {0, 500, 0}, kHalfPi, 0},
    {"right", {500, 1, 0}, 0, -kHalfPi},
    {"front", {0, 1, -500}, 0, 0},
    {"left", {-500, 1, 0}, 0, kHalfPi},
    {"back", {0, 1, 500}, 0, kPi},
    {"bottom", {0, -500, 0}, -kHalfPi, 0},
};

// Every view value is written, including the neutral aspect factor and pan, so nothing from
// earlier panning or zooming outlives a reset. The screen argument serves both zoom axes: 0.5 for
// the orthogonal cameras, 1.0 for the other two.
void SetViewValues(C3dCamera& camera, double fieldOfView, double scale, double screen)
{
    camera.SetFieldOfView(fieldOfView);
    camera.SetViewScale(scale);
    camera.SetAspectFactor(1.0);
    camera.SetPan(0, 0);
    camera.SetZoom(screen, screen);
}

// The grazing and facing terms of every material of table's objects, refreshed before the render
// workers read the materials; 9 when the table cannot be held.
int32_t RefreshDerivedTerms(C3dBaseSpoolTable& table)
{
    // The table's storage may be out in the spool file, so the entries are read only under this
    // hold, which lasts until the function returns.
    const CHolder hold(&table);
    if (!hold.IsHeld())
        return kErrMemory;
    // The cast passes over null entries and elements of other classes. A material shared by
    // several objects is simply updated once for each of them.
    for (uint32_t i = 0; i < table.Count(); ++i)
        if (auto* object = dynamic_cast<C3dObject*>(table.Entries()[i]); object != nullptr)
            if (C3dMaterial* material = object->Material())
                material->UpdateDerivedTerms();
    return kErrNone;
}

} // namespace

CSuCreation C3dDocument::SettingsCreation_()
{
    return CSuCreation(ApplicationSpool(), 0);
}

// With automatic keys off, the function returns before it writes to changed, so the caller must
// have initialised it. Otherwise the sky is keyed first and the object table after it, and the
// first error ends the walk. Keys added up to then stay, and changed reports them even when an
// error code is returned.
int32_t C3dDocument::AutoKeyScene(bool& changed)
{
    if (!m_clock.AutoKey())
        return kErrNone;
    // The time is read once, so that the sky and every element get their keys at the same moment.
    const double time = m_clock.CurrentScaledTime();
    changed = false;
    if (m_pSky != nullptr) {
        bool keyed = false;
        const int32_t code = m_pSky->AddKeysDeep(time, keyed, true);
        changed = changed || keyed;
        if (code != kErrNone)
            return code;
    }
    CHolder hold(&m_objectTable);
    if (!hold.IsHeld())
        return kErrMemory;
    for (uint32_t i = 0; i < m_objectTable.Count(); ++i) {
        auto* element = dynamic_cast<C3dAnimBase*>(m_objectTable.Entries()[i]);
        if (element == nullptr)
            continue;
        bool keyed = false;
        const int32_t code = element->AddKeysDeep(time, keyed, true);
        // The flag is merged before the code is tested, otherwise keys added by an element that
        // then failed would go unreported.
        changed = changed || keyed;
        if (code != kErrNone)
            return code;
    }
    return kErrNone;
}

int32_t C3dDocument::SetupSky()
{
    if (m_pSky == nullptr)
        return kErrNone;
    m_pSky->SetDefaults();
    m_pSky->SetName(kSkyName);
    if (m_clock.AutoKey()) {
        // The duration is extended before the keys are added. The result of the keying is dropped:
        // a sky without keys still counts as set up.
        m_clock.ExtendDurationToCurrentTime();
        bool changed = false;
        static_cast<void>(m_pSky->AddKeysInRange(0, changed, 0, kSkyChannels - 1));
    }
    return kErrNone;
}

// The sun is created in the document's own system and remembered in m_pSun. If creation reports
// success but yields no light, the function also reports success and m_pSun keeps its previous
// value.
int32_t C3dDocument::CreateSun()
{
    C3dSunLight* sun = nullptr;
    if (const int32_t code = CreateSunLight(sun, m_pSystem); code != kErrNone)
        return code;
    if (sun == nullptr)
        return kErrNone;
    m_pSun = sun;
    sun->SetDefaults();
    sun->m_Intensity = 1.0;
    sun->m_DiscColor = C3dColor {1, 1, 1};
    sun->m_HaloColor = C3dColor {1, 1, 1};
    // The direction is given in convenient numbers and then brought to unit length: (40, 30, -20)
    // is about 53.85 long, which gives roughly (0.743, 0.557, -0.371).
    C3dVector toSun(40, 30, -20);
    toSun.Normalize();
    sun->m_SunVector = toSun;
    // Both flag words are emptied after SetDefaults, so that the sun's state comes from the two
    // constants alone and not from default bits.
    sun->ClearFlags();
    sun->ClearFlags2();
    sun->SetFlags2(kSunFlags2, true);
    sun->SetFlags(kSunFlags, true);
    sun->Placement().Reset();
    sun->SetLinkPosition(C3dVector(0, 0, 0), false);
    sun->SetName(kSunName);
    if (m_clock.AutoKey()) {
        m_clock.ExtendDurationToCurrentTime();
        bool changed = false;
        // Only the direction and the two colours get a key at time 0; the intensity set above
        // stays unkeyed. A key that fails does not fail the creation.
        for (const int32_t track :
            {C3dSunLight::kChannelSunVector, C3dSunLight::kChannelDiscColor, C3dSunLight::kChannelHaloColor})
            static_cast<void>(sun->AddKey(0, changed, track));
    }
    return kErrNone;
}

// The output pointer is overwritten even on failure, so callers must test the code before using
// it. A null name leaves the camera with the name it was created with. Storing the camera is left
// to the caller.
int32_t C3dDocument::CreateCamera(C3dCamera*& camera, const char* name, C3dBaseSys* system)
{
    C3dBase* made = nullptr;
    const int32_t code = CreateSceneElement<C3dCamera>(made, system);
    camera = static_cast<C3dCamera*>(made);
    if (code != kErrNone)
        return code;
    if (name != nullptr)
        camera->SetName(name);
    return kErrNone;
}

// One index runs over both camera arrays: the standard cameras come first, and index
// kStandardCameras is slot 0 of the dot cameras. A slot is written only after creation succeeded,
// so a failure leaves its old pointer. The camera is not posed here; ResetCamera does that for the
// standard ones.
int32_t C3dDocument::CreateViewCamera(uint32_t index, C3dBaseSys* system)
{
    if (index >= kViewCameras)
        return kErrParam;
    const bool standard = index < kStandardCameras;
    const char* name = standard ? kStandardCameraNames[index] : kDotCameraNames[index - kStandardCameras];
    C3dCamera* camera = nullptr;
    if (const int32_t code = CreateCamera(camera, name, system); code != kErrNone)
        return code;
    if (standard)
        m_standardCameras[index] = camera;
    else
        m_dotCameras[index - kStandardCameras] = camera;
    return kErrNone;
}

// Puts a standard camera back to its built-in name, pose, flags and view values. Indexes 1 to 6
// read the orthogonal table, so index 1 takes row 0, "top"; of the others, kPerspective gets the
// perspective pose and the rest the director's. The result is 1 when the slot holds no camera.
int32_t C3dDocument::ResetCamera(uint32_t index)
{
    C3dCamera* camera = StandardCamera(index);
    if (camera == nullptr)
        return 1;
    CTransformation& placement = camera->Placement();
    // Only the rotation is replaced: the components are brought up to date before the write, and
    // the matrix is updated after it so that it includes the new rotation.
    placement.UpdateOwnComps();
    placement.OwnComps().rotation = C3dQuaternion();
    placement.UpdateOwnMatrix();
    camera->SetBank(0);
    if (index >= 1 && index <= 6) {
        const SFlatCamera& flat = kFlatCameras[index - 1];
        camera->SetName(flat.name);
        camera->SetLinkPosition(flat.link, false);
        camera->SetOrientationAngles(flat.pitch, flat.heading);
        camera->UpdateOrientation();
        // Here single bits are set and cleared and the rest of both flag words is kept, whereas
        // the branch below empties the words first.
        camera->SetFlags(C3dObject::kHidden, true);
        camera->SetFlags2(kFlatSet2, true);
        camera->SetFlags2(kFlatClear2, false);
        SetViewValues(*camera, kFlatFieldOfView, kFlatViewScale, 0.5);
    } else {
        const bool perspective = index == kPerspective;
        camera->SetName(kStandardCameraNames[index]);
        placement.Reset();
        if (perspective) {
            placement.SetOffsetTranslation(C3dVector(-15, 2, 15));
            placement.SetOwnTranslation(C3dVector(0, 0, 0));
        } else {
            placement.SetOwnTranslation(C3dVector(0, 3, -14.142097473144531));
        }
        placement.UpdateOwnComps();
        placement.UpdateOffsetComps();
        camera->SetOrientationAngles(0, perspective ? kThreeQuarterPi : -kQuarterPi);
        camera->UpdateOrientation();
        camera->ClearFlags();
        camera->ClearFlags2();
        if (perspective) {
            camera->SetFlags(kPerspectiveSet, true);
            camera->SetFlags(0x20000, false);
        } else {
            camera->SetFlags(kDirectorSet, true);
        }
        camera->SetFlags2(kViewSet2, true);
        camera->SetFlags2(0x8000 | 0x10000, false);
        SetViewValues(*camera, perspective ? kPerspectiveFieldOfView : kDirectorFieldOfView, 1.0, 1.0);
    }
    // The notice comes last, when name, pose, flags and view values are all final.
    camera->Notify(C3dObject::kNoticePlacement);
    return kErrNone;
}

int32_t C3dDocument::RebuildTerrainGrids()
{
    for (uint32_t i = 0; i < m_objectTable.Count(); ++i) {
        auto* object = static_cast<C3dObject*>(m_objectTable.Entries()[i]);
        // The tag is compared exactly, so an object with any other class tag is passed over, even
        // if it is related to a height field.
        if (object == nullptr || object->ClassTag() != C3dHeightField::kClassPlain
            || (object->Flags2() & kTerrainSkipped) != 0)
            continue;
        auto& terrain = static_cast<C3dHeightField&>(*object);
        // The hold belongs to one turn of the loop, so each terrain is released before the next is
        // held.
        C3dHeightField::CMemHolder hold(terrain);
        if (!hold.IsHeld())
            return kErrMemory;
        if (const int32_t code = terrain.RebuildCellGrid(true, terrain.m_ClipMin, terrain.m_ClipMax);
            code != kErrNone)
            return code;
    }
    return kErrNone;
}

// Copies the active camera's frame, focal distance, window, pan and flags into the view grid,
// which the raytracer reads through the pointer set in ResetRenderSettings. The result is 1
// without an active camera, and the grid then stays as it was.
int32_t C3dDocument::UpdateViewFromCamera()
{
    C3dCamera* camera = m_pActiveCamera;
    if (camera == nullptr)
        return 1;
    C3dVector position;
    camera->WorldPosition(position);
    const double scale = camera->ViewScale();
    // The frame is computed at scale 1 and the camera's own scale is put back straight afterwards.
    // A return added between the two calls would leave the camera changed.
    camera->SetViewScale(1.0);
    const SDocSettingsData& settings = m_docSettings.Data();
    const C2iVector size(settings.renderSize[0], settings.renderSize[1]);
    C3dVector eye;
    C3dVector right;
    C3dVector up;
    C3dVector forward;
    double focal = 0;
    C2Vector window;
    C2Vector pan;
    camera->ComputeViewFrame(eye, right, up, forward, focal, window, pan, size);
    camera->SetViewScale(scale);
    // Rows 0 to 2 hold the right, up and forward axes. Row 3 takes the camera's world position
    // read earlier, not the eye point that ComputeViewFrame delivers.
    C34Matrix& frame = m_viewGrid.m_planeFrame;
    SetMatrixRow(frame, 0, right);
    SetMatrixRow(frame, 1, up);
    SetMatrixRow(frame, 2, forward);
    SetMatrixRow(frame, 3, position);
    m_viewGrid.m_ePlaneDistance = focal;
    m_viewGrid.m_fScaleX = window.x;
    m_viewGrid.m_fScaleY = window.y;
    m_viewGrid.m_fOffsetX = pan.x;
    m_viewGrid.m_fOffsetY = pan.y;
    m_viewGrid.m_nFlags = camera->Flags2();
    // An image without height counts as square, as the view frame takes it.
    const double aspect = size.y != 0 ? double(size.x) / double(size.y) : 1.0;
    // For example, a 640 by 480 image gives 1.333, multiplied by the camera's aspect factor, which
    // is 1.0 after a reset.
    m_viewGrid.m_ePanoramaScale = aspect * camera->AspectFactor();
    return kErrNone;
}

// The raytracer receives pointers to members of this document, so it must not be used beyond the
// document's life. Quality 1 makes PrepareRender choose a single sample; the counts 4 and 8 matter
// only at qualities 2 and 4.
void C3dDocument::ResetRenderSettings()
{
    m_raytrace.MarkChanged();
    m_envParm.m_nFlags = kDefaultModeWord;
    m_raytrace.m_nQuality = 1;
    m_raytrace.m_nAccelLevel = 1;
    m_raytrace.m_nGoodSamples = 4;
    m_raytrace.m_nBestSamples = 8;
    m_raytrace.m_pEnv = &m_envParm;
    m_raytrace.m_pViewgrid = &m_viewGrid;
}

void C3dDocument::Initialize()
{
    C3dBaseSys* system = CreateObjectSystem(C3dBaseSysCreation(ApplicationSpool()));
    // The scene is cleared while its old system still exists, because elements such as the sun
    // were created in that system.
    if (m_pSystem != nullptr) {
        ClearScene();
        delete m_pSystem;
    }
    m_pSystem = system;
    MakeCurrent();
    ResetRenderSettings();
    m_raytrace.m_pObjects = &m_objectTable;
    m_raytrace.m_pLights = &m_lightTable;

    CSpoolSys* spool = ApplicationSpool();
    CImage* image = nullptr;
    // A missing image does not fail the initialisation: an invalid one is deleted, and the
    // document carries on with a null image and a render size of 0 by 0.
    if (spool != nullptr
        && PoolCreate(image, CImCreation(spool, kInitialImageWidth, kInitialImageHeight), CImParms())
            == kErrNone
        && !image->IsValid()) {
        delete image;
        image = nullptr;
    }
    SetRenderImage(image);
    // The settings describe the image the document renders into.
    SDocSettingsData& settings = m_docSettings.Data();
    settings.renderSize[0] = image != nullptr ? kInitialImageWidth : 0;
    settings.renderSize[1] = image != nullptr ? kInitialImageHeight : 0;

    m_selection.SetObjectTable(&m_objectTable);
    m_selection.SetSelectedList(&m_selectedList);
    // A table whose storage went out to the spool file comes back on a hold.
    if (m_pSystem == nullptr || !CHolder(&m_objectTable).IsHeld() || !m_objectTable.IsValid()
        || !m_selectedList.IsValid() || m_selection.Selector().SetObjectTable(&m_objectTable) != kErrNone)
        throw std::runtime_error(kInitializationFailed);
}

// Brings everything a render reads up to date, in order: view, inverse matrices, materials,
// bounds, accelerator, lights, sampling and sky. After success the caller owes a call to
// EndRender. Failures after the accelerator was saved call it themselves; earlier ones have
// nothing to restore.
int32_t C3dDocument::PrepareRender()
{
    if (const int32_t code = UpdateViewFromCamera(); code != kErrNone)
        return code;
    // The active camera can be dereferenced here because UpdateViewFromCamera has already returned
    // an error for a null one.
    m_raytrace.SetCameraMatrix(*m_pActiveCamera);
    if (const int32_t code = m_objectTable.UpdateInverseMatrices(); code != kErrNone)
        return code;
    if (const int32_t code = RefreshDerivedTerms(m_objectTable); code != kErrNone)
        return code;
    CPointerBusy busy;
    if (!MarkBooleanGroups(m_objectTable) || !m_raytrace.UpdateSceneBounds(true))
        return kErrMemory;
    // A second preparation without EndRender keeps the accelerator saved by the first.
    if (!m_renderPrepared)
        m_pSavedAccel = m_raytrace.m_pAccel;
    m_renderPrepared = true;
    if ((m_envParm.m_nFlags & kModeBuildAccelerator) != 0) {
        const int32_t quality = m_raytrace.m_nAccelLevel;
        if (m_optimizerCode == kOptimizerBsp) {
            // Indexed by the acceleration level: level 1 gives leaf size 3 and depth 8, while
            // level 0 pairs the largest leaf size with depth 0. A level outside 0 to 2 leaves the
            // optimizer's present limits.
            static constexpr uint32_t kLeafSizes[] = {0xFFFFFFFF, 3, 5};
            static constexpr uint32_t kDepths[] = {0, 8, 10};
            if (quality >= 0 && quality <= 2) {
                m_bspOptimizer.m_nLeafSize = kLeafSizes[quality];
                m_bspOptimizer.m_nMaxDepth = kDepths[quality];
            }
            m_raytrace.m_pAccel = &m_bspOptimizer;
        } else if (m_optimizerCode == kOptimizerGrid) {
            // The same count is used on all three axes, so level 1 makes 20 x 20 x 20 = 8000 cells
            // and level 2 makes 64000.
            static constexpr int32_t kCells[] = {1, 20, 40};
            if (quality >= 0 && quality <= 2)
                m_gridOptimizer.m_cells = {kCells[quality], kCells[quality], kCells[quality]};
            m_raytrace.m_pAccel = &m_gridOptimizer;
        }
        if (!m_raytrace.RebuildAccelerator()) {
            // This puts the saved accelerator back before the error is reported, so a failed build
            // does not stay in use.
            static_cast<void>(EndRender());
            return kErrMemory;
        }
    }
    // Materials may have changed since the accelerator was built; a table that cannot be held
    // leaves light rays searching for the nearest hit.
    m_raytrace.UpdateLightRayStops();
    // The passes light the scene from the prepared list of lights.
    if (!m_raytrace.PrepareLights()) {
        static_cast<void>(EndRender());
        return kErrMemory;
    }
    // A count changed since the document was read must not reach the sampler unchecked.
    m_raytrace.ClampSampleCounts();
    // The counts were clamped just above, so qualities 2 and 4 copy values already in range. An
    // unknown quality keeps the mode and count of the previous render.
    switch (m_raytrace.m_nQuality) {
    case 0:
        m_raytrace.m_nSamplingMode = 1;
        m_raytrace.m_nSampleCount = 1;
        break;
    case 1:
        m_raytrace.m_nSamplingMode = 0;
        m_raytrace.m_nSampleCount = 1;
        break;
    case 2:
        m_raytrace.m_nSamplingMode = 5;
        m_raytrace.m_nSampleCount = m_raytrace.m_nGoodSamples;
        break;
    case 3:
        m_raytrace.m_nSamplingMode = 8;
        m_raytrace.m_nSampleCount = 1;
        break;
    case 4:
        m_raytrace.m_nSamplingMode = 6;
        m_raytrace.m_nSampleCount = m_raytrace.m_nBestSamples;
        // The offsets and the order are prepared after the mode and sample count have been set for
        // this quality.
        m_raytrace.BuildSampleOffsets();
        m_raytrace.InitSampleOrder();
        break;
    default:
        break;
    }
    m_raytrace.m_nShadowSamples = kRenderShadowSamples;
    m_envParm.m_pSky = m_pSky;
    if (m_pSky != nullptr) {
        bool orthogonal = false;
        for (uint32_t i = 1; i <= 6; ++i)
            orthogonal = orthogonal || m_pActiveCamera == m_standardCameras[i];
        // The flag is written both ways, so that going from an orthogonal camera back to another
        // one removes it again.
        m_pSky->m_Flags
            = orthogonal ? m_pSky->m_Flags | kSkyOrthogonalView : m_pSky->m_Flags & ~kSkyOrthogonalView;
        // A star field that cannot be built now is tried again next time; the render goes on.
        static_cast<void>(m_pSky->Update(&m_lightTable, &m_raytrace.m_view));
        // These values are copied after the sky's update, so that the environment gets this
        // render's state. Without a sky, the ambient and shadow values already in the environment
        // stay.
        m_envParm.m_ambientColor = m_pSky->m_Derived.AmbientColorNow;
        m_envParm.m_eAmbientIntensity = m_pSky->m_Derived.AmbientIntensityNow;
        m_envParm.m_eShadowIntensity = m_pSky->m_Derived.ShadowIntensityNow;
    }
    return kErrNone;
}

// Only the accelerator pointer is restored; sampling and environment values stay as the render
// left them. The flag makes a second call, or one without a preparation, do nothing.
int32_t C3dDocument::EndRender()
{
    if (m_renderPrepared) {
        m_raytrace.m_pAccel = m_pSavedAccel;
        m_renderPrepared = false;
    }
    return kErrNone;
}
