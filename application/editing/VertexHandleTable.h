// The handle tables of the object companions: the keys of the motion path, the origin, the vertices
// of a path object.
#pragma once

#include "application/editing/handles/GrabHandleTable.h"

class CVertexHandleTable : public CGrabHandleTable { };
