/*
 * Hashes points into buckets by slab and keeps each bucket as a growing list of indices. Add and
 * Find derive the bucket through the same CellOf, then read coordinates through the table pointer,
 * so that pointer has to be current for both. The bucket and slab helpers also serve the
 * two-dimensional locator.
 */
#include "application/terrain/mesh/3dPointLocator.h"

#include "framework/foundation/MemPool.h"

#include <cmath>
#include <cstring>

namespace {

constexpr uint32_t kListStep = 10;

} // namespace

bool FileInBucket(SLocatorBucket& bucket, int32_t index)
{
    if (bucket.count >= bucket.capacity) {
        const uint32_t capacity = bucket.capacity + kListStep;
        auto* list = reinterpret_cast<int32_t*>(CMemPool::Objects()->Allocate(size_t(capacity) * 4));
        if (!list)
            return false;
        // The old list is released only after its entries are copied, so a failed allocation
        // leaves the bucket usable.
        if (bucket.indices) {
            std::memcpy(list, bucket.indices, size_t(bucket.count) * 4);
            CMemPool::Objects()->Dispose(reinterpret_cast<char*>(bucket.indices));
        }
        bucket.indices = list;
        bucket.capacity = capacity;
    }
    bucket.indices[bucket.count++] = index;
    return true;
}

void FreeBucket(SLocatorBucket& bucket)
{
    if (bucket.indices)
        CMemPool::Objects()->Dispose(reinterpret_cast<char*>(bucket.indices));
    bucket = SLocatorBucket {};
}

int32_t LocatorSlab(double c)
{
    // The scaled coordinate is formed in extended precision and rounded once, so that slab
    // boundaries fall where the whole numbers of c x 999 / 16 lie.
    const double v = double(static_cast<long double>(c) * 999.0L * 0.0625L);
    // NaN and infinity go to slab 0, as converting them to an integer is undefined.
    if (!std::isfinite(v))
        return 0;
    // Keeps the fraction of v, also for negative c: 0.5 gives v = 31.21875, f = 0.21875 and slab
    // 3. The small addend lifts a v just below a whole number, such as 1.999995, to the next one;
    // f then turns slightly negative and truncates to slab 0 instead of 15.
    const double f = v - std::floor(v + 0.00001);
    const int32_t i = int32_t(std::trunc(16 * f));
    return i < 0 ? 0 : (i > 15 ? 15 : i);
}

C3dPointLocator::C3dPointLocator(const C3dVector* points)
    : m_points(points)
{
    m_constructed = 1;
}

C3dPointLocator::~C3dPointLocator()
{
    for (SLocatorBucket& bucket : m_buckets)
        FreeBucket(bucket);
}

int32_t C3dPointLocator::CellOf(double x, double y, double z)
{
    return LocatorSlab(x) * 256 + LocatorSlab(y) * 16 + LocatorSlab(z);
}

int32_t C3dPointLocator::Add(int32_t index)
{
    const C3dVector& p = m_points[index];
    const int32_t cell = CellOf(p.x, p.y, p.z);
    return FileInBucket(m_buckets[cell], index) ? cell : -1;
}

int32_t C3dPointLocator::Find(double x, double y, double z, double tolerance) const
{
    const SLocatorBucket& bucket = m_buckets[CellOf(x, y, z)];
    for (uint32_t i = 0; i < bucket.count; ++i) {
        const C3dVector& p = m_points[bucket.indices[i]];
        if (std::fabs(p.x - x) < tolerance && std::fabs(p.y - y) < tolerance
            && std::fabs(p.z - z) < tolerance)
            return bucket.indices[i];
    }
    return -1;
}
