/*
 * Reads the kernel's random device until the buffer is full.
 */
#include "platform/Entropy.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

bool SysRandomBytes(void* out, size_t n)
{
    const int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    auto* p = static_cast<unsigned char*>(out);
    size_t done = 0;
    // One read may deliver fewer bytes than asked; an interruption by a signal is retried, while
    // end of file or another error stops the loop.
    while (done < n) {
        const ssize_t got = read(fd, p + done, n - done);
        if (got > 0)
            done += size_t(got);
        else if (got < 0 && errno == EINTR)
            continue;
        else
            break;
    }
    close(fd);
    return done == n;
}
