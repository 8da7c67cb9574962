// The deep texture editor's set-up: the tree "dte" bound element by element, and the procedures of
// its presses, keys and hovers.
#include "application/materiallab/DTE2.h"

#include "application/ui/ColorPicker.h"
#include "application/ui/DesktopCover.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/Menu.h"
#include "application/ui/StandardProcs.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/imaging/IxImage.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/PlatformData.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

// Ticks for which a pressed look stays on screen at the least, so that a very short click, or a
// key press with no release to wait for, can still be seen.
constexpr uint32_t kPressTicks = 2;
constexpr uint32_t kReturnKey = 13;
constexpr uint32_t kEscapeKey = 27;

// The cast is made only when the identity code matches, so null and elements of other kinds both
// give null. SetupElements relies on that to turn a wrong kind of element into kErrNotFound.
CTxElement* AsText(CElement* element)
{
    return element != nullptr && element->Identity() == CTxElement::kTxelCode
        ? static_cast<CTxElement*>(element)
        : nullptr;
}

// An image or text element's own opacity (1 for other kinds).
float OpacityOf(CElement* element)
{
    auto* image = dynamic_cast<CImElement*>(element);
    return image != nullptr ? image->ImOpacity() : 1.0f;
}

// Elements that are not images are passed over silently, which lets the press procedures call this
// for whatever element they are bound to.
void SetOpacity(CElement* element, float opacity, uint8_t update)
{
    if (auto* image = dynamic_cast<CImElement*>(element))
        static_cast<void>(image->SetImOpacity(opacity, update));
}

// Index 0 also stands for "no indexed image", so a caller can't tell the two apart. It needn't,
// since ShowImage ignores such elements as well.
uint32_t ImageIndexOf(CElement* element)
{
    CImElement* image = CImElement::Cast(element);
    return image != nullptr && image->IxImage() != nullptr ? image->IxImage()->Index() : 0;
}

// The range check lets callers ask for index + 1 blindly. With two entries, index 0 goes to 1 for
// the pressed look; with one entry, index 1 is refused and the picture stays as it is.
void ShowImage(CElement* element, uint32_t index)
{
    CImElement* image = CImElement::Cast(element);
    if (image != nullptr && image->IxImage() != nullptr && index < image->IxImage()->Entries())
        static_cast<void>(SetElementImageIndex(image, index, 1));
}

// Takes a point in the element's own coordinates, so only the width and height of Location count.
// The edges are outside: in an element 20 wide, x from 1 to 19 is inside, 0 and 20 are not.
bool StrictlyInside(const CElement* self, const C2iVector& local)
{
    const CiRect r = self->Location();
    return 0 < local.x && local.x < r.Width() && 0 < local.y && local.y < r.Height();
}

// Blocks the calling thread for the whole delay, so anything that should be visible meanwhile has
// to be drawn with UpdateNow first.
void Wait(uint32_t ticks)
{
    CTimer timer;
    timer.DelayTicks(ticks);
}

// The position at the moment of the call, in desktop coordinates. It can differ from
// data.PointerLoc(), which PanelDrag and Activate take from the event itself.
C2iVector PointerNow()
{
    CAppl* appl = CAppl::Appl();
    return appl != nullptr ? appl->PointerLoc() : C2iVector();
}

// The element is both the sender and the receiver of the message. The two points are the press and
// the release; a key press passes the same point twice.
int32_t Notify(CElement* self, const C2iVector& first, const C2iVector& second)
{
    return self->Notification(CUIMessage(CUIMessage::kCommand, self, first, second, 0), self);
}

// What a binding's press, hover and key are.
enum class EPress {
    kNone,
    kButton,
    kToggle,
    kDefault,
    kPanelDrag,
    kActivate,
    kPreview,
    kSwatch,
    kOpacityButton,
    kFilterValue,
    kFilterCurve,
    kScrubber,
    kArrow,
    kNoiseEditorDrag,
    kNoiseValue,
    kNoiseEditorArrow,
};
// The kinds differ in the hit test and in the highlight. kPlain tests the picture's opacity and
// draws no highlight; kFull and kHalf test the rectangle and draw the element once at opacity 1,
// or at 0.5 if it was at 0.
enum class EHover { kPlain, kFull, kHalf };
// kReturn and kEscape lead to this file's own key procedures, the toolkit kinds to those that
// belong to OpacityButtonProc, so a key kind has to suit the press kind beside it.
enum class EKey { kNone, kReturn, kEscape, kToolkitReturn, kToolkitCancel };
// Where a bound element is found: under the background, under one of the floating panels, or among
// the root's children.
enum EParent : int32_t {
    // Values 0 to 3 are used directly as indices into m_panels and must keep the order of
    // kPanelNames in SetupElements. The background and the root take -1 and 4, outside that range,
    // and are tested for before the indexing.
    kOnBackground = -1,
    kOnFilter = 0,
    kOnNoise = 1,
    kOnPhase = 2,
    kOnNoiseEditor = 3,
    kOnRoot = 4
};

// The name is an owned string because many names are put together while the table is built, and a
// bare pointer to them would dangle by the time SetupElements reads it.
struct SBinding {
    std::string name;
    EParent parent;
    EPress press;
    EHover hover;
    EKey key;
};

// Builds one name of a numbered family: "c", 2, " random" gives "c2 random".
std::string Numbered(const char* before, int32_t k, const char* after)
{
    return std::string(before) + std::to_string(k) + after;
}

// The editor's binding table.
std::vector<SBinding> Bindings()
{
    std::vector<SBinding> table;
    // A binding that names no hover still gets kPlain, so each bound element takes part in the
    // hover walk, even one whose press is kNone.
    const auto add = [&](const std::string& name, EParent parent, EPress press, EHover hover = EHover::kPlain,
                         EKey key = EKey::kNone) {
        table.push_back({name, parent, press, hover, key});
    };
    // The panels are bound as children of the root here; the controls on them are looked up under
    // the panel itself further down.
    for (const char* panel :
        {"filter background", "noise background", "phase background", "nedit background"})
        add(panel, kOnRoot, EPress::kPanelDrag);
    add("dte background", kOnRoot, EPress::kNone);
    add("ok", kOnBackground, EPress::kButton, EHover::kFull, EKey::kReturn);
    add("cancel", kOnBackground, EPress::kButton, EHover::kFull, EKey::kEscape);
    for (const char* rock : {"noise rock", "filter rock", "phase rock"})
        add(rock, kOnBackground, EPress::kButton, EHover::kFull);
    add("add texture", kOnBackground, EPress::kToggle);
    add("status text", kOnBackground, EPress::kNone);
    add("blend mode 0", kOnBackground, EPress::kDefault);
    add("blend mode 1", kOnBackground, EPress::kDefault);
    add("drag preview", kOnBackground, EPress::kNone);
    add("c1 activate area", kOnBackground, EPress::kActivate);
    add("c2 activate area", kOnBackground, EPress::kActivate);
    // Number 0 is the combined texture and 1 to 3 are the components. SetupElements maps its slots
    // to the same numbers.
    for (int32_t k = 0; k <= 3; ++k) {
        add(Numbered("c", k, " random"), kOnBackground, EPress::kToggle);
        add(Numbered("c", k, " color mode"), kOnBackground, EPress::kDefault, EHover::kFull);
        for (const char* what : {" filter", " phase", " noise", " name"})
            add(Numbered("c", k, what), kOnBackground, EPress::kDefault);
        add(Numbered("c", k, " preview"), kOnBackground, EPress::kPreview);
        // The swatches have a digit joined on, as in "c2 color1". The name without a digit, "c2
        // color", is the output toggle added below and a different element.
        for (int32_t j = 0; j < 3; ++j)
            add(Numbered("c", k, " color") + std::to_string(j), kOnBackground, EPress::kSwatch);
        // The output toggles, the reset and the highlight exist for components only, so number 0
        // stops here.
        if (k == 0)
            continue;
        for (const char* what : {" color", " alpha", " bump", " reset"})
            add(Numbered("c", k, what), kOnBackground, EPress::kToggle);
        add(Numbered("comp", k, " hilite"), kOnBackground, EPress::kDefault);
    }
    for (const char* shape : {"sphere preview", "cube preview", "flat preview"})
        add(shape, kOnBackground, EPress::kDefault, EHover::kFull);
    static const char* const kPanelKinds[3] = {"filter", "noise", "phase"};
    // p serves both as the index of the kind and as the panel's EParent value, so kPanelKinds has
    // to follow the order filter, noise, phase. For p = 1 and i = 3 the name is "noise comp3",
    // looked up on the noise panel.
    for (int32_t p = 0; p < 3; ++p)
        for (int32_t i = 1; i <= 4; ++i)
            add(Numbered((std::string(kPanelKinds[p]) + " comp").c_str(), i, ""), EParent(p),
                EPress::kDefault);
    add("filter list", kOnFilter, EPress::kDefault);
    add("filter reset", kOnFilter, EPress::kDefault);
    add("filter preview", kOnFilter, EPress::kFilterCurve);
    for (const char* value : {"filter A value", "filter B value", "filter C value"})
        add(value, kOnFilter, EPress::kFilterValue);
    // Starts at 1 because only the noise and phase panels have an edit button, a value, a scrubber
    // and arrows; the filter panel's controls were added above.
    for (int32_t p = 1; p < 3; ++p) {
        const std::string kind = kPanelKinds[p];
        add(kind + " edit", EParent(p), EPress::kButton, EHover::kFull);
        add(kind + " value", EParent(p), EPress::kDefault);
        add(kind + " scrubber", EParent(p), EPress::kScrubber);
        add(kind + " scrubber pin", EParent(p), EPress::kNone);
        add(kind + " left arrow", EParent(p), EPress::kArrow, EHover::kHalf);
        add(kind + " right arrow", EParent(p), EPress::kArrow, EHover::kHalf);
    }
    for (const char* code :
        {"1D noise", "2D noise", "3D noise", "nedit noise type", "nedit noise mode", "nedit octaves"})
        add(code, kOnNoiseEditor, EPress::kDefault);
    add("nedit ok", kOnNoiseEditor, EPress::kOpacityButton, EHover::kHalf, EKey::kToolkitReturn);
    add("nedit cancel", kOnNoiseEditor, EPress::kOpacityButton, EHover::kHalf, EKey::kToolkitCancel);
    add("nedit reset", kOnNoiseEditor, EPress::kOpacityButton, EHover::kHalf);
    add("nedit direction", kOnNoiseEditor, EPress::kNoiseEditorDrag);
    add("nedit freq", kOnNoiseEditor, EPress::kNoiseEditorDrag);
    add("nedit preview", kOnNoiseEditor, EPress::kNone);
    // Each axis or pair of axes makes one row of left arrow, right arrow and value, for example
    // "nedit XY left".
    for (const char* axis : {"X", "Y", "Z", "XY", "YZ"}) {
        const std::string row = std::string("nedit ") + axis;
        add(row + " left", kOnNoiseEditor, EPress::kNoiseEditorArrow, EHover::kHalf);
        add(row + " right", kOnNoiseEditor, EPress::kNoiseEditorArrow, EHover::kHalf);
        add(row + " value", kOnNoiseEditor, EPress::kNoiseValue);
    }
    return table;
}

} // namespace

// The element procedures: each finds the editor through its instance.
struct SDTE2Procs {
    // A button: its pressed image at full opacity while the pointer stays on it; released inside, a
    // kind-1 message with the press and release points. Nothing at opacity 1.
    static int32_t Button(CElement* self, CElement*& hit, const C2iVector&, CPlatformData&)
    {
        hit = self;
        CAppl* appl = CAppl::Appl();
        const float opacity = OpacityOf(self);
        // Full opacity is the pressed look, so an element already at 1 has no other look to change
        // to and ignores the press. hit is set before this test, so the press still counts as
        // taken.
        if (opacity == 1.0f || appl == nullptr)
            return kErrNone;
        // Index and opacity are read before the first look(true). Read any later, they would be
        // those of the pressed state, and the button could not return to its own look.
        const uint32_t index = ImageIndexOf(self);
        const C2iVector press = PointerNow();
        const auto look = [&](bool pressed) {
            ShowImage(self, pressed ? index + 1 : index);
            SetOpacity(self, pressed ? 1.0f : opacity, 1);
            if (CDTE2* editor = CDTE2::Instance())
                editor->UpdateNow();
        };
        // The pressed look is drawn and held before tracking starts, so a click released at once
        // still flashes.
        look(true);
        Wait(kPressTicks);
        bool inside = true;
        C2iVector at = press;
        // Redraws only when the pointer crosses the edge, not at each move. Leaving the button
        // with the mouse down shows its own look again, and coming back presses it once more.
        while (appl->TrackMouseDown(at)) {
            const bool now = StrictlyInside(self, self->PelixDesktopToLocal(at));
            if (now != inside)
                look(now);
            inside = now;
        }
        // Judged again from the last tracked point, because the loop can end with a position its
        // body has not looked at.
        inside = StrictlyInside(self, self->PelixDesktopToLocal(at));
        // The button's own look is back before the message goes out, so whatever handles the
        // message does not run with the button still shown pressed.
        look(false);
        return inside ? Notify(self, press, at) : kErrNone;
    }

    // A toggle: lit (opacity 1) when it was not, unlit when it was; at the release a kind-1 message.
    static int32_t Toggle(CElement* self, CElement*& hit, const C2iVector&, CPlatformData&)
    {
        hit = self;
        // Any opacity other than exactly 1 counts as unlit: 0 and 0.5 both go to 1, and only 1
        // goes to 0.
        SetOpacity(self, OpacityOf(self) != 1.0f ? 1.0f : 0.0f, 1);
        if (CDTE2* editor = CDTE2::Instance())
            editor->UpdateNow();
        const C2iVector press = PointerNow();
        C2iVector at = press;
        // Unlike Button, the state has changed already at the press and the message goes out
        // wherever the pointer is released, so dragging off the element does not cancel the
        // toggle.
        if (CAppl* appl = CAppl::Appl())
            while (appl->TrackMouseDown(at)) { }
        return Notify(self, press, at);
    }

    // A floating panel follows the pointer from a press where its picture is opaque, kept inside
    // the window, which covers the desktop.
    static int32_t PanelDrag(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data)
    {
        CImElement* panel = CImElement::Cast(self);
        CAppl* appl = CAppl::Appl();
        // A press on a transparent part of the picture returns before hit is set, so the panel
        // does not claim it.
        if (panel == nullptr || appl == nullptr || !panel->TestOpacity(point, panel->ImOpacityTest()))
            return kErrNone;
        hit = self;
        const CElement* parent = self->Parent();
        const CiRect bounds = parent != nullptr ? parent->LocalLocation() : self->Location();
        // Each step is worked out from this starting place and not from the last position, so
        // clamping at an edge leaves no drift: the panel meets the pointer again at the same spot
        // once it comes back.
        const CiRect start = self->Location();
        // Measured from where the button went down, however late the press is handled.
        const C2iVector from = data.PointerLoc();
        C2iVector at = from;
        while (appl->TrackMouseDown(at)) {
            int32_t left = start.left + at.x - from.x;
            int32_t top = start.top + at.y - from.y;
            // With bounds from 0 to 800 and a panel 200 wide, left stays between 0 and 600. The
            // lower limit is applied last, so a panel wider than the bounds is held at their left
            // edge; the same goes for the top.
            left = std::max(bounds.left, std::min(left, bounds.right - start.Width()));
            top = std::max(bounds.top, std::min(top, bounds.bottom - start.Height()));
            // Moves and redraws only when the clamped place differs from the present one, so a
            // pointer that rests or pushes against an edge costs no drawing.
            if (left != self->Location().left || top != self->Location().top) {
                static_cast<void>(self->SetLocation(C2iVector(left, top), 1));
                if (CDTE2* editor = CDTE2::Instance()) {
                    editor->FloatingPanelMoved(self);
                    editor->UpdateNow();
                }
            }
        }
        return kErrNone;
    }

    // "c1 activate area" switches component 2 on at count 1, "c2 activate area" component 3 at a
    // count of 2 or less; the press then lands on the control under the pointer too.
    static int32_t Activate(CElement* self, CElement*& hit, const C2iVector&, CPlatformData& data)
    {
        hit = self;
        CDTE2* editor = CDTE2::Instance();
        if (editor == nullptr || editor->HoElement() == nullptr)
            return kErrNone;
        // User data 0 of the area says which one it is: 1 for "c1 activate area", 2 for "c2
        // activate area". The second can take the count from 1 straight to 3.
        const int32_t slot = int32_t(self->UserData(CExObject::kUser0));
        const int32_t count = editor->ComponentCount();
        if (slot == 1 && count == 1)
            editor->SetComponentCount(2);
        else if (slot == 2 && count <= 2)
            editor->SetComponentCount(3);
        else
            return kErrNone;
        CHoElement* root = editor->HoElement();
        CElement* under = nullptr;
        // Sends the same press through the whole tree again, with the event's desktop point turned
        // first into the editor's and then into the root's coordinates. Once the count has gone
        // up, neither condition above holds, so an area that is met again simply returns.
        const int32_t r
            = root->Button(under, root->ParentToLocal(editor->PelixDesktopToLocal(data.PointerLoc())), data);
        if (under != nullptr)
            hit = under;
        return r;
    }

    // A preview: Control plays the texture's animation, Option (or the combined preview) shows it
    // over the window, otherwise the component is dragged.
    static int32_t Preview(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data)
    {
        hit = self;
        CDTE2* editor = CDTE2::Instance();
        if (editor == nullptr)
            return kErrNone;
        // The preview is identified by comparing pointers with the editor's own slots. A match
        // also makes the static_cast to CImElement below valid, since Preview(i) returns one.
        int32_t which = -1;
        for (int32_t i = 0; i <= CDTE2::kTextureTarget; ++i)
            if (editor->Preview(i) == self)
                which = i;
        if (which < 0)
            return kErrNone;
        // Control is tested before Option, so with both held the animation plays. The combined
        // preview can be animated too, but is never dragged: without Control it always opens the
        // full view.
        if (data.ControlWasDown())
            return editor->PlayAnimationPreview(which);
        if (which == CDTE2::kTextureTarget || data.OptionWasDown())
            return editor->ShowFullPreview(which);
        return editor->DragComponent(static_cast<CImElement*>(self), which, point);
    }

    // "ok" by Return and "cancel" by Escape: the pressed image at full opacity for two ticks, then
    // the element's own look and its kind-1 message.
    static int32_t PressByKey(CElement* self, CElement*& hit)
    {
        hit = self;
        // As in Button, the element's own look is read before it is changed. There is no test for
        // opacity 1 here, so the key works whatever the element's look is.
        const float opacity = OpacityOf(self);
        const uint32_t index = ImageIndexOf(self);
        CDTE2* editor = CDTE2::Instance();
        ShowImage(self, index + 1);
        SetOpacity(self, 1.0f, 1);
        if (editor != nullptr)
            editor->UpdateNow();
        Wait(kPressTicks);
        ShowImage(self, index);
        SetOpacity(self, opacity, 1);
        const C2iVector at = PointerNow();
        return Notify(self, at, at);
    }
    static int32_t ReturnKey(CElement* self, CElement*& hit, CPlatformData& data)
    {
        // For any other key hit stays untouched, which leaves the key free for another element.
        return data.Message0() == kReturnKey ? PressByKey(self, hit) : kErrNone;
    }
    static int32_t EscapeKey(CElement* self, CElement*& hit, CPlatformData& data)
    {
        return data.Message0() == kEscapeKey ? PressByKey(self, hit) : kErrNone;
    }

    // The first element of a walk under the pointer takes it: the pointer shape of its user data 2,
    // the one before it redrawn, and for the highlighting kinds one drawing of the element at full
    // (or, from opacity 0, half) opacity that the next redraw takes away.
    static int32_t Hover(CElement* self, const C2iVector& point, EHover kind)
    {
        CDTE2* editor = CDTE2::Instance();
        // m_hoverTaken lets just one element win per walk, and inactive elements never do. It has
        // to be cleared before each new walk, or no later element could take the pointer.
        if (editor == nullptr || editor->m_hoverTaken || self->Active() == 0)
            return kErrNone;
        CImElement* image = CImElement::Cast(self);
        // A plain element that is no image has no picture to test and falls back to its rectangle.
        const bool inside = kind == EHover::kPlain && image != nullptr
            ? image->TestOpacity(point, image->ImOpacityTest())
            : self->LocalLocation().InOpenR(point);
        if (!inside)
            return kErrNone;
        editor->m_hoverTaken = true;
        // The drawing happens only when the pointer enters a new element. While it stays on the
        // same one, only the pointer shape at the end is set again.
        if (editor->m_hovered != self) {
            // Redrawing the former element at its stored opacity is what removes its highlight.
            if (CElement* before = editor->m_hovered)
                static_cast<void>(before->Invalidated(1));
            editor->m_hovered = self;
            auto* shown = dynamic_cast<CImElement*>(self);
            const float opacity = shown != nullptr ? shown->ImOpacity() : 1.0f;
            float once = opacity;
            // A kFull element at 0 is drawn at 1 and a kHalf element at 0 at 0.5, while a kHalf
            // element at 0.3 keeps its look.
            if (kind == EHover::kFull && opacity != 1.0f)
                once = 1.0f;
            else if (kind == EHover::kHalf && opacity == 0.0f)
                once = 0.5f;
            if (shown != nullptr && once != opacity) {
                // The opacity is raised, drawn at once and put back with update 0, so the stored
                // value is unchanged afterwards. If it stayed at 1, Button would take the element
                // for one that ignores presses, and Toggle would take it for lit.
                static_cast<void>(shown->SetImOpacity(once, 1));
                editor->UpdateNow();
                static_cast<void>(shown->SetImOpacity(opacity, 0));
            }
        }
        SetPointerKind(int32_t(self->UserData(CExObject::kUser2)), 0);
        return kErrNone;
    }
    static int32_t PlainHover(CElement* self, const C2iVector& point)
    {
        return Hover(self, point, EHover::kPlain);
    }
    static int32_t FullHover(CElement* self, const C2iVector& point)
    {
        return Hover(self, point, EHover::kFull);
    }
    static int32_t HalfHover(CElement* self, const C2iVector& point)
    {
        return Hover(self, point, EHover::kHalf);
    }

    // The one place where a press kind becomes a procedure. kNone gives null; a new kind needs its
    // case here, or it falls through to null as well.
    static CElement::FButton PressOf(EPress press)
    {
        switch (press) {
        case EPress::kButton:
            return &Button;
        case EPress::kToggle:
            return &Toggle;
        case EPress::kDefault:
            return &ClickProc;
        case EPress::kPanelDrag:
            return &PanelDrag;
        case EPress::kActivate:
            return &Activate;
        case EPress::kPreview:
            return &Preview;
        case EPress::kSwatch:
            return &ColourPickProc;
        case EPress::kOpacityButton:
            return &OpacityButtonProc;
        case EPress::kFilterValue:
            return &CDTE2::OnFilterValuePress;
        case EPress::kFilterCurve:
            return &CDTE2::OnFilterCurvePress;
        case EPress::kScrubber:
            return &CDTE2::OnScrubberPress;
        case EPress::kArrow:
            return &CDTE2::OnArrowPress;
        case EPress::kNoiseEditorDrag:
            return &CDTE2::OnNoiseEditorDrag;
        case EPress::kNoiseValue:
            return &CDTE2::OnNoiseValuePress;
        case EPress::kNoiseEditorArrow:
            return &CDTE2::OnNoiseEditorArrow;
        case EPress::kNone:
            break;
        }
        return nullptr;
    }
    // Never null, unlike the press and key lookups: kPlain still sets the pointer shape and ends
    // the highlight of the element hovered before.
    static CElement::FHeartbeat HoverOf(EHover hover)
    {
        switch (hover) {
        case EHover::kFull:
            return &FullHover;
        case EHover::kHalf:
            return &HalfHover;
        case EHover::kPlain:
            break;
        }
        return &PlainHover;
    }
    static CElement::FKey KeyOf(EKey key)
    {
        switch (key) {
        case EKey::kReturn:
            return &ReturnKey;
        case EKey::kEscape:
            return &EscapeKey;
        case EKey::kToolkitReturn:
            return &OpacityButtonReturnKeyProc;
        case EKey::kToolkitCancel:
            return &OpacityButtonCancelKeyProc;
        case EKey::kNone:
            break;
        }
        return nullptr;
    }
};

// Searches from the root, so it reaches elements on the background and on the panels alike.
CElement* CDTE2::Find_(const char* name) const
{
    return FindChildElement(HoElement(), name);
}

int32_t CDTE2::SetupElements(CResourceEnv* resEnv)
{
    if (resEnv == nullptr)
        return kErrParam;
    // Both are cleared before the tree is loaded, so neither can go on pointing at an element of
    // an earlier set-up.
    m_hovered = nullptr;
    m_statusOf = nullptr;
    if (const int32_t r = SetupFromRes(*resEnv, kTree); r != kErrNone)
        return r;
    CHoElement* root = HoElement();
    m_background = FindChildElement(root, "dte background");
    if (root == nullptr || m_background == nullptr)
        return kErrNotFound;
    static const char* const kPanelNames[4]
        = {"filter background", "noise background", "phase background", "nedit background"};
    // Has to come before the binding loop, which picks the parents out of m_panels by their
    // EParent value.
    for (int32_t i = 0; i < 4; ++i)
        m_panels[i] = FindChildElement(root, kPanelNames[i]);
    for (const SBinding& binding : Bindings()) {
        CElement* parent = binding.parent == kOnRoot ? static_cast<CElement*>(root)
            : binding.parent == kOnBackground        ? m_background
                                                     : m_panels[binding.parent];
        CElement* found = nullptr;
        if (parent == nullptr)
            return kErrNotFound;
        // The first element that fails to bind ends the set-up with its error, so every name in
        // the table has to be in the tree under its stated parent.
        if (const int32_t r = FindAndBindChildElement(parent, binding.name.c_str(), found,
                {.button = SDTE2Procs::PressOf(binding.press),
                    .heartbeat = SDTE2Procs::HoverOf(binding.hover),
                    .key = SDTE2Procs::KeyOf(binding.key)});
            r != kErrNone)
            return r;
    }

    // The references the editor keeps.
    const auto image = [&](const std::string& name) {
        return CImElement::Cast(FindChildElement(m_background, name.c_str()));
    };
    for (int32_t slot = 0; slot <= kTextureTarget; ++slot) {
        // Slots count from 0 with the combined texture last, the names from 1 with the combined
        // texture at 0: slot 0 holds the "c1" elements, and slot kTextureTarget the "c0" ones.
        const int32_t k = slot == kTextureTarget ? 0 : slot + 1;
        SSlot& s = m_slots[slot];
        s.preview = image(Numbered("c", k, " preview"));
        s.random = image(Numbered("c", k, " random"));
        s.colorMode = image(Numbered("c", k, " color mode"));
        s.name = AsText(FindChildElement(m_background, Numbered("c", k, " name").c_str()));
        s.filter = image(Numbered("c", k, " filter"));
        s.phase = image(Numbered("c", k, " phase"));
        s.noise = image(Numbered("c", k, " noise"));
        for (int32_t j = 0; j < 3; ++j)
            s.swatches[j] = image(Numbered("c", k, " color") + std::to_string(j));
        // The combined texture has no reset, outputs or highlight, matching the binding table.
        if (slot < kComponents) {
            s.reset = image(Numbered("c", k, " reset"));
            s.outputs[0] = image(Numbered("c", k, " color"));
            s.outputs[1] = image(Numbered("c", k, " alpha"));
            s.outputs[2] = image(Numbered("c", k, " bump"));
            m_highlights[slot] = image(Numbered("comp", k, " hilite"));
        }
        // The preview element's own image is kept as a plain pointer, and RenderPreviewSlice draws
        // into it. Without a preview, its image or a name field the editor refuses to start; the
        // other fields of a slot may be null.
        m_previewImages[slot] = s.preview != nullptr ? s.preview->Image() : nullptr;
        if (s.preview == nullptr || m_previewImages[slot] == nullptr || s.name == nullptr)
            return kErrNotFound;
    }
    for (int32_t i = 0; i < 2; ++i) {
        m_blendTexts[i] = AsText(FindChildElement(m_background, Numbered("blend mode ", i, "").c_str()));
        m_activateAreas[i] = image(Numbered("c", i + 1, " activate area"));
        if (m_blendTexts[i] == nullptr || m_activateAreas[i] == nullptr)
            return kErrNotFound;
    }
    m_dragPreview = image("drag preview");
    m_statusText = AsText(FindChildElement(m_background, "status text"));
    m_addTexture = image("add texture");
    if (m_dragPreview == nullptr || m_statusText == nullptr)
        return kErrNotFound;

    // The floating panels: their places in the file are relative to the editor's top-left corner.
    static_cast<void>(CoverDesktop(*this));
    // The background's place is read after the desktop is covered, because the panel homes are
    // worked out from it.
    const CiRect editor = m_background->Location();
    for (int32_t i = 0; i < 4; ++i) {
        CElement* panel = m_panels[i];
        if (panel == nullptr)
            return kErrNotFound;
        const CiRect place = panel->Location();
        // A panel at left 20 in the file, with the editor at left 300, gets its home at 320. The
        // home is kept apart from the current place, which PanelDrag changes later.
        m_panelHomes[i] = C2iVector(place.left + editor.left, place.top + editor.top);
        m_panelMoved[i] = false;
        static_cast<void>(panel->SetLocation(m_panelHomes[i], 0));
    }
    m_scrubbers[0] = FindChildElement(m_panels[1], "noise scrubber");
    m_scrubbers[1] = FindChildElement(m_panels[2], "phase scrubber");
    for (CElement* scrubber : m_scrubbers)
        if (scrubber != nullptr)
            scrubber->SetPhysicalHits(1);

    // The shape the file shows lit, the last lit one winning.
    static const char* const kShapes[3] = {"sphere preview", "cube preview", "flat preview"};
    // The buttons stand in the order of SetPreviewShape, and the same subtraction turns index into
    // shape: 0 is kShapeSphere, 2 is kShapeSphere - 2. If none is lit, m_previewShape keeps the
    // value it had.
    for (int32_t i = 0; i < 3; ++i)
        if (const CImElement* shape = image(kShapes[i]); shape != nullptr && shape->ImOpacity() != 0.0f)
            m_previewShape = kShapeSphere - i;

    // Pairs each menu resource with the address of the member that owns it, so one loop can
    // replace all four.
    for (const auto& [id, menu] : {std::pair<int32_t, CMenu**>(kBlendMenu, &m_blendMenu),
             std::pair<int32_t, CMenu**>(kFilterMenu, &m_filterMenu),
             std::pair<int32_t, CMenu**>(kFractalMenu, &m_fractalMenu),
             std::pair<int32_t, CMenu**>(kFunctionMenu, &m_functionMenu)}) {
        // The menu of an earlier set-up is deleted and its pointer cleared first, so a failure
        // while creating the new one cannot leave the member pointing at freed memory.
        delete *menu;
        *menu = nullptr;
        if (const int32_t r = CMenu::CreateMenuFromRes(resEnv, id, *menu, DestWindow()); r != kErrNone)
            return r;
    }
    if (CAppl* appl = CAppl::Appl()) {
        // The subscription is keyed by the editor's address. Removing it first keeps a repeated
        // set-up from leaving two heartbeats for one editor. With no application object the step
        // is skipped and the set-up still succeeds.
        appl->RemoveFromHCF(intptr_t(this));
        if (!appl->SubscribeToHCF(intptr_t(this), &OnHeartbeat))
            return kErrCreation;
    }
    // Comes last, when the scrubbers have been found and their panels stand in their home places.
    MeasureScrubbers();
    return kErrNone;
}
