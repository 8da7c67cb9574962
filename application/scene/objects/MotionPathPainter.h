// The lines of a motion path, the same for the wireframe views and the preview: for each span the
// samples of its curve (20 of a curved span, one line for a straight one), with the display switches
// 0x200 the key tangents (before the samples) and 0x100 the ribbon, two rails and rungs that show how
// an object carried along the path is rolled. Subclasses say where the lines go.
#pragma once

#include "application/math/3dQuaternion.h"
#include "application/math/3dVector.h"

#include <cstdint>

class C3dObject;

class CMotionPathPainter {
public:
    static constexpr uint32_t kRibbon = 0x100;
    static constexpr uint32_t kTangents = 0x200;
    static constexpr double kSampleStep = 0.05;
    static constexpr double kSampleEnd = 1.000001;
    static constexpr double kRibbonScale = 0.15;

    CMotionPathPainter() = default;
    CMotionPathPainter(const CMotionPathPainter&) = delete;
    CMotionPathPainter& operator=(const CMotionPathPainter&) = delete;
    virtual ~CMotionPathPainter() = default;

    // Every span of the object's path; false when a sample of the closing span cannot be evaluated.
    bool Paint(C3dObject& object);

protected:
    // A line between two points of the track's own (parent) space.
    virtual void Line(const C3dVector& a, const C3dVector& b) = 0;
    // Around the two lines of a span's tangents.
    virtual void BeginTangents() { }
    virtual void EndTangents() { }
};
