#include "application/files/FileHelpers.h"

#include "framework/foundation/MemBlock.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/spool/SuCreation.h"
#include "framework/spool/SuParms.h"
#include "framework/spool/Subscriber.h"
#include "framework/windowing/application/Appl.h"
#include "platform/PosixFiles.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <vector>

namespace imfiles {

namespace {

constexpr int32_t kErrRange = 220;
constexpr int32_t kErrNoSuchFile = 213;
constexpr uint32_t kMaxUniqueTries = 100000;
constexpr uint32_t kCopyChunk = 64 * 1024;

int32_t Failed(int32_t code)
{
    return code == kErrNone ? kErrNone : kErrDamagedMedia;
}

uint32_t DosTime(time_t t)
{
    struct tm local = {};
    if (!localtime_r(&t, &local) || local.tm_year < 80)
        return 0;
    return uint32_t(local.tm_year - 80) << 25 | uint32_t(local.tm_mon + 1) << 21
        | uint32_t(local.tm_mday) << 16 | uint32_t(local.tm_hour) << 11 | uint32_t(local.tm_min) << 5
        | uint32_t(local.tm_sec / 2);
}

// Counts the name up once; false when there is no digit to count.
bool CountUp(std::string& name)
{
    size_t p = name.find_last_of("0123456789");
    if (p == std::string::npos)
        return false;
    for (;;) {
        if (name[p] < '0' || name[p] > '9') {
            name[p] = '0';
            return true;
        }
        if (name[p] != '9') {
            ++name[p];
            return true;
        }
        name[p] = '0';
        if (p == 0)
            return true;
        --p;
    }
}

} // namespace

std::string NameOf(const CFileSp& spec)
{
    const char* path = spec.Name();
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

std::string FolderOf(const char* path)
{
    return px::FolderOf(path ? path : "");
}

std::string ParentFolderName(const CFileSp& spec)
{
    const std::string folder = FolderOf(spec.Name());
    const size_t slash = folder.find_last_of('/');
    return slash == std::string::npos ? folder : folder.substr(slash + 1);
}

int32_t TakeNameOf(CFileSp& spec, const char* path)
{
    const char* slash = path ? std::strrchr(path, '/') : nullptr;
    const char* name = slash ? slash + 1 : path;
    if (!name || !*name)
        return kErrParam;
    const std::string full = FolderOf(spec.Name()) + "/" + name;
    return spec.Set(full.c_str());
}

int32_t ReplaceExtension(CFileSp& spec, const char* extension)
{
    std::string path = spec.Name();
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        path.erase(dot);
    const char* ext = extension ? extension : "";
    if (*ext == '.')
        ++ext;
    path += ".";
    path += ext;
    return spec.Set(path.c_str());
}

bool SameFolder(const CFileSp& a, const CFileSp& b)
{
    return FolderOf(a.Name()) == FolderOf(b.Name());
}

bool ExistsInFolder(const CFileSp& spec, const char* name)
{
    if (!name || !*name || std::strchr(name, '/'))
        return false;
    const CFileSp file((FolderOf(spec.Name()) + "/" + name).c_str());
    return Exists(file);
}

std::string ApplicationFolder()
{
    std::string folder;
    return px::ExecutableFolder(folder) ? folder : std::string();
}

std::string RelativeToApplication(const CFileSp& spec)
{
    const std::string folder = ApplicationFolder() + "/";
    const std::string path = spec.Name();
    return folder.size() > 1 && path.compare(0, folder.size(), folder) == 0 ? path.substr(folder.size())
                                                                            : std::string();
}

int32_t Reresolve(CFileSp& spec)
{
    if (Exists(spec))
        return kErrNone;
    CFileSp again;
    const std::string path = FolderOf(spec.Name()) + "/" + NameOf(spec);
    if (again.Set(path.c_str()) != kErrNone || !Exists(again))
        return kErrNoSuchFile;
    spec = again;
    return kErrNone;
}

int32_t MakeUnique(CFileSp& spec)
{
    std::string name = NameOf(spec);
    const std::string folder = FolderOf(spec.Name()) + "/";
    for (uint32_t tries = 0; tries < kMaxUniqueTries; ++tries) {
        CFileSp candidate;
        if (candidate.Set((folder + name).c_str()) != kErrNone)
            return kErrGeneric;
        if (!Exists(candidate)) {
            spec = candidate;
            return kErrNone;
        }
        if (!CountUp(name)) {
            const size_t dot = name.find_last_of('.');
            if (dot == std::string::npos || dot == 0)
                return kErrGeneric;
            name[dot - 1] = '0';
        }
    }
    return kErrGeneric;
}

int32_t CreateOrOpen(CFile& file)
{
    if (file.Open(CFile::kPermReadWrite) == kErrNone)
        return kErrNone;
    if (file.Create() != kErrNone) {
        std::error_code ec;
        std::filesystem::create_directories(FolderOf(file.FileSpec().Name()), ec);
        static_cast<void>(file.Create());
    }
    return Failed(file.Open(CFile::kPermReadWrite));
}

int32_t OpenForReading(CFile& file)
{
    return Failed(file.Open(CFile::kPermRead));
}

int32_t OpenForReadWrite(CFile& file)
{
    return Failed(file.Open(CFile::kPermReadWrite));
}

int32_t SizeOf(const CFile& file, uint32_t& size)
{
    size = 0;
    return Failed(file.IsOpen() ? file.GetSize(size) : file.GetFSize(size));
}

int32_t SizeOf(const CFileSp& spec, uint32_t& size)
{
    return SizeOf(CFile(spec), size);
}

int32_t DosTimes(const CFileSp& spec, uint32_t& created, uint32_t& modified)
{
    created = modified = 0;
    struct stat st = {};
    if (stat(spec.Name(), &st) != 0)
        return kErrDamagedMedia;
    modified = DosTime(st.st_mtime);
    created = modified;
    return kErrNone;
}

int32_t SetPosition(CFile& file, uint32_t position)
{
    return position > uint32_t(INT32_MAX) ? kErrDamagedMedia
                                          : Failed(file.SetFilePos(CFile::kPosFromStart, int32_t(position)));
}

int32_t SetFileSize(CFile& file, uint32_t size)
{
    return Failed(file.SetSize(size));
}

int32_t ReadBytes(CFile& file, void* buffer, uint32_t count)
{
    uint32_t n = count;
    return file.Read(n, static_cast<char*>(buffer)) == kErrNone && n == count ? kErrNone : kErrDamagedMedia;
}

int32_t WriteBytes(CFile& file, const void* buffer, uint32_t count)
{
    uint32_t n = count;
    return file.Write(n, static_cast<const char*>(buffer)) == kErrNone && n == count ? kErrNone
                                                                                     : kErrDamagedMedia;
}

int32_t CloseFile(CFile& file)
{
    return Failed(file.Close());
}

int32_t DeleteFile(const CFileSp& spec)
{
    return Failed(CFile(spec).Delete());
}

bool Exists(const CFileSp& spec)
{
    return !spec.IsEmpty() && CFile(spec).Exists() == kErrNone;
}

int32_t FolderEntry(const CFileSp& folder, uint32_t n, std::string& name)
{
    name.clear();
    std::error_code ec;
    std::vector<std::string> names;
    for (std::filesystem::directory_iterator it(folder.Name(), ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    if (ec || n >= names.size())
        return kErrDamagedMedia;
    std::sort(names.begin(), names.end());
    name = names[n];
    return kErrNone;
}

int32_t ReadRange(const CFileSp& spec, uint32_t position, void* buffer, uint32_t count)
{
    CFile file(spec);
    int32_t code = OpenForReading(file);
    if (code == kErrNone)
        code = SetPosition(file, position);
    if (code == kErrNone)
        code = ReadBytes(file, buffer, count);
    const int32_t closed = CloseFile(file);
    return code != kErrNone ? code : closed;
}

int32_t WriteRange(const CFileSp& spec, uint32_t position, const void* buffer, uint32_t count)
{
    CFile file(spec);
    int32_t code = CreateOrOpen(file);
    if (code == kErrNone && position == kAtEnd)
        code = Failed(file.SetFilePos(CFile::kPosFromEnd, 0));
    else if (code == kErrNone)
        code = SetPosition(file, position);
    if (code == kErrNone)
        code = WriteBytes(file, buffer, count);
    const int32_t closed = CloseFile(file);
    return code != kErrNone ? code : closed;
}

int32_t CopyRange(CFile& file, uint32_t from, uint32_t to, uint32_t count)
{
    if (count == 0 || from == to)
        return kErrNone;
    CMemBlock buffer(std::min(count, kCopyChunk), CMemPool::Data());
    if (!buffer.IsValid())
        return kErrRange;
    // Chunks move from the end backwards when the target lies after the source, so an overlap
    // never overwrites bytes not yet copied.
    const bool backwards = to > from;
    uint32_t done = 0;
    while (done < count) {
        const uint32_t n = std::min(count - done, uint32_t(buffer.Size()));
        const uint32_t offset = backwards ? count - done - n : done;
        if (SetPosition(file, from + offset) != kErrNone || ReadBytes(file, buffer.Get(), n) != kErrNone
            || SetPosition(file, to + offset) != kErrNone || WriteBytes(file, buffer.Get(), n) != kErrNone)
            return kErrRange;
        done += n;
    }
    return kErrNone;
}

int32_t ReadWholeFile(const CFileSp& spec, CSubscriber*& block)
{
    block = nullptr;
    CSpoolEnv* spool = CAppl::appl_ ? CAppl::appl_->SpoolEnv() : nullptr;
    uint32_t size = 0;
    if (!spool || SizeOf(spec, size) != kErrNone)
        return kErrDamagedMedia;
    CSubscriber* made = nullptr;
    if (PoolCreate(made, CSuCreation(spool, size), CSuParms()) != kErrNone || !made->IsValid()
        || !made->Hold()) {
        delete made;
        return kErrDamagedMedia;
    }
    const int32_t code = size ? ReadRange(spec, 0, made->Get(), size) : kErrNone;
    made->Release(code == kErrNone);
    if (code != kErrNone) {
        delete made;
        return code;
    }
    block = made;
    return kErrNone;
}

} // namespace imfiles
