#include "framework/imaging/HoneycombImage.h"

#include "framework/foundation/3iVector.h"
#include "framework/foundation/Math.h"
#include "framework/foundation/Random.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/Image.h"

#include <cmath>
#include <cstdint>

namespace {

// Largest n whose square fits a positive 32-bit integer.
constexpr int64_t kMaxSide = 46340;

// The shortest lattice vector (1, b, a), 1 <= b <= a <= n, whose squared length is at least t;
// among equal lengths the one with the largest b. For each b only the smallest fitting a can win,
// which is found by a root instead of a walk over every a.
bool PeriodVector(int64_t n, int64_t t, C3iVector& period)
{
    int64_t best = 0;
    for (int64_t b = 1; b <= n; ++b) {
        const int64_t need = t - 1 - b * b;
        int64_t a = b;
        if (need > b * b) {
            a = int64_t(std::sqrt(double(need)));
            while (a * a < need)
                ++a;
            while (a > b && (a - 1) * (a - 1) >= need)
                --a;
        }
        if (a > n)
            continue;
        const int64_t length = 1 + b * b + a * a;
        if (best == 0 || length <= best) {
            best = length;
            period = C3iVector(1, int32_t(b), int32_t(a));
        }
    }
    return best != 0;
}

} // namespace

bool honeycomb_(CImage* image, double x, double y, double z, float size)
{
    if (!image || !std::isfinite(size) || size <= -1.0f || size >= float(kMaxSide))
        return false;
    const double side = size;
    const int64_t n = int64_t(side) + 1;
    const int64_t t = int64_t(side * side) + 1;
    C3iVector period;
    if (!PeriodVector(n, t, period))
        return false;

    CImNavigator nav(image, {.changed = true});
    if (!nav.IsValid())
        return false;
    const uint32_t width = nav.TotalX();
    const uint32_t height = nav.TotalRows();
    if (width == 0 || height == 0)
        return true;

    // u runs along the period vector, p and w span the circle the rows go round.
    const double b = period.y;
    const double a = period.z;
    const double l = (a * a + b * b) + 1.0;
    const double k = CMath::sqrtinv_(l);
    const double length = k * l;
    const double ux = k;
    const double uy = k * b;
    const double uz = k * a;
    const double s = CMath::sqrtinv_(uy * uy + ux * ux);
    const double px = uy * s;
    const double py = -ux * s;
    const double pz = 0.0;
    const double wx = uy * pz - uz * py;
    const double wy = uz * px - ux * pz;
    const double wz = ux * py - uy * px;
    const double radius = double(height) * length * 0.15915494309188485 / double(width);
    const double invHeight = 1.0 / double(height);
    const double invWidth = 1.0 / double(width);

    for (uint32_t i = 0; i < height; ++i) {
        const double theta = (double(i) * invHeight) * 6.28318530718;
        double sine = 0.0;
        double cosine = 0.0;
        CMath::sincos_(theta, sine, cosine);
        const double rc = radius * cosine;
        const double rs = radius * sine;
        const double cp = rc + rs;
        const double cw = rc - rs;
        CImVector* row = nav.Row(i);
        for (uint32_t j = 0; j < width; ++j) {
            const double along = (double(j) * invWidth) * length;
            const double sx = x + (cp * px + cw * wx) + along * ux;
            const double sy = y + (cp * py + cw * wy) + along * uy;
            const double sz = z + (cp * pz + cw * wz) + along * uz;
            const auto g = uint32_t(255.9 * double(CRandom::honeycomb_(sx, sy, sz, period)));
            row[j] = CImVector(g * 0x010101u);
        }
    }
    return true;
}
