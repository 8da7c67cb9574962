#include "tools/renderclient/RenderClient.h"

#include "application/netrender/Client.h"
#include "application/netrender/NetConfig.h"
#include "application/netrender/NetProtocol.h"
#include "tests/support/BridgedNamespaces.h"
#include "tests/support/NetNamespace.h"
#include "tests/tools/renderclient/RenderClientFixture.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <exception>
#include <fcntl.h>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// A connection from 127.0.0.1 to the port of 127.0.0.2 that says nothing; -1 when none was made
// within a second.
int Connection(uint16_t port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in from {};
    from.sin_family = AF_INET;
    from.sin_addr.s_addr = Loopback(1);
    sockaddr_in to {};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = Loopback(2);
    to.sin_port = htons(port);
    pollfd p {fd, POLLOUT, 0};
    int error = 0;
    socklen_t size = sizeof error;
    const bool made = fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) == 0
        && (connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0 || errno == EINPROGRESS)
        && poll(&p, 1, 1000) == 1 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
    if (!made && fd >= 0)
        close(fd);
    return made ? fd : -1;
}

// Whatever the peer sent is read; true once it has closed its end.
bool ClosedByPeer(int fd)
{
    uint8_t bytes[64];
    for (;;) {
        const ssize_t got = recv(fd, bytes, sizeof bytes, MSG_DONTWAIT);
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
            return true;
        if (got < 0)
            return false;
    }
}

// Sets giveUp after ten seconds of real time, unless it went first.
struct SWatchdog {
    SWatchdog()
        : thread([this] {
            for (int i = 0; i < 10000 && !done; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            giveUp = true;
        })
    {
    }
    ~SWatchdog()
    {
        done = true;
        thread.join();
    }
    SWatchdog(const SWatchdog&) = delete;
    SWatchdog& operator=(const SWatchdog&) = delete;
    std::atomic<bool> giveUp {false};
    std::atomic<bool> done {false};
    std::thread thread;
};

size_t Occurrences(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// The render client's service on 127.0.0.2 in the test's own network namespace, on a clock that
// stands still unless the test moves it, so that no wait of the client's or of a server's ends by
// itself.
class RenderClientService : public RenderClientTest {
protected:
    void TearDown() override
    {
        stop = true;
        if (m_serving.joinable())
            m_serving.join();
        m_client.reset();
        if (m_told != nullptr)
            std::fclose(m_told);
        RenderClientTest::TearDown();
    }

    // The client on address, its sockets made and served in the network namespace given (the test's
    // own when empty).
    bool StartClient(const std::string& netNamespace = "", uint32_t address = Loopback(2))
    {
        options.address = address;
        options.name = "client2";
        m_client = std::make_unique<CRenderClient>(options);
        std::promise<bool> started;
        std::future<bool> answer = started.get_future();
        m_serving = std::thread([this, netNamespace, &started] {
            if (!netNamespace.empty()) {
                const int fd = open(netNamespace.c_str(), O_RDONLY | O_CLOEXEC);
                const bool entered = fd >= 0 && setns(fd, CLONE_NEWNET) == 0;
                if (fd >= 0)
                    close(fd);
                if (!entered) {
                    started.set_value(false);
                    return;
                }
            }
            std::string why;
            const bool ok = m_client->Start(why);
            started.set_value(ok);
            if (ok)
                m_client->Run(stop);
        });
        return answer.get();
    }
    // A server connects as a job does and asks for the source the client holds: true when both
    // connections and their handshakes succeed and 'GODI' is answered, none of it waiting on the
    // clock (a watchdog gives up after ten seconds of real time). server stays connected.
    static bool Served(CClient& server, uint32_t address = Loopback(2))
    {
        server.SetAddress(address);
        const SWatchdog watchdog;
        try {
            if (!server.Connect(&watchdog.giveUp))
                return false;
            server.SendCommand(net::kGodi);
            std::vector<uint8_t> held(16, 0xFF);
            server.CommandSocket().ReadBlock(held.data(), 16);
            return held == std::vector<uint8_t>(16, 0)
                && std::string(server.CommandSocket().HostName()) == "client2";
        } catch (const std::exception&) {
            return false;
        }
    }
    static bool Served(uint32_t address = Loopback(2))
    {
        CClient server;
        return Served(server, address);
    }
    // What the client told in its messages file so far.
    std::string Told() const { return ScratchFolder::Read(folder / "told.txt"); }
    void TellToFile()
    {
        m_told = std::fopen((folder / "told.txt").c_str(), "w");
        ASSERT_NE(m_told, nullptr);
        options.messages = m_told;
    }

private:
    std::unique_ptr<CRenderClient> m_client;
    std::thread m_serving;
    FILE* m_told = nullptr;
};

} // namespace

// Port scans and servers that gave up connect and close at once; idle connections stay and say
// nothing. Neither keeps a server out: it is served at once after a hundred of each, while idle ones
// still wait, and again after an idle minute, by when the client has closed them.
TEST_F(RenderClientService, StrayAndIdleConnectionsNeverKeepAServerOut)
{
    T55_ENTER_NET_NAMESPACE();
    ASSERT_TRUE(StartClient());
    const CNetConfig& config = CNetConfig::Current();
    for (int i = 0; i < 100; ++i)
        for (const uint16_t port : {config.commandPort, config.notificationPort})
            if (const int fd = Connection(port); fd >= 0)
                close(fd);
    EXPECT_TRUE(Served());
    std::vector<int> idle;
    for (size_t i = 0; i < CRenderClient::kWaitingAtMost + 10; ++i)
        for (const uint16_t port : {config.commandPort, config.notificationPort})
            idle.push_back(Connection(port));
    EXPECT_EQ(std::count(idle.begin(), idle.end(), -1), 0);
    EXPECT_TRUE(Served());
    gTestNow += 60000;
    EXPECT_TRUE(Eventually([&] {
        return std::all_of(idle.begin(), idle.end(), [](int fd) { return fd < 0 || ClosedByPeer(fd); });
    }));
    EXPECT_TRUE(Served());
    for (const int fd : idle)
        if (fd >= 0)
            close(fd);
}

// A server that stops sending commands frees the client once the idle time has passed, whether it is
// still there (its connections are closed) or has vanished from the network (its link cut, so that
// nothing the client sends reaches it): the next server is served.
TEST_F(RenderClientService, AServerThatGoesQuietOrVanishesFreesTheClientAfterTheIdleTime)
{
    CBridgedNamespaces network;
    T55_ENTER_BRIDGED_NAMESPACES(network, 1);
    TellToFile();
    const uint32_t address = CBridgedNamespaces::ClientAddress(0);
    ASSERT_TRUE(StartClient(network.ClientPath(0), address));
    const std::string ended = "no command from the server for 20 seconds: the session ends";
    for (const bool vanished : {false, true}) {
        SCOPED_TRACE(vanished ? "vanished" : "quiet");
        const size_t before = Occurrences(Told(), ended);
        CClient server;
        ASSERT_TRUE(Served(server, address));
        std::string why;
        if (vanished) {
            ASSERT_TRUE(network.SetClientLink(0, false, why)) << why;
        }
        gTestNow += (options.idleSeconds + 1) * 1000;
        ASSERT_TRUE(Eventually([&] { return Occurrences(Told(), ended) > before; })) << Told();
        if (vanished) {
            ASSERT_TRUE(network.SetClientLink(0, true, why)) << why;
        } else {
            EXPECT_TRUE(Eventually([&] { return !server.CommandSocket().IsAlive(); }));
        }
        EXPECT_TRUE(Served(address));
    }
}

// A server that vanishes while the client works on a step is found by TCP keep-alive within about the
// idle time, whatever the program's clock says: the session ends, its step stops, and the next server
// is served.
TEST_F(RenderClientService, AServerVanishingDuringAStepIsFoundByKeepAlive)
{
    CBridgedNamespaces network;
    T55_ENTER_BRIDGED_NAMESPACES(network, 1);
    TellToFile();
    options.idleSeconds = 2;
    options.holdFirstStep = true;
    const uint32_t address = CBridgedNamespaces::ClientAddress(0);
    ASSERT_TRUE(StartClient(network.ClientPath(0), address));
    CClient server;
    ASSERT_TRUE(Served(server, address));
    const std::string scene = ScratchFolder::Read(DefaultScene());
    ASSERT_FALSE(scene.empty());
    {
        const SWatchdog watchdog;
        server.NotificationSocket().SetStopFlag(&watchdog.giveUp);
        server.CommandSocket().SetStopFlag(&watchdog.giveUp);
        server.SendCommand(net::kSoda);
        const std::vector<uint8_t> id(16, 9);
        server.CommandSocket().SendBlock(id.data(), 16);
        server.CommandSocket().WriteU32(uint32_t(scene.size()));
        server.CommandSocket().SendBlock(scene.data(), uint32_t(scene.size()));
        server.SendCommand(net::kSstd);
        uint8_t step[CNarStepData::kBytes];
        CNarStepData {0, 0, 0, 16, 8, 0, 1}.StoreWire(step);
        server.CommandSocket().WriteU32(sizeof step);
        server.CommandSocket().SendBlock(step, sizeof step);
        // The step waits after its first band, half of its rows, told as progress.
        for (uint32_t told = 0; told != 50;) {
            ASSERT_EQ(server.NotificationSocket().ReadU32(), net::kStpg);
            ASSERT_EQ(server.NotificationSocket().ReadU32(), net::kProtocol);
            told = server.NotificationSocket().ReadU32();
            std::vector<uint8_t> block;
            server.NotificationSocket().ReadBlock(block, server.NotificationSocket().ReadU32());
        }
    }
    std::string why;
    ASSERT_TRUE(network.SetClientLink(0, false, why)) << why;
    EXPECT_TRUE(Eventually([&] {
        return Told().find("the server's connections are gone") != std::string::npos;
    })) << Told();
    ASSERT_TRUE(network.SetClientLink(0, true, why)) << why;
    EXPECT_TRUE(Served(address));
}
