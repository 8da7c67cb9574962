#include "framework/imaging/ImVector.h"
#include "framework/imaging/ImVector64.h"
#include "framework/imaging/Image.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// A column of three pixels taken every second pixel of the 32-bit side.
const std::vector<uint32_t> kColumn = {0xFF8040C0, 0x11111111, 0x80FF0000, 0x22222222, 0x00FFFFFF};

TEST(ImageBlurCvt, PlainPairRepeatsAndKeepsHighBytes)
{
    std::vector<CImVector64> line(3);
    CImage::BlurCvt32to64(reinterpret_cast<const CImVector*>(kColumn.data()), line.data(), 3, 2);
    EXPECT_EQ(line[0].AR_(), 0xFFFF8080u);
    EXPECT_EQ(line[0].GB_(), 0x4040C0C0u);
    EXPECT_EQ(line[2].AR_(), 0x0000FFFFu);
    std::vector<uint32_t> out(5, 0x33333333);
    line[1].Set(0x8000, 0x12FF, 0x3400, 0x56AB);
    CImage::BlurCvt64to32(line.data(), reinterpret_cast<CImVector*>(out.data()), 3, 2);
    EXPECT_EQ(out, (std::vector<uint32_t> {0xFF8040C0, 0x33333333, 0x80123456, 0x33333333, 0x00FFFFFF}));
}

TEST(ImageBlurCvt, PremultipliedPairRoundsBackAndDropsFaintPixels)
{
    std::vector<CImVector64> line(3);
    CImage::BlurCvt32to64S(reinterpret_cast<const CImVector*>(kColumn.data()), line.data(), 3, 2);
    // Colour times alpha, alpha times 257.
    EXPECT_EQ(line[0].A_(), 65535u);
    EXPECT_EQ(line[0].R_(), 0x80u * 255);
    EXPECT_EQ(line[1].A_(), 0x80u * 257);
    EXPECT_EQ(line[1].R_(), 255u * 0x80);
    EXPECT_EQ(line[2].A_(), 0u);
    std::vector<uint32_t> out(5, 0x33333333);
    line[2].Set(255, 255, 255, 255); // coverage below 256 becomes transparent black
    CImage::BlurCvt64Sto32(line.data(), reinterpret_cast<CImVector*>(out.data()), 3, 2);
    // (floor(2^31 / A) * C + 0x700000) >> 23: mid colours come back exactly, full ones a step low.
    EXPECT_EQ(out[0], 0xFF8040C0u);
    EXPECT_EQ(out[2], 0x80FE0000u);
    EXPECT_EQ(out[4], 0u);
    EXPECT_EQ(out[1], 0x33333333u);
    // A colour above its coverage is held at 255.
    CImVector64 over(0x100, 0xFFFF, 0, 0);
    CImVector one;
    CImage::BlurCvt64Sto32(&over, &one, 1, 1);
    EXPECT_EQ(one.Get(), 0x01FF0000u);
}

TEST(ImageBlurCvt, ChannelPairsLeaveTheOtherChannels)
{
    std::vector<CImVector64> line(3, CImVector64(0xABCD1234u, 0x56789ABCu));
    CImage::BlurCvt32to64RGB(reinterpret_cast<const CImVector*>(kColumn.data()), line.data(), 3, 2);
    EXPECT_EQ(line[0].A_(), 0xABCDu);
    EXPECT_EQ(line[0].R_(), 0x8080u);
    CImage::BlurCvt32to64A(reinterpret_cast<const CImVector*>(kColumn.data()), line.data(), 3, 2);
    EXPECT_EQ(line[1].A_(), 0x8080u);
    EXPECT_EQ(line[1].R_(), 0xFFFFu);
    std::vector<uint32_t> out = kColumn;
    const std::vector<CImVector64> src(3, CImVector64(0x12003400u, 0x56007800u));
    CImage::BlurCvt64to32RGB(src.data(), reinterpret_cast<CImVector*>(out.data()), 3, 2);
    EXPECT_EQ(out[0], 0xFF345678u);
    EXPECT_EQ(out[2], 0x80345678u);
    CImage::BlurCvt64to32A(src.data(), reinterpret_cast<CImVector*>(out.data()), 3, 2);
    EXPECT_EQ(out[4], 0x12345678u);
    EXPECT_EQ(out[3], 0x22222222u);
}

} // namespace
