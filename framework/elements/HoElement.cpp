#include "framework/elements/HoElement.h"

#include "framework/elements/HoCanvas.h"
#include "framework/foundation/ResultCodes.h"

CHoElement::CHoElement(CHoCanvas* canvas, const CElemCreate& create)
    : CElement(create)
    , m_canvas(canvas)
{
    if (CElement::IsValid())
        SetWanted(kWantsKey | kWantsHeartbeat | kWantsCustom | kWantsRendering, 1);
}

CHoElement::~CHoElement() = default;

bool CHoElement::IsValid() const
{
    return CElement::IsValid() && m_canvas && !Parent();
}

CiRect CHoElement::EvaluateLocation(const CiRect& location)
{
    return EvaluateLocation(location, m_canvas ? m_canvas->Local() : location);
}

C2iVector CHoElement::PelixDesktopToLocal(const C2iVector& point) const
{
    return ParentToLocal(m_canvas ? m_canvas->PelixDesktopToLocal(point) : point);
}

C2iVector CHoElement::LocalToPelixDesktop(const C2iVector& point) const
{
    const C2iVector p = LocalToParent(point);
    return m_canvas ? m_canvas->LocalToPelixDesktop(p) : p;
}

int32_t CHoElement::InvalidatedPr(const CiRect& rect, uint8_t throughContainers)
{
    // A container draws nothing itself: only its children, none yet, would be invalidated.
    if (rect.Empty() || (throughContainers && ContainerMode()))
        return kErrNone;
    m_mustRender = 1;
    if (m_canvas)
        m_canvas->Repaint(&rect);
    return kErrNone;
}

int32_t CHoElement::Notification(const CCFEntryParms& parms, CElement* element)
{
    return m_canvas ? m_canvas->Notification(parms, element) : kErrNone;
}
