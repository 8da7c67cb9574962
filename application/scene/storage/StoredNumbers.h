// Numbers inside stored records, at any byte address. Writers store their own byte order; swap says
// the stored order is the other one.
#pragma once

#include "framework/foundation/ByteFlip.h"

#include <bit>
#include <cstdint>
#include <cstring>

template<typename Byte> void Put32(Byte* at, uint32_t v)
{
    std::memcpy(at, &v, 4);
}
template<typename Byte> void PutF(Byte* at, float v)
{
    Put32(at, std::bit_cast<uint32_t>(v));
}
template<typename Byte> void PutD(Byte* at, double v)
{
    std::memcpy(at, &v, 8);
}
template<typename Byte> uint32_t Get32(const Byte* at, bool swap)
{
    uint32_t v = 0;
    std::memcpy(&v, at, 4);
    return swap ? ByteFlip_(v) : v;
}
template<typename Byte> float GetF(const Byte* at, bool swap)
{
    return std::bit_cast<float>(Get32(at, swap));
}
template<typename Byte> double GetD(const Byte* at, bool swap)
{
    double v = 0;
    std::memcpy(&v, at, 8);
    return swap ? ByteFlip_(v) : v;
}
