/*
 * Reduces the crossings of a ray to the boundaries of a boolean combination. With one table filled
 * per role, Resolve folds the intersected and then the subtracted table into the plain one. Both
 * folds merge by distance, walk the result with an inside flag per role, mark what does not bound
 * it and prune. Reset ends the round and invalidates the pointers Keep gave out.
 */
#include "application/render/BooleanResolver.h"

#include "framework/foundation/ResultCodes.h"

#include <algorithm>
#include <new>

void CBooleanResolver::Reset()
{
    for (CTable& table : m_tables)
        table.clear();
    std::fill(std::begin(m_flags), std::end(m_flags), uint8_t(0));
    m_store.clear();
}

int32_t CBooleanResolver::InsertByDistance(CTable& table, const STValue& value)
{
    const auto at = std::find_if(
        table.begin(), table.end(), [&](const STValue& entry) { return !(entry.distance < value.distance); });
    try {
        table.insert(at, value);
    } catch (const std::bad_alloc&) {
        return kErrMemory;
    }
    return 0;
}

void CBooleanResolver::PruneMarked(CTable& table)
{
    table.erase(std::remove_if(table.begin(), table.end(), [](const STValue& v) { return v.remove != 0; }),
        table.end());
}

void CBooleanResolver::MergeOverlaps(CTable& table)
{
    // Depth counts the members the ray is inside. Entries at 1 and 2 with exits at 3 and 4 leave 1
    // and 4: the entry at 2 finds depth 1, the exit at 3 finds depth 2.
    int32_t depth = 0;
    for (STValue& value : table) {
        if (!value.Leaves()) {
            if (depth != 0)
                value.remove = 1;
            ++depth;
        } else {
            if (depth > 1)
                value.remove = 1;
            --depth;
        }
    }
    PruneMarked(table);
}

CHitRecord* CBooleanResolver::Keep(const CHitRecord& record)
{
    try {
        // A deque does not move its elements when it grows at the end, so pointers handed out
        // earlier stay valid.
        return &m_store.emplace_back(record);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

int32_t CBooleanResolver::Resolve()
{
    if (!m_tables[kPlain].empty()) {
        // A set flag with an empty table means the ray has no crossing with that member; the
        // intersection must still run, and it then removes the whole plain table.
        if (!m_tables[kIntersected].empty() || m_flags[kIntersected])
            static_cast<void>(ApplyIntersection());
        if (!m_tables[kSubtracted].empty() || m_flags[kSubtracted])
            static_cast<void>(ApplyDifference());
    }
    std::fill(std::begin(m_flags), std::end(m_flags), uint8_t(0));
    return 0;
}

int32_t CBooleanResolver::ApplyIntersection()
{
    CTable& result = m_tables[kPlain];
    for (const STValue& value : m_tables[kIntersected])
        if (InsertByDistance(result, value) != 0)
            break;
    // One flag per role, not a depth, so overlapping intervals of a role have to be merged
    // beforehand. Plain 1 to 5 with intersected 3 to 7 leaves 3 to 5.
    bool insidePlain = false;
    bool insideIntersected = false;
    C3dObject* link = nullptr;
    for (STValue& value : result) {
        if (value.role == kIntersected) {
            if (insidePlain) {
                value.role = kPlain;
                value.crossing->m_pResolvedObject = link;
            } else {
                value.remove = 1;
            }
            insideIntersected = !value.Leaves();
        } else if (value.Leaves()) {
            if (!insideIntersected)
                value.remove = 1;
            insidePlain = false;
        } else {
            if (!insideIntersected)
                value.remove = 1;
            insidePlain = true;
            link = value.crossing->m_pResolvedObject;
        }
    }
    PruneMarked(result);
    return 0;
}

int32_t CBooleanResolver::ApplyDifference()
{
    CTable& result = m_tables[kPlain];
    for (const STValue& value : m_tables[kSubtracted])
        if (InsertByDistance(result, value) != 0)
            break;
    bool insideSubtracted = false;
    bool insidePlain = false;
    C3dObject* link = nullptr;
    for (STValue& value : result) {
        if (value.role == kSubtracted) {
            // Read before index is rewritten, since the flag update below needs the original
            // direction. Subtracting 2 to 3 from plain 1 to 5 keeps all four crossings, with 2 now
            // an exit and 3 an entry.
            const bool leaves = value.Leaves();
            if (insidePlain) {
                // The subtracted member's exit is where the result is entered again, and back.
                value.index = leaves ? 0 : 1;
                value.role = kPlain;
                value.crossing->m_pResolvedObject = link;
                if (value.setSurface)
                    value.crossing->m_pSurfaceObject = link;
            } else {
                value.remove = 1;
            }
            insideSubtracted = !leaves;
        } else if (value.Leaves()) {
            if (insideSubtracted)
                value.remove = 1;
            insidePlain = false;
        } else {
            if (insideSubtracted)
                value.remove = 1;
            insidePlain = true;
            link = value.crossing->m_pResolvedObject;
        }
    }
    PruneMarked(result);
    return 0;
}
