/*
 * Checks the typed reads and writes that CStream builds on a handful of raw virtual calls.
 * CVectorStream supplies those calls over a byte vector, so a test can compare the exact bytes
 * written or prepare the bytes to be read. Round trips copy the bytes of a written stream into a
 * new one and read them there in the same order. Results are checked both as return values and in
 * err_, which is shared between the tests and so is set to a known value where a stale one could
 * mislead.
 */
#include "framework/foundation/Stream.h"

#include "framework/foundation/ResultCodes.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace {

// A stream over a byte vector: writes append, reads and skips consume from the read position and
// never pass the end.
class CVectorStream : public CStream {
public:
    CVectorStream() = default;
    explicit CVectorStream(std::vector<uint8_t> bytes)
        : m_bytes(std::move(bytes))
    {
    }

    int32_t Read(void* buffer, int32_t count) override
    {
        // A read is all or nothing: when too few bytes remain, neither the buffer nor the position
        // changes.
        if (count < 0 || size_t(count) > m_bytes.size() - m_pos)
            return kErrEndOfFile;
        std::memcpy(buffer, m_bytes.data() + m_pos, size_t(count));
        m_pos += size_t(count);
        return kErrNone;
    }
    int32_t Write(const void* buffer, int32_t count) override
    {
        // A refused write appends nothing.
        if (m_failWrites)
            return kErrDiskFull;
        const auto* p = static_cast<const uint8_t*>(buffer);
        // Bytes go to the end whatever the read position is, and that position does not move.
        m_bytes.insert(m_bytes.end(), p, p + count);
        return kErrNone;
    }
    int32_t Position(int32_t& position) override
    {
        position = int32_t(m_pos);
        return kErrNone;
    }
    int32_t SetPosition(int32_t position) override
    {
        // The position just after the last byte is allowed; a read of one byte there reports the
        // end.
        if (position < 0 || size_t(position) > m_bytes.size())
            return kErrParam;
        m_pos = size_t(position);
        return kErrNone;
    }
    int32_t Skip(int32_t count) override
    {
        if (count < 0 || size_t(count) > m_bytes.size() - m_pos)
            return kErrEndOfFile;
        m_pos += size_t(count);
        return kErrNone;
    }
    int32_t Size(int32_t& size) override
    {
        size = int32_t(m_bytes.size());
        return kErrNone;
    }
    int32_t SetSize(int32_t size) override
    {
        m_bytes.resize(size_t(size));
        return kErrNone;
    }
    int32_t Flush() override { return kErrNone; }
    int32_t Close() override { return kErrNone; }

    void FailWrites() { m_failWrites = true; }
    // Passes the code to the base class, so that a test can put a stream into the failed state
    // after it was built.
    void FailConstruction(int32_t code) { SetConstructErr(code); }
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }
    size_t Pos() const { return m_pos; }

private:
    std::vector<uint8_t> m_bytes;
    size_t m_pos = 0;
    bool m_failWrites = false;
};

using Bytes = std::vector<uint8_t>;

} // namespace

TEST(Stream, IntegersAreBigEndian)
{
    CVectorStream s;
    EXPECT_EQ(s.Write32(0x01020304), 0);
    EXPECT_EQ(s.Write16(int16_t(0xA1B2)), 0);
    EXPECT_EQ(s.Write8(char(0xFF)), 0);
    EXPECT_EQ(s.WriteReal(1.0f), 0);
    // Four, two, one and four bytes, with no padding between them. 1.0f has the bits 0x3F800000.
    EXPECT_EQ(s.Bytes(), (Bytes {1, 2, 3, 4, 0xA1, 0xB2, 0xFF, 0x3F, 0x80, 0, 0}));

    CVectorStream r(Bytes {1, 2});
    uint16_t v = 0;
    EXPECT_EQ(r.Read16(v), 0);
    // 1 * 256 + 2.
    EXPECT_EQ(v, 258);
}

TEST(Stream, EveryTypedValueRoundTrips)
{
    // A NaN with extra bits set in its fraction: a conversion on the way could change them, so the
    // test compares bits. A NaN is also unequal to itself.
    const float nan = std::bit_cast<float>(0x7FC01234u);
    CVectorStream s;
    static_cast<void>(s.Write8(char(-5)));
    static_cast<void>(s.Write8(char(200)));
    static_cast<void>(s.Write16(-12345));
    static_cast<void>(s.Write16(int16_t(uint16_t(65000))));
    static_cast<void>(s.Write32(INT32_MIN));
    static_cast<void>(s.Write32(int32_t(0xFEDCBA98u)));
    static_cast<void>(s.WriteReal(-0.0f));
    static_cast<void>(s.WriteReal(std::numeric_limits<float>::infinity()));
    static_cast<void>(s.WriteReal(nan));
    static_cast<void>(s.WriteReal(1.17549435e-38f));
    static_cast<void>(s.WriteString(""));
    static_cast<void>(s.WriteString("hello"));

    CVectorStream r(s.Bytes());
    char c = 0;
    unsigned char uc = 0;
    int16_t i16 = 0;
    uint16_t u16 = 0;
    int32_t i32 = 0;
    uint32_t u32 = 0;
    float f[4] = {};
    // Starts with a character, so that reading the empty string must store the ending zero to
    // pass.
    char empty[4] = {'x'};
    char text[16] = {};
    EXPECT_EQ(r.Read8(c), 0);
    EXPECT_EQ(r.Read8(uc), 0);
    EXPECT_EQ(r.Read16(i16), 0);
    EXPECT_EQ(r.Read16(u16), 0);
    EXPECT_EQ(r.Read32(i32), 0);
    EXPECT_EQ(r.Read32(u32), 0);
    for (float& one : f)
        EXPECT_EQ(r.ReadReal(one), 0);
    EXPECT_EQ(r.ReadString(empty, sizeof empty, 0), 0);
    EXPECT_EQ(r.ReadString(text, sizeof text, 0), 0);
    EXPECT_EQ(c, char(-5));
    EXPECT_EQ(uc, 200);
    EXPECT_EQ(i16, -12345);
    EXPECT_EQ(u16, 65000);
    EXPECT_EQ(i32, INT32_MIN);
    EXPECT_EQ(u32, 0xFEDCBA98u);
    // The sign of a negative zero is lost on ==, since -0.0f equals 0.0f, so the bits are
    // compared.
    EXPECT_EQ(std::bit_cast<uint32_t>(f[0]), 0x80000000u);
    EXPECT_EQ(f[1], std::numeric_limits<float>::infinity());
    EXPECT_EQ(std::bit_cast<uint32_t>(f[2]), 0x7FC01234u);
    EXPECT_EQ(f[3], 1.17549435e-38f);
    EXPECT_STREQ(empty, "");
    EXPECT_STREQ(text, "hello");
    // Nothing is left over: the reads took as many bytes as the writes made.
    EXPECT_EQ(r.Pos(), s.Bytes().size());
}

TEST(Stream, WriteStringPutsTheLengthThenTheCharacters)
{
    CVectorStream s;
    EXPECT_EQ(s.WriteString("abc"), 0);
    // The length is 16 bits, high byte first, and no ending zero is stored.
    EXPECT_EQ(s.Bytes(), (Bytes {0x00, 0x03, 0x61, 0x62, 0x63}));
}

TEST(Stream, WriteStringRefusesWhatTheLengthCannotHold)
{
    CVectorStream s;
    // 65535 is the largest 16-bit length, stored as 0xFF 0xFF; with those two bytes the stream
    // holds 65537.
    const std::string longest(65535, 'x');
    EXPECT_EQ(s.WriteString(longest.c_str()), 0);
    EXPECT_EQ(s.Bytes().size(), 65537u);
    EXPECT_EQ(s.Bytes()[0], 0xFF);
    EXPECT_EQ(s.Bytes()[1], 0xFF);

    CVectorStream t;
    const std::string tooLong(65536, 'x');
    // The length is checked before anything is written, so the refused string leaves no partial
    // record behind.
    EXPECT_EQ(t.WriteString(tooLong.c_str()), kErrSize);
    EXPECT_EQ(err_, kErrSize);
    EXPECT_TRUE(t.Bytes().empty());
}

TEST(Stream, ReadStringThatDoesNotFit)
{
    CVectorStream s;
    static_cast<void>(s.WriteString("0123456789"));

    // Without truncation the characters stay unread.
    CVectorStream a(s.Bytes());
    // Ten characters and the ending zero need 11 bytes, one more than the size of 10 passed below.
    char buf[11] = {'?'};
    EXPECT_EQ(a.ReadString(buf, 10, 0), kErrEndOfFile);
    EXPECT_STREQ(buf, "");
    // The two length bytes are already consumed; the characters are still ahead.
    EXPECT_EQ(a.Pos(), 2u);

    // With it, the first nine characters and the tenth skipped.
    CVectorStream b(s.Bytes());
    EXPECT_EQ(b.ReadString(buf, 10, 1), 0);
    EXPECT_STREQ(buf, "012345678");
    // Two length bytes, nine characters kept and one skipped: the stream stands at the end of the
    // string, ready for the next value.
    EXPECT_EQ(b.Pos(), 12u);

    CVectorStream c(s.Bytes());
    EXPECT_EQ(c.ReadString(buf, 11, 0), 0);
    EXPECT_STREQ(buf, "0123456789");

    CVectorStream d(s.Bytes());
    // With no room even for the ending zero, the call fails before it reads the length.
    EXPECT_EQ(d.ReadString(buf, 0, 1), kErrBufferSize);
    EXPECT_EQ(d.Pos(), 0u);
}

TEST(Stream, ReadingPastTheEndFailsAndKeepsTheTarget)
{
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // No bytes, one and three all fall short of the four that a 32-bit value needs.
    for (const Case& c : {Case {"none", {}}, Case {"one", {1}}, Case {"three", {1, 2, 3}}}) {
        SCOPED_TRACE(c.what);
        CVectorStream s(c.bytes);
        int32_t v = 77;
        // Cleared in each round, so that the code seen afterwards comes from this read.
        err_ = 0;
        EXPECT_EQ(s.Read32(v), kErrEndOfFile);
        EXPECT_EQ(err_, kErrEndOfFile);
        EXPECT_EQ(v, 77);
        float f = 2.5f;
        EXPECT_EQ(s.ReadReal(f), kErrEndOfFile);
        EXPECT_EQ(f, 2.5f);
    }
    // A length that promises more characters than remain.
    CVectorStream s(Bytes {0, 5, 'a', 'b'});
    char buf[8] = {'?'};
    // Five characters would fit in the buffer, but two remain. The buffer still ends up as an
    // empty string.
    EXPECT_EQ(s.ReadString(buf, sizeof buf, 0), kErrEndOfFile);
    EXPECT_STREQ(buf, "");
    // A truncated string whose rest is missing reports the failed skip.
    CVectorStream t(Bytes {0, 5, 'a', 'b', 'c'});
    // Room for 3 keeps two characters and leaves three to skip, but only one remains. The part
    // that was read stays in the buffer despite the error.
    EXPECT_EQ(t.ReadString(buf, 3, 1), kErrEndOfFile);
    EXPECT_STREQ(buf, "ab");
}

TEST(Stream, TransfersLeaveTheirResultInErr)
{
    CVectorStream s;
    // A stale value, which a successful write must replace with 0.
    err_ = 99;
    EXPECT_EQ(s.Write16(1), 0);
    EXPECT_EQ(err_, 0);
    s.FailWrites();
    EXPECT_EQ(s.WriteString("abc"), kErrDiskFull);
    EXPECT_EQ(err_, kErrDiskFull);
    EXPECT_EQ(s.WriteReal(1.0f), kErrDiskFull);
}

TEST(Stream, ConstructionError)
{
    CVectorStream s;
    EXPECT_TRUE(s.IsValid());
    EXPECT_EQ(s.ConstructErr(), 0);
    // Reporting a construction error with code 0 still makes the stream invalid; kErrCreation
    // stands in, so that the error does not read as success.
    s.FailConstruction(0);
    EXPECT_FALSE(s.IsValid());
    EXPECT_EQ(s.ConstructErr(), kErrCreation);
    s.FailConstruction(kErrFileNotFound);
    EXPECT_EQ(s.ConstructErr(), kErrFileNotFound);
    // A copy takes the construction error with it.
    const CVectorStream copy = s;
    EXPECT_EQ(copy.ConstructErr(), kErrFileNotFound);
    EXPECT_EQ(s.Get(), nullptr);
}
