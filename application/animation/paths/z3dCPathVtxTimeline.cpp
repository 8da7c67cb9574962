/*
 * Keeps the vertex tables' reference counts in step with the keys that point to them. The
 * overrides that remove keys let each table go while its key record still exists, because
 * afterwards nothing would lead to the table. Keys asked for by time come from EmptyKeyAt_ without
 * a table, and SetCycleMode then shares the first key's table with the closing key.
 * RemoveMatchingKey compares table contents through PathVertexTablesEqual, so a key holding a
 * separate but identical table matches too.
 */
#include "application/animation/paths/z3dCPathVtxTimeline.h"

#include "framework/foundation/PoolCreate.h"

#include <cstring>

// Pairs with the extern template declaration in the header: the template's members are
// instantiated here once and other units link to them.
template class z3dCTimelineT<CPathVertexKey, CPathVertexTableRef>;

bool PathVertexTablesEqual(const CPathVertexTableRef& a, const CPathVertexTableRef& b)
{
    if (a.table == nullptr || b.table == nullptr)
        return a.table == b.table;
    if (a.table == b.table)
        return true;
    const uint32_t n = a.table->Count();
    if (b.table->Count() != n)
        return false;
    // Entries are read only while both tables are held. If the second hold fails, the first is
    // still released and the answer is false.
    if (!a.table->Hold())
        return false;
    bool equal = false;
    if (b.table->Hold()) {
        equal = true;
        for (uint32_t i = 0; i < n && equal; ++i)
            equal = a.table->Entries()[i] == b.table->Entries()[i];
        b.table->Release();
    }
    a.table->Release();
    return equal;
}

int32_t StoredKeyMode(const z3dCKeyframeBase& key)
{
    if (key.flags & z3dCKeyframeBase::kMode1)
        return 1;
    return (key.flags & z3dCKeyframeBase::kMode2) ? 2 : 0;
}

z3dCPathVtxTimeline::~z3dCPathVtxTimeline()
{
    for (uint32_t i = 0; i < m_keys.Count(); ++i)
        m_keys[i].value.ReleaseTable();
}

int32_t z3dCPathVtxTimeline::SetCycleMode(int32_t mode, double loopEnd, double gap)
{
    // The closing key shares the first key's table.
    return ChangeCycleMode_(mode, loopEnd, gap, [this](double closing) {
        // Copied before the closing key is made, since inserting into m_keys could leave a
        // reference to its first entry stale.
        const CPathVertexTableRef first = m_keys[0].value;
        bool created = false;
        CPathVertexKey* key = EmptyKeyAt_(closing, created);
        if (key == nullptr)
            return false;
        key->value.Share(first);
        return true;
    });
}

int32_t z3dCPathVtxTimeline::RemoveKey(uint32_t index)
{
    if (index >= m_keys.Count())
        return kErrMemory;
    m_keys[index].value.ReleaseTable();
    return Base::RemoveKey(index);
}

int32_t z3dCPathVtxTimeline::RemoveAllKeys()
{
    for (uint32_t i = 0; i < m_keys.Count(); ++i)
        m_keys[i].value.ReleaseTable();
    return Base::RemoveAllKeys();
}

int32_t z3dCPathVtxTimeline::RemoveMatchingKey(const z3dCKeyframeBase& key)
{
    const auto& match = static_cast<const CPathVertexKey&>(key);
    if (m_keys.Count() == 0)
        return kErrNotFound;
    // A negative index from the search becomes 0, so the walk starts at the first key.
    uint32_t i = uint32_t(std::max(KeyIndexAt(match.time, false), 0));
    bool removed = false;
    while (i < m_keys.Count() && std::fabs(m_keys[i].time - match.time) < kSameTime) {
        if (PathVertexTablesEqual(m_keys[i].value, match.value)) {
            // The key is deselected while index i still names it, and the search index returns to
            // 0 because the removal shifts later keys. After RemoveAt the next key sits at i, so i
            // advances only past a key that stays.
            SelectKey(i, false);
            m_searchIndex = 0;
            m_keys[i].value.ReleaseTable();
            m_keys.RemoveAt(i);
            removed = true;
        } else {
            ++i;
        }
    }
    return removed ? 0 : kErrNotFound;
}

void z3dCPathVtxTimeline::DeleteKeyframe(z3dCKeyframeBase* key)
{
    if (key != nullptr)
        static_cast<CPathVertexKey*>(key)->value.ReleaseTable();
    Base::DeleteKeyframe(key);
}

void z3dCPathVtxTimeline::DropCopy_(CPathVertexKey& copy)
{
    copy.value.ReleaseTable();
}

// Must be paired with ReleaseKeyData over the same keys: a key added in between would lose a count
// it never gained.
int32_t z3dCPathVtxTimeline::HoldKeyData()
{
    for (uint32_t i = 0; i < m_keys.Count(); ++i)
        CPathVertexTableRef::AddRef(m_keys[i].value.table);
    return 0;
}

int32_t z3dCPathVtxTimeline::ReleaseKeyData()
{
    for (uint32_t i = 0; i < m_keys.Count(); ++i)
        CPathVertexTableRef::DropRef(m_keys[i].value.table, false);
    return 0;
}

CPathVertexKey* z3dCPathVtxTimeline::KeyAtOrNew(double time, bool& created)
{
    return EmptyKeyAt_(time, created);
}

CPathVertexKey* z3dCPathVtxTimeline::MakeKeyAt(double time)
{
    bool created = false;
    return EmptyKeyAt_(time, created);
}

int32_t z3dCPathVtxTimeline::NewEmpty(z3dCTimelineBase*& out)
{
    z3dCPathVtxTimeline* timeline = nullptr;
    // IsValid is asked only after a successful create, and out is written only on success, when
    // the caller receives the new timeline.
    if (PoolCreate(timeline) != kErrNone || !timeline->IsValid()) {
        delete timeline;
        return kErrMemory;
    }
    out = timeline;
    return 0;
}

// Hides the target while the base makes the key, so that a new key does not take up the path's
// current table. The target is put back even when no key could be made.
CPathVertexKey* z3dCPathVtxTimeline::EmptyKeyAt_(double time, bool& created)
{
    CPathVertexTableRef* target = m_target;
    m_target = nullptr;
    CPathVertexKey* key = KeyAtOrNew_(time, created);
    m_target = target;
    return key;
}
