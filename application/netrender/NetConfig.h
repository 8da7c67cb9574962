// Where network rendering listens and sends: the three fixed ports, the discovery broadcast address
// and the address the server's sockets bind (every local address by default). Tests replace them.
// Addresses are IPv4 in network byte order, as they travel in records and on the wire.
#pragma once

#include <cstdint>

class CNetConfig {
public:
    // TCP port of a client's notification connection.
    static constexpr uint16_t kNotificationPort = 28257;
    // TCP port of a client's command connection, and the UDP port of discovery.
    static constexpr uint16_t kCommandPort = 28258;
    // UDP port of the announcements of clients that just started.
    static constexpr uint16_t kAnnouncementPort = 28259;

    uint16_t notificationPort = kNotificationPort;
    uint16_t commandPort = kCommandPort;
    uint16_t announcementPort = kAnnouncementPort;
    // 255.255.255.255.
    uint32_t broadcastAddress = 0xFFFFFFFFu;
    // INADDR_ANY.
    uint32_t bindAddress = 0;
    // Where a job looks for "enable.log" and writes its log: the current folder.
    const char* logFolder = ".";

    static const CNetConfig& Current();
    // For tests; the defaults come back with Restore.
    static void Set(const CNetConfig& config);
    static void Restore();
};
