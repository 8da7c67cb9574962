// The scene object that gathers others: its members are its children without the linked-child bit
// (children with it follow the group's placement and are left out). It has no shape of its own: its
// box is the union of its members' boxes. A group whose members include add members (and possibly
// subtract and intersect members) is boolean after MarkBooleanGroups: it contains what lies in an add
// member, in no subtract member and, when it has intersect members, in one of them. An open group
// (first flag 0x10) never becomes boolean. Ray crossings of boolean groups are resolved by the ray
// tracer; a group answers no hit of its own.
#pragma once

#include "application/scene/geometry/3dBox.h"
#include "application/scene/objects/3dObject.h"
#include "framework/foundation/DynTable.h"

#include <cstdint>

template<typename T> class CSpoolDynTable;

class C3dGroup : public C3dObject {
public:
    // First flag word.
    static constexpr uint32_t kOpenGroup = 0x10;
    static constexpr uint32_t kBoxHasOrigin = 0x1000;
    // Second flag word.
    static constexpr uint32_t kModeAdd = 0x8;
    static constexpr uint32_t kModeSubtract = 0x10;
    static constexpr uint32_t kModeIntersect = 0x20;
    static constexpr uint32_t kModeBits = kModeAdd | kModeSubtract | kModeIntersect;
    static constexpr uint32_t kBooleanMember = 0x40;
    static constexpr uint32_t kBooleanLight = 0x200;
    static constexpr uint32_t kBooleanGroup = 0x20000;
    static constexpr uint32_t kTracedAsBoolean = 0x4000000;
    static constexpr uint32_t kNotTracedAlone = 0x10000000;
    static constexpr uint32_t kUnboundedMember = 0x40000000;
    // Pads of the cached boxes.
    static constexpr double kShapePad = 0.00001;
    static constexpr double kFlatPad = 1e-7;

    C3dGroup();
    ~C3dGroup() override;

    static C3dBase* Create();

    uint32_t ClassTag() const override { return kClassGroup; }
    const char* ResTypeName() const override { return "C3dGroupType"; }
    uint32_t RecordSize() const override;
    [[nodiscard]] int32_t ReadRecord(CMemBlock& block, uint32_t& offset) override;
    [[nodiscard]] int32_t WriteRecord(CMemBlock& block, uint32_t& offset) const override;
    bool HasEditor() override;
    int32_t NotifyChange(uint32_t stamp, int32_t kind) override;
    void BoundsChanged() override;
    // A group of a camera and one other member duplicates the other member alone, linked to the
    // group's parent.
    C3dObject* Duplicate(C3dBaseSys* system, const SDuplication& parts) override;

    bool PointToUV(const C3dVector& point, int32_t side, double& u, double& v) override;
    bool UVToPoint(double, double, C3dVector&, int32_t&) override { return true; }
    // The group's y axis in world space.
    void Normal(const CHitRecord& hit, C3dVector& normal) override;
    void SnapToSurface(C3dVector&) override { }
    int32_t SideCount() override { return 1; }
    // A boolean group: the nearest of its resolved crossings within the ray's interval, copied into
    // the ray with the group as hit object; a crossing beyond the interval's far end lowers the
    // ray's best distance and is kept for the stretch that reaches it. Other groups answer no hit.
    bool Intersect(C3dRay& ray) override;
    // A boolean group: the crossings of the combination of its members, in order; nothing for
    // other groups (false).
    bool AllCrossings(C3dRay& ray, CHitTable& hits) override;
    double InsideDepth(const C3dVector&) override { return 1; }
    double ReservedWeight() override { return 1; }
    bool IsRayInside(const C3dRay& ray) override { return (RayCrossings(ray) & 1) != 0; }
    bool Contains(const C3dVector& point) override;
    bool IsClosed() override { return false; }
    bool KeepsCrossingCount() override { return false; }
    bool IsUnbounded() override { return false; }
    bool IsSolid() override { return false; }
    int32_t TriangleCount() override;
    // The members' boxes in the group's frame, padded by kShapePad.
    const C3dBox& ShapeBox() override;
    void CalcBounds(C3dBox& box, const C34Matrix& matrix) override;
    // The boolean bounds: the add and intersect members' cached bounds, padded.
    const C3dBox& CachedBounds() override;
    C3dNewProc FactoryProc() const override { return &Create; }
    // The shape box; with a boolean member also a triangle of strokes cutting off each corner.
    bool Draw(C3dDraw& view, int32_t segments, bool firstSwitch, bool secondSwitch) override;

    // Members in child order.
    uint32_t MemberCount() const;
    C3dObject* MemberAt(uint32_t index) const;
    static bool IsMember(const C3dObject& child) { return (child.Flags2() & kLinkedChild) == 0; }
    bool HasBooleanMember() const;
    // The preview's wire box of the group in red when selected, blue while linked by a drag, else in
    // its family colour; with a boolean member every corner is cut. True.
    bool BuildDisplayBox(CContextBase* context, C3dDraw* draw, int32_t detail, bool quick);
    bool HasUnboundedMember() const;
    C3dObject* FirstLeafMember() const;
    // Every member that is not a group is of the family and kind (0 matches any).
    bool AllMembersOfKind(uint32_t family, uint32_t kind) const;
    // Appends the matching members (groups that do not match are searched); 9 when list cannot grow.
    [[nodiscard]] int32_t CollectMembers(
        uint32_t family, uint32_t kind, CDynTable<C3dObject*>& list, bool repeats) const;
    int32_t GroupNumber() const { return m_nGroupNumber; }
    void SetGroupNumber(int32_t number) { m_nGroupNumber = number; }
    void DropBoxes();
    // Set by the group and ungroup actions: complete once its members are linked, filling while
    // they are being linked.
    bool IsComplete() const { return m_bComplete != 0; }
    void SetComplete(bool on) { m_bComplete = on ? 1 : 0; }
    bool IsFilling() const { return m_bFilling != 0; }
    void SetFilling(bool on) { m_bFilling = on ? 1 : 0; }

private:
    C3dBox m_shapeBox;
    uint8_t m_bShapeValid = 0;
    C3dBox m_booleanBox;
    uint8_t m_bBooleanValid = 0;
    int32_t m_nGroupNumber = 0;
    uint8_t m_bNumbered = 0;
    uint8_t m_bNumbering = 0;
    uint8_t m_bComplete = 1;
    uint8_t m_bFilling = 0;

    friend bool NumberLinkedGroups(CSpoolDynTable<C3dBase*>& objects);
};

// A boolean member: a member with a mode bit that is itself boolean (a group with a boolean add
// member, or a solid object).
bool IsBooleanMember(C3dObject& object);
// Marks boolean groups and their members for tracing; false when the table cannot be held.
bool MarkBooleanGroups(CSpoolDynTable<C3dBase*>& objects);
// One more than the highest group number of the table; 0 when it cannot be held.
int32_t NextGroupNumber(CSpoolDynTable<C3dBase*>& objects);
// Links the members of groups described by their objects' link numbers (own, next sibling, first
// member) of an older scene form. Stops when a pass makes no progress; false when the table cannot
// be held, a member cannot be linked or a group stays unnumbered.
bool NumberLinkedGroups(CSpoolDynTable<C3dBase*>& objects);
