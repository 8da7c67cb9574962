/*
 * Checks how a list of leaf meshes is written to a byte block or a preset file and read back. A
 * fixture list is written, its bytes are copied, reversed or damaged, and a fresh list reads the
 * result and is compared with its source. The helpers rest on one layout: 272 header bytes with
 * the shape count at 268, then for each shape 28 bytes of counts and spare fields, its vertices,
 * normals, texture coordinates and faces. A change to that layout also has to be made in Swapped
 * and in the offsets of the malformed cases.
 */
#include "application/terrain/leaf/LeafShapeList.h"

#include "application/terrain/leaf/3dLeaf.h"
#include "application/terrain/leaf/PresetPath.h"
#include "application/terrain/mesh/3dTriangleMesh.h"
#include "framework/foundation/ByteFlip.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/ResultCodes.h"
#include "tests/application/objects/primitives/PrimitiveTestSupport.h"
#include "tests/application/terrain/leaf/LeafFixtures.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

uint32_t Word(const CMemBlock& block, uint32_t at)
{
    // memcpy takes the four bytes in the machine's own order and needs no alignment of the
    // address.
    uint32_t v = 0;
    std::memcpy(&v, block.Get() + at, 4);
    return v;
}

void SetWord(CMemBlock& block, uint32_t at, uint32_t v)
{
    std::memcpy(block.Get() + at, &v, 4);
}

// The block in the other byte order, every number reversed by its width (texture coordinates as
// two 32-bit floats).
CMemBlock Swapped(const CMemBlock& block)
{
    CMemBlock out(block);
    char* p = out.Get();
    auto flip = [&](uint32_t at, uint32_t width) { std::reverse(p + at, p + at + width); };
    // Bytes 0 to 255 hold the name, which has no byte order and stays as it is.
    for (uint32_t at = 256; at < 272; at += 4)
        flip(at, 4);
    // Counts are read from block, not from out, whose copies are already reversed and would send
    // the walk to wrong offsets.
    const uint32_t n = Word(block, 268);
    uint32_t at = 272;
    for (uint32_t s = 0; s < n; ++s) {
        const uint32_t nv = Word(block, at);
        const uint32_t nn = Word(block, at + 4);
        const uint32_t nt = Word(block, at + 8);
        const uint32_t nf = Word(block, at + 12);
        for (uint32_t w = 0; w < 20; w += 4)
            flip(at + w, 4);
        // The last 8 of the 28 bytes are one 64-bit value and have to be reversed as a unit, not
        // as two words.
        flip(at + 20, 8);
        at += 28;
        // These loops move at themselves, so each table starts where the one before it ended, and
        // after the faces at stands on the counts of the next shape.
        for (uint32_t k = 0; k < 3 * (nv + nn); ++k, at += 8)
            flip(at, 8);
        for (uint32_t k = 0; k < 2 * nt; ++k, at += 4)
            flip(at, 4);
        for (uint32_t k = 0; k < 9 * nf; ++k, at += 4)
            flip(at, 4);
    }
    return out;
}

void ExpectSameMeshes(const CLeafShapeList& a, const CLeafShapeList& b)
{
    // A failed ASSERT leaves this helper but not the calling test. Equal counts are required first
    // because the loops index both tables by the size of the first.
    ASSERT_EQ(a.Count(), b.Count());
    for (uint32_t s = 0; s < a.Count(); ++s) {
        const C3dTriangleMesh& x = *a.Mesh(s);
        const C3dTriangleMesh& y = *b.Mesh(s);
        ASSERT_EQ(x.Vertices().count, y.Vertices().count);
        ASSERT_EQ(x.Normals().count, y.Normals().count);
        ASSERT_EQ(x.TexCoords().count, y.TexCoords().count);
        ASSERT_EQ(x.Faces().count, y.Faces().count);
        for (uint32_t i = 0; i < x.Vertices().count; ++i)
            EXPECT_EQ(x.Vertices().entries[i], y.Vertices().entries[i]);
        for (uint32_t i = 0; i < x.Normals().count; ++i)
            EXPECT_EQ(x.Normals().entries[i], y.Normals().entries[i]);
        for (uint32_t i = 0; i < x.TexCoords().count; ++i) {
            EXPECT_EQ(x.TexCoords().entries[i].u, y.TexCoords().entries[i].u);
            EXPECT_EQ(x.TexCoords().entries[i].v, y.TexCoords().entries[i].v);
        }
        for (uint32_t i = 0; i < x.Faces().count; ++i) {
            const auto& f = x.Faces().entries[i];
            const auto& g = y.Faces().entries[i];
            for (int c = 0; c < 3; ++c) {
                EXPECT_EQ(f.vertices[c], g.vertices[c]);
                EXPECT_EQ(f.normals[c], g.normals[c]);
                EXPECT_EQ(f.texCoords[c], g.texCoords[c]);
            }
            // A stored face is nine 32-bit indices without normal or flags, so the reader has to
            // supply both. They are checked on b alone, so the list that was read goes in second.
            EXPECT_EQ(g.normal, C3dVector(0, 0, -1));
            EXPECT_EQ(g.flags & C3dTriangleMesh::kFaceTextured, C3dTriangleMesh::kFaceTextured);
        }
        EXPECT_EQ(a.Shape(s).m_SpareWord, b.Shape(s).m_SpareWord);
        EXPECT_EQ(a.Shape(s).m_SpareValue, b.Shape(s).m_SpareValue);
    }
}

} // namespace

TEST(LeafShapeList, BlockRoundTripsInBothByteOrders)
{
    CLeafShapes source = MakeLeafShapes(2);
    const CLeafShapeList& list = *source;
    // Four vertices, one normal, four texture coordinates and two faces give 28 + 120 + 32 + 72 =
    // 252 bytes a shape, 776 in all.
    EXPECT_EQ(list.ShapesSize(), 272u + 2 * (28 + 24 * (4 + 1) + 8 * 4 + 36 * 2));
    // The 8 spare bytes in front show that writing starts at the given offset and moves it to the
    // end of the data.
    CMemBlock block(list.ShapesSize() + 8, CMemPool::Data());
    uint32_t offset = 8;
    ASSERT_EQ(list.WriteShapes(block, offset), 0);
    EXPECT_EQ(offset, block.Size());
    EXPECT_STREQ(block.Get() + 8, "Leaves");

    CMemBlock plain(list.ShapesSize(), CMemPool::Data());
    std::memcpy(plain.Get(), block.Get() + 8, plain.Size());
    for (const bool swap : {false, true}) {
        SCOPED_TRACE(swap ? "swapped" : "plain");
        CLeafShapes back = HeldList();
        uint32_t at = 0;
        ASSERT_EQ(back->ReadShapes(swap ? Swapped(plain) : plain, at, swap), 0);
        EXPECT_EQ(at, plain.Size());
        EXPECT_STREQ(back->Name(), "Leaves");
        EXPECT_EQ(back->m_Spare2, 0xABCDu);
        ExpectSameMeshes(list, *back);
        // Written again: the same bytes.
        CMemBlock again(back->ShapesSize(), CMemPool::Data());
        uint32_t end = 0;
        ASSERT_EQ(back->WriteShapes(again, end), 0);
        // The comparison is with plain in both passes: a list read from reversed bytes is written
        // in the machine's own order again.
        EXPECT_EQ(std::memcmp(again.Get(), plain.Get(), plain.Size()), 0);
    }

    // One byte too few, 775 for 776, is enough for the error.
    CMemBlock small(list.ShapesSize() - 1, CMemPool::Data());
    offset = 0;
    EXPECT_EQ(list.WriteShapes(small, offset), kErrBufferSize);
}

TEST(LeafShapeList, EmptyListAndZeroShapes)
{
    CLeafShapes empty = HeldList();
    EXPECT_EQ(empty->ShapesSize(), 272u);
    CMemBlock block(272, CMemPool::Data());
    uint32_t offset = 0;
    ASSERT_EQ(empty->WriteShapes(block, offset), 0);
    CLeafShapes back = HeldList();
    offset = 0;
    EXPECT_EQ(back->ReadShapes(block, offset, false), 0);
    EXPECT_EQ(back->Count(), 0u);
    EXPECT_EQ(offset, 272u);
}

TEST(LeafShapeList, MalformedBlocksAreRefused)
{
    CLeafShapes source = MakeLeafShapes(2);
    CMemBlock good(source->ShapesSize(), CMemPool::Data());
    uint32_t offset = 0;
    ASSERT_EQ(source->WriteShapes(good, offset), 0);
    // The second shape starts at 272 + 252 = 524, and its faces at 524 + 28 + 120 + 32 = 704.
    const uint32_t shape2 = 272 + 28 + 24 * 5 + 8 * 4 + 36 * 2;
    const uint32_t faces2 = shape2 + 28 + 24 * 5 + 8 * 4;
    struct SCase {
        const char* name;
        // A length of 0 keeps the whole block, and an at of 0 leaves the bytes unpatched, so a
        // case cannot patch offset 0 itself.
        uint32_t length;
        uint32_t at;
        uint32_t value;
        uint32_t shapesKept;
    };
    // A shape count of 3 fails after both real shapes are read, so two stay. 0x40000000 vertices
    // of 24 bytes make 0x600000000, whose low 32 bits are zero, so a size computed in 32 bits
    // would seem to fit. The index cases damage the first face of the second shape, for example
    // vertex 4 where 0 to 3 exist, so the first shape stays.
    const SCase cases[] = {
        {"header cut", 271, 0, 0, 0},
        {"shape count past the end", 0, 268, 3, 2},
        {"huge shape count", 0, 268, 0xFFFFFFFF, 0},
        {"huge vertex count", 0, 272, 0x40000000, 0},
        {"second shape cut", uint32_t(good.Size() - 1), 0, 0, 1},
        {"vertex index out of its table", 0, faces2 + 4, 4, 1},
        {"negative vertex index", 0, faces2, 0xFFFFFFFF, 1},
        {"normal index out of its table", 0, faces2 + 12, 1, 1},
        {"texture index out of its table", 0, faces2 + 24, 9, 1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t length = c.length ? c.length : good.Size();
        CMemBlock bad(length, CMemPool::Data());
        std::memcpy(bad.Get(), good.Get(), length);
        if (c.at)
            SetWord(bad, c.at, c.value);
        CLeafShapes back = HeldList();
        uint32_t at = 0;
        EXPECT_EQ(back->ReadShapes(bad, at, false), kErrDamaged);
        // The caller's offset stays put on a refusal, even when whole shapes were read and kept.
        EXPECT_EQ(at, 0u);
        EXPECT_EQ(back->Count(), c.shapesKept);
    }

    // A name without a terminator in its field is cut at its last byte.
    CMemBlock unnamed(good);
    std::memset(unnamed.Get(), 'n', 256);
    CLeafShapes back = HeldList();
    offset = 0;
    ASSERT_EQ(back->ReadShapes(unnamed, offset, false), 0);
    EXPECT_EQ(std::strlen(back->Name()), 255u);
}

TEST(LeafShapeList, PresetFileNamesStayInTheirFolder)
{
    CLeafShapes list = MakeLeafShapes(1);
    for (const char* name : {"../escape", "sub/leaf", "sub\\leaf", "..", ""}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(list->WriteFile(name), kErrInvalidPath);
        CLeafShapes back = HeldList();
        EXPECT_EQ(back->ReadFile(name), kErrInvalidPath);
    }
}

TEST(LeafShapeList, ReleaseDeletesWithTheLastHolder)
{
    // The count starts at zero, so two AddRef calls make it 2, and Release answers what is left.
    // After the answer 0 the pointer must not be used again, and no delete follows here.
    auto* list = new CLeafShapeList;
    list->AddRef();
    list->AddRef();
    EXPECT_EQ(list->Release(), 1);
    EXPECT_EQ(list->Release(), 0);
}

TEST(LeafShapeList, PresetFileRoundTripAndDamage)
{
    // The process id keeps test runs at the same time from sharing a file.
    const std::string name = "leaf preset test " + std::to_string(getpid());
    CFileSp spec;
    ASSERT_EQ(ResolvePresetPath(name.c_str(), spec), kErrNone);
    const std::filesystem::path path = spec.Name();
    std::filesystem::create_directories(path.parent_path());
    std::filesystem::remove(path);

    CLeafShapes list = MakeLeafShapes(2);
    ASSERT_EQ(list->WriteFile(name.c_str()), 0);
    EXPECT_EQ(std::filesystem::file_size(path), list->ShapesSize());
    CLeafShapes back = HeldList();
    ASSERT_EQ(back->ReadFile(name.c_str()), 0);
    ExpectSameMeshes(*list, *back);

    // A shorter list written over it leaves no stale tail.
    CLeafShapes one = MakeLeafShapes(1);
    ASSERT_EQ(one->WriteFile(name.c_str()), 0);
    EXPECT_EQ(std::filesystem::file_size(path), one->ShapesSize());

    // A damaged file answers 8 and the list takes nothing from it.
    std::filesystem::resize_file(path, one->ShapesSize() - 3);
    CLeafShapes damaged = HeldList();
    EXPECT_EQ(damaged->ReadFile(name.c_str()), kErrDamaged);
    EXPECT_EQ(damaged->Count(), 0u);
    std::filesystem::remove(path);
    CLeafShapes gone = HeldList();
    EXPECT_EQ(gone->ReadFile(name.c_str()), kErrFileNotFound);
}
