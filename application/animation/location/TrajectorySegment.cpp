/*
 * Shapes the path between two neighbouring location keys as a cubic Bezier and turns rotations to
 * follow it. Build fills the four points and the key data, which the point, tangent and frame
 * queries then read. SetAtTime finds the keys for a time and calls Build itself, replacing the
 * segment held before. CarryFrame works in steps: it turns the orientation passed in onto the path
 * and may store a roll in the start key.
 */
#include "application/animation/location/TrajectorySegment.h"

#include "application/animation/engine/z3dCAccelEngine.h"
#include "application/animation/engine/z3dCTimelineT.h"
#include "application/math/34Matrix.h"
#include "application/math/3dQuaternion.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
C3dVector Lerp(const C3dVector& a, const C3dVector& b, double s)
{
    return {a.x + (b.x - a.x) * s, a.y + (b.y - a.y) * s, a.z + (b.z - a.z) * s};
}

// a + k b
C3dVector AddScaled(const C3dVector& a, double k, const C3dVector& b)
{
    return {a.x + k * b.x, a.y + k * b.y, a.z + k * b.z};
}

// False, and v unchanged, for a vector without length.
bool Normalised(C3dVector& v)
{
    const double length = std::sqrt(v.SquaredLength());
    if (!(length > 0) || !std::isfinite(length))
        return false;
    v = {v.x / length, v.y / length, v.z / length};
    return true;
}

bool Differ(const C3dVector& a, const C3dVector& b)
{
    const double e = CTrajectorySegment::kSamePosition;
    return std::fabs(a.x - b.x) >= e || std::fabs(a.y - b.y) >= e || std::fabs(a.z - b.z) >= e;
}
} // namespace

void CTrajectorySegment::Build(const z3dCLocationEvalData& data)
{
    const z3dCLocationKey& key0 = *data.key0;
    const z3dCLocationKey& key1 = *data.key1;
    const C3dVector& p0 = key0.value.position;
    const C3dVector& p3 = key1.value.position;
    m_p[0] = p0;
    m_p[3] = p3;
    m_keyIndex = data.index0;
    m_startTime = key0.time;
    m_endTime = key1.time;
    // These point into the timeline's own keys, and CarryFrame writes through the first, so Build
    // has to run again once keys are inserted or removed.
    m_startValue = &data.key0->value;
    m_endValue = &data.key1->value;
    m_twistRate = (double(key1.value.twist) - double(key0.value.twist)) * 0.05;
    m_valid = true;
    // The first key's mode alone picks curve or line; ends closer than kSamePosition on every axis
    // also make it straight.
    m_curved = Differ(p0, p3) && (key0.flags & z3dCKeyframeBase::kModeBits) == z3dCKeyframeBase::kMode2;

    const C3dVector chord = VectorDifference(p3, p0);
    m_p[1] = AddScaled(p0, kPull, chord);
    m_p[2] = AddScaled(p3, -kPull, chord);
    if (!m_curved)
        return;

    auto* timeline = dynamic_cast<z3dCLocationTimelineT*>(data.timeline);
    if (timeline == nullptr)
        timeline = m_timeline;
    const int32_t n = timeline != nullptr ? int32_t(timeline->KeyCount()) : 2;
    const bool loop = timeline != nullptr && timeline->CycleMode() == z3dCTimelineBase::kCycleLoop;
    // The closing key of a loop is made with the first key's value, so it is skipped here: with
    // four keys last is 2, and the segment from key 0 gets key 2 as its predecessor.
    const int32_t last = loop ? n - 2 : n - 1;
    const int32_t i = data.index0;
    const int32_t j = data.index1;
    const auto position
        = [timeline](int32_t k) -> const C3dVector* { return &timeline->Key(uint32_t(k)).value.position; };
    const C3dVector* before = nullptr;
    const C3dVector* after = nullptr;
    if (timeline != nullptr && i < n) {
        if (i > 0)
            before = position(i - 1);
        else if (i == 0 && loop && last >= 0)
            before = position(last);
        if (j >= 0 && j + 1 <= last)
            after = position(j + 1);
        else if (loop && j + 1 == n - 1)
            after = position(0);
    }

    const double a0 = key0.value.tension, b0 = key0.value.continuity, c0 = key0.value.bias;
    const double a1 = key1.value.tension, b1 = key1.value.continuity, c1 = key1.value.bias;
    // The three shape values weigh the chord arriving at the key against the one leaving it. With
    // all of them 0 and positions 0, 1 and 3 on a line, the offset is kPull * (1 + 2); tension 1
    // puts the control point on the key.
    if (before != nullptr) {
        const C3dVector incoming = VectorDifference(p0, *before);
        m_p[1] = AddScaled(AddScaled(p0, kPull * (1 - a0) * (1 + b0) * (1 + c0), incoming),
            kPull * (1 - a0) * (1 - b0) * (1 - c0), chord);
    }
    if (after != nullptr) {
        // Both differences run against the direction of travel, since this control point comes
        // before the end key; continuity has the opposite sign to the start side.
        const C3dVector outgoing = VectorDifference(p3, *after);
        m_p[2] = AddScaled(AddScaled(p3, kPull * (1 - a1) * (1 - b1) * (1 + c1), VectorDifference(p0, p3)),
            kPull * (1 - a1) * (1 + b1) * (1 - c1), outgoing);
    } else if (n == 2) {
        // A path of two keys runs along its chord.
        m_p[1] = m_p[2] = Lerp(p0, p3, 0.5);
        return;
    } else {
        // With no following key the end control point is drawn from m_p[1], which must be final by
        // now; at zero tension and continuity it lies kPull of the way from p3 to it.
        const C3dVector reach = AddScaled(p0, 1 + b1, VectorDifference(m_p[1], p0));
        m_p[2] = AddScaled(p3, a1 + kPull, VectorDifference(reach, p3));
    }
    // At the first key of an open path m_p[1] is derived from the finished m_p[2], so this step
    // comes last.
    if (after != nullptr && before == nullptr) {
        const C3dVector reach = AddScaled(p3, 1 + b0, VectorDifference(m_p[2], p3));
        m_p[1] = AddScaled(p0, a0 + kPull, VectorDifference(reach, p0));
    }
}

bool CTrajectorySegment::PointAt(double s, C3dVector& out) const
{
    if (!m_valid)
        return false;
    if (!m_curved) {
        out = Lerp(m_p[0], m_p[3], s);
        return true;
    }
    const C3dVector a = Lerp(m_p[0], m_p[1], s);
    const C3dVector b = Lerp(m_p[1], m_p[2], s);
    const C3dVector c = Lerp(m_p[2], m_p[3], s);
    out = Lerp(Lerp(a, b, s), Lerp(b, c, s), s);
    return true;
}

bool CTrajectorySegment::TangentAt(double s, C3dVector& out) const
{
    if (!m_valid)
        return false;
    C3dVector direction = VectorDifference(m_p[1], m_p[0]);
    if (m_curved) {
        // The last two interpolated points differ by a third of the derivative; the factor drops
        // out when the direction is normalised.
        const C3dVector a = Lerp(m_p[0], m_p[1], s);
        const C3dVector b = Lerp(m_p[1], m_p[2], s);
        const C3dVector c = Lerp(m_p[2], m_p[3], s);
        direction = VectorDifference(Lerp(b, c, s), Lerp(a, b, s));
        // A control point on its key stops the curve there: it leaves along the chord.
        if (!(direction.SquaredLength() > 0))
            direction = VectorDifference(m_p[3], m_p[0]);
    }
    if (!Normalised(direction))
        return false;
    out = direction;
    return true;
}

// Turns the rotation until its Z axis follows the path at the given time. Each early return leaves
// the rotation unchanged.
void CTrajectorySegment::SetAtTime(double time, z3dCQuatL& rotation)
{
    z3dCLocationTimelineT* timeline = m_timeline;
    if (timeline == nullptr || timeline->KeyCount() < 2)
        return;
    const double start = timeline->StartTime();
    const double end = timeline->EndTime();
    double t = time < start ? start : timeline->CycleTime(time);
    // At the end time KeyIndexAt would find the last key, which starts no segment, so t is held
    // just before it.
    if (t - end > -kEndInset)
        t = end - kEndInset;
    if (z3dCAccelEngine* curve = timeline->Curve(); curve != nullptr) {
        const double duration = end - start;
        double u = duration > 0 ? std::clamp((t - start) / duration, 0.0, 1.0) : 0;
        curve->Remap(*timeline, u);
        t = u;
    }
    const int32_t i = timeline->KeyIndexAt(t, false);
    if (i < 0 || i >= int32_t(timeline->KeyCount()) - 1)
        return;
    z3dCLocationEvalData data;
    data.key0 = &timeline->Key(uint32_t(i));
    data.key1 = &timeline->Key(uint32_t(i) + 1);
    data.time = t;
    data.timeline = timeline;
    data.index0 = i;
    data.index1 = i + 1;
    Build(data);
    const double span = data.key1->time - data.key0->time;
    const double u = span > 0 ? (t - data.key0->time) / span : 0;

    C3dVector r2;
    if (!TangentAt(u, r2))
        return;
    C34Matrix m;
    m.SetFromQuaternion(C3dQuaternion(rotation.x, rotation.y, rotation.z, rotation.w));
    C3dVector r0 = MatrixRow(m, 0);
    C3dVector r1 = MatrixRow(m, 1);
    // Rebuild the other two axes about the new Z axis; a path along +X keeps the Y axis instead.
    // When the preferred order finds the kept axis along the path, the other order is used.
    const auto fromX = [&] {
        // r0 and r1 are replaced only when both new axes have length, so a failed attempt leaves
        // them for the other order. With r2 = (-1, 0, 0) and r0 = (1, 0, 0) this product is zero
        // and fromY takes over.
        C3dVector y = CrossProduct(r2, r0);
        C3dVector x = CrossProduct(y, r2);
        if (!Normalised(y) || !Normalised(x))
            return false;
        r1 = y;
        r0 = x;
        return true;
    };
    const auto fromY = [&] {
        C3dVector x = CrossProduct(r1, r2);
        C3dVector y = CrossProduct(r2, x);
        if (!Normalised(x) || !Normalised(y))
            return false;
        r0 = x;
        r1 = y;
        return true;
    };
    const bool alongX = !(std::fabs(r2.x - 1) >= kEndInset);
    if (!(alongX ? fromY() || fromX() : fromX() || fromY()))
        return;
    SetMatrixRow(m, 0, r0);
    SetMatrixRow(m, 1, r1);
    SetMatrixRow(m, 2, r2);
    C3dQuaternion q;
    m.ToQuaternion(q);
    rotation.x = q.x;
    rotation.y = q.y;
    rotation.z = q.z;
    rotation.w = q.w;
}

void CTrajectorySegment::SetAtTime(double time, C3dQuaternion& rotation)
{
    z3dCQuatL along {rotation.x, rotation.y, rotation.z, rotation.w, 0, rotation.spins};
    // This overload writes only x, y, z and w, so the spins need not be copied back.
    SetAtTime(time, along);
    rotation.x = along.x;
    rotation.y = along.y;
    rotation.z = along.z;
    rotation.w = along.w;
}

void CTrajectorySegment::EndTangent(int32_t end, C3dVector& out) const
{
    out = end == 0 ? VectorDifference(m_p[1], m_p[0]) : VectorDifference(m_p[3], m_p[2]);
}

// Unlike TangentAt this has no chord to fall back on: at t = 0 with m_p[1] on the key it returns
// false and leaves out unchanged.
bool CTrajectorySegment::DirectionAt(double t, C3dVector& out) const
{
    if (!m_valid)
        return false;
    C3dVector direction = VectorDifference(m_p[1], m_p[0]);
    if (m_curved) {
        const C3dVector a = Lerp(m_p[0], m_p[1], t);
        const C3dVector b = Lerp(m_p[1], m_p[2], t);
        const C3dVector c = Lerp(m_p[2], m_p[3], t);
        direction = VectorDifference(Lerp(b, c, t), Lerp(a, b, t));
    }
    if (!Normalised(direction))
        return false;
    out = direction;
    return true;
}

float CTrajectorySegment::KeyRoll(const C3dLocation& key)
{
    float roll;
    // The word holds the float's raw bits, not a converted number. Locations copied through
    // z3dCValueTraits have 0 there, which reads as a roll of 0.
    std::memcpy(&roll, &key.extra, sizeof roll);
    return roll;
}

void CTrajectorySegment::SetKeyRoll(C3dLocation& key, float roll)
{
    std::memcpy(&key.extra, &roll, sizeof roll);
}

void CTrajectorySegment::CarryFrame(double t, C3dQuaternion& orientation, C3dVector& side)
{
    constexpr double kTiny = 1e-10;
    C34Matrix m;
    m.SetFromQuaternion(orientation);
    side = MatrixRow(m, 0);
    C3dVector d;
    if (!DirectionAt(t, d))
        return;
    const C3dVector z = MatrixRow(m, 2);
    C3dVector axis = CrossProduct(z, d);
    const double angle = std::acos(std::clamp(DotProduct(z, d), -1.0, 1.0));
    // Parallel or opposite directions give a zero cross product, hence no axis to turn about, and
    // the orientation stays.
    const bool still = std::fabs(axis.x) < kTiny && std::fabs(axis.y) < kTiny && std::fabs(axis.z) < kTiny;
    if (still || std::fabs(angle) < kTiny || !Normalised(axis))
        return;
    C3dQuaternion turn;
    turn.SetAxisAngle(axis, -angle);
    orientation.MultiplyBy(turn);
    // The turned frame rebuilt from its heading and pitch, without roll.
    m.SetFromQuaternion(orientation);
    C3dVector angles; // pitch, heading, roll
    m.ToCameraAngles(angles);
    orientation.SetAxisRotation(1, -angles.y);
    C3dQuaternion pitch;
    pitch.SetAxisRotation(0, -angles.x);
    pitch.MultiplyBy(orientation);
    orientation = pitch;
    double roll;
    // Past the start, the measured roll is put back with m_twistRate added. The rate is per call
    // and not scaled by t, so 20 turning calls at 0.1 add 2.
    if (std::fabs(t) >= kTiny) {
        roll = m_twistRate - angles.z;
    } else if (m_keyIndex != 0) {
        // Entering a later segment keeps the roll reached so far, adds no twist and records it in
        // the start key.
        roll = -angles.z;
        if (m_startValue != nullptr)
            SetKeyRoll(*m_startValue, float(roll));
    } else {
        // The first segment takes its roll from the key instead of the orientation: the stored
        // roll plus the key's twist.
        roll = m_startValue != nullptr ? double(KeyRoll(*m_startValue)) + double(m_startValue->twist) : 0;
    }
    C3dQuaternion spin;
    spin.SetAxisRotation(2, roll);
    spin.MultiplyBy(orientation);
    orientation = spin;
    m.SetFromQuaternion(orientation);
    side = MatrixRow(m, 0);
}
