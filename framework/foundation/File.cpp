/*
 * Carries out file operations on a POSIX descriptor or, when m_image is set, on an image in
 * memory, with the same result codes for both. Open sets the state that reading, writing and
 * positioning depend on, and Close resets it. Descriptor transfers run through MoveAll, and writes
 * raise m_unsynced so that Flush knows whether there is anything to force to disk. Questions about
 * a closed file are answered through a short-lived probe object, which leaves the asking object
 * unchanged. CTmpFile adds a file that lives as long as its object.
 */
#include "framework/foundation/File.h"

#include "framework/foundation/Diagnostics.h"
#include "framework/foundation/FileImage.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/ResultCodes.h"
#include "platform/PosixFiles.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Errors of creating a file or folder: an existing name is 17 for a file and 7 for a folder.
int32_t ErrnoResult(int e, int32_t exists)
{
    if (e == EEXIST)
        return exists;
    // A refused non-blocking lock arrives as EWOULDBLOCK; callers of Open are to see it as a
    // refused permission.
    if (e == EWOULDBLOCK)
        return kErrPermission;
    return PelixWinE_(e);
}

// Moves wanted bytes by repeated calls of move (given the bytes moved so far; it answers what the
// system call did), through interruptions; a read stops at the end of the file. count receives the
// bytes moved.
template<typename Move> int32_t MoveAll(uint32_t wanted, uint32_t& count, bool reading, Move move)
{
    // With 10 bytes wanted and calls that move 4, are interrupted, then move 6, move is called
    // with 0, 4 and 4 and count ends at 10. After an error count still tells how many bytes were
    // moved before it.
    count = 0;
    while (count < wanted) {
        const ssize_t done = move(count);
        if (done < 0) {
            if (errno == EINTR)
                continue;
            return PelixWinE_(errno);
        }
        // Zero bytes from a read means the end of the file, so a short read is a success with a
        // smaller count.
        if (done == 0 && reading)
            break;
        count += uint32_t(done);
    }
    return kErrNone;
}

// The image's side of a read: count receives the bytes there were.
int32_t ReadImage(
    const CFileImage& image, uint64_t offset, uint32_t wanted, uint32_t& count, char* data, bool reportEnd)
{
    count = wanted;
    image.Read(offset, count, data);
    return count == 0 && reportEnd ? kErrEndOfFile : kErrNone;
}

int32_t WriteImage(CFileImage& image, uint64_t offset, uint32_t wanted, uint32_t& count, const char* data)
{
    const int32_t result = image.Write(offset, wanted, data);
    // An image write counts as all or nothing, unlike a descriptor write, which can fail part of
    // the way.
    count = result == kErrNone ? wanted : 0;
    return result;
}

} // namespace

CFile::CFile(const CFileSp& spec)
    : m_spec(spec)
{
}

CFile::CFile(CFileImage& image)
    : m_image(&image)
{
}

CFile::CFile(const CFile&)
    : CBaseObject()
{
    Fatality_(__FILE__, __LINE__, "CFile: illegal copy constructor");
}

// A file is never copied: the refusal ends the program.
// cppcheck-suppress operatorEqVarError
CFile& CFile::operator=(const CFile&)
{
    Fatality_(__FILE__, __LINE__, "CFile: illegal operator=()");
}

CFile::~CFile()
{
    // A caller that needs to know whether closing worked must call Close itself, as the result is
    // dropped here.
    if (m_open)
        static_cast<void>(Close());
}

int32_t CFile::Open(EPermission permission, bool)
{
    // A second Open is refused, since replacing m_fd would leak the first descriptor and its lock.
    if (m_open)
        return kErrInUse;
    int flags = 0;
    int lock = 0;
    // A lock of 0 means that none is taken or tested. While one object holds the file with
    // kPermRead, another may open it with kPermRead, but kPermReadWrite is refused. That holds
    // within one process too, because each open has a lock of its own.
    switch (permission) {
    case kPermRead:
        flags = O_RDONLY;
        lock = LOCK_SH;
        break;
    case kPermWrite:
        flags = O_WRONLY;
        break;
    case kPermReadWrite:
        flags = O_RDWR;
        lock = LOCK_EX;
        break;
    case kPermSharedReadWrite:
        flags = O_RDWR;
        break;
    default:
        return kErrParam;
    }
    if (m_image) {
        // The image decides whether it can be opened; this object's state changes only after it
        // agrees.
        if (const int32_t result = m_image->Open(permission); result != kErrNone)
            return result;
        m_position = 0;
        m_permission = permission;
        m_open = true;
        m_readOnly = permission == kPermRead;
        return kErrNone;
    }
    if (m_spec.IsEmpty())
        return kErrFileNotFound;
    // Without O_CREAT a missing file is an error. O_CLOEXEC keeps the descriptor from programs
    // started later, which would otherwise hold the lock on after Close.
    const int fd = open(m_spec.Name(), flags | O_CLOEXEC);
    if (fd < 0)
        return ErrnoResult(errno, kErrInUse);
    struct stat st { };
    // A folder can be opened for reading, so it has to be turned away here. As st starts zeroed, a
    // failed fstat is not taken for a folder and its own errno is used.
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        const int e = S_ISDIR(st.st_mode) ? EISDIR : errno;
        close(fd);
        return ErrnoResult(e, kErrInUse);
    }
    if (lock && flock(fd, lock | LOCK_NB) != 0) {
        // Saved first, because close may overwrite errno.
        const int e = errno;
        close(fd);
        return ErrnoResult(e, kErrInUse);
    }
    // The members are set only once every check has passed, so a failed Open leaves the object
    // closed.
    m_fd = fd;
    m_permission = permission;
    m_open = true;
    m_readOnly = permission == kPermRead;
    m_unsynced = false;
    return kErrNone;
}

int32_t CFile::Create(const char*, const char*)
{
    if (m_image)
        return m_image->Create();
    if (m_spec.IsEmpty())
        return kErrParam;
    if (m_spec.IsTemporaryReservation()) {
        // The name was made for this specification: take over the empty file it names.
        struct stat st { };
        // lstat does not follow a symbolic link, so only a regular, empty file owned by the
        // effective user is taken over. Otherwise the normal creation below runs and fails if the
        // name exists.
        if (lstat(m_spec.Name(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0
            && st.st_uid == geteuid()) {
            // The reservation is good for one Create; a second one finds the file and gives
            // kErrInUse.
            m_spec.ClearTemporaryReservation();
            return kErrNone;
        }
    }
    // O_EXCL makes the test for an existing name and the creation a single step, so two programs
    // cannot both create the file. The mode is narrowed by the process's umask.
    const int fd = open(m_spec.Name(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return ErrnoResult(errno, kErrInUse);
    if (close(fd) != 0)
        return ErrnoResult(errno, kErrInUse);
    return kErrNone;
}

int32_t CFile::Close()
{
    if (!m_open)
        return kErrNone;
    if (m_image) {
        m_image->Close(m_permission);
        m_open = false;
        m_readOnly = false;
        return kErrNone;
    }
    // Flush needs the open descriptor, so it comes before close. Its failure is dropped; a caller
    // that must know the data reached the disk calls Flush first and checks it.
    if (m_permission != kPermRead)
        static_cast<void>(Flush());
    const int result = close(m_fd);
    const int e = errno;
    // The descriptor is given up even when close fails: its number may already belong to another
    // file, which a second close would hit.
    m_fd = -1;
    m_open = false;
    m_readOnly = false;
    return result == 0 ? kErrNone : PelixWinE_(e);
}

int32_t CFile::Flush()
{
    if (!m_open)
        return kErrStatus;
    if (m_permission == kPermRead || m_image || m_scratch || !m_unsynced)
        return kErrNone;
    // On failure m_unsynced stays set, so the next Flush calls fsync again instead of reporting
    // success.
    if (fsync(m_fd) != 0)
        return PelixWinE_(errno);
    m_unsynced = false;
    return kErrNone;
}

int32_t CFile::Delete(bool)
{
    if (m_image)
        return m_image->Delete();
    return unlink(m_spec.Name()) == 0 ? kErrNone : PelixWinE_(errno);
}

int32_t CFile::Exists(bool) const
{
    if (m_image) {
        // The answer is that of a trial open, so a file that exists but is held elsewhere with
        // kPermReadWrite gives kErrPermission, not kErrNone.
        CFile probe(*m_image);
        return probe.Open(kPermRead);
    }
    CFile probe(m_spec);
    return probe.Open(kPermRead);
}

int32_t CFile::GetSize(uint32_t& size) const
{
    if (!m_open)
        return kErrStatus;
    if (m_image) {
        size = m_image->Size();
        return kErrNone;
    }
    struct stat st { };
    if (fstat(m_fd, &st) != 0)
        return PelixWinE_(errno);
    // A larger size is refused rather than cut: 4294967296 would otherwise come out as 0.
    if (st.st_size < 0 || uint64_t(st.st_size) > UINT32_MAX)
        return kErrSize;
    size = uint32_t(st.st_size);
    return kErrNone;
}

int32_t CFile::SetSize(uint32_t size)
{
    if (!m_open)
        return kErrStatus;
    if (m_image) {
        // As a descriptor opened to read only: not open for writing.
        if (m_readOnly)
            return PelixWinE_(EINVAL);
        const int32_t result = m_image->SetSize(size);
        // The position follows the new end, as the lseek does for a descriptor below.
        if (result == kErrNone)
            m_position = size;
        return result;
    }
    m_unsynced = true;
    if (ftruncate(m_fd, off_t(size)) != 0)
        return PelixWinE_(errno);
    // ftruncate leaves the position alone, so it is moved here; the next Write continues at the
    // new end.
    return lseek(m_fd, off_t(size), SEEK_SET) < 0 ? PelixWinE_(errno) : kErrNone;
}

int32_t CFile::GetFilePos(int32_t& pos) const
{
    if (!m_open)
        return kErrStatus;
    if (m_image) {
        if (m_position > INT32_MAX)
            return kErrSize;
        pos = int32_t(m_position);
        return kErrNone;
    }
    // Moving by 0 from the current position reports it without changing it.
    const off_t at = lseek(m_fd, 0, SEEK_CUR);
    if (at < 0)
        return PelixWinE_(errno);
    if (at > INT32_MAX)
        return kErrSize;
    pos = int32_t(at);
    return kErrNone;
}

int32_t CFile::SetFilePos(EPosMode mode, int32_t offset)
{
    if (!m_open)
        return kErrStatus;
    int whence = SEEK_SET;
    switch (mode) {
    case kPosFromStart:
        break;
    case kPosFromCurrent:
        whence = SEEK_CUR;
        break;
    case kPosFromEnd:
        whence = SEEK_END;
        break;
    default:
        return kErrParam;
    }
    if (m_image) {
        // The sum is made in 64 bits. In an image of 100 bytes, kPosFromEnd with -30 gives 70,
        // while -101 falls before the start and is refused with the position unchanged. A position
        // past the end is accepted.
        const int64_t base = mode == kPosFromStart ? 0
            : mode == kPosFromCurrent              ? int64_t(m_position)
                                                   : int64_t(m_image->Size());
        if (base + offset < 0)
            return PelixWinE_(EINVAL);
        m_position = uint64_t(base + offset);
        return kErrNone;
    }
    return lseek(m_fd, off_t(offset), whence) < 0 ? PelixWinE_(errno) : kErrNone;
}

int32_t CFile::Read(uint32_t& count, char* data, bool reportEnd)
{
    // count is both request and answer; it is zeroed at once so that an early return reports
    // nothing read.
    const uint32_t wanted = count;
    count = 0;
    if (!m_open)
        return kErrStatus;
    if (m_image) {
        // Gives the error a descriptor opened only for writing would give.
        if (m_permission == kPermWrite)
            return PelixWinE_(EBADF);
        const int32_t result = ReadImage(*m_image, m_position, wanted, count, data, reportEnd);
        // The kernel advances a descriptor's position; for an image it is done here, by the bytes
        // really read.
        m_position += count;
        return result;
    }
    const int32_t result
        = MoveAll(wanted, count, true, [&](uint32_t done) { return read(m_fd, data + done, wanted - done); });
    // A request for 0 bytes also ends here with kErrEndOfFile when reportEnd is set.
    if (result == kErrNone && count == 0 && reportEnd)
        return kErrEndOfFile;
    return result;
}

int32_t CFile::Read(uint32_t& count, CMemBlock& block, bool reportEnd)
{
    // The inner Read gets a bare pointer and cannot check the block's size, so the check must come
    // first.
    if (count > block.Size()) {
        count = 0;
        return kErrBufferSize;
    }
    return Read(count, block.Get(), reportEnd);
}

int32_t CFile::Write(uint32_t& count, const char* data)
{
    const uint32_t wanted = count;
    count = 0;
    if (!m_open)
        return kErrStatus;
    if (m_readOnly)
        return kErrPermission;
    if (m_image) {
        const int32_t result = WriteImage(*m_image, m_position, wanted, count, data);
        // A failed image write leaves count at 0, so the position stays put.
        m_position += count;
        return result;
    }
    // Raised before the attempt, because a write that fails midway may already have stored bytes
    // that need flushing.
    m_unsynced = true;
    return MoveAll(
        wanted, count, false, [&](uint32_t done) { return write(m_fd, data + done, wanted - done); });
}

int32_t CFile::ReadAt(uint32_t offset, uint32_t& count, char* data, bool reportEnd)
{
    const uint32_t wanted = count;
    count = 0;
    if (!m_open)
        return kErrStatus;
    if (m_image)
        return m_permission == kPermWrite ? PelixWinE_(EBADF)
                                          : ReadImage(*m_image, offset, wanted, count, data, reportEnd);
    // pread leaves the descriptor's position alone. With offset 1000 and 300 bytes already moved,
    // the next call reads at 1300 into data + 300.
    const int32_t result = MoveAll(wanted, count, true,
        [&](uint32_t done) { return pread(m_fd, data + done, wanted - done, off_t(offset) + done); });
    if (result == kErrNone && count == 0 && reportEnd)
        return kErrEndOfFile;
    return result;
}

int32_t CFile::WriteAt(uint32_t offset, uint32_t& count, const char* data)
{
    const uint32_t wanted = count;
    count = 0;
    if (!m_open)
        return kErrStatus;
    if (m_readOnly)
        return kErrPermission;
    if (m_image)
        return WriteImage(*m_image, offset, wanted, count, data);
    m_unsynced = true;
    return MoveAll(wanted, count, false,
        [&](uint32_t done) { return pwrite(m_fd, data + done, wanted - done, off_t(offset) + done); });
}

int32_t CFile::Write(uint32_t& count, const CMemBlock& block)
{
    if (count > block.Size()) {
        count = 0;
        return kErrBufferSize;
    }
    return Write(count, block.Get());
}

int32_t CFile::GetFSize(uint32_t& size, bool) const
{
    if (m_open)
        return GetSize(size);
    if (m_image) {
        CFile probe(*m_image);
        if (const int32_t result = probe.Open(kPermRead); result != kErrNone)
            return result;
        return probe.GetSize(size);
    }
    // The probe's destructor closes it again on each return path. Its kPermRead open takes a
    // shared lock, so the query fails while another object holds the file with kPermReadWrite.
    CFile probe(m_spec);
    if (const int32_t result = probe.Open(kPermRead); result != kErrNone)
        return result;
    return probe.GetSize(size);
}

int32_t CFile::IsLocked(bool& locked, bool) const
{
    if (m_image) {
        locked = false;
        return kErrNone;
    }
    struct stat st { };
    if (stat(m_spec.Name(), &st) != 0)
        return PelixWinE_(errno);
    // No write bit at all is the file's read-only attribute; a file others own may refuse us too.
    locked = (st.st_mode & 0222) == 0 || (access(m_spec.Name(), W_OK) != 0 && errno == EACCES);
    return kErrNone;
}

int32_t CFile::IsReadOnly(bool& readOnly, bool) const
{
    // An open file answers by how it was opened, not by its permission bits on disk.
    if (m_open) {
        readOnly = m_readOnly;
        return kErrNone;
    }
    // The volume is tried only when the file's own permissions allow writing, as that test creates
    // a file.
    if (const int32_t result = IsLocked(readOnly); result != kErrNone || readOnly)
        return result;
    return IsOnReadOnlyVolume(readOnly);
}

int32_t CFile::IsOnReadOnlyVolume(bool& readOnly, bool) const
{
    if (m_image) {
        readOnly = false;
        return kErrNone;
    }
    CFileSp probe;
    // The volume is tested by making a temporary file. kErrPermission counts as the answer yes and
    // is returned as success; other failures go back to the caller. A file that was made is
    // deleted at once.
    const int32_t result = CFileSp::MakeTemporarySpecSimilarTo(m_spec, probe);
    readOnly = result == kErrPermission;
    if (result == kErrNone)
        static_cast<void>(CFile(probe).Delete());
    return readOnly ? kErrNone : result;
}

int32_t CFile::FreeSpaceOnVolume(uint64_t& bytes, bool) const
{
    // An image has room up to the 32-bit sizes.
    if (m_image) {
        // An image of 1000 bytes has 4294966295 left.
        bytes = UINT32_MAX - m_image->Size();
        return kErrNone;
    }
    const int e = px::FreeSpace(m_spec.Name(), bytes);
    return e == 0 ? kErrNone : PelixWinE_(e);
}

int32_t CFile::Exchange(const CFileSp& a, const CFileSp& b)
{
    const int e = px::ExchangeFiles(a.Name(), b.Name());
    return e == 0 ? kErrNone : PelixWinE_(e);
}

int32_t CFile::Exchange(const CFile& a, const CFile& b)
{
    // Both files must be closed, because the exchange works by name. Images have no name and are
    // refused next.
    if (a.IsOpen() || b.IsOpen())
        return kErrInUse;
    if (a.m_image || b.m_image)
        return kErrParam;
    return Exchange(a.FileSpec(), b.FileSpec());
}

int32_t CFile::CreateDirectoryA(int32_t*)
{
    if (m_image || m_spec.IsEmpty())
        return kErrParam;
    // A name already there gives kErrDuplicated, which ExistsDirectory relies on to tell it from
    // other failures.
    return mkdir(m_spec.Name(), 0777) == 0 ? kErrNone : ErrnoResult(errno, kErrDuplicated);
}

int32_t CFile::DeleteDirectory()
{
    if (m_image)
        return kErrParam;
    return rmdir(m_spec.Name()) == 0 ? kErrNone : PelixWinE_(errno);
}

int32_t CFile::ExistsDirectory(bool keep)
{
    const int32_t result = CreateDirectoryA();
    if (result == kErrDuplicated)
        return kErrNone;
    if (result != kErrNone)
        return result;
    // Creation succeeded, so the folder was missing until now. The result is kErrFileNotFound even
    // when keep leaves it in place.
    if (!keep)
        static_cast<void>(DeleteDirectory());
    return kErrFileNotFound;
}

CTmpFile::CTmpFile()
{
    CFileSp spec;
    if (CFileSp::MakeTemporarySpec(spec) != kErrNone)
        return;
    SetFileSpec_(spec);
    // Open never creates a file, so this relies on MakeTemporarySpec having left one under the
    // name. If it cannot be opened, that file is removed and the object stays invalid.
    if (Open(kPermReadWrite) != kErrNone) {
        static_cast<void>(Delete());
        return;
    }
    m_valid = true;
}

CTmpFile::~CTmpFile()
{
    if (!m_valid)
        return;
    // Once this has closed the file, the base destructor finds nothing open and does nothing more.
    static_cast<void>(Close());
    static_cast<void>(Delete());
}
