// Where network rendering listens and sends: the three fixed ports, the discovery broadcast address
// and the address the server's sockets bind (every local address by default), and how long a job
// waits for a silent client. Tests replace them.
// Addresses are IPv4 in network byte order, as they travel in records and on the wire.
#pragma once

#include <cstdint>
#include <string>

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
    // A client working on a step that sends nothing for this long, or leaves a split request
    // unanswered as long, loses its step to another client and is dropped: the larger of the floor
    // (seconds) and the multiple of the median time the job's steps took so far, from hand-out to
    // result. A step whose band takes long still reports progress, so the floor is reached only by a
    // client that has stopped.
    uint32_t silenceFloorSeconds = 60;
    uint32_t silenceStepMultiple = 4;
    // The folder of the network state: the job index and its backup, the client list, the job
    // folders under "Temp", the log trigger "enable.log" and the logs. Null for "netrender/" of the
    // per-user store.
    const char* stateFolder = nullptr;

    static const CNetConfig& Current();
    // For tests; the defaults come back with Restore.
    static void Set(const CNetConfig& config);
    static void Restore();

    // The state folder's path, created with mode 0700 when missing; empty when it cannot be had.
    static std::string StateFolder();
    // The path of a name in the state folder; empty when there is no state folder.
    static std::string StatePath(const char* name);
};
