// A scoped hold of a spool block: the constructor holds, the destructor releases with the changed
// and write flags it was given and reports a failed release through the error procedure. A holder
// owns its hold, so it can be moved but not copied (a copy would release the same hold twice).
#pragma once

#include "framework/foundation/BaseObject.h"
#include "framework/spool/SpoolMem.h"

#include <cstdint>

class CHolder : public CBaseObject {
public:
    using ErrorProc = void (*)(CHolder* holder, uint32_t unused);

    explicit CHolder(CSpoolMem* block, bool changed = false)
        : CHolder(block, SReleasing {.changed = changed})
    {
    }
    // A null error procedure means DefaultErrorP. holdNow false asks for no hold at all.
    CHolder(CSpoolMem* block, const SReleasing& release, ErrorProc errorProc = nullptr, bool holdNow = true);
    // Asks for no hold: a holder of nothing, for one to be moved into it.
    CHolder()
        : m_errorProc(DefaultErrorP)
    {
    }
    CHolder(const CHolder&) = delete;
    CHolder& operator=(const CHolder&) = delete;
    // The source gives up its hold and asks for none afterwards.
    CHolder(CHolder&& other) noexcept;
    // Releases this holder's own hold first.
    CHolder& operator=(CHolder&& other) noexcept;
    ~CHolder() override;

    // No hold asked for, or the hold succeeded.
    bool IsValid() const { return !m_condition || m_held; }

    CSpoolMem* SpoolMem() const { return m_block; }
    ErrorProc ErrorProcedure() const { return m_errorProc; }
    bool Condition() const { return m_condition; }
    bool IsHeld() const { return m_held; }
    bool HasChanged() const { return m_changed; }
    void SetChanged(bool changed) { m_changed = changed; }
    bool WillBeWritten() const { return m_write; }
    void WriteOnRelease(bool write) { m_write = write; }

protected:
    // Hands the block's last result to the application object (CApplCore::Tell).
    static void DefaultErrorP(CHolder* holder, uint32_t unused);

private:
    void Release_();

    CSpoolMem* m_block = nullptr;
    ErrorProc m_errorProc = nullptr;
    bool m_condition = false;
    bool m_held = false;
    bool m_changed = false;
    bool m_write = false;
};
