// The terrains of one render that walk the camera rays of neighbouring pixels ahead, several rays
// at a time (C3dHeightField::WalkAhead), so that each pixel's own trace takes its ray's walk from
// there. Only where a pixel's first ray is fixed (one sample at a fixed place in the pixel, no
// panorama): the rays walked ahead are then exactly the rays traced, and the pictures do not change.
// Made once for a render, while its shapes are held; Walk may run on several workers at once, each
// for its own pixels.
#pragma once

#include "application/math/3dVector.h"
#include "application/render/Forward.h"

#include <cstdint>
#include <vector>

class C3dHeightField;

class CTerrainsAhead {
public:
    static constexpr int32_t kPixels = 32;

    // The terrains of the set-up's objects, when its pixels' rays are fixed; none otherwise (or when
    // memory runs out).
    explicit CTerrainsAhead(const C3dRaytraceParm& parm);
    // The terrains' answers are dropped: the render's elevations stay as they are only while it runs.
    ~CTerrainsAhead();
    CTerrainsAhead(const CTerrainsAhead&) = delete;
    CTerrainsAhead& operator=(const CTerrainsAhead&) = delete;

    bool Empty() const { return m_terrains.empty(); }
    // The camera rays of up to kPixels pixels (columns[i], rows[i]) of a width x height image from eye,
    // walked ahead on worker over every terrain.
    void Walk(const C3dRaytraceParm& parm, const CRenderWorker& worker, const C3dVector& eye, int32_t width,
        int32_t height, const int32_t* columns, const int32_t* rows, int32_t count) const;

private:
    std::vector<C3dHeightField*> m_terrains;
};
