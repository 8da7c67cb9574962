// The contact sheet: every picture of the folders (their PNG files by name) enlarged by a whole factor
// (less for large pictures) without smoothing and laid out in rows over the palettes' ground, each folder
// starting a new row under a rule, so that a person can look at all the artwork of the build at once.
#include "tools/art/Art.h"
#include "tools/restool/Png.h"
#include "tools/skydata/TableReader.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

constexpr uint32_t kSheetWidth = 1600;
constexpr uint32_t kGap = 6;
constexpr uint32_t kFolderGap = 14;
constexpr uint32_t kRule = 0xFF8C96A4;

// Pictures larger than this are enlarged less, down to their own size.
constexpr uint32_t kLargestSide = 480;

struct SPlaced {
    SPixels picture;
    uint32_t scale = 1;
    uint32_t x = 0;
    uint32_t y = 0;
    // Drag zones in the alpha byte (every pixel's alpha 255 or a zone of at most kLastZone): the
    // palette draws such a picture opaque, and so does the sheet.
    bool zoned = false;
};

constexpr uint32_t kLastZone = 15;

uint32_t Over(uint32_t top, uint32_t under)
{
    const uint32_t a = top >> 24;
    uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t t = top >> shift & 0xFF;
        const uint32_t u = under >> shift & 0xFF;
        out |= ((t * a + u * (255 - a) + 127) / 255) << shift;
    }
    return out;
}

} // namespace

bool MakeSheet(const std::string& theme, uint32_t scale, const std::string& output,
    const std::vector<std::string>& folders, std::string& why)
{
    std::vector<STableLine> lines;
    uint32_t ground = 0;
    bool found = false;
    if (!ReadTable(theme, lines, why))
        return false;
    for (const STableLine& line : lines)
        if (line.keyword == "colour" && line.words.size() == 2 && line.words[0] == "ground")
            found = TableColour(line, 1, ground, why);
    if (!found) {
        why = theme + ": the theme has no colour ground";
        return false;
    }
    if (scale < 1 || scale > 8) {
        why = "a contact sheet enlarges 1 to 8 times";
        return false;
    }
    std::vector<SPlaced> placed;
    std::vector<uint32_t> rules;
    uint32_t x = kGap;
    uint32_t y = kGap;
    uint32_t rowHeight = 0;
    for (const std::string& folder : folders) {
        std::vector<std::string> files;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error))
            if (entry.path().extension() == ".png")
                files.push_back(entry.path().string());
        if (error) {
            why = folder + ": " + error.message();
            return false;
        }
        std::sort(files.begin(), files.end());
        if (!placed.empty()) {
            y += rowHeight + kFolderGap;
            rules.push_back(y - kFolderGap / 2);
            x = kGap;
            rowHeight = 0;
        }
        for (const std::string& file : files) {
            SPlaced one;
            if (!PngRead(file, one.picture, why)) {
                why = file + ": " + why;
                return false;
            }
            one.zoned = std::all_of(one.picture.argb.begin(), one.picture.argb.end(), [](uint32_t p) {
                return p >> 24 == 255 || p >> 24 <= kLastZone;
            }) && std::any_of(one.picture.argb.begin(), one.picture.argb.end(), [](uint32_t p) {
                return p >> 24 > 0 && p >> 24 <= kLastZone;
            });
            const uint32_t side = std::max({one.picture.width, one.picture.height, 1u});
            one.scale = std::clamp(kLargestSide / side, 1u, scale);
            const uint32_t w = one.picture.width * one.scale;
            const uint32_t h = one.picture.height * one.scale;
            if (w + 2 * kGap > kSheetWidth) {
                why = file + " is wider than the sheet";
                return false;
            }
            if (x + w + kGap > kSheetWidth) {
                x = kGap;
                y += rowHeight + kGap;
                rowHeight = 0;
            }
            one.x = x;
            one.y = y;
            x += w + kGap;
            rowHeight = std::max(rowHeight, h);
            placed.push_back(std::move(one));
        }
    }
    SPixels sheet;
    sheet.width = kSheetWidth;
    sheet.height = y + rowHeight + kGap;
    if (uint64_t(sheet.width) * sheet.height > kPngMaxPixels) {
        why = "the contact sheet is too large";
        return false;
    }
    sheet.argb.assign(size_t(sheet.width) * sheet.height, ground | 0xFF000000u);
    for (const uint32_t at : rules)
        std::fill_n(sheet.argb.begin() + ptrdiff_t(size_t(at) * sheet.width), sheet.width, kRule);
    for (const SPlaced& one : placed)
        for (uint32_t py = 0; py < one.picture.height * one.scale; ++py)
            for (uint32_t px = 0; px < one.picture.width * one.scale; ++px) {
                uint32_t& pixel = sheet.argb[size_t(one.y + py) * sheet.width + one.x + px];
                const uint32_t top
                    = one.picture.argb[size_t(py / one.scale) * one.picture.width + px / one.scale];
                pixel = Over(one.zoned ? top | 0xFF000000u : top, pixel);
            }
    return PngWrite(output, sheet, why);
}
