// Random values of the integer and float ranges: one step of the seed's generator each.
#include "framework/foundation/Int32Arith.h"
#include "framework/foundation/Random.h"
#include "framework/foundation/Range.h"
#include "framework/foundation/iRange.h"

#include <cmath>

int32_t CiRange::Value(CRndSeed& seed) const
{
    return Add32_(low, _rnd(Magnitude(), seed));
}

int32_t CiRange::_rnd(int32_t n, CRndSeed& seed)
{
    return int32_t(double(n) * double(CRandom::real_(seed)));
}

float CRange::Value(CRndSeed& seed) const
{
    const float v = float(double(low) + (double(high) - double(low)) * double(CRandom::real_(seed)));
    // Rounding to float can land on high itself; the draw stays below it.
    return v < high || !(low < high) ? v : std::nextafter(high, low);
}

float CRange::_rnd(float f, CRndSeed& seed)
{
    return float(double(f) * double(CRandom::real_(seed)));
}
