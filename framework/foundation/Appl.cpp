/*
 * Brings up and tears down the services of the registered application object and turns error codes
 * into message text. Create comes first: it readies the memory pools, the math tables and the
 * notification table, then subscribes ErrorsHandler_. From then on Tell(code) sends the code
 * through that table to the handler, which passes a description to NotifyError. The path helpers
 * resolve names against folders at or below the executable's, and the code fragments are built and
 * released through a registered pair of functions.
 */
#include "framework/foundation/Appl.h"

#include "framework/foundation/Diagnostics.h"
#include "framework/foundation/ErrorDesc.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/Math.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/MemRecover.h"
#include "framework/foundation/Notification.h"
#include "framework/foundation/ResultCodes.h"
#include "platform/PosixFiles.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

CApplParms::CApplParms(const char* name, size_t objPoolSize, size_t spObjPoolSize, size_t dataPoolSize)
    : m_name(name ? name : "")
    , m_objPoolSize(objPoolSize)
    , m_spObjPoolSize(spObjPoolSize)
    , m_dataPoolSize(dataPoolSize)
{
}

CApplParms CApplParms::Default(const char* name)
{
    // The data pool size is the physical memory reported, but never below 0x1000000.
    return CApplParms(name, 0x600000, 1, std::max<size_t>(CMemPool::TotalPhysicalSys(), 0x1000000));
}

CAppl* CAppl::appl_ = nullptr;
bool CAppl::s_valid = false;
CAppl::FragmentSysMaker CAppl::s_fragmentSysMaker = nullptr;
CAppl::FragmentSysDeleter CAppl::s_fragmentSysDeleter = nullptr;

CAppl::CAppl()
{
    // The most recently constructed object becomes the registered one, which is why the destructor
    // clears appl_ only if it still points to the object being destroyed.
    appl_ = this;
}

CAppl::CAppl(const CAppl& other)
    : CBaseObject(other)
{
    Fatality_(__FILE__, __LINE__, "CAppl: illegal copy constructor");
}

// The application object is never copied: the refusal ends the program.
// cppcheck-suppress operatorEqVarError
CAppl& CAppl::operator=(const CAppl&)
{
    Fatality_(__FILE__, __LINE__, "CAppl: illegal operator=()");
}

CAppl::~CAppl()
{
    s_valid = false;
    delete m_memRecover;
    m_memRecover = nullptr;
    delete m_notification;
    m_notification = nullptr;
    if (appl_ == this)
        appl_ = nullptr;
}

bool CAppl::Create(const CApplParms& parms)
{
    // Once m_notification is set, a repeated call does no work and returns the current s_valid, so
    // a failure in the later steps is not retried. A failure of the pools comes before that and
    // can be tried again.
    if (m_notification)
        return s_valid;
    m_name = parms.Name();
    if (!CMemPool::Data()
        && !CMemPool::Initialize(parms.ObjPoolSize(), parms.SpObjPoolSize(), parms.DataPoolSize()))
        return false;
    // The sine tables exist before anything draws, textures or draws a Gaussian number.
    CMath::Initialize();
    m_notification = new CNotification(CDynParms(4, 8));
    m_memRecover = new CMemRecover(CMemPool::Data(), CDynParms(32, 16), CMemPool::Data());
    if (!m_notification || !m_memRecover || !m_notification->CDynTable<CCFEntry>::IsValid()
        || !m_memRecover->IsValid())
        return false;
    // The object's address travels as the subscriber identity; ErrorsHandler_ is static and casts
    // it back to reach NotifyError.
    if (!m_notification->SubscribeTo(reinterpret_cast<intptr_t>(this), ErrorsHandler_, kErrorsPriority))
        return false;
    s_valid = true;
    return true;
}

void CAppl::Tell(const CNotificationParms& parms)
{
    // Before Create there is no table, and the message is dropped silently.
    if (m_notification)
        m_notification->Tell(parms);
}

void CAppl::Tell(const char* selector, intptr_t value, intptr_t par0)
{
    if (m_notification)
        m_notification->Tell(selector, value, par0);
}

void CAppl::Tell(int32_t code)
{
    Tell(errors_, code, 0);
}

void CAppl::NotifyError(const char* text)
{
    std::fprintf(stderr, "%s\n", text ? text : "");
    std::fflush(stderr);
}

namespace {

// Sets spec from a path relative to the folder below the program's folder (empty: the program's own).
int32_t ResolveBelowProgram_(const char* path, const char* below, CFileSp& spec)
{
    std::string folder;
    if (!px::ExecutableFolder(folder))
        return kErrParam;
    // The joined string is a temporary that lives until the full expression ends, long enough for
    // the call to read it. If folder is /opt/app and below is /data, the base is /opt/app/data.
    return spec.SetRelativeTo(path, (folder + below).c_str());
}

} // namespace

int32_t CAppl::ResolveApplRelative(const char* path, CFileSp& spec)
{
    return ResolveBelowProgram_(path, "", spec);
}

int32_t CAppl::ResolveTarmosRelative(const char* path, CFileSp& spec)
{
    return ResolveBelowProgram_(path, "/vandros", spec);
}

int32_t CAppl::ResolveDataRelative(const char* path, CFileSp& spec)
{
    return ResolveBelowProgram_(path, "/data", spec);
}

int32_t CAppl::ErrorsHandler_(intptr_t identity, const CCFEntryParms* parms, CCFEntryData*)
{
    const auto* notification = static_cast<const CNotificationParms*>(parms);
    // Other selectors return 0, while the error selector returns 1 even when PelixReportError_
    // declines the code and no text is shown.
    if (!notification || !notification->Selector() || std::strcmp(notification->Selector(), errors_) != 0)
        return 0;
    const int32_t code = int32_t(notification->Value());
    if (!PelixReportError_(code))
        return 1;
    char text[512];
    PelixErrorDesc_(code, text, sizeof text);
    reinterpret_cast<CAppl*>(identity)->NotifyError(text);
    return 1;
}

bool CAppl::SetFragmentSysProcs(FragmentSysMaker maker, FragmentSysDeleter deleter)
{
    s_fragmentSysMaker = maker;
    s_fragmentSysDeleter = deleter;
    return maker && deleter;
}

void CAppl::SetupCodeFragments(const char* listName)
{
    // Starts as a failure, so a missing maker, or a fragment system already in place, ends in the
    // report and StopNow below.
    int32_t result = kErrStatus;
    if (!m_resEnv) {
        NotifyError("The code fragments could not be set up: no resource file is open.");
        StopNow();
        return;
    }
    if (s_fragmentSysMaker && !m_fragmentSys)
        result = s_fragmentSysMaker(*m_resEnv, listName ? listName : fragments_, m_fragmentSys);
    if (result != kErrNone) {
        char text[160];
        std::snprintf(text, sizeof text, "The code fragments could not be set up (code %d).", int(result));
        NotifyError(text);
        StopNow();
    }
}

void CAppl::ReleaseCodeFragments()
{
    if (m_fragmentSys && s_fragmentSysDeleter)
        s_fragmentSysDeleter(m_fragmentSys);
    // With the pointer cleared, a second release does nothing and SetupCodeFragments can run the
    // maker again.
    m_fragmentSys = nullptr;
}
