#include "framework/elements/BuElement.h"

#include "framework/elements/ConstructR.h"
#include "framework/elements/ElRegistrar.h"
#include "framework/elements/ElemCreate.h"
#include "framework/elements/ElementKind.h"
#include "framework/elements/ElementRecord.h"
#include "framework/elements/RoundRectPainter.h"
#include "framework/foundation/22Matrix.h"
#include "framework/foundation/CFEntryParms.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/imaging/ImAcSaver.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/IxColor.h"
#include "framework/spool/ResRef.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SpoolMem.h"
#include "framework/windowing/application/Appl.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

CElRegistrar CBuElement::sregistrar(intptr_t(kCBuElementResType), &CBuElement::RegistryP);

namespace {

// Decimal text: blanks skipped, an optional sign, digits; no number gives 0. Values beyond 32 bits
// are held at the nearest limit.
int32_t Integer(const char* text)
{
    const char* p = text;
    while (std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    int64_t v = 0;
    while (std::isdigit(static_cast<unsigned char>(*p))) {
        v = std::min<int64_t>(v * 10 + (*p++ - '0'), int64_t(INT32_MAX) + 1);
    }
    v = negative ? -v : v;
    return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// A decimal number with an optional fraction; held within +-1e7 so that the geometry stays finite.
float Decimal(const char* text)
{
    const char* p = text;
    while (std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    double v = 0.0;
    while (std::isdigit(static_cast<unsigned char>(*p)))
        v = std::min(v * 10.0 + (*p++ - '0'), 1e7);
    if (*p == '.') {
        ++p;
        double scale = 0.1;
        while (std::isdigit(static_cast<unsigned char>(*p))) {
            v += (*p++ - '0') * scale;
            scale *= 0.1;
        }
    }
    return float(std::min(negative ? -v : v, 1e7));
}

} // namespace

CBuElement::CBuElement(const CElemCreate& create)
    : CElement(create)
{
}

CBuElement::~CBuElement()
{
    if (IsValid())
        static_cast<void>(Hide(0));
}

int32_t CBuElement::SetParms(const char* key, const char* value)
{
    const std::string k = key ? key : "";
    const char* v = value ? value : "";
    if (k == "layer")
        m_panelLayer = uint32_t(Integer(v));
    else if (k == "bevelwidth")
        m_bevel = Decimal(v);
    else if (k == "borderwidth")
        m_border = uint32_t(Integer(v));
    else if (k == "shadowlayer")
        m_shadowLayer = uint32_t(Integer(v));
    else if (k == "shadowoffsetX")
        m_shadowOffset.x = Integer(v);
    else if (k == "shadowoffsetY")
        m_shadowOffset.y = Integer(v);
    else if (k == "shadowradius")
        m_shadowRadius = Integer(v);
    else if (k == "shadowopacity")
        m_shadowOpacity = Decimal(v);
    else if (k == "buttontitle") {
        const size_t n = strnlen(v, kTitleBytes - 1);
        std::memcpy(m_title, v, n);
        m_title[n] = '\0';
    } else if (k == "fontsize") {
        const float size = Decimal(v);
        m_style.SetTrans(C22Matrix(size, 0.0f, 0.0f, size));
    } else if (k == "coloresid") {
        const int32_t number = Integer(v);
        if (number == 0)
            return 1;
        CResourceEnv* env = nullptr;
        if (const int32_t r = LastSetupResEnv(env); r != kErrNone || !env)
            return r != kErrNone ? r : kErrStatus;
        const CIxColor list(*env, number, CIxColor::kNoIndex);
        if (list.Result() != kErrNone)
            return list.Result();
        if (list.Entries() < kColours)
            return 0;
        for (uint32_t i = 0; i < kColours; ++i)
            m_colours[i] = list.Color(i);
    } else if (k == "fontname") {
        CResourceEnv* env = nullptr;
        if (const int32_t r = LastSetupResEnv(env); r != kErrNone || !env)
            return r != kErrNone ? r : kErrStatus;
        if (const int32_t r = m_style.SetFont(*env, v, 1); r != kErrNone)
            return r;
    } else {
        return 0;
    }
    return 1;
}

int32_t CBuElement::LoadParms(const char* text)
{
    if (!text)
        return kErrParam;
    const char* at = text;
    for (;;) {
        const char* cr = std::strchr(at, '\r');
        const std::string line = cr ? std::string(at, cr) : std::string(at);
        const size_t eq = line.find('=');
        if (eq == std::string::npos)
            return kErrParam;
        const int32_t r = SetParms(line.substr(0, eq).c_str(), line.substr(eq + 1).c_str());
        if (r != 0 && r != 1)
            return r;
        if (!cr || cr[1] == '\0')
            return kErrNone;
        at = cr + 1;
    }
}

int32_t CBuElement::RenderShadow(uint32_t layer, CImage* target, const CiRect& piece)
{
    if (layer != m_shadowLayer || !target)
        return kErrNone;
    return CRoundRectPainter::PaintShadow(
        target, piece, LocalLocation(), m_shadowOffset, m_shadowRadius, m_bevel, m_shadowOpacity);
}

int32_t CBuElement::Render(uint32_t layer, CImage* target)
{
    if (!target)
        return kErrParam;
    const CiRect local = LocalLocation();
    if (m_shadowOpacity > 0.0f) {
        CiRect pieces[4];
        const int32_t n
            = CiRect::Difference(LocalPhLocation(), CRoundRectPainter::Interior(local, m_bevel), pieces);
        for (int32_t i = 0; i < n; ++i)
            if (const int32_t r = RenderShadow(layer, target, pieces[i]); r != kErrNone)
                return r;
    }
    if (layer != m_panelLayer)
        return kErrNone;
    const bool pressed = m_pressed != 0;
    CRoundRectPainter::SBody body;
    body.radius = m_bevel;
    body.border = m_border;
    body.insideTop = m_border;
    body.edge = m_colours[pressed ? kBorderPressed : kBorderNormal];
    body.fill = m_colours[pressed ? kBodyPressed : kBodyNormal];
    body.clearOutside = true;
    if (const int32_t r = CRoundRectPainter::PaintBody(target, local, body); r != kErrNone)
        return r;
    const CiRect titleArea = CiRect::Intersection(target->LogicalActiveArea(), local);
    if (m_style.Font() && m_title[0] && titleArea.NotEmpty()) {
        const CiRect b = m_style.Bounds(m_title, C2Vector(0.0f, 0.0f), CIntlSupport::kSystem8Bit);
        const auto half = [](int32_t v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); };
        const int32_t w = local.Width();
        const int32_t h = local.Height();
        const double size = m_style.Trans().Access()[0];
        const double x = local.left + half(w) - half(b.right - b.left);
        const double y = local.top + half(h) - (size - 1.0) * 0.5;
        CFoStyle style(m_style);
        style.SetColor(m_colours[pressed ? kTitlePressed : kTitleNormal]);
        const CImAcSaver saver(target, titleArea);
        static_cast<void>(
            style.Draw(m_title, C2Vector(float(x), float(y)), target, CIntlSupport::kSystem8Bit));
    }
    return kErrNone;
}

bool CBuElement::Transparent(CiRect& opaque)
{
    opaque = CRoundRectPainter::Interior(LocalLocation(), m_bevel);
    return true;
}

int32_t CBuElement::SetPressed_(int32_t pressed)
{
    m_pressed = pressed;
    return Invalidated_(1);
}

int32_t CBuElement::Button(CElement*& hit, const C2iVector& point, CPlatformData& data)
{
    hit = this;
    static_cast<void>(SetPressed_(1));
    CTimer().DelayTicks(2);
    CAppl* appl = CAppl::Appl();
    bool inside = true;
    if (appl && appl->ButtonStillDown()) {
        const int32_t w = Location().Width();
        const int32_t h = Location().Height();
        while (appl->ButtonStillDown()) {
            const C2iVector at = PelixDesktopToLocal(appl->PointerLoc()) - LocalLocation().TopLeft();
            const bool now = 0 < at.x && at.x < w && 0 < at.y && at.y < h;
            if (now != inside) {
                inside = now;
                static_cast<void>(SetPressed_(inside ? 1 : 0));
            }
        }
        if (!inside)
            return kErrNone;
    }
    if (FButton procedure = TButton())
        return procedure(this, hit, point, data);
    static_cast<void>(SetPressed_(0));
    return kErrNone;
}

int32_t CBuElement::SetupFromRes(CResourceEnv* env, int32_t number, const char* name)
{
    if (const int32_t r = CElement::SetupFromRes(env, number, name); r != kErrNone)
        return r;
    const CResRef ref = name ? CResRef(kCBuElementResType, name) : CResRef(kCBuElementResType, number);
    std::vector<char> text;
    CElementRecord::SOwnRef own;
    if (const int32_t r = CElementRecord::ReadResource(*env, ref, 0, &CSpoolMem::StorageP, text, own);
        r != kErrNone)
        return r == kErrNotFound ? kErrNone : r;
    // The text ends at its zero byte, or at the resource's end when it has none.
    text.push_back('\0');
    return LoadParms(text.data());
}

int32_t CBuElement::CreateFromRes(CBuElement*& element, CResourceEnv* env, int32_t number)
{
    return elementkind::CreateFromRes(element, env, number);
}

int32_t CBuElement::CreateFromRes(CBuElement*& element, CResourceEnv* env, const char* name)
{
    return elementkind::CreateFromRes(element, env, name);
}

int32_t CBuElement::RegistryP(intptr_t, const CCFEntryParms* parms, CCFEntryData*)
{
    return elementkind::RegistryP<CBuElement>(parms, kCBuElementResType);
}

int32_t CBuElement::FindByPathName(const char* path, CBuElement*& found)
{
    return elementkind::FindByPathName(*this, path, found);
}
