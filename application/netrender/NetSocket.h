// One socket of network rendering, TCP or UDP, non-blocking. A connected TCP socket has run the
// handshake: both ends know each other's protocol number, compression flag (the AND of both) and host
// name. Transfers move exactly the bytes asked for and fail with netsocket_timeout_error after 20
// seconds on the application's clock without progress; every other failure is a
// netsocket_runtime_error. A socket given a stop flag also gives up a wait as soon as the flag is set,
// whatever the clock says. No lock: one thread uses a socket at a time.
#pragma once

#include "application/netrender/NetProtocol.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

class CNetSocket {
public:
    // The stored image of a socket in client records and the client list file.
    static constexpr size_t kImageBytes = 272;
    // Seconds without progress before a transfer fails.
    static constexpr uint32_t kTimeoutMilliSeconds = 20000;
    // Bytes per system call of a transfer.
    static constexpr uint32_t kPieceBytes = 64000;

    CNetSocket();
    CNetSocket(const CNetSocket&) = delete;
    CNetSocket& operator=(const CNetSocket&) = delete;
    // Takes the other's handle; the other is closed afterwards.
    CNetSocket(CNetSocket&& other) noexcept;
    CNetSocket& operator=(CNetSocket&& other) noexcept;
    ~CNetSocket();

    // A UDP (datagram set) or listening TCP socket on the port of the configured bind address, or of
    // the local address given (network order).
    void Bind(uint16_t port, bool datagram);
    void Bind(uint16_t port, bool datagram, uint32_t address);
    // Connects to the IPv4 address (network order) and runs the handshake. False, with the socket
    // closed, when the connection is refused or the peer presents another protocol number.
    bool Connect(uint32_t address, uint16_t port);
    // A waiting connection of this listening socket into into, with the handshake run; false when none
    // is waiting or the handshake fails (into is closed then).
    bool Accept(CNetSocket& into);
    void Close();
    bool IsOpen() const { return m_handle >= 0; }
    bool IsAlive() const;
    // Readable within 100 microseconds.
    bool HasData() const;

    void read_data(void* data, uint32_t count);
    void write_data(const void* data, uint32_t count);
    uint32_t ReadU32();
    void WriteU32(uint32_t value);
    // A data block of count bytes, packed in chunks when both ends can and count is at least 256.
    void SendBlock(const void* data, uint32_t count);
    // A data block of exactly count bytes, as the message announced.
    void ReadBlock(void* data, uint32_t count);

    // The whole 255-byte datagram to address at this socket's own port.
    bool SendDatagram(const net::SDatagram& datagram, uint32_t address);
    // The sender's address with the datagram, or 0 when nothing was waiting.
    uint32_t ReceiveDatagram(net::SDatagram& datagram);

    uint16_t Port() const { return m_port; }
    bool Compression() const { return m_compression != 0; }
    uint32_t PeerProtocol() const { return m_peerProtocol; }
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
    bool Handshake_();
    void Transfer_(void* data, uint32_t count, bool writing);
    bool Stopped_() const { return m_stop != nullptr && m_stop->load(); }

    uint16_t m_port = 0;
    uint32_t m_compression = 0;
    uint32_t m_peerProtocol = 0;
    char m_hostName[net::kHostNameBytes] = {};
    int m_handle = -1;
    const std::atomic<bool>* m_stop = nullptr;
};
