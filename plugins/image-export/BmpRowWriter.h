// BMP written by this plug-in: a 54-byte header and 24-bit rows stored bottom up, each padded to a
// whole 32-bit word; a row from the top is written at its place from the end of the file.
#pragma once

#include "plugins/image-export/RowWriter.h"

#include <vector>

class CBmpRowWriter : public CRowWriter {
public:
    [[nodiscard]] int32_t Begin(std::FILE* file, int32_t width, int32_t height, float dpi) override;
    [[nodiscard]] int32_t WriteRow(const uint32_t* argb) override;
    [[nodiscard]] int32_t End() override;

private:
    std::FILE* m_file = nullptr;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_row = 0;
    std::vector<uint8_t> m_bytes;
};
