// What t55art, the build's artwork generator, draws: interface pictures from readable tables under
// data/src, each drawn into an image of the framework and written as a PNG for the resource tool.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct STableLine;

class CImage;

// Tab picture index of the patch frame table as a PNG.
bool MakePatchFrame(const std::string& table, int index, const std::string& output, std::string& why);
// The picture of that name in the table of pixel pictures as a PNG.
bool MakePicture(
    const std::string& table, const std::string& name, const std::string& output, std::string& why);

// A pixel picture read from a table: its size, its ARGB pixels row by row top down, and for a
// pointer its "cursor" number (0 without one) and "hotspot" (-1, -1 without one).
struct SArtPicture {
    std::string name;
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint32_t> argb;
    int32_t cursor = 0;
    int32_t hotX = -1;
    int32_t hotY = -1;
};
// The picture whose "picture" line is lines[first]; false with the reason in why.
bool ReadPicture(const std::string& table, const std::vector<STableLine>& lines, size_t first,
    SArtPicture& picture, std::string& why);
// Every picture of the table as a colour cursor of the program's cursor module, written as C++ source.
bool MakeCursorModule(const std::string& table, const std::string& output, std::string& why);

// The drop shadow picture of that name in the table of shadows as a PNG.
bool MakeShadow(
    const std::string& table, const std::string& name, const std::string& output, std::string& why);

// The button or label of that name in the table of buttons as a PNG.
bool MakeButton(
    const std::string& table, const std::string& name, const std::string& output, std::string& why);
// The colour chart of the size as a PNG.
bool MakeColourChart(uint32_t width, uint32_t height, const std::string& output, std::string& why);
// The plate of that name in the table of plates as a PNG: its look and pictogram from the theme, the
// glyph library and the icon font file.
bool MakePlate(const std::string& table, const std::string& theme, const std::string& glyphs,
    const std::string& fontFile, const std::string& name, const std::string& output, std::string& why);
// Frees what drawing plates keeps for the run (Cairo's and fontconfig's caches), after the last one.
void EndPlates();
// The contact sheet of the folders' PNG pictures, each enlarged scale times (1 to 8), over the
// theme's ground colour, as a PNG.
bool MakeSheet(const std::string& theme, uint32_t scale, const std::string& output,
    const std::vector<std::string>& folders, std::string& why);
// The curve picture (a "ramp" line) or the strips picture (a "strips" line and its "strip" lines) of
// that name in the table of gradients as a PNG.
bool MakeRamp(const std::string& table, const std::string& name, const std::string& output, std::string& why);
bool MakeStrips(
    const std::string& table, const std::string& name, const std::string& output, std::string& why);
// The shaded panel of that name in the table of panels as a PNG.
bool MakePanel(
    const std::string& table, const std::string& name, const std::string& output, std::string& why);

// A new image of the size in the application's spool environment, every pixel clear; null when it
// cannot be made.
CImage* NewArtImage(uint32_t width, uint32_t height);
// The image's whole grid written as a PNG.
bool WriteArtImage(CImage& image, const std::string& output, std::string& why);
