/*
 * Evaluates a colour ramp and an opacity ramp held as two separate tables of stops, paints them
 * into images and moves them to and from a stored record. The Add methods sort after each append,
 * because the segment search walks neighbouring stops in position order. ColorAt and AlphaAt first
 * bring the position into the range of the stops, then pass it to the plain lookups, which find a
 * segment, bend the blend factor by the midpoint and interpolate. The bar painters go straight to
 * the plain lookups, so flags and shift play no part there. Reading and writing let the base class
 * handle its part first and continue at the offset it leaves.
 */
#include "application/materials/gradient/3dGradient.h"

#include "application/scene/storage/StoredNumbers.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImVector.h"
#include "framework/imaging/Image.h"
#include "framework/spool/Holder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Three-way order for the table's sort. Stops at one position compare equal, which is legal: two
// such stops make a hard edge in the ramp.
template<typename Entry> int ComparePositions(const Entry& a, const Entry& b)
{
    if (a.position < b.position)
        return -1;
    if (a.position > b.position)
        return 1;
    return 0;
}

template<typename Entry> int32_t AddSorted(CDynTable<Entry>& table, const Entry& entry)
{
    if (!table.Append(&entry))
        return kErrMemory;
    // The whole table is sorted again after each append, so callers may add stops in any order.
    // The lookups rely on it: they take the first and last entries as the ends of the range.
    table.Sort(ComparePositions<Entry>);
    return kErrNone;
}

// The blend factor between stops a and b at t, bent by the midpoint of b.
float BlendFactor(float t, float a, float b, float midpoint)
{
    // The midpoint is a fraction of the segment, not a ramp position. With a = 0, b = 1 and
    // midpoint 0.25, m is 0.25: t = 0.125 gives 0.25, t = 0.25 gives 0.5 and t = 0.625 gives 0.75.
    const float m = a + (b - a) * midpoint;
    if (t < m)
        return m == a ? 0.0f : 0.5f * (t - a) / (m - a);
    // With midpoint 1, or with both stops at one position, m equals b and the division would be by
    // zero; the answer is then the second stop in full.
    return b == m ? 1.0f : 0.5f * ((t - m) / (b - m) + 1.0f);
}

float Lerp(float a, float b, float f)
{
    const float difference = b - a;
    const float product = f * difference;
    return a + product;
}

// The segment of the sorted stops that holds t, or the end stop t lies beyond: index of the
// segment's first stop and the factor toward the next one (the factor is 0 at an end).
template<typename Entry> void FindSegment(const CDynTable<Entry>& stops, float t, uint32_t& index, float& f)
{
    const uint32_t n = stops.Count();
    for (uint32_t i = 0; i + 1 < n; ++i) {
        const Entry& a = stops[i];
        const Entry& b = stops[i + 1];
        // Both ends are inclusive and the first match wins. With stops at 0, 0.5, 0.5 and 1, t =
        // 0.5 falls in the first segment with factor 1 and shows the second stop; anything just
        // above 0.5 starts from the third.
        if (a.position <= t && t <= b.position) {
            index = i;
            f = BlendFactor(t, a.position, b.position, b.midpoint);
            return;
        }
    }
    // Reads stops[0] and n - 1, so the table must not be empty; both callers return earlier when
    // there are fewer than two stops.
    index = t < stops[0].position ? 0 : n - 1;
    f = 0;
}

float Clamp01(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

} // namespace

C3dGradient::C3dGradient()
    : m_colorStops(CDynParms(0, kStopGrowth))
    , m_alphaStops(CDynParms(0, kStopGrowth))
{
    SetName("Gradient");
}

bool C3dGradient::IsValid() const
{
    return C3dBase::IsValid() && m_colorStops.IsValid() && m_alphaStops.IsValid();
}

void C3dGradient::SetDefaults()
{
    // The old stops go first because the Add methods only append; without this the defaults would
    // mix with what was there.
    m_colorStops.RemoveAll();
    m_alphaStops.RemoveAll();
    m_colorFlags = 0;
    m_alphaFlags = 0;
    static_cast<void>(AddColorStop({1, 1, 1, 0, 0.5f}));
    static_cast<void>(AddColorStop({0, 0, 0, 1, 0.5f}));
    static_cast<void>(AddAlphaStop({1, 0, 0.5f}));
    static_cast<void>(AddAlphaStop({1, 1, 0.5f}));
}

// Has to agree with the length WriteRecord computes, which refuses a block with less room. Two
// colour and two alpha stops add 52 + 56 + 40 = 148 bytes to the base part.
uint32_t C3dGradient::RecordSize() const
{
    return C3dBase::RecordSize() + kPartHeaderSize + kStoredColorStop * m_colorStops.Count()
        + kStoredAlphaStop * m_alphaStops.Count();
}

int32_t C3dGradient::ReadRecord(CMemBlock& block, uint32_t& offset)
{
    const uint32_t start = offset;
    if (const int32_t code = C3dBase::ReadRecord(block, offset); code != kErrNone)
        return code;
    const char* data = block.Get();
    // The offset is compared with the size first because the subtraction is unsigned and would
    // wrap to a huge value if the offset lay past the end.
    if (offset > block.Size() || block.Size() - offset < kPartHeaderSize)
        return kErrInvalidFormat;
    // The order mark at the start of the whole record decides the byte order for this part too: if
    // it does not read back as kOrderMark, every later number is swapped.
    const bool swap = Get32(data + start, false) != kOrderMark;
    const char* part = data + offset;
    const uint32_t colorFlags = Get32(part + 4, swap);
    const uint32_t alphaFlags = Get32(part + 8, swap);
    const uint32_t nc = Get32(part + 12, swap);
    const uint32_t na = Get32(part + 16, swap);
    // Both stop runs must lie inside the record before any is taken.
    const uint64_t length
        = kPartHeaderSize + uint64_t(kStoredColorStop) * nc + uint64_t(kStoredAlphaStop) * na;
    // The length is summed in 64 bits, since a damaged count could wrap a 32-bit sum to a small
    // number and pass: 200,000,000 colour stops alone need 5,600,000,000 bytes. Members are
    // assigned only after this test.
    if (block.Size() - offset < length)
        return kErrInvalidFormat;
    m_colorFlags = colorFlags;
    m_alphaFlags = alphaFlags;
    const char* at = part + kPartHeaderSize;
    for (uint32_t i = 0; i < nc; ++i, at += kStoredColorStop) {
        const SGradientColorEntry entry {
            GetF(at, swap), GetF(at + 4, swap), GetF(at + 8, swap), GetF(at + 12, swap), GetF(at + 16, swap)};
        if (!m_colorStops.Append(&entry))
            return kErrMemory;
    }
    for (uint32_t i = 0; i < na; ++i, at += kStoredAlphaStop) {
        const SGradientAlphaEntry entry {GetF(at, swap), GetF(at + 4, swap), GetF(at + 8, swap)};
        if (!m_alphaStops.Append(&entry))
            return kErrMemory;
    }
    // Moved past this part only once every stop is in; the cast loses nothing because the length
    // was found to fit in the block.
    offset += uint32_t(length);
    return kErrNone;
}

// The base part is written first and moves the offset; this part follows with the same layout
// ReadRecord expects. The offset is advanced by this part only on success.
int32_t C3dGradient::WriteRecord(CMemBlock& block, uint32_t& offset) const
{
    if (const int32_t code = C3dBase::WriteRecord(block, offset); code != kErrNone)
        return code;
    const uint32_t nc = m_colorStops.Count();
    const uint32_t na = m_alphaStops.Count();
    const uint64_t length
        = kPartHeaderSize + uint64_t(kStoredColorStop) * nc + uint64_t(kStoredAlphaStop) * na;
    if (!block.Get() || offset > block.Size() || block.Size() - offset < length)
        return kErrBufferSize;
    char* part = block.Get() + offset;
    // Only 20 of the 52 header bytes, 20 of the 28 bytes of a colour stop and 12 of the 20 of an
    // alpha stop are filled below. Clearing first makes the rest zero instead of leftover memory.
    std::memset(part, 0, size_t(length));
    Put32(part, uint32_t(kPartVersion));
    Put32(part + 4, m_colorFlags);
    Put32(part + 8, m_alphaFlags);
    Put32(part + 12, nc);
    Put32(part + 16, na);
    char* at = part + kPartHeaderSize;
    for (uint32_t i = 0; i < nc; ++i, at += kStoredColorStop) {
        const SGradientColorEntry& e = m_colorStops[i];
        PutF(at, e.red);
        PutF(at + 4, e.green);
        PutF(at + 8, e.blue);
        PutF(at + 12, e.position);
        PutF(at + 16, e.midpoint);
    }
    for (uint32_t i = 0; i < na; ++i, at += kStoredAlphaStop) {
        const SGradientAlphaEntry& e = m_alphaStops[i];
        PutF(at, e.value);
        PutF(at + 4, e.position);
        PutF(at + 8, e.midpoint);
    }
    offset += uint32_t(length);
    return kErrNone;
}

int32_t C3dGradient::AddColorStop(const SGradientColorEntry& entry)
{
    return AddSorted(m_colorStops, entry);
}

int32_t C3dGradient::AddColorStopRGB(const CImVector& color, float position, float midpoint)
{
    // Bytes become fractions of 255, so 255 gives exactly 1 and 51 gives 0.2. The braces follow
    // the field order of the entry: red, green, blue, position, midpoint.
    return AddColorStop({float(color.R_()) / 255.0f, float(color.G_()) / 255.0f, float(color.B_()) / 255.0f,
        position, midpoint});
}

int32_t C3dGradient::AddAlphaStop(const SGradientAlphaEntry& entry)
{
    return AddSorted(m_alphaStops, entry);
}

int32_t C3dGradient::AddAlphaStopValues(float value, float position, float midpoint)
{
    return AddAlphaStop({value, position, midpoint});
}

int32_t C3dGradient::CopyColorsFrom(const C3dGradient& other)
{
    // Copying from itself must stop here, since RemoveAll below would empty the source before it
    // is read.
    if (&other == this)
        return kErrNone;
    m_colorStops.RemoveAll();
    m_colorFlags = other.m_colorFlags;
    for (uint32_t i = 0; i < other.m_colorStops.Count(); ++i)
        if (const int32_t code = AddColorStop(other.m_colorStops[i]); code != kErrNone)
            return code;
    return kErrNone;
}

int32_t C3dGradient::CopyAlphasFrom(const C3dGradient& other)
{
    if (&other == this)
        return kErrNone;
    m_alphaStops.RemoveAll();
    m_alphaFlags = other.m_alphaFlags;
    for (uint32_t i = 0; i < other.m_alphaStops.Count(); ++i)
        if (const int32_t code = AddAlphaStop(other.m_alphaStops[i]); code != kErrNone)
            return code;
    return kErrNone;
}

int32_t C3dGradient::CopyFrom(const C3dGradient& other)
{
    // Colours are copied before alphas, so an error here leaves this gradient's opacity ramp
    // untouched.
    if (const int32_t code = CopyColorsFrom(other); code != kErrNone)
        return code;
    return CopyAlphasFrom(other);
}

// Works in two steps: t is brought into first .. last by repeating or clamping, then the shift is
// added and the result brought back by cycling or clamping. The two flags act independently, one
// in each step.
float C3dGradient::ShiftedPosition_(float t, float s, float first, float last, uint32_t flags)
{
    const float length = last - first;
    const bool repeat = (flags & kRepeatOutside) != 0;
    if (t < first)
        t = repeat ? std::fmod(t - first, length) + last : first;
    if (t > last)
        t = repeat ? std::fmod(t - last, length) + first : last;
    if (s != 0) {
        // The remainder is shorter than the range, so t overshoots by less than one length and a
        // single wrap is enough. In a range 0 .. 1, t = 0.75 with s = 0.5 gives 1.25, which cycles
        // to 0.25 or, without the flag, clamps to 1. A shift by a whole length moves nothing.
        t += std::fmod(s, length);
        if ((flags & kCycleShift) != 0) {
            if (t < first)
                t = t - first + last;
            if (t > last)
                t = t - last + first;
        } else
            t = std::clamp(t, first, last);
    }
    return t;
}

void C3dGradient::ColorAt(float t, float s, float out[3]) const
{
    const uint32_t n = m_colorStops.Count();
    if (n == 0)
        return;
    const SGradientColorEntry& first = m_colorStops[0];
    const float last = m_colorStops[n - 1].position;
    // A range of zero length would make fmod divide by zero in ShiftedPosition_, so it is answered
    // before going there.
    if (n > 1 && last == first.position) {
        out[0] = first.red;
        out[1] = first.green;
        out[2] = first.blue;
        return;
    }
    ColorAtPosition(ShiftedPosition_(t, s, first.position, last, m_colorFlags), out);
}

void C3dGradient::AlphaAt(float t, float s, float& out) const
{
    const uint32_t n = m_alphaStops.Count();
    if (n == 0)
        return;
    const SGradientAlphaEntry& first = m_alphaStops[0];
    const float last = m_alphaStops[n - 1].position;
    if (n > 1 && last == first.position) {
        out = first.value;
        return;
    }
    AlphaAtPosition(ShiftedPosition_(t, s, first.position, last, m_alphaFlags), out);
}

void C3dGradient::ColorAtPosition(float t, float out[3]) const
{
    if (m_colorStops.Count() < 2)
        return;
    uint32_t i = 0;
    float f = 0;
    FindSegment(m_colorStops, t, i, f);
    const SGradientColorEntry& a = m_colorStops[i];
    // At or beyond the last stop the index has no successor, so the second stop falls back to the
    // last one; the factor is 0 there and the colour is the last stop's own.
    const SGradientColorEntry& b = m_colorStops[std::min(i + 1, m_colorStops.Count() - 1)];
    out[0] = Lerp(a.red, b.red, f);
    out[1] = Lerp(a.green, b.green, f);
    out[2] = Lerp(a.blue, b.blue, f);
}

void C3dGradient::AlphaAtPosition(float t, float& out) const
{
    if (m_alphaStops.Count() < 2)
        return;
    uint32_t i = 0;
    float f = 0;
    FindSegment(m_alphaStops, t, i, f);
    const SGradientAlphaEntry& a = m_alphaStops[i];
    const SGradientAlphaEntry& b = m_alphaStops[std::min(i + 1, m_alphaStops.Count() - 1)];
    out = Lerp(a.value, b.value, f);
}

namespace {

// Fills every row of each column of the image's active area with pixel(t), t running from 0 by
// 1 / (right - left) per column.
template<typename PixelAt> int32_t PaintColumns(CImage* image, PixelAt pixelAt)
{
    if (!image || !image->IsValid())
        return kErrParam;
    CHolder hold(image);
    if (!hold.IsHeld())
        return kErrMemory;
    // Taken while the holder keeps the image, which it does until the function returns. The right
    // and bottom edges are exclusive.
    const CiRect area = image->ActiveArea();
    const float step = area.right > area.left ? 1.0f / float(area.right - area.left) : 0.0f;
    float t = 0;
    // The colour is computed once per column and copied down the rows. A width of 4 samples t = 0,
    // 0.25, 0.5 and 0.75; the right end of the ramp, t = 1, is not sampled.
    for (int32_t x = area.left; x < area.right; ++x, t += step) {
        const CImVector pixel = pixelAt(t);
        for (int32_t y = area.top; y < area.bottom; ++y)
            *image->At(uint32_t(x), uint32_t(y)) = pixel;
    }
    hold.SetChanged(true);
    return kErrNone;
}

// Truncates instead of rounding: 0.5 gives 127, and only values of 1 or more give 255.
uint8_t ToByte(float v)
{
    return uint8_t(Clamp01(v) * 255.0f);
}

} // namespace

int32_t C3dGradient::DrawColorBar(CImage* image) const
{
    return PaintColumns(image, [this](float t) {
        // These starting values stand when a ramp has fewer than two stops, because the lookups
        // then leave them alone: a missing colour ramp paints white, a missing opacity ramp
        // opaque.
        float color[3] = {1, 1, 1};
        float alpha = 1;
        ColorAtPosition(t, color);
        AlphaAtPosition(t, alpha);
        return CImVector(ToByte(alpha), ToByte(color[0]), ToByte(color[1]), ToByte(color[2]));
    });
}

int32_t C3dGradient::DrawAlphaBar(CImage* image) const
{
    return PaintColumns(image, [this](float t) {
        float alpha = 1;
        AlphaAtPosition(t, alpha);
        // Inverted so that opaque is black: opacity 0.25 gives 0.75 * 255, truncated to 191.
        const uint8_t g = uint8_t((1.0f - Clamp01(alpha)) * 255.0f);
        return CImVector(0, g, g, g);
    });
}

int32_t DeleteGradientTable(CDynTable<C3dGradient*>& table)
{
    // An import that stopped early leaves the entries it did not reach null, up to 65,535 of them.
    C3dGradient** const entries = table.Entries();
    for (uint32_t i = 0, count = table.Count(); i < count; ++i)
        if (C3dGradient* const gradient = entries[i]) {
            delete gradient;
            // The table keeps its count, so the pointer is cleared to make a second call skip this
            // entry instead of deleting it twice.
            entries[i] = nullptr;
        }
    return kErrNone;
}
