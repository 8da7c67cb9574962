#include "tools/renderclient/RenderClient.h"

#include "application/netrender/Client.h"
#include "application/netrender/NetConfig.h"
#include "application/netrender/NetProtocol.h"
#include "tests/support/NetNamespace.h"
#include "tests/tools/renderclient/RenderClientFixture.h"

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <exception>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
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
        RenderClientTest::TearDown();
    }

    bool StartClient()
    {
        options.address = Loopback(2);
        options.name = "client2";
        m_client = std::make_unique<CRenderClient>(options);
        std::string why;
        if (!m_client->Start(why))
            return false;
        m_serving = std::thread([this] { m_client->Run(stop); });
        return true;
    }
    // A server connects as a job does and asks for the source the client holds: true when both
    // connections and their handshakes succeed and 'GODI' is answered, none of it waiting on the
    // clock (a watchdog gives up after ten seconds of real time).
    static bool Served()
    {
        CClient server;
        server.SetAddress(Loopback(2));
        std::atomic<bool> giveUp {false};
        std::atomic<bool> done {false};
        std::thread watchdog([&] {
            for (int i = 0; i < 10000 && !done; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            giveUp = true;
        });
        bool served = false;
        try {
            if (server.Connect(&giveUp)) {
                server.SendCommand(net::kGodi);
                std::vector<uint8_t> held(16, 0xFF);
                server.CommandSocket().ReadBlock(held.data(), 16);
                served = held == std::vector<uint8_t>(16, 0)
                    && std::string(server.CommandSocket().HostName()) == "client2";
            }
        } catch (const std::exception&) {
        }
        done = true;
        watchdog.join();
        return served;
    }

private:
    std::unique_ptr<CRenderClient> m_client;
    std::thread m_serving;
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
