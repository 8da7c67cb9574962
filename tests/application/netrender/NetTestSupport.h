// What the network tests share: networking started for the test, addresses on the loopback, a clock
// that moves a little every time it is read, and a connected pair of sockets made in this process.
#pragma once

#include "application/netrender/NetConfig.h"
#include "application/netrender/NetHost.h"
#include "application/netrender/NetSocket.h"
#include "framework/foundation/Timer.h"
#include "tests/framework/foundation/ScratchFolder.h"

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <gtest/gtest.h>
#include <string>
#include <thread>

inline uint32_t Loopback(int last)
{
    return htonl(0x7F000000u | uint32_t(last));
}

// Every reading of the clock moves it on by a second: a 20-second wait passes after 20 readings.
inline uint32_t RacingClock()
{
    static std::atomic<uint32_t> now {1000};
    return now += 1000;
}

// A clock the test moves: every reading adds the step (0 keeps it still) in milliseconds.
inline std::atomic<uint32_t> gTestNow {1000000};
inline std::atomic<uint32_t> gTestStep {0};
inline uint32_t TestClock()
{
    return gTestNow += gTestStep;
}

// The error text of a call, or "" when it does not fail.
template<typename Call> std::string FailureOf(Call call)
{
    try {
        call();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

// Waits, in real time but never longer than a minute, until the condition holds.
template<typename Condition> bool Eventually(Condition condition)
{
    for (int i = 0; i < 60000; ++i) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return condition();
}

class NetTest : public testing::Test {
protected:
    void SetUp() override { NetStartup(); }
    void TearDown() override
    {
        CTimer::SetClock(nullptr);
        CNetConfig::Restore();
        NetCleanup();
    }

    // server connects to a listener on 127.0.0.2:port; accepted is the listener's side.
    static void ConnectPair(CNetSocket& server, CNetSocket& accepted, uint16_t port = 28300)
    {
        CNetSocket listener;
        listener.Bind(port, false, Loopback(2));
        bool taken = false;
        std::thread acceptor([&] {
            for (int i = 0; i < 2000 && !taken; ++i) {
                taken = listener.Accept(accepted);
                if (!taken)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        const bool connected = server.Connect(Loopback(2), port);
        acceptor.join();
        ASSERT_TRUE(connected);
        ASSERT_TRUE(taken);
    }
};

// Networking with a state folder of the test's own and the server's sockets on 127.0.0.1.
class NetStateTest : public NetTest {
protected:
    void SetUp() override
    {
        NetTest::SetUp();
        config.stateFolder = folder.Path().c_str();
        config.bindAddress = Loopback(1);
        CNetConfig::Set(config);
    }

    ScratchFolder folder;
    CNetConfig config;
};
