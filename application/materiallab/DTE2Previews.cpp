// The deep texture editor's four texture previews, rendered a few rows at a time on the main
// thread: a coarse pass of 4 x 4 blocks, then the fine pass, stopped as soon as a key or button
// press waits and taken up on the next heartbeat from the row where it stopped. Also the preview
// shape, the full-window preview and the playing of the target texture's animation in a preview.
// A preview element keeps its step (4, 1, 0 complete) in user data 0 and its next row in user data 1.
#include "application/materiallab/DTE2.h"

#include "application/animation/engine/z3dCAnimManager.h"
#include "application/scene/product/Telmo3dDocument.h"
#include "application/shell/DocWindow.h"
#include "application/ui/ElementHelpers.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/windowing/application/Appl.h"
#include "platform/ArgbSurface.h"

#include <algorithm>
#include <memory>

namespace {

// A slice draws for this long after its first band; the background renderer looks at the queue
// this often.
constexpr uint32_t kSliceTicks = 3;
constexpr uint32_t kPollTicks = 6;
// The full-window preview reaches the screen at least every band of rows or ticks.
constexpr int32_t kBandRows = 64;
constexpr uint32_t kBandTicks = 10;

int32_t StepOf(const CImElement* preview)
{
    return int32_t(preview->UserData(CExObject::kUser0));
}

void WaitForRelease()
{
    CAppl* appl = CAppl::Appl();
    C2iVector at;
    if (appl != nullptr)
        while (appl->TrackMouseDown(at)) { }
}

} // namespace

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

int32_t CDTE2::RenderPreviewSlice(int32_t preview)
{
    CImElement* element = Preview(preview);
    CImage* image = element != nullptr ? m_previewImages[preview] : nullptr;
    const int32_t step = element != nullptr ? StepOf(element) : 0;
    if (image == nullptr || step <= 0)
        return kErrNone;
    CImNavigator pixels(image, {.changed = true, .write = true});
    if (!pixels.IsValid())
        return kErrNone;
    const int32_t height = image->TotalArea().Height();
    const int32_t first = std::clamp(int32_t(element->UserData(CExObject::kUser1)), 0, height);
    int32_t row = first;
    CTimer timer;
    timer.RememberTicks();
    // At least one band, then as many as fit in the slice.
    while (row < height && (row == first || timer.DeltaTicks() <= kSliceTicks)) {
        m_texture.DrawPreview(pixels, row, step, preview, m_previewShape);
        row += step;
    }
    row = std::min(row, height);
    static_cast<void>(element->ImChanged(0, 0, 0));
    const CiRect place = element->LocalLocation();
    static_cast<void>(
        element->Invalidated(CiRect(place.top + first, place.left, place.top + row, place.right), 1));
    if (row < height) {
        element->SetUserData(CExObject::kUser1, row);
        return kErrNone;
    }
    element->SetUserData(CExObject::kUser1, 0);
    element->SetUserData(CExObject::kUser0, step > kFineStep ? kFineStep : 0);
    return kPassEnded;
}

void CDTE2::AdvancePreviews()
{
    for (int32_t i = 0; i <= kTextureTarget; ++i) {
        CImElement* element = Preview(i);
        if (element == nullptr || StepOf(element) == 0)
            continue;
        if (m_synchronousPreviews == 0) {
            static_cast<void>(RenderPreviewSlice(i));
            continue;
        }
        // Synchronous previews draw the fine pass at once, from the top.
        if (StepOf(element) != kFineStep)
            RestartPreview(i, kFineStep);
        while (StepOf(element) != 0)
            static_cast<void>(RenderPreviewSlice(i));
    }
}

void CDTE2::RenderPreviewsInBackground()
{
    CAppl* appl = CAppl::Appl();
    CTimer timer;
    timer.RememberTicks();
    for (int32_t i = 0; i <= kTextureTarget; ++i) {
        CImElement* element = Preview(i);
        if (element == nullptr || StepOf(element) == 0)
            continue;
        while (RenderPreviewSlice(i) != kPassEnded && StepOf(element) != 0) {
            if (timer.DeltaTicks() > kPollTicks) {
                // A waiting key or button press ends the heartbeat's share and stays queued for
                // its window; pointer moves do not count.
                if (appl != nullptr && appl->InterruptionInQueue())
                    return;
                timer.RememberTicks();
            }
        }
    }
}

void CDTE2::SetPreviewShape(int32_t choice)
{
    static const char* const kShapes[3] = {"sphere preview", "cube preview", "flat preview"};
    choice = std::clamp(choice, 0, 2);
    for (int32_t i = 0; i < 3; ++i) {
        CImElement* button = CImElement::Cast(Find_(kShapes[i]));
        if (button == nullptr)
            continue;
        static_cast<void>(SetElementImageIndex(button, i == choice ? 1 : 0, 0));
        static_cast<void>(button->SetImOpacity(i == choice ? 1.0f : 0.0f, 1));
    }
    m_previewShape = kShapeSphere - choice;
    RestartAllPreviews();
}

int32_t CDTE2::ShowFullPreview(int32_t preview)
{
    CAppl* appl = CAppl::Appl();
    CHoElement* root = HoElement();
    if (appl == nullptr || root == nullptr || m_background == nullptr || preview < 0
        || preview > kTextureTarget)
        return kUITaken;
    CiRect area = m_background->Location();
    if (appl->SpaceDown()) {
        const CiRect all = root->Location();
        area = CiRect(0, 0, all.Height(), all.Width());
    }
    // The engine draws a row by its place in the whole picture, so the picture covers the area;
    // it reaches the screen band by band.
    std::unique_ptr<CImage> picture;
    if (PoolCreateOwned(picture,
            CImCreation(appl->SpoolEnv(), uint32_t(area.Width()), uint32_t(area.Height())), CImParms())
            != kErrNone
        || !picture->IsValid())
        return kErrMemory;
    CImNavigator pixels(picture.get(), {.changed = true, .write = true});
    if (!pixels.IsValid())
        return kErrMemory;
    WaitForRelease();
    appl->FlushQueue();
    const auto show = [&](int32_t top, int32_t bottom) {
        if (bottom <= top)
            return;
        if (CArgbSurface* dc = DrawingDest()) {
            const CiRect from(top, 0, bottom, area.Width());
            CiRect to = from;
            to.Offset(area.left, area.top);
            picture->Blit(dc, from, to);
            ReleaseDrawingDest(dc);
        }
    };
    const auto interrupted = [&]() { return appl->InterruptionInQueue() || !appl->IsFrontProcess(); };
    const auto finish = [&]() {
        Invalidate(nullptr);
        appl->FlushQueue();
        return kUITaken;
    };
    const int32_t height = area.Height();
    CTimer poll;
    poll.RememberTicks();
    for (int32_t step = m_previewStartStep;; step = kFineStep) {
        int32_t bandTop = 0;
        CTimer band;
        band.RememberTicks();
        for (int32_t row = 0; row < height; row += step) {
            m_texture.DrawPreview(pixels, row, step, preview, m_previewShape);
            const int32_t end = std::min(row + step, height);
            if (end - bandTop >= kBandRows || end == height || band.DeltaTicks() >= kBandTicks) {
                show(bandTop, end);
                bandTop = end;
                band.RememberTicks();
            }
            if (poll.DeltaTicks() >= kPollTicks) {
                poll.RememberTicks();
                if (interrupted())
                    return finish();
            }
        }
        if (step == kFineStep)
            break;
    }
    // The picture stays until a key or button press, or another program comes to the front.
    while (!interrupted()) { }
    return finish();
}

int32_t CDTE2::PlayAnimationPreview(int32_t preview)
{
    CAppl* appl = CAppl::Appl();
    CImElement* element = Preview(preview);
    if (m_targetTexture == nullptr || m_docWindow == nullptr || appl == nullptr || element == nullptr)
        return kErrNone;
    WaitForRelease();
    appl->FlushQueue();
    z3dCAnimManager& clock = m_docWindow->Document().Clock();
    const double before = clock.CurrentTime();
    const double start = m_targetTexture->AnimationStart(-1);
    const double end = m_targetTexture->AnimationEnd(-1);
    clock.SetCurrentTime(&start, false);
    const C3dTexture::SData kept = m_texture.Data();
    bool changed = false;
    while (m_targetTexture->EvaluateRangeAt(
               clock.CurrentTime(), changed, C3dTexture::kTrackSettings, C3dTexture::kTrackSettings)
        == kErrNone) {
        m_texture.Data() = m_targetTexture->Data();
        m_texture.UpdateComponents(true);
        RestartPreview(preview, kFineStep);
        bool pressed = false;
        while (StepOf(element) != 0 && !pressed) {
            static_cast<void>(RenderPreviewSlice(preview));
            UpdateNow();
            pressed = appl->ButtonDown() != 0;
        }
        if (pressed || clock.CurrentTime() > end || !clock.StepFrame())
            break;
    }
    clock.SetCurrentTime(&before, false);
    static_cast<void>(m_targetTexture->EvaluateRangeAt(
        before, changed, C3dTexture::kTrackSettings, C3dTexture::kTrackSettings));
    m_texture.Data() = kept;
    m_texture.UpdateComponents(true);
    RestartPreview(preview);
    return kUITaken;
}
