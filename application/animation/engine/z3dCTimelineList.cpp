#include "application/animation/engine/z3dCTimelineList.h"

#include "application/animation/engine/z3dCTimelineT.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"

#include <algorithm>
#include <cmath>

z3dCTimelineList::z3dCTimelineList()
    : m_entries(CDynParms(0, kEntryGrowth))
{
}

z3dCTimelineList::~z3dCTimelineList()
{
    Reset(m_ownsTimelines);
}

void z3dCTimelineList::Delete_(STimelineEntry& entry)
{
    if (entry.timeline == nullptr)
        return;
    entry.timeline->RemoveAllKeys();
    delete entry.timeline;
    entry.timeline = nullptr;
}

int32_t z3dCTimelineList::Reset(bool del)
{
    if (del)
        for (uint32_t i = 0; i < m_entries.Count(); ++i)
            Delete_(m_entries[i]);
    m_entries = CDynTable<STimelineEntry>(CDynParms(0, kEntryGrowth));
    return 0;
}

int32_t z3dCTimelineList::AddTimeline(z3dCTimelineBase* timeline)
{
    if (timeline == nullptr || timeline->Track() < 0)
        return kErrParam;
    const uint32_t index = uint32_t(timeline->Track());
    if (index >= m_entries.Count()) {
        const STimelineEntry empty;
        if (!m_entries.Append(&empty, index + 1 - m_entries.Count()))
            return kErrMemory;
    }
    STimelineEntry& entry = m_entries[index];
    if (entry.timeline != nullptr)
        return kErrStatus;
    entry = STimelineEntry {timeline, 0};
    return 0;
}

int32_t z3dCTimelineList::GrowTo(uint32_t count)
{
    if (count <= m_entries.Count())
        return 0;
    const STimelineEntry empty;
    return m_entries.Append(&empty, count - m_entries.Count()) ? 0 : kErrMemory;
}

int32_t z3dCTimelineList::SetEntry(int32_t index, z3dCTimelineBase* timeline)
{
    if (!InList_(index))
        return index;
    m_entries[uint32_t(index)] = STimelineEntry {timeline, 0};
    return index + 1;
}

template<typename V>
int32_t z3dCTimelineList::AddTyped_(int32_t track, V* target, z3dCTimeEvalBase* evaluator)
{
    z3dCTimelineT<z3dCKeyframeT<V>, V>* timeline = nullptr;
    if (PoolCreate(timeline) != kErrNone)
        return kErrMemory;
    timeline->SetTrack(track);
    timeline->SetEvaluator(evaluator);
    timeline->SetTarget(target);
    timeline->SetOwnsEvaluator(false);
    if (!timeline->IsValid()) {
        delete timeline;
        return kErrMemory;
    }
    if (const int32_t code = AddTimeline(timeline); code != 0) {
        delete timeline;
        return code;
    }
    return 0;
}

int32_t z3dCTimelineList::AddFloatTimeline(int32_t track, float* target, z3dCTimeEvalBase* evaluator)
{
    return AddTyped_(track, target, evaluator);
}

int32_t z3dCTimelineList::AddDoubleTimeline(int32_t track, double* target, z3dCTimeEvalBase* evaluator)
{
    return AddTyped_(track, target, evaluator);
}

int32_t z3dCTimelineList::AddFloatVectorTimeline(
    int32_t track, z3dC3VctR* target, z3dCTimeEvalBase* evaluator)
{
    return AddTyped_(track, target, evaluator);
}

int32_t z3dCTimelineList::AddDoubleVectorTimeline(
    int32_t track, z3dC3VctL* target, z3dCTimeEvalBase* evaluator)
{
    return AddTyped_(track, target, evaluator);
}

int32_t z3dCTimelineList::AddULongTimeline(int32_t track, uint32_t* target, z3dCTimeEvalBase* evaluator)
{
    return AddTyped_(track, target, evaluator);
}

int32_t z3dCTimelineList::AddLongTimeline(int32_t track, int32_t* target, z3dCTimeEvalBase* evaluator)
{
    return AddTyped_(track, target, evaluator);
}

int32_t z3dCTimelineList::AddQuaternionTimeline(int32_t track, z3dCQuatL* target, z3dCTimeEvalBase* evaluator)
{
    return AddTyped_(track, target, evaluator);
}

z3dCTimelineBase* z3dCTimelineList::TimelineAt(int32_t index) const
{
    return InList_(index) ? m_entries[uint32_t(index)].timeline : nullptr;
}

int32_t z3dCTimelineList::IndexOf(const z3dCTimelineBase* timeline) const
{
    for (uint32_t i = 0; i < m_entries.Count(); ++i)
        if (m_entries[i].timeline == timeline && timeline != nullptr)
            return int32_t(i);
    return -1;
}

int32_t z3dCTimelineList::WasChanged(int32_t index) const
{
    if (!InList_(index) || m_entries[uint32_t(index)].timeline == nullptr)
        return 0;
    return m_entries[uint32_t(index)].changed;
}

double z3dCTimelineList::TimelineStart(int32_t index) const
{
    z3dCTimelineBase* timeline = TimelineAt(index);
    return timeline ? timeline->StartTime() : 0;
}

double z3dCTimelineList::TimelineEnd(int32_t index) const
{
    z3dCTimelineBase* timeline = TimelineAt(index);
    return timeline ? timeline->EndTime() : 0;
}

double z3dCTimelineList::TimelineDuration(int32_t index) const
{
    z3dCTimelineBase* timeline = TimelineAt(index);
    return timeline ? timeline->Duration() : 0;
}

double z3dCTimelineList::EarliestStart() const
{
    double earliest = kNoStart;
    for (uint32_t i = 0; i < m_entries.Count(); ++i)
        if (m_entries[i].timeline != nullptr)
            earliest = std::min(earliest, m_entries[i].timeline->StartTime());
    return earliest;
}

double z3dCTimelineList::LatestEnd() const
{
    bool any = false;
    double latest = 0;
    for (uint32_t i = 0; i < m_entries.Count(); ++i) {
        if (m_entries[i].timeline == nullptr)
            continue;
        const double end = m_entries[i].timeline->EndTime();
        latest = any ? std::max(latest, end) : end;
        any = true;
    }
    return latest;
}

void z3dCTimelineList::ExtendTimeRange(double& start, double& end) const
{
    start = std::min(start, EarliestStart());
    end = std::max(end, LatestEnd());
}

bool z3dCTimelineList::HasKeyAt(double time) const
{
    return HasKeyAtInRange(time, 0, int32_t(m_entries.Count()) - 1);
}

bool z3dCTimelineList::HasKeyAtInRange(double time, int32_t first, int32_t last) const
{
    if (first < 0 || !InList_(first))
        return false;
    last = std::min(last, int32_t(m_entries.Count()) - 1);
    for (int32_t i = first; i <= last; ++i) {
        z3dCTimelineBase* timeline = m_entries[uint32_t(i)].timeline;
        if (timeline != nullptr && timeline->HasKeyAt(time))
            return true;
    }
    return false;
}

bool z3dCTimelineList::NearestKeyTime(double time, double& best) const
{
    return NearestKeyTimeInRange(time, 0, int32_t(m_entries.Count()) - 1, best);
}

bool z3dCTimelineList::NearestKeyTimeInRange(double time, int32_t first, int32_t last, double& best) const
{
    if (first < 0 || !InList_(first))
        return false;
    last = std::min(last, int32_t(m_entries.Count()) - 1);
    double distance = std::fabs(best - time);
    for (int32_t i = first; i <= last; ++i) {
        z3dCTimelineBase* timeline = m_entries[uint32_t(i)].timeline;
        if (timeline == nullptr || timeline->KeyCount() == 0)
            continue;
        const double at = timeline->Key(uint32_t(std::max(timeline->KeyIndexAt(time, false), 0))).time;
        if (std::fabs(at - time) < distance) {
            best = at;
            distance = std::fabs(at - time);
        }
    }
    return true;
}

int32_t z3dCTimelineList::EvaluateAll(double time, bool& any)
{
    const uint32_t n = m_entries.Count();
    for (uint32_t i = 0; i < n; ++i) {
        STimelineEntry& entry = m_entries[i];
        entry.changed = 0;
        if (entry.timeline == nullptr)
            continue;
        if (const int32_t code = entry.timeline->Evaluate(time, entry.changed); code != 0) {
            for (uint32_t j = i; j < n; ++j)
                m_entries[j].changed = 0;
            return code;
        }
        if (entry.changed != 0)
            any = true;
    }
    return 0;
}

int32_t z3dCTimelineList::EvaluateOne(double time, int32_t index, bool& any)
{
    if (!InList_(index))
        return kErrParam;
    STimelineEntry& entry = m_entries[uint32_t(index)];
    entry.changed = 0;
    if (entry.timeline == nullptr)
        return 0;
    if (const int32_t code = entry.timeline->Evaluate(time, entry.changed); code != 0) {
        entry.changed = 0;
        return code;
    }
    if (entry.changed != 0)
        any = true;
    return 0;
}

int32_t z3dCTimelineList::AddKeysAt(double time, bool& any)
{
    int32_t result = 0;
    for (uint32_t i = 0; i < m_entries.Count(); ++i) {
        STimelineEntry& entry = m_entries[i];
        entry.changed = 0;
        if (entry.timeline == nullptr)
            continue;
        bool added = false;
        if (entry.timeline->AddKeyAt(time, added) != 0)
            result = kErrMemory;
        entry.changed = added ? 1 : 0;
        if (added)
            any = true;
    }
    return result;
}

int32_t z3dCTimelineList::AddKeyAt(double time, int32_t index, bool& added)
{
    added = false;
    if (!InList_(index))
        return kErrParam;
    STimelineEntry& entry = m_entries[uint32_t(index)];
    entry.changed = 0;
    if (entry.timeline == nullptr)
        return kErrGeneric;
    const int32_t code = entry.timeline->AddKeyAt(time, added);
    entry.changed = added ? 1 : 0;
    return code;
}

int32_t z3dCTimelineList::SelectAllKeys(bool select)
{
    for (uint32_t i = 0; i < m_entries.Count(); ++i)
        if (m_entries[i].timeline != nullptr)
            m_entries[i].timeline->SelectAllKeys(select);
    return 0;
}

int32_t z3dCTimelineList::RemoveKeysAt(double time)
{
    return m_entries.Count() == 0 ? 0 : RemoveKeysAtInRange(time, 0, int32_t(m_entries.Count()) - 1);
}

int32_t z3dCTimelineList::RemoveKeysAtInRange(double time, int32_t first, int32_t last)
{
    if (m_entries.Count() == 0 || !InList_(first))
        return 0;
    last = std::min(last, int32_t(m_entries.Count()) - 1);
    for (int32_t i = first; i <= last; ++i) {
        z3dCTimelineBase* timeline = m_entries[uint32_t(i)].timeline;
        if (timeline == nullptr || timeline->KeyCount() == 0)
            continue;
        const int32_t k = std::max(timeline->KeyIndexAt(time, false), 0);
        if (std::fabs(timeline->Key(uint32_t(k)).time - time) < z3dCTimelineBase::kKeyTolerance) {
            (void)timeline->RemoveKey(uint32_t(k));
            DeleteIfEmpty(i);
        }
    }
    return 0;
}

int32_t z3dCTimelineList::RemoveKey(int32_t index, uint32_t keyIndex)
{
    z3dCTimelineBase* timeline = TimelineAt(index);
    if (timeline == nullptr)
        return kErrParam;
    if (const int32_t code = timeline->RemoveKey(keyIndex); code != 0)
        return code;
    return DeleteIfEmpty(index);
}

int32_t z3dCTimelineList::RemoveMatchingKey(int32_t index, const z3dCKeyframeBase& key, bool deleteIfEmpty)
{
    z3dCTimelineBase* timeline = TimelineAt(index);
    if (timeline == nullptr)
        return kErrParam;
    if (const int32_t code = timeline->RemoveMatchingKey(key); code != 0)
        return code;
    return deleteIfEmpty ? DeleteIfEmpty(index) : 0;
}

int32_t z3dCTimelineList::InsertKey(int32_t index, const z3dCKeyframeBase& key)
{
    z3dCTimelineBase* timeline = TimelineAt(index);
    return timeline ? timeline->InsertKey(key) : kErrParam;
}

int32_t z3dCTimelineList::DeleteIfEmpty(int32_t index)
{
    if (!InList_(index))
        return 0;
    STimelineEntry& entry = m_entries[uint32_t(index)];
    if (entry.timeline != nullptr && entry.timeline->KeyCount() == 0) {
        delete entry.timeline;
        entry.timeline = nullptr;
    }
    return 0;
}

int32_t z3dCTimelineList::DeleteTimeline(int32_t index)
{
    if (!InList_(index) || m_entries[uint32_t(index)].timeline == nullptr)
        return 0;
    STimelineEntry& entry = m_entries[uint32_t(index)];
    delete entry.timeline;
    entry = STimelineEntry {};
    return 0;
}

int32_t z3dCTimelineList::DeleteTimelines(int32_t first, int32_t last)
{
    if (m_entries.Count() == 0 || !InList_(first))
        return 0;
    last = std::min(last, int32_t(m_entries.Count()) - 1);
    for (int32_t i = first; i <= last; ++i)
        Delete_(m_entries[uint32_t(i)]);
    return 0;
}

int32_t z3dCTimelineList::DeleteAllTimelines()
{
    return m_entries.Count() == 0 ? 0 : DeleteTimelines(0, int32_t(m_entries.Count()) - 1);
}

int32_t z3dCTimelineList::DuplicateInto(z3dCTimelineList& other) const
{
    if (other.m_entries.Count() != m_entries.Count())
        return kErrSize;
    for (uint32_t i = 0; i < m_entries.Count(); ++i)
        if (const int32_t code = DuplicateEntryInto(int32_t(i), other); code != 0)
            return code;
    return 0;
}

int32_t z3dCTimelineList::DuplicateEntryInto(int32_t index, z3dCTimelineList& other) const
{
    if (other.m_entries.Count() != m_entries.Count())
        return kErrSize;
    if (!InList_(index))
        return kErrParam;
    z3dCTimelineBase* copy = nullptr;
    if (z3dCTimelineBase* timeline = m_entries[uint32_t(index)].timeline; timeline != nullptr) {
        if (const int32_t code = timeline->CloneInto(copy); code != 0)
            return code;
    }
    STimelineEntry& entry = other.m_entries[uint32_t(index)];
    delete entry.timeline;
    entry.timeline = copy;
    return 0;
}
