#include "framework/spool/Subscriber.h"

#include "framework/foundation/ApplCore.h"
#include "framework/foundation/CmFile.h"
#include "framework/foundation/Diagnostics.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SpoolSys.h"
#include "framework/spool/SuCreation.h"
#include "framework/spool/SuParms.h"

#include <utility>

CSubscriber::CSubscriber(const CSuCreation& creation)
    : CSpoolMem(creation.Size(), creation.System() ? creation.System()->Pool() : nullptr)
    , m_systemPhy(creation.System())
    , m_systemLog(creation.System())
{
    m_valid = m_systemPhy && CSpoolMem::IsValid();
}

CSubscriber::CSubscriber(const CSuCreation& creation, const CSuParms& parms)
    : CSubscriber(creation)
{
    if (m_valid && m_systemPhy->Identify() != CSpoolSys::kResourceEnv)
        m_valid = CSubscriber::Subscribe(parms);
}

CSubscriber::CSubscriber(const CSubscriber& other)
    : CSpoolMem(other)
{
}

// cppcheck-suppress operatorEqVarError
CSubscriber& CSubscriber::operator=(const CSubscriber& other)
{
    CSpoolMem::operator=(other);
    return *this;
}

CSubscriber::~CSubscriber()
{
    if (m_valid && m_subscribed) {
        // Systems refuse to let a held block go; one that is destroyed has no holders left to serve.
        while (IsHeld())
            static_cast<void>(Release());
        m_subscribed = false;
        m_systemPhy->Unsubscribe(this);
    }
}

bool CSubscriber::IsValid() const
{
    return m_valid && CSpoolMem::IsValid();
}

bool CSubscriber::Subscribe(const CSuParms& parms)
{
    if (m_subscribed) {
        setError(kErrStatus);
        return false;
    }
    if (!m_systemPhy) {
        setError(kErrStatus);
        return false;
    }
    if (parms.Restore() && m_systemPhy->Identify() != CSpoolSys::kResourceEnv) {
        setError(kErrParam);
        return false;
    }
    setError(0);
    m_subscribed = m_systemPhy->Subscribe(this, parms);
    if (!m_subscribed)
        SubscribeGlobally_(parms);
    return m_subscribed;
}

// A reference that may be global and is missing from a read-only resource file is looked for in the
// application's resource environment instead; the logical system stays as it was.
void CSubscriber::SubscribeGlobally_(const CSuParms& parms)
{
    if (m_systemPhy->Identify() != CSpoolSys::kResourceEnv || !parms.Reference().CanBeGlobal())
        return;
    auto* first = static_cast<CResourceEnv*>(m_systemPhy);
    CResourceEnv* global = CApplCore::appl_ ? CApplCore::appl_->ResEnv() : nullptr;
    if (!global || global == first || first->ResResult() != kErrNotFound || !first->Storage()
        || first->Storage()->Permission() != CFile::kPermRead)
        return;
    m_systemPhy = global;
    m_subscribed = global->Subscribe(this, parms);
    if (!m_subscribed) {
        if (global->ResResult() == 0)
            global->SetResResult(SmResult());
        m_systemPhy = first;
    }
    first->SetResResult(global->ResResult());
}

bool CSubscriber::Unsubscribe()
{
    setError(0);
    if (!m_subscribed)
        return false;
    m_subscribed = false;
    return m_systemPhy->Unsubscribe(this);
}

bool CSubscriber::MoveToSystem(CSpoolSys* system, bool logicalToo)
{
    if (!system)
        return false;
    // A held block cannot leave its file; unsubscribing it first would leave it linked to a file
    // its system no longer knows of.
    if (IsHeld()) {
        setError(kErrBusy);
        return false;
    }
    if (m_subscribed) {
        // Leaving frees the file entries: bring data that lives only on file into memory first, and
        // keep recovery from dropping it until the block is free of its old system.
        if (IsLinked() && !IsAllocated() && Size() != 0) {
            if (!Hold())
                return false;
            Release();
        }
        const bool purgeDisabled = PurgeDisabled();
        SetPurgeDisabled(true);
        const bool left = Unsubscribe();
        SetPurgeDisabled(purgeDisabled);
        if (!left)
            return false;
    }
    if (IsLinked() || IsHeld())
        return false;
    setError(0);
    CMemPool* newPool = system->Pool();
    if (newPool && newPool != DataPool()) {
        // An unlinked block has nowhere to write, so the storage moves by copy instead of a purge.
        if (IsAllocated()) {
            CMemBlock moved(Size(), newPool);
            if (!moved.CMemBlock::IsValid()) {
                setError(kErrMemory);
                return false;
            }
            moved.Copy(*this);
            CMemBlock::Swap(moved);
        }
        ResetMMP(Size(), newPool);
    }
    m_systemPhy = system;
    if (logicalToo)
        m_systemLog = system;
    return true;
}

bool CSubscriber::Swap(CSubscriber& other)
{
    if (m_systemPhy != other.m_systemPhy || m_systemLog != other.m_systemLog
        || m_subscribed != other.m_subscribed)
        return false;
    if (!CSpoolMem::Swap(static_cast<CSpoolMem&>(other)))
        return false;
    std::swap(m_hasResourceLink, other.m_hasResourceLink);
    std::swap(m_resourceRef, other.m_resourceRef);
    return true;
}

bool CSubscriber::Swap(CSpoolMem&)
{
    Fatality_(__FILE__, __LINE__, "CSubscriber::Swap(): illegal call to overloaded method");
}

void CSubscriber::LinkResourceRef(const CResRef& reference)
{
    m_resourceRef = reference;
    m_hasResourceLink = true;
}
