/*
 * Walks the spans that CMotionPathSpans yields for an object, builds each into a fresh segment and
 * turns it into calls of the virtual Line, so a subclass receives finished line pairs. The
 * ribbon's orientation, side vector and rung toggle live outside the span loop and carry over from
 * one span to the next, which makes the order of the spans matter.
 */
#include "application/scene/objects/MotionPathPainter.h"

#include "application/scene/objects/3dObject.h"
#include "application/scene/objects/MotionPathSpans.h"

namespace {

C3dVector Scaled(const C3dVector& v, double k)
{
    return {v.x * k, v.y * k, v.z * k};
}

C3dVector Plus(const C3dVector& a, const C3dVector& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

C3dVector Minus(const C3dVector& a, const C3dVector& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

// A side vector that differs from the last is scaled to the ribbon's half width.
C3dVector NextSide(const C3dVector& side, const C3dVector& last)
{
    const bool differs = side.x != last.x || side.y != last.y || side.z != last.z;
    return differs ? Scaled(side, CMotionPathPainter::kRibbonScale) : side;
}

} // namespace

bool CMotionPathPainter::Paint(C3dObject& object)
{
    const CMotionPathSpans spans(object);
    const uint32_t flags = object.Flags();
    const bool tangents = (flags & kTangents) != 0;
    const bool ribbon = (flags & kRibbon) != 0;
    C3dQuaternion orientation;
    C3dVector side;
    bool toggle = false;
    for (uint32_t i = 0; i < spans.Count(); ++i) {
        CTrajectorySegment segment;
        spans.Build(i, segment);
        const bool closing = spans.IsLoop() && i + 1 == spans.Count();
        const bool lastOpen = !spans.IsLoop() && i + 1 == spans.Count();
        const C3dVector start = segment.P(0);
        const C3dVector end = segment.P(3);
        // A straight span gets no tangents or ribbon, and leaves the carried orientation and side
        // as they were for the next curved span.
        if (!segment.IsCurved()) {
            Line(start, end);
            continue;
        }
        if (tangents) {
            C3dVector leg;
            BeginTangents();
            segment.EndTangent(0, leg);
            Line(start, Plus(start, leg));
            segment.EndTangent(1, leg);
            // The second leg is subtracted, so it is drawn backwards from the end point.
            Line(end, Minus(end, leg));
            EndTangents();
        }
        if (ribbon) {
            C3dVector first;
            segment.CarryFrame(0, orientation, first);
            side = NextSide(first, side);
        }
        C3dVector previous = start;
        // Twenty additions of 0.05 may land slightly above 1; the limit of 1.000001 still admits
        // that last sample, while 1.05 stays out.
        for (double t = kSampleStep; t < kSampleEnd; t += kSampleStep) {
            C3dVector sample;
            if (!segment.PointAt(t, sample)) {
                // On the closing span a failed sample ends the paint with false, after the lines
                // before it have gone out; elsewhere only the rest of that span is dropped.
                if (closing)
                    return false;
                break;
            }
            if (!ribbon) {
                Line(previous, sample);
                previous = sample;
                continue;
            }
            C3dVector next;
            segment.CarryFrame(t, orientation, next);
            next = NextSide(next, side);
            Line(Plus(previous, side), Plus(sample, next));
            Line(Minus(previous, side), Minus(sample, next));
            // Rungs stand at every other sample, at the start of the step; the last span of an
            // open path also gets one at each sample's end.
            if (!toggle)
                Line(Minus(previous, side), Plus(previous, side));
            if (lastOpen)
                Line(Minus(sample, next), Plus(sample, next));
            toggle = !toggle;
            previous = sample;
            side = next;
        }
    }
    return true;
}
