// A spool system for data that lives only while the program runs: its storage is a composite file,
// a temporary one in the temporary folder unless a specification is given, and each subscriber gets
// two fresh entries of it. Subscribers must leave (be destroyed) before the environment.
#pragma once

#include "framework/foundation/DynParms.h"
#include "framework/spool/SpoolSys.h"

#include <cstdint>

class CCmFile;
class CFileSp;

class CSpoolEnv : public CSpoolSys {
public:
    // A null specification makes a fresh temporary file (deleted again at the end); an existing
    // composite file at the specification is used with its contents and left on disk.
    explicit CSpoolEnv(const CFileSp* spec = nullptr, CMemPool* pool = nullptr,
        const CDynParms& parms = CDynParms(64, 64), ESortBy sortBy = kSortByAccess, bool join = true,
        CFProcedure proc = CSpoolSys::DefaultMRCF(), int32_t priority = kDefaultRecoveryPriority);
    CSpoolEnv(const CSpoolEnv& other);
    CSpoolEnv& operator=(const CSpoolEnv& other);
    // Closes the file and deletes it when auto-delete is set.
    ~CSpoolEnv() override;

    bool IsValid() const;

    ESystemId Identify() const override { return kSpoolEnv; }
    // Links the subscriber to two fresh entries with the parameters' storage procedure and lists it.
    bool Subscribe(CSubscriber* subscriber, const CSuParms& parms) override;
    // Removes its entry and unlinks it, freeing both entries; the block keeps its storage.
    bool Unsubscribe(CSubscriber* subscriber) override;

    virtual bool AutoDelete() const { return m_autoDelete; }
    virtual void SetAutoDelete(bool autoDelete) { m_autoDelete = autoDelete; }

protected:
    // The subscriber may join: valid, constructed and not linked to a closed file.
    static bool Acceptable_(const CSubscriber* subscriber);

private:
    CCmFile* m_file = nullptr;
    bool m_autoDelete = false;
    bool m_envValid = false;
};
