/*
 * Answers the four modifier-key questions of a message record by asking the application object
 * afresh on each call; while no application object exists, every answer is false.
 */
#include "framework/windowing/application/PlatformData.h"

#include "framework/windowing/application/Appl.h"

bool CPlatformData::ShiftWasDown() const
{
    CAppl* appl = CAppl::Appl();
    return appl && appl->ShiftDown();
}

bool CPlatformData::OptionWasDown() const
{
    CAppl* appl = CAppl::Appl();
    return appl && appl->OptionDown();
}

bool CPlatformData::ControlWasDown() const
{
    CAppl* appl = CAppl::Appl();
    return appl && appl->ControlDown();
}

bool CPlatformData::CommandWasDown() const
{
    CAppl* appl = CAppl::Appl();
    return appl && appl->CommandDown();
}
