// t55icons: the build's renderer of interface pictures, tracing them with the program's own scene
// and render code.
//   t55icons icons <table> <theme> <data folder> <output folder>   the create palette's icons
//   t55icons splash <table> <scene.qv5> <output folder>            the splash and about pictures
// Exit status 0 on success, 1 on a failure (its message on standard error), 2 on wrong arguments.
#include "application/materials/picture/PictTexture.h"
#include "application/scene/document/FamilyTable.h"
#include "tools/icons/Icons.h"
#include "tools/restool/ToolMain.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

constexpr const char* kUsage = "usage: t55icons icons <table> <theme> <data folder> <output folder>\n"
                               "       t55icons splash <table> <scene.qv5> <output folder>\n";

int Run(int argc, char** argv)
{
    const bool icons = argc == 6 && std::strcmp(argv[1], "icons") == 0;
    const bool splash = argc == 5 && std::strcmp(argv[1], "splash") == 0;
    if (!icons && !splash) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::string output = argv[argc - 1];
    std::error_code made;
    std::filesystem::create_directories(output, made);
    const bool ownList = CPictTexture::CImageList::Global() == nullptr;
    if (ownList && CPictTexture::CImageList::Create() != 0) {
        std::fputs("t55icons: the picture list could not be made\n", stderr);
        return 1;
    }
    CFamilyTable::ResetDefaults();
    std::string why;
    const bool ok = icons ? MakeIcons(argv[2], argv[3], argv[4], output, why)
                          : MakeSplash(argv[2], argv[3], output, why);
    if (ownList)
        delete CPictTexture::CImageList::ExchangeGlobal(nullptr);
    if (!ok) {
        std::fprintf(stderr, "t55icons: %s\n", why.c_str());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    return RunInPlatform("t55icons", &Run, argc, argv);
}
