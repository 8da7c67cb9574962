// The march of blobs and tiny blobs through the summed field of a group: the interval where the ray
// crosses the members' supports (unit spheres in their own spaces), the fixed-step search for the
// level 0.5 and its refinement by halving, and the normal by central differences.
#pragma once

#include "application/math/34Matrix.h"
#include "application/math/3dVector.h"

#include <algorithm>
#include <cmath>

struct SBlobInterval {
    bool any = false;
    double entry = 0;
    double exit = 0;
    double chord = 0;
    // The smallest direction length among the members the ray approaches.
    double scale = 1e9;

    // The support of the member whose inverse placement is toLocal.
    void Add(const C34Matrix& toLocal, const C3dVector& origin, const C3dVector& direction)
    {
        C3dVector o;
        C3dVector e;
        toLocal.TransformPoint(origin, o);
        toLocal.TransformVector(direction, e);
        const double ee = DotProduct(e, e);
        if (!(ee > 0))
            return;
        const double c = -DotProduct(o, e) / ee;
        const double oo = DotProduct(o, o);
        if (!(c >= 0 || oo <= 1))
            return;
        const double length = std::sqrt(ee);
        scale = std::min(scale, length);
        const double h2 = 1 - oo + ee * c * c;
        if (!(h2 >= 0))
            return;
        const double h = std::sqrt(h2) / length;
        if (!any) {
            entry = c - h;
            exit = c + h;
            chord = 2 * h;
            any = true;
            return;
        }
        entry = std::min(entry, c - h);
        exit = std::max(exit, c + h);
        chord = std::min(chord, 2 * h);
    }
    // Raises the entry to 0; false when no member was crossed or the interval is shorter than
    // minLength.
    bool Close(double minLength)
    {
        if (!any)
            return false;
        entry = std::max(entry, 0.0);
        return chord != 0 && !(exit < entry) && exit - entry >= minLength;
    }
};

struct SBlobMarchHit {
    double distance = 0;
    C3dVector point;
    C3dVector normal;
};

// Marches from start + entry x direction in steps of 1/80 of the shortest chord until the summed
// field crosses 0.5, then halves the step until a sample lies in the band (or no longer moves).
// False when the exit is passed first.
template<typename Field, typename Band>
bool MarchBlobField(const SBlobInterval& interval, const C3dVector& start, const C3dVector& direction,
    Field&& field, Band&& inBand, SBlobMarchHit& hit)
{
    constexpr int kMaxHalvings = 200;
    auto at = [&](double t) { return C3dVector::Add(start, direction.MulScalar(t)); };
    const double entry = interval.entry;
    const bool inside = field(at(entry)) > 0.5;
    double step = interval.chord * 0.0125;
    double offset = 0;
    double f = 0;
    for (;;) {
        f = field(at(entry + offset + step));
        if ((f > 0.5) != inside)
            break;
        const double next = offset + step;
        if (next == offset || !(entry + next < interval.exit))
            return false;
        offset = next;
    }
    for (int i = 0; i < kMaxHalvings && !inBand(f); ++i) {
        const double half = step * 0.5;
        if (entry + offset + half == entry + offset)
            break;
        step = half;
        f = field(at(entry + offset + step));
        if (inBand(f))
            break;
        if ((f > 0.5) == inside)
            offset += step;
    }
    hit.distance = entry + offset + step;
    hit.point = at(hit.distance);
    constexpr double h = 0.0001;
    const C3dVector& p = hit.point;
    hit.normal = {field(C3dVector {p.x - h, p.y, p.z}) - field(C3dVector {p.x + h, p.y, p.z}),
        field(C3dVector {p.x, p.y - h, p.z}) - field(C3dVector {p.x, p.y + h, p.z}),
        field(C3dVector {p.x, p.y, p.z - h}) - field(C3dVector {p.x, p.y, p.z + h})};
    hit.normal.Normalize();
    return true;
}
