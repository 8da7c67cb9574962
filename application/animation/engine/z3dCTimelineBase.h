// The abstract keyframe timeline: the fields every timeline has (track, cached search index,
// selected count, evaluator, time-remapping curve, cycle mode) and the operations written once for
// every key type: the key search, the time extent, the cycle mapping, the previous and next key time
// and the test for a key at a time. Key storage and every operation on keys is z3dCTimelineT's.
// Invariants: keys are sorted by time; the search index names a key whenever there are keys; the
// selected count is the number of keys with the selection flag. Main thread only: even the queries
// write the search index.
#pragma once

#include "application/animation/engine/z3dCBase.h"
#include "application/animation/engine/z3dCEvalDataT.h"
#include "application/animation/engine/z3dCKeyframeBase.h"
#include "application/animation/engine/z3dCTimeEvalBase.h"
#include "framework/foundation/ResultCodes.h"

#include <algorithm>
#include <cstdint>
#include <optional>

class z3dCAccelEngine;
class z3dCTimeEvalBase;

class z3dCTimelineBase : public z3dCBase {
public:
    // The cycle modes: what happens to times after the last key.
    static constexpr int32_t kCycleNone = 0;
    // Wraps to the start; a closing key after the last one interpolates back to the first key's value.
    static constexpr int32_t kCycleLoop = 1;
    static constexpr int32_t kCyclePingPong = 2;
    static constexpr int32_t kCycleRepeat = 3;

    // Previous- and next-key answers when there is no such key.
    static constexpr double kNoNextKey = 100000;
    static constexpr double kNoNextKeyOnCurve = 1000000;

    // A key lies at a time within this distance; two times are the same within kSameTime.
    static constexpr double kKeyTolerance = 0.0001;
    static constexpr double kSameTime = 1e-10;

    static constexpr uint32_t kEditorShowsCurve = 0x1;

    z3dCTimelineBase() = default;
    z3dCTimelineBase(const z3dCTimelineBase&) = delete;
    z3dCTimelineBase& operator=(const z3dCTimelineBase&) = delete;
    // Deletes the curve and the evaluator when owned. Keys are the derived class's.
    ~z3dCTimelineBase() override;

    // The index of the key at or before time (following: at or after it), starting the walk at the
    // search index, which then holds the result. No keys: -1, or 0 when following. A time before the
    // first key gives 0; with following, a time past the last key gives the key count.
    [[nodiscard]] int32_t KeyIndexAt(double time, bool following);
    // before and after as KeyIndexAt gives them; true when both name keys. The search index is kept.
    bool BracketingKeys(double time, int32_t& before, int32_t& after);
    // The time mapped by the cycle mode; times before the end pass unchanged.
    double CycleTime(double time);
    // The latest key time strictly before time (0 when none), and the first key time after it
    // (kNoNextKey when none), on the scene's axis when the timeline has a curve.
    double PreviousKeyTime(double time);
    double NextKeyTime(double time);
    // True when the key at or before time (the first key for earlier times) lies within kKeyTolerance.
    bool HasKeyAt(double time);
    // Removes every selected key, last first; the first failure's code, else 0.
    [[nodiscard]] int32_t RemoveSelectedKeys();

    virtual bool IsValid() const = 0;
    [[nodiscard]] virtual int32_t SetCycleMode(int32_t mode, double loopEnd, double gap) = 0;
    // Last key time minus the first's, the last's and the first's; 0 without keys.
    virtual double Duration();
    virtual double EndTime();
    virtual double StartTime();
    // 1 when keys i and j hold equal values, else 0.
    virtual int32_t KeysEqual(uint32_t i, uint32_t j) = 0;
    // True when the time range grew. Times never go below 0; with a step the moved times snap to it.
    virtual bool OffsetSelectedKeys(double offset, std::optional<double> step = std::nullopt);
    [[nodiscard]] virtual int32_t DuplicateSelectedKeys() = 0;
    [[nodiscard]] virtual int32_t Evaluate(double time, int32_t& changed) = 0;
    [[nodiscard]] virtual int32_t AddKeyAt(double time, bool& added) = 0;
    virtual int32_t AddKeyAtLocalTime(double time, bool& added) = 0;
    virtual int32_t HoldKeyData() = 0;
    virtual int32_t ReleaseKeyData() = 0;
    virtual z3dCKeyframeBase* KeyAtOrNew(double time, bool& created) = 0;
    virtual z3dCKeyframeBase* MakeKeyAt(double time) = 0;
    // index < KeyCount().
    virtual z3dCKeyframeBase& Key(uint32_t index) = 0;
    // The n-th selected key, counting from 1; null when there is none.
    virtual z3dCKeyframeBase* SelectedKey(uint32_t n) = 0;
    virtual int32_t SortKeys() = 0;
    // The key arguments below are keys of this timeline's own key type.
    [[nodiscard]] virtual int32_t RemoveMatchingKey(const z3dCKeyframeBase& key) = 0;
    [[nodiscard]] virtual int32_t RemoveKey(uint32_t index) = 0;
    virtual int32_t RemoveAllKeys() = 0;
    // A separately allocated copy of key index, freed with DeleteKeyframe; null when out of memory.
    virtual z3dCKeyframeBase* NewKeyframe(uint32_t index) = 0;
    virtual void DeleteKeyframe(z3dCKeyframeBase* key) = 0;
    virtual uint32_t KeyCount() const = 0;
    virtual int32_t SelectAllKeys(bool select) = 0;
    virtual int32_t SelectKey(uint32_t index, bool select) = 0;
    [[nodiscard]] virtual int32_t SetKey(uint32_t index, const z3dCKeyframeBase& key) = 0;
    [[nodiscard]] virtual int32_t InsertKey(const z3dCKeyframeBase& key) = 0;
    [[nodiscard]] virtual int32_t PutKey(const z3dCKeyframeBase& key, bool& created) = 0;
    [[nodiscard]] virtual int32_t NewEmpty(z3dCTimelineBase*& out) = 0;
    [[nodiscard]] virtual int32_t CloneInto(z3dCTimelineBase*& target) = 0;

    int32_t Track() const { return m_track; }
    void SetTrack(int32_t track) { m_track = track; }
    int32_t SearchIndex() const { return m_searchIndex; }
    void SetSearchIndex(int32_t index) { m_searchIndex = index; }
    int32_t SelectedCount() const { return m_selectedCount; }
    int32_t CycleMode() const { return m_cycleMode; }
    // The mode as stored with the keys (a loop's closing key is one of them): nothing is added or removed.
    void SetStoredCycleMode(int32_t mode) { m_cycleMode = mode; }
    z3dCTimeEvalBase* Evaluator() const { return m_evaluator; }
    void SetEvaluator(z3dCTimeEvalBase* evaluator) { m_evaluator = evaluator; }
    bool OwnsEvaluator() const { return m_ownsEvaluator; }
    void SetOwnsEvaluator(bool owns) { m_ownsEvaluator = owns; }
    z3dCAccelEngine* Curve() const { return m_curve; }
    // Replaces the curve, deleting the old one when it was owned.
    void SetCurve(z3dCAccelEngine* curve, bool owns);
    // Drops the curve (deleted when it was owned); the timeline then has none.
    void ClearCurve() { SetCurve(nullptr, false); }
    uint32_t EditorFlags() const { return m_editorFlags; }
    void SetEditorFlags(uint32_t flags) { m_editorFlags = flags; }

protected:
    // The normalised position of a local time inside the key range, 0..1; 0 when the range is empty.
    double NormalisedTime_(double time);
    // The local time Evaluate reads the keys at: not before the first key, cycled (a single key never
    // cycles), not past the last key, then through the curve.
    double EvaluationTime_(double time);
    // The local time keying writes at: cycled, then through the curve inside the key range when
    // throughCurve.
    double KeyingTime_(double time, bool throughCurve);

    // SetCycleMode with the closing key made by addClosing (closing), which returns false when it
    // cannot make it.
    template<typename AddClosing>
    [[nodiscard]] int32_t ChangeCycleMode_(int32_t mode, double loopEnd, double gap, AddClosing addClosing)
    {
        if (mode == m_cycleMode || KeyCount() < 2)
            return 0;
        if (m_cycleMode == kCycleLoop) {
            if (const int32_t code = RemoveKey(KeyCount() - 1); code != 0)
                return code;
        }
        if (mode != kCycleLoop) {
            m_cycleMode = mode;
            return 0;
        }
        if (KeyCount() < 3)
            return 0;
        const double end = EndTime();
        const double closing = end >= loopEnd ? end + gap : loopEnd;
        if (!(closing > end))
            return kErrParam;
        if (!addClosing(closing))
            return kErrMemory;
        m_cycleMode = kCycleLoop;
        return 0;
    }

    // Hands the keys around index i of the n keys (n > 0) to the evaluator for local time t, writing
    // target. In loop mode the closing interval blends back to the first key, which stands in at the
    // closing key's time for the call.
    template<typename K> int32_t InterpolateKeys_(K* keys, uint32_t n, int32_t i, double t, void* target)
    {
        z3dCEvalDataT<K> data;
        data.key0 = &keys[i];
        data.time = t;
        data.timeline = this;
        data.index0 = i;
        if (m_cycleMode == kCycleLoop && i == int32_t(n) - 2) {
            K& first = keys[0];
            const double own = first.time;
            data.key1 = &first;
            data.index1 = 0;
            first.time = std::max(keys[n - 1].time, 0.0);
            const int32_t result = m_evaluator->Interpolate(target, data);
            first.time = std::max(own, 0.0);
            return result;
        }
        if (i < int32_t(n) - 1) {
            data.key1 = &keys[i + 1];
            data.index1 = i + 1;
        }
        return m_evaluator->Interpolate(target, data);
    }

    int32_t m_track = 0;
    int32_t m_searchIndex = 0;
    int32_t m_selectedCount = 0;
    z3dCTimeEvalBase* m_evaluator = nullptr;
    z3dCAccelEngine* m_curve = nullptr;
    bool m_ownsCurve = false;
    bool m_ownsEvaluator = false;
    int32_t m_cycleMode = kCycleNone;
    uint32_t m_editorFlags = 0;

private:
    // The nearest key times through the curve, kNoNextKey or kNoNextKeyOnCurve / 0 when none.
    double PreviousKeyTimeOnCurve_(double time);
    double NextKeyTimeOnCurve_(double time);
    // The two candidate key times around the remapped local time, normalised to 0..1, and the curve
    // segment that holds the input time. False when the segment lies past the last one.
    struct CurveSearch {
        double a = 0;
        double b = 0;
        int32_t seg = 0;
        int32_t last = 0;
        bool exact = false;
    };
    void SearchCurve_(double time, CurveSearch& search);
    // The times at which the current curve segment reaches value; the count of solutions.
    int32_t SegmentTimes_(double value, double (&times)[3]);
    // The current segment's key time for value: the only one, else the earliest (latest) of two;
    // kNoNextKey (0) for none or three.
    double SegmentKeyTime_(double value, bool latest);
};
