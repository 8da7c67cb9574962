/*
 * Turns the 513-entry ramp into narrower pixel tables and into pictures. The queries, conversions
 * and renderings all go through Read_, which holds the table for the length of one callback;
 * Render_ adds a hold on the image inside that one. Resample makes the two finer tables by
 * interpolating between entries, while the renderings pick the nearest lower entry through
 * EntryAt. Flip takes its own hold instead, because it changes the table in place.
 */
#include "framework/imaging/SpGradient.h"

#include "framework/foundation/ByteFlip.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/GradCreation.h"
#include "framework/imaging/GradParms.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/Image.h"
#include "framework/spool/Holder.h"
#include "framework/spool/StScanner.h"

#include <algorithm>
#include <cstring>

CSpGradient::CSpGradient(const CGradCreation& creation)
    : CSpoolTableT<CImVector64>(creation)
{
}

CSpGradient::CSpGradient(const CGradCreation& creation, const CGradParms& parms)
    : CSpoolTableT<CImVector64>(creation, parms)
{
}

CImVector64* CSpGradient::Entries_(const CStScannerT<CImVector64>& scanner) const
{
    // A shorter table or another entry size gives null, so callers may index 0..512 without a
    // check. The pointer must not be used after the scanner is gone.
    if (!scanner.IsValid() || scanner.BytesPerUnit() != sizeof(CImVector64)
        || scanner.TotalUnits() < kEntries)
        return nullptr;
    return scanner.AtAbs(0);
}

bool CSpGradient::Range_(uint32_t& lo, uint32_t& hi) const
{
    // Both ends are clamped before they are compared: 500..900 becomes 500..512, and a range
    // wholly past the table becomes the single entry 512.
    lo = std::min(m_lo, kLastEntry);
    hi = std::min(m_hi, kLastEntry);
    return lo <= hi;
}

template<typename Read> bool CSpGradient::Read_(Read read)
{
    const CStScannerT<CImVector64> scanner(this);
    const CImVector64* e = Entries_(scanner);
    return e && read(e);
}

template<typename Draw> bool CSpGradient::Render_(CImage* image, Draw draw)
{
    return image && Read_([image, &draw](const CImVector64* e) {
        // Marked as changed because draw writes pixels. The gradient is already held here, so a
        // failed image hold returns before anything is drawn.
        const CImNavigator nav(image, {.changed = true});
        if (!nav.IsValid())
            return false;
        // An empty area still counts as success; skipping it keeps EntryAt from dividing by zero
        // and RowStrip from touching a missing row 0.
        if (nav.TotalX() != 0 && nav.TotalRows() != 0)
            draw(e, nav);
        return true;
    });
}

bool CSpGradient::IsGrayscale()
{
    return Read_([](const CImVector64* e) {
        return std::all_of(e, e + kEntries,
            [](const CImVector64& v) { return v.A_() == 0xFFFF && v.R_() == v.G_() && v.G_() == v.B_(); });
    });
}

bool CSpGradient::HasTransparency()
{
    // Coarser than the test in IsGrayscale: alpha 0xFF00 is not transparent here, yet it fails the
    // exact 0xFFFF asked there. False can also mean that the hold failed.
    return Read_([](const CImVector64* e) {
        return std::any_of(e, e + kEntries, [](const CImVector64& v) { return (v.A_() >> 8) != 0xFF; });
    });
}

// Conversions ----------------------------------------------------------------------------------------

bool CSpGradient::CvtTo256x32(CImVector* out)
{
    return out && Read_([out](const CImVector64* e) {
        for (uint32_t k = 0; k < 256; ++k)
            out[k] = CImVector(e[2 * k]);
        return true;
    });
}

namespace {

// How one channel is narrowed while resampling: the pre-scale of every entry (v - (v >> shift)), the
// remainder carried to the next sample, and the largest value kept.
struct SNarrowing {
    // Brings full scale down to exactly the clamp, so white leaves no remainder: 65535 - 255 =
    // 0xFF00 with shift 8, 65535 - 2047 = 0xF800 with shift 5.
    uint32_t preShift;
    uint32_t remainderMask;
    uint32_t clamp;
};

// samples pixels per interval between neighbouring entries (a power of two, 1 << log2Samples), each
// channel's error carried on through the whole table (one-dimensional error diffusion).
void Resample(
    const CImVector64* e, CImVector* out, uint32_t log2Samples, const SNarrowing& colour, uint32_t outputMask)
{
    const uint32_t samples = 1u << log2Samples;
    // Alpha is not pre-scaled (its shift is unused).
    const SNarrowing alpha {0, 0xFF, 0xFFFF};
    const SNarrowing* narrowing[4] = {&alpha, &colour, &colour, &colour};
    auto channels = [](const CImVector64& v, int32_t* c) {
        c[0] = int32_t(v.A_());
        c[1] = int32_t(v.R_());
        c[2] = int32_t(v.G_());
        c[3] = int32_t(v.B_());
    };
    auto prescale = [&narrowing](int32_t* c) {
        for (int ch = 1; ch < 4; ++ch)
            c[ch] -= c[ch] >> narrowing[ch]->preShift;
    };
    uint32_t remainder[4] = {};
    int32_t from[4];
    int32_t to[4];
    channels(e[0], from);
    prescale(from);
    for (uint32_t i = 0; i < CSpGradient::kLastEntry; ++i) {
        channels(e[i + 1], to);
        prescale(to);
        for (uint32_t k = 0; k < samples; ++k) {
            uint32_t bytes[4];
            for (int ch = 0; ch < 4; ++ch) {
                // The interpolated value times samples, at most 128 * 65535, which fits 32 bits.
                // With 8 samples from 0 to 800 and no remainder yet, k = 3 gives 2400 >> 3 = 300,
                // so byte 1 and remainder 44; k = 4 then gives 400 + 44 = 444, so byte 1 and
                // remainder 188.
                const int32_t value = int32_t(samples) * from[ch] + int32_t(k) * (to[ch] - from[ch]);
                const uint32_t x = uint32_t(value >> log2Samples) + remainder[ch];
                remainder[ch] = x & narrowing[ch]->remainderMask;
                // Without the limit, alpha 65535 plus a remainder could pass 0xFFFF and give 256,
                // which does not fit its byte.
                bytes[ch] = std::min(x, narrowing[ch]->clamp) >> 8;
            }
            *out++ = CImVector((bytes[0] << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3]) & outputMask);
        }
        std::copy(to, to + 4, from);
    }
}

} // namespace

bool CSpGradient::CvtTo4096x32(CImVector* out, uint32_t)
{
    return out && Read_([out](const CImVector64* e) {
        Resample(e, out, 3, SNarrowing {8, 0xFF, 0xFF00}, 0xFFFFFFFF);
        return true;
    });
}

bool CSpGradient::CvtTo65536x32(CImVector* out, uint32_t bits)
{
    return out && Read_([out, bits](const CImVector64* e) {
        // The colour bits cleared by the output mask are the ones carried on: 0xF8 drops the low 3
        // bits of a byte, and 0x7FF keeps them, with the 8 bits below, for the next sample.
        if (bits == 32)
            Resample(e, out, 7, SNarrowing {8, 0xFF, 0xFF00}, 0xFFFFFFFF);
        else if (bits == 16)
            Resample(e, out, 7, SNarrowing {5, 0x7FF, 0xF800}, 0xFFF8F8F8);
        else
            Resample(e, out, 7, SNarrowing {4, 0xFFF, 0xF000}, 0xFFF0F0F0);
        return true;
    });
}

int32_t CSpGradient::Flip()
{
    const CHolder holder(this, true);
    if (!holder.IsHeld() || Size() % 4 != 0)
        return kErrMemory;
    // Each entry is two words that are swapped separately and keep their places, so a second call
    // restores the table.
    auto* words = reinterpret_cast<uint32_t*>(Get());
    for (uint32_t i = 0; i < Size() / 4; ++i)
        PelixByteFlip_X(words[i]);
    return kErrNone;
}

// Rendering into images ------------------------------------------------------------------------------

namespace {

// The entry shown at x of width pixels (or row y of height).
uint32_t EntryAt(uint32_t x, uint32_t width)
{
    // Width 4 shows entries 0, 128, 256 and 384; since x is below width, entry 512 is never
    // reached. The product needs 64 bits once x reaches 8,388,608.
    return uint32_t(uint64_t(CSpGradient::kLastEntry) * x / width);
}

// Copies the first width pixels of row from into row to.
void CopyRow(const CImNavigator& nav, uint32_t from, uint32_t to)
{
    // The two rows must differ, as memcpy does not allow overlapping memory.
    std::memcpy(nav.Row(to), nav.Row(from), size_t(nav.TotalX()) * sizeof(CImVector));
}

// Fills row 0 of the navigator's area by pixel(x) and copies it to every further row.
template<typename Pixel> void RowStrip(const CImNavigator& nav, Pixel pixel)
{
    CImVector* row = nav.Row(0);
    for (uint32_t x = 0; x < nav.TotalX(); ++x)
        row[x] = pixel(x);
    for (uint32_t y = 1; y < nav.TotalRows(); ++y)
        CopyRow(nav, 0, y);
}

} // namespace

bool CSpGradient::ComputeImage(CImage* image)
{
    return Render_(image, [](const CImVector64* e, const CImNavigator& nav) {
        const uint32_t width = nav.TotalX();
        RowStrip(nav, [e, width](uint32_t x) { return CImVector(e[EntryAt(x, width)]); });
    });
}

bool CSpGradient::ComputeImageV(CImage* image)
{
    return Render_(image, [](const CImVector64* e, const CImNavigator& nav) {
        const uint32_t height = nav.TotalRows();
        for (uint32_t y = 0; y < height; ++y) {
            const CImVector v(e[EntryAt(y, height)]);
            std::fill(nav.Row(y), nav.Row(y) + nav.TotalX(), v);
        }
    });
}

bool CSpGradient::ComputeImageAlpha(CImage* image)
{
    return Render_(image, [](const CImVector64* e, const CImNavigator& nav) {
        const uint32_t width = nav.TotalX();
        RowStrip(nav, [e, width](uint32_t x) {
            // Opacity turned into transparency: an alpha of 0x4000 has high byte 64 and shows as
            // grey 191.
            const uint32_t t = 255 - (e[EntryAt(x, width)].A_() >> 8);
            return CImVector(CImVector::MakeRGB(uint8_t(t), uint8_t(t), uint8_t(t)));
        });
    });
}

bool CSpGradient::ComputeImageWithAlpha(CImage* image, uint32_t check)
{
    return Render_(image, [check](const CImVector64* e, const CImNavigator& nav) {
        // Both the column and the row arithmetic divide by the square size.
        const uint32_t c = std::max(check, 1u);
        const uint32_t width = nav.TotalX();
        const uint32_t height = nav.TotalRows();
        // Row 0 starts with a black square, row c with a white one; every other row copies one of them.
        auto checkRow = [&](uint32_t y, bool blackFirst) {
            CImVector* row = nav.Row(y);
            for (uint32_t x = 0; x < width; ++x) {
                const bool black = ((x / c) % 2 == 0) == blackFirst;
                CImVector p(black ? CImVector::MakeRGB(0, 0, 0) : CImVector::MakeRGB(255, 255, 255));
                const CImVector g(e[EntryAt(x, width)]);
                p.Blend255RGB(g.A_(), g.Get());
                row[x] = p;
            }
        };
        checkRow(0, true);
        // When the squares are at least as high as the area, every row lies in the first band and
        // row 0 is the only source needed.
        if (c < height)
            checkRow(c, false);
        // Row c is already drawn and serves the odd bands. With c = 8, rows 1..7 and 16..23 copy
        // row 0, and rows 9..15 copy row 8.
        for (uint32_t y = 1; y < height; ++y)
            if (y != c)
                CopyRow(nav, (y / c) % 2 == 0 ? 0 : c, y);
    });
}
