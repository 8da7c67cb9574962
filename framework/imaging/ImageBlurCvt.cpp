/*
 * Converts runs of pixels between 8-bit channels and the 16-bit channels that the blur smooths,
 * with a widening and a narrowing function for each kind of pass. The stride applies to the 8-bit
 * side, while the wide side stays packed. The premultiplying and dividing functions serve one pass
 * together, or stand at the two ends of a rows-then-columns blur with the plain pair between.
 */
#include "framework/imaging/ImVector64.h"
#include "framework/imaging/Image.h"

#include <cstddef>
#include <cstdint>

namespace {

uint32_t Wide_(uint32_t c)
{
    // 255 becomes 65535, and a shift right by 8 gives c back exactly.
    return c * 257;
}

} // namespace

void CImage::BlurCvt32to64S(const CImVector* src, CImVector64* dst, uint32_t count, uint32_t stride)
{
    for (uint32_t i = 0; i < count; ++i) {
        const CImVector p = src[size_t(i) * stride];
        const uint32_t a = p.A_();
        // A product is at most 255 * 255 = 65025, so it fits 16 bits unscaled.
        dst[i].Set(Wide_(a), p.R_() * a, p.G_() * a, p.B_() * a);
    }
}

void CImage::BlurCvt64Sto32(const CImVector64* src, CImVector* dst, uint32_t count, uint32_t stride)
{
    for (uint32_t i = 0; i < count; ++i) {
        const CImVector64& p = src[i];
        CImVector& d = dst[size_t(i) * stride];
        // The test below also keeps zero out of the division.
        const uint32_t a = p.A_();
        // Below 1/256 coverage the colour is lost in rounding: the pixel becomes transparent black.
        if (a < 256) {
            d = 0u;
            continue;
        }
        // 2^31 / A in 9.23 fixed point. A colour above its coverage is held at 255 rather than wrapped
        // to a dark value.
        const uint64_t inverse = 0x80000000u / a;
        auto channel = [inverse](uint32_t c) {
            // The product can pass 32 bits. Alpha 128 with red 200 arrives as 32896 and 25600; the
            // inverse is 65280 and the result 200.
            const uint64_t v = (inverse * c + 0x700000) >> 23;
            return uint8_t(v > 255 ? 255 : v);
        };
        d.Set(uint8_t(a >> 8), channel(p.R_()), channel(p.G_()), channel(p.B_()));
    }
}

void CImage::BlurCvt32to64(const CImVector* src, CImVector64* dst, uint32_t count, uint32_t stride)
{
    for (uint32_t i = 0; i < count; ++i)
        dst[i].Set(src[size_t(i) * stride]);
}

void CImage::BlurCvt64to32(const CImVector64* src, CImVector* dst, uint32_t count, uint32_t stride)
{
    for (uint32_t i = 0; i < count; ++i)
        dst[size_t(i) * stride] = CImVector(src[i]);
}

void CImage::BlurCvt32to64RGB(const CImVector* src, CImVector64* dst, uint32_t count, uint32_t stride)
{
    for (uint32_t i = 0; i < count; ++i) {
        const CImVector p = src[size_t(i) * stride];
        dst[i].Set(0, Wide_(p.R_()), Wide_(p.G_()), Wide_(p.B_()));
    }
}

void CImage::BlurCvt64to32RGB(const CImVector64* src, CImVector* dst, uint32_t count, uint32_t stride)
{
    // The wide alpha is just the widener's 0, so a whole-pixel assignment would lose the picture's
    // own alpha.
    for (uint32_t i = 0; i < count; ++i)
        dst[size_t(i) * stride].SetRGB(CImVector(src[i]).Get());
}

void CImage::BlurCvt32to64A(const CImVector* src, CImVector64* dst, uint32_t count, uint32_t stride)
{
    for (uint32_t i = 0; i < count; ++i)
        dst[i].Set(Wide_(src[size_t(i) * stride].A_()), 0, 0, 0);
}

void CImage::BlurCvt64to32A(const CImVector64* src, CImVector* dst, uint32_t count, uint32_t stride)
{
    for (uint32_t i = 0; i < count; ++i)
        dst[size_t(i) * stride].SetA(uint8_t(src[i].A_() >> 8));
}
