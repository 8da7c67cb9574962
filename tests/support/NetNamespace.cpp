/*
 * Unshares the thread's network namespace, then raises loopback there by ioctl; a failing step
 * leaves its errno text in why.
 */
#include "tests/support/NetNamespace.h"

#include <cerrno>
#include <cstring>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

bool EnterNetNamespace(std::string& why)
{
    if (unshare(CLONE_NEWNET) != 0) {
        why = std::string("unshare: ") + std::strerror(errno);
        return false;
    }
    // Must follow unshare: a socket belongs to the namespace it is created in.
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        why = std::string("socket: ") + std::strerror(errno);
        return false;
    }
    ifreq request {};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    // Current flags are read first so the write below keeps them.
    bool up = ioctl(fd, SIOCGIFFLAGS, &request) == 0;
    request.ifr_flags = short(request.ifr_flags | IFF_UP | IFF_RUNNING);
    up = up && ioctl(fd, SIOCSIFFLAGS, &request) == 0;
    // Uses errno before close can change it.
    if (!up)
        why = std::string("loopback: ") + std::strerror(errno);
    close(fd);
    return up;
}
