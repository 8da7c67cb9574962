/*
 * Prints a 48-bit colour as decimal text.
 */
#include "framework/imaging/ImVector48.h"

#include <cstdio>
#include <ostream>

void PrintTo(const CImVector48& v, std::ostream* os)
{
    // The longest text, with three 65535s, takes 26 bytes.
    char text[32];
    std::snprintf(
        text, sizeof text, "(r %u g %u b %u)", unsigned(v.R_()), unsigned(v.G_()), unsigned(v.B_()));
    *os << text;
}
