// One render client as a job knows it: its notification connection (to its TCP port 28257, client to
// server) and command connection (to 28258, server to client, with replies), its state and
// availability, address and name. The stored record is 820 bytes, little-endian. State, availability,
// step and pending flag are atomic: a running job's threads read them during each other's passes.
#pragma once

#include "application/netrender/NetBlockReader.h"
#include "application/netrender/NetSocket.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

class CClient {
public:
    static constexpr size_t kRecordBytes = 820;
    static constexpr size_t kNameBytes = 256;

    // Connection states; availability uses them too, with 1 serving another server, 2 free, 4
    // unavailable for clients that are not connected.
    enum EState : int32_t {
        kWorking = 0,
        kServingOther = 1,
        kIdle = 2,
        kToConnect = 3,
        kUnreachable = 4,
        kDisabled = 5,
    };

    CClient() = default;
    // Copies carry the record, not the connections: a copy's sockets are closed and it reads nothing.
    CClient(const CClient& other);
    CClient& operator=(const CClient& other);
    // Moves take the connections along, with the message being read from them.
    CClient(CClient&& other) noexcept;
    CClient& operator=(CClient&& other) noexcept;
    ~CClient() = default;

    // Both connections with their handshakes; false (state 4, both closed) when either fails. Every
    // later wait of both connections also ends once *stop is set (CNetSocket::SetStopFlag).
    bool Connect(const std::atomic<bool>* stop = nullptr);
    // The command's header on the command connection; both connections must be alive.
    void SendCommand(uint32_t code);
    // The same without waiting: false, with nothing or part of it sent, when the header does not go
    // at once (the client is not taking its commands) or a connection is dead.
    [[nodiscard]] bool SendCommandNow(uint32_t code);
    // A notification's code from the notification connection. Another protocol number is answered
    // with 'BADC' and fails.
    uint32_t RecvCommand();
    // Closes both connections; state and availability become 3.
    void Disconnect();

    CNetSocket& NotificationSocket() { return m_notification; }
    CNetSocket& CommandSocket() { return m_command; }
    const CNetSocket& NotificationSocket() const { return m_notification; }
    const CNetSocket& CommandSocket() const { return m_command; }

    int32_t State() const { return m_state; }
    void SetState(int32_t state) { m_state = state; }
    int32_t Availability() const { return m_availability; }
    void SetAvailability(int32_t availability) { m_availability = availability; }
    uint32_t Address() const { return m_address; }
    void SetAddress(uint32_t address) { m_address = address; }
    const char* Name() const { return m_name; }
    // Cut to 255 characters.
    void SetName(const char* name);
    // The id of the step the client works on; 0 for none. Kept in memory only.
    uint32_t StepId() const { return m_stepId; }
    void SetStepId(uint32_t id) { m_stepId = id; }
    bool PendingReply() const { return m_pendingReply; }
    void SetPendingReply(bool pending) { m_pendingReply = pending; }
    // When, on the application's clock (milliseconds), the last command went to the client; when
    // its step was handed to it; when the job last heard from it (its step's hand-out counts). Kept
    // in memory only.
    uint32_t CommandSent() const { return m_commandSent; }
    uint32_t StepSince() const { return m_stepSince; }
    void SetStepSince(uint32_t now) { m_stepSince = now; }
    uint32_t Heard() const { return m_heard; }
    void SetHeard(uint32_t now) { m_heard = now; }
    // Split requests sent while it had no step, only to keep its session open, whose answers have
    // not been read: they come before the answer to any later request. Kept in memory only.
    uint32_t IdleRequests() const { return m_idleRequests; }
    void AddIdleRequest() { ++m_idleRequests; }
    // One answer to such a request taken; false when none was owed.
    bool TakeIdleAnswer();
    // The message a job's polling thread is reading from the client over its passes. Kept in memory
    // only.
    CNetBlockReader& Incoming() { return m_incoming; }
    const CNetBlockReader& Incoming() const { return m_incoming; }

private:
    void CopyRecord_(const CClient& other);

    CNetSocket m_notification;
    CNetSocket m_command;
    std::atomic<int32_t> m_state {kToConnect};
    std::atomic<int32_t> m_availability {kToConnect};
    uint32_t m_address = 0;
    char m_name[kNameBytes] = {};
    std::atomic<uint32_t> m_stepId {0};
    std::atomic<bool> m_pendingReply {false};
    std::atomic<uint32_t> m_commandSent {0};
    std::atomic<uint32_t> m_stepSince {0};
    std::atomic<uint32_t> m_heard {0};
    std::atomic<uint32_t> m_idleRequests {0};
    CNetBlockReader m_incoming;
};

// The 820-byte record: both socket images (handles as -1), state at 544, availability at 548, the
// address in network order at 552, the name at 556, the step reference at 812 as 0 and the pending
// flag at 816.
void StoreClientRecord(const CClient& client, uint8_t (&out)[CClient::kRecordBytes]);
// The name's last byte is forced to 0; the loaded client's sockets are closed and it has no step.
void LoadClientRecord(const uint8_t (&in)[CClient::kRecordBytes], CClient& client);
