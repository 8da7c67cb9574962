// A scanner over a spool block's storage that holds the block for its own lifetime. It is valid only
// when the hold succeeded and the range lies inside the block; it can be moved, not copied.
#pragma once

#include "framework/foundation/Scanner.h"
#include "framework/spool/Holder.h"

#include <cstdint>

class CiRange;
class CSpoolMem;

class CSmScanner : public CScanner {
public:
    // range null: every whole unit of the block.
    CSmScanner(CSpoolMem* block, uint32_t bytesPerUnit, const CiRange* range = nullptr,
        const SReleasing& release = {}, CHolder::ErrorProc errorProc = nullptr);
    CSmScanner(CSmScanner&&) noexcept = default;
    ~CSmScanner() override = default;

    bool IsValid() const { return CScanner::IsValid() && m_holder.IsValid(); }
    CSpoolMem* SpoolMem() const { return m_holder.SpoolMem(); }
    CHolder& Holder() { return m_holder; }
    const CHolder& Holder() const { return m_holder; }

private:
    CHolder m_holder;
};
