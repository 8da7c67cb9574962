// Interface buttons and labels in a 5 by 7 pixel face, one "button" line of the table each:
// button <name> <width> <height> <fill AARRGGBB> <ink AARRGGBB> <raised|pressed|flat|outlined>
// <TEXT>. A raised button has a light top-left and a dark bottom-right edge, a pressed one the
// reverse; an outlined label has no edge and rings its letters with a dark line, so that a clear
// label reads over light and dark pictures alike; the text is centred, its "/" breaking it into
// rows spread over the height. The colour chart: hue from
// left to right, white at the top through the pure hues to black at the bottom, over a grey ramp.
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/Image.h"
#include "tools/art/Art.h"
#include "tools/skydata/TableReader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

namespace {

// Draws a button, a label or the hue chart into an image from NewArtImage and hands it to
// WriteArtImage as the last step, so a refusal on the way leaves the output unwritten and a reason
// in why. MakeButton finds one line of the table, fills the image, then draws edges and letters in
// that order, later pixels replacing earlier ones; Put clips them to the picture. MakeColourChart
// needs no table and computes each pixel from its position. The limit here bounds the sides of
// both kinds of picture.
constexpr uint32_t kMaxSide = 512;
constexpr int32_t kGlyphWidth = 5;
constexpr int32_t kGlyphHeight = 7;
constexpr int32_t kScale = 1;

// Rows top down, bit 4 the leftmost pixel.
const std::map<char, std::vector<uint8_t>>& Glyphs()
{
    // Built on the first call and shared by later ones. The drawing loop indexes kGlyphHeight rows
    // without checking, so a new entry needs all seven. Lower case letters and Q have no entry,
    // and a text using them is refused.
    static const std::map<char, std::vector<uint8_t>> glyphs = {
        {'&', {0x0C, 0x12, 0x14, 0x08, 0x15, 0x12, 0x0D}},
        {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
        {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
        {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}},
        {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
        {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
        {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
        {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}},
        {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
        {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}},
        {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
        {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}},
        {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
        {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}},
        {'N', {0x11, 0x19, 0x15, 0x13, 0x11, 0x11, 0x11}},
        {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
        {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
        {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
        {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},
        {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
        {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
        {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
        {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}},
        {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
        {'Y', {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04}},
        {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
        {' ', {0, 0, 0, 0, 0, 0, 0}},
        {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}},
        {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
        {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}},
        {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
        {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}},
        {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
        {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}},
        {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
        {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}},
        {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
        {'.', {0, 0, 0, 0, 0, 0x0C, 0x0C}},
        {':', {0, 0x0C, 0x0C, 0, 0x0C, 0x0C, 0}},
        {'-', {0, 0, 0, 0x1F, 0, 0, 0}},
        // The preset library's pictogram: a grid of four thumbnails.
        {'*', {0, 0x1B, 0x1B, 0, 0x1B, 0x1B, 0}},
    };
    return glyphs;
}

// Takes exactly eight characters that strtoul reads to the end as hexadecimal, so "FF0000" without
// its alpha is refused. On failure colour keeps its former value.
bool Colour(const std::string& word, uint32_t& colour)
{
    char* end = nullptr;
    const unsigned long value = std::strtoul(word.c_str(), &end, 16);
    if (word.size() != 8 || *end != '\0')
        return false;
    colour = uint32_t(value);
    return true;
}

// Replaces the pixel without blending and drops it when it lies outside w by h. The drawing relies
// on this: an outline reaches one pixel beyond its letter, and a text wider than its button starts
// at a negative x.
void Put(const CImNavigator& nav, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour)
{
    if (x >= 0 && y >= 0 && x < w && y < h)
        nav.Row(uint32_t(y))[x] = CImVector(colour);
}

// Adds delta to red, green and blue and keeps alpha. Each channel is clamped by itself, so none
// carries into its neighbour: FF20C8F0 with +60 gives FF5CFFFF, the last two stopping at 255.
uint32_t Shade(uint32_t colour, int32_t delta)
{
    const auto channel = [&](int32_t shift) {
        return uint32_t(std::clamp(int32_t(colour >> shift & 0xFF) + delta, 0, 255)) << shift;
    };
    return (colour & 0xFF000000u) | channel(16) | channel(8) | channel(0);
}

} // namespace

bool MakeButton(
    const std::string& table, const std::string& name, const std::string& output, std::string& why)
{
    std::vector<STableLine> lines;
    if (!ReadTable(table, lines, why))
        return false;
    // The first line with the name decides, as each path below returns; a later duplicate is not
    // looked at, and faults in other buttons' values go unreported here.
    for (const STableLine& line : lines) {
        if (line.keyword != "button" || line.words.empty() || line.words[0] != name)
            continue;
        double width = 0;
        double height = 0;
        uint32_t fill = 0;
        uint32_t ink = 0;
        const std::string at = table + ": line " + std::to_string(line.number) + ": ";
        // The word count is tested first because the tests after it index words 1 to 5. Whichever
        // test fails, the message below replaces what TableNumber may have put in why.
        if (line.words.size() < 7 || !TableNumber(line, 1, width, why) || !TableNumber(line, 2, height, why)
            || width < 1 || height < 1 || width > kMaxSide || height > kMaxSide
            || !Colour(line.words[3], fill) || !Colour(line.words[4], ink)
            || (line.words[5] != "raised" && line.words[5] != "pressed" && line.words[5] != "flat"
                && line.words[5] != "outlined")) {
            why = at
                + "\"button\" takes a name, a size of 1 to 512, fill and ink AARRGGBB, raised, pressed, "
                  "flat or outlined and a text";
            return false;
        }
        // A fractional size is cut down, 20.7 becoming 20; the lower bound of 1 above keeps the
        // result from being zero.
        const auto w = int32_t(width);
        const auto h = int32_t(height);
        const std::unique_ptr<CImage> image(NewArtImage(uint32_t(w), uint32_t(h)));
        if (!image || !image->SetIVs(fill)) {
            why = "no memory for the button";
            return false;
        }
        const CImNavigator nav(image.get(), {.changed = true, .write = true});
        if (!nav.IsValid()) {
            why = "the button cannot be drawn";
            return false;
        }
        const bool outlined = line.words[5] == "outlined";
        if (line.words[5] != "flat" && !outlined) {
            const bool raised = line.words[5] == "raised";
            const uint32_t light = Shade(fill, 60);
            const uint32_t dark = Shade(fill, -70);
            for (int32_t x = 0; x < w; ++x) {
                Put(nav, x, 0, w, h, raised ? light : dark);
                Put(nav, x, h - 1, w, h, raised ? dark : light);
            }
            // The columns come after the rows and so own the corners: on a raised button the
            // bottom-left pixel ends light and the top-right one dark.
            for (int32_t y = 0; y < h; ++y) {
                Put(nav, 0, y, w, h, raised ? light : dark);
                Put(nav, w - 1, y, w, h, raised ? dark : light);
            }
        }
        // The text's rows, split at "/", the words after the style joined by blanks.
        std::string text;
        for (size_t i = 6; i < line.words.size(); ++i)
            text += (i > 6 ? " " : "") + line.words[i];
        // Starting with one row keeps the division by the row count below valid. Two slashes in a
        // row make an empty row, which draws nothing but still takes its share of the height.
        std::vector<std::string> rows(1);
        for (const char c : text) {
            if (c == '/')
                rows.emplace_back();
            else
                rows.back() += c;
        }
        // A pressed button's text moves one pixel right and down.
        const int32_t shift = line.words[5] == "pressed" ? 1 : 0;
        // The outline first, every pixel around a lit one, then the letters over it.
        const uint32_t ring = (ink & 0xFF000000u) | (Shade(ink, -200) & 0x00FFFFFFu);
        // Two passes are needed because the ring around one lit pixel also covers its lit
        // neighbours; the second pass puts the ink back on top. Styles without an outline run the
        // second pass only.
        for (int32_t pass = outlined ? 0 : 1; pass < 2; ++pass)
            for (size_t r = 0; r < rows.size(); ++r) {
                const std::string& row = rows[r];
                // Each letter advances six pixels and the last one's gap is taken off: three
                // letters are 17 wide, and on a button 40 wide they start at x 11.
                const int32_t textWidth = int32_t(row.size()) * (kGlyphWidth + 1) * kScale - kScale;
                const int32_t left = (w - textWidth) / 2 + shift;
                // With a height of 24 and two rows each band is 12 and the letters start at y 2
                // and 14. Pixels left over by the division stay below the last band.
                const int32_t band = h / int32_t(rows.size());
                const int32_t top = int32_t(r) * band + (band - kGlyphHeight * kScale) / 2 + shift;
                for (size_t k = 0; k < row.size(); ++k) {
                    const auto glyph = Glyphs().find(row[k]);
                    if (glyph == Glyphs().end()) {
                        why = at + "no glyph for '" + std::string(1, row[k]) + "'";
                        return false;
                    }
                    for (int32_t gy = 0; gy < kGlyphHeight; ++gy)
                        for (int32_t gx = 0; gx < kGlyphWidth; ++gx) {
                            // The mask moves right with gx, so a row of 0x04 lights only gx 2, the
                            // middle column.
                            if ((glyph->second[size_t(gy)] & (0x10 >> gx)) == 0)
                                continue;
                            const int32_t x = left + int32_t(k) * (kGlyphWidth + 1) + gx;
                            const int32_t y = top + gy;
                            if (pass == 1) {
                                Put(nav, x, y, w, h, ink);
                                continue;
                            }
                            for (int32_t dy = -1; dy <= 1; ++dy)
                                for (int32_t dx = -1; dx <= 1; ++dx)
                                    Put(nav, x + dx, y + dy, w, h, ring);
                        }
                }
            }
        return WriteArtImage(*image, output, why);
    }
    // Reached only when no line carries the name.
    why = table + ": no button " + name;
    return false;
}

bool MakeColourChart(uint32_t width, uint32_t height, const std::string& output, std::string& why)
{
    // The minimums keep the divisors below above zero: a width of 2 leaves w - 1 at 1, and a
    // height of 12 leaves two chart rows over the ten of the grey ramp, so chart - 1 is 1.
    if (width < 2 || height < 12 || width > kMaxSide || height > kMaxSide) {
        why = "a chart of 2 to 512 by 12 to 512 pixels";
        return false;
    }
    const std::unique_ptr<CImage> image(NewArtImage(width, height));
    if (!image) {
        why = "no memory for the chart";
        return false;
    }
    const CImNavigator nav(image.get(), {.changed = true, .write = true});
    if (!nav.IsValid()) {
        why = "the chart cannot be drawn";
        return false;
    }
    const auto w = int32_t(width);
    const auto h = int32_t(height);
    const int32_t ramp = 10;
    const int32_t chart = h - ramp;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            double r = 0;
            double g = 0;
            double b = 0;
            // Runs from 0 in the first column to exactly 1 in the last, so the grey ramp reaches
            // both black and white.
            const double t = double(x) / double(w - 1);
            if (y >= chart) {
                r = g = b = t;
            } else {
                // The hue's sextants, then towards white above the middle and black below it.
                const double hue = t * 6.0;
                // In the last column the hue is 6, which would index past the table; held at 5 it
                // gives f = 1 and the colour 1, 0, 0, the same red as the first column.
                const int32_t sextant = std::min(int32_t(hue), 5);
                const double f = hue - sextant;
                // Between neighbouring sextants one channel moves while the others hold. At t =
                // 0.25 the hue is 1.5, so sextant 1 with f = 0.5 gives 0.5, 1, 0.
                const double rgb[6][3]
                    = {{1, f, 0}, {1 - f, 1, 0}, {0, 1, f}, {0, 1 - f, 1}, {f, 0, 1}, {1, 0, 1 - f}};
                r = rgb[sextant][0];
                g = rgb[sextant][1];
                b = rgb[sextant][2];
                // Goes from 0 in the top row to 2 in the chart's last. With 21 chart rows, row 5
                // has v = 0.5 and turns red into 1, 0.5, 0.5; row 10 has v = 1, where the black
                // branch multiplies by 1 and leaves the pure hue; row 20 is black.
                const double v = double(y) / double(chart - 1) * 2.0;
                if (v < 1.0) {
                    r = r * v + (1 - v);
                    g = g * v + (1 - v);
                    b = b * v + (1 - v);
                } else {
                    r *= 2.0 - v;
                    g *= 2.0 - v;
                    b *= 2.0 - v;
                }
            }
            // Rounds to the nearest step, so 0.5 becomes 128; the clamp keeps a channel within its
            // eight bits when they are shifted together.
            const auto byte = [](double c) { return uint32_t(std::lround(std::clamp(c, 0.0, 1.0) * 255.0)); };
            nav.Row(uint32_t(y))[x] = CImVector(0xFF000000u | byte(r) << 16 | byte(g) << 8 | byte(b));
        }
    return WriteArtImage(*image, output, why);
}
