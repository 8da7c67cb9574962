// The deep texture editor's filter, noise and phase panels, its noise editor and its texture
// previews, in their least form: a preview's restart marks its step (user data 0) and next row
// (user data 1); the panels, the noise editor and the rendering do nothing yet.
#include "application/materiallab/DTE2.h"

#include "application/ui/UIMessage.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/ResultCodes.h"

void CDTE2::SelectFilterTarget(int32_t, bool) { }

void CDTE2::SelectNoiseTarget(int32_t, bool) { }

void CDTE2::SelectPhaseTarget(int32_t, bool) { }

void CDTE2::ShowFilterPanel() { }

void CDTE2::ShowNoisePanel() { }

void CDTE2::ShowPhasePanel() { }

void CDTE2::MeasureScrubbers() { }

int32_t CDTE2::HandleFilterMessage(const CUIMessage&)
{
    return kErrNotHandled;
}

int32_t CDTE2::HandleNoiseMessage(const CUIMessage&)
{
    return kErrNotHandled;
}

int32_t CDTE2::HandlePhaseMessage(const CUIMessage&)
{
    return kErrNotHandled;
}

int32_t CDTE2::HandleNoiseEditorMessage(const CUIMessage&)
{
    return kErrNotHandled;
}

bool CDTE2::NoiseEditorOpen() const
{
    return m_panels[3] != nullptr && m_panels[3]->Visible() != 0;
}

void CDTE2::RefreshNoiseEditor() { }

void CDTE2::FollowPhaseInNoiseEditor() { }

void CDTE2::RestartPreview(int32_t preview)
{
    RestartPreview(preview, m_previewStartStep);
}

void CDTE2::RestartPreview(int32_t preview, int32_t step)
{
    if (CImElement* element = Preview(preview)) {
        element->SetUserData(CExObject::kUser0, step);
        element->SetUserData(CExObject::kUser1, 0);
    }
}

void CDTE2::RestartAllPreviews()
{
    for (int32_t i = 0; i <= kTextureTarget; ++i)
        RestartPreview(i);
}

void CDTE2::AdvancePreviews() { }

void CDTE2::RenderPreviewsInBackground() { }

void CDTE2::SetPreviewShape(int32_t) { }

int32_t CDTE2::ShowFullPreview(int32_t)
{
    return kErrNotHandled;
}

int32_t CDTE2::PlayAnimationPreview(int32_t)
{
    return kErrNotHandled;
}

int32_t CDTE2::OnFilterValuePress(CElement* self, CElement*& hit, const C2iVector&, CPlatformData&)
{
    hit = self;
    return kErrNone;
}

int32_t CDTE2::OnFilterCurvePress(CElement* self, CElement*& hit, const C2iVector&, CPlatformData&)
{
    hit = self;
    return kErrNone;
}

int32_t CDTE2::OnScrubberPress(CElement* self, CElement*& hit, const C2iVector&, CPlatformData&)
{
    hit = self;
    return kErrNone;
}

int32_t CDTE2::OnArrowPress(CElement* self, CElement*& hit, const C2iVector&, CPlatformData&)
{
    hit = self;
    return kErrNone;
}

int32_t CDTE2::OnNoiseEditorDrag(CElement* self, CElement*& hit, const C2iVector&, CPlatformData&)
{
    hit = self;
    return kErrNone;
}

int32_t CDTE2::OnNoiseValuePress(CElement* self, CElement*& hit, const C2iVector&, CPlatformData&)
{
    hit = self;
    return kErrNone;
}

int32_t CDTE2::OnNoiseEditorArrow(CElement* self, CElement*& hit, const C2iVector&, CPlatformData&)
{
    hit = self;
    return kErrNone;
}
