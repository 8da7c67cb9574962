// Small scene elements for the scene tests: a plain element with settable tags, an animated element
// with float tracks and dependent elements, and an object system that counts its detaches.
#pragma once

#include "application/animation/engine/z3dCLerpEvalT.h"
#include "application/animation/engine/z3dCTimelineT.h"
#include "application/scene/elements/3dAnimBase.h"
#include "application/scene/elements/3dBase.h"
#include "application/scene/elements/3dBaseSys.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/spool/SpoolEnv.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using FloatKey = z3dCKeyframeT<float>;
using FloatTimeline = z3dCTimelineT<FloatKey, float>;
using FloatLerp = z3dCLerpEvalT<FloatKey, float>;

// Family and class tags are fixed at construction.
class TestElement : public C3dBase {
public:
    explicit TestElement(
        const char* name = nullptr, uint32_t family = kFamObject, uint32_t classTag = FourCharCode("test"))
        : m_family(family)
        , m_class(classTag)
    {
        SetName(name);
    }
    // The count is shared by all elements and isn't reset here, so a test should clear it or
    // compare against an earlier reading.
    ~TestElement() override { ++destroyed; }

    uint32_t FamilyTag() const override { return m_family; }
    uint32_t ClassTag() const override { return m_class; }
    // Matches its own family exactly; no wider family is accepted.
    bool IsOfFamily(uint32_t family) const override { return family == m_family; }
    const char* ResTypeName() const override { return "C3dTestElem"; }

    static inline int destroyed = 0;

private:
    uint32_t m_family;
    uint32_t m_class;
};

// Tracks 0 .. count - 1 animate values[track]; dependents are the elements in subs.
class AnimElement : public C3dAnimBase {
public:
    static constexpr int32_t kMaxTracks = 8;

    // count must not exceed kMaxTracks, because tracks are checked against count alone while
    // values has kMaxTracks places.
    explicit AnimElement(int32_t count = 3)
        : m_count(count)
    {
    }

    uint32_t FamilyTag() const override { return kFamObject; }
    uint32_t ClassTag() const override { return FourCharCode("anim"); }
    const char* ResTypeName() const override { return "C3dTestAnim"; }
    int32_t TimelineCount() const override { return m_count; }
    int32_t CreateTimeline(int32_t track) override
    {
        if (const int32_t code = C3dAnimBase::CreateTimeline(track); code != 0)
            return code;
        // A track out of range or already made answers 0 and adds nothing, so asking twice keeps
        // the first timeline and its keys.
        if (track < 0 || track >= m_count || Timelines().TimelineAt(track))
            return 0;
        // The timeline is given the address of this element's own value, which ties it to this
        // object in memory.
        return Timelines().AddFloatTimeline(track, &values[track], &FloatLerp::Shared());
    }
    void BindTimelines() override
    {
        ++binds;
        // Points each existing timeline at this element's values again; tracks without a timeline
        // are skipped.
        for (int32_t i = 0; i < m_count; ++i)
            if (auto* timeline = static_cast<FloatTimeline*>(Timelines().TimelineAt(i)))
                timeline->SetTarget(&values[i]);
    }
    // All dependents form a single group, and with none there is no group at all, so the group
    // index is ignored below.
    int32_t SubAnimGroupCount() const override { return subs.empty() ? 0 : 1; }
    int32_t SubAnimCount(int32_t) const override { return int32_t(subs.size()); }
    C3dAnimBase* SubAnim(int32_t, int32_t index) const override { return subs[size_t(index)]; }

    // The unchecked cast relies on CreateTimeline adding only float timelines; the answer is null
    // for a track not made yet.
    FloatTimeline* Track(int32_t track) { return static_cast<FloatTimeline*>(Timelines().TimelineAt(track)); }
    // Keys track at each time with the value the time gives.
    void Key(int32_t track, std::initializer_list<double> times)
    {
        for (double time : times) {
            // AddKey receives no value, so the track's value is set first: keying at 2.5 leaves
            // values[track] at 2.5.
            values[track] = float(time);
            bool changed = false;
            EXPECT_EQ(AddKey(time, changed, track), 0);
        }
    }

    float values[kMaxTracks] = {};
    int binds = 0;
    // Borrowed pointers: the element never deletes them, so the test keeps them alive while they
    // are listed.
    std::vector<C3dAnimBase*> subs;

private:
    int32_t m_count;
};

// Counts the detaches it is asked for.
class CountingSys : public C3dBaseSys {
public:
    explicit CountingSys(CDynParms parms = CDynParms(0, 4))
        : C3dBaseSys(C3dBaseSysCreation(CApplCore::appl_->SpoolEnv(), parms))
    {
    }
    int32_t DetachObject(C3dBase* element) override
    {
        // Counted before the base class acts, so a detach that fails is counted as well.
        ++detaches;
        return C3dBaseSys::DetachObject(element);
    }

    int detaches = 0;
};
