// The terrain editor's services for its other parts: the time strip's requests about the terrain's
// five animated channels, the warnings of its text list, and the pulse of "ok" and "cancel" under a
// resting pointer.
#include "application/terraineditor/TerrainEditor.h"

#include "application/animation/engine/z3dCAnimManager.h"
#include "application/animation/engine/z3dCTimelineList.h"
#include "application/scene/product/Telmo3dDocument.h"
#include "application/terrain/heightfield/3dHeightField.h"
#include "application/terrain/image8/Image8.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/spool/IntlSupport.h"
#include "framework/spool/IxText.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/windowing/application/Appl.h"

#include <algorithm>
#include <memory>

namespace {

// The loop that adds keys runs from the first to the last inclusive, so a channel whose enumerator
// lies between these two is keyed, deleted and searched along with the others.
constexpr int32_t kFirstChannel = C3dHeightField::kTrackGradientShift;
constexpr int32_t kLastChannel = C3dHeightField::kTrackClipMax;
// The pulse: a step of 20/256 every 3 ticks or more, from a second after the pointer came to rest.
constexpr int32_t kFadeStep = 20;
// The amount climbs 20, 40 .. 240, and the thirteenth step's 260 is cut to 256. The way down runs
// 236, 216 .. 16, and the next step's -4 is cut to 0, where the climb starts again.
constexpr int32_t kFadeFull = 256;
constexpr uint32_t kFadeDelayTicks = 60;
constexpr uint32_t kFadeStepTicks = 2;
// The highlighted picture's place after the ordinary one in the button's list.
constexpr int32_t kHighlightOffset = 2;

} // namespace

// The callback carries no object, so the request goes to the editor in s_pInstance; with no editor
// there the answer is kErrNone.
int32_t CTerrainEditor::TimeLineRequestCallback(int32_t request)
{
    CTerrainEditor* editor = s_pInstance;
    return editor != nullptr ? editor->HandleTimeLineRequest(request) : kErrNone;
}

// The document's clock gives the time and the work terrain stores the keys. Cases that leave the
// switch by break reach MarkPreviewPending, while errors and the key query return before it.
int32_t CTerrainEditor::HandleTimeLineRequest(int32_t request)
{
    CTelmo3dDocument* document = Document();
    CAppl* appl = CAppl::Appl();
    if (document == nullptr || m_pWorkTerrain == nullptr || appl == nullptr)
        return kErrNone;
    z3dCAnimManager& clock = document->Clock();
    C3dHeightField& work = *m_pWorkTerrain;
    const double now = clock.CurrentScaledTime();
    const double duration = clock.ScaledDuration();
    switch (request) {
    case CTimeControls::kQueryAddKeys: {
        // Runs before the keys are set, because a current time past the end would otherwise put
        // them outside the animation's duration.
        clock.ExtendDurationToCurrentTime();
        for (int32_t channel = kFirstChannel; channel <= kLastChannel; ++channel) {
            // The colour table is keyed only when the terrain has its own.
            if (channel == C3dHeightField::kTrackGradient && !work.HasColorTable())
                continue;
            // Channels are keyed one per call so that the colour table can be left out. After a
            // failure the channels before it keep their new keys.
            bool changed = false;
            if (const int32_t code = work.AddKeysInRange(now, changed, channel, channel); code != kErrNone)
                return code;
        }
        break;
    }
    case CTimeControls::kQueryDeleteKeys: {
        // With Shift held the channels lose their whole timelines, otherwise just their keys at
        // the current time.
        const int32_t code = appl->ShiftDown() != 0
            ? work.Timelines().DeleteTimelines(kFirstChannel, kLastChannel)
            : work.Timelines().RemoveKeysAtInRange(now, kFirstChannel, kLastChannel);
        if (code != kErrNone)
            return code;
        // With keys gone the channels may have other values at this same time, so they are shown
        // again.
        if (const int32_t shown = ShowChannelsAt(now); shown != kErrNone)
            return shown;
        break;
    }
    case CTimeControls::kQueryNextKey:
    case CTimeControls::kQueryPreviousKey: {
        double to = 0;
        if (request == CTimeControls::kQueryNextKey)
            work.NextKeyTimeInRange(to, now, duration, kFirstChannel, kLastChannel);
        else
            work.PreviousKeyTimeInRange(to, now, kFirstChannel, kLastChannel);
        // Keeps the clock inside the animation: with a duration of 10, a key time of 12 moves it
        // to 10.
        to = std::clamp(to, 0.0, duration);
        clock.SetCurrentScaledTime(&to, false);
        // Notes the edit count that belongs to this clock position; once the two counters differ,
        // an edit has been counted since.
        s_editCounterAtClockMove = s_editCounter;
        break;
    }
    case CTimeControls::kQueryRestartPreview: {
        s_editCounterAtClockMove = s_editCounter;
        if (!work.CopyToGreyImage(m_p2dImage))
            return kErrMemory;
        if (const int32_t code = RefreshPreviews({.fullQuality = true}); code != kErrNone)
            return code;
        break;
    }
    case CTimeControls::kQueryKeyAtTime:
        // A pure question: it returns from here, so asking does not mark the preview as pending.
        return work.Timelines().HasKeyAtInRange(now, kFirstChannel, kLastChannel) ? kUITaken : kErrNone;
    case CTimeControls::kQueryJumped:
        // The filtered picture belongs to the time before the jump. The pointer is cleared with
        // it, since a later delete would otherwise free it twice.
        delete m_pFilteredImage;
        m_pFilteredImage = nullptr;
        if (m_pFilteringPanel->Visible()) {
            if (!m_pFilterDestImage->Resample(m_p2dImage, 1))
                return kErrGeneric;
            static_cast<void>(m_pFilterDest->Invalidated(0));
        }
        static_cast<void>(m_p2dPreview->Invalidated(0));
        break;
    default:
        break;
    }
    MarkPreviewPending();
    return kErrNone;
}

int32_t CTerrainEditor::ShowWarning(uint32_t index) const
{
    CAppl* appl = CAppl::Appl();
    const CIxText texts(*ResEnv(), "errors and warning", 0);
    if (appl == nullptr || !texts.IsValid() || index >= texts.Entries() || texts.Text(index) == nullptr)
        return kErrGeneric;
    char text[256] = {};
    CIntlSupport::ConvertToSys(text, sizeof text, texts.Text(index), CIntlSupport::kSystem8Bit);
    appl->NotifyError(text);
    return kErrNone;
}

void CTerrainEditor::ForgetRollover_()
{
    // Puts back the picture the button had when the pointer entered, in place of the last blend.
    // With the pointer cleared afterwards, a second call finds nothing to restore.
    if (s_pHovered != nullptr)
        static_cast<void>(SetElementImageIndex(s_pHovered, s_hoveredIndex, 1));
    s_pHovered = nullptr;
}

int32_t CTerrainEditor::ButtonRolloverHover(CElement* self, const C2iVector& point)
{
    CAppl* appl = CAppl::Appl();
    if (appl == nullptr || !appl->CanActivate(0) || !self->Active())
        return kErrNone;
    CImElement* button = CImElement::Cast(self);
    if (button == nullptr)
        return kErrType;
    const CiRect r = self->LocalLocation();
    const C2iVector at = point - r.TopLeft();
    if (at.x < 0 || at.y < 0 || at.x >= r.Width() || at.y >= r.Height()) {
        if (s_pHovered == button)
            ForgetRollover_();
        return kErrNone;
    }
    // A non-zero user data 3 exempts the button from the pulse: it is still recorded as hovered,
    // but no blend is made for it here.
    const bool steady = self->UserData(CExObject::kUser3) != 0;
    if (s_pHovered != button) {
        // Ends the former button's rollover while s_hoveredIndex still holds that button's entry;
        // the lines below overwrite it.
        ForgetRollover_();
        s_pHovered = button;
        s_hoveredIndex = button->IxImage() != nullptr ? button->IxImage()->Index() : 0;
        if (steady)
            return kUITaken;
        // The first step is taken at once, so entering shows a blend of 20/256, which then rests
        // until the delay has passed.
        s_rolloverAmount = 0;
        s_rolloverStep = kFadeStep;
        s_rolloverEntered = CTimer::Ticks();
        s_rolloverStepped = s_rolloverEntered;
        const int32_t code = ButtonFadeStep(button, kHighlightOffset, false);
        return code != kErrNone ? code : kUITaken;
    }
    // Unsigned differences stay right when the tick counter wraps: entered at 0xFFFFFFF0 and now
    // 0x30 gives 64, which is past the delay of 60.
    const uint32_t now = CTimer::Ticks();
    if (!steady && now - s_rolloverEntered > kFadeDelayTicks && now - s_rolloverStepped > kFadeStepTicks)
        if (const int32_t code = ButtonFadeStep(button, kHighlightOffset, false); code != kErrNone)
            return code;
    return kUITaken;
}

int32_t CTerrainEditor::ButtonFadeStep(CImElement* button, int32_t offset, bool ignoreAlpha)
{
    CIxImage* list = button->IxImage();
    if (list == nullptr)
        return kErrNotFound;
    // A hovered button blends from the entry noted on entering. With an offset of 2, entry 0 is
    // blended with entry 2 and entry 1 with entry 3.
    const uint32_t index = s_pHovered == button ? s_hoveredIndex : list->Index();
    CImage* plain = list->Image(index);
    CImage* lit = list->Image(index + uint32_t(offset));
    CAppl* appl = CAppl::Appl();
    CSpoolSys* spool = appl != nullptr ? appl->SpoolEnv() : nullptr;
    if (plain == nullptr || lit == nullptr)
        return kErrNotFound;
    if (spool == nullptr)
        return kErrMemory;
    s_rolloverAmount += s_rolloverStep;
    if (s_rolloverAmount > kFadeFull) {
        s_rolloverAmount = kFadeFull;
        s_rolloverStep = -kFadeStep;
    } else if (s_rolloverAmount < 0) {
        s_rolloverAmount = 0;
        s_rolloverStep = kFadeStep;
    }
    // Held here so that a failure on the way frees the copy; release gives it up once SetImage has
    // succeeded.
    std::unique_ptr<CImage> copy;
    if (PoolCreateOwned(copy, CImCreation(spool, plain->UnitsPerRow(), plain->TotalRows()), CImParms())
            != kErrNone
        || !copy->IsValid() || !copy->CopyIVs(plain)
        || !copy->BlendIVsRGB(uint32_t(s_rolloverAmount), plain, lit))
        return kErrMemory;
    const uint8_t useAlpha = button->ImUseAlpha();
    if (ignoreAlpha)
        static_cast<void>(button->SetImUseAlpha(0, 0));
    // The element owns the blend; the list's picture comes back when the pointer leaves.
    if (button->SetImage(copy.get(), 0, 1, 1, 1, 1) == kErrNone)
        copy.release();
    static_cast<void>(button->SetImUseAlpha(useAlpha, 0));
    static_cast<void>(list->SetIndex(index));
    // Taken after a completed step; a failed one leaves the old time, so the next hover call may
    // try again.
    s_rolloverStepped = CTimer::Ticks();
    return kErrNone;
}
