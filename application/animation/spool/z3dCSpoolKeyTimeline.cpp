/*
 * Keeps an animation's keys in time order, each key sharing a spool block, and evaluates them into
 * the block handle m_target. Lookups by time go through KeyIndexAt, and keys wanted at an exact
 * time come from KeyAtOrNew_, which inserts one when needed. Edits must keep m_selectedCount equal
 * to the number of selected keys. Pointers and references to keys point into the array, so they
 * hold only until keys are next inserted or removed.
 */
#include "application/animation/spool/z3dCSpoolKeyTimeline.h"

#include "application/animation/engine/z3dCAccelEngine.h"
#include "application/animation/engine/z3dCEvalDataT.h"
#include "application/animation/engine/z3dCTimeEvalBase.h"
#include "framework/foundation/Diagnostics.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"

#include <algorithm>
#include <cmath>

int32_t z3dCSpoolKeyTimeline::SetCycleMode(int32_t mode, double loopEnd, double gap)
{
    // The callback makes the closing key refer to the first key's block, so the cycle ends on the
    // value it starts with. The block is fetched before KeyAtOrNew_, because an insertion can move
    // the array; at least one key must exist.
    return ChangeCycleMode_(mode, loopEnd, gap, [this](double closing) {
        CSpoolMem* first = m_keys[0].value.Block();
        bool created = false;
        z3dCSpoolKey* key = KeyAtOrNew_(closing, created);
        if (key == nullptr)
            return false;
        key->value.ShareData(first);
        return true;
    });
}

int32_t z3dCSpoolKeyTimeline::KeysEqual(uint32_t i, uint32_t j)
{
    if (i >= m_keys.size() || j >= m_keys.size())
        return 0;
    return m_keys[i].value.SameData(m_keys[j].value) ? 1 : 0;
}

int32_t z3dCSpoolKeyTimeline::DuplicateSelectedKeys()
{
    if (m_selectedCount == 0)
        return 0;
    m_searchIndex = 0;
    // Runs from the back so that an insertion does not shift keys still to be visited. With B and
    // C selected in A B C, the result is A B B C C with the second of each pair selected, and
    // m_selectedCount stays right without a change.
    for (size_t i = m_keys.size(); i-- > 0;) {
        if (!m_keys[i].IsSelected())
            continue;
        // The copy takes over the selection; the copied key is deselected.
        const z3dCSpoolKey copy = m_keys[i];
        m_keys.insert(m_keys.begin() + std::ptrdiff_t(i) + 1, copy);
        m_keys[i].ChangeFlags(z3dCKeyframeBase::kSelected, false);
    }
    return 0;
}

int32_t z3dCSpoolKeyTimeline::Evaluate(double time, int32_t& changed)
{
    changed = 0;
    const auto n = uint32_t(m_keys.size());
    if (n == 0)
        return 0;
    if (m_target == nullptr)
        return kErrParam;
    // Set before the evaluation, so it stays 1 even when a failure code is returned.
    changed = 1;
    const double t = EvaluationTime_(time);
    // A negative index becomes 0, so the first key is used when the lookup finds none.
    const int32_t i = std::max(KeyIndexAt(t, false), 0);
    // Without an evaluator nothing is blended: the target shares the found key's block as it is.
    if (m_evaluator == nullptr)
        return m_target->ShareData(m_keys[uint32_t(i)].value.Block());
    return InterpolateKeys_(m_keys.data(), n, i, t, m_target);
}

bool z3dCSpoolKeyTimeline::IsRedundantAt(double time)
{
    if (m_keys.empty() || m_target == nullptr)
        return false;
    const int32_t i = std::max(KeyIndexAt(time, false), 0);
    const z3dCSpoolKey& key = m_keys[uint32_t(i)];
    // The time is compared first, so the blocks are held and their bytes compared only for a key
    // that is near enough.
    return std::fabs(key.time - time) < kKeyTolerance && key.value.SameData(*m_target);
}

int32_t z3dCSpoolKeyTimeline::HoldKeyData()
{
    // Adds one count per key, so a block shared by three keys gains three. Each call needs one
    // ReleaseKeyData over the same keys: without it the blocks are never deleted.
    for (z3dCSpoolKey& key : m_keys)
        key.value.AddRef();
    return 0;
}

int32_t z3dCSpoolKeyTimeline::ReleaseKeyData()
{
    // Only lowers the counts and deletes nothing. Without an earlier HoldKeyData the counts would
    // be too low, and a block could be deleted while a key still refers to it.
    for (z3dCSpoolKey& key : m_keys)
        key.value.DropRef();
    return 0;
}

z3dCSpoolKey* z3dCSpoolKeyTimeline::KeyAtOrNew(double time, bool& created)
{
    return KeyAtOrNew_(time, created);
}

z3dCSpoolKey* z3dCSpoolKeyTimeline::MakeKeyAt(double time)
{
    bool created = false;
    return KeyAtOrNew_(time, created);
}

z3dCSpoolKey& z3dCSpoolKeyTimeline::Key(uint32_t index)
{
    T55_ASSERT(index < m_keys.size());
    // The assertion holds the index inside the keys.
    // cppcheck-suppress containerOutOfBounds
    return m_keys[index];
}

z3dCSpoolKey* z3dCSpoolKeyTimeline::SelectedKey(uint32_t n)
{
    if (n == 0)
        return nullptr;
    // n counts from 1 and goes down only at selected keys: with keys 1 and 4 selected, n = 2 gives
    // key 4.
    for (z3dCSpoolKey& key : m_keys)
        if (key.IsSelected() && --n == 0)
            return &key;
    return nullptr;
}

int32_t z3dCSpoolKeyTimeline::SortKeys()
{
    // A stable sort, so keys at the same time keep their order.
    std::stable_sort(m_keys.begin(), m_keys.end(),
        [](const z3dCSpoolKey& a, const z3dCSpoolKey& b) { return a.time < b.time; });
    m_searchIndex = 0;
    return 0;
}

int32_t z3dCSpoolKeyTimeline::RemoveMatchingKey(const z3dCKeyframeBase& key)
{
    // The cast is unchecked, so the caller must pass a z3dCSpoolKey; the same holds for the other
    // methods that take a base key.
    const auto& match = static_cast<const z3dCSpoolKey&>(key);
    if (m_keys.empty())
        return kErrNotFound;
    auto i = uint32_t(std::max(KeyIndexAt(match.time, false), 0));
    bool removed = false;
    while (i < m_keys.size() && std::fabs(m_keys[i].time - match.time) < kSameTime) {
        if (m_keys[i].value.SameData(match.value)) {
            // After a removal the next key moves into slot i, so i advances only when a key is
            // kept.
            if (const int32_t code = RemoveKey(i); code != 0)
                return code;
            removed = true;
        } else {
            ++i;
        }
    }
    return removed ? 0 : kErrNotFound;
}

int32_t z3dCSpoolKeyTimeline::RemoveKey(uint32_t index)
{
    if (index >= m_keys.size())
        return kErrMemory;
    // Deselecting first takes a selected key out of m_selectedCount before it disappears.
    SelectKey(index, false);
    m_searchIndex = 0;
    m_keys.erase(m_keys.begin() + index);
    return 0;
}

int32_t z3dCSpoolKeyTimeline::RemoveAllKeys()
{
    m_searchIndex = 0;
    m_selectedCount = 0;
    m_keys.clear();
    return 0;
}

z3dCSpoolKey* z3dCSpoolKeyTimeline::NewKeyframe(uint32_t index)
{
    if (index >= m_keys.size())
        return nullptr;
    // The caller gets a separate key that shares the block and is given back through
    // DeleteKeyframe.
    return new z3dCSpoolKey(m_keys[index]);
}

void z3dCSpoolKeyTimeline::DeleteKeyframe(z3dCKeyframeBase* key)
{
    // The cast makes the key's own destructor run, which lets go of its block.
    delete static_cast<z3dCSpoolKey*>(key);
}

int32_t z3dCSpoolKeyTimeline::SelectAllKeys(bool select)
{
    for (uint32_t i = 0; i < m_keys.size(); ++i)
        SelectKey(i, select);
    return m_selectedCount;
}

int32_t z3dCSpoolKeyTimeline::SelectKey(uint32_t index, bool select)
{
    if (index >= m_keys.size())
        return m_selectedCount;
    z3dCSpoolKey& key = m_keys[index];
    // Counting only real changes keeps a repeated select from raising the count twice.
    if (key.IsSelected() != select) {
        key.ChangeFlags(z3dCKeyframeBase::kSelected, select);
        m_selectedCount += select ? 1 : -1;
    }
    return m_selectedCount;
}

void z3dCSpoolKeyTimeline::Store_(z3dCSpoolKey& slot, const z3dCSpoolKey& source)
{
    // The assignment overwrites the selection flag too, so the old state is kept to correct the
    // count by -1, 0 or 1.
    const bool was = slot.IsSelected();
    slot = source;
    m_selectedCount += int32_t(slot.IsSelected()) - int32_t(was);
}

int32_t z3dCSpoolKeyTimeline::SetKey(uint32_t index, const z3dCKeyframeBase& key)
{
    if (index >= m_keys.size())
        return kErrMemory;
    // The key stays in this slot even when the new time belongs elsewhere; SortKeys restores the
    // order.
    Store_(m_keys[index], static_cast<const z3dCSpoolKey&>(key));
    return 0;
}

int32_t z3dCSpoolKeyTimeline::InsertKey(const z3dCKeyframeBase& key)
{
    const auto& source = static_cast<const z3dCSpoolKey&>(key);
    const int32_t at = KeyIndexAt(source.time, true);
    m_keys.insert(m_keys.begin() + std::max(at, 0), source);
    if (source.IsSelected())
        ++m_selectedCount;
    return 0;
}

int32_t z3dCSpoolKeyTimeline::PutKey(const z3dCKeyframeBase& key, bool& created)
{
    const auto& source = static_cast<const z3dCSpoolKey&>(key);
    // A key at exactly this time is overwritten, otherwise a new one is made and then filled.
    z3dCSpoolKey* slot = KeyAtOrNew_(source.time, created);
    if (slot == nullptr)
        return kErrMemory;
    Store_(*slot, source);
    return 0;
}

int32_t z3dCSpoolKeyTimeline::NewEmpty(z3dCTimelineBase*& out)
{
    out = nullptr;
    z3dCSpoolKeyTimeline* made = nullptr;
    if (const int32_t code = PoolCreate(made); code != kErrNone)
        return code;
    out = made;
    return kErrNone;
}

int32_t z3dCSpoolKeyTimeline::CloneInto(z3dCTimelineBase*& target)
{
    if (target == nullptr) {
        z3dCSpoolKeyTimeline* made = nullptr;
        if (const int32_t code = PoolCreate(made); code != kErrNone)
            return code;
        made->SetTrack(m_track);
        target = made;
    }
    auto* copy = dynamic_cast<z3dCSpoolKeyTimeline*>(target);
    if (copy == nullptr)
        return kErrType;
    // The target's evaluator is deleted only if the target owns it and it is not the one about to
    // be set, which must survive.
    if (copy->OwnsEvaluator() && copy->Evaluator() != m_evaluator)
        delete copy->Evaluator();
    copy->SetEvaluator(m_evaluator);
    // The clone only borrows the evaluator, so it must not be used after the evaluator is deleted.
    copy->SetOwnsEvaluator(false);
    copy->m_cycleMode = m_cycleMode;
    z3dCAccelEngine* curve = nullptr;
    if (m_curve != nullptr)
        if (const int32_t code = m_curve->DuplicateInto(curve); code != 0) {
            // Even a target passed in by the caller is deleted and set to null here, so no other
            // pointer to it may be used afterwards.
            delete target;
            target = nullptr;
            return code;
        }
    copy->SetCurve(curve, true);
    // Copying the keys shares their blocks, adding one count for each key that has one; no bytes
    // are copied.
    copy->m_keys = m_keys;
    copy->m_selectedCount = m_selectedCount;
    copy->m_searchIndex = 0;
    return 0;
}

z3dCSpoolKey* z3dCSpoolKeyTimeline::KeyAtOrNew_(double time, bool& created)
{
    const int32_t i = KeyIndexAt(time, false);
    // The times must match exactly; a key that is merely near does not count.
    if (i >= 0 && m_keys[uint32_t(i)].time == time) {
        created = false;
        return &m_keys[uint32_t(i)];
    }
    uint32_t at = 0;
    // The new key goes after the found one, except when the first key is already later. With keys
    // at 1, 2 and 4, time 3 finds index 1 and inserts at 2, while time 0.5 inserts at 0. An index
    // of -1 also gives 0.
    if (!m_keys.empty() && !(i == 0 && m_keys[0].time > time))
        at = uint32_t(i) + 1;
    z3dCSpoolKey key(time);
    if (m_target != nullptr)
        key.ShareData(*m_target);
    m_keys.insert(m_keys.begin() + at, key);
    m_searchIndex = int32_t(at);
    created = true;
    return &m_keys[at];
}

int32_t z3dCSpoolKeyTimeline::AddKey_(double time, bool throughCurve, bool& added)
{
    added = false;
    if (m_target == nullptr)
        return kErrParam;
    const double t = KeyingTime_(time, throughCurve);
    // A key that already holds the target's value at this time makes the call succeed with added
    // false.
    if (IsRedundantAt(t))
        return 0;
    bool created = false;
    z3dCSpoolKey* key = KeyAtOrNew_(t, created);
    if (key == nullptr)
        return kErrMemory;
    // Needed when the key already existed; a new one shares this block already. The target's next
    // Allocate gives it a different block, so the key keeps the value recorded here.
    key->ShareData(*m_target);
    added = created;
    return 0;
}
