// Pixel pictures: "picture <name> <width> <height>", then "key <character> <AARRGGBB>" lines giving
// each character its colour and one "row <characters>" line per pixel row, top down, each exactly
// as wide as the picture. A picture ends at the next "picture" line or the end of the table.
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/Image.h"
#include "tools/art/Art.h"
#include "tools/skydata/TableReader.h"

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr uint32_t kMaxSide = 256;

std::string At(const std::string& table, const STableLine& line)
{
    return table + ": line " + std::to_string(line.number) + ": ";
}

} // namespace

bool MakePicture(
    const std::string& table, const std::string& name, const std::string& output, std::string& why)
{
    std::vector<STableLine> lines;
    if (!ReadTable(table, lines, why))
        return false;
    size_t first = lines.size();
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].keyword == "picture" && !lines[i].words.empty() && lines[i].words[0] == name) {
            first = i;
            break;
        }
    if (first == lines.size()) {
        why = table + ": no picture " + name;
        return false;
    }
    const STableLine& head = lines[first];
    double width = 0;
    double height = 0;
    if (!TableWords(head, 3, why) || !TableNumber(head, 1, width, why) || !TableNumber(head, 2, height, why)
        || width < 1 || height < 1 || width > kMaxSide || height > kMaxSide || width != uint32_t(width)
        || height != uint32_t(height)) {
        why = At(table, head) + "\"picture\" takes a name and a width and height of 1 to 256";
        return false;
    }
    std::map<char, uint32_t> keys;
    std::vector<std::string> rows;
    for (size_t i = first + 1; i < lines.size() && lines[i].keyword != "picture"; ++i) {
        const STableLine& line = lines[i];
        if (line.keyword == "key" && line.words.size() == 2 && line.words[0].size() == 1
            && line.words[1].size() == 8) {
            char* end = nullptr;
            const unsigned long colour = std::strtoul(line.words[1].c_str(), &end, 16);
            if (*end == '\0') {
                keys[line.words[0][0]] = uint32_t(colour);
                continue;
            }
        } else if (line.keyword == "row" && line.words.size() == 1 && line.words[0].size() == size_t(width)) {
            rows.push_back(line.words[0]);
            continue;
        }
        why = At(table, line) + "\"key <character> <AARRGGBB>\" or \"row\" with " + std::to_string(int(width))
            + " characters expected";
        return false;
    }
    if (rows.size() != size_t(height)) {
        why = At(table, head) + "the picture has " + std::to_string(rows.size()) + " rows, not "
            + std::to_string(int(height));
        return false;
    }
    const std::unique_ptr<CImage> image(NewArtImage(uint32_t(width), uint32_t(height)));
    if (!image) {
        why = "no memory for the picture";
        return false;
    }
    {
        const CImNavigator nav(image.get(), nullptr, true, true);
        if (!nav.IsValid()) {
            why = "the picture cannot be held";
            return false;
        }
        for (uint32_t y = 0; y < rows.size(); ++y)
            for (uint32_t x = 0; x < rows[y].size(); ++x) {
                const auto key = keys.find(rows[y][x]);
                if (key == keys.end()) {
                    why = At(table, head) + "row " + std::to_string(y) + " uses the character '" + rows[y][x]
                        + "' that no key gives";
                    return false;
                }
                nav.Row(y)[x] = CImVector(key->second);
            }
    }
    return WriteArtImage(*image, output, why);
}
