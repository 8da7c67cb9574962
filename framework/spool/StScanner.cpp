/*
 * Hands the table's unit size to the scanner, or 0 for a null table.
 */
#include "framework/spool/StScanner.h"

CStScanner::CStScanner(
    CSpoolTable* table, const CiRange* range, const SReleasing& release, CHolder::ErrorProc errorProc)
    : CSmScanner(table, table ? table->BytesPerUnit() : 0, range, release, errorProc)
{
}
