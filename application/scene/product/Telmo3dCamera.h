// The program's camera: a change to the camera the current document looks through marks the
// document's camera view for refreshing; duplicates are program cameras too.
#pragma once

#include "application/objects/camera/3dCamera.h"

#include <cstdint>

class CTelmo3dCamera : public C3dCamera {
public:
    CTelmo3dCamera() = default;
    ~CTelmo3dCamera() override = default;

    static C3dBase* New();

    int32_t NotifyChange(uint32_t stamp, int32_t kind) override;
    C3dNewProc FactoryProc() const override { return &New; }
};
