/*
 * Runs the client's service in one loop over three sockets. Start binds the notification, command
 * and datagram ports and broadcasts one announcement; Run then repeats a pass that answers
 * discovery datagrams and either serves the current session or, with none, tries to pair two
 * waiting connections into one. Accepting and handshaking are spread over many passes, with
 * unfinished connections kept in two waiting lists. m_session decides which branch a pass takes
 * and which state is told to askers. Start must succeed before Run, which reads the sockets bound
 * there.
 */
#include "tools/renderclient/RenderClient.h"

#include "application/netrender/NetConfig.h"
#include "application/netrender/NetErrors.h"
#include "application/netrender/NetHost.h"
#include "framework/foundation/Timer.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

constexpr uint32_t kServing = 1;
constexpr uint32_t kFree = 2;

} // namespace

CRenderClient::CRenderClient(SClientOptions options)
    : m_options(std::move(options))
{
}

CRenderClient::~CRenderClient() = default;

bool CRenderClient::Start(std::string& why)
{
    // The name is settled before anything is bound, since the announcement and every accepted
    // socket carry it. A configured name too long for the buffer is cut by snprintf to
    // kHostNameBytes - 1 characters.
    char name[net::kHostNameBytes] = {};
    if (m_options.name.empty())
        LocalHostName(name, sizeof name);
    else
        std::snprintf(name, sizeof name, "%s", m_options.name.c_str());
    m_hostName = name;
    const CNetConfig& config = CNetConfig::Current();
    try {
        m_notifyListen.Bind(config.notificationPort, false, m_options.address);
        m_commandListen.Bind(config.commandPort, false, m_options.address);
        m_datagrams.Bind(config.commandPort, true, m_options.address);
    } catch (const netsocket_runtime_error& error) {
        why = std::string("cannot listen on ") + AddressToText(m_options.address) + ": " + error.what();
        return false;
    }
    Announce_();
    return true;
}

// Best effort: without a socket it returns silently, and the results of bind and sendto are not
// looked at, so Start succeeds even when nothing was sent. A server can still find the client by
// asking.
void CRenderClient::Announce_()
{
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    const int on = 1;
    // The system refuses to send to a broadcast address without this option.
    setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    sockaddr_in local {};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = m_options.address;
    // Port 0 lets the system pick the port; the bind only fixes the address the datagram comes
    // from.
    bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local);
    net::SDatagram datagram;
    datagram.code = net::kIjst;
    datagram.value = kFree;
    datagram.SetText(m_hostName.c_str());
    uint8_t bytes[net::kDatagramBytes];
    datagram.Encode(bytes);
    sockaddr_in to {};
    to.sin_family = AF_INET;
    to.sin_port = htons(CNetConfig::Current().announcementPort);
    to.sin_addr.s_addr = CNetConfig::Current().broadcastAddress;
    sendto(fd, bytes, sizeof bytes, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    close(fd);
}

void CRenderClient::AnswerDatagrams_()
{
    // Drains the socket, so that all questions which arrived since the last pass are answered in
    // this one.
    for (;;) {
        net::SDatagram asked;
        const uint32_t from = m_datagrams.ReceiveDatagram(asked);
        if (from == 0)
            return;
        if (asked.protocol != net::kProtocol)
            continue;
        // The first two codes are answered whatever text they carry; kRuth only when it names this
        // host.
        const bool answer = asked.code == net::kWhos || asked.code == net::kGets
            || (asked.code == net::kRuth && m_hostName == asked.text);
        if (!answer)
            continue;
        net::SDatagram here;
        here.code = net::kImhr;
        here.value = m_session ? kServing : kFree;
        here.SetText(m_hostName.c_str());
        m_datagrams.SendDatagram(here, from);
    }
}

bool CRenderClient::Take_(CNetSocket& listener, std::vector<SWaiting>& waiting, const std::atomic<bool>& stop)
{
    bool taken = false;
    for (;;) {
        SWaiting next;
        // Name and stop flag are set before the accept, so they are in place before the socket
        // carries a connection.
        next.socket.SetHostName(m_hostName.c_str());
        next.socket.SetStopFlag(&stop);
        if (!listener.AcceptWaiting(next.socket))
            return taken;
        taken = true;
        next.since = CTimer::MilliSeconds();
        waiting.push_back(std::move(next));
        // New connections go to the back, so the front is the oldest; a 65th pushes out the first.
        if (waiting.size() > kWaitingAtMost)
            waiting.erase(waiting.begin());
    }
}

// Only closing counts as a change. A handshake that merely moves on does not, so Run sleeps a
// millisecond between two looks at it.
bool CRenderClient::Carry_(std::vector<SWaiting>& waiting)
{
    const uint32_t now = CTimer::MilliSeconds();
    bool closed = false;
    for (auto it = waiting.begin(); it != waiting.end();) {
        it->handshake = it->socket.ContinueHandshake();
        // The unsigned difference stays right when the clock wraps: since 0xFFFFFF00 and now 0x100
        // give 512.
        const bool gone = it->handshake == CNetSocket::EHandshake::kFailed
            || now - it->since > kWaitingMilliSeconds
            || (it->handshake == CNetSocket::EHandshake::kDone && !it->socket.IsAlive());
        if (gone) {
            it = waiting.erase(it);
            closed = true;
        } else {
            ++it;
        }
    }
    return closed;
}

bool CRenderClient::Pair_(const std::atomic<bool>& stop)
{
    bool changed = Take_(m_notifyListen, m_notifications, stop);
    // The call stands left of the || so that it runs even when changed is already true.
    changed = Take_(m_commandListen, m_commands, stop) || changed;
    changed = Carry_(m_notifications) || changed;
    changed = Carry_(m_commands) || changed;
    for (SWaiting& notification : m_notifications) {
        if (notification.handshake != CNetSocket::EHandshake::kDone)
            continue;
        for (SWaiting& command : m_commands) {
            if (command.handshake != CNetSocket::EHandshake::kDone
                || command.socket.PeerAddress() != notification.socket.PeerAddress()
                || std::strcmp(command.socket.HostName(), notification.socket.HostName()) != 0)
                continue;
            // Both sockets are moved into the session before the lists are cleared. The clearing
            // ends the references the loops hold, hence the return right after it.
            m_session = std::make_unique<CClientSession>(m_options, m_renderer, m_stepsReceived,
                std::move(notification.socket), std::move(command.socket));
            // One server at a time: the others' connections are closed at once, and those that come
            // while this one is served wait on the ports until it is done.
            m_notifications.clear();
            m_commands.clear();
            return true;
        }
    }
    return changed;
}

void CRenderClient::Run(const std::atomic<bool>& stop)
{
    while (!stop) {
        AnswerDatagrams_();
        bool busy = false;
        if (m_session) {
            // Asked before Serve, which may take the waiting command; the pass then goes without
            // the sleep.
            busy = m_session->CommandWaiting();
            if (!m_session->Serve())
                m_session.reset();
        } else {
            busy = Pair_(stop);
        }
        if (!busy)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    m_session.reset();
    m_notifications.clear();
    m_commands.clear();
}
