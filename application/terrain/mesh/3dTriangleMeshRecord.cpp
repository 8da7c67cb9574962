// The stored record of triangle meshes: a 220-byte header, then the vertex, normal, texture-coordinate
// and face tables, in the writer's byte order.
#include "application/scene/storage/StoredNumbers.h"
#include "application/terrain/mesh/3dTriangleMesh.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/ResultCodes.h"

#include <cstring>

namespace {

// Fills 24 bytes, the step by which the vertex and normal loops move on. It takes no swap flag
// because writing keeps the machine's own order; only GetVector has to turn bytes.
void PutVector(char* at, const C3dVector& v)
{
    PutD(at, v.x);
    PutD(at + 8, v.y);
    PutD(at + 16, v.z);
}

C3dVector GetVector(const char* at, bool swap)
{
    return {GetD(at, swap), GetD(at + 8, swap), GetD(at + 16, swap)};
}

// Where the fields of a stored face lie, by layout.
struct SFaceLayout {
    uint32_t size;
    int32_t texCoords; // -1: not stored
    uint32_t normal;
    uint32_t cornerFlags;
    uint32_t flags;
};
// The version 1 layout lacks the 12 bytes of texture-coordinate indices, so the fields behind them
// lie 12 lower: the normal at 24 instead of 36, the corner flags at 48 instead of 60, the flags at
// 60 instead of 72.
constexpr SFaceLayout kLayout2 {C3dTriangleMesh::kFaceSize, 24, 36, 60, 72};
constexpr SFaceLayout kLayout1 {C3dTriangleMesh::kFaceSizeV1, -1, 24, 48, 60};

// Indices are compared unsigned, so a stored -1 arrives as 4294967295 and fails for any count, and
// an empty table accepts no index.
bool InTable(uint32_t index, uint32_t count)
{
    return index < count;
}

} // namespace

// Must add up the same parts as the length in WriteRecord. Faces count with kFaceSize, since the
// writer knows only the layout with texture coordinates.
uint32_t C3dTriangleMesh::RecordSize() const
{
    return C3dObject::RecordSize() + kHeaderSize + 24 * (m_vertices.count + m_normals.count)
        + 8 * m_texCoords.count + kFaceSize * m_faces.count;
}

int32_t C3dTriangleMesh::WriteRecord(CMemBlock& block, uint32_t& offset) const
{
    if (const int32_t code = C3dObject::WriteRecord(block, offset); code != kErrNone)
        return code;
    // Summed in 64 bits so that large counts cannot wrap and slip past the size check: 200,000,000
    // vertices alone take 4,800,000,000 bytes, more than 32 bits hold.
    const uint64_t length = kHeaderSize + 24 * (uint64_t(m_vertices.count) + m_normals.count)
        + 8 * uint64_t(m_texCoords.count) + uint64_t(kFaceSize) * m_faces.count;
    // The offset is compared first; otherwise the subtraction could wrap and make a full block
    // look roomy.
    if (!block.Get() || offset > block.Size() || block.Size() - offset < length)
        return kErrBufferSize;
    char* at = block.Get() + offset;
    // The fields set below end at byte 92; clearing gives the rest of the header a defined value.
    std::memset(at, 0, kHeaderSize);
    Put32(at, kMeshRecordVersion);
    Put32(at + 4, m_vertices.count);
    Put32(at + 8, m_normals.count);
    Put32(at + 12, m_faces.count);
    Put32(at + 16, m_texCoords.count);
    PutVector(at + 20, m_box.min);
    PutVector(at + 44, m_box.max);
    PutVector(at + 68, m_offset);
    at += kHeaderSize;
    for (uint32_t i = 0; i < m_vertices.count; ++i, at += 24)
        PutVector(at, m_vertices.entries[i]);
    for (uint32_t i = 0; i < m_normals.count; ++i, at += 24)
        PutVector(at, m_normals.entries[i]);
    for (uint32_t i = 0; i < m_texCoords.count; ++i, at += 8) {
        PutF(at, m_texCoords.entries[i].u);
        PutF(at + 4, m_texCoords.entries[i].v);
    }
    for (uint32_t f = 0; f < m_faces.count; ++f, at += kFaceSize) {
        const STriangle& face = m_faces.entries[f];
        for (int32_t k = 0; k < 3; ++k) {
            // The offsets here are those of kLayout2 written out, so the two must change together.
            // For corner 2 the vertex goes to byte 8, the normal to 20, the texture coordinate to
            // 32 and the corner flags to 68.
            Put32(at + 4 * k, uint32_t(face.vertices[k]));
            Put32(at + 12 + 4 * k, uint32_t(face.normals[k]));
            Put32(at + 24 + 4 * k, uint32_t(face.texCoords[k]));
            Put32(at + 60 + 4 * k, face.cornerFlags[k]);
        }
        PutVector(at + 36, face.normal);
        Put32(at + 72, face.flags);
    }
    offset += uint32_t(length);
    return kErrNone;
}

int32_t C3dTriangleMesh::ReadRecord(CMemBlock& block, uint32_t& offset)
{
    const uint32_t start = offset;
    if (const int32_t code = C3dObject::ReadRecord(block, offset); code != kErrNone)
        return code;
    const char* data = block.Get();
    if (offset > block.Size() || block.Size() - offset < kHeaderSize)
        return kErrDamaged;
    // The record's own first word decides when it does not begin the block: if it does not read as
    // kOrderMark unswapped, the numbers are swapped. At offset 0 IsSwappedRecord decides alone.
    const bool swap = IsSwappedRecord(block) || (start != 0 && Get32(data + start, false) != kOrderMark);
    const char* part = data + offset;
    const uint32_t version = Get32(part, swap);
    const uint32_t v = Get32(part + 4, swap);
    const uint32_t n = Get32(part + 8, swap);
    const uint32_t f = Get32(part + 12, swap);
    const uint32_t t = Get32(part + 16, swap);
    // Any version other than 1 is read with the current layout.
    const SFaceLayout& layout = version == 1 ? kLayout1 : kLayout2;
    // The counts come from the file and may be anything, hence 64 bits; once this length fits, the
    // loops below stay inside the block.
    const uint64_t length
        = kHeaderSize + 24 * (uint64_t(v) + n) + 8 * uint64_t(t) + uint64_t(layout.size) * uint64_t(f);
    if (block.Size() - offset < length)
        return kErrDamaged;
    // Every index a face uses must lie in its table before anything of the mesh is replaced. Unused
    // indices (a corner on the face normal, an untextured face) are not looked at.
    const char* faces = part + kHeaderSize + 24 * (uint64_t(v) + n) + 8 * uint64_t(t);
    for (uint32_t i = 0; i < f; ++i) {
        const char* at = faces + uint64_t(layout.size) * i;
        const uint32_t flags = Get32(at + layout.flags, swap);
        for (int32_t k = 0; k < 3; ++k) {
            const uint32_t corner = Get32(at + layout.cornerFlags + 4 * k, swap);
            if (!InTable(Get32(at + 4 * k, swap), v))
                return kErrDamaged;
            if (!(corner & kCornerNoNormal) && !InTable(Get32(at + 12 + 4 * k, swap), n))
                return kErrDamaged;
            const uint32_t tex = layout.texCoords < 0 ? 0 : Get32(at + layout.texCoords + 4 * k, swap);
            // Without a texture-coordinate table the check is skipped, as the textured flag is
            // cleared further down. Version 1 faces have no stored index and use 0, which is valid
            // in any table that is not empty.
            if (t != 0 && (flags & kFaceTextured) && !(corner & kCornerNoTexture) && !InTable(tex, t))
                return kErrDamaged;
        }
    }
    // The order here is v, n, t, f, while the header stores the face count before the
    // texture-coordinate count.
    if (const int32_t code = Allocate(v, n, t, f); code != kErrNone)
        return code;
    m_box.min = GetVector(part + 20, swap);
    m_box.max = GetVector(part + 44, swap);
    m_offset = GetVector(part + 68, swap);
    const char* at = part + kHeaderSize;
    for (uint32_t i = 0; i < v; ++i, at += 24)
        m_vertices.entries[i] = GetVector(at, swap);
    for (uint32_t i = 0; i < n; ++i, at += 24)
        m_normals.entries[i] = GetVector(at, swap);
    for (uint32_t i = 0; i < t; ++i, at += 8)
        m_texCoords.entries[i] = {GetF(at, swap), GetF(at + 4, swap)};
    // The three loops before have moved at to the first face; the step is the layout's size, so
    // version 1 faces are not read out of place.
    for (uint32_t i = 0; i < f; ++i, at += layout.size) {
        STriangle& face = m_faces.entries[i];
        for (int32_t k = 0; k < 3; ++k) {
            face.vertices[k] = int32_t(Get32(at + 4 * k, swap));
            face.normals[k] = int32_t(Get32(at + 12 + 4 * k, swap));
            face.texCoords[k]
                = layout.texCoords < 0 ? 0 : int32_t(Get32(at + layout.texCoords + 4 * k, swap));
            face.cornerFlags[k] = Get32(at + layout.cornerFlags + 4 * k, swap);
        }
        face.normal = GetVector(at + layout.normal, swap);
        face.flags = Get32(at + layout.flags, swap);
        // Older files mark faces textured in meshes without texture coordinates.
        if (t == 0)
            face.flags &= ~kFaceTextured;
    }
    // Only success moves the offset past the mesh part; after a damaged one it still stands behind
    // the object part.
    offset += uint32_t(length);
    return kErrNone;
}
