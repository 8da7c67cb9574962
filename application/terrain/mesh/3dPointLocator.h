// A spatial hash over a table of points that the locator reads but does not own: entry indices are
// filed into 4,096 buckets by slab (space cut into slabs 1/999 wide per axis, the slab number taken
// modulo 16), and a lookup scans the one bucket of the point. Far-apart points may share a bucket;
// a match within the tolerance that lies across a slab boundary is not found. The owner keeps the
// table pointer current whenever the table moves.
#pragma once

#include "application/math/3dVector.h"
#include "framework/foundation/BaseObject.h"

#include <cstdint>

// One bucket of a locator: the indices filed into it, in filing order.
struct SLocatorBucket {
    int32_t* indices = nullptr; // null until the first index is filed
    uint32_t capacity = 0;
    uint32_t count = 0;
};

// Files index into bucket, growing its list by 10 entries when full. False when the list cannot be
// created or grown; the index is then not filed.
bool FileInBucket(SLocatorBucket& bucket, int32_t index);
void FreeBucket(SLocatorBucket& bucket);
// The slab number modulo 16 of one coordinate, 0..15.
int32_t LocatorSlab(double c);

class C3dPointLocator : public CBaseObject {
public:
    static constexpr int32_t kBuckets = 4096;

    explicit C3dPointLocator(const C3dVector* points);
    C3dPointLocator(const C3dPointLocator&) = delete;
    C3dPointLocator& operator=(const C3dPointLocator&) = delete;
    ~C3dPointLocator() override;

    static int32_t CellOf(double x, double y, double z);
    // The bucket entry index was filed into, or -1 when its list could not be made or grown.
    [[nodiscard]] int32_t Add(int32_t index);
    // The first filed index whose entry lies strictly within tolerance of the point on every axis,
    // or -1.
    int32_t Find(double x, double y, double z, double tolerance) const;

    void SetPoints(const C3dVector* points) { m_points = points; }
    bool IsConstructed() const { return m_constructed != 0; }
    const SLocatorBucket& Bucket(int32_t cell) const { return m_buckets[cell]; }

private:
    SLocatorBucket m_buckets[kBuckets];
    uint8_t m_constructed = 0;
    const C3dVector* m_points = nullptr;
};
