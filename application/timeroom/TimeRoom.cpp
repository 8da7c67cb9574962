#include "application/timeroom/TimeRoom.h"

#include "framework/foundation/ResultCodes.h"

namespace {

CTimeRoom* s_room = nullptr;

} // namespace

CTimeRoom::CTimeRoom(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CUIHostCanvas(cmdFunction, resEnv, kStylePopup)
{
    s_room = this;
}

CTimeRoom::~CTimeRoom()
{
    if (s_room == this)
        s_room = nullptr;
}

CTimeRoom* CTimeRoom::Instance()
{
    return s_room;
}

int32_t CTimeRoom::SetupElements(CResourceEnv*)
{
    return kErrNone;
}

int32_t CTimeRoom::AddSelectedTimeline(C3dAnimBase* item, z3dCTimelineBase* timeline)
{
    for (uint32_t i = 0; i < m_selTimelines.Count(); ++i)
        if (m_selTimelines[i].m_pTimeline == timeline)
            return kErrNone;
    STimelinePair pair;
    pair.m_pItem = item;
    pair.m_pTimeline = timeline;
    return m_selTimelines.Append(&pair) ? kErrNone : kErrMemory;
}
