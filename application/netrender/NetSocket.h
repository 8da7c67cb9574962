// One socket of network rendering, TCP or UDP, non-blocking. A connected TCP socket has run the
// handshake: both ends know each other's protocol number, compression flag (the AND of both) and host
// name. Transfers move exactly the bytes asked for and fail with netsocket_timeout_error after 20
// seconds on the application's clock without progress, or once a transfer (a whole data block counts
// as one) has run 20 seconds without keeping up a minimum rate, so that a peer trickling bytes is
// given up like a silent one; every other failure is a netsocket_runtime_error. A socket given a stop
// flag also gives up a wait as soon as the flag is set, whatever the clock says. No lock: one thread
// uses a socket at a time.
#pragma once

#include "application/netrender/NetProtocol.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

class CNetSocket {
public:
    // The stored image of a socket in client records and the client list file.
    static constexpr size_t kImageBytes = 272;
    // Seconds without progress before a transfer fails.
    static constexpr uint32_t kTimeoutMilliSeconds = 20000;
    // Bytes per system call of a transfer.
    static constexpr uint32_t kPieceBytes = 64000;
    // The average a transfer or a data block must have kept up once it has run kTimeoutMilliSeconds.
    static constexpr uint32_t kMinimumBytesPerSecond = 64 * 1024;

    // How far a handshake carried on without waiting has come.
    enum class EHandshake { kDone, kWaiting, kFailed };

    CNetSocket();
    CNetSocket(const CNetSocket&) = delete;
    CNetSocket& operator=(const CNetSocket&) = delete;
    // Takes the other's handle; the other is closed afterwards.
    CNetSocket(CNetSocket&& other) noexcept;
    CNetSocket& operator=(CNetSocket&& other) noexcept;
    ~CNetSocket();

    // A UDP (datagram set) or listening TCP socket on the port of the configured bind address, or of
    // the local address given (network order). A listening socket's backlog is the system's largest,
    // so that a flood of connections waiting to be taken does not keep the next one out.
    void Bind(uint16_t port, bool datagram);
    void Bind(uint16_t port, bool datagram, uint32_t address);
    // Connects to the IPv4 address (network order) and runs the handshake. False, with the socket
    // closed, when the connection is refused or the peer presents another protocol number.
    bool Connect(uint32_t address, uint16_t port);
    // A waiting connection of this listening socket into into, with the handshake run; false when none
    // is waiting or the handshake fails (into is closed then).
    bool Accept(CNetSocket& into);
    // A waiting connection of this listening socket into into, its handshake begun without waiting
    // for the peer (ContinueHandshake carries it on); false when none is waiting.
    bool AcceptWaiting(CNetSocket& into);
    // Carries the handshake of a connection taken by AcceptWaiting as far as the peer's bytes allow,
    // never waiting. kFailed for a peer that closed, broke the connection or presented another
    // protocol number.
    EHandshake ContinueHandshake();
    // Two ends of one connection inside this process, each taken as having run the handshake with the
    // other (each end keeps its own compression flag and name); false when none can be made.
    static bool MakePair(CNetSocket& a, CNetSocket& b);
    void Close();
    bool IsOpen() const { return m_handle >= 0; }
    bool IsAlive() const;
    // Readable within 100 microseconds.
    bool HasData() const;

    void read_data(void* data, uint32_t count);
    void write_data(const void* data, uint32_t count);
    uint32_t ReadU32();
    void WriteU32(uint32_t value);
    // All of a few bytes sent without waiting; false when they do not all go at once (the peer is
    // not reading) or the connection is closed or broken.
    [[nodiscard]] bool WriteNow(const void* data, uint32_t count);
    // TCP keep-alive on this connection, and a bound on unacknowledged data, so that a peer that
    // vanished (a machine that lost power, a cable pulled) fails the connection within about that
    // many seconds, also while nothing is sent; false when the system refuses the options.
    bool SetKeepAlive(uint32_t seconds);
    // A data block of count bytes, packed in chunks when both ends can and count is at least 256.
    void SendBlock(const void* data, uint32_t count);
    // A data block of exactly count bytes, as the message announced.
    void ReadBlock(void* data, uint32_t count);
    // The same into out, which grows as the bytes arrive rather than by count at once.
    void ReadBlock(std::vector<uint8_t>& out, uint32_t count);
    // Up to count bytes of those that have arrived, never waiting: how many were read, 0 when none
    // are there. A closed or broken connection fails.
    uint32_t ReadAvailable(void* data, uint32_t count);

    // The whole 255-byte datagram to address at this socket's own port.
    bool SendDatagram(const net::SDatagram& datagram, uint32_t address);
    // The sender's address with the datagram, or 0 when nothing was waiting.
    uint32_t ReceiveDatagram(net::SDatagram& datagram);

    uint16_t Port() const { return m_port; }
    bool Compression() const { return m_compression != 0; }
    uint32_t PeerProtocol() const { return m_peerProtocol; }
    // The connected peer's IPv4 address (network order); 0 when there is none.
    uint32_t PeerAddress() const;
    // This side's name before the handshake, the peer's after it.
    const char* HostName() const { return m_hostName; }
    // The name this side presents in the next handshake; the machine's own name when empty.
    void SetHostName(const char* name);
    // Once *stop is set, a connection attempt that waits fails and a transfer that waits throws
    // netsocket_runtime_error; null (the default) waits for the clock only. Moves with the handle.
    void SetStopFlag(const std::atomic<bool>* stop) { m_stop = stop; }

    // The stored image: port, compression flag, peer protocol, host name (little-endian words) and
    // the handle, always stored as -1. Load keeps this socket's own handle.
    void Store(uint8_t* out) const;
    void Load(const uint8_t* in);

private:
    // The clock and the bytes moved since a transfer, or the data block it is part of, began.
    struct SPace {
        uint32_t start = 0;
        uint64_t moved = 0;
    };

    // Points the socket's transfers at the pace of one data block while it lives.
    struct SBlockScope {
        SBlockScope(CNetSocket& socket, SPace& pace)
            : m_socket(socket)
        {
            m_socket.m_block = &pace;
        }
        ~SBlockScope() { m_socket.m_block = nullptr; }
        SBlockScope(const SBlockScope&) = delete;
        SBlockScope& operator=(const SBlockScope&) = delete;
        CNetSocket& m_socket;
    };

    // fd becomes this socket's connection, unlistened and sending at once; with handshake, false and
    // closed when the peer's protocol does not answer.
    [[nodiscard]] bool Adopt_(int fd, bool handshake);
    bool Handshake_();
    // The name this end sends in the handshake: the one set, else the machine's; own starts zeroed.
    void OwnHostName_(char (&own)[net::kHostNameBytes]) const;
    // Sends all of a few bytes without waiting; false when they do not all go at once.
    bool SendNow_(const void* data, uint32_t count);
    void Transfer_(void* data, uint32_t count, bool writing);
    // The compressed form of a block of count bytes, into into or appended to grown.
    void ReadPacked_(uint32_t type, uint8_t* into, std::vector<uint8_t>* grown, uint32_t count);
    bool Stopped_() const { return m_stop != nullptr && m_stop->load(); }

    uint16_t m_port = 0;
    uint32_t m_compression = 0;
    uint32_t m_peerProtocol = 0;
    char m_hostName[net::kHostNameBytes] = {};
    int m_handle = -1;
    const std::atomic<bool>* m_stop = nullptr;
    // The pace of the data block being moved; null between blocks.
    SPace* m_block = nullptr;
    // A handshake carried on without waiting: the peer's number, flag and name as they arrive.
    uint8_t m_peerHandshake[8 + net::kHostNameBytes] = {};
    uint32_t m_peerHandshakeBytes = 0;
};
