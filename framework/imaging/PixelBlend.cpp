#include "framework/imaging/PixelBlend.h"

#include "framework/imaging/ImVector.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Channels are handled as signed 64-bit values, so that differences times weights keep their sign
// and >> rounds toward minus infinity.
int64_t Ch(uint32_t p, int shift)
{
    return (p >> shift) & 0xFF;
}

int64_t Clamp(int64_t x)
{
    return std::clamp<int64_t>(x, 0, 255);
}

uint32_t Pack(uint32_t alphaWord, int64_t r, int64_t g, int64_t b)
{
    return (alphaWord & 0xFF000000) | uint32_t(r & 0xFF) << 16 | uint32_t(g & 0xFF) << 8 | uint32_t(b & 0xFF);
}

// d + ((m - d) * w >> 8): m laid over d with weight w; always between d and m.
int64_t Mix(int64_t m, int64_t d, int64_t w)
{
    return d + (((m - d) * w) >> 8);
}

// f(s, d) on red, green and blue; the result keeps d's alpha.
template<typename F> uint32_t PerChannel(uint32_t s, uint32_t d, F f)
{
    return Pack(d, f(Ch(s, 16), Ch(d, 16)), f(Ch(s, 8), Ch(d, 8)), f(Ch(s, 0), Ch(d, 0)));
}

// s's colour mapped channel by channel through f, its alpha kept.
template<typename F> uint32_t MapColour(uint32_t s, F f)
{
    return Pack(s, f(Ch(s, 16)), f(Ch(s, 8)), f(Ch(s, 0)));
}

// The colour of m laid over d with weight w (0..256) in each channel; the result keeps d's alpha.
uint32_t MixBy(uint32_t m, uint32_t d, int64_t w)
{
    return PerChannel(m, d, [w](int64_t mc, int64_t dc) { return Mix(mc, dc, w); });
}

// The weighted form of a mix mode: the full-strength result m laid over d by the source alpha.
uint32_t MixOver(uint32_t m, uint32_t s, uint32_t d)
{
    return MixBy(m, d, Ch(s, 24));
}

// Source faded toward black, white or middle gray by its own alpha: the neutral colour of a mode.
uint32_t FadeToBlack(uint32_t s)
{
    return PixMult(s, AlphaByte(s));
}
uint32_t FadeToWhite(uint32_t s)
{
    return PixScreen(s, AlphaByte(s));
}
uint32_t FadeToGray(uint32_t s)
{
    return PixFade(s, AlphaByte(s));
}

using Mode = uint32_t (*)(uint32_t, uint32_t);

// The plain form: nothing at a = 0, atFull at a = 255, the weighted form between.
uint32_t Plain(uint32_t s, uint32_t d, Mode atFull, Mode weighted)
{
    const uint32_t a = s >> 24;
    if (a == 0)
        return d;
    return a == 255 ? atFull(s, d) : weighted(s, d);
}

// The channels under mask as one packed value: (((s - d) * w) >> 8 as unsigned 32 bits) + d, masked.
// For 0x00FF00FF (or one channel) this is exactly d + ((s - d) * w >> 8) in each channel: the
// fraction the shift leaves below a channel never carries into it, and no channel borrows.
uint32_t PackedPair(uint32_t s, uint32_t d, uint32_t w, uint32_t mask)
{
    return ((((s & mask) - (d & mask)) * w >> 8) + (d & mask)) & mask;
}

// Red, green and blue of p over q with weight w; red and blue as one packed pair under mask.
uint32_t PackedRGB(uint32_t p, uint32_t q, uint32_t w, uint32_t mask)
{
    return PackedPair(p, q, w, mask) | PackedPair(p, q, w, 0x0000FF00);
}

// The channels named in the mask (as MaskCopy's) blended by the source alpha, the way a word-wide add
// does it: blue per channel, green and red on the whole destination word, so they take its lower
// channels' carry.
uint32_t MaskBlend(uint32_t s, uint32_t d, uint32_t channels)
{
    const int64_t a = Ch(s, 24);
    const int64_t word = d;
    int64_t r = Ch(d, 16), g = Ch(d, 8), b = Ch(d, 0);
    if (channels & 0x000000FF)
        b = Mix(Ch(s, 0), b, a);
    if (channels & 0x0000FF00)
        g = (word + (Ch(s, 8) - Ch(d, 8)) * a) >> 8;
    if (channels & 0x00FF0000)
        r = (word + (Ch(s, 16) - Ch(d, 16)) * a * 256) >> 16;
    return Pack(d, r, g, b);
}

// The named channels of s copied into d.
uint32_t MaskCopy(uint32_t s, uint32_t d, uint32_t channels)
{
    return (d & ~channels) | (s & channels);
}

int64_t Luma4(uint32_t p)
{
    return Ch(p, 16) + 2 * Ch(p, 8) + Ch(p, 0);
}

} // namespace

uint32_t AlphaByte(uint32_t p)
{
    return p >> 24;
}
uint32_t RedByte(uint32_t p)
{
    return (p >> 16) & 0xFF;
}
uint32_t GreenByte(uint32_t p)
{
    return (p >> 8) & 0xFF;
}
uint32_t BlueByte(uint32_t p)
{
    return p & 0xFF;
}
uint32_t Byte0(uint32_t p)
{
    return AlphaByte(p);
}
uint32_t Byte1(uint32_t p)
{
    return RedByte(p);
}
uint32_t Byte2(uint32_t p)
{
    return GreenByte(p);
}
uint32_t Byte3(uint32_t p)
{
    return BlueByte(p);
}
uint32_t MakeRGB(uint32_t r, uint32_t g, uint32_t b)
{
    return r << 16 | g << 8 | b;
}

uint32_t PixInv_(uint32_t p)
{
    return ~p;
}
uint32_t PixInv(uint32_t p)
{
    return p ^ 0x00FFFFFF;
}
uint32_t PixMult_(uint32_t p, uint32_t k)
{
    return PixMult(p, k) & 0x00FFFFFF;
}
uint32_t PixMult(uint32_t p, uint32_t k)
{
    return MapColour(p, [k](int64_t c) { return (c * k) >> 8; });
}
uint32_t PixScreen_(uint32_t p, uint32_t k)
{
    return PixScreen(p, k) | 0xFF000000;
}
uint32_t PixScreen(uint32_t p, uint32_t k)
{
    return MapColour(p, [k](int64_t c) { return 255 - (((255 - c) * k) >> 8); });
}
uint32_t PixFade_(uint32_t p, uint32_t k)
{
    return PixFade(p, k) & 0x00FFFFFF;
}
uint32_t PixFade(uint32_t p, uint32_t k)
{
    const int64_t w = k;
    return MapColour(p, [w](int64_t c) { return (c * w + (255 - w) * 128) >> 8; });
}

uint32_t AlphaMult(uint32_t p, uint32_t q)
{
    return ((AlphaByte(p) + 1) * AlphaByte(q)) >> 8 << 24;
}

uint32_t PixelBlend(uint32_t p, uint32_t q, uint32_t w, uint32_t mask)
{
    return 0xFF000000 | PackedRGB(p, q, w, mask);
}

uint32_t AlphaBlend(uint32_t p, uint32_t q, uint32_t w, uint32_t mask)
{
    return PackedPair(p, q, w, mask) | PackedPair(p >> 8, q >> 8, w, mask) << 8;
}

uint32_t ExtrMask(uint32_t first, uint32_t second)
{
    const CImVector a(first), b(second);
    CImVector colour;
    colour.Compose(&a, &b);
    const int32_t t = int32_t(b.R_()) - int32_t(a.R_());
    colour.SetA(uint8_t(t > 0 ? 255 - t : 255));
    return colour.Get();
}

uint32_t IconFade(uint32_t pix, uint32_t back, uint32_t amount)
{
    const int64_t e = int64_t(AlphaByte(pix)) + amount - 256;
    if (e < 0 || e > 255)
        return back;
    const uint32_t m = (uint32_t(e) << 24) | (PixMult(pix, amount) & 0x00FFFFFF);
    if (e == 255)
        return m;
    return MixBy(m, back, e);
}

uint32_t IconColorize(uint32_t p, const uint32_t* table)
{
    const uint32_t a = AlphaByte(p);
    if (a == 255)
        return table[BlueByte(p)];
    if (a < 240)
        return p;
    const int64_t w = 4096 - 16 * int64_t(a);
    return 0xFF000000 | MixBy(table[BlueByte(p)], p, w);
}

uint32_t IVBlendFS(uint32_t s, uint32_t d)
{
    return (d & 0xFF000000) | (s & 0x00FFFFFF);
}
uint32_t IVBlend_(uint32_t s, uint32_t d, uint32_t mask)
{
    return (d & 0xFF000000) | PackedRGB(s, d, s >> 24, mask);
}
uint32_t IVBlend(uint32_t s, uint32_t d)
{
    return Plain(s, d, IVBlendFS, [](uint32_t s, uint32_t d) { return IVBlend_(s, d, kRedBlueMask); });
}

uint32_t IVMultiplyFS(uint32_t s, uint32_t d)
{
    return PerChannel(s, d, [](int64_t s, int64_t d) { return (s * d) >> 8; });
}
uint32_t IVMultiply_(uint32_t s, uint32_t d)
{
    return IVMultiplyFS(FadeToWhite(s), d);
}
uint32_t IVMultiply(uint32_t s, uint32_t d)
{
    return Plain(s, d, IVMultiplyFS, IVMultiply_);
}

uint32_t IVScreenFS(uint32_t s, uint32_t d)
{
    return PerChannel(s, d, [](int64_t s, int64_t d) { return 255 - (((255 - s) * (255 - d)) >> 8); });
}
uint32_t IVScreen_(uint32_t s, uint32_t d)
{
    return IVScreenFS(FadeToBlack(s), d);
}
uint32_t IVScreen(uint32_t s, uint32_t d)
{
    return Plain(s, d, IVScreenFS, IVScreen_);
}

uint32_t IVAddFS(uint32_t s, uint32_t d)
{
    return PerChannel(s, d, [](int64_t s, int64_t d) { return std::min<int64_t>(s + d, 255); });
}
uint32_t IVAdd_(uint32_t s, uint32_t d)
{
    return IVAddFS(FadeToBlack(s), d);
}
uint32_t IVAdd(uint32_t s, uint32_t d)
{
    return Plain(s, d, IVAddFS, IVAdd_);
}

uint32_t IVSubFS(uint32_t s, uint32_t d)
{
    return PerChannel(s, d, [](int64_t s, int64_t d) { return std::max<int64_t>(d - s, 0); });
}
uint32_t IVSub_(uint32_t s, uint32_t d)
{
    return IVSubFS(FadeToBlack(s), d);
}
uint32_t IVSub(uint32_t s, uint32_t d)
{
    return Plain(s, d, IVSubFS, IVSub_);
}

uint32_t IVAddNormFS(uint32_t s, uint32_t d)
{
    return PerChannel(s, d, [](int64_t s, int64_t d) { return Clamp(s + d - 127); });
}
uint32_t IVAddNorm_(uint32_t s, uint32_t d)
{
    return IVAddNormFS(FadeToGray(s), d);
}
uint32_t IVAddNorm(uint32_t s, uint32_t d)
{
    return Plain(s, d, IVAddNormFS, IVAddNorm_);
}

uint32_t IVSubNormFS(uint32_t s, uint32_t d)
{
    return PerChannel(s, d, [](int64_t s, int64_t d) { return Clamp(d - s + 127); });
}
uint32_t IVSubNorm_(uint32_t s, uint32_t d)
{
    return IVSubNormFS(FadeToGray(s), d);
}
uint32_t IVSubNorm(uint32_t s, uint32_t d)
{
    return Plain(s, d, IVSubNormFS, IVSubNorm_);
}

uint32_t IVLightenFS(uint32_t s, uint32_t d)
{
    return PerChannel(s, d, [](int64_t s, int64_t d) { return std::max(s, d); });
}
uint32_t IVLighten_(uint32_t s, uint32_t d)
{
    const int64_t a = Ch(s, 24);
    return PerChannel(s, d, [a](int64_t s, int64_t d) { return std::max(s - (255 - a), d); });
}
uint32_t IVLighten(uint32_t s, uint32_t d)
{
    return Plain(s, d, IVLighten_, IVLighten_);
}

uint32_t IVDarkenFS(uint32_t s, uint32_t d)
{
    return PerChannel(s, d, [](int64_t s, int64_t d) { return std::min(s, d); });
}
uint32_t IVDarken_(uint32_t s, uint32_t d)
{
    const int64_t a = Ch(s, 24);
    return PerChannel(s, d, [a](int64_t s, int64_t d) { return std::min(s + (255 - a), d); });
}
uint32_t IVDarken(uint32_t s, uint32_t d)
{
    return Plain(s, d, IVDarken_, IVDarken_);
}

uint32_t IVProceduralFS(uint32_t s, uint32_t d)
{
    return PerChannel(s, d, [](int64_t s, int64_t d) {
        return d <= 127 ? (s * d) >> 7 : 2 * (d - 128) + ((s * (255 - d)) >> 7);
    });
}
uint32_t IVProcedural_(uint32_t s, uint32_t d)
{
    return MixOver(IVProceduralFS(s, d), s, d);
}
uint32_t IVProcedural(uint32_t s, uint32_t d)
{
    return Plain(s, d, IVProceduralFS, IVProcedural_);
}

uint32_t IVReverseFS(uint32_t s, uint32_t d)
{
    return PerChannel(s, d, [](int64_t s, int64_t d) {
        return s <= 127 ? (s * d) >> 7 : 2 * (s - 128) + ((d * (255 - s)) >> 7);
    });
}
uint32_t IVReverse_(uint32_t s, uint32_t d)
{
    return MixOver(IVReverseFS(s, d), s, d);
}
uint32_t IVReverse(uint32_t s, uint32_t d)
{
    return Plain(s, d, IVReverseFS, IVReverse_);
}

uint32_t IVDifferenceFS(uint32_t s, uint32_t d)
{
    return PerChannel(s, d, [](int64_t s, int64_t d) { return std::abs(s - d); });
}
uint32_t IVDifference_(uint32_t s, uint32_t d)
{
    return MixOver(IVDifferenceFS(s, d), s, d);
}
uint32_t IVDifference(uint32_t s, uint32_t d)
{
    return Plain(s, d, IVDifferenceFS, IVDifference_);
}

uint32_t IVDifference2FS(uint32_t s, uint32_t d)
{
    return PerChannel(s, d, [](int64_t s, int64_t d) { return std::abs(s + d - 255); });
}
uint32_t IVDifference2_(uint32_t s, uint32_t d)
{
    return MixOver(IVDifference2FS(s, d), s, d);
}
uint32_t IVDifference2(uint32_t s, uint32_t d)
{
    return Plain(s, d, IVDifference2FS, IVDifference2_);
}

uint32_t IVExtrapolateFS(uint32_t s, uint32_t d)
{
    return PerChannel(s, d, [](int64_t s, int64_t d) { return Clamp(2 * d - s); });
}
uint32_t IVExtrapolate_(uint32_t s, uint32_t d)
{
    const int64_t a = Ch(s, 24);
    return PerChannel(s, d, [a](int64_t s, int64_t d) { return Clamp(d + (((d - s) * a) >> 8)); });
}
uint32_t IVExtrapolate(uint32_t s, uint32_t d)
{
    return Plain(s, d, IVExtrapolate_, IVExtrapolate_);
}

uint32_t IVSimilarityFS(uint32_t s, uint32_t d)
{
    return PerChannel(s, d, [](int64_t s, int64_t d) { return 255 - std::abs(s - d); });
}
uint32_t IVSimilarity_(uint32_t s, uint32_t d)
{
    return MixOver(IVSimilarityFS(s, d), s, d);
}
uint32_t IVSimilarity(uint32_t s, uint32_t d)
{
    return Plain(s, d, IVSimilarityFS, IVSimilarity_);
}

// The source's colour shifted to the destination's brightness (R + 2G + B, in quarters).
uint32_t IVColorOnlyFS(uint32_t s, uint32_t d)
{
    const int64_t k = (Luma4(d) - Luma4(s)) >> 2;
    return PerChannel(s, d, [k](int64_t s, int64_t) { return Clamp(s + k); });
}
uint32_t IVColorOnly_(uint32_t s, uint32_t d)
{
    const int64_t k = (Luma4(d) - Luma4(s)) >> 2;
    const int64_t keep = 255 - Ch(s, 24);
    return PerChannel(s, d, [k, keep](int64_t s, int64_t d) {
        const int64_t m = s + k;
        return Clamp(m + (((d - m) * keep) >> 8));
    });
}
uint32_t IVColorOnly(uint32_t s, uint32_t d)
{
    return Plain(s, d, IVColorOnly_, IVColorOnly_);
}

// The destination shifted to the source's brightness.
uint32_t IVLuminosityFS(uint32_t s, uint32_t d)
{
    const int64_t k = (Luma4(s) - Luma4(d)) >> 2;
    return PerChannel(s, d, [k](int64_t, int64_t d) { return Clamp(d + k); });
}
uint32_t IVLuminosity_(uint32_t s, uint32_t d)
{
    const int64_t j = ((Luma4(s) - Luma4(d)) * Ch(s, 24)) >> 10;
    return PerChannel(s, d, [j](int64_t, int64_t d) { return Clamp(d + j); });
}
uint32_t IVLuminosity(uint32_t s, uint32_t d)
{
    return Plain(s, d, IVLuminosity_, IVLuminosity_);
}

uint32_t IVRedMaskFS(uint32_t s, uint32_t d)
{
    return MaskCopy(s, d, 0x00FF0000);
}
uint32_t IVRedMask_(uint32_t s, uint32_t d)
{
    return MaskBlend(s, d, 0x00FF0000);
}
uint32_t IVRedMask(uint32_t s, uint32_t d)
{
    return IVRedMask_(s, d);
}
uint32_t IVGreenMaskFS(uint32_t s, uint32_t d)
{
    return MaskCopy(s, d, 0x0000FF00);
}
uint32_t IVGreenMask_(uint32_t s, uint32_t d)
{
    return MaskBlend(s, d, 0x0000FF00);
}
uint32_t IVGreenMask(uint32_t s, uint32_t d)
{
    return IVGreenMask_(s, d);
}
uint32_t IVBlueMaskFS(uint32_t s, uint32_t d)
{
    return MaskCopy(s, d, 0x000000FF);
}
uint32_t IVBlueMask_(uint32_t s, uint32_t d)
{
    return MaskBlend(s, d, 0x000000FF);
}
uint32_t IVBlueMask(uint32_t s, uint32_t d)
{
    return IVBlueMask_(s, d);
}
uint32_t IVCyanMaskFS(uint32_t s, uint32_t d)
{
    return MaskCopy(s, d, 0x0000FFFF);
}
uint32_t IVCyanMask_(uint32_t s, uint32_t d)
{
    return MaskBlend(s, d, 0x0000FFFF);
}
uint32_t IVCyanMask(uint32_t s, uint32_t d)
{
    return IVCyanMask_(s, d);
}
uint32_t IVMagentaMaskFS(uint32_t s, uint32_t d)
{
    return MaskCopy(s, d, 0x00FF00FF);
}
uint32_t IVMagentaMask_(uint32_t s, uint32_t d)
{
    return MaskBlend(s, d, 0x00FF00FF);
}
uint32_t IVMagentaMask(uint32_t s, uint32_t d)
{
    return IVMagentaMask_(s, d);
}
uint32_t IVYellowMaskFS(uint32_t s, uint32_t d)
{
    return MaskCopy(s, d, 0x00FFFF00);
}
uint32_t IVYellowMask_(uint32_t s, uint32_t d)
{
    return MaskBlend(s, d, 0x00FFFF00);
}
uint32_t IVYellowMask(uint32_t s, uint32_t d)
{
    return IVYellowMask_(s, d);
}
