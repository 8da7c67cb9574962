#include "platform/NameLock.h"

#include "platform/PosixFiles.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A plain file of this user, opened without following a link.
int OpenOwn(const std::string& path, int& fd)
{
    fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno == ELOOP || errno == EISDIR || errno == EACCES ? EPERM : errno;
    struct stat st { };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        ::close(fd);
        fd = -1;
        return EPERM;
    }
    return 0;
}

int LockNow(int fd)
{
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK)
            return EBUSY;
        if (errno != EINTR)
            return errno;
    }
    return 0;
}

// The name still names the file of fd.
bool NamesFile(const std::string& path, int fd)
{
    struct stat named { };
    struct stat held { };
    return ::lstat(path.c_str(), &named) == 0 && ::fstat(fd, &held) == 0 && SameFile(named, held);
}

} // namespace

namespace px {

int FreeLockedName(const std::string& path)
{
    int fd = -1;
    int r = OpenOwn(path, fd);
    if (r == ENOENT)
        return 0;
    if (r != 0)
        return r;
    r = LockNow(fd);
    if (r == 0) {
        // Only a holder of the lock removes the name, so it cannot change while the lock is held;
        // a name that moved on before the lock was had names a newer claim.
        if (NamesFile(path, fd))
            r = ::unlink(path.c_str()) == 0 || errno == ENOENT ? 0 : errno;
        else if (::access(path.c_str(), F_OK) == 0)
            r = EBUSY;
    }
    ::close(fd);
    return r;
}

int PrepareEmptyFile(const std::string& folder, std::string& prepared)
{
    return MakeTempFile(folder, prepared);
}

int ClaimLockedName(const std::string& prepared, const std::string& path, int& fd)
{
    fd = -1;
    int held = -1;
    int r = OpenOwn(prepared, held);
    if (r == 0)
        r = LockNow(held);
    if (r == 0 && ::link(prepared.c_str(), path.c_str()) != 0)
        r = errno;
    ::unlink(prepared.c_str());
    if (r != 0) {
        if (held >= 0)
            ::close(held);
        return r;
    }
    fd = held;
    return 0;
}

void ReleaseLockedName(const std::string& path, int fd)
{
    if (fd < 0)
        return;
    if (NamesFile(path, fd))
        ::unlink(path.c_str());
    ::close(fd);
}

void GiveUpLock(int fd)
{
    if (fd >= 0)
        ::close(fd);
}

int RelockName(const std::string& path, int& fd)
{
    fd = -1;
    int held = -1;
    int r = OpenOwn(path, held);
    if (r == 0)
        r = LockNow(held);
    if (r == 0 && !NamesFile(path, held))
        r = ENOENT;
    if (r != 0) {
        if (held >= 0)
            ::close(held);
        return r;
    }
    fd = held;
    return 0;
}

} // namespace px
