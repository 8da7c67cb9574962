// Face normals, smoothing across faces and meshes, and the random lumpy shape of triangle meshes.
#include "application/materials/noise/TextureNoiseFunctions.h"
#include "application/render/3dRay.h"
#include "application/terrain/mesh/3dTriangleMesh.h"
#include "application/terrain/mesh/MeshProgressHooks.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/Rand15.h"
#include "framework/foundation/Random.h"
#include "framework/foundation/ResultCodes.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Derives normals from the faces and builds random closed shapes. ComputeFaceNormals must come
// first, because SmoothNormals compares and averages those face normals at each corner; SetSmooth
// then lets the corners use the result. GenerateRandomShape runs the whole chain: a sphere or cube
// is built through AddQuad, DisplaceVertices pushes its vertices along their directions by
// LumpValue, and bounds, normals and grid follow. The random draws come from shared generators, so
// their order decides which shape comes out. Long steps report through ProgressBegin and
// ProgressStep.
constexpr double kDegrees = 0.01745329251994;
constexpr double kHalfPi = 1.5707963268;
constexpr double kPi = 3.14159265358979323846;

// A draw of 32767 gives exactly 1, so the upper end of the ranges built on this can be reached.
double Rand01()
{
    return CRand15::gs.Next() / 32767.0;
}

} // namespace

// m_progress stays null when the editor takes the step, and that is how ProgressStep tells where
// to report. A display left from an earlier step is dropped first.
int32_t C3dTriangleMesh::ProgressBegin(uint32_t size, int32_t phase)
{
    m_progress.reset();
    // The open mesh editor shows the progress in its status line; otherwise the framework's display.
    if (MeshProgressBegin(int32_t(size), phase))
        return kErrNone;
    // Without memory for it the steps go on unshown.
    static_cast<void>(PoolCreateOwned(m_progress, size));
    return kErrNone;
}

int32_t C3dTriangleMesh::ProgressStep(uint32_t index, uint32_t count)
{
    if (m_progress == nullptr) {
        MeshProgressStep();
    } else {
        static_cast<void>(m_progress->Advance(nullptr, 1));
        if (index + 1 >= count)
            m_progress.reset();
    }
    return kErrNone;
}

// An index outside the vertex table counts as the origin, and a face without area gets a zero
// normal. Vertices must be in their final place, since nothing here notices later moves.
int32_t C3dTriangleMesh::ComputeFaceNormals()
{
    const SProgressScope scope {*this};
    static_cast<void>(ProgressBegin(m_faces.count, 1));
    for (uint32_t f = 0; f < m_faces.count; ++f) {
        static_cast<void>(ProgressStep(f, m_faces.count));
        STriangle& face = m_faces.entries[f];
        face.normal = FaceNormalOf(VertexOf_(face, 0), VertexOf_(face, 1), VertexOf_(face, 2));
    }
    return kErrNone;
}

bool C3dTriangleMesh::FaceHasCorner_(const STriangle& face, int32_t p) const
{
    return face.vertices[0] == p || face.vertices[1] == p || face.vertices[2] == p;
}

// Adds to sum and k the normals of the other mesh's faces that have a corner at the given world
// point and lie within the smoothing angle of f. Vertex indices mean nothing across meshes, so
// corners are matched by position.
void C3dTriangleMesh::AddOtherMeshNormals_(C3dTriangleMesh& other, const C3dVector& point, const C3dVector& f,
    double cosA, C3dVector& sum, int32_t& k)
{
    C3dVector q;
    other.m_placement.InverseWorldMatrix().TransformPoint(point, q);
    const C3dBox& box = other.m_box;
    // CellIndexOf clamps outside points into the grid, so without this test a distant point would
    // still search a border cell. Written as a negated whole, it also turns away NaN coordinates.
    if (!(q.x >= box.min.x && q.x <= box.max.x && q.y >= box.min.y && q.y <= box.max.y && q.z >= box.min.z
            && q.z <= box.max.z))
        return;
    const auto consider = [&](uint32_t g) {
        const STriangle& face = other.m_faces.entries[g];
        bool near = false;
        // The search stops at the first matching corner, so a face enters the average once even if
        // several of its corners coincide.
        for (int32_t c = 0; c < 3 && !near; ++c)
            near = IsNearPoint(other.VertexOf_(face, c), q, kMatchTolerance);
        if (near && DotProduct(f, face.normal) >= cosA) {
            sum = C3dVector::Add(sum, face.normal);
            ++k;
        }
    };
    if (other.m_cells) {
        const SGridCell& cell = other.m_cells[other.CellIndexOf(q)];
        for (uint32_t r = 0; r < cell.count; ++r)
            consider(other.m_faceIndices.entries[cell.first + r]);
    } else {
        for (uint32_t g = 0; g < other.m_faces.count; ++g)
            consider(g);
    }
}

// Averages the face's own normal with those of faces that share vertex p by index and are within
// the angle. The result is not brought back to unit length: normals (1, 0, 0) and (0.5, 0.866, 0)
// average to (0.75, 0.433, 0), whose length is 0.866.
C3dVector C3dTriangleMesh::CornerNormal_(
    uint32_t faceIndex, int32_t p, double cosA, const CDynTable<C3dObject*>* objects)
{
    const C3dVector f = m_faces.entries[faceIndex].normal;
    C3dVector sum = f;
    // Starting with the face itself keeps k at 1 or more, so the final division is defined;
    // consider skips that face to avoid counting it twice.
    int32_t k = 1;
    const auto consider = [&](uint32_t g) {
        if (g == faceIndex)
            return;
        const STriangle& face = m_faces.entries[g];
        if (FaceHasCorner_(face, p) && DotProduct(f, face.normal) >= cosA) {
            sum = C3dVector::Add(sum, face.normal);
            ++k;
        }
    };
    // With a grid only the faces listed in the vertex's cell are tested. Without one each corner
    // scans the whole table: 3000 faces mean 9000 corners times 3000, or 27 million tests.
    if (m_cells && p >= 0 && uint32_t(p) < m_vertices.count) {
        const SGridCell& cell = m_cells[CellIndexOf(m_vertices.entries[p])];
        for (uint32_t r = 0; r < cell.count; ++r)
            consider(m_faceIndices.entries[cell.first + r]);
    } else {
        for (uint32_t g = 0; g < m_faces.count; ++g)
            consider(g);
    }
    if (objects && p >= 0 && uint32_t(p) < m_vertices.count) {
        C3dVector world;
        m_placement.WorldMatrix().TransformPoint(m_vertices.entries[p], world);
        for (uint32_t i = 0; i < objects->Count(); ++i) {
            C3dObject* object = (*objects)[i];
            if (!object || object == this || object->ClassTag() != kClassTag)
                continue;
            AddOtherMeshNormals_(*static_cast<C3dTriangleMesh*>(object), world, f, cosA, sum, k);
        }
    }
    return sum.MulScalar(1.0 / k);
}

// Needs current face normals, and runs far faster with the grid built. Equal results share one
// entry. Corner flags are left alone, so corners marked kCornerNoNormal go on ignoring the new
// normals until SetSmooth(1).
int32_t C3dTriangleMesh::SmoothNormals(const CDynTable<C3dObject*>* objects)
{
    const SProgressScope scope {*this};
    static_cast<void>(ProgressBegin(m_faces.count, 2));
    // Comparing cosines spares an arc cosine per pair. The default of 85 degrees gives about
    // 0.087, so faces meeting at a right angle, with product 0, stay separate.
    const double cosA = std::cos(m_smoothingAngle * kDegrees);
    m_normals.count = 0;
    static_cast<void>(DeletePointLocators()); // the normal locator indexes the old entries
    for (uint32_t i = 0; i < m_faces.count; ++i) {
        static_cast<void>(ProgressStep(i, m_faces.count));
        for (int32_t j = 0; j < 3; ++j) {
            const C3dVector normal = CornerNormal_(i, m_faces.entries[i].vertices[j], cosA, objects);
            int32_t index = FindNormal(normal, kMatchTolerance);
            if (index < 0) {
                index = int32_t(m_normals.count);
                // On failure the faces not yet reached still hold indices into the former table,
                // so the normals must not be relied on after an error.
                if (!InsertNormal(m_normals.count, normal))
                    return kErrMemory;
            }
            m_faces.entries[i].normals[j] = index;
        }
    }
    return kErrNone;
}

// Only the value 1 sets the flags; any other value clears them, though it is stored as given.
// Normals are neither made nor removed, so smoothing can be switched off and on without computing
// them again.
int32_t C3dTriangleMesh::SetSmooth(uint8_t on)
{
    m_smooth = on;
    for (uint32_t f = 0; f < m_faces.count; ++f) {
        STriangle& face = m_faces.entries[f];
        for (uint32_t& corner : face.cornerFlags)
            corner = on == 1 ? corner & ~kCornerNoNormal : corner | kCornerNoNormal;
        face.flags = on == 1 ? face.flags | kFaceSmooth : face.flags & ~kFaceSmooth;
    }
    return kErrNone;
}

// The normal indices in the faces stay as they were; the corner flags and the empty table keep
// them from being used.
int32_t C3dTriangleMesh::ClearNormals()
{
    m_smooth = 0;
    m_normals.count = 0;
    static_cast<void>(DeletePointLocators()); // they index the entries just dropped
    for (uint32_t f = 0; f < m_faces.count; ++f) {
        STriangle& face = m_faces.entries[f];
        for (uint32_t& corner : face.cornerFlags)
            corner |= kCornerNoNormal;
        face.flags &= ~kFaceSmooth;
    }
    return kErrNone;
}

// As with normals, the faces keep their old indices, so code that reads them must check them
// against the count.
int32_t C3dTriangleMesh::ClearTexCoords()
{
    m_texCoords.count = 0;
    static_cast<void>(DeletePointLocators());
    for (uint32_t f = 0; f < m_faces.count; ++f) {
        STriangle& face = m_faces.entries[f];
        for (uint32_t& corner : face.cornerFlags)
            corner |= kCornerNoTexture;
        face.flags &= ~kFaceTextured;
    }
    return kErrNone;
}

// Existing tables are not cleared: the shape is appended, and DisplaceVertices then moves the old
// vertices as well. A non-zero code from any step ends the build and leaves the mesh partly made.
int32_t C3dTriangleMesh::GenerateRandomShape()
{
    const uint32_t a = CRandom::uint32_(CRandom::gs);
    const int32_t offset = int32_t(std::trunc(Rand01() * 32768));
    // Ranges of the draws: blend 0.66 to 1, amplitude 250 to 400 and frequency 0.6 to 2.
    const double blend = Rand01() * 0.34 + 0.66;
    const int32_t amplitude = int32_t(std::trunc(Rand01() * 150 + 250 + 0.5));
    const double frequency = Rand01() * 1.4 + 0.6;
    // The last positive draw wins: 16 if the third is positive, else 24, else 32, else 12. All
    // three draws are made in any case.
    int32_t level = 12;
    if (CRandom::int32_(CRandom::gs) > 0)
        level = 32;
    if (CRandom::int32_(CRandom::gs) > 0)
        level = 24;
    if (CRandom::int32_(CRandom::gs) > 0)
        level = 16;
    int32_t code = (a & 1) ? BuildSphereShape(level) : BuildCubeShape(level);
    if (code == kErrNone)
        code = DisplaceVertices(offset, frequency, amplitude, blend);
    if (code != kErrNone)
        return code;
    // The order matters: the face projections drop the largest axis of the face normal, so normals
    // precede PrepareFaceAxes, and SmoothNormals then finds the neighbours through the new grid.
    ComputeBounds();
    ResetOffset();
    if ((code = ComputeFaceNormals()) != kErrNone || (code = PrepareFaceAxes()) != kErrNone
        || (code = SmoothNormals(nullptr)) != kErrNone || (code = SetSmooth(1)) != kErrNone)
        return code;
    SetFlags2(kClosed, true);
    return kErrNone;
}

// Lays out one bottom vertex, b - 1 rings of count vertices and one top vertex, then joins them.
// Sixteen segments give 7 rings and 2 + 7 * 16 = 114 vertices. The corner order makes FaceNormalOf
// point outwards.
int32_t C3dTriangleMesh::BuildSphereShape(int32_t level)
{
    // Fewer than four segments would leave no ring between the poles.
    const int32_t count = level > 32 ? 32 : (level < 4 ? 4 : level);
    const int32_t b = count / 2;
    const auto at = [count](double lat, int32_t i) {
        const double phi = i * 2 * kPi / count;
        return C3dVector {std::cos(lat) * std::cos(phi), std::sin(lat), std::cos(lat) * std::sin(phi)};
    };
    const int32_t base = int32_t(m_vertices.count);
    if (!InsertVertex(m_vertices.count, at(-kHalfPi, 0)))
        return kErrMemory;
    for (int32_t q = 1; q <= b - 1; ++q)
        for (int32_t i = 0; i < count; ++i)
            if (!InsertVertex(m_vertices.count, at(q * kPi / b - kHalfPi, i)))
                return kErrMemory;
    if (!InsertVertex(m_vertices.count, at(kHalfPi, 0)))
        return kErrMemory;
    // Rings count from 1, and the remainder closes a ring on its first vertex, so no seam of
    // doubled vertices arises. With base 0 and count 16, ring(2, 16) is 17, the first vertex of
    // ring 2. Vertices must lie in the table exactly in the order they were inserted.
    const auto ring = [base, count](int32_t r, int32_t j) { return base + 1 + (r - 1) * count + j % count; };
    const int32_t top = base + 1 + (b - 1) * count;
    for (int32_t j = 0; j < count; ++j)
        if (AddFaceByIndices(ring(1, j), base, ring(1, j + 1)) != kErrNone)
            return kErrMemory;
    for (int32_t r = 1; r <= b - 2; ++r)
        for (int32_t j = 0; j < count; ++j)
            if (AddQuad(ring(r, j), ring(r, j + 1), ring(r + 1, j + 1), ring(r + 1, j)) != kErrNone)
                return kErrMemory;
    for (int32_t j = 0; j < count; ++j)
        if (AddFaceByIndices(ring(b - 1, j), ring(b - 1, j + 1), top) != kErrNone)
            return kErrMemory;
    return kErrNone;
}

// Builds the cube from -1 to 1 as h + 1 square outlines stacked in y, then fills the inside of the
// two caps. For n = 4 that is 4 * 12 + 2 * 4 = 56 vertices. Walls and caps share the outline
// vertices, which closes the surface.
int32_t C3dTriangleMesh::BuildCubeShape(int32_t level)
{
    // Levels 12 and 16 both give 4 points per edge, 24 gives 6 and 32 gives 8. The upper limit of
    // 16 also matches the size of the cap tables.
    const int32_t n = std::clamp(level / 4, 4, 16);
    const int32_t h = n - 1;
    const int32_t l = 4 * h;
    const auto g = [h](int32_t k) { return 2.0 * k / h - 1; };
    const int32_t base = int32_t(m_vertices.count);
    // Cap tables by (row of z, column of x).
    int32_t bottom[16][16] = {};
    int32_t top[16][16] = {};
    for (int32_t v = 0; v <= h; ++v) {
        const double y = g(v);
        int32_t(*cap)[16] = v == 0 ? bottom : (v == h ? top : nullptr);
        int32_t index = base + v * l;
        const auto put = [&](double x, double z, int32_t row, int32_t col) {
            if (cap)
                cap[row][col] = index;
            ++index;
            return InsertVertex(m_vertices.count, C3dVector {x, y, z});
        };
        bool ok = true;
        // The four runs go once around the outline without repeating a corner: h + 1, h, h and h -
        // 1 vertices make 4h = l. The wall quads rely on this order to find the next vertex.
        for (int32_t k = 0; k <= h && ok; ++k)
            ok = put(g(k), -1, 0, k);
        for (int32_t k = 1; k <= h && ok; ++k)
            ok = put(1, g(k), k, h);
        for (int32_t k = h - 1; k >= 0 && ok; --k)
            ok = put(g(k), 1, h, k);
        for (int32_t k = h - 1; k >= 1 && ok; --k)
            ok = put(-1, g(k), k, 0);
        if (!ok)
            return kErrMemory;
    }
    for (const bool upper : {false, true}) {
        int32_t(*cap)[16] = upper ? top : bottom;
        const double y = upper ? 1 : -1;
        for (int32_t row = 1; row <= h - 1; ++row)
            for (int32_t col = 1; col <= h - 1; ++col) {
                cap[row][col] = int32_t(m_vertices.count);
                if (!InsertVertex(m_vertices.count, C3dVector {g(col), y, g(row)}))
                    return kErrMemory;
            }
    }
    // The remainder joins the last vertex of an outline to its first, and adding l reaches the
    // same place one layer up.
    for (int32_t v = 0; v < h; ++v)
        for (int32_t k = 0; k < l; ++k) {
            const int32_t j = base + v * l + k;
            const int32_t next = base + v * l + (k + 1) % l;
            if (AddQuad(j, next, next + l, j + l) != kErrNone)
                return kErrMemory;
        }
    for (int32_t o = 0; o < h; ++o)
        for (int32_t t = 0; t < h; ++t) {
            if (AddQuad(bottom[o][t], bottom[o + 1][t], bottom[o + 1][t + 1], bottom[o][t + 1]) != kErrNone
                || AddQuad(top[o][t], top[o][t + 1], top[o + 1][t + 1], top[o + 1][t]) != kErrNone)
                return kErrMemory;
        }
    return kErrNone;
}

// Splits a quad, given in order around its outline, in one of three ways by a random draw; all
// keep its winding. The first way appends a vertex, so callers that compute indices must insert
// all their own vertices before the first quad.
int32_t C3dTriangleMesh::AddQuad(int32_t c0, int32_t c1, int32_t c2, int32_t c3)
{
    const int32_t r = int32_t(std::trunc(Rand01() * 32768 + 0.5));
    if (r <= 10000) {
        C3dVector m;
        for (int32_t c : {c0, c1, c2, c3})
            if (c >= 0 && uint32_t(c) < m_vertices.count)
                m = C3dVector::Add(m, m_vertices.entries[c]);
        const int32_t centre = int32_t(m_vertices.count);
        if (!InsertVertex(m_vertices.count, m.MulScalar(0.25)))
            return kErrMemory;
        if (AddFaceByIndices(c0, c1, centre) != kErrNone || AddFaceByIndices(centre, c1, c2) != kErrNone
            || AddFaceByIndices(c2, c3, centre) != kErrNone || AddFaceByIndices(centre, c3, c0) != kErrNone)
            return kErrMemory;
        return kErrNone;
    }
    // This splits along c0-c2, the case below along c1-c3. For a quad that is not flat the two
    // give different surfaces.
    if (r <= 20000)
        return AddFaceByIndices(c0, c1, c2) != kErrNone || AddFaceByIndices(c2, c3, c0) != kErrNone
            ? kErrMemory
            : kErrNone;
    return AddFaceByIndices(c3, c0, c1) != kErrNone || AddFaceByIndices(c1, c2, c3) != kErrNone ? kErrMemory
                                                                                                : kErrNone;
}

// Moves each vertex towards the point on its own direction that LumpValue asks for. Face normals,
// bounds and grid are not updated, so the caller has to rebuild them afterwards.
int32_t C3dTriangleMesh::DisplaceVertices(int32_t offset, double frequency, int32_t amplitude, double blend)
{
    const double squash = Rand01() * 0.7 + 0.3;
    for (uint32_t i = 0; i < m_vertices.count; ++i) {
        C3dVector& p = m_vertices.entries[i];
        const double length = std::sqrt(p.SquaredLength());
        // A vertex at the origin has no direction, so straight up is used instead of dividing by
        // zero.
        const C3dVector dir = length > 0 ? p.MulScalar(1 / length) : C3dVector {0, 1, 0};
        const int32_t m = LumpValue(dir, offset, frequency, amplitude);
        // A lump of 256 gives radius 0.75. The cube corner (1, 1, 1) then has its target at about
        // 0.433 on each axis, and a blend of 0.66 moves it to about 0.626.
        const C3dVector c = dir.MulScalar((1024.0 - m) / 1024);
        p = blend >= 1 ? c : C3dVector::Add(p, VectorDifference(c, p).MulScalar(blend));
        // The flattening comes after the noise lookup, so it does not change which lump a vertex
        // gets.
        p.y *= squash;
    }
    // Displaced vertices no longer sit where the locator filed them.
    return DeletePointLocators();
}

// Sums value noise at three scales, the two coarser ones weighted double. The result depends on
// the arguments alone, so vertices in the same direction get the same lump.
int32_t C3dTriangleMesh::LumpValue(
    const C3dVector& direction, int32_t offset, double frequency, int32_t amplitude)
{
    const double shift = offset / 1024.0;
    double p[3] = {frequency * direction.x + shift, frequency * direction.y - shift, frequency * direction.z};
    const double a = TextureValueNoise(p, 2);
    double half[3] = {p[0] / 2, p[1] / 2, p[2] / 2};
    const double b = TextureValueNoise(half, 2);
    double quarter[3] = {p[0] / 4, p[1] / 4, p[2] / 4};
    const double c = TextureValueNoise(quarter, 2);
    int32_t m = int32_t(std::trunc((a + 2 * b + 2 * c) * amplitude));
    // Folding at 900 keeps the radius at (1024 - 900) / 1024 = 0.12 or more, so no vertex reaches
    // or crosses the centre. Three noise values of 0.5 at amplitude 400 make 1000, which folds to
    // 800.
    if (m > 900)
        m = 1800 - m;
    return m;
}
