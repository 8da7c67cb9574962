// The block frame and name rules, through the data block (type 2), and the raw-data blocks.
#include "application/presets/PresetBlock.h"

#include "application/presets/DataBlock.h"
#include "application/presets/LeafMaterialBlock.h"
#include "application/presets/MaterialBlock.h"
#include "application/presets/VectorListBlock.h"
#include "tests/application/presets/PresetFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using presets_test::CStreamOver;
using presets_test::Hex;
using presets_test::Long;

// Adds a reader that starts at the size field. Tests that reuse written bytes pass substr(4),
// because Read expects the 4-byte type to have been consumed already.
class PresetBlock : public presets_test::PresetFixture {
protected:
    // bytes from the size field on, read into block; what the stream leaves unread after it.
    std::string ReadInto(CPresetBlock& block, const std::string& bytes, bool* answer = nullptr)
    {
        const std::string path = FileOf(bytes);
        CStreamOver stream(path, false);
        // An exception from Read is not caught here; the tests of malformed blocks depend on it
        // reaching them.
        const bool read = block.Read(stream.get());
        if (answer)
            *answer = read;
        std::string rest;
        char c;
        // The read error at the end of the file is what ends this loop. A byte is appended only
        // after its read succeeded, so an empty rest means that the block consumed everything.
        while (presets_test::What([&] { stream->ReadBytes(&c, 1); }) == "nothing thrown")
            rest.push_back(c);
        return rest;
    }
};

TEST_F(PresetBlock, DataBlockIsTypeSizeLengthDataAndName)
{
    CDataBlock block;
    ASSERT_TRUE(block.SetName("ab"));
    const uint32_t length = 2;
    ASSERT_TRUE(block.SetData("\x01\x02", length));
    const std::string bytes = Written([&](IPStream& stream) { EXPECT_TRUE(block.Write(&stream)); });
    // The size covers what follows the size field: 4 for the data length, 2 of data, 4 for the
    // name length and 3 for "ab" with its null, 13 or 0D in all.
    EXPECT_EQ(bytes, Hex("00 00 00 02  00 00 00 0D  00 00 00 02  01 02  00 00 00 03  61 62 00"));
    EXPECT_EQ(block.GetSize(), 13u);

    CDataBlock read;
    EXPECT_EQ(ReadInto(read, bytes.substr(4)), "");
    EXPECT_STREQ(read.GetName(), "ab");
    char data[2] = {};
    ASSERT_TRUE(read.GetData(data, 2));
    EXPECT_EQ(std::string(data, 2), "\x01\x02");
}

TEST_F(PresetBlock, UnnamedEmptyBlockCarriesNameLengthOne)
{
    CDataBlock block;
    const std::string bytes = Written([&](IPStream& stream) { EXPECT_TRUE(block.Write(&stream)); });
    // A missing name is still stored as its terminating null, so the size is 4 + 0 + 4 + 1 = 9.
    EXPECT_EQ(bytes, Hex("00 00 00 02  00 00 00 09  00 00 00 00  00 00 00 01  00"));
    CDataBlock read;
    // The old name must be gone after the read, or an unnamed block would keep the name of
    // whatever the object held before.
    read.SetName("old");
    EXPECT_EQ(ReadInto(read, bytes.substr(4)), "");
    EXPECT_STREQ(read.GetName(), "");
    EXPECT_EQ(read.GetDataSize(), 0u);
}

TEST_F(PresetBlock, NameRules)
{
    CDataBlock block;
    ASSERT_TRUE(block.SetName("bark"));
    // A refused name, null or longer than 30 characters, leaves the current one in place.
    // GetNameSize counts the terminating null, so "bark" gives 5.
    EXPECT_FALSE(block.SetName(nullptr));
    EXPECT_FALSE(block.SetName(std::string(31, 'n').c_str()));
    EXPECT_STREQ(block.GetName(), "bark");
    EXPECT_EQ(block.GetNameSize(), 5);
    EXPECT_EQ(block.GetMaxNameLength(), 30);

    struct SCase {
        std::string name;
        std::string readBack;
    };
    // The limits differ by one: SetName accepts 30 characters, while the name read back keeps 29.
    const SCase cases[] = {
        {"twelve chars", "twelve chars"},
        {std::string(30, 'n'), std::string(29, 'n')},
        {"", ""},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(block.SetName(c.name.c_str()));
        const std::string bytes = Written([&](IPStream& stream) { EXPECT_TRUE(block.Write(&stream)); });
        CDataBlock read;
        EXPECT_EQ(ReadInto(read, bytes.substr(4)), "");
        EXPECT_EQ(std::string(read.GetName()), c.readBack);
    }
}

TEST_F(PresetBlock, LongStoredNameKeeps29CharactersAndTheRestIsSkipped)
{
    const std::string name(39, 'q');
    // The declared size is 4 + 0 + 4 + 40 = 48, the 40 being 39 letters and a null. The reader
    // keeps 29 letters and has to step over the other 11 bytes, or the next block would start in
    // the middle of this name.
    const std::string bytes = Long(8 + 40) + Long(0) + Long(40) + name + '\0' + "NEXT";
    CDataBlock read;
    EXPECT_EQ(ReadInto(read, bytes), "NEXT");
    EXPECT_EQ(std::string(read.GetName()), std::string(29, 'q'));
}

// The size of these types counts the bytes after the size field, so a block that declares more than
// it holds is skipped to its declared end.
TEST_F(PresetBlock, DeclaredBytesBeyondTheNameAreSkipped)
{
    // The known fields take 4 + 3 + 4 + 5 = 16 bytes, so 10 of the declared 26 are left over. The
    // explicit length 5 puts the null of "bark" into the string.
    const std::string bytes
        = Long(26) + Long(3) + "abc" + Long(5) + std::string("bark", 5) + "123456789A" + "NEXT";
    CDataBlock read;
    EXPECT_EQ(ReadInto(read, bytes), "NEXT");
    EXPECT_STREQ(read.GetName(), "bark");
    EXPECT_EQ(read.GetDataSize(), 3u);
}

TEST_F(PresetBlock, MalformedBlocksThrowReadBlockError)
{
    struct SCase {
        const char* what;
        std::string bytes;
    };
    // Some cases run out of file, others contradict the declared size. With 13 declared, 10 bytes
    // of data and their length already need 14. A length of -1 is 4294967295 unsigned, and adding
    // 8 to it in 32 bits would wrap to 7 and seem to fit. A size of 6 leaves 2 bytes for the
    // 4-byte name length. In the last case the fields are complete, but the skip to the declared
    // end runs past the file.
    const SCase cases[] = {
        {"end of file in the size", Hex("00 00")},
        {"end of file in the data", Long(13) + Long(2) + "\x01"},
        {"end of file in the name", Long(13) + Long(2) + "\x01\x02" + Long(3) + "a"},
        {"data longer than declared", Long(13) + Long(10) + "0123456789" + Long(1) + '\0'},
        {"data of 4 GB", Long(13) + Long(-1) + "01"},
        {"name longer than declared", Long(9) + Long(0) + Long(2) + "a"},
        {"name length cut by the size", Long(6) + Long(0) + Long(1) + '\0'},
        {"declared size beyond the file", Long(0x7FFFFFFF) + Long(0) + Long(1) + '\0'},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CDataBlock read;
        // Stream errors and size errors both surface as this one text, so callers need to handle a
        // single kind of failure.
        EXPECT_EQ(presets_test::What([&] { ReadInto(read, c.bytes); }), "Preset Block : error reading block");
    }
}

TEST_F(PresetBlock, WriteToAReadOnlyFileThrowsWriteBlockError)
{
    CStreamOver stream(FileOf(""), false);
    CDataBlock block;
    EXPECT_THROW(block.Write(stream.get()), PresetExceptions::CWriteBlock_Error);
}

TEST_F(PresetBlock, DataOperations)
{
    CDataBlock block;
    char out[4] = {'-', '-', '-', '-'};
    EXPECT_FALSE(block.GetData(out, 4));
    const uint32_t three = 3;
    ASSERT_TRUE(block.SetData("xyz", three));
    EXPECT_EQ(block.GetDataSize(), 3u);
    // The second argument is the room in the buffer. Too little room is refused outright, without
    // a partial copy, as the untouched dashes show; more room than needed is fine.
    EXPECT_FALSE(block.GetData(out, 2));
    EXPECT_EQ(std::string(out, 4), "----");
    ASSERT_TRUE(block.GetData(out, 4));
    EXPECT_EQ(std::string(out, 3), "xyz");

    ASSERT_TRUE(block.SetName("named"));
    // The caller owns the duplicate. It carries the data but not the name.
    std::unique_ptr<CPresetBlock> copy(block.Duplicate());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetType(), 2);
    EXPECT_STREQ(copy->GetName(), "");
    auto* data = static_cast<CDataBlock*>(copy.get());
    ASSERT_TRUE(data->GetData(out, 4));
    EXPECT_EQ(std::string(out, 3), "xyz");

    EXPECT_TRUE(block.FreeData());
    EXPECT_EQ(block.GetDataSize(), 0u);
    EXPECT_FALSE(block.GetData(out, 4));
}

TEST_F(PresetBlock, FactoryMakesTheSixTypes)
{
    // The loop goes one past each end of the valid range 1 to 6, where the factory answers null
    // instead of throwing.
    for (uint32_t type = 0; type <= 7; ++type) {
        std::unique_ptr<CPresetBlock> block(CPresetBlock::Create(type));
        if (type >= 1 && type <= 6) {
            ASSERT_NE(block, nullptr);
            EXPECT_EQ(block->GetType(), int32_t(type));
        } else {
            EXPECT_EQ(block, nullptr);
        }
    }
    const CLeafMaterialBlock leaf;
    const CMaterialBlock trunk;
    // These two types answer null, so a caller of Duplicate has to check the result.
    EXPECT_EQ(leaf.Duplicate(), nullptr);
    EXPECT_EQ(trunk.Duplicate(), nullptr);
}

TEST_F(PresetBlock, VectorListReadReplacesWhatItHeld)
{
    CVectorListBlock empty;
    double x = 7, y = 8, z = 9;
    // On an empty list the call fails and leaves the caller's variables as they were.
    EXPECT_FALSE(empty.GetFirstVector(x, y, z));
    EXPECT_FALSE(empty.RemoveFirstVector());
    EXPECT_EQ(x, 7);

    CVectorListBlock block;
    block.AddVector(1.0, 2.0, 3.0);
    block.AddVector(-1.0, -2.0, -3.0);
    ASSERT_TRUE(block.SetName("v"));
    const std::string bytes = Written([&](IPStream& stream) { EXPECT_TRUE(block.Write(&stream)); });
    // Type, size and count take 12 bytes, two vectors of three doubles 48, the name length 4 and
    // "v" with its null 2. Without type and size that is 58, the 3A below.
    EXPECT_EQ(bytes.size(), 4 + 4 + 4 + 48 + 4 + 2u);
    EXPECT_EQ(bytes.substr(0, 12), Hex("00 00 00 03  00 00 00 3A  00 00 00 02"));

    CVectorListBlock read;
    // This vector must not survive the read; a reader that appended would end with three.
    read.AddVector(5.0, 5.0, 5.0);
    EXPECT_EQ(ReadInto(read, bytes.substr(4)), "");
    ASSERT_EQ(read.VectorCount(), 2u);
    ASSERT_TRUE(read.GetFirstVector(x, y, z));
    EXPECT_EQ(x, 1.0);
    EXPECT_EQ(z, 3.0);
    // Vectors leave in the order they were added, so the one starting with -1 comes next and the
    // duplicate taken afterwards holds just that one.
    ASSERT_TRUE(read.RemoveFirstVector());
    ASSERT_TRUE(read.GetFirstVector(x, y, z));
    EXPECT_EQ(y, -2.0);

    std::unique_ptr<CPresetBlock> copy(read.Duplicate());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(static_cast<CVectorListBlock*>(copy.get())->VectorCount(), 1u);
    EXPECT_STREQ(copy->GetName(), "");

    CVectorListBlock refused;
    // The count claims two vectors, 48 bytes, but the declared 33 leave room for one. The count
    // must be checked against the size, not just against the end of the file.
    const std::string tooMany = Long(8 + 24 + 1) + Long(2) + std::string(24, '\0') + Long(1) + '\0';
    EXPECT_THROW(ReadInto(refused, tooMany), PresetExceptions::CReadBlock_Error);
}
