#include "tools/renderclient/RenderClient.h"

#include "application/netrender/NetConfig.h"
#include "application/netrender/NetErrors.h"
#include "application/netrender/NetHost.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

constexpr uint32_t kServing = 1;
constexpr uint32_t kFree = 2;
constexpr uint32_t kProgressBytes = 56;
// How long the command connection may follow the notification connection.
constexpr uint32_t kSecondConnectionMs = 5000;

} // namespace

CRenderClient::CRenderClient(SOptions options)
    : m_options(std::move(options))
{
}

bool CRenderClient::Start(std::string& why)
{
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

void CRenderClient::Announce_()
{
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    const int on = 1;
    static_cast<void>(setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on));
    sockaddr_in local {};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = m_options.address;
    static_cast<void>(bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local));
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
    static_cast<void>(sendto(fd, bytes, sizeof bytes, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to));
    close(fd);
}

void CRenderClient::AnswerDatagrams_()
{
    for (;;) {
        net::SDatagram asked;
        const uint32_t from = m_datagrams.ReceiveDatagram(asked);
        if (from == 0)
            return;
        if (asked.protocol != net::kProtocol)
            continue;
        const bool answer = asked.code == net::kWhos || asked.code == net::kGets
            || (asked.code == net::kRuth && m_hostName == asked.text);
        if (!answer)
            continue;
        net::SDatagram here;
        here.code = net::kImhr;
        here.value = Serving_() ? kServing : kFree;
        here.SetText(m_hostName.c_str());
        static_cast<void>(m_datagrams.SendDatagram(here, from));
    }
}

bool CRenderClient::Connect_()
{
    m_notification.SetHostName(m_hostName.c_str());
    if (!m_notifyListen.Accept(m_notification))
        return false;
    m_command.SetHostName(m_hostName.c_str());
    const uint32_t start = CTimer::MilliSeconds();
    while (!m_commandListen.Accept(m_command)) {
        if (CTimer::MilliSeconds() - start > kSecondConnectionMs || !m_notification.IsAlive()) {
            m_notification.Close();
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    m_progressTold = -1;
    return true;
}

void CRenderClient::Run(const std::atomic<bool>& stop)
{
    while (!stop) {
        AnswerDatagrams_();
        bool busy = false;
        try {
            if (Serving_()) {
                busy = m_command.HasData();
                Serve_();
            } else {
                busy = Connect_();
            }
        } catch (const std::exception& error) {
            std::fprintf(stderr, "t55renderclient: %s\n", error.what());
            EndSession_();
        }
        if (!busy)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EndSession_();
}

void CRenderClient::Serve_()
{
    if (!m_notification.IsAlive() || !m_command.IsAlive()) {
        EndSession_();
        return;
    }
    if (m_step && m_step->Finished() && !m_stepTold) {
        m_stepTold = true;
        m_result = m_step->Result();
        Notify_(m_step->Failed() ? net::kStcl : net::kStdn);
    } else if (m_step && !m_step->Finished()) {
        const int32_t progress = m_step->Progress();
        if (progress != m_progressTold) {
            m_progressTold = progress;
            Notify_(net::kStpg);
            m_notification.WriteU32(uint32_t(progress));
            m_notification.WriteU32(kProgressBytes);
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
        EndSession_();
        return;
    }
    Command_(code);
}

void CRenderClient::Command_(uint32_t code)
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
    case net::kGsrt:
        m_command.WriteU32(uint32_t(m_result.size()));
        m_command.SendBlock(m_result.data(), uint32_t(m_result.size()));
        return;
    case net::kRess:
        AnswerSplit_();
        return;
    default:
        // 'CLCL' and anything unknown end the session.
        EndSession_();
        return;
    }
}

void CRenderClient::ReceiveSource_()
{
    m_step.reset();
    uint8_t identifier[16];
    m_command.ReadBlock(identifier, sizeof identifier);
    std::memset(m_sourceId, 0, sizeof m_sourceId);
    const uint32_t size = m_command.ReadU32();
    std::vector<uint8_t> source(size);
    m_command.ReadBlock(source.data(), size);
    const std::string path = m_options.workFolder + "/source.qv5";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(source.data()), std::streamsize(source.size()));
        if (!out.good())
            return;
    }
    if (m_renderer.Open(path.c_str()) == kErrNone)
        std::memcpy(m_sourceId, identifier, sizeof m_sourceId);
    else
        std::fprintf(stderr, "t55renderclient: the source scene cannot be read\n");
}

void CRenderClient::StartStep_()
{
    const uint32_t size = m_command.ReadU32();
    if (size != CNarStepData::kBytes) {
        EndSession_();
        return;
    }
    uint8_t bytes[CNarStepData::kBytes];
    m_command.ReadBlock(bytes, sizeof bytes);
    if (++m_stepsReceived == m_options.exitAtStep)
        _exit(9);
    m_step.reset();
    m_result.clear();
    m_stepTold = false;
    m_progressTold = -1;
    m_step = std::make_unique<CClientStep>(
        m_renderer, CNarStepData::LoadWire(bytes), m_options.holdFirstStep && m_stepsReceived == 1);
}

void CRenderClient::AnswerSplit_()
{
    CNarStepData kept;
    CNarStepData added;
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

void CRenderClient::Notify_(uint32_t code)
{
    m_notification.WriteU32(code);
    m_notification.WriteU32(net::kProtocol);
}

void CRenderClient::EndSession_()
{
    m_step.reset();
    m_result.clear();
    m_stepTold = false;
    m_notification.Close();
    m_command.Close();
    std::memset(m_sourceId, 0, sizeof m_sourceId);
}
