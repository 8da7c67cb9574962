/*
 * Builds a track menu in steps run in this order: an empty menu attached to its window, head items
 * copied from another menu, then an item for each track that passes the filter. The append steps
 * stop at the first item that cannot be added and leave the earlier ones in the menu.
 */
#include "application/labs/TrackMenus.h"

#include "application/animation/engine/z3dCTimelineBase.h"
#include "application/scene/elements/3dAnimBase.h"
#include "application/ui/Menu.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/Holder.h"
#include "framework/spool/SpoolEnv.h"

#include <algorithm>
#include <memory>

CMenu* NewScrollingMenu(int32_t identifier, intptr_t window, int32_t& code)
{
    // Preset so that the null returns before Build report the memory error; Build's result then
    // replaces it.
    code = kErrMemory;
    if (CApplCore::appl_ == nullptr)
        return nullptr;
    std::unique_ptr<CMenu> menu;
    if (PoolCreateOwned(menu, CMenuCreation(CApplCore::appl_->SpoolEnv(), CDynParms(0, 1))) != kErrNone
        || !menu->IsValid())
        return nullptr;
    menu->m_tag = identifier;
    menu->m_menuFlags = CMenu::kMenuScrollingOnly;
    if (code = menu->Build(); code != kErrNone)
        return nullptr;
    static_cast<void>(menu->AttachToMenuBar(window));
    // Ownership passes to the caller here; on the earlier returns the unique_ptr destroys the
    // menu.
    return menu.release();
}

int32_t AppendHeadItems(CMenu& menu, CMenu* head)
{
    if (head == nullptr)
        return kErrNone;
    const CHolder hold(head);
    if (!hold.IsHeld())
        return kErrMemory;
    for (uint32_t i = 0; i < head->Count(); ++i)
        if (!menu.AppendItem(head->Entries()[i]))
            return kErrMemory;
    return kErrNone;
}

int32_t AppendTrackItems(
    CMenu& menu, C3dAnimBase& element, int32_t first, int32_t last, ETrackItems which, double time)
{
    CMemBlock name(4, CMemPool::Objects());
    // With first -3 and last 2, tracks 0, 1 and 2 are visited; a last below 0 visits none.
    for (int32_t track = std::max(first, 0); track <= last; ++track) {
        if (which != ETrackItems::kNamed) {
            z3dCTimelineBase* timeline = element.Timelines().TimelineAt(track);
            if (timeline == nullptr || !timeline->IsValid()
                || (which == ETrackItems::kKeyAt && !timeline->HasKeyAt(time)))
                continue;
        }
        // A track without a readable name is skipped, not reported as an error.
        if (element.TimelineName(track, name) != kErrNone || name.Get() == nullptr)
            continue;
        if (!menu.AppendItem(CMenuItem(name.Get(), uint32_t(track), 0, 0)))
            return kErrMemory;
    }
    return kErrNone;
}
