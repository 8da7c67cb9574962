// A picture file written row by row from the top, whatever order the format stores its rows in.
// Rows are the host's 32-bit ARGB; the files keep red, green and blue only.
#pragma once

#include <cstdint>
#include <cstdio>

class CRowWriter {
public:
    virtual ~CRowWriter() = default;

    // Writes the header of a width x height picture of dpi dots per inch into file, which stays the
    // caller's. Plug-in results: 10003 when the file cannot be written.
    [[nodiscard]] virtual int32_t Begin(std::FILE* file, int32_t width, int32_t height, float dpi) = 0;
    // Writes the next row, width pixels.
    [[nodiscard]] virtual int32_t WriteRow(const uint32_t* argb) = 0;
    // Completes the file once every row was written.
    [[nodiscard]] virtual int32_t End() = 0;
};

// Pixels per metre of a resolution in dots per inch, as PNG and BMP store it.
inline uint32_t PixelsPerMetre(float dpi)
{
    return uint32_t(double(dpi) / 0.0254 + 0.5);
}
