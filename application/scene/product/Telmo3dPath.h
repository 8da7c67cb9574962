// The program's path object: a C3dPath with the program's path companion (CTelmo3dPathUI) and its
// wireframe, the curve drawn as a ribbon that shows the roll of the frame carried along it, with the
// handles of its vertices and of its origin while it is selected.
#pragma once

#include "application/scene/objects/3dPath.h"

#include <cstdint>
#include <functional>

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

    using FMap = std::function<C3dVector(const C3dVector&)>;
    using FLine = std::function<void(const C3dVector&, const C3dVector&)>;
    using FVertex = std::function<void(int32_t index, const C3dVector& point, const C3dVector& mapped)>;
    // The ribbon of the curve, its vertex table held by the caller: every span from its start
    // vertex (and the end vertex of an open path's last), 20 samples a span with the frame carried
    // along, points taken through map and sides normalised there; rails, a rung every second
    // sample and at every sample of an open path's last span.
    void WalkRibbon(const FMap& map, const FLine& line, const FVertex& vertex);
};
