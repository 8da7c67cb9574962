/*
 * Saves origin and area before changing either and restores the origin first, then the area;
 * nested savers must therefore end in reverse order.
 */
#include "framework/spool/SgStSaver.h"

#include "framework/spool/SpoolGrid.h"

CSgStSaver::CSgStSaver(CSpoolGrid* grid, const C2iVector& origin, bool resetActive)
    : m_grid(grid)
{
    if (!m_grid)
        return;
    m_origin = m_grid->LogicalOrigin();
    m_active = m_grid->ActiveArea();
    m_grid->SetLogicalOrigin(origin);
    if (resetActive)
        m_grid->ResetActiveArea();
}

CSgStSaver::~CSgStSaver()
{
    if (!m_grid)
        return;
    m_grid->SetLogicalOrigin(m_origin);
    m_grid->SetActiveArea(m_active);
}
