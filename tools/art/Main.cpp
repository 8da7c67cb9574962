// t55art: the build's artwork generator, drawing the interface's pictures from readable tables.
//   t55art frame <table> <index> <output.png>      a tab picture of the patch render
//   t55art picture <table> <name> <output.png>...  pictures of a table of pixel pictures
//   t55art button <table> <name> <output.png>...   buttons or labels of a table of buttons
//   t55art chart <width> <height> <output.png>     the colour chart of the colour picker
//   t55art shadow <table> <name> <output.png>...   palette drop shadow pictures
//   t55art panel <table> <name> <output.png>...    shaded panels of a table of panels
//   t55art ramp <table> <name> <output.png>...     curves of a table of gradients
//   t55art strips <table> <name> <output.png>...   colour strips of a table of gradients
//   t55art cursors <table> <output.cpp>            the program's cursor module from a table of cursors
//   t55art plate <table> <theme> <glyphs> <font> <name> <output.png>...
//                                                  plates with pictograms of a table of plates
//   t55art sheet <theme> <scale> <output.png> <folder>...
//                                                  the contact sheet of the folders' pictures
// The table kinds take any number of name and output pairs: the build draws a table's pictures in
// one run, as each run pays the program's start.
// Exit status 0 on success, 1 on a failure (its message on standard error), 2 on wrong arguments.
#include "tools/art/Art.h"
#include "tools/restool/ToolMain.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char* kUsage = "usage: t55art frame <table> <index> <output.png>\n"
                               "       t55art picture <table> <name> <output.png>...\n"
                               "       t55art shadow <table> <name> <output.png>...\n"
                               "       t55art button <table> <name> <output.png>...\n"
                               "       t55art chart <width> <height> <output.png>\n"
                               "       t55art panel <table> <name> <output.png>...\n"
                               "       t55art ramp <table> <name> <output.png>...\n"
                               "       t55art strips <table> <name> <output.png>...\n"
                               "       t55art cursors <table> <output.cpp>\n"
                               "       t55art plate <table> <theme> <glyphs> <font> <name> <output.png>...\n"
                               "       t55art sheet <theme> <scale> <output.png> <folder>...\n";

using TableMaker
    = bool(const std::string& table, const std::string& name, const std::string& output, std::string& why);

// The maker of a picture kind drawn from a table by name, or null.
TableMaker* FindTableMaker(const char* kind)
{
    static constexpr struct {
        const char* kind;
        TableMaker* make;
    } kMakers[] = {
        {"picture", &MakePicture},
        {"shadow", &MakeShadow},
        {"button", &MakeButton},
        {"panel", &MakePanel},
        {"ramp", &MakeRamp},
        {"strips", &MakeStrips},
    };
    for (const auto& maker : kMakers) {
        if (std::strcmp(kind, maker.kind) == 0)
            return maker.make;
    }
    return nullptr;
}

int Run(int argc, char** argv)
{
    std::string why;
    bool ok = false;
    if (argc == 5 && std::strcmp(argv[1], "frame") == 0) {
        char* end = nullptr;
        const long index = std::strtol(argv[3], &end, 10);
        if (end == argv[3] || *end != '\0' || index < 0 || index > 255) {
            std::fputs(kUsage, stderr);
            return 2;
        }
        ok = MakePatchFrame(argv[2], int(index), argv[4], why);
    } else if (TableMaker* make = argc > 1 ? FindTableMaker(argv[1]) : nullptr; make != nullptr) {
        if (argc < 5 || (argc - 3) % 2 != 0) {
            std::fputs(kUsage, stderr);
            return 2;
        }
        ok = true;
        for (int i = 3; ok && i < argc; i += 2)
            ok = make(argv[2], argv[i], argv[i + 1], why);
    } else if (argc == 5 && std::strcmp(argv[1], "chart") == 0) {
        char* endW = nullptr;
        char* endH = nullptr;
        const long width = std::strtol(argv[2], &endW, 10);
        const long height = std::strtol(argv[3], &endH, 10);
        if (*endW != '\0' || *endH != '\0' || width < 0 || height < 0) {
            std::fputs(kUsage, stderr);
            return 2;
        }
        ok = MakeColourChart(uint32_t(width), uint32_t(height), argv[4], why);
    } else if (argc >= 8 && (argc - 6) % 2 == 0 && std::strcmp(argv[1], "plate") == 0) {
        ok = true;
        for (int i = 6; ok && i < argc; i += 2)
            ok = MakePlate(argv[2], argv[3], argv[4], argv[5], argv[i], argv[i + 1], why);
        EndPlates();
    } else if (argc >= 6 && std::strcmp(argv[1], "sheet") == 0) {
        char* end = nullptr;
        const long scale = std::strtol(argv[3], &end, 10);
        if (end == argv[3] || *end != '\0') {
            std::fputs(kUsage, stderr);
            return 2;
        }
        ok = MakeSheet(argv[2], uint32_t(std::clamp(scale, 0L, 9L)), argv[4],
            std::vector<std::string>(argv + 5, argv + argc), why);
    } else if (argc == 4 && std::strcmp(argv[1], "cursors") == 0) {
        ok = MakeCursorModule(argv[2], argv[3], why);
    } else {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (!ok)
        std::fprintf(stderr, "t55art: %s\n", why.c_str());
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    return RunInFramework("t55art", &Run, argc, argv);
}
