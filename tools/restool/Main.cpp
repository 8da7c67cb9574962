// t55res: builds a resource file from a manifest, or lists what a resource file holds.
//   t55res build <manifest> <output.dat> [--font-dir <folder>] [--search-dir <folder>]...
//   t55res dump <file.dat> [--png-dir <folder>]
// Exit status 0 on success, 1 on a failure (its message on standard error), 2 on wrong arguments.
#include "tools/restool/ResBuild.h"
#include "tools/restool/ResDump.h"
#include "tools/restool/ToolMain.h"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr const char* kUsage = "usage: t55res build <manifest> <output.dat> [--font-dir <folder>] "
                               "[--search-dir <folder>]...\n"
                               "       t55res dump <file.dat> [--png-dir <folder>]\n";

int Run(int argc, char** argv)
{
    std::string error;
    bool ok = false;
    if (argc >= 4 && argc % 2 == 0 && std::strcmp(argv[1], "build") == 0) {
        std::string fontDir;
        std::vector<std::string> searchDirs;
        for (int i = 4; i < argc; i += 2) {
            if (std::strcmp(argv[i], "--font-dir") == 0 && fontDir.empty()) {
                fontDir = argv[i + 1];
            } else if (std::strcmp(argv[i], "--search-dir") == 0) {
                searchDirs.emplace_back(argv[i + 1]);
            } else {
                std::fputs(kUsage, stderr);
                return 2;
            }
        }
        ok = BuildFromManifest(argv[2], argv[3], error, fontDir, searchDirs);
    } else if ((argc == 3 || (argc == 5 && std::strcmp(argv[3], "--png-dir") == 0))
        && std::strcmp(argv[1], "dump") == 0) {
        ok = DumpResourceFile(argv[2], argc == 5 ? argv[4] : "", std::cout, error);
        std::cout.flush();
    } else {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (!ok)
        std::fprintf(stderr, "t55res: %s\n", error.c_str());
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    return RunInFramework("t55res", &Run, argc, argv);
}
