#include "application/files/ImFile.h"

#include "application/files/ImImageFile.h"
#include "application/files/ImageIO.h"
#include "framework/foundation/ResultCodes.h"
#include "tests/application/files/ImageFileFixture.h"
#include "tests/framework/imaging/BmpBytes.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using imfiletest::Bytes;
using imfiletest::ImageFileTest;

namespace {

// A reader over a file that records the bands asked of it; every pixel of a band names its row.
class CBandRecorder : public CImFile {
public:
    CBandRecorder(const CFileSp& spec, int32_t bandRows, int32_t width, int32_t height)
        : CImFile(spec, bandRows)
    {
        m_width = width;
        m_height = height;
        m_isOpen = Open(kPermRead) == kErrNone;
    }
    int32_t BeginRead(bool headerOnly) override
    {
        m_headerOnly = headerOnly;
        m_isPrepared = true;
        return kErrNone;
    }
    int32_t SkipRows(int32_t) override { return kErrNone; }
    int32_t ReadRow(void* destination, int32_t stride) override
    {
        bandStarts.push_back(m_currentRow);
        const int32_t rows = std::min(m_bandRows, m_height - m_currentRow);
        for (int32_t y = 0; y < rows; ++y) {
            auto* out
                = reinterpret_cast<uint32_t*>(static_cast<char*>(destination) + size_t(y) * size_t(stride));
            for (int32_t x = 0; x < m_width; ++x)
                out[x] = uint32_t(m_currentRow + y);
        }
        m_currentRow += rows;
        return kErrNone;
    }

    std::vector<int32_t> bandStarts;
};

Bytes Counting(size_t n)
{
    Bytes bytes(n);
    for (size_t i = 0; i < n; ++i)
        bytes[i] = uint8_t(i);
    return bytes;
}

} // namespace

TEST_F(ImageFileTest, ReadAtRefusesAShortRead)
{
    CBandRecorder file(Write("short.bin", Counting(99)), 1, 1, 1);
    ASSERT_TRUE(file.IsOpen());
    uint8_t buffer[100] = {};
    int32_t got = 0;
    EXPECT_EQ(file.ReadAt(0, buffer, 100, got), kErrDamagedMedia);
    EXPECT_EQ(got, 99);
    EXPECT_EQ(file.ReadAt(0, buffer, 99, got), kErrNone);
    EXPECT_EQ(buffer[98], 98);
}

TEST_F(ImageFileTest, ReadNextSeeksOnlyWhenTheReadDoesNotContinue)
{
    CBandRecorder file(Write("bytes.bin", Counting(200)), 1, 1, 1);
    ASSERT_TRUE(file.IsOpen());
    uint8_t buffer[10] = {};
    int32_t got = 0;
    ASSERT_EQ(file.ReadNext(0, buffer, 10, got), kErrNone);
    EXPECT_EQ(buffer[0], 0);
    // Moving the file behind the reader's back shows whether the next read seeks.
    ASSERT_EQ(file.SetFilePos(CFile::kPosFromStart, 100), kErrNone);
    ASSERT_EQ(file.ReadNext(10, buffer, 10, got), kErrNone);
    EXPECT_EQ(buffer[0], 100) << "a continuing read seeks";
    ASSERT_EQ(file.ReadNext(50, buffer, 10, got), kErrNone);
    EXPECT_EQ(buffer[0], 50) << "a read elsewhere does not seek";
    EXPECT_EQ(file.ReadNext(195, buffer, 10, got), kErrDamagedMedia);
}

TEST_F(ImageFileTest, ReadImageAsksForEveryBandOfTheHeight)
{
    CImImageFile imageFile(32);
    auto image = imagetest::MakeImage(1, 1);
    CImage* target = image.get();
    EXPECT_EQ(imageFile.ReadImage(target), kErrStatus) << "no reader";
    auto* reader = new CBandRecorder(Write("any.bin", Counting(4)), 32, 3, 70);
    ASSERT_NE(reader, nullptr);
    imageFile.SetFile(reader);
    EXPECT_EQ(imageFile.ReadImage(target), kErrStatus) << "reader not prepared";
    ASSERT_EQ(reader->BeginRead(false), kErrNone);
    ASSERT_EQ(imageFile.ReadImage(target), kErrNone);
    EXPECT_EQ(reader->bandStarts, (std::vector<int32_t> {0, 32, 64}));
    ASSERT_EQ(target, image.get());
    EXPECT_EQ(image->UnitsPerRow(), 3u);
    ASSERT_EQ(image->TotalRows(), 70u);
    const std::vector<uint32_t> pixels = imagetest::Pixels(*image);
    for (uint32_t y : {0u, 31u, 32u, 63u, 64u, 69u})
        EXPECT_EQ(pixels[size_t(y) * 3 + 2], y);
}

TEST_F(ImageFileTest, ImageIOResizesTheGivenImageToTheFile)
{
    bmptest::SBmp b;
    b.width = 20;
    b.height = 15;
    b.pixel = [](uint8_t* p, int32_t x, int32_t y) {
        p[0] = uint8_t(x);
        p[1] = uint8_t(y);
        p[2] = 9;
    };
    CImageIO io(Write("p.bmp", bmptest::File(bmptest::Dib(b), 54)));
    auto image = imagetest::MakeImage(10, 10);
    CImage* target = image.get();
    ASSERT_EQ(io.ReadImage(target), kErrNone);
    EXPECT_EQ(target, image.get());
    EXPECT_EQ(image->UnitsPerRow(), 20u);
    EXPECT_EQ(image->TotalRows(), 15u);
    const std::vector<uint32_t> pixels = imagetest::Pixels(*image);
    EXPECT_EQ(pixels[0], 0xFF090000u);
    EXPECT_EQ(pixels[14 * 20 + 19], 0xFF090E13u);
}
