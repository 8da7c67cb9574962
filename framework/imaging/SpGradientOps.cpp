#include "framework/imaging/SpGradient.h"

#include "framework/spool/Holder.h"
#include "framework/spool/StScanner.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

// Channel arithmetic runs on signed integers wide enough for every product, stored back as 16-bit
// values; products shifted right are arithmetic (toward minus infinity).

namespace {

constexpr uint32_t kLast = CSpGradient::kLastEntry;

// Truncation toward zero; values outside 32 bits are limited to them and NaN gives 0, so no amount
// makes the conversion undefined.
int32_t Ftol(float v)
{
    if (std::isnan(v))
        return 0;
    if (v >= 2147483648.0f)
        return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return int32_t(v);
}

uint32_t Saturate(int64_t v)
{
    return uint32_t(std::clamp<int64_t>(v, 0, 0xFFFF));
}

// Channel c of an entry: 0 alpha, 1 red, 2 green, 3 blue.
uint32_t ChannelOf(const CImVector64& v, int c)
{
    switch (c) {
    case 0:
        return v.A_();
    case 1:
        return v.R_();
    case 2:
        return v.G_();
    default:
        return v.B_();
    }
}

void SetChannel(CImVector64& v, int c, uint32_t value)
{
    switch (c) {
    case 0:
        v.SetA(value);
        break;
    case 1:
        v.SetR(value);
        break;
    case 2:
        v.SetG(value);
        break;
    default:
        v.SetB(value);
        break;
    }
}

// Entries from .. from + count - 1 of channel c get start + k * step, the step running from the value
// at from toward target over span entries, divided with truncation.
void Ramp(CImVector64* e, int c, uint32_t from, uint32_t span, int64_t target, uint32_t count)
{
    const int64_t start = ChannelOf(e[from], c);
    const int64_t step = (target - start) / int64_t(span);
    for (uint32_t k = 0; k < count; ++k)
        SetChannel(e[from + k], c, uint32_t(start + int64_t(k) * step));
}

// A stop at position p (lo <= p <= hi) of channels first..last: ramps toward the targets up to p and
// from there toward entry hi's own value, or the direct values at an end of the range.
void Stop(CImVector64* e, uint32_t lo, uint32_t hi, uint32_t p, int first, int last, const int64_t* ramp,
    const uint32_t* direct)
{
    for (int c = first; c <= last; ++c) {
        if (p > lo)
            Ramp(e, c, lo, p - lo, ramp[c], p - lo + 1);
        else
            SetChannel(e[lo], c, direct[c]);
        if (p < hi)
            Ramp(e, c, p, hi - p, ChannelOf(e[hi], c), hi - p);
        else
            SetChannel(e[hi], c, direct[c]);
    }
}

// The position snapped to the range's ends when within 5 of them; H - 5 is unsigned, so a high end
// below 5 never snaps. A position past the high end acts there.
uint32_t Snap(uint32_t p, uint32_t lo, uint32_t hi)
{
    if (p < lo + 5)
        p = lo;
    if (p > hi - 5)
        p = hi;
    return std::min(p, hi);
}

} // namespace

template<typename Edit> bool CSpGradient::Edit_(Edit edit)
{
    const CStScannerT<CImVector64> scanner(this, {.changed = true});
    CImVector64* e = Entries_(scanner);
    if (!e)
        return false;
    edit(e);
    return true;
}

template<typename Edit> bool CSpGradient::EditRange_(Edit edit)
{
    return Edit_([this, &edit](CImVector64* e) {
        uint32_t lo = 0;
        uint32_t hi = 0;
        if (Range_(lo, hi))
            edit(e, lo, hi);
    });
}

// Stops -------------------------------------------------------------------------------------------

bool CSpGradient::ApplyColor(const CImVector& color, uint32_t position, bool colorOnly)
{
    return EditRange_([&](CImVector64* e, uint32_t lo, uint32_t hi) {
        const uint32_t target[4] = {color.A_() << 8, color.R_() << 8, color.G_() << 8, color.B_() << 8};
        const int64_t ramp[4] = {target[0], target[1], target[2], target[3]};
        Stop(e, lo, hi, Snap(position, lo, hi), colorOnly ? 1 : 0, 3, ramp, target);
    });
}

bool CSpGradient::ApplyAlpha(uint32_t alpha, uint32_t position)
{
    return EditRange_([&](CImVector64* e, uint32_t lo, uint32_t hi) {
        // The ramps aim at the whole value times 256; a direct set keeps only its low byte.
        const int64_t ramp[1] = {int64_t(alpha) * 256};
        const uint32_t direct[1] = {(alpha & 0xFF) << 8};
        Stop(e, lo, hi, Snap(position, lo, hi), 0, 0, ramp, direct);
    });
}

// Whole-table ramps --------------------------------------------------------------------------------

bool CSpGradient::Linearize()
{
    return Edit_([](CImVector64* e) {
        for (uint32_t i = 0; i <= kLast; ++i)
            e[i].Set(0xFFFF, 127 * i, 127 * i, 127 * i);
    });
}

bool CSpGradient::LinearizeAlpha()
{
    return Edit_([](CImVector64* e) {
        for (uint32_t i = 0; i <= kLast; ++i)
            e[i].SetA(127 * i);
    });
}

bool CSpGradient::Clip()
{
    return Edit_([](CImVector64* e) {
        for (uint32_t i = 0; i < 32; ++i)
            e[i].SetA((e[i].A_() * i) >> 5);
    });
}

bool CSpGradient::CvtToCMYK()
{
    return Edit_([](CImVector64* e) {
        for (uint32_t i = 0; i <= kLast; ++i)
            e[i].CvtToCMYK();
    });
}

// Entries 1..256 run from black by one colour byte per entry; entries 257..512 run from 256 times
// the colour toward white by 255 minus each byte per entry, ending at the byte plus 65025. So every
// second entry, as a 256-colour table, maps grey 128 to the colour and grey 255 near white.
bool CSpGradient::Colorize(const CImVector& color)
{
    return Edit_([&color](CImVector64* e) {
        const uint32_t r = color.R_();
        const uint32_t g = color.G_();
        const uint32_t b = color.B_();
        e[0].Zero();
        for (uint32_t k = 1; k <= 256; ++k)
            e[k].Set(0xFFFF, (k - 1) * r, (k - 1) * g, (k - 1) * b);
        for (uint32_t j = 0; j < 256; ++j)
            e[257 + j].Set(0xFFFF, 256 * r + j * (255 - r), 256 * g + j * (255 - g), 256 * b + j * (255 - b));
    });
}

// Copies between gradients --------------------------------------------------------------------------

bool CSpGradient::CopyChannels(CSpGradient& source, uint32_t mask)
{
    const CStScannerT<CImVector64> target(this, {.changed = true});
    CImVector64* e = Entries_(target);
    if (!e)
        return false;
    const CStScannerT<CImVector64> from(&source);
    const CImVector64* s = source.Entries_(from);
    if (!s)
        return false;
    uint32_t lo = 0;
    uint32_t hi = 0;
    uint32_t sourceLo = 0;
    uint32_t sourceHi = 0;
    if (!Range_(lo, hi) || !source.Range_(sourceLo, sourceHi))
        return true;
    for (uint32_t i = std::max(lo, sourceLo); i <= std::min(hi, sourceHi); ++i)
        for (int c = 0; c < 4; ++c)
            if (mask & (1u << c))
                SetChannel(e[i], c, ChannelOf(s[i], c));
    return true;
}

bool CSpGradient::CopyScaled(CSpGradient& source, bool fadeEnds, uint32_t mask)
{
    const CHolder target(this, true);
    const CHolder from(&source);
    if (!target.IsHeld() || !from.IsHeld() || Size() < kTableBytes || source.Size() < kTableBytes)
        return false;
    uint32_t lo = 0;
    uint32_t hi = 0;
    uint32_t sourceLo = 0;
    uint32_t sourceHi = 0;
    if (!Range_(lo, hi) || !source.Range_(sourceLo, sourceHi) || lo >= hi || sourceLo >= sourceHi)
        return true;
    // A copy, so that a gradient can be resampled from itself.
    std::array<CImVector64, kEntries> s;
    std::copy(source.Entries(), source.Entries() + kEntries, s.begin());
    CImVector64* e = Entries();
    const float scale = float(int32_t(sourceHi - sourceLo) * 65535);
    for (uint32_t i = lo; i <= hi; ++i) {
        const float u = float(int32_t(i - lo)) / float(int32_t(hi - lo));
        const int32_t pos = Ftol(u * scale);
        const uint32_t j = sourceLo + uint32_t(pos >> 16);
        const int64_t f = pos & 0xFFFF;
        int64_t w = 65536;
        if (fadeEnds && u < 0.1f)
            w = Ftol(u * 655350.0f);
        else if (fadeEnds && u > 0.9f)
            w = Ftol((1.0f - u) * 655350.0f);
        for (int c = 0; c < 4; ++c) {
            if (!(mask & (1u << c)))
                continue;
            const int64_t a = ChannelOf(s[j], c);
            const int64_t value = a + ((int64_t(ChannelOf(s[std::min(j + 1, kLast)], c)) - a) * f >> 16);
            const int64_t old = ChannelOf(e[i], c);
            SetChannel(e[i], c, uint32_t(w == 65536 ? value : old + ((value - old) * w >> 16)));
        }
    }
    return true;
}

// Widget operations ---------------------------------------------------------------------------------

bool CSpGradient::WidgetOp(EWidgetOp op, float amount)
{
    return EditRange_([op, amount](CImVector64* e, uint32_t lo, uint32_t hi) {
        if (lo >= hi)
            return;
        // The blurs, the rotation and the reversal reach the table's ends from within 3 of them.
        if (op == kBlur || op == kRotate || op == kFlip || op == kBlurWrap) {
            if (lo < 3)
                lo = 0;
            if (hi > kLast - 3)
                hi = kLast;
        }
        switch (op) {
        case kHueRotate:
            HueRotate_(e, lo, hi, amount);
            break;
        case kBrighten:
            Brighten_(e, lo, hi, amount);
            break;
        case kSaturate:
            Saturate_(e, lo, hi, amount);
            break;
        case kBlur:
            Blur_(e, lo, hi, amount, false);
            break;
        case kContrast:
            Contrast_(e, lo, hi, amount);
            break;
        case kSqueeze:
            Squeeze_(e, lo, hi, amount);
            break;
        case kRotate:
            Rotate_(e, lo, hi, amount);
            break;
        case kRepeat:
            Repeat_(e, lo, hi, amount);
            break;
        case kFlip:
            Reverse_(e, lo, hi);
            break;
        case kBlurWrap:
            Blur_(e, lo, hi, amount, lo == 0 && hi == kLast);
            break;
        }
    });
}

void CSpGradient::HueRotate_(CImVector64* e, uint32_t lo, uint32_t hi, float amount)
{
    int32_t h = Ftol(amount * 768.0f) % 768;
    if (h < 0)
        h += 768;
    const int32_t sector = h >> 8;
    const int32_t f = h & 255;
    const int32_t m = std::min(f, 256 - f);
    const int32_t u = 256 - f + m;
    const int32_t v = f + m;
    const int32_t w = 256 - u - v;
    const int32_t coefficients[3][3] = {{u, v, w}, {w, u, v}, {v, w, u}};
    const int64_t p = coefficients[sector][0];
    const int64_t q = coefficients[sector][1];
    const int64_t r = coefficients[sector][2];
    for (uint32_t i = lo; i <= hi; ++i) {
        const int64_t red = e[i].R_();
        const int64_t green = e[i].G_();
        const int64_t blue = e[i].B_();
        e[i].SetRGB(Saturate((p * red + q * green + r * blue) >> 8),
            Saturate((r * red + p * green + q * blue) >> 8), Saturate((q * red + r * green + p * blue) >> 8));
    }
}

void CSpGradient::Brighten_(CImVector64* e, uint32_t lo, uint32_t hi, float amount)
{
    const int64_t d = Ftol(amount * 65536.0f);
    for (uint32_t i = lo; i <= hi; ++i)
        e[i].SetRGB(Saturate(e[i].R_() + d), Saturate(e[i].G_() + d), Saturate(e[i].B_() + d));
}

void CSpGradient::Saturate_(CImVector64* e, uint32_t lo, uint32_t hi, float amount)
{
    const int64_t k = Ftol(amount * 256.0f);
    for (uint32_t i = lo; i <= hi; ++i) {
        const int64_t grey = (int64_t(e[i].R_() + e[i].G_() + e[i].B_()) * 21845) >> 16;
        for (int c = 1; c < 4; ++c)
            SetChannel(e[i], c, Saturate(grey + ((ChannelOf(e[i], c) - grey) * k >> 8)));
    }
}

void CSpGradient::Contrast_(CImVector64* e, uint32_t lo, uint32_t hi, float amount)
{
    const int64_t k = Ftol(amount * 256.0f);
    const int64_t count = int64_t(hi - lo) + 1;
    for (int c = 1; c < 4; ++c) {
        int64_t sum = 0;
        for (uint32_t i = lo; i <= hi; ++i)
            sum += ChannelOf(e[i], c);
        const int64_t mean = sum / count;
        for (uint32_t i = lo; i <= hi; ++i)
            SetChannel(e[i], c, Saturate(mean + ((ChannelOf(e[i], c) - mean) * k >> 8)));
    }
}

// Passes of weights 1, 2, 1 over chains of every t-th entry, t running from the radius down to 1 by
// halving (rounded up). Red, green and blue only.
void CSpGradient::Blur_(CImVector64* e, uint32_t lo, uint32_t hi, float amount, bool wrap)
{
    const int64_t n = int64_t(hi - lo) + 1;
    const int64_t radius = std::min<int64_t>(Ftol(amount * 64.0f), n - 1);
    if (radius <= 0)
        return;
    CImVector64* line = e + lo;
    for (int64_t t = radius;; t = (t + 1) >> 1) {
        const CImVector64 first = line[0];
        const CImVector64 last = line[n - 1];
        for (int64_t k = 0; k < t; ++k) {
            CImVector64 previous = wrap ? line[k - t + n] : first;
            const CImVector64 after = wrap ? line[k] : last;
            for (int64_t i = k; i < n; i += t) {
                const CImVector64 own = line[i];
                const CImVector64 next = i + t < n ? line[i + t] : after;
                const int64_t rounding = i == k ? 0 : 2;
                for (int c = 1; c < 4; ++c)
                    SetChannel(line[i], c,
                        uint32_t(
                            (ChannelOf(previous, c) + 2 * ChannelOf(own, c) + ChannelOf(next, c) + rounding)
                            >> 2));
                previous = own;
            }
        }
        if (t == 1)
            break;
    }
}

void CSpGradient::Squeeze_(CImVector64* e, uint32_t lo, uint32_t hi, float amount)
{
    if (amount == 0.0f)
        return;
    const int64_t n = int64_t(hi - lo);
    const int32_t scaled = Ftol(amount * 256.0f);
    const int64_t k = std::min<int64_t>(scaled < 0 ? -int64_t(scaled) : scaled, 256);
    const int64_t g = 65536 / n;
    if (amount > 0.0f)
        Reverse_(e, lo, hi);
    for (int64_t i = 0; i < n; ++i) {
        const int64_t t = std::min<int64_t>(256 * i + ((256 * i - ((i * i * g) >> 8)) * k >> 8), 0x1FFFF);
        // The second entry of the pair may lie past the range (never past the table).
        const uint32_t a = std::min(lo + uint32_t(t >> 8), kLast);
        const uint32_t b = std::min(a + 1, kLast);
        const int64_t frac = t & 255;
        for (int c = 0; c < 4; ++c) {
            const int64_t from = ChannelOf(e[a], c);
            SetChannel(e[lo + i], c, uint32_t(from + ((int64_t(ChannelOf(e[b], c)) - from) * frac >> 8)));
        }
    }
    if (amount > 0.0f)
        Reverse_(e, lo, hi);
}

void CSpGradient::Rotate_(CImVector64* e, uint32_t lo, uint32_t hi, float amount)
{
    const int32_t n = int32_t(hi - lo) + 1;
    int32_t s = Ftol(float(n) * amount) % n;
    if (s < 0)
        s += n;
    if (s != 0)
        std::rotate(e + lo, e + lo + s, e + hi + 1);
}

// Amounts below 0 act as 0: a repetition count below 1 would index before the copy.
void CSpGradient::Repeat_(CImVector64* e, uint32_t lo, uint32_t hi, float amount)
{
    const int64_t count = 1 - int64_t(Ftol(std::max(amount, 0.0f) * -9.0f));
    if (count == 1)
        return;
    const int64_t n = int64_t(hi - lo);
    std::array<CImVector64, kEntries> copy;
    std::copy(e + lo, e + hi + 1, copy.begin());
    for (int64_t i = 0; i < n; ++i) {
        const int64_t j = (i * count) % n;
        for (int c = 0; c < 4; ++c) {
            const int64_t from = ChannelOf(copy[j], c);
            SetChannel(
                e[lo + i], c, uint32_t(from + ((int64_t(ChannelOf(copy[j + 1], c)) - from) * 2048 >> 16)));
        }
    }
}

void CSpGradient::Reverse_(CImVector64* e, uint32_t lo, uint32_t hi)
{
    std::reverse(e + lo, e + hi + 1);
}
