/*
 * Checks the conversions between 32-bit pixels and lines of 64-bit pixels: a plain pair, a
 * premultiplied pair, and pairs for colour or alpha alone. A derived class makes the protected
 * functions callable. They take source, destination, a pixel count and a step that applies to the
 * 32-bit side only. The tests widen a column, narrow it again and compare, with marker values
 * between the stepped pixels to reveal stray writes.
 */
#include "framework/imaging/ImVector.h"
#include "framework/imaging/ImVector64.h"
#include "framework/imaging/Image.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// The conversions are protected members of the image.
class Cvt : public CImage {
public:
    using CImage::BlurCvt32to64;
    using CImage::BlurCvt32to64A;
    using CImage::BlurCvt32to64RGB;
    using CImage::BlurCvt32to64S;
    using CImage::BlurCvt64Sto32;
    using CImage::BlurCvt64to32;
    using CImage::BlurCvt64to32A;
    using CImage::BlurCvt64to32RGB;
};

// A column of three pixels taken every second pixel of the 32-bit side.
const std::vector<uint32_t> kColumn = {0xFF8040C0, 0x11111111, 0x80FF0000, 0x22222222, 0x00FFFFFF};

// Widening writes each byte twice, so 0x40 becomes 0x4040 and 0xFF becomes 0xFFFF; narrowing takes
// the high byte back.
TEST(ImageBlurCvt, PlainPairRepeatsAndKeepsHighBytes)
{
    std::vector<CImVector64> line(3);
    Cvt::BlurCvt32to64(reinterpret_cast<const CImVector*>(kColumn.data()), line.data(), 3, 2);
    EXPECT_EQ(line[0].AR_(), 0xFFFF8080u);
    EXPECT_EQ(line[0].GB_(), 0x4040C0C0u);
    EXPECT_EQ(line[2].AR_(), 0x0000FFFFu);
    std::vector<uint32_t> out(5, 0x33333333);
    // Low bytes are dropped without rounding: 0x12FF narrows to 0x12, not 0x13.
    line[1].Set(0x8000, 0x12FF, 0x3400, 0x56AB);
    Cvt::BlurCvt64to32(line.data(), reinterpret_cast<CImVector*>(out.data()), 3, 2);
    EXPECT_EQ(out, (std::vector<uint32_t> {0xFF8040C0, 0x33333333, 0x80123456, 0x33333333, 0x00FFFFFF}));
}

TEST(ImageBlurCvt, PremultipliedPairRoundsBackAndDropsFaintPixels)
{
    std::vector<CImVector64> line(3);
    Cvt::BlurCvt32to64S(reinterpret_cast<const CImVector*>(kColumn.data()), line.data(), 3, 2);
    // Colour times alpha, alpha times 257.
    EXPECT_EQ(line[0].A_(), 65535u);
    EXPECT_EQ(line[0].R_(), 0x80u * 255);
    EXPECT_EQ(line[1].A_(), 0x80u * 257);
    // Full red under alpha 0x80 gives 255 * 128 = 32640, the same value that red 0x80 has under
    // full alpha in line[0].
    EXPECT_EQ(line[1].R_(), 255u * 0x80);
    EXPECT_EQ(line[2].A_(), 0u);
    std::vector<uint32_t> out(5, 0x33333333);
    line[2].Set(255, 255, 255, 255); // coverage below 256 becomes transparent black
    Cvt::BlurCvt64Sto32(line.data(), reinterpret_cast<CImVector*>(out.data()), 3, 2);
    // (floor(2^31 / A) * C + 0x700000) >> 23: mid colours come back exactly, full ones a step low.
    EXPECT_EQ(out[0], 0xFF8040C0u);
    // With A = 32896 the factor is 65280, and (65280 * 32640 + 0x700000) >> 23 is 254, so red
    // returns as 0xFE.
    EXPECT_EQ(out[2], 0x80FE0000u);
    EXPECT_EQ(out[4], 0u);
    EXPECT_EQ(out[1], 0x33333333u);
    // A colour above its coverage is held at 255.
    CImVector64 over(0x100, 0xFFFF, 0, 0);
    CImVector one;
    Cvt::BlurCvt64Sto32(&over, &one, 1, 1);
    // For this red the formula alone yields 65535, which would spill out of its byte; the alpha
    // 0x100 narrows to 1.
    EXPECT_EQ(one.Get(), 0x01FF0000u);
}

TEST(ImageBlurCvt, ChannelPairsCarryOnlyTheirChannels)
{
    // Widening clears the channels a pair does not carry.
    std::vector<CImVector64> line(3, CImVector64(0xABCD1234u, 0x56789ABCu));
    Cvt::BlurCvt32to64RGB(reinterpret_cast<const CImVector*>(kColumn.data()), line.data(), 3, 2);
    EXPECT_EQ(line[0].AR_(), 0x00008080u);
    EXPECT_EQ(line[0].GB_(), 0x4040C0C0u);
    line.assign(3, CImVector64(0xABCD1234u, 0x56789ABCu));
    Cvt::BlurCvt32to64A(reinterpret_cast<const CImVector*>(kColumn.data()), line.data(), 3, 2);
    EXPECT_EQ(line[1].AR_(), 0x80800000u);
    EXPECT_EQ(line[1].GB_(), 0u);
    // Narrowing keeps the 32-bit pixel's other channels.
    std::vector<uint32_t> out = kColumn;
    const std::vector<CImVector64> src(3, CImVector64(0x12003400u, 0x56007800u));
    Cvt::BlurCvt64to32RGB(src.data(), reinterpret_cast<CImVector*>(out.data()), 3, 2);
    EXPECT_EQ(out[0], 0xFF345678u);
    EXPECT_EQ(out[2], 0x80345678u);
    // Works on the result of the colour call, so out[4] joins the new alpha 0x12 to the colour
    // 0x345678 written just before.
    Cvt::BlurCvt64to32A(src.data(), reinterpret_cast<CImVector*>(out.data()), 3, 2);
    EXPECT_EQ(out[4], 0x12345678u);
    EXPECT_EQ(out[3], 0x22222222u);
}

TEST(ImageBlurCvt, RoundTripsKeepEveryPixel)
{
    std::vector<uint32_t> pixels(256);
    // Blue is i * 7 modulo 256, and as 7 is odd it takes each byte value once. The XOR changes the
    // alpha byte only.
    for (uint32_t i = 0; i < 256; ++i)
        pixels[i] = (i * 0x01030507u) ^ (i << 24);
    const CImVector* src = reinterpret_cast<const CImVector*>(pixels.data());
    std::vector<CImVector64> line(256);
    std::vector<uint32_t> out(256, 0x5A5A5A5A);
    CImVector* dst = reinterpret_cast<CImVector*>(out.data());
    Cvt::BlurCvt32to64(src, line.data(), 256, 1);
    Cvt::BlurCvt64to32(line.data(), dst, 256, 1);
    EXPECT_EQ(out, pixels);
    out.assign(256, 0x5A5A5A5A);
    Cvt::BlurCvt32to64RGB(src, line.data(), 256, 1);
    Cvt::BlurCvt64to32RGB(line.data(), dst, 256, 1);
    // Widening alpha clears the colours in the shared line, so the colours must already be
    // narrowed into dst by now. Until the last call dst still holds the filler alpha 0x5A.
    Cvt::BlurCvt32to64A(src, line.data(), 256, 1);
    Cvt::BlurCvt64to32A(line.data(), dst, 256, 1);
    EXPECT_EQ(out, pixels);
}

TEST(ImageBlurCvt, OpaqueWhiteComesBackOneStepDark)
{
    // 2^31 / 65535 truncates to 32768, so 65025 premultiplied divides back to 254.
    const CImVector white(0xFFFFFFFFu);
    CImVector64 wide;
    Cvt::BlurCvt32to64S(&white, &wide, 1, 1);
    EXPECT_EQ(wide.A_(), 65535u);
    EXPECT_EQ(wide.R_(), 65025u);
    CImVector back;
    Cvt::BlurCvt64Sto32(&wide, &back, 1, 1);
    EXPECT_EQ(back.Get(), 0xFFFEFEFEu);
}

} // namespace
