// Keys put straight into an element's animation tracks, for tests of what an element stores and
// evaluates.
#pragma once

#include "application/animation/engine/z3dCKeyframeT.h"
#include "application/animation/engine/z3dCTimelineT.h"
#include "tests/support/PoolFailures.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace keytest {

// Makes the element's track (a track of V values) and inserts a key of value at time into it.
template<typename V, typename Element> void Key(Element& element, int32_t track, double time, const V& value)
{
    const pool_failures::CSetUpScope setUp;
    ASSERT_EQ(element.CreateTimeline(track), 0);
    auto* timeline = dynamic_cast<z3dCTimelineT<z3dCKeyframeT<V>, V>*>(element.Timelines().TimelineAt(track));
    ASSERT_NE(timeline, nullptr) << track;
    z3dCKeyframeT<V> key;
    key.time = time;
    key.value = value;
    ASSERT_EQ(timeline->InsertKey(key), 0);
}

} // namespace keytest
