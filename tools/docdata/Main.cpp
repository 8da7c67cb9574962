// t55docdata: the build's generator of the document window's data.
//   t55docdata clouds <table> <output.dat>          the cloud-texture resource file
//   t55docdata materials <table> <folder>            the material preset files
//   t55docdata help <text> <output.pdf>              a help guide
// Exit status 0 on success, 1 on a failure (its message on standard error), 2 on wrong arguments.
#include "tools/docdata/DocData.h"
#include "tools/restool/ToolMain.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr const char* kUsage = "usage: t55docdata clouds <table> <output.dat>\n"
                               "       t55docdata materials <table> <folder>\n"
                               "       t55docdata pictures <table> <file.dat>\n"
                               "       t55docdata help <text> <output.pdf>\n";

int Run(int argc, char** argv)
{
    std::string why;
    bool ok = false;
    if (argc == 4 && std::strcmp(argv[1], "clouds") == 0) {
        ok = MakeCloudTextures(argv[2], argv[3], why);
    } else if (argc == 4 && std::strcmp(argv[1], "materials") == 0) {
        ok = MakePresetMaterials(argv[2], argv[3], why);
    } else if (argc == 4 && std::strcmp(argv[1], "pictures") == 0) {
        ok = AddPictureStore(argv[2], argv[3], why);
    } else if (argc == 4 && std::strcmp(argv[1], "help") == 0) {
        ok = MakeHelpGuide(argv[2], argv[3], why);
    } else {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (!ok)
        std::fprintf(stderr, "t55docdata: %s\n", why.c_str());
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    return RunInFramework("t55docdata", &Run, argc, argv);
}
