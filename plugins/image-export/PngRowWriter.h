// PNG through libpng: 8-bit RGB, the resolution in the pHYs chunk, each row compressed as it comes.
#pragma once

#include "plugins/image-export/RowWriter.h"

#include <png.h>

#include <vector>

class CPngRowWriter : public CRowWriter {
public:
    CPngRowWriter() = default;
    CPngRowWriter(const CPngRowWriter&) = delete;
    CPngRowWriter& operator=(const CPngRowWriter&) = delete;
    ~CPngRowWriter() override;

    [[nodiscard]] int32_t Begin(std::FILE* file, int32_t width, int32_t height, float dpi) override;
    [[nodiscard]] int32_t WriteRow(const uint32_t* argb) override;
    [[nodiscard]] int32_t End() override;

private:
    png_structp m_png = nullptr;
    png_infop m_info = nullptr;
    std::vector<png_byte> m_row;
};
