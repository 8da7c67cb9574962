// t55art: the build's artwork generator, drawing the interface's pictures from readable tables.
//   t55art frame <table> <index> <output.png>      a tab picture of the patch render
//   t55art picture <table> <name> <output.png>     a picture of a table of pixel pictures
//   t55art button <table> <name> <output.png>      a button or label of a table of buttons
//   t55art chart <width> <height> <output.png>     the colour chart of the colour picker
//   t55art shadow <table> <name> <output.png>      a palette drop shadow picture
//   t55art panel <table> <name> <output.png>       a shaded panel of a table of panels
//   t55art cursors <table> <output.cpp>            the program's cursor module from a table of cursors
// Exit status 0 on success, 1 on a failure (its message on standard error), 2 on wrong arguments.
#include "tools/art/Art.h"
#include "tools/restool/ToolMain.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr const char* kUsage = "usage: t55art frame <table> <index> <output.png>\n"
                               "       t55art picture <table> <name> <output.png>\n"
                               "       t55art shadow <table> <name> <output.png>\n"
                               "       t55art button <table> <name> <output.png>\n"
                               "       t55art chart <width> <height> <output.png>\n"
                               "       t55art panel <table> <name> <output.png>\n"
                               "       t55art cursors <table> <output.cpp>\n";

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
    } else if (argc == 5 && std::strcmp(argv[1], "picture") == 0) {
        ok = MakePicture(argv[2], argv[3], argv[4], why);
    } else if (argc == 5 && std::strcmp(argv[1], "shadow") == 0) {
        ok = MakeShadow(argv[2], argv[3], argv[4], why);
    } else if (argc == 5 && std::strcmp(argv[1], "button") == 0) {
        ok = MakeButton(argv[2], argv[3], argv[4], why);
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
    } else if (argc == 5 && std::strcmp(argv[1], "panel") == 0) {
        ok = MakePanel(argv[2], argv[3], argv[4], why);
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
