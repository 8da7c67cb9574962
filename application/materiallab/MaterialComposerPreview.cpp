// The material lab's preview and its time strip: restarting and drawing the ray-traced preview,
// the preview's camera drag and menu, the strip's queries and time changes, and keys recorded in
// automatic key mode.
#include "application/materiallab/MaterialComposer.h"

#include "application/animation/engine/z3dCAnimManager.h"
#include "application/animation/engine/z3dCTimelineList.h"
#include "application/materials/texture/BaseTexture.h"
#include "application/shell/DocWindow.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/HeldKeys.h"

void CMaterialComposer::RestartPreview()
{
    m_timeControls.SetMovieValid(false);
    if (m_preview.m_preview.ResetShadowCache())
        m_preview.m_preview.Restart(1);
}

void CMaterialComposer::DrawPreviewPass()
{
    if (m_preview.m_preview.m_fPending == 0)
        return;
    static_cast<void>(
        m_preview.DrawPreview(nullptr, CiRect(0, 0, m_previewRect.Height(), m_previewRect.Width()), 2));
    if (m_pPreviewElement != nullptr)
        static_cast<void>(m_pPreviewElement->Invalidated(0));
}

int32_t CMaterialComposer::RenderPreviewNow()
{
    RestartPreview();
    const uint8_t keep = m_preview.m_preview.m_fAntialias;
    m_preview.m_preview.m_fAntialias = 0;
    const int32_t r
        = m_preview.DrawPreview(nullptr, CiRect(0, 0, m_previewRect.Height(), m_previewRect.Width()), 0);
    m_preview.m_preview.m_fAntialias = keep;
    if (m_pPreviewElement != nullptr)
        static_cast<void>(m_pPreviewElement->Invalidated(0));
    return r == kErrCancelled ? kErrNone : r;
}

int32_t CMaterialComposer::RecordKey(C3dAnimBase* element, int32_t code)
{
    z3dCAnimManager* clock = Clock_();
    if (element == nullptr || clock == nullptr || !clock->AutoKey())
        return kErrNone;
    m_bChanged = false;
    if (clock->CurrentScaledTime() > clock->ScaledDuration()) {
        clock->ExtendDurationToCurrentTime();
        static_cast<void>(m_timeControls.UpdateRange());
    }
    const int32_t r = element->AddKey(clock->CurrentTime(), m_bChanged, code);
    if (r == kErrNone)
        static_cast<void>(m_timeControls.UpdateIndicator(1));
    return r;
}

void CMaterialComposer::ResetTimeScale()
{
    static_cast<void>(m_timeControls.ResetTimeScale());
}

int32_t CMaterialComposer::DeleteAllAnimation()
{
    for (C3dMaterial* material : {&m_material, &m_clipboard, &m_undoMaterial})
        if (const int32_t r = material->DeleteAnimation(true); r != kErrNone)
            return r;
    return kErrNone;
}

void CMaterialComposer::SetSecondsPerPixel(float seconds)
{
    m_fSecondsPerPixel = seconds;
    ResetTimeScale();
}

int32_t CMaterialComposer::TimeQueryCallback(int32_t query)
{
    CMaterialComposer* lab = Instance();
    return lab != nullptr ? lab->AnswerTimeQuery(query) : kErrNone;
}

int32_t CMaterialComposer::TimeChangedCallback(const double* scaledTime, uint8_t restart)
{
    CMaterialComposer* lab = Instance();
    return lab != nullptr && scaledTime != nullptr ? lab->TimeChanged(*scaledTime, restart != 0) : kErrNone;
}

int32_t CMaterialComposer::TimeChanged(double scaledTime, bool restart)
{
    bool changed = false;
    z3dCAnimManager* clock = Clock_();
    const double scale = clock != nullptr && clock->TimeScale() != 0 ? clock->TimeScale() : 1.0;
    const int32_t r = m_material.EvaluateAt(scaledTime / scale, changed, kKeyAll);
    if (r == kErrNone) {
        RefreshAll();
        RefreshTransformPanel_();
    }
    if (restart && !m_timeControls.MovieValid())
        if (m_preview.m_preview.ResetShadowCache())
            m_preview.m_preview.Restart(1);
    return r;
}

int32_t CMaterialComposer::AnswerTimeQuery(int32_t query)
{
    z3dCAnimManager* clock = Clock_();
    if (clock == nullptr)
        return kErrNone;
    const double now = clock->CurrentTime();
    bool changed = false;
    switch (query) {
    case CTimeControls::kQueryAddKeys:
        clock->ExtendDurationToCurrentTime();
        return m_material.AddKey(now, changed, kKeyAll);
    case CTimeControls::kQueryDeleteKeys: {
        const int32_t r
            = CHeldKeys::Shift() ? m_material.DeleteAnimation(true) : m_material.DeleteKeysAt(now);
        static_cast<void>(m_material.EvaluateAt(now, changed, kKeyAll));
        RefreshAll();
        RefreshTransformPanel_();
        RestartPreview();
        return r == kErrNone ? kErrNone : r;
    }
    case CTimeControls::kQueryAddKeyMenu:
    case CTimeControls::kQueryDeleteKeyMenu: {
        if (const int32_t r = m_timeControls.AddAnimated(&m_material, 0, m_material.TimelineCount() - 1, 1);
            r != kErrNone)
            return r;
        for (int32_t tray = 0; tray < kTrays; ++tray)
            if (CBaseTexture* texture = TrayTexture(tray))
                if (const int32_t r = m_timeControls.AddAnimated(texture, 0, texture->TimelineCount() - 1, 0);
                    r != kErrNone)
                    return r;
        return kErrNone;
    }
    case CTimeControls::kQueryNextKey:
    case CTimeControls::kQueryPreviousKey: {
        // The next key is looked for below the duration, the previous one above 0.
        double key = 0;
        if (query == CTimeControls::kQueryNextKey) {
            key = clock->Duration();
            m_material.NextKeyTime(key, now, true);
        } else {
            key = -1;
            m_material.PreviousKeyTime(key, now, true);
        }
        if (key < 0)
            key = 0;
        if (key > clock->Duration())
            key = clock->Duration();
        const double scaled = key * clock->TimeScale();
        clock->SetCurrentScaledTime(&scaled, false);
        return kErrNone;
    }
    case CTimeControls::kQueryRestartPreview:
        if (!m_timeControls.MovieValid() && m_preview.m_preview.ResetShadowCache())
            m_preview.m_preview.Restart(1);
        return kErrNone;
    case CTimeControls::kQueryKeyAtTime: {
        if (m_material.Timelines().HasKeyAt(now))
            return kUITaken;
        for (int32_t channel = 0; channel < C3dMaterial::kComponents; ++channel)
            for (int32_t slot = 0; slot < C3dMaterial::kSlots; ++slot)
                if (const CBaseTexture* texture = m_material.ChannelTexture(channel, slot))
                    if (texture->Timelines().HasKeyAt(now))
                        return kUITaken;
        return kErrNone;
    }
    case CTimeControls::kQueryMovieFrame: {
        static_cast<void>(m_material.EvaluateAt(now, changed, kKeyAll));
        RefreshAll();
        RefreshTransformPanel_();
        return RenderPreviewNow();
    }
    default:
        return kErrNone;
    }
}

int32_t CMaterialComposer::DragPreviewCamera(const C2iVector& at)
{
    const int32_t r = m_preview.DragCamera(at, nullptr, m_previewRect);
    RestartPreview();
    return r != kErrNone ? r : kUITaken;
}

int32_t CMaterialComposer::PreviewMenu(const C2iVector& at)
{
    if (m_pDownArrow != nullptr)
        static_cast<void>(m_pDownArrow->SetImOpacity(1.0f, 1));
    const int32_t r = m_preview.RunPreviewMenu(ResEnv(), kPreviewMenu, DestWindow(), at);
    m_preview.ForEachObject(&m_material);
    RestartPreview();
    if (m_pDownArrow != nullptr)
        static_cast<void>(m_pDownArrow->SetImOpacity(0.0f, 1));
    return r != kErrNone ? r : kUITaken;
}
