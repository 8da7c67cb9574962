/*
 * Ties a host canvas to the interface command function, whose modality level decides which windows
 * take input. The constructor gives the canvas its own kind of root element and registers the
 * window as a target; broadcasts then come in through HandlerProc_ and go by way of
 * HandleUIMessage to that root. EnterModality raises the shared level and copies it into the
 * window, and the button, key, close and size handlers compare the two. Elements are built by
 * EnsureSetUp, which both CentreAt methods call when needed. Show prepares the shadow and the
 * saved screen before the window appears, and Hide releases the saved screen.
 */
#include "application/ui/UIHostCanvas.h"

#include "application/shell/DocWindow.h"
#include "application/shell/PaletteManager.h"
#include "application/ui/TextField.h"
#include "framework/foundation/PoolCreate.h"

#include "application/ui/ElementHelpers.h"
#include "application/ui/PaletteShadows.h"
#include "application/ui/ScrollingMenu.h"
#include "application/ui/TextEdit.h"
#include "application/ui/TextField.h"
#include "application/ui/UICmFunction.h"
#include "application/ui/UIHostElement.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/ElemCreate.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImAcSaver.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/ImStSaver.h"
#include "framework/imaging/Image.h"
#include "framework/spool/ExSysCreation.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/windowing/application/Platform.h"
#include "framework/windowing/application/PlatformData.h"
#include "platform/ArgbSurface.h"
#include "platform/WindowFocus.h"
#include "platform/WindowSystem.h"

#include <memory>
#include <vector>

namespace {

constexpr uint32_t kSpaceKey = 32;
constexpr uint32_t kEscapeKey = 27;
constexpr uint32_t kF4Key = 0x73;
// The shadow strips come after every element of the window's own.
constexpr int32_t kShadowPriority = 0x7FFFFFFF;
// AddShadow_ finds the strips again by these names, so no other element in a window's tree may use
// them.
constexpr const char* kRightStrip = "$right shadow$";
constexpr const char* kBottomStrip = "$bottom shadow$";

} // namespace

CUIHostCanvas::CUIHostCanvas(CUICmFunction* cmdFunction, CResourceEnv* resEnv, EStyle style)
    : CHoCanvas(CiRect(), nullptr, 0, style, nullptr, 0x3FFFFFFF)
    , m_resEnv(resEnv)
{
    // After a failed base the command function stays null and the window is neither a target nor
    // listed; the destructor copes with that state.
    if (!CHoCanvas::IsValid())
        return;
    m_cmdFunction = cmdFunction;
    m_level = CurrentLevel_();
    // Palettes, labs and dialogs stay above the document window.
    px::SetWinLayer(DestWindow(), px::Layer::kPalette);
    CHoElement* old = HoElement();
    CUIHostElement* root = nullptr;
    // The new root takes over location, options, positioning, scaling and visibility from the old
    // one, so these are read before the replacement. If it cannot be made, the canvas keeps the
    // root it had.
    if (PoolCreate(root, this, CElemCreate(old->Location(), 0, 1, 0, DefaultRootName())) == kErrNone
        && root->IsValid()) {
        static_cast<void>(root->SetOptions(old->Options(), 1));
        static_cast<void>(root->SetPositioning(old->Positioning(), 1));
        static_cast<void>(root->SetScaling(old->Scaling(), 1));
        if (old->Visible())
            static_cast<void>(root->Show(1));
        ReplaceHoElement_(root);
    } else {
        delete root;
    }
    // The window's address is the entry's data: HandlerProc_ casts it back, and the destructor
    // removes the entry by the same value.
    m_isTarget = m_cmdFunction && m_cmdFunction->AddTarget(intptr_t(this), HandlerProc_);
    Canvases_().push_back(this);
}

std::vector<CUIHostCanvas*>& CUIHostCanvas::Canvases_()
{
    static std::vector<CUIHostCanvas*> canvases;
    return canvases;
}

CUIHostCanvas* CUIHostCanvas::AtCurrentLevel_() const
{
    // The last opened of the visible windows of this command function's current level.
    CUIHostCanvas* found = nullptr;
    // Windows that never entered modality have m_entered 0. At level 2, a window that entered as
    // number 5 therefore wins over one merely created at that level; among several with 0 the
    // first made is kept.
    for (CUIHostCanvas* canvas : Canvases_())
        if (canvas->m_cmdFunction == m_cmdFunction && canvas->Visible() && canvas->m_level == CurrentLevel_()
            && canvas->m_level > 0 && (!found || canvas->m_entered > found->m_entered))
            found = canvas;
    return found;
}

CUIHostCanvas::~CUIHostCanvas()
{
    std::erase(Canvases_(), this);
    // The command function is not owned and is used here, so it must outlive every window
    // registered with it.
    if (m_isTarget)
        m_cmdFunction->RemoveTarget(intptr_t(this));
    m_isTarget = 0;
    DeleteSavedScreen();
}

int32_t CUIHostCanvas::HandlerProc_(intptr_t canvas, const CCFEntryParms* parms, CCFEntryData*)
{
    // The downcast relies on the command function being run with a CUIMessage, as Broadcast does.
    return reinterpret_cast<CUIHostCanvas*>(canvas)->HandleUIMessage(static_cast<const CUIMessage&>(*parms));
}

int32_t CUIHostCanvas::CurrentLevel_() const
{
    return m_cmdFunction ? m_cmdFunction->ModalityLevel() : 0;
}

// There is no level check here: a visible window below the current level still hears broadcasts. A
// hidden one answers 0, which lets the broadcast go on to the next target.
int32_t CUIHostCanvas::HandleUIMessage(const CUIMessage& message)
{
    CHoElement* root = HoElement();
    if (!Visible() || !root || !root->Wanted(CElement::kWantsCustom))
        return kErrNone;
    CElement* hit = nullptr;
    return root->Custom(hit, message.m_point1, message);
}

bool CUIHostCanvas::IsActiveWindow()
{
    // While a menu is open, the window that owns the outermost menu counts as the active one.
    const intptr_t active
        = CScrollingMenu::OpenMenuDepth() > 0 ? CScrollingMenu::OuterOwnerWindow() : px::ActiveWin();
    return active == DestWindow();
}

void CUIHostCanvas::UpdateNow()
{
    if (Visible())
        px::UpdateWin(DestWindow());
}

bool CUIHostCanvas::IsDragKeyDown()
{
    CAppl* appl = CAppl::Appl();
    return m_spaceDrags && appl && appl->IsKeyDown(kSpaceKey);
}

int32_t CUIHostCanvas::StartWindowDrag(CPlatformData*)
{
    // The window follows the pointer's movement since the press while the button is held.
    CAppl* appl = CAppl::Appl();
    if (appl) {
        const C2iVector start = appl->PointerLoc();
        // Origin and start stay fixed, so each move is computed from the press and errors do not
        // add up. With start (100, 100) and origin (40, 30), a pointer at (110, 95) puts the
        // window at (50, 25). The move after the loop applies the last position tracked.
        const C2iVector origin = Destination().TopLeft();
        C2iVector at = start;
        while (appl->TrackMouseDown(at))
            MoveTo(C2iVector(origin.x + at.x - start.x, origin.y + at.y - start.y));
        MoveTo(C2iVector(origin.x + at.x - start.x, origin.y + at.y - start.y));
    }
    m_moved = 1;
    return kUITaken;
}

int32_t CUIHostCanvas::HandleButtonDown(CPlatformData* data)
{
    if (CScrollingMenu::OpenMenuDepth() > 0)
        return kErrNone;
    CAppl* appl = CAppl::Appl();
    const bool option = appl && appl->OptionDown();
    if (m_level != CurrentLevel_()) {
        // The window waits for a window at the current level (a question it asked): that one comes
        // to the front, so that a person sees what the press is waiting for.
        px::Beep();
        if (CUIHostCanvas* waited = AtCurrentLevel_(); waited && waited != this)
            waited->ToFront();
        return kUITaken;
    }
    if (!IsActiveWindow())
        ToFront();
    if (IsDragKeyDown()) {
        if (!option)
            return StartWindowDrag(data);
        if (CElement* root = HoElement())
            static_cast<void>(root->Notification(
                CUIMessage(CUIMessage::kCommand, "reset palettes", CUIMessage::kBroadcast), root));
    }
    // A press beside the fields leaves the typing where it was, as beside an edit control; a press
    // that focuses another field, makes this one inactive or closes the window has its way.
    CTextEdit* typing = CTextEdit::FocusedIn(DestWindow());
    // The press may destroy the edit, so its handle is taken beforehand. Afterwards the edit is
    // touched only once FromHandle has found the handle alive, which makes the order of the tests
    // below matter. The focus is given back only if the window itself holds it, not another field.
    const intptr_t handle = typing ? typing->Field()->Handle() : px::kNoWindow;
    const int32_t result = CHoCanvas::HandleButtonDown(data);
    // An edit owns its field and handles are never reused: a live handle is still that edit.
    if (typing && CTextField::FromHandle(handle) && typing->m_active && typing->m_shown
        && px::FocusWin() == DestWindow())
        px::SetFocusWin(handle);
    return result;
}

int32_t CUIHostCanvas::HandleKeyDown(CPlatformData* data)
{
    if (!Visible() || m_level != CurrentLevel_())
        return kErrNone;
    // Alt+F4 arrives as a system key-down. HandleClose calls this method again, but with a plain
    // Escape key-down, so the recursion ends there. At level 0 the key takes the ordinary path
    // below.
    if (data && data->Message() == px::kWmSysKeyDown && data->WParam() == kF4Key && m_level > 0)
        return HandleClose(data) != 0 ? kUITaken : kErrNone;
    // The window's focused text field takes its keys first, as a child window with the focus would;
    // what it hands back goes to the window's elements. Its key-downs keep their characters.
    if (CTextField* field = CTextField::FocusedIn(DestWindow());
        data && data->IsKeyEvent() && field && field->Shown()) {
        const int32_t result = field->Send(data->Message(), uint32_t(data->WParam()), data->LParam());
        if (result != CTextField::kToParent) {
            data->SetRemoveWmChar(0);
            return kUITaken;
        }
    }
    return CHoCanvas::HandleKeyDown(data);
}

int32_t CUIHostCanvas::HandleClose(CPlatformData*)
{
    if (!Visible() || m_level != CurrentLevel_() || m_level == 0)
        return 0;
    // The same road as the key: a focused field hands Escape on, and the window's cancel key
    // procedure answers it as the window does for its own Cancel.
    CPlatformData escape(DestWindow(), px::kWmKeyDown, kEscapeKey, 1);
    escape.SetMessage0(kEscapeKey);
    escape.SetMessage1(kEscapeKey);
    static_cast<void>(HandleKeyDown(&escape));
    // The answer is 1 whatever became of the Escape: the close request counts as handled even if
    // the window stays open.
    return 1;
}

int32_t CUIHostCanvas::HandleSize(CPlatformData* data)
{
    if (!Visible() || m_level != CurrentLevel_())
        return kErrNone;
    return CCanvas::HandleSize(data);
}

bool CUIHostCanvas::ToFront()
{
    CCanvas::ToFront();
    px::SetActiveWin(DestWindow());
    return true;
}

bool CUIHostCanvas::Show(bool activate)
{
    if (m_level < CurrentLevel_())
        activate = false;
    // This must run while the window is still hidden, or the captured desktop would contain the
    // window itself. AddShadow_ uses the right and bottom pictures without testing them, so both
    // are required here.
    if (m_hasShadow && !Visible() && PaletteShadow(kShadowRight) && PaletteShadow(kShadowBottom))
        AddShadow_();
    if (CPlatform* platform = CPlatform::Appl())
        px::SetFocusWin(platform->AppWindow());
    const bool shown = CCanvas::Show(activate);
    if (shown && activate)
        px::SetActiveWin(DestWindow());
    return shown;
}

bool CUIHostCanvas::Hide()
{
    if (m_hasShadow && Visible()) {
        // Hidden before anything under it repaints; another program's pixels are not ours to paint.
        px::ShowWin(DestWindow(), false);
        CAppl* appl = CAppl::Appl();
        if (appl && appl->IsFrontProcess())
            RestoreScreenUnder();
        // Dropped only after the restore, which needs the copy's size; the next show then captures
        // the screen anew.
        DeleteSavedScreen();
    }
    if (CPlatform* platform = CPlatform::Appl())
        px::SetFocusWin(platform->AppWindow());
    if (px::ActiveWin() == DestWindow())
        px::SetActiveWin(-1);
    return CCanvas::Hide();
}

int32_t CUIHostCanvas::EnsureSetUp()
{
    if (m_isSetUp)
        return kErrNone;
    // Set before the elements are built, so that a call made during SetupElements returns at once
    // instead of building them twice. A failure clears it again.
    m_isSetUp = 1;
    CAppl* appl = CAppl::Appl();
    // Only a pointer this call made busy is set ready again; one that was busy already is left to
    // whoever set it.
    const bool setBusy = appl && !appl->PointerBusy();
    if (setBusy)
        appl->SetPointerBusy();
    if (appl)
        appl->PointerHeart(false);
    const int32_t result = SetupElements(m_resEnv);
    if (result != kErrNone)
        m_isSetUp = 0;
    if (setBusy)
        appl->SetPointerReady();
    if (appl)
        appl->PointerHeart(false);
    return result;
}

void CUIHostCanvas::EnterModality(uint8_t erase)
{
    if (m_cmdFunction) {
        // The level is raised before Show, which would refuse to activate a window below the
        // current level. Going from 0 to 1 gives this window level 1, and windows still at 0 stop
        // taking presses and keys.
        m_cmdFunction->SetModalityLevel(m_cmdFunction->ModalityLevel() + 1);
        m_level = m_cmdFunction->ModalityLevel();
    }
    static uint64_t entries = 0;
    m_entered = ++entries;
    px::SetWinLayer(DestWindow(), px::Layer::kDialog);
    Show(true);
    ToFront();
    if (erase)
        Erase(nullptr);
    UpdateNow();
    if (CAppl* appl = CAppl::Appl())
        appl->SetPointerReady();
    SetPointerByName(nullptr, 0);
}

int32_t CUIHostCanvas::LeaveModality()
{
    if (!m_cmdFunction)
        return kErrNone;
    // Expects an earlier EnterModality, since the level is simply counted down. m_level keeps its
    // value, so a window that entered at 1 no longer matches the current level 0 and takes no
    // keys. The message is posted, not broadcast, so handlers hear of the change from a dispatch
    // and not inside this call.
    m_cmdFunction->SetModalityLevel(m_cmdFunction->ModalityLevel() - 1);
    return m_cmdFunction->Post(CUIMessage(
        CUIMessage::kCommand, "ModalityChanged", "CUIHostCanvas", nullptr, CUIMessage::kBroadcast));
}

bool CUIHostCanvas::IsInputBlocked(const CCFEntryParms& parms)
{
    CHoElement* root = HoElement();
    if (parms.Value() != 0 || m_level != CurrentLevel_() || !root || !root->Wanted(CElement::kWantsHeartbeat))
        return true;
    // A hidden window or root lets the beat through only if the root asks for beats while
    // invisible.
    if (Visible() && root->Visible())
        return false;
    return !root->InvisibleBeats();
}

int32_t CUIHostCanvas::FindAndBindElement(const char* name, CElement*& element, const SElementProcs& procs)
{
    return FindAndBindChildElement(HoElement(), name, element, procs);
}

int32_t CUIHostCanvas::CentreAt()
{
    if (!m_isSetUp) {
        const int32_t result = EnsureSetUp();
        if (result != kErrNone)
            return result;
    }
    const CDocWindow* window = CurrentDocWindow();
    if (window == nullptr)
        return kErrParam;
    const CiRect view = window->ViewRectOnDesktop();
    return CentreAt(C2iVector(view.left + view.Width() / 2, view.top + view.Height() / 2));
}

int32_t CUIHostCanvas::CentreAt(const C2iVector& point)
{
    if (!m_isSetUp) {
        const int32_t result = EnsureSetUp();
        if (result != kErrNone)
            return result;
    }
    if (!m_mainElement)
        return kErrParam;
    // The centre is measured within the window, so subtracting it from the point gives the
    // window's origin. A main element with left 20 and width 300 has its centre at 170; for point
    // x 600 the window goes to 430.
    const CiRect local = m_mainElement->LocalLocation();
    const C2iVector centre(local.left + local.Width() / 2, local.top + local.Height() / 2);
    return MoveTo(C2iVector(point.x - centre.x, point.y - centre.y)) ? kErrNone : kErrCreation;
}

void CUIHostCanvas::SaveScreenUnder(int32_t extraWidth, int32_t extraHeight)
{
    if (m_savedScreen)
        return;
    const CiRect at = Destination();
    m_savedScreen = CArgbSurface::Create(at.Width() + extraWidth, at.Height() + extraHeight);
    if (m_savedScreen)
        px::ReadDesktop(at.left, at.top, *m_savedScreen);
}

void CUIHostCanvas::RestoreScreenUnder()
{
    if (!m_savedScreen)
        return;
    const CiRect at = Destination();
    // Only the copy's size is used, to include any extra width and height it was made with; its
    // pixels are not painted back.
    px::InvalidateDesktop(
        tagRECT {at.left, at.top, at.left + m_savedScreen->Width(), at.top + m_savedScreen->Height()});
}

void CUIHostCanvas::DeleteSavedScreen()
{
    delete m_savedScreen;
    m_savedScreen = nullptr;
}

CImElement* CUIHostCanvas::AddShadowStrip_(const CiRect& location, const char* name)
{
    CHoElement* root = HoElement();
    // A blitter: the window's root composes only into its blitters' buffers.
    CImElement* strip = nullptr;
    // Until AddDescendent succeeds the strip belongs to this method, which deletes it on each
    // failure, a missing root included.
    if (PoolCreate(strip, CElemCreate(location, 1, 1, 1, name)) != kErrNone || !strip->IsValid() || !root
        || root->AddDescendent(strip, kShadowPriority, 0, nullptr, CExSysCreation()) != kErrNone) {
        delete strip;
        return nullptr;
    }
    static_cast<void>(strip->SetImLayer(0, 0));
    CImage* image = nullptr;
    // Once the strip has accepted the image, auto-destroy is set and the image is no longer
    // deleted here. On any failure it is deleted, and the strip is returned without one.
    if (PoolCreate(image,
            CImCreation(CAppl::Appl()->SpoolEnv(), uint32_t(location.Width()), uint32_t(location.Height())),
            CImParms())
            == kErrNone
        && image->IsValid() && strip->SetImage(image, 0, 1, 1, 1, 0) == kErrNone)
        static_cast<void>(strip->SetImAutoDestroy(1));
    else
        delete image;
    return strip;
}

void CUIHostCanvas::AddShadow_()
{
    CImage* left = PaletteShadow(kShadowLeft);
    CImage* top = PaletteShadow(kShadowTop);
    CImage* corner = PaletteShadow(kShadowCorner);
    CImage* right = PaletteShadow(kShadowRight);
    CImage* bottom = PaletteShadow(kShadowBottom);
    // With w and h both 8, a 200 by 100 window grows to 208 by 108. CiRect takes top, left,
    // bottom, right: the right strip is (0, 200, 100, 208) and the bottom strip (100, 0, 108,
    // 208), so the corner belongs to the bottom one.
    const int32_t w = right->TotalArea().Width();
    const int32_t h = bottom->TotalArea().Height();
    // The tree may have been built again since the strips were made (a set-up from resources).
    CHoElement* root = HoElement();
    m_rightShadow = dynamic_cast<CImElement*>(FindChildElement(root, kRightStrip));
    m_bottomShadow = dynamic_cast<CImElement*>(FindChildElement(root, kBottomStrip));
    // 1. Room for the strips, once; the strips wherever they are missing.
    if (!m_shadowAdded) {
        const CiRect at = Destination();
        if (Resize(C2iVector(at.Width() + w, at.Height() + h), false))
            m_shadowAdded = 1;
    }
    if (m_shadowAdded) {
        const int32_t width = Destination().Width();
        const int32_t height = Destination().Height();
        if (!m_rightShadow)
            m_rightShadow = AddShadowStrip_(CiRect(0, width - w, height - h, width), kRightStrip);
        if (!m_bottomShadow)
            m_bottomShadow = AddShadowStrip_(CiRect(height - h, 0, height, width), kBottomStrip);
    }
    // Read again after the resize, so that right and bottom are the enlarged edges and the strips
    // start w and h before them.
    const CiRect at = Destination();
    // 2. The right strip: the desktop under it darkened, the top picture at its head.
    if (CImage* image = m_rightShadow ? m_rightShadow->Image() : nullptr) {
        const CiRect strip = image->TotalArea();
        // The desktop is captured afresh at each call, so the darkening of an earlier show does
        // not build up.
        static_cast<void>(CaptureScreenToImage(image, C2iVector(at.right - w, at.top)));
        const int32_t topHeight = top ? top->TotalArea().Height() : 0;
        BlendPaletteShadow(image, right, 0, topHeight, strip.Width(), strip.Height() - topHeight);
        if (top)
            BlendPaletteShadow(image, top, 0, 0, top->TotalArea().Width(), topHeight);
    }
    // 3. The bottom strip: left picture, stretched bottom picture, the corner under the right edge.
    if (CImage* image = m_bottomShadow ? m_bottomShadow->Image() : nullptr) {
        const CiRect strip = image->TotalArea();
        static_cast<void>(CaptureScreenToImage(image, C2iVector(at.left, at.bottom - h)));
        const int32_t leftWidth = left ? left->TotalArea().Width() : 0;
        // In a strip 208 wide with a left picture of 10 and w 8, the bottom picture is given 190
        // from x 10, and the corner starts at 200.
        BlendPaletteShadow(image, bottom, leftWidth, 0, strip.Width() - leftWidth - w, h);
        if (left)
            BlendPaletteShadow(image, left, 0, 0, leftWidth, left->TotalArea().Height());
        if (corner)
            BlendPaletteShadow(image, corner, strip.Width() - w, 0, corner->TotalArea().Width(),
                corner->TotalArea().Height());
    }
    // 4. The screen under the enlarged window.
    SaveScreenUnder(0, 0);
    // 5. The strips are drawn with the window.
    if (m_rightShadow)
        static_cast<void>(m_rightShadow->ResetBlitImage());
    if (m_bottomShadow)
        static_cast<void>(m_bottomShadow->ResetBlitImage());
    if (root)
        static_cast<void>(root->Invalidated(0));
}
