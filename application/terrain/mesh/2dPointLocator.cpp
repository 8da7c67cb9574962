/*
 * Files texture coordinates by a 16 by 16 slab hash and finds a near match by scanning a single
 * bucket. Buckets hold indices, not coordinates, so both Add and Find read through m_points, which
 * has to point at the current table.
 */
#include "application/terrain/mesh/2dPointLocator.h"

#include <cmath>

C2dPointLocator::C2dPointLocator(const STexCoord* points)
    : m_points(points)
{
    m_constructed = 1;
}

C2dPointLocator::~C2dPointLocator()
{
    for (SLocatorBucket& bucket : m_buckets)
        FreeBucket(bucket);
}

int32_t C2dPointLocator::CellOf(float u, float v)
{
    // Slabs 3 and 5 give bucket 3 x 16 + 5 = 53.
    return LocatorSlab(u) * 16 + LocatorSlab(v);
}

int32_t C2dPointLocator::Add(int32_t index)
{
    const STexCoord& p = m_points[index];
    const int32_t cell = CellOf(p.u, p.v);
    return FileInBucket(m_buckets[cell], index) ? cell : -1;
}

int32_t C2dPointLocator::Find(float u, float v, double tolerance) const
{
    const SLocatorBucket& bucket = m_buckets[CellOf(u, v)];
    for (uint32_t i = 0; i < bucket.count; ++i) {
        const STexCoord& p = m_points[bucket.indices[i]];
        const float du = std::fabs(p.u - u);
        const float dv = std::fabs(p.v - v);
        if (du < tolerance && dv < tolerance)
            return bucket.indices[i];
    }
    return -1;
}
