// The material lab's four texture trays: the textures the channels draw, shared by use count, the
// procedural or picture switch, the name popup (texture presets or the document's pictures), the
// mapping menu and the hand-over to the texture editor or the picture library.
#include "application/materiallab/MaterialComposer.h"

#include "application/animation/engine/z3dCAnimManager.h"
#include "application/materiallab/DTE2.h"
#include "application/materiallab/PictTextures.h"
#include "application/materials/picture/3dCImage.h"
#include "application/materials/picture/PictTexture.h"
#include "application/materials/texture/3dTexture.h"
#include "application/presets/ObjMatPresets.h"
#include "application/shell/DocWindow.h"
#include "application/shell/PaletteManager.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/Menu.h"
#include "application/ui/StandardProcs.h"
#include "framework/elements/ElSystem.h"
#include "framework/elements/ImElement.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/Random.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/Image.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/HeldKeys.h"
#include "framework/windowing/application/PointerGuards.h"

#include <algorithm>
#include <memory>

namespace {

// The tray's children by index.
constexpr uint32_t kTrayName = 0;
// Shows the mapping mode as a text index. ShowTray and ApplyMappingChoice both pass the mode
// number itself, so the element's texts have to stand in the order of the modes, not of the menu.
constexpr uint32_t kTrayMappingText = 1;
// The previews are consecutive children: preview i is child 2 + i, so the third one is child 4.
// They are left out of kTrayButtons, so ShowTray gives them neither a class nor the click
// procedure.
constexpr uint32_t kTrayFirstPreview = 2;
// The two lamps act as a pair: ShowTray makes one opaque and the other fully transparent,
// depending on the class of the texture held.
constexpr uint32_t kTrayProceduralLamp = 8;
constexpr uint32_t kTrayPictureLamp = 9;
// Children that tell their tray by the first byte of their class.
constexpr uint32_t kTrayButtons[] = {0, 1, 5, 6, 7, 8, 9, 10};

// The drag area closed and open: the image's origin and opacity.
constexpr int32_t kAreaClosedY = 47;
constexpr int32_t kAreaOpenY = 27;
// A closed area stays faintly visible. TrayOpen takes an opacity of 1 or more as open, so this
// value has to stay below 1.
constexpr float kAreaClosedOpacity = 0.1f;

// Menu 702: its flag commands and the flag bit each toggles.
struct SMappingFlag {
    uint32_t command;
    uint32_t bit;
};
// These commands toggle one bit each and leave the other bits alone. The two repeat commands are
// not listed because switching one on also has to clear the other's bit.
constexpr SMappingFlag kMappingFlags[] = {
    {FourCharCode("alps"), CBaseTexture::kMultiplyValue},
    {FourCharCode("cntt"), CBaseTexture::kCentreUV},
    {FourCharCode("decc"), CBaseTexture::kAlphaOver},
    {FourCharCode("pint"), CBaseTexture::kNearestPixel},
    {FourCharCode("sclp"), CBaseTexture::kPictureSizeScale},
};
// Handled together with kSymmetric in ApplyMappingChoice, outside the table above.
constexpr uint32_t kRepeat = FourCharCode("repT");
// Menu 702's first positions are the mapping modes.
constexpr int32_t kMappingModes = 14;
constexpr uint32_t kSymmetric = FourCharCode("symT");

// The menu position of a mapping mode and back: mode + 1, with positions 5 and 14 exchanged.
int32_t MappingPosition(uint32_t mode)
{
    // Exchanging two positions undoes itself, which is why one function serves both directions.
    // Mode 4 gives position 5 and so 14, and mode 13 gives 14 and so 5. The way back passes
    // position - 1 and takes 1 off the result: position 14 gives 13, then 5, then mode 4.
    const int32_t position = int32_t(mode) + 1;
    return position == 5 ? 14 : position == 14 ? 5 : position;
}

// The static_casts in this code rest on this test: a texture that passes is cast to CPictTexture,
// and one held in a tray that fails is cast to C3dTexture. Null counts as no picture, so callers
// that cast test for null themselves.
bool IsPicture(const CBaseTexture* texture)
{
    return texture != nullptr && texture->ClassTag() == CPictTexture::kClassTag;
}

// A procedural texture read from a random texture preset of the library (left at its defaults
// without one); null when it cannot be made.
C3dTexture* RandomPresetTexture(CObjMatPresets* presets)
{
    C3dTexture* texture = CDTE2::MakeTexture();
    if (texture == nullptr)
        return nullptr;
    // A library that cannot be set up, or a preset that cannot be read, is no failure for the
    // caller. Null comes back only when the texture itself could not be made.
    if (presets != nullptr && presets->EnsureSetUp() == kErrNone)
        static_cast<void>(presets->LoadRandomTexture(*texture));
    return texture;
}

// The mapping of one texture given to another.
void CopyMapping(const CBaseTexture& from, CBaseTexture& to)
{
    to.SetMapping(from.Mapping());
    to.SetScale(from.Scale());
    to.SetOffset(from.Offset());
    to.SetRotation(from.Rotation());
}

// Null when there is no list or no entry has this identity. Entries may hold a null picture and
// are skipped, and with equal identities the first one wins.
C3dCImage* PictureWithIdentity(int32_t identity)
{
    const CPictTexture::CImageList* list = CPictTexture::CImageList::Global();
    for (uint32_t i = 0; list != nullptr && i < list->Count(); ++i)
        if (C3dCImage* picture = list->Entries()[i].picture;
            picture != nullptr && picture->Identity() == identity)
            return picture;
    return nullptr;
}

// Counts the list's entries, including those without a picture, so it can be larger than the
// number of items in the picture menu.
uint32_t PictureCount()
{
    const CPictTexture::CImageList* list = CPictTexture::CImageList::Global();
    return list != nullptr ? list->Count() : 0;
}

} // namespace

// A library set on the composer comes before the palette manager's. The result may be null:
// RandomPresetTexture then leaves its texture at the defaults, and TrayNamePopup opens nothing.
CObjMatPresets* CMaterialComposer::PresetLibrary() const
{
    if (m_presets != nullptr)
        return m_presets;
    CPaletteManager* manager = CurrentPaletteManager();
    return manager != nullptr ? manager->ObjMatPresets() : nullptr;
}

// ---- Which texture a tray shows ----

int32_t CMaterialComposer::TraySlot(uint32_t mode, int32_t tray)
{
    // Gives the slot of a channel that the tray feeds, or -1 when the channel's mode does not use
    // the tray. A two-way blend maps trays 0 and 1 to slots 0 and 1, and a three-way blend adds
    // tray 2.
    if (mode == C3dMaterial::kModeConstant)
        return -1;
    if (mode == kModeBlendAB)
        return tray < 2 ? tray : -1;
    if (mode == kModeBlendABC)
        return tray < 3 ? tray : -1;
    // The single-tray modes are kModeTrayA shifted left by the tray number. Such a channel keeps
    // its texture in slot 0 whichever tray it is: with kModeTrayA << 2, tray 2 gets slot 0 and the
    // other trays get -1.
    for (int32_t t = 0; t < kTrays; ++t)
        if (mode == kModeTrayA << t)
            return t == tray ? 0 : -1;
    // In any remaining mode the channel's first slot answers for whichever tray is asked about.
    return 0;
}

// Channels are searched in order, and the first filled slot fed by this tray decides. Null means
// that no channel draws from the tray, although m_trayTextures may still hold a texture for it.
CBaseTexture* CMaterialComposer::TrayTexture(int32_t tray) const
{
    for (int32_t channel = 0; channel < C3dMaterial::kComponents; ++channel) {
        const C3dMaterial::SComponentSlots& slots = m_material.Component(channel);
        if (const int32_t slot = TraySlot(slots.mode, tray); slot >= 0 && slots.textures[slot] != nullptr)
            return slots.textures[slot];
    }
    return nullptr;
}

// Null for a tray out of range, a tray element that is not there or one without descendants, so
// callers test the result instead of checking the tray first.
CElement* CMaterialComposer::TrayChild(int32_t tray, uint32_t index) const
{
    CElement* child = nullptr;
    if (tray >= 0 && tray < kTrays && m_trays[tray] != nullptr && m_trays[tray]->Descendency() != nullptr)
        static_cast<void>(m_trays[tray]->Descendency()->Element(index, child));
    return child;
}

// Openness has no flag of its own but is read from the opacity of the area. That is why
// SetTrayOpen ends its slide by setting exactly 1.
bool CMaterialComposer::TrayOpen(int32_t tray) const
{
    const CImElement* area = tray >= 0 && tray < kTrays ? m_trayAreas[tray] : nullptr;
    return area != nullptr && area->ImOpacity() >= 1.0f;
}

void CMaterialComposer::SetTrayOpen(int32_t tray, const STrayMove& move)
{
    const bool open = move.open;
    const bool redraw = move.redraw;
    CImElement* area = tray >= 0 && tray < kTrays ? m_trayAreas[tray] : nullptr;
    if (area == nullptr)
        return;
    // Closing jumps straight to the closed place, without the slide used for opening.
    if (!open) {
        static_cast<void>(area->SetImLogicalOrigin(C2iVector(0, kAreaClosedY), 0));
        static_cast<void>(area->SetImOpacity(kAreaClosedOpacity, 0));
        static_cast<void>(area->Invalidated(1));
        return;
    }
    if (area->ImOpacity() >= 1.0f)
        return;
    // The area slides up a pixel a step, growing opaque on the way.
    const int32_t startY = area->ImLogicalOrigin().y;
    const float startOpacity = area->ImOpacity();
    // The missing opacity is spread over the pixels to climb. From the closed state this is (1 -
    // 0.1) / (47 - 27) = 0.045 a step for 20 steps. An area already at or above the open height
    // skips the loop, and the test also keeps the divisor above zero.
    const float rise = startY > kAreaOpenY ? (1.0f - startOpacity) / float(startY - kAreaOpenY) : 1.0f;
    for (int32_t y = startY; y > kAreaOpenY; --y) {
        static_cast<void>(area->SetImLogicalOrigin(C2iVector(0, y - 1), 0));
        static_cast<void>(area->SetImOpacity(std::min(1.0f, area->ImOpacity() + rise), redraw ? 1 : 0));
        if (redraw)
            UpdateNow();
    }
    // An area that started higher than the open position keeps its height. Opacity is set to 1
    // outright because the added steps may round to slightly less, and TrayOpen would then report
    // the tray as closed.
    static_cast<void>(area->SetImLogicalOrigin(C2iVector(0, std::min(startY, kAreaOpenY)), 0));
    static_cast<void>(area->SetImOpacity(1.0f, 1));
}

// The tray holds one counted reference to its texture. Giving it the texture it already has
// changes nothing and does not show the tray again, so a texture altered in place needs its own
// call to ShowTray.
void CMaterialComposer::SetTrayTextureRef(int32_t tray, CBaseTexture* texture)
{
    if (tray < 0 || tray >= kTrays || m_trayTextures[tray] == texture)
        return;
    // The new reference is taken before the old one is dropped, and the member already points to
    // the new texture when the old one may be deleted.
    if (texture != nullptr)
        texture->AddReference();
    CBaseTexture* old = m_trayTextures[tray];
    m_trayTextures[tray] = texture;
    if (old != nullptr && old->DropReference() <= 0)
        delete old;
    if (texture != nullptr) {
        ShowTray(tray, true);
        return;
    }
    // A step of 0 tells RenderTrayPreviews that the tray has nothing to draw.
    m_trayPreviewStep[tray] = 0;
    m_trayPreviewRow[tray] = 0;
    ShowElement_(m_trays[tray], {.show = false, .invalidate = true});
}

// Brings the tray's elements in line with the texture it holds and starts its previews afresh. It
// does nothing for an empty tray; hiding one is the work of SetTrayTextureRef.
void CMaterialComposer::ShowTray(int32_t tray, bool redraw)
{
    CBaseTexture* texture = tray >= 0 && tray < kTrays ? m_trayTextures[tray] : nullptr;
    if (texture == nullptr || m_trays[tray] == nullptr)
        return;
    ShowElement_(m_trays[tray], {.show = true});
    // The tray number goes in as a raw byte, not as a digit, with a terminator after it. All trays
    // share ClickProc, so this byte is what tells them apart.
    const char cls[2] = {char(tray), 0};
    for (const uint32_t index : kTrayButtons)
        if (CElement* child = TrayChild(tray, index)) {
            static_cast<void>(child->SetClass(cls));
            child->SetButton(ClickProc);
        }
    static_cast<void>(SetElementLocalText(dynamic_cast<CTxElement*>(TrayChild(tray, kTrayName)),
        texture->Name() != nullptr ? texture->Name() : "", 0, -1));
    static_cast<void>(SetElementTextIndex(
        dynamic_cast<CTxElement*>(TrayChild(tray, kTrayMappingText)), texture->Mapping().kind, 0, -1));
    const bool picture = IsPicture(texture);
    if (CImElement* lamp = CImElement::Cast(TrayChild(tray, kTrayProceduralLamp)))
        static_cast<void>(lamp->SetImOpacity(picture ? 0.0f : 1.0f, 0));
    if (CImElement* lamp = CImElement::Cast(TrayChild(tray, kTrayPictureLamp)))
        static_cast<void>(lamp->SetImOpacity(picture ? 1.0f : 0.0f, 0));
    // Queues the previews instead of drawing them here: RenderTrayPreviews begins with a coarse
    // pass from the top row.
    m_trayPreviewStep[tray] = kTrayCoarseStep;
    m_trayPreviewRow[tray] = 0;
    m_material.RefreshTextures();
    if (redraw)
        static_cast<void>(m_trays[tray]->Invalidated(1));
}

// Trays used by a channel take over that channel's texture. A tray no channel uses keeps what it
// held, so its texture is still there when a channel's mode returns to it, and it stays open as
// long as it holds one.
void CMaterialComposer::RefreshTrays()
{
    for (int32_t tray = 0; tray < kTrays; ++tray) {
        if (CBaseTexture* used = TrayTexture(tray))
            SetTrayTextureRef(tray, used);
        SetTrayOpen(tray, {.open = m_trayTextures[tray] != nullptr});
    }
    if (m_trays[0] != nullptr && m_trays[0]->Parent() != nullptr)
        static_cast<void>(m_trays[0]->Parent()->Invalidated(1));
}

// Drops the references held by the trays. The slots of the material are not touched here.
void CMaterialComposer::EmptyTrays()
{
    for (int32_t tray = 0; tray < kTrays; ++tray) {
        SetTrayTextureRef(tray, nullptr);
        SetTrayOpen(tray, {.open = false});
    }
}

// ---- Putting textures into the trays ----

int32_t CMaterialComposer::SetTrayTexture(CBaseTexture* texture, int32_t tray, bool keepMapping)
{
    if (texture == nullptr || tray < 0 || tray >= kTrays)
        return kErrNone;
    // The texture is held while the slots change hands.
    texture->AddReference();
    static_cast<void>(m_material.SetTextureForAllChannels(texture, tray));
    // The tray still counts the old texture at this point, so its mapping can be read.
    // SetTrayTextureRef further down may delete it, so the copy has to come first. Mappings pass
    // only between textures of the same class, never from a picture to a procedural texture or
    // back.
    const CBaseTexture* old = m_trayTextures[tray];
    if (keepMapping && old != nullptr && old->ClassTag() == texture->ClassTag())
        CopyMapping(*old, *texture);
    int32_t result = kErrNone;
    // Channels that use this tray and already have a texture in the matching slot get the new one,
    // and a key is recorded for each. A failed key does not stop the loop, so the channels do not
    // end up with different textures; the first error is the one returned.
    for (int32_t channel = 0; channel < C3dMaterial::kComponents; ++channel) {
        C3dMaterial::SComponentSlots& slots = m_material.Component(channel);
        const int32_t slot = TraySlot(slots.mode, tray);
        if (slot < 0 || slots.textures[slot] == nullptr)
            continue;
        C3dMaterial::SetTexture(slots, texture, slot);
        m_material.UpdateTextureFlag();
        m_material.RebuildTextureCache();
        if (const int32_t r = RecordKey(&m_material, channel); r != kErrNone && result == kErrNone)
            result = r;
    }
    SetTrayTextureRef(tray, texture);
    if (texture->DropReference() <= 0)
        delete texture;
    RestartPreview();
    return result;
}

// SetTrayTexture takes and drops a reference of its own, which could delete a new texture that
// found no place. The extra reference here keeps it alive until KeyNewTexture has used it.
int32_t CMaterialComposer::PutNewTrayTexture_(CBaseTexture* texture, int32_t tray, bool keepMapping)
{
    // Held here, the new texture outlives the slots' changes; unused afterwards it goes.
    texture->AddReference();
    int32_t r = SetTrayTexture(texture, tray, keepMapping);
    if (r == kErrNone)
        r = KeyNewTexture(texture);
    if (texture->DropReference() <= 0)
        delete texture;
    return r;
}

// Fills one slot of one channel and leaves m_trayTextures alone. The mapping is read while the
// replaced texture is still in its slot, and only if that one was procedural too.
int32_t CMaterialComposer::NewChannelTexture(int32_t channel, int32_t slot)
{
    const CBaseTexture* replaced = m_material.ChannelTexture(channel, slot);
    C3dTexture* texture = RandomPresetTexture(PresetLibrary());
    if (texture == nullptr)
        return kErrMemory;
    if (replaced != nullptr && replaced->ClassTag() == C3dTexture::kClassTag)
        CopyMapping(*replaced, *texture);
    m_material.SetChannelTexture(texture, channel, slot);
    return KeyNewTexture(texture);
}

int32_t CMaterialComposer::DragTrayScale(CImElement& area, const C2iVector& point)
{
    const auto tray = int32_t(area.UserData(CExObject::kUser0));
    CAppl* appl = CAppl::Appl();
    if (tray < 0 || tray >= kTrays || appl == nullptr)
        return kErrNone;
    // The texture the channels draw comes first; the one held by the tray serves when no channel
    // uses the tray.
    CBaseTexture* texture = TrayTexture(tray) != nullptr ? TrayTexture(tray) : m_trayTextures[tray];
    if (texture == nullptr)
        return kErrNone;
    const CPointerHider hidden;
    SelectTransformTray(tray, true);
    m_bChanged = false;
    // Shift counts as it was at the press and fixes the kind of drag until release. Control is
    // read again at every move, so it can be pressed or let go on the way.
    const bool absolute = CHeldKeys::Shift();
    const CImage* image = area.Image();
    const int32_t height = image != nullptr ? image->ActiveArea().Height() : 0;
    const int32_t startY = area.ImLogicalOrigin().y;
    int32_t y = startY;
    C2iVector at = point;
    while (appl->TrackMouseDown(at) != 0) {
        const int32_t dy = at.y - point.y;
        if (dy == 0)
            continue;
        // The pointer goes back to the press point after each move, so dy is the movement since
        // the last pass and the drag does not run out of screen.
        MovePointerTo(point.x, point.y);
        at = point;
        // The area stays between 0 and the height of its image. While it is held at an end,
        // further movement in that direction leaves the scale alone.
        const int32_t moved = std::clamp(y + dy, 0, std::max(0, height));
        if (moved == y)
            continue;
        y = moved;
        static_cast<void>(area.SetImLogicalOrigin(C2iVector(0, y), 1));
        // With Shift the area's height spans the scale 1..0 (negative with Ctrl); else each pixel
        // down takes a thousandth off every component (a hundredth with Ctrl).
        z3dC3VctL scale = texture->Scale();
        // With a height of 60, y = 15 gives 1 - 15/60 = 0.75 on all three axes, or -0.75 with
        // Control. Without Shift, 10 pixels down take 0.01 off each component, or 0.1 with
        // Control; moving up adds, and the proportions between the axes are not evened out.
        if (absolute) {
            const double s = (1.0 - double(y) / double(height)) * (CHeldKeys::Control() ? -1.0 : 1.0);
            scale = {s, s, s};
        } else {
            const double step = (CHeldKeys::Control() ? 0.01 : 0.001) * dy;
            scale = {scale.x - step, scale.y - step, scale.z - step};
        }
        texture->SetScale(scale);
        for (int32_t field = 0; field < 3; ++field)
            ShowTransformField_(field, true);
        m_bChanged = true;
    }
    // The area slides back to where the press found it.
    while (y != startY) {
        y += y < startY ? 1 : -1;
        static_cast<void>(area.SetImLogicalOrigin(C2iVector(0, y), 1));
        UpdateNow();
    }
    // A press without an effective move records no key. A drag records a single scale key after
    // release, not one for each step.
    if (!m_bChanged)
        return kUITaken;
    const int32_t r = RecordKey(texture, CBaseTexture::kTrackScale);
    RestartPreview();
    return r != kErrNone ? r : kUITaken;
}

// Records a full set of keys for a procedural or picture texture. Null and other classes pass as
// success, so callers need not test first.
int32_t CMaterialComposer::KeyNewTexture(CBaseTexture* texture)
{
    if (texture == nullptr
        || (texture->ClassTag() != C3dTexture::kClassTag && texture->ClassTag() != CPictTexture::kClassTag))
        return kErrNone;
    return RecordKey(texture, kKeyAll);
}

// Goes ahead only for an empty tray or one with a picture. Pressing the switch while a procedural
// texture is shown therefore does not replace it with another random one.
int32_t CMaterialComposer::SelectTrayTexture(int32_t tray)
{
    CBaseTexture* current = tray >= 0 && tray < kTrays ? m_trayTextures[tray] : nullptr;
    if (tray < 0 || tray >= kTrays || (current != nullptr && !IsPicture(current)))
        return kErrNone;
    C3dTexture* texture = RandomPresetTexture(PresetLibrary());
    if (texture == nullptr)
        return kErrMemory;
    if (CImElement* lamp = CImElement::Cast(TrayChild(tray, kTrayProceduralLamp)))
        static_cast<void>(lamp->SetImOpacity(1.0f, 1));
    if (CImElement* lamp = CImElement::Cast(TrayChild(tray, kTrayPictureLamp)))
        static_cast<void>(lamp->SetImOpacity(0.0f, 1));
    // Asking to keep the mapping has no effect when a picture is replaced, as SetTrayTexture
    // copies it only within one class.
    return PutNewTrayTexture_(texture, tray, true);
}

int32_t CMaterialComposer::SelectTrayPicture(int32_t tray)
{
    if (tray < 0 || tray >= kTrays || IsPicture(m_trayTextures[tray]))
        return kErrNone;
    if (CImElement* lamp = CImElement::Cast(TrayChild(tray, kTrayProceduralLamp)))
        static_cast<void>(lamp->SetImOpacity(0.0f, 1));
    if (CImElement* lamp = CImElement::Cast(TrayChild(tray, kTrayPictureLamp)))
        static_cast<void>(lamp->SetImOpacity(1.0f, 1));
    // The order matters: the pictures are loaded first, the menu is filled from their list, and
    // the random choice is then drawn from the menu.
    if (const int32_t r = LoadDocumentPictures_(); r != kErrNone)
        return r;
    if (const int32_t r = FillPictureMenu(); r != kErrNone)
        return r;
    const int32_t r = SetTrayPicture(tray, -1, CRandom::gs);
    // Without a picture the lamps tell the texture the tray still holds.
    if (r != kErrNone)
        ShowTray(tray, true);
    return r;
}

// An identity of -1 asks for a random picture from the menu, which must have been filled before. A
// random picture starts with its own mapping, while one chosen by identity takes over the mapping
// of the picture it replaces.
int32_t CMaterialComposer::SetTrayPicture(int32_t tray, int32_t identity, CRndSeed& seed)
{
    const bool random = identity == -1;
    if (random) {
        const uint32_t count = m_pPictureMenu != nullptr ? m_pPictureMenu->Count() : 0;
        if (count == 0)
            return kErrNotEnough;
        const uint32_t r = CRandom::uint32_(seed);
        // Scales the 32-bit random number to 0..count-1 without a division. With r = 0x80000000
        // and 5 items the product shifted down is 2, and the largest r gives 4. The product needs
        // 64 bits. The item's command is the picture's identity, as FillPictureMenu stored it.
        identity = int32_t(m_pPictureMenu->ItemCommand(uint32_t((uint64_t(r) * count) >> 32)));
    }
    if (PictureCount() == 0)
        return kErrNotEnough;
    CPictTexture* texture = nullptr;
    if (const int32_t r = CPictTexture::CreateForImage(texture, PictureWithIdentity(identity)); r != kErrNone)
        return r;
    return PutNewTrayTexture_(texture, tray, !random);
}

// Loads only while the list is empty, so repeated calls do not load again. Having no window is not
// an error; callers find out from the list whether there are pictures.
int32_t CMaterialComposer::LoadDocumentPictures_()
{
    CDocWindow* window = Window_();
    return PictureCount() == 0 && window != nullptr ? window->LoadPictures() : kErrNone;
}

// Rebuilt from the list at every use, so that the menu follows the document's pictures. Entries
// without a picture are left out, and the identity becomes the command that SetTrayPicture later
// looks up.
int32_t CMaterialComposer::FillPictureMenu()
{
    if (m_pPictureMenu == nullptr)
        return kErrNone;
    if (!m_pPictureMenu->RemoveAllItems())
        return kErrMemory;
    const CPictTexture::CImageList* list = CPictTexture::CImageList::Global();
    for (uint32_t i = 0; list != nullptr && i < list->Count(); ++i) {
        const C3dCImage* picture = list->Entries()[i].picture;
        if (picture == nullptr)
            continue;
        const CMenuItem item(picture->PictureName() != nullptr ? picture->PictureName() : "",
            uint32_t(picture->Identity()), CMenuItem::kItemCheckable, 0);
        if (!m_pPictureMenu->AppendItem(item))
            return kErrMemory;
    }
    return kErrNone;
}

// ---- The tray's popups ----

int32_t CMaterialComposer::TrayNamePopup(const C2iVector& at, int32_t tray)
{
    CBaseTexture* texture = tray >= 0 && tray < kTrays ? m_trayTextures[tray] : nullptr;
    if (texture == nullptr)
        return kErrNone;
    if (IsPicture(texture)) {
        if (const int32_t r = FillPictureMenu(); r != kErrNone)
            return r;
        uintptr_t chosen = 0;
        int32_t position = 0;
        bool fromSubmenu = false;
        // Leaving the menu without a choice keeps the tray's picture and still restarts the
        // preview.
        if (m_pPictureMenu != nullptr
            && m_pPictureMenu->TrackAt(tagPOINT {at.x, at.y}, DestWindow(), chosen, position, fromSubmenu))
            if (const int32_t r = SetTrayPicture(tray, int32_t(chosen), CRandom::gs); r != kErrNone)
                return r;
        RestartPreview();
        return kErrNone;
    }
    // From here on the texture is procedural, which the cast further down relies on. With Control
    // no popup opens and only the preview is restarted.
    if (CHeldKeys::Control()) {
        RestartPreview();
        return kErrNone;
    }
    CObjMatPresets* presets = PresetLibrary();
    if (presets == nullptr)
        return kUITaken;
    if (const int32_t r = presets->EnsureSetUp(); r != kErrNone)
        return r;
    if (CHeldKeys::Shift()) {
        // The library opens as a popup; its answer arrives when it closes.
        m_texturePresetPending = 0;
        m_texturePresetTray = tray;
        if (const int32_t r
            = presets->OpenForTextures(kGroup, static_cast<C3dTexture*>(texture), &m_texturePresetPending);
            r != kErrNone)
            return r;
        presets->PlacePopup({.show = true});
        presets->EnterModality(0);
        return kUITaken;
    }
    // The texture menus are built again only when marked stale, since they are needed just for the
    // quick menu and not for the popup above.
    if (presets->m_textureMenuStale && presets->BuildTextureMenus() != kErrNone)
        return kErrMemory;
    if (presets->PickTextureFromMenu(at, DestWindow()) == kUITaken)
        return TakeTexturePreset_(tray);
    return kUITaken;
}

// The chosen preset is copied into a new texture, so later changes to the library's work texture
// do not reach the tray. The resource id is set separately after the copy. If the tray held a
// procedural texture, its mapping replaces the one from the preset.
int32_t CMaterialComposer::TakeTexturePreset_(int32_t tray)
{
    CObjMatPresets* presets = PresetLibrary();
    const C3dTexture* chosen = presets != nullptr ? presets->WorkTexture() : nullptr;
    if (chosen == nullptr)
        return kUITaken;
    C3dTexture* texture = CDTE2::MakeTexture();
    if (texture == nullptr)
        return kErrMemory;
    static_cast<void>(chosen->CopyTo(*texture));
    texture->SetResourceId(chosen->ResourceId());
    const int32_t r = PutNewTrayTexture_(texture, tray, true);
    return r != kErrNone ? r : kUITaken;
}

// Marks and enables the menu to match the texture before it is tracked. Flags are marked by
// position but enabled by command, so a change to menu 702 has to be followed in both places.
void CMaterialComposer::CheckMappingMenu(CMenu& menu, const CBaseTexture& texture)
{
    const uint32_t flags = texture.Mapping().flags;
    const uint32_t mode = texture.Mapping().kind;
    const bool picture = IsPicture(&texture);
    menu.m_menuFlags |= CMenu::kMenuMultiCheck;
    struct SMark {
        int32_t position;
        bool on;
    };
    // A flag that does not apply shows no mark even if its bit is set: the picture items need a
    // picture, and centring needs mode 2 or 3. The item at 25 is marked the other way round, when
    // the nearest-pixel bit is clear.
    const SMark marks[] = {
        {19, (flags & CBaseTexture::kMirrorRepeat) != 0},
        {20, (flags & CBaseTexture::kWrapRepeat) != 0},
        {21, picture && (flags & CBaseTexture::kPictureSizeScale) != 0},
        {22, (mode == 2 || mode == 3) && (flags & CBaseTexture::kCentreUV) != 0},
        {23, (flags & CBaseTexture::kAlphaOver) != 0},
        {24, (flags & CBaseTexture::kMultiplyValue) != 0},
        {25, picture && (flags & CBaseTexture::kNearestPixel) == 0},
    };
    for (const SMark& mark : marks)
        menu.CheckItem(mark.position, mark.on, CMenu::EMarks::kNativeAndScrolling);
    menu.EnableItem(FourCharCode("sclp"), picture);
    menu.EnableItem(FourCharCode("pint"), picture);
    menu.EnableItem(FourCharCode("cntt"), mode == 2 || mode == 3);
    // Exactly one mode is marked, and the others are cleared in the same pass. Mode 0 marks
    // position 1, and mode 4 marks position 14 because of the exchange.
    for (int32_t position = 1; position <= kMappingModes; ++position)
        menu.CheckItem(position, position == MappingPosition(mode), CMenu::EMarks::kNativeAndScrolling);
}

// Works on a copy of the mapping and hands it back whole at the end. A command that is no flag is
// read as a mode from its position, which should then lie in 1..14.
void CMaterialComposer::ApplyMappingChoice(
    int32_t tray, CBaseTexture& texture, uint32_t command, int32_t position)
{
    CBaseTexture::STextureMapping mapping = texture.Mapping();
    bool flag = false;
    for (const SMappingFlag& entry : kMappingFlags)
        if (command == entry.command) {
            mapping.flags ^= entry.bit;
            flag = true;
        }
    // Repeating and mirrored repeating exclude each other.
    if (command == kRepeat || command == kSymmetric) {
        const uint32_t bit = command == kRepeat ? CBaseTexture::kWrapRepeat : CBaseTexture::kMirrorRepeat;
        const uint32_t other = command == kRepeat ? CBaseTexture::kMirrorRepeat : CBaseTexture::kWrapRepeat;
        mapping.flags ^= bit;
        // The other bit is cleared only when this one has just been switched on. With mirrored
        // repeat set, choosing repeat swaps the two; choosing repeat again leaves both off.
        if ((mapping.flags & bit) != 0)
            mapping.flags &= ~other;
        flag = true;
    }
    if (!flag) {
        // Position 5 passes 4 in, gets 14 back and so means mode 13. The tray's text changes only
        // if the mode really does.
        const uint32_t mode = uint32_t(MappingPosition(uint32_t(position - 1)) - 1);
        if (mode != mapping.kind) {
            mapping.kind = mode;
            static_cast<void>(SetElementTextIndex(
                dynamic_cast<CTxElement*>(TrayChild(tray, kTrayMappingText)), mode, 1, -1));
        }
    }
    texture.SetMapping(mapping);
    // The texture changed in place, so the material's flag and cache are renewed here before the
    // key is recorded.
    m_material.UpdateTextureFlag();
    m_material.RebuildTextureCache();
    static_cast<void>(RecordKey(&texture, CBaseTexture::kTrackMapping));
}

int32_t CMaterialComposer::TrayMappingMenu(const C2iVector& at, int32_t tray)
{
    if (tray < 0 || tray >= kTrays)
        return kErrNone;
    // The menu acts on the texture the channels draw, and on the one the tray holds only if no
    // channel uses the tray.
    CBaseTexture* texture = TrayTexture(tray);
    if (texture == nullptr)
        texture = m_trayTextures[tray];
    if (texture == nullptr)
        return kErrNone;
    CMenu* made = nullptr;
    if (const int32_t r = CMenu::CreateMenuFromRes(ResEnv(), kMappingMenu, made, DestWindow()); r != kErrNone)
        return r;
    const std::unique_ptr<CMenu> menu(made);
    if (menu == nullptr)
        return kErrNone;
    CheckMappingMenu(*menu, *texture);
    uintptr_t chosen = 0;
    int32_t position = 0;
    bool fromSubmenu = false;
    if (menu->TrackAt(tagPOINT {at.x, at.y}, DestWindow(), chosen, position, fromSubmenu))
        ApplyMappingChoice(tray, *texture, uint32_t(chosen), position);
    RestartPreview();
    return kErrNone;
}

// ---- The editors the trays hand their textures to ----

int32_t CMaterialComposer::DeepEditTray(int32_t tray)
{
    CBaseTexture* texture = tray >= 0 && tray < kTrays ? m_trayTextures[tray] : nullptr;
    if (texture == nullptr)
        return kUITaken;
    // Remembered because the editor or library answers later: TextureEditorClosed_ and
    // PictureChosen_ are given no tray and use this one.
    m_currentTray = tray;
    if (!IsPicture(texture)) {
        CDTE2* editor = CDTE2::Instance();
        if (editor == nullptr)
            return kUITaken;
        editor->m_openerName = kTree;
        if (const int32_t r = editor->Open(static_cast<C3dTexture*>(texture), 0); r != kErrNone)
            return r;
        return kUITaken;
    }
    CPictTextures* library = CPictTextures::Instance();
    if (library == nullptr)
        return kUITaken;
    if (const int32_t r = library->EnsureSetUp(); r != kErrNone)
        return r;
    static_cast<void>(library->SetTitle(kTree, 0));
    static_cast<void>(library->Prepare(static_cast<CPictTexture*>(texture)));
    library->EnterModality(0);
    return kUITaken;
}

// No new texture arrives here. The tray shows again the one it already holds, which renews its
// name, mapping text and lamps and queues its previews. With automatic keys on, the time controls
// are updated as well.
int32_t CMaterialComposer::TextureEditorClosed_()
{
    ShowTray(m_currentTray, false);
    RestartPreview();
    z3dCAnimManager* clock = Clock_();
    if (clock != nullptr && clock->AutoKey()) {
        static_cast<void>(m_timeControls.UpdateRange());
        static_cast<void>(m_timeControls.UpdateIndicator(1));
    }
    UpdateNow();
    return kUITaken;
}

// Takes the library's current picture, or the first of the document when none is current, loading
// the document's pictures if the list is empty. Without any picture the tray stays as it was. The
// new texture keeps the mapping of the picture it replaces.
int32_t CMaterialComposer::PictureChosen_()
{
    C3dCImage* picture = CPictTextures::CurrentPicture();
    if (picture == nullptr)
        if (const int32_t r = LoadDocumentPictures_(); r != kErrNone)
            return r;
    const CPictTexture::CImageList* list = CPictTexture::CImageList::Global();
    if (picture == nullptr && list != nullptr && list->Count() != 0)
        picture = list->Entries()[0].picture;
    if (picture == nullptr)
        return kUITaken;
    CPictTexture* texture = nullptr;
    if (const int32_t r = CPictTexture::CreateForImage(texture, picture); r != kErrNone)
        return r;
    const int32_t r = PutNewTrayTexture_(texture, m_currentTray, true);
    return r != kErrNone ? r : kUITaken;
}

// ---- Background previews ----

CImage* CMaterialComposer::TrayPreviewImage_(int32_t tray, int32_t which)
{
    // A reference to the cache entry, so the assignment at the end fills it. The image is made
    // once, in the size of its element, and a failed attempt leaves the entry null.
    CImage*& image = m_trayImages[tray][which];
    if (image != nullptr)
        return image;
    CImElement* element = CImElement::Cast(TrayChild(tray, kTrayFirstPreview + uint32_t(which)));
    if (element == nullptr)
        return nullptr;
    const CiRect place = element->Location();
    CImage* made = NewImage(uint32_t(place.Width()), uint32_t(place.Height()));
    // The element owns the image from here on.
    if (made == nullptr || SetElementImage(element, made, 0) != kErrNone) {
        delete made;
        return nullptr;
    }
    image = made;
    return image;
}

// Writes only the area common to both images. Multiplying the alpha by 0x010101 repeats it in the
// three colour bytes: 0x80 becomes 0x808080, and with full opacity added 0xFF808080.
void CMaterialComposer::AlphaToGrey(CImage& from, CImage& to)
{
    CImNavigator source(&from, {.changed = true});
    CImNavigator target(&to, {.changed = true, .write = true});
    if (!source.IsValid() || !target.IsValid())
        return;
    const CiRect area = CiRect::Intersection(to.TotalArea(), from.TotalArea());
    for (int32_t y = 0; y < area.Height(); ++y) {
        const CImVector* in = source.Row(uint32_t(y));
        CImVector* out = target.Row(uint32_t(y));
        for (int32_t x = 0; x < area.Width(); ++x)
            out[x] = 0xFF000000u | (in[x].A_() * 0x010101u);
    }
}

// Does a small piece of work for the first visible tray with a step pending and returns true, so
// the caller can call again; false means nothing is left. A tray finishes both its passes before a
// later one gets its turn.
bool CMaterialComposer::RenderTrayPreviews()
{
    for (int32_t tray = 0; tray < kTrays; ++tray) {
        if (m_trayPreviewStep[tray] == 0 || m_trays[tray] == nullptr || m_trays[tray]->Visible() == 0)
            continue;
        CBaseTexture* texture = m_trayTextures[tray];
        CImage* images[kTrayPreviews] = {};
        for (int32_t i = 0; i < kTrayPreviews; ++i)
            images[i] = TrayPreviewImage_(tray, i);
        if (texture == nullptr || images[0] == nullptr || images[1] == nullptr || images[2] == nullptr) {
            // Without a texture or a full set of images the tray is struck off, or it would be
            // tried again at every call and hold up the trays after it.
            m_trayPreviewStep[tray] = 0;
            return true;
        }
        if (IsPicture(texture)) {
            // A picture's previews: the picture, its alpha plane in grey, and that again.
            if (CImage* picture = static_cast<CPictTexture*>(texture)->Picture())
                images[0]->Resample(picture, CImage::kBilinear);
            // The alpha is read from the preview just resampled, not from the picture itself, so
            // source and target need no further scaling.
            AlphaToGrey(*images[0], *images[1]);
            AlphaToGrey(*images[0], *images[2]);
            m_trayPreviewStep[tray] = 0;
            m_trayPreviewRow[tray] = 0;
        } else {
            auto* procedural = static_cast<C3dTexture*>(texture);
            const int32_t rows = images[0]->TotalArea().Height();
            const int32_t step = m_trayPreviewStep[tray];
            int32_t row = m_trayPreviewRow[tray];
            {
                CImNavigator colour(images[0], {.changed = true, .write = true});
                CImNavigator value(images[1], {.changed = true, .write = true});
                CImNavigator bump(images[2], {.changed = true, .write = true});
                CTimer timer;
                timer.RememberTicks();
                // At least one row is drawn per call, even if it takes longer than a tick, so the
                // preview always gets ahead. After that, rows follow until a tick has passed or
                // the bottom is reached.
                do {
                    procedural->DrawChannelPreviewRow(colour, value, bump, row, step);
                    row += step;
                } while (row < rows && timer.DeltaTicks() < 1);
            }
            // The row is kept for the next call. At the bottom it returns to 0, and the step goes
            // from coarse to 1 for the fine pass, then from 1 to 0, which ends the work for this
            // tray.
            m_trayPreviewRow[tray] = row < rows ? row : 0;
            if (row >= rows)
                m_trayPreviewStep[tray] = step == kTrayCoarseStep ? 1 : 0;
        }
        for (int32_t i = 0; i < kTrayPreviews; ++i)
            if (CElement* element = TrayChild(tray, kTrayFirstPreview + uint32_t(i)))
                static_cast<void>(element->Invalidated(1));
        return true;
    }
    return false;
}
