// The time room, made by the palette manager at start. Its window stays
// hidden: nothing here opens it yet.
#pragma once

#include "application/ui/UIHostCanvas.h"
#include "framework/foundation/DynTable.h"

#include <cstdint>

class C3dAnimBase;
class z3dCTimelineBase;

class CTimeRoom : public CUIHostCanvas {
public:
    CTimeRoom(CUICmFunction* cmdFunction, CResourceEnv* resEnv);
    ~CTimeRoom() override;

    // The room of the run, or null.
    static CTimeRoom* Instance();

    // Nothing to build yet; 0.
    int32_t SetupElements(CResourceEnv* resEnv) override;
    // The time scale of its time controls, in seconds per pixel.
    void SetSecondsPerPixel(float seconds) { m_fSecondsPerPixel = seconds; }
    float SecondsPerPixel() const { return m_fSecondsPerPixel; }

    // An animated item and one of its timelines, as the room lists them.
    struct STimelinePair {
        C3dAnimBase* m_pItem = nullptr;
        z3dCTimelineBase* m_pTimeline = nullptr;
    };
    // The pair listed among the selected timelines unless it is already; 0, or 9 when the list
    // cannot grow.
    int32_t AddSelectedTimeline(C3dAnimBase* item, z3dCTimelineBase* timeline);
    uint32_t SelectedTimelineCount() const { return m_selTimelines.Count(); }
    const STimelinePair& SelectedTimeline(uint32_t index) const { return m_selTimelines[index]; }

    // A timeline came or went: the room's list of timelines must be built again.
    bool m_bListStale = false;

private:
    float m_fSecondsPerPixel = 0.0045f;
    CDynTable<STimelinePair> m_selTimelines {CDynParms(0, 8)};
};
