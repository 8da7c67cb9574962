#include "framework/imaging/SpGradientStorage.h"

#include "framework/foundation/CmFile.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/SpGradient.h"
#include "framework/spool/SpoolSys.h"
#include "framework/spool/StScanner.h"

#include <algorithm>
#include <array>

namespace {

constexpr uint32_t kLast = CSpGradient::kLastEntry;
constexpr uint32_t kLongestSegment = 256;

// The value the reader rebuilds at entry k (1..c) of a segment of c entries from a to b: a ramp in
// 16-bit fixed point that reaches b exactly at k = c.
uint16_t RampAt(int64_t a, int64_t b, uint32_t c, uint32_t k)
{
    if (k == c)
        return uint16_t(b);
    const int64_t step = (int64_t(1) << 24) / c;
    const int64_t f = (int64_t(k) * step) >> 8;
    return uint16_t(a + ((b - a) * f >> 16));
}

// The entries 1, 2, ... of a segment as points (k, v) with the upper and lower convex hulls of those
// added so far, which give the largest and the smallest of l v - d k over them (a line through the
// segment's start of slope d / l) by a binary search.
class CSegmentHull {
public:
    void Clear() { m_upperCount = m_lowerCount = 0; }
    // k grows by one at each call.
    void Add(int64_t k, int64_t v)
    {
        const SPoint p {k, v};
        while (m_upperCount >= 2 && Cross(m_upper[m_upperCount - 2], m_upper[m_upperCount - 1], p) >= 0)
            --m_upperCount;
        m_upper[m_upperCount++] = p;
        while (m_lowerCount >= 2 && Cross(m_lower[m_lowerCount - 2], m_lower[m_lowerCount - 1], p) <= 0)
            --m_lowerCount;
        m_lower[m_lowerCount++] = p;
    }
    // Along the upper hull l v - d k rises, then falls; along the lower one it falls, then rises.
    int64_t Max(int64_t l, int64_t d) const
    {
        return Extreme(m_upper.data(), m_upperCount, l, d, [](int64_t step) { return step > 0; });
    }
    int64_t Min(int64_t l, int64_t d) const
    {
        return Extreme(m_lower.data(), m_lowerCount, l, d, [](int64_t step) { return step < 0; });
    }

private:
    struct SPoint {
        int64_t k;
        int64_t v;
    };

    static int64_t Cross(const SPoint& o, const SPoint& a, const SPoint& b)
    {
        return (a.k - o.k) * (b.v - o.v) - (a.v - o.v) * (b.k - o.k);
    }
    // The value at the first point of the hull after which the value no longer moves toward the
    // extreme (toward(step) of the step to the next point).
    template<typename Toward>
    static int64_t Extreme(const SPoint* hull, uint32_t count, int64_t l, int64_t d, Toward toward)
    {
        const auto value = [l, d](const SPoint& p) { return l * p.v - d * p.k; };
        uint32_t low = 0;
        uint32_t high = count - 1;
        while (low < high) {
            const uint32_t mid = (low + high) / 2;
            if (toward(value(hull[mid + 1]) - value(hull[mid])))
                low = mid + 1;
            else
                high = mid;
        }
        return value(hull[low]);
    }

    std::array<SPoint, kLongestSegment> m_upper {};
    std::array<SPoint, kLongestSegment> m_lower {};
    uint32_t m_upperCount = 0;
    uint32_t m_lowerCount = 0;
};

// A part of the packed table over N channels: value[c][i] is channel c of entry i as the part stores
// it (colours as they are, alpha as transparency 65535 - alpha) and its stored byte is value >> 8.
template<int N> struct SPart {
    std::array<std::array<uint16_t, CSpGradient::kEntries>, N> value;

    uint8_t Byte(int c, uint32_t i) const { return uint8_t(value[size_t(c)][i] >> 8); }

    // Channel c of the segment from s, whose start bytes were written, to s + length fits when the
    // ramp the reader rebuilds from the stored bytes stays within the tolerance of every entry it
    // covers (RampAt, with its step worked out once for the segment).
    bool Fits(int c, uint32_t s, uint32_t length) const
    {
        const int64_t step = (int64_t(1) << 24) / length;
        const uint16_t* v = value[size_t(c)].data() + s;
        const int64_t a = int64_t(Byte(c, s)) * 257;
        const int64_t b = int64_t(Byte(c, s + length)) * 257;
        // The sign of tolerance - d or tolerance + d marks an entry outside; the marks are gathered
        // without a branch per entry.
        const auto mark = [](int64_t d) {
            return uint64_t(kSpGradientTolerance - d) | uint64_t(kSpGradientTolerance + d);
        };
        uint64_t outside = mark(int64_t(v[length]) - b);
        int64_t kStep = step;
        for (uint32_t k = 1; k < length; ++k, kStep += step)
            outside |= mark(int64_t(v[k]) - uint16_t(a + ((b - a) * (kStep >> 8) >> 16)));
        return (outside >> 63) == 0;
    }

    // Fits for every channel, hull[c] holding channel c's entries s + 1 to s + length - 1. The ramp
    // the reader rebuilds lies within 3 of the straight line from the start's stored value to the
    // end's (its 16-bit step and the shifts each lose less than 1 for a segment of at most 256), so
    // the entries' largest and smallest distance from that line settle most lengths; only a channel
    // whose entries come within 3 of the tolerance's edge is checked entry by entry.
    bool FitsAll(const std::array<CSegmentHull, N>& hull, uint32_t s, uint32_t length) const
    {
        constexpr int64_t kSlack = 3;
        const int64_t l = length;
        for (int c = 0; c < N; ++c) {
            const int64_t a = int64_t(Byte(c, s)) * 257;
            const int64_t d = int64_t(Byte(c, s + length)) * 257 - a;
            // l times the entries' largest and smallest distance above the line.
            const int64_t above = hull[size_t(c)].Max(l, d) - a * l;
            const int64_t below = hull[size_t(c)].Min(l, d) - a * l;
            if (above > (kSpGradientTolerance + kSlack) * l || below < -(kSpGradientTolerance + kSlack) * l)
                return false;
            const bool clear = above <= (kSpGradientTolerance - kSlack) * l
                && below >= -(kSpGradientTolerance - kSlack) * l;
            // The end is rebuilt from its own byte, always within 255 of it.
            if (!clear && !Fits(c, s, length))
                return false;
        }
        return true;
    }

    // Writes the start bytes, then segments grown one entry at a time while they fit, at most 256
    // entries long. A segment of one entry always fits: its end is rebuilt within 255.
    uint8_t* Write(uint8_t* o) const
    {
        for (int c = 0; c < N; ++c)
            *o++ = Byte(c, 0);
        std::array<CSegmentHull, N> hull;
        for (uint32_t s = 0; s < kLast;) {
            uint32_t length = 1;
            for (CSegmentHull& h : hull)
                h.Clear();
            while (length < kLongestSegment && s + length < kLast) {
                for (int c = 0; c < N; ++c)
                    hull[size_t(c)].Add(length, value[size_t(c)][s + length]);
                if (!FitsAll(hull, s, length + 1))
                    break;
                ++length;
            }
            *o++ = uint8_t(length);
            for (int c = 0; c < N; ++c)
                *o++ = Byte(c, s + length);
            s += length;
        }
        return o;
    }
};

// The part of N channels whose channel c of entry i is value(c, i).
template<int N, typename Value> SPart<N> Part(Value value)
{
    SPart<N> part;
    for (int c = 0; c < N; ++c)
        for (uint32_t i = 0; i <= kLast; ++i)
            part.value[size_t(c)][i] = uint16_t(value(c, i));
    return part;
}

// One channel of the whole table while it is unpacked.
using Channel = std::array<uint16_t, CSpGradient::kEntries>;

// Reads the segments of one part into the channels: each segment is a length byte and one byte per
// channel. False when the input ends before the segments reach entry 512.
template<size_t N>
bool UnpackPart(const uint8_t*& in, const uint8_t* end, const std::array<Channel*, N>& channels)
{
    if (size_t(end - in) < N)
        return false;
    for (size_t c = 0; c < N; ++c)
        (*channels[c])[0] = uint16_t(*in++ * 257);
    for (uint32_t p = 0; p < kLast;) {
        if (size_t(end - in) < N + 1)
            return false;
        uint32_t length = *in++;
        if (length == 0)
            length = kLongestSegment;
        length = std::min(length, kLast - p);
        for (size_t c = 0; c < N; ++c) {
            Channel& ch = *channels[c];
            const int64_t a = ch[p];
            const int64_t b = int64_t(*in++) * 257;
            for (uint32_t k = 1; k <= length; ++k)
                ch[p + k] = RampAt(a, b, length, k);
        }
        p += length;
    }
    return true;
}

} // namespace

size_t SpGradientPack_(const CImVector64* t, uint8_t* out)
{
    uint8_t* o = Part<3>([t](int c, uint32_t i) {
        return c == 0 ? t[i].R_() : c == 1 ? t[i].G_() : t[i].B_();
    }).Write(out);
    o = Part<1>([t](int, uint32_t i) { return 0xFFFF - t[i].A_(); }).Write(o);
    return size_t(o - out);
}

int32_t SpGradientUnpack_(const uint8_t* in, size_t size, CImVector64* table)
{
    // Alpha is unpacked as transparency (t * 257) and complemented at the end.
    Channel r {};
    Channel g {};
    Channel b {};
    Channel t {};
    const uint8_t* end = in + size;
    if (!UnpackPart<3>(in, end, {&r, &g, &b}) || !UnpackPart<1>(in, end, {&t}))
        return kErrDamaged;
    for (uint32_t i = 0; i <= kLast; ++i)
        table[i].Set(0xFFFFu - t[i], r[i], g[i], b[i]);
    return kErrNone;
}

// The gradient's storage procedure -------------------------------------------------------------------

namespace {

bool InResourceEnv(const CSpGradient* gradient)
{
    return gradient->SystemPhy() && gradient->SystemPhy()->Identify() == CSpoolSys::kResourceEnv;
}

bool Fail(CSpGradient* gradient, int32_t code)
{
    gradient->SetSmResult(code);
    return false;
}

} // namespace

bool CSpGradient::StorageP(CSpoolMem* block, CSpoolMem::EStorageMsg message, void* arg)
{
    auto* gradient = static_cast<CSpGradient*>(block);
    if (!gradient)
        return false;
    switch (message) {
    case kStRead:
        return gradient->SpRead();
    case kStWrite:
        return gradient->SpWrite();
    case kStRestore:
        return gradient->SpRestore();
    default:
        return CSpoolMem::StorageP(block, message, arg);
    }
}

// Called by Hold with the storage made and nothing in it yet.
bool CSpGradient::SpRead()
{
    CCmFile* f = SpoolF();
    if (!f || !IsAllocated() || Size() < kTableBytes)
        return Fail(this, kErrStatus);
    const uint32_t entry = SpoolFRef().DataR();
    const uint32_t length = f->EntrySize(entry);
    if (length == 0)
        return true;
    if (!InResourceEnv(this)) {
        // Only this table's own raw entries are expected here.
        if (length > Size())
            return Fail(this, kErrDamaged);
        const int32_t r = f->ReadEntry(entry, Get());
        return r == kErrNone || Fail(this, r);
    }
    CMemBlock packed(length, CMemPool::Data());
    if (!packed.IsValid())
        return Fail(this, kErrMemory);
    if (const int32_t r = f->ReadEntry(entry, packed); r != kErrNone)
        return Fail(this, r);
    if (!Expand(&packed))
        return Fail(this, kErrDamaged);
    // What was just read is what the entry holds.
    SetChanged(false);
    return true;
}

bool CSpGradient::SpWrite()
{
    CCmFile* f = SpoolF();
    if (!f || !IsAllocated())
        return Fail(this, kErrStatus);
    const uint32_t entry = SpoolFRef().DataR();
    int32_t r = kErrNone;
    if (InResourceEnv(this)) {
        const std::unique_ptr<CMemBlock> packed = Compress();
        if (!packed)
            return Fail(this, kErrMemory);
        r = f->AllocateEntry(entry, uint32_t(packed->Size()));
        if (r == kErrNone)
            r = f->WriteEntry(entry, *packed);
    } else {
        r = f->AllocateEntry(entry, Size());
        if (r == kErrNone && Size() != 0)
            r = f->WriteEntry(entry, Get());
    }
    return r == kErrNone || Fail(this, r);
}

// The gradient keeps no preserved information: its entry must be as long as the procedure declares
// (0); the table takes its 513 entries without reading them yet.
bool CSpGradient::SpRestore()
{
    CCmFile* f = SpoolF();
    if (!f)
        return Fail(this, kErrStatus);
    uint32_t declared = 0;
    if (!Send_(kStPersistencySize, &declared))
        return false;
    if (f->EntrySize(SpoolFRef().PersR()) != declared)
        return Fail(this, kErrInvalidFormat);
    return CSpoolTableT<CImVector64>::Resize(kEntries, {.lazy = true});
}

std::unique_ptr<CMemBlock> CSpGradient::Compress()
{
    std::unique_ptr<CMemBlock> packed;
    if (PoolCreateOwned(packed, kSpGradientMaxPacked, CMemPool::Data()) != kErrNone || !packed->IsValid())
        return nullptr;
    const CStScannerT<CImVector64> scanner(this);
    const CImVector64* e = Entries_(scanner);
    if (!e)
        return nullptr;
    const size_t n = SpGradientPack_(e, reinterpret_cast<uint8_t*>(packed->Get()));
    if (!packed->Resize(n, true))
        return nullptr;
    return packed;
}

bool CSpGradient::Expand(const CMemBlock* block)
{
    if (!block || !block->IsValid() || block->Size() == 0)
        return Linearize();
    const CStScannerT<CImVector64> scanner(this, {.changed = true});
    CImVector64* e = Entries_(scanner);
    if (!e)
        return false;
    return SpGradientUnpack_(reinterpret_cast<const uint8_t*>(block->Get()), block->Size(), e) == kErrNone;
}
