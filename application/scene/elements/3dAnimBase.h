// An element whose values are animated: a timeline list with one entry per track, empty until the
// first need and then exactly TimelineCount() long for the element's life, and an animation flag
// word. Subclasses name their tracks (TimelineCount), make the typed timeline of each track after
// the base CreateTimeline, point the timelines at their values (BindTimelines) and report the
// dependent animated elements (SubAnimGroupCount, SubAnimCount, SubAnim) that the deep operations
// visit. The list owns its timelines.
#pragma once

#include "application/animation/engine/z3dCTimelineList.h"
#include "application/scene/elements/3dBase.h"

#include <cstdint>

class CMemBlock;

class C3dAnimBase : public C3dBase {
public:
    // Bits of the animation flag word that the time editing sets and clears.
    static constexpr uint32_t kAnimFlagsKeySelection = 0x2 | 0x8;

    C3dAnimBase() = default;
    // Deletes the timelines.
    ~C3dAnimBase() override;

    bool IsValid() const override;
    // Deletes every timeline and empties the list.
    void SetDefaults() override;

    // Grows the list to TimelineCount entries and creates the timeline of every empty track; the
    // first error.
    [[nodiscard]] virtual int32_t CreateTimelines();
    // The base grows an empty list to TimelineCount empty entries (9 when it cannot grow) and creates
    // no timeline; overrides create the typed timeline of track after calling it.
    [[nodiscard]] virtual int32_t CreateTimeline(int32_t track);
    virtual void BindTimelines() { }
    virtual int32_t TimelineCount() const { return 0; }
    // Replaces target's timelines by copies of these: 22 when the lengths differ, 9 when target's
    // list cannot grow; an element without timelines empties target's list.
    [[nodiscard]] virtual int32_t CopyTimelinesTo(C3dAnimBase& target) const;
    // The same for tracks first to last inclusive; 16 for a range outside 0 .. TimelineCount - 1.
    [[nodiscard]] virtual int32_t CopyTimelineRangeTo(C3dAnimBase& target, int32_t first, int32_t last) const;
    virtual int32_t SubAnimGroupCount() const { return 0; }
    virtual int32_t SubAnimCount(int32_t /*group*/) const { return 0; }
    // Null is allowed and skipped.
    virtual C3dAnimBase* SubAnim(int32_t /*group*/, int32_t /*index*/) const { return nullptr; }
    // The description of a track as a terminated text in text; the base empties the block and
    // answers 6.
    [[nodiscard]] virtual int32_t TimelineName(int32_t track, CMemBlock& text);
    // Keys one track (-1: every track, creating every timeline first) from its current value;
    // changed becomes true when a key was added and is never cleared here. A track the element does
    // not create answers 0.
    [[nodiscard]] virtual int32_t AddKey(double time, bool& changed, int32_t track);
    [[nodiscard]] virtual int32_t AddKeysInRange(double time, bool& changed, int32_t first, int32_t last);
    // With deep, every dependent element first (the first non-zero result stops), then every track.
    [[nodiscard]] virtual int32_t AddKeysDeep(double time, bool& changed, bool deep);
    // Evaluates one track (-1: all) into its value; changed as the timeline list reports it.
    [[nodiscard]] virtual int32_t EvaluateAt(double time, bool& changed, int32_t track);
    [[nodiscard]] virtual int32_t EvaluateRangeAt(double time, bool& changed, int32_t first, int32_t last);
    // next becomes the earliest key time after time when that is smaller; with deep, the dependent
    // elements one level down too. An element without list entries changes nothing.
    virtual void NextKeyTime(double& next, double time, bool deep) const;
    // next := start, then the smaller with each timeline's next key over the range.
    virtual void NextKeyTimeInRange(
        double& next, double time, double start, int32_t first, int32_t last) const;
    // previous becomes the latest key time before time when that is larger; with deep, every level of
    // dependent elements too.
    virtual void PreviousKeyTime(double& previous, double time, bool deep) const;
    // previous := 0, then the larger with each timeline's previous key over the range.
    virtual void PreviousKeyTimeInRange(double& previous, double time, int32_t first, int32_t last) const;
    // Widens earliest..latest by the element's keys and its dependents'; without keys both stay.
    virtual void AnimationExtent(double& earliest, double& latest) const;
    // Removes each timeline's key within 0.0001 of time and deletes timelines left empty.
    [[nodiscard]] virtual int32_t DeleteKeysAt(double time);
    // Deletes every timeline (the list keeps its length); with deep, the dependents' first.
    [[nodiscard]] virtual int32_t DeleteAnimation(bool deep);

    // Names the element uniquely within its object system from stem (null: "Untitled"), counting on
    // from a number the stem ends in. 0, or the error of a failed look-up (the name stays then).
    [[nodiscard]] int32_t MakeUniqueName(const char* stem);

    // Clearing 0x2 or 0x8 also deselects every key.
    void SetAnimFlags(uint32_t bits, bool on);
    uint32_t AnimFlags() const { return m_animFlags; }
    // A negative track: over every track (the largest float, or 0, without keys).
    double AnimationStart(int32_t track) const;
    double AnimationEnd(int32_t track) const;
    // 0 without a timeline on the track.
    uint32_t TimelineKeyCount(int32_t track) const;
    // The cycle mode of every timeline, or of one; the first error.
    [[nodiscard]] int32_t SetCycleModeAll(int32_t mode, double loopEnd, double gap);
    [[nodiscard]] int32_t SetCycleModeAt(int32_t track, int32_t mode, double loopEnd, double gap);

    z3dCTimelineList& Timelines() { return m_timelines; }
    const z3dCTimelineList& Timelines() const { return m_timelines; }

private:
    // An empty list of an element with n = TimelineCount() > 0 gets n empty entries; 9 when it
    // cannot grow.
    int32_t GrowList_();
    [[nodiscard]] int32_t AddOneKey_(double time, bool& changed, int32_t track);
    template<typename Fn> int32_t ForEachSubAnim_(Fn fn) const;

    z3dCTimelineList m_timelines;
    uint32_t m_animFlags = 0;
};
