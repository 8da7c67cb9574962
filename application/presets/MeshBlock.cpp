/*
 * Stores a polygon mesh as four queues and converts it to and from the preset stream. Vertices,
 * normals and texture coordinates are plain values, while faces are heap objects that pass through
 * m_current on their way into or out of the list. m_currentListed tells who owns the current face:
 * the list when it is true, the block itself when it is false. The methods that delete, hand over
 * or drop a face consult or update that flag, so that each face is deleted once.
 */
#include "application/presets/MeshBlock.h"

#include <new>
#include <vector>

// ClearFaces deletes the listed faces and forgets a current face that is among them, so
// DiscardFace then deletes only a face outside the list.
CMeshBlock::~CMeshBlock()
{
    ClearFaces();
    DiscardFace();
}

bool CMeshBlock::Write(IPStream* stream)
{
    if (!stream)
        return false;
    WriteFrame(*stream);
    WriteGuarded([&] {
        // Read expects the user word and the counts in this order, then the lists in the order of
        // their counts.
        const int32_t counts[5] = {m_userWord, int32_t(m_vertices.size()), int32_t(m_normals.size()),
            int32_t(m_texCoords.size()), int32_t(m_faces.size())};
        for (const int32_t& count : counts)
            stream->WriteLong(&count);
        for (const auto* list : {&m_vertices, &m_normals})
            for (const SPresetVector& v : *list)
                WritePresetVector(*stream, v);
        for (const STexCoord& t : m_texCoords) {
            stream->WriteDouble(&t.u);
            stream->WriteDouble(&t.v);
        }
        for (const CMeshFace* face : m_faces) {
            // Read takes this many entries for each of the three index lists, so a face reads back
            // unchanged only if every one of its lists holds exactly vertexCount entries.
            stream->WriteLong(&face->vertexCount);
            for (const auto* indices : {&face->vertexIndices, &face->normalIndices, &face->texCoordIndices})
                for (const int32_t& index : *indices)
                    stream->WriteLong(&index);
        }
    });
    WriteName(stream);
    return true;
}

// Every count is checked against what the block declares before its entries are read, and entries
// are appended as they arrive, so a damaged count costs no memory it has not delivered bytes for.
bool CMeshBlock::Read(IPStream* stream)
{
    if (!stream)
        return false;
    int32_t size = 0;
    int32_t counts[4] = {};
    ReadGuarded([&] {
        stream->ReadLong(&size);
        stream->ReadLong(&m_userWord);
        for (int32_t& count : counts)
            stream->ReadLong(&count);
    });
    const uint32_t declared = uint32_t(size);
    // Six fields of 4 bytes: the size itself, the user word and the four counts. For 3 vertices, 3
    // normals, 3 texture coordinates and one triangle, consumed goes from 24 to 96, 168 and 216,
    // and the face brings it to 256.
    uint32_t consumed = 24;
    const uint32_t widths[3] = {24, 24, 16};
    std::deque<SPresetVector>* lists[2] = {&m_vertices, &m_normals};
    for (int l = 0; l < 3; ++l) {
        const uint32_t count = uint32_t(counts[l]);
        // The product is made in 64 bits because a damaged count could wrap it: 268435456 texture
        // coordinates of 16 bytes would come to 0 in 32 bits.
        Require(uint64_t(count) * widths[l], declared, consumed);
        ReadGuarded([&] {
            if (l < 2) {
                // A list is cleared only after its own count has been accepted. A Read that fails
                // midway therefore leaves the earlier lists replaced and the later ones as they
                // were.
                lists[l]->clear();
                for (uint32_t i = 0; i < count; ++i)
                    lists[l]->push_back(ReadPresetVector(*stream));
            } else {
                m_texCoords.clear();
                for (uint32_t i = 0; i < count; ++i) {
                    STexCoord t {};
                    stream->ReadDouble(&t.u);
                    stream->ReadDouble(&t.v);
                    m_texCoords.push_back(t);
                }
            }
        });
        consumed += count * widths[l];
    }
    ReadFaces(*stream, uint32_t(counts[3]), declared, consumed);
    ReadTail(*stream, declared, consumed);
    return true;
}

// Adds what it reads to consumed, which Read then hands to ReadTail. The old faces go before the
// count is checked, so a refused count leaves the block without faces.
void CMeshBlock::ReadFaces(IPStream& stream, uint32_t faces, uint32_t declared, uint32_t& consumed)
{
    ClearFaces();
    DiscardFace();
    // Each face takes at least the 4 bytes of its vertex count, which bounds the number of faces
    // before the first is allocated.
    Require(uint64_t(faces) * 4, declared, consumed);
    for (uint32_t f = 0; f < faces; ++f) {
        // There is no result to report through, so lack of memory leaves as an exception, which
        // Read does not catch.
        if (!BeginFace())
            throw std::bad_alloc();
        int32_t k = 0;
        ReadGuarded([&] { stream.ReadLong(&k); });
        consumed += 4;
        m_current->vertexCount = k;
        // A count of zero or less brings no indices, but the value read is kept: -1 stays in
        // vertexCount with three empty lists.
        const uint32_t entries = k > 0 ? uint32_t(k) : 0;
        // One index of 4 bytes in each of the three lists makes 12 bytes per vertex of the face.
        Require(uint64_t(entries) * 12, declared, consumed);
        ReadGuarded([&] {
            for (auto* indices :
                {&m_current->vertexIndices, &m_current->normalIndices, &m_current->texCoordIndices})
                for (uint32_t i = 0; i < entries; ++i) {
                    int32_t index = 0;
                    stream.ReadLong(&index);
                    indices->push_back(index);
                }
        });
        consumed += entries * 12;
        // The face stays current until the list has it. If a read or this push_back throws,
        // m_current still owns the face, and a later DiscardFace or the destructor deletes it.
        m_faces.push_back(m_current);
        m_current = nullptr;
    }
}

void CMeshBlock::ComputeSize()
{
    uint32_t size = 24 + 24 * VertexCount() + 24 * NormalCount() + 16 * TexCoordCount();
    // The real list lengths are counted, as Write writes them, not vertexCount. The triangle mesh
    // traced in Read comes to 256 here, and the last line adds 4 and the name size.
    for (const CMeshFace* face : m_faces)
        size += 4
            + 4
                * uint32_t(
                    face->vertexIndices.size() + face->normalIndices.size() + face->texCoordIndices.size());
    m_size = size + 4 + uint32_t(GetNameSize());
}

// Only faces in the list are copied; one begun but not yet ended is left out. Any failure, by
// result or by exception, deletes the partial copy and gives null.
CPresetBlock* CMeshBlock::Duplicate() const
{
    CMeshBlock* copy = nullptr;
    try {
        copy = new CMeshBlock;
        if (CopyVerticesTo(copy) && CopyNormalsTo(copy) && CopyTexCoordsTo(copy) && CopyFacesTo(copy)) {
            copy->m_userWord = m_userWord;
            return copy;
        }
    } catch (const std::bad_alloc&) {
    }
    delete copy;
    return nullptr;
}

void CMeshBlock::AddVertex(double x, double y, double z)
{
    m_vertices.push_back({x, y, z});
}

bool CMeshBlock::GetFirstVertex(double& x, double& y, double& z) const
{
    return FirstPresetVector(m_vertices, x, y, z);
}

bool CMeshBlock::RemoveFirstVertex()
{
    return DropFirstEntry(m_vertices);
}

void CMeshBlock::AddNormal(double x, double y, double z)
{
    m_normals.push_back({x, y, z});
}

bool CMeshBlock::GetFirstNormal(double& x, double& y, double& z) const
{
    return FirstPresetVector(m_normals, x, y, z);
}

bool CMeshBlock::RemoveFirstNormal()
{
    return DropFirstEntry(m_normals);
}

void CMeshBlock::AddTexCoord(double u, double v)
{
    m_texCoords.push_back({u, v});
}

bool CMeshBlock::GetFirstTexCoord(double& u, double& v) const
{
    if (m_texCoords.empty())
        return false;
    u = m_texCoords.front().u;
    v = m_texCoords.front().v;
    return true;
}

bool CMeshBlock::RemoveFirstTexCoord()
{
    return DropFirstEntry(m_texCoords);
}

// Drops an unfinished face first. If the current face was taken from the list, it is only let go
// and stays there.
bool CMeshBlock::BeginFace()
{
    DiscardFace();
    m_current = new (std::nothrow) CMeshFace;
    return m_current != nullptr;
}

bool CMeshBlock::SetFaceVertexCount(int32_t count)
{
    if (!m_current)
        return false;
    m_current->vertexCount = count;
    return true;
}

bool CMeshBlock::GetFaceVertexCount(int32_t& count) const
{
    if (!m_current)
        return false;
    count = m_current->vertexCount;
    return true;
}

// The pointer to member picks one of the three index lists of the current face, so the vertex,
// normal and texture coordinate methods share this code and its test for a current face.
bool CMeshBlock::AddIndex(IndexList list, int32_t index)
{
    if (!m_current)
        return false;
    (m_current->*list).push_back(index);
    return true;
}

bool CMeshBlock::FirstIndex(IndexList list, int32_t& index) const
{
    if (!m_current || (m_current->*list).empty())
        return false;
    index = (m_current->*list).front();
    return true;
}

bool CMeshBlock::RemoveFirstIndex(IndexList list)
{
    return m_current && DropFirstEntry(m_current->*list);
}

bool CMeshBlock::AddVertexIndex(int32_t index)
{
    return AddIndex(&CMeshFace::vertexIndices, index);
}

bool CMeshBlock::GetFirstVertexIndex(int32_t& index) const
{
    return FirstIndex(&CMeshFace::vertexIndices, index);
}

bool CMeshBlock::RemoveFirstVertexIndex()
{
    return RemoveFirstIndex(&CMeshFace::vertexIndices);
}

bool CMeshBlock::AddNormalIndex(int32_t index)
{
    return AddIndex(&CMeshFace::normalIndices, index);
}

bool CMeshBlock::GetFirstNormalIndex(int32_t& index) const
{
    return FirstIndex(&CMeshFace::normalIndices, index);
}

bool CMeshBlock::RemoveFirstNormalIndex()
{
    return RemoveFirstIndex(&CMeshFace::normalIndices);
}

bool CMeshBlock::AddTexCoordIndex(int32_t index)
{
    return AddIndex(&CMeshFace::texCoordIndices, index);
}

bool CMeshBlock::GetFirstTexCoordIndex(int32_t& index) const
{
    return FirstIndex(&CMeshFace::texCoordIndices, index);
}

bool CMeshBlock::RemoveFirstTexCoordIndex()
{
    return RemoveFirstIndex(&CMeshFace::texCoordIndices);
}

// A listed face is refused because a second entry for it would make ClearFaces delete it twice.
bool CMeshBlock::EndFace()
{
    if (!m_current || m_currentListed)
        return false;
    // Ownership passes to the list here; m_current is cleared only afterwards, so the face still
    // has an owner if push_back throws.
    m_faces.push_back(m_current);
    m_current = nullptr;
    return true;
}

bool CMeshBlock::DiscardFace()
{
    if (!m_currentListed)
        delete m_current;
    m_current = nullptr;
    m_currentListed = false;
    return true;
}

// With faces A and B, the first call makes A current, RemoveFirstFace takes A off the list but
// keeps it current, and the next call deletes A and makes B current. After B is removed too, a
// further call deletes B and returns false.
bool CMeshBlock::TakeFirstFace()
{
    if (m_currentListed && !m_faces.empty() && m_faces.front() == m_current)
        return true;
    DiscardFace();
    if (m_faces.empty())
        return false;
    m_current = m_faces.front();
    m_currentListed = true;
    return true;
}

bool CMeshBlock::RemoveFirstFace()
{
    if (m_faces.empty())
        return false;
    // The entry goes but the face stays readable: clearing the flag moves its ownership from the
    // list to m_current.
    if (m_currentListed && m_faces.front() == m_current)
        m_currentListed = false;
    else
        delete m_faces.front();
    m_faces.pop_front();
    return true;
}

// A current face taken from the list would be left dangling, so it is forgotten first. One that is
// not in the list survives this call.
void CMeshBlock::ClearFaces()
{
    if (m_currentListed) {
        m_current = nullptr;
        m_currentListed = false;
    }
    for (CMeshFace* face : m_faces)
        delete face;
    m_faces.clear();
}

// The target must be another block, since a deque cannot insert a range of its own elements. The
// same holds for normals and texture coordinates.
bool CMeshBlock::CopyVerticesTo(CMeshBlock* target) const
{
    if (!target)
        return false;
    target->m_vertices.insert(target->m_vertices.end(), m_vertices.begin(), m_vertices.end());
    return true;
}

bool CMeshBlock::CopyNormalsTo(CMeshBlock* target) const
{
    if (!target)
        return false;
    target->m_normals.insert(target->m_normals.end(), m_normals.begin(), m_normals.end());
    return true;
}

bool CMeshBlock::CopyTexCoordsTo(CMeshBlock* target) const
{
    if (!target)
        return false;
    target->m_texCoords.insert(target->m_texCoords.end(), m_texCoords.begin(), m_texCoords.end());
    return true;
}

// The faces are copied in full, so the two blocks share none. They are collected in a local vector
// first, and the target's list changes only when every copy exists.
bool CMeshBlock::CopyFacesTo(CMeshBlock* target) const
{
    if (!target)
        return false;
    std::vector<CMeshFace*> copies;
    try {
        copies.reserve(m_faces.size());
        for (const CMeshFace* face : m_faces) {
            // The empty slot comes first, so if new throws, the cleanup meets a null pointer,
            // which delete accepts.
            copies.push_back(nullptr);
            copies.back() = new CMeshFace(*face);
        }
        target->m_faces.insert(target->m_faces.end(), copies.begin(), copies.end());
    } catch (const std::bad_alloc&) {
        for (CMeshFace* face : copies)
            delete face;
        return false;
    }
    return true;
}
