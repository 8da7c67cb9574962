// The time-remapping curve of a timeline: a chain of control points in the unit square, joined by
// straight or cubic segments, that maps the normalised position inside the key range (0 at the first
// key, 1 at the last) to the normalised position whose keys are shown then. The geometry of one
// segment is cached; editing points does not refresh it, so code that may run after an edit sets the
// current segment to -1 first. A usable curve has at least two points, the first at time 0 and the
// last at time 1. Geometry is single precision.
#pragma once

#include "application/animation/engine/z3dCBase.h"
#include "framework/foundation/2Vector.h"
#include "framework/foundation/DynTable.h"

#include <cstdint>

class z3dCTimelineBase;

class z3dCAccelEngine : public z3dCBase {
public:
    // The segment that starts at a point with this kind bit is curved.
    static constexpr uint32_t kCurved = 2;

    struct STimeMap {
        float time = 0;
        float value = 0;
        uint32_t kind = kCurved;
    };

    z3dCAccelEngine();
    z3dCAccelEngine(const z3dCAccelEngine&) = delete;
    z3dCAccelEngine& operator=(const z3dCAccelEngine&) = delete;
    ~z3dCAccelEngine() override;

    bool IsValid() const { return m_points.IsValid(); }
    uint32_t PointCount() const { return m_points.Count(); }
    // index < PointCount().
    const STimeMap& Point(uint32_t index) const { return m_points[index]; }
    // Sets the kind of point index; index < PointCount().
    void SetPointKind(uint32_t index, uint32_t kind) { m_points[index].kind = kind; }

    // The identity curve: (0, 0) and (1, 1), both curved. 9 when the table cannot grow.
    [[nodiscard]] int32_t Reset();
    // A new engine with copies of every point into a null target; a target that holds an engine
    // receives the points after its own. 9 on failure, with a new engine deleted and target null.
    [[nodiscard]] int32_t DuplicateInto(z3dCAccelEngine*& target) const;
    // The first point within 1e-10 of time (exact 1); else the one before the first later point
    // (exact 0, and -1 when the first point is later); the last point when every point is earlier
    // (exact left as it was); -1 for no points.
    int32_t PointIndexAt(double time, bool& exact) const;
    // The same, but a first later point answers its own index.
    int32_t PointIndexAtOrAfter(double time, bool& exact) const;
    // A point at time with value (kind curved), or only a new value for a point within 1e-10 of time.
    // 1 when the table is not valid, 9 when it cannot grow.
    [[nodiscard]] int32_t InsertPoint(double time, double value);
    // The same with a whole point; a point at the same time is overwritten whole.
    [[nodiscard]] int32_t InsertPointRecord(const STimeMap& point);
    // Adds point after the last one, whatever its time, so that a stored curve reads back point for
    // point, two points at one time (a vertical step) included. 9 when the table cannot grow.
    int32_t AppendPoint(const STimeMap& point);
    // Gives point index a new time and value and moves it to keep the times in order; point 0 never
    // moves, so a point moved earlier stops at 1. index receives the new position.
    int32_t MovePoint(int32_t& index, double time, double value);
    // Takes point index out of the curve and forgets the current segment. 16 for an index outside
    // the table.
    [[nodiscard]] int32_t RemovePoint(uint32_t index);
    // Makes the segment from point index to index + 1 current; 0 <= index < PointCount() - 1, other
    // indices leave the cache as it is.
    int32_t PrepareSegment(int32_t index);
    // The current segment's point at parameter s in 0..1.
    void CurvePoint(float s, C2Vector& out) const;
    // u (0..1) -> the timeline's remapped local time, S + L * curve(u).
    void Remap(z3dCTimelineBase& timeline, double& time);
    // The local times at which the current segment reaches the normalised output value held in
    // results[0].time; the count (0 to 3), each written to a result's time.
    int32_t InverseRemap(z3dCTimelineBase& timeline, STimeMap (&results)[3]) const;
    // The curve's slope at a normalised time as an angle over pi/2, clamped to 0..1.
    double SlopeAt(double time);

    int32_t CurrentSegment() const { return m_current; }
    void ClearCurrentSegment() { m_current = -1; }
    bool SegmentCurved() const { return m_curved; }
    // The current segment's control polygon, P0 its first point and P3 its second.
    const C2Vector& ControlPoint(int32_t i) const { return m_p[i]; }

private:
    // The point within 1e-10 of time (true), else the index of the first later point (or the count).
    bool FindSlot_(double time, uint32_t& at) const;
    // PointIndexAt, or with laterAnswersItself PointIndexAtOrAfter.
    int32_t PointIndex_(double time, bool& exact, bool laterAnswersItself) const;
    // s in 0..1 where the current segment's time (or value) component equals target, from the
    // segment's cubic; the accepted roots clamped to 0..1, the last root of the solver first.
    int32_t CurveRoots_(bool ofValue, double target, double tolerance, double (&roots)[3]) const;

    CDynTable<STimeMap> m_points;
    int32_t m_current = -1;
    C2Vector m_p[4];
    C2Vector m_a;
    C2Vector m_b;
    C2Vector m_c;
    C2Vector m_d;
    bool m_curved = false;
};
