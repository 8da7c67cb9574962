// t55skydata: the build's generator of the sky's data.
//   t55skydata starcat <table> <output.dat>   the star catalogue file
//   t55skydata moon <table> <output.png>      the moon picture the resource tool packs
// Exit status 0 on success, 1 on a failure (its message on standard error), 2 on wrong arguments.
#include "tools/skydata/SkyData.h"

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 4 || (std::strcmp(argv[1], "starcat") != 0 && std::strcmp(argv[1], "moon") != 0)) {
        std::fputs("usage: t55skydata starcat <table> <output.dat>\n"
                   "       t55skydata moon <table> <output.png>\n",
            stderr);
        return 2;
    }
    std::string why;
    const bool ok = std::strcmp(argv[1], "starcat") == 0 ? MakeStarCatalogue(argv[2], argv[3], why)
                                                         : MakeMoonPicture(argv[2], argv[3], why);
    if (!ok) {
        std::fprintf(stderr, "t55skydata: %s\n", why.c_str());
        return 1;
    }
    return 0;
}
