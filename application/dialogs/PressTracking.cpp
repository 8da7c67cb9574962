/*
 * Follows a held mouse button over an element and tells a callback when the pointer crosses its
 * edge. TrackToggle builds on TrackPress and adds the undo for a release outside and the command
 * to the owner for a release inside.
 */
#include "application/dialogs/PressTracking.h"

#include "application/ui/UIMessage.h"
#include "framework/elements/Element.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/windowing/application/Appl.h"

namespace {

constexpr uint32_t kPressTicks = 2;

bool StrictlyInside(const CElement* self, const C2iVector& local)
{
    const CiRect r = self->Location();
    // Coordinate 0 counts as outside: with a width of 20, x from 1 to 19 is inside.
    return 0 < local.x && local.x < r.Width() && 0 < local.y && local.y < r.Height();
}

} // namespace

bool TrackPress(CElement* self, const std::function<void(bool)>& show)
{
    show(true);
    CTimer timer;
    timer.DelayTicks(kPressTicks);
    CAppl* appl = CAppl::Appl();
    bool inside = true;
    C2iVector at;
    while (appl && appl->TrackMouseDown(at)) {
        const bool now = StrictlyInside(self, self->PelixDesktopToLocal(at));
        if (now != inside)
            show(now);
        inside = now;
    }
    return inside;
}

int32_t TrackToggle(CElement* self, const std::function<void(bool)>& show)
{
    if (!TrackPress(self, show)) {
        show(false);
        return kErrNone;
    }
    CUIMessage changed(CUIMessage::kCommand, self, 0);
    changed.SetPar0(1);
    return self->Notification(changed, self);
}
