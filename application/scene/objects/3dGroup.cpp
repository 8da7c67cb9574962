/*
 * Gives a group its bounds, its boolean behaviour and its numbering, all drawn from its members.
 * Two boxes are cached, one over all members and one over those that take part in a boolean;
 * DropBoxes clears both valid flags and each box is rebuilt when next asked for. MarkBooleanGroups
 * sets the flags that Contains and CachedBounds read, so both depend on a run of it over the whole
 * table. NumberLinkedGroups turns stored sibling numbers into real parent links, inner groups
 * first.
 */
#include "application/scene/objects/3dGroup.h"

#include "application/views/3dDraw.h"
#include "framework/foundation/FourCharCode.h"

#include "framework/foundation/ByteFlip.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/Progress.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/SpoolDynTable.h"
#include "platform/sable/ContextBase.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// The scene objects of a table, taken while it is held; false when it cannot be held.
bool ObjectsOf(CSpoolDynTable<C3dBase*>& table, std::vector<C3dObject*>& out)
{
    // The entries are read only between Hold and Release. The pointers copied out stay usable
    // afterwards, as the objects are not part of the table's storage.
    if (!table.Hold())
        return false;
    for (uint32_t i = 0; i < table.Count(); ++i)
        if (auto* object = dynamic_cast<C3dObject*>(table.Entries()[i]))
            out.push_back(object);
    table.Release();
    return true;
}

// Widens an axis at both ends by a thousandth of its extent: 2 to 12 becomes 1.99 to 12.01. An
// extent within 1e-10 of zero gets kFlatPad instead, because a share of nothing would leave the
// box without thickness.
void PadAxis(double& lo, double& hi)
{
    const double e = hi - lo;
    const double pad = (-1e-10 < e && e < 1e-10) ? C3dGroup::kFlatPad : e * 0.001;
    lo -= pad;
    hi += pad;
}

// Null when the object has no link or one of another type.
C3dObject::C3dObjectLink* NumbersOf(const C3dObject& object)
{
    return dynamic_cast<C3dObject::C3dObjectLink*>(object.Link());
}

} // namespace

C3dGroup::C3dGroup() = default;

C3dGroup::~C3dGroup() = default;

C3dBase* C3dGroup::Create()
{
    C3dGroup* group = nullptr;
    if (PoolCreate(group) != kErrNone)
        return nullptr;
    if (!group->IsValid()) {
        delete group;
        return nullptr;
    }
    group->C3dObject::SetDefaults();
    return group;
}

// The word added here is the one ReadRecord skips and WriteRecord fills; the three must agree on
// its size.
uint32_t C3dGroup::RecordSize() const
{
    return C3dObject::RecordSize() + 4;
}

int32_t C3dGroup::ReadRecord(CMemBlock& block, uint32_t& offset)
{
    if (const int32_t code = C3dObject::ReadRecord(block, offset); code != 0)
        return code;
    // The offset is compared first, so that the unsigned subtraction cannot wrap when it already
    // lies beyond the block.
    if (offset > block.Size() || block.Size() - offset < 4)
        return kErrInvalidFormat;
    SetFlags2(0x400000, false);
    // The word is stepped over without looking at its value.
    offset += 4;
    DropBoxes();
    return 0;
}

int32_t C3dGroup::WriteRecord(CMemBlock& block, uint32_t& offset) const
{
    if (const int32_t code = C3dObject::WriteRecord(block, offset); code != 0)
        return code;
    if (!block.Get() || offset > block.Size() || block.Size() - offset < 4)
        return kErrBufferSize;
    const uint32_t one = 1;
    std::memcpy(block.Get() + offset, &one, 4);
    offset += 4;
    return 0;
}

bool C3dGroup::HasEditor()
{
    return AllMembersOfKind(kFamObject, FourCharCode("tmsh"));
}

int32_t C3dGroup::NotifyChange(uint32_t stamp, int32_t kind)
{
    DropBoxes();
    return C3dObject::NotifyChange(stamp, kind);
}

// The boxes are dropped and the stale flags set before the base class is told, so a box asked for
// from there is computed afresh.
void C3dGroup::BoundsChanged()
{
    DropBoxes();
    SetFlags(kWorldBoxStale | kFrameBoxStale, true);
    C3dObject::BoundsChanged();
}

// A group of exactly two members, one of them a camera, is not copied as a group: only the other
// member is copied, and the copy is linked to the group's parent. With two cameras, no camera or
// another member count, the base class copies the group.
C3dObject* C3dGroup::Duplicate(C3dBaseSys* system, const SDuplication& parts)
{
    if (MemberCount() == 2) {
        C3dObject* first = MemberAt(0);
        C3dObject* second = MemberAt(1);
        C3dObject* other = first->IsCamera() ? second : (second->IsCamera() ? first : nullptr);
        if (other != nullptr && !other->IsCamera()) {
            C3dObject* copy = other->Duplicate(system, parts);
            if (copy != nullptr && copy->LinkTo(Parent()) != 0) {
                // The caller gets only null and could not reach the unlinked copy, so it is
                // disposed of here.
                DisposeSceneObject(copy);
                return nullptr;
            }
            return copy;
        }
    }
    return C3dObject::Duplicate(system, parts);
}

bool C3dGroup::PointToUV(const C3dVector&, int32_t, double& u, double& v)
{
    u = v = 0;
    return true;
}

// The hit plays no part: every point gets the group's local y axis. The inverse matrix is applied
// transposed, the usual way to keep a normal upright under uneven scaling, and since that changes
// its length it is normalized afterwards.
void C3dGroup::Normal(const CHitRecord&, C3dVector& normal)
{
    m_placement.InverseWorldMatrix().TransposedTransformVector(normal, C3dVector(0, 1, 0));
    normal.Normalize();
}

// Counts the members around the point by mode. Inside means at least one adding member, no
// subtracting one and, if the group has an intersecting member, at least one of those too. A point
// within two adds and one subtract is therefore outside. A group not marked kBooleanGroup contains
// nothing.
bool C3dGroup::Contains(const C3dVector& point)
{
    if ((Flags2() & kBooleanGroup) == 0)
        return false;
    bool hasIntersect = false;
    int32_t adds = 0;
    int32_t subtracts = 0;
    int32_t intersects = 0;
    for (uint32_t i = 0; i < MemberCount(); ++i) {
        C3dObject* member = MemberAt(i);
        const uint32_t mode = member->Flags2();
        // Noted before the light and containment tests, so an intersecting member limits the group
        // even where it does not hold the point.
        if (mode & kModeIntersect)
            hasIntersect = true;
        if (member->FamilyTag() == kFamLight && (mode & kBooleanLight) == 0)
            continue;
        if (!member->Contains(point))
            continue;
        // One counter at most goes up per member: with several mode bits set, add comes before
        // subtract and subtract before intersect.
        if (mode & kModeAdd)
            ++adds;
        else if (mode & kModeSubtract)
            ++subtracts;
        else if (mode & kModeIntersect)
            ++intersects;
    }
    if (adds == 0 || subtracts > 0)
        return false;
    return !hasIntersect || intersects > 0;
}

int32_t C3dGroup::TriangleCount()
{
    int32_t n = 0;
    for (uint32_t i = 0; i < MemberCount(); ++i)
        n += MemberAt(i)->TriangleCount();
    return n;
}

// The box of all members in the group's own space. Each member is measured through its world
// matrix followed by the group's inverse, which leaves only its placement relative to the group.
// The result refers to the cache itself, so a later rebuild changes it under whoever still holds
// the reference.
const C3dBox& C3dGroup::ShapeBox()
{
    if (m_bShapeValid)
        return m_shapeBox;
    const C34Matrix toGroup = m_placement.InverseWorldMatrix();
    bool started = false;
    for (uint32_t i = 0; i < MemberCount(); ++i) {
        C3dObject* member = MemberAt(i);
        C3dBox box;
        box.SetEmpty();
        member->CalcBounds(box, C34Matrix::Product(member->Placement().WorldMatrix(), toGroup));
        // The first member replaces the box instead of growing it, as m_shapeBox still holds the
        // result of the last build.
        if (!started)
            m_shapeBox = box;
        else
            ExtendBoxByBox(m_shapeBox, box);
        started = true;
    }
    // A group without members gets a default box and not an empty one, whose infinite corners no
    // padding could make finite.
    if (!started)
        m_shapeBox = C3dBox();
    // Grown before the padding, so that this point too ends up kShapePad inside the box and not on
    // its face.
    if (Flags() & kBoxHasOrigin)
        ExtendBoxToPoint(m_shapeBox, C3dVector());
    m_shapeBox.min += -kShapePad;
    m_shapeBox.max += kShapePad;
    m_bShapeValid = 1;
    return m_shapeBox;
}

// Grows the box the caller has started and does not reset it. The cached shape box is mapped as a
// whole instead of measuring each member again, so under a rotation the result can be larger than
// the members need.
void C3dGroup::CalcBounds(C3dBox& box, const C34Matrix& matrix)
{
    C3dBox mapped;
    TransformBox(mapped, ShapeBox(), matrix);
    ExtendBoxByBox(box, mapped);
}

// Takes only members marked kBooleanMember that do not subtract, since a subtracting member can
// take away from the shape but not extend it. Nested groups answer with their own cached box. The
// result fits the marks at the time it was built, so a change of marks must be followed by
// DropBoxes.
const C3dBox& C3dGroup::CachedBounds()
{
    if (m_bBooleanValid)
        return m_booleanBox;
    bool started = false;
    m_booleanBox = C3dBox();
    for (uint32_t i = 0; i < MemberCount(); ++i) {
        C3dObject* member = MemberAt(i);
        if ((member->Flags2() & kBooleanMember) == 0 || (member->Flags2() & kModeSubtract) != 0)
            continue;
        const C3dBox& box = member->CachedBounds();
        if (!started)
            m_booleanBox = box;
        else
            ExtendBoxByBox(m_booleanBox, box);
        started = true;
    }
    // Padded once the union is complete; the default box left when no member qualifies is padded
    // as well.
    PadAxis(m_booleanBox.min.x, m_booleanBox.max.x);
    PadAxis(m_booleanBox.min.y, m_booleanBox.max.y);
    PadAxis(m_booleanBox.min.z, m_booleanBox.max.z);
    m_bBooleanValid = 1;
    return m_booleanBox;
}

// Counts with the same test that MemberAt uses, which is why the loops here use MemberAt's result
// without a null check for any index below this count. Nothing is cached, so the count and the
// indices hold only while the children stay as they are.
uint32_t C3dGroup::MemberCount() const
{
    uint32_t n = 0;
    for (uint32_t i = 0; i < ChildCount(); ++i)
        if (C3dObject* child = ChildAt(i); child != nullptr && IsMember(*child))
            ++n;
    return n;
}

C3dObject* C3dGroup::MemberAt(uint32_t index) const
{
    // The index falls only on accepted children, as its decrement is the last term of the
    // condition. With members at children 1 and 3, index 1 drops to 0 at child 1 and is met at
    // child 3.
    for (uint32_t i = 0; i < ChildCount(); ++i)
        if (C3dObject* child = ChildAt(i); child != nullptr && IsMember(*child) && index-- == 0)
            return child;
    return nullptr;
}

// One adding member that can take part is enough; subtracting or intersecting members alone have
// nothing to act on. IsBooleanMember calls back here for a nested group, so the test reaches down
// the tree.
bool C3dGroup::HasBooleanMember() const
{
    for (uint32_t i = 0; i < MemberCount(); ++i) {
        C3dObject* member = MemberAt(i);
        if ((member->Flags2() & kModeAdd) != 0 && IsBooleanMember(*member))
            return true;
    }
    return false;
}

bool C3dGroup::HasUnboundedMember() const
{
    for (uint32_t i = 0; i < MemberCount(); ++i) {
        C3dObject* member = MemberAt(i);
        auto* group = dynamic_cast<C3dGroup*>(member);
        // A nested group is judged by its members and not by its own IsUnbounded.
        if (group != nullptr ? group->HasUnboundedMember() : member->IsUnbounded())
            return true;
    }
    return false;
}

C3dObject* C3dGroup::FirstLeafMember() const
{
    for (uint32_t i = 0; i < MemberCount(); ++i) {
        C3dObject* member = MemberAt(i);
        auto* group = dynamic_cast<C3dGroup*>(member);
        if (group == nullptr)
            return member;
        // A nested group without a leaf is passed over and the search goes on with the next
        // member.
        if (C3dObject* leaf = group->FirstLeafMember())
            return leaf;
    }
    return nullptr;
}

// A family or kind of 0 accepts anything. Nested groups are opened and not compared themselves, so
// the test speaks of leaves only, and a group with no leaf at all passes.
bool C3dGroup::AllMembersOfKind(uint32_t family, uint32_t kind) const
{
    for (uint32_t i = 0; i < MemberCount(); ++i) {
        C3dObject* member = MemberAt(i);
        if (auto* group = dynamic_cast<C3dGroup*>(member)) {
            if (!group->AllMembersOfKind(family, kind))
                return false;
        } else if ((family != 0 && member->FamilyTag() != family)
            || (kind != 0 && member->ClassTag() != kind)) {
            return false;
        }
    }
    return true;
}

// A matching member is listed whole: if it is a group, its own members are not searched. When
// memory runs out the entries added so far stay in the list.
int32_t C3dGroup::CollectMembers(
    uint32_t family, uint32_t kind, CDynTable<C3dObject*>& list, bool repeats) const
{
    for (uint32_t i = 0; i < MemberCount(); ++i) {
        C3dObject* member = MemberAt(i);
        const bool matches
            = (family == 0 || member->FamilyTag() == family) && (kind == 0 || member->ClassTag() == kind);
        if (matches) {
            bool held = false;
            for (uint32_t j = 0; j < list.Count() && !repeats && !held; ++j)
                held = list[j] == member;
            if (!held && !list.Append(&member))
                return kErrMemory;
        } else if (auto* group = dynamic_cast<C3dGroup*>(member)) {
            if (const int32_t code = group->CollectMembers(family, kind, list, true); code != 0)
                return code;
        }
    }
    return 0;
}

// Only the flags are cleared; the boxes keep their old values until the next request rebuilds
// them.
void C3dGroup::DropBoxes()
{
    m_bShapeValid = 0;
    m_bBooleanValid = 0;
}

// A mode bit is required, and a child still flagged kLinkedChild is refused. A group must then
// hold an adding member that qualifies in turn, while any other object must keep a crossing count.
bool IsBooleanMember(C3dObject& object)
{
    const uint32_t flags = object.Flags2();
    if ((flags & C3dObject::kLinkedChild) != 0 || (flags & C3dGroup::kModeBits) == 0)
        return false;
    if (auto* group = dynamic_cast<C3dGroup*>(&object))
        return group->HasBooleanMember();
    return object.KeepsCrossingCount();
}

// Works in three passes, because a member may stand before or after its group in the table: clear
// the member marks, set them from the groups, then decide from the finished marks what is traced
// alone. It returns false only when the table cannot be held, before any flag has changed.
bool MarkBooleanGroups(CSpoolDynTable<C3dBase*>& objects)
{
    std::vector<C3dObject*> all;
    if (!ObjectsOf(objects, all))
        return false;
    // Cleared in a pass of its own: done in the next loop, it would wipe the mark of a member that
    // stands after its group.
    for (C3dObject* object : all)
        object->SetFlags2(C3dGroup::kBooleanMember, false);
    // One step per object of the table, groups or not.
    CProgress progress(uint32_t(all.size()));
    for (C3dObject* object : all) {
        static_cast<void>(progress.Advance(nullptr, 1));
        auto* group = dynamic_cast<C3dGroup*>(object);
        if (group == nullptr)
            continue;
        group->DropBoxes();
        group->SetFlags2(C3dGroup::kUnboundedMember, group->HasUnboundedMember());
        group->SetFlags2(C3dGroup::kBooleanGroup, false);
        if (group->HasBooleanMember() && (group->Flags() & C3dGroup::kOpenGroup) == 0) {
            group->SetFlags2(C3dGroup::kBooleanGroup, true);
            for (uint32_t i = 0; i < group->MemberCount(); ++i)
                if (C3dObject* member = group->MemberAt(i); IsBooleanMember(*member))
                    member->SetFlags2(C3dGroup::kBooleanMember, true);
        }
    }
    for (C3dObject* object : all) {
        object->SetFlags2(C3dGroup::kNotTracedAlone, false);
        auto* group = dynamic_cast<C3dGroup*>(object);
        if (group != nullptr) {
            group->SetFlags2(C3dGroup::kTracedAsBoolean, false);
            group->SetFlags2(C3dGroup::kNotTracedAlone, true);
            // The member marks are final by now, so the box can be built. A group already reached
            // through its parent returns its box at once.
            group->CachedBounds();
        }
        // The member test comes first, so a boolean group inside another is left to the outer one.
        // A group that fits neither case keeps the kNotTracedAlone set above.
        if (object->Flags2() & C3dGroup::kBooleanMember) {
            object->SetFlags2(C3dGroup::kNotTracedAlone, true);
        } else if (group != nullptr && (group->Flags2() & C3dGroup::kBooleanGroup) != 0) {
            group->SetFlags2(C3dGroup::kTracedAsBoolean, true);
            group->SetFlags2(C3dGroup::kNotTracedAlone, false);
        }
    }
    return true;
}

// One above the highest number in use, so gaps are not filled: groups 1, 2 and 7 give 8. Without
// groups the result is 1, which leaves 0 to mean that the table could not be held.
int32_t NextGroupNumber(CSpoolDynTable<C3dBase*>& objects)
{
    std::vector<C3dObject*> all;
    if (!ObjectsOf(objects, all))
        return 0;
    int32_t highest = 0;
    for (C3dObject* object : all)
        if (auto* group = dynamic_cast<C3dGroup*>(object))
            highest = std::max(highest, group->GroupNumber());
    return highest + 1;
}

// Each described group waits for the described groups among its members, then takes the next
// number, adopts its members and moves its origin to the centre of their joined box. The result is
// false when the table cannot be held, a link fails or the waiting groups block each other; links
// made before that stay.
bool NumberLinkedGroups(CSpoolDynTable<C3dBase*>& objects)
{
    std::vector<C3dObject*> all;
    if (!ObjectsOf(objects, all))
        return false;
    const auto find = [&all](int32_t number) -> C3dObject* {
        // If two objects carry the same number, the first in table order is found.
        for (C3dObject* object : all)
            if (C3dObject::C3dObjectLink* link = NumbersOf(*object);
                link != nullptr && link->ownNumber == number)
                return object;
        return nullptr;
    };
    const auto described = [](C3dGroup& group) {
        C3dObject::C3dObjectLink* link = NumbersOf(group);
        return link != nullptr && link->ownNumber != -1;
    };
    // The members of a group, in sibling order; every walk ends after as many steps as there are
    // objects, so a sibling chain that loops cannot hold the reader.
    const auto membersOf = [&](C3dGroup& group, std::vector<C3dObject*>& members) {
        // The group's link is used untested, so only a described group may be passed. The chain
        // ends at a number of 0 or less or at one that no object carries.
        int32_t number = NumbersOf(group)->firstMember;
        for (size_t steps = 0; number > 0 && steps < all.size(); ++steps) {
            C3dObject* member = find(number);
            if (member == nullptr)
                break;
            members.push_back(member);
            C3dObject::C3dObjectLink* link = NumbersOf(*member);
            number = link->nextSibling;
        }
    };
    // Counting starts above the numbers already given, so new ones cannot collide with them.
    int32_t highest = 0;
    for (C3dObject* object : all)
        if (auto* group = dynamic_cast<C3dGroup*>(object))
            highest = std::max(highest, group->GroupNumber());

    bool pending = true;
    while (pending) {
        pending = false;
        bool progress = false;
        for (C3dObject* object : all) {
            auto* group = dynamic_cast<C3dGroup*>(object);
            if (group == nullptr || !described(*group) || group->m_bNumbered)
                continue;
            std::vector<C3dObject*> members;
            membersOf(*group, members);
            // A member that is a group still to be numbered waits for a later pass.
            bool waits = false;
            for (C3dObject* member : members)
                if (auto* sub = dynamic_cast<C3dGroup*>(member);
                    sub != nullptr && sub != group && described(*sub) && !sub->m_bNumbered)
                    waits = true;
            if (waits) {
                pending = true;
                continue;
            }
            // Inner groups get the lower numbers: if the outer group is met first, it waits, the
            // inner one becomes 1 and the outer one 2 in the next pass.
            group->m_nGroupNumber = ++highest;
            group->m_bNumbering = 1;
            group->ForgetChildren(false);
            C3dBox box;
            bool started = false;
            for (C3dObject* member : members) {
                // Taken before LinkTo, as a new parent can change the member's world placement and
                // with it these bounds.
                const C3dBox bounds = member->WorldBounds();
                if (member->LinkTo(group) != 0) {
                    group->m_bNumbering = 0;
                    return false;
                }
                // IsBooleanMember refuses an object while this flag is set.
                member->SetFlags2(C3dObject::kLinkedChild, false);
                if (!started)
                    box = bounds;
                else
                    ExtendBoxByBox(box, bounds);
                started = true;
            }
            group->m_bNumbered = 1;
            group->m_bNumbering = 0;
            group->DropBoxes();
            const C3dVector centre = started ? box.Centre() : C3dVector();
            CTransformation& placement = group->Placement();
            // The group moves by the centre and each member back by the same amount, so the shifts
            // cancel for a group that neither turns nor scales. With a centre at x 10, a member
            // offset of 12 becomes 2.
            placement.OffsetComps().location.position
                = C3dVector::Add(placement.OffsetComps().location.position, centre);
            placement.UpdateOffsetMatrix();
            for (C3dObject* member : members) {
                CTransformation& own = member->Placement();
                own.OffsetComps().location.position
                    = VectorDifference(own.OffsetComps().location.position, centre);
                own.UpdateOffsetMatrix();
            }
            progress = true;
        }
        // If a pass numbers nothing, the next would find the same state, as when two groups name
        // each other; without this test the loop would not end.
        if (pending && !progress)
            return false;
    }
    for (C3dObject* object : all) {
        auto* group = dynamic_cast<C3dGroup*>(object);
        if (group == nullptr || !described(*group) || group->Parent() != nullptr)
            continue;
        // Only roots are examined, since the walk covers everything below them. Where nothing
        // subtracts or intersects, the mode bits are cleared, and the tree then no longer counts
        // as boolean.
        if (!group->HasFlags2InTree(
                C3dGroup::kModeSubtract | C3dGroup::kModeIntersect, ETreeWalk::kDescendants))
            group->SetFlags2InTree(C3dGroup::kModeBits, false, ETreeWalk::kDescendants);
    }
    return true;
}

bool C3dGroup::Draw(C3dDraw& view, int32_t, bool, bool)
{
    // A copy, so the strokes keep to one box even if the cache is rebuilt while drawing.
    const C3dBox box = ShapeBox();
    view.DrawBounds(box);
    if (!HasBooleanMember())
        return true;
    // The strokes join the points 15% of the extent along each of the corner's three edges.
    constexpr double kCornerShare = 0.15;
    const C3dVector extent = box.Extent();
    for (uint32_t n = 0; n < 8; ++n) {
        C3dVector corner;
        BoxCorner(box, n, corner);
        // The sign turns each stroke into the box: on an axis from 0 to 10 the points lie at 1.5
        // and 8.5.
        const double sx = corner.x == box.max.x ? -1 : 1;
        const double sy = corner.y == box.max.y ? -1 : 1;
        const double sz = corner.z == box.max.z ? -1 : 1;
        const C3dVector px(corner.x + sx * kCornerShare * extent.x, corner.y, corner.z);
        const C3dVector py(corner.x, corner.y + sy * kCornerShare * extent.y, corner.z);
        const C3dVector pz(corner.x, corner.y, corner.z + sz * kCornerShare * extent.z);
        view.DrawLine3d(px, py, false);
        view.DrawLine3d(py, pz, false);
        view.DrawLine3d(pz, px, false);
    }
    return true;
}

// Draws the same figure as Draw, but as lines in the group's own coordinates straight into a
// context, with the corners narrowed to float.
bool C3dGroup::BuildDisplayBox(CContextBase* context, C3dDraw* draw, int32_t, bool)
{
    if (context == nullptr)
        return false;
    ApplyDisplayWireColour(*this, context, draw);
    const C3dBox& box = ShapeBox();
    const double lo[3] = {box.min.x, box.min.y, box.min.z};
    const double hi[3] = {box.max.x, box.max.y, box.max.z};
    // Corner i takes max along axis k when bit k of i is set.
    auto corner = [&](int32_t i) {
        // Here bit 1 is y and bit 2 is z, the reverse of BoxCorner, so corner numbers must not be
        // carried from one to the other.
        return CPosition(
            float((i & 1) ? hi[0] : lo[0]), float((i & 2) ? hi[1] : lo[1]), float((i & 4) ? hi[2] : lo[2]));
    };
    // The min-z face, the max-z face, then the joining edges.
    static constexpr int32_t kEdges[12][2]
        = {{0, 1}, {1, 3}, {3, 2}, {2, 0}, {4, 5}, {5, 7}, {7, 6}, {6, 4}, {0, 4}, {1, 5}, {3, 7}, {2, 6}};
    for (const auto& edge : kEdges)
        context->DrawLine(corner(edge[0]), corner(edge[1]));
    if (HasBooleanMember()) {
        for (int32_t i = 0; i < 8; ++i) {
            CPosition cut[3];
            for (int32_t k = 0; k < 3; ++k) {
                double p[3] = {(i & 1) ? hi[0] : lo[0], (i & 2) ? hi[1] : lo[1], (i & 4) ? hi[2] : lo[2]};
                const double step = 0.15 * (hi[k] - lo[k]);
                // Bit k tells which end of axis k the corner is on, and so which way is inward:
                // corner 5 steps down in x and z and up in y.
                p[k] += ((i >> k) & 1) ? -step : step;
                cut[k] = CPosition(float(p[0]), float(p[1]), float(p[2]));
            }
            context->DrawLine(cut[0], cut[1]);
            context->DrawLine(cut[1], cut[2]);
            context->DrawLine(cut[2], cut[0]);
        }
    }
    context->FinishObject();
    return true;
}
