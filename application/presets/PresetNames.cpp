/*
 * Copies the format into out piece by piece, putting the count where its conversion stands.
 */
#include "application/presets/PresetNames.h"

namespace presets {

bool FillCountFormat(const char* format, uint32_t count, std::string& out)
{
    if (!format)
        return false;
    uint32_t conversions = 0;
    for (const char* p = format; *p; ++p) {
        if (*p != '%') {
            out.push_back(*p);
            continue;
        }
        // Looking ahead is within bounds: a percent sign at the end sees the closing zero and is
        // refused.
        if (p[1] == '%') {
            out.push_back('%');
            ++p;
        } else if (p[1] == 'd' || (p[1] == 'l' && p[2] == 'd')) {
            out += std::to_string(count);
            ++conversions;
            p += p[1] == 'l' ? 2 : 1;
        } else {
            return false;
        }
    }
    return conversions == 1;
}

} // namespace presets
