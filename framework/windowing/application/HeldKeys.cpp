/*
 * Looks the application up anew for each question, so asking before it exists or after it has gone
 * gives false.
 */
#include "framework/windowing/application/HeldKeys.h"

#include "framework/windowing/application/Appl.h"

bool CHeldKeys::Shift()
{
    CAppl* appl = CAppl::Appl();
    return appl != nullptr && appl->ShiftDown() != 0;
}

bool CHeldKeys::Option()
{
    CAppl* appl = CAppl::Appl();
    return appl != nullptr && appl->OptionDown() != 0;
}

bool CHeldKeys::Control()
{
    CAppl* appl = CAppl::Appl();
    return appl != nullptr && appl->ControlDown() != 0;
}
