// The keyframe timeline of one key type K holding values V: keys sorted by time in a byte-copied
// table, and the value of a scene element it drives (its target). Evaluation writes the value at a
// time into the target; keying stores the target's value. The plain instances differ only in how
// their values are copied and compared (z3dCValueTraits). Keys made here always get a defined value:
// the target's, or for the closing key of a loop, the first key's.
#pragma once

#include "application/animation/engine/z3dCAccelEngine.h"
#include "application/animation/engine/z3dCEvalDataT.h"
#include "application/animation/engine/z3dCKeyframeT.h"
#include "application/animation/engine/z3dCQuatL.h"
#include "application/animation/engine/z3dCTimeEvalBase.h"
#include "application/animation/engine/z3dCTimelineBase.h"
#include "application/animation/engine/z3dCValueTraits.h"
#include "application/animation/location/3dLocation.h"
#include "application/math/z3dC3Vct.h"
#include "framework/foundation/Diagnostics.h"
#include "framework/foundation/DynTable.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

template<typename K, typename V> class z3dCTimelineT : public z3dCTimelineBase {
public:
    using Keyframe = K;
    using Value = V;
    using Traits = z3dCValueTraits<V>;

    static constexpr uint32_t kKeyGrowth = 4;

    z3dCTimelineT()
        : m_keys(CDynParms(0, kKeyGrowth))
    {
    }
    ~z3dCTimelineT() override
    {
        m_searchIndex = 0;
        Deselect_();
        m_keys.RemoveAll();
    }

    // The value this timeline animates, owned by its scene element; null until the owner sets it.
    V* Target() const { return m_target; }
    void SetTarget(V* target) { m_target = target; }

    bool IsValid() const override { return m_keys.IsValid(); }

    // Mode 1 (loop) adds a closing key after the last one, at loopEnd or, when the keys reach it,
    // gap after the last key; it needs three keys. Leaving mode 1 removes the closing key. Fewer than
    // two keys, or the current mode: nothing. 9 when the closing key cannot be made, 16 when it would
    // not lie after the last key (gap not positive).
    [[nodiscard]] int32_t SetCycleMode(int32_t mode, double loopEnd, double gap) override
    {
        return ChangeCycleMode_(mode, loopEnd, gap, [this](double closing) {
            V first {};
            Traits::Copy(first, m_keys[0].value);
            bool created = false;
            K* key = KeyAtOrNew_(closing, created);
            if (key == nullptr)
                return false;
            Traits::Copy(key->value, first);
            return true;
        });
    }

    int32_t KeysEqual(uint32_t i, uint32_t j) override
    {
        if (i >= m_keys.Count() || j >= m_keys.Count())
            return 0;
        return Traits::Equal(m_keys[i].value, m_keys[j].value) ? 1 : 0;
    }

    [[nodiscard]] int32_t DuplicateSelectedKeys() override
    {
        if (m_selectedCount == 0)
            return 0;
        m_searchIndex = 0;
        for (int32_t i = int32_t(m_keys.Count()) - 1; i >= 0; --i) {
            if (!m_keys[uint32_t(i)].IsSelected())
                continue;
            K copy = CopyOf_(m_keys[uint32_t(i)]);
            if (!m_keys.InsertAt(uint32_t(i) + 1, &copy)) {
                DropCopy_(copy);
                return kErrMemory;
            }
            m_keys[uint32_t(i)].ChangeFlags(z3dCKeyframeBase::kSelected, false);
        }
        return 0;
    }

    // Writes the value at a scene time into the target: clamped to the keys, cycled, remapped by the
    // curve, then the key at or before it and its evaluator (none: the key's value, a step).
    // changed is 1 when there are keys. 9 without key storage, 16 without a target.
    [[nodiscard]] int32_t Evaluate(double time, int32_t& changed) override
    {
        changed = 0;
        const uint32_t n = m_keys.Count();
        if (n == 0)
            return 0;
        if (m_target == nullptr)
            return kErrParam;
        changed = 1;
        const double t = EvaluationTime_(time);
        if (!IsValid())
            return kErrMemory;
        const int32_t i = std::max(KeyIndexAt(t, false), 0);
        if (m_evaluator == nullptr) {
            Traits::Copy(*m_target, m_keys[uint32_t(i)].value);
            return 0;
        }
        return InterpolateKeys_(&m_keys[0], n, i, t, m_target);
    }

    // Keys the target's value at the local time of a scene time (cycled, and through the curve inside
    // the key range), unless the key there already holds it. added is 1 when a key was made.
    [[nodiscard]] int32_t AddKeyAt(double time, bool& added) override { return AddKey_(time, true, added); }
    // The same without the curve.
    int32_t AddKeyAtLocalTime(double time, bool& added) override { return AddKey_(time, false, added); }

    // True when the key at or before time lies within kKeyTolerance and holds the target's value.
    virtual bool IsRedundantAt(double time)
    {
        if (m_keys.Count() == 0 || m_target == nullptr)
            return false;
        const int32_t i = std::max(KeyIndexAt(time, false), 0);
        const K& key = m_keys[uint32_t(i)];
        return std::fabs(key.time - time) < kKeyTolerance && Traits::Equal(key.value, *m_target);
    }

    // Plain values live in the keys: nothing to hold.
    int32_t HoldKeyData() override { return 0; }
    int32_t ReleaseKeyData() override { return 0; }

    // The key at exactly time, or a new one there (created 1) holding the target's value.
    K* KeyAtOrNew(double time, bool& created) override { return KeyAtOrNew_(time, created); }
    K* MakeKeyAt(double time) override
    {
        bool created = false;
        return KeyAtOrNew_(time, created);
    }

    K& Key(uint32_t index) override
    {
        T55_ASSERT(index < m_keys.Count());
        return m_keys[index];
    }

    K* SelectedKey(uint32_t n) override
    {
        if (n == 0)
            return nullptr;
        for (uint32_t i = 0; i < m_keys.Count(); ++i)
            if (m_keys[i].IsSelected() && --n == 0)
                return &m_keys[i];
        return nullptr;
    }

    // By time; keys with equal times keep their order.
    int32_t SortKeys() override
    {
        m_keys.Sort([](const K& a, const K& b) { return (a.time > b.time) - (a.time < b.time); });
        m_searchIndex = 0;
        return 0;
    }

    // Removes the keys within kSameTime of key's time that hold its value; 6 when there is none.
    [[nodiscard]] int32_t RemoveMatchingKey(const z3dCKeyframeBase& key) override
    {
        const K& match = static_cast<const K&>(key);
        if (m_keys.Count() == 0)
            return kErrNotFound;
        uint32_t i = uint32_t(std::max(KeyIndexAt(match.time, false), 0));
        bool removed = false;
        while (i < m_keys.Count() && std::fabs(m_keys[i].time - match.time) < kSameTime) {
            if (Traits::Equal(m_keys[i].value, match.value)) {
                SelectKey(i, false);
                m_searchIndex = 0;
                m_keys.RemoveAt(i);
                removed = true;
            } else {
                ++i;
            }
        }
        return removed ? 0 : kErrNotFound;
    }

    [[nodiscard]] int32_t RemoveKey(uint32_t index) override
    {
        if (index >= m_keys.Count())
            return kErrMemory;
        SelectKey(index, false);
        m_searchIndex = 0;
        m_keys.RemoveAt(index);
        return 0;
    }

    // Keeps the table's storage.
    int32_t RemoveAllKeys() override
    {
        m_searchIndex = 0;
        Deselect_();
        m_keys.RemoveAll();
        return 0;
    }

    K* NewKeyframe(uint32_t index) override
    {
        if (index >= m_keys.Count())
            return nullptr;
        K* key = nullptr;
        if (PoolCreate(key) == kErrNone)
            *key = CopyOf_(m_keys[index]);
        return key;
    }
    void DeleteKeyframe(z3dCKeyframeBase* key) override { delete static_cast<K*>(key); }

    uint32_t KeyCount() const override { return m_keys.Count(); }

    // Both answer the selected count.
    int32_t SelectAllKeys(bool select) override
    {
        if (!select)
            return Deselect_();
        for (uint32_t i = 0; i < m_keys.Count(); ++i)
            SelectKey(i, true);
        return m_selectedCount;
    }
    int32_t SelectKey(uint32_t index, bool select) override
    {
        if (index >= m_keys.Count())
            return m_selectedCount;
        K& key = m_keys[index];
        if (key.IsSelected() != select) {
            key.ChangeFlags(z3dCKeyframeBase::kSelected, select);
            m_selectedCount += select ? 1 : -1;
        }
        return m_selectedCount;
    }

    // Stores time, flags and value at index without restoring the order; 9 for an index past the keys.
    [[nodiscard]] int32_t SetKey(uint32_t index, const z3dCKeyframeBase& key) override
    {
        if (index >= m_keys.Count())
            return kErrMemory;
        Store_(m_keys[index], static_cast<const K&>(key));
        return 0;
    }

    // A copy of key before the first later key, or before a key at the same time; 9 when the table
    // cannot grow.
    [[nodiscard]] int32_t InsertKey(const z3dCKeyframeBase& key) override
    {
        K copy = CopyOf_(static_cast<const K&>(key));
        const int32_t at = KeyIndexAt(copy.time, true);
        if (!m_keys.InsertAt(uint32_t(std::max(at, 0)), &copy)) {
            DropCopy_(copy);
            return kErrMemory;
        }
        if (copy.IsSelected())
            ++m_selectedCount;
        return 0;
    }

    // Stores key (time, flags, value) over the key at its time, or as a new key; 9 when none can be made.
    [[nodiscard]] int32_t PutKey(const z3dCKeyframeBase& key, bool& created) override
    {
        const K& source = static_cast<const K&>(key);
        K* slot = KeyAtOrNew_(source.time, created);
        if (slot == nullptr)
            return kErrMemory;
        Store_(*slot, source);
        return 0;
    }

    [[nodiscard]] int32_t NewEmpty(z3dCTimelineBase*& out) override
    {
        z3dCTimelineT* timeline = nullptr;
        if (PoolCreate(timeline) != kErrNone)
            return kErrMemory;
        if (!timeline->IsValid()) {
            delete timeline;
            return kErrMemory;
        }
        out = timeline;
        return 0;
    }

    // Copies cycle mode, evaluator (shared), curve (an owned copy) and every key into target, a new
    // timeline when null. On failure the target is deleted and null. 14 for a target of another type.
    [[nodiscard]] int32_t CloneInto(z3dCTimelineBase*& target) override
    {
        if (target == nullptr) {
            z3dCTimelineBase* made = nullptr;
            if (const int32_t code = NewEmpty(made); code != 0)
                return code;
            made->SetTrack(m_track);
            target = made;
        }
        auto* copy = dynamic_cast<z3dCTimelineT*>(target);
        if (copy == nullptr)
            return kErrType;
        z3dCTimeEvalBase* evaluator = nullptr;
        if (m_evaluator != nullptr) {
            if (const int32_t code = m_evaluator->Share(evaluator); code != 0)
                return Discard_(target, code);
        }
        if (copy->m_ownsEvaluator && copy->m_evaluator != evaluator)
            delete copy->m_evaluator;
        copy->m_evaluator = evaluator;
        // A shared instance is never owned by the copy: only one owner may delete it.
        if (evaluator != nullptr && evaluator == m_evaluator)
            copy->m_ownsEvaluator = false;
        return CopyContentsInto_(target, *copy);
    }

protected:
    [[nodiscard]] static int32_t Discard_(z3dCTimelineBase*& target, int32_t code)
    {
        delete target;
        target = nullptr;
        return code;
    }

    // The part of CloneInto after the evaluator: cycle mode, curve (an owned copy) and every key into
    // copy, which is target. On failure target is deleted and null.
    int32_t CopyContentsInto_(z3dCTimelineBase*& target, z3dCTimelineT& copy) const
    {
        copy.m_cycleMode = m_cycleMode;
        z3dCAccelEngine* curve = nullptr;
        if (m_curve != nullptr) {
            if (const int32_t code = m_curve->DuplicateInto(curve); code != 0)
                return Discard_(target, code);
        }
        copy.SetCurve(curve, true);
        copy.RemoveAllKeys();
        const uint32_t n = m_keys.Count();
        if (!copy.m_keys.Append(nullptr, n))
            return Discard_(target, kErrMemory);
        for (uint32_t i = 0; i < n; ++i) {
            copy.m_keys[i] = CopyOf_(m_keys[i]);
            if (m_keys[i].IsSelected())
                ++copy.m_selectedCount;
        }
        return 0;
    }

    int32_t Deselect_()
    {
        for (uint32_t i = 0; i < m_keys.Count(); ++i)
            m_keys[i].ChangeFlags(z3dCKeyframeBase::kSelected, false);
        m_selectedCount = 0;
        return 0;
    }

    // Lets go of what CopyOf_ took for a copy that was not stored; plain values hold nothing.
    virtual void DropCopy_(K& /*copy*/) { }

    // A fresh key with key's time, flags and value, the value copied as the instance copies it.
    static K CopyOf_(const K& key)
    {
        K copy {};
        copy.time = key.time;
        copy.flags = key.flags;
        Traits::Copy(copy.value, key.value);
        return copy;
    }

    // Whole-key store that keeps the selected count equal to the selected keys.
    void Store_(K& slot, const K& source)
    {
        const bool was = slot.IsSelected();
        slot.time = source.time;
        slot.flags = source.flags;
        Traits::Copy(slot.value, source.value);
        m_selectedCount += int32_t(slot.IsSelected()) - int32_t(was);
    }

    K* KeyAtOrNew_(double time, bool& created)
    {
        const int32_t i = KeyIndexAt(time, false);
        if (i >= 0 && m_keys[uint32_t(i)].time == time) {
            created = false;
            return &m_keys[uint32_t(i)];
        }
        uint32_t at = 0;
        if (m_keys.Count() > 0 && !(i == 0 && m_keys[0].time > time))
            at = uint32_t(i) + 1;
        K key {};
        key.time = time;
        key.flags = z3dCKeyframeBase::kMode2;
        if (m_target != nullptr)
            Traits::Copy(key.value, *m_target);
        if (!m_keys.InsertAt(at, &key))
            return nullptr;
        m_searchIndex = int32_t(at);
        created = true;
        return &m_keys[at];
    }

    [[nodiscard]] int32_t AddKey_(double time, bool throughCurve, bool& added)
    {
        added = false;
        if (m_target == nullptr)
            return kErrParam;
        const double t = KeyingTime_(time, throughCurve);
        if (IsRedundantAt(t))
            return 0;
        bool created = false;
        K* key = KeyAtOrNew_(t, created);
        if (key == nullptr)
            return kErrMemory;
        Traits::Copy(key->value, *m_target);
        added = created;
        return 0;
    }

    CDynTable<K> m_keys;
    V* m_target = nullptr;
};

extern template class z3dCTimelineT<z3dCKeyframeT<float>, float>;
extern template class z3dCTimelineT<z3dCKeyframeT<double>, double>;
extern template class z3dCTimelineT<z3dCKeyframeT<z3dC3VctR>, z3dC3VctR>;
extern template class z3dCTimelineT<z3dCKeyframeT<z3dC3VctL>, z3dC3VctL>;
extern template class z3dCTimelineT<z3dCKeyframeT<uint32_t>, uint32_t>;
extern template class z3dCTimelineT<z3dCKeyframeT<int32_t>, int32_t>;
extern template class z3dCTimelineT<z3dCKeyframeT<z3dCQuatL>, z3dCQuatL>;
extern template class z3dCTimelineT<z3dCKeyframeT<C3dLocation>, C3dLocation>;
