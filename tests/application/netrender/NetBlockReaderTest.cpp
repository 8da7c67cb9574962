#include "application/netrender/NetBlockReader.h"

#include "application/netrender/NetErrors.h"
#include "application/netrender/NetProtocol.h"
#include "application/netrender/NetSocket.h"
#include "tests/application/netrender/NetTestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> Pattern(size_t n)
{
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i)
        bytes[i] = uint8_t((i * 7) ^ (i >> 5));
    return bytes;
}

// What a peer's socket put on the wire, taken from the other end.
std::vector<uint8_t> Drain(CNetSocket& from)
{
    std::vector<uint8_t> bytes;
    uint8_t piece[4096];
    for (uint32_t got; (got = from.ReadAvailable(piece, sizeof piece)) != 0;)
        bytes.insert(bytes.end(), piece, piece + got);
    return bytes;
}

void PutWords(std::vector<uint8_t>& out, std::initializer_list<uint32_t> words)
{
    for (const uint32_t w : words) {
        uint8_t b[4];
        net::PutBigEndian32(b, w);
        out.insert(out.end(), b, b + 4);
    }
}

// On the application's clock, standing still unless a test moves it.
class NetBlockReader : public NetTest {
protected:
    void SetUp() override
    {
        NetTest::SetUp();
        CTimer::SetClock(TestClock);
        gTestStep = 0;
        // Made after networking started, so that both ends have the codec.
        peer = CNetSocket();
        local = CNetSocket();
        ASSERT_TRUE(CNetSocket::MakePair(peer, local));
    }

    // The reader's error on those bytes, or "" when it reads a whole message of one word and two
    // blocks of at most 1000 bytes.
    std::string ErrorOn(const std::vector<uint8_t>& bytes, bool closeAfter)
    {
        CNetBlockReader reader;
        reader.Begin(1, 1, 2, 1000);
        if (!bytes.empty())
            peer.write_data(bytes.data(), uint32_t(bytes.size()));
        if (closeAfter)
            peer.Close();
        return FailureOf([&] { EXPECT_TRUE(reader.Continue(local)); });
    }

    CNetSocket peer;
    CNetSocket local;
};

} // namespace

// A message of words and blocks, plain and packed, is read whole however its bytes are cut, never
// waiting for the ones still to come; the reader is used again for the next message.
TEST_F(NetBlockReader, AMessageIsReadWholeFromBytesComingAPieceAtATime)
{
    ASSERT_TRUE(peer.Compression());
    const std::vector<uint8_t> plain = Pattern(100);
    const std::vector<uint8_t> packed = Pattern(40000);
    CNetSocket writer, wire;
    ASSERT_TRUE(CNetSocket::MakePair(writer, wire));
    writer.WriteU32(77);
    writer.WriteU32(0xFFFFFFFFu);
    writer.WriteU32(uint32_t(plain.size()));
    writer.SendBlock(plain.data(), uint32_t(plain.size()));
    writer.WriteU32(uint32_t(packed.size()));
    writer.SendBlock(packed.data(), uint32_t(packed.size()));
    const std::vector<uint8_t> bytes = Drain(wire);
    // The long block went packed, shorter than its bytes.
    ASSERT_LT(bytes.size(), packed.size());
    CNetBlockReader reader;
    EXPECT_FALSE(reader.Reading());
    for (const size_t cut : {size_t(1), size_t(7), size_t(5000), bytes.size()}) {
        SCOPED_TRACE(cut);
        reader.Begin(9, 2, 2, 40000);
        EXPECT_TRUE(reader.Reading());
        EXPECT_EQ(reader.Tag(), 9u);
        bool whole = false;
        for (size_t at = 0; at < bytes.size(); at += cut) {
            EXPECT_FALSE(whole);
            const size_t n = std::min(cut, bytes.size() - at);
            peer.write_data(bytes.data() + at, uint32_t(n));
            whole = reader.Continue(local);
        }
        ASSERT_TRUE(whole);
        EXPECT_EQ(reader.Word(0), 77u);
        EXPECT_EQ(reader.Word(1), 0xFFFFFFFFu);
        EXPECT_EQ(reader.Block(0), plain);
        EXPECT_EQ(reader.TakeBlock(1), packed);
        EXPECT_TRUE(reader.Block(1).empty());
        reader.Reset();
        EXPECT_FALSE(reader.Reading());
    }
    // Empty blocks, plain and packed.
    reader.Begin(3, 0, 2, 0);
    std::vector<uint8_t> empty;
    PutWords(empty, {0, 0, 0, 1, 0});
    peer.write_data(empty.data(), uint32_t(empty.size()));
    ASSERT_TRUE(reader.Continue(local));
    EXPECT_TRUE(reader.Block(0).empty());
    EXPECT_TRUE(reader.Block(1).empty());
}

// Blocks larger than their bound, of an unknown type or broken, and a connection closed in the
// middle, are refused; the bound is checked before any of the block is read.
TEST_F(NetBlockReader, BrokenAndOversizedBlocksAreRefused)
{
    struct SCase {
        const char* what;
        std::vector<uint32_t> words;
        bool close;
        const char* error;
    };
    const std::vector<SCase> cases {
        {"above the bound", {5, 1001}, false, "CNetBlockReader : block too large"},
        {"type 2", {5, 10, 2}, false, "CNetBlockReader : unknown block type"},
        {"packed total not the size", {5, 300, 1, 299}, false, "CNetBlockReader : broken block"},
        {"chunk shorter than a header", {5, 300, 1, 300, 11}, false, "CNetBlockReader : broken block"},
        {"chunk too long", {5, 300, 1, 300, net::kChunkMax + 1}, false, "CNetBlockReader : broken block"},
        {"closed in a block", {5, 300, 0, 1, 2}, true, "CNetSocket::read_data : connection closed"},
        {"closed before a word", {}, true, "CNetSocket::read_data : connection closed"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(CNetSocket::MakePair(peer, local));
        std::vector<uint8_t> bytes;
        for (const uint32_t w : c.words)
            PutWords(bytes, {w});
        EXPECT_EQ(ErrorOn(bytes, c.close), c.error);
    }
    // A chunk of the right length that does not decompress.
    ASSERT_TRUE(CNetSocket::MakePair(peer, local));
    std::vector<uint8_t> junk;
    PutWords(junk, {5, 300, 1, 300, 40, 40, 1, 300});
    junk.resize(junk.size() + 28, 0xAB);
    EXPECT_EQ(ErrorOn(junk, false), "CNetBlockReader : broken block");
}

// A peer that sends nothing for 20 seconds, or keeps sending a little but too slowly, is given up on
// the application's clock; one that keeps the pace is read on.
TEST_F(NetBlockReader, APeerTooSlowIsGivenUpAfter20Seconds)
{
    CNetBlockReader reader;
    reader.Begin(1, 0, 1, 1u << 30);
    std::vector<uint8_t> head;
    PutWords(head, {1u << 30, 0});
    peer.write_data(head.data(), uint32_t(head.size()));
    EXPECT_FALSE(reader.Continue(local));
    // A byte a second for 20 seconds: it came on, but far too slowly.
    const uint8_t byte = 1;
    for (int second = 1; second <= 20; ++second) {
        gTestNow += 1000;
        peer.write_data(&byte, 1);
        EXPECT_FALSE(reader.Continue(local)) << second;
    }
    gTestNow += 1000;
    peer.write_data(&byte, 1);
    EXPECT_EQ(FailureOf([&] { reader.Continue(local); }), "CNetBlockReader : the peer sends too slowly");

    // The minimum rate kept up for 25 seconds.
    ASSERT_TRUE(CNetSocket::MakePair(peer, local));
    reader.Begin(1, 0, 1, 1u << 30);
    peer.write_data(head.data(), uint32_t(head.size()));
    const std::vector<uint8_t> second(CNetSocket::kMinimumBytesPerSecond, 3);
    for (int s = 1; s <= 25; ++s) {
        gTestNow += 1000;
        peer.write_data(second.data(), uint32_t(second.size()));
        for (int pass = 0; pass < 4; ++pass)
            EXPECT_FALSE(reader.Continue(local)) << s;
    }
    EXPECT_EQ(reader.Block(0).size(), 25u * second.size());

    // Silence for 20 seconds after the size word.
    ASSERT_TRUE(CNetSocket::MakePair(peer, local));
    reader.Begin(1, 0, 1, 1u << 30);
    peer.write_data(head.data(), 4);
    EXPECT_FALSE(reader.Continue(local));
    gTestNow += CNetSocket::kTimeoutMilliSeconds;
    EXPECT_FALSE(reader.Continue(local));
    gTestNow += 1;
    EXPECT_EQ(FailureOf([&] { reader.Continue(local); }), "CNetBlockReader : the peer sends too slowly");
}
