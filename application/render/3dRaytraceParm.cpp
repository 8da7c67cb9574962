/*
 * Readies the data one render reads while its workers trace: view matrices, sub-pixel sample
 * patterns, object ids, the light list, bounds, the acceleration structure and the stack of
 * objects around the eye. Much of it starts from ObjectsOf, which copies the object table into a
 * plain list while the table is held. The order of calls matters: SetCameraMatrix comes before
 * UpdateSceneBounds with a view, PrepareLights before PrepareTerrainTables, and NoObjectAccepts
 * before SetCameraRayMedium. The const sampling methods run per ray and take their random draws
 * and shuffled order from the calling worker, so they change nothing shared.
 */
#include "application/render/3dRaytraceParm.h"

#include "application/materials/material/3dMaterial.h"
#include "application/objects/lights/3dLight.h"
#include "application/objects/lights/3dSunLight.h"
#include "application/render/3dEnvParm.h"
#include "application/render/3dRay.h"
#include "application/render/3dViewgrid.h"
#include "application/render/HitTable.h"
#include "application/render/RenderWorker.h"
#include "application/render/accel/BSPTreeOptimizer.h"
#include "application/render/accel/GridOptimizer.h"
#include "application/render/accel/NullOptimizer.h"
#include "application/render/sky/3dAerialPerspective.h"
#include "application/scene/elements/3dBaseSpoolTable.h"
#include "application/scene/objects/3dObject.h"
#include "application/terrain/blob/3dBlob.h"
#include "application/terrain/heightfield/3dHeightField.h"
#include "framework/foundation/ByteFlip.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/Rand15.h"
#include "framework/foundation/ResultCodes.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <new>
#include <thread>
#include <vector>

namespace {

constexpr double kRandScale = 3.051850947599719e-05; // 1 / 32767
constexpr double kDegrees = 0.01745329251994;
constexpr double kTwoPi = 6.283185307179586;

// Maps a draw to 0 .. 1 with both ends included: 0 gives 0, and 32767 gives 1 up to rounding.
double Unit(CRand15& random)
{
    return random.Next() * kRandScale;
}

// The scene objects of table, read while it is held; false when it cannot be held.
bool ObjectsOf(C3dObjectSpoolTable* table, std::vector<C3dObject*>& out)
{
    out.clear();
    // No table counts as a scene without objects, not as a failure.
    if (table == nullptr)
        return true;
    if (!table->Hold())
        return false;
    bool ok = true;
    // An exception must not leave this function while the table is held, so running out of memory
    // becomes a false result and Release below still runs. The list may then be partly filled, and
    // callers drop it.
    try {
        out.reserve(table->Count());
        for (uint32_t i = 0; i < table->Count(); ++i)
            if (auto* object = dynamic_cast<C3dObject*>(table->Entries()[i]))
                out.push_back(object);
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    table->Release();
    return ok;
}

// Whether every object a light ray can meet stops it: light rays pass the lights, and the
// accelerators leave out what they do not admit.
bool LightRaysStopAtFirstHit(const std::vector<C3dObject*>& objects)
{
    // One admitted object that lets light through is enough for false. An empty list gives true,
    // since no hit is possible.
    for (C3dObject* object : objects)
        if (object->FamilyTag() != C3dObject::kFamLight && CAbstractOptimizer::Admits(*object)
            && !object->StopsLightRays())
            return false;
    return true;
}

// Whether no object a light ray can meet, lights apart, has a volume material.
bool LightRaysMeetNoVolume(const std::vector<C3dObject*>& objects)
{
    for (C3dObject* object : objects) {
        const C3dMaterial* material = object->Material();
        if (object->FamilyTag() != C3dObject::kFamLight && CAbstractOptimizer::Admits(*object)
            && material != nullptr && (material->Flags() & C3dMaterial::kFlagVolumeKinds) != 0)
            return false;
    }
    // The blob prototype's material is tested apart from the list, so a volume material there
    // gives false even when no listed object has one.
    const C3dBlob* blob = C3dBlob::Prototype();
    return blob == nullptr || blob->Material() == nullptr
        || (blob->Material()->Flags() & C3dMaterial::kFlagVolumeKinds) == 0;
}

} // namespace

C3dRaytraceParm::C3dRaytraceParm(
    int32_t samplingMode, int32_t sampleCount, int32_t maxDepth, uint32_t accelKind)
    : m_nSamplingMode(samplingMode)
    , m_nSampleCount(sampleCount)
    , m_nMaxDepth(maxDepth)
    , m_nAccelKind(accelKind)
{
    // Both pattern tables depend on the mode and count set above. They are not refreshed when
    // those fields change later, so a new mode 6 count needs both calls again.
    BuildSampleOffsets();
    InitSampleOrder();
    MarkChanged();
    // Readiness rests on the inside stack alone. The accelerator does not exist yet and reports
    // its own failure from RebuildAccelerator.
    m_fReady = m_insideStack.IsValid() ? 1 : 0;
}

C3dRaytraceParm::~C3dRaytraceParm()
{
    // The pointer is still null when no rebuild ever made an accelerator, and delete accepts that.
    delete m_pAccel;
}

void C3dRaytraceParm::SetCameraMatrix(C3dObject& camera)
{
    CTransformation& placement = camera.Placement();
    // Taken as a copy before Invalidate, so the product below uses the link matrix as it stood
    // before that call.
    const C34Matrix link = placement.LinkMatrix();
    placement.Invalidate();
    Matrix34Multiply(placement.OwnMatrix(), link, m_view);
    m_invView = m_view.Inverse();
}

void C3dRaytraceParm::ComputeScreenPlane(C3dVector& corner, C3dVector& eye) const
{
    // Without a view grid both outputs keep the values the caller gave them.
    if (m_pViewgrid == nullptr)
        return;
    C3dVector r = m_pViewgrid->Row(0);
    C3dVector u = m_pViewgrid->Row(1);
    // The rows are brought to unit length so that the plane's size comes from m_fScaleX and
    // m_fScaleY alone, whatever scale the rows carry.
    r.Normalize();
    u.Normalize();
    const C3dVector t = m_pViewgrid->Row(3);
    const C3dVector cross(r.y * u.z - r.z * u.y, r.z * u.x - r.x * u.z, r.x * u.y - r.y * u.x);
    // The eye lies behind the plane's centre t, against the cross product of the two axes. With r
    // = (1,0,0), u = (0,1,0), t at the origin, distance 2 and scales 4 and 3, the cross product is
    // (0,0,1), the eye (0,0,-2) and the corner (-2,1.5,0).
    eye = VectorDifference(t, cross.MulScalar(m_pViewgrid->m_ePlaneDistance));
    corner = C3dVector::Add(VectorDifference(t, r.MulScalar(m_pViewgrid->m_fScaleX / 2.0)),
        u.MulScalar(m_pViewgrid->m_fScaleY / 2.0));
}

uint32_t C3dRaytraceParm::SamplesPerPixel() const
{
    // For the grid modes the count is a side length, so 3 means 9 samples, while mode 2 takes it
    // as the number of samples itself. The results for modes 3, 4, 5 and 6 match the range of i
    // that SampleOffset accepts for them.
    const int32_t n = m_nSampleCount;
    switch (m_nSamplingMode) {
    case 0:
    case 1:
    case 8:
        return 1;
    case 2:
        return uint32_t(std::max(n, 0));
    case 3:
    case 5:
        return n > 0 ? uint32_t(n) * uint32_t(n) : 0;
    case 6:
        // A side outside 1 .. 16 has no pattern table, so the mode then yields no samples at all.
        return PatternBuilt_() ? uint32_t(n * n) : 0;
    case 4:
        return 6;
    case 7:
        return 4;
    default:
        return 0;
    }
}

bool C3dRaytraceParm::PatternBuilt_() const
{
    // Guards the fixed tables of 256 entries: a side of 16 fills them exactly, and 17 would need
    // 289.
    return m_nSamplingMode == 6 && m_nSampleCount >= 1 && m_nSampleCount <= kMaxPatternSide;
}

void C3dRaytraceParm::SampleOffset(
    CRenderWorker& worker, double& dx, double& dy, int32_t& index, int32_t i) const
{
    const int32_t n = m_nSampleCount;
    CRand15& random = worker.m_random;
    // Modes without a case here, 7 among them, leave dx, dy and index as the caller passed them.
    // Index is written in mode 6 only.
    switch (m_nSamplingMode) {
    case 0:
        dx = dy = 0;
        break;
    case 1:
        dx = dy = 0.5;
        break;
    case 2:
        dx = Unit(random);
        dy = Unit(random);
        break;
    case 3:
    case 5:
        if (n <= 0)
            break;
        // Samples run along a row first. With n = 4, sample 6 is column 2 of row 1, which gives dx
        // = 2.5 / 4 = 0.625 and dy = 1.5 / 4 = 0.375.
        dx = (i % n + 0.5) / n;
        dy = (i / n + 0.5) / n;
        // Mode 5 moves the centre by at most half a cell each way, so the sample stays in its own
        // cell and the pixel remains evenly covered.
        if (m_nSamplingMode == 5) {
            dx += (Unit(random) - 0.5) / n;
            dy += (Unit(random) - 0.5) / n;
        }
        break;
    case 4: {
        static constexpr double kSix[6][2] = {
            {0.333333, 0.25}, {0.666666, 0.25}, {0.25, 0.5}, {0.75, 0.5}, {0.333333, 0.75}, {0.666666, 0.75}};
        if (i >= 0 && i < 6) {
            dx = kSix[i][0];
            dy = kSix[i][1];
        }
        break;
    }
    case 6: {
        // Only cells of the built pattern are read.
        if (!PatternBuilt_() || i < 0 || i >= n * n)
            break;
        // The jitter is drawn before the shuffle at sample 0. Swapping the two would change which
        // random numbers each of them gets, and with that the image.
        const C2Vector cell = JitteredSample(random, i);
        dx = cell.x;
        dy = cell.y;
        // The order is renewed once per pixel, which relies on the caller starting each pixel at
        // sample 0. Without that, one pixel's order would carry over to the next.
        if (i == 0)
            ShuffleSampleOrder(worker);
        index = worker.m_sampleOrder[i];
        break;
    }
    // One sample per pixel, at the centre of one part of the pixel. With 2 parts per side, part 3
    // is column 1 of row 1, so both offsets are 1.5 / 2 = 0.75. With a single part it is the
    // pixel's centre.
    case 8: {
        const int32_t e = m_nPartsPerSide;
        if (e != 1 && e > 0) {
            const int32_t k = m_nPartIndex;
            dx = (k % e + 0.5) / e;
            dy = (k / e + 0.5) / e;
        } else {
            dx = dy = 0.5;
        }
        break;
    }
    default:
        break;
    }
}

void C3dRaytraceParm::BuildSampleOffsets()
{
    if (!PatternBuilt_())
        return;
    const int32_t n = m_nSampleCount;
    if (n == 1) {
        m_sampleOffsets[0] = C2Vector(0.5f, 0.5f);
        return;
    }
    // Cell centres are stored row by row, the same numbering SampleOffset uses for modes 3 and 5.
    for (int32_t i = 0; i < n * n; ++i)
        m_sampleOffsets[i] = C2Vector(float((i % n + 0.5) / n), float((i / n + 0.5) / n));
}

void C3dRaytraceParm::InitSampleOrder()
{
    if (!PatternBuilt_())
        return;
    // This order stays the identity here, since ShuffleSampleOrder swaps entries of the worker's
    // own order and never these.
    for (int32_t i = 0; i < m_nSampleCount * m_nSampleCount; ++i)
        m_sampleOrder[i] = i;
}

void C3dRaytraceParm::ShuffleSampleOrder(CRenderWorker& worker) const
{
    if (!PatternBuilt_())
        return;
    const int32_t cells = m_nSampleCount * m_nSampleCount;
    if (cells < 2)
        return;
    // Swapping pairs keeps the order a permutation, so each index still occurs once per pixel. It
    // goes on from the order the last pixel left instead of starting from the identity. A 4 x 4
    // pattern makes 8 swaps.
    for (int32_t k = 0; k < cells / 2; ++k) {
        const int32_t a = int32_t(std::floor(Unit(worker.m_random) * (cells - 1)));
        const int32_t b = int32_t(std::floor(Unit(worker.m_random) * (cells - 1)));
        std::swap(worker.m_sampleOrder[a], worker.m_sampleOrder[b]);
    }
}

C2Vector C3dRaytraceParm::JitteredSample(CRand15& random, int32_t i) const
{
    const double n = m_nSampleCount;
    const double jx = (Unit(random) - 0.5) / n;
    const double jy = (Unit(random) - 0.5) / n;
    // The mask works because kMaxCells is a power of two: index 260 reads cell 4, so larger
    // indexes wrap round instead of leaving the table. Cells from n * n upwards are not filled by
    // BuildSampleOffsets, so i should stay below that.
    const C2Vector& cell = m_sampleOffsets[i & (kMaxCells - 1)];
    return C2Vector(float(cell.x + jx), float(cell.y + jy));
}

C2Vector C3dRaytraceParm::DiscSample(CRand15& random, int32_t i, double radius) const
{
    const C2Vector uv = JitteredSample(random, i);
    const double angle = uv.x * kTwoPi;
    // The square root spreads points evenly by area. A value of 0.25 gives half the radius, and
    // that inner circle holds a quarter of the disc; without the root, samples would crowd at the
    // centre.
    const double r = std::sqrt(uv.y);
    return C2Vector(float(radius * r * std::cos(angle)), float(radius * r * std::sin(angle)));
}

C3dVector C3dRaytraceParm::ConeDirectionSample(CRand15& random, int32_t i, double length) const
{
    const C2Vector uv = JitteredSample(random, i);
    const double azimuth = uv.x * 360.0 * kDegrees;
    // Folds 0 .. 1 onto angles of 0 to 90 degrees from +y: 0.5 gives 0 (straight up), 0.25 and
    // 0.75 give 45, and 0 and 1 give 90. The cosine therefore does not point below the horizon.
    const double polar = std::fabs(uv.y * 180.0 - 90.0) * kDegrees;
    return C3dVector(
        std::sin(azimuth) * std::sin(polar), std::cos(polar), std::cos(azimuth) * std::sin(polar))
        .MulScalar(length);
}

int32_t C3dRaytraceParm::ObjectId(C3dObject* object, int32_t& id)
{
    if (object == nullptr)
        return kErrParam;
    // An id the object already holds is returned without looking at the table. That is why
    // RebuildObjectIds has to clear stale ids before new ones are given out.
    if (object->RenderObject() != 0) {
        id = object->RenderObject();
        return 0;
    }
    if (m_objectsById.Count() >= uint32_t(kMaxObjectIds)) {
        id = 0;
        return kErrTooMany;
    }
    // The id is kept only once the table holds the object, so that no two objects share one.
    if (!m_objectsById.Append(&object)) {
        id = 0;
        return kErrMemory;
    }
    // Ids start at 1 because 0 means none, so the object with id k sits at index k - 1 of the
    // table.
    id = int32_t(m_objectsById.Count());
    object->SetRenderObject(id);
    return 0;
}

int32_t C3dRaytraceParm::RebuildObjectIds()
{
    m_objectsById.RemoveAll();
    C3dObject* slots[kMaxObjectIds] = {};
    std::vector<C3dObject*> objects;
    if (!ObjectsOf(m_pObjects, objects))
        return kErrMemory;
    for (C3dObject* object : objects) {
        const int32_t id = object->RenderObject();
        // Ids read from the objects may be out of range or shared, so both are checked before the
        // slot is used.
        if (id >= 1 && id <= kMaxObjectIds && slots[id - 1] == nullptr)
            slots[id - 1] = object;
    }
    // Only an unbroken run from id 1 can be registered, as the next id is always the table's count
    // plus one. With ids 1, 2, 2 and 4 the gap is at slot 3: two objects are registered, and the
    // second holder of 2 and the holder of 4 are cleared. Without a gap all 63 slots count.
    const auto gap = std::find(std::begin(slots), std::end(slots), nullptr);
    const uint32_t registered = uint32_t(gap - std::begin(slots));
    // Ids that are not registered would be handed out again: their holders lose them.
    for (C3dObject* object : objects) {
        const int32_t id = object->RenderObject();
        if (id != 0 && (id < 1 || uint32_t(id) > registered || slots[id - 1] != object))
            object->SetRenderObject(0);
    }
    for (uint32_t i = 0; i < registered; ++i)
        if (!m_objectsById.Append(&slots[i]))
            return kErrMemory;
    return 0;
}

bool C3dRaytraceParm::MakeAccelerator_()
{
    int32_t code = kErrNone;
    if (m_nAccelKind == kBspTree) {
        CBSPTreeOptimizer* tree = nullptr;
        // Each branch creates through a pointer of the concrete type and then stores it in the
        // base pointer, which stays owned by this object until the destructor or the failure path
        // below.
        code = PoolCreate(tree, 5, 5);
        m_pAccel = tree;
    } else if (m_nAccelKind == kGrid) {
        CGridOptimizer* grid = nullptr;
        code = PoolCreate(grid, 10, 10, 10);
        m_pAccel = grid;
    } else {
        CNullOptimizer* list = nullptr;
        code = PoolCreate(list);
        m_pAccel = list;
    }
    // The code is tested first, so m_pAccel is only followed after a successful creation. An
    // accelerator that was created but is not valid is deleted like a failed one, which lets the
    // next rebuild try again.
    if (code == kErrNone && m_pAccel->IsValid())
        return true;
    delete m_pAccel;
    m_pAccel = nullptr;
    return false;
}

bool C3dRaytraceParm::RebuildAccelerator()
{
    // Made once and then kept, since later rebuilds clear and refill the same accelerator. A
    // change of m_nAccelKind has no effect while one exists.
    if (m_pAccel == nullptr && !MakeAccelerator_())
        return false;
    std::vector<C3dObject*> objects;
    if (!ObjectsOf(m_pObjects, objects))
        return false;
    // Matrices and boxes are cached on first use: made here, they are only read during the render.
    for (C3dObject* object : objects) {
        CTransformation& placement = object->Placement();
        placement.LinkMatrix();
        placement.SetInverseWorldMatrix(placement.WorldMatrix().Inverse());
        object->WorldBounds();
        object->CachedBounds();
    }
    m_bLightRaysStopAtFirstHit = LightRaysStopAtFirstHit(objects) ? 1 : 0;
    m_bLightRaysWithoutVolumes = LightRaysMeetNoVolume(objects) ? 1 : 0;
    // Clearing comes before reserving and inserting, so objects of the previous scene do not
    // remain beside the new ones.
    if (!m_pAccel->Clear() || !m_pAccel->Reserve(uint32_t(objects.size())))
        return false;
    for (C3dObject* object : objects) {
        if (!m_pAccel->Insert(*object))
            return false;
        // The mark is taken off only after the object went in. When an insertion fails, that
        // object and those after it keep theirs.
        object->SetFlags2(kNotified, false);
    }
    return m_pAccel->Build();
}

bool C3dRaytraceParm::UpdateLightRayStops()
{
    std::vector<C3dObject*> objects;
    // Cleared before the table is read, so a failure leaves the cautious answers: light rays look
    // past their first hit, and volumes are assumed.
    m_bLightRaysStopAtFirstHit = 0;
    m_bLightRaysWithoutVolumes = 0;
    if (!ObjectsOf(m_pObjects, objects))
        return false;
    m_bLightRaysStopAtFirstHit = LightRaysStopAtFirstHit(objects) ? 1 : 0;
    m_bLightRaysWithoutVolumes = LightRaysMeetNoVolume(objects) ? 1 : 0;
    return true;
}

void C3dRaytraceParm::PrepareTerrainTables(
    const C3dVector& eye, bool eyeRays, uint64_t rays, uint32_t threads)
{
    constexpr uint32_t kEnvShadows = 0x8;
    constexpr uint32_t kEnvJitterShadows = 0x40;
    constexpr uint32_t kLightShades = 0x100;
    const uint32_t env = m_pEnv != nullptr ? m_pEnv->m_nFlags : 0;
    std::vector<C3dObject*> objects;
    std::vector<std::function<void()>> jobs;
    try {
        if (!ObjectsOf(m_pObjects, objects))
            return;
        // The directions and points the light rays of TraceToLight take to the lights that cast
        // shadows: a sun's own direction, a point light's position when its rays run straight at it.
        std::vector<C3dVector> directions;
        std::vector<C3dVector> points;
        // Reads the list made by PrepareLights. With the environment's shadow bit off, or with no
        // environment, an empty list is used and no light adds a table.
        for (C3dLight* light : (env & kEnvShadows) != 0 ? m_lights : std::vector<C3dLight*>()) {
            const uint32_t flags = light->Flags2();
            if ((flags & kLightShades) == 0 || (flags & C3dLight::kLightNoShadows) != 0)
                continue;
            if (light->ClassTag() == C3dSunLight::kClassTag) {
                // A sun has parallel rays, so its direction is enough. Other lights qualify only
                // with radius 0 and no jitter, because otherwise their rays do not all aim at a
                // single point.
                directions.push_back(static_cast<C3dSunLight*>(light)->m_SunDirection);
            } else if (light->m_Radius == 0 && (env & kEnvJitterShadows) == 0) {
                C3dVector position;
                light->WorldPosition(position);
                points.push_back(position);
            }
        }
        if (eyeRays)
            points.push_back(eye);
        for (C3dObject* object : objects)
            if (auto* terrain = dynamic_cast<C3dHeightField*>(object))
                terrain->TableJobs(directions, points, rays, jobs);
    } catch (const std::bad_alloc&) {
        // What was not made ahead is made by the first ray that needs it.
        return;
    }
    // A shared counter deals out the jobs: each thread takes the next index until none is left, so
    // a slow job does not hold up the others. Relaxed order is enough because the job list is
    // complete before the helpers start, and joining them makes their results visible.
    std::atomic<size_t> next {0};
    const auto run = [&] {
        for (size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < jobs.size();)
            jobs[i]();
    };
    std::vector<std::thread> helpers;
    try {
        // Starts at 1 because the calling thread works too. With 8 threads and 3 jobs there are 2
        // helpers; with 0 or 1 threads there are none, and the caller does everything.
        for (uint32_t i = 1; i < std::min<size_t>(threads, jobs.size()); ++i)
            helpers.emplace_back(run);
    } catch (const std::exception&) {
        // Fewer helpers: the calling thread takes what they would have.
    }
    run();
    // The helpers use the counter and the job list on this stack frame by reference, so they must
    // end before the function returns.
    for (std::thread& helper : helpers)
        helper.join();
}

bool C3dRaytraceParm::UpdateSceneBounds(bool withView)
{
    std::vector<C3dObject*> objects;
    if (!ObjectsOf(m_pObjects, objects))
        return false;
    // Emptied only after the list was made, so a failure keeps the previous bounds. Without
    // withView the view box stays empty.
    m_sceneBox.SetEmpty();
    m_viewBox.SetEmpty();
    for (C3dObject* object : objects) {
        if (object->Flags2() & kOutOfSceneBounds)
            continue;
        const C3dBox box = object->WorldBounds();
        ExtendBoxByBox(m_sceneBox, box);
        if (!withView)
            continue;
        // All eight corners are needed: once turned into camera space, the box's extremes may fall
        // on any of them, and two opposite corners would give too small a box.
        for (uint32_t corner = 0; corner < 8; ++corner) {
            C3dVector point;
            C3dVector seen;
            BoxCorner(box, corner, point);
            m_invView.TransformPoint(point, seen);
            ExtendBoxToPoint(m_viewBox, seen);
        }
    }
    return true;
}

bool C3dRaytraceParm::PrepareLights()
{
    // The air of the sky lets sunlight through where a light ray reaches the sun.
    C3dAerialPerspective::SetSunReachesProbe(&C3dRay::SunReaches);
    m_lights.clear();
    if (m_pLights == nullptr)
        return true;
    if (!m_pLights->Hold())
        return false;
    bool ok = true;
    try {
        m_lights.reserve(m_pLights->Count());
        for (uint32_t i = 0; i < m_pLights->Count(); ++i)
            if (auto* light = dynamic_cast<C3dLight*>(m_pLights->Entries()[i])) {
                // The result is dropped on purpose: the light joins the list whether or not its
                // preparation succeeded.
                static_cast<void>(light->PrepareRayTests());
                m_lights.push_back(light);
            }
    } catch (const std::bad_alloc&) {
        m_lights.clear();
        ok = false;
    }
    m_pLights->Release();
    return ok;
}

void C3dRaytraceParm::MarkChanged()
{
    m_nRenderState = kStateRestart;
    std::fill(std::begin(m_resume), std::end(m_resume), 0);
}

void C3dRaytraceParm::MarkFinished()
{
    m_nRenderState = kStateFinished;
    std::fill(std::begin(m_resume), std::end(m_resume), 0);
}

void C3dRaytraceParm::StoreResumeState(int32_t (&words)[kStoredResumeWords]) const
{
    words[0] = m_nRenderState;
    // Word i holds resume word i - 1, so stored word 3 is m_resume[2]. The shift makes room for
    // the render state in word 0.
    for (int32_t i = 1; i < kStoredResumeWords; ++i)
        words[i] = m_resume[i - 1];
}

void C3dRaytraceParm::TakeResumeState(const int32_t (&words)[kStoredResumeWords])
{
    m_nRenderState = words[0];
    for (int32_t i = 1; i < kStoredResumeWords; ++i)
        m_resume[i - 1] = words[i];
    m_resume[kResumeWords - 1] = 0;
}

bool C3dRaytraceParm::NoObjectAccepts(const C3dVector& eye)
{
    // Despite the name, true means the stack was filled without failure, however many objects
    // contain the eye, including none. SetCameraRayMedium later starts each camera ray from this
    // stack.
    if (!m_insideStack.Reset())
        return false;
    std::vector<C3dObject*> objects;
    if (!ObjectsOf(m_pObjects, objects))
        return false;
    for (C3dObject* object : objects) {
        // Done before the tests below, so skipped objects lose their old crossing marks as well.
        object->SetRayCrossings(0);
        const uint32_t flags2 = object->Flags2();
        // kHiddenFromRender holds two bits and either one is enough to skip. One of them is also
        // kOutOfSceneBounds, so objects left out of the scene bounds are skipped here too.
        if (object->FamilyTag() == C3dObject::kFamCamera
            || (flags2 & (kBooleanMember | kHiddenFromRender)) != 0)
            continue;
        if (object->FamilyTag() == C3dObject::kFamLight && (flags2 & kSeenByCamera) == 0)
            continue;
        // Pushed without a member or a distance; SetCameraRayMedium works those out for each ray
        // where they matter.
        if (object->Contains(eye) && !m_insideStack.Push(object, nullptr))
            return false;
    }
    return true;
}

bool C3dRaytraceParm::SetCameraRayMedium(C3dRay& ray) const
{
    C3dObjectStack& stack = ray.m_pWorker->m_workStack;
    // With no object around the eye, or when the copy fails, the ray keeps the medium it came
    // with.
    if (!stack.CopyFrom(m_insideStack) || stack.Count() == 0)
        return true;
    // Every camera ray starts from the same marks, whatever the worker traced before.
    for (int32_t i = 0; i < stack.Count(); ++i)
        stack[i].object->SetRayCrossings(ray, 0);
    const bool several = stack.Count() > 1;
    CHitTable hits(CDynParms(0, 8));
    // Running from the top down keeps the indexes still to be visited valid when an entry is
    // removed.
    for (int32_t i = stack.Count() - 1; i >= 0; --i) {
        C3dObjectStack::SEntry& entry = stack[i];
        C3dObject* object = entry.object;
        // A single plain object needs neither a distance for sorting nor a member, so its
        // crossings are not computed and it stays on the stack.
        if (!several && !object->IsGroup())
            break;
        hits.RemoveAll();
        if ((object->Flags2() & kHiddenFromRender) == 0)
            object->AllCrossings(ray, hits);
        int32_t behind = -1;
        // Negative distances lie behind the ray's start. The last such hit in the table is where
        // the ray's line entered the object: with -7, -2 and 4 the crossing at -2 is taken.
        for (int32_t k = int32_t(hits.Count()) - 1; k >= 0; --k)
            if (hits[uint32_t(k)].m_eDistance < 0) {
                behind = k;
                break;
            }
        // With no crossing behind the eye, the ray's line shows no entry into the object, so it
        // cannot be the medium.
        if (behind < 0) {
            stack.Remove(entry.object, entry.member);
            continue;
        }
        const CHitRecord& crossing = hits[uint32_t(behind)];
        entry.distance = crossing.m_eDistance;
        // A group counts as one object on the stack, so the part that was really crossed is kept
        // as the member, with the resolved object preferred when there is one.
        if (object->IsGroup())
            entry.member
                = crossing.m_pResolvedObject != nullptr ? crossing.m_pResolvedObject : crossing.m_pObject;
    }
    if (several)
        stack.SortByDistance();
    int32_t it = 0;
    if (const C3dObjectStack::SEntry* top = stack.Top(it)) {
        ray.m_pMedium = top->object;
        ray.m_pMediumMember = top->member;
        // A mark of 1 records that the ray already is inside each remaining object, in place of
        // the 0 set before the crossings were computed.
        for (int32_t i = 0; i < stack.Count(); ++i)
            stack[i].object->SetRayCrossings(ray, 1);
    }
    return true;
}

int32_t C3dRaytraceParm::FocusOnObjects()
{
    std::vector<C3dObject*> objects;
    if (!ObjectsOf(m_pObjects, objects)) {
        m_eFocalDistance = 5.0;
        return kErrMemory;
    }
    C3dBox box;
    box.SetEmpty();
    // Comparing both bits with kSelected alone accepts objects that are selected and not hidden.
    for (C3dObject* object : objects)
        if ((object->Flags() & (C3dObject::kSelected | C3dObject::kHidden)) == C3dObject::kSelected)
            ExtendBoxByBox(box, object->WorldBounds());
    // Nothing selected: an empty box has no centre, and the previous distance stays.
    if (box.IsEmpty() || m_pViewgrid == nullptr)
        return kErrNotFound;
    // The dot product measures depth along the grid's row 2, not the straight distance. A centre
    // offset by (3,0,4) with row 2 at (0,0,1) gives 4, not 5.
    m_eFocalDistance = DotProduct(VectorDifference(box.Centre(), m_pViewgrid->Row(3)), m_pViewgrid->Row(2));
    return 0;
}

void C3dRaytraceParm::ClampSampleCounts()
{
    // Zero and negative counts become 1, and 40 becomes 16, which keeps the premium count within
    // the side a mode 6 pattern can have.
    m_nGoodSamples = std::clamp(m_nGoodSamples, 1, kMaxGoodSamples);
    m_nBestSamples = std::clamp(m_nBestSamples, 1, kMaxPatternSide);
}

bool C3dRaytraceParm::NeedsSupersampling(
    uint32_t p0, uint32_t p1, uint32_t p2, uint32_t p3, int32_t threshold)
{
    const auto r = [](uint32_t p) { return int32_t((p >> 16) & 0xff); };
    const auto g = [](uint32_t p) { return int32_t((p >> 8) & 0xff); };
    const auto b = [](uint32_t p) { return int32_t(p & 0xff); };
    // The difference must be above the threshold: red 200 against 190 counts at threshold 9 but
    // not at 10. The top byte, alpha, is not compared.
    const auto over = [&](int32_t a, int32_t c) { return std::abs(a - c) > threshold; };
    return over(r(p0), r(p2)) || over(r(p0), r(p1)) || over(r(p0), r(p3)) || over(b(p0), b(p2))
        || over(b(p0), b(p1)) || over(b(p0), b(p3)) || over(g(p0), g(p2)) || over(g(p0), g(p1))
        || over(g(p0), g(p3)) || over(r(p1), r(p3)) || over(g(p1), g(p3)) || over(b(p1), b(p3));
}
