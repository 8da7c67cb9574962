/*
 * Runs the life of the single application object and gives the layers above it error reporting and
 * path resolution. Construction publishes the object in appl_, but it counts as valid only once
 * Create has the pool, the two lists and the error subscription in place. A result code given to
 * Tell travels through the notification list to ErrorsHandler_, which turns it into text for
 * NotifyError. The folder resolvers build an absolute base folder and leave the joining to
 * CFileSp::SetRelativeTo, while the fragment hooks work through two registered procedures shared
 * by all instances.
 */
#include "framework/foundation/ApplCore.h"

#include "framework/foundation/Diagnostics.h"
#include "framework/foundation/DiskErrors.h"
#include "framework/foundation/ErrorDesc.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/Math.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/MemRecover.h"
#include "framework/foundation/Notification.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "platform/PosixFiles.h"
#include "platform/TextCodec.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

CApplCore* CApplCore::appl_ = nullptr;
CApplCore::FragmentSysMaker CApplCore::s_fragmentSysMaker = nullptr;
CApplCore::FragmentSysDeleter CApplCore::s_fragmentSysDeleter = nullptr;

CApplCore::CApplCore()
{
    // Published before Create runs, so code can find the object here while IsValid() still answers
    // false.
    appl_ = this;
}

CApplCore::CApplCore(const CApplCore& other)
    : CBaseObject(other)
{
    Fatality_(__FILE__, __LINE__, "CAppl: illegal copy constructor");
}

// The application object is never copied: the refusal ends the program.
// cppcheck-suppress operatorEqVarError
CApplCore& CApplCore::operator=(const CApplCore&)
{
    Fatality_(__FILE__, __LINE__, "CAppl: illegal operator=()");
}

CApplCore::~CApplCore()
{
    // Validity ends first, so IsValid() already answers false while the lists go; they are deleted
    // in the reverse of their creation order.
    m_valid = false;
    delete m_memRecover;
    m_memRecover = nullptr;
    delete m_notification;
    m_notification = nullptr;
    // A newer object may have taken appl_ over, and its registration must survive this destructor.
    if (appl_ == this)
        appl_ = nullptr;
}

bool CApplCore::Create(const CApplParms& parms)
{
    // A repeated call builds nothing: it answers true after a success and false after an attempt
    // that failed once the notification list existed.
    if (m_notification)
        return m_valid;
    // Cuts the name to kMaxName characters and always terminates it: a name of 40 characters keeps
    // its first 31.
    std::snprintf(m_name, sizeof m_name, "%s", parms.Name());
    if (!CMemPool::Data()
        && !CMemPool::Initialize(parms.ObjPoolSize(), parms.SpObjPoolSize(), parms.DataPoolSize()))
        return false;
    // The sine tables exist before anything draws, textures or draws a Gaussian number.
    CMath::Initialize();
    if (PoolCreate(m_notification, CDynParms(4, 8)) != kErrNone
        || PoolCreate(m_memRecover, CMemPool::Data(), CDynParms(32, 16), CMemPool::Data()) != kErrNone
        || !m_notification->CDynTable<CCFEntry>::IsValid() || !m_memRecover->IsValid())
        return false;
    // The object's address is the subscriber's identity; ErrorsHandler_ casts it back to
    // CApplCore*, so both casts must name the same class.
    if (!m_notification->SubscribeTo(reinterpret_cast<intptr_t>(this), ErrorsHandler_, kErrorsPriority))
        return false;
    // Set last, so a failure in any step above leaves the object invalid.
    m_valid = true;
    return true;
}

void CApplCore::Tell(const CNotificationParms& parms)
{
    // Without a list, before Create or after a failed one, the notification is dropped silently.
    if (m_notification)
        static_cast<void>(m_notification->Tell(parms));
}

void CApplCore::Tell(const char* selector, intptr_t value, intptr_t par0)
{
    if (m_notification)
        static_cast<void>(m_notification->Tell(selector, value, par0));
}

void CApplCore::Tell(int32_t code)
{
    // Counted before the notification goes out, so the count doesn't depend on a list or on which
    // subscriber answers.
    NoteDiskError(code);
    Tell(errors_, code, 0);
}

void CApplCore::TellWriteFailure(int32_t code, const char* path, bool scratch)
{
    NoteDiskError(code);
    // The code has been counted by now; one that isn't to be reported just produces no message.
    if (!PelixReportError_(code))
        return;
    const std::string whole = path != nullptr ? path : "";
    // Splits at the last slash: "/a/b.tmp" gives "b.tmp" in "/a", "/b.tmp" gives "b.tmp" in "/",
    // and a bare "b.tmp" is placed in ".".
    const size_t slash = whole.rfind('/');
    const std::string name = slash == std::string::npos ? whole : whole.substr(slash + 1);
    const std::string folder = slash == std::string::npos ? std::string(".")
        : slash == 0                                      ? std::string("/")
                                                          : whole.substr(0, slash);
    char description[512];
    PelixErrorDesc_(code, description, sizeof description);
    const std::string text = std::string(scratch ? "The scratch file \"" : "The file \"") + name
        + "\" in the folder \"" + folder + "\" could not be written. " + description;
    // Goes straight to NotifyError instead of through the "errors_" list, whose handler knows only
    // the code and couldn't name the file.
    NotifyError(text.c_str());
}

void CApplCore::NotifyError(const char* text)
{
    std::fprintf(stderr, "%s\n", SystemToUtf8(text).c_str());
    std::fflush(stderr);
}

namespace {

// Sets spec from a path relative to the folder below the program's folder (empty: the program's own).
int32_t ResolveBelowProgram_(const char* path, const char* below, CFileSp& spec)
{
    std::string folder;
    if (!px::ExecutableFolder(folder))
        return kErrParam;
    // below brings its own leading slash: the folder "/opt/x" with "/data" becomes "/opt/x/data".
    return spec.SetRelativeTo(path, (folder + below).c_str());
}

// Checks path and, when it is a universal relative path, replaces it with its resolution, which
// owned keeps; a failed resolution's code also goes to err.
int32_t ResolveUniversal_(const char*& path, std::unique_ptr<CMemBlock>& owned, int32_t& err)
{
    if (!path)
        return kErrParam;
    if (!CFileSp::IsUniversalRP(path))
        return kErrNone;
    CMemBlock* relative = nullptr;
    if ((err = CFileSp::ResolveUniversalRP(relative, path)) != kErrNone)
        return err;
    owned.reset(relative);
    // path now points into the block held by owned, so the caller must keep owned alive as long as
    // it uses path.
    path = relative->Get();
    return kErrNone;
}

} // namespace

int32_t CApplCore::ResolveApplRelative(const char* path, CFileSp& spec)
{
    return ResolveBelowProgram_(path, "", spec);
}

int32_t CApplCore::ResolveTarmosRelative(const char* path, CFileSp& spec)
{
    return ResolveBelowProgram_(path, "/vandros", spec);
}

int32_t CApplCore::ResolveDataRelative(const char* path, CFileSp& spec)
{
    return ResolveBelowProgram_(path, "/data", spec);
}

int32_t CApplCore::ResolveVukeRelative(const char* path, CFileSp& spec)
{
    return ResolveBelowProgram_(path, "/vandros/vuke", spec);
}

int32_t CApplCore::ResolveFragmentRelative(const char* path, CFileSp& spec)
{
    return ResolveBelowProgram_(path, "/vandros/fragment", spec);
}

int32_t CApplCore::ResolvePersRelative(const char* path, CFileSp& spec)
{
    std::unique_ptr<CMemBlock> owned;
    if (const int32_t code = ResolveUniversal_(path, owned, err_))
        return code;
    std::string base;
    // Only an absolute value counts; an unset, empty or relative one falls back to HOME, which
    // must be absolute too.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || home[0] != '/')
            return kErrParam;
        base = std::string(home) + "/.local/share";
    }
    // Drops trailing slashes but keeps a lone "/", so "/data//" becomes "/data".
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    const std::string vok = base + "/Vok3d";
    const std::string own = vok + "/" + m_name;
    // The 1 is the slash between folder and path. Testing before MakeFolders means a path that is
    // too long creates no folders.
    if (own.size() + 1 + std::strlen(path) > CFileSp::kMaxPath)
        return kErrTooMany;
    if (const int32_t r = px::MakeFolders(own.c_str(), 0700); r != 0)
        return PelixWinE_(r);
    return spec.SetRelativeTo(path, own.c_str());
}

int32_t CApplCore::ResolveApplRel_(const char* path, const char* prefix, CFileSp& spec)
{
    std::unique_ptr<CMemBlock> owned;
    if (const int32_t code = ResolveUniversal_(path, owned, err_))
        return code;
    // No separator is inserted, so the prefix must end in its own slash: "a/" and "b" give "a/b",
    // but "a" and "b" give "ab".
    std::string joined = prefix ? prefix : "";
    joined += path;
    return ResolveApplRelative(joined.c_str(), spec);
}

int32_t CApplCore::ErrorsHandler_(intptr_t identity, const CCFEntryParms* parms, CCFEntryData*)
{
    const auto* notification = static_cast<const CNotificationParms*>(parms);
    // Zero lets the run go on to other subscribers; an "errors_" notification ends it with 1, even
    // when its code isn't shown.
    if (!notification || !notification->Selector() || std::strcmp(notification->Selector(), errors_) != 0)
        return 0;
    const int32_t code = int32_t(notification->Value());
    if (!PelixReportError_(code))
        return 1;
    char text[512];
    PelixErrorDesc_(code, text, sizeof text);
    reinterpret_cast<CApplCore*>(identity)->NotifyError(text);
    return 1;
}

bool CApplCore::SetFragmentSysProcs(FragmentSysMaker maker, FragmentSysDeleter deleter)
{
    s_fragmentSysMaker = maker;
    s_fragmentSysDeleter = deleter;
    return maker && deleter;
}

void CApplCore::SetupCodeFragments(const char* listName)
{
    // Stays a failure unless the maker replaces it, so a missing maker or an already existing
    // fragment system is also reported and stops the run.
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

void CApplCore::ReleaseCodeFragments()
{
    if (m_fragmentSys && s_fragmentSysDeleter)
        s_fragmentSysDeleter(m_fragmentSys);
    // Cleared so that a second release does nothing and a later setup can make a new system.
    m_fragmentSys = nullptr;
}
