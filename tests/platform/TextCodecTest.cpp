#include "platform/TextCodec.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

TEST(TextCodec, SystemTextLeavesAsUtf8AndComesBack)
{
    const struct {
        const char* system;
        const char* utf8;
    } cases[] = {
        {"Caf\xE9", "Caf\xC3\xA9"},
        {"\x80 5", "\xE2\x82\xAC 5"},
        {"\x8A\x9F", "\xC5\xA0\xC5\xB8"},
        {"plain", "plain"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SystemToUtf8(c.system), c.utf8) << c.system;
        EXPECT_EQ(Utf8ToSystem(c.utf8), c.system) << c.utf8;
    }
    EXPECT_EQ(SystemToUtf8(nullptr), "");
    // What the code page cannot show becomes a question mark.
    EXPECT_EQ(Utf8ToSystem("\xD0\x96"), "?");
}

TEST(TextCodec, EveryWindows1252ByteRoundTripsThroughUtf16)
{
    std::string all;
    for (int b = 1; b < 256; ++b)
        all += char(b);
    std::vector<uint16_t> wide(all.size() + 1);
    ASSERT_EQ(CodecToUtf16(ETextCodec::kWindows1252, all.c_str(), wide.data(), wide.size()), all.size());
    EXPECT_EQ(wide[0x80 - 1], 0x20AC);
    // Bytes the code page leaves undefined come back as the code unit of their value.
    EXPECT_EQ(wide[0x81 - 1], 0x81);
    std::string back(all.size() + 1, 'x');
    ASSERT_EQ(CodecFromUtf16(ETextCodec::kWindows1252, wide.data(), back.data(), back.size()), all.size());
    back.resize(all.size());
    EXPECT_EQ(back, all);
}

TEST(TextCodec, ConversionsCutAtAWholeCharacter)
{
    const std::vector<uint16_t> text {'a', 0x00E9, 0xD83D, 0xDE00, 0};
    char utf8[5] = {'x', 'x', 'x', 'x', 'x'};
    EXPECT_EQ(CodecFromUtf16(ETextCodec::kUtf8, text.data(), utf8, sizeof utf8), 3u);
    EXPECT_STREQ(utf8, "a\xC3\xA9");
    uint16_t wide[3] = {9, 9, 9};
    EXPECT_EQ(CodecToUtf16(ETextCodec::kUtf8, "a\xF0\x9F\x98\x80", wide, 3), 1u);
    EXPECT_EQ(wide[1], 0);
    uint16_t sjis[4] = {};
    EXPECT_EQ(CodecToUtf16(ETextCodec::kCp932, "\x82\xA0", sjis, 4), 1u);
    EXPECT_EQ(sjis[0], 0x3042);
    EXPECT_EQ(CodecToUtf16(ETextCodec::kUtf8, "abc", wide, 0), 0u);
}

namespace {

// One conversion each way per codec, with what it must give.
struct SCodecCase {
    ETextCodec codec;
    const char* bytes;
    std::vector<uint16_t> wide;
};

const SCodecCase kCodecCases[] = {
    {ETextCodec::kUtf8, "a\xC3\xA9\xE2\x82\xAC", {'a', 0x00E9, 0x20AC}},
    {ETextCodec::kWindows1252, "a\xE9\x80", {'a', 0x00E9, 0x20AC}},
    {ETextCodec::kCp932, "a\x82\xA0", {'a', 0x3042}},
};

// Runs every case both ways, interleaving the codecs; false at the first wrong result.
bool ConvertAll()
{
    for (const SCodecCase& c : kCodecCases) {
        uint16_t wide[8] = {};
        const size_t units = CodecToUtf16(c.codec, c.bytes, wide, 8);
        if (std::vector<uint16_t>(wide, wide + units) != c.wide)
            return false;
        char bytes[16] = {};
        const size_t n = CodecFromUtf16(c.codec, wide, bytes, sizeof bytes);
        if (std::string(bytes, n) != c.bytes)
            return false;
    }
    return true;
}

// A thread's object whose destructor converts, made before the thread's first conversion so that it
// is destroyed after what that conversion set up.
struct SConvertsAtExit {
    bool* result = nullptr;
    ~SConvertsAtExit()
    {
        if (result)
            *result = ConvertAll();
    }
};

} // namespace

TEST(TextCodec, ConvertersKeptAcrossCallsGiveEachCodecItsOwnResult)
{
    for (int round = 0; round < 3; ++round)
        EXPECT_TRUE(ConvertAll()) << round;
    // Threads converting at once, each with its own converters.
    bool results[6] = {};
    std::vector<std::thread> threads;
    for (bool& result : results)
        threads.emplace_back([&result] {
            result = true;
            for (int round = 0; round < 200 && result; ++round)
                result = ConvertAll();
        });
    for (std::thread& t : threads)
        t.join();
    for (const bool result : results)
        EXPECT_TRUE(result);
    // Converting while a thread ends, after its converters were closed.
    bool atExit = false;
    std::thread([&atExit] {
        thread_local SConvertsAtExit converts;
        converts.result = &atExit;
        ConvertAll();
    }).join();
    EXPECT_TRUE(atExit);
}
