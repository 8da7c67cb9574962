// A navigator over a spool block's storage that holds the block for its own lifetime. It is valid only
// when the hold succeeded and the area lies inside the block; it can be moved, not copied.
#pragma once

#include "framework/foundation/Navigator.h"
#include "framework/spool/Holder.h"

#include <cstdint>

class CiRect;
class CSpoolMem;

class CSmNavigator : public CNavigator {
public:
    // bytesPerRow 0: unitsPerRow * bytesPerUnit. area null: the whole block.
    CSmNavigator(CSpoolMem* block, uint32_t bytesPerUnit, uint32_t unitsPerRow, const CiRect* area = nullptr,
        uint32_t bytesPerRow = 0, const SReleasing& release = {}, CHolder::ErrorProc errorProc = nullptr);
    CSmNavigator(CSmNavigator&&) noexcept = default;
    ~CSmNavigator() override = default;

    bool IsValid() const { return CNavigator::IsValid() && m_holder.IsValid(); }
    CSpoolMem* SpoolMem() const { return m_holder.SpoolMem(); }
    CHolder& Holder() { return m_holder; }
    const CHolder& Holder() const { return m_holder; }

private:
    CHolder m_holder;
};
