// One server as a render client serves it: the notification and command connections after their
// handshakes, the source the server sent and the step it gave. Each Serve tells the server how the
// step is going (its progress whenever it changes, and at least every kProgressMilliSeconds, so that
// the server hears from a client working on a long band) and then takes one command from it. The
// session ends on 'CLCL' or an unknown command, on a wrong protocol number, on a connection that died
// (TCP keep-alive is on, so a server that vanished counts), when no command came for the options' idle
// time while no step runs, and on anything it refuses (a source larger than the options allow, a
// transfer that fails or trickles); it then stops its step, forgets the source and closes both
// connections.
#pragma once

#include "application/netrender/NetSocket.h"
#include "tools/renderclient/ClientOptions.h"
#include "tools/renderclient/ClientStep.h"

#include <cstdint>
#include <memory>
#include <vector>

class CNarTileRenderer;

class CClientSession {
public:
    static constexpr uint32_t kProgressMilliSeconds = 10000;

    // The renderer is the session's while it lives; stepsReceived counts the steps of every session.
    CClientSession(const SClientOptions& options, CNarTileRenderer& renderer, int32_t& stepsReceived,
        CNetSocket notification, CNetSocket command);
    CClientSession(const CClientSession&) = delete;
    CClientSession& operator=(const CClientSession&) = delete;
    ~CClientSession();

    // One pass: the step's end or progress told, then one command taken when one waits. False once
    // the session has ended (a failure is told in the options' messages).
    bool Serve();
    bool Ended() const { return m_ended; }
    // A command waits on the command connection (within 100 microseconds).
    bool CommandWaiting() const { return m_command.HasData(); }

private:
    void Pass_();
    void Command_(uint32_t code);
    void ReceiveSource_();
    void StartStep_();
    void AnswerSplit_();
    void Notify_(uint32_t code);
    void Tell_(const char* text) const;
    void End_();

    const SClientOptions& m_options;
    CNarTileRenderer& m_renderer;
    int32_t& m_stepsReceived;
    CNetSocket m_notification;
    CNetSocket m_command;
    uint8_t m_sourceId[16] = {};
    std::unique_ptr<CClientStep> m_step;
    bool m_stepTold = false;
    int32_t m_progressTold = -1;
    // On the application's clock: the end of the last command taken, the last progress told.
    uint32_t m_commandTaken = 0;
    uint32_t m_progressSince = 0;
    std::vector<uint8_t> m_result;
    bool m_ended = false;
};
