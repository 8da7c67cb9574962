/*
 * Builds meshes in memory, writes them to bytes and reads those bytes back, checking the exact
 * layout, the declared size and the refusal of malformed blocks. A face is assembled as the mesh's
 * current face and enters the face list when it is ended; a reader goes the other way, taking the
 * front face as current, draining its index lists and dropping its entry. Written output starts
 * with a word that the reader does not consume, so round trips hand Read the bytes from the fifth
 * on. Comparing a second write with the first shows that nothing was lost.
 */
#include "application/presets/MeshBlock.h"

#include "tests/application/presets/PresetFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

using presets_test::CStreamOver;
using presets_test::Hex;
using presets_test::Long;

class MeshBlock : public presets_test::PresetFixture {
protected:
    // A triangle with three vertices, normals and texture pairs and one face indexing them all.
    static void FillTriangle(CMeshBlock& mesh)
    {
        // The values differ per vertex, here (0, 0.5, 0), (1, 1.5, -1) and (2, 2.5, -2), so a
        // swapped order or component changes the written bytes.
        for (int i = 0; i < 3; ++i) {
            mesh.AddVertex(i, i + 0.5, -i);
            mesh.AddNormal(0, 0, 1);
            mesh.AddTexCoord(i * 0.25, 1.0);
        }
        // Index calls need a current face, so BeginFace comes first. Texture indices run
        // backwards, 2, 1, 0, to keep them distinguishable from the other two lists. A failing
        // ASSERT leaves just this helper, not the test that called it.
        ASSERT_TRUE(mesh.BeginFace());
        ASSERT_TRUE(mesh.SetFaceVertexCount(3));
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(mesh.AddVertexIndex(i));
            ASSERT_TRUE(mesh.AddNormalIndex(i));
            ASSERT_TRUE(mesh.AddTexCoordIndex(2 - i));
        }
        ASSERT_TRUE(mesh.EndFace());
    }
    void Read(CMeshBlock& mesh, const std::string& bytes)
    {
        // The stream must start at the size field. Passing the full output of Write would make its
        // leading word be taken for the size.
        CStreamOver stream(FileOf(bytes), false);
        EXPECT_TRUE(mesh.Read(stream.get()));
    }
};

TEST_F(MeshBlock, TriangleSizeCountsTheSizeField)
{
    CMeshBlock mesh;
    FillTriangle(mesh);
    ASSERT_TRUE(mesh.SetName("x"));
    const int32_t word = 77;
    mesh.SetUserWord(word);
    const std::string bytes = Written([&](IPStream& stream) { EXPECT_TRUE(mesh.Write(&stream)); });
    // The size leaves out the leading word but includes its own four bytes: 24 for size, user word
    // and four counts, 72 for vertices, 72 for normals, 48 for texture pairs, 40 for the face and
    // 6 for the name make 262. The leading word brings the output to 266.
    EXPECT_EQ(mesh.GetSize(), 262u);
    ASSERT_EQ(bytes.size(), 266u);
    EXPECT_EQ(bytes.substr(0, 28), Long(1) + Long(262) + Long(77) + Long(3) + Long(3) + Long(3) + Long(1));
    // The face: k, then vertex, normal and texture-coordinate indices.
    EXPECT_EQ(bytes.substr(28 + 72 + 72 + 48, 40),
        Long(3) + Long(0) + Long(1) + Long(2) + Long(0) + Long(1) + Long(2) + Long(2) + Long(1) + Long(0));
    // The name's length counts its terminator, so "x" is stored as 2 followed by two bytes. The
    // string constructor is given the length 2 to keep that zero byte.
    EXPECT_EQ(bytes.substr(260), Long(2) + std::string("x", 2));

    CMeshBlock read;
    Read(read, bytes.substr(4));
    EXPECT_EQ(read.UserWord(), 77);
    EXPECT_STREQ(read.GetName(), "x");
    EXPECT_EQ(read.VertexCount(), 3u);
    EXPECT_EQ(read.NormalCount(), 3u);
    EXPECT_EQ(read.TexCoordCount(), 3u);
    const std::string again = Written([&](IPStream& stream) { EXPECT_TRUE(read.Write(&stream)); });
    EXPECT_EQ(again, bytes);
}

TEST_F(MeshBlock, EmptyMeshAndEmptyFace)
{
    CMeshBlock mesh;
    std::string bytes = Written([&](IPStream& stream) { EXPECT_TRUE(mesh.Write(&stream)); });
    // Six words, a name length of 1 and the lone terminator: 24 + 4 + 1 = 29, the smallest size a
    // block declares here.
    EXPECT_EQ(mesh.GetSize(), 29u);
    EXPECT_EQ(bytes.size(), 33u);

    ASSERT_TRUE(mesh.BeginFace());
    ASSERT_TRUE(mesh.SetFaceVertexCount(4));
    ASSERT_TRUE(mesh.EndFace());
    bytes = Written([&](IPStream& stream) { EXPECT_TRUE(mesh.Write(&stream)); });
    EXPECT_EQ(mesh.GetSize(), 33u);
    // A face with no indices adds just its four-byte vertex count, even though that count is 4:
    // the writer does not pad the missing indices, and the size grows from 29 to 33.
    EXPECT_EQ(bytes.substr(28), Long(4) + Long(1) + '\0');
}

TEST_F(MeshBlock, CurrentFaceRules)
{
    CMeshBlock mesh;
    int32_t value = -7;
    // With no current face and an empty list, these calls report false instead of touching
    // anything. The odd starting value -7 shows further down that failed getters leave their
    // output argument alone.
    EXPECT_FALSE(mesh.EndFace());
    EXPECT_EQ(mesh.FaceCount(), 0u);
    EXPECT_FALSE(mesh.AddVertexIndex(1));
    EXPECT_FALSE(mesh.GetFaceVertexCount(value));
    EXPECT_FALSE(mesh.TakeFirstFace());
    EXPECT_FALSE(mesh.RemoveFirstFace());
    ASSERT_TRUE(mesh.BeginFace());
    // A current face exists now, but its lists are empty, which is refused just like a missing
    // face.
    EXPECT_FALSE(mesh.GetFirstVertexIndex(value));
    EXPECT_FALSE(mesh.RemoveFirstNormalIndex());
    EXPECT_EQ(value, -7);
    // Discarding drops the current face without listing it, so the EndFace that follows has
    // nothing to end.
    EXPECT_TRUE(mesh.DiscardFace());
    EXPECT_FALSE(mesh.EndFace());

    double x = 0, y = 0, z = 0;
    EXPECT_FALSE(mesh.GetFirstVertex(x, y, z));
    EXPECT_FALSE(mesh.RemoveFirstTexCoord());
}

// A reader takes each face as current, drains its lists and drops its entry; taking twice, or ending
// a face taken from the list, must neither free a face twice nor lose one.
TEST_F(MeshBlock, ReadersDrainFacesFromTheFront)
{
    CMeshBlock mesh;
    FillTriangle(mesh);
    ASSERT_TRUE(mesh.BeginFace());
    ASSERT_TRUE(mesh.SetFaceVertexCount(1));
    ASSERT_TRUE(mesh.AddVertexIndex(9));
    ASSERT_TRUE(mesh.EndFace());
    ASSERT_EQ(mesh.FaceCount(), 2u);

    int32_t value = 0;
    // The second take finds the same face still at the front. EndFace must then refuse, because
    // the current face is already listed and adding it again would leave two entries for one face.
    ASSERT_TRUE(mesh.TakeFirstFace());
    ASSERT_TRUE(mesh.TakeFirstFace());
    EXPECT_FALSE(mesh.EndFace());
    ASSERT_TRUE(mesh.GetFaceVertexCount(value));
    EXPECT_EQ(value, 3);
    // FillTriangle stored the texture indices as 2, 1, 0, so draining from the front gives 2 and
    // then 1.
    ASSERT_TRUE(mesh.GetFirstTexCoordIndex(value));
    EXPECT_EQ(value, 2);
    ASSERT_TRUE(mesh.RemoveFirstTexCoordIndex());
    ASSERT_TRUE(mesh.GetFirstTexCoordIndex(value));
    EXPECT_EQ(value, 1);
    // Dropping the entry of a face that is current removes it from the list but must leave it
    // alive for the calls below.
    ASSERT_TRUE(mesh.RemoveFirstFace());
    EXPECT_EQ(mesh.FaceCount(), 1u);
    ASSERT_TRUE(mesh.GetFaceVertexCount(value)); // the current face kept what it took
    EXPECT_EQ(value, 3);
    // This take replaces a current face that no list holds any longer, so the mesh has to release
    // the old one here.
    ASSERT_TRUE(mesh.TakeFirstFace());
    ASSERT_TRUE(mesh.GetFirstVertexIndex(value));
    EXPECT_EQ(value, 9);
    // The mesh is destroyed with its second face current and still listed.
}

// Runs of indices shorter and longer than a triangle's keep their order through a write, a read and
// the readers' draining.
TEST_F(MeshBlock, IndexRunsOfAnyLengthKeepTheirOrder)
{
    const int32_t lengths[] = {0, 2, 3, 4, 7};
    // Face, kind and position each keep their own decimal digits, as kind stays below 3 and
    // position below 7: face 3, kind 1, position 2 gives 312. A misplaced index therefore names
    // the place it came from.
    const auto index = [](int32_t face, int32_t kind, int32_t k) { return face * 100 + kind * 10 + k; };
    CMeshBlock mesh;
    for (int32_t f = 0; f < 5; ++f) {
        ASSERT_TRUE(mesh.BeginFace());
        ASSERT_TRUE(mesh.SetFaceVertexCount(lengths[f]));
        for (int32_t k = 0; k < lengths[f]; ++k) {
            ASSERT_TRUE(mesh.AddVertexIndex(index(f, 0, k)));
            ASSERT_TRUE(mesh.AddNormalIndex(index(f, 1, k)));
            ASSERT_TRUE(mesh.AddTexCoordIndex(index(f, 2, k)));
        }
        ASSERT_TRUE(mesh.EndFace());
    }
    const std::string bytes = Written([&](IPStream& stream) { EXPECT_TRUE(mesh.Write(&stream)); });
    CMeshBlock read;
    Read(read, bytes.substr(4));
    EXPECT_EQ(Written([&](IPStream& stream) { EXPECT_TRUE(read.Write(&stream)); }), bytes);

    using Get = bool (CMeshBlock::*)(int32_t&) const;
    using Remove = bool (CMeshBlock::*)();
    // Pairs each getter with its remover through member pointers, so one loop drains the three
    // kinds. The order must match the kind numbers used when the faces were filled: 0 vertex, 1
    // normal, 2 texture.
    const std::pair<Get, Remove> kinds[] = {
        {&CMeshBlock::GetFirstVertexIndex, &CMeshBlock::RemoveFirstVertexIndex},
        {&CMeshBlock::GetFirstNormalIndex, &CMeshBlock::RemoveFirstNormalIndex},
        {&CMeshBlock::GetFirstTexCoordIndex, &CMeshBlock::RemoveFirstTexCoordIndex},
    };
    for (int32_t f = 0; f < 5; ++f) {
        ASSERT_TRUE(read.TakeFirstFace());
        for (int32_t kind = 0; kind < 3; ++kind) {
            int32_t value = -1;
            for (int32_t k = 0; k < lengths[f]; ++k) {
                ASSERT_TRUE((read.*kinds[kind].first)(value)) << f << " " << kind << " " << k;
                EXPECT_EQ(value, index(f, kind, k));
                ASSERT_TRUE((read.*kinds[kind].second)());
            }
            // After exactly lengths[f] removals the list must be empty; an index too many would
            // show up here. The face of length 0 reaches this check at once.
            EXPECT_FALSE((read.*kinds[kind].first)(value)) << f << " " << kind;
            EXPECT_FALSE((read.*kinds[kind].second)()) << f << " " << kind;
        }
        ASSERT_TRUE(read.RemoveFirstFace());
    }
    EXPECT_FALSE(read.TakeFirstFace());
}

TEST_F(MeshBlock, DuplicateKeepsFacesAndUserWordAndDropsTheName)
{
    CMeshBlock mesh;
    FillTriangle(mesh);
    ASSERT_TRUE(mesh.BeginFace());
    ASSERT_TRUE(mesh.SetFaceVertexCount(2));
    ASSERT_TRUE(mesh.AddVertexIndex(5));
    ASSERT_TRUE(mesh.AddVertexIndex(6));
    ASSERT_TRUE(mesh.EndFace());
    mesh.SetUserWord(-3);
    ASSERT_TRUE(mesh.SetName("leaf"));

    // The caller owns the duplicate, hence the smart pointer.
    std::unique_ptr<CPresetBlock> copy(mesh.Duplicate());
    ASSERT_NE(copy, nullptr);
    auto* dup = static_cast<CMeshBlock*>(copy.get());
    EXPECT_STREQ(dup->GetName(), "");
    EXPECT_EQ(dup->UserWord(), -3);
    EXPECT_EQ(dup->FaceCount(), 2u);
    // The duplicate has no name, so the original's is cleared before the two outputs can be
    // compared byte for byte.
    ASSERT_TRUE(mesh.SetName(""));
    const std::string original = Written([&](IPStream& stream) { EXPECT_TRUE(mesh.Write(&stream)); });
    const std::string copied = Written([&](IPStream& stream) { EXPECT_TRUE(dup->Write(&stream)); });
    EXPECT_EQ(copied, original);

    EXPECT_FALSE(mesh.CopyFacesTo(nullptr));
    EXPECT_FALSE(mesh.CopyVerticesTo(nullptr));
    // Copying a mesh onto itself appends to the list being read. It has to stop at the entries
    // present at the start, giving 3 + 3 vertices and 2 + 2 faces.
    ASSERT_TRUE(mesh.CopyVerticesTo(&mesh));
    EXPECT_EQ(mesh.VertexCount(), 6u);
    ASSERT_TRUE(mesh.CopyFacesTo(&mesh));
    EXPECT_EQ(mesh.FaceCount(), 4u);
}

TEST_F(MeshBlock, ReadReplacesEverythingHeld)
{
    CMeshBlock small;
    small.AddVertex(4, 5, 6);
    const std::string bytes = Written([&](IPStream& stream) { EXPECT_TRUE(small.Write(&stream)); });
    CMeshBlock mesh;
    FillTriangle(mesh);
    Read(mesh, bytes.substr(4));
    EXPECT_EQ(mesh.VertexCount(), 1u);
    EXPECT_EQ(mesh.NormalCount(), 0u);
    EXPECT_EQ(mesh.TexCoordCount(), 0u);
    EXPECT_EQ(mesh.FaceCount(), 0u);
    double x = 0, y = 0, z = 0;
    // The triangle's first vertex has y = 0.5, so 5.0 proves that the front entry comes from the
    // block just read.
    ASSERT_TRUE(mesh.GetFirstVertex(x, y, z));
    EXPECT_EQ(y, 5.0);
}

// Each count is compared with what the block declares after the fields read so far.
TEST_F(MeshBlock, CountsBeyondTheDeclaredSizeAreRefused)
{
    const std::string head = Long(0);
    struct SCase {
        const char* what;
        std::string bytes;
    };
    // The counts end 24 bytes into the block. With 29 declared, 5 bytes remain, too few for a
    // 24-byte vertex or for two faces of at least 4 bytes each. The normals case leaves 29 where
    // two need 48, and the face entry leaves 5 where one index of each kind needs 12. The last
    // case declares enough room, so its count passes and the read fails when the data ends after 4
    // of the vertex's 24 bytes.
    const SCase cases[] = {
        {"vertices", Long(29) + head + Long(1) + Long(0) + Long(0) + Long(0) + Long(1) + '\0'},
        {"normals", Long(29 + 24) + head + Long(0) + Long(2) + Long(0) + Long(0) + std::string(24, '\0')},
        {"texture pairs", Long(29) + head + Long(0) + Long(0) + Long(-1) + Long(0) + Long(1) + '\0'},
        {"faces", Long(29) + head + Long(0) + Long(0) + Long(0) + Long(2) + Long(1) + '\0'},
        {"face entries",
            Long(29 + 4) + head + Long(0) + Long(0) + Long(0) + Long(1) + Long(1) + Long(1) + '\0'},
        {"end of file in a vertex", Long(29 + 24) + head + Long(1) + Long(0) + Long(0) + Long(0) + Long(0)},
    };
    // Each case gets a fresh mesh, and every one must end in the same error text whichever field
    // was at fault.
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CMeshBlock mesh;
        CStreamOver stream(FileOf(c.bytes), false);
        EXPECT_EQ(presets_test::What([&] { mesh.Read(stream.get()); }), "Preset Block : error reading block");
    }
}
