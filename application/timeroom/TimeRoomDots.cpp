// The time room's memory dots: eight that keep the own camera, seven that keep times in the
// document's clock. A dot is set while it shows its lit picture (camera) or any opacity (time).
#include "application/animation/engine/AutoKeyOn.h"
#include "application/animation/engine/z3dCAnimManager.h"
#include "application/objects/camera/3dCamera.h"
#include "application/timeroom/TimeRoom.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/HeldKeys.h"
#include "framework/windowing/application/PlatformData.h"

#include <algorithm>

namespace {

// What a time dot's click did, in the message's first extra word.
constexpr intptr_t kDotStored = 0;
constexpr intptr_t kDotCleared = 1;
constexpr intptr_t kDotRecalled = 2;

void ShowDot(CImElement* dot, uint32_t index, float opacity)
{
    static_cast<void>(SetElementImageIndex(dot, index, 1));
    static_cast<void>(dot->SetImOpacity(opacity, 1));
}

// The dot's click (kind 1) to the room alone, with the press point and what it did. Broadcast, the
// time palette would take a camera dot's click for one of its own memory dots of that name.
int32_t SendDotClick(CElement* self, const C2iVector& point, intptr_t what)
{
    CUIMessage message(CUIMessage::kCommand, self, point, self->LocalToPelixDesktop(point), 0);
    message.SetPar0(what);
    return self->Notification(message, self);
}

} // namespace

// ---- Camera dots ----

int32_t CTimeRoom::CameraDotProc(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data)
{
    CTimeRoom* room = g_pTimeRoom;
    auto* dot = dynamic_cast<CImElement*>(self);
    if (room == nullptr || dot == nullptr || room->m_pOwnCamera == nullptr
        || room->m_pViewCamera != room->m_pOwnCamera)
        return kErrNone;
    const bool clear = data.OptionWasDown() || CHeldKeys::Option();
    const auto index = uint32_t(self->UserData0());
    hit = self;
    if (ShowsEntry(dot, 1)) {
        if (clear) {
            ShowDot(dot, 0, 0);
            return kErrNone;
        }
        if (const int32_t r = room->RecallCamera(index); r != kErrNone)
            return r;
    } else {
        static_cast<void>(SetElementImageIndex(dot, 1, 1));
        if (const int32_t r = room->StoreCamera(index); r != kErrNone) {
            // Nothing is kept: the dot must not look set.
            ShowDot(dot, 0, 0);
            return r;
        }
        static_cast<void>(dot->SetImOpacity(1, 1));
        g_pHotCameraDot = self;
    }
    return SendDotClick(self, point, kDotStored);
}

int32_t CTimeRoom::StoreCamera(uint32_t index)
{
    if (m_pOwnCamera == nullptr)
        return kErrNone;
    while (m_cameras.Count() <= index) {
        C3dCamera* none = nullptr;
        if (!m_cameras.Append(&none))
            return kErrMemory;
    }
    if (m_cameras[index] == nullptr) {
        auto* camera = static_cast<C3dCamera*>(C3dCamera::New());
        if (camera == nullptr || !camera->IsValid()) {
            delete camera;
            return kErrMemory;
        }
        m_cameras[index] = camera;
    }
    return m_pOwnCamera->CopyTo(*m_cameras[index]);
}

int32_t CTimeRoom::RecallCamera(uint32_t index)
{
    if (m_pOwnCamera == nullptr || index >= m_cameras.Count() || m_cameras[index] == nullptr)
        return kErrNone;
    if (const int32_t r = m_cameras[index]->CopyTo(*m_pOwnCamera); r != kErrNone)
        return r;
    return m_bPlaying == 0 ? UpdatePreview({.setTime = false, .drawNow = false}) : kErrNone;
}

// ---- Time dots ----

int32_t CTimeRoom::TimeDotProc(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data)
{
    CTimeRoom* room = g_pTimeRoom;
    auto* dot = dynamic_cast<CImElement*>(self);
    if (room == nullptr || dot == nullptr || room->m_pAnim == nullptr)
        return kErrNone;
    const bool clear = data.OptionWasDown() || CHeldKeys::Option();
    const bool set = dot->ImOpacity() > 0;
    hit = self;
    intptr_t what = kDotStored;
    if (clear) {
        // Clearing an empty dot would keep a time the user cannot see.
        if (!set)
            return kErrNone;
        ShowDot(dot, 0, 0);
        what = kDotCleared;
    } else {
        if (auto* current = dynamic_cast<CImElement*>(g_pCurTimeDot); current != nullptr && current != dot) {
            static_cast<void>(SetElementImageIndex(current, 0, 1));
            g_pCurTimeDot = nullptr;
        }
        const CAutoKeyOn hold(room->m_pAnim);
        if (set) {
            what = kDotRecalled;
            if (auto* current = dynamic_cast<CImElement*>(g_pCurTimeDot)) {
                static_cast<void>(SetElementImageIndex(current, 0, 1));
                g_pCurTimeDot = nullptr;
            }
        }
        ShowDot(dot, 1, 1);
        g_pCurTimeDot = self;
    }
    return SendDotClick(self, point, what);
}

int32_t CTimeRoom::TimeDotCommand(uint32_t index, intptr_t option)
{
    if (m_pAnim == nullptr || index >= kTimeDots)
        return kErrNone;
    switch (option) {
    case kDotStored:
        m_pAnim->SetMark(index, m_pAnim->CurrentTime());
        m_pAnim->SetMarkIndex(int32_t(index));
        break;
    case kDotCleared:
        m_pAnim->SetMark(index, z3dCAnimManager::kUnsetMark);
        if (m_pAnim->MarkIndex() == int32_t(index))
            m_pAnim->SetMarkIndex(-1);
        break;
    case kDotRecalled: {
        const CAutoKeyOn hold(m_pAnim);
        if (const int32_t r = RecallTime(index); r != kErrNone)
            return r;
        break;
    }
    default:
        break;
    }
    return kUITaken;
}

int32_t CTimeRoom::RecallTime(uint32_t index)
{
    if (m_pAnim == nullptr)
        return kErrNone;
    double t = m_pAnim->Mark(index);
    if (m_bPlaying != 0) {
        // Playback goes on from there, within the working range.
        t = std::clamp(
            t, m_pAnim->RangeStartTime(), std::max(m_pAnim->RangeStartTime(), m_pAnim->RangeEndTime()));
        m_pAnim->SetCurrentTime(&t, false);
        return kErrNone;
    }
    m_pAnim->SetCurrentTime(&t, false);
    m_pAnim->SetMarkIndex(int32_t(index));
    // The ruler's update would unlight the dot that asked for the time.
    CElement* lit = g_pCurTimeDot;
    g_pCurTimeDot = nullptr;
    UpdateAfterTimeChange({.update = true, .which = 1});
    const int32_t r = Settle_(&m_tlInfo);
    g_pCurTimeDot = lit;
    return r;
}
