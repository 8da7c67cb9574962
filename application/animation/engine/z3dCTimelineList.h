// The timelines of one animated entity, indexed by track: entry i holds the timeline of the entity's
// parameter i, or nothing when that parameter is not animated. Makes typed timelines, evaluates and
// keys them all at a time, answers key queries across the tracks and deletes keys and timelines.
// Invariant: an entry's index is its timeline's track. The list owns its timelines.
#pragma once

#include "application/animation/engine/z3dCBase.h"
#include "application/animation/engine/z3dCKeyframeBase.h"
#include "application/animation/engine/z3dCQuatL.h"
#include "application/math/z3dC3Vct.h"
#include "framework/foundation/DynTable.h"

#include <cstdint>

class z3dCTimeEvalBase;
class z3dCTimelineBase;

class z3dCTimelineList : public z3dCBase {
public:
    struct STimelineEntry {
        z3dCTimelineBase* timeline = nullptr;
        // 1 when the last evaluation or key addition of this entry produced a value or a key.
        int32_t changed = 0;
    };

    // What EarliestStart answers for a list without timelines: the largest float.
    static constexpr double kNoStart = 3.4028234663852886e38;
    static constexpr uint32_t kEntryGrowth = 4;

    z3dCTimelineList();
    z3dCTimelineList(const z3dCTimelineList&) = delete;
    z3dCTimelineList& operator=(const z3dCTimelineList&) = delete;
    ~z3dCTimelineList() override;

    // Deletes every timeline when del is set, then empties the list and frees its storage. 0.
    int32_t Reset(bool del);

    // Stores a timeline built elsewhere at its track, growing the list with empty entries as needed.
    // 9 when the list cannot grow, 16 for a negative track, 15 when the entry is taken; the caller
    // keeps the timeline then.
    [[nodiscard]] int32_t AddTimeline(z3dCTimelineBase* timeline);
    // Appends empty entries until the list has count of them (a longer list stays). 9 when it cannot
    // grow; nothing changes then.
    int32_t GrowTo(uint32_t count);
    // Sets entry index to (timeline, 0) when it exists; answers index + 1, or index when it does not.
    [[nodiscard]] int32_t SetEntry(int32_t index, z3dCTimelineBase* timeline);

    // A new timeline of the value type for the track, driving target through the (shared) evaluator.
    // 9 when it cannot be made or stored; the errors of AddTimeline otherwise.
    int32_t AddFloatTimeline(int32_t track, float* target, z3dCTimeEvalBase* evaluator);
    int32_t AddDoubleTimeline(int32_t track, double* target, z3dCTimeEvalBase* evaluator);
    int32_t AddFloatVectorTimeline(int32_t track, z3dC3VctR* target, z3dCTimeEvalBase* evaluator);
    int32_t AddDoubleVectorTimeline(int32_t track, z3dC3VctL* target, z3dCTimeEvalBase* evaluator);
    int32_t AddULongTimeline(int32_t track, uint32_t* target, z3dCTimeEvalBase* evaluator);
    int32_t AddLongTimeline(int32_t track, int32_t* target, z3dCTimeEvalBase* evaluator);
    int32_t AddQuaternionTimeline(int32_t track, z3dCQuatL* target, z3dCTimeEvalBase* evaluator);

    uint32_t Length() const { return m_entries.Count(); }
    bool OwnsTimelines() const { return m_ownsTimelines; }
    // Null for an empty entry or an index outside the list.
    z3dCTimelineBase* TimelineAt(int32_t index) const;
    // -1 when absent.
    [[nodiscard]] int32_t IndexOf(const z3dCTimelineBase* timeline) const;
    int32_t WasChanged(int32_t index) const;
    // The timeline's start, end or duration; 0 for an empty entry or an index outside the list.
    double TimelineStart(int32_t index) const;
    double TimelineEnd(int32_t index) const;
    double TimelineDuration(int32_t index) const;
    // kNoStart and 0 when the list holds no timeline.
    double EarliestStart() const;
    double LatestEnd() const;
    // Widens start..end to cover every timeline.
    void ExtendTimeRange(double& start, double& end) const;
    bool HasKeyAt(double time) const;
    // Over entries first to last (clamped to the list); false when first lies past the list.
    bool HasKeyAtInRange(double time, int32_t first, int32_t last) const;
    // best becomes the key time nearest to time (the key at or before it, per timeline) when nearer
    // than best already is; ties keep the earlier. False only when first lies past the list.
    bool NearestKeyTime(double time, double& best) const;
    bool NearestKeyTimeInRange(double time, int32_t first, int32_t last, double& best) const;

    // Evaluates every timeline into its target; stops at the first failure, whose code it answers,
    // with the changed flags of that entry and all later ones 0. any becomes 1 when some entry changed.
    [[nodiscard]] int32_t EvaluateAll(double time, bool& any);
    // One entry; 16 for an index outside the list.
    [[nodiscard]] int32_t EvaluateOne(double time, int32_t index, bool& any);
    // Keys every timeline at time (skipping redundant keys); 9 when any failed, all visited anyway.
    [[nodiscard]] int32_t AddKeysAt(double time, bool& any);
    // One entry: the timeline's result, 1 for an empty entry, 16 outside the list.
    [[nodiscard]] int32_t AddKeyAt(double time, int32_t index, bool& added);
    int32_t SelectAllKeys(bool select);
    // Removes each timeline's key within kKeyTolerance of time and deletes timelines left empty. 0.
    int32_t RemoveKeysAt(double time);
    int32_t RemoveKeysAtInRange(double time, int32_t first, int32_t last);
    // The timeline's RemoveKey, then DeleteIfEmpty; 16 for an empty entry or an index outside.
    [[nodiscard]] int32_t RemoveKey(int32_t index, uint32_t keyIndex);
    [[nodiscard]] int32_t RemoveMatchingKey(int32_t index, const z3dCKeyframeBase& key, bool deleteIfEmpty);
    [[nodiscard]] int32_t InsertKey(int32_t index, const z3dCKeyframeBase& key);
    // Deletes the timeline at index when it has no keys (its changed flag stays). 0.
    int32_t DeleteIfEmpty(int32_t index);
    int32_t DeleteTimeline(int32_t index);
    // Entries first to last inclusive (clamped to the list); the length stays. 0.
    int32_t DeleteTimelines(int32_t first, int32_t last);
    [[nodiscard]] int32_t DeleteAllTimelines();
    // Replaces other's timelines by copies of these; 22 when the lengths differ (nothing changes).
    // A failing copy answers its code at once, entries before it already replaced.
    [[nodiscard]] int32_t DuplicateInto(z3dCTimelineList& other) const;
    [[nodiscard]] int32_t DuplicateEntryInto(int32_t index, z3dCTimelineList& other) const;

private:
    bool InList_(int32_t index) const { return index >= 0 && uint32_t(index) < m_entries.Count(); }
    template<typename V> int32_t AddTyped_(int32_t track, V* target, z3dCTimeEvalBase* evaluator);
    void Delete_(STimelineEntry& entry);

    CDynTable<STimelineEntry> m_entries;
    bool m_ownsTimelines = true;
};
