#include "platform/HandOver.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <gtest/gtest.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

// A fresh $XDG_RUNTIME_DIR for one test.
class HandOverTest : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/t55runXXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_runtime = pattern;
        const char* previous = std::getenv("XDG_RUNTIME_DIR");
        m_hadPrevious = previous != nullptr;
        if (previous)
            m_previous = previous;
        ::setenv("XDG_RUNTIME_DIR", m_runtime.c_str(), 1);
    }
    void TearDown() override
    {
        if (m_hadPrevious)
            ::setenv("XDG_RUNTIME_DIR", m_previous.c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
        std::filesystem::remove_all(m_runtime);
    }

    std::string SocketPath()
    {
        std::string path;
        EXPECT_EQ(px::HandOverSocketPath("Telmo 5.5", path), 0);
        return path;
    }

    // Receives on server until a text came or a second passed.
    static int ReceiveWithin(CHandOverServer& server, std::string& text)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        int r = EAGAIN;
        while (r == EAGAIN && std::chrono::steady_clock::now() < end) {
            r = server.Receive(text);
            if (r == EAGAIN)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return r;
    }

    // A raw peer that sends bytes and closes.
    static void SendRaw(const std::string& path, const std::string& bytes)
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size()));
        ::shutdown(fd, SHUT_WR);
        char reply = 0;
        ::recv(fd, &reply, 1, 0);
        ::close(fd);
    }

    std::string m_runtime;
    std::string m_previous;
    bool m_hadPrevious = false;
};

TEST_F(HandOverTest, SocketFolderIsPrivateToTheUser)
{
    const std::string path = SocketPath();
    EXPECT_EQ(path, m_runtime + "/Telmo 5.5/handover");
    struct stat st { };
    ASSERT_EQ(::lstat((m_runtime + "/Telmo 5.5").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    std::string out;
    ASSERT_EQ(::chmod((m_runtime + "/Telmo 5.5").c_str(), 0755), 0);
    EXPECT_EQ(px::HandOverSocketPath("Telmo 5.5", out), EPERM);
    ASSERT_EQ(::symlink("/tmp", (m_runtime + "/Linked").c_str()), 0);
    EXPECT_EQ(px::HandOverSocketPath("Linked", out), EPERM);
    EXPECT_EQ(px::HandOverSocketPath("a/b", out), ENOENT);
    ::unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(px::HandOverSocketPath("Telmo 5.5", out), ENOENT);
    EXPECT_TRUE(out.empty());
}

TEST_F(HandOverTest, SecondCopyHandsItsTextToTheFirst)
{
    const std::string path = SocketPath();
    CHandOverServer first;
    bool handedOver = true;
    ASSERT_EQ(first.HandOverOrListen(path, "", handedOver), 0);
    EXPECT_FALSE(handedOver);
    ASSERT_TRUE(first.IsListening());
    std::string text;
    EXPECT_EQ(first.Receive(text), EAGAIN);

    for (const std::string& sent : {std::string("/scenes/a b.qv5 /scenes/c.qv5"), std::string()}) {
        auto second = std::async(std::launch::async, [&] {
            CHandOverServer other;
            bool done = false;
            const int r = other.HandOverOrListen(path, sent, done);
            return r == 0 && done && !other.IsListening();
        });
        EXPECT_EQ(ReceiveWithin(first, text), 0);
        EXPECT_EQ(text, sent);
        EXPECT_TRUE(second.get()) << sent;
    }
}

TEST_F(HandOverTest, SocketOfACopyThatDiedIsReplaced)
{
    const std::string path = SocketPath();
    // A bound socket whose process is gone: the file stays, nobody listens.
    const int dead = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    ASSERT_EQ(::bind(dead, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(dead);
    EXPECT_EQ(px::HandOverText(path, "x"), ECONNREFUSED);

    CHandOverServer server;
    bool handedOver = true;
    ASSERT_EQ(server.HandOverOrListen(path, "x", handedOver), 0);
    EXPECT_FALSE(handedOver);
    EXPECT_TRUE(server.IsListening());
    {
        CHandOverServer gone;
        ASSERT_EQ(gone.HandOverOrListen(m_runtime + "/Telmo 5.5/other", "", handedOver), 0);
    }
    // Only a listener's own socket is removed when it goes.
    EXPECT_FALSE(std::filesystem::exists(m_runtime + "/Telmo 5.5/other"));
    EXPECT_TRUE(std::filesystem::exists(path));
}

TEST_F(HandOverTest, DamagedTextsAreDroppedAndTheNextOneIsTaken)
{
    const std::string path = SocketPath();
    CHandOverServer server;
    bool handedOver = true;
    ASSERT_EQ(server.HandOverOrListen(path, "", handedOver), 0);
    const struct {
        std::string bytes;
        int result;
    } cases[] = {
        {std::string("\x00\x01\x00\x01", 4), EMSGSIZE},
        {std::string("\x00\x00\x00\x03"
                     "abc",
             7),
            EPROTO},
        {std::string("\x00\x00\x00\x09"
                     "abc",
             7),
            EPROTO},
        {std::string("\x00\x00", 2), EPROTO},
    };
    for (const auto& c : cases) {
        auto peer = std::async(std::launch::async, [&] { SendRaw(path, c.bytes); });
        std::string text = "kept?";
        EXPECT_EQ(ReceiveWithin(server, text), c.result) << c.bytes.size();
        EXPECT_TRUE(text.empty());
        peer.get();
    }
    auto good = std::async(std::launch::async, [&] { return px::HandOverText(path, "/a.qv5"); });
    std::string text;
    EXPECT_EQ(ReceiveWithin(server, text), 0);
    EXPECT_EQ(text, "/a.qv5");
    EXPECT_EQ(good.get(), 0);
}

TEST_F(HandOverTest, TooLongATextIsNotSent)
{
    const std::string path = SocketPath();
    EXPECT_EQ(px::HandOverText(path, std::string(CHandOverServer::kMaxText, 'a')), EMSGSIZE);
    EXPECT_EQ(px::HandOverText(path, "a"), ENOENT);
}

} // namespace
