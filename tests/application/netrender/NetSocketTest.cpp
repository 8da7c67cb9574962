#include "application/netrender/NetSocket.h"
#include "application/netrender/Client.h"
#include "application/netrender/NetBlockCompressor.h"
#include "application/netrender/NetErrors.h"
#include "application/netrender/NetProtocol.h"
#include "tests/application/netrender/NetTestSupport.h"
#include "tests/support/FakeRenderClient.h"
#include "tests/support/NetNamespace.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <gtest/gtest.h>
#include <numeric>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

using NetSocket = NetTest;

std::vector<uint8_t> Pattern(size_t n)
{
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i)
        bytes[i] = uint8_t((i * 7) ^ (i >> 5));
    return bytes;
}

std::vector<uint8_t> Raw(CNetSocket& from, size_t n)
{
    std::vector<uint8_t> bytes(n);
    from.read_data(bytes.data(), uint32_t(n));
    return bytes;
}

// A listener on 127.0.0.2:28301 whose queue is full: it drops further connection requests without a
// word.
class CFullListener {
public:
    CFullListener()
    {
        sockaddr_in at {};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = Loopback(2);
        at.sin_port = htons(28301);
        m_ready = m_listener >= 0 && m_queued >= 0
            && bind(m_listener, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0
            && listen(m_listener, 0) == 0
            && connect(m_queued, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0;
    }
    ~CFullListener()
    {
        close(m_queued);
        close(m_listener);
    }
    CFullListener(const CFullListener&) = delete;
    CFullListener& operator=(const CFullListener&) = delete;
    bool Ready() const { return m_ready; }

private:
    int m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int m_queued = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    bool m_ready = false;
};

} // namespace

TEST(NetProtocol, ADatagramIsAlways255BytesWithItsTextTerminated)
{
    net::SDatagram d;
    d.code = net::kImhr;
    d.value = 2;
    d.SetText("node7");
    uint8_t bytes[net::kDatagramBytes];
    std::memset(bytes, 0xEE, sizeof bytes);
    d.Encode(bytes);
    std::vector<uint8_t> want = {0, 0, 6, 4, 'I', 'M', 'H', 'R', 0, 0, 0, 2, 'n', 'o', 'd', 'e', '7'};
    want.resize(net::kDatagramBytes, 0);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + sizeof bytes), want);

    // A peer's text without a terminator reads as its first 242 characters.
    std::memset(bytes + 12, 'x', net::kDatagramTextBytes);
    const net::SDatagram read = net::SDatagram::Decode(bytes);
    EXPECT_EQ(read.code, net::kImhr);
    EXPECT_EQ(read.value, 2u);
    EXPECT_EQ(std::strlen(read.text), 242u);
}

TEST(NetBlockCompressor, BlocksRoundTripAndBadHeadersAreRefused)
{
    CNetBlockCompressor* compressor = LoadBlockCompressor();
    ASSERT_NE(compressor, nullptr);
    const std::vector<uint8_t> data = Pattern(5000);
    uint8_t* block = nullptr;
    uint32_t length = 0;
    ASSERT_EQ(compressor->Compress(data.data(), uint32_t(data.size()), block, length), 0);
    std::vector<uint8_t> packed(block, block + length);
    delete[] block;
    // Header: total length, version 1, uncompressed length, big-endian.
    EXPECT_EQ(packed[0] << 24 | packed[1] << 16 | packed[2] << 8 | packed[3], int(length));
    EXPECT_EQ(std::vector<uint8_t>(packed.begin() + 4, packed.begin() + 12),
        (std::vector<uint8_t> {0, 0, 0, 1, 0, 0, 0x13, 0x88}));
    uint8_t* out = nullptr;
    uint32_t outLength = 0;
    ASSERT_EQ(compressor->Decompress(packed.data(), length, 5000, out, outLength), 0);
    EXPECT_EQ(std::vector<uint8_t>(out, out + outLength), data);
    delete[] out;

    struct SCase {
        const char* what;
        size_t at;
        uint8_t value;
        uint32_t room;
    };
    for (const SCase& c :
        {SCase {"version 2", 7, 2, 5000}, SCase {"total disagrees", 3, uint8_t(length + 1), 5000},
            SCase {"longer than the room", 11, 0x89, 5000}, SCase {"room too small", 0, packed[0], 4999},
            SCase {"damaged bytes", 20, uint8_t(packed[20] ^ 0x5A), 5000}}) {
        std::vector<uint8_t> bad = packed;
        bad[c.at] = c.value;
        EXPECT_EQ(compressor->Decompress(bad.data(), length, c.room, out, outLength), 1) << c.what;
        EXPECT_EQ(out, nullptr) << c.what;
    }
    EXPECT_EQ(compressor->Compress(data.data(), 0, block, length), 1);
    compressor->Release();

    SetBlockCompressorAvailable(false);
    EXPECT_EQ(LoadBlockCompressor(), nullptr);
    SetBlockCompressorAvailable(true);
}

TEST_F(NetSocket, ShortBlocksGoPlainAndLongOnesInChunksOf16000)
{
    T55_ENTER_NET_NAMESPACE();
    CNetSocket server, client;
    ConnectPair(server, client);
    ASSERT_TRUE(server.Compression());
    ASSERT_TRUE(client.Compression());

    const std::vector<uint8_t> short255 = Pattern(255);
    server.SendBlock(short255.data(), 255);
    EXPECT_EQ(client.ReadU32(), 0u);
    EXPECT_EQ(Raw(client, 255), short255);

    const std::vector<uint8_t> long256 = Pattern(256);
    server.SendBlock(long256.data(), 256);
    EXPECT_EQ(client.ReadU32(), 1u);
    EXPECT_EQ(client.ReadU32(), 256u);
    const uint32_t chunk = client.ReadU32();
    const std::vector<uint8_t> block = Raw(client, chunk);
    EXPECT_EQ(block[11], 0u);
    EXPECT_EQ(block[10], 1u); // 256 uncompressed bytes

    // 40,000 bytes: chunks of 16,000, 16,000 and 8,000 input bytes, each a version-1 block.
    const std::vector<uint8_t> big = Pattern(40000);
    server.SendBlock(big.data(), 40000);
    EXPECT_EQ(client.ReadU32(), 1u);
    EXPECT_EQ(client.ReadU32(), 40000u);
    for (uint32_t input : {16000u, 16000u, 8000u}) {
        const uint32_t length = client.ReadU32();
        ASSERT_LE(length, net::kChunkMax);
        const std::vector<uint8_t> b = Raw(client, length);
        EXPECT_EQ(b[4] << 24 | b[5] << 16 | b[6] << 8 | b[7], 1);
        EXPECT_EQ(uint32_t(b[8] << 24 | b[9] << 16 | b[10] << 8 | b[11]), input);
    }

    // And the other way, read as blocks.
    client.SendBlock(big.data(), 40000);
    std::vector<uint8_t> back(40000);
    server.ReadBlock(back.data(), 40000);
    EXPECT_EQ(back, big);
}

TEST_F(NetSocket, OneEndWithoutTheCodecMakesEveryBlockPlain)
{
    T55_ENTER_NET_NAMESPACE();
    CNetSocket server;
    NetCleanup();
    SetBlockCompressorAvailable(false);
    NetStartup();
    CNetSocket client;
    EXPECT_FALSE(client.Compression());
    NetCleanup();
    SetBlockCompressorAvailable(true);
    NetStartup();
    ConnectPair(server, client);
    EXPECT_FALSE(server.Compression());
    const std::vector<uint8_t> data = Pattern(1000);
    server.SendBlock(data.data(), 1000);
    EXPECT_EQ(client.ReadU32(), 0u);
    EXPECT_EQ(Raw(client, 1000), data);
}

TEST_F(NetSocket, BrokenBlocksAreRefused)
{
    T55_ENTER_NET_NAMESPACE();
    CNetSocket server, client;
    ConnectPair(server, client);
    std::vector<uint8_t> room(20000);
    struct SCase {
        const char* what;
        std::vector<uint32_t> words;
        uint32_t count;
        const char* error;
    };
    for (const SCase& c : {SCase {"type 2", {2}, 100, "CNetSocket::read_data : unCompressType unsuported"},
             SCase {"total above the room", {1, 20000}, 300, "CNetSocket::ReadBlock : broken block"},
             SCase {"chunk too long", {1, 300, 16041}, 300, "CNetSocket::ReadBlock : broken block"},
             SCase {
                 "chunk shorter than a header", {1, 300, 11}, 300, "CNetSocket::ReadBlock : broken block"}}) {
        for (uint32_t w : c.words)
            server.WriteU32(w);
        EXPECT_EQ(FailureOf([&] { client.ReadBlock(room.data(), c.count); }), c.error) << c.what;
    }
    // A chunk of the right size that does not decompress.
    server.WriteU32(1);
    server.WriteU32(300);
    server.WriteU32(40);
    const std::vector<uint8_t> junk = {0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 1, 44};
    server.write_data(junk.data(), uint32_t(junk.size()));
    const std::vector<uint8_t> rest(28, 0xAB);
    server.write_data(rest.data(), uint32_t(rest.size()));
    EXPECT_EQ(FailureOf([&] { client.ReadBlock(room.data(), 300); }), "CNetSocket::ReadBlock : broken block");
}

TEST_F(NetSocket, APeerWithAnotherProtocolIsNotSpokenTo)
{
    T55_ENTER_NET_NAMESPACE();
    CFakeRenderClient::SScript script;
    script.handshakeProtocol = 1541;
    CFakeRenderClient fake(Loopback(2), script);
    ASSERT_TRUE(fake.Start());
    CNetSocket socket;
    EXPECT_FALSE(socket.Connect(Loopback(2), CNetConfig::kNotificationPort));
    EXPECT_FALSE(socket.IsOpen());
    EXPECT_EQ(socket.PeerProtocol(), 1541u);
    CClient client;
    client.SetAddress(Loopback(2));
    EXPECT_FALSE(client.Connect());
    EXPECT_EQ(client.State(), CClient::kUnreachable);
    EXPECT_FALSE(client.NotificationSocket().IsOpen());
    EXPECT_FALSE(client.CommandSocket().IsOpen());
}

TEST_F(NetSocket, ClientsAnswerCommandsAndAWrongNumberIsAnsweredBadc)
{
    T55_ENTER_NET_NAMESPACE();
    CFakeRenderClient::SScript script;
    script.name = "node7";
    CFakeRenderClient fake(Loopback(2), script);
    ASSERT_TRUE(fake.Start());
    CClient client;
    client.SetAddress(Loopback(2));
    ASSERT_TRUE(client.Connect());
    EXPECT_STREQ(client.CommandSocket().HostName(), "node7");

    // 'SODA': the identifier, a size word and the source; then 'GODI' gives the identifier back.
    const std::vector<uint8_t> id(16, 0x42);
    const std::vector<uint8_t> source = Pattern(30000);
    client.SendCommand(net::kSoda);
    client.CommandSocket().SendBlock(id.data(), 16);
    client.CommandSocket().WriteU32(uint32_t(source.size()));
    client.CommandSocket().SendBlock(source.data(), uint32_t(source.size()));
    client.SendCommand(net::kGodi);
    std::vector<uint8_t> held(16);
    client.CommandSocket().ReadBlock(held.data(), 16);
    EXPECT_EQ(held, id);
    EXPECT_EQ(fake.Source(), source);

    // 'SSTD' starts a step, which ends with 'STDN'; 'GSRT' takes its result.
    const std::vector<uint8_t> step = {1, 2, 3, 4};
    client.SendCommand(net::kSstd);
    client.CommandSocket().WriteU32(4);
    client.CommandSocket().SendBlock(step.data(), 4);
    EXPECT_EQ(client.RecvCommand(), net::kStdn);
    client.SendCommand(net::kGsrt);
    const uint32_t size = client.CommandSocket().ReadU32();
    std::vector<uint8_t> result(size);
    client.CommandSocket().ReadBlock(result.data(), size);
    EXPECT_EQ(result, script.result);
    EXPECT_EQ(fake.Steps(), std::vector<std::vector<uint8_t>> {step});
    // With no step running a split request is answered "nothing to split".
    client.SendCommand(net::kRess);
    EXPECT_EQ(client.RecvCommand(), net::kSsrt);
    EXPECT_EQ(fake.Commands(),
        (std::vector<uint32_t> {net::kSoda, net::kGodi, net::kSstd, net::kGsrt, net::kRess}));
    client.Disconnect();
    EXPECT_EQ(client.State(), CClient::kToConnect);
    EXPECT_EQ(client.Availability(), CClient::kToConnect);

    // A notification whose number is not 1540.
    CClient raw;
    CNetSocket notificationListener, commandListener, notification, command;
    notificationListener.Bind(CNetConfig::kNotificationPort, false, Loopback(3));
    commandListener.Bind(CNetConfig::kCommandPort, false, Loopback(3));
    std::thread peer([&] {
        for (int i = 0; i < 2000 && !notificationListener.Accept(notification); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        for (int i = 0; i < 2000 && !commandListener.Accept(command); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    raw.SetAddress(Loopback(3));
    const bool connected = raw.Connect();
    peer.join();
    ASSERT_TRUE(connected);
    notification.WriteU32(net::kStdn);
    notification.WriteU32(1541);
    EXPECT_EQ(FailureOf([&] { raw.RecvCommand(); }), "CNetJobDispatcher::RecvCommand failed");
    EXPECT_EQ(notification.ReadU32(), net::kBadc);
    // The command header: the code first, then the number.
    raw.SendCommand(net::kSstd);
    EXPECT_EQ(Raw(command, 8), (std::vector<uint8_t> {'S', 'S', 'T', 'D', 0, 0, 6, 4}));
}

TEST_F(NetSocket, AReadThatStopsInABlockTimesOutAfter20Seconds)
{
    T55_ENTER_NET_NAMESPACE();
    CFakeRenderClient::SScript script;
    script.stallInResult = true;
    script.result = Pattern(5000);
    CFakeRenderClient fake(Loopback(2), script);
    ASSERT_TRUE(fake.Start());
    CClient client;
    client.SetAddress(Loopback(2));
    ASSERT_TRUE(client.Connect());
    client.SendCommand(net::kGsrt);
    const uint32_t size = client.CommandSocket().ReadU32();
    ASSERT_EQ(size, 5000u);
    std::vector<uint8_t> result(size);
    CTimer::SetClock(RacingClock);
    const uint32_t start = CTimer::MilliSeconds();
    std::string error;
    try {
        client.CommandSocket().ReadBlock(result.data(), size);
    } catch (const netsocket_timeout_error& e) {
        error = e.what();
    }
    const uint32_t waited = CTimer::MilliSeconds() - start;
    CTimer::SetClock(nullptr);
    EXPECT_EQ(error, "CNetSocket::read_data timed out");
    EXPECT_GT(waited, CNetSocket::kTimeoutMilliSeconds);
    // The half that came is there.
    EXPECT_EQ(std::vector<uint8_t>(result.begin(), result.begin() + 2500),
        std::vector<uint8_t>(script.result.begin(), script.result.begin() + 2500));
    fake.Stop();
}

TEST_F(NetSocket, DiscoveryAnswersEveryoneAndQueriesOnlyTheOneNamed)
{
    T55_ENTER_NET_NAMESPACE();
    CFakeRenderClient::SScript a, b;
    a.name = "alpha";
    b.name = "beta";
    b.availability = 1;
    CFakeRenderClient first(Loopback(2), a), second(Loopback(3), b);
    ASSERT_TRUE(first.Start());
    ASSERT_TRUE(second.Start());
    CNetConfig config;
    config.bindAddress = Loopback(1);
    CNetConfig::Set(config);
    CNetSocket udp;
    udp.Bind(CNetConfig::kCommandPort, true);
    const auto answers = [&] {
        std::vector<std::pair<std::string, uint32_t>> got;
        for (int i = 0; i < 200 && got.size() < 2; ++i) {
            net::SDatagram d;
            if (udp.ReceiveDatagram(d) != 0 && d.protocol == net::kProtocol && d.code == net::kImhr)
                got.emplace_back(d.text, d.value);
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        std::sort(got.begin(), got.end());
        return got;
    };
    net::SDatagram whos;
    whos.code = net::kWhos;
    ASSERT_TRUE(udp.SendDatagram(whos, Loopback(2)));
    ASSERT_TRUE(udp.SendDatagram(whos, Loopback(3)));
    EXPECT_EQ(answers(), (std::vector<std::pair<std::string, uint32_t>> {{"alpha", 2}, {"beta", 1}}));
    net::SDatagram ruth;
    ruth.code = net::kRuth;
    ruth.SetText("beta");
    ASSERT_TRUE(udp.SendDatagram(ruth, Loopback(2)));
    ASSERT_TRUE(udp.SendDatagram(ruth, Loopback(3)));
    EXPECT_EQ(answers(), (std::vector<std::pair<std::string, uint32_t>> {{"beta", 1}}));

    // A client that starts announces itself to the announcement port.
    config.broadcastAddress = Loopback(1);
    CNetConfig::Set(config);
    CNetSocket announcements;
    announcements.Bind(CNetConfig::kAnnouncementPort, true);
    ASSERT_TRUE(first.Announce());
    net::SDatagram got;
    uint32_t from = 0;
    for (int i = 0; i < 200 && from == 0; ++i)
        if ((from = announcements.ReceiveDatagram(got)) == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(from, Loopback(2));
    EXPECT_EQ(got.code, net::kIjst);
    EXPECT_EQ(got.value, 2u);
    EXPECT_STREQ(got.text, "alpha");
}

TEST(ClientRecord, StoredRecordsHoldTheFieldsAtTheirOffsets)
{
    CClient client;
    client.SetState(CClient::kUnreachable);
    client.SetAvailability(CClient::kServingOther);
    client.SetAddress(Loopback(9));
    client.SetName("render farm 3");
    client.SetStepId(44);
    uint8_t bytes[CClient::kRecordBytes];
    StoreClientRecord(client, bytes);
    EXPECT_EQ(bytes[544], 4);
    EXPECT_EQ(bytes[548], 1);
    EXPECT_EQ(std::vector<uint8_t>(bytes + 552, bytes + 556), (std::vector<uint8_t> {127, 0, 0, 9}));
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes + 556), "render farm 3");
    // Handles are stored as -1 and the step reference as 0.
    for (size_t at : {size_t(268), size_t(540)})
        EXPECT_EQ(std::vector<uint8_t>(bytes + at, bytes + at + 4), std::vector<uint8_t>(4, 0xFF)) << at;
    EXPECT_EQ(std::vector<uint8_t>(bytes + 812, bytes + 816), std::vector<uint8_t>(4, 0));

    // A name without a terminator loads as its first 255 characters.
    std::memset(bytes + 556, 'n', CClient::kNameBytes);
    CClient loaded;
    LoadClientRecord(bytes, loaded);
    EXPECT_EQ(loaded.State(), CClient::kUnreachable);
    EXPECT_EQ(loaded.Availability(), CClient::kServingOther);
    EXPECT_EQ(loaded.Address(), Loopback(9));
    EXPECT_EQ(std::strlen(loaded.Name()), 255u);
    EXPECT_EQ(loaded.StepId(), 0u);
    EXPECT_FALSE(loaded.NotificationSocket().IsOpen());
    uint8_t again[CClient::kRecordBytes];
    StoreClientRecord(loaded, again);
    StoreClientRecord(loaded, bytes);
    EXPECT_EQ(std::memcmp(again, bytes, sizeof bytes), 0);
}

TEST_F(NetSocket, AConnectionNobodyAnswersIsGivenUpAfter20Seconds)
{
    T55_ENTER_NET_NAMESPACE();
    const CFullListener listener;
    ASSERT_TRUE(listener.Ready());
    CTimer::SetClock(RacingClock);
    const uint32_t start = CTimer::MilliSeconds();
    CNetSocket socket;
    EXPECT_FALSE(socket.Connect(Loopback(2), 28301));
    const uint32_t waited = CTimer::MilliSeconds() - start;
    CTimer::SetClock(nullptr);
    EXPECT_FALSE(socket.IsOpen());
    EXPECT_GT(waited, CNetSocket::kTimeoutMilliSeconds);
}

// A socket given a stop flag gives up its waits once the flag is set, on a clock that never moves: a
// connection nobody answers fails, and a read with nothing to read fails; what has come is still read.
TEST_F(NetSocket, AWaitEndsOnTheStopFlagWhateverTheClock)
{
    T55_ENTER_NET_NAMESPACE();
    CTimer::SetClock(TestClock);
    gTestStep = 0;
    const std::atomic<bool> stop {true};
    {
        const CFullListener listener;
        ASSERT_TRUE(listener.Ready());
        CNetSocket unanswered;
        unanswered.SetStopFlag(&stop);
        EXPECT_FALSE(unanswered.Connect(Loopback(2), 28301));
        EXPECT_FALSE(unanswered.IsOpen());
    }

    CNetSocket server;
    CNetSocket accepted;
    ConnectPair(server, accepted);
    server.SetStopFlag(&stop);
    accepted.WriteU32(7);
    EXPECT_EQ(server.ReadU32(), 7u);
    EXPECT_EQ(FailureOf([&] { server.ReadU32(); }), "CNetSocket::read_data : stopped");
    CTimer::SetClock(nullptr);
}

// A peer that closes its end in the middle of a read fails the read at once, on a clock that never moves.
TEST_F(NetSocket, AReadFromAPeerThatClosedFailsAtOnce)
{
    T55_ENTER_NET_NAMESPACE();
    CTimer::SetClock(TestClock);
    gTestStep = 0;
    CNetSocket server;
    CNetSocket accepted;
    ConnectPair(server, accepted);
    const uint8_t half[2] = {1, 2};
    accepted.write_data(half, 2);
    accepted.Close();
    EXPECT_EQ(FailureOf([&] { server.ReadU32(); }), "CNetSocket::read_data : connection closed");
    CTimer::SetClock(nullptr);
}
