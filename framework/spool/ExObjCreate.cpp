#include "framework/spool/ExObjCreate.h"

CExObjCreate::CExObjCreate(const char* name, const char* cls, const char* group)
{
    // An over-long text is refused and its field stays empty.
    SetName(name);
    SetClass(cls);
    SetGroup(group);
}
