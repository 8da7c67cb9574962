// The render client's service: it listens for servers on the notification and command ports and
// serves one at a time, keeps the source scene of its job, renders each step it is given with the
// program's own ray tracer and reports it done, its progress and splits; it answers the discovery
// datagrams and announces itself when it starts. One thread serves; a step renders on a thread of its
// own.
//
// While no server is served, every connection waiting on either port is taken at once and its
// handshake carried on without waiting for the peer; a server is served once a notification
// connection and a command connection from one address have both completed their handshakes with one
// host name. Connections that fail, or find no partner within kWaitingMilliSeconds on the application's
// clock, are closed, so that stray or idle connections never keep a server out.
#pragma once

#include "application/netrender/NarTileRenderer.h"
#include "application/netrender/NetSocket.h"
#include "tools/renderclient/ClientOptions.h"
#include "tools/renderclient/ClientSession.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CRenderClient {
public:
    // How long a connection may wait for its handshake and its partner.
    static constexpr uint32_t kWaitingMilliSeconds = 5000;
    // Connections kept waiting per port; beyond it the oldest is closed.
    static constexpr size_t kWaitingAtMost = 64;

    explicit CRenderClient(SClientOptions options);
    CRenderClient(const CRenderClient&) = delete;
    CRenderClient& operator=(const CRenderClient&) = delete;
    ~CRenderClient();

    // Binds its three ports and announces itself; false when a port cannot be had.
    bool Start(std::string& why);
    // Serves until stop is set; every wait of its connections ends once it is set.
    void Run(const std::atomic<bool>& stop);

private:
    struct SWaiting {
        CNetSocket socket;
        uint32_t since = 0;
        CNetSocket::EHandshake handshake = CNetSocket::EHandshake::kWaiting;
    };

    void AnswerDatagrams_();
    void Announce_();
    // Takes the waiting connections, carries their handshakes on, closes the failed and the stale
    // ones and starts the session of a server whose two connections are there. True when anything
    // changed.
    bool Pair_(const std::atomic<bool>& stop);
    bool Take_(CNetSocket& listener, std::vector<SWaiting>& waiting, const std::atomic<bool>& stop);
    // Carries every waiting connection on; true when one was closed.
    static bool Carry_(std::vector<SWaiting>& waiting);

    SClientOptions m_options;
    std::string m_hostName;
    CNetSocket m_notifyListen;
    CNetSocket m_commandListen;
    CNetSocket m_datagrams;
    std::vector<SWaiting> m_notifications;
    std::vector<SWaiting> m_commands;
    CNarTileRenderer m_renderer;
    int32_t m_stepsReceived = 0;
    // Ends before the renderer its step renders with.
    std::unique_ptr<CClientSession> m_session;
};
