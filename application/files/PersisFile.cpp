/*
 * Keeps the last chosen paths as fixed slots inside one flat record that is read and written as a
 * whole. The constructor finds the file through Locate and loads the record, Slot and SetSlot
 * translate between slot bytes and file specifications, and Save replaces the file. The static
 * functions build a new object for each call, so no record stays in memory between calls.
 */
#include "application/files/PersisFile.h"

#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/Appl.h"
#include "platform/PosixFiles.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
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
    // A check that fails counts as present, since moving the old file then could overwrite one
    // that merely cannot be examined at the moment.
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
    // copy_file clears the error on success, and only then is the old file removed. If that
    // removal fails, the next call stops at the exists test above.
    if (error && fs::copy_file(previous, own, error))
        fs::remove(previous, error);
    return kErrNone;
}

CPersisFile::CPersisFile(const char* name)
{
    CFileSp spec;
    if (Locate(name, spec) != kErrNone)
        return;
    // Set before Open and kept when Open fails, so that a later Save can create the first file.
    SetFileSpec_(spec);
    if (Open(kPermRead) != kErrNone)
        return;
    uint32_t count = kRecordBytes;
    // Read reports in count how many bytes it got. A short file is accepted, and the slots it does
    // not reach keep their initial zeros.
    if (Read(count, reinterpret_cast<char*>(m_record)) == kErrNone && count > 0)
        m_valid = true;
    else
        std::memset(m_record, 0, sizeof m_record);
    static_cast<void>(Close());
    for (size_t slot = 0; slot < kSlots; ++slot)
        m_record[slot * kSlotBytes + kSlotBytes - 1] = 0;
}

CFileSp CPersisFile::RememberedFolder(size_t slot, const char* name)
{
    const CPersisFile prefs(name);
    return prefs.IsValid() ? prefs.Slot(slot) : CFileSp();
}

int32_t CPersisFile::RememberFolder(size_t slot, const CFileSp& chosen, const char* name)
{
    constexpr int32_t kNotKept = 1;
    if (chosen.IsEmpty() || chosen.Result() != kErrNone)
        return kNotKept;
    std::string folder = chosen.Name();
    if (folder.back() != '/') {
        folder = px::FolderOf(folder);
        if (folder.back() != '/')
            folder += '/';
    }
    // The record is read just before the change because Save writes all slots and would otherwise
    // put back old values of the others. A missing file is no obstacle: the record is then zero
    // and Save creates the file.
    CPersisFile prefs(name);
    if (!prefs.SetSlot(slot, CFileSp(folder.c_str())) || !prefs.Save())
        return kNotKept;
    return kErrNone;
}

void CPersisFile::RememberFolderOrTell(size_t slot, const CFileSp& chosen, const char* goingOn)
{
    if (RememberFolder(slot, chosen) == kErrNone || CAppl::Appl() == nullptr)
        return;
    std::string name = chosen.Name() != nullptr ? chosen.Name() : "";
    if (const size_t slash = name.rfind('/'); slash != std::string::npos && slash + 1 < name.size())
        name.erase(0, slash + 1);
    const std::string text = "The folder of \"" + name + "\" could not be remembered for the next time; "
        + (goingOn != nullptr ? goingOn : "");
    CAppl::Appl()->NotifyError(text.c_str());
}

CFileSp CPersisFile::Slot(size_t slot) const
{
    if (slot >= kSlots)
        return CFileSp();
    const char* path = reinterpret_cast<const char*>(m_record + slot * kSlotBytes + 8);
    if (path[0] != '/')
        return CFileSp();
    CFileSp spec(path);
    return spec.Result() == kErrNone ? spec : CFileSp();
}

bool CPersisFile::SetSlot(size_t slot, const CFileSp& spec)
{
    // A slot leaves 268 - 8 = 260 bytes for the path, so kMaxPath may be at most 259 if the
    // terminator is to fit.
    const size_t n = strnlen(spec.Name(), sizeof spec.FileSpec().name);
    if (slot >= kSlots || spec.Result() != kErrNone || n > CFileSp::kMaxPath)
        return false;
    uint8_t* p = m_record + slot * kSlotBytes;
    std::memset(p, 0, kSlotBytes);
    std::memcpy(p + 8, spec.Name(), n);
    return true;
}

bool CPersisFile::Save()
{
    if (FileSpec().IsEmpty())
        return false;
    CFileSp temporary;
    if (CFileSp::MakeTemporarySpecSimilarTo(FileSpec(), temporary) != kErrNone)
        return false;
    CFile file(temporary);
    bool written = file.Create("Tel6", "Tprf") == kErrNone && file.Open(kPermReadWrite) == kErrNone;
    if (written) {
        uint32_t count = kRecordBytes;
        written = file.Write(count, reinterpret_cast<const char*>(m_record)) == kErrNone
            && count == kRecordBytes && file.Flush() == kErrNone;
    }
    // Close stands first in the condition so that it also runs after a failed write.
    written = file.Close() == kErrNone && written;
    if (written && std::rename(temporary.Name(), FileSpec().Name()) == 0) {
        m_valid = true;
        return true;
    }
    std::remove(temporary.Name());
    return false;
}
