/*
 * Creates and frees the blit table that derived transitions fill; IsValid() must be true before
 * Blits() is used, because that dereferences the table's pointer.
 */
#include "application/ui/ImTrans.h"

#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"

namespace {

constexpr uint32_t kBlitGrowth = 4;

} // namespace

CImTrans::CImTrans(CImage* work, CImage* from, CImage* to)
    : m_work(work)
    , m_from(from)
    , m_to(to)
{
    m_valid
        = PoolCreate(m_blits, CDynParms(kBlitGrowth, kBlitGrowth)) == kErrNone && m_blits->IsValid() ? 1 : 0;
}

CImTrans::~CImTrans()
{
    delete m_blits;
}
