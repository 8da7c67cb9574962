#include "framework/spool/Fragment.h"

#include "framework/foundation/ApplCore.h"
#include "framework/foundation/File.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/FragmentData.h"
#include "framework/spool/IxString.h"
#include "framework/spool/IxText.h"
#include "platform/PosixFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kNotFoundText = "Error while linking the code fragment \"%s\" (library not found).";
constexpr const char* kLinkErrorText = "Error linking code fragment \"%s\", code %d.";

// The conversions of a message text in order ("%%" is none). A text from a list is used only when
// its conversions equal the default's.
std::string Conversions(const char* format)
{
    std::string found;
    for (const char* p = format; *p; ++p)
        if (p[0] == '%' && p[1]) {
            if (p[1] != '%')
                found += p[1];
            ++p;
        }
    return found;
}

// The message with "%s" replaced by the name, "%d" by the code and "%%" by "%". Done here rather
// than by the C formatter, so a text from a resource can never make it read missing arguments.
std::string Expand(const char* format, const char* name, int32_t code)
{
    std::string text;
    for (const char* p = format; *p; ++p) {
        if (p[0] != '%' || !p[1]) {
            text += *p;
            continue;
        }
        ++p;
        if (*p == 's')
            text += name;
        else if (*p == 'd')
            text += std::to_string(code);
        else if (*p == '%')
            text += '%';
    }
    return text;
}

} // namespace

CFragment::CFragment(int32_t& result, const char* name, CIxText& searchPath, bool report)
{
    if (CheckName(name) == kErrNone)
        std::strcpy(m_name, name);
    result = kErrCreation;
    if (!m_symbols.IsValid())
        return;
    result = LinkLibrary(name, searchPath, report);
    m_ready = result == kErrNone;
}

CFragment::CFragment(int32_t& result, const char* name, const char* folder, bool report)
{
    if (CheckName(name) == kErrNone)
        std::strcpy(m_name, name);
    result = kErrCreation;
    if (!m_symbols.IsValid())
        return;
    result = LinkLibrary(name, folder, report);
    m_ready = result == kErrNone;
}

CFragment::~CFragment()
{
    static_cast<void>(UnlinkLibrary());
    m_ready = false;
}

bool CFragment::IsValid() const
{
    return m_ready && m_linked && m_symbols.IsValid();
}

int32_t CFragment::CheckName(const char* name)
{
    if (!name || !name[0])
        return kErrParam;
    if (std::strlen(name) >= kNameSize)
        return kErrTooMany;
    if (std::strpbrk(name, "/\\") || std::strstr(name, ".."))
        return kErrParam;
    return kErrNone;
}

void CFragment::Notify(uint32_t textIndex, const char* fallback, const char* name, int32_t code)
{
    if (!CApplCore::appl_)
        return;
    const CIxString listed(fallback, textIndex, "strings_");
    const char* format = listed.IxString();
    if (Conversions(format) != Conversions(fallback))
        format = fallback;
    CApplCore::appl_->NotifyError(Expand(format, name ? name : "", code).c_str());
}

int32_t CFragment::BuildPathName(CFileSp& spec, const char* folder, const char* name)
{
    if (!CApplCore::appl_)
        return kErrStatus;
    folder = folder ? folder : "";
    const size_t folderLength = std::strlen(folder);
    const bool separator = folderLength && folder[folderLength - 1] != '/';
    CMemBlock path(folderLength + 1 + std::strlen(name) + std::strlen(kExtension) + 1, CMemPool::Objects());
    if (!path.IsValid())
        return kErrMemory;
    std::snprintf(path.Get(), path.Size(), "%s%s%s%s", folder, separator ? "/" : "", name, kExtension);
    return CApplCore::appl_->ResolveApplRelative(path.Get(), spec);
}

int32_t CFragment::FindIn_(const char* folder, const char* name, std::string& canonical)
{
    CFileSp spec;
    int32_t result = BuildPathName(spec, folder, name);
    if (result != kErrNone)
        return result;
    // The name holds no separator, so the built path's folder is the search-path folder itself.
    const std::string folderPath = px::FolderOf(spec.Name());
    if ((result = spec.ResolveRef()) != kErrNone)
        return result;
    if (int e = px::CanonicalPath(spec.Name(), canonical); e != 0)
        return e == ENOENT ? kErrFileNotFound : PelixWinE_(e);
    std::string canonicalFolder;
    if (int e = px::CanonicalPath(folderPath.c_str(), canonicalFolder); e != 0)
        return PelixWinE_(e);
    // An alias or a symbolic link may not lead the loader out of the folder.
    if (!px::IsInsideFolder(canonical, canonicalFolder))
        return kErrParam;
    return CFile(CFileSp(canonical.c_str())).Exists();
}

int32_t CFragment::LinkLibrary(const char* name, CIxText& searchPath, bool report)
{
    if (m_linked)
        return kErrStatus;
    int32_t result = CheckName(name);
    if (result != kErrNone)
        return result;
    if (searchPath.Entries() == 0)
        return kErrNotFound;
    std::string canonical;
    result = kErrFileNotFound;
    {
        CIxTxHolder hold(&searchPath, true);
        if (hold.Result() != kErrNone)
            return hold.Result();
        for (uint32_t i = 0; i < searchPath.Entries(); ++i) {
            result = FindIn_(searchPath.Text(i), name, canonical);
            if (result != kErrFileNotFound && result != kErrInvalidPath)
                break;
        }
    }
    if (result == kErrFileNotFound || result == kErrInvalidPath) {
        if (report)
            Notify(2, kNotFoundText, name);
        return kErrFileNotFound;
    }
    if (result == kErrParam)
        Notify(1, kLinkErrorText, name, result);
    if (result != kErrNone)
        return result;
    return Load_(name, canonical);
}

int32_t CFragment::LinkLibrary(const char* name, const char* folder, bool report)
{
    if (m_linked)
        return kErrStatus;
    int32_t result = CheckName(name);
    if (result != kErrNone)
        return result;
    std::string canonical;
    result = FindIn_(folder, name, canonical);
    if (result == kErrParam || result == kErrMemory) {
        Notify(1, kLinkErrorText, name, result);
        return err_ = result;
    }
    if (result != kErrNone) {
        if (report)
            Notify(2, kNotFoundText, name);
        return kErrFileNotFound;
    }
    return Load_(name, canonical);
}

int32_t CFragment::Load_(const char* name, const std::string& canonical)
{
    if (int e = px::OpenLibrary(canonical.c_str(), m_module); e != 0) {
        const int32_t code = PelixWinE_(e);
        Notify(1, kLinkErrorText, name, code);
        return code;
    }
    m_linked = true;
    return fentry_();
}

int32_t CFragment::UnlinkLibrary()
{
    int32_t result = kErrNone;
    if (m_linked) {
        fexit_();
        if (int e = px::CloseLibrary(m_module); e != 0)
            result = PelixWinE_(e);
        m_module = nullptr;
        m_linked = false;
    }
    // The symbols point into the library, which may be gone now.
    if (m_symbols.IsValid())
        static_cast<void>(m_symbols.RemoveAllSymbols(true));
    return result;
}

int32_t CFragment::GetInterfaceProc(const char* name, char*& procedure)
{
    procedure = m_linked ? static_cast<char*>(px::LibrarySymbol(m_module, name)) : nullptr;
    return procedure ? kErrNone : kErrNotFound;
}

int32_t CFragment::fentry_()
{
    char* proc = nullptr;
    if (GetInterfaceProc("fentry_", proc) != kErrNone)
        return kErrNone;
    CFragmentData data(this);
    try {
        return reinterpret_cast<EntryProc>(proc)(&data);
    } catch (...) {
        // A library's exception stops here; the link fails.
        return kErrGeneric;
    }
}

void CFragment::fexit_()
{
    char* proc = nullptr;
    if (GetInterfaceProc("fexit_", proc) != kErrNone)
        return;
    CFragmentData data(this);
    try {
        reinterpret_cast<EntryProc>(proc)(&data);
    } catch (...) {
        // The exit's result is ignored, and so is its exception.
    }
}

const char* CFragment::Text_(const char* exportName)
{
    char* proc = nullptr;
    if (GetInterfaceProc(exportName, proc) != kErrNone)
        return kNotAvailable;
    CFragmentData data(this);
    const char* text = nullptr;
    try {
        text = reinterpret_cast<TextProc>(proc)(&data);
    } catch (...) {
        text = nullptr;
    }
    return text ? text : kNotAvailable;
}

const char* CFragment::information_()
{
    return Text_("information_");
}

const char* CFragment::author_()
{
    return Text_("author_");
}

const char* CFragment::copyright_()
{
    return Text_("copyright_");
}

const char* CFragment::version_()
{
    return Text_("version_");
}

const char* CFragment::Information()
{
    return information_();
}

const char* CFragment::Author()
{
    return author_();
}

const char* CFragment::Copyright()
{
    return copyright_();
}

const char* CFragment::Version()
{
    return version_();
}

int32_t CFragment::GetProcedure(char*& procedure, const char* name)
{
    return GetSymbol(procedure, name, kClassProc);
}

int32_t CFragment::GetData(char*& datum, const char* name)
{
    return GetSymbol(datum, name, kClassData);
}

int32_t CFragment::GetSymbol(char*& symbol, const char* name, int32_t cls)
{
    return m_symbols.GetSymbol(symbol, name, cls);
}

int32_t CFragment::GetSymbol(char*& symbol, intptr_t& user0, intptr_t& user1, const char* name, int32_t cls)
{
    return m_symbols.GetSymbol(symbol, user0, user1, name, cls);
}
