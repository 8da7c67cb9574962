// What the fuzz targets share: a scratch folder for the run, the input written there as a file, and
// the framework started once (memory pool, application object, spool environment) for the whole run.
#pragma once

#include "framework/foundation/ApplCore.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/PelixSys.h"
#include "framework/spool/SpoolEnv.h"
#include "platform/PosixFiles.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace fuzz {

// A fresh folder in the temporary folder, made at the first call and removed with all it holds at
// the end of the run; empty when it could not be made.
inline const std::string& Folder()
{
    static const std::string folder = [] {
        std::string pattern = px::TempFolder() + "/t55fuzzXXXXXX";
        return mkdtemp(pattern.data()) ? pattern : std::string();
    }();
    // Made after the folder's name, so it is destroyed before it.
    static const struct Cleanup {
        ~Cleanup()
        {
            std::error_code ec;
            if (!folder.empty())
                std::filesystem::remove_all(folder, ec);
        }
    } cleanup;
    return folder;
}

// Writes the input to the file at path (empty for no bytes). Unbuffered: a stream's buffer would be
// a fresh 4 KB block, filled by the sanitizer, at every input.
inline void WriteInput(const std::string& path, const uint8_t* data, size_t size)
{
    const int out = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out < 0)
        return;
    for (size_t done = 0; done < size;) {
        const ssize_t n = write(out, data + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += size_t(n);
    }
    close(out);
}

// A file that every input starts from the same bytes: made once by make(path) and its bytes kept,
// then written back by Reset, which costs less than making the file afresh (a new resource file is
// created, written, flushed and opened again). The file stays for the run.
class CKeptFile {
public:
    template<typename Make>
    CKeptFile(std::string path, Make make)
        : m_path(std::move(path))
        , m_spec(m_path.c_str())
    {
        if (!make(m_path))
            return;
        if (FILE* in = std::fopen(m_path.c_str(), "rb")) {
            char buffer[4096];
            for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
                m_bytes.append(buffer, n);
            m_made = std::ferror(in) == 0;
            std::fclose(in);
        }
    }

    const std::string& Path() const { return m_path; }
    // The path as a file specification, made once.
    const CFileSp& Spec() const { return m_spec; }
    // False when the file could not be made.
    bool IsValid() const { return m_made; }
    // Gives the file its first bytes again.
    void Reset() const
    {
        WriteInput(m_path, reinterpret_cast<const uint8_t*>(m_bytes.data()), m_bytes.size());
    }

private:
    std::string m_path;
    CFileSp m_spec;
    std::string m_bytes;
    bool m_made = false;
};

// The input copied into a block of exactly its size from the objects' pool, so any read past it shows
// under the sanitizers.
class CInputBlock : public CMemBlock {
public:
    CInputBlock(const uint8_t* data, size_t size)
        : CMemBlock(size, CMemPool::Objects())
        , m_copied(size == 0 || Get() != nullptr)
    {
        if (size != 0 && m_copied)
            std::memcpy(Get(), data, size);
    }
    // False when the pool had no room for the copy.
    bool Copied() const { return m_copied; }

private:
    bool m_copied;
};

// The application object of a run: the message it would print for each damaged input is counted
// instead, as most inputs are damaged.
class CFuzzApplCore : public CApplCore {
public:
    void NotifyError(const char*) override { ++m_told; }
    uint64_t Told() const { return m_told; }

private:
    uint64_t m_told = 0;
};

// The pool, the application object named name and its spool environment, whose paging file lies in
// Folder(); the spool environment, or null when a step fails.
inline CSpoolEnv* StartInFolder(const char* name)
{
    if (Folder().empty() || !CMemPool::Initialize(0x600000, 1, 0x4000000))
        return nullptr;
    auto* appl = new CFuzzApplCore;
    if (!appl || !appl->Create(CApplParms(name, 0x600000, 1, 0x4000000)))
        return nullptr;
    const CFileSp spoolSpec((Folder() + "/spool.tmp").c_str());
    auto* spool = new CSpoolEnv(&spoolSpec);
    if (!spool || !spool->IsValid())
        return nullptr;
    appl->SetSpoolEnv(spool);
    return spool;
}

// A target's own check failed (two readings disagree, a round trip changed the bytes): the run ends,
// unless the pool refused a request during this input, after which one reading may fairly fail where
// the other did not, and the input's run ends quietly (0, the target's result).
inline int Broken()
{
    if (const CMemPool* pool = CMemPool::Data(); pool && pool->RefusedRequests() != 0)
        return 0;
    std::abort();
}

// The framework with its default sizes: the pool, the application object named name and its spool
// environment, whose paging file lies in Folder(). They stay reachable until the process ends.
inline bool Start(const char* name)
{
    static_cast<void>(PelixSysInitialize_(0, 0, 0));
    if (Folder().empty())
        return false;
    static CApplCore* appl = new CFuzzApplCore;
    if (!appl || !appl->Create(CApplParms::Default(name)))
        return false;
    const CFileSp spoolSpec((Folder() + "/spool.tmp").c_str());
    static CSpoolEnv* spool = new CSpoolEnv(&spoolSpec);
    if (!spool || !spool->IsValid())
        return false;
    appl->SetSpoolEnv(spool);
    return true;
}

} // namespace fuzz
