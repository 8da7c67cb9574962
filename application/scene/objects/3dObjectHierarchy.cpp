// The object forest: adding and removing children, moving children between objects, and relinking
// an object under a new parent while it keeps its world frame and, on request, its world motion.
#include "application/scene/objects/3dObject.h"

#include "application/animation/engine/z3dCKeyframeT.h"
#include "application/animation/engine/z3dCTimelineList.h"
#include "application/animation/engine/z3dCTimelineT.h"
#include "application/animation/location/z3dLocationTimeline.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t kTableGrowth = 32;

using LocationKey = z3dCKeyframeT<C3dLocation>;
using QuatKey = z3dCKeyframeT<z3dCQuatL>;
using VectorKey = z3dCKeyframeT<z3dC3VctL>;

// Components as plain bytes, for the tables.
struct SPlainComps {
    C3dLocation location;
    z3dCQuatL rotation;
    C3dVector scale;
    C3dVector shear;

    void Save(const CTransformation::SComp& c)
    {
        location = c.location;
        rotation = {
            c.rotation.x, c.rotation.y, c.rotation.z, c.rotation.w, c.rotation.upsideDown, c.rotation.spins};
        scale = c.scale;
        shear = c.shear;
    }
    void Restore(CTransformation::SComp& c) const
    {
        c.location = location;
        c.rotation.x = rotation.x;
        c.rotation.y = rotation.y;
        c.rotation.z = rotation.z;
        c.rotation.w = rotation.w;
        c.rotation.upsideDown = uint8_t(rotation.upsideDown);
        c.rotation.spins = rotation.spins;
        c.scale = scale;
        c.shear = shear;
    }
};

// The placement of one object of a parent chain, saved around the evaluations of a relink.
struct SParRecord {
    // Not owned; RestoreChain writes through this pointer, so the object must outlive the table.
    C3dObject* object = nullptr;
    C34Matrix offset;
    C3dVector ownTranslation;
    double pathParameter = 0;
    SPlainComps offsetComps;
    SPlainComps ownComps;
};

// The object and its ancestors, object first; false when the table cannot grow.
bool SaveChain(C3dObject& object, CDynTable<SParRecord>& chain)
{
    // Index 0 is the object itself and the last index its root. EvaluateChain relies on this
    // order.
    for (C3dObject* o = &object; o != nullptr; o = o->Parent()) {
        CTransformation& p = o->Placement();
        p.Invalidate();
        SParRecord record;
        record.object = o;
        record.offset = p.OffsetMatrix();
        record.ownTranslation = p.OwnTranslation();
        record.pathParameter = o->PathParameter();
        record.offsetComps.Save(p.OffsetComps());
        record.ownComps.Save(p.OwnComps());
        if (!chain.Append(&record))
            return false;
    }
    return true;
}

// Undoes what EvaluateChain did to the placements. KeyTransforms and RestoreKeyTransforms call it
// once they have begun evaluating, on failure as well, so that sampling other times leaves the
// chain as it was.
void RestoreChain(const CDynTable<SParRecord>& chain)
{
    for (uint32_t i = 0; i < chain.Count(); ++i) {
        const SParRecord& record = chain[i];
        CTransformation& p = record.object->Placement();
        p.OffsetMatrix() = record.offset;
        p.SetOwnTranslation(record.ownTranslation);
        record.offsetComps.Restore(p.OffsetComps());
        record.ownComps.Restore(p.OwnComps());
        record.object->SetPathParameter(float(record.pathParameter));
        p.Invalidate();
    }
}

// Evaluates the chain's placement tracks at time, ancestors first.
int32_t EvaluateChain(const CDynTable<SParRecord>& chain, double time)
{
    // Counting down starts at the root, because a child's world frame depends on its parents'
    // frames at the same time. The first failing object ends the pass, leaving the objects below
    // it unevaluated.
    for (uint32_t i = chain.Count(); i-- > 0;) {
        bool changed = false;
        if (const int32_t code
            = chain[i].object->EvaluatePlacement(time, changed, C3dObject::kPlacementTracks);
            code != 0)
            return code;
    }
    return 0;
}

// Key counts below two do not animate.
uint32_t KeyCount(C3dObject& object, int32_t track)
{
    z3dCTimelineBase* timeline = object.Timelines().TimelineAt(track);
    const uint32_t n = timeline != nullptr ? timeline->KeyCount() : 0;
    // A single key holds one constant value, so a track with 1 key reports 0 while one with 2 keys
    // reports 2. ChooseLinkSwitches can then test for motion with a plain comparison against zero.
    return n < 2 ? 0 : n;
}

// The camera's own rotation tracks.
constexpr int32_t kCameraRotation = 7;
constexpr int32_t kCameraRotation2 = 8;

} // namespace

uint32_t C3dObject::ChildCount() const
{
    return m_children != nullptr ? m_children->Count() : 0;
}

C3dObject* C3dObject::ChildAt(uint32_t index) const
{
    return m_children != nullptr ? (*m_children)[index] : nullptr;
}

// Walks up from this object to the root and refuses an object found on the way, since adopting it
// would close the parent chain into a loop. An object that is already a child of this one passes.
bool C3dObject::CanAdopt(const C3dObject* object) const
{
    if (object == this)
        return false;
    for (const C3dObject* o = m_parent; o != nullptr; o = o->m_parent)
        if (o == object)
            return false;
    return true;
}

// Appends the child and points it back at this object. It does not detach the child from a former
// parent, so that must happen first, as LinkTo does; otherwise two tables would list the same
// child. The parent pointer is set only after the append succeeds, so a failure leaves the child's
// link unchanged.
int32_t C3dObject::AddChild(C3dObject* child)
{
    if (child == nullptr)
        return kErrParam;
    if (!CanAdopt(child))
        return kErrNesting;
    if (m_children == nullptr) {
        if (PoolCreate(m_children, CDynParms(0, kTableGrowth)) != kErrNone)
            return kErrMemory;
        // The table object can exist without being usable. It is deleted and the pointer cleared,
        // so that ChildCount and a later AddChild see no table at all.
        if (!m_children->IsValid()) {
            delete m_children;
            m_children = nullptr;
            return kErrMemory;
        }
    }
    if (!m_children->Append(&child))
        return kErrMemory;
    child->m_parent = this;
    return 0;
}

// Reports kErrNotFound only when there is no table; a child missing from an existing table gives
// 0. With dropEmpty the table goes with its last child, so callers must not keep a pointer to it
// across the call.
int32_t C3dObject::RemoveChild(C3dObject* child, bool dropEmpty)
{
    if (m_children == nullptr)
        return kErrNotFound;
    for (uint32_t i = 0; i < m_children->Count(); ++i) {
        if ((*m_children)[i] != child)
            continue;
        m_children->RemoveAt(i);
        child->m_parent = nullptr;
        if (dropEmpty && m_children->Count() == 0) {
            delete m_children;
            m_children = nullptr;
        }
        // Leaving the loop at once is required: the table may just have been deleted, and the loop
        // condition would read it again.
        break;
    }
    return 0;
}

// Cuts the links without going through LinkTo: placements, keys and link flags of the children
// stay untouched. The parent pointers have to be cleared before the table is emptied, since the
// table is the only way to reach the children here.
void C3dObject::ForgetChildren(bool deleteTable)
{
    if (m_children == nullptr)
        return;
    for (uint32_t i = 0; i < m_children->Count(); ++i)
        (*m_children)[i]->m_parent = nullptr;
    m_children->RemoveAll();
    if (deleteTable) {
        delete m_children;
        m_children = nullptr;
    }
}

// Unlinks through LinkTo with keepKeys, so the children keep their world motion as roots. A
// failure does not stop the loop; the last failing code is returned after the remaining children
// have been handled.
int32_t C3dObject::RemoveAllChildren(bool deleteTable)
{
    int32_t result = 0;
    // Each unlink takes the child out of the table (and may delete it once empty).
    for (uint32_t i = ChildCount(); i-- > 0;) {
        // The count is read afresh because LinkTo changes the table during the loop. Once the
        // table is gone, ChildCount gives 0 and ChildAt would give null.
        if (i >= ChildCount())
            continue;
        if (const int32_t code = ChildAt(i)->LinkTo(nullptr, {.keepKeys = true}); code != 0)
            result = code;
    }
    // Children whose unlink failed become roots too, so that no parent pointer is left dangling.
    ForgetChildren(deleteTable);
    return result;
}

// This object's own children become roots first, then those of the other object are relinked here.
// Walking from the end while LinkTo appends reverses their order: A, B, C arrive as C, B, A.
// Children that could not be relinked end up as roots, and the last failing code is returned.
int32_t C3dObject::TakeChildren(C3dObject& other)
{
    static_cast<void>(RemoveAllChildren(false));
    if (other.ChildCount() == 0) {
        // RemoveAllChildren may already have dropped the table along with its last child; deleting
        // a null pointer does nothing.
        delete m_children;
        m_children = nullptr;
        return 0;
    }
    int32_t result = 0;
    for (uint32_t i = other.ChildCount(); i-- > 0;) {
        if (i >= other.ChildCount())
            continue;
        C3dObject* child = other.ChildAt(i);
        // The flag is read from the child before the call, because LinkTo may rewrite kFollowPath.
        if (const int32_t code = child->LinkTo(this, {.followPath = (child->m_flags & kFollowPath) != 0});
            code != 0)
            result = code;
    }
    other.ForgetChildren(true);
    return result;
}

// Puts this object under the source's parent and gives it duplicates of the source's children,
// while the source keeps its own. Cameras are not duplicated. The first error ends the copy, and
// duplicates linked before it stay in place.
int32_t C3dObject::CopyHierarchy(C3dObject& source)
{
    static_cast<void>(RemoveAllChildren(false));
    if (m_parent != source.m_parent) {
        if (const int32_t code = LinkTo(source.m_parent, {.followPath = (source.m_flags & kFollowPath) != 0});
            code != 0)
            return code;
        // Set after LinkTo, which may run ChooseLinkSwitches and turn kLinkedChild on regardless
        // of the source.
        SetFlags2(kLinkedChild, (source.m_flags2 & kLinkedChild) != 0);
    }
    for (uint32_t i = source.ChildCount(); i-- > 0;) {
        C3dObject* child = source.ChildAt(i);
        if (child == this || child->IsCamera())
            continue;
        C3dObject* copy = child->Duplicate(
            System(), {.hierarchy = true, .tracking = true, .animation = true, .naming = true});
        if (copy == nullptr)
            return kErrMemory;
        if (!copy->IsValid()) {
            DisposeTree_(copy);
            return kErrMemory;
        }
        if (const int32_t code = copy->LinkTo(this, {.followPath = (child->m_flags & kFollowPath) != 0});
            code != 0) {
            DisposeTree_(copy);
            return code;
        }
        // Again after LinkTo, so that the original child's kLinkedChild setting has the last word.
        copy->SetFlags2(kLinkedChild, (child->m_flags2 & kLinkedChild) != 0);
        copy->Deselect();
    }
    return 0;
}

// Moves the object between parents while holding its current world frame. Without keepKeys only
// that frame is kept and the keys are left alone, relative to whatever the parent is. With
// keepKeys the world motion is sampled under the old parent, the link is changed, and the keys are
// rewritten to give the same motion under the new one. A null parent makes the object a root.
int32_t C3dObject::LinkTo(C3dObject* parent, const SLinking& linking)
{
    // A refused link changes nothing: the test runs before the object leaves its parent.
    if (parent != nullptr && !parent->CanAdopt(this))
        return kErrNesting;
    // Taken before any relinking, since the same offset under another parent would give another
    // world frame. It is put back as the last step, after the key rewriting has evaluated other
    // times.
    const C34Matrix world = m_placement.LinkMatrix();
    if (!linking.keepKeys) {
        if (m_parent != nullptr)
            if (const int32_t code = m_parent->RemoveChild(this, true); code != 0)
                return code;
        if (parent != nullptr)
            if (const int32_t code = parent->AddChild(this); code != 0)
                return code;
    } else {
        CDynTable<Transform4D> keys(CDynParms(0, kTableGrowth));
        if (!keys.IsValid())
            return kErrMemory;
        // Sampling must come before RemoveChild: it evaluates the old ancestors, which are no
        // longer reachable from the object afterwards.
        if (const int32_t code = KeyTransforms(keys); code != 0)
            return code;
        // With an unchanged parent both the removal and the adding are skipped, so the call only
        // renews the switches and the keys.
        if (m_parent != nullptr && m_parent != parent)
            if (const int32_t code = m_parent->RemoveChild(this, true); code != 0)
                return code;
        if (parent != nullptr) {
            // Following a path needs a parent of the path class; under another parent the request
            // is dropped.
            SetFlags(kFollowPath, linking.followPath && parent->ClassTag() == kClassPath);
            if (parent != m_parent)
                if (const int32_t code = parent->AddChild(this); code != 0)
                    return code;
            // The switches are chosen before the keys are rewritten, and from the key counts the
            // object still has at this point; RestoreKeyTransforms starts by removing those keys.
            ChooseLinkSwitches(parent);
        } else {
            m_flags &= ~(kLinkSwitches | kFollowPath | kTurnWithPath);
        }
        // An object without a timeline length yields no samples, and its tracks are then left as
        // they are.
        if (keys.Count() > 0)
            if (const int32_t code = RestoreKeyTransforms(keys); code != 0)
                return code;
    }
    m_placement.SetLinkMatrix(world);
    NotifyChange(NewChangeStamp(), kNoticePlacement);
    return 0;
}

// Decides which parts of the parents' transform the object takes over, by comparing animated
// tracks in the chain above with its own. The chain counts are maxima over the ancestors, so one
// animated ancestor is enough. For example, a parent with 3 rotation keys and a child with 2 sets
// kLinkNoRotation; if the child has only 1, KeyCount gives 0 and the switch stays off.
int32_t C3dObject::ChooseLinkSwitches(C3dObject* parent)
{
    uint32_t chainScale = 0, chainShear = 0, chainRotation = 0;
    for (C3dObject* o = parent; o != nullptr; o = o->m_parent) {
        chainScale = std::max(chainScale, KeyCount(*o, kTrackScale));
        chainShear = std::max(chainShear, KeyCount(*o, kTrackShear));
        chainRotation
            = std::max(chainRotation, KeyCount(*o, o->IsCamera() ? kCameraRotation : kTrackRotation));
    }
    const bool camera = IsCamera();
    const uint32_t scale = KeyCount(*this, kTrackScale);
    const uint32_t shear = KeyCount(*this, kTrackShear);
    // A camera counts as rotating when either of its two rotation tracks is animated, hence the
    // sum.
    const uint32_t rotation = camera ? KeyCount(*this, kCameraRotation) + KeyCount(*this, kCameraRotation2)
                                     : KeyCount(*this, kTrackRotation);
    const uint32_t location = KeyCount(*this, kTrackLocation);
    const bool chainTurns = chainScale > 0 || chainShear > 0 || chainRotation > 0;
    SetFlags(kLinkTranslateOnly, chainTurns && location > 0);
    SetFlags(kLinkUnlinked, false);
    SetFlags(kLinkNoRotation, chainRotation > 0 && rotation > 0);
    const bool pathParent = parent != nullptr && parent->ClassTag() == kClassPath;
    // Scale and shear are switched off together. A camera or a path parent is enough by itself;
    // otherwise an ancestor must animate scale or shear and this object must animate rotation,
    // scale or shear. An animated location does not count here.
    const bool noScale = camera || pathParent
        || ((chainScale > 0 || chainShear > 0) && (rotation > 0 || scale > 0 || shear > 0));
    SetFlags(kLinkNoScale | kLinkNoShear, noScale);
    SetFlags2(kLinkedChild, true);
    return 0;
}

// Fills the table with the object's offset components and world matrix at the times where its
// motion is keyed. Times come from the ancestors as well as the object, because a parent's key
// also bends the child's world motion. The evaluations overwrite the current placements, so the
// chain is saved first and restored at the end.
int32_t C3dObject::KeyTransforms(CDynTable<Transform4D>& table)
{
    if (Timelines().Length() == 0)
        return 0;
    CDynTable<SParRecord> chain(CDynParms(0, kTableGrowth));
    if (!chain.IsValid() || !SaveChain(*this, chain))
        return kErrMemory;

    // One entry per key of the transform tracks of every object of the chain.
    static constexpr int32_t kTracks[4] = {kTrackLocation, kTrackScale, kTrackShear, kTrackRotation};
    // Runs parallel to kTracks: index n names the same transform part in both arrays, and the
    // loops below depend on that.
    static constexpr uint32_t kKinds[4]
        = {Transform4D::kLocation, Transform4D::kScale, Transform4D::kShear, Transform4D::kRotation};
    const auto flagField = [](Transform4D& e, uint32_t kind) -> uint32_t& {
        switch (kind) {
        case Transform4D::kLocation:
            return e.locationFlags;
        case Transform4D::kScale:
            return e.scaleFlags;
        case Transform4D::kShear:
            return e.shearFlags;
        default:
            return e.rotationFlags;
        }
    };
    for (uint32_t c = 0; c < chain.Count(); ++c) {
        C3dObject& o = *chain[c].object;
        uint32_t most = 0;
        for (int32_t track : kTracks)
            if (z3dCTimelineBase* t = o.Timelines().TimelineAt(track))
                most = std::max(most, t->KeyCount());
        for (uint32_t k = 0; k < most; ++k)
            for (int n = 0; n < 4; ++n) {
                // The outer loop runs to the longest of the four tracks, so shorter ones drop out
                // early. With 5 location keys and 2 scale keys, k = 2 to 4 adds location entries
                // only.
                z3dCTimelineBase* t = o.Timelines().TimelineAt(kTracks[n]);
                if (t == nullptr || k >= t->KeyCount())
                    continue;
                Transform4D entry;
                entry.time = t->Key(k).time;
                entry.kinds = kKinds[n];
                flagField(entry, kKinds[n]) = t->Key(k).flags;
                if (!table.Append(&entry)) {
                    RestoreChain(chain);
                    return kErrMemory;
                }
            }
    }
    // The comparison yields 1, -1 or 0 instead of a difference, which as an integer would make
    // times less than one unit apart look equal. The merge below needs the order, as it compares
    // neighbours only.
    table.Sort(
        [](const Transform4D& a, const Transform4D& b) { return (a.time > b.time) - (a.time < b.time); });
    // Collapses entries closer than kSameTime onto the earlier one, joining their kinds. Going
    // backwards keeps the indices still to be visited valid after RemoveAt, and stopping at 1
    // guarantees an entry before i.
    for (uint32_t i = table.Count(); i-- > 1;) {
        Transform4D& later = table[i];
        Transform4D& earlier = table[i - 1];
        if (std::fabs(later.time - earlier.time) >= z3dCTimelineBase::kSameTime)
            continue;
        earlier.kinds |= later.kinds;
        for (uint32_t kind : kKinds)
            if (later.kinds == kind)
                flagField(earlier, kind) = flagField(later, kind);
        table.RemoveAt(i);
    }

    int32_t result = 0;
    for (uint32_t i = 0; i < table.Count() && result == 0; ++i) {
        Transform4D& entry = table[i];
        result = EvaluateChain(chain, entry.time);
        if (result != 0)
            break;
        const CTransformation::SComp& comps = m_placement.OffsetComps();
        entry.location = comps.location;
        entry.rotation.x = comps.rotation.x;
        entry.rotation.y = comps.rotation.y;
        entry.rotation.z = comps.rotation.z;
        entry.rotation.w = comps.rotation.w;
        entry.rotation.upsideDown = comps.rotation.upsideDown;
        entry.rotation.spins = comps.rotation.spins;
        entry.scale = comps.scale;
        entry.shear = comps.shear;
        // The world matrix is what RestoreKeyTransforms reproduces under the new parent.
        entry.link = m_placement.LinkMatrix();
    }
    RestoreChain(chain);
    return result;
}

// Rebuilds the object's transform keys from the samples, under the parent chain it has now. For a
// sample time the new ancestors are evaluated, the recorded world matrix is imposed, and the
// resulting offset is split into components for the tracks. Tracks the object lacks are not
// created.
int32_t C3dObject::RestoreKeyTransforms(const CDynTable<Transform4D>& table)
{
    CDynTable<SParRecord> chain(CDynParms(0, kTableGrowth));
    if (!chain.IsValid() || !SaveChain(*this, chain))
        return kErrMemory;
    z3dCTimelineList& list = Timelines();
    // Emptied only after the chain was saved, so running out of memory there leaves the old keys
    // intact. From here on a failure leaves the tracks with just the keys written so far.
    for (int32_t track : {kTrackLocation, kTrackScale, kTrackShear, kTrackRotation})
        if (z3dCTimelineBase* t = list.TimelineAt(track))
            t->RemoveAllKeys();

    int32_t result = 0;
    for (uint32_t i = 0; i < table.Count() && result == 0; ++i) {
        const Transform4D& entry = table[i];
        result = EvaluateChain(chain, entry.time);
        if (result != 0)
            break;
        // Has to follow EvaluateChain, which places the parents for this time; the offset
        // decomposed below is relative to them.
        m_placement.SetLinkMatrix(entry.link);
        CTransformation::SComp comps;
        comps.location = entry.location;
        DecomposeMatrix(m_placement.OffsetMatrix(), comps);
        bool created = false;
        const auto keyed = [&](z3dCKeyframeBase* key, uint32_t flags, uint32_t kind) {
            if (key == nullptr) {
                result = kErrMemory;
                return false;
            }
            // A part that was keyed at this time gets its recorded flags back. A part keyed only
            // because another one was gets kMode2.
            key->flags = (entry.kinds & kind) != 0 ? flags : uint32_t(z3dCKeyframeBase::kMode2);
            return true;
        };
        // Keys a vector track when the object has it; false when the key cannot be made.
        const auto vectorKeyed = [&](int32_t track, uint32_t flags, uint32_t kind, const C3dVector& v) {
            z3dCTimelineBase* t = list.TimelineAt(track);
            if (t == nullptr)
                return true;
            auto* key = static_cast<VectorKey*>(t->KeyAtOrNew(entry.time, created));
            if (!keyed(key, flags, kind))
                return false;
            key->value.x = v.x;
            key->value.y = v.y;
            key->value.z = v.z;
            return true;
        };
        // Location is keyed only at times that had a location key in the chain, unlike the other
        // three parts.
        if (z3dCTimelineBase* t = list.TimelineAt(kTrackLocation);
            t != nullptr && (entry.kinds & Transform4D::kLocation)) {
            auto* key = static_cast<LocationKey*>(t->KeyAtOrNew(entry.time, created));
            if (!keyed(key, entry.locationFlags, Transform4D::kLocation))
                break;
            key->value = comps.location;
        }
        // Rotation, scale and shear come out of one matrix split, so a key in one of them brings
        // keys in the others. A sample holding kRotation alone writes scale and shear keys too,
        // where those tracks exist; a sample holding kLocation alone stops here.
        if ((entry.kinds & (Transform4D::kRotation | Transform4D::kScale | Transform4D::kShear)) == 0)
            continue;
        // A missing track counts as success; false means a key could not be made. In that case
        // keyed has already stored kErrMemory in result, so breaking out still reaches
        // RestoreChain and returns the error.
        if (!vectorKeyed(kTrackScale, entry.scaleFlags, Transform4D::kScale, comps.scale)
            || !vectorKeyed(kTrackShear, entry.shearFlags, Transform4D::kShear, comps.shear))
            break;
        if (z3dCTimelineBase* t = list.TimelineAt(kTrackRotation)) {
            auto* key = static_cast<QuatKey*>(t->KeyAtOrNew(entry.time, created));
            if (!keyed(key, entry.rotationFlags, Transform4D::kRotation))
                break;
            key->value.x = comps.rotation.x;
            key->value.y = comps.rotation.y;
            key->value.z = comps.rotation.z;
            key->value.w = comps.rotation.w;
            // A matrix holds an orientation but no count of full turns, so the rewritten key
            // starts with none.
            key->value.spins = 0;
        }
    }
    RestoreChain(chain);
    return result;
}
