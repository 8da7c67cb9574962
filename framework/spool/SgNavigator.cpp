/*
 * Hands the grid's shape and area to CSmNavigator; a null grid gives zero sizes, which leave the
 * navigator invalid.
 */
#include "framework/spool/SgNavigator.h"

#include "framework/foundation/iRect.h"

CSgNavigator::CSgNavigator(
    CSpoolGrid* grid, const CiRect* area, const SReleasing& release, CHolder::ErrorProc errorProc)
    : CSmNavigator(grid, grid ? grid->BytesPerUnit() : 0, grid ? grid->UnitsPerRow() : 0,
        area || !grid ? area : &grid->ActiveArea(), grid ? grid->BytesPerRow() : 0, release, errorProc)
{
}
