/*
 * Keeps a job's record of one render client together with its two connections, and converts that
 * record to and from a fixed 820-byte image. Connect opens the pair, the two send methods write
 * headers on the command connection, RecvCommand reads from the notification connection, and
 * Disconnect closes both. Sending and receiving first check that both connections are alive.
 * Copied and loaded records have closed sockets, so they need Connect before a command can go out.
 */
#include "application/netrender/Client.h"

#include "application/netrender/NetConfig.h"
#include "application/netrender/NetErrors.h"
#include "application/netrender/NetProtocol.h"
#include "framework/foundation/Timer.h"

#include <cstring>
#include <utility>

CClient::CClient(const CClient& other)
{
    *this = other;
}

CClient& CClient::operator=(const CClient& other)
{
    if (this != &other) {
        m_notification.Close();
        m_command.Close();
        m_incoming.Reset();
        CopyRecord_(other);
    }
    return *this;
}

CClient::CClient(CClient&& other) noexcept
{
    *this = std::move(other);
}

CClient& CClient::operator=(CClient&& other) noexcept
{
    if (this != &other) {
        m_notification = std::move(other.m_notification);
        m_command = std::move(other.m_command);
        m_incoming = std::move(other.m_incoming);
        // The source keeps its record values but has given up its connections, so a half-read
        // message left in it could not be continued.
        other.m_incoming.Reset();
        CopyRecord_(other);
    }
    return *this;
}

// The atomics are loaded one after another, so a copy taken while another thread writes can mix
// older and newer values. Sockets and m_incoming are left to the callers.
void CClient::CopyRecord_(const CClient& other)
{
    m_state = other.m_state.load();
    m_availability = other.m_availability.load();
    m_address = other.m_address;
    std::memcpy(m_name, other.m_name, sizeof m_name);
    m_stepId = other.m_stepId.load();
    m_pendingReply = other.m_pendingReply.load();
    m_commandSent = other.m_commandSent.load();
    m_stepSince = other.m_stepSince.load();
    m_heard = other.m_heard.load();
    m_idleRequests = other.m_idleRequests.load();
}

bool CClient::Connect(const std::atomic<bool>* stop)
{
    m_incoming.Reset();
    // Answers still owed belonged to the former connection; left counted, they would make
    // TakeIdleAnswer claim real answers of the new one.
    m_idleRequests = 0;
    m_notification.SetStopFlag(stop);
    m_command.SetStopFlag(stop);
    const CNetConfig& config = CNetConfig::Current();
    // The command port is tried only once the notification connection is alive. Success leaves
    // m_state as it was; the caller has to set it.
    if (m_notification.Connect(m_address, config.notificationPort) && m_notification.IsAlive()
        && m_command.Connect(m_address, config.commandPort) && m_command.IsAlive())
        return true;
    m_notification.Close();
    m_command.Close();
    m_state = kUnreachable;
    return false;
}

void CClient::SendCommand(uint32_t code)
{
    if (!m_notification.IsAlive() || !m_command.IsAlive())
        throw netsocket_runtime_error("CClient::SendCommand failed");
    // The command's time is when it went: the peer may answer it, and the clock move on, before this
    // thread looks at the clock again.
    const uint32_t sent = CTimer::MilliSeconds();
    m_command.WriteU32(code);
    m_command.WriteU32(net::kProtocol);
    m_commandSent = sent;
}

bool CClient::SendCommandNow(uint32_t code)
{
    if (!m_notification.IsAlive() || !m_command.IsAlive())
        return false;
    uint8_t header[8];
    net::PutBigEndian32(header, code);
    net::PutBigEndian32(header + 4, net::kProtocol);
    const uint32_t sent = CTimer::MilliSeconds();
    // After false, part of the header may already be in the stream, so repeating it on this
    // connection would misalign what the client reads.
    if (!m_command.WriteNow(header, sizeof header))
        return false;
    m_commandSent = sent;
    return true;
}

bool CClient::TakeIdleAnswer()
{
    // Only the job's polling thread counts them.
    if (m_idleRequests == 0)
        return false;
    // The test and the decrement are separate atomic steps: two threads taking at a count of 1
    // could both pass and wrap it to 4294967295.
    --m_idleRequests;
    return true;
}

uint32_t CClient::RecvCommand()
{
    if (!m_notification.IsAlive() || !m_command.IsAlive())
        throw netsocket_runtime_error("CClient::RecvCommand failed");
    const uint32_t code = m_notification.ReadU32();
    if (m_notification.ReadU32() != net::kProtocol) {
        m_notification.WriteU32(net::kBadc);
        throw netsocket_runtime_error("CNetJobDispatcher::RecvCommand failed");
    }
    return code;
}

void CClient::Disconnect()
{
    if (!m_command.IsAlive())
        throw netsocket_runtime_error("CClient::Disconnect failed");
    m_notification.Close();
    m_command.Close();
    m_state = kToConnect;
    m_availability = kToConnect;
}

void CClient::SetName(const char* name)
{
    // Clearing all 256 bytes ends a cut name with 0 and keeps remains of a longer old name out of
    // the stored record.
    std::memset(m_name, 0, sizeof m_name);
    if (name != nullptr)
        std::strncpy(m_name, name, sizeof m_name - 1);
}

void StoreClientRecord(const CClient& client, uint8_t (&out)[CClient::kRecordBytes])
{
    // Bytes that no field writes, such as 817 to 819, are stored as 0 this way.
    std::memset(out, 0, sizeof out);
    client.NotificationSocket().Store(out);
    client.CommandSocket().Store(out + CNetSocket::kImageBytes);
    net::PutLittleEndian32(out + 544, uint32_t(client.State()));
    net::PutLittleEndian32(out + 548, uint32_t(client.Availability()));
    const uint32_t address = client.Address();
    std::memcpy(out + 552, &address, 4);
    std::memcpy(out + 556, client.Name(), CClient::kNameBytes);
    out[556 + CClient::kNameBytes - 1] = 0;
    out[816] = client.PendingReply() ? 1 : 0;
}

void LoadClientRecord(const uint8_t (&in)[CClient::kRecordBytes], CClient& client)
{
    // Resets what the record does not carry, such as the step id, the times and the idle count.
    client = CClient();
    client.NotificationSocket().Load(in);
    client.CommandSocket().Load(in + CNetSocket::kImageBytes);
    client.SetState(int32_t(net::GetLittleEndian32(in + 544)));
    client.SetAvailability(int32_t(net::GetLittleEndian32(in + 548)));
    uint32_t address = 0;
    std::memcpy(&address, in + 552, 4);
    client.SetAddress(address);
    char name[CClient::kNameBytes];
    std::memcpy(name, in + 556, sizeof name);
    name[sizeof name - 1] = '\0';
    client.SetName(name);
    client.SetPendingReply(in[816] != 0);
}
