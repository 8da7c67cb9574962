// Gives objects unit size in their link frame, keeping position and rotation; cameras are left alone.
#pragma once

#include "application/editing/Manipulation.h"

#include <cstdint>

class CSetToUnity : public CManipulation {
public:
    [[nodiscard]] int32_t ApplyTo(C3dObject& object, const SOrigObjInfo& info) override;
};
