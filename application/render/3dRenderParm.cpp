/*
 * Makes and frees the colour grid that the passes of a render add into, together with the
 * navigator that holds it. Creation starts by releasing, so a second call replaces the old pair,
 * and the destructor releases whatever is left. After a failed call a grid without a navigator can
 * remain.
 */
#include "application/render/3dRenderParm.h"

#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/SgCreation.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/spool/SuParms.h"
#include "framework/windowing/application/Appl.h"

C3dRenderParm::C3dRenderParm() = default;

C3dRenderParm::~C3dRenderParm()
{
    ReleaseAccumulationGrid();
}

int32_t C3dRenderParm::ReleaseAccumulationGrid()
{
    // The navigator holds the grid, so it goes first.
    delete m_pAccumNav;
    m_pAccumNav = nullptr;
    delete m_pAccumGrid;
    m_pAccumGrid = nullptr;
    return kErrNone;
}

int32_t C3dRenderParm::CreateAccumulationGrid(uint32_t width, uint32_t height)
{
    ReleaseAccumulationGrid();
    CSpoolEnv* env = CAppl::appl_ ? CAppl::appl_->SpoolEnv() : nullptr;
    if (!env)
        return kErrMemory;
    m_pAccumGrid = nullptr;
    // The order of the tests matters: IsValid runs only on a grid that was made.
    if (PoolCreate(m_pAccumGrid, CSgCreationT<C3dColor>(env, width, height), CSuParms()) != kErrNone
        || !m_pAccumGrid->IsValid())
        return kErrMemory;
    if (PoolCreate(m_pAccumNav, m_pAccumGrid, SReleasing {.changed = true}) != kErrNone)
        return kErrMemory;
    return m_pAccumNav->IsValid() ? kErrNone : kErrMemory;
}
