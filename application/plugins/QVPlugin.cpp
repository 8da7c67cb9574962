/*
 * Brings one plug-in library into the process, talks to it through its single entry function and
 * passes interface messages to the handlers it registered. The constructor enters the object in
 * the plug-in table, so that table must exist first; Load then checks, opens and questions the
 * library, Call sends later selectors, and Close undoes the loading. Messages arrive at Receive_
 * by way of the command function set with BindCommandFunction, which has to come before the first
 * AddRegistration, and DispatchMessage picks the handlers. Registrations hold handler addresses,
 * so Close drops them with the library.
 */
#include "application/plugins/QVPlugin.h"

#include "application/plugins/PluginHost.h"
#include "application/plugins/PluginResults.h"
#include "application/ui/UICmFunction.h"
#include "application/ui/UIMessage.h"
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

// Close comes first, while the entry can still be called. The table is walked from the end so that
// removing an item does not shift those still to be looked at; it may already be gone.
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
    // A dot before the last slash belongs to a folder: /plug.ins/reader has no extension.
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
        // A module left open here would make IsLoaded true, and the next Load would report success
        // without an entry.
        Free_();
        return kErrCreation;
    }
    // Zeroed, so a plug-in that reports no version reads as 0.0.0 and is refused below.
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

// Selector 1 needs the entry, so it goes out before Free_. Unregister follows the call, so
// registrations made while the plug-in closes are dropped too.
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
    Unsubscribe_();
}

bool CQVPlugin::BindCommandFunction(CUICmFunction* function)
{
    // After a mismatch nothing is remembered, so the next call takes its function as a first use.
    if (m_function == nullptr)
        m_function = function;
    if (m_function == function)
        return true;
    m_registrations.RemoveAll();
    // The remembered function may be gone with its window: it is forgotten, not called.
    m_subscribed = false;
    m_function = nullptr;
    return false;
}

int32_t CQVPlugin::AddRegistration(const CCBReg& registration)
{
    // Priority is no part of the comparison: the same registration with another priority succeeds
    // and keeps the old place.
    for (uint32_t i = 0; i < m_registrations.Count(); ++i)
        if (SameRegistration(m_registrations[i], registration))
            return kErrNone;
    if (!m_subscribed) {
        if (m_function == nullptr || !m_function->AddTarget(intptr_t(this), &Receive_))
            return kErrMemory;
        m_subscribed = true;
    }
    uint32_t at = 0;
    // Equal priorities keep their order of arrival: 5 added to 5, 3 goes to index 1.
    while (at < m_registrations.Count() && m_registrations[at].priority >= registration.priority)
        ++at;
    if (!m_registrations.InsertAt(at, &registration, 1)) {
        // A subscription made for this first entry is taken back when the entry cannot be stored.
        if (m_registrations.Count() == 0)
            Unsubscribe_();
        return kErrMemory;
    }
    return kErrNone;
}

void CQVPlugin::RemoveRegistration(const CCBReg& registration)
{
    for (uint32_t i = 0; i < m_registrations.Count(); ++i)
        if (SameRegistration(m_registrations[i], registration)) {
            m_registrations.RemoveAt(i);
            break;
        }
    if (m_registrations.Count() == 0)
        Unsubscribe_();
}

int32_t CQVPlugin::DispatchMessage(const CUIMessage& message) const
{
    const auto matches = [](const char* wanted, const char* text) {
        return wanted[0] == 0 || std::strcmp(wanted, text) == 0;
    };
    for (uint32_t i = 0; i < m_registrations.Count(); ++i) {
        const CCBReg& r = m_registrations[i];
        if ((r.kind != 0 && r.kind != message.m_kind) || !matches(r.elementName, message.m_name)
            || !matches(r.elementClass, message.m_class) || !matches(r.elementGroup, message.m_group))
            continue;
        const QVMessage record = UIMessageToMessageRecord(message);
        // An answer of 10001 translates to 0 and lets the next handler run; 10027 becomes kUITaken
        // and stops.
        if (const int32_t code = PluginResultToError(r.handler(&record)); code != kErrNone)
            return code;
    }
    return kErrNone;
}

void CQVPlugin::Unsubscribe_()
{
    if (m_subscribed && m_function != nullptr)
        m_function->RemoveTarget(intptr_t(this));
    m_subscribed = false;
}

int32_t CQVPlugin::Receive_(intptr_t self, const CCFEntryParms* parms, CCFEntryData*)
{
    // self is the address AddTarget was given, so the subscription must end before the object
    // does. The cast relies on the command function sending a CUIMessage.
    return reinterpret_cast<const CQVPlugin*>(self)->DispatchMessage(*static_cast<const CUIMessage*>(parms));
}

bool SameRegistration(const CQVPlugin::CCBReg& a, const CQVPlugin::CCBReg& b)
{
    return a.kind == b.kind && a.handler == b.handler && std::strcmp(a.elementName, b.elementName) == 0
        && std::strcmp(a.elementClass, b.elementClass) == 0
        && std::strcmp(a.elementGroup, b.elementGroup) == 0;
}

void MessageRecordToUIMessage(const QVMessage& record, CUIMessage& message)
{
    message.m_kind = record.kind;
    message.m_flags = record.value;
    message.m_name = record.elementName != nullptr ? record.elementName : "";
    message.m_class = record.elementClass != nullptr ? record.elementClass : "";
    message.m_group = record.elementGroup != nullptr ? record.elementGroup : "";
    message.m_point1 = C2iVector(record.points[0], record.points[1]);
    // Only x of the second point is written; y keeps the value the message had.
    message.m_point2.x = record.points[2];
    for (int i = 0; i < 4; ++i)
        message.m_data[i] = record.extra[i];
}

QVMessage UIMessageToMessageRecord(const CUIMessage& message)
{
    QVMessage record {};
    record.kind = message.m_kind;
    record.value = message.m_flags;
    record.elementName = message.m_name;
    record.elementClass = message.m_class;
    record.elementGroup = message.m_group;
    record.points[0] = message.m_point1.x;
    record.points[1] = message.m_point1.y;
    record.points[2] = message.m_point2.x;
    for (int i = 0; i < 4; ++i)
        record.extra[i] = int32_t(message.m_data[i]);
    return record;
}

void CQVPlugin::Free_()
{
    (void)px::CloseLibrary(m_module);
    // A null module makes IsLoaded false, and a null entry makes Call answer 10021.
    m_module = nullptr;
    m_entry = nullptr;
}
