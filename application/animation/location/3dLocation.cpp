/*
 * Writes a location as text through GoogleTest's PrintTo hook, position first, then each other
 * field behind a short label.
 */
#include "application/animation/location/3dLocation.h"

#include <ostream>

void PrintTo(const C3dLocation& location, std::ostream* os)
{
    *os << "(" << location.position.x << ", " << location.position.y << ", " << location.position.z << " t "
        << location.tension << " c " << location.continuity << " b " << location.bias << " a "
        << location.auxiliary << " tw " << location.twist << " e " << location.extra << ")";
}
