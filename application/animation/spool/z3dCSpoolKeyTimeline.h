// The timeline of spool keys: keys whose values are counted handles on shared spool blocks (an
// elevation grid, a colour table). Keys and the driven handle share blocks; copying a key adds a
// count, removing one lets its block go, and values compare by block contents (equal when neither
// has a block or both hold the same bytes). Evaluation hands the two keys around a time to the
// evaluator, which blends them into the driven handle; without one the handle shares the key's block.
#pragma once

#include "application/animation/engine/z3dCTimelineBase.h"
#include "application/animation/spool/z3dCKeySpoolMemInfo.h"
#include "application/animation/spool/z3dCSpoolKey.h"

#include <cstdint>
#include <optional>
#include <vector>

class z3dCSpoolKeyTimeline : public z3dCTimelineBase {
public:
    using Keyframe = z3dCSpoolKey;
    using Value = z3dCKeySpoolMemInfo;

    static constexpr uint32_t kKeyGrowth = 4;

    z3dCSpoolKeyTimeline() { m_keys.reserve(kKeyGrowth); }
    ~z3dCSpoolKeyTimeline() override = default;

    // The handle this timeline animates, owned by its scene element; null until the owner sets it.
    z3dCKeySpoolMemInfo* Target() const { return m_target; }
    void SetTarget(z3dCKeySpoolMemInfo* target) { m_target = target; }

    bool IsValid() const override { return true; }
    // Mode 1 adds a closing key sharing the first key's block (as the plain timelines do).
    [[nodiscard]] int32_t SetCycleMode(int32_t mode, double loopEnd, double gap) override;
    int32_t KeysEqual(uint32_t i, uint32_t j) override;
    [[nodiscard]] int32_t DuplicateSelectedKeys() override;
    // 16 without a target; the evaluator's failure leaves the target as it was.
    [[nodiscard]] int32_t Evaluate(double time, int32_t& changed) override;
    [[nodiscard]] int32_t AddKeyAt(double time, bool& added) override { return AddKey_(time, true, added); }
    int32_t AddKeyAtLocalTime(double time, bool& added) override { return AddKey_(time, false, added); }
    // True when the key at or before time lies within kKeyTolerance and holds the target's bytes.
    bool IsRedundantAt(double time);
    // One count more (less) on every key's block; neither deletes a block.
    int32_t HoldKeyData() override;
    int32_t ReleaseKeyData() override;
    z3dCSpoolKey* KeyAtOrNew(double time, bool& created) override;
    z3dCSpoolKey* MakeKeyAt(double time) override;
    z3dCSpoolKey& Key(uint32_t index) override;
    z3dCSpoolKey* SelectedKey(uint32_t n) override;
    int32_t SortKeys() override;
    [[nodiscard]] int32_t RemoveMatchingKey(const z3dCKeyframeBase& key) override;
    [[nodiscard]] int32_t RemoveKey(uint32_t index) override;
    int32_t RemoveAllKeys() override;
    z3dCSpoolKey* NewKeyframe(uint32_t index) override;
    void DeleteKeyframe(z3dCKeyframeBase* key) override;
    uint32_t KeyCount() const override { return uint32_t(m_keys.size()); }
    int32_t SelectAllKeys(bool select) override;
    int32_t SelectKey(uint32_t index, bool select) override;
    [[nodiscard]] int32_t SetKey(uint32_t index, const z3dCKeyframeBase& key) override;
    [[nodiscard]] int32_t InsertKey(const z3dCKeyframeBase& key) override;
    [[nodiscard]] int32_t PutKey(const z3dCKeyframeBase& key, bool& created) override;
    [[nodiscard]] int32_t NewEmpty(z3dCTimelineBase*& out) override;
    // Keys share their blocks with the copy; the evaluator is shared, never owned by the copy.
    [[nodiscard]] int32_t CloneInto(z3dCTimelineBase*& target) override;

private:
    z3dCSpoolKey* KeyAtOrNew_(double time, bool& created);
    [[nodiscard]] int32_t AddKey_(double time, bool throughCurve, bool& added);
    void Store_(z3dCSpoolKey& slot, const z3dCSpoolKey& source);

    std::vector<z3dCSpoolKey> m_keys;
    z3dCKeySpoolMemInfo* m_target = nullptr;
};
