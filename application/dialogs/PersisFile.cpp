/*
 * Reads a fixed record of path slots from a file in the per-user store when constructed, and
 * writes it back whole on Save. Slot and SetSlot work on the record in memory, so a changed slot
 * reaches the disk with a later Save. The file is open just while it is being read or written.
 */
#include "application/dialogs/PersisFile.h"

#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/Appl.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

int32_t CPersisFile::Locate(const char* name, CFileSp& spec)
{
    if (!CAppl::appl_ || !name)
        return kErrParam;
    if (const int32_t code = CAppl::appl_->ResolvePersRelative(name, spec); code != kErrNone)
        return code;
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path own(spec.Name());
    // An error from the check also ends here, so a store that cannot be examined gets no file
    // moved into it.
    if (fs::exists(own, error) || error)
        return kErrNone;
    CFileSp old;
    if (CAppl::appl_->ResolveApplRelative(name, old) != kErrNone)
        return kErrNone;
    const fs::path previous(old.Name());
    if (!fs::is_regular_file(previous, error))
        return kErrNone;
    // The program's folder may be shared or read-only: a file that cannot be moved is copied, and
    // from now on only the copy is read.
    fs::rename(previous, own, error);
    // The old file is removed after a copy that succeeded; when rename and copy both fail it stays
    // where it is, and the result is still kErrNone.
    if (error && fs::copy_file(previous, own, error))
        fs::remove(previous, error);
    return kErrNone;
}

CPersisFile::CPersisFile(const char* name)
{
    CFileSp spec;
    if (Locate(name, spec) != kErrNone)
        return;
    SetFileSpec_(spec);
    if (Open(kPermRead) != kErrNone)
        return;
    uint32_t count = kRecordBytes;
    // A file shorter than the record is accepted as long as one byte was read.
    if (Read(count, reinterpret_cast<char*>(m_record)) == kErrNone && count > 0)
        m_valid = true;
    else
        std::memset(m_record, 0, sizeof m_record);
    static_cast<void>(Close());
}

CFileSp CPersisFile::Slot(size_t slot) const
{
    if (slot >= kSlots)
        return CFileSp();
    const uint8_t* p = m_record + slot * kSlotBytes + 8;
    // A path may fill all 260 bytes without a terminator; the extra zero byte ends it.
    char path[kSlotBytes - 8 + 1] = {};
    std::memcpy(path, p, kSlotBytes - 8);
    return path[0] ? CFileSp(path) : CFileSp();
}

bool CPersisFile::SetSlot(size_t slot, const CFileSp& spec)
{
    if (slot >= kSlots)
        return false;
    uint8_t* p = m_record + slot * kSlotBytes;
    std::memset(p, 0, kSlotBytes);
    const size_t n = std::min(std::strlen(spec.Name()), size_t(CFileSp::kMaxPath));
    std::memcpy(p + 8, spec.Name(), n);
    return true;
}

bool CPersisFile::Save()
{
    if (FileSpec().IsEmpty())
        return false;
    int32_t code = Open(kPermReadWrite);
    if (code == kErrFileNotFound) {
        if (Create("Tel6", "Tprf") != kErrNone)
            return false;
        m_valid = true;
        code = Open(kPermReadWrite);
    }
    if (code != kErrNone)
        return false;
    uint32_t count = kRecordBytes;
    const bool written = SetFilePos(kPosFromStart, 0) == kErrNone
        && Write(count, reinterpret_cast<const char*>(m_record)) == kErrNone && count == kRecordBytes;
    // Close stands first so that it runs after a failed write too.
    return Close() == kErrNone && written;
}
