/*
 * Checks the byte layout of preset files, their round trip and the answers to short or damaged
 * ones. Most tests build blocks in a CPresetFile or bytes by hand, then read the bytes into
 * another CPresetFile and compare blocks, bytes or error text. The stream is only lent to the
 * file: it is set before Write or Read and taken back before it is released. A file is a 216-byte
 * header, a block count and the blocks, each starting with its type and size, with numbers stored
 * highest byte first.
 */
#include "application/presets/PresetFile.h"

#include "application/presets/DataBlock.h"
#include "application/presets/MeshBlock.h"
#include "application/presets/TreeParmsBlock.h"
#include "application/presets/VectorListBlock.h"
#include "tests/application/presets/PresetFixture.h"

#include <gtest/gtest.h>

#include <string>

using presets_test::CStreamOver;
using presets_test::Hex;
using presets_test::Long;

class PresetFile : public presets_test::PresetFixture {
protected:
    // A file of a mesh (1), a vector list (3) and tree parameters (6).
    static void FillThree(CPresetFile& file)
    {
        auto* mesh = new CMeshBlock;
        mesh->AddVertex(1, 2, 3);
        mesh->AddNormal(0, 1, 0);
        mesh->AddTexCoord(0.5, 0.25);
        // A face is built between BeginFace and EndFace: first its vertex count, then one index
        // into each list. All are 0 here, since each list holds a single entry.
        EXPECT_TRUE(mesh->BeginFace());
        EXPECT_TRUE(mesh->SetFaceVertexCount(1));
        EXPECT_TRUE(mesh->AddVertexIndex(0));
        EXPECT_TRUE(mesh->AddNormalIndex(0));
        EXPECT_TRUE(mesh->AddTexCoordIndex(0));
        EXPECT_TRUE(mesh->EndFace());
        EXPECT_TRUE(mesh->SetName("leaf"));
        auto* list = new CVectorListBlock;
        list->AddVector(1.5, -2.5, 3.5);
        EXPECT_TRUE(list->SetName("points"));
        auto* parms = new CTreeParmsBlock;
        parms->SetSeed(4242);
        parms->SetGravity(0.75);
        EXPECT_TRUE(parms->SetName("shape"));
        EXPECT_TRUE(file.AddBlock(mesh));
        EXPECT_TRUE(file.AddBlock(list));
        EXPECT_TRUE(file.AddBlock(parms));
    }
    std::string WrittenFile(CPresetFile& file)
    {
        // Written releases the stream when the lambda has returned, so the file must let go of it
        // inside the lambda.
        return Written([&](IPStream& stream) {
            file.SetStream(&stream);
            EXPECT_TRUE(file.Write());
            file.SetStream(nullptr);
        });
    }
    // Reads the bytes into file; the answer of Read, or the text of what it threw.
    std::string ReadFile(CPresetFile& file, const std::string& bytes)
    {
        // Catching the error here lets the stream be taken back after a throw too. An exception of
        // another type is not caught and fails the test.
        CStreamOver stream(FileOf(bytes), false);
        file.SetStream(stream.get());
        std::string answer;
        try {
            answer = file.Read() ? "true" : "false";
        } catch (const PresetExceptions::CPreset_Error& e) {
            answer = e.what();
        }
        file.SetStream(nullptr);
        return answer;
    }
    // Always builds 4 + 4 + 4 + 200 + 4 = 216 bytes. The size is only the number written in front,
    // so a test can declare a header longer or shorter than the real one.
    static std::string Header(int32_t size, int32_t version = 500)
    {
        return Long(size) + Long(version) + Long(0) + std::string(200, '\0') + Long(0);
    }
};

TEST_F(PresetFile, HeaderLayout)
{
    CPresetFile file;
    file.SetDescription("Telmo Tree Preset");
    file.SetVersion(700);
    file.SetFlags(3);
    const uint32_t length = 1;
    auto* block = new CDataBlock;
    ASSERT_TRUE(block->SetData("z", length));
    ASSERT_TRUE(file.AddBlock(block));
    const std::string bytes = WrittenFile(file);
    // 238 bytes: 216 of header, 4 of block count and 18 of the block itself, which begins with its
    // type and size.
    ASSERT_EQ(bytes.size(), 216 + 4 + 4 + 4 + 4 + 1 + 4 + 1u);
    // The header size 216 is D8, the version 700 is 02 BC, and the flags are 3. The 17 characters
    // of the description follow, padded with 183 zeros to 200.
    EXPECT_EQ(bytes.substr(0, 12), Hex("00 00 00 D8  00 00 02 BC  00 00 00 03"));
    EXPECT_EQ(bytes.substr(12, 200), std::string("Telmo Tree Preset") + std::string(183, '\0'));
    EXPECT_EQ(bytes.substr(212, 8), Hex("00 00 00 00  00 00 00 01"));
    EXPECT_EQ(file.GetHeaderSize(), 216);

    CPresetFile read;
    ASSERT_EQ(ReadFile(read, bytes), "true");
    EXPECT_EQ(read.Version(), 700);
    EXPECT_EQ(read.Flags(), 3);
    // GetDescription fills the whole field, so the buffer must hold 200 bytes.
    char description[200];
    ASSERT_TRUE(read.GetDescription(description));
    EXPECT_STREQ(description, "Telmo Tree Preset");
    EXPECT_EQ(read.BlockCount(), 1u);
}

TEST_F(PresetFile, LongDescriptionKeeps199Characters)
{
    CPresetFile file;
    file.SetDescription(std::string(250, 'd').c_str());
    char description[200];
    // Of the 250 characters 199 are kept, since the last of the 200 bytes is the closing zero.
    ASSERT_TRUE(file.GetDescription(description));
    EXPECT_EQ(std::string(description), std::string(199, 'd'));
    file.SetDescription(nullptr);
    ASSERT_TRUE(file.GetDescription(description));
    // Comparing all 200 bytes shows that a null description also wipes what the longer one left
    // behind.
    EXPECT_EQ(std::string(description, 200), std::string(200, '\0'));

    // A stored description without a zero reads as its first 199 characters.
    std::string bytes = Header(216);
    bytes.replace(12, 200, std::string(200, 'e'));
    CPresetFile read;
    // The four zero bytes are a block count of 0, and a file without blocks still reads as true.
    ASSERT_EQ(ReadFile(read, bytes + Long(0)), "true");
    ASSERT_TRUE(read.GetDescription(description));
    EXPECT_EQ(std::string(description), std::string(199, 'e'));
}

TEST_F(PresetFile, HeaderSizes)
{
    CDataBlock probe;
    const std::string block = Written([&](IPStream& stream) { EXPECT_TRUE(probe.Write(&stream)); });
    struct SCase {
        const char* what;
        std::string bytes;
        std::string answer;
        uint32_t blocks;
    };
    // A declared size below 216 makes Read answer false, while bytes that run out make it throw. A
    // larger size is skipped over: 300 leaves 300 - 216 = 84 bytes before the block count. The
    // count belongs to the block part, so a file ending right after the header gives the block
    // error.
    const SCase cases[] = {
        {"longer header skipped", Header(300) + std::string(84, 'u') + Long(1) + block, "true", 1},
        {"header size below 216", Header(100) + Long(1) + block, "false", 0},
        {"negative header size", Header(-5) + Long(1) + block, "false", 0},
        {"unused data beyond the file", Header(0x7FFFFFFF) + Long(1) + block,
            "Preset : error reading unused data", 0},
        {"end of file inside the header", Header(216).substr(0, 100), "Preset : error reading header", 0},
        {"empty file", "", "Preset : error reading header", 0},
        {"end of file right after the header", Header(216), "Preset Block : error reading block", 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CPresetFile read;
        EXPECT_EQ(ReadFile(read, c.bytes), c.answer);
        EXPECT_EQ(read.BlockCount(), c.blocks);
    }
}

TEST_F(PresetFile, WriteWithoutBlocksOrStreamWritesNothing)
{
    CPresetFile file;
    EXPECT_EQ(Written([&](IPStream& stream) {
        file.SetStream(&stream);
        // The stream is there but no block is, so Write answers false before a single byte goes
        // out.
        EXPECT_FALSE(file.Write());
        file.SetStream(nullptr);
    }),
        "");
    EXPECT_FALSE(file.Read());
    ASSERT_TRUE(file.AddBlock(new CDataBlock));
    EXPECT_FALSE(file.AddBlock(nullptr));
    // Now a block is there but no stream. With both present, as below, Write goes ahead and throws
    // when the file, opened only for reading, refuses the header.
    EXPECT_FALSE(file.Write());

    CStreamOver readOnly(FileOf(""), false);
    file.SetStream(readOnly.get());
    EXPECT_EQ(presets_test::What([&] { file.Write(); }), "Preset : error writing header");
    file.SetStream(nullptr);
}

TEST_F(PresetFile, ThreeBlocksRoundTrip)
{
    CPresetFile file;
    file.SetVersion(500);
    FillThree(file);
    const std::string bytes = WrittenFile(file);

    CPresetFile read;
    ASSERT_TRUE(read.AddBlock(new CDataBlock)); // replaced by the read
    ASSERT_EQ(ReadFile(read, bytes), "true");
    ASSERT_EQ(read.BlockCount(), 3u);
    // Writing the blocks just read must give the same bytes, which covers every stored field
    // without naming each.
    EXPECT_EQ(WrittenFile(read), bytes);

    const int32_t types[] = {1, 3, 6};
    const char* names[] = {"leaf", "points", "shape"};
    for (int i = 0; i < 3; ++i) {
        CPresetBlock* block = nullptr;
        // The pointer must be fetched before the removal. RemoveFirstBlock takes the block out of
        // the file without destroying it, so the test owns it afterwards and deletes it.
        ASSERT_TRUE(read.GetFirstBlock(block));
        ASSERT_TRUE(read.RemoveFirstBlock());
        EXPECT_EQ(block->GetType(), types[i]);
        EXPECT_STREQ(block->GetName(), names[i]);
        // The casts rely on the order in FillThree: the mesh comes first and the tree parameters
        // last.
        if (i == 0) {
            EXPECT_EQ(static_cast<CMeshBlock*>(block)->TexCoordCount(), 1u);
        }
        if (i == 2) {
            EXPECT_EQ(static_cast<CTreeParmsBlock*>(block)->Seed(), 4242);
        }
        delete block;
    }
    CPresetBlock* none = nullptr;
    EXPECT_FALSE(read.GetFirstBlock(none));
    EXPECT_FALSE(read.RemoveFirstBlock());
}

// Every block declares its size, so a block of an unknown type is skipped by it.
TEST_F(PresetFile, UnknownBlockIsSkippedBySize)
{
    CVectorListBlock list;
    list.AddVector(1, 2, 3);
    ASSERT_TRUE(list.SetName("after"));
    const std::string known = Written([&](IPStream& stream) { EXPECT_TRUE(list.Write(&stream)); });
    // The size counts only the bytes after the type and size fields: 6 for "abcdef", 14 with both
    // fields. The skip must end exactly where the known block starts.
    const std::string unknown = Long(9) + Long(6) + "abcdef";
    CPresetFile read;
    ASSERT_EQ(ReadFile(read, Header(216) + Long(2) + unknown + known), "true");
    ASSERT_EQ(read.BlockCount(), 1u);
    CPresetBlock* block = nullptr;
    ASSERT_TRUE(read.GetFirstBlock(block));
    EXPECT_EQ(block->GetType(), 3);
    EXPECT_STREQ(block->GetName(), "after");

    // A size far beyond the three bytes left must end in the block error, even though the type is
    // unknown.
    EXPECT_EQ(ReadFile(read, Header(216) + Long(1) + Long(9) + Long(0x7FFFFFFF) + "abc"),
        "Preset Block : error reading block");
}

TEST_F(PresetFile, FailureKeepsTheBlocksReadBefore)
{
    CPresetFile file;
    FillThree(file);
    std::string bytes = WrittenFile(file);
    // The block count lies right after the header. Raised from 3 to 5, it makes the reader look
    // for a fourth block at the end of the file, after three good ones.
    bytes.replace(216, 4, Long(5));
    CPresetFile read;
    EXPECT_EQ(ReadFile(read, bytes), "Preset Block : error reading block");
    EXPECT_EQ(read.BlockCount(), 3u);
}

// Every prefix of a good file, and every one with a byte damaged, ends in blocks or a preset error.
TEST_F(PresetFile, TruncatedAndDamagedFilesEndInAPresetError)
{
    CPresetFile file;
    FillThree(file);
    const std::string bytes = WrittenFile(file);
    // The full length is left out, because every shorter prefix must fail: below 216 bytes in the
    // header, from there on in the block part.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        CPresetFile read;
        const std::string answer = ReadFile(read, bytes.substr(0, cut));
        EXPECT_TRUE(
            answer == "Preset Block : error reading block" || answer == "Preset : error reading header")
            << cut << ": " << answer;
    }
    // Damage starts at the block count, since a damaged header has other answers. "true" is
    // allowed too: a changed coordinate, for example, leaves the structure readable.
    for (size_t at = 216; at < bytes.size(); ++at) {
        std::string damaged = bytes;
        damaged[at] = char(0xFF);
        CPresetFile read;
        const std::string answer = ReadFile(read, damaged);
        EXPECT_TRUE(answer == "true" || answer == "Preset Block : error reading block")
            << at << ": " << answer;
    }
}
