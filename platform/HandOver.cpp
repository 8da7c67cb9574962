#include "platform/HandOver.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

// On the wire: a 32-bit big-endian length, then that many bytes (the text and its terminating zero;
// 0 for an empty command line). The listener answers one byte once it has the whole text.
namespace {

constexpr uint8_t kConfirm = 0x06;
constexpr const char* kSocketName = "handover";
constexpr const char* kLockName = "handover.lock";

using Clock = std::chrono::steady_clock;

int RemainingMs(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? int(left) : 0;
}

// Reads exactly size bytes before the deadline; ETIMEDOUT, EPROTO at an early end of stream.
int ReadAll(int fd, uint8_t* out, size_t size, Clock::time_point deadline)
{
    size_t got = 0;
    while (got < size) {
        pollfd p {fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, RemainingMs(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return errno;
        if (ready == 0)
            return ETIMEDOUT;
        const ssize_t n = ::recv(fd, out + got, size - got, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return EPROTO;
        got += size_t(n);
    }
    return 0;
}

int WriteAll(int fd, const uint8_t* data, size_t size)
{
    size_t sent = 0;
    while (sent < size) {
        const ssize_t n = ::send(fd, data + sent, size - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        sent += size_t(n);
    }
    return 0;
}

// The peer's process runs as this user.
int CheckPeer(int fd)
{
    ucred peer {};
    socklen_t size = sizeof peer;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
        return errno;
    return peer.uid == ::geteuid() ? 0 : EPERM;
}

int SocketAddress(const std::string& path, sockaddr_un& address)
{
    address = sockaddr_un {};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return ENAMETOOLONG;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return 0;
}

std::string FolderOfPath(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos || slash == 0 ? std::string("/") : path.substr(0, slash);
}

// A lock on the file beside the socket, held while a copy decides whether to hand over or listen.
class CDecisionLock {
public:
    explicit CDecisionLock(const std::string& socketPath)
    {
        const std::string path = FolderOfPath(socketPath) + "/" + kLockName;
        m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (m_fd < 0) {
            m_result = errno;
            return;
        }
        while (::flock(m_fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                m_result = errno;
                break;
            }
        }
    }
    ~CDecisionLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    CDecisionLock(const CDecisionLock&) = delete;
    CDecisionLock& operator=(const CDecisionLock&) = delete;

    int Result() const { return m_result; }

private:
    int m_fd = -1;
    int m_result = 0;
};

} // namespace

CHandOverServer::~CHandOverServer()
{
    Close_();
}

void CHandOverServer::Close_()
{
    if (m_fd < 0)
        return;
    ::close(m_fd);
    m_fd = -1;
    struct stat st { };
    if (::lstat(m_path.c_str(), &st) == 0 && uint64_t(st.st_dev) == m_device
        && uint64_t(st.st_ino) == m_inode)
        ::unlink(m_path.c_str());
}

int CHandOverServer::Listen_(const std::string& socketPath)
{
    sockaddr_un address;
    if (const int r = SocketAddress(socketPath, address); r != 0)
        return r;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return errno;
    const auto* at = reinterpret_cast<const sockaddr*>(&address);
    int r = ::bind(fd, at, sizeof address) == 0 ? 0 : errno;
    if (r == EADDRINUSE) {
        // The caller holds the decision lock and found nobody listening: the socket is a dead copy's.
        struct stat old { };
        if (::lstat(socketPath.c_str(), &old) == 0 && S_ISSOCK(old.st_mode))
            ::unlink(socketPath.c_str());
        r = ::bind(fd, at, sizeof address) == 0 ? 0 : errno;
    }
    struct stat st { };
    if (r == 0 && ::lstat(socketPath.c_str(), &st) != 0)
        r = errno;
    if (r == 0 && ::listen(fd, 16) != 0)
        r = errno;
    if (r != 0) {
        ::close(fd);
        return r;
    }
    m_fd = fd;
    m_path = socketPath;
    m_device = uint64_t(st.st_dev);
    m_inode = uint64_t(st.st_ino);
    return 0;
}

int CHandOverServer::HandOverOrListen(
    const std::string& socketPath, const std::string& text, bool& handedOver)
{
    handedOver = false;
    Close_();
    const CDecisionLock lock(socketPath);
    if (lock.Result() != 0)
        return lock.Result();
    const int sent = px::HandOverText(socketPath, text);
    if (sent == 0) {
        handedOver = true;
        return 0;
    }
    if (sent != ECONNREFUSED && sent != ENOENT)
        return sent;
    return Listen_(socketPath);
}

int CHandOverServer::Receive(std::string& text)
{
    text.clear();
    if (m_fd < 0)
        return EBADF;
    const int peer = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (peer < 0)
        return errno == EWOULDBLOCK ? EAGAIN : errno;
    int r = CheckPeer(peer);
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kReceiveTimeoutMs);
    uint8_t head[4] = {};
    if (r == 0)
        r = ReadAll(peer, head, sizeof head, deadline);
    const uint32_t length
        = uint32_t(head[0]) << 24 | uint32_t(head[1]) << 16 | uint32_t(head[2]) << 8 | head[3];
    if (r == 0 && length > kMaxText)
        r = EMSGSIZE;
    std::vector<uint8_t> bytes(r == 0 ? length : 0);
    if (r == 0 && length > 0)
        r = ReadAll(peer, bytes.data(), length, deadline);
    // A text ends at its terminating zero, which must be there.
    if (r == 0 && length > 0 && std::memchr(bytes.data(), 0, length) == nullptr)
        r = EPROTO;
    if (r == 0) {
        const uint8_t confirm = kConfirm;
        r = WriteAll(peer, &confirm, 1);
    }
    ::close(peer);
    if (r == 0 && length > 0)
        text.assign(reinterpret_cast<const char*>(bytes.data()));
    return r;
}

namespace px {

int HandOverSocketPath(const char* program, std::string& path)
{
    path.clear();
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || runtime[0] != '/' || !program || !*program || std::strchr(program, '/'))
        return ENOENT;
    std::string folder = runtime;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    folder += "/";
    folder += program;
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return errno;
    struct stat st { };
    if (::lstat(folder.c_str(), &st) != 0)
        return errno;
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0)
        return EPERM;
    const std::string socketPath = folder + "/" + kSocketName;
    if (socketPath.size() >= sizeof(sockaddr_un::sun_path))
        return ENAMETOOLONG;
    path = socketPath;
    return 0;
}

int HandOverText(const std::string& socketPath, const std::string& text)
{
    sockaddr_un address;
    if (const int r = SocketAddress(socketPath, address); r != 0)
        return r;
    if (text.size() + 1 > CHandOverServer::kMaxText)
        return EMSGSIZE;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return errno;
    int r = 0;
    while (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        if (errno != EINTR) {
            r = errno;
            break;
        }
    }
    if (r == 0)
        r = CheckPeer(fd);
    if (r == 0) {
        const uint32_t length = text.empty() ? 0 : uint32_t(text.size() + 1);
        std::vector<uint8_t> message {
            uint8_t(length >> 24), uint8_t(length >> 16), uint8_t(length >> 8), uint8_t(length)};
        if (length > 0)
            message.insert(message.end(), text.c_str(), text.c_str() + length);
        r = WriteAll(fd, message.data(), message.size());
    }
    if (r == 0) {
        uint8_t confirm = 0;
        r = ReadAll(
            fd, &confirm, 1, Clock::now() + std::chrono::milliseconds(CHandOverServer::kConfirmTimeoutMs));
        if (r == 0 && confirm != kConfirm)
            r = EPROTO;
    }
    ::close(fd);
    return r;
}

} // namespace px
