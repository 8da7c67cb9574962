#include "application/terrain/elevation/ElevationShaping.h"

#include "application/terrain/elevation/ElevationFilters.h"
#include "framework/foundation/ResultCodes.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace {

// The hypot's count stops stepping here.
constexpr int64_t kHypotLimit = 30000;
// Offsets between the points are taken up to this many cells either way: every grid lies far inside,
// and the squares of the distances stay within 64 bits.
constexpr int64_t kFarOffset = int64_t(1) << 24;
// The hypot takes sides up to 2^30 (squares up to 2^60), so that nothing it forms overflows.
constexpr int64_t kMaxSide = int64_t(1) << 30;

int64_t FloorSqrt(int64_t v)
{
    auto k = int64_t(std::sqrt(double(v)));
    while (k * k > v)
        --k;
    while ((k + 1) * (k + 1) <= v)
        ++k;
    return k;
}

} // namespace

int32_t IntegerHypot(int64_t a2, int64_t b2, int64_t a, int64_t b)
{
    if (a < 0 || b < 0 || a > kMaxSide || b > kMaxSide || a2 < 0 || b2 < 0 || a2 > kMaxSide * kMaxSide
        || b2 > kMaxSide * kMaxSide)
        return -1;
    const int64_t k = std::max(a, b);
    const int64_t sum = a2 + b2;
    // Counting up from k ends at floor(sqrt(sum)) unless a step from 30000 or more was needed on the
    // way; the count's answer is reached at once.
    if (k >= kHypotLimit)
        return (k + 1) * (k + 1) <= sum ? -1 : int32_t(k);
    const int64_t root = FloorSqrt(sum);
    if (root <= k)
        return int32_t(k);
    return root > kHypotLimit ? -1 : int32_t(root);
}

int32_t ShapeElevations(const uint16_t* source, uint16_t* destination, int32_t n, int32_t type, C2iVector a,
    C2iVector b, CRand15& rng)
{
    if (!IsFilterGridSize(n) || type < kShapeRoundFade || type > kShapeCrossRidge2)
        return kErrParam;
    const int64_t h = n / 2;
    const int shift = std::countr_zero(uint32_t(n)) - 1; // >> shift divides by h
    const int64_t dx = std::clamp(int64_t(a.x) - b.x, -kFarOffset, kFarOffset);
    int64_t cx = dx + h;
    int64_t cy = std::clamp(int64_t(b.y) - a.y, -kFarOffset, kFarOffset) + h;
    int64_t radius = h;
    int64_t k = 0;
    switch (type) {
    case kShapeRoundFade:
    case kShapeRaiseEdges:
    case kShapeSquareFade:
        k = (type == kShapeRoundFade ? 2 : 4) * dx;
        cx = h;
        cy = h;
        break;
    case kShapeBlob:
        radius = h - dx;
        break;
    case kShapeBubble:
        break;
    default:
        radius = std::min({cx, n - cx, cy, n - cy});
        break;
    }
    const size_t cells = size_t(n) * size_t(n);
    if (destination != source)
        std::memcpy(destination, source, cells * sizeof(uint16_t));
    // A centre outside the grid has no distance to its edges: the cross ridges keep the copy. So do
    // the cones without a radius.
    const bool usesRadius
        = type == kShapeBlob || type == kShapeBubble || type == kShapeCrossRidge || type == kShapeCrossRidge2;
    if (usesRadius && radius < 1)
        return kErrNone;
    const int64_t absDx = dx < 0 ? -dx : dx;
    const int64_t block = std::max<int64_t>(absDx, 1);
    const int64_t noise = 16 * absDx;
    const int64_t level = std::max<int64_t>(16 * absDx, 1);
    for (int64_t r = 0; r < n; ++r) {
        const int64_t dy = r > cy ? r - cy : cy - r;
        uint16_t* row = destination + size_t(r) * size_t(n);
        for (int64_t c = 0; c < n; ++c) {
            const int64_t dc = c > cx ? c - cx : cx - c;
            int64_t v = row[c];
            switch (type) {
            case kShapeRoundFade: {
                const int64_t t = std::clamp(h * (dc * dc + dy * dy) / (radius * radius), int64_t(0), radius);
                const int64_t u = std::clamp(((radius - t) * (k + radius)) >> shift, int64_t(0), radius);
                v = (v * u) >> shift;
                break;
            }
            case kShapeRaiseEdges: {
                const int64_t m = std::clamp(std::max(dc, dy), int64_t(0), radius);
                const int64_t u = std::clamp((m * k) >> shift, int64_t(0), radius);
                v += ((65535 - v) * u) >> shift;
                break;
            }
            case kShapeSquareFade: {
                const int64_t m = std::clamp(std::max(dc, dy), int64_t(0), radius);
                const int64_t u = std::clamp(((radius - m) * (radius - k)) >> shift, int64_t(0), radius);
                v = (v * u) >> shift;
                break;
            }
            case kShapeBlob:
            case kShapeBubble: {
                // A cell too far for the hypot's count lies beyond the radius.
                const int32_t hypot = IntegerHypot(dc * dc, dy * dy, dc, dy);
                const int64_t d = hypot < 0 ? radius : std::clamp(int64_t(hypot), int64_t(0), radius);
                v += ((radius - d) * (65535 - v)) >> shift;
                break;
            }
            case kShapePixelate: {
                const int64_t sr = std::min((r / block) * block + block / 2, int64_t(n - 1));
                const int64_t sc = std::min((c / block) * block + block / 2, int64_t(n - 1));
                v = source[size_t(sr) * size_t(n) + size_t(sc)];
                break;
            }
            case kShapeNoise:
                v = int64_t(
                    double(v) + 2.0 * double(noise) * double(rng.Next()) / 32767.0 + 0.5 - double(noise));
                break;
            case kShapeQuantize:
                v = (v / level) * level;
                break;
            case kShapeCrossRidge: {
                const int64_t u = std::min(std::max(std::min(dc, dy), int64_t(0)), radius);
                v += ((65535 - v) * u) >> shift;
                break;
            }
            default: {
                const int64_t m = std::clamp(std::min(dc, dy), int64_t(0), radius);
                v += ((65535 - v) * (radius - m)) >> shift;
                break;
            }
            }
            row[c] = uint16_t(std::clamp<int64_t>(v, 0, 65535));
        }
    }
    return kErrNone;
}
