#include "application/ui/ProgramCursors.h"

#include "framework/foundation/WindowsEnv.h"

const SResModule* ProgramCursorModule()
{
    // No window brings a cursor of its own yet: the table is empty.
    static const SResModule kModule = {nullptr, 0};
    return &kModule;
}
