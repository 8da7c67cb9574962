// The sky lab's clouds page: the two cloud layers, their options and drift, their colours and the
// operations on their textures (turbulence and complexity steps, randomise, reset, the deep texture
// editor), the square previews painted coarse first and the drift direction scrubber.
#include "application/skylab/EditSkyFog.h"

#include "application/editors/SliderHelpers.h"
#include "application/materiallab/DTE2.h"
#include "application/render/sky/3dSky.h"
#include "application/scene/product/Telmo3dDocument.h"
#include "application/shell/DocWindow.h"
#include "application/shell/PaletteManager.h"
#include "application/skylab/SkyFogPalette.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/NameIs.h"
#include "application/ui/UIMessage.h"
#include "application/ui/controls/TexturePreview.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/Math.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/PointerGuards.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Both tables are indexed by layer number, 0 stratus and 1 cumulus, and the words complete element
// names such as "cloud color 2 cumulus".
constexpr const char* kLayerWords[2] = {"stratus", "cumulus"};
constexpr const char* kLayerPreviews[2] = {"cloud preview stratus", "cloud preview cumulus"};
// The knob's distance from the scrubber's centre.
constexpr float kKnobRadius = 20.5f;
// A turbulence record used for the first time: its kind and scales.
constexpr int32_t kFirstUseKind = 26;
// Written to all three scales of a record that has no kind yet, since only a record with a kind
// can later be stepped by StepOctave.
constexpr float kFirstUseScale = 60.0f;
constexpr float kTurbulenceStep = 20.0f;
// The octave is one decimal digit of the code, so stopping at 8 keeps a step up from carrying into
// the tens.
constexpr int32_t kTopOctave = 8;

// Puts high above the low byte; the shift is done unsigned so that a negative high is not shifted
// as a signed number. WithLowByte(3, 26) gives 768 + 26 = 794. The low part is added, not masked,
// so it must lie in 0..255.
int32_t WithLowByte(int32_t high, int32_t low)
{
    return int32_t(uint32_t(high) << 8) + low;
}

// One turbulence step; the first-use rule gives a record without kind one and clears it again.
void StepTurbulenceRecord(STextureNoiseSettings& record, bool up, bool firstUse)
{
    // The code packs two low bits, a kind in bits 2 to 7 and a number from bit 8 up. The changes
    // below replace the low byte and carry that upper number over through k.
    const int32_t c = record.m_Code;
    const int32_t k = c >> 8;
    if (up) {
        // The kind bits are all clear, so the record is filled in before its amount grows. The
        // value 26 is kind 6 with low bits 2; the low bits that were there before are replaced.
        if (firstUse && (c & 0xFC) == 0) {
            record.m_Code = WithLowByte(k, kFirstUseKind);
            record.m_AngleA = 0;
            for (float& scale : record.m_Scale)
                scale = kFirstUseScale;
        }
        record.m_Amount += kTurbulenceStep;
        return;
    }
    record.m_Amount -= kTurbulenceStep;
    // The amount stops at zero: 10 less a step of 20 gives 0, not -10.
    if (record.m_Amount < 0)
        record.m_Amount = 0;
    // At zero the kind is cleared but the two low bits stay, so code 26 becomes 2. The next step
    // up then finds no kind and sets angle and scales afresh, dropping whatever scales the record
    // had.
    if (firstUse && record.m_Amount == 0)
        record.m_Code = WithLowByte(k, c & 3);
}

// One octave more or less on a record of a kind: its three floats doubled or halved.
void StepOctave(int32_t& code, float (&floats)[3], bool up)
{
    // A record without a kind is left alone, floats included.
    const int32_t kind = (code >> 2) & 63;
    if (kind == 0)
        return;
    const int32_t h = code >> 8;
    // The number above the low byte is split into its last decimal digit, the octave, and the
    // tens, which pass through unchanged. For 23 the octave is 3 and the tens are 2.
    int32_t n = h % 10;
    const int32_t t = h / 10;
    // Floats and digit move together or not at all, so a step up and a step down cancel out. At
    // octave 8 a step up changes nothing, and at 0 a step down changes nothing.
    if (up && n < kTopOctave) {
        for (float& f : floats)
            f *= 2;
        ++n;
    } else if (!up && n > 0) {
        for (float& f : floats)
            f *= 0.5f;
        --n;
    }
    // Rebuilds the code from its parts with kind and low bits as they were. Code 5914 (23 above,
    // 26 below) stepped up becomes 24 x 256 + 24 + 2 = 6170.
    code = WithLowByte(10 * t + n, kind << 2) + (code & 3);
}

} // namespace

// Copies the whole block as it stands at the call, so it has to come after the edit and after
// UpdateComponents; otherwise the working settings keep the state before the change.
void CEditSkyFog::MirrorCloudTexture_(int32_t layer)
{
    (layer == 0 ? m_Settings.m_stratusTexture : m_Settings.m_cumulusTexture) = CloudTexture(layer).Data();
    (layer == 0 ? m_StratusChanged : m_CumulusChanged) = true;
}

// A missing swatch is skipped and a failing one does not stop the others; the first error is what
// the caller gets. Swatches that end up hidden are still given their colour.
int32_t CEditSkyFog::ShowCloudColors(const C3dTexture& texture, int32_t layer, bool redraw)
{
    const C3dTexture::SData& data = texture.Data();
    const bool colours = (data.outputFlags & C3dTexture::kOutputColor) != 0;
    int32_t result = kErrNone;
    for (int32_t i = 0; i < 3; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "cloud color %d %s", int(i), kLayerWords[layer & 1]);
        CElement* swatch = Find_(name);
        if (swatch == nullptr)
            continue;
        static_cast<void>(colours ? swatch->Show(0) : swatch->Hide(0));
        // The top byte of the stored colour is masked off, so the swatch receives the low 24 bits
        // only.
        if (const int32_t r
            = CSkyFogPalette::SetSwatchColor(swatch, data.colorMap.colors[i].Get() & 0x00FFFFFF, redraw);
            r != kErrNone && result == kErrNone)
            result = r;
    }
    return result;
}

void CEditSkyFog::ResetCloudTexture(int32_t layer)
{
    // The original comes from the sky of the current document, which the lab does not change
    // before "ok". Without a window, a sky or a texture for the layer nothing is copied, but the
    // preview, the swatches and the mirror are still brought up to date.
    CDocWindow* window = CurrentDocWindow();
    C3dSky* sky = window != nullptr ? window->Document().Sky() : nullptr;
    if (const C3dTexture* original = sky != nullptr ? sky->CloudTexture(layer) : nullptr;
        original != nullptr && original != &CloudTexture(layer))
        static_cast<void>(original->CopyTo(CloudTexture(layer)));
    RestartCloudPreview_(layer);
    static_cast<void>(ShowCloudColors(CloudTexture(layer), layer, true));
    MirrorCloudTexture_(layer);
}

// An answer of 1 leaves the texture and its mirror untouched, although the layer is already marked
// changed by then. The preview element is only checked here; nothing is painted into it.
int32_t CEditSkyFog::RandomizeCloudTexture(int32_t layer)
{
    (layer == 0 ? m_StratusChanged : m_CumulusChanged) = true;
    C3dTexture& texture = CloudTexture(layer);
    const CImElement* preview = CImElement::Cast(Find_(kLayerPreviews[layer & 1]));
    if (!texture.IsValid() || preview == nullptr || !preview->IsValid())
        return 1;
    texture.Randomize();
    texture.UpdateComponents(true);
    MirrorCloudTexture_(layer);
    return ShowCloudColors(texture, layer, true);
}

// Edits the texture's block in place. The undo snapshot must already have been taken and the
// preview updated afterwards, both of which CloudOperation_ does.
int32_t CEditSkyFog::StepCloudTurbulence(bool up, int32_t layer)
{
    C3dTexture::SData& data = CloudTexture(layer).Data();
    // The first component is stepped even when count is 0, and at most three are: a count of 2
    // steps components 0 and 1. Their phase records do not follow the first-use rule; the
    // texture's own turbulence record below does.
    for (int32_t i = 0; i < 3 && (i == 0 || i < data.count); ++i)
        StepTurbulenceRecord(data.components[i].phase, up, false);
    StepTurbulenceRecord(data.turbulence, up, true);
    CloudTexture(layer).UpdateComponents(true);
    MirrorCloudTexture_(layer);
    return kErrNone;
}

int32_t CEditSkyFog::StepCloudComplexity(bool up, int32_t layer)
{
    C3dTexture::SData& data = CloudTexture(layer).Data();
    // The noise and the phase of a component hold separate octaves, as does the turbulence record.
    // Each stops at its own limit, so one may stay at 8 while the others still go up.
    for (int32_t i = 0; i < 3 && (i == 0 || i < data.count); ++i) {
        CTextureComponent& component = data.components[i];
        StepOctave(component.noiseCode, component.scale, up);
        StepOctave(component.phase.m_Code, component.phase.m_Scale, up);
    }
    StepOctave(data.turbulence.m_Code, data.turbulence.m_Scale, up);
    CloudTexture(layer).UpdateComponents(true);
    MirrorCloudTexture_(layer);
    return kErrNone;
}

int32_t CEditSkyFog::OpenCloudTextureEditor(int32_t layer)
{
    C3dTexture& texture = CloudTexture(layer);
    CDTE2* editor = CDTE2::Instance();
    if (texture.ClassTag() != C3dTexture::kClassTag || editor == nullptr)
        return kUITaken;
    // Set before the editor opens and left set if opening fails. The error is told to the user
    // here, and the message still counts as taken.
    m_TextureInEditor = layer;
    editor->m_openerName = kTree;
    if (const int32_t r = editor->Open(&texture, 0); r != kErrNone)
        if (CAppl* appl = CAppl::Appl())
            appl->Tell(r);
    return kUITaken;
}

int32_t CEditSkyFog::RenderCloudPreviewRows(int32_t layer)
{
    if (layer != 0 && layer != 1)
        return 1;
    CImElement* preview = CImElement::Cast(Find_(kLayerPreviews[layer]));
    // A missing preview answers like a finished pass, so a caller has nothing left to wait for and
    // sees no error.
    return preview != nullptr ? CTexturePreview::PaintRows(preview, CloudTexture(layer))
                              : CTexturePreview::kPassDone;
}

void CEditSkyFog::PlaceCloudDirectionKnob(float degrees)
{
    CElement* dial = Find_("cloud dir active");
    CElement* knob = Find_("cloud dir scrubber");
    if (dial == nullptr || knob == nullptr)
        return;
    // The factor is 1/180, turning degrees into radians.
    const double r = double(degrees) * CMath::pi_ * 0.005555555555555556;
    // Screen y grows downwards, hence the minus on the sine. The conversion cuts towards zero: 0
    // degrees gives (20, 0) and 90 degrees gives (0, -20).
    const C2iVector offset(int32_t(std::cos(r) * kKnobRadius), int32_t(-std::sin(r) * kKnobRadius));
    const CiRect d = dial->Location();
    const CiRect k = knob->Location();
    const C2iVector centre((d.left + d.right) / 2, (d.top + d.bottom) / 2);
    // Half the knob's size is taken off because the location is its top left corner, while the
    // offset is meant for its middle.
    static_cast<void>(knob->SetLocation(
        C2iVector(centre.x + offset.x - k.Width() / 2, centre.y + offset.y - k.Height() / 2), 1));
}

// The press point is not used: the loop polls the pointer until the button is released. It writes
// only the direction and the knob's place, so the caller takes the snapshot before and updates the
// preview once after.
void CEditSkyFog::DragCloudDirection(const C2iVector&)
{
    CElement* dial = Find_("cloud dir active");
    CElement* knob = Find_("cloud dir scrubber");
    CAppl* appl = CAppl::Appl();
    if (dial == nullptr || knob == nullptr || appl == nullptr)
        return;
    // The centre is taken in desktop coordinates to match the tracked pointer; the knob is placed
    // further down from the dial's own Location instead.
    const CiRect area = dial->LocalToPelixDesktop(dial->LocalLocation());
    const C2iVector centre((area.left + area.right) / 2, (area.top + area.bottom) / 2);
    {
        CPointerHider hider;
        appl->PointerHeart(false);
        C2iVector at;
        // A start value no pointer position has, so that the first poll is always handled.
        C2iVector last(INT32_MIN, INT32_MIN);
        while (appl->TrackMouseDown(at) != 0) {
            if (at.x == last.x && at.y == last.y)
                continue;
            const float dx = float(at.x - centre.x);
            const float dy = float(at.y - centre.y);
            // At the exact centre there is no direction, and the inverse root below would be taken
            // of zero. The knob keeps its last place.
            if (dx == 0 && dy == 0) {
                last = at;
                continue;
            }
            const float scale = CMath::sqrtinv_(dx * dx + dy * dy);
            const float ux = dx * scale;
            const float uy = dy * scale;
            float a = 0;
            // Straight up or down is settled without the arc cosine: uy near -1 is up, 90 degrees,
            // otherwise it is down, 270.
            if (std::fabs(ux) < 1e-10f) {
                a = std::fabs(uy + 1) < 0.01f ? 90.0f : 270.0f;
            } else if (std::fabs(uy) < 1e-10f) {
                a = std::fabs(ux - 1) < 0.01f ? 0.0f : 180.0f;
            } else {
                const float y = uy * CMath::sqrtinv_(ux * ux + uy * uy);
                // The arc cosine gives the angle from straight down, 0 to 180, the same for left
                // and right. The left half is therefore mirrored, and taking off 90 puts zero at
                // the right. Up and right, uy = -0.707, gives 135 and then 45; up and left gives
                // 135, 225 and then 135.
                a = std::acos(y) * 180.0f / CMath::pir_;
                if (ux < 0)
                    a = 360 - a;
                a -= 90;
                // Brings the lower right quarter back into 0..360: down and right gives 45, then
                // -45, then 315.
                if (a < 0)
                    a += 360;
            }
            const C2iVector offset(int32_t(ux * kKnobRadius), int32_t(uy * kKnobRadius));
            // The pointer is pulled back onto the knob's ring, however far out the hand has moved
            // it.
            MovePointerTo(centre.x + offset.x, centre.y + offset.y);
            // The place the pointer was moved to is remembered, not the one polled, or the next
            // poll would take this move for a new motion of the user.
            last = C2iVector(centre.x + offset.x, centre.y + offset.y);
            m_Settings.m_cloudDirection = a;
            const CiRect d = dial->Location();
            const CiRect k = knob->Location();
            static_cast<void>(knob->SetLocation(C2iVector((d.left + d.right) / 2 + offset.x - k.Width() / 2,
                                                    (d.top + d.bottom) / 2 + offset.y - k.Height() / 2),
                1));
        }
    }
    appl->PointerHeart(false);
}

void CEditSkyFog::CloudColour_(const CUIMessage& message, int32_t layer, int32_t index)
{
    // Colour messages for a layer that is switched off are dropped before any snapshot or change.
    const bool on = (layer == 0 ? m_Settings.m_stratusOn : m_Settings.m_cumulusOn) != 0;
    if (!on)
        return;
    // One flag for each of the six swatches: cumulus colour 1 uses entry 4.
    bool& running = m_CloudPickRunning[layer * 3 + index];
    // A colour given through the picker or the dialog comes as kind 4 alone: it is a change of its
    // own, undone by itself.
    if (message.m_kind == CUIMessage::kDragBegin || (message.m_kind == CUIMessage::kDragEnd && !running))
        static_cast<void>(TakeUndoSnapshot());
    // Begin and step leave the flag set and the end clears it, so a whole drag takes one snapshot,
    // at its beginning.
    running = message.m_kind != CUIMessage::kDragEnd;
    const uint32_t colour = uint32_t(message.m_data[0]) & 0x00FFFFFF;
    if (CElement* swatch = Find_(message.m_name))
        swatch->SetUserData0(intptr_t(colour));
    C3dTexture& texture = CloudTexture(layer);
    CImVector& stored = texture.Data().colorMap.colors[index];
    // Only the low 24 bits are replaced; the top byte of the stored colour is kept. 0xFF102030
    // with 0xA0B0C0 becomes 0xFFA0B0C0.
    stored = CImVector((stored.Get() & 0xFF000000u) | colour);
    texture.UpdateComponents(true);
    MirrorCloudTexture_(layer);
    // No lab update follows: the lab's sky holds the texture itself, and the applied record keeps
    // up with it, so that the next snapshot holds the colour given now.
    (layer == 0 ? m_AppliedSettings.m_stratusTexture : m_AppliedSettings.m_cumulusTexture) = texture.Data();
    RestartCloudPreview_(layer);
    // One batch is painted at once so that the preview follows the drag without waiting for the
    // heartbeat.
    static_cast<void>(RenderCloudPreviewRows(layer));
    // While a pick runs only the touched swatch's datum is set; all three are shown again from the
    // texture at its end.
    if (message.m_kind == CUIMessage::kDragEnd)
        static_cast<void>(ShowCloudColors(texture, layer, true));
}

// True means that the name belongs to this layer, not that something was done: an operation on a
// layer that is off is taken without effect.
bool CEditSkyFog::CloudOperation_(const char* name, int32_t layer)
{
    char key[16];
    // The key is eight characters with its closing space, so "cloud s plus turbulence" leaves
    // "plus turbulence" as the operation.
    std::snprintf(key, sizeof key, "cloud %c ", layer == 0 ? 's' : 'c');
    if (std::strncmp(name, key, 8) != 0)
        return false;
    const char* op = name + 8;
    const bool on = (layer == 0 ? m_Settings.m_stratusOn : m_Settings.m_cumulusOn) != 0;
    if (NameIs(op, "editor")) {
        if (on)
            static_cast<void>(OpenCloudTextureEditor(layer));
        return true;
    }
    const bool known = NameIs(op, "plus turbulence") || NameIs(op, "minus turbulence")
        || NameIs(op, "plus complexity") || NameIs(op, "minus complexity") || NameIs(op, "randomize")
        || NameIs(op, "reset");
    // Unknown names leave before the snapshot, which would otherwise replace the one undo step for
    // nothing.
    if (!known)
        return false;
    if (!on)
        return true;
    // The operations change the texture in place, so its earlier state has to be kept first.
    // UpdatePreview is then told not to take a snapshot of its own.
    static_cast<void>(TakeUndoSnapshot());
    // The names were limited above, so the first letter is enough to tell plus from minus.
    if (std::strstr(op, "turbulence") != nullptr)
        static_cast<void>(StepCloudTurbulence(op[0] == 'p', layer));
    else if (std::strstr(op, "complexity") != nullptr)
        static_cast<void>(StepCloudComplexity(op[0] == 'p', layer));
    else if (NameIs(op, "randomize"))
        static_cast<void>(RandomizeCloudTexture(layer));
    else
        ResetCloudTexture(layer);
    UpdatePreview({.clearDot = true, .takeSnapshot = false});
    return true;
}

void CEditSkyFog::RefreshClouds(bool redraw)
{
    const CSkySettings& s = m_Settings;
    ShowCheckMark(Find_("cloud check stratus"), {.on = s.m_stratusOn != 0, .redraw = redraw});
    ShowCheckMark(Find_("cloud check cumulus"), {.on = s.m_cumulusOn != 0, .redraw = redraw});
    for (int32_t layer = 0; layer < 2; ++layer) {
        const bool on = (layer == 0 ? s.m_stratusOn : s.m_cumulusOn) != 0;
        // A layer that is on may still show no swatches, because ShowCloudColors hides them when
        // its texture gives no colours.
        if (on) {
            static_cast<void>(ShowCloudColors(CloudTexture(layer), layer, false));
        } else {
            for (int32_t i = 0; i < 3; ++i) {
                char name[32];
                std::snprintf(name, sizeof name, "cloud color %d %s", int(i), kLayerWords[layer]);
                if (CElement* swatch = Find_(name))
                    static_cast<void>(swatch->Hide(0));
            }
        }
        if (CElement* preview = Find_(kLayerPreviews[layer]))
            static_cast<void>(CSkyFogPalette::SetCoverState(preview, on, redraw));
    }
    // Options, sliders and drift serve both layers, so one layer being on is enough to make them
    // usable.
    const bool any = s.m_stratusOn != 0 || s.m_cumulusOn != 0;
    const struct {
        const char* name;
        uint8_t flag;
    } options[] = {{"cloud check shadows", s.m_cloudShadowsOn}, {"cloud check link", s.m_cloudLinkOn},
        {"cloud check fixed", s.m_cloudFixedOn}, {"cloud check sphere", s.m_cloudSphereOn}};
    // With no layer on the options are shown unticked while their settings keep their values, so
    // the ticks return with the first layer. With a layer on they are not redrawn singly, as the
    // container is invalidated at the end.
    for (const auto& option : options)
        ShowCheckMark(Find_(option.name), {.on = any && option.flag != 0, .redraw = any ? false : redraw});
    // Fields 0 to 5 are the clouds' own; the last two of the page's eight, the sun's azimuth and
    // altitude, do not depend on the clouds.
    for (int32_t i = 0; i < 6; ++i)
        ShowOrDim_(2, i, any, any ? false : redraw);
    if (CElement* knob = Find_("cloud dir scrubber")) {
        if (any) {
            // The knob is placed before it is shown, so it does not appear at an old angle.
            PlaceCloudDirectionKnob(s.m_cloudDirection);
            static_cast<void>(knob->Show(0));
        } else {
            static_cast<void>(knob->Hide(redraw ? 1 : 0));
        }
    }
    if (redraw && m_pContainers[1] != nullptr)
        static_cast<void>(m_pContainers[1]->Invalidated(0));
}

int32_t CEditSkyFog::HandleCloudsPage(const CUIMessage& message)
{
    const char* name = message.m_name;
    CSkySettings& s = m_Settings;
    if (message.m_kind == CUIMessage::kDragBegin || message.m_kind == CUIMessage::kDragStep
        || message.m_kind == CUIMessage::kDragEnd) {
        for (int32_t i = 0; i < 3; ++i)
            for (int32_t layer = 0; layer < 2; ++layer) {
                char swatch[32];
                std::snprintf(swatch, sizeof swatch, "cloud color %d %s", int(i), kLayerWords[layer]);
                if (NameIs(name, swatch)) {
                    CloudColour_(message, layer, i);
                    return kUITaken;
                }
            }
        return kUITaken;
    }
    if (message.m_kind != CUIMessage::kCommand || name == nullptr)
        return kUITaken;
    // Read before any switch is flipped; the branches for the options and the drift do nothing
    // while both layers are off.
    const bool any = s.m_stratusOn != 0 || s.m_cumulusOn != 0;
    uint8_t* option = NameIs(name, "cloud check shadows") ? &s.m_cloudShadowsOn
        : NameIs(name, "cloud check link")                ? &s.m_cloudLinkOn
        : NameIs(name, "cloud check fixed")               ? &s.m_cloudFixedOn
        : NameIs(name, "cloud check sphere")              ? &s.m_cloudSphereOn
                                                          : nullptr;
    if (NameIs(name, "cloud check stratus") || NameIs(name, "cloud check cumulus")) {
        uint8_t& layer = NameIs(name, "cloud check stratus") ? s.m_stratusOn : s.m_cumulusOn;
        layer = layer != 0 ? 0 : 1;
        // The whole page is refreshed because the first layer switched on, or the last switched
        // off, also changes the shared options, sliders and knob.
        RefreshClouds(true);
        UpdatePreview({.clearDot = true, .takeSnapshot = true});
    } else if (option != nullptr) {
        if (any) {
            // The tick is drawn from the value about to be stored, so this call has to stay ahead
            // of the flip.
            ShowCheckMark(Find_(name), {.on = *option == 0, .redraw = true});
            *option = *option != 0 ? 0 : 1;
            UpdatePreview({.clearDot = true, .takeSnapshot = true});
        }
    } else if (NameIs(name, "cloud dir active")) {
        // A command on the dial itself stops the clouds: turbulence and speed go to zero with
        // their sliders, while the direction is kept.
        if (any) {
            s.m_cloudTurbulence = 0;
            s.m_cloudSpeed = 0;
            for (int32_t i = 0; i < 2; ++i)
                if (CElement* slider = Field(2, i))
                    ShowSliderValue(slider, 0, true);
            UpdatePreview({.clearDot = true, .takeSnapshot = true});
        }
    } else if (NameIs(name, "cloud dir scrubber")) {
        if (any) {
            // The drag is one change for Ctrl+Z.
            static_cast<void>(TakeUndoSnapshot());
            DragCloudDirection(message.m_point1);
            UpdatePreview({.clearDot = true, .takeSnapshot = false});
        }
    } else if (!CloudOperation_(name, 0)) {
        // Tried only when the stratus layer did not take the name. The answer is ignored, since an
        // unknown name is reported as taken too.
        CloudOperation_(name, 1);
    }
    return kUITaken;
}
