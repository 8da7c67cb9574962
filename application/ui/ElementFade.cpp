#include "application/ui/ElementFade.h"

#include "application/ui/FastFadeTransition.h"
#include "framework/elements/HoCanvas.h"
#include "framework/elements/HoElement.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/windowing/application/Appl.h"
#include "platform/WindowSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// A frame of the display, in microseconds: 60 frames a second.
constexpr double kFrameMicros = 1e6 / 60.0;

} // namespace

CElementFade::CElementFade(uint8_t suppressBlit, CHoElement* root)
    : m_root(root)
    , m_suppressBlit(suppressBlit)
{
    if (!root)
        return;
    CImage* picture = nullptr;
    if (const int32_t r = root->BlitImage(picture); r != kErrNone) {
        char text[32];
        std::snprintf(text, sizeof text, "Error %d", int(r));
        if (CAppl* appl = CAppl::Appl())
            appl->NotifyError(text);
        picture = nullptr;
    }
    m_blitImage = picture;
    if (suppressBlit)
        root->SetBlitDisable(1);
}

CElementFade::~CElementFade()
{
    if (m_root && m_suppressBlit)
        m_root->SetBlitDisable(0);
    DeleteImages_();
}

void CElementFade::DeleteImages_()
{
    delete m_before;
    delete m_after;
    delete m_work;
    m_before = m_after = m_work = nullptr;
    m_ready = 0;
}

int32_t CElementFade::SetArea(const CiRect& area)
{
    if (!m_blitImage)
        return kErrNone;
    m_area = area;
    DeleteImages_();
    CAppl* appl = CAppl::Appl();
    const CImCreation creation(appl ? appl->SpoolEnv() : nullptr, uint32_t(std::max(area.Width(), 0)),
        uint32_t(std::max(area.Height(), 0)));
    CImage** images[] = {&m_before, &m_after, &m_work};
    for (CImage** image : images) {
        if (PoolCreate(*image, creation, CImParms()) != kErrNone || !(*image)->IsValid()) {
            DeleteImages_();
            return kErrMemory;
        }
    }
    m_ready = 1;
    return kErrNone;
}

void CElementFade::Capture_(CImage* into)
{
    if (!m_blitImage || !m_ready)
        return;
    // The picture's logical coordinates are the root's local ones.
    into->SetLogicalOrigin(m_root->ParentToLocal(m_area.TopLeft()));
    into->ResetActiveArea();
    into->CopyIVs(m_blitImage);
    into->ResetLogicalOrigin();
}

int32_t CElementFade::CaptureBefore()
{
    Capture_(m_before);
    return kErrNone;
}

int32_t CElementFade::CaptureAfter()
{
    Capture_(m_after);
    return kErrNone;
}

void CElementFade::BlitRecords_(const CImTrans& transition)
{
    CAppl* appl = CAppl::Appl();
    if (!m_dest || (appl && appl->Modality() != 0))
        return;
    const CDynTable<CBltRec>& blits = transition.Blits();
    for (uint32_t i = 0; i < blits.Count(); ++i) {
        const CBltRec& record = blits[i];
        if (record.m_source == CBltRec::kNothing)
            continue;
        CImage* source = record.m_source == CBltRec::kWork ? m_work
            : record.m_source == CBltRec::kFrom            ? m_before
            : record.m_source == CBltRec::kTo              ? m_after
                                                           : nullptr;
        if (!source)
            break;
        CiRect dest = record.m_destRect;
        dest.Offset(m_area.TopLeft());
        source->SetActiveArea(record.m_sourceRect);
        source->Blit(m_dest, record.m_sourceRect, dest);
    }
    px::Present(px::WindowOfSurface(m_dest));
}

int32_t CElementFade::Run(float seconds)
{
    if (!m_blitImage || !m_ready)
        return kErrNone;
    m_work->ResetActiveArea();
    m_work->CopyIVs(m_before);
    {
        CFastFadeTransition transition(m_work, m_before, m_after);
        const double limit = double(seconds) * 1e6;
        CTimer timer;
        timer.RememberMicroSeconds();
        float t = 0.0f;
        double elapsed = 0.0;
        do {
            m_work->ResetActiveArea();
            transition.Step(t);
            BlitRecords_(transition);
            // One step a frame of the display: the thread sleeps for what is left of the frame
            // instead of blitting steps no one sees.
            const double shown = double(timer.DeltaMicroSeconds());
            const double next = std::min(limit, (std::floor(shown / kFrameMicros) + 1.0) * kFrameMicros);
            if (shown < next)
                CTimer().DelayMicroSeconds(uint32_t(next - shown));
            elapsed = double(timer.DeltaMicroSeconds());
            t = seconds > 0.0f ? float(elapsed * 1e-6 / double(seconds)) : 1.0f;
        } while (elapsed < limit);
        if (t < 1.0f) {
            m_work->ResetActiveArea();
            transition.Step(1.0f);
            BlitRecords_(transition);
        }
    }
    m_work->ResetActiveArea();
    m_work->CopyIVs(m_after);
    if (m_dest && !(CAppl::Appl() && CAppl::Appl()->Modality() != 0)) {
        const CiRect whole = m_work->TotalArea();
        CiRect dest = whole;
        dest.Offset(m_area.TopLeft());
        m_work->Blit(m_dest, whole, dest);
        px::Present(px::WindowOfSurface(m_dest));
    }
    return kErrNone;
}

namespace {

// The element's location, or its physical location, in the window's coordinates.
CiRect WindowArea(CElement* element, uint8_t physical)
{
    const CiRect local = physical ? element->LocalPhLocation() : element->LocalLocation();
    return element->Translate(local, nullptr);
}

int32_t FadeElement(CElement* element, CHoCanvas* window, float seconds, uint8_t physical, bool show)
{
    if (!element || !window)
        return kErrParam;
    CAppl* appl = CAppl::Appl();
    const bool setBusy = appl && !appl->PointerBusy();
    if (setBusy)
        appl->SetPointerBusy();
    if (appl)
        appl->PointerHeart(false);
    int32_t result = kErrNone;
    {
        CArgbSurface* dest = window->DrawingDest();
        CElementFade fade(1, window->HoElement());
        fade.SetDest(dest);
        result = fade.SetArea(WindowArea(element, physical));
        if (result != kErrNone || !fade.IsReady()) {
            // Without a picture or its images the change is shown at once, blitting back on.
            window->HoElement()->SetBlitDisable(0);
            static_cast<void>(show ? element->Show(1) : element->Hide(1));
        } else {
            fade.CaptureBefore();
            if (show) {
                static_cast<void>(element->Show(0));
                static_cast<void>(element->Invalidated_(1));
            } else {
                static_cast<void>(element->Hide(1));
            }
            fade.CaptureAfter();
            result = fade.Run(seconds);
        }
        window->ReleaseDrawingDest(dest);
    }
    if (setBusy)
        appl->SetPointerReady();
    if (appl)
        appl->PointerHeart(false);
    return result;
}

} // namespace

int32_t FadeInElement(CElement* element, CHoCanvas* window, float seconds, uint8_t physical)
{
    return FadeElement(element, window, seconds, physical, true);
}

int32_t FadeOutElement(CElement* element, CHoCanvas* window, float seconds, uint8_t physical)
{
    return FadeElement(element, window, seconds, physical, false);
}
