// Resolves the crossings of a ray with a boolean group: the members' crossings, collected by role
// (plain, subtracted, intersected) and sorted by distance, are cut down to the ones that bound the
// combination (inside a plain member, inside an intersected member when there are any, and outside
// every subtracted member), and the kept ones are relinked to the plain member that encloses them.
// The result is left in the plain table. Each render worker keeps its own resolvers, one per level
// of nested boolean groups.
#pragma once

#include "application/render/HitRecord.h"

#include <cstdint>
#include <deque>
#include <vector>

class CBooleanResolver {
public:
    static constexpr int32_t kPlain = 0;
    static constexpr int32_t kSubtracted = 1;
    static constexpr int32_t kIntersected = 2;

    // One crossing: bit 0 of index clear where the ray enters its member, set where it leaves.
    struct STValue {
        double distance = 0;
        int32_t index = 0;
        uint8_t remove = 0;
        CHitRecord* crossing = nullptr;
        uint8_t setSurface = 0; // a cut surface also takes the enclosing member as surface object
        int32_t role = kPlain;

        bool Leaves() const { return (index & 1) != 0; }
    };
    using CTable = std::vector<STValue>;

    CBooleanResolver() = default;
    CBooleanResolver(const CBooleanResolver&) = delete;
    CBooleanResolver& operator=(const CBooleanResolver&) = delete;

    // Empties the tables, the flags and the crossing store.
    void Reset();
    // A copy of value before the first entry whose distance is not smaller (the newest first among
    // equal distances); 0, or 9 when the table cannot grow.
    [[nodiscard]] static int32_t InsertByDistance(CTable& table, const STValue& value);
    // Removes the marked entries, keeping the order of the rest.
    static void PruneMarked(CTable& table);
    // Keeps the outer boundaries of the union of the table's members.
    static void MergeOverlaps(CTable& table);
    // Intersection, then difference, applied to the plain table; clears the flags; 0.
    [[nodiscard]] int32_t Resolve();
    [[nodiscard]] int32_t ApplyIntersection();
    [[nodiscard]] int32_t ApplyDifference();

    // A crossing record kept for the length of the resolution (its address does not move); null when
    // memory runs out.
    CHitRecord* Keep(const CHitRecord& record);

    CTable m_tables[3];
    uint8_t m_flags[3] = {}; // the group has a member of that role

private:
    std::deque<CHitRecord> m_store;
};
