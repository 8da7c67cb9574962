// The point locator of texture-coordinate tables: (u, v) float pairs hashed by slab into 256 buckets
// (16 x 16), the same scheme as C3dPointLocator in two dimensions. Differences are formed in single
// precision.
#pragma once

#include "application/terrain/mesh/3dPointLocator.h"
#include "framework/foundation/BaseObject.h"

#include <cstdint>

// A texture coordinate as stored by meshes.
struct STexCoord {
    float u = 0;
    float v = 0;
};

class C2dPointLocator : public CBaseObject {
public:
    static constexpr int32_t kBuckets = 256;

    explicit C2dPointLocator(const STexCoord* points);
    C2dPointLocator(const C2dPointLocator&) = delete;
    C2dPointLocator& operator=(const C2dPointLocator&) = delete;
    ~C2dPointLocator() override;

    static int32_t CellOf(float u, float v);
    [[nodiscard]] int32_t Add(int32_t index);
    int32_t Find(float u, float v, double tolerance) const;

    void SetPoints(const STexCoord* points) { m_points = points; }
    bool IsConstructed() const { return m_constructed != 0; }
    const SLocatorBucket& Bucket(int32_t cell) const { return m_buckets[cell]; }

private:
    SLocatorBucket m_buckets[kBuckets];
    uint8_t m_constructed = 0;
    const STexCoord* m_points = nullptr;
};
