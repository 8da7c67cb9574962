#include "application/netrender/NetSocket.h"

#include "application/netrender/NetBlockCompressor.h"
#include "application/netrender/NetConfig.h"
#include "application/netrender/NetErrors.h"
#include "application/netrender/NetHost.h"
#include "framework/foundation/Timer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Longest real wait of one pass of a transfer, so that a replaced clock is read again soon.
constexpr int kPassMilliSeconds = 10;

bool MakeNonBlocking(int fd)
{
    const int flags = fcntl(fd, F_GETFL, 0);
    return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

// Messages are written a word at a time: each goes out at once instead of waiting for the peer's
// delayed acknowledgement.
void NoDelay(int fd)
{
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

sockaddr_in Address(uint32_t address, uint16_t port)
{
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = address;
    a.sin_port = htons(port);
    return a;
}

[[noreturn]] void Broken()
{
    throw netsocket_runtime_error("CNetSocket::ReadBlock : broken block");
}

} // namespace

CNetSocket::CNetSocket()
    : m_compression(BlockCompressor() != nullptr ? 1 : 0)
{
}

CNetSocket::CNetSocket(CNetSocket&& other) noexcept
{
    *this = std::move(other);
}

CNetSocket& CNetSocket::operator=(CNetSocket&& other) noexcept
{
    if (this != &other) {
        Close();
        m_port = other.m_port;
        m_compression = other.m_compression;
        m_peerProtocol = other.m_peerProtocol;
        std::memcpy(m_hostName, other.m_hostName, sizeof m_hostName);
        m_handle = other.m_handle;
        m_stop = other.m_stop;
        std::memcpy(m_peerHandshake, other.m_peerHandshake, sizeof m_peerHandshake);
        m_peerHandshakeBytes = other.m_peerHandshakeBytes;
        // A block's pace belongs to the transfer going on, never to a socket moved.
        m_block = nullptr;
        other.m_handle = -1;
    }
    return *this;
}

CNetSocket::~CNetSocket()
{
    Close();
}

void CNetSocket::Bind(uint16_t port, bool datagram)
{
    Bind(port, datagram, CNetConfig::Current().bindAddress);
}

void CNetSocket::Bind(uint16_t port, bool datagram, uint32_t address)
{
    const auto fail = [this] {
        Close();
        throw netsocket_runtime_error("Initialize failed");
    };
    if (IsOpen())
        fail();
    m_handle = socket(AF_INET, (datagram ? SOCK_DGRAM : SOCK_STREAM) | SOCK_CLOEXEC, 0);
    if (m_handle < 0)
        fail();
    const int on = 1;
    if (setsockopt(m_handle, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0)
        fail();
    if (datagram && setsockopt(m_handle, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0)
        fail();
    if (!MakeNonBlocking(m_handle))
        fail();
    const sockaddr_in local = Address(address, port);
    if (bind(m_handle, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0)
        fail();
    if (!datagram && listen(m_handle, SOMAXCONN) != 0)
        fail();
    m_port = port;
}

bool CNetSocket::Connect(uint32_t address, uint16_t port)
{
    if (IsOpen())
        throw netsocket_runtime_error("Initialize failed");
    m_handle = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_handle < 0)
        throw netsocket_runtime_error("Initialize failed");
    // A machine that does not answer is given up after the transfer limit on the application's clock,
    // instead of the system's minutes of retries, or at once when the stop flag is set.
    const sockaddr_in peer = Address(address, port);
    bool connected = connect(m_handle, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0;
    if (!connected && (errno == EINPROGRESS || errno == EINTR)) {
        const uint32_t start = CTimer::MilliSeconds();
        pollfd p {m_handle, POLLOUT, 0};
        int ready = 0;
        while ((ready = poll(&p, 1, kPassMilliSeconds)) == 0 || (ready < 0 && errno == EINTR))
            if (CTimer::MilliSeconds() - start > kTimeoutMilliSeconds || Stopped_())
                break;
        int error = 0;
        socklen_t size = sizeof error;
        connected = ready > 0 && getsockopt(m_handle, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
    }
    if (!connected) {
        Close();
        return false;
    }
    return Adopt_(m_handle, true);
}

bool CNetSocket::Adopt_(int fd, bool handshake)
{
    if (fd != m_handle) {
        Close();
        m_handle = fd;
    }
    m_port = 0;
    NoDelay(fd);
    if (handshake && !Handshake_()) {
        Close();
        return false;
    }
    return true;
}

bool CNetSocket::Accept(CNetSocket& into)
{
    if (!IsOpen())
        return false;
    const int fd = accept4(m_handle, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    return fd >= 0 && into.Adopt_(fd, true);
}

bool CNetSocket::AcceptWaiting(CNetSocket& into)
{
    if (!IsOpen())
        return false;
    const int fd = accept4(m_handle, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0)
        return false;
    static_cast<void>(into.Adopt_(fd, false));
    into.m_compression = BlockCompressor() != nullptr ? 1 : 0;
    into.m_peerProtocol = 0;
    into.m_peerHandshakeBytes = 0;
    uint8_t own[4];
    net::PutBigEndian32(own, net::kProtocol);
    if (!into.SendNow_(own, sizeof own))
        into.Close();
    return true;
}

void CNetSocket::OwnHostName_(char (&own)[net::kHostNameBytes]) const
{
    if (m_hostName[0] != '\0')
        std::memcpy(own, m_hostName, sizeof own - 1);
    else
        LocalHostName(own, sizeof own);
}

CNetSocket::EHandshake CNetSocket::ContinueHandshake()
{
    constexpr uint32_t kFlagEnd = 8;
    constexpr uint32_t kAll = sizeof m_peerHandshake;
    if (!IsOpen())
        return EHandshake::kFailed;
    const auto fail = [this] {
        Close();
        return EHandshake::kFailed;
    };
    while (m_peerHandshakeBytes < kAll) {
        // The peer's words are read one at a time, so that each of ours answers the one before it, in
        // the order of the waiting handshake.
        const uint32_t before = m_peerHandshakeBytes;
        const uint32_t end = before < 4 ? 4 : before < kFlagEnd ? kFlagEnd : kAll;
        const ssize_t got = recv(m_handle, m_peerHandshake + before, end - before, MSG_DONTWAIT);
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            return EHandshake::kWaiting;
        if (got <= 0)
            return fail();
        m_peerHandshakeBytes += uint32_t(got);
        if (m_peerHandshakeBytes == 4) {
            m_peerProtocol = net::GetBigEndian32(m_peerHandshake);
            uint8_t flag[4];
            net::PutBigEndian32(flag, m_compression);
            if (m_peerProtocol != net::kProtocol || !SendNow_(flag, sizeof flag))
                return fail();
        } else if (m_peerHandshakeBytes == kFlagEnd) {
            const uint32_t peerCompression = net::GetBigEndian32(m_peerHandshake + 4);
            m_compression = m_compression != 0 && peerCompression != 0 ? 1 : 0;
            char own[net::kHostNameBytes] = {};
            OwnHostName_(own);
            if (!SendNow_(own, sizeof own))
                return fail();
        } else if (m_peerHandshakeBytes == kAll) {
            std::memcpy(m_hostName, m_peerHandshake + kFlagEnd, sizeof m_hostName);
            m_hostName[sizeof m_hostName - 1] = '\0';
        }
    }
    return EHandshake::kDone;
}

bool CNetSocket::MakePair(CNetSocket& a, CNetSocket& b)
{
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds) != 0)
        return false;
    a.Close();
    b.Close();
    a.m_handle = fds[0];
    b.m_handle = fds[1];
    const uint32_t both = a.m_compression != 0 && b.m_compression != 0 ? 1 : 0;
    char name[net::kHostNameBytes];
    std::memcpy(name, a.m_hostName, sizeof name);
    std::memcpy(a.m_hostName, b.m_hostName, sizeof name);
    std::memcpy(b.m_hostName, name, sizeof name);
    for (CNetSocket* end : {&a, &b}) {
        end->m_port = 0;
        end->m_compression = both;
        end->m_peerProtocol = net::kProtocol;
        end->m_peerHandshakeBytes = sizeof end->m_peerHandshake;
    }
    return true;
}

uint32_t CNetSocket::PeerAddress() const
{
    sockaddr_in peer {};
    socklen_t size = sizeof peer;
    if (!IsOpen() || getpeername(m_handle, reinterpret_cast<sockaddr*>(&peer), &size) != 0
        || peer.sin_family != AF_INET)
        return 0;
    return peer.sin_addr.s_addr;
}

bool CNetSocket::SendNow_(const void* data, uint32_t count)
{
    return send(m_handle, data, count, MSG_NOSIGNAL | MSG_DONTWAIT) == ssize_t(count);
}

void CNetSocket::Close()
{
    if (m_handle >= 0)
        close(m_handle);
    m_handle = -1;
}

bool CNetSocket::IsAlive() const
{
    if (!IsOpen())
        return false;
    // A peer that closed its end (or reset it) leaves the connection dead even before a send fails.
    pollfd p {m_handle, POLLRDHUP, 0};
    if (poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0)
        return false;
    return send(m_handle, "", 0, MSG_NOSIGNAL | MSG_DONTWAIT) == 0 || errno == EAGAIN || errno == EWOULDBLOCK;
}

bool CNetSocket::HasData() const
{
    if (!IsOpen())
        return false;
    pollfd p {m_handle, POLLIN, 0};
    const timespec wait {0, 100000};
    return ppoll(&p, 1, &wait, nullptr) > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

void CNetSocket::Transfer_(void* data, uint32_t count, bool writing)
{
    const char* what = writing ? "CNetSocket::write_data" : "CNetSocket::read_data";
    if (!IsOpen())
        throw netsocket_runtime_error(
            std::string(what) + (writing ? " : send returned < 0" : " : recv returned < 0"));
    auto* bytes = static_cast<uint8_t*>(data);
    uint32_t done = 0;
    uint32_t last = CTimer::MilliSeconds();
    SPace own {last, 0};
    SPace& pace = m_block != nullptr ? *m_block : own;
    while (done < count) {
        const size_t piece = std::min<uint32_t>(count - done, kPieceBytes);
        const ssize_t moved = writing ? send(m_handle, bytes + done, piece, MSG_NOSIGNAL | MSG_DONTWAIT)
                                      : recv(m_handle, bytes + done, piece, MSG_DONTWAIT);
        if (moved > 0) {
            done += uint32_t(moved);
            pace.moved += uint64_t(moved);
            last = CTimer::MilliSeconds();
            continue;
        }
        if (moved < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            throw netsocket_runtime_error(
                std::string(what) + (writing ? " : send returned < 0" : " : recv returned < 0"));
        // The peer closed its end: nothing more will come.
        if (moved == 0 && !writing)
            throw netsocket_runtime_error(std::string(what) + " : connection closed");
        if (Stopped_())
            throw netsocket_runtime_error(std::string(what) + " : stopped");
        const uint32_t now = CTimer::MilliSeconds();
        const uint32_t waited = now - last;
        const uint32_t running = now - pace.start;
        const bool trickling = running > kTimeoutMilliSeconds
            && pace.moved < uint64_t(running) * kMinimumBytesPerSecond / 1000;
        if (waited > kTimeoutMilliSeconds || trickling)
            throw netsocket_timeout_error(std::string(what) + " timed out");
        const int wait = int(std::min<uint32_t>(kTimeoutMilliSeconds - waited, kPassMilliSeconds)) + 1;
        pollfd p {m_handle, short(writing ? POLLOUT : POLLIN), 0};
        if (moved == 0 || poll(&p, 1, wait) < 0)
            poll(nullptr, 0, wait);
    }
}

void CNetSocket::read_data(void* data, uint32_t count)
{
    Transfer_(data, count, false);
}

void CNetSocket::write_data(const void* data, uint32_t count)
{
    Transfer_(const_cast<void*>(data), count, true);
}

uint32_t CNetSocket::ReadAvailable(void* data, uint32_t count)
{
    if (!IsOpen())
        throw netsocket_runtime_error("CNetSocket::read_data : recv returned < 0");
    if (count == 0)
        return 0;
    const ssize_t got = recv(m_handle, data, count, MSG_DONTWAIT);
    if (got > 0)
        return uint32_t(got);
    if (got == 0)
        throw netsocket_runtime_error("CNetSocket::read_data : connection closed");
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
        return 0;
    throw netsocket_runtime_error("CNetSocket::read_data : recv returned < 0");
}

uint32_t CNetSocket::ReadU32()
{
    uint8_t b[4];
    read_data(b, 4);
    return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | uint32_t(b[3]);
}

void CNetSocket::WriteU32(uint32_t value)
{
    const uint8_t b[4] = {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)};
    write_data(b, 4);
}

bool CNetSocket::WriteNow(const void* data, uint32_t count)
{
    return IsOpen() && SendNow_(data, count);
}

bool CNetSocket::SetKeepAlive(uint32_t seconds)
{
    if (!IsOpen())
        return false;
    // Probes start after half the time without traffic and two unanswered ones a quarter apart end
    // the connection; data left unacknowledged for the whole time ends it as well (a probe is not
    // sent while data waits for its acknowledgement).
    const int on = 1;
    const int idle = int(std::max<uint32_t>(1, seconds / 2));
    const int interval = int(std::max<uint32_t>(1, seconds / 4));
    const int probes = 2;
    const unsigned timeout = unsigned(std::clamp<uint32_t>(seconds, 1, 1u << 20)) * 1000u;
    return setsockopt(m_handle, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on) == 0
        && setsockopt(m_handle, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle) == 0
        && setsockopt(m_handle, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval) == 0
        && setsockopt(m_handle, IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof probes) == 0
        && setsockopt(m_handle, IPPROTO_TCP, TCP_USER_TIMEOUT, &timeout, sizeof timeout) == 0;
}

void CNetSocket::SendBlock(const void* data, uint32_t count)
{
    SPace pace {CTimer::MilliSeconds(), 0};
    const SBlockScope block(*this, pace);
    CNetBlockCompressor* compressor = BlockCompressor();
    if (m_compression == 0 || compressor == nullptr || count < net::kCompressFrom) {
        WriteU32(0);
        write_data(data, count);
        return;
    }
    WriteU32(1);
    WriteU32(count);
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (uint32_t done = 0; done < count;) {
        const uint32_t piece = std::min(count - done, net::kChunkInput);
        uint8_t* packed = nullptr;
        uint32_t length = 0;
        if (compressor->Compress(bytes + done, piece, packed, length) != 0)
            throw netsocket_runtime_error("CNetSocket::SendBlock : compression failed");
        const std::unique_ptr<uint8_t[]> owned(packed);
        WriteU32(length);
        write_data(packed, length);
        done += piece;
    }
}

void CNetSocket::ReadBlock(void* data, uint32_t count)
{
    SPace pace {CTimer::MilliSeconds(), 0};
    const SBlockScope block(*this, pace);
    const uint32_t type = ReadU32();
    if (type == 0) {
        read_data(data, count);
        return;
    }
    ReadPacked_(type, static_cast<uint8_t*>(data), nullptr, count);
}

void CNetSocket::ReadBlock(std::vector<uint8_t>& out, uint32_t count)
{
    // Room for a piece at a time: a peer that announces more than it sends is given no more memory
    // than it has sent.
    constexpr uint32_t kGrowth = 1u << 20;
    out.clear();
    SPace pace {CTimer::MilliSeconds(), 0};
    const SBlockScope block(*this, pace);
    const uint32_t type = ReadU32();
    if (type != 0) {
        ReadPacked_(type, nullptr, &out, count);
        return;
    }
    while (out.size() < count) {
        const size_t at = out.size();
        const uint32_t piece = std::min<uint32_t>(count - uint32_t(at), kGrowth);
        out.resize(at + piece);
        read_data(out.data() + at, piece);
    }
}

void CNetSocket::ReadPacked_(uint32_t type, uint8_t* into, std::vector<uint8_t>* grown, uint32_t count)
{
    if (type != 1)
        throw netsocket_runtime_error("CNetSocket::read_data : unCompressType unsuported");
    CNetBlockCompressor* compressor = BlockCompressor();
    if (compressor == nullptr)
        throw netsocket_runtime_error("CNetSocket::read_data : piCompression == NULL");
    const uint32_t total = ReadU32();
    if (total != count)
        Broken();
    uint8_t chunk[net::kChunkMax];
    for (uint32_t got = 0; got < total;) {
        const uint32_t length = ReadU32();
        if (!ChunkLengthAccepted(length))
            Broken();
        read_data(chunk, length);
        uint32_t unpackedLength = 0;
        const std::unique_ptr<uint8_t[]> unpacked
            = UnpackBlockChunk(*compressor, chunk, length, total - got, unpackedLength);
        if (unpacked == nullptr)
            Broken();
        if (grown != nullptr)
            grown->insert(grown->end(), unpacked.get(), unpacked.get() + unpackedLength);
        else
            std::memcpy(into + got, unpacked.get(), unpackedLength);
        got += unpackedLength;
    }
}

bool CNetSocket::SendDatagram(const net::SDatagram& datagram, uint32_t address)
{
    if (!IsOpen())
        return false;
    uint8_t bytes[net::kDatagramBytes];
    datagram.Encode(bytes);
    const sockaddr_in peer = Address(address, m_port);
    return sendto(m_handle, bytes, sizeof bytes, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&peer),
               sizeof peer)
        == ssize_t(sizeof bytes);
}

uint32_t CNetSocket::ReceiveDatagram(net::SDatagram& datagram)
{
    if (!HasData())
        return 0;
    uint8_t bytes[net::kDatagramBytes] = {};
    sockaddr_in from {};
    socklen_t size = sizeof from;
    if (recvfrom(m_handle, bytes, sizeof bytes, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &size) < 0)
        return 0;
    datagram = net::SDatagram::Decode(bytes);
    return from.sin_addr.s_addr;
}

bool CNetSocket::Handshake_()
{
    WriteU32(net::kProtocol);
    m_peerProtocol = ReadU32();
    if (m_peerProtocol != net::kProtocol)
        return false;
    WriteU32(m_compression);
    const uint32_t peerCompression = ReadU32();
    m_compression = m_compression != 0 && peerCompression != 0 ? 1 : 0;
    char own[net::kHostNameBytes] = {};
    OwnHostName_(own);
    write_data(own, sizeof own);
    read_data(m_hostName, sizeof m_hostName);
    m_hostName[sizeof m_hostName - 1] = '\0';
    return true;
}

void CNetSocket::SetHostName(const char* name)
{
    std::memset(m_hostName, 0, sizeof m_hostName);
    if (name != nullptr)
        std::strncpy(m_hostName, name, sizeof m_hostName - 1);
}

void CNetSocket::Store(uint8_t* out) const
{
    std::memset(out, 0, kImageBytes);
    out[0] = uint8_t(m_port);
    out[1] = uint8_t(m_port >> 8);
    net::PutLittleEndian32(out + 4, m_compression);
    net::PutLittleEndian32(out + 8, m_peerProtocol);
    std::memcpy(out + 12, m_hostName, sizeof m_hostName);
    out[12 + sizeof m_hostName - 1] = 0;
    net::PutLittleEndian32(out + 268, 0xFFFFFFFFu);
}

void CNetSocket::Load(const uint8_t* in)
{
    m_port = uint16_t(in[0] | in[1] << 8);
    m_compression = net::GetLittleEndian32(in + 4) != 0 ? 1 : 0;
    m_peerProtocol = net::GetLittleEndian32(in + 8);
    std::memcpy(m_hostName, in + 12, sizeof m_hostName);
    m_hostName[sizeof m_hostName - 1] = '\0';
}
