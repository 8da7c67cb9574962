/*
 * Sets up the root element and routes the messages it is notified of: a broadcast goes to the
 * canvas's command function, any other to the canvas itself. Without a canvas, or a command
 * function for a broadcast, the message is dropped with kErrNone.
 */
#include "application/ui/UIHostElement.h"

#include "application/ui/UICmFunction.h"
#include "application/ui/UIHostCanvas.h"
#include "application/ui/UIMessage.h"
#include "framework/foundation/ResultCodes.h"

CUIHostElement::CUIHostElement(CUIHostCanvas* canvas, const CElemCreate& create)
    : CHoElement(canvas, create)
{
    // The program's windows take their regions from blitter buffers only.
    SetProcessSwitch(1);
}

int32_t CUIHostElement::Notification(const CCFEntryParms& parms, CElement*)
{
    auto* canvas = static_cast<CUIHostCanvas*>(Canvas());
    if (!canvas)
        return kErrNone;
    // The cast is unchecked, so a sender must pass nothing but a CUIMessage here.
    const auto& message = static_cast<const CUIMessage&>(parms);
    if (message.m_flags & CUIMessage::kBroadcast)
        return canvas->CmdFunction() ? canvas->CmdFunction()->Broadcast(message) : kErrNone;
    return canvas->HandleUIMessage(message);
}
