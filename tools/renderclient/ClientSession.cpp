/*
 * Speaks the server's protocol over two connections: commands arrive and their data answers leave
 * on the command connection, while progress, step ends and split answers leave on the notification
 * connection. The caller repeats Serve; each pass first reports on the step, then reads at most
 * one command and hands it to the handler for its code. Rendering runs on the step's own thread,
 * so a pass does not wait for a band unless it has to drop a step. An exception in a pass ends the
 * session.
 */
#include "tools/renderclient/ClientSession.h"

#include "application/netrender/NarStepData.h"
#include "application/netrender/NarTileRenderer.h"
#include "application/netrender/NetErrors.h"
#include "application/netrender/NetProtocol.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <fstream>
#include <string>
#include <unistd.h>
#include <utility>

namespace {

constexpr uint32_t kProgressBytes = 56;

} // namespace

// The idle clock starts at construction, so a server that sends nothing at first still gets the
// full idle time.
CClientSession::CClientSession(const SClientOptions& options, CNarTileRenderer& renderer,
    int32_t& stepsReceived, CNetSocket notification, CNetSocket command)
    : m_options(options)
    , m_renderer(renderer)
    , m_stepsReceived(stepsReceived)
    , m_notification(std::move(notification))
    , m_command(std::move(command))
    , m_commandTaken(CTimer::MilliSeconds())
{
    m_notification.SetKeepAlive(m_options.idleSeconds);
    m_command.SetKeepAlive(m_options.idleSeconds);
}

CClientSession::~CClientSession()
{
    End_();
}

bool CClientSession::Serve()
{
    if (m_ended)
        return false;
    // A throw can leave a command half read, with no known place to go on reading from, so the
    // session is given up and not resumed.
    try {
        Pass_();
    } catch (const std::exception& error) {
        // A connection that died while a command was read or an answer sent (TCP keep-alive gave up,
        // the peer reset it) is told as the lost server it is, with the socket's own words after.
        if (!m_notification.IsAlive() || !m_command.IsAlive())
            Tell_(("the server's connections are gone (" + std::string(error.what()) + "): the session ends")
                      .c_str());
        else
            Tell_(error.what());
        End_();
    }
    return !m_ended;
}

void CClientSession::Pass_()
{
    if (!m_notification.IsAlive() || !m_command.IsAlive()) {
        Tell_("the server's connections are gone: the session ends");
        End_();
        return;
    }
    const uint32_t now = CTimer::MilliSeconds();
    const bool working = m_step && !m_step->Finished();
    // The cap of 1048576 seconds keeps the limit at 1048576000 ms, within the int32_t range of the
    // difference it is compared with; the default of 20 gives 20000.
    const int64_t idle = int64_t(std::min<uint32_t>(m_options.idleSeconds, 1u << 20)) * 1000;
    if (!working && int32_t(now - m_commandTaken) > idle) {
        Tell_(("no command from the server for " + std::to_string(m_options.idleSeconds)
            + " seconds: the session ends")
                  .c_str());
        End_();
        return;
    }
    // Finished is asked again here, so a step that ended since working was computed is told as
    // ended and not as progress. m_result is filled before the notice leaves, because the server
    // may ask for it next.
    if (m_step && m_step->Finished() && !m_stepTold) {
        m_stepTold = true;
        m_result = m_step->Result();
        Notify_(m_step->Failed() ? net::kStcl : net::kStdn);
    } else if (working) {
        const int32_t progress = m_step->Progress();
        // A new step starts with -1 told, so its first progress goes out even at 0 percent. The
        // unsigned subtraction stays right when the millisecond clock wraps.
        if (progress != m_progressTold || now - m_progressSince >= kProgressMilliSeconds) {
            m_progressTold = progress;
            m_progressSince = now;
            Notify_(net::kStpg);
            m_notification.WriteU32(uint32_t(progress));
            m_notification.WriteU32(kProgressBytes);
            // The percentage travels twice: as a word, then, after the block's size, in the first
            // four of 56 bytes whose rest stays zero.
            uint8_t block[kProgressBytes] = {};
            net::PutBigEndian32(block, uint32_t(progress));
            m_notification.SendBlock(block, sizeof block);
        }
    }
    if (!m_command.HasData())
        return;
    const uint32_t code = m_command.ReadU32();
    if (m_command.ReadU32() != net::kProtocol) {
        m_command.WriteU32(net::kBadc);
        End_();
        return;
    }
    Command_(code);
    // A long transfer (a source, a result) counts as the command's time.
    m_commandTaken = CTimer::MilliSeconds();
}

void CClientSession::Command_(uint32_t code)
{
    switch (code) {
    case net::kGodi:
        m_command.SendBlock(m_sourceId, sizeof m_sourceId);
        return;
    case net::kSoda:
        ReceiveSource_();
        return;
    case net::kSstd:
        StartStep_();
        return;
    // m_result is empty until Pass_ has told the step's end, and stays so for a failed step; the
    // size sent is then 0. Sending does not clear it, so it can be fetched again.
    case net::kGsrt:
        m_command.WriteU32(uint32_t(m_result.size()));
        m_command.SendBlock(m_result.data(), uint32_t(m_result.size()));
        return;
    case net::kRess:
        AnswerSplit_();
        return;
    default:
        // 'CLCL' and anything unknown end the session.
        End_();
        return;
    }
}

void CClientSession::ReceiveSource_()
{
    // Destroying the step joins its thread, which must be done with the renderer before Open is
    // called on it.
    m_step.reset();
    uint8_t identifier[16];
    m_command.ReadBlock(identifier, sizeof identifier);
    // Cleared before the transfer, so a source that fails to arrive, be kept or open is not
    // reported under either the old or the new identifier.
    std::memset(m_sourceId, 0, sizeof m_sourceId);
    const uint32_t size = m_command.ReadU32();
    // Tested before the buffer is filled: with the default limit 1073741824 bytes pass, while
    // 1073741825 throw and so end the session.
    if (size > m_options.sourceBytesAtMost)
        throw netsocket_runtime_error("a source of " + std::to_string(size) + " bytes is larger than the "
            + std::to_string(m_options.sourceBytesAtMost) + " taken");
    std::vector<uint8_t> source;
    m_command.ReadBlock(source, size);
    const std::string path = m_options.workFolder + "/source.qv5";
    {
        // The inner scope closes the stream before Open reads the same path.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(source.data()), std::streamsize(source.size()));
        if (!out.good()) {
            Tell_(("the source cannot be kept in " + m_options.workFolder).c_str());
            return;
        }
    }
    if (m_renderer.Open(path.c_str()) == kErrNone)
        std::memcpy(m_sourceId, identifier, sizeof m_sourceId);
    else
        Tell_("the source scene cannot be read");
}

void CClientSession::StartStep_()
{
    const uint32_t size = m_command.ReadU32();
    if (size != CNarStepData::kBytes) {
        End_();
        return;
    }
    uint8_t bytes[CNarStepData::kBytes];
    m_command.ReadBlock(bytes, sizeof bytes);
    // The count is at least 1 here, so an exitAtStep of 0 does not match. _exit runs no
    // destructors, so the server gets no closing message.
    if (++m_stepsReceived == m_options.exitAtStep)
        _exit(9);
    // Needed although m_step is assigned below: make_unique would start the new thread before the
    // assignment destroyed the old step, and two threads would use one renderer.
    m_step.reset();
    m_result.clear();
    m_stepTold = false;
    m_progressTold = -1;
    const CNarStepData step = CNarStepData::LoadWire(bytes);
    // Words from the network: a rectangle outside the picture (or without a picture) is given up at
    // once, before anything is computed from it.
    if (!step.Within(m_renderer.Width(), m_renderer.Height())) {
        // m_step is empty here, so later passes tell no second end for this step.
        Notify_(net::kStcl);
        return;
    }
    m_step = std::make_unique<CClientStep>(m_renderer, step, m_options.holdFirstStep && m_stepsReceived == 1);
}

void CClientSession::AnswerSplit_()
{
    CNarStepData kept;
    CNarStepData added;
    // Three answers are possible: no step is running, too few rows are left, or the split followed
    // by two records, the kept part first, each after its size.
    if (!m_step || m_step->Finished()) {
        Notify_(net::kSsrt);
    } else if (!m_step->Split(kept, added)) {
        Notify_(net::kSsrr);
    } else {
        Notify_(net::kSspl);
        uint8_t bytes[CNarStepData::kBytes];
        kept.StoreWire(bytes);
        m_notification.WriteU32(sizeof bytes);
        m_notification.SendBlock(bytes, sizeof bytes);
        added.StoreWire(bytes);
        m_notification.WriteU32(sizeof bytes);
        m_notification.SendBlock(bytes, sizeof bytes);
    }
}

// Any payload must follow directly on the notification connection, as the callers do for progress
// and splits.
void CClientSession::Notify_(uint32_t code)
{
    m_notification.WriteU32(code);
    m_notification.WriteU32(net::kProtocol);
}

void CClientSession::Tell_(const char* text) const
{
    if (m_options.messages != nullptr) {
        std::fprintf(m_options.messages, "t55renderclient: %s\n", text);
        std::fflush(m_options.messages);
    }
}

// Can run twice, since the destructor calls it again. Resetting the step waits for the band being
// rendered.
void CClientSession::End_()
{
    m_ended = true;
    m_step.reset();
    m_result.clear();
    m_notification.Close();
    m_command.Close();
    std::memset(m_sourceId, 0, sizeof m_sourceId);
}
