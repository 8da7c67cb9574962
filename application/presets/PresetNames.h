// The proposed names of new presets: a format from the palette's text list filled with a count.
#pragma once

#include <cstdint>
#include <string>

namespace presets {

// The format with its one integer conversion ("%d" or "%ld"; "%%" stands for itself) filled with
// count, into out. False, out undefined, for a null format or one with no, several or any other
// conversion: a text from the interface file never reaches printf.
[[nodiscard]] bool FillCountFormat(const char* format, uint32_t count, std::string& out);

} // namespace presets
