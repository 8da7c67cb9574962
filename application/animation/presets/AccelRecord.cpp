/*
 * Converts a velocity curve to and from its stored record. Put writes in this machine's byte
 * order; Get finds the writer's order first, checks the version and the size, and then checks each
 * point before appending it. Get does not ask for a curve running from 0 to 1, so a record with no
 * points passes; IsUsableCurve is the separate test for that.
 */
#include "application/animation/presets/AccelRecord.h"

#include "application/animation/engine/z3dCAccelEngine.h"
#include "application/scene/storage/StoredNumbers.h"
#include "framework/foundation/ResultCodes.h"

#include <cmath>
#include <cstring>

void CAccelRecord::Put(uint8_t* bytes, const z3dCAccelEngine* curve, const SHead& head)
{
    const uint32_t n = curve ? curve->PointCount() : 0;
    // Also zeroes the reserved bytes, which no later line writes.
    std::memset(bytes, 0, size_t(Size(n)));
    Put32(bytes, kVersion);
    Put32(bytes + 4, 1);
    Put32(bytes + 8, n);
    Put32(bytes + 12, head.flags);
    Put32(bytes + 16, uint32_t(head.index));
    for (uint32_t i = 0; i < n; ++i) {
        const z3dCAccelEngine::STimeMap& point = curve->Point(i);
        uint8_t* p = bytes + kHeadSize + size_t(i) * kPointSize;
        PutF(p, point.time);
        PutF(p + 4, point.value);
        Put32(p + 8, point.kind);
    }
}

// The head is filled in only on success. Running out of memory leaves fault untouched, since the
// record itself was not refused.
int32_t CAccelRecord::Get(
    const uint8_t* bytes, uint64_t size, bool exact, z3dCAccelEngine& curve, SHead& head, SFault* fault)
{
    SFault found;
    const auto refuse = [&](SFault::EKind kind, uint32_t point) {
        found.kind = kind;
        found.point = point;
        if (fault != nullptr)
            *fault = found;
        return kErrInvalidFormat;
    };
    if (size < kHeadSize)
        return refuse(SFault::kShort, 0);
    // An order word of 1 written in the other byte order reads as 0x01000000, so every later
    // number is swapped.
    const bool swap = Get32(bytes + 4, false) != 1;
    // The count is checked against the block by division before any point is read: 100 bytes have
    // room for (100 - 44) / 28 = 2 points, so a count of 3 is refused.
    const uint32_t n = Get32(bytes + 8, swap);
    if (Get32(bytes, swap) != kVersion)
        return refuse(SFault::kVersion, 0);
    // Counted in 64 bits: 44 + 28 n passes 32 bits for a large n.
    if (n > (size - kHeadSize) / kPointSize || (exact && size != Size(n)))
        return refuse(SFault::kShort, 0);
    const auto inUnit = [](float v) { return v >= 0.0f && v <= 1.0f; };
    float before = 0.0f;
    for (uint32_t i = 0; i < n; ++i) {
        const uint8_t* p = bytes + kHeadSize + size_t(i) * kPointSize;
        z3dCAccelEngine::STimeMap point;
        point.time = GetF(p, swap);
        point.value = GetF(p + 4, swap);
        point.kind = Get32(p + 8, swap);
        if (!std::isfinite(point.time) || !std::isfinite(point.value))
            return refuse(SFault::kNotANumber, i);
        if (!inUnit(point.time) || !inUnit(point.value))
            return refuse(SFault::kOutsideUnitSquare, i);
        // Equal times pass, so a curve may hold two points at one time.
        if (point.time < before)
            return refuse(SFault::kOutOfOrder, i);
        before = point.time;
        if (curve.AppendPoint(point) != kErrNone)
            return kErrMemory;
    }
    curve.ClearCurrentSegment();
    head.flags = Get32(bytes + 12, swap);
    head.index = int32_t(Get32(bytes + 16, swap));
    if (fault != nullptr)
        *fault = found;
    return kErrNone;
}

std::string CAccelRecord::Describe(const SFault& fault)
{
    // Points count from 0 in the fault and from 1 in the text.
    const std::string point = "point " + std::to_string(fault.point + 1);
    switch (fault.kind) {
    case SFault::kShort:
        return "its record is cut short";
    case SFault::kVersion:
        return "its record is of an unknown version";
    case SFault::kNotANumber:
        return point + " is not a number";
    case SFault::kOutsideUnitSquare:
        return point + " lies outside 0 to 1";
    case SFault::kOutOfOrder:
        return point + " comes before the point ahead of it";
    case SFault::kNotFromZeroToOne:
        return "its curve does not run from time 0 to 1";
    case SFault::kNone:
        break;
    }
    return std::string();
}

bool CAccelRecord::IsUsableCurve(const z3dCAccelEngine& curve)
{
    const uint32_t n = curve.PointCount();
    // The count is tested first, because n - 1 would wrap around for an empty curve. The times are
    // compared exactly, without a tolerance.
    return n >= 2 && curve.Point(0).time == 0.0f && curve.Point(n - 1).time == 1.0f;
}
