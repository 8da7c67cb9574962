/*
 * Plays a net render client by script, over real sockets. Start binds two TCP listeners and a UDP
 * socket, and one thread then answers discovery datagrams and serves one server session at a time.
 * A session takes two connections, notification first and command second, each with a handshake;
 * after that commands and their replies use one, while step progress, completion and splits are
 * reported on the other. What arrives is stored under m_lock for the test to read. Stop raises
 * m_stop, which the transfers look at, and joins the thread before the sockets are closed.
 */
#include "tests/support/FakeRenderClient.h"

#include "application/netrender/NetConfig.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

namespace {

// Expected from the peer in the handshake, after each command code and at the head of a datagram;
// another value ends the session or drops the datagram.
constexpr uint32_t kProtocol = 1540;

// First letter in the highest byte, so the code reads in order on the wire: "STDN" is 0x5354444E.
// The array size of five admits four-letter literals only.
constexpr uint32_t Code(const char (&c)[5])
{
    return uint32_t(uint8_t(c[0])) << 24 | uint32_t(uint8_t(c[1])) << 16 | uint32_t(uint8_t(c[2])) << 8
        | uint32_t(uint8_t(c[3]));
}

// A connection's transfers give up after this long without bytes, or at once when stopping.
constexpr int kPatienceMs = 5000;

// The connection ended, or the client is stopping.
struct SClosed { };
// Nothing came within the patience.
struct SIdle { };

// Whole transfers and big-endian words over a socket it neither owns nor closes. It buffers
// nothing, so Main_ and Serve_ can each wrap the same descriptor. A failed transfer leaves by
// SClosed or SIdle, not by a return value.
class CWire {
public:
    CWire(int fd, const std::atomic<bool>& stop)
        : m_fd(fd)
        , m_stop(stop)
    {
        const int on = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }

    void Read(void* data, size_t count)
    {
        auto* bytes = static_cast<uint8_t*>(data);
        for (size_t done = 0; done < count;) {
            Wait(POLLIN);
            const ssize_t got = recv(m_fd, bytes + done, count - done, 0);
            if (got <= 0)
                throw SClosed();
            done += size_t(got);
        }
    }
    void Write(const void* data, size_t count)
    {
        const auto* bytes = static_cast<const uint8_t*>(data);
        for (size_t done = 0; done < count;) {
            Wait(POLLOUT);
            // MSG_NOSIGNAL turns a closed peer into an error return; otherwise SIGPIPE would end
            // the test program.
            const ssize_t put = send(m_fd, bytes + done, count - done, MSG_NOSIGNAL);
            if (put <= 0)
                throw SClosed();
            done += size_t(put);
        }
    }
    uint32_t ReadU32()
    {
        uint8_t b[4];
        Read(b, 4);
        return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
    }
    void WriteU32(uint32_t v)
    {
        const uint8_t b[4] = {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
        Write(b, 4);
    }
    // A data block of count bytes, packed in 16,000-byte chunks when compressing and long enough.
    void WriteBlock(const std::vector<uint8_t>& data, bool compress)
    {
        // The plain form carries no length, so the callers send the size first or both sides know
        // it. 255 bytes go plain, 256 are packed.
        if (!compress || data.size() < 256) {
            WriteU32(0);
            Write(data.data(), data.size());
            return;
        }
        WriteU32(1);
        WriteU32(uint32_t(data.size()));
        for (size_t done = 0; done < data.size();) {
            const size_t piece = std::min<size_t>(data.size() - done, 16000);
            uLongf packed = compressBound(uLong(piece));
            // compressBound is the largest size the piece can pack to, so compress2 has room; it
            // then sets packed to the real size.
            std::vector<uint8_t> block(12 + packed);
            compress2(block.data() + 12, &packed, data.data() + done, uLong(piece), Z_DEFAULT_COMPRESSION);
            // The length counts the 12-byte header too: 5,000 packed bytes give 5,012, sent ahead
            // of the chunk and again as its first word.
            const uint32_t total = uint32_t(packed) + 12;
            const uint32_t words[3] = {htonl(total), htonl(1), htonl(uint32_t(piece))};
            std::memcpy(block.data(), words, 12);
            WriteU32(total);
            Write(block.data(), total);
            done += piece;
        }
    }
    std::vector<uint8_t> ReadBlock(uint32_t count)
    {
        std::vector<uint8_t> data(count);
        const uint32_t type = ReadU32();
        if (type == 0) {
            Read(data.data(), count);
            return data;
        }
        const uint32_t total = ReadU32();
        for (uint32_t got = 0; got < total && got < count;) {
            std::vector<uint8_t> chunk(ReadU32());
            Read(chunk.data(), chunk.size());
            // Only the room left is offered, so a chunk that unpacks to more fails and ends the
            // session. The length is tested first, because size() - 12 would wrap on a shorter
            // chunk.
            uLongf out = count - got;
            if (chunk.size() < 12
                || uncompress(data.data() + got, &out, chunk.data() + 12, uLong(chunk.size() - 12)) != Z_OK)
                throw SClosed();
            got += uint32_t(out);
        }
        return data;
    }

private:
    void Wait(short events)
    {
        // Slices of 20 ms let a stop be noticed soon. 251 empty slices, about 5 s, make an SIdle.
        // A hang-up also ends the wait, and the recv or send after it reports the loss.
        for (int waited = 0;; waited += 20) {
            if (m_stop)
                throw SClosed();
            if (waited > kPatienceMs)
                throw SIdle();
            pollfd p {m_fd, events, 0};
            if (poll(&p, 1, 20) > 0)
                return;
        }
    }

    int m_fd;
    const std::atomic<bool>& m_stop;
};

// Says nothing until the peer closes the connection or the client stops; what comes is dropped.
void SilentUntilClosed(int fd, const std::atomic<bool>& stop)
{
    while (!stop) {
        pollfd p {fd, POLLIN, 0};
        if (poll(&p, 1, 20) <= 0)
            continue;
        uint8_t bytes[256];
        if (recv(fd, bytes, sizeof bytes, 0) <= 0)
            return;
    }
}

// Waits that long, or less once stopping.
void Pause(int ms, const std::atomic<bool>& stop)
{
    for (int waited = 0; waited < ms && !stop; waited += 10)
        poll(nullptr, 0, 10);
}

// address is in network order, port in host order; port 0 lets the system choose. The caller owns
// the descriptor returned, and -1 stands for any failure.
int Listen(uint32_t address, uint16_t port, bool datagram)
{
    const int fd = socket(AF_INET, (datagram ? SOCK_DGRAM : SOCK_STREAM) | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (datagram)
        setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = address;
    a.sin_port = htons(port);
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || (!datagram && listen(fd, 3) != 0)) {
        close(fd);
        return -1;
    }
    return fd;
}

void SendDatagram(
    int fd, uint32_t address, uint16_t port, uint32_t code, uint32_t value, const std::string& text)
{
    uint8_t bytes[255] = {};
    const uint32_t words[3] = {htonl(kProtocol), htonl(code), htonl(value)};
    std::memcpy(bytes, words, 12);
    // 242 bytes of text after the 12 of the header end at index 253, so byte 254 stays zero and
    // ends the string. The datagram is 255 bytes whatever the text.
    std::memcpy(bytes + 12, text.data(), std::min<size_t>(text.size(), 242));
    sockaddr_in to {};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = address;
    to.sin_port = htons(port);
    sendto(fd, bytes, sizeof bytes, MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&to), sizeof to);
}

} // namespace

CFakeRenderClient::CFakeRenderClient(uint32_t address, SScript script)
    : m_address(address)
    , m_script(std::move(script))
{
    m_sourceId = m_script.heldSourceId;
}

CFakeRenderClient::~CFakeRenderClient()
{
    Stop();
}

template<typename Call> bool CFakeRenderClient::InNamespace_(Call call)
{
    if (m_script.netNamespace.empty())
        return call();
    bool result = false;
    // setns moves just the calling thread, so a short-lived one does the call and the test's
    // thread stays where it is. A socket keeps the namespace it was made in, so Main_ can use
    // these from outside.
    std::thread joined([&] {
        const int fd = open(m_script.netNamespace.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return;
        if (setns(fd, CLONE_NEWNET) == 0)
            result = call();
        close(fd);
    });
    joined.join();
    return result;
}

bool CFakeRenderClient::Bind_()
{
    const CNetConfig& config = CNetConfig::Current();
    m_commandPort = config.commandPort;
    m_notifyListen = Listen(m_address, config.notificationPort, false);
    m_commandListen = Listen(m_address, config.commandPort, false);
    // TCP and UDP ports are separate, so both can use the command port. After a partial failure
    // Start calls Stop, which closes what was opened.
    m_udp = Listen(m_address, config.commandPort, true);
    return m_notifyListen >= 0 && m_commandListen >= 0 && m_udp >= 0;
}

bool CFakeRenderClient::Start()
{
    if (!InNamespace_([this] { return Bind_(); })) {
        Stop();
        return false;
    }
    m_thread = std::thread([this] { Main_(); });
    return true;
}

void CFakeRenderClient::Stop()
{
    // The thread is joined before the descriptors close, as it polls them. They are set to -1, so
    // the destructor can call this again.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    for (int* fd : {&m_notifyListen, &m_commandListen, &m_udp}) {
        if (*fd >= 0)
            close(*fd);
        *fd = -1;
    }
}

bool CFakeRenderClient::Announce()
{
    return InNamespace_([this] {
        const CNetConfig& config = CNetConfig::Current();
        const int fd = Listen(m_address, 0, true);
        if (fd < 0)
            return false;
        SendDatagram(fd, config.broadcastAddress, config.announcementPort, Code("IJST"), 2, m_script.name);
        close(fd);
        return true;
    });
}

std::vector<uint32_t> CFakeRenderClient::Commands() const
{
    // The getters copy under the lock, as the client's thread may be adding at the same moment.
    std::lock_guard<std::mutex> hold(m_lock);
    return m_commands;
}

std::vector<uint8_t> CFakeRenderClient::SourceId() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_sourceId;
}

std::vector<uint8_t> CFakeRenderClient::Source() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_source;
}

std::vector<std::vector<uint8_t>> CFakeRenderClient::Steps() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_steps;
}

std::string CFakeRenderClient::ServerName() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_serverName;
}

void CFakeRenderClient::Main_()
{
    while (!m_stop) {
        pollfd p[2] = {{m_notifyListen, POLLIN, 0}, {m_udp, POLLIN, 0}};
        if (poll(p, 2, 20) <= 0)
            continue;
        // Serve_ runs on this same thread, so datagrams that come during a session are answered
        // after it.
        if (p[1].revents & POLLIN)
            AnswerDatagram_();
        if (!(p[0].revents & POLLIN))
            continue;
        const int notification = accept4(m_notifyListen, nullptr, nullptr, SOCK_CLOEXEC);
        if (notification < 0)
            continue;
        int command = -1;
        try {
            CWire wire(notification, m_stop);
            // The handshake runs on each connection as it is made.
            const auto handshake = [this](CWire& w, bool keepName) {
                // The number is sent before the server's is read, so a script with a wrong one
                // still shows it to the server and then hangs up.
                w.WriteU32(m_script.handshakeProtocol);
                if (w.ReadU32() != kProtocol || m_script.handshakeProtocol != kProtocol)
                    throw SClosed();
                w.WriteU32(m_script.compress ? 1 : 0);
                // ReadU32 stands first so the server's word is taken off the stream even when the
                // script does not compress.
                const bool both = w.ReadU32() != 0 && m_script.compress;
                char name[256] = {};
                std::strncpy(name, m_script.name.c_str(), sizeof name - 1);
                w.Write(name, sizeof name);
                char peer[256];
                w.Read(peer, sizeof peer);
                peer[255] = '\0';
                if (keepName) {
                    std::lock_guard<std::mutex> hold(m_lock);
                    m_serverName = peer;
                }
                return both;
            };
            handshake(wire, false);
            pollfd c {m_commandListen, POLLIN, 0};
            if (poll(&c, 1, kPatienceMs) > 0)
                command = accept4(m_commandListen, nullptr, nullptr, SOCK_CLOEXEC);
            if (command >= 0) {
                CWire commands(command, m_stop);
                m_script.compress = handshake(commands, true) && m_script.compress;
                ++m_sessions;
                Serve_(notification, command);
            }
        } catch (const SClosed&) {
        } catch (const SIdle&) {
        }
        if (command >= 0)
            close(command);
        close(notification);
        std::lock_guard<std::mutex> hold(m_lock);
        // The next session answers GODI with 16 zero bytes until SODA brings a source.
        m_sourceId.clear();
    }
}

void CFakeRenderClient::Serve_(int notificationFd, int commandFd)
{
    CWire notification(notificationFd, m_stop);
    CWire command(commandFd, m_stop);
    // stepRunning lasts from SSTD until the result is fetched; stepHeld means that the step's STDN
    // is kept back until a RESS gets an answer.
    bool stepRunning = false;
    bool stepHeld = false;
    const auto notify = [&](uint32_t code) {
        notification.WriteU32(code);
        notification.WriteU32(m_script.notificationProtocol);
    };
    const auto done = [&] {
        if (m_script.beforeDone)
            m_script.beforeDone();
        notify(Code("STDN"));
    };
    const auto progress = [&](const std::vector<uint8_t>& step) {
        notify(Code("STPG"));
        notification.WriteU32(m_script.progress);
        notification.WriteU32(uint32_t(step.size()));
        notification.WriteBlock(step, m_script.compress);
    };
    std::vector<uint8_t> held;
    for (;;) {
        if (stepHeld && m_script.progressWhileHeld) {
            pollfd p {commandFd, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0) {
                progress(held);
                continue;
            }
        }
        uint32_t code = 0;
        try {
            code = command.ReadU32();
        } catch (const SIdle&) {
            // A server that says nothing for a while is still served.
            continue;
        }
        // Only the wait for a code may last: from here on an idle read ends the session.
        if (command.ReadU32() != kProtocol)
            return;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            // Noted before it is carried out, so a closing or unknown code is listed as well.
            m_commands.push_back(code);
        }
        if (code == Code("GODI")) {
            std::vector<uint8_t> id;
            {
                std::lock_guard<std::mutex> hold(m_lock);
                id = m_sourceId;
            }
            id.resize(16);
            command.WriteBlock(id, m_script.compress);
        } else if (code == Code("SODA")) {
            std::vector<uint8_t> id = command.ReadBlock(16);
            const uint32_t size = command.ReadU32();
            std::vector<uint8_t> source = command.ReadBlock(size);
            std::lock_guard<std::mutex> hold(m_lock);
            m_sourceId = id;
            m_source = source;
        } else if (code == Code("SSTD")) {
            const uint32_t size = command.ReadU32();
            std::vector<uint8_t> step = command.ReadBlock(size);
            {
                std::lock_guard<std::mutex> hold(m_lock);
                m_steps.push_back(step);
            }
            // A step given up answers STCL below and does not run, so a later RESS gets SSRT.
            stepRunning = !m_script.giveUpStep;
            // Counted from 1 and on through later sessions: with silentFromStep 2 the first step
            // is served and the second meets silence; 0 turns this off.
            const int number = ++m_stepsReceived;
            if (m_script.silentFromStep != 0 && number >= m_script.silentFromStep) {
                SilentUntilClosed(commandFd, m_stop);
                return;
            }
            stepHeld = stepRunning
                && std::find(m_script.heldSteps.begin(), m_script.heldSteps.end(), number)
                    != m_script.heldSteps.end();
            held = step;
            if (m_script.progress != 0 && stepRunning)
                progress(step);
            if (!stepHeld) {
                if (m_script.giveUpStep)
                    notify(Code("STCL"));
                else
                    done();
            }
        } else if (code == Code("GSRT")) {
            command.WriteU32(uint32_t(m_script.result.size()));
            // Of a 1,000-byte result the size, the plain-block word and 500 bytes go out, then
            // nothing until the client stops.
            if (m_script.stallInResult) {
                command.WriteU32(0);
                command.Write(m_script.result.data(), m_script.result.size() / 2);
                while (!m_stop)
                    poll(nullptr, 0, 20);
                throw SClosed();
            }
            // Bytes 50 ms apart, so 100 of them take 5 s though the connection never falls idle
            // for long.
            if (m_script.trickleResult) {
                command.WriteU32(0);
                for (size_t i = 0; i < m_script.result.size(); ++i) {
                    command.Write(&m_script.result[i], 1);
                    ++m_trickled;
                    Pause(50, m_stop);
                }
            } else {
                command.WriteBlock(m_script.result, m_script.compress);
            }
            stepRunning = false;
        } else if (code == Code("RESS")) {
            if (stepHeld && m_script.ignoreSplits)
                continue;
            if (stepHeld && m_script.silentInSplit) {
                // In one piece: a reader that has any of it has all of it.
                const uint32_t words[3] = {htonl(Code("SSPL")), htonl(m_script.notificationProtocol),
                    htonl(uint32_t(m_script.splitKept.size()))};
                notification.Write(words, sizeof words);
                SilentUntilClosed(commandFd, m_stop);
                return;
            }
            // SSRT: no step runs, as after GSRT. SSRR: refused. SSPL: two blocks follow, kept then
            // added, each after its size.
            if (!stepRunning)
                notify(Code("SSRT"));
            else if (m_script.refuseSplit)
                notify(Code("SSRR"));
            else {
                notify(Code("SSPL"));
                notification.WriteU32(uint32_t(m_script.splitKept.size()));
                notification.WriteBlock(m_script.splitKept, m_script.compress);
                notification.WriteU32(uint32_t(m_script.splitAdded.size()));
                notification.WriteBlock(m_script.splitAdded, m_script.compress);
            }
            // Refused or granted, the answer releases the held step, and its STDN comes after it.
            if (stepHeld) {
                stepHeld = false;
                done();
            }
        } else {
            // 'CLCL' and anything unknown end the session.
            return;
        }
    }
}

void CFakeRenderClient::AnswerDatagram_()
{
    uint8_t bytes[255] = {};
    sockaddr_in from {};
    socklen_t size = sizeof from;
    // Less than a header, or an error, is ignored. MSG_DONTWAIT keeps the thread from blocking if
    // the datagram is gone after poll.
    if (recvfrom(m_udp, bytes, sizeof bytes, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &size) < 12)
        return;
    uint32_t words[3];
    std::memcpy(words, bytes, 12);
    if (ntohl(words[0]) != kProtocol)
        return;
    const uint32_t code = ntohl(words[1]);
    bytes[254] = 0;
    const std::string text(reinterpret_cast<const char*>(bytes + 12));
    // WHOS and GETS are answered for anyone, RUTH only when its text is this client's name.
    const bool asked
        = code == Code("WHOS") || code == Code("GETS") || (code == Code("RUTH") && text == m_script.name);
    // Sent to the asker's address but to the command port, not to the port it asked from.
    if (asked)
        SendDatagram(
            m_udp, from.sin_addr.s_addr, m_commandPort, Code("IMHR"), m_script.availability, m_script.name);
}
