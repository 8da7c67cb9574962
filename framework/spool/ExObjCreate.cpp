#include "framework/spool/ExObjCreate.h"

CExObjCreate::CExObjCreate(const char* name, const char* cls, const char* group)
{
    // An over-long text is refused and its field stays empty.
    static_cast<void>(SetName(name));
    static_cast<void>(SetClass(cls));
    static_cast<void>(SetGroup(group));
}
