// The render client's service: it listens for a server on the notification and command ports, serves
// one server at a time after the handshake on each connection, keeps the source scene of one job,
// renders each step it is given with the program's own ray tracer and reports it done, its progress
// and splits; it answers the discovery datagrams and announces itself when it starts. One thread
// serves; the step renders on a thread of its own.
#pragma once

#include "application/netrender/NarTileRenderer.h"
#include "application/netrender/NetSocket.h"
#include "tools/renderclient/ClientStep.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CRenderClient {
public:
    struct SOptions {
        // The local address its sockets bind (network order; 0: every local address).
        uint32_t address = 0;
        // The host name it presents (empty: the machine's).
        std::string name;
        // The folder the received source is kept in.
        std::string workFolder;
        // When not 0: the process ends abruptly on receiving this step (counted from 1), as a
        // machine that goes down in the middle of its work.
        int32_t exitAtStep = 0;
        // The first step received pauses after its first band until a split is asked for.
        bool holdFirstStep = false;
    };

    explicit CRenderClient(SOptions options);
    // Binds its three ports and announces itself; false when a port cannot be had.
    bool Start(std::string& why);
    // Serves until stop is set.
    void Run(const std::atomic<bool>& stop);

private:
    void AnswerDatagrams_();
    void Announce_();
    bool Connect_();
    // One pass over the session: the step's end and progress told, one command taken.
    void Serve_();
    void Command_(uint32_t code);
    void ReceiveSource_();
    void StartStep_();
    void AnswerSplit_();
    void Notify_(uint32_t code);
    void EndSession_();
    bool Serving_() const { return m_notification.IsOpen() && m_command.IsOpen(); }

    SOptions m_options;
    std::string m_hostName;
    CNetSocket m_notifyListen;
    CNetSocket m_commandListen;
    CNetSocket m_datagrams;
    CNetSocket m_notification;
    CNetSocket m_command;
    uint8_t m_sourceId[16] = {};
    CNarTileRenderer m_renderer;
    std::unique_ptr<CClientStep> m_step;
    bool m_stepTold = false;
    int32_t m_progressTold = -1;
    std::vector<uint8_t> m_result;
    int32_t m_stepsReceived = 0;
};
