/*
 * Checks how C3dTriangleMesh writes itself to a byte record and reads it back. Most tests build a
 * mesh with MakeSample, turn it into bytes with RecordOf, alter those bytes if needed, and pass
 * them to ReadInto, whose result code and mesh are then compared with the source. Offsets inside a
 * record are counted from PartStart, because the base and object parts come first. The mesh part
 * is a 220-byte header followed by vertices and normals of 24 bytes, texture coordinates of 8 and
 * faces of 76. Byte edits go through Word and SetWord, so they use the byte order of the machine.
 */
#include "application/terrain/mesh/3dTriangleMesh.h"

#include "framework/foundation/ByteFlip.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/ResultCodes.h"
#include "tests/application/terrain/mesh/MeshFixtures.h"
#include "tests/support/PoolFailures.h"

#include <cstring>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <vector>

namespace {

// Where the mesh part starts: after the base and object parts.
uint32_t PartStart()
{
    // An empty mesh has no table entries, so its record ends with the mesh header, and taking the
    // header size off leaves the size of the parts before it. The static keeps the value after the
    // first call.
    static const uint32_t start = [] {
        C3dTriangleMesh empty;
        return empty.RecordSize() - C3dTriangleMesh::kHeaderSize;
    }();
    return start;
}

std::vector<char> RecordOf(const C3dTriangleMesh& mesh)
{
    // This scope lasts through the write, while the one in ReadInto is ended before the read
    // starts.
    const pool_failures::CSetUpScope setUp;
    CMemBlock block(mesh.RecordSize(), CMemPool::Objects());
    // The filler makes bytes that WriteRecord skips visible: a reserved byte left unwritten would
    // show as 0xAB instead of zero.
    std::memset(block.Get(), 0xAB, block.Size());
    uint32_t offset = 0;
    EXPECT_EQ(mesh.WriteRecord(block, offset), 0);
    // The offset starts at 0, so it must end at exactly the size that RecordSize announced, which
    // is also the size of the block.
    EXPECT_EQ(offset, mesh.RecordSize());
    return std::vector<char>(block.Get(), block.Get() + block.Size());
}

int32_t ReadInto(C3dTriangleMesh& mesh, const std::vector<char>& bytes)
{
    pool_failures::CSetUpScope setUp;
    CMemBlock block(bytes.size(), CMemPool::Objects());
    std::memcpy(block.Get(), bytes.data(), bytes.size());
    // Ended here so that the scope covers the making of the block but not ReadRecord itself.
    setUp.End();
    uint32_t offset = 0;
    const int32_t code = mesh.ReadRecord(block, offset);
    // A successful read must consume the whole record. After a refusal the offset is not checked,
    // and the code goes back to the caller.
    if (code == 0) {
        EXPECT_EQ(offset, bytes.size());
    }
    mesh.DeleteLink();
    return code;
}

uint32_t Word(const std::vector<char>& bytes, uint32_t at)
{
    uint32_t v = 0;
    // Copying the bytes avoids any alignment demand on the position. The caller must keep at + 4
    // within the record.
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

void SetWord(std::vector<char>& bytes, uint32_t at, uint32_t v)
{
    std::memcpy(bytes.data() + at, &v, 4);
}

// Two faces: a smooth one with corner normals and texture coordinates, and a flat one.
void MakeSample(C3dTriangleMesh& mesh)
{
    const pool_failures::CSetUpScope setUp;
    // The two faces share the corners (2, 0, 0) and (0, 0, 2), so the mesh has 4 vertices. The
    // three corner normals differ, which gives 3 normals. The size sums and index limits in the
    // tests below rest on these counts.
    ASSERT_EQ(
        mesh.AddTriangleWithNormals({0, 0, 0}, {2, 0, 0}, {0, 0, 2}, {0, 1, 0}, {1, 1, 0}, {0, 1, 1}), 0);
    ASSERT_EQ(mesh.AddTriangle({2, 0, 0}, {2, 1, 2}, {0, 0, 2}), 0);
    for (const STexCoord& t : {STexCoord {0.25f, 0.5f}, STexCoord {1, 0}, STexCoord {-3.5f, 7}})
        ASSERT_TRUE(mesh.AddTexCoord(&t));
    C3dTriangleMesh::STriangle& face = mesh.FaceEntries()[0];
    for (int k = 0; k < 3; ++k) {
        // Corners 0, 1 and 2 get texture indices 2, 1 and 0, the reverse of their vertex indices,
        // so a reader that mixes up the two sets is noticed.
        face.texCoords[k] = 2 - k;
        face.cornerFlags[k] = 0;
    }
    face.flags |= C3dTriangleMesh::kFaceTextured | C3dTriangleMesh::kHideEdge12;
    mesh.ComputeBounds();
    mesh.SetOffset({0.5, -1.5, 2.5});
}

void ExpectSameMesh(const C3dTriangleMesh& a, const C3dTriangleMesh& b)
{
    // The counts are asserted first because the loops index both meshes by the counts of a. A
    // mismatch leaves this function before an entry beyond the tables of b is touched.
    ASSERT_EQ(a.Vertices().count, b.Vertices().count);
    ASSERT_EQ(a.Normals().count, b.Normals().count);
    ASSERT_EQ(a.TexCoords().count, b.TexCoords().count);
    ASSERT_EQ(a.Faces().count, b.Faces().count);
    for (uint32_t i = 0; i < a.Vertices().count; ++i)
        EXPECT_EQ(a.Vertices().entries[i], b.Vertices().entries[i]);
    for (uint32_t i = 0; i < a.Normals().count; ++i)
        EXPECT_EQ(a.Normals().entries[i], b.Normals().entries[i]);
    for (uint32_t i = 0; i < a.TexCoords().count; ++i) {
        EXPECT_EQ(a.TexCoords().entries[i].u, b.TexCoords().entries[i].u);
        EXPECT_EQ(a.TexCoords().entries[i].v, b.TexCoords().entries[i].v);
    }
    for (uint32_t f = 0; f < a.Faces().count; ++f) {
        const auto& x = a.Faces().entries[f];
        const auto& y = b.Faces().entries[f];
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(x.vertices[k], y.vertices[k]);
            EXPECT_EQ(x.normals[k], y.normals[k]);
            EXPECT_EQ(x.texCoords[k], y.texCoords[k]);
            EXPECT_EQ(x.cornerFlags[k], y.cornerFlags[k]);
        }
        EXPECT_EQ(x.normal, y.normal);
        EXPECT_EQ(x.flags, y.flags);
    }
    EXPECT_EQ(a.Box(), b.Box());
    EXPECT_EQ(a.Offset(), b.Offset());
}

TEST(TriangleMeshRecord, AnEmptyMeshWritesA220BytePartWithZeroReservedBytes)
{
    C3dTriangleMesh empty;
    const std::vector<char> bytes = RecordOf(empty);
    ASSERT_EQ(bytes.size(), PartStart() + 220);
    EXPECT_EQ(Word(bytes, PartStart()), 2u);
    // The header's five words take 20 bytes and its nine doubles 72, so the reserved bytes start
    // at 92.
    for (uint32_t at = 92; at < 220; ++at)
        EXPECT_EQ(bytes[PartStart() + at], 0) << at;
    C3dTriangleMesh back;
    // The target is filled beforehand, so the read has to replace old entries and not merely add
    // none.
    MakeSample(back);
    ASSERT_EQ(ReadInto(back, bytes), 0);
    ExpectSameMesh(back, empty);
    EXPECT_FALSE(back.IsGridBuilt());
}

TEST(TriangleMeshRecord, ARecordReadsBackAndWritesTheSameBytes)
{
    C3dTriangleMesh mesh;
    MakeSample(mesh);
    const std::vector<char> bytes = RecordOf(mesh);
    // The tables take 24 * 7 + 8 * 3 + 76 * 2 = 344 bytes, so the mesh part is 564 bytes long.
    EXPECT_EQ(bytes.size(), PartStart() + 220 + 24 * (4 + 3) + 8 * 3 + 76 * 2);
    C3dTriangleMesh back;
    ASSERT_EQ(ReadInto(back, bytes), 0);
    ExpectSameMesh(back, mesh);
    EXPECT_EQ(RecordOf(back), bytes);
    // The stored box is used as stored, even when it does not enclose the vertices.
    mesh.SetShapeBox({{5, 5, 5}, {6, 6, 6}});
    C3dTriangleMesh boxed;
    ASSERT_EQ(ReadInto(boxed, RecordOf(mesh)), 0);
    EXPECT_EQ(boxed.ShapeBox(), (C3dBox {{5, 5, 5}, {6, 6, 6}}));
}

TEST(TriangleMeshRecord, ARecordOfTheOtherByteOrderReadsTheSame)
{
    C3dTriangleMesh mesh;
    MakeSample(mesh);
    std::vector<char> bytes = RecordOf(mesh);
    // Both helpers swap a value in place. Each field must be swapped once and at its own width,
    // since a second swap would restore it and a wrong width would mix neighbouring fields.
    const auto flip32 = [&](uint32_t at) { SetWord(bytes, at, ByteFlip_(Word(bytes, at))); };
    const auto flip64 = [&](uint32_t at) {
        double v = 0;
        std::memcpy(&v, bytes.data() + at, 8);
        v = ByteFlip_(v);
        std::memcpy(bytes.data() + at, &v, 8);
    };
    // Base and object parts.
    flip32(0);
    flip32(4);
    // Word positions within the object part, which starts at 264. Its 24 doubles, swapped below,
    // fill bytes 20 to 212, where the next listed word begins.
    for (uint32_t at : {0u, 4u, 8u, 12u, 16u, 212u, 216u, 248u, 252u, 768u})
        flip32(264 + at);
    for (uint32_t t = 0; t < 7; ++t)
        flip32(264 + 220 + 4 * t);
    for (uint32_t d = 0; d < 24; ++d)
        flip64(264 + 20 + 8 * d);
    // Mesh part.
    uint32_t at = PartStart();
    for (uint32_t w = 0; w < 5; ++w)
        flip32(at + 4 * w);
    for (uint32_t d = 0; d < 9; ++d)
        flip64(at + 20 + 8 * d);
    // Skips the rest of the header. The reserved bytes are zero and read the same in either order.
    at += 220;
    for (uint32_t d = 0; d < 3 * (4 + 3); ++d, at += 8)
        flip64(at);
    // A texture coordinate is two 4-byte floats, so the three of them make six words.
    for (uint32_t w = 0; w < 2 * 3; ++w, at += 4)
        flip32(at);
    for (uint32_t f = 0; f < 2; ++f, at += 76) {
        // A face holds nine index words, then its normal as three doubles at 36, then three corner
        // flags and the face flags as four words at 60, 76 bytes in all.
        for (uint32_t w = 0; w < 9; ++w)
            flip32(at + 4 * w);
        for (uint32_t d = 0; d < 3; ++d)
            flip64(at + 36 + 8 * d);
        for (uint32_t w = 0; w < 4; ++w)
            flip32(at + 60 + 4 * w);
    }
    C3dTriangleMesh back;
    ASSERT_EQ(ReadInto(back, bytes), 0);
    ExpectSameMesh(back, mesh);
}

// The record with its faces in the 64-byte layout of version 1.
std::vector<char> VersionOne(const std::vector<char>& bytes, uint32_t faces, uint32_t tables)
{
    // Expects a version 2 record in the machine's byte order. The tables argument is the byte
    // length of everything between header and faces. Bytes 24 to 36 of each face, its texture
    // indices, are dropped, which leaves 24 + 40 = 64.
    const uint32_t start = PartStart();
    std::vector<char> out(bytes.begin(), bytes.begin() + start + 220 + tables);
    SetWord(out, start, 1);
    for (uint32_t f = 0; f < faces; ++f) {
        const char* face = bytes.data() + start + 220 + tables + 76 * f;
        out.insert(out.end(), face, face + 24); // vertex and normal indices
        out.insert(out.end(), face + 36, face + 76); // normal, corner flags, face flags
    }
    return out;
}

TEST(TriangleMeshRecord, VersionOneFacesReadWithTextureIndicesZero)
{
    C3dTriangleMesh mesh;
    MakeSample(mesh);
    const uint32_t tables = 24 * (4 + 3) + 8 * 3;
    const std::vector<char> old = VersionOne(RecordOf(mesh), 2, tables);
    ASSERT_EQ(old.size(), PartStart() + 220 + tables + 64 * 2);
    C3dTriangleMesh back;
    ASSERT_EQ(ReadInto(back, old), 0);
    ASSERT_EQ(back.Faces().count, 2u);
    const auto& face = back.Faces().entries[0];
    // The source face has index 2 at this corner, so a zero here proves that the indices were
    // filled in and not carried over.
    EXPECT_EQ(face.texCoords[0], 0);
    EXPECT_EQ(face.texCoords[2], 0);
    EXPECT_EQ(face.normals[2], mesh.Faces().entries[0].normals[2]);
    EXPECT_EQ(face.flags, mesh.Faces().entries[0].flags);
    EXPECT_EQ(face.normal, mesh.Faces().entries[0].normal);
    EXPECT_EQ(back.Faces().entries[1].cornerFlags[1], mesh.Faces().entries[1].cornerFlags[1]);

    // Without texture coordinates a face marked textured is read as untextured, and rays on it stay
    // within their tables.
    ASSERT_EQ(mesh.ClearTexCoords(), 0);
    // Set after the clearing so that the record carries a textured face with an empty table, where
    // even index 0 would lie outside.
    mesh.FaceEntries()[0].flags |= C3dTriangleMesh::kFaceTextured;
    C3dTriangleMesh bare;
    // Only the 4 vertices and 3 normals are left before the faces, hence 24 * 7.
    ASSERT_EQ(ReadInto(bare, VersionOne(RecordOf(mesh), 2, 24 * 7)), 0);
    EXPECT_EQ(bare.Faces().entries[0].flags & C3dTriangleMesh::kFaceTextured, 0u);
    ASSERT_EQ(bare.PrepareRayTests(), 0);
    CRenderWorker worker;
    // At x = z = 0.5 the ray meets the first face in the plane y = 0, so it travels 3 units. The
    // offset set by MakeSample does not enter into the distance.
    auto ray = MakeRay(worker, {0.5, 3, 0.5}, {0, -1, 0});
    ASSERT_TRUE(bare.Intersect(*ray));
    EXPECT_DOUBLE_EQ(ray->m_eHitDistance, 3);
}

TEST(TriangleMeshRecord, DamagedRecordsAreRefusedAndTheMeshIsKept)
{
    C3dTriangleMesh sample;
    MakeSample(sample);
    const std::vector<char> good = RecordOf(sample);
    const uint32_t start = PartStart();
    // Faces start after 7 vertices and normals and 3 texture coordinates. In the cases, faces + 76
    // is the second face, and within a face vertex indices start at 0, normal indices at 12 and
    // texture indices at 24.
    const uint32_t faces = start + 220 + 24 * 7 + 8 * 3;
    struct Case {
        const char* name;
        std::function<void(std::vector<char>&)> damage;
        int32_t code;
    };
    // Valid indices run from 0 to count - 1, so 4 vertices make 4 the first bad vertex index, and
    // 3 the first bad one for normals and texture coordinates. A count of 0x10000000 vertices
    // needs 0x180000000 bytes, more than 32 bits can hold.
    const std::vector<Case> cases = {
        {"header cut", [&](std::vector<char>& b) { b.resize(start + 100); }, kErrDamaged},
        {"faces cut", [](std::vector<char>& b) { b.pop_back(); }, kErrDamaged},
        {"vertex count past the end", [&](std::vector<char>& b) { SetWord(b, start + 4, 0x10000000); },
            kErrDamaged},
        {"face count past the end", [&](std::vector<char>& b) { SetWord(b, start + 12, 0xFFFFFFFF); },
            kErrDamaged},
        {"vertex index at V", [&](std::vector<char>& b) { SetWord(b, faces + 76 + 4, 4); }, kErrDamaged},
        {"negative vertex index", [&](std::vector<char>& b) { SetWord(b, faces + 8, 0xFFFFFFFF); },
            kErrDamaged},
        {"own normal index at N", [&](std::vector<char>& b) { SetWord(b, faces + 12, 3); }, kErrDamaged},
        {"texture index at T", [&](std::vector<char>& b) { SetWord(b, faces + 24 + 4, 3); }, kErrDamaged},
        // Indices a corner does not use stay as they are.
        {"unused normal index", [&](std::vector<char>& b) { SetWord(b, faces + 76 + 12, 99); }, 0},
        {"texture index of an untextured face",
            [&](std::vector<char>& b) { SetWord(b, faces + 76 + 24, 99); }, 0},
    };
    for (const Case& c : cases) {
        std::vector<char> bytes = good;
        c.damage(bytes);
        C3dTriangleMesh target;
        MakeSample(target);
        // Differs from the offset in the record, so a read that took over header values before
        // finding the damage would show.
        target.SetOffset({9, 9, 9});
        ASSERT_EQ(ReadInto(target, bytes), c.code) << c.name;
        if (c.code != 0) {
            EXPECT_EQ(target.Faces().count, 2u) << c.name;
            EXPECT_EQ(target.Offset(), (C3dVector {9, 9, 9})) << c.name;
            EXPECT_EQ(target.Vertices().entries[3], sample.Vertices().entries[3]) << c.name;
        }
    }
}

TEST(TriangleMeshRecord, StoredRecordsOfTheFuzzCorpusReadAsExpected)
{
    struct Case {
        const char* file;
        int32_t code;
        uint32_t faces;
    };
    for (const Case& c : {Case {"empty.bin", 0, 0}, Case {"tetra.bin", 0, 4}, Case {"other-order.bin", 0, 4},
             Case {"version-1.bin", 0, 4}, Case {"bad-vertex-index.bin", kErrDamaged, 0},
             Case {"bad-texture-index.bin", kErrDamaged, 0}, Case {"counts-past-end.bin", kErrDamaged, 0},
             Case {"header-only.bin", kErrDamaged, 0}}) {
        std::ifstream in(
            std::string(T55_TEST_SOURCE_DIR) + "/fuzz/corpus/MeshRecord/" + c.file, std::ios::binary);
        // A file that cannot be opened fails here instead of passing as an empty record.
        ASSERT_TRUE(in) << c.file;
        // The extra parentheses around the first iterator keep the line from being parsed as a
        // function declaration.
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        C3dTriangleMesh mesh;
        ASSERT_EQ(ReadInto(mesh, bytes), c.code) << c.file;
        // A refused record must leave the new mesh without faces.
        EXPECT_EQ(mesh.Faces().count, c.faces) << c.file;
        if (c.faces == 0)
            continue;
        ASSERT_EQ(mesh.PrepareRayTests(), 0);
        // The tetrahedron's slanted face x + y + z = 1, from above.
        CRenderWorker worker;
        // At x = z = 0.2 the slanted face lies at y = 0.6, which is 1.4 below the start of the
        // ray.
        auto ray = MakeRay(worker, {0.2, 2, 0.2}, {0, -1, 0});
        ASSERT_TRUE(mesh.Intersect(*ray)) << c.file;
        EXPECT_NEAR(ray->m_eHitDistance, 1.4, 1e-12) << c.file;
        // The version 1 record is expected to come back untextured, the other readable ones with
        // the mark kept.
        EXPECT_EQ(mesh.Faces().entries[3].flags & C3dTriangleMesh::kFaceTextured,
            std::string(c.file) == "version-1.bin" ? 0u : C3dTriangleMesh::kFaceTextured);
    }
}

} // namespace
