// Entry point of Telmo55. Until the application object exists, the default run sets up the
// framework, says what the program is and ends.
#include <cstdio>

int main()
{
    std::printf("Telmo 5.5: landscape modelling, animation and ray tracing (framework T55Pelix)\n");
    return 0;
}
