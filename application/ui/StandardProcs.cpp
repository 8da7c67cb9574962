/*
 * Turns presses, drags and keys on an element into interface messages sent through that element's
 * own notification. Mouse presses on push buttons go through PushButton and key presses through
 * PressByKey; both record the normal look in a CPressLook, show the pressed one and put the normal
 * one back before the command goes out. Drags run in Scrub. PushButton and Scrub keep control in
 * their own loop until the button is released. The pill's render procedure reads the radius and
 * user data that SetupPillButton stored in the element.
 */
#include "application/ui/StandardProcs.h"

#include "application/ui/ElementHelpers.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/CoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/elements/RoundRectPainter.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/imaging/IxImage.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/PlatformData.h"

#include <cmath>

namespace {

// Compared with the answer to the drag's opening message; other answers let the drag go on.
constexpr int32_t kRefused = 24;
// The shortest time a button looks pressed, so that a quick click or a key press can still be
// seen.
constexpr uint32_t kPressTicks = 2;
constexpr uint32_t kReturnKey = 13;
constexpr uint32_t kEscapeKey = 27;
constexpr uint32_t kDecimalKey = 110;

// The element is both the message's subject and the one notified; the handler's result comes back
// unchanged.
int32_t Send(CElement* self, int32_t kind, const C2iVector& p1, const C2iVector& p2, int32_t flags)
{
    return self->Notification(CUIMessage(kind, self, p1, p2, flags), self);
}

C2iVector PointerLoc()
{
    CAppl* appl = CAppl::Appl();
    return appl ? appl->PointerLoc() : C2iVector();
}

// Takes a point in the element's own coordinates, so just the width and height of its location
// count. The edges are outside: at a width of 20, x from 1 to 19 is inside, 0 and 20 are not.
bool StrictlyInside(const CElement* self, const C2iVector& local)
{
    const CiRect r = self->Location();
    return 0 < local.x && local.x < r.Width() && 0 < local.y && local.y < r.Height();
}

// The normal and pressed looks of one push button, remembered at the press.
class CPressLook {
public:
    enum EKind { kOpacity, kImage, kPill };
    // Reads the look as it is now, so it must be built before the first Show(true). For an element
    // that is neither an image nor a coloured element the defaults stay and Show does nothing.
    CPressLook(CElement* self, EKind kind)
        : m_self(self)
        , m_kind(kind)
    {
        if (auto* im = dynamic_cast<CImElement*>(self)) {
            m_opacity = im->ImOpacity();
            m_index = im->IxImage() ? im->IxImage()->Index() : 0;
        } else if (auto* co = dynamic_cast<CCoElement*>(self)) {
            m_opacity = co->Opacity();
            m_fill = co->FillColor();
            m_glow = co->GlowColor();
        }
    }
    // Sets the look from the remembered values, not from the current ones, so repeated calls don't
    // drift. An image button shows the image after its normal one: index 4 becomes 5 while pressed
    // and 4 again after. A kind that doesn't fit the element's class changes nothing.
    void Show(bool pressed)
    {
        if (auto* im = dynamic_cast<CImElement*>(m_self)) {
            if (m_kind == kImage && im->IxImage())
                static_cast<void>(SetElementImageIndex(im, pressed ? m_index + 1 : m_index, 1));
            else if (m_kind == kOpacity)
                static_cast<void>(im->SetImOpacity(pressed ? 1.0f : m_opacity, 1));
        } else if (auto* co = dynamic_cast<CCoElement*>(m_self)) {
            // Both colours change first and one invalidation follows for the pair.
            if (m_kind == kPill) {
                static_cast<void>(co->SetFillColor(pressed ? CImVector(0u) : m_fill, 0));
                static_cast<void>(co->SetGlowColor(pressed ? CImVector(0u) : m_glow, 0));
                static_cast<void>(co->Invalidated_(0));
            } else if (m_kind == kOpacity) {
                static_cast<void>(co->SetOpacity(pressed ? 1.0f : m_opacity, 1));
            }
        }
    }

private:
    CElement* m_self;
    EKind m_kind;
    float m_opacity = 1.0f;
    uint32_t m_index = 0;
    CImVector m_fill {0u};
    CImVector m_glow {0u};
};

void HoldPressedLook()
{
    CTimer timer;
    timer.DelayTicks(kPressTicks);
}

// Follows the mouse until release and sends the command if it ends inside. The hit element is set
// even when the release is outside and nothing is sent.
int32_t PushButton(CElement* self, CElement*& hit, CPressLook::EKind kind)
{
    CPressLook look(self, kind);
    look.Show(true);
    HoldPressedLook();
    // Matches the pressed look already on show, so the first reading redraws just when the pointer
    // has left the button.
    bool inside = true;
    C2iVector at = PointerLoc();
    CAppl* appl = CAppl::Appl();
    while (appl && appl->TrackMouseDown(at)) {
        // The look changes when the pointer crosses the edge, not at each reading.
        const bool now = StrictlyInside(self, self->PelixDesktopToLocal(at));
        if (now != inside)
            look.Show(now);
        inside = now;
    }
    // Tested again because the loop may not have run at all: after a click shorter than the hold,
    // the point is the one read before the loop.
    inside = StrictlyInside(self, self->PelixDesktopToLocal(at));
    hit = self;
    // The normal look returns before the command is sent, so the handler starts with the button at
    // rest.
    look.Show(false);
    if (!inside)
        return kErrNone;
    return Send(self, CUIMessage::kCommand, C2iVector(), C2iVector(), CUIMessage::kBroadcast);
}

uint32_t KeyOf(const CPlatformData& data)
{
    return uint32_t(data.Message0());
}

// Key 27 cancels by itself; key 110 needs the command key, so a plain decimal point from the
// keypad is not a cancel.
bool IsCancelKey(const CPlatformData& data)
{
    const uint32_t key = KeyOf(data);
    return key == kEscapeKey || (key == kDecimalKey && data.CommandWasDown());
}

// Has no release to follow, so the command is sent on each call. The caller tests the key first.
int32_t PressByKey(CElement* self, CElement*& hit, CPressLook::EKind kind)
{
    CPressLook look(self, kind);
    look.Show(true);
    HoldPressedLook();
    look.Show(false);
    hit = self;
    return Send(self, CUIMessage::kCommand, C2iVector(), C2iVector(), CUIMessage::kBroadcast);
}

// Bits, so that both axes together are 3.
enum EAxes { kAxisX = 1, kAxisY = 2 };

// Reports movement while the pointer stays pinned at its starting place. Since it is put back
// after each reading, a step holds the movement since the previous one: from x 100, readings of
// 103 and then 105 send 3 and 5, and the receiver adds them up to 8.
int32_t Scrub(CElement* self, CElement*& hit, const C2iVector& point, int32_t axes)
{
    hit = self;
    const C2iVector start = PointerLoc();
    // Asked before the pointer is hidden, so a refusal has nothing to undo.
    if (Send(self, CUIMessage::kDragBegin, start, point, 0) == kRefused)
        return kErrNone;
    CAppl* appl = CAppl::Appl();
    // Remembered so that a pointer someone else had hidden is not shown at the end.
    const bool wasHidden = appl && appl->PointerHidden();
    if (appl && !wasHidden)
        appl->HidePointer();
    if (appl)
        appl->PointerHeart(false);
    C2iVector at = start;
    while (appl && appl->TrackMouseDown(at)) {
        // An axis that isn't scrubbed counts as 0. A step is sent even then, so the receiver gets
        // one call per reading.
        const C2iVector move((axes & kAxisX) ? at.x - start.x : 0, (axes & kAxisY) ? at.y - start.y : 0);
        if (move.x == 0 && move.y == 0)
            static_cast<void>(Send(self, CUIMessage::kDragStep, C2iVector(), C2iVector(), 0));
        else
            static_cast<void>(Send(self, CUIMessage::kDragStep, C2iVector(), move, 0));
        MovePointerTo(start.x, start.y);
    }
    static_cast<void>(Send(self, CUIMessage::kDragEnd, start, point, 0));
    // Worked out after the end message from the element's place at that time, so the pointer
    // returns to the same spot on the element even if the drag moved it.
    const C2iVector pressed = self->LocalToPelixDesktop(point);
    MovePointerTo(pressed.x, pressed.y);
    if (appl && !wasHidden)
        appl->ShowPointer();
    if (appl)
        appl->PointerHeart(false);
    return kErrNone;
}

} // namespace

// Reports at the press itself, without waiting for the release.
int32_t ClickProc(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData&)
{
    hit = self;
    return Send(self, CUIMessage::kCommand, PointerLoc(), point, 0);
}

int32_t BroadcastClickProc(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData&)
{
    hit = self;
    return Send(self, CUIMessage::kCommand, PointerLoc(), point, CUIMessage::kBroadcast);
}

int32_t ScrubXProc(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData&)
{
    return Scrub(self, hit, point, kAxisX);
}

int32_t ScrubYProc(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData&)
{
    return Scrub(self, hit, point, kAxisY);
}

int32_t ScrubXYProc(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData&)
{
    return Scrub(self, hit, point, kAxisX | kAxisY);
}

int32_t OpacityButtonProc(CElement* self, CElement*& hit, const C2iVector&, CPlatformData&)
{
    return PushButton(self, hit, CPressLook::kOpacity);
}

int32_t ImageButtonProc(CElement* self, CElement*& hit, const C2iVector&, CPlatformData&)
{
    return PushButton(self, hit, CPressLook::kImage);
}

int32_t PillButtonProc(CElement* self, CElement*& hit, const C2iVector&, CPlatformData&)
{
    return PushButton(self, hit, CPressLook::kPill);
}

int32_t OpacityButtonReturnKeyProc(CElement* self, CElement*& hit, CPlatformData& data)
{
    return KeyOf(data) == kReturnKey ? PressByKey(self, hit, CPressLook::kOpacity) : kErrNone;
}

int32_t OpacityButtonCancelKeyProc(CElement* self, CElement*& hit, CPlatformData& data)
{
    return IsCancelKey(data) ? PressByKey(self, hit, CPressLook::kOpacity) : kErrNone;
}

int32_t ImageButtonReturnKeyProc(CElement* self, CElement*& hit, CPlatformData& data)
{
    return KeyOf(data) == kReturnKey ? PressByKey(self, hit, CPressLook::kImage) : kErrNone;
}

int32_t ImageButtonCancelKeyProc(CElement* self, CElement*& hit, CPlatformData& data)
{
    return IsCancelKey(data) ? PressByKey(self, hit, CPressLook::kImage) : kErrNone;
}

// Tests no key and no pointer position; the caller has already decided that the button is pressed.
int32_t PressImageButton(CElement* self, CElement*& hit)
{
    return PressByKey(self, hit, CPressLook::kImage);
}

// Called for a layer at a time: the shadow is painted on the shadow layer, the body on the fill
// layer, and other layers are left alone with result 0.
int32_t PillButtonRenderProc(CElement* self, uint32_t layer, CImage* image)
{
    auto* pill = dynamic_cast<CCoElement*>(self);
    if (pill == nullptr || image == nullptr)
        return kErrParam;
    const float radius = self->Scaling().x;
    const CiRect local = self->LocalLocation();
    const uint32_t s = pill->ShadowData().BlurRadius();
    if (layer == pill->ShadowLayer() && s != 0) {
        // Only what the pill leaves uncovered is shaded.
        CiRect pieces[4];
        const int32_t n
            = CiRect::Difference(self->LocalPhLocation(), CRoundRectPainter::Interior(local, radius), pieces);
        // Stops at the first piece that fails. A blur radius of 3 is handed on as 6.
        for (int32_t i = 0; i < n; ++i)
            if (const int32_t r = CRoundRectPainter::PaintShadow(image, pieces[i], local, C2iVector(0, 0),
                    int32_t(2 * s), radius, pill->ShadowData().Opacity());
                r != kErrNone)
                return r;
    }
    if (layer != pill->FillLayer())
        return kErrNone;
    // Keeps the colour's low 24 bits and puts the coverage in the top byte: 0.5 gives 127.5,
    // rounded to 128, so 0x80. Values outside 0 to 1 are clamped first, as they would not fit the
    // byte.
    const auto withCoverage = [](const CImVector& colour, float value) {
        const float v = std::clamp(value, 0.0f, 1.0f);
        return CImVector((colour.Get() & 0xFFFFFFu) | (uint32_t(std::lround(v * 255.0f)) << 24));
    };
    CRoundRectPainter::SBody body;
    body.radius = radius;
    // A negative user datum counts as 0; converted as it is, it would become a huge unsigned
    // width.
    body.border = uint32_t(std::max<intptr_t>(self->UserData1(), 0));
    body.insideTop = uint32_t(std::max<intptr_t>(self->UserData0(), 0));
    // The rim takes its coverage from the glow's opacity, the inside from the element's own.
    body.edge = withCoverage(pill->GlowColor(), pill->GlowData().Opacity());
    body.fill = withCoverage(pill->FillColor(), pill->Opacity());
    body.blendAll = true;
    return CRoundRectPainter::PaintBody(image, local, body);
}

// A null colour leaves the present one. The radius goes into the horizontal scaling, and the
// vertical one is written back unchanged.
void SetupPillButton(CCoElement* pill, const CImVector* glow, const CImVector* fill, float radius,
    int32_t insideTop, int32_t rim)
{
    if (pill == nullptr)
        return;
    if (glow)
        static_cast<void>(pill->SetGlowColor(*glow, 0));
    if (fill)
        static_cast<void>(pill->SetFillColor(*fill, 0));
    static_cast<void>(pill->SetScaling(C2Vector(radius, pill->Scaling().y), 0));
    pill->SetUserData(CExObject::kUser0, insideTop);
    pill->SetUserData(CExObject::kUser1, rim);
}
