#include "application/ui/ImTrans.h"

namespace {

constexpr uint32_t kBlitGrowth = 4;

} // namespace

CImTrans::CImTrans(CImage* work, CImage* from, CImage* to)
    : m_work(work)
    , m_from(from)
    , m_to(to)
    , m_blits(new CDynTable<CBltRec>(CDynParms(kBlitGrowth, kBlitGrowth)))
{
    m_valid = m_blits->IsValid() ? 1 : 0;
}

CImTrans::~CImTrans()
{
    delete m_blits;
}
