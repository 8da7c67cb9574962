/*
 * Builds an indexed triangle mesh out of four growing tables: vertices, normals, texture
 * coordinates and faces. Adding a triangle searches the tables for each corner first, so nearby
 * points share one index, and then appends a face that refers to those indices. Optional hash
 * locators speed up that search; they hold indices and raw table pointers, so changes that move or
 * renumber entries must refresh or drop them. If they cannot be kept for lack of memory, searching
 * falls back to a linear scan. The bounds are derived from the vertices and need a separate
 * update.
 */
#include "application/terrain/mesh/3dTriangleMesh.h"

#include "application/scene/storage/SceneFactories.h"
#include "application/terrain/mesh/MeshTables.h"
#include "application/views/3dDraw.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

using namespace meshtables;

namespace {

// The table pointer of the locators: the vertex, normal and texture-coordinate locators in turn.
constexpr int32_t kVertexTable = 0;
constexpr int32_t kNormalTable = 1;
constexpr int32_t kTexTable = 2;

// Strict on each axis: a tolerance of 0 matches nothing, and NaN never matches.
bool Near3(const C3dVector& a, const C3dVector& b, double tolerance)
{
    return std::fabs(a.x - b.x) < tolerance && std::fabs(a.y - b.y) < tolerance
        && std::fabs(a.z - b.z) < tolerance;
}

} // namespace

C3dVector C3dTriangleMesh::FaceNormalOf(const C3dVector& v0, const C3dVector& v1, const C3dVector& v2)
{
    // The second edge runs from v2 to v0, which reverses the usual right-hand normal: (0,0,0),
    // (1,0,0), (0,1,0) give (0,0,-1). A triangle without area keeps a zero vector, which has no
    // direction to normalize.
    C3dVector n = CrossProduct(VectorDifference(v1, v0), VectorDifference(v0, v2));
    if (n.x != 0 || n.y != 0 || n.z != 0)
        n.Normalize();
    return n;
}

C3dTriangleMesh::C3dTriangleMesh()
{
    m_box.min.Clear();
    m_box.max.Clear();
}

C3dTriangleMesh::~C3dTriangleMesh()
{
    static_cast<void>(DeletePointLocators());
    FreeTables_();
    FreeFaceGrid();
    FreeEntries(m_projections);
    FreeSlots_();
}

C3dBase* C3dTriangleMesh::New()
{
    return NewSceneElement<C3dTriangleMesh>();
}

int32_t C3dTriangleMesh::CreateTriangleMesh(C3dTriangleMesh*& mesh, C3dBaseSys* system)
{
    C3dBase* element = nullptr;
    const int32_t code = CreateSceneElement<C3dTriangleMesh>(element, system);
    mesh = static_cast<C3dTriangleMesh*>(element);
    return code;
}

void C3dTriangleMesh::FreeTables_()
{
    FreeTable(m_vertices);
    FreeTable(m_normals);
    FreeTable(m_texCoords);
    FreeTable(m_faces);
}

void C3dTriangleMesh::RefreshLocators_()
{
    if (!m_hasLocators)
        return;
    m_vertexLocator->SetPoints(m_vertices.entries);
    m_normalLocator->SetPoints(m_normals.entries);
    m_texLocator->SetPoints(m_texCoords.entries);
}

void C3dTriangleMesh::FileNew_(int32_t which, uint32_t index)
{
    if (!m_hasLocators)
        return;
    // The insert may have moved the table, and Add reads the new entry through the locator's
    // pointer, so the refresh comes first.
    RefreshLocators_();
    // A result of -1 means the entry is missing from its bucket; keeping that locator would make
    // later searches overlook it, so all three are dropped.
    const int32_t filed = which == kVertexTable ? m_vertexLocator->Add(int32_t(index))
        : which == kNormalTable                 ? m_normalLocator->Add(int32_t(index))
                                                : m_texLocator->Add(int32_t(index));
    // Building goes on with linear searches.
    if (filed < 0)
        static_cast<void>(DeletePointLocators());
}

bool C3dTriangleMesh::AddVertex(const C3dVector* point)
{
    return InsertVertex(m_vertices.count, point ? *point : C3dVector {});
}

bool C3dTriangleMesh::AddNormal(const C3dVector* normal)
{
    return InsertNormal(m_normals.count, normal ? *normal : C3dVector {});
}

bool C3dTriangleMesh::AddTexCoord(const STexCoord* pair)
{
    return InsertTexCoord(m_texCoords.count, pair ? *pair : STexCoord {});
}

bool C3dTriangleMesh::AddFace(const STriangle* face)
{
    return InsertEntry(m_faces, kFaceStep, m_faces.count, face);
}

bool C3dTriangleMesh::InsertVertex(uint32_t index, const C3dVector& point)
{
    // An index past the end becomes an append: with 5 vertices, 9 is taken as 5.
    const uint32_t at = std::min(index, m_vertices.count);
    if (!InsertEntry(m_vertices, kPointStep, at, &point))
        return false;
    // The count has already grown, so equality means the entry went in last. An insert further up
    // shifts later entries and makes their filed indices wrong; the indices stored in faces are
    // left as they are.
    if (at == m_vertices.count - 1)
        FileNew_(kVertexTable, at);
    else
        static_cast<void>(DeletePointLocators()); // filed indices moved
    return true;
}

bool C3dTriangleMesh::InsertNormal(uint32_t index, const C3dVector& normal)
{
    const uint32_t at = std::min(index, m_normals.count);
    if (!InsertEntry(m_normals, kPointStep, at, &normal))
        return false;
    if (at == m_normals.count - 1)
        FileNew_(kNormalTable, at);
    else
        static_cast<void>(DeletePointLocators());
    return true;
}

bool C3dTriangleMesh::InsertTexCoord(uint32_t index, const STexCoord& pair)
{
    const uint32_t at = std::min(index, m_texCoords.count);
    if (!InsertEntry(m_texCoords, kPointStep, at, &pair))
        return false;
    if (at == m_texCoords.count - 1)
        FileNew_(kTexTable, at);
    else
        static_cast<void>(DeletePointLocators());
    return true;
}

bool C3dTriangleMesh::InsertFace(uint32_t index, const STriangle& face)
{
    return InsertEntry(m_faces, kFaceStep, index, &face);
}

int32_t C3dTriangleMesh::FindVertex(const C3dVector& point, double tolerance) const
{
    // The locator looks in one bucket only, so it can miss a match across a slab boundary that the
    // linear scan would find; a mesh built with locators may thus hold a few more near-duplicates.
    if (m_hasLocators)
        return m_vertexLocator->Find(point.x, point.y, point.z, tolerance);
    for (uint32_t i = 0; i < m_vertices.count; ++i)
        if (Near3(m_vertices.entries[i], point, tolerance))
            return int32_t(i);
    return -1;
}

int32_t C3dTriangleMesh::FindNormal(const C3dVector& normal, double tolerance) const
{
    if (m_hasLocators)
        return m_normalLocator->Find(normal.x, normal.y, normal.z, tolerance);
    for (uint32_t i = 0; i < m_normals.count; ++i)
        if (Near3(m_normals.entries[i], normal, tolerance))
            return int32_t(i);
    return -1;
}

int32_t C3dTriangleMesh::FindTexCoord(const STexCoord& pair, double tolerance) const
{
    if (m_hasLocators)
        return m_texLocator->Find(pair.u, pair.v, tolerance);
    for (uint32_t i = 0; i < m_texCoords.count; ++i) {
        // Single precision as in C2dPointLocator::Find, so both searches judge a pair alike.
        const float du = std::fabs(m_texCoords.entries[i].u - pair.u);
        const float dv = std::fabs(m_texCoords.entries[i].v - pair.v);
        if (du < tolerance && dv < tolerance)
            return int32_t(i);
    }
    return -1;
}

int32_t C3dTriangleMesh::AddFaceByIndices(int32_t i0, int32_t i1, int32_t i2)
{
    STriangle face;
    face.vertices[0] = i0;
    face.vertices[1] = i1;
    face.vertices[2] = i2;
    face.cornerFlags[0] = face.cornerFlags[1] = face.cornerFlags[2] = kCornerNoNormal | kCornerNoTexture;
    // Indices outside the table count as a default vector for the normal only; the face still
    // stores them unchecked, which is why Draw tests each index.
    const auto vertex = [this](int32_t i) {
        return i >= 0 && uint32_t(i) < m_vertices.count ? m_vertices.entries[i] : C3dVector {};
    };
    face.normal = FaceNormalOf(vertex(i0), vertex(i1), vertex(i2));
    return AddFace(&face) ? kErrNone : kErrMemory;
}

int32_t C3dTriangleMesh::AddFaceWithNormalIndices(
    int32_t i0, int32_t i1, int32_t i2, int32_t n0, int32_t n1, int32_t n2)
{
    if (const int32_t code = AddFaceByIndices(i0, i1, i2); code != kErrNone)
        return code;
    STriangle& face = m_faces.entries[m_faces.count - 1];
    face.normals[0] = n0;
    face.normals[1] = n1;
    face.normals[2] = n2;
    face.cornerFlags[0] = face.cornerFlags[1] = face.cornerFlags[2] = 0;
    face.flags = kFaceSmooth;
    return kErrNone;
}

int32_t C3dTriangleMesh::AddTriangle(const C3dVector& p0, const C3dVector& p1, const C3dVector& p2)
{
    int32_t indices[3];
    const C3dVector* points[3] = {&p0, &p1, &p2};
    for (int32_t k = 0; k < 3; ++k) {
        // Corners are added one at a time, so a later corner can match an earlier one of the same
        // triangle, which then has a repeated index.
        indices[k] = FindVertex(*points[k], kMatchTolerance);
        if (indices[k] < 0) {
            indices[k] = int32_t(m_vertices.count);
            if (!AddVertex(points[k]))
                return kErrMemory;
        }
    }
    return AddFaceByIndices(indices[0], indices[1], indices[2]);
}

int32_t C3dTriangleMesh::AddTriangleWithNormals(const C3dVector& p0, const C3dVector& p1, const C3dVector& p2,
    const C3dVector& m0, const C3dVector& m1, const C3dVector& m2)
{
    if (const int32_t code = AddTriangle(p0, p1, p2); code != kErrNone)
        return code;
    const C3dVector f = m_faces.entries[m_faces.count - 1].normal;
    C3dVector m[3] = {m0, m1, m2};
    int32_t indices[3];
    for (int32_t k = 0; k < 3; ++k) {
        m[k].Normalize();
        // Turns each normal to the face's side: with f = (0,0,-1), a corner normal (0,0,1) has the
        // product -1 and becomes (0,0,-1). The negated test also flips on NaN; a zero f gives 0
        // and flips nothing.
        if (!(DotProduct(m[k], f) >= 0))
            m[k] = m[k].MulScalar(-1);
        indices[k] = FindNormal(m[k], kMatchTolerance);
        if (indices[k] < 0) {
            indices[k] = int32_t(m_normals.count);
            // Failure here leaves the face from AddTriangle in the mesh, still without normals.
            if (!AddNormal(&m[k]))
                return kErrMemory;
        }
    }
    STriangle& face = m_faces.entries[m_faces.count - 1];
    for (int32_t k = 0; k < 3; ++k) {
        face.normals[k] = indices[k];
        face.cornerFlags[k] = 0;
    }
    face.flags = kFaceSmooth;
    return kErrNone;
}

int32_t C3dTriangleMesh::CreatePointLocators()
{
    static_cast<void>(DeletePointLocators());
    // Set first, so that a locator left out for lack of memory takes the others with it.
    m_hasLocators = 1;
    bool filed = PoolCreate(m_vertexLocator, m_vertices.entries) == kErrNone
        && PoolCreate(m_normalLocator, m_normals.entries) == kErrNone
        && PoolCreate(m_texLocator, m_texCoords.entries) == kErrNone;
    // Filing in ascending order lets a bucket scan return the lowest matching index, as the linear
    // scan does. The first failure stops all three loops.
    for (uint32_t i = 0; filed && i < m_vertices.count; ++i)
        filed = m_vertexLocator->Add(int32_t(i)) >= 0;
    for (uint32_t i = 0; filed && i < m_normals.count; ++i)
        filed = m_normalLocator->Add(int32_t(i)) >= 0;
    for (uint32_t i = 0; filed && i < m_texCoords.count; ++i)
        filed = m_texLocator->Add(int32_t(i)) >= 0;
    if (filed)
        return kErrNone;
    static_cast<void>(DeletePointLocators());
    return kErrMemory;
}

int32_t C3dTriangleMesh::DeletePointLocators()
{
    // The flag and the three pointers change together, so a repeated call does nothing.
    if (m_hasLocators) {
        m_hasLocators = 0;
        delete m_vertexLocator;
        delete m_normalLocator;
        delete m_texLocator;
        m_vertexLocator = nullptr;
        m_normalLocator = nullptr;
        m_texLocator = nullptr;
    }
    return kErrNone;
}

int32_t C3dTriangleMesh::Allocate(uint32_t vertices, uint32_t normals, uint32_t texCoords, uint32_t faces)
{
    static_cast<void>(DeletePointLocators());
    FreeTables_();
    // The grid and the walk state describe the old faces; the next PrepareRayTests builds them anew.
    FreeFaceGrid();
    FreeEntries(m_projections);
    m_projections = nullptr;
    m_projectionCount = 0;
    FreeSlots_();
    m_gridBuilt = 0;
    m_vertices.entries = NewEntries<C3dVector>(vertices);
    m_normals.entries = NewEntries<C3dVector>(normals);
    m_texCoords.entries = NewEntries<STexCoord>(texCoords);
    m_faces.entries = NewEntries<STriangle>(faces);
    // A table of 0 entries may stay null without counting as failure. One missing table frees them
    // all, so the mesh is never half allocated.
    if ((vertices && !m_vertices.entries) || (normals && !m_normals.entries)
        || (texCoords && !m_texCoords.entries) || (faces && !m_faces.entries)) {
        FreeTables_();
        return kErrMemory;
    }
    // The counts start full, so the caller fills entries by index instead of appending.
    m_vertices.count = m_vertices.capacity = vertices;
    m_normals.count = m_normals.capacity = normals;
    m_texCoords.count = m_texCoords.capacity = texCoords;
    m_faces.count = m_faces.capacity = faces;
    return kErrNone;
}

bool C3dTriangleMesh::Reserve(uint32_t vertices, uint32_t normals, uint32_t texCoords, uint32_t faces)
{
    // Never shrinks a table: a capacity of 100 satisfies a request for 60. Tables enlarged before
    // a failure stay enlarged.
    const auto reserve = [](auto& table, uint32_t capacity) {
        return table.capacity >= capacity || Reallocate(table, capacity);
    };
    return reserve(m_vertices, vertices) && reserve(m_normals, normals) && reserve(m_texCoords, texCoords)
        && reserve(m_faces, faces);
}

int32_t C3dTriangleMesh::GrowTables()
{
    // Each table gets a step of room, yet records its capacity as its count, so the next append
    // reallocates again.
    const auto grow = [](auto& table, uint32_t step) {
        // The first test keeps the sum within 32 bits. A table that gets no room is skipped, and
        // the result is kErrNone all the same.
        if (table.capacity <= std::numeric_limits<uint32_t>::max() - step
            && Reallocate(table, table.capacity + step))
            table.capacity = table.count;
    };
    grow(m_vertices, kPointStep);
    grow(m_normals, kPointStep);
    grow(m_texCoords, kPointStep);
    grow(m_faces, kFaceStep);
    RefreshLocators_();
    return kErrNone;
}

int32_t C3dTriangleMesh::TrimTables()
{
    static_cast<void>(Reallocate(m_vertices, m_vertices.count));
    static_cast<void>(Reallocate(m_normals, m_normals.count));
    static_cast<void>(Reallocate(m_texCoords, m_texCoords.count));
    static_cast<void>(Reallocate(m_faces, m_faces.count));
    // Reallocation can move the tables, so the locators' pointers are out of date; they are
    // dropped, not refreshed.
    return DeletePointLocators();
}

void C3dTriangleMesh::ComputeBounds()
{
    m_box.SetEmpty();
    for (uint32_t i = 0; i < m_vertices.count; ++i)
        ExtendBoxToPoint(m_box, m_vertices.entries[i]);
    if (m_vertices.count != 0) {
        double* lo[3] = {&m_box.min.x, &m_box.min.y, &m_box.min.z};
        double* hi[3] = {&m_box.max.x, &m_box.max.y, &m_box.max.z};
        for (int32_t a = 0; a < 3; ++a) {
            const double e = *hi[a] - *lo[a];
            // The margin is 1% of the extent on either side: 0 to 2 becomes -0.02 to 2.02. A flat
            // axis gets 1e-7 so that the box keeps some thickness.
            const double d = (e > -1e-10 && e < 1e-10) ? 1e-7 : 0.01 * e;
            *lo[a] -= d;
            *hi[a] += d;
        }
    }
    SetFlags(kFrameBoxStale, true);
}

void C3dTriangleMesh::ResetOffset()
{
    m_offset.Clear();
    SetFlags(kFrameBoxStale, true);
}

void C3dTriangleMesh::CalcBounds(C3dBox& box, const C34Matrix& matrix)
{
    // Uses the stored box, which is as recent as the last ComputeBounds; adding vertices does not
    // update it.
    TransformBox(box, m_box, matrix);
}

int32_t C3dTriangleMesh::CopyTo(C3dBase& other) const
{
    auto* target = dynamic_cast<C3dTriangleMesh*>(&other);
    if (!target)
        return kErrType;
    // Freeing the target's tables would destroy the source in a self-copy.
    if (target == this)
        return kErrNone;
    // Locators are not copied, so the target searches linearly until CreatePointLocators is called
    // on it.
    static_cast<void>(target->DeletePointLocators());
    target->FreeTables_();
    if (!CopyTable(target->m_vertices, m_vertices) || !CopyTable(target->m_normals, m_normals)
        || !CopyTable(target->m_texCoords, m_texCoords) || !CopyTable(target->m_faces, m_faces)) {
        target->FreeTables_();
        return kErrMemory;
    }
    target->FreeFaceGrid();
    target->FreeSlots_();
    target->m_gridBuilt = 0;
    target->ComputeBounds();
    target->ResetOffset();
    // Runs after the tables are in place; the base class part is copied last, so an error here
    // leaves it out.
    if (const int32_t code = target->PrepareFaceAxes(); code != kErrNone)
        return code;
    return C3dObject::CopyTo(other);
}

bool C3dTriangleMesh::Draw(C3dDraw& view, int32_t detail, bool, bool)
{
    if ((Flags() & kHideWireframe) != 0)
        return false;
    // The detail is read as unsigned, so 0 gives the coarsest stride.
    float c = float(uint32_t(detail) - 1u) * (1.0f / 127.0f);
    c = std::clamp(c, 0.0f, 1.0f);
    const double open = 1.0 - double(c);
    const uint32_t faces = m_faces.count;
    // Detail 1 makes open 1 and the stride a hundredth of the faces: 10,000 faces give 100. Detail
    // 128 or more makes open 0 and the stride 1, as does 0, which wraps to a huge number. The
    // fourth power lowers the stride quickly: detail 64 already gives 6.
    const uint32_t stride = std::max(uint32_t(open * open * open * open * 0.01 * faces), 1u);
    // Hidden-edge bits of a face: V0-V1, V1-V2, V2-V0.
    constexpr uint32_t kHiddenEdge[3] = {0x4, 0x8, 0x10};
    for (uint32_t f = 0; f < faces; f += stride) {
        const STriangle& t = m_faces.entries[f];
        for (int e = 0; e < 3; ++e) {
            // An edge shared by two faces is drawn once for each unless its hidden bit is set.
            if ((t.flags & kHiddenEdge[e]) != 0)
                continue;
            const int32_t a = t.vertices[e];
            const int32_t b = t.vertices[(e + 1) % 3];
            if (a < 0 || b < 0 || uint32_t(a) >= m_vertices.count || uint32_t(b) >= m_vertices.count)
                continue;
            view.DrawLine3d(m_vertices.entries[a], m_vertices.entries[b], false);
        }
    }
    return true;
}
