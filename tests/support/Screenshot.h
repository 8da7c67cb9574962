// Screen captures for tests that show a window to a person: under xvfb-run, with SDL's x11 driver,
// the whole screen is captured with ImageMagick into <folder>/<name>.png, and pixels of the capture
// can be read back to compare with what the program drew. Elsewhere the tests skip.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace shottest {

// True when windows reach a real X display: SDL runs its x11 driver and DISPLAY is set.
bool Available();

// One capture of the screen, kept as a PNG and as its pixels.
class CCapture {
public:
    // Captures the screen into folder/name.png (the folder is made when missing). Ok() tells whether
    // it worked; Why() says what failed.
    CCapture(const std::string& folder, const std::string& name);

    bool Ok() const { return m_ok; }
    const std::string& Why() const { return m_why; }
    const std::string& Path() const { return m_path; }
    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }
    // The captured pixel at desktop (x, y) as 0xFFRRGGBB; 0 outside the capture.
    uint32_t Pixel(int32_t x, int32_t y) const;

private:
    bool m_ok = false;
    std::string m_why;
    std::string m_path;
    int32_t m_width = 0;
    int32_t m_height = 0;
    std::vector<uint8_t> m_rgb;
};

} // namespace shottest
