// One vertex of a motion path: its position in the path's object space, the tension, continuity and
// bias that shape the curve through it, the bank twist and frame roll carried into the segment that
// starts here, the two explicit tangents (offsets from the position) and the flag word. Stored as
// 100 bytes field by field (StoredSize), whatever its size in memory.
#pragma once

#include "application/math/3dVector.h"

#include <cstdint>

struct CPathVertex {
    static constexpr uint32_t kStoredSize = 100;

    // Flag bits.
    static constexpr uint32_t kCurved = 0x1; // the segment that starts here is a cubic
    static constexpr uint32_t kExplicitIn = 0x2;
    static constexpr uint32_t kExplicitOut = 0x4;
    static constexpr uint32_t kStoreIn = 0x10; // RecomputeTangents stores the automatic tangents
    static constexpr uint32_t kStoreOut = 0x20;

    C3dVector position;
    float tension = 0;
    float continuity = 0;
    float bias = 0;
    float spare = -1.0f; // kept for the location layout; paths do not use it
    float twist = 0; // radians
    float roll = 0;
    C3dVector incoming;
    C3dVector outgoing;
    uint32_t flags = kCurved;

    CPathVertex() = default;
    // Position from the point, every shaping field 0 (the spare too), flags curved.
    explicit CPathVertex(const C3dVector& point);

    // Position := point, the six shaping fields 0, flags := curved; the tangents stay.
    void SetPoint(const C3dVector& point);
    // a + u (b - a) for the position, the six shaping fields and both tangents; flags stay.
    void SetBlend(double u, const CPathVertex& a, const CPathVertex& b);
    // The copy every table insertion makes: all fields but twist and roll, which become 0.
    void Assign(const CPathVertex& source);
    void SetFlag(uint32_t bits, bool on);

    // The 100 stored bytes in machine order, every field byte-reversed when swap is set.
    void Store(uint8_t* out, bool swap) const;
    void Load(const uint8_t* in, bool swap);

    bool operator==(const CPathVertex&) const = default;
};
