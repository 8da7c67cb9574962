/*
 * Checks the byte stream that presets are stored through: its encoding, exceptions, reference
 * count, buffering and the position it leaves in the file. Written runs a lambda on a stream and
 * gives back the bytes that reached the file, while FileOf and CStreamOver turn bytes back into a
 * readable stream, so a round trip goes through both. Tests of lifetime or file position instead
 * create the stream themselves, attach a CFile with SetFile and balance the references by hand.
 */
#include "application/presets/PStream.h"

#include "application/presets/DataBlock.h"
#include "application/presets/PresetExceptions.h"
#include "application/presets/PresetFile.h"
#include "application/presets/StreamExceptions.h"
#include "framework/foundation/File.h"
#include "tests/application/presets/PresetFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>

using presets_test::CStreamOver;
using presets_test::Hex;

class PStream : public presets_test::PresetFixture { };

TEST_F(PStream, ValuesAreBigEndianAndTheCallersValuesStay)
{
    // The writers take pointers to these values. A writer that swapped bytes in place would leave
    // the caller with reversed numbers, which the comparisons after the write would catch.
    int32_t minusTwo = -2;
    double minusTwoHalf = -2.5;
    double one = 1.0;
    const std::string bytes = Written([&](IPStream& stream) {
        EXPECT_EQ(stream.WriteLong(&minusTwo), 4);
        EXPECT_EQ(stream.WriteDouble(&minusTwoHalf), 8);
        EXPECT_EQ(stream.WriteDouble(&one), 8);
        EXPECT_EQ(stream.WriteBytes("abc", 3), 3u);
    });
    EXPECT_EQ(minusTwo, -2);
    EXPECT_EQ(minusTwoHalf, -2.5);
    // -2 is FF FF FF FE in two's complement. -2.5 is -1.25 * 2^1, so sign and exponent 1023 + 1
    // give C00 and the fraction .25 gives 4, hence C0 04. 1.0 has exponent 1023, hence 3F F0.
    EXPECT_EQ(bytes, Hex("FF FF FF FE  C0 04 00 00 00 00 00 00  3F F0 00 00 00 00 00 00  61 62 63"));

    CStreamOver stream(FileOf(bytes), false);
    int32_t l = 0;
    double d = 0;
    double e = 0;
    char run[3] = {};
    EXPECT_EQ(stream->ReadLong(&l), 4);
    EXPECT_EQ(stream->ReadDouble(&d), 8);
    EXPECT_EQ(stream->ReadDouble(&e), 8);
    EXPECT_EQ(stream->ReadBytes(run, 3), 3u);
    EXPECT_EQ(l, -2);
    EXPECT_EQ(d, -2.5);
    EXPECT_EQ(e, 1.0);
    EXPECT_EQ(std::string(run, 3), "abc");
}

TEST_F(PStream, ReadsShortOfWhatTheyAskThrow)
{
    struct SCase {
        const char* what;
        std::string bytes;
        int read; // 0 long, 1 double, 2 four bytes
    };
    // The files hold 0 of 4, 2 of 4, 7 of 8 and 3 of 4 bytes. A partly available value must throw
    // just as a missing one does.
    const SCase cases[] = {
        {"long at the end", "", 0},
        {"long cut after two bytes", Hex("01 02"), 0},
        {"double cut after seven bytes", Hex("01 02 03 04 05 06 07"), 1},
        {"run cut after three bytes", Hex("01 02 03"), 2},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CStreamOver stream(FileOf(c.bytes), false);
        int32_t l = 0;
        double d = 0;
        char run[4];
        // The cast gives the last branch the type int32_t. The result itself does not matter,
        // because each branch has to throw.
        EXPECT_THROW(c.read == 0 ? stream->ReadLong(&l)
                : c.read == 1    ? stream->ReadDouble(&d)
                                 : int32_t(stream->ReadBytes(run, 4)),
            StreamExceptions::CRead_Error);
    }
}

TEST_F(PStream, FailuresCarryTheirTexts)
{
    CStreamOver stream(FileOf("x"), false);
    int32_t v = 1;
    // On a file opened for reading the write fails at the call itself, unlike the full medium
    // further down, which fails only at the flush. The second call shows that the stream keeps
    // refusing after a first failure.
    EXPECT_THROW(stream->WriteLong(&v), StreamExceptions::CWrite_Error);
    EXPECT_EQ(presets_test::What([&] { stream->WriteLong(&v); }), "PStream: error writing data");
    char c[2];
    EXPECT_EQ(presets_test::What([&] { stream->ReadBytes(c, 2); }), "PStream: error reading data");
}

TEST_F(PStream, SecondReleaseOfAnAddedReferenceDeletesTheStreamAndLeavesTheFileOpen)
{
    CFile file(CFileSp(FileOf("x").c_str()));
    ASSERT_EQ(file.Open(CFile::kPermRead), 0);
    // The stream starts with one reference, AddRef makes it two and the two releases bring it to
    // zero. The CFile stays the caller's: it must outlive the stream and is still open afterwards,
    // standing before 'x' since nothing was read through the stream.
    IPStream* stream = CreatePStream();
    ASSERT_NE(stream, nullptr);
    stream->SetFile(&file, 0);
    stream->AddRef();
    stream->Release();
    stream->Release(); // deletes; AddressSanitizer reports a leak otherwise
    EXPECT_TRUE(file.IsOpen());
    char c = 0;
    uint32_t count = 1;
    EXPECT_EQ(file.Read(count, &c), 0);
    EXPECT_EQ(c, 'x');
}

// Values and runs around the size of the stream's buffer come out in the order written and read
// back in the pieces they were written in.
TEST_F(PStream, RunsAroundTheBufferSizeKeepTheirOrder)
{
    // The lengths lie just below, at and just above 1024 and 4096, and 9000 exceeds twice 4096.
    // The 4-byte value before each run shifts the offsets: the second run starts at 4 + 1 + 4 = 9
    // and ends before 1032.
    const uint32_t lengths[] = {1, 1023, 3, 1024, 1025, 2, 4095, 4096, 4097, 9000, 1022, 1};
    std::string expected;
    std::string run;
    const std::string bytes = Written([&](IPStream& stream) {
        for (size_t i = 0; i < std::size(lengths); ++i) {
            // The multiplier has four different bytes, so a wrong byte order shows: for i = 2 the
            // file gets 02 04 06 08. The largest factor, 11, still fits in int32_t.
            const int32_t value = int32_t(i) * 0x01020304;
            stream.WriteLong(&value);
            expected += presets_test::Long(value);
            run.assign(lengths[i], char('a' + i));
            stream.WriteBytes(run.data(), lengths[i]);
            expected += run;
        }
    });
    ASSERT_EQ(bytes, expected);

    CStreamOver stream(FileOf(bytes), false);
    for (size_t i = 0; i < std::size(lengths); ++i) {
        SCOPED_TRACE(i);
        int32_t value = 0;
        stream->ReadLong(&value);
        EXPECT_EQ(value, int32_t(i) * 0x01020304);
        // Clearing the run first keeps letters of the previous run from hiding a read that filled
        // too little.
        run.assign(lengths[i], '\0');
        stream->ReadBytes(run.data(), lengths[i]);
        EXPECT_EQ(run, std::string(lengths[i], char('a' + i)));
    }
    char past = 0;
    EXPECT_THROW(stream->ReadBytes(&past, 1), StreamExceptions::CRead_Error);
}

// Once the stream lets the file go, the file stands after the bytes the caller read or wrote, and a
// write after reads lands where the reads stopped.
TEST_F(PStream, TheFileStandsWhereTheCallerReached)
{
    const std::string path = FileOf("abcdefgh");
    CFile file(CFileSp(path.c_str()));
    ASSERT_EQ(file.Open(CFile::kPermReadWrite), 0);
    IPStream* stream = CreatePStream();
    ASSERT_NE(stream, nullptr);
    stream->SetFile(&file, 0);
    char read[2] = {};
    stream->ReadBytes(read, 2);
    EXPECT_EQ(std::string(read, 2), "ab");
    // The reads stopped at offset 2, so XY replaces "cd" and the next read continues at offset 4
    // with 'e'. Anything the stream read ahead must not move the place of the write.
    stream->WriteBytes("XY", 2);
    stream->ReadBytes(read, 1);
    EXPECT_EQ(read[0], 'e');
    // Detaching has to leave the file at 5, the caller's own position, whatever the stream had
    // buffered.
    stream->SetFile(nullptr, 0);
    int32_t at = 0;
    ASSERT_EQ(file.GetFilePos(at), 0);
    EXPECT_EQ(at, 5);
    stream->SetFile(&file, 0);
    stream->WriteBytes("Z", 1);
    // Z replaces 'f' at offset 5 and the file ends up at 6. The release comes before the file is
    // closed, so bytes still waiting in the stream can reach it.
    stream->Release();
    ASSERT_EQ(file.GetFilePos(at), 0);
    EXPECT_EQ(at, 6);
    ASSERT_EQ(file.Close(), 0);
    EXPECT_EQ(Contents(path), "abXYeZgh");
}

// Writes that wait in the stream fail at the flush when the medium refuses them, and a preset
// file's write then fails as a whole.
TEST_F(PStream, AFullMediumFailsAtTheFlush)
{
    // On Linux this device opens normally but refuses each write with "no space left", which
    // allows a failure after a successful open.
    CFile full(CFileSp("/dev/full"));
    ASSERT_EQ(full.Open(CFile::kPermReadWrite), 0);
    IPStream* stream = CreatePStream();
    ASSERT_NE(stream, nullptr);
    stream->SetFile(&full, 0);
    const int32_t value = 7;
    // The call reports 4 bytes although the medium takes none, so a caller learns of the failure
    // only from Flush.
    EXPECT_EQ(stream->WriteLong(&value), 4);
    EXPECT_THROW(stream->Flush(), StreamExceptions::CWrite_Error);
    stream->WriteLong(&value);
    stream->Release(); // the failure of the last write is ignored here

    CPresetFile preset;
    ASSERT_TRUE(preset.AddBlock(new CDataBlock));
    IPStream* again = CreatePStream();
    ASSERT_NE(again, nullptr);
    again->SetFile(&full, 0);
    preset.SetStream(again);
    // This gives up the test's reference. Write still uses the stream afterwards, so the preset
    // has to hold a reference of its own.
    again->Release();
    // The stream's write error reaches the caller as the preset's block error.
    EXPECT_THROW(preset.Write(), PresetExceptions::CWriteBlock_Error);
    preset.SetStream(nullptr);
}
