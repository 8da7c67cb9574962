#include "application/plugins/QVPlugin.h"

#include "application/plugins/PluginHost.h"
#include "application/plugins/PluginResults.h"
#include "framework/foundation/DynParms.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/IntlSupport.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// First difference decides; all equal is not later.
bool IsLater_(const uint32_t* a, const uint32_t* b, int parts)
{
    for (int i = 0; i < parts; ++i)
        if (a[i] != b[i])
            return a[i] > b[i];
    return false;
}

} // namespace

CQVPlugin::CQVPlugin(const CFileSp& library, const char* folder)
    : m_library(library)
    , m_registrations(CDynParms(0, kRegistrationStep))
{
    std::snprintf(m_folder, sizeof m_folder, "%s", folder ? folder : "");
    CDynTable<CQVPlugin*>* table = PluginTable();
    CQVPlugin* self = this;
    m_valid = table && table->Append(&self);
}

CQVPlugin::~CQVPlugin()
{
    if (IsLoaded())
        Close();
    if (CDynTable<CQVPlugin*>* table = PluginTable())
        for (uint32_t i = table->Count(); i-- > 0;)
            if ((*table)[i] == this)
                table->RemoveAt(i);
}

const char* CQVPlugin::EntryName_() const
{
    const char* dot = std::strrchr(m_library.Name(), '.');
    const char* slash = std::strrchr(m_library.Name(), '/');
    if (!dot || (slash && dot < slash))
        return nullptr;
    static constexpr const char* kKinds[][2] = {{QV_IMPORT_OBJECT_EXTENSION, QV_IMPORT_OBJECT_ENTRY},
        {QV_EXPORT_IMAGE_EXTENSION, QV_EXPORT_IMAGE_ENTRY}, {QV_MOVIE_EXTENSION, QV_MOVIE_ENTRY},
        {QV_EXPORT_OBJECT_EXTENSION, QV_EXPORT_OBJECT_ENTRY}};
    for (const auto& kind : kKinds)
        if (std::strcmp(dot, kind[0]) == 0)
            return kind[1];
    return nullptr;
}

int32_t CQVPlugin::Load()
{
    if (IsLoaded())
        return kErrNone;
    // Only a library inside the plug-in folder, by its canonical absolute path: the loader then
    // searches no folder of its own and the current folder is never changed (dependencies come
    // through the library's own run path).
    const char* entryName = EntryName_();
    std::string canonical;
    std::string folder;
    if (!entryName || m_library.Name()[0] != '/' || px::CanonicalPath(m_library.Name(), canonical) != 0
        || px::CanonicalPath(m_folder, folder) != 0 || !px::IsInsideFolder(canonical, folder))
        return kErrCreation;
    if (px::OpenLibrary(canonical.c_str(), m_module) != 0)
        return kErrCreation;
    m_entry = reinterpret_cast<QVPluginEntry>(px::LibrarySymbol(m_module, entryName));
    if (!m_entry) {
        Free_();
        return kErrCreation;
    }
    QVPluginInfo info {};
    info.language = CIntlSupport::language == 1 || CIntlSupport::language == 2 ? CIntlSupport::language : 0;
    info.handle = Handle();
    int32_t result = PluginResultToError(Call(QV_SEL_OPEN, &info));
    std::memcpy(m_version, info.version, sizeof m_version);
    if (IsLater_(kOldestVersion, info.version, 3) || IsLater_(info.minHost, kHostVersion, 4))
        result = kErrCancelled;
    if (result == kErrCancelled)
        Close();
    return result;
}

void CQVPlugin::Close()
{
    if (!IsLoaded())
        return;
    (void)PluginResultToError(Call(QV_SEL_CLOSE, nullptr));
    Free_();
    Unregister();
}

int32_t CQVPlugin::Call(int32_t selector, void* record) const
{
    return m_entry ? m_entry(selector, HostCallbacks(), record) : int32_t(QV_RESULT_STATUS);
}

void CQVPlugin::Unregister()
{
    m_registrations.RemoveAll();
}

void CQVPlugin::Free_()
{
    (void)px::CloseLibrary(m_module);
    m_module = nullptr;
    m_entry = nullptr;
}
