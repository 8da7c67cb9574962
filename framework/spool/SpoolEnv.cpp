#include "framework/spool/SpoolEnv.h"

#include "framework/foundation/CmFile.h"
#include "framework/foundation/Diagnostics.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/SuParms.h"
#include "framework/spool/Subscriber.h"

CSpoolEnv::CSpoolEnv(const CFileSp* spec, CMemPool* pool, const CDynParms& parms, ESortBy sortBy, bool join,
    CFProcedure proc, int32_t priority)
    : CSpoolSys(nullptr, pool, parms, sortBy, join, proc, priority)
{
    CFileSp temporary;
    if (!spec) {
        if (CFileSp::MakeTemporarySpec(temporary) != kErrNone)
            return;
        spec = &temporary;
    }
    m_file = nullptr;
    if (PoolCreate(m_file, *spec) != kErrNone) {
        if (temporary.IsTemporaryReservation())
            static_cast<void>(CFile(temporary).Delete());
        return;
    }
    // What the file holds lives only while the program runs: it never waits for the disk.
    m_file->SetScratch(true);
    // A fresh temporary name reserves an empty file: it is created at once, never opened first.
    int32_t r = spec == &temporary ? kErrFileNotFound : m_file->Open(CFile::kPermReadWrite, nullptr);
    if (r == kErrFileNotFound) {
        r = m_file->Create(CDynParms(parms.Prealloc() * 2, parms.ExpandF() * 2), "Peli", ".tmp", nullptr);
        if (r == kErrNone) {
            m_autoDelete = true;
            r = m_file->Open(CFile::kPermReadWrite, nullptr);
        }
    }
    if (r == kErrNone) {
        Constructor_(m_file, pool, parms, sortBy, join, proc, priority);
        m_envValid = CSpoolSys::IsValid();
    }
    if (m_envValid)
        return;
    Constructor_(nullptr, pool, parms, sortBy, false, proc, priority);
    static_cast<void>(m_file->Close());
    if (m_autoDelete)
        static_cast<void>(m_file->Delete());
    delete m_file;
    m_file = nullptr;
}

CSpoolEnv::CSpoolEnv(const CSpoolEnv& other)
    : CSpoolSys(other)
{
}

// cppcheck-suppress operatorEqVarError
CSpoolEnv& CSpoolEnv::operator=(const CSpoolEnv& other)
{
    CSpoolSys::operator=(other);
    return *this;
}

CSpoolEnv::~CSpoolEnv()
{
    if (!m_envValid)
        return;
    m_envValid = false;
    // Leave the recovery list before the file goes, so no recovery reaches a closed file.
    Destructor_();
    static_cast<void>(m_file->Close());
    if (m_autoDelete)
        static_cast<void>(m_file->Delete(true));
    delete m_file;
    m_file = nullptr;
}

bool CSpoolEnv::IsValid() const
{
    return m_envValid && CSpoolSys::IsValid();
}

bool CSpoolEnv::Acceptable_(const CSubscriber* subscriber)
{
    return subscriber && subscriber->IsValid() && subscriber->IsConstructed()
        && (!subscriber->IsLinked() || subscriber->SpoolF()->IsOpen());
}

bool CSpoolEnv::Subscribe(CSubscriber* subscriber, const CSuParms& parms)
{
    if (!Acceptable_(subscriber) || !IsValid())
        return false;
    if (!subscriber->Link(m_file, parms.StorageP()))
        return false;
    // The fresh entries are empty: storage the block already has must reach them before a purge.
    if (subscriber->IsAllocated())
        subscriber->SetChanged(true);
    if (!SubscribeToSSCF(subscriber, parms.SSCFProc(), parms.Priority())) {
        subscriber->Unlink(true);
        subscriber->SetSmResult(kErrMemory);
        return false;
    }
    return true;
}

bool CSpoolEnv::Unsubscribe(CSubscriber* subscriber)
{
    if (!subscriber)
        return false;
    // A held block cannot be unlinked: it stays subscribed.
    if (subscriber->IsHeld() && IsSSCFSubscriber(subscriber)) {
        subscriber->Subscribed(true);
        subscriber->SetSmResult(kErrBusy);
        return false;
    }
    if (!RemoveFromSSCF(subscriber))
        return false;
    return subscriber->Unlink(true);
}
