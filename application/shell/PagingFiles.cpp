/*
 * Reserves three consecutively numbered files, each under a lock of its own, and moves on by three
 * until a whole triple is had. Claim tries the triples through ClaimTriple_, HandOverLast drops
 * the third lock and Release removes the files. m_first marks a complete claim: it is set after
 * the last file is claimed and cleared after the last one is released.
 */
#include "application/shell/PagingFiles.h"

#include "framework/foundation/CmFile.h"
#include "framework/foundation/DynParms.h"
#include "framework/foundation/ResultCodes.h"
#include "platform/NameLock.h"
#include "platform/PosixFiles.h"

#include <cerrno>
#include <cstdio>

namespace {

// The composite file's directory as the spool environment makes its own.
const CDynParms kDirectory(512, 256);

} // namespace

CPagingFiles::~CPagingFiles()
{
    Release();
}

std::string CPagingFiles::Name(const std::string& folder, int32_t n)
{
    char name[32];
    std::snprintf(name, sizeof name, "t5spool%ld.tmp", long(n));
    return folder + "/" + name;
}

int32_t CPagingFiles::Claim(const char* folder)
{
    Release();
    std::string in = folder ? folder : px::TempFolder();
    // "/tmp//" becomes "/tmp", while a bare "/" keeps its slash.
    while (in.size() > 1 && in.back() == '/')
        in.pop_back();
    int32_t error = kErrNone;
    for (int32_t first = 0; first <= kLastFirst; first += kStep) {
        if (ClaimTriple_(in, first, error))
            return kErrNone;
        // Only a failure to make the composite file ends the search. Any other failed triple
        // leaves the error at kErrNone and the next one is tried, up to 99, 100 and 101.
        if (error != kErrNone)
            return error;
    }
    return kErrInUse;
}

bool CPagingFiles::ClaimTriple_(const std::string& folder, int32_t first, int32_t& error)
{
    error = kErrNone;
    uint32_t claimed = 0;
    for (; claimed < kFiles; ++claimed) {
        const std::string name = Name(folder, first + int32_t(claimed));
        if (px::FreeLockedName(name) != 0)
            break;
        std::string prepared;
        if (claimed + 1 < kFiles) {
            if (px::PrepareEmptyFile(folder, prepared) != 0)
                break;
        } else {
            // The spool environment opens the third file as it is: it is made a composite file
            // before its name appears.
            CFileSp model(name.c_str());
            CFileSp reserved;
            if (model.Result() != kErrNone
                || CFileSp::MakeTemporarySpecSimilarTo(model, reserved) != kErrNone)
                break;
            // The composite object ends with this block, before the file is claimed under its
            // final name below.
            CCmFile composite(reserved);
            composite.SetScratch(true);
            if (const int32_t r = composite.Create(kDirectory, "Peli", ".tmp", nullptr); r != kErrNone) {
                static_cast<void>(CFile(reserved).Delete());
                error = r;
                break;
            }
            prepared = reserved.Name();
        }
        int fd = -1;
        if (px::ClaimLockedName(prepared, name, fd) != 0)
            break;
        // A slot is filled only once its name is claimed, so after a break the slots below claimed
        // are exactly the ones to roll back.
        m_fds[claimed] = fd;
        m_names[claimed] = name;
        m_specs[claimed] = CFileSp(name.c_str());
    }
    if (claimed == kFiles) {
        m_first = first;
        return true;
    }
    for (uint32_t i = 0; i < claimed; ++i) {
        px::ReleaseLockedName(m_names[i], m_fds[i]);
        m_fds[i] = -1;
        m_names[i].clear();
        m_specs[i] = CFileSp();
    }
    return false;
}

void CPagingFiles::HandOverLast()
{
    int& fd = m_fds[kFiles - 1];
    // The -1 stored afterwards tells Release to lock the name again before removing it.
    px::GiveUpLock(fd);
    fd = -1;
}

void CPagingFiles::Release()
{
    // Claim and the destructor call this without checking, so it must do nothing when no triple is
    // held.
    if (m_first < 0)
        return;
    // The third file's lock went to the spool environment; it is taken back to remove the name.
    for (int32_t i = int32_t(kFiles) - 1; i >= 0; --i) {
        int& fd = m_fds[i];
        if (fd < 0 && px::RelockName(m_names[i], fd) != 0)
            fd = -1;
        px::ReleaseLockedName(m_names[i], fd);
        fd = -1;
        m_names[i].clear();
        m_specs[i] = CFileSp();
    }
    m_first = -1;
}
