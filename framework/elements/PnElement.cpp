#include "framework/elements/PnElement.h"

#include "framework/elements/ConstructR.h"
#include "framework/elements/ElRegistrar.h"
#include "framework/elements/ElSystem.h"
#include "framework/elements/ElemCreate.h"
#include "framework/elements/ElementKind.h"
#include "framework/elements/ElementRecord.h"
#include "framework/elements/RoundRectPainter.h"
#include "framework/foundation/ByteFlip.h"
#include "framework/foundation/CFEntryParms.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImAcSaver.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/text/FoStyle.h"
#include "framework/spool/Holder.h"
#include "framework/spool/ResRef.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/PlatformData.h"

#include <algorithm>
#include <cstring>
#include <vector>

CPnElement::SPanels CPnElement::spanels;
CElRegistrar CPnElement::sregistrar(intptr_t(kCPnElementResType), &CPnElement::RegistryP);

namespace {

void FlipAt(char* data, uint32_t at)
{
    uint32_t v = 0;
    std::memcpy(&v, data + at, 4);
    v = PelixByteFlip_(v);
    std::memcpy(data + at, &v, 4);
}

// The entry's element when it is a panel.
CPnElement* PanelOf(const CExSystemEntry& entry)
{
    auto* element = dynamic_cast<CElement*>(entry.ExObject());
    return element && element->Identity() == CPnElement::kPnelCode ? static_cast<CPnElement*>(element)
                                                                   : nullptr;
}

} // namespace

void CPnElementRes::Flip_(char* record)
{
    for (uint32_t at = kPanelLayer; at <= kBand; at += 4)
        FlipAt(record, at);
    for (const uint32_t at : {uint32_t(kStyle), uint32_t(kShadowRoom), uint32_t(kUnlisted)})
        FlipAt(record, at);
}

bool CPnElementRes::StorageP(CSpoolMem* block, CSpoolMem::EStorageMsg message, void* arg)
{
    switch (message) {
    case CSpoolMem::kStReadPost:
    case CSpoolMem::kStWritePre:
    case CSpoolMem::kStWritePost:
        if (!block || block->CMemBlock::Size() != kSize) {
            if (block)
                block->SetSmResult(kErrInvalidFormat);
            return false;
        }
        Flip_(block->Get());
        return true;
    default:
        return CSpoolMem::StorageP(block, message, arg);
    }
}

CPnElement::CPnElement(const CElemCreate& create)
    : CElement(create)
{
    if (spanels.count < kMaxPanels)
        spanels.panels[spanels.count++] = this;
    SetButton(&DragButton);
}

CPnElement::~CPnElement()
{
    if (IsValid())
        static_cast<void>(Hide(0));
    delete m_titleStyle;
    Leave_();
    // The always-front entry must not outlive its panel.
    if (spanels.alwaysFront == this)
        spanels.alwaysFront = nullptr;
}

void CPnElement::Leave_()
{
    for (uint32_t i = 0; i < spanels.count; ++i)
        if (spanels.panels[i] == this) {
            std::copy(spanels.panels + i + 1, spanels.panels + spanels.count, spanels.panels + i);
            spanels.panels[--spanels.count] = nullptr;
            break;
        }
}

void CPnElement::SetShadow(const C2iVector& offset, int32_t spread, float opacity)
{
    m_shadowOffset = offset;
    m_spread = spread;
    m_shadowOpacity = opacity;
}

void CPnElement::SetTitle(const char* title)
{
    const size_t n = title ? strnlen(title, CPnElementRes::kTitleBytes - 1) : 0;
    if (n)
        std::memcpy(m_title, title, n);
    m_title[n] = '\0';
}

void CPnElement::SetTitleStyle(CFoStyle* style)
{
    delete m_titleStyle;
    m_titleStyle = style;
}

void CPnElement::UseDragBoundsButton()
{
    SetButton(&DragBoundsButton);
}

bool CPnElement::IsFront()
{
    if (!m_panelList)
        return true;
    CElSystem* table = Parent() ? Parent()->Descendency() : nullptr;
    if (!table)
        return false;
    const CHolder hold(table);
    if (!hold.IsHeld())
        return false;
    const uint32_t n = table->Count();
    if (n < 2)
        return false;
    const CExSystemEntry* entries = table->Entries();
    if (entries[n - 1].ExObject() == this)
        return true;
    return spanels.alwaysFront && entries[n - 2].ExObject() == this;
}

int32_t CPnElement::BringToFront()
{
    if (!m_panelList)
        return kErrNone;
    if (IsFront())
        return kErrNone;
    CElSystem* table = Parent() ? Parent()->Descendency() : nullptr;
    if (!table)
        return kErrNotFound;
    if (table->Count() == 1)
        return kErrNone;
    CHolder hold(table, true);
    if (!hold.IsHeld())
        return PelixError_(table->SmResult());
    uint32_t range = table->Count();
    if (spanels.alwaysFront) {
        if (spanels.alwaysFront == this)
            return kErrNone;
        --range;
        if (range <= 1)
            return kErrNone;
    }
    CExSystemEntry* entries = table->Entries();
    uint32_t at = range;
    for (uint32_t i = 0; i < range; ++i)
        if (PanelOf(entries[i]) == this) {
            at = i;
            break;
        }
    if (at == range)
        return kErrNone;
    if (at == range - 1)
        return kAlreadyFront;
    const CExSystemEntry moved = entries[at];
    std::copy(entries + at + 1, entries + range, entries + at);
    entries[range - 1] = moved;
    // The moved order is the table's order from now on; a sort by priority must not undo it.
    table->SetSorted();
    return kMovedFront;
}

int32_t CPnElement::OverlapsSiblings()
{
    if (!m_panelList)
        return kErrNone;
    CElSystem* table = Parent() ? Parent()->Descendency() : nullptr;
    if (!table)
        return kErrNotFound;
    if (table->Count() == 1)
        return kErrNone;
    const CHolder hold(table);
    if (!hold.IsHeld())
        return PelixError_(table->SmResult());
    const CExSystemEntry* entries = table->Entries();
    for (uint32_t i = 0; i < table->Count(); ++i) {
        CPnElement* other = PanelOf(entries[i]);
        if (other && other != this && CiRect::Intersection(other->Location(), Location()).NotEmpty())
            return kOverlapFound;
    }
    return kErrNone;
}

void CPnElement::MakeAlwaysFront(uint8_t on)
{
    if (!m_panelList)
        return;
    spanels.alwaysFront = on ? this : nullptr;
}

int32_t CPnElement::Button(CElement*& hit, const C2iVector& point, CPlatformData& data)
{
    int32_t front = kErrNone;
    if (m_panelList && !IsFront()) {
        front = BringToFront();
        if (front == kMovedFront)
            static_cast<void>(Invalidated_(1));
    }
    const int32_t r = CElement::Button(hit, point, data);
    if (r != kErrNone || hit)
        return r;
    if (front == kAlreadyFront || front == kMovedFront)
        hit = this;
    return front;
}

int32_t CPnElement::DragButton(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data)
{
    const CiRect l = self->LocalLocation();
    if (point.x < l.left || point.x > l.right || point.y < l.top || point.y > l.bottom)
        return kErrNone;
    CAppl* appl = CAppl::Appl();
    C2iVector last = data.PointerLoc();
    C2iVector current = data.PointerLoc();
    const CElement* parent = self->Parent();
    while (appl && appl->TrackMouseDown(current)) {
        if (current != last) {
            const C2iVector at = parent ? parent->PelixDesktopToLocal(current) : current;
            static_cast<void>(self->SetLocation(at - point, 1));
        }
        last = current;
    }
    hit = self;
    return kErrNone;
}

int32_t CPnElement::DragBoundsButton(
    CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data)
{
    auto* panel = static_cast<CPnElement*>(self);
    const CiRect l = self->LocalLocation();
    if (point.x < l.left || point.x > l.right || point.y < l.top || point.y > l.bottom)
        return kErrNone;
    const auto b = int64_t(panel->m_border);
    const bool inBand = point.y <= int64_t(l.top) + panel->m_band;
    const bool inInset
        = point.x >= l.left + b && point.x <= l.right - b && point.y >= l.top + b && point.y <= l.bottom - b;
    if (inBand || !inInset)
        return DragButton(self, hit, point, data);
    return kErrNone;
}

bool CPnElement::Transparent(CiRect& opaque)
{
    opaque = (m_fillColor.Get() >> 24) == 0 ? CiRect(0, 0, 0, 0)
                                            : CRoundRectPainter::Interior(LocalLocation(), m_radius);
    return true;
}

int32_t CPnElement::RenderShadow(uint32_t layer, CImage* target, const CiRect& clip)
{
    if (layer != m_shadowLayer || !target)
        return kErrNone;
    return CRoundRectPainter::PaintShadow(
        target, clip, LocalLocation(), m_shadowOffset, m_spread, m_radius, m_shadowOpacity);
}

int32_t CPnElement::Render(uint32_t layer, CImage* target)
{
    if (!target)
        return kErrParam;
    const CiRect l = LocalLocation();
    if (m_shadowOpacity > 0.0f) {
        CiRect pieces[4];
        const int32_t n
            = CiRect::Difference(LocalPhLocation(), CRoundRectPainter::Interior(l, m_radius), pieces);
        for (int32_t i = 0; i < n; ++i)
            static_cast<void>(RenderShadow(layer, target, pieces[i]));
    }
    if (layer != m_panelLayer)
        return kErrNone;
    CRoundRectPainter::SBody body;
    body.radius = m_radius;
    body.border = m_border;
    body.band = m_band;
    body.insideTop = m_band;
    body.edge = m_frameColor;
    body.fill = m_fillColor;
    if (const int32_t r = CRoundRectPainter::PaintBody(target, l, body); r != kErrNone)
        return r;
    if (m_titleStyle && m_title[0]) {
        const auto b = int32_t(std::min<uint32_t>(m_border, INT32_MAX / 4));
        const auto band = int32_t(std::min<uint32_t>(m_band, INT32_MAX / 4));
        const CiRect strip(l.top + b, l.left + b, l.top + band - b, l.right - b);
        const CiRect area = CiRect::Intersection(strip, target->LogicalActiveArea());
        if (area.NotEmpty()) {
            const CImAcSaver saver(target, area);
            const double s = m_titleStyle->Trans().Access()[0];
            const double y = l.top + double(band + b) / 2.0 - (s - 1.0) / 2.0;
            static_cast<void>(m_titleStyle->Draw(m_title,
                C2Vector(float(l.left + double(m_radius)), float(y)), target, CIntlSupport::kSystem8Bit));
        }
    }
    return kErrNone;
}

int32_t CPnElement::SetupFromRes(CResourceEnv* env, int32_t number, const char* name)
{
    if (const int32_t r = CElement::SetupFromRes(env, number, name); r != kErrNone)
        return r;
    const CResRef ref = name ? CResRef(kCPnElementResType, name) : CResRef(kCPnElementResType, number);
    // Read with the default procedure into a copy of our own, then turned here: the held block stays
    // as stored, and a record of any other size is refused.
    std::vector<char> rec;
    CElementRecord::SOwnRef own;
    if (const int32_t r
        = CElementRecord::ReadResource(*env, ref, CPnElementRes::kSize, &CSpoolMem::StorageP, rec, own);
        r != kErrNone)
        return r == kErrNotFound ? kErrNone : r;
    CPnElementRes::Flip_(rec.data());
    const char* p = rec.data();
    const auto word = [p](uint32_t at) { return CElementRecord::Word(p, at); };
    const auto real = [p](uint32_t at) { return CElementRecord::Float(p, at); };
    CImVector frame(uint32_t(word(CPnElementRes::kFrameColor)));
    CImVector fill(uint32_t(word(CPnElementRes::kFillColor)));
    CImage::GammaCorrect(1.4f, frame);
    CImage::GammaCorrect(1.4f, fill);
    m_panelLayer = uint32_t(word(CPnElementRes::kPanelLayer));
    m_frameColor = frame;
    m_fillColor = fill;
    m_radius = real(CPnElementRes::kRadius);
    // A radius that is not a number, or one beyond any panel, is held to something drawable.
    if (!(m_radius >= -1e7f && m_radius <= 1e7f))
        m_radius = 0.0f;
    m_border = uint32_t(word(CPnElementRes::kBorder));
    m_shadowLayer = uint32_t(word(CPnElementRes::kShadowLayer));
    m_shadowOffset = C2iVector(word(CPnElementRes::kShadowOffset), word(CPnElementRes::kShadowOffset + 4));
    m_spread = word(CPnElementRes::kSpread);
    m_shadowOpacity = real(CPnElementRes::kShadowOpacity);
    if (!(m_shadowOpacity >= 0.0f))
        m_shadowOpacity = 0.0f;
    m_band = uint32_t(word(CPnElementRes::kBand));
    SetTitle(CElementRecord::Text(p, CPnElementRes::kTitle, CPnElementRes::kTitleBytes).c_str());
    if (const int32_t style = word(CPnElementRes::kStyle); style != 0) {
        SetTitleStyle(nullptr);
        CResourceEnv* last = nullptr;
        if (const int32_t r = LastSetupResEnv(last); r != kErrNone || !last)
            return r != kErrNone ? r : kErrStatus;
        CFoStyle* made = nullptr;
        if (const int32_t r = CFoStyle::CreateFromRes(made, *last, style); r != kErrNone)
            return r;
        SetTitleStyle(made);
    }
    if (word(CPnElementRes::kShadowRoom) != 0) {
        const int32_t s = std::clamp(m_spread, -(1 << 24), 1 << 24);
        const int32_t ox = std::clamp(m_shadowOffset.x, -(1 << 24), 1 << 24);
        const int32_t oy = std::clamp(m_shadowOffset.y, -(1 << 24), 1 << 24);
        static_cast<void>(SetPhDelta(C2iVector(-s, -s), C2iVector(s + ox, s + oy), 0));
    }
    if (word(CPnElementRes::kUnlisted) != 0) {
        if (spanels.alwaysFront == this)
            spanels.alwaysFront = nullptr;
        Leave_();
        m_panelList = nullptr;
    }
    return kErrNone;
}

int32_t CPnElement::CreateFromRes(CPnElement*& element, CResourceEnv* env, int32_t number)
{
    return elementkind::CreateFromRes(element, env, number);
}

int32_t CPnElement::CreateFromRes(CPnElement*& element, CResourceEnv* env, const char* name)
{
    return elementkind::CreateFromRes(element, env, name);
}

int32_t CPnElement::RegistryP(intptr_t, const CCFEntryParms* parms, CCFEntryData*)
{
    return elementkind::RegistryP<CPnElement>(parms, kCPnElementResType);
}

int32_t CPnElement::FindByPathName(const char* path, CPnElement*& found)
{
    return elementkind::FindByPathName(*this, path, found);
}
