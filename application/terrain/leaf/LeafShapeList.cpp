/*
 * Holds the leaf shapes that many leaves can share, and turns them into a flat block of bytes and
 * back. The list owns its meshes and lives by a reference count. Writing measures the shapes
 * first, checks the room once and then fills the block without further checks, so the size
 * calculation and the writer must agree field by field. Reading treats the counts and indices in
 * the block as unproven: each table is checked against the bytes left before it is used, and a
 * mesh joins the list only when complete.
 */
#include "application/terrain/leaf/LeafShapeList.h"

#include "application/scene/storage/StoredNumbers.h"
#include "application/terrain/leaf/PresetPath.h"
#include "application/terrain/mesh/3dTriangleMesh.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"

#include <cstring>
#include <new>

namespace {

// A corner index of a stored face: within its table, or -1 (none) where allowed.
bool IndexFits(int32_t index, uint32_t count, bool noneAllowed)
{
    return (noneAllowed && index == -1) || (index >= 0 && uint32_t(index) < count);
}

} // namespace

int32_t CLeafShapeList::Release()
{
    // The count is copied to a local because the object may be gone after the delete; a caller
    // that gets 0 must drop its pointer.
    const int32_t remaining = --m_RefCount;
    if (remaining <= 0) {
        delete this;
        return 0;
    }
    return remaining;
}

void CLeafShapeList::Clear()
{
    // Deletes the meshes before the array that holds their pointers. The reset members leave an
    // empty list that can be cleared again or filled anew.
    for (uint32_t i = 0; i < m_Count; ++i)
        delete m_Shapes[i].m_Mesh;
    delete[] m_Shapes;
    m_Shapes = nullptr;
    m_Count = 0;
}

void CLeafShapeList::SetName(const char* name)
{
    // A longer name is cut to kNameSize - 1 bytes, which keeps room for the terminator; a null
    // name becomes an empty one.
    const size_t n = name ? strnlen(name, kNameSize - 1) : 0;
    std::memcpy(m_Name, name ? name : "", n);
    m_Name[n] = 0;
}

// Takes over the mesh only on success. On false the list is unchanged and the mesh still belongs
// to the caller, which is why ReadShapes deletes it then.
bool CLeafShapeList::AddShape(C3dTriangleMesh* mesh, int32_t spareWord, double spareValue)
{
    auto* shapes = new (std::nothrow) SLeafShape[m_Count + 1];
    if (!shapes)
        return false;
    for (uint32_t i = 0; i < m_Count; ++i)
        shapes[i] = m_Shapes[i];
    shapes[m_Count] = {mesh, spareWord, spareValue};
    // Frees only the old array; the mesh pointers live on in the new one.
    delete[] m_Shapes;
    m_Shapes = shapes;
    ++m_Count;
    return true;
}

// Has to count exactly what WriteShapes puts out, as that is the writer's only check on room. A
// new stored field must be added in both.
uint32_t CLeafShapeList::ShapesSize() const
{
    uint32_t size = kHeaderSize;
    for (uint32_t i = 0; i < m_Count; ++i) {
        const C3dTriangleMesh* mesh = m_Shapes[i].m_Mesh;
        size += kShapeHeaderSize + kVertexSize * (mesh->Vertices().count + mesh->Normals().count)
            + kTexCoordSize * mesh->TexCoords().count + kFaceSize * mesh->Faces().count;
    }
    return size;
}

int32_t CLeafShapeList::WriteShapes(CMemBlock& block, uint32_t& offset) const
{
    const uint32_t size = ShapesSize();
    // Summed in 64 bits: offset 4294967000 plus size 500 would wrap to 204 in 32 bits and seem to
    // fit. On refusal neither the block nor offset has changed.
    if (uint64_t(offset) + size > block.Size())
        return kErrBufferSize;
    char* at = block.Get() + offset;
    // Zeroes the whole field first, then copies up to the terminator, so bytes left in m_Name by
    // an earlier, longer name do not reach the block.
    std::memset(at, 0, kNameSize);
    std::memcpy(at, m_Name, strnlen(m_Name, kNameSize - 1));
    Put32(at + 256, m_Spare1);
    Put32(at + 260, m_Spare2);
    Put32(at + 264, m_Spare3);
    Put32(at + 268, m_Count);
    at += kHeaderSize;
    for (uint32_t i = 0; i < m_Count; ++i) {
        const C3dTriangleMesh& mesh = *m_Shapes[i].m_Mesh;
        Put32(at, mesh.Vertices().count);
        Put32(at + 4, mesh.Normals().count);
        Put32(at + 8, mesh.TexCoords().count);
        Put32(at + 12, mesh.Faces().count);
        Put32(at + 16, uint32_t(m_Shapes[i].m_SpareWord));
        // Offset 20 is not a multiple of 8, so the value goes through PutD and not through a
        // double pointer.
        PutD(at + 20, m_Shapes[i].m_SpareValue);
        at += kShapeHeaderSize;
        for (const auto* table : {&mesh.Vertices(), &mesh.Normals()})
            for (uint32_t k = 0; k < table->count; ++k, at += kVertexSize) {
                PutD(at, table->entries[k].x);
                PutD(at + 8, table->entries[k].y);
                PutD(at + 16, table->entries[k].z);
            }
        for (uint32_t k = 0; k < mesh.TexCoords().count; ++k, at += kTexCoordSize) {
            PutF(at, mesh.TexCoords().entries[k].u);
            PutF(at + 4, mesh.TexCoords().entries[k].v);
        }
        // A face is stored as its nine indices only; ReadShapes works out the normal and sets the
        // flags again. An index of -1 goes out as 0xFFFFFFFF and returns as -1 through the signed
        // cast.
        for (uint32_t k = 0; k < mesh.Faces().count; ++k, at += kFaceSize) {
            const C3dTriangleMesh::STriangle& face = mesh.Faces().entries[k];
            for (int c = 0; c < 3; ++c) {
                Put32(at + 4 * c, uint32_t(face.vertices[c]));
                Put32(at + 12 + 4 * c, uint32_t(face.normals[c]));
                Put32(at + 24 + 4 * c, uint32_t(face.texCoords[c]));
            }
        }
    }
    offset += size;
    return kErrNone;
}

// Appends to the shapes already held, so a caller wanting a fresh list clears it first. On an
// error offset stays put, while the name, the spare words and the shapes completed so far remain.
int32_t CLeafShapeList::ReadShapes(const CMemBlock& block, uint32_t& offset, bool swap)
{
    const uint64_t end = block.Size();
    uint64_t at = offset;
    if (at + kHeaderSize > end)
        return kErrDamaged;
    const char* data = block.Get();
    // The name is taken up to its terminator, and never past the field's last byte.
    std::memcpy(m_Name, data + at, kNameSize - 1);
    m_Name[kNameSize - 1] = 0;
    m_Spare1 = Get32(data + at + 256, swap);
    m_Spare2 = Get32(data + at + 260, swap);
    m_Spare3 = Get32(data + at + 264, swap);
    const uint32_t n = Get32(data + at + 268, swap);
    at += kHeaderSize;
    // Refuses an impossible count before any mesh is made: each shape needs at least its header,
    // so 100 bytes left can hold no more than three headers of 28.
    if (n > (end - at) / kShapeHeaderSize)
        return kErrDamaged;
    for (uint32_t i = 0; i < n; ++i) {
        if (at + kShapeHeaderSize > end)
            return kErrDamaged;
        const char* header = data + at;
        const uint32_t nv = Get32(header, swap);
        const uint32_t nn = Get32(header + 4, swap);
        const uint32_t nt = Get32(header + 8, swap);
        const uint32_t nf = Get32(header + 12, swap);
        const int32_t spareWord = int32_t(Get32(header + 16, swap));
        const double spareValue = GetD(header + 20, swap);
        at += kShapeHeaderSize;
        // Computed in 64 bits: 200,000,000 vertices of 24 bytes are 4,800,000,000 bytes, which 32
        // bits would cut to 505,032,704. Once this total fits, the loops below need no bounds
        // check of their own.
        const uint64_t arrays = uint64_t(kVertexSize) * (uint64_t(nv) + nn) + uint64_t(kTexCoordSize) * nt
            + uint64_t(kFaceSize) * nf;
        if (arrays > end - at)
            return kErrDamaged;
        C3dTriangleMesh* mesh = nullptr;
        if (PoolCreate(mesh) != kErrNone)
            return kErrMemory;
        if (!mesh->IsValid()) {
            delete mesh;
            return kErrMemory;
        }
        // From here on a failure only sets code, and the loops stop on it, so the single exit at
        // the end of the pass can delete the unfinished mesh.
        int32_t code = kErrNone;
        auto vector = [&](uint64_t where) {
            return C3dVector {
                GetD(data + where, swap), GetD(data + where + 8, swap), GetD(data + where + 16, swap)};
        };
        for (uint32_t k = 0; k < nv && code == kErrNone; ++k, at += kVertexSize)
            if (!mesh->InsertVertex(k, vector(at)))
                code = kErrMemory;
        for (uint32_t k = 0; k < nn && code == kErrNone; ++k, at += kVertexSize)
            if (!mesh->InsertNormal(k, vector(at)))
                code = kErrMemory;
        for (uint32_t k = 0; k < nt && code == kErrNone; ++k, at += kTexCoordSize)
            if (!mesh->InsertTexCoord(k, STexCoord {GetF(data + at, swap), GetF(data + at + 4, swap)}))
                code = kErrMemory;
        for (uint32_t k = 0; k < nf && code == kErrNone; ++k, at += kFaceSize) {
            C3dTriangleMesh::STriangle face;
            for (int c = 0; c < 3; ++c) {
                face.vertices[c] = int32_t(Get32(data + at + 4 * c, swap));
                face.normals[c] = int32_t(Get32(data + at + 12 + 4 * c, swap));
                face.texCoords[c] = int32_t(Get32(data + at + 24 + 4 * c, swap));
                // Every corner needs a vertex, while its normal and texture coordinate may be
                // absent. This comes before the vertex lookups below, which use the indices
                // directly.
                if (!IndexFits(face.vertices[c], nv, false) || !IndexFits(face.normals[c], nn, true)
                    || !IndexFits(face.texCoords[c], nt, true))
                    code = kErrDamaged;
            }
            if (code != kErrNone)
                break;
            const C3dVector* v = mesh->VertexEntries();
            const C3dVector p0 = v[face.vertices[0]];
            // The edge to corner 2 comes first, which sets the side the normal points to: corners
            // (0,0,0), (1,0,0), (0,1,0) give (0,0,-1). Swapping the edges would turn every face
            // round.
            C3dVector normal = CrossProduct(
                VectorDifference(v[face.vertices[2]], p0), VectorDifference(v[face.vertices[1]], p0));
            // A face whose corners lie on one line has no direction; its zero normal is left as it
            // is, since normalizing would divide by a zero length. The face is still added.
            if (normal.x != 0 || normal.y != 0 || normal.z != 0)
                normal.Normalize();
            face.normal = normal;
            face.flags = C3dTriangleMesh::kFaceTextured;
            if (!mesh->AddFace(&face))
                code = kErrMemory;
        }
        // Runs after the last face, because the bounds and face axes depend on the finished
        // tables.
        if (code == kErrNone) {
            mesh->ComputeBounds();
            mesh->ResetOffset();
            code = mesh->PrepareFaceAxes();
        }
        if (code == kErrNone) {
            mesh->SetSmooth(1);
            mesh->SetFlags2(C3dTriangleMesh::kClosed, true);
            // The qualified name bypasses virtual dispatch, so C3dBase's own version runs even
            // where a derived class overrides it.
            mesh->C3dBase::SetDefaults();
            mesh->SetToUnity();
            if (!AddShape(mesh, spareWord, spareValue))
                code = kErrMemory;
        }
        // Reached with an error only while the mesh is still unowned, a failed AddShape included,
        // so this delete cannot free a mesh the list holds.
        if (code != kErrNone) {
            delete mesh;
            return code;
        }
    }
    offset = uint32_t(at);
    return kErrNone;
}

int32_t CLeafShapeList::ReadFile(const char* fileName)
{
    // Starts empty; ReadPresetFile brings in the contents and its error is passed on before
    // anything in the list changes.
    CMemBlock block(0, CMemPool::Data());
    if (const int32_t code = ReadPresetFile(fileName, block); code != kErrNone)
        return code;
    uint32_t offset = 0;
    return ReadShapes(block, offset, false);
}

int32_t CLeafShapeList::WriteFile(const char* fileName) const
{
    CFileSp spec;
    // The path is resolved first, so a name that fails costs no buffer.
    if (const int32_t code = ResolvePresetPath(fileName, spec); code != kErrNone)
        return code;
    const uint32_t size = ShapesSize();
    // Sized by the same ShapesSize that WriteShapes checks against, so starting at offset 0 the
    // shapes fill it exactly.
    CMemBlock block(size, CMemPool::Data());
    if (!block.IsValid())
        return kErrMemory;
    uint32_t offset = 0;
    if (const int32_t code = WriteShapes(block, offset); code != kErrNone)
        return code;
    return WritePresetFile(spec, "lpre", block, size);
}
