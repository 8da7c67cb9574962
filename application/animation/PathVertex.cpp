/*
 * Fills, blends, copies and serialises path vertices. Store and Load run one cursor through the
 * Put and Take helpers, which advance it by the size of each value, so the field order of the two
 * methods is the stored format and must stay the same in both. The caller provides a buffer of at
 * least kStoredSize bytes.
 */
#include "application/animation/PathVertex.h"

#include "framework/foundation/ByteFlip.h"

#include <cstring>

namespace {

template<typename T> void Put(uint8_t*& out, T value, bool swap)
{
    if (swap)
        value = ByteFlip_(value);
    // A byte copy, because out may stand at an address that is not aligned for T.
    std::memcpy(out, &value, sizeof(T));
    out += sizeof(T);
}

template<typename T> void Take(const uint8_t*& in, T& value, bool swap)
{
    std::memcpy(&value, in, sizeof(T));
    in += sizeof(T);
    // The reversal has to follow the copy: until then value does not hold the stored bytes.
    if (swap)
        value = ByteFlip_(value);
}

void PutVector(uint8_t*& out, const C3dVector& v, bool swap)
{
    Put(out, v.x, swap);
    Put(out, v.y, swap);
    Put(out, v.z, swap);
}

void TakeVector(const uint8_t*& in, C3dVector& v, bool swap)
{
    Take(in, v.x, swap);
    Take(in, v.y, swap);
    Take(in, v.z, swap);
}

C3dVector Lerp(double u, const C3dVector& a, const C3dVector& b)
{
    return {a.x + (b.x - a.x) * u, a.y + (b.y - a.y) * u, a.z + (b.z - a.z) * u};
}

float LerpF(double u, float a, float b)
{
    // The arithmetic runs in double and is rounded to float once.
    return float(a + (double(b) - a) * u);
}

} // namespace

CPathVertex::CPathVertex(const C3dVector& point)
    : position(point)
    , spare(0)
{
}

void CPathVertex::SetPoint(const C3dVector& point)
{
    position = point;
    // The spare becomes 0 here, not the -1 of a default vertex.
    tension = continuity = bias = spare = twist = roll = 0;
    flags = kCurved;
}

// u is not clamped, so values outside 0..1 extrapolate. Each field depends only on its own
// counterparts, so this vertex may itself be a or b.
void CPathVertex::SetBlend(double u, const CPathVertex& a, const CPathVertex& b)
{
    position = Lerp(u, a.position, b.position);
    tension = LerpF(u, a.tension, b.tension);
    continuity = LerpF(u, a.continuity, b.continuity);
    bias = LerpF(u, a.bias, b.bias);
    spare = LerpF(u, a.spare, b.spare);
    twist = LerpF(u, a.twist, b.twist);
    roll = LerpF(u, a.roll, b.roll);
    incoming = Lerp(u, a.incoming, b.incoming);
    outgoing = Lerp(u, a.outgoing, b.outgoing);
}

void CPathVertex::Assign(const CPathVertex& source)
{
    *this = source;
    twist = 0;
    roll = 0;
}

void CPathVertex::SetFlag(uint32_t bits, bool on)
{
    flags = on ? (flags | bits) : (flags & ~bits);
}

void CPathVertex::Store(uint8_t* out, bool swap) const
{
    PutVector(out, position, swap);
    Put(out, tension, swap);
    Put(out, continuity, swap);
    Put(out, bias, swap);
    Put(out, spare, swap);
    Put(out, twist, swap);
    Put(out, roll, swap);
    PutVector(out, incoming, swap);
    PutVector(out, outgoing, swap);
    Put(out, flags, swap);
}

void CPathVertex::Load(const uint8_t* in, bool swap)
{
    TakeVector(in, position, swap);
    Take(in, tension, swap);
    Take(in, continuity, swap);
    Take(in, bias, swap);
    Take(in, spare, swap);
    Take(in, twist, swap);
    Take(in, roll, swap);
    TakeVector(in, incoming, swap);
    TakeVector(in, outgoing, swap);
    Take(in, flags, swap);
}
