// The program's object system: reading makes the program's own camera, terrain, triangle-mesh and
// path classes; every other pair is the base's.
#pragma once

#include "application/scene/elements/3dBaseSys.h"

#include <cstdint>

class CTelmo3dBaseSys : public C3dBaseSys {
public:
    using C3dBaseSys::C3dBaseSys;
    ~CTelmo3dBaseSys() override = default;

    C3dNewProc FactoryFor(uint32_t family, uint32_t classTag) const override;
};
