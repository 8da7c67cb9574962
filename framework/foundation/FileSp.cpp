/*
 * Turns the accepted forms of a path into one full POSIX path in m_spec and works on that name.
 * Set and SetRelativeTo lead to SetFrom_, which expands a leading "|" form, has px::FullPath build
 * the absolute name and replaces m_spec only after that succeeded. ResolveRef repeats ResolveARP,
 * which builds the alias name with IndInsert, reads it through Contents and restores the name with
 * IndRemove. The static methods write err_ too, so a nested call on another object overwrites it.
 */
#include "framework/foundation/FileSp.h"

#include "framework/foundation/ApplCore.h"
#include "framework/foundation/File.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "platform/PosixFiles.h"

#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// Names of 33 characters or more become their first 28 characters and "...".
void CopyDisplayName(char* out, const char* name, size_t length)
{
    constexpr size_t kKept = 28;
    if (length > CFileSp::kMaxDisplayName + 1) {
        std::memcpy(out, name, kKept);
        // The fourth byte is the terminator, so a cut name has 28 + 3 = 31 characters.
        std::memcpy(out + kKept, "...", 4);
        return;
    }
    std::memcpy(out, name, length);
    out[length] = '\0';
}

} // namespace

CFileSp::CFileSp(const char* path, int32_t volume, int32_t folder)
{
    m_result = Set(path, volume, folder);
}

CFileSp::CFileSp(const FSSpec& spec)
{
    m_result = Set(spec);
}

int32_t CFileSp::Set(const char* path, int32_t volume, int32_t folder)
{
    // Cleared before anything can fail, so even a failing Set ends the reservation.
    m_reserved = false;
    if (!path && volume == 0 && folder == 0) {
        m_spec = FSSpec();
        return err_ = kErrNone;
    }
    return SetFrom_(path ? path : "", nullptr);
}

int32_t CFileSp::Set(const FSSpec& spec)
{
    // spec may be this object's own m_spec, so the name is taken from a copy.
    const FSSpec other = spec;
    m_reserved = false;
    m_spec.vRefNum = 0;
    m_spec.parID = 0;
    return SetFrom_(other.name, nullptr);
}

int32_t CFileSp::SetRelativeTo(const char* path, const char* folder)
{
    m_reserved = false;
    if (!folder || folder[0] != '/')
        return err_ = kErrParam;
    return SetFrom_(path ? path : "", folder);
}

void CFileSp::Set_(const FSSpec& spec)
{
    m_spec = spec;
    // A raw specification may fill all 260 bytes; this keeps the string calls on the name inside
    // the array.
    m_spec.name[kMaxPath] = '\0';
    m_reserved = false;
}

int32_t CFileSp::SetFrom_(const char* path, const char* folder)
{
    // This measures the path as given; the full path is measured again below, where excess length
    // gives kErrParam instead.
    if (std::strlen(path) > kMaxPath)
        return err_ = kErrTooMany;
    // path points into this block after an expansion, so it is freed only once full holds its own
    // copy. For other paths it stays null and the delete does nothing.
    CMemBlock* relative = nullptr;
    if (IsUniversalRP(path)) {
        if ((err_ = ResolveUniversalRP(relative, path)) != kErrNone)
            return err_;
        path = relative->Get();
    }
    std::string full;
    const bool formed = px::FullPath(path, folder, full);
    delete relative;
    if (!formed || full.size() > kMaxPath)
        return err_ = kErrParam;
    m_spec = FSSpec();
    std::memcpy(m_spec.name, full.c_str(), full.size() + 1);
    return err_ = kErrNone;
}

int32_t CFileSp::VolumeName(char* out) const
{
    // POSIX paths have no drive part.
    out[0] = '\0';
    return kErrNone;
}

int32_t CFileSp::DirectoryName(char* out) const
{
    // In "/a/docs/x.txt" the last slash is at 7, and start walks back from there to 3, which gives
    // "docs". "/x" and a name without a slash give "/".
    const char* slash = std::strrchr(m_spec.name, '/');
    const size_t folderLength = slash ? size_t(slash - m_spec.name) + 1 : 0;
    if (folderLength <= 1) {
        std::memcpy(out, "/", 2);
        return kErrNone;
    }
    const size_t end = folderLength - 1;
    size_t start = end;
    while (start > 0 && m_spec.name[start - 1] != '/')
        --start;
    CopyDisplayName(out, m_spec.name + start, end - start);
    return kErrNone;
}

int32_t CFileSp::FileName(char* out, bool withoutExtension) const
{
    const char* slash = std::strrchr(m_spec.name, '/');
    const char* name = slash ? slash + 1 : m_spec.name;
    size_t length = std::strlen(name);
    if (withoutExtension) {
        // The last dot counts: "a.tar.gz" gives "a.tar", and ".profile" gives an empty name.
        const char* dot = std::strrchr(name, '.');
        if (dot)
            length = size_t(dot - name);
    }
    CopyDisplayName(out, name, length);
    return kErrNone;
}

int32_t CFileSp::ResolveDirectory(bool* appended)
{
    if (appended)
        *appended = false;
    const size_t length = std::strlen(m_spec.name);
    if (length < 2)
        return kErrParam;
    if (m_spec.name[length - 1] == '/')
        return kErrNone;
    // A name of 258 characters still has room for the slash and the terminator; 259 does not.
    if (length >= kMaxPath)
        return kErrTooMany;
    m_spec.name[length] = '/';
    m_spec.name[length + 1] = '\0';
    if (appended)
        *appended = true;
    return kErrNone;
}

int32_t CFileSp::IndInsert(FSSpec& spec, uint32_t& index, char c, uint32_t extLength)
{
    // Set before the checks, so a refused call leaves no usable index behind.
    index = ~uint32_t(0);
    const size_t length = strnlen(spec.name, sizeof spec.name);
    if (length == 0 || length >= kMaxPath)
        return kErrParam;
    // The extension is searched within the file name only: a dot in a folder name is no extension.
    size_t at = length;
    // With extLength 4 the last four characters are examined: "/a/x.txt" becomes "/a/x$.txt" with
    // index 4, while in "/a/x.html" the dot is out of reach and the character goes to the end.
    for (size_t i = length; i > 0 && length - i < extLength; --i) {
        const char ch = spec.name[i - 1];
        if (ch == '/')
            break;
        if (ch == '.') {
            at = i - 1;
            break;
        }
    }
    // The extra byte moves the terminator along with the tail.
    std::memmove(spec.name + at + 1, spec.name + at, length - at + 1);
    spec.name[at] = c;
    index = uint32_t(at);
    return kErrNone;
}

int32_t CFileSp::IndRemove(FSSpec& spec, uint32_t index)
{
    // A full 259 characters are accepted here, because IndInsert can produce that length from 258.
    const size_t length = strnlen(spec.name, sizeof spec.name);
    if (length < 2 || length > kMaxPath || index >= length)
        return kErrParam;
    std::memmove(spec.name + index, spec.name + index + 1, length - index);
    return kErrNone;
}

int32_t CFileSp::ResolveUniversalRP(CMemBlock*& block, const char* text)
{
    const size_t length = std::strlen(text);
    // Each "|" after the first becomes "../" (three characters for one), the rest maps one to one.
    block = nullptr;
    if (PoolCreate(block, length * 3 + 1, CMemPool::Objects()) != kErrNone || !block->IsValid()) {
        delete block;
        block = nullptr;
        return kErrMemory;
    }
    char* out = block->Get();
    // The first bar is just the marker. "||a|b" gives "../a/b": the second bar still belongs to
    // the leading run, the one between a and b becomes a slash.
    size_t i = IsUniversalRP(text) ? 1 : 0;
    for (; text[i] == '|'; ++i) {
        std::memcpy(out, "../", 3);
        out += 3;
    }
    for (; i < length; ++i)
        *out++ = text[i] == '|' ? '/' : text[i];
    *out = '\0';
    return kErrNone;
}

int32_t CFileSp::ResolveARP(const FSSpec& source, FSSpec& target, bool* resolved)
{
    if (resolved)
        *resolved = false;
    // Copied first because source and target may be the same object.
    const FSSpec original = source;
    target = original;
    uint32_t index = 0;
    if ((err_ = IndInsert(target, index, '$', 4)) != kErrNone)
        return err_;
    CFileSp alias;
    alias.Set_(target);
    CMemBlock* contents = nullptr;
    err_ = alias.Contents(contents);
    // The name is restored before the result is looked at, so target holds the source name again
    // on the error returns too. IndRemove leaves err_ alone, which the next test relies on.
    static_cast<void>(IndRemove(target, index));
    if (err_ == kErrFileNotFound) {
        target = original;
        return err_ = kErrNone;
    }
    // An alias that exists but cannot be read is an error, unlike a missing one; its own code is
    // replaced by kErrParam.
    if (err_ != kErrNone)
        return err_ = kErrParam;
    // The text ends at its first zero byte; a trailing line break is not part of the path.
    std::string path(contents->Get());
    delete contents;
    while (!path.empty() && (path.back() == '\n' || path.back() == '\r'))
        path.pop_back();
    if (path.empty())
        return err_ = kErrParam;
    if (!CApplCore::appl_)
        return err_ = kErrStatus;
    CFileSp result;
    if ((err_ = CApplCore::appl_->ResolveApplRelative(path.c_str(), result)) != kErrNone)
        return err_;
    target = result.FileSpec();
    if (resolved)
        *resolved = true;
    return err_;
}

int32_t CFileSp::ResolveARP(CFileSp& spec, bool* resolved)
{
    return spec.ResolveARP(resolved);
}

int32_t CFileSp::ResolveARP(FSSpec& target, bool* resolved) const
{
    return ResolveARP(m_spec, target, resolved);
}

int32_t CFileSp::ResolveARP(bool* resolved)
{
    FSSpec target;
    const int32_t result = ResolveARP(m_spec, target, resolved);
    // On failure this object keeps its name and its reservation; on success Set_ ends the
    // reservation.
    if (result == kErrNone)
        Set_(target);
    return result;
}

int32_t CFileSp::ResolveRef(const FSSpec& source, FSSpec& target)
{
    // The start and up to eight followed names are kept. With A leading to B and B back to A, the
    // second step finds A in seen[0] and stops.
    FSSpec seen[kMaxAliasSteps + 1];
    seen[0] = source;
    FSSpec current = source;
    for (uint32_t step = 0; step <= kMaxAliasSteps; ++step) {
        bool resolved = false;
        FSSpec next;
        if ((err_ = ResolveARP(current, next, &resolved)) != kErrNone)
            return err_;
        if (!resolved) {
            target = current;
            return err_;
        }
        // Reached when the ninth lookup still finds an alias; eight in a row are accepted. It also
        // keeps seen[step + 1] inside the array.
        if (step == kMaxAliasSteps)
            break;
        for (uint32_t i = 0; i <= step; ++i)
            if (std::strcmp(seen[i].name, next.name) == 0)
                return err_ = kErrParam;
        seen[step + 1] = next;
        current = next;
    }
    return err_ = kErrParam;
}

int32_t CFileSp::ResolveRef(CFileSp& spec)
{
    return spec.ResolveRef();
}

int32_t CFileSp::ResolveRef(FSSpec& target) const
{
    return ResolveRef(m_spec, target);
}

int32_t CFileSp::ResolveRef()
{
    FSSpec target;
    const int32_t result = ResolveRef(m_spec, target);
    if (result == kErrNone)
        Set_(target);
    return result;
}

int32_t CFileSp::Contents(CMemBlock& block, uint32_t* size) const
{
    CFile file(*this);
    if ((err_ = file.Open(CFile::kPermRead)) != kErrNone)
        return err_;
    uint32_t length = 0;
    if ((err_ = file.GetSize(length)) != kErrNone)
        return err_;
    // The terminator needs one byte more than the file, so a 256-byte block is enlarged for a
    // 256-byte file.
    if (block.Size() <= length && !block.Resize(size_t(length) + 1, false))
        return err_ = kErrMemory;
    uint32_t count = length;
    if ((err_ = file.Read(count, block.Get(), true)) != kErrNone)
        return err_;
    // Fewer bytes than GetSize reported means the content is incomplete, so it is not passed off
    // as the whole file.
    if (count != length)
        return err_ = kErrDamaged;
    block.Get()[length] = '\0';
    if ((err_ = file.Close()) != kErrNone)
        return err_;
    if (size)
        *size = length;
    return err_;
}

int32_t CFileSp::Contents(CMemBlock*& block, uint32_t* size) const
{
    block = nullptr;
    if (PoolCreate(block, 256, CMemPool::Objects()) != kErrNone)
        return err_ = kErrMemory;
    int32_t result = block->IsValid() ? Contents(*block, size) : kErrCorruptedMemory;
    if (result != kErrNone) {
        delete block;
        block = nullptr;
    }
    return err_ = result;
}

int32_t CFileSp::MakeTemporaryIn_(const char* folder, CFileSp& spec)
{
    // The folder, a separator and "pelXXXXXX.tmp".
    if (std::strlen(folder) + 14 > kMaxPath)
        return kErrTooMany;
    std::string path;
    if (int e = px::MakeTempFile(folder, path))
        return PelixWinE_(e);
    CFileSp made;
    if (const int32_t result = made.Set(path.c_str()); result != kErrNone) {
        // The file already exists on disk, and without a specification nobody could delete it
        // later.
        unlink(path.c_str());
        return result;
    }
    spec = made;
    // Set after the copy, since the assignment brings over the cleared flag of made.
    spec.m_reserved = true;
    return kErrNone;
}

int32_t CFileSp::MakeTemporarySpec(CFileSp& spec)
{
    return MakeTemporaryIn_(px::TempFolder().c_str(), spec);
}

int32_t CFileSp::MakeTemporarySpecSimilarTo(const CFileSp& model, CFileSp& spec)
{
    return MakeTemporaryIn_(px::FolderOf(model.m_spec.name).c_str(), spec);
}

bool CFileSp::operator==(const CFileSp& other) const
{
    // Only the names count; the two numbers and the reservation are ignored.
    return std::strcmp(m_spec.name, other.m_spec.name) == 0;
}
