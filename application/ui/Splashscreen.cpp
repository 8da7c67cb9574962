#include "application/ui/Splashscreen.h"

#include "application/ui/ElementFade.h"
#include "application/ui/ElementHelpers.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/IxImage.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/windowing/application/Appl.h"
#include "platform/WindowSystem.h"

namespace {

constexpr int32_t kSplashPriority = 0x3fffffff;
// The longest sleep between two looks at the about picture's end: a key, a click or another
// program in front wakes the wait at once.
constexpr uint32_t kPollMilliseconds = 100;

template<typename T> T* Find(CElement* root, const char* name)
{
    return dynamic_cast<T*>(FindChildElement(root, name));
}

// The entry of the element's image list: the list's index set and its image shown.
void ShowListImage(CImElement* element, uint32_t index, uint8_t invalidate)
{
    if (CIxImage* list = element ? element->IxImage() : nullptr)
        static_cast<void>(list->SetIndex(index));
    static_cast<void>(SetElementImageIndex(element, index, invalidate));
}

void HideQuietly(CElement* element)
{
    if (element)
        static_cast<void>(element->Hide(0));
}

// Another program came to the front: the flag, or its notice waiting in the queue (the waits do not
// dispatch).
bool OtherProgramInFront(CAppl& appl)
{
    if (!appl.IsFrontProcess())
        return true;
    px::Msg msg;
    return px::PeekMsg(msg, px::kNoWindow, px::kWmActivateApp, px::kWmActivateApp, false) && msg.wParam == 0;
}

} // namespace

CSplashscreen::CSplashscreen()
    : CHoCanvas(CiRect(), nullptr, 0, kStylePopup, nullptr, kSplashPriority)
{
    // The picture covers the work area in front of every palette and dialog, also where no window
    // manager keeps the order.
    if (IsValid())
        px::SetWinLayer(DestWindow(), px::Layer::kDialog);
}

CSplashscreen::~CSplashscreen() = default;

int32_t CSplashscreen::SetUp(CResourceEnv* env)
{
    if (!env)
        return kErrParam;
    if (const int32_t r = SetupFromRes(*env, kTreeName); r != kErrNone)
        return r;
    CElement* root = HoElement();
    m_splashPict = Find<CImElement>(root, "splash pict");
    m_splashFade = Find<CImElement>(root, "splash pict fade");
    m_topLeft = Find<CTxElement>(root, "Top Left");
    m_topRight = Find<CTxElement>(root, "Top Right");
    m_bottomLeft = Find<CTxElement>(root, "Bottom Left");
    m_aboutPict = Find<CImElement>(root, "about pict");
    HideQuietly(m_splashPict);
    HideQuietly(m_aboutPict);
    m_resEnv = env;
    return kErrNone;
}

bool CSplashscreen::Show(bool)
{
    CiRect area(px::WorkArea());
    if (CAppl* appl = CAppl::Appl(); appl && !appl->MenuBarHidden())
        area.top += int32_t(appl->MenuBarHeight());
    MoveTo(area.TopLeft());
    Resize(C2iVector(area.Width(), area.Height()), false);
    return CHoCanvas::Show(true);
}

void CSplashscreen::UpdateNow()
{
    if (Visible())
        px::UpdateWin(DestWindow());
}

int32_t CSplashscreen::Fade()
{
    m_fadeStep = 0;
    while (FadeStep() == kErrNone) { }
    return kErrNone;
}

int32_t CSplashscreen::FadeStep()
{
    if (!m_splashPict)
        return kErrStatus;
    switch (m_fadeStep++) {
    case 0:
        static_cast<void>(FadeElement(m_splashPict, kFadeInSeconds, true));
        return kErrNone;
    case 1:
        static_cast<void>(FadeElement(m_splashFade, kGlowInSeconds, true));
        return kErrNone;
    case 2:
        // The glow going away reveals the picture's second image.
        ShowListImage(m_splashPict, 1, 1);
        static_cast<void>(m_splashPict->Show(1));
        static_cast<void>(FadeElement(m_splashFade, kGlowOutSeconds, false));
        return kErrNone;
    default:
        m_fadeStep = 3;
        return kErrSilent25;
    }
}

int32_t CSplashscreen::PrepareAbout()
{
    for (CElement* element : std::initializer_list<CElement*> {
             m_splashPict, m_splashFade, m_topLeft, m_topRight, m_bottomLeft, m_aboutPict})
        HideQuietly(element);
    m_aboutReady = 1;
    return kErrNone;
}

int32_t CSplashscreen::ShowAbout()
{
    if (!m_aboutReady)
        static_cast<void>(PrepareAbout());
    Show(true);
    UpdateNow();
    CAppl* appl = CAppl::Appl();
    const bool space = appl && appl->SpaceDown() != 0;
    if (m_aboutPict) {
        ShowListImage(m_aboutPict, space ? 1 : 0, 0);
        static_cast<void>(FadeElement(m_aboutPict, kAboutSeconds, true));
    }
    // The name, the version and the line the resource gives stand around the picture, as on the
    // splash: the picture alone would not say which program and which version this is.
    const std::initializer_list<CElement*> texts {m_topLeft, m_topRight, m_bottomLeft};
    for (CElement* text : texts)
        if (text)
            static_cast<void>(text->Show(1));
    UpdateNow();
    WaitForAboutEnd_(space);
    HideQuietly(m_aboutPict);
    for (CElement* text : texts)
        HideQuietly(text);
    if (appl)
        appl->FlushQueue();
    return kErrNone;
}

void CSplashscreen::WaitForAboutEnd_(bool spaceHeld)
{
    CAppl* appl = CAppl::Appl();
    if (!appl)
        return;
    for (;;) {
        if (spaceHeld ? appl->SpaceDown() == 0 : OtherProgramInFront(*appl) || appl->InterruptionInQueue())
            return;
        if (appl->EndRequested())
            return;
        CAppl::PauseForInput(kPollMilliseconds);
    }
}

int32_t CSplashscreen::FadeElement(CElement* element, float seconds, bool in)
{
    if (!element)
        return kErrParam;
    return in ? FadeInElement(element, this, seconds, 0) : FadeOutElement(element, this, seconds, 0);
}

int32_t CSplashscreen::ScreenBackdropRenderProc(CElement* self, uint32_t, CImage* image)
{
    if (!self || !image || self->UserData(CExObject::kUser0) != 0)
        return kErrNone;
    // The capture fills the image's whole grid, whose top left lies in the element's coordinates.
    const C2iVector at = self->LocalToPelixDesktop(image->LogicalTotalArea().TopLeft());
    if (CaptureScreenToImage(image, at))
        self->SetUserData(CExObject::kUser0, 1);
    return kErrNone;
}
