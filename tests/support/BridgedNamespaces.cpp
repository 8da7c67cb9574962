/*
 * Builds the test network by running ip commands through a shell and deletes it again in the
 * destructor. Make notes each namespace as soon as it exists, so a network left half built by a
 * failure is cleared away too. EnterServer and SetClientLink work on what Make has set up, so it
 * has to succeed first.
 */
#include "tests/support/BridgedNamespaces.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

namespace {

bool Ip(const std::string& arguments, std::string& why)
{
    const std::string command = "ip " + arguments + " >/dev/null 2>&1";
    if (std::system(command.c_str()) == 0)
        return true;
    // The text is the command itself; its own output goes to /dev/null.
    why = "failed: " + command;
    return false;
}

} // namespace

CBridgedNamespaces::~CBridgedNamespaces()
{
    std::string ignored;
    for (const std::string& name : m_clients)
        Ip("netns del " + name, ignored);
    if (!m_server.empty())
        Ip("netns del " + m_server, ignored);
}

uint32_t CBridgedNamespaces::ServerAddress()
{
    return htonl(0x0A370001u);
}

uint32_t CBridgedNamespaces::ClientAddress(int index)
{
    return htonl(0x0A370002u + uint32_t(index));
}

bool CBridgedNamespaces::Make(int clients, std::string& why)
{
    if (geteuid() != 0) {
        why = "not root";
        return false;
    }
    // Process and thread ids keep the names of tests running at the same time apart.
    const std::string tag = std::to_string(getpid()) + "_" + std::to_string(gettid());
    m_server = "t55s" + tag;
    const std::string s = "-n " + m_server + " ";
    if (!Ip("netns add " + m_server, why)) {
        // Nothing was made, so the destructor must not delete a namespace of that name.
        m_server.clear();
        return false;
    }
    if (!Ip(s + "link set lo up", why) || !Ip(s + "link add t55br type bridge", why)
        || !Ip(s + "addr add 10.55.0.1/24 brd + dev t55br", why) || !Ip(s + "link set t55br up", why)
        || !Ip(s + "route add default dev t55br", why))
        return false;
    for (int i = 0; i < clients; ++i) {
        const std::string name = "t55c" + tag + "_" + std::to_string(i);
        if (!Ip("netns add " + name, why))
            return false;
        m_clients.push_back(name);
        const std::string c = "-n " + name + " ";
        // No tag here: the name need only be unique inside the server's own namespace.
        const std::string outer = "t55v" + std::to_string(i);
        const std::string address = "10.55.0." + std::to_string(i + 2) + "/24";
        if (!Ip(s + "link add " + outer + " type veth peer name eth0 netns " + name, why)
            || !Ip(s + "link set " + outer + " master t55br", why)
            || !Ip(s + "link set " + outer + " up", why) || !Ip(c + "link set lo up", why)
            || !Ip(c + "addr add " + address + " brd + dev eth0", why) || !Ip(c + "link set eth0 up", why)
            || !Ip(c + "route add default dev eth0", why))
            return false;
    }
    return true;
}

bool CBridgedNamespaces::SetClientLink(int index, bool up, std::string& why) const
{
    return Ip("-n " + m_server + " link set t55v" + std::to_string(index) + (up ? " up" : " down"), why);
}

bool CBridgedNamespaces::EnterServer(std::string& why) const
{
    const int fd = open(ServerPath().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        why = std::string("open: ") + std::strerror(errno);
        return false;
    }
    // Moves this thread alone; it stays there after the descriptor is closed.
    const bool entered = setns(fd, CLONE_NEWNET) == 0;
    if (!entered)
        why = std::string("setns: ") + std::strerror(errno);
    close(fd);
    return entered;
}
