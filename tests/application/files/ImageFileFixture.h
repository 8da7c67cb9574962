// Helpers of the image-file tests: a scratch folder, the application's spool environment while a
// test runs (readers make their images there), files written from bytes, and fixtures made by the
// system's image tools.
#pragma once

#include "framework/foundation/FileSp.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/Image.h"
#include "framework/windowing/application/Appl.h"
#include "tests/framework/foundation/ScratchFolder.h"
#include "tests/framework/imaging/ImageFixture.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace imfiletest {

using Bytes = std::vector<uint8_t>;

inline void Put16(Bytes& out, uint32_t v, bool big)
{
    if (big) {
        out.push_back(uint8_t(v >> 8));
        out.push_back(uint8_t(v));
    } else {
        out.push_back(uint8_t(v));
        out.push_back(uint8_t(v >> 8));
    }
}

inline void Put32(Bytes& out, uint32_t v, bool big)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(big ? v >> (24 - 8 * i) : v >> (8 * i)));
}

inline void Append(Bytes& out, const Bytes& more)
{
    out.insert(out.end(), more.begin(), more.end());
}

class ImageFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(folder.Path().empty());
        m_previous = CAppl::appl_->SpoolEnv();
        CAppl::appl_->SetSpoolEnv(&imagetest::Env());
    }
    void TearDown() override { CAppl::appl_->SetSpoolEnv(m_previous); }

    std::string PathOf(const std::string& name) const { return folder / name; }
    CFileSp SpecOf(const std::string& name) const { return CFileSp(PathOf(name).c_str()); }
    CFileSp Write(const std::string& name, const Bytes& bytes) const
    {
        ScratchFolder::Write(PathOf(name), std::string(bytes.begin(), bytes.end()));
        return SpecOf(name);
    }
    std::string Read(const std::string& name) const { return ScratchFolder::Read(PathOf(name)); }
    bool Exists(const std::string& name) const { return std::filesystem::exists(PathOf(name)); }

    // Runs one of the system's image tools on files of the scratch folder; false when it is missing
    // or fails.
    bool Tool(const std::string& program, const std::string& arguments) const
    {
        if (!std::filesystem::exists(program))
            return false;
        const std::string command
            = "cd '" + folder.Path() + "' && " + program + " " + arguments + " >/dev/null 2>&1";
        return std::system(command.c_str()) == 0;
    }

    ScratchFolder folder;

private:
    CSpoolEnv* m_previous = nullptr;
};

// A text PPM (P3) of the pixels (0x00RRGGBB, rows top down), for the image tools to convert.
inline std::string Ppm(uint32_t width, uint32_t height, const std::vector<uint32_t>& pixels)
{
    std::string text = "P3\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    for (uint32_t p : pixels)
        text += std::to_string(p >> 16 & 0xFF) + " " + std::to_string(p >> 8 & 0xFF) + " "
            + std::to_string(p & 0xFF) + "\n";
    return text;
}

// Reproducible colours, each channel spread over 0 to 255.
inline std::vector<uint32_t> Colours(size_t n, uint32_t seed)
{
    std::vector<uint32_t> out(n);
    uint32_t state = seed;
    for (uint32_t& p : out) {
        state = state * 214013 + 2531011;
        p = (state >> 8) & 0xFFFFFF;
    }
    return out;
}

inline std::vector<uint32_t> WithAlpha(std::vector<uint32_t> pixels, uint32_t alpha)
{
    for (uint32_t& p : pixels)
        p = (p & 0xFFFFFF) | alpha << 24;
    return pixels;
}

// What a banded reader gave: BeginRead's answer, the last ReadRow answer and the pixels (rows top
// down, 0xDEADBEEF where nothing was read).
struct SBanded {
    int32_t begin = -1;
    int32_t band = -1;
    std::vector<uint32_t> pixels;
};

// Every band of the file through a banded reader of type Reader, reading rows until atEnd(reader).
template<class Reader, class AtEnd> SBanded ReadBandedWith(const CFileSp& spec, int32_t bandRows, AtEnd atEnd)
{
    SBanded out;
    Reader reader(spec, bandRows);
    if (!reader.IsOpen())
        return out;
    out.begin = reader.BeginRead(false);
    if (out.begin != kErrNone)
        return out;
    const int32_t w = reader.Width();
    out.pixels.assign(size_t(w) * size_t(reader.Height()), 0xDEADBEEFu);
    out.band = kErrNone;
    while (!atEnd(reader) && out.band == kErrNone)
        out.band = reader.ReadRow(out.pixels.data() + size_t(reader.CurrentRow()) * size_t(w), 4 * w);
    return out;
}

} // namespace imfiletest
