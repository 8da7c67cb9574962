#include "application/presets/PStream.h"

#include "application/presets/StreamExceptions.h"
#include "tests/application/presets/PresetFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using presets_test::CStreamOver;
using presets_test::Hex;

class PStream : public presets_test::PresetFixture { };

TEST_F(PStream, ValuesAreBigEndianAndTheCallersValuesStay)
{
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
    EXPECT_THROW(stream->WriteLong(&v), StreamExceptions::CWrite_Error);
    EXPECT_EQ(presets_test::What([&] { stream->WriteLong(&v); }), "PStream: error writing data");
    char c[2];
    EXPECT_EQ(presets_test::What([&] { stream->ReadBytes(c, 2); }), "PStream: error reading data");
}

TEST_F(PStream, SecondReleaseOfAnAddedReferenceDeletesTheStreamAndLeavesTheFileOpen)
{
    CFile file(CFileSp(FileOf("x").c_str()));
    ASSERT_EQ(file.Open(CFile::kPermRead), 0);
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
