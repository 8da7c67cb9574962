#include "framework/spool/StScanner.h"

CStScanner::CStScanner(
    CSpoolTable* table, const CiRange* range, bool changed, bool write, CHolder::ErrorProc errorProc)
    : CSmScanner(table, table ? table->BytesPerUnit() : 0, range, changed, write, errorProc)
{
}
