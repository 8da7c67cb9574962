#include "application/ui/Billboard.h"

#include "application/shell/ShellOpen.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/NameIs.h"
#include "application/ui/StandardProcs.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/CoElement.h"
#include "framework/elements/HoElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/IxText.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/PlatformData.h"
#include "platform/WindowSystem.h"

#include <cstring>

namespace {

constexpr const char* kGroup = "billboard";
constexpr const char* kImage = "billboard image";
constexpr const char* kOk = "ok selected";
constexpr const char* kUrl = "url selected";
constexpr const char* kUrlList = "url text";
constexpr uint32_t kReturnKey = 13;
constexpr uint32_t kEscapeKey = 27;

CBillboard* gBillboard = nullptr;

bool StrictlyInside(const CElement* self, const C2iVector& local)
{
    const CiRect r = self->Location();
    return 0 < local.x && local.x < r.Width() && 0 < local.y && local.y < r.Height();
}

void SetOpacity(CElement* element, float opacity)
{
    if (auto* co = dynamic_cast<CCoElement*>(element))
        static_cast<void>(co->SetOpacity(opacity, 1));
}

} // namespace

CBillboard::CBillboard(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CUIHostCanvas(cmdFunction, resEnv, kStylePopup)
{
    m_hasShadow = 1;
    gBillboard = this;
}

CBillboard::~CBillboard()
{
    if (gBillboard == this)
        gBillboard = nullptr;
}

CBillboard* CBillboard::Billboard()
{
    return gBillboard;
}

int32_t CBillboard::SetupElements(CResourceEnv* resEnv)
{
    if (!resEnv)
        return kErrParam;
    if (const int32_t r = SetupFromRes(*resEnv, kGroup); r != kErrNone)
        return r;
    CElement* root = HoElement();
    if (const int32_t r = FindAndBindChildElement(
            root, kImage, m_mainElement, {.button = ClickProc, .key = BillboardKeyProc});
        r != kErrNone)
        return r;
    for (const char* name : {kOk, kUrl})
        if (const int32_t r
            = BindChildElement(root, name, {.button = BillboardPressProc, .heartbeat = BillboardHoverProc});
            r != kErrNone)
            return r;
    return kErrNone;
}

int32_t CBillboard::HandleUIMessage(const CUIMessage& message)
{
    if (message.m_kind != CUIMessage::kCommand)
        return CUIHostCanvas::HandleUIMessage(message);
    if (NameIs(message.m_group, kGroup) && Visible()) {
        if (NameIs(message.m_name, kImage) || NameIs(message.m_name, kOk)) {
            static_cast<void>(LeaveModality());
            Hide();
            return kUITaken;
        }
        if (NameIs(message.m_name, kUrl)) {
            if (!ResEnv())
                return kErrMemory;
            CIxText texts(*ResEnv(), kUrlList, CIxText::kNoIndex);
            CIxTxHolder hold(&texts, true);
            if (texts.Result() != kErrNone || hold.Result() != kErrNone || texts.Entries() == 0)
                return kErrMemory;
            // The address is cut to what the buffer holds, always terminated.
            char url[kUrlMax + 1] = {};
            const char* text = texts.Text(0);
            const size_t n = text ? strnlen(text, kUrlMax) : 0;
            std::memcpy(url, text ? text : "", n);
            url[n] = 0;
            static_cast<void>(ShellOpen(url));
            return kUITaken;
        }
        return CUIHostCanvas::HandleUIMessage(message);
    }
    if (NameIs(message.m_name, kGroup)) {
        const int32_t r = message.Data() != 0 ? CentreAt(message.m_point1) : CentreAt();
        if (r != kErrNone)
            return r;
        EnterModality(0);
        return kUITaken;
    }
    return CUIHostCanvas::HandleUIMessage(message);
}

int32_t BillboardHoverProc(CElement* self, const C2iVector& point)
{
    SetOpacity(self, StrictlyInside(self, self->ParentToLocal(point)) ? 1.0f : 0.0f);
    return kErrNone;
}

int32_t BillboardPressProc(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData&)
{
    hit = self;
    CAppl* appl = CAppl::Appl();
    C2iVector at = appl ? appl->PointerLoc() : C2iVector();
    SetOpacity(self, 1.0f);
    bool inside = true;
    while (appl && appl->TrackMouseDown(at)) {
        const bool now = StrictlyInside(self, self->PelixDesktopToLocal(at));
        if (now != inside)
            SetOpacity(self, now ? 1.0f : 0.0f);
        inside = now;
    }
    const C2iVector local = self->PelixDesktopToLocal(at);
    if (!StrictlyInside(self, local)) {
        SetOpacity(self, 0.0f);
        return kUITaken;
    }
    static_cast<void>(point);
    return self->Notification(CUIMessage(CUIMessage::kCommand, self, at, local, 0), self);
}

int32_t BillboardKeyProc(CElement* self, CElement*& hit, CPlatformData& data)
{
    hit = self;
    const auto key = uint32_t(data.Message0());
    if (key != kReturnKey && key != kEscapeKey) {
        px::Beep();
        return kUITaken;
    }
    CElement* root = self;
    while (root->Parent())
        root = root->Parent();
    SetOpacity(FindChildElement(root, kOk), 1.0f);
    return self->Notification(CUIMessage(CUIMessage::kCommand, self, CUIMessage::kBroadcast), self);
}
