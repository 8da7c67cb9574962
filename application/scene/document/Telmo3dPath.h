// The program's path object: a C3dPath with the program's path companion (CTelmo3dPathUI) and its
// wireframe, the curve drawn as a ribbon that shows the roll of the frame carried along it, with the
// handles of its vertices and of its origin while it is selected.
#pragma once

#include "application/scene/objects/3dPath.h"

#include <cstdint>

class CTelmo3dPath : public C3dPath {
public:
    CTelmo3dPath();

    // A path with its companion and defaults; null when memory runs out or it is not valid.
    static C3dBase* Create();
    C3dNewProc FactoryProc() const override { return &Create; }
    // The origin table drawn by the path, then the path's own defaults.
    void SetDefaults() override;
    // False for a path hidden from the wireframe or without vertices (or whose vertices cannot be
    // held); the ribbon in the view's current frame otherwise.
    bool Draw(C3dDraw& view, int32_t segments, bool firstSwitch, bool secondSwitch) override;
};
