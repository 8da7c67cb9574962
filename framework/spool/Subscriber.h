// A spool block that lives in a spool system: linked to entries of the system's file and listed in
// its subscriber list, from which memory recovery picks the blocks to purge. A subscriber whose
// construction or subscription failed is invalid and must not be used. It leaves its system in its
// destructor, so the system must outlive it.
#pragma once

#include "framework/spool/ResRef.h"
#include "framework/spool/SpoolMem.h"

#include <cstdint>

class CSpoolSys;
class CSuCreation;
class CSuParms;

class CSubscriber : public CSpoolMem {
public:
    // A block of the creation's size in the system's pool; nothing is subscribed.
    explicit CSubscriber(const CSuCreation& creation);
    // The same, then subscribed at once (by this class's Subscribe, as in any constructor) unless the system
    // is a resource environment (whose owner subscribes later); the valid flag becomes the result.
    CSubscriber(const CSuCreation& creation, const CSuParms& parms);
    CSubscriber(const CSubscriber& other);
    CSubscriber& operator=(const CSubscriber& other);
    ~CSubscriber() override;

    bool IsValid() const;

    // Slot 4: moves an unsubscribed (or now unsubscribed), unlinked, unheld block to another system;
    // the owner subscribes it there afterwards.
    virtual bool MoveToSystem(CSpoolSys* system, bool logicalToo);
    // Slot 5: 15 when already subscribed, 16 when asked to restore outside a resource environment.
    virtual bool Subscribe(const CSuParms& parms);
    // Slot 6: false when not subscribed.
    virtual bool Unsubscribe();

    // Only between subscribers of the same systems and subscription state: exchanges the spool
    // blocks, the resource references and their flags.
    bool Swap(CSubscriber& other);
    bool Swap(CSpoolMem& other);

    void LinkResourceRef(const CResRef& reference);
    // Clears the flag; the reference stays.
    void UnlinkResourceRef() { m_hasResourceLink = false; }

    CSpoolSys* SystemPhy() const { return m_systemPhy; }
    void SetSystemPhy(CSpoolSys* system) { m_systemPhy = system; }
    CSpoolSys* SystemLog() const { return m_systemLog; }
    void SetSystemLog(CSpoolSys* system) { m_systemLog = system; }
    const CResRef& ResourceRef() const { return m_resourceRef; }
    bool HasResourceLink() const { return m_hasResourceLink; }
    bool DoesSubscribe() const { return m_subscribed; }
    // For systems that subscribe or cut loose a block on its behalf (a resource environment's own
    // tables, blocks left in an environment that is being destroyed).
    void Subscribed(bool subscribed) { m_subscribed = subscribed; }

protected:
    void SetValid_(bool valid) { m_valid = valid; }

private:
    void SubscribeGlobally_(const CSuParms& parms);

    CSpoolSys* m_systemPhy = nullptr;
    CSpoolSys* m_systemLog = nullptr;
    CResRef m_resourceRef;
    bool m_hasResourceLink = false;
    bool m_subscribed = false;
    bool m_valid = false;
};
