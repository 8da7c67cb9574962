/*
 * Compares two names for equality; a null on either side fails.
 */
#include "application/ui/NameIs.h"

#include <cstring>

bool NameIs(const char* name, const char* wanted)
{
    return name != nullptr && wanted != nullptr && std::strcmp(name, wanted) == 0;
}
