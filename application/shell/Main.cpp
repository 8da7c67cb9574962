// Entry point of Telmo55.
#include "application/shell/TelmoMain.h"

int main(int argc, char** argv)
{
    return TelmoMain(argc, argv);
}
