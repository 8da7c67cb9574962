/*
 * Wraps the POSIX file calls that saving, path handling and folder listing need, mostly turning
 * failures into errno values. Saving rests on one pattern: MakeTempFile reserves a name in the
 * target's own folder, the contents are written there, and a rename puts the finished file in
 * place, so a reader sees either the old file or the whole new one. ExchangeFiles swaps two names
 * in one step and falls back to ExchangeFilesByCopy where the file system cannot.
 * RemoveTemporaryFilesLeft recognises leftovers by the name pattern of MakeTempFile, so the two
 * must change together. The shared state is fixed once set: the load time and the program's
 * folder.
 */
#include "platform/PosixFiles.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace px {

namespace {

// Set while this file's statics are initialised. A static initialiser elsewhere that ran earlier
// would read zero through ProcessStartTime, and against that time practically no file counts as
// older.
const timespec gLoaded = [] {
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    return now;
}();

// The process's file mode mask, read without changing it (umask() would, for every thread); 022 when
// the system does not tell.
mode_t CurrentUmask()
{
    mode_t mask = 022;
    if (FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned value = 0;
        while (std::fgets(line, sizeof line, status))
            if (std::sscanf(line, "Umask: %o", &value) == 1) {
                // The value is read as octal, so "0027" in the line gives 027, and only the nine
                // permission bits are kept.
                mask = mode_t(value) & 0777;
                break;
            }
        std::fclose(status);
    }
    return mask;
}

// A name MakeTempFile makes: "pel", the six characters mkstemp puts in place of its X's, ".tmp".
bool IsTempFileName(const std::string& name)
{
    // 13 is 3 + 6 + 4, as in "pelab12Z9.tmp". The length is tested first, so that the later
    // offsets are within the name.
    if (name.size() != 13 || name.compare(0, 3, "pel") != 0 || name.compare(9, 4, ".tmp") != 0)
        return false;
    return std::all_of(name.begin() + 3, name.begin() + 9,
        [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

int SyncPath(const char* path, int flags)
{
    const int fd = open(path, flags | O_CLOEXEC);
    if (fd < 0)
        return errno;
    // errno is saved before close, which may overwrite it.
    const int e = fsync(fd) == 0 ? 0 : errno;
    close(fd);
    return e;
}

// Renames are durable only once the folder holding the names is flushed; failures are ignored, as
// some file systems refuse to flush a folder.
void SyncFolder(const std::string& path)
{
    SyncPath(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY);
}

// write may take only part of the data: if 4096 of 65536 bytes go out, the loop continues with the
// remaining 61440. A call interrupted by a signal is repeated; any other error ends the loop with
// part of the data already written.
int WriteAll(int fd, const char* data, size_t n)
{
    while (n > 0) {
        const ssize_t done = write(fd, data, n);
        if (done < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += done;
        n -= size_t(done);
    }
    return 0;
}

// A complete, flushed copy of src in a new temporary file of folder with the given permission bits.
int CopyToTemp(const char* src, const std::string& folder, mode_t mode, std::string& out)
{
    if (int e = MakeTempFile(folder, out))
        return e;
    int e = 0;
    const int in = open(src, O_RDONLY | O_CLOEXEC);
    // The target is not opened once the source has failed, so errno below still belongs to the
    // first open that went wrong.
    const int dst = in < 0 ? -1 : open(out.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (in < 0 || dst < 0)
        e = errno;
    std::vector<char> buffer(1 << 16);
    while (e == 0) {
        const ssize_t got = read(in, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            e = errno;
        else if (got == 0)
            break;
        else
            e = WriteAll(dst, buffer.data(), size_t(got));
    }
    // The bits are set only after the last byte, so until then the copy keeps the private mode of
    // a temporary file. fchmod is not subject to the umask, and the fsync that follows covers the
    // new mode too.
    if (e == 0 && fchmod(dst, mode) != 0)
        e = errno;
    if (e == 0 && fsync(dst) != 0)
        e = errno;
    // close stands before the test of e, so the descriptor is closed even after an earlier
    // failure, while the earlier error remains the one reported.
    if (dst >= 0 && close(dst) != 0 && e == 0)
        e = errno;
    if (in >= 0)
        close(in);
    if (e != 0)
        unlink(out.c_str());
    return e;
}

// stat follows links, so a link is judged by what it points at. Devices, pipes and sockets give
// EINVAL.
int StatRegular(const char* path, struct stat& st)
{
    if (stat(path, &st) != 0)
        return errno;
    if (S_ISDIR(st.st_mode))
        return EISDIR;
    return S_ISREG(st.st_mode) ? 0 : EINVAL;
}

// Both paths must be regular files; the first failure's errno.
int StatRegularPair(const char* a, const char* b, struct stat& sa, struct stat& sb)
{
    if (int e = StatRegular(a, sa))
        return e;
    return StatRegular(b, sb);
}

// An absolute path whose parts are neither empty (but after a trailing separator) nor "." or ".."
// is its own normal form.
bool IsNormalAbsolute(const std::string& text)
{
    if (text.empty() || text[0] != '/')
        return false;
    // "/a/b/" passes, as start reaches the end of the text after the last separator; "/a//b" fails
    // on its empty part, and "/" passes without entering the loop.
    for (size_t start = 1; start < text.size();) {
        size_t end = text.find('/', start);
        if (end == std::string::npos)
            end = text.size();
        const size_t n = end - start;
        if (n == 0 || (n == 1 && text[start] == '.')
            || (n == 2 && text[start] == '.' && text[start + 1] == '.'))
            return false;
        start = end + 1;
    }
    return true;
}

} // namespace

// Works on the text alone: nothing is looked up, links are not resolved, and the path need not
// exist. A null path counts as empty and names the folder itself. out is written only on success,
// and exceptions from the string and path classes become false.
bool FullPath(const char* path, const char* folder, std::string& out)
{
    try {
        const std::string text = path ? path : "";
        // Most paths come whole already; the general form below builds several paths to say so.
        if (IsNormalAbsolute(text)) {
            out = text;
            return true;
        }
        std::filesystem::path full(text);
        if (!full.is_absolute()) {
            std::string base;
            if (folder) {
                base = folder;
            } else {
                char buffer[PATH_MAX];
                if (!getcwd(buffer, sizeof buffer))
                    return false;
                base = buffer;
            }
            if (base.empty() || base[0] != '/')
                return false;
            // Joining an empty path would add a trailing "/", so an empty text takes the base
            // alone.
            full = text.empty() ? std::filesystem::path(base) : std::filesystem::path(base) / full;
        }
        // With "/x" as the base, "a/b/.." normalises to "/x/a/"; the separator comes from the
        // normalising and not from the caller, so it is dropped below.
        std::string normal = full.lexically_normal().string();
        // A folder written with a trailing separator stays a folder name; "a/b/.." names "a".
        if (normal.size() > 1 && normal.back() == '/' && (text.empty() || text.back() != '/'))
            normal.pop_back();
        out = std::move(normal);
        return true;
    } catch (...) {
        return false;
    }
}

bool ExecutableFolder(std::string& out)
{
    // Read once a run: the folder is asked for at every data file found below the program, and the
    // link does not change while the program runs.
    static const std::string folder = [] {
        char buffer[PATH_MAX];
        // readlink writes no terminating null, so the string is built from the returned length. A
        // failure leaves the folder empty, and that result is kept for the run as well.
        const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
        return n > 0 ? FolderOf(std::string(buffer, size_t(n))) : std::string();
    }();
    if (folder.empty())
        return false;
    out = folder;
    return true;
}

std::string TempFolder()
{
    const char* dir = std::getenv("TMPDIR");
    if (dir && dir[0] == '/')
        return dir;
    return "/tmp";
}

// "/a/b" gives "/a", "/a/b/" gives "/a/b", and a bare name gives ".". Temporary files are put in
// this folder so that the final rename stays within one file system.
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

int MakeTempFile(const std::string& folder, std::string& outPath)
{
    std::string name = folder;
    if (name.empty() || name.back() != '/')
        name += '/';
    name += "pelXXXXXX.tmp";
    // 4 is the length of ".tmp", which tells mkostemps where the six X's end. The file is created
    // exclusively, and after the close it stays behind to hold the name; callers open it again by
    // path.
    const int fd = mkostemps(name.data(), 4, O_CLOEXEC);
    if (fd < 0)
        return errno;
    close(fd);
    outPath = std::move(name);
    return 0;
}

timespec ProcessStartTime()
{
    return gLoaded;
}

// A best effort: a folder that cannot be opened counts as nothing removed, and a file that cannot
// be unlinked is passed over.
int RemoveTemporaryFilesLeft(const std::string& folder, const timespec& before)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return 0;
    const std::string base = folder.empty() || folder.back() == '/' ? folder : folder + '/';
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name(entry->d_name);
        struct stat st { };
        if (!IsTempFileName(name) || ::lstat((base + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)
            || st.st_uid != ::geteuid())
            continue;
        // Seconds decide first and nanoseconds break a tie. A file changed at exactly the given
        // moment is not older and stays.
        const bool older = st.st_mtim.tv_sec < before.tv_sec
            || (st.st_mtim.tv_sec == before.tv_sec && st.st_mtim.tv_nsec < before.tv_nsec);
        if (older && ::unlink((base + name).c_str()) == 0)
            ++removed;
    }
    ::closedir(dir);
    return removed;
}

int PlaceNewFile(const char* from, const char* to)
{
    // Done before the rename, so that the final name never shows the temporary file's 0600. With a
    // umask of 027 the result is 0666 & ~027 = 0640.
    if (::chmod(from, 0666 & ~CurrentUmask()) != 0)
        return errno;
    // A plain rename would silently replace an existing file; the flag makes the test and the
    // rename one step, which fails with EEXIST instead.
    if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) {
        SyncFolder(to);
        return 0;
    }
    const int e = errno;
    if (e != EINVAL && e != ENOSYS && e != ENOTSUP)
        return e;
    // A file system without the flag: a second name made exclusively, then the first one removed.
    if (::link(from, to) != 0)
        return errno;
    ::unlink(from);
    SyncFolder(to);
    return 0;
}

int ExchangeFiles(const char* a, const char* b)
{
    struct stat sa { };
    struct stat sb { };
    if (int e = StatRegularPair(a, b, sa, sb))
        return e;
    // Two names of one inode already share their contents, so there is nothing to swap.
    if (sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino)
        return 0;
    if (int e = SyncPath(a, O_RDONLY))
        return e;
    if (int e = SyncPath(b, O_RDONLY))
        return e;
    if (renameat2(AT_FDCWD, a, AT_FDCWD, b, RENAME_EXCHANGE) != 0) {
        const int e = errno;
        // These errors mean that the exchange itself is not available here, so copying may still
        // work; others, such as missing permission, go to the caller.
        if (e == EINVAL || e == ENOSYS || e == EXDEV || e == ENOTSUP)
            return ExchangeFilesByCopy(a, b);
        return e;
    }
    // The names now lead to each other's inode: give each name its own permission bits back.
    chmod(a, sa.st_mode & 07777);
    chmod(b, sb.st_mode & 07777);
    SyncFolder(a);
    SyncFolder(b);
    return 0;
}

// Both names end up on new inodes, so any further hard link to one of the old files keeps the old
// contents.
int ExchangeFilesByCopy(const char* a, const char* b)
{
    struct stat sa { };
    struct stat sb { };
    if (int e = StatRegularPair(a, b, sa, sb))
        return e;
    const mode_t modeA = sa.st_mode & 07777;
    const mode_t modeB = sb.st_mode & 07777;
    // The first file's old contents stay safe in oldA until the second target holds them.
    std::string oldA;
    if (int e = CopyToTemp(a, FolderOf(a), modeA, oldA))
        return e;
    std::string newA;
    // This has b's contents but a's permission bits. Until the rename below succeeds a is
    // untouched, so a failure only needs the temporary copies removed.
    int e = CopyToTemp(b, FolderOf(a), modeA, newA);
    if (e == 0 && rename(newA.c_str(), a) != 0) {
        e = errno;
        unlink(newA.c_str());
    }
    if (e != 0) {
        unlink(oldA.c_str());
        return e;
    }
    std::string newB;
    // The source is oldA because a already holds b's contents by now.
    e = CopyToTemp(oldA.c_str(), FolderOf(b), modeB, newB);
    if (e == 0 && rename(newB.c_str(), b) != 0) {
        e = errno;
        unlink(newB.c_str());
    }
    if (e != 0) {
        // Put the first file back; when even that fails, oldA is the only copy and stays.
        if (rename(oldA.c_str(), a) == 0)
            SyncFolder(a);
        return e;
    }
    unlink(oldA.c_str());
    SyncFolder(a);
    SyncFolder(b);
    return 0;
}

// For "/a//b/" the levels tried are "/a" and "/a//b"; a level that ends in "/" comes from a
// doubled or trailing separator and is skipped. Folders made before a failure stay.
int MakeFolders(const char* path, unsigned mode)
{
    if (!path || path[0] != '/')
        return EINVAL;
    const std::string full(path);
    size_t end = 1;
    while (end <= full.size()) {
        end = full.find('/', end);
        if (end == std::string::npos)
            end = full.size();
        const std::string level = full.substr(0, end);
        ++end;
        if (level.empty() || level.back() == '/')
            continue;
        // Making the folder first and asking afterwards means that one created by another process
        // in between is accepted like any existing folder.
        if (::mkdir(level.c_str(), mode_t(mode)) == 0)
            continue;
        const int e = errno;
        struct stat st;
        if (e != EEXIST)
            return e;
        if (::stat(level.c_str(), &st) != 0)
            return errno;
        if (!S_ISDIR(st.st_mode))
            return ENOTDIR;
    }
    return 0;
}

int FreeSpace(const char* path, uint64_t& bytes)
{
    struct statvfs vfs { };
    if (statvfs(path, &vfs) != 0) {
        if (errno != ENOENT)
            return errno;
        if (statvfs(FolderOf(path).c_str(), &vfs) != 0)
            return errno;
    }
    // f_bavail counts blocks open to ordinary users, in units of f_frsize. The product is taken in
    // 64 bits: 2000000 blocks of 4096 bytes are 8192000000 bytes, more than 32 bits hold.
    bytes = uint64_t(vfs.f_bavail) * uint64_t(vfs.f_frsize);
    return 0;
}

bool NaturalLess(const std::string& a, const std::string& b)
{
    size_t i = 0;
    size_t j = 0;
    const auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    while (i < a.size() && j < b.size()) {
        if (digit(a[i]) && digit(b[j])) {
            size_t ai = i;
            size_t bj = j;
            while (ai < a.size() && a[ai] == '0')
                ++ai;
            while (bj < b.size() && b[bj] == '0')
                ++bj;
            size_t ae = ai;
            size_t be = bj;
            while (ae < a.size() && digit(a[ae]))
                ++ae;
            while (be < b.size() && digit(b[be]))
                ++be;
            // With leading zeros skipped, the longer run of digits is the larger number: "9" comes
            // before "10" as 1 < 2. No run is turned into an integer, so its length cannot cause
            // an overflow.
            if (ae - ai != be - bj)
                return ae - ai < be - bj;
            if (const int c = a.compare(ai, ae - ai, b, bj, be - bj); c != 0)
                return c < 0;
            i = ae;
            j = be;
            continue;
        }
        const int ca = std::tolower(static_cast<unsigned char>(a[i]));
        const int cb = std::tolower(static_cast<unsigned char>(b[j]));
        if (ca != cb)
            return ca < cb;
        ++i;
        ++j;
    }
    // At least one name is used up here; if the other has text left, the shorter one comes first.
    if (i < a.size() || j < b.size())
        return j < b.size();
    // "a01" and "a1" match all the way through; comparing bytes puts "a01" first and gives
    // different names a fixed order.
    return a < b;
}

int ListFolder(const char* path, std::vector<SFolderEntry>& entries)
{
    entries.clear();
    if (!path)
        return EINVAL;
    DIR* dir = ::opendir(path);
    if (!dir)
        return errno;
    std::string base(path);
    if (base.empty() || base.back() != '/')
        base.push_back('/');
    std::vector<SFolderEntry> listed;
    // readdir returns null both at the end and on an error, and only errno tells them apart. It is
    // cleared again after each entry because the stat in the loop may set it.
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        struct stat st { };
        // An entry that cannot be examined, such as a link to nothing, is still listed, as no
        // folder.
        const bool folder = ::stat((base + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        listed.push_back({name, folder});
        errno = 0;
    }
    const int e = errno;
    ::closedir(dir);
    if (e != 0)
        return e;
    std::sort(listed.begin(), listed.end(),
        [](const SFolderEntry& x, const SFolderEntry& y) { return NaturalLess(x.name, y.name); });
    entries.swap(listed);
    return 0;
}

} // namespace px
