/*
 * Gives a scene element its animation: a list with one slot per track, each slot holding a
 * timeline or nothing, and the operations that create, copy, key, evaluate, measure and delete
 * those timelines. The list starts empty and is sized by GrowList_ when timelines are first
 * needed, so an empty list means an element without animation and an empty slot a track without
 * it. The deep operations reach the element's sub-elements through ForEachSubAnim_. Errors are
 * returned as codes, and the changed flags are passed on from call to call to gather the outcome
 * of several tracks.
 */
#include "application/scene/elements/3dAnimBase.h"

#include "application/animation/engine/z3dCTimelineBase.h"
#include "application/scene/elements/3dBaseSys.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/ResultCodes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Counting stops here: the candidate formed at this count is taken as it is.
constexpr int64_t kLastCount = 100000;

} // namespace

C3dAnimBase::~C3dAnimBase() = default;

bool C3dAnimBase::IsValid() const
{
    return C3dBase::IsValid();
}

void C3dAnimBase::SetDefaults()
{
    m_timelines.Reset(true);
}

// Visits the sub-elements group by group, passing over null ones. The first code other than
// kErrNone ends the walk and is returned, so visitors that cannot fail return kErrNone.
template<typename Fn> int32_t C3dAnimBase::ForEachSubAnim_(Fn fn) const
{
    const int32_t groups = SubAnimGroupCount();
    for (int32_t g = 0; g < groups; ++g) {
        const int32_t n = SubAnimCount(g);
        for (int32_t i = 0; i < n; ++i)
            if (C3dAnimBase* sub = SubAnim(g, i))
                if (const int32_t code = fn(*sub); code != kErrNone)
                    return code;
    }
    return kErrNone;
}

int32_t C3dAnimBase::GrowList_()
{
    const int32_t n = TimelineCount();
    // A list that has slots is left alone, so repeated calls keep the timelines in it. An element
    // without tracks keeps an empty list and gets no error.
    if (m_timelines.Length() != 0 || n <= 0)
        return kErrNone;
    return m_timelines.GrowTo(uint32_t(n));
}

int32_t C3dAnimBase::CreateTimelines()
{
    if (const int32_t code = GrowList_(); code != kErrNone)
        return code;
    const int32_t n = TimelineCount();
    // Only empty slots are filled; existing timelines keep their keys.
    for (int32_t i = 0; i < n; ++i)
        if (!m_timelines.TimelineAt(i))
            if (const int32_t code = CreateTimeline(i); code != kErrNone)
                return code;
    return kErrNone;
}

// Makes the slots but no timeline, so a caller must look at the slot again after a kErrNone, as
// AddOneKey_ does.
int32_t C3dAnimBase::CreateTimeline(int32_t /*track*/)
{
    return GrowList_();
}

int32_t C3dAnimBase::CopyTimelinesTo(C3dAnimBase& target) const
{
    if (m_timelines.Length() != 0) {
        // The target needs its slots before the timelines are duplicated into it, and
        // BindTimelines follows once they are in place.
        if (const int32_t code = target.GrowList_(); code != kErrNone)
            return code;
        if (const int32_t code = m_timelines.DuplicateInto(target.m_timelines); code != kErrNone)
            return code;
        target.BindTimelines();
        return kErrNone;
    }
    // A source without animation empties the target too, so that both end up alike.
    if (target.m_timelines.Length() != 0)
        return target.m_timelines.Reset(true);
    return kErrNone;
}

// Replaces the target's tracks first to last, both included, by clones of this element's. A track
// that is empty here becomes empty there.
int32_t C3dAnimBase::CopyTimelineRangeTo(C3dAnimBase& target, int32_t first, int32_t last) const
{
    const uint32_t length = target.m_timelines.Length();
    if (m_timelines.Length() == 0) {
        // Nothing to copy: only the range's timelines of the target go.
        if (length == 0)
            return kErrNone;
        // A range that covers the whole list resets it, even when first is negative or last lies
        // past the end. With 6 slots, 0 to 9 resets the list, while 2 to 9 deletes tracks 2 to 5.
        if (first <= 0 && last >= int32_t(length) - 1)
            return target.m_timelines.Reset(true);
        if (first < 0 || last < first)
            return kErrParam;
        return target.m_timelines.DeleteTimelines(first, std::min(last, int32_t(length) - 1));
    }
    // A target list that is already sized must have one slot per track of the target; this is
    // tested before anything in it changes.
    if (length != 0 && length != uint32_t(std::max(target.TimelineCount(), 0)))
        return kErrSize;
    if (const int32_t code = target.GrowList_(); code != kErrNone)
        return code;
    // A range with last below first passes this test when first is not negative, and then copies
    // nothing.
    if (first < 0 || (last >= first && uint32_t(last) >= target.m_timelines.Length()))
        return kErrParam;
    for (int32_t track = first; track <= last; ++track) {
        z3dCTimelineBase* clone = nullptr;
        // The clone is made before the target's timeline is deleted, so a failed clone leaves that
        // track as it was. Tracks earlier in the range have been replaced by then.
        if (z3dCTimelineBase* source = m_timelines.TimelineAt(track))
            if (const int32_t code = source->CloneInto(clone); code != kErrNone)
                return code;
        target.m_timelines.DeleteTimeline(track);
        static_cast<void>(target.m_timelines.SetEntry(track, clone));
    }
    target.BindTimelines();
    return kErrNone;
}

int32_t C3dAnimBase::TimelineName(int32_t /*track*/, CMemBlock& text)
{
    text.Resize(0, false);
    return kErrNotFound;
}

int32_t C3dAnimBase::AddOneKey_(double time, bool& changed, int32_t track)
{
    if (!m_timelines.TimelineAt(track))
        if (const int32_t code = CreateTimeline(track); code != kErrNone)
            return code;
    // A track for which CreateTimeline made no timeline cannot take a key; this is no error and
    // leaves changed alone.
    if (!m_timelines.TimelineAt(track))
        return kErrNone;
    bool added = false;
    const int32_t code = m_timelines.AddKeyAt(time, track, added);
    // changed is raised but not cleared here, so a caller can pass one flag through many tracks
    // and learn whether a key was added on at least one.
    if (code == kErrNone && added)
        changed = true;
    return code;
}

int32_t C3dAnimBase::AddKey(double time, bool& changed, int32_t track)
{
    // Track -1 stands for all tracks; missing timelines are created first so that each track able
    // to have one gets the key.
    if (track == -1) {
        if (const int32_t code = CreateTimelines(); code != kErrNone)
            return code;
        return m_timelines.AddKeysAt(time, changed);
    }
    return AddOneKey_(time, changed, track);
}

int32_t C3dAnimBase::AddKeysInRange(double time, bool& changed, int32_t first, int32_t last)
{
    // A failure ends the loop, but keys added on earlier tracks stay, and changed reports them.
    for (int32_t track = first; track <= last; ++track)
        if (const int32_t code = AddOneKey_(time, changed, track); code != kErrNone)
            return code;
    return kErrNone;
}

int32_t C3dAnimBase::AddKeysDeep(double time, bool& changed, bool deep)
{
    // Sub-elements get their keys before this element; an error in one of them returns before this
    // element's own tracks are touched.
    if (deep)
        if (const int32_t code
            = ForEachSubAnim_([&](C3dAnimBase& sub) { return sub.AddKeysDeep(time, changed, deep); });
            code != kErrNone)
            return code;
    return AddKey(time, changed, -1);
}

int32_t C3dAnimBase::EvaluateAt(double time, bool& changed, int32_t track)
{
    if (m_timelines.Length() == 0)
        return kErrNone;
    if (track == -1)
        return m_timelines.EvaluateAll(time, changed);
    // Unlike AddKey, evaluation creates no timelines: a track without one succeeds and leaves
    // changed as it was.
    if (m_timelines.TimelineAt(track))
        return m_timelines.EvaluateOne(time, track, changed);
    return kErrNone;
}

int32_t C3dAnimBase::EvaluateRangeAt(double time, bool& changed, int32_t first, int32_t last)
{
    if (m_timelines.Length() == 0)
        return kErrNone;
    for (int32_t track = first; track <= last; ++track)
        if (m_timelines.TimelineAt(track))
            if (const int32_t code = m_timelines.EvaluateOne(time, track, changed); code != kErrNone)
                return code;
    return kErrNone;
}

void C3dAnimBase::NextKeyTime(double& next, double time, bool deep) const
{
    const uint32_t n = m_timelines.Length();
    if (n == 0)
        return;
    // next is lowered but not raised, so the caller's value is the upper bound: with next at 10
    // and timelines answering 4 and 7, it ends at 4.
    for (uint32_t i = 0; i < n; ++i)
        if (z3dCTimelineBase* timeline = m_timelines.TimelineAt(int32_t(i)))
            next = std::min(next, timeline->NextKeyTime(time));
    if (deep)
        ForEachSubAnim_([&](C3dAnimBase& sub) {
            sub.NextKeyTime(next, time, false);
            return kErrNone;
        });
}

void C3dAnimBase::NextKeyTimeInRange(
    double& next, double time, double start, int32_t first, int32_t last) const
{
    // The bound comes from start and the incoming value of next is dropped; when no timeline in
    // the range has an earlier key, next is start.
    next = start;
    if (m_timelines.Length() == 0)
        return;
    for (int32_t track = first; track <= last; ++track)
        if (z3dCTimelineBase* timeline = m_timelines.TimelineAt(track))
            next = std::min(next, timeline->NextKeyTime(time));
}

void C3dAnimBase::PreviousKeyTime(double& previous, double time, bool deep) const
{
    const uint32_t n = m_timelines.Length();
    if (n == 0)
        return;
    for (uint32_t i = 0; i < n; ++i)
        if (z3dCTimelineBase* timeline = m_timelines.TimelineAt(int32_t(i)))
            previous = std::max(previous, timeline->PreviousKeyTime(time));
    if (deep)
        ForEachSubAnim_([&](C3dAnimBase& sub) {
            sub.PreviousKeyTime(previous, time, deep);
            return kErrNone;
        });
}

void C3dAnimBase::PreviousKeyTimeInRange(double& previous, double time, int32_t first, int32_t last) const
{
    // Begins at 0, so the result is not negative and is 0 when the range holds no timeline.
    previous = 0;
    for (int32_t track = first; track <= last; ++track)
        if (z3dCTimelineBase* timeline = m_timelines.TimelineAt(track))
            previous = std::max(previous, timeline->PreviousKeyTime(time));
}

void C3dAnimBase::AnimationExtent(double& earliest, double& latest) const
{
    // The search uses a pair of its own, starting out empty, so that an element without animation
    // leaves the caller's range untouched. With own keys from 2 to 5 and a sub-element's from 1 to
    // 3, the pair becomes 1 to 5, and a caller's 3 to 4 is widened to 1 to 5.
    double ownEarliest = z3dCTimelineList::kNoStart;
    double ownLatest = 0;
    ForEachSubAnim_([&](C3dAnimBase& sub) {
        sub.AnimationExtent(ownEarliest, ownLatest);
        return kErrNone;
    });
    m_timelines.ExtendTimeRange(ownEarliest, ownLatest);
    // Nothing was found when the own pair is still the empty one.
    if (ownEarliest > ownLatest)
        return;
    earliest = std::min(earliest, ownEarliest);
    latest = std::max(latest, ownLatest);
}

int32_t C3dAnimBase::DeleteKeysAt(double time)
{
    return m_timelines.RemoveKeysAt(time);
}

int32_t C3dAnimBase::DeleteAnimation(bool deep)
{
    // Sub-elements lose their animation first; if one of them fails, this element's timelines
    // stay.
    if (deep)
        if (const int32_t code = ForEachSubAnim_([&](C3dAnimBase& sub) { return sub.DeleteAnimation(deep); });
            code != kErrNone)
            return code;
    return m_timelines.DeleteAllTimelines();
}

// Names the element with the stem and the first free number after it. "Cube" becomes "Cube 1", and
// "Cube 7" becomes "Cube 8", or "Cube 9" when "Cube 8" is taken.
int32_t C3dAnimBase::MakeUniqueName(const char* stem)
{
    // The stem is copied first: it may be this element's own name.
    char text[kNameSize + 1] = {};
    const char* from = stem ? stem : "Untitled 0";
    size_t length = strnlen(from, kMaxNameLength);
    std::memcpy(text, from, length);
    int64_t count = 1;
    // The first character is always kept as text, even when it is a digit: "123" splits into "1"
    // and 23 and gives "124", while "7" alone gives "7 1".
    if (length > 1 && IsDigit(text[length - 1])) {
        size_t digits = length;
        while (digits > 1 && IsDigit(text[digits - 1]))
            --digits;
        int64_t n = 0;
        // Capping at each digit keeps a long run of digits from overflowing n. Leading zeros are
        // lost: "Cube 007" goes on with "Cube 8".
        for (size_t i = digits; i < length; ++i)
            n = std::min<int64_t>(n * 10 + (text[i] - '0'), kLastCount);
        length = digits;
        text[length] = 0;
        count = n + 1;
    } else if (length == 0 || text[length - 1] != ' ') {
        text[length++] = ' ';
        text[length] = 0;
    }
    char candidate[kNameSize] = {};
    for (;; ++count) {
        // The text and the count, cut to the longest name that fits.
        char number[24];
        const int digits = std::snprintf(number, sizeof number, "%lld", static_cast<long long>(count));
        const size_t kept = std::min<size_t>(length, kMaxNameLength);
        const size_t added = std::min<size_t>(size_t(std::max(digits, 0)), kMaxNameLength - kept);
        std::memcpy(candidate, text, kept);
        std::memcpy(candidate + kept, number, added);
        candidate[kept + added] = 0;
        // Without a system there is nothing to compare with, so the first candidate is taken.
        if (!System() || count >= kLastCount)
            break;
        C3dBase* known = nullptr;
        const int32_t code = System()->FindFirstByName(candidate, known, false);
        // Not found means the name is free. kErrNone means it is in use and the count goes on;
        // other codes are real errors and leave the old name in place.
        if (code == kErrNotFound)
            break;
        if (code != kErrNone)
            return code;
    }
    SetName(candidate);
    return kErrNone;
}

void C3dAnimBase::SetAnimFlags(uint32_t bits, bool on)
{
    if (on) {
        m_animFlags |= bits;
        return;
    }
    m_animFlags &= ~bits;
    // Taking away a key-selection bit also deselects the keys themselves; setting such a bit
    // selects none.
    if ((bits & kAnimFlagsKeySelection) != 0 && m_timelines.Length() != 0)
        m_timelines.SelectAllKeys(false);
}

double C3dAnimBase::AnimationStart(int32_t track) const
{
    // A negative track asks for the earliest start over the whole list.
    return track < 0 ? m_timelines.EarliestStart() : m_timelines.TimelineStart(track);
}

double C3dAnimBase::AnimationEnd(int32_t track) const
{
    return track < 0 ? m_timelines.LatestEnd() : m_timelines.TimelineEnd(track);
}

uint32_t C3dAnimBase::TimelineKeyCount(int32_t track) const
{
    const z3dCTimelineBase* timeline = m_timelines.TimelineAt(track);
    return timeline ? timeline->KeyCount() : 0;
}

int32_t C3dAnimBase::SetCycleModeAll(int32_t mode, double loopEnd, double gap)
{
    // A failing timeline does not stop the others from getting the mode; the first error is
    // remembered and returned at the end.
    int32_t first = kErrNone;
    for (uint32_t i = 0; i < m_timelines.Length(); ++i)
        if (z3dCTimelineBase* timeline = m_timelines.TimelineAt(int32_t(i)))
            if (const int32_t code = timeline->SetCycleMode(mode, loopEnd, gap);
                code != kErrNone && first == kErrNone)
                first = code;
    return first;
}

int32_t C3dAnimBase::SetCycleModeAt(int32_t track, int32_t mode, double loopEnd, double gap)
{
    z3dCTimelineBase* timeline = m_timelines.TimelineAt(track);
    // A track without a timeline has no mode to set and counts as success.
    return timeline ? timeline->SetCycleMode(mode, loopEnd, gap) : kErrNone;
}
