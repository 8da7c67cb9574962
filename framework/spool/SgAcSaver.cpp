/*
 * Reads the active area before narrowing it, so that the destructor can restore it even when the
 * rectangle was empty.
 */
#include "framework/spool/SgAcSaver.h"

#include "framework/spool/SpoolGrid.h"

CSgAcSaver::CSgAcSaver(CSpoolGrid* grid, const CiRect& logicalArea)
    : m_grid(grid)
{
    if (!m_grid)
        return;
    m_active = m_grid->ActiveArea();
    if (logicalArea.NotEmpty())
        m_grid->SetLogicalActiveArea(logicalArea);
}

CSgAcSaver::~CSgAcSaver()
{
    if (m_grid)
        m_grid->SetActiveArea(m_active);
}
