// The curve of a motion path and what is cached while it is queried: the path flags (closed, and
// whether the current segment is curved), the counted reference to the vertex table, the box, the
// control points and twist data of the current segment, the pick result and the running frame that
// draws a twisted ribbon. Segment i runs from vertex i to vertex i + 1 (the last of a closed path
// back to vertex 0); a path parameter's integer part names the segment and its fraction the place
// in it. Segments are cubic Bezier curves whose inner control points come from the vertices'
// tension, continuity and bias or from explicit tangents. Queries hold the table for their length.
// Paths of fewer than two vertices answer a curve that stays on the single vertex (or the origin).
#pragma once

#include "application/animation/paths/PathVertex.h"
#include "application/animation/paths/z3dCPathVtxTimeline.h"
#include "application/math/3dQuaternion.h"
#include "application/math/3dVector.h"
#include "application/scene/geometry/3dBox.h"

#include <cstdint>

struct C34Matrix;

class CPathCurve {
public:
    // Path flag bits.
    static constexpr uint32_t kClosed = 0x1;
    static constexpr uint32_t kCurrentCurved = 0x2;
    // Inner control points lie this fraction of the neighbouring chords away.
    static constexpr float kControlFraction = 0.19f;
    // A pick ray passing within this distance (object units) of the curve hits it.
    static constexpr double kPickReach = 0.075;

    CPathCurve() = default;
    CPathCurve(const CPathCurve&) = delete;
    CPathCurve& operator=(const CPathCurve&) = delete;
    ~CPathCurve() { m_vertices.ReleaseTable(); }

    uint32_t Flags() const { return m_flags; }
    void SetFlags(uint32_t flags) { m_flags = flags; }
    bool IsClosed() const { return (m_flags & kClosed) != 0; }
    CPathVertexTableRef& Vertices() { return m_vertices; }
    const CPathVertexTableRef& Vertices() const { return m_vertices; }
    uint32_t VertexCount() const { return m_vertices.Count(); }
    // n - 1 for an open path of n vertices (0 for none), n for a closed one.
    uint32_t SegmentCount() const;

    // Segment and fraction of a path parameter; an open path clamps the parameter in place to
    // 0 .. segment count.
    void SegmentAt(float& parameter, int32_t& index, float& fraction) const;
    // -1 where an open path has no such neighbour.
    void NeighbourIndices(int32_t i, int32_t& next, int32_t& previous, int32_t& nextButOne) const;
    // Makes segment i current; nothing when it already is. The table must be held. 0.
    int32_t SelectSegment(int32_t i);
    // Point and unit direction of the current segment at a fraction.
    int32_t SegmentPoint(float u, C3dVector& out) const;
    C3dVector TangentAt(float u) const;
    // The path point at a parameter mapped through matrix. 9 when the table cannot be held.
    [[nodiscard]] int32_t PositionAt(float& parameter, C3dVector& out, const C34Matrix& matrix);
    // The frame at a parameter: its z axis follows the path and its y axis is perpendicular to the
    // world x axis; bank turns it about z by the segment's interpolated twist. 9 as PositionAt.
    [[nodiscard]] int32_t OrientationAt(float parameter, C3dQuaternion& out, bool bank);
    // Running frame := the rotation by angle about the first segment's start direction; no segment
    // is current afterwards. False when that direction is shorter than 1e-10.
    bool SetTwistFromFirstSegment(float angle);
    // Turns frame to follow the current segment at u; xAxis receives the frame's x axis. True when
    // the frame was turned.
    bool AdvanceFrame(float u, C3dVector& xAxis, C3dQuaternion& frame);
    // Stores the automatic tangents asked for by flags 0x10 and 0x20 as explicit ones. 6 without a
    // table, 9 when it cannot be held.
    [[nodiscard]] int32_t RecomputeTangents();
    // The cached object-space box from every segment (a closed path's closing one included); empty
    // (min +inf, max -inf) below two vertices, zero without a table.
    void RefreshBounds();
    const C3dBox& Box() const { return m_box; }
    // A box kept with the vertices (a path record's); the next RefreshBounds replaces it.
    void SetBox(const C3dBox& box) { m_box = box; }
    // The path's box through matrix, from P0 and five points of every segment.
    void CalcBounds(C3dBox& box, const C34Matrix& matrix);
    // Ray pick in object space: the nearest point between near and far (distances t along direction)
    // where the ray passes within kPickReach of a chord of the curve. Sets the picked parameter and
    // flag on a hit; a miss changes nothing.
    bool Pick(const C3dVector& origin, const C3dVector& direction, double near, double far, double& t);

    double PickedParameter() const { return m_pickedParameter; }
    bool IsPicked() const { return m_bPicked != 0; }
    void SetPicked(bool picked) { m_bPicked = picked ? 1 : 0; }
    void SetPickedParameter(double parameter) { m_pickedParameter = parameter; }

    // Forgets the current segment, so the next SelectSegment recomputes it.
    void InvalidateSegment() { m_nCurrentSegment = -1; }
    int32_t CurrentSegment() const { return m_nCurrentSegment; }
    const C3dVector& ControlPoint(int i) const { return m_p[i]; }
    float StartTwist() const { return m_fStartTwist; }
    float EndTwist() const { return m_fEndTwist; }
    C3dQuaternion& RunningFrame() { return m_runningFrame; }

private:
    const CPathVertex& Vertex_(int32_t i) const { return m_vertices.table->Entries()[i]; }
    bool Hold_() const { return m_vertices.table != nullptr && m_vertices.table->Hold(); }
    void Release_(bool changed = false) const { m_vertices.table->Release(changed); }
    uint32_t m_flags = 0;
    CPathVertexTableRef m_vertices;
    C3dBox m_box;
    int32_t m_nCurrentSegment = -1;
    C3dVector m_p[4];
    float m_fStartRoll = 0;
    float m_fEndRoll = 0;
    float m_fStartTwist = 0;
    float m_fEndTwist = 0;
    float m_fTwistStep = 0;
    double m_pickedParameter = 0;
    uint8_t m_bPicked = 0;
    C3dQuaternion m_runningFrame;
};
