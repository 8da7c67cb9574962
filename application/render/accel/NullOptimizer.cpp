/*
 * Answers a ray by going through one list of all inserted objects, skipping those whose box it
 * cannot reach, so the cost grows with the number of objects.
 */
#include "application/render/accel/NullOptimizer.h"

#include "application/render/3dRay.h"
#include "application/scene/objects/3dObject.h"

#include <new>

bool CNullOptimizer::Insert(C3dObject& object)
{
    // After Build a record is taken only while reserved room is left, because growing the vector
    // would move the records already there.
    if (m_bBuilt && m_records.size() == m_records.capacity())
        return false;
    try {
        m_records.push_back(Record(object, object.WorldBounds()));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool CNullOptimizer::Clear()
{
    m_records.clear();
    m_records.shrink_to_fit();
    m_bBuilt = false;
    return true;
}

bool CNullOptimizer::Build()
{
    // Bounds may have changed since Insert, so they are read again.
    for (SOptimizerObject& record : m_records)
        record.box = record.object->WorldBounds();
    m_bBuilt = true;
    return true;
}

bool CNullOptimizer::Reserve(uint32_t count)
{
    m_records.clear();
    try {
        m_records.reserve(count);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool CNullOptimizer::Search(C3dRay& ray)
{
    bool hit = false;
    for (const SOptimizerObject& record : m_records) {
        C3dObject& object = *record.object;
        // Unbounded objects reach past their drawn box, as in the other structures.
        const bool unbounded = object.IsUnbounded();
        if (m_fBoxTest && !unbounded && !BoxReachable(record.box, ray))
            continue;
        if (!unbounded && !object.IsGroup() && object.Contains(ray.m_origin))
            continue;
        // Unless any hit will do, the loop goes on after one, since list order says nothing about
        // distance.
        if (TestRecord(ray, record, false)) {
            hit = true;
            if (ray.m_bAnyHit != 0)
                return true;
        }
    }
    return hit;
}
