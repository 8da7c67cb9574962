/*
 * Lets a plug-in build, edit, shade and read back triangle meshes, and finish a run of imported
 * meshes as one object. The mesh calls look their mesh up again from the document and handle each
 * time, and the calls for a single face also check its index. Meshes of an import are collected in
 * s_importList, which BeginImport empties and EndImport works through to drop empty meshes, fit,
 * group and key the rest. Calls that write vertices leave derived data such as bounds alone, so
 * FinishMesh has to follow them.
 */
#include "application/plugins/HostMeshCallbacks.h"

#include "application/plugins/HostCallbackChecks.h"
#include "application/plugins/HostObjectCallbacks.h"
#include "application/scene/objects/3dGroup.h"
#include "application/shell/DocWindow.h"
#include "application/terrain/mesh/3dTriangleMesh.h"
#include "framework/foundation/ResultCodes.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace hostcb;

namespace {

// One tolerance serves for merging vertices, normals and texture coordinates, for calling a mesh
// empty and for taking a smoothing angle as zero; changing it shifts all of these.
constexpr double kTolerance = C3dTriangleMesh::kMatchTolerance;
constexpr double kFitExtent = 10;
constexpr uint32_t kPluginMade = 0x80 | 0x200;
const C3dVector kFitPosition {0, 3, 0};

// Borrowed pointers; the objects belong to their document. An entry becomes null when its object
// goes away, so readers must skip nulls. There is one list for all documents, so two imports
// cannot run side by side.
std::vector<C3dObject*> s_importList;

int32_t MeshOf(void* document, void* handle, CDocWindow*& window, C3dTriangleMesh*& mesh)
{
    C3dObject* object = nullptr;
    mesh = nullptr;
    // The lookup tests the class tag, which is what permits the downcast below. Callers must check
    // the code before they use mesh.
    const int32_t code = WindowObjectOfClass(document, handle, C3dTriangleMesh::kClassTag, window, object);
    mesh = static_cast<C3dTriangleMesh*>(object);
    return code;
}

int32_t FaceOf(void* document, void* handle, int32_t face, C3dTriangleMesh*& mesh)
{
    CDocWindow* window = nullptr;
    if (const int32_t code = MeshOf(document, handle, window, mesh); code != QV_RESULT_OK)
        return code;
    // Valid faces are 0 to count - 1, so a mesh without faces refuses each index.
    return face < 0 || uint32_t(face) >= mesh->Faces().count ? QV_RESULT_INDEX_RANGE : QV_RESULT_OK;
}

C3dVector VectorOf(const float* p)
{
    // A null pointer gives the default vector. AddMeshTriangle relies on this for a missing point,
    // while the calls that set a face's corners skip null pointers before they get here.
    return p != nullptr ? C3dVector {p[0], p[1], p[2]} : C3dVector {};
}

// The vertex within tolerance, else a new one; -1 when memory runs out.
int32_t VertexIndex(C3dTriangleMesh& mesh, const C3dVector& point)
{
    // Reusing a near vertex is what joins neighbouring triangles: two that share an edge end up
    // with four vertices instead of six.
    const int32_t found = mesh.FindVertex(point, kTolerance);
    if (found >= 0)
        return found;
    // A new vertex goes to the end of the table, so its index is the new count less one.
    return mesh.AddVertex(&point) ? int32_t(mesh.Vertices().count) - 1 : -1;
}

// Normals are shared between corners like vertices. A corner that changes is given another index,
// and the shared entry is not overwritten, as that would alter other faces too.
int32_t NormalIndex(C3dTriangleMesh& mesh, const C3dVector& normal)
{
    const int32_t found = mesh.FindNormal(normal, kTolerance);
    if (found >= 0)
        return found;
    return mesh.AddNormal(&normal) ? int32_t(mesh.Normals().count) - 1 : -1;
}

int32_t TexCoordIndex(C3dTriangleMesh& mesh, const STexCoord& pair)
{
    const int32_t found = mesh.FindTexCoord(pair, kTolerance);
    if (found >= 0)
        return found;
    return mesh.AddTexCoord(&pair) ? int32_t(mesh.TexCoords().count) - 1 : -1;
}

// Whether first + count entries fit a table and every given index lies below that end.
bool InRange(int32_t first, int32_t count)
{
    // The sum is made in 64 bits because 2147483647 + 1 would overflow an int32_t. Keeping it
    // within INT32_MAX also lets SetMeshArrays add the same pairs in 32 bits later.
    return first >= 0 && count >= 0 && int64_t(first) + count <= INT32_MAX;
}

// Indices count from the start of the mesh's tables, not from the first new entry: with
// firstVertex 100 and vertexCount 50, 0 to 149 are accepted. A vertex index must not be negative,
// but a negative normal or texture coordinate index passes, as it means the corner has none.
// Without a face array there is nothing to check.
bool FacesInside(const QVMeshData& data)
{
    const auto* faces = static_cast<const QVFace*>(data.faces);
    if (faces == nullptr)
        return true;
    const int64_t vertices = int64_t(data.firstVertex) + data.vertexCount;
    const int64_t normals = int64_t(data.firstNormal) + data.normalCount;
    const int64_t texCoords = int64_t(data.firstTextureCoordinate) + data.textureCoordinateCount;
    for (int32_t i = 0; i < data.faceCount; ++i)
        for (int k = 0; k < 3; ++k) {
            const QVFace& f = faces[i];
            if (f.vertex[k] < 0 || f.vertex[k] >= vertices || f.normal[k] >= normals
                || f.textureCoordinate[k] >= texCoords)
                return false;
        }
    return true;
}

// The tight bounds of the mesh's vertices (its shape box is padded); empty for none.
C3dBox VertexBounds(C3dTriangleMesh& mesh)
{
    C3dBox box {};
    const C3dVector* v = mesh.VertexEntries();
    for (uint32_t i = 0; i < mesh.Vertices().count; ++i) {
        // The first vertex seeds both corners; starting from the zero box would draw the origin
        // into the bounds.
        if (i == 0)
            box.min = box.max = v[0];
        box.min = {std::min(box.min.x, v[i].x), std::min(box.min.y, v[i].y), std::min(box.min.z, v[i].z)};
        box.max = {std::max(box.max.x, v[i].x), std::max(box.max.y, v[i].y), std::max(box.max.z, v[i].z)};
    }
    return box;
}

bool IsEmptyMesh(C3dTriangleMesh& mesh)
{
    if (mesh.Vertices().count == 0)
        return true;
    const C3dVector e = VertexBounds(mesh).Extent();
    // All three extents must vanish, so a flat mesh or a straight line is kept, while any number
    // of vertices at one point counts as empty.
    return std::fabs(e.x) < kTolerance && std::fabs(e.y) < kTolerance && std::fabs(e.z) < kTolerance;
}

// Scales the vertices, centres them on the origin and puts the scaled centre into the link
// position. With scale 0.5 and centre x 10, a vertex at x 12 becomes 6 - 5 = 1 and the link
// position gets x 5, which together give 6, half of 12. Meshes fitted with the same scale so keep
// their places relative to each other.
void FitMesh(C3dTriangleMesh& mesh, double scale)
{
    // Has to be read before the loop below moves the vertices it is measured from.
    const C3dVector centre = VertexBounds(mesh).Centre();
    const C3dVector c {scale * centre.x, scale * centre.y, scale * centre.z};
    C3dVector* v = mesh.VertexEntries();
    for (uint32_t i = 0; i < mesh.Vertices().count; ++i)
        v[i] = C3dVector {scale * v[i].x - c.x, scale * v[i].y - c.y, scale * v[i].z - c.z};
    // The vertices were written straight into the table, so normals and bounds are worked out anew
    // from the moved ones.
    static_cast<void>(mesh.ComputeFaceNormals());
    mesh.ComputeBounds();
    mesh.ResetOffset();
    mesh.SetLinkPosition(c, false);
    mesh.Notify();
}

// Keys of the new import at the current time when automatic key framing is on.
int32_t KeyImport(CDocWindow& window, C3dObject& object, bool changesOnly, bool& added)
{
    z3dCAnimManager& clock = window.Document().Clock();
    // With automatic keys off, added stays as it was, and EndImport then leaves the clock alone.
    if (!clock.AutoKey())
        return kErrNone;
    bool changed = false;
    // EndImport uses the first form for a group and the second for meshes left without one.
    const int32_t code = changesOnly
        ? object.KeyChanges(clock.CurrentTime(), changed, {.updateHandles = true})
        : object.AddKeysDeep(clock.CurrentTime(), changed, true);
    // Gathers over several calls, so an object that got no key does not wipe out the mark of an
    // earlier one.
    added = added || changed;
    return code;
}

// The smoothing of one mesh; neighbours are the other meshes normals are averaged across.
int32_t ShadeOne(C3dTriangleMesh& mesh, bool smooth, const CDynTable<C3dObject*>* neighbours)
{
    // A smoothing angle of practically zero leaves nothing to smooth, so the mesh is shaded flat
    // even when smoothing was requested.
    if (smooth && std::fabs(mesh.SmoothingAngle()) > kTolerance) {
        // The neighbours' face axes are prepared before SmoothNormals works across them. Objects
        // of another class in the table are passed over here.
        if (neighbours != nullptr)
            for (uint32_t i = 0; i < neighbours->Count(); ++i)
                if (C3dObject* other = (*neighbours)[i]; other->ClassTag() == C3dTriangleMesh::kClassTag)
                    if (const int32_t code = static_cast<C3dTriangleMesh*>(other)->PrepareFaceAxes();
                        code != kErrNone)
                        return code;
        if (const int32_t code = mesh.PrepareFaceAxes(); code != kErrNone)
            return code;
        // Smoothing averages face normals, so they have to be current before it starts.
        if (const int32_t code = mesh.ComputeFaceNormals(); code != kErrNone)
            return code;
        if (const int32_t code = mesh.SmoothNormals(neighbours); code != kErrNone)
            return code;
        // Set last, so a failure in an earlier step leaves the mesh's smooth state as it was.
        return mesh.SetSmooth(1);
    }
    if (const int32_t code = mesh.ComputeFaceNormals(); code != kErrNone)
        return code;
    return mesh.SetSmooth(0);
}

int32_t ShadeResult(int32_t code)
{
    if (code == kErrNone)
        return QV_RESULT_OK;
    return code == kErrMemory   ? QV_RESULT_MEMORY
        : code == kErrCancelled ? QV_RESULT_CANCELLED
                                : QV_RESULT_FAILED;
}

// The three corners of a face through read, which writes one corner into its buffer or answers false
// when the corner has none (the caller's pointer is then cleared).
template<typename Read>
int32_t ReadCorners(void* document, void* handle, int32_t face, float** p0, float** p1, float** p2, Read read)
{
    C3dTriangleMesh* mesh = nullptr;
    if (const int32_t code = FaceOf(document, handle, face, mesh); code != QV_RESULT_OK)
        return code;
    // Each argument points to the plug-in's own buffer pointer, and null at either level means
    // that corner is not wanted. Since a missing corner clears that pointer, a plug-in that reuses
    // its pointers must set them again before the next face.
    float** out[3] = {p0, p1, p2};
    const C3dTriangleMesh::STriangle& f = mesh->FaceEntries()[face];
    for (int k = 0; k < 3; ++k)
        if (out[k] != nullptr && *out[k] != nullptr && !read(*mesh, f, k, *out[k]))
            *out[k] = nullptr;
    return QV_RESULT_OK;
}

void WriteVector(const C3dVector& v, float* out)
{
    out[0] = float(v.x);
    out[1] = float(v.y);
    out[2] = float(v.z);
}

extern "C" {

int32_t BeginImport(void*)
{
    // Only the list is emptied; meshes entered by an earlier import stay in their document.
    s_importList.clear();
    return QV_RESULT_OK;
}

int32_t EndImport(void* document, const char* groupName, uint8_t fit, void** out)
{
    // An empty list is success, and out is left untouched; the same holds further down when only
    // empty meshes were listed.
    if (s_importList.empty())
        return QV_RESULT_OK;
    CDocWindow* window = nullptr;
    if (const int32_t code = Window(document, window); code != QV_RESULT_OK)
        return code;
    CDynTable<C3dObject*> kept {CDynParms(0, 32)};
    C3dBox bounds {};
    for (C3dObject*& entry : s_importList) {
        C3dObject* object = nullptr;
        // Entries blanked by ForgetImportedMesh and objects that this window does not have are
        // passed over.
        if (entry == nullptr || Object(*window, entry, object) != QV_RESULT_OK)
            continue;
        // The class is not tested here, so EnterImportList must be given triangle meshes only.
        auto& mesh = *static_cast<C3dTriangleMesh*>(object);
        if (IsEmptyMesh(mesh)) {
            static_cast<void>(DeleteDocumentObject(*window, object));
            // entry is a reference into the list, so this blanks the list's own pointer to the
            // deleted object.
            entry = nullptr;
            continue;
        }
        const C3dBox box = VertexBounds(mesh);
        // The first kept mesh seeds the common box, for the same reason as in VertexBounds.
        if (kept.Count() == 0)
            bounds = box;
        bounds.min = {std::min(bounds.min.x, box.min.x), std::min(bounds.min.y, box.min.y),
            std::min(bounds.min.z, box.min.z)};
        bounds.max = {std::max(bounds.max.x, box.max.x), std::max(bounds.max.y, box.max.y),
            std::max(bounds.max.z, box.max.z)};
        if (!kept.Append(&object))
            return QV_RESULT_MEMORY;
    }
    if (kept.Count() == 0)
        return QV_RESULT_OK;
    const C3dVector e = bounds.Extent();
    const double extent = std::max({e.x, e.y, e.z});
    // Large imports shrink to a size that grows with the logarithm of their extent: 100 is scaled
    // by 10 * 2 / 100 = 0.2 to 20, and 1000 by 0.03 to 30. At exactly 10 the formula gives 1 as
    // well, so there is no jump at the limit, and smaller imports are not enlarged.
    const double scale = extent > kFitExtent ? kFitExtent * std::log10(extent) / extent : 1;
    // The scale comes from the common box and is the same for each mesh, which preserves their
    // proportions to one another.
    if (fit != 0)
        for (uint32_t i = 0; i < kept.Count(); ++i)
            FitMesh(*static_cast<C3dTriangleMesh*>(kept[i]), scale);

    C3dObject* group = nullptr;
    // Success can still leave group null; the meshes then stand on their own and are handled in
    // the else branch below.
    if (window->GroupObjects(kept, &group, groupName, fit != 0, false) != kErrNone)
        return QV_RESULT_MEMORY;
    bool added = false;
    int32_t keyed = kErrNone;
    if (group != nullptr) {
        group->SetFlags3(kPluginMade, true);
        if (out != nullptr)
            *out = group;
        // The meshes hold their places inside the group, so moving the group moves the import as a
        // whole. Without fitting, the group is neither moved nor keyed here.
        if (fit != 0) {
            group->SetLinkPosition(kFitPosition, false);
            keyed = KeyImport(*window, *group, true, added);
        }
    } else {
        // With no group to hand out, the plug-in gets the first mesh that was kept.
        if (out != nullptr)
            *out = kept[0];
        // Stops at the first mesh whose keys fail. With fitting on, the position set here replaces
        // the one FitMesh gave.
        for (uint32_t i = 0; i < kept.Count() && keyed == kErrNone; ++i) {
            if (fit != 0)
                kept[i]->SetLinkPosition(kFitPosition, false);
            keyed = KeyImport(*window, *kept[i], false, added);
        }
    }
    if (keyed != kErrNone)
        return QV_RESULT_FAILED;
    // Done once after all the keys are in, and only if at least one was added.
    if (added) {
        window->Document().Clock().ExtendDurationToCurrentTime();
        window->PostAddedKey();
    }
    return QV_RESULT_OK;
}

int32_t SetMeshArrays(void* document, void* handle, const QVMeshData* data)
{
    CDocWindow* window = nullptr;
    C3dTriangleMesh* mesh = nullptr;
    if (const int32_t code = MeshOf(document, handle, window, mesh); code != QV_RESULT_OK)
        return code;
    if (data == nullptr)
        return QV_RESULT_NULL_POINTER;
    // Everything is checked before the mesh is touched, so a refused call leaves it as it was.
    if (!InRange(data->firstVertex, data->vertexCount) || !InRange(data->firstNormal, data->normalCount)
        || !InRange(data->firstTextureCoordinate, data->textureCoordinateCount)
        || !InRange(data->firstFace, data->faceCount) || !FacesInside(*data))
        return QV_RESULT_INDEX_RANGE;
    // Each table gets room for first + count entries even when its array is null; a null array
    // only skips the copying below.
    if (mesh->Allocate(uint32_t(data->firstVertex + data->vertexCount),
            uint32_t(data->firstNormal + data->normalCount),
            uint32_t(data->firstTextureCoordinate + data->textureCoordinateCount),
            uint32_t(data->firstFace + data->faceCount))
        != kErrNone)
        return QV_RESULT_MEMORY;
    // The arrays are packed without gaps: vertex or normal i takes floats 3i to 3i + 2, texture
    // coordinate i takes 2i and 2i + 1.
    if (const auto* v = static_cast<const float*>(data->vertices); v != nullptr)
        for (int32_t i = 0; i < data->vertexCount; ++i)
            mesh->VertexEntries()[data->firstVertex + i] = VectorOf(v + 3 * i);
    if (const auto* n = static_cast<const float*>(data->normals); n != nullptr)
        for (int32_t i = 0; i < data->normalCount; ++i)
            mesh->NormalEntries()[data->firstNormal + i] = VectorOf(n + 3 * i);
    if (const auto* t = static_cast<const float*>(data->textureCoordinates); t != nullptr)
        for (int32_t i = 0; i < data->textureCoordinateCount; ++i)
            mesh->TexCoordEntries()[data->firstTextureCoordinate + i] = STexCoord {t[2 * i], t[2 * i + 1]};
    if (const auto* faces = static_cast<const QVFace*>(data->faces); faces != nullptr)
        for (int32_t i = 0; i < data->faceCount; ++i) {
            const QVFace& f = faces[i];
            C3dTriangleMesh::STriangle& face = mesh->FaceEntries()[data->firstFace + i];
            // Starting from a fresh triangle matters because the flags below are only added to;
            // marks of a face that stood here before would otherwise remain.
            face = C3dTriangleMesh::STriangle {};
            for (int k = 0; k < 3; ++k) {
                face.vertices[k] = f.vertex[k];
                // One corner with a normal is enough to mark the whole face smooth, so corners
                // without one carry a mark of their own. Texture coordinates follow the same
                // scheme.
                if (f.normal[k] >= 0) {
                    face.normals[k] = f.normal[k];
                    face.flags |= C3dTriangleMesh::kFaceSmooth;
                } else {
                    face.cornerFlags[k] |= C3dTriangleMesh::kCornerNoNormal;
                }
                if (f.textureCoordinate[k] >= 0) {
                    face.texCoords[k] = f.textureCoordinate[k];
                    face.flags |= C3dTriangleMesh::kFaceTextured;
                } else {
                    face.cornerFlags[k] |= C3dTriangleMesh::kCornerNoTexture;
                }
            }
        }
    return QV_RESULT_OK;
}

// Belongs after a run of calls that changed the tables: it renews the face normals and bounds,
// which SetMeshArrays and SetFaceVertices leave as they were.
int32_t FinishMesh(void* document, void* handle)
{
    CDocWindow* window = nullptr;
    C3dTriangleMesh* mesh = nullptr;
    if (const int32_t code = MeshOf(document, handle, window, mesh); code != QV_RESULT_OK)
        return code;
    if (mesh->HasPointLocators())
        static_cast<void>(mesh->DeletePointLocators());
    static_cast<void>(mesh->ComputeFaceNormals());
    mesh->ComputeBounds();
    mesh->ResetOffset();
    mesh->SetFamily(0);
    // Comes before the notification, so a mesh whose tables could not grow is not announced as
    // changed.
    if (mesh->GrowTables() != kErrNone)
        return QV_RESULT_MEMORY;
    mesh->Notify();
    return QV_RESULT_OK;
}

int32_t AddMeshTriangle(
    void* document, void* handle, int32_t* outFace, const float* p0, const float* p1, const float* p2)
{
    CDocWindow* window = nullptr;
    C3dTriangleMesh* mesh = nullptr;
    if (const int32_t code = MeshOf(document, handle, window, mesh); code != QV_RESULT_OK)
        return code;
    const float* points[3] = {p0, p1, p2};
    int32_t index[3] = {};
    // The three corners are settled before the face is added, so running out of memory here adds
    // no face, though vertices added for earlier corners remain.
    for (int k = 0; k < 3; ++k)
        if ((index[k] = VertexIndex(*mesh, VectorOf(points[k]))) < 0)
            return QV_RESULT_MEMORY;
    if (mesh->AddFaceByIndices(index[0], index[1], index[2]) != kErrNone)
        return QV_RESULT_MEMORY;
    // The new face is the last one in the table.
    if (outFace != nullptr)
        *outFace = int32_t(mesh->Faces().count) - 1;
    return QV_RESULT_OK;
}

int32_t SetFaceVertices(
    void* document, void* handle, int32_t face, const float* p0, const float* p1, const float* p2)
{
    C3dTriangleMesh* mesh = nullptr;
    if (const int32_t code = FaceOf(document, handle, face, mesh); code != QV_RESULT_OK)
        return code;
    const float* points[3] = {p0, p1, p2};
    for (int k = 0; k < 3; ++k) {
        // A null pointer keeps that corner's vertex, so a single corner can be moved alone.
        if (points[k] == nullptr)
            continue;
        const int32_t index = VertexIndex(*mesh, VectorOf(points[k]));
        if (index < 0)
            return QV_RESULT_MEMORY;
        // Only the index is exchanged. The old vertex stays in the table for other faces, and the
        // face's normals are not adjusted.
        mesh->FaceEntries()[face].vertices[k] = index;
    }
    return QV_RESULT_OK;
}

int32_t SetFaceNormals(
    void* document, void* handle, int32_t face, const float* n0, const float* n1, const float* n2)
{
    C3dTriangleMesh* mesh = nullptr;
    if (const int32_t code = FaceOf(document, handle, face, mesh); code != QV_RESULT_OK)
        return code;
    const float* normals[3] = {n0, n1, n2};
    C3dTriangleMesh::STriangle& f = mesh->FaceEntries()[face];
    const C3dVector* v = mesh->VertexEntries();
    // The facing is taken from the face's present corners, so vertices have to be set before
    // normals.
    const C3dVector facing
        = C3dTriangleMesh::FaceNormalOf(v[f.vertices[0]], v[f.vertices[1]], v[f.vertices[2]]);
    for (int k = 0; k < 3; ++k) {
        if (normals[k] == nullptr)
            continue;
        C3dVector n = VectorOf(normals[k]);
        const double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        // A zero vector has no direction and is kept as it is, which avoids a division by zero.
        if (length > 0)
            n = C3dVector {n.x / length, n.y / length, n.z / length};
        // A normal that points away from the face's side is turned round. For a face looking along
        // +z, (0, 0, -2) is first shortened to (0, 0, -1); its product with the facing is -1, so
        // (0, 0, 1) is stored.
        if (n.x * facing.x + n.y * facing.y + n.z * facing.z < 0)
            n = C3dVector {-n.x, -n.y, -n.z};
        const int32_t index = NormalIndex(*mesh, n);
        if (index < 0)
            return QV_RESULT_MEMORY;
        C3dTriangleMesh::STriangle& target = mesh->FaceEntries()[face];
        target.normals[k] = index;
        // The corner's mark has to go, or GetFaceNormals would go on reporting it as having no
        // normal.
        target.cornerFlags[k] &= ~C3dTriangleMesh::kCornerNoNormal;
        target.flags |= C3dTriangleMesh::kFaceSmooth;
    }
    return QV_RESULT_OK;
}

int32_t SetFaceTexCoords(
    void* document, void* handle, int32_t face, const float* t0, const float* t1, const float* t2)
{
    C3dTriangleMesh* mesh = nullptr;
    if (const int32_t code = FaceOf(document, handle, face, mesh); code != QV_RESULT_OK)
        return code;
    const float* pairs[3] = {t0, t1, t2};
    for (int k = 0; k < 3; ++k) {
        if (pairs[k] == nullptr)
            continue;
        const int32_t index = TexCoordIndex(*mesh, STexCoord {pairs[k][0], pairs[k][1]});
        if (index < 0)
            return QV_RESULT_MEMORY;
        C3dTriangleMesh::STriangle& target = mesh->FaceEntries()[face];
        target.texCoords[k] = index;
        // As with normals, the mark outranks the index when the corner is read back, so it must be
        // cleared here.
        target.cornerFlags[k] &= ~C3dTriangleMesh::kCornerNoTexture;
        target.flags |= C3dTriangleMesh::kFaceTextured;
    }
    return QV_RESULT_OK;
}

int32_t SetFaceEdgeFlags(void* document, void* handle, int32_t face, uint8_t e0, uint8_t e1, uint8_t e2)
{
    C3dTriangleMesh* mesh = nullptr;
    if (const int32_t code = FaceOf(document, handle, face, mesh); code != QV_RESULT_OK)
        return code;
    const uint8_t edges[3] = {e0, e1, e2};
    constexpr uint32_t bits[3]
        = {C3dTriangleMesh::kHideEdge01, C3dTriangleMesh::kHideEdge12, C3dTriangleMesh::kHideEdge20};
    uint32_t& flags = mesh->FaceEntries()[face].flags;
    // The arguments say whether an edge shows, while the bits hide it, so 0 sets the bit. The
    // values 1, 0, 1 leave only kHideEdge12 set.
    for (int k = 0; k < 3; ++k)
        flags = edges[k] == 0 ? flags | bits[k] : flags & ~bits[k];
    return QV_RESULT_OK;
}

int32_t ShadeMesh(void* document, void* handle, uint8_t smooth)
{
    CDocWindow* window = nullptr;
    C3dObject* object = nullptr;
    if (const int32_t code = WindowObject(document, handle, window, object); code != QV_RESULT_OK)
        return code;
    // A mesh given by itself is smoothed without regard to others, even if it has siblings in a
    // group.
    if (object->ClassTag() == C3dTriangleMesh::kClassTag)
        return ShadeResult(ShadeOne(*static_cast<C3dTriangleMesh*>(object), smooth != 0, nullptr));
    if (!object->IsGroup())
        return QV_RESULT_STATUS;
    auto* group = static_cast<C3dGroup*>(object);
    // A group with members of another kind is refused before any of its meshes is changed.
    if (!group->AllMembersOfKind(C3dBase::kFamObject, C3dTriangleMesh::kClassTag))
        return QV_RESULT_VERSION;
    CDynTable<C3dObject*> members {CDynParms(0, 32)};
    if (group->CollectMembers(C3dBase::kFamObject, C3dTriangleMesh::kClassTag, members, false) != kErrNone)
        return QV_RESULT_MEMORY;
    for (uint32_t i = 0; i < members.Count(); ++i) {
        C3dObject* member = members[i];
        // The neighbours are the other children of the member's own parent, not the whole group,
        // so in nested groups normals are averaged only among siblings. Linked children are left
        // out.
        CDynTable<C3dObject*> neighbours {CDynParms(0, 32)};
        if (C3dObject* parent = member->Parent(); parent != nullptr)
            for (uint32_t c = 0; c < parent->ChildCount(); ++c) {
                C3dObject* child = parent->ChildAt(c);
                if (child != member && (child->Flags2() & C3dObject::kLinkedChild) == 0
                    && !neighbours.Append(&child))
                    return QV_RESULT_MEMORY;
            }
        // The first failure ends the run; members shaded before it keep their new shading.
        if (const int32_t code = ShadeOne(*static_cast<C3dTriangleMesh*>(member), smooth != 0, &neighbours);
            code != kErrNone)
            return ShadeResult(code);
    }
    return QV_RESULT_OK;
}

int32_t ClearMeshNormals(void* document, void* handle)
{
    CDocWindow* window = nullptr;
    C3dTriangleMesh* mesh = nullptr;
    if (const int32_t code = MeshOf(document, handle, window, mesh); code != QV_RESULT_OK)
        return code;
    // The tables are grown only if the clearing succeeded, and either failure is reported as lack
    // of memory.
    return mesh->ClearNormals() != kErrNone || mesh->GrowTables() != kErrNone ? QV_RESULT_MEMORY
                                                                              : QV_RESULT_OK;
}

int32_t ClearMeshTexCoords(void* document, void* handle)
{
    CDocWindow* window = nullptr;
    C3dTriangleMesh* mesh = nullptr;
    if (const int32_t code = MeshOf(document, handle, window, mesh); code != QV_RESULT_OK)
        return code;
    return mesh->ClearTexCoords() != kErrNone || mesh->GrowTables() != kErrNone ? QV_RESULT_MEMORY
                                                                                : QV_RESULT_OK;
}

// Both ends are inclusive. A mesh without faces gives 0 and -1, so a loop from first to last does
// nothing.
int32_t GetMeshFaceRange(void* document, void* handle, int32_t* first, int32_t* last)
{
    CDocWindow* window = nullptr;
    C3dTriangleMesh* mesh = nullptr;
    if (const int32_t code = MeshOf(document, handle, window, mesh); code != QV_RESULT_OK)
        return code;
    if (first == nullptr || last == nullptr)
        return QV_RESULT_NULL_POINTER;
    *first = 0;
    *last = int32_t(mesh->Faces().count) - 1;
    return QV_RESULT_OK;
}

int32_t GetFaceVertices(void* document, void* handle, int32_t face, float** p0, float** p1, float** p2)
{
    return ReadCorners(document, handle, face, p0, p1, p2,
        [](C3dTriangleMesh& mesh, const C3dTriangleMesh::STriangle& f, int k, float* out) {
            const int32_t i = f.vertices[k];
            // The face index was checked earlier, but the vertex number stored in the face is
            // checked here as well; one outside the table counts as no corner.
            if (i < 0 || uint32_t(i) >= mesh.Vertices().count)
                return false;
            WriteVector(mesh.VertexEntries()[i], out);
            return true;
        });
}

int32_t GetFaceNormals(void* document, void* handle, int32_t face, float** p0, float** p1, float** p2)
{
    return ReadCorners(document, handle, face, p0, p1, p2,
        [](C3dTriangleMesh& mesh, const C3dTriangleMesh::STriangle& f, int k, float* out) {
            const int32_t i = f.normals[k];
            // The mark is tested along with the index because SetMeshArrays leaves a marked
            // corner's index at its default, which says nothing about a normal.
            if ((f.cornerFlags[k] & C3dTriangleMesh::kCornerNoNormal) != 0 || i < 0
                || uint32_t(i) >= mesh.Normals().count)
                return false;
            WriteVector(mesh.NormalEntries()[i], out);
            return true;
        });
}

int32_t GetFaceTexCoords(void* document, void* handle, int32_t face, float** p0, float** p1, float** p2)
{
    return ReadCorners(document, handle, face, p0, p1, p2,
        [](C3dTriangleMesh& mesh, const C3dTriangleMesh::STriangle& f, int k, float* out) {
            const int32_t i = f.texCoords[k];
            if ((f.cornerFlags[k] & C3dTriangleMesh::kCornerNoTexture) != 0 || i < 0
                || uint32_t(i) >= mesh.TexCoords().count)
                return false;
            // Writes two floats per corner, whereas vertices and normals need buffers of three.
            out[0] = mesh.TexCoordEntries()[i].u;
            out[1] = mesh.TexCoordEntries()[i].v;
            return true;
        });
}

} // extern "C"

} // namespace

void EnterImportList(C3dObject* mesh)
{
    // Beyond the limit a mesh is left out without notice; it stays in the document, but EndImport
    // will neither fit nor group it.
    if (s_importList.size() < kImportListLimit)
        s_importList.push_back(mesh);
}

void ForgetImportedMesh(C3dObject* object)
{
    // Blanks the entries instead of erasing them, so the list keeps its size and a loop running
    // over it stays valid.
    std::replace(s_importList.begin(), s_importList.end(), object, static_cast<C3dObject*>(nullptr));
}

uint32_t ImportListCount()
{
    // Blanked entries are included, so this can exceed the number of meshes still present.
    return uint32_t(s_importList.size());
}

void FillMeshCallbacks(QVHostCallbacks& block)
{
    // Slot accepts functions of different signatures, so the compiler would not notice two entries
    // being swapped; the numbers must match what a plug-in calls.
    QVHostCallback* s = block.slot;
    s[108] = Slot(&BeginImport);
    s[109] = Slot(&EndImport);
    s[110] = Slot(&SetMeshArrays);
    s[111] = Slot(&FinishMesh);
    s[112] = Slot(&AddMeshTriangle);
    s[113] = Slot(&SetFaceVertices);
    s[114] = Slot(&SetFaceNormals);
    s[115] = Slot(&SetFaceTexCoords);
    s[116] = Slot(&SetFaceEdgeFlags);
    s[117] = Slot(&ShadeMesh);
    s[118] = Slot(&ClearMeshNormals);
    s[119] = Slot(&ClearMeshTexCoords);
    s[120] = Slot(&GetMeshFaceRange);
    s[121] = Slot(&GetFaceVertices);
    s[122] = Slot(&GetFaceNormals);
    s[123] = Slot(&GetFaceTexCoords);
}
