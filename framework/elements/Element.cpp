#include "framework/elements/Element.h"

#include "framework/elements/ElemCreate.h"
#include "framework/foundation/CFEntryParms.h"
#include "framework/foundation/ResultCodes.h"

#include <cstdint>

namespace {

// Products of an integer and a float are computed in floating point and truncated toward zero.
int32_t Trunc(int32_t n, float f)
{
    const double v = double(float(n) * f);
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
constexpr uint32_t kUsesScaling = 0x3;

} // namespace

CElement::CElement(const CElemCreate& create)
    : CExObject(&create)
    , m_location(create.Location())
    , m_visible(create.Visible())
    , m_active(create.Active())
    , m_blitter(create.Blitter())
{
}

CElement::~CElement()
{
    if (IsValid()) {
        // A subclass is gone by now: both notices go straight to the element's own procedure.
        CElement* hit = nullptr;
        if (m_visible) {
            m_visible = 0;
            m_changing = 1;
            CElement::Custom_(hit, C2iVector(), CCFEntryParms(kElemCode, kHidden));
            m_changing = 0;
        }
        if (m_custom)
            m_custom(this, hit, C2iVector(), CCFEntryParms(kElemCode, kDestroyed));
    }
}

CElement* CElement::Root()
{
    return m_parent ? m_parent->Root() : this;
}

const CElement* CElement::Root() const
{
    return m_parent ? m_parent->Root() : this;
}

CiRect CElement::PhLocation() const
{
    return CiRect(m_location.top + m_phDeltaUpper.y, m_location.left + m_phDeltaUpper.x,
        m_location.bottom + m_phDeltaLower.y, m_location.right + m_phDeltaLower.x);
}

CiRect CElement::EvaluateLocation(const CiRect& location)
{
    if (m_parent)
        return EvaluateLocation(location, m_parent->LocalLocation());
    if ((m_options & 0x3000) == 0)
        return location;
    return EvaluateLocation(location, location);
}

CiRect CElement::EvaluateLocation(const CiRect& location, const CiRect& parent)
{
    CiRect r = location;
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
        r.left = pw / 2 - w / 2 + parent.left;
        r.right = r.left + w;
    }
    if (o & 0x800) {
        const int32_t h = r.Height();
        r.top = ph / 2 - h / 2 + parent.top;
        r.bottom = r.top + h;
    }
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

int32_t CElement::SetLocation(const CiRect& location, uint8_t update)
{
    const CiRect e = EvaluateLocation(location);
    if (e == m_location)
        return kErrNone;
    int32_t result = LocationChanging(e);
    if (result != kErrNone)
        return err_ = result;
    const CiRect oldPh = PhLocation();
    m_location = e;
    result = Notice_(kLocationChanged);
    if (result == kErrNone && update && m_visible)
        result = UpdateAfterChange(oldPh);
    if (result != kErrNone)
        err_ = result;
    return result;
}

int32_t CElement::SetLocation(uint8_t update)
{
    return SetLocation(m_location, update);
}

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

C2iVector CElement::OriginMapping() const
{
    return C2iVector(m_location.left + Trunc(m_location.Width(), m_originMap.x),
        m_location.top + Trunc(m_location.Height(), m_originMap.y));
}

C2iVector CElement::ParentToLocal(const C2iVector& point) const
{
    const C2iVector map = OriginMapping();
    return C2iVector(point.x - map.x + m_origin.x, point.y - map.y + m_origin.y);
}

CiRect CElement::ParentToLocal(const CiRect& rect) const
{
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

C2iVector CElement::PelixDesktopToLocal(const C2iVector& point) const
{
    return ParentToLocal(m_parent ? m_parent->PelixDesktopToLocal(point) : point);
}

C2iVector CElement::LocalToPelixDesktop(const C2iVector& point) const
{
    return m_parent ? m_parent->LocalToPelixDesktop(LocalToParent(point)) : LocalToParent(point);
}

int32_t CElement::Show(uint8_t update)
{
    if (m_visible)
        return kErrNone;
    m_visible = 1;
    const int32_t result = Notice_(kShown);
    if (result != kErrNone)
        return result;
    return update ? Invalidated_(1) : kErrNone;
}

int32_t CElement::Hide(uint8_t update)
{
    if (!m_visible)
        return kErrNone;
    m_visible = 0;
    m_changing = 1;
    int32_t result = Notice_(kHidden);
    if (result == kErrNone && update)
        result = Invalidated_(1);
    m_changing = 0;
    return result;
}

bool CElement::ProInvalid() const
{
    return m_parent && (m_parent->Visible() || m_parent->m_changing);
}

int32_t CElement::Invalidated_(uint8_t detail)
{
    return InvalidatedPr(PhLocation(), detail);
}

int32_t CElement::Invalidated_(const CiRect& rect, uint8_t detail)
{
    return InvalidatedPr(CiRect::Intersection(PhLocation(), LocalToParent(rect)), detail);
}

int32_t CElement::InvalidatedPr(const CiRect& rect, uint8_t)
{
    if (rect.Empty() || !ProInvalid())
        return kErrNone;
    return m_parent->Invalidated_(rect, 0);
}

int32_t CElement::UpdateAfterChange(const CiRect& oldPhLocation)
{
    const CiRect now = PhLocation();
    int32_t result;
    if (CiRect::Intersection(oldPhLocation, now).NotEmpty()) {
        result = InvalidatedPr(CiRect::Union(oldPhLocation, now), 1);
    } else {
        result = InvalidatedPr(oldPhLocation, 1);
        if (result == kErrNone)
            result = InvalidatedPr(now, 1);
    }
    return err_ = result;
}

int32_t CElement::SetWanted(uint32_t bits, uint8_t on)
{
    m_wanted = on ? (m_wanted | bits) : (m_wanted & ~bits);
    return kErrNone;
}

int32_t CElement::ProButton(uint8_t& accept, const C2iVector& point, CPlatformData&)
{
    accept = 0;
    if (!(m_wanted & kWantsButton) || !m_visible)
        return kErrNone;
    if (Inside(m_location, point))
        accept = 1;
    else if (m_physicalHits)
        accept = Inside(PhLocation(), point);
    else
        accept = m_hitOnButton && !m_button;
    return kErrNone;
}

int32_t CElement::ProKey(uint8_t& accept, CPlatformData&)
{
    accept = (m_wanted & kWantsKey) && m_visible;
    return kErrNone;
}

int32_t CElement::ProHeartbeat(uint8_t& accept, const C2iVector&)
{
    accept = (m_wanted & kWantsHeartbeat) && (m_visible || m_invisibleBeats);
    return kErrNone;
}

int32_t CElement::ProCustom(uint8_t& accept, const C2iVector&, const CCFEntryParms&)
{
    accept = (m_wanted & kWantsCustom) != 0;
    return kErrNone;
}

int32_t CElement::Button(CElement*& hit, const C2iVector& point, CPlatformData& data)
{
    return Button_(hit, point, data);
}

int32_t CElement::Key(CElement*& hit, CPlatformData& data)
{
    return Key_(hit, data);
}

int32_t CElement::Heartbeat(const C2iVector& point)
{
    return Heartbeat_(point);
}

int32_t CElement::Custom(CElement*& hit, const C2iVector& point, const CCFEntryParms& parms)
{
    return Custom_(hit, point, parms);
}

int32_t CElement::Button_(CElement*& hit, const C2iVector& point, CPlatformData& data)
{
    if (!m_button && m_hitOnButton)
        hit = this;
    return m_button ? m_button(this, hit, point, data) : kErrNone;
}

int32_t CElement::Key_(CElement*& hit, CPlatformData& data)
{
    if (!m_key && m_hitOnKey)
        hit = this;
    return m_key ? m_key(this, hit, data) : kErrNone;
}

int32_t CElement::Heartbeat_(const C2iVector& point)
{
    return m_heartbeat ? m_heartbeat(this, point) : kErrNone;
}

int32_t CElement::Custom_(CElement*& hit, const C2iVector& point, const CCFEntryParms& parms)
{
    if (!m_custom && m_hitOnCustom)
        hit = this;
    return m_custom ? m_custom(this, hit, point, parms) : kErrNone;
}

int32_t CElement::CustomMsg(const CCFEntryParms& parms)
{
    CElement* hit = nullptr;
    return Custom_(hit, C2iVector(), parms);
}

int32_t CElement::Notification(const CCFEntryParms& parms, CElement* element)
{
    return m_parent ? m_parent->Notification(parms, element) : kErrNone;
}

int32_t CElement::Notice_(int32_t notice)
{
    return CustomMsg(CCFEntryParms(kElemCode, notice));
}
