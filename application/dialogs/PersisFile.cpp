#include "application/dialogs/PersisFile.h"

#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/Appl.h"

#include <algorithm>
#include <cstring>

CPersisFile::CPersisFile(const char* name)
{
    CFileSp spec;
    if (!CAppl::appl_ || !name || CAppl::appl_->ResolveApplRelative(name, spec) != kErrNone)
        return;
    SetFileSpec_(spec);
    if (Open(kPermRead) != kErrNone)
        return;
    uint32_t count = kRecordBytes;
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
    return Close() == kErrNone && written;
}
