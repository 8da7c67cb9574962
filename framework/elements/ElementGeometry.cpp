/*
 * Computes where an element lies within its parent, applies changes to that place, and converts
 * points and rectangles between the coordinates of elements in a tree. A requested location passes
 * through the positioner and the option bits before it is stored in m_location, and a change of
 * size makes the children evaluate theirs again. Setters that redraw record the old physical area
 * before changing state, so that both old and new areas can be updated. Conversions are pure
 * shifts built from m_location, m_originMap and m_origin, applied level by level, and clipping
 * climbs the same chain.
 */
#include "framework/elements/Element.h"

#include "framework/elements/ElChildren.h"
#include "framework/elements/ElSystem.h"
#include "framework/elements/Positioner.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/Appl.h"

#include <algorithm>
#include <cstdint>

namespace {

// Products of an integer and a float are computed in floating point and truncated toward zero.
int32_t Trunc(int32_t n, float f)
{
    const double v = double(float(n) * f);
    // Written as a negated comparison so that NaN lands here too and becomes 0. Casting a value
    // outside the int32_t range is undefined in C++, so both ends are held at the limits first. In
    // range, 5 times 0.5 gives 2 and -5 times 0.5 gives -2.
    if (!(v > -2147483648.0))
        return v != v ? 0 : INT32_MIN;
    return v < 2147483647.0 ? int32_t(v) : INT32_MAX;
}

bool Inside(const CiRect& r, const C2iVector& p)
{
    return r.left <= p.x && p.x < r.right && r.top <= p.y && p.y < r.bottom;
}

// Options bits that make the location depend on positioning or on scaling.
constexpr uint32_t kUsesPositioning = 0x303C;
// The bits for which EvaluateLocation reads m_scaling. SetScaling evaluates the location again
// only if one of them is set, so a new option that uses scaling must be added here; the same goes
// for the positioning mask.
constexpr uint32_t kUsesScaling = 0x3;
// Options that keep a point of the current location in place.
constexpr uint32_t kKeepsPoint = 0x3000;

// The CiRect constructor takes top, left, bottom, right, while a vector is x, y; the size of r is
// kept.
CiRect MovedTo_(const CiRect& r, const C2iVector& topLeft)
{
    return CiRect(topLeft.y, topLeft.x, topLeft.y + r.Height(), topLeft.x + r.Width());
}

// The accumulators of ResizeAroundDe: replaced by the first non-empty rectangle while marked.
struct Accumulator_ {
    CiRect rect;
    bool replace;
    void Add(const CiRect& r)
    {
        // Empty rectangles are skipped, so a child without area does not stretch the union to its
        // corner.
        if (r.Empty())
            return;
        if (replace) {
            rect = r;
            replace = false;
        } else {
            rect = CiRect::Union(rect, r);
        }
    }
};

} // namespace

// SetPhDelta keeps the upper delta at or below zero and the lower at or above it, so the physical
// area contains the location. A left of 10 with an upper x of -3 starts at 7.
CiRect CElement::PhLocation() const
{
    // Held at the coordinates' limits: a record may place an element near them and give it a far
    // shadow.
    const auto sum = [](int32_t a, int32_t b) {
        return int32_t(std::clamp<int64_t>(int64_t(a) + b, INT32_MIN, INT32_MAX));
    };
    return CiRect(sum(m_location.top, m_phDeltaUpper.y), sum(m_location.left, m_phDeltaUpper.x),
        sum(m_location.bottom, m_phDeltaLower.y), sum(m_location.right, m_phDeltaLower.x));
}

// An element without a parent has nothing to be placed against. Its options are then ignored
// unless it has a positioner or a point to keep, in which case the location serves as its own
// parent rectangle.
CiRect CElement::EvaluateLocation(const CiRect& location)
{
    if (m_parent)
        return EvaluateLocation(location, m_parent->LocalLocation());
    if (!m_positioner && (m_options & kKeepsPoint) == 0)
        return location;
    return EvaluateLocation(location, location);
}

// The steps run in a fixed order and each works on the result of the one before: positioner, size,
// placement, then the limits. Size must come first, since the placements keep the width and height
// they find, and the limits must come last to hold for the final place. When several placement
// bits are set on an axis, the later one wins.
CiRect CElement::EvaluateLocation(const CiRect& location, const CiRect& parent)
{
    CiRect r = location;
    if (m_positioner)
        r = m_positioner->Position(parent, r);
    if (m_options == 0)
        return r;
    const uint32_t o = m_options;
    const int32_t pw = parent.right - parent.left;
    const int32_t ph = parent.bottom - parent.top;
    const C2Vector& pos = m_positioning;
    if (o & 0x1)
        r.right = r.left + Trunc(pw, m_scaling.x);
    if (o & 0x2)
        r.bottom = r.top + Trunc(ph, m_scaling.y);
    // Bit 0x4 puts the left edge at a fraction of the parent's width; 0x10 also takes off the same
    // fraction of the element's own width. In a parent from 0 to 200, a width of 50 and pos.x 0.5
    // give left 100 with 0x4, but 75 with 0x10, which centres it.
    if (o & (0x4 | 0x10)) {
        const int32_t w = r.Width();
        r.left = parent.left + Trunc(pw, pos.x);
        if (o & 0x10)
            r.left -= Trunc(w, pos.x);
        r.right = r.left + w;
    }
    if (o & (0x8 | 0x20)) {
        const int32_t h = r.Height();
        r.top = parent.top + Trunc(ph, pos.y);
        if (o & 0x20)
            r.top -= Trunc(h, pos.y);
        r.bottom = r.top + h;
    }
    if (o & 0x40) {
        const int32_t h = r.Height();
        r.top = parent.top;
        r.bottom = parent.top + h;
    }
    if (o & 0x80) {
        const int32_t w = r.Width();
        r.left = parent.left;
        r.right = parent.left + w;
    }
    if (o & 0x100) {
        const int32_t h = r.Height();
        r.bottom = parent.bottom;
        r.top = parent.bottom - h;
    }
    if (o & 0x200) {
        const int32_t w = r.Width();
        r.right = parent.right;
        r.left = parent.right - w;
    }
    if (o & 0x400) {
        const int32_t w = r.Width();
        // Each half is cut separately: a parent width of 100 and a width of 51 give 50 - 25, so
        // left is 25 and right is 76.
        r.left = pw / 2 - w / 2 + parent.left;
        r.right = r.left + w;
    }
    if (o & 0x800) {
        const int32_t h = r.Height();
        r.top = ph / 2 - h / 2 + parent.top;
        r.bottom = r.top + h;
    }
    // Works from the current m_location, not the requested left edge: only the requested width
    // counts. With a current span of 10 to 110, pos.x 0.5 and a new width of 60, left is 50 - 30 +
    // 10 = 30 and right is 90, so the middle stays at 60.
    if (o & 0x1000) {
        const int32_t w = r.Width();
        r.left = Trunc(m_location.Width(), pos.x) - Trunc(w, pos.x) + m_location.left;
        r.right = r.left + w;
    }
    if (o & 0x2000) {
        const int32_t h = r.Height();
        r.top = Trunc(m_location.Height(), pos.y) - Trunc(h, pos.y) + m_location.top;
        r.bottom = r.top + h;
    }
    // The right edge is corrected before the left, so an element wider than its parent ends up
    // flush left. In a parent from 0 to 100, a span of 20 to 150 moves to -30 to 100 and then to 0
    // to 130. A parent with no width sets no limit.
    if ((o & 0x4000) && parent.left < parent.right) {
        if (r.right > parent.right)
            r.Offset(parent.right - r.right, 0);
        if (r.left < parent.left)
            r.Offset(parent.left - r.left, 0);
    }
    if ((o & 0x8000) && parent.top < parent.bottom) {
        if (r.bottom > parent.bottom)
            r.Offset(0, parent.bottom - r.bottom);
        if (r.top < parent.top)
            r.Offset(0, parent.top - r.top);
    }
    return r;
}

int32_t CElement::LocationChanging(const CiRect&)
{
    return kErrNone;
}

int32_t CElement::PhDeltaChanging(const C2iVector&, const C2iVector&)
{
    return kErrNone;
}

// Each child evaluates its present location again against this element. A child that cannot be
// fetched is passed over, but the first error from a child's SetLocation stops the loop and leaves
// the later ones as they were.
int32_t CElement::RefreshDescendencyLocation(uint8_t update)
{
    CElSystem* system = Descendency();
    if (!system)
        return kErrNone;
    for (uint32_t i = 0; i < system->Count(); ++i) {
        CElement* child = nullptr;
        if (system->Element(i, child) != kErrNone || !child)
            continue;
        if (const int32_t result = child->SetLocation(update); result != kErrNone)
            return result;
    }
    return kErrNone;
}

// The given rectangle is a request; what counts is its evaluated form, and if that equals the
// present one nothing is notified or redrawn. LocationChanging can refuse with a non-zero answer
// while everything is still unchanged. A later failure, in the children or the notice, is returned
// with the new location already in place.
int32_t CElement::SetLocation(const CiRect& location, uint8_t update)
{
    const CiRect e = EvaluateLocation(location);
    if (e == m_location)
        return kErrNone;
    const bool resized = e.Width() != m_location.Width() || e.Height() != m_location.Height();
    int32_t result = LocationChanging(e);
    if (result != kErrNone)
        return err_ = result;
    // Both the old area and the remembered ones must be taken before m_location changes, as they
    // are what the update compares against.
    const CiRect oldPh = PhLocation();
    const bool container = update && m_visible && m_containerMode;
    CDynTable<CiRect>* remembered = nullptr;
    if (container)
        result = RememberPhLocations(remembered, 1);
    if (result == kErrNone) {
        // From here location must not be read again: SetLocation(update) passes m_location itself
        // by reference.
        m_location = e;
        // A plain move leaves the children alone, since their places are relative to this element.
        // They refresh with update 0 because the redraw below is done once for the whole element.
        if (resized)
            result = RefreshDescendencyLocation(0);
    }
    if (result == kErrNone)
        result = Notice_(kLocationChanged);
    if (result == kErrNone && update && m_visible)
        result = container ? UpdatePhDifference(remembered, 1, 0) : UpdateAfterChange(oldPh);
    delete remembered;
    if (result != kErrNone)
        err_ = result;
    return result;
}

int32_t CElement::SetLocation(const C2iVector& topLeft, uint8_t update)
{
    return SetLocation(MovedTo_(m_location, topLeft), update);
}

int32_t CElement::SetLocation(uint8_t update)
{
    return SetLocation(m_location, update);
}

// Drops the keep-point options for this one call. With them set, EvaluateLocation takes the
// position from m_location, so a plain SetLocation could resize the element but not move it along
// that axis.
int32_t CElement::SetLocation_(const CiRect& location, uint8_t update)
{
    return SetLocation_d(m_options & ~kKeepsPoint, location, update);
}

int32_t CElement::SetLocation_(const C2iVector& topLeft, uint8_t update)
{
    return SetLocation_d(m_options & ~kKeepsPoint, topLeft, update);
}

int32_t CElement::SetLocation_(uint8_t update)
{
    return SetLocation_d(m_options & ~kKeepsPoint, update);
}

// The options are swapped only while SetLocation runs and put back whether it succeeds or fails.
// LocationChanging, the children and the notice therefore see the temporary options.
int32_t CElement::SetLocation_d(uint32_t options, const CiRect& location, uint8_t update)
{
    const uint32_t kept = m_options;
    m_options = options;
    const int32_t result = SetLocation(location, update);
    m_options = kept;
    return result;
}

int32_t CElement::SetLocation_d(uint32_t options, const C2iVector& topLeft, uint8_t update)
{
    return SetLocation_d(options, MovedTo_(m_location, topLeft), update);
}

int32_t CElement::SetLocation_d(uint32_t options, uint8_t update)
{
    return SetLocation_d(options, m_location, update);
}

int32_t CElement::OffsetLocation(const C2iVector& offset, uint8_t update)
{
    CiRect r = m_location;
    r.Offset(offset);
    return SetLocation(r, update);
}

int32_t CElement::OffsetLocation_(const C2iVector& offset, uint8_t update)
{
    CiRect r = m_location;
    r.Offset(offset);
    return SetLocation_(r, update);
}

int32_t CElement::OffsetLocation_d(uint32_t options, const C2iVector& offset, uint8_t update)
{
    CiRect r = m_location;
    r.Offset(offset);
    return SetLocation_d(options, r, update);
}

// Deltas may only enlarge the physical area: an upper of (4, -2) becomes (0, -2). The comparison
// uses these limited values, so a request that differs only in the part cut off changes nothing.
int32_t CElement::SetPhDelta(const C2iVector& upper, const C2iVector& lower, uint8_t update)
{
    const C2iVector u(upper.x < 0 ? upper.x : 0, upper.y < 0 ? upper.y : 0);
    const C2iVector l(lower.x > 0 ? lower.x : 0, lower.y > 0 ? lower.y : 0);
    if (u == m_phDeltaUpper && l == m_phDeltaLower)
        return kErrNone;
    if (const int32_t result = PhDeltaChanging(u, l); result != kErrNone)
        return result;
    const CiRect oldPh = PhLocation();
    m_phDeltaUpper = u;
    m_phDeltaLower = l;
    // The union covers the old area as well, so that a shrinking shadow is also redrawn where it
    // used to be.
    return update && m_visible ? InvalidatedPr(CiRect::Union(PhLocation(), oldPh), 1) : kErrNone;
}

// Starts from the stored location, which is already evaluated. Clearing an option therefore does
// not bring back the place the element had before the option was set.
int32_t CElement::SetOptions(uint32_t options, uint8_t update)
{
    if (options == m_options)
        return kErrNone;
    m_options = options;
    return SetLocation(update);
}

int32_t CElement::SetPositioning(const C2Vector& positioning, uint8_t update)
{
    if (positioning.x == m_positioning.x && positioning.y == m_positioning.y)
        return kErrNone;
    m_positioning = positioning;
    return (m_options & kUsesPositioning) ? SetLocation(update) : kErrNone;
}

int32_t CElement::SetScaling(const C2Vector& scaling, uint8_t update)
{
    if (scaling.x == m_scaling.x && scaling.y == m_scaling.y)
        return kErrNone;
    m_scaling = scaling;
    return (m_options & kUsesScaling) ? SetLocation(update) : kErrNone;
}

// Moving the origin shifts the local coordinates the children are placed in, so they are refreshed
// even though m_location stays the same. The old child areas are remembered before the change, and
// the table is freed on every path.
int32_t CElement::SetOrigin(const C2iVector& origin, uint8_t update)
{
    if (origin == m_origin)
        return kErrNone;
    const bool container = update && m_visible && m_containerMode;
    CDynTable<CiRect>* remembered = nullptr;
    int32_t result = container ? RememberPhLocations(remembered, 1) : kErrNone;
    if (result == kErrNone) {
        m_origin = origin;
        result = RefreshDescendencyLocation(0);
    }
    if (result == kErrNone && update && m_visible)
        result = container ? UpdatePhDifference(remembered, 1, 1) : Invalidated_(1);
    delete remembered;
    if (result != kErrNone)
        err_ = result;
    return result;
}

int32_t CElement::SetOriginMap(const C2Vector& originMap, uint8_t update)
{
    if (originMap.x == m_originMap.x && originMap.y == m_originMap.y)
        return kErrNone;
    const bool container = update && m_visible && m_containerMode;
    CDynTable<CiRect>* remembered = nullptr;
    int32_t result = container ? RememberPhLocations(remembered, 1) : kErrNone;
    if (result == kErrNone) {
        m_originMap = originMap;
        result = RefreshDescendencyLocation(0);
    }
    if (result == kErrNone && update && m_visible)
        result = container ? UpdatePhDifference(remembered, 1, 1) : Invalidated_(1);
    delete remembered;
    if (result != kErrNone)
        err_ = result;
    return result;
}

// With del at 0 the positioner is only let go, and whoever else holds it remains its owner.
int32_t CElement::ResetPositioner(uint8_t del)
{
    if (m_positioner && del)
        delete m_positioner;
    m_positioner = nullptr;
    return kErrNone;
}

// Setting the same positioner again returns early, before the old one could be deleted while still
// in use. The location is not evaluated here, so the new positioner takes effect at the next
// SetLocation.
int32_t CElement::SetPositioner(CPositioner* positioner, uint8_t deleteOld)
{
    if (positioner == m_positioner)
        return kErrNone;
    static_cast<void>(ResetPositioner(deleteOld));
    m_positioner = positioner;
    return kErrNone;
}

int32_t CElement::SetPositioner(CResourceEnv* env, const char* name, uint8_t deleteOld)
{
    CPositioner* made = nullptr;
    if (const int32_t result = CPositioner::CreateFromRes(made, env, name); result != kErrNone)
        return result;
    const int32_t result = SetPositioner(made, deleteOld);
    if (result != kErrNone)
        delete made;
    return result;
}

int32_t CElement::SetPositioner(CResourceEnv* env, int32_t number, uint8_t deleteOld)
{
    CPositioner* made = nullptr;
    if (const int32_t result = CPositioner::CreateFromRes(made, env, number); result != kErrNone)
        return result;
    const int32_t result = SetPositioner(made, deleteOld);
    if (result != kErrNone)
        delete made;
    return result;
}

// Gives the point of rect at the fractions m_originMap: a left of 10, a width of 100 and a map of
// 0.5 give x = 60. For m_location this is the parent point whose local coordinates equal m_origin.
C2iVector CElement::OriginMapping(const CiRect& rect) const
{
    return C2iVector(
        rect.left + Trunc(rect.Width(), m_originMap.x), rect.top + Trunc(rect.Height(), m_originMap.y));
}

C2iVector CElement::OriginMapping() const
{
    return OriginMapping(m_location);
}

// With the mapped point at x = 60 and an origin of 5, a parent x of 70 becomes 15 locally.
// LocalToParent undoes this exactly, so a change to one formula needs the same change in the
// other.
C2iVector CElement::ParentToLocal(const C2iVector& point) const
{
    const C2iVector map = OriginMapping();
    return C2iVector(point.x - map.x + m_origin.x, point.y - map.y + m_origin.y);
}

CiRect CElement::ParentToLocal(const CiRect& rect) const
{
    // The mapping only shifts, so the image of the zero point is the offset for the whole
    // rectangle.
    const C2iVector d = ParentToLocal(C2iVector());
    CiRect r = rect;
    r.Offset(d);
    return r;
}

C2iVector CElement::LocalToParent(const C2iVector& point) const
{
    const C2iVector map = OriginMapping();
    return C2iVector(point.x + map.x - m_origin.x, point.y + map.y - m_origin.y);
}

CiRect CElement::LocalToParent(const CiRect& rect) const
{
    const C2iVector d = LocalToParent(C2iVector());
    CiRect r = rect;
    r.Offset(d);
    return r;
}

// With no element, the point is carried up through the topmost ancestor. With one, the zero points
// are compared at that top level: if the point lands at 55 and the element's zero at 30, the
// result is 25 in the element's coordinates. That only means something when both share a root.
C2iVector CElement::Translate(const C2iVector& point, const CElement* element) const
{
    if (element)
        return Translate(point, nullptr) - element->Translate(C2iVector(), nullptr);
    C2iVector p = point;
    for (const CElement* e = this; e; e = e->Parent())
        p = e->LocalToParent(p);
    return p;
}

CiRect CElement::Translate(const CiRect& rect, const CElement* element) const
{
    const C2iVector d = Translate(C2iVector(), element);
    CiRect r = rect;
    r.Offset(d);
    return r;
}

// The recursion reaches the topmost element first and converts downward from there;
// LocalToPelixDesktop goes the other way, from this element up.
C2iVector CElement::PelixDesktopToLocal(const C2iVector& point) const
{
    return ParentToLocal(m_parent ? m_parent->PelixDesktopToLocal(point) : point);
}

CiRect CElement::PelixDesktopToLocal(const CiRect& rect) const
{
    return ParentToLocal(m_parent ? m_parent->PelixDesktopToLocal(rect) : rect);
}

C2iVector CElement::LocalToPelixDesktop(const C2iVector& point) const
{
    return m_parent ? m_parent->LocalToPelixDesktop(LocalToParent(point)) : LocalToParent(point);
}

CiRect CElement::LocalToPelixDesktop(const CiRect& rect) const
{
    return m_parent ? m_parent->LocalToPelixDesktop(LocalToParent(rect)) : LocalToParent(rect);
}

// The element itself is tested against its location, but its ancestors against their physical
// areas through ClipPh. The test includes stop and ends there; a null stop, or one that is not on
// the chain, lets it run to the root.
bool CElement::Clip(const C2iVector& point, const CElement* stop) const
{
    const C2iVector q = LocalToParent(point);
    if (!Inside(Location(), q))
        return false;
    if (!m_parent || this == stop)
        return true;
    return m_parent->ClipPh(q, stop);
}

bool CElement::ClipPh(const C2iVector& point, const CElement* stop) const
{
    const C2iVector q = LocalToParent(point);
    if (!Inside(PhLocation(), q))
        return false;
    if (!m_parent || this == stop)
        return true;
    return m_parent->ClipPh(q, stop);
}

// The intersection is made in the parent's coordinates, which are what the parent's ClipPh expects
// and returns, and only the final result is turned back into local ones. An empty rectangle comes
// back as it was.
CiRect CElement::Clip(const CiRect& rect, const CElement* stop) const
{
    if (rect.Empty())
        return rect;
    CiRect c = CiRect::Intersection(Location(), LocalToParent(rect));
    if (m_parent && this != stop)
        c = m_parent->ClipPh(c, stop);
    return ParentToLocal(c);
}

CiRect CElement::ClipPh(const CiRect& rect, const CElement* stop) const
{
    if (rect.Empty())
        return rect;
    CiRect c = CiRect::Intersection(PhLocation(), LocalToParent(rect));
    if (m_parent && this != stop)
        c = m_parent->ClipPh(c, stop);
    return ParentToLocal(c);
}

// Fits the element around its children, working in local coordinates, in which the children's
// locations are given. Two unions are built: a for the new location, b for the physical area that
// the deltas must cover. With keepLocation the location and margins are left out and only the
// deltas follow the children. If no child counts, both unions remain the element's own local
// rectangle.
int32_t CElement::ResizeAroundDe(uint8_t usePhysical, uint8_t visibleOnly, uint8_t setDeltas,
    uint8_t includeOwn, uint8_t keepLocation, uint8_t update, const C2iVector& margin1,
    const C2iVector& margin2)
{
    CElSystem* system = Descendency();
    if (!system)
        return kErrNone;
    const CiRect own = LocalLocation();
    // Unless the own rectangle is wanted and has area, the first child replaces it rather than
    // being joined to it.
    const bool replace = !(includeOwn && own.NotEmpty());
    Accumulator_ a {own, replace};
    Accumulator_ b {own, replace};
    for (uint32_t i = 0; i < system->Count(); ++i) {
        CElement* child = nullptr;
        if (system->Element(i, child) != kErrNone || !child)
            continue;
        if (visibleOnly && !child->Visible())
            continue;
        a.Add(usePhysical ? child->PhLocation() : child->Location());
        b.Add(child->PhLocation());
    }
    CiRect location = a.rect;
    if (keepLocation) {
        location = own;
    } else if (!(margin1 == C2iVector()) || !(margin2 == C2iVector())) {
        // Margins are added to the edges as signed values, so growing on all sides takes a
        // negative margin1 and a positive margin2.
        location.left += margin1.x;
        location.top += margin1.y;
        location.right += margin2.x;
        location.bottom += margin2.y;
    }
    if (setDeltas || keepLocation) {
        // The deltas are how far the physical union reaches past the location: a location from 0
        // to 100 and a union from -5 to 110 give -5 and 10. SetPhDelta turns inward differences
        // into 0.
        const int32_t result = SetPhDelta(
            b.rect.TopLeft() - location.TopLeft(), b.rect.BottomRight() - location.BottomRight(), update);
        if (result != kErrNone)
            return result;
    }
    if (!keepLocation) {
        // This origin offsets the move of the element, so the children stay where they are on
        // screen if the location is stored as requested. For a local span of 5 to 45 and a map of
        // 0.5 it is 25. LocalToParent still needs the old origin, so the location is set first.
        const C2iVector origin = OriginMapping(location);
        const int32_t result = SetLocation(LocalToParent(location), update);
        (void)SetOrigin(origin, update);
        return result;
    }
    return kErrNone;
}

// Without an application object, the zero point of the desktop is converted instead.
C2iVector CElement::PointerLoc() const
{
    CAppl* appl = CAppl::Appl();
    return PelixDesktopToLocal(appl ? appl->PointerLoc() : C2iVector());
}
