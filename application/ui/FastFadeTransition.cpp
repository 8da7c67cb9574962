#include "application/ui/FastFadeTransition.h"

#include "framework/foundation/ApplCore.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/spool/SpoolEnv.h"

#include <cmath>

namespace {

constexpr int32_t kBias = 256;
constexpr uint32_t kField = 0x1FF;

uint32_t gParity = 0;

uint32_t Channel(uint32_t pixel, int shift)
{
    return (pixel >> shift) & 0xFF;
}

} // namespace

CFastFadeTransition::CFastFadeTransition(CImage* work, CImage* from, CImage* to)
    : CImTrans(work, from, to)
{
    if (!m_valid || !work || !from || !to)
        return;
    CBltRec whole;
    whole.m_source = CBltRec::kWork;
    whole.m_sourceRect = work->TotalArea();
    whole.m_destRect = work->TotalArea();
    if (!m_blits->Append(&whole))
        return;
    const CiRect area = work->TotalArea();
    if (from->TotalArea() != area || to->TotalArea() != area)
        return;
    m_difference = nullptr;
    if (PoolCreate(m_difference,
            CImCreation(CApplCore::appl_->SpoolEnv(), uint32_t(area.Width()), uint32_t(area.Height())),
            CImParms())
            != kErrNone
        || !m_difference->IsValid())
        return;
    {
        const CImNavigator d(m_difference, {.changed = true, .write = true});
        const CImNavigator f(from);
        const CImNavigator t(to);
        if (!d.IsValid() || !f.IsValid() || !t.IsValid())
            return;
        for (int32_t y = 0; y < area.Height(); ++y)
            for (int32_t x = 0; x < area.Width(); ++x) {
                const uint32_t a = f.Row(uint32_t(y))[x].Get();
                const uint32_t b = t.Row(uint32_t(y))[x].Get();
                uint32_t packed = 0;
                int bit = 0;
                for (const int shift : {0, 8, 16}) {
                    packed |= uint32_t(int32_t(Channel(b, shift)) - int32_t(Channel(a, shift)) + kBias)
                        << bit;
                    bit += 9;
                }
                d.Row(uint32_t(y))[x] = CImVector(packed);
            }
    }
    if (!work->CopyIVs(from))
        return;
    m_ready = 1;
}

CFastFadeTransition::~CFastFadeTransition()
{
    delete m_difference;
}

uint32_t CFastFadeTransition::NextParity()
{
    return gParity;
}

int32_t CFastFadeTransition::Step(float t)
{
    if (!(t >= 0.0f && t <= 1.0f) || !m_ready)
        return kErrNone;
    int32_t table[2 * kBias];
    for (int32_t i = 0; i < 2 * kBias; ++i)
        table[i] = int32_t(t * float(i - kBias));
    const CiRect area = m_work->TotalArea();
    const CImNavigator w(m_work, {.changed = true, .write = true});
    const CImNavigator f(m_from);
    const CImNavigator d(m_difference);
    if (!w.IsValid() || !f.IsValid() || !d.IsValid())
        return kErrNone;
    for (int32_t y = int32_t(gParity); y < area.Height(); y += 2) {
        const CImVector* from = f.Row(uint32_t(y));
        const CImVector* diff = d.Row(uint32_t(y));
        CImVector* work = w.Row(uint32_t(y));
        for (int32_t x = 0; x < area.Width(); ++x) {
            const uint32_t a = from[x].Get();
            const uint32_t packed = diff[x].Get();
            uint32_t out = 0;
            int bit = 0;
            for (const int shift : {0, 8, 16}) {
                const uint32_t c = (Channel(a, shift) + uint32_t(table[(packed >> bit) & kField])) & 0xFF;
                out |= c << shift;
                bit += 9;
            }
            work[x] = CImVector(out);
        }
    }
    gParity ^= 1;
    return kErrNone;
}
