// The face grid and the ray queries of triangle meshes.
#include "application/render/3dRay.h"
#include "application/render/HitTable.h"
#include "application/render/RenderStats.h"
#include "application/render/accel/GridWalker.h"
#include "application/terrain/mesh/3dTriangleMesh.h"
#include "application/terrain/mesh/MeshTables.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/ResultCodes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

// What one render worker's walks change: the ray counter and the face marks, the missed-ray serial
// and the hit kept beyond a far limit.
struct C3dTriangleMesh::SWorkerSlot {
    // The identity of the worker whose serials the marks below are.
    uint64_t worker = 0;
    // The number of the current walk. A face whose mark equals it has been tested in this walk, so
    // starting a walk takes one increment rather than clearing the marks. Walks skip 0, the value
    // of a cleared mark.
    uint32_t rayCounter = 0;
    uint32_t* marks = nullptr; // one per face record; null walks without marks
    // Qualifies missedSerial: until it is set, the serial means nothing. Only the latest miss is
    // remembered.
    uint8_t missed = 0;
    uint64_t missedSerial = 0;
    // Qualifies cacheSerial and cache in the same way. The hit kept here lay beyond the ray's far
    // limit when it was found.
    uint8_t cached = 0;
    uint64_t cacheSerial = 0;
    SFaceHit cache;
};

using namespace meshtables;

namespace {

// Used on both sides of zero, for the ray direction against a face normal and for edge lengths
// that are about to be divisors.
constexpr double kParallel = 1e-10;
// The corner weights may overshoot 0 and 1 by a millionth, so that rounding does not let a ray
// slip between two faces sharing an edge.
constexpr double kWeightLow = -1e-6;
constexpr double kWeightHigh = 1.000001;
// An absolute length in object units, used by Intersect. BuildFaceGrid derives its own margin from
// the cell size.
constexpr double kCellMargin = 0.001;

double Axis(const C3dVector& v, int32_t a)
{
    return a == 0 ? v.x : (a == 1 ? v.y : v.z);
}

// The cell of a coordinate along one axis, clamped to 0..n-1 (also for a flat or broken box).
int32_t CellAlong(double value, double min, double extent, int32_t n)
{
    // With min 0, extent 10 and n 5, the value 3 gives 1.5 and so cell 1, while 10 gives 5 and is
    // clamped to cell 4. The negated test below also sends NaN, as from 0 / 0, to cell 0, before
    // any cast to an integer.
    const double c = (value - min) / extent * n;
    if (!(c >= 0))
        return 0;
    if (c >= n - 1)
        return n - 1;
    return int32_t(c);
}

// Returns cells per axis, so the cell count is the cube: 99 faces give 5 and 125 cells, 100 faces
// give 10 and 1000 cells. The ceiling of 30 holds the grid to 27000 cells however large the mesh
// is.
int32_t GridSizeFor(uint32_t faces)
{
    if (faces <= 9)
        return 1;
    if (faces <= 99)
        return 5;
    if (faces <= 499)
        return 10;
    if (faces <= 999)
        return 15;
    if (faces <= 4999)
        return 20;
    if (faces <= 9999)
        return 25;
    return 30;
}

// A box the grid can be laid over: finite, with extent on every axis.
bool IsWalkable(const C3dBox& box)
{
    const C3dVector e = box.Extent();
    return std::isfinite(e.x) && std::isfinite(e.y) && std::isfinite(e.z) && e.x > 0 && e.y > 0 && e.z > 0;
}

// One entry of the scratch list in BuildFaceGrid: this face overlaps this cell. A face has as many
// entries as cells it overlaps.
struct SCellFace {
    uint32_t cell;
    uint32_t face;
};

} // namespace

double C3dTriangleMesh::UntexturedU(double x, const C3dBox& box)
{
    return (x + box.max.x) / (box.max.x - box.min.x);
}

// Points outside the box fall into the nearest border cell. m_gridN must be above 0, so the grid
// has to exist first.
uint32_t C3dTriangleMesh::CellIndexOf(const C3dVector& point) const
{
    const C3dVector extent = m_box.Extent();
    const int32_t n = m_gridN;
    const int32_t ix = CellAlong(point.x, m_box.min.x, extent.x, n);
    const int32_t iy = CellAlong(point.y, m_box.min.y, extent.y, n);
    const int32_t iz = CellAlong(point.z, m_box.min.z, extent.z, n);
    // x runs fastest, then y, then z: with n = 5, cell (2, 1, 3) is 2 + 5 * (1 + 5 * 3) = 82.
    // BuildFaceGrid, both ray walks and SurfaceNormal repeat this formula, so it has to change in
    // all of them together.
    return uint32_t(ix + n * (iy + n * iz));
}

// Leaves m_gridBuilt alone, so PrepareFaceAxes does not rebuild on account of this call.
void C3dTriangleMesh::FreeFaceGrid()
{
    FreeTable(m_faceIndices);
    if (m_cells)
        CMemPool::Objects()->Dispose(reinterpret_cast<char*>(m_cells));
    m_cells = nullptr;
    m_gridN = 0;
}

void C3dTriangleMesh::FreeSlots_()
{
    for (SWorkerSlot*& slot : m_slots) {
        if (!slot)
            continue;
        // The marks are a separate block owned by the slot, so they go before the pointer to them
        // is lost.
        FreeEntries(slot->marks);
        CMemPool::Objects()->Dispose(reinterpret_cast<char*>(slot));
        slot = nullptr;
    }
}

// Creates the slot on first use. Null means an index out of range or no memory, and callers then
// carry on without marks, cached hit or miss record. Workers of different index get different
// slots and so do not write to each other's marks.
C3dTriangleMesh::SWorkerSlot* C3dTriangleMesh::Slot_(uint32_t worker)
{
    if (worker >= CRenderWorker::kMaxWorkers)
        return nullptr;
    if (!m_slots[worker]) {
        char* storage = CMemPool::Objects()->Allocate(sizeof(SWorkerSlot));
        if (!storage)
            return nullptr;
        auto* slot = new (storage) SWorkerSlot;
        // Sized by the current m_projectionCount, which is why PrepareFaceAxes drops the slots
        // before it changes that count. If this allocation fails the slot is still kept, with null
        // marks.
        slot->marks = NewEntries<uint32_t>(m_projectionCount);
        m_slots[worker] = slot;
    }
    return m_slots[worker];
}

C3dTriangleMesh::SWorkerSlot* C3dTriangleMesh::SlotFor_(const C3dRay& ray)
{
    // Rays without a worker share slot 0 with the worker of index 0; the identity check below
    // separates their serials.
    SWorkerSlot* slot = Slot_(ray.m_pWorker ? ray.m_pWorker->Index() : 0);
    // Another worker of the same index numbers its rays afresh: its marks say nothing of this one's.
    const uint64_t worker = ray.m_pWorker ? ray.m_pWorker->Identity() : 0;
    // Only the two flags keyed by ray serial are dropped. The marks and rayCounter can stay, since
    // the next walk takes a new number in any case.
    if (slot && slot->worker != worker) {
        slot->worker = worker;
        slot->missed = 0;
        slot->cached = 0;
    }
    return slot;
}

// The read-only counterpart of Slot_: it never allocates, so a query about a worker that has not
// yet walked this mesh gets null.
const C3dTriangleMesh::SWorkerSlot* C3dTriangleMesh::FindSlot_(uint32_t worker) const
{
    return worker < CRenderWorker::kMaxWorkers ? m_slots[worker] : nullptr;
}

// Gives 0 when nothing is kept. No serial is compared, so the distance may belong to an earlier
// ray than the current one.
double C3dTriangleMesh::CachedHitDistance(uint32_t worker) const
{
    const SWorkerSlot* slot = FindSlot_(worker);
    return slot && slot->cached ? slot->cache.distance : 0;
}

bool C3dTriangleMesh::MissedRay(uint32_t worker, uint64_t serial) const
{
    const SWorkerSlot* slot = FindSlot_(worker);
    return slot && slot->missed && slot->missedSerial == serial;
}

// Does its work once: while m_gridBuilt is set, further calls return kErrNone at once. The flag is
// set on failure too, so the error code is reported only by the call that met it. Vertices, face
// normals and m_box must be final before the call, because the projections and the grid are
// derived from them.
int32_t C3dTriangleMesh::PrepareFaceAxes()
{
    if (m_gridBuilt)
        return kErrNone;
    // Marks are sized by the face records, which change here.
    FreeSlots_();
    FreeEntries(m_projections);
    m_projectionCount = 0;
    m_projections = NewEntries<SFaceProjection>(m_faces.count);
    if (m_faces.count != 0 && !m_projections) {
        FreeFaceGrid();
        m_gridBuilt = 1;
        return kErrMemory;
    }
    m_projectionCount = m_faces.count;
    for (uint32_t f = 0; f < m_faces.count; ++f) {
        const STriangle& face = m_faces.entries[f];
        SFaceProjection& axes = m_projections[f];
        axes = SFaceProjection {};
        const C3dVector& n = face.normal;
        const double ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
        // Drops the axis where the normal is largest, so the face keeps most of its area when
        // flattened onto the other two and cannot collapse to a line. A normal of (0.2, -0.9, 0.3)
        // drops y and keeps x and z. On a tie x is dropped before y, and y before z.
        if (ax >= ay && ax >= az) {
            axes.u = 1;
            axes.v = 2;
        } else if (ay >= ax && ay >= az) {
            axes.u = 0;
            axes.v = 2;
        } else {
            axes.u = 0;
            axes.v = 1;
        }
        const C3dVector v0 = VertexOf_(face, 0), v1 = VertexOf_(face, 1), v2 = VertexOf_(face, 2);
        axes.e1u = Axis(v1, axes.u) - Axis(v0, axes.u);
        axes.e2u = Axis(v2, axes.u) - Axis(v0, axes.u);
        axes.e1v = Axis(v1, axes.v) - Axis(v0, axes.v);
        axes.e2v = Axis(v2, axes.v) - Axis(v0, axes.v);
        // FaceHit_ solves du = alpha * e1u + beta * e2u and dv = alpha * e1v + beta * e2v.
        // Normally both equations are combined and alpha is divided by e1u. When e1u is about 0,
        // the first equation alone gives beta = du / e2u, and alpha then comes from the second,
        // divided by e1v. The two reciprocals therefore mean different things in each branch.
        if (!(axes.e1u > -kParallel && axes.e1u < kParallel)) {
            axes.invDeterminant = 1 / (axes.e2v * axes.e1u - axes.e1v * axes.e2u);
            axes.invEdge = 1 / axes.e1u;
        } else {
            axes.invDeterminant = 1 / axes.e2u;
            axes.invEdge = 1 / axes.e1v;
        }
    }
    // Has to follow the loop, since the grid build takes its face count from m_projectionCount.
    const int32_t code = BuildFaceGrid();
    m_gridBuilt = 1;
    return code;
}

// Lists pairs of cell and face, counts them per cell, turns the counts into offsets and then
// places the faces. Each cell ends up as a range of m_faceIndices beginning at first.
int32_t C3dTriangleMesh::BuildFaceGrid()
{
    FreeFaceGrid();
    const int32_t n = GridSizeFor(m_projectionCount);
    const uint32_t cellCount = uint32_t(n * n * n);
    m_cells = NewEntries<SGridCell>(cellCount);
    if (!m_cells)
        return kErrMemory;
    m_gridN = n;
    const C3dVector extent = m_box.Extent();
    const double size[3] = {extent.x / n, extent.y / n, extent.z / n};
    const double lo[3] = {m_box.min.x, m_box.min.y, m_box.min.z};
    const double ext[3] = {extent.x, extent.y, extent.z};
    // Every (cell, face) pair in face order, then sorted stably by cell: each cell's faces stay in
    // the order they were added.
    STable<SCellFace> pairs;
    // Room for a pair per face to begin with; without it the table grows as it fills.
    static_cast<void>(Reallocate(pairs, m_projectionCount));
    bool ok = true;
    const SProgressScope scope {*this};
    static_cast<void>(ProgressBegin(m_projectionCount, 1));
    for (uint32_t f = 0; ok && f < m_projectionCount; ++f) {
        static_cast<void>(ProgressStep(f, m_projectionCount));
        const STriangle& face = m_faces.entries[f];
        const C3dVector v[3] = {VertexOf_(face, 0), VertexOf_(face, 1), VertexOf_(face, 2)};
        int32_t from[3];
        int32_t to[3];
        // The range of cells covered by the face's bounding box. It is only a first cut: a slanted
        // face misses many of these cells, and the overlap test below weeds them out.
        for (int32_t a = 0; a < 3; ++a) {
            const double fmin = std::min({Axis(v[0], a), Axis(v[1], a), Axis(v[2], a)});
            const double fmax = std::max({Axis(v[0], a), Axis(v[1], a), Axis(v[2], a)});
            from[a] = CellAlong(fmin, lo[a], ext[a], n);
            to[a] = CellAlong(fmax, lo[a], ext[a], n);
        }
        for (int32_t ix = from[0]; ok && ix <= to[0]; ++ix)
            for (int32_t iy = from[1]; ok && iy <= to[1]; ++iy)
                for (int32_t iz = from[2]; ok && iz <= to[2]; ++iz) {
                    const int32_t index[3] = {ix, iy, iz};
                    double cmin[3];
                    double cmax[3];
                    for (int32_t a = 0; a < 3; ++a) {
                        // Cells are widened a little so that a face lying in the plane between two
                        // cells is entered in both, and rounding cannot lose it from the two. A
                        // nearly flat cell gets a fixed margin, as a thousandth of its size would
                        // be next to nothing.
                        const double margin
                            = (size[a] > -kParallel && size[a] < kParallel) ? 1e-7 : 0.001 * size[a];
                        cmin[a] = lo[a] + index[a] * size[a] - margin;
                        cmax[a] = lo[a] + (index[a] + 1) * size[a] + margin;
                    }
                    const C3dBox cell {{cmin[0], cmin[1], cmin[2]}, {cmax[0], cmax[1], cmax[2]}};
                    if (!cell.OverlapsTriangle(v[0], v[1], v[2]))
                        continue;
                    const SCellFace pair {uint32_t(ix + n * (iy + n * iz)), f};
                    ok = InsertEntry(pairs, std::max<uint32_t>(kFaceStep, pairs.count), pairs.count, &pair);
                }
    }
    if (!ok) {
        FreeTable(pairs);
        // Zeroed cells keep the grid usable but empty: m_cells and m_gridN stay valid and the
        // walks find no faces, instead of following counts into an index table that was not
        // filled.
        std::memset(static_cast<void*>(m_cells), 0, size_t(cellCount) * sizeof(SGridCell));
        return kErrMemory;
    }
    for (uint32_t i = 0; i < pairs.count; ++i)
        ++m_cells[pairs.entries[i].cell].count;
    uint32_t first = 0;
    // Running sum of the counts: counts of 2, 0 and 3 give first values of 0, 2 and 2, so an empty
    // cell shares its offset with the next one.
    for (uint32_t c = 0; c < cellCount; ++c) {
        m_cells[c].first = first;
        first += m_cells[c].count;
    }
    if (!Reallocate(m_faceIndices, pairs.count)) {
        FreeTable(pairs);
        std::memset(static_cast<void*>(m_cells), 0, size_t(cellCount) * sizeof(SGridCell));
        return kErrMemory;
    }
    m_faceIndices.count = pairs.count;
    // Counting sort by cell, keeping face order inside each cell.
    STable<uint32_t> filled;
    // Holds, per cell, how many of its faces have been placed so far. The placing loop relies on
    // these entries starting at zero.
    if (!Reallocate(filled, cellCount)) {
        FreeTable(pairs);
        FreeTable(m_faceIndices);
        std::memset(static_cast<void*>(m_cells), 0, size_t(cellCount) * sizeof(SGridCell));
        return kErrMemory;
    }
    for (uint32_t i = 0; i < pairs.count; ++i) {
        const SCellFace& pair = pairs.entries[i];
        // With first = 2 and one face already placed, the next face of that cell goes to entry 3.
        m_faceIndices.entries[m_cells[pair.cell].first + filled.entries[pair.cell]++] = pair.face;
    }
    FreeTable(filled);
    FreeTable(pairs);
    return kErrNone;
}

// Meets the ray with the face's plane, then finds the corner weights of that point in the two kept
// axes. The axes must be those prepared for this same face. Setting hit.face is left to the
// caller, and hit is untouched when the result is false. Intersect passes stored as true to use
// the prepared reciprocals; AllCrossings passes false and divides afresh.
bool C3dTriangleMesh::FaceHit_(const STriangle& face, const SFaceProjection& axes, const C3dVector& o,
    const C3dVector& d, double near, double far, bool stored, SFaceHit& hit) const
{
    const C3dVector& n = face.normal;
    const double dn = DotProduct(d, n);
    if (dn > -kParallel && dn < kParallel)
        return false;
    const C3dVector v0 = VertexOf_(face, 0);
    const double t = DotProduct(VectorDifference(v0, o), n) / dn;
    // Both limits are inclusive. Intersect needs that when it has no marks: a face met again in a
    // later cell must still pass with far equal to its own distance.
    if (t < near || t > far)
        return false;
    const C3dVector p = C3dVector::Add(o, d.MulScalar(t));
    const double du = Axis(p, axes.u) - Axis(v0, axes.u);
    const double dv = Axis(p, axes.v) - Axis(v0, axes.v);
    // Must be the same test as in PrepareFaceAxes, which decided by it what invDeterminant and
    // invEdge hold.
    const bool general = !(axes.e1u > -kParallel && axes.e1u < kParallel);
    double alpha = 0;
    double beta = 0;
    if (stored) {
        // For corners (0,0), (4,0), (0,2) in the kept axes, invDeterminant is 1/8 and invEdge 1/4.
        // The point (1,1) gives beta = (4 * 1 - 0 * 1) / 8 = 0.5 and then alpha = (1 - 0.5 * 0) /
        // 4 = 0.25. Their sum is 0.75, so it lies inside.
        beta = general ? (axes.e1u * dv - axes.e1v * du) * axes.invDeterminant : du * axes.invDeterminant;
    } else {
        beta = general ? (axes.e1u * dv - axes.e1v * du) / (axes.e1u * axes.e2v - axes.e1v * axes.e2u)
                       : du / axes.e2u;
    }
    // Written as a negation so that a NaN weight, as a face without area can give, counts as a
    // miss.
    if (!(beta >= kWeightLow && beta <= kWeightHigh))
        return false;
    if (stored)
        alpha = general ? (du - beta * axes.e2u) * axes.invEdge : (dv - beta * axes.e2v) * axes.invEdge;
    else
        alpha = general ? (du - beta * axes.e2u) / axes.e1u : (dv - beta * axes.e2v) / axes.e1v;
    // Alpha needs no upper test of its own, because beta is already known not to be below the
    // lower limit.
    if (!(alpha >= kWeightLow && alpha + beta <= kWeightHigh))
        return false;
    hit.point = p;
    hit.distance = t;
    hit.alpha = alpha;
    hit.beta = beta;
    return true;
}

C3dVector C3dTriangleMesh::ShadingNormal_(const STriangle& face, double alpha, double beta) const
{
    if (!(face.flags & kFaceSmooth))
        return face.normal;
    // Alpha belongs to corner 1 and beta to corner 2; corner 0 takes the rest. SurfaceParameters_
    // uses the same order.
    const double w[3] = {1 - alpha - beta, alpha, beta};
    C3dVector sum;
    for (int32_t k = 0; k < 3; ++k) {
        // A corner without a normal of its own, or whose index lies outside the table, takes the
        // face normal.
        const int32_t i = face.normals[k];
        // The sign is tested before the cast, which would turn a negative index into a huge
        // unsigned one.
        const bool own = !(face.cornerFlags[k] & kCornerNoNormal) && i >= 0 && uint32_t(i) < m_normals.count;
        const C3dVector& nk = own ? m_normals.entries[i] : face.normal;
        sum = C3dVector::Add(sum, nk.MulScalar(w[k]));
    }
    sum.Normalize();
    return sum;
}

void C3dTriangleMesh::SurfaceParameters_(const STriangle& face, const SFaceHit& hit, const C3dVector& shading,
    const C3dVector& worldDirection, bool vertical, double& u, double& v, C3dVector& du, C3dVector& dv) const
{
    if (face.flags & kFaceTextured) {
        const double w[3] = {1 - hit.alpha - hit.beta, hit.alpha, hit.beta};
        double su = 0;
        double sv = 0;
        for (int32_t k = 0; k < 3; ++k) {
            const int32_t i = face.texCoords[k];
            // A corner without a usable coordinate adds nothing, and the other weights are not
            // scaled up to make good for it.
            if ((face.cornerFlags[k] & kCornerNoTexture) || i < 0 || uint32_t(i) >= m_texCoords.count)
                continue;
            su += w[k] * m_texCoords.entries[i].u;
            sv += w[k] * m_texCoords.entries[i].v;
        }
        u = su;
        v = 1 - sv;
        const C3dVector s = DotProduct(shading, worldDirection) >= 0 ? shading.MulScalar(-1) : shading;
        // A horizontal vector at right angles to the normal. For a normal straight up or down it
        // would be zero, so with vertical set the z axis is used instead: (0, 1, 0) gives (0, 0,
        // 1). Intersect's hits ask for this, AllCrossings' do not.
        du = (vertical && s.x == 0 && s.z == 0) ? C3dVector {0, 0, s.y} : C3dVector {s.z, 0, -s.x};
        dv = {0, -1, 0};
        return;
    }
    u = UntexturedU(hit.point.x, m_box);
    v = (m_box.max.z - hit.point.z) / (m_box.max.z - m_box.min.z);
    du = {1, 0, 0};
    dv = {0, 0, -1};
}

// Each way out of Intersect counts exactly once, either here directly or through Miss_ or
// FillHit_. AllCrossings does not count.
void C3dTriangleMesh::CountHit_(C3dRay& ray, bool hit) const
{
    if (!ray.m_pStats)
        return;
    if (hit)
        ++ray.m_pStats->m_nRayHits;
    else
        ++ray.m_pStats->m_nRayMisses;
}

void C3dTriangleMesh::Miss_(C3dRay& ray, SWorkerSlot* slot) const
{
    if (slot) {
        // Lets MissedRay tell that this ray found nothing here. Intersect does not come this way
        // for a hit beyond the far limit, since that ray does meet the mesh.
        slot->missed = 1;
        slot->missedSerial = ray.Serial();
    }
    CountHit_(ray, false);
}

void C3dTriangleMesh::FillHit_(C3dRay& ray, const SFaceHit& hit)
{
    const STriangle& face = m_faces.entries[hit.face];
    const C3dVector shading = ShadingNormal_(face, hit.alpha, hit.beta);
    ray.m_eHitDistance = hit.distance;
    // Drawing the far limit in to the hit makes later tests of this ray accept nearer hits only.
    ray.m_eFar = hit.distance;
    ray.m_pHitObject = this;
    if (ray.m_bWantSurface)
        SurfaceParameters_(
            face, hit, shading, ray.m_direction, true, ray.m_eU, ray.m_eV, ray.m_dPdu, ray.m_dPdv);
    ray.m_objPoint = hit.point;
    ray.m_surfPointA = face.normal;
    ray.m_surfPointB = shading;
    m_placement.WorldMatrix().TransformPoint(hit.point, ray.m_hitPoint);
    const C34Matrix& toObject = m_placement.InverseWorldMatrix();
    // Normals go through the transpose of the inverse matrix, not through the world matrix as
    // points do. Under uneven scaling this keeps them at right angles to the surface, but it
    // changes their length, hence the normalizing.
    toObject.TransposedTransformVector(ray.m_geomNormal, face.normal);
    ray.m_geomNormal.Normalize();
    if (face.flags & kFaceSmooth) {
        toObject.TransposedTransformVector(ray.m_normal, shading);
        ray.m_normal.Normalize();
    } else {
        ray.m_normal = ray.m_geomNormal;
    }
    CountHit_(ray, true);
}

// Walks the grid from the ray's entry into the box and stops at the first cell that settles a hit.
// A hit between m_eFar and m_eNearest returns false but is kept in the slot, so a repeated call
// with the same serial is answered without a walk.
bool C3dTriangleMesh::Intersect(C3dRay& ray)
{
    SWorkerSlot* slot = SlotFor_(ray);
    const uint64_t serial = ray.Serial();
    if (slot && slot->cached && slot->cacheSerial == serial) {
        const double t = slot->cache.distance;
        // The near and far limits may have changed since the hit was kept, so they are checked
        // again, here with both ends excluded.
        if (ray.m_eNear < t && t < ray.m_eFar) {
            FillHit_(ray, slot->cache);
            return true;
        }
        CountHit_(ray, false);
        return false;
    }
    ray.ToObjectSpace(m_placement.InverseWorldMatrix());
    double tin = 0;
    double tout = 0;
    if (!m_cells || !ClipRayToBox(m_box, ray, tin, tout, true) || tout < ray.m_eNear
        || tin > ray.m_eNearest) {
        Miss_(ray, slot);
        return false;
    }
    uint32_t* marks = slot ? slot->marks : nullptr;
    uint32_t counter = 0;
    if (marks) {
        // A wrapped counter would meet marks of old walks.
        if (++slot->rayCounter == 0) {
            std::memset(marks, 0, size_t(m_projectionCount) * 4);
            slot->rayCounter = 1;
        }
        counter = slot->rayCounter;
    }
    const C3dVector& o = ray.m_objOrigin;
    const C3dVector& d = ray.m_objDirection;
    // A ray starting inside the box walks from its origin. The clamp that follows removes rounding
    // which could put the entry point just outside the grid.
    C3dVector start = tin > 0 ? C3dVector::Add(o, d.MulScalar(tin)) : o;
    start.x = std::clamp(start.x, m_box.min.x, m_box.max.x);
    start.y = std::clamp(start.y, m_box.min.y, m_box.max.y);
    start.z = std::clamp(start.z, m_box.min.z, m_box.max.z);
    const int32_t n = m_gridN;
    CGridWalker walker(m_box.min, m_box.max, n, n, n);
    walker.Start(start, d);
    const C3dVector size = m_box.Extent().MulScalar(1.0 / n);
    // The search reaches to m_eNearest, not m_eFar, so that a hit past the far limit can be found
    // and kept. It shrinks with each accepted candidate.
    double far = ray.m_eNearest;
    SFaceHit best;
    SFaceHit pending;
    int32_t ix = 0;
    int32_t iy = 0;
    int32_t iz = 0;
    while (walker.Next(ix, iy, iz)) {
        const C3dBox cellBox {
            {m_box.min.x + ix * size.x - kCellMargin, m_box.min.y + iy * size.y - kCellMargin,
                m_box.min.z + iz * size.z - kCellMargin},
            {m_box.min.x + (ix + 1) * size.x + kCellMargin, m_box.min.y + (iy + 1) * size.y + kCellMargin,
                m_box.min.z + (iz + 1) * size.z + kCellMargin}};
        const SGridCell& cell = m_cells[ix + n * (iy + n * iz)];
        for (uint32_t r = 0; r < cell.count; ++r) {
            const uint32_t f = m_faceIndices.entries[cell.first + r];
            SFaceHit candidate;
            // This face was already tested in an earlier cell of the walk. It matters again only
            // if it is the pending hit and nothing nearer has turned up since.
            if (marks && marks[f] == counter) {
                if (pending.face != int32_t(f) || !(pending.distance <= far))
                    continue;
                candidate = pending;
            } else {
                if (marks)
                    marks[f] = counter;
                if (!FaceHit_(m_faces.entries[f], m_projections[f], o, d, ray.m_eNear, far, true, candidate))
                    continue;
                candidate.face = int32_t(f);
                far = candidate.distance;
            }
            const C3dVector& p = candidate.point;
            const bool inside = p.x >= cellBox.min.x && p.x <= cellBox.max.x && p.y >= cellBox.min.y
                && p.y <= cellBox.max.y && p.z >= cellBox.min.z && p.z <= cellBox.max.z;
            // A face can reach through several cells, so its hit point may lie in a later one.
            // Such a hit waits as pending: if A is hit at 10 from the first cell and the second
            // cell holds B at 6, B must win. Only a hit inside the current cell is final, as the
            // walk goes from near to far.
            if (inside)
                best = candidate;
            else
                pending = candidate;
        }
        if (best.face < 0)
            continue;
        if (best.distance <= ray.m_eFar) {
            FillHit_(ray, best);
            return true;
        }
        if (slot) {
            slot->cached = 1;
            slot->cacheSerial = serial;
            slot->cache = best;
        }
        // Later searches along this ray then need not look past this distance.
        ray.m_eNearest = best.distance;
        CountHit_(ray, false);
        return false;
    }
    Miss_(ray, slot);
    return false;
}

// Appends a record for each face the whole line crosses, including crossings behind the origin,
// and sorts the table by distance. The result is true even when nothing is crossed, so callers
// must look at the table. The ray's own hit fields and limits are not filled in here.
bool C3dTriangleMesh::AllCrossings(C3dRay& ray, CHitTable& hits, bool exitRecords)
{
    ray.ToObjectSpace(m_placement.InverseWorldMatrix());
    double tin = 0;
    double tout = 0;
    if (!m_cells || !IsWalkable(m_box) || !ClipRayToBox(m_box, ray, tin, tout, true))
        return true;
    const C3dVector& o = ray.m_objOrigin;
    const C3dVector& d = ray.m_objDirection;
    const C34Matrix& toObject = m_placement.InverseWorldMatrix();
    const C34Matrix& toWorld = m_placement.WorldMatrix();
    // Exit records are added only on request and only for a mesh that is not closed. Each follows
    // its crossing at kExitOffset and is marked not visible.
    const bool exits = exitRecords && !IsClosed();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    const auto record = [&](uint32_t f) {
        SFaceHit hit;
        const STriangle& face = m_faces.entries[f];
        // Infinite limits switch the distance test off, which is how crossings behind the origin
        // get through.
        if (!FaceHit_(face, m_projections[f], o, d, -kInf, kInf, false, hit))
            return;
        hit.face = int32_t(f);
        CHitRecord crossing;
        crossing.m_eDistance = hit.distance;
        crossing.m_pObject = this;
        toWorld.TransformPoint(hit.point, crossing.m_point);
        toObject.TransposedTransformVector(crossing.m_geomNormal, face.normal);
        crossing.m_geomNormal.Normalize();
        const C3dVector shading = ShadingNormal_(face, hit.alpha, hit.beta);
        if (face.flags & kFaceSmooth) {
            toObject.TransposedTransformVector(crossing.m_normal, shading);
            crossing.m_normal.Normalize();
        } else {
            crossing.m_normal = crossing.m_geomNormal;
        }
        if (ray.m_bWantSurface)
            SurfaceParameters_(face, hit, crossing.m_normal, ray.m_direction, false, crossing.m_eU,
                crossing.m_eV, crossing.m_dPdu, crossing.m_dPdv);
        crossing.m_objPoint = hit.point;
        crossing.m_surfPointA = face.normal;
        crossing.m_surfPointB = shading;
        crossing.m_bVisible = 1;
        crossing.m_pSurfaceObject = this;
        crossing.m_pResolvedObject = this;
        hits.Insert(hits.Count(), &crossing);
        if (exits) {
            CHitRecord exit;
            exit.m_eDistance = hit.distance + kExitOffset;
            exit.m_pObject = this;
            exit.m_bVisible = 0;
            exit.m_pSurfaceObject = this;
            exit.m_pResolvedObject = this;
            hits.Insert(hits.Count(), &exit);
        }
    };
    SWorkerSlot* slot = SlotFor_(ray);
    if (slot && slot->marks) {
        if (++slot->rayCounter == 0) {
            std::memset(slot->marks, 0, size_t(m_projectionCount) * 4);
            slot->rayCounter = 1;
        }
        const uint32_t counter = slot->rayCounter;
        // Starts at the entry point whatever the sign of tin, unlike Intersect, because the part
        // of the line behind the origin counts too.
        C3dVector start = C3dVector::Add(o, d.MulScalar(tin));
        start.x = std::clamp(start.x, m_box.min.x, m_box.max.x);
        start.y = std::clamp(start.y, m_box.min.y, m_box.max.y);
        start.z = std::clamp(start.z, m_box.min.z, m_box.max.z);
        const int32_t n = m_gridN;
        CGridWalker walker(m_box.min, m_box.max, n, n, n);
        walker.Start(start, d);
        int32_t ix = 0;
        int32_t iy = 0;
        int32_t iz = 0;
        while (walker.Next(ix, iy, iz)) {
            const SGridCell& cell = m_cells[ix + n * (iy + n * iz)];
            for (uint32_t r = 0; r < cell.count; ++r) {
                const uint32_t f = m_faceIndices.entries[cell.first + r];
                // A face is listed in each cell it overlaps; without this check its crossing would
                // be recorded once per cell visited.
                if (slot->marks[f] == counter)
                    continue;
                slot->marks[f] = counter;
                record(f);
            }
        }
    } else {
        // Without marks every face is tested once in table order.
        for (uint32_t f = 0; f < m_projectionCount; ++f)
            record(f);
    }
    // Sorts the whole table, including records it held before the call. The order of records at
    // equal distance is not defined.
    if (hits.Count() > 1)
        std::sort(hits.Entries(), hits.Entries() + hits.Count(),
            [](const CHitRecord& a, const CHitRecord& b) { return a.m_eDistance < b.m_eDistance; });
    return true;
}

// Maps x and z linearly over the box and ignores y. The box must have extent along both axes, as
// nothing here guards the divisions.
bool C3dTriangleMesh::PointToUV(const C3dVector& point, int32_t, double& u, double& v)
{
    u = (point.x - m_box.min.x) / (m_box.max.x - m_box.min.x);
    v = (point.z - m_box.min.z) / (m_box.max.z - m_box.min.z);
    return true;
}

// Undoes PointToUV for x and z: with x from 2 to 6, u = 0.25 gives 3. The height is lost and comes
// back as 0.
bool C3dTriangleMesh::UVToPoint(double u, double v, C3dVector& point, int32_t&)
{
    point = {m_box.min.x + (m_box.max.x - m_box.min.x) * u, 0, m_box.min.z + (m_box.max.z - m_box.min.z) * v};
    return true;
}

void C3dTriangleMesh::Normal(const CHitRecord& hit, C3dVector& normal)
{
    // Works on a copy, because SurfaceNormal overwrites the y of the point it is given.
    C3dVector point = hit.m_objPoint;
    SurfaceNormal(normal, point);
}

// Looks down the column of cells at the point's x and z and takes the first upward or upright face
// that covers them. Without a grid or a matching face, out is (0, 1, 0) and point stays as it was.
void C3dTriangleMesh::SurfaceNormal(C3dVector& out, C3dVector& point) const
{
    out = {0, 1, 0};
    if (!m_gridBuilt || !m_cells)
        return;
    const int32_t n = m_gridN;
    const C3dVector extent = m_box.Extent();
    const int32_t ix = CellAlong(point.x, m_box.min.x, extent.x, n);
    const int32_t iz = CellAlong(point.z, m_box.min.z, extent.z, n);
    const double x = point.x;
    const double z = point.z;
    // From the top layer down, so a face in a higher cell is preferred. Within one cell the first
    // match in face order wins, not the highest.
    for (int32_t iy = n - 1; iy >= 0; --iy) {
        const SGridCell& cell = m_cells[ix + n * (iy + n * iz)];
        for (uint32_t r = 0; r < cell.count; ++r) {
            const STriangle& face = m_faces.entries[m_faceIndices.entries[cell.first + r]];
            const C3dVector v0 = VertexOf_(face, 0), v1 = VertexOf_(face, 1), v2 = VertexOf_(face, 2);
            if ((x < v0.x && x < v1.x && x < v2.x) || (x > v0.x && x > v1.x && x > v2.x))
                continue;
            if ((z < v0.z && z < v1.z && z < v2.z) || (z > v0.z && z > v1.z && z > v2.z))
                continue;
            const auto edge = [x, z](const C3dVector& a, const C3dVector& b) {
                // Tells by its sign on which side of the edge a to b the point lies, seen along y;
                // 0 means on the edge.
                return (b.z - a.z) * (x - a.x) - (b.x - a.x) * (z - a.z);
            };
            const double e01 = edge(v0, v1);
            const double e12 = edge(v1, v2);
            const double e20 = edge(v2, v0);
            const C3dVector& nf = face.normal;
            // Inside means no two edge signs disagree, whichever way the face winds. For (0,0),
            // (4,0), (0,4) in x and z, the point (1,1) gives -4, -8 and -4 and is inside, while
            // (3,3) gives -12, 8 and -12 and is not. Faces whose normal points down are passed
            // over.
            if (!(e01 * e12 >= 0 && e01 * e20 >= 0 && nf.y >= 0))
                continue;
            out = nf;
            point.y
                = nf.y > 0 ? DotProduct(nf, VectorDifference(v0, point)) / nf.y : (v0.y + v1.y + v2.y) / 3;
            return;
        }
    }
}
