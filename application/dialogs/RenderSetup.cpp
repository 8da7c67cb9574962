/*
 * Runs the render settings dialog. LoadFromDocument copies the document's settings into m_loaded
 * and shows them; the press procedures change the toggles and notify; HandleUIMessage keeps
 * covers, fields and the ray count in step; Apply_ writes the controls back on ok, for many
 * settings after comparing them with m_loaded. The focus button changes the document's focal
 * distance at once, so cancel has to put it back. Radios, boxes, covers and fields are addressed
 * by index, so the name tables and the member arrays must keep the same order.
 */
#include "application/dialogs/RenderSetup.h"

#include "application/dialogs/DialogFields.h"
#include "application/dialogs/DialogSupport.h"
#include "application/palettes/ControlPalette.h"
#include "application/render/3dRaytraceParm.h"
#include "application/shell/DocWindow.h"
#include "application/shell/PaletteManager.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/Menu.h"
#include "application/ui/NameIs.h"
#include "application/ui/StandardProcs.h"
#include "application/ui/TextEdit.h"
#include "application/ui/UICmFunction.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/ImElement.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/windowing/application/Appl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <memory>

namespace {

constexpr const char* kOk = "ok";
constexpr const char* kCancel = "cancel";
constexpr const char* kRaysText = "rays text";
constexpr const char* kRaysMenuName = "rays menu";
constexpr const char* kFocusButton = "premium sel button";
constexpr uint32_t kPressTicks = 2;

// The radio buttons with their group and the code (or switch) each stands for.
struct SRadio {
    const char* name;
    uint32_t group;
    // A four-character option code, except for the render mode (0 or 1) and for "masking 0", whose
    // 0 means that no mask is chosen.
    uint32_t code;
};
// The row number is also the index into m_radios, and Apply_ relies on fixed positions: 0 to 3 are
// the qualities, 8 to 10 the optimisation levels, 14 to 16 the three masks. A row inserted or
// moved here needs those numbers changed too.
constexpr SRadio kRadios[] = {
    {"quality 0", CRenderSetup::kQuality, FourCharCode("defq")},
    {"quality 1", CRenderSetup::kQuality, FourCharCode("regq")},
    {"quality 2", CRenderSetup::kQuality, FourCharCode("supq")},
    {"quality 3", CRenderSetup::kQuality, FourCharCode("preq")},
    {"general render 0", CRenderSetup::kRenderMode, 0},
    {"general render 1", CRenderSetup::kRenderMode, 1},
    {"opt type 0", CRenderSetup::kOptType, FourCharCode("bspo")},
    {"opt type 1", CRenderSetup::kOptType, FourCharCode("grio")},
    {"opt level 0", CRenderSetup::kOptLevel, FourCharCode("miol")},
    {"opt level 1", CRenderSetup::kOptLevel, FourCharCode("nool")},
    {"opt level 2", CRenderSetup::kOptLevel, FourCharCode("agol")},
    {"project 0", CRenderSetup::kProjection, FourCharCode("pers")},
    {"project 1", CRenderSetup::kProjection, FourCharCode("360p")},
    {"masking 0", CRenderSetup::kMasking, 0},
    {"masking 1", CRenderSetup::kMasking, FourCharCode("mask")},
    {"masking 2", CRenderSetup::kMasking, FourCharCode("dist")},
    {"masking 3", CRenderSetup::kMasking, FourCharCode("alti")},
};
static_assert(std::size(kRadios) == 17);

// In the order of the box indices. Loops add an offset to the first box of a run: kPremiumSs + i
// covers the five premium boxes and kReflections + i the four boxes that match kOpticsFlags.
constexpr const char* kBoxNames[CRenderSetup::kBoxCount] = {
    "premium ss",
    "premium br",
    "premium bt",
    "premium ta",
    "premium dof",
    "general textures",
    "post gamma",
    "post dither",
    "optics reflections",
    "optics transmissions",
    "optics refractions",
    "optics shadows",
    "optics tir",
};
// The premium switches' codes and the render options they are read from, in box order.
constexpr uint32_t kPremiumCodes[5] = {FourCharCode("sosh"), FourCharCode("blre"), FourCharCode("bltr"),
    FourCharCode("tram"), FourCharCode("defi")};
// The last two are not in rising order: "tram" is read from option 14 and "defi" from option 13.
constexpr int32_t kPremiumOptions[5] = {10, 11, 12, 14, 13};
// Reflections, transmissions, refractions and shadows, in that order; index 3 is therefore the
// shadow switch in l.optics as well.
constexpr uint32_t kOpticsFlags[4] = {0x1, 0x2, 0x4, 0x8};
constexpr uint32_t kFlagRenderMode = 0x4000;
constexpr uint32_t kFlagTextures = 0x200;
constexpr uint32_t kFlagTir = 0x400000;

// In the order of the group numbers from kGroupRays to kGroupDof, since Cover subtracts kGroupRays
// to get the index.
constexpr const char* kCoverNames[6]
    = {"hider rays", "hider premium", "hider mask", "hider shadows text", "hider tir text", "hider dof"};
constexpr const char* kFieldNames[CRenderSetup::kFieldCount]
    = {"premium lr text", "premium fl text", "optics shadows text", "optics tir text"};

// All are perfect squares, because the document stores the side of the sample grid and Apply_
// takes the root: 144 rays become 12. A count that is not a square would be cut down to the next
// lower one.
constexpr int32_t kRaysCounts[] = {4, 9, 16, 36, 64, 144, 256};

bool TrackWithMenu(CMenu& menu, const C2iVector& at, intptr_t window, uintptr_t& command)
{
    int32_t position = 0;
    bool fromSubmenu = false;
    return menu.TrackAt(tagPOINT {at.x, at.y}, window, command, position, fromSubmenu);
}

// One tracker for the whole program, not one for each dialog; SetMenuTracker replaces it.
CRenderSetup::FMenuTracker gTracker = &TrackWithMenu;

bool StrictlyInside(const CElement* self, const C2iVector& desktop)
{
    const C2iVector local = self->PelixDesktopToLocal(desktop);
    const CiRect r = self->Location();
    return 0 < local.x && local.x < r.Width() && 0 < local.y && local.y < r.Height();
}

// Tracks the held button: show(inside) whenever the pointer crosses the element's edge; whether it
// was released inside.
template<typename FShow> bool TrackInside(CElement* self, FShow show)
{
    CTimer timer;
    timer.DelayTicks(kPressTicks);
    CAppl* appl = CAppl::Appl();
    // The start value matters when the button is already up: the loop then does not run and the
    // final test judges this position.
    C2iVector at = appl ? appl->PointerLoc() : C2iVector();
    bool inside = true;
    while (appl && appl->TrackMouseDown(at)) {
        const bool now = StrictlyInside(self, at);
        // The callback hears changes alone, and the state starts as inside, so the caller must
        // have shown the pressed look before tracking begins.
        if (now != inside)
            show(now);
        inside = now;
    }
    // Tested again from the last position instead of returning the loop's state, so the result can
    // differ from what was last shown. Callers therefore show the final state themselves.
    return StrictlyInside(self, at);
}

// A press on a cover: taken, nothing done.
int32_t CoverProc(CElement* self, CElement*& hit, const C2iVector&, CPlatformData&)
{
    hit = self;
    return kErrNone;
}

} // namespace

CRenderSetup::CRenderSetup(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CUIHostCanvas(cmdFunction, resEnv, kStylePopup)
{
}

CRenderSetup::~CRenderSetup()
{
    static_cast<void>(m_fields.DeleteAll());
}

void CRenderSetup::SetMenuTracker(FMenuTracker tracker)
{
    // A null tracker brings the default back.
    gTracker = tracker ? tracker : &TrackWithMenu;
}

int32_t CRenderSetup::RaysOfCommand(uint32_t command)
{
    // Works by building the code of each count and comparing, so kRaysCounts is the single list to
    // extend. A command that matches none gives 0, which ChooseRays takes as no choice.
    for (const int32_t rays : kRaysCounts)
        if (CommandOfRays(rays) == command)
            return rays;
    return 0;
}

uint32_t CRenderSetup::CommandOfRays(int32_t rays)
{
    for (const int32_t count : kRaysCounts) {
        if (count != rays)
            continue;
        char code[5] = {};
        // The menu command is the count as four digits read as a four-character code: 16 gives
        // "0016". The fifth byte holds the terminator.
        std::snprintf(code, sizeof code, "%04d", int(count));
        return FourCharCode(code);
    }
    return 0;
}

CDocWindow* CRenderSetup::Window_() const
{
    // A window set in m_window takes precedence over the current document window; the result may
    // be null, and callers test for it.
    return m_window ? m_window : CurrentDocWindow();
}

int32_t CRenderSetup::SetupElements(CResourceEnv* resEnv)
{
    if (const int32_t r = SetUpOkCancelDialog(*this, resEnv, kTree); r != kErrNone)
        return r;
    CElement* found = nullptr;
    const auto image = [this](const char* name, CElement::FButton proc, CImElement*& out) {
        return FindAndBindAs(*this, name, proc, out);
    };
    for (uint32_t i = 0; i < kRadioCount; ++i) {
        if (const int32_t r = image(kRadios[i].name, RadioProc, m_radios[i]); r != kErrNone)
            return r;
        // Each radio carries the address of its group's slot in m_groupLit, so the static
        // RadioProc can find and change the lit button without knowing the dialog. The buttons of
        // a group share one slot.
        m_radios[i]->SetUserData(CExObject::kUser1, intptr_t(&m_groupLit[kRadios[i].group]));
    }
    for (uint32_t i = 0; i < kBoxCount; ++i)
        if (const int32_t r = image(kBoxNames[i], CheckBoxProc, m_boxes[i]); r != kErrNone)
            return r;
    for (uint32_t i = 0; i < 6; ++i)
        if (const int32_t r = FindAndBindElement(kCoverNames[i], m_covers[i], {.button = CoverProc});
            r != kErrNone)
            return r;
    if (const int32_t r = FindAndBindElement(kFocusButton, found, {.button = ImageButtonProc}); r != kErrNone)
        return r;
    if (const int32_t r = FindAndBindElement(kRaysMenuName, found, {.button = ClickProc}); r != kErrNone)
        return r;
    if (const int32_t r = FindAndBindAs(*this, kRaysText, nullptr, m_raysText); r != kErrNone)
        return r;
    // Edits of an earlier set-up go first, so that setting up again does not leave two edits for
    // one field.
    static_cast<void>(m_fields.DeleteAll());
    for (uint32_t i = 0; i < kFieldCount; ++i) {
        if (const int32_t r = BindFieldElement(*this, kFieldNames[i], m_fieldElements[i]); r != kErrNone)
            return r;
        if (const int32_t r = CreateTextField(m_fieldElements[i], m_fieldEdits[i]); r != kErrNone)
            return r;
    }
    m_currentField = m_fieldEdits[kLensField];
    return kErrNone;
}

int32_t CRenderSetup::CreateTextField(CElement* element, CTextEdit*& edit)
{
    return CreateFieldEdit(*this, m_fields, element, false, edit);
}

CImElement* CRenderSetup::Radio(const char* name) const
{
    for (uint32_t i = 0; i < kRadioCount; ++i)
        if (NameIs(kRadios[i].name, name))
            return m_radios[i];
    return nullptr;
}

CElement* CRenderSetup::Cover(int32_t index) const
{
    // Any number outside the group range gives null, which EnableGroup takes as nothing to do.
    return index >= kGroupRays && index <= kGroupDof ? m_covers[index - kGroupRays] : nullptr;
}

int32_t CRenderSetup::RaysCount() const
{
    // The count lives in the text element's user datum, put there by SetRaysText; the displayed
    // text is not parsed.
    return m_raysText ? int32_t(m_raysText->UserData(CExObject::kUser0)) : 0;
}

void CRenderSetup::LightRadio_(uint32_t group, CImElement* element)
{
    // Dims every other button of the group. With a null element the whole group goes dark and its
    // slot becomes null, as when a loaded code matches no row of the table.
    for (uint32_t i = 0; i < kRadioCount; ++i)
        if (kRadios[i].group == group)
            ShowToggle(m_radios[i], m_radios[i] == element);
    m_groupLit[group] = element;
}

bool CRenderSetup::IsLit_(uint32_t box) const
{
    return ToggleShowsOn(Box(box));
}

bool CRenderSetup::RadioLit_(const char* name) const
{
    return ToggleShowsOn(Radio(name));
}

void CRenderSetup::ShowBox_(uint32_t box, bool on)
{
    ShowToggle(Box(box), on);
}

void CRenderSetup::ShowFieldValue_(uint32_t field, double value)
{
    ShowFieldNumber(Field(field), value);
}

double CRenderSetup::FieldValue_(uint32_t field) const
{
    const CTextEdit* edit = Field(field);
    // A missing edit reads as 0.
    return edit ? edit->Value() : 0.0;
}

int32_t CRenderSetup::LoadFromDocument()
{
    CDocWindow* window = Window_();
    // The elements must exist before values can be shown, so SetupElements has to come before
    // loading.
    if (!window || !IsSetUp())
        return kErrParam;
    C3dRaytraceParm& parms = *window->Document().RaytraceParms();
    const uint32_t flags = window->Document().EnvParms().m_nFlags;
    const auto option = [window](int32_t index) { return window->RenderOption(index); };
    const auto bit = [flags](uint32_t mask) { return uint8_t((flags & mask) != 0 ? 1 : 0); };
    SLoaded& l = m_loaded;
    // 1-3. The loaded state.
    l.quality = option(0);
    // The document holds the side of a square grid and the dialog shows the rays: 4 samples a side
    // make 16.
    l.superiorRays = float(parms.m_nGoodSamples * parms.m_nGoodSamples);
    l.premiumRays = float(parms.m_nBestSamples * parms.m_nBestSamples);
    for (uint32_t i = 0; i < 5; ++i)
        l.premium[i] = uint8_t(option(kPremiumOptions[i]) != 0 ? 1 : 0);
    l.lensSize = float(parms.m_eAperture);
    // The factor is 10.24, so a stored distance of 100 is shown as 1024. The result is kept as a
    // float, and the cancel branch repeats the same expression so that an unchanged distance
    // compares equal.
    l.focalDisplay = float(parms.m_eFocalDistance * 1024 * 0.01);
    l.renderMode = bit(kFlagRenderMode);
    l.textures = bit(kFlagTextures);
    l.optType = option(2);
    l.optLevel = option(1);
    l.gamma = uint8_t(option(8));
    l.dither = uint8_t(option(9));
    l.projection = option(4);
    l.mask = uint8_t(option(5));
    l.distance = uint8_t(option(6));
    l.altitude = uint8_t(option(7));
    for (uint32_t i = 0; i < 4; ++i)
        l.optics[i] = bit(kOpticsFlags[i]);
    l.shadowLimit = float(parms.m_nMaxDepth);
    l.tir = bit(kFlagTir);
    l.tirLimit = float(parms.m_nMaxInternalReflections);

    // 4. Quality buttons.
    const auto light = [this](uint32_t group, uint32_t code) {
        // Group and code must both match, since code 0 occurs in the render mode group and in the
        // masking group.
        CImElement* lit = nullptr;
        for (uint32_t i = 0; i < kRadioCount; ++i)
            if (kRadios[i].group == group && kRadios[i].code == code)
                lit = m_radios[i];
        LightRadio_(group, lit);
    };
    light(kQuality, l.quality);
    const bool superior = l.quality == FourCharCode("supq") || l.quality == FourCharCode("preq");
    // The ray count can be chosen for the two upper qualities; the premium boxes belong to "preq"
    // alone.
    EnableGroup(kGroupRays, superior);
    EnableGroup(kGroupPremium, l.quality == FourCharCode("preq"));
    // 5. Rays text.
    const int32_t rays = parms.m_nQuality == 2 ? int32_t(l.superiorRays)
        : parms.m_nQuality == 4                ? int32_t(l.premiumRays)
                                               : 1;
    // The count follows the quality number in the ray tracing parameters, not the option code used
    // for the buttons: 2 takes the superior rays, 4 the premium rays, anything else shows one ray.
    SetRaysText(m_raysText, rays, true);
    // 6. Premium boxes and the depth-of-field fields.
    for (uint32_t i = 0; i < 5; ++i)
        ShowBox_(kPremiumSs + i, l.premium[i] != 0);
    ShowFieldValue_(kLensField, l.lensSize);
    ShowFieldValue_(kFocalField, l.focalDisplay);
    // 7.
    EnableGroup(kGroupDof, l.quality == FourCharCode("preq") && l.premium[4] != 0);
    // 8. The other radio groups.
    light(kRenderMode, l.renderMode);
    light(kOptType, l.optType);
    light(kOptLevel, l.optLevel);
    light(kProjection, l.projection);
    // Three separate switches share one radio group, and the first one set wins in the order mask,
    // distance, altitude. With distance and altitude both on, "dist" is lit, and a later ok
    // switches altitude off because its button is dark.
    light(kMasking,
        l.mask           ? FourCharCode("mask")
            : l.distance ? FourCharCode("dist")
            : l.altitude ? FourCharCode("alti")
                         : 0);
    // Masking can be chosen with the "pers" projection; with "360p" its cover is up.
    EnableGroup(kGroupMask, l.projection == FourCharCode("pers"));
    // 9-10. The other boxes and the ray limits.
    ShowBox_(kTextures, l.textures != 0);
    ShowBox_(kGamma, l.gamma != 0);
    ShowBox_(kDither, l.dither != 0);
    for (uint32_t i = 0; i < 4; ++i)
        ShowBox_(kReflections + i, l.optics[i] != 0);
    ShowBox_(kTir, l.tir != 0);
    ShowFieldValue_(kShadowField, l.shadowLimit);
    ShowFieldValue_(kTirField, l.tirLimit);
    // Index 3 is the shadow switch; its limit can be edited while the box is on, and the internal
    // reflection limit follows its own box in the same way.
    EnableGroup(kGroupShadows, l.optics[3] != 0);
    EnableGroup(kGroupTirText, l.tir != 0);
    return kErrNone;
}

void CRenderSetup::Open()
{
    // Reads nothing from the document: the controls appear as LoadFromDocument or the last use
    // left them.
    SetLocation(Destination(), CCanvas::kLocCentreH | CCanvas::kLocCentreV, nullptr, C2Vector(), C2Vector());
    EnterModality(0);
    m_currentField = m_fieldEdits[kLensField];
    FocusField(m_fields, m_currentField);
}

void CRenderSetup::EnableGroup(int32_t index, bool enable)
{
    CElement* cover = Cover(index);
    if (!cover)
        return;
    // Three groups contain text edits, which must be disabled along with the cover; the others
    // need just the cover, which takes the presses meant for the controls below it.
    CTextEdit* fields[2] = {};
    if (index == kGroupShadows)
        fields[0] = m_fieldEdits[kShadowField];
    else if (index == kGroupTirText)
        fields[0] = m_fieldEdits[kTirField];
    else if (index == kGroupDof) {
        fields[0] = m_fieldEdits[kLensField];
        fields[1] = m_fieldEdits[kFocalField];
    }
    for (CTextEdit* edit : fields) {
        if (!edit)
            continue;
        // The focus is taken away before the edit is disabled, so that it does not stay on a field
        // that can no longer be edited. Enabling does not give the focus back.
        if (!enable)
            edit->Activate(false);
        edit->Enable(enable);
        edit->Redraw(false);
    }
    // The sense is reversed: a visible cover means that the group is disabled.
    static_cast<void>(enable ? cover->Hide(1) : cover->Show(1));
}

void CRenderSetup::SetRaysText(CTxElement* element, int32_t count, bool redraw)
{
    if (!element)
        return;
    // Datum and text are set together, because RaysCount and Apply_ use the datum while the user
    // sees the text.
    element->SetUserData(CExObject::kUser0, count);
    char text[16];
    std::snprintf(text, sizeof text, "%d", int(count));
    static_cast<void>(SetElementLocalText(element, text, redraw ? 1 : 0, 0));
}

int32_t CRenderSetup::ChooseRays(const C2iVector& at)
{
    CMenu* made = nullptr;
    if (const int32_t r = CMenu::CreateMenuFromRes(ResEnv(), kRaysMenu, made, DestWindow()); r != kErrNone)
        return r;
    // Owns the menu from here on, so it is deleted on return whatever was chosen.
    const std::unique_ptr<CMenu> menu(made);
    // A count that is not in the menu has code 0 and gets no check mark, for example the single
    // ray of the two lower qualities.
    if (const uint32_t current = CommandOfRays(RaysCount()); current != 0)
        menu->CheckItem(menu->ItemPosition(current), true, CMenu::EMarks::kNativeAndScrolling);
    uintptr_t command = 0;
    // A dismissed menu or a command that is no ray count leaves the text as it was.
    if (gTracker(*menu, at, DestWindow(), command))
        if (const int32_t rays = RaysOfCommand(uint32_t(command)); rays != 0)
            SetRaysText(m_raysText, rays, true);
    return kErrNone;
}

bool CRenderSetup::Repaint(const CiRect* rect)
{
    return RepaintWithFields(*this, m_fields, rect);
}

int32_t CRenderSetup::HandleUIMessage(const CUIMessage& message)
{
    if (IsOwnCommand(message, kTree, kTree)) {
        if (const int32_t r = EnsureSetUp(); r != kErrNone)
            return r;
        Open();
        return kUITaken;
    }
    // While hidden, the dialog reacts to nothing but the opening command above.
    if (!Visible())
        return kErrNone;
    if (message.m_kind != CUIMessage::kCommand || !NameIs(message.m_group, kTree))
        return CUIHostCanvas::HandleUIMessage(message);
    const char* name = message.m_name;
    // CheckBoxProc sends the new state of a box in this bit: 1 when it was switched on.
    const bool value = (message.m_flags & 1) != 0;
    if (NameIs(name, kRaysMenuName)) {
        static_cast<void>(ChooseRays(message.m_point1));
        return kUITaken;
    }
    if (NameIs(name, kFocusButton)) {
        // This acts on the document immediately, before ok. Just the field is updated, not
        // m_loaded, so cancel can still find the old distance there.
        if (CDocWindow* window = Window_()) {
            static_cast<void>(window->UpdateCameraView());
            C3dRaytraceParm& parms = *window->Document().RaytraceParms();
            static_cast<void>(parms.FocusOnObjects());
            ShowFieldValue_(kFocalField, float(parms.m_eFocalDistance * 1024 * 0.01));
            Field(kFocalField)->Redraw(false);
        }
        return kUITaken;
    }
    // The two lower qualities use one ray and none of the premium controls, so all three dependent
    // groups are covered.
    if (NameIs(name, "quality 0") || NameIs(name, "quality 1")) {
        EnableGroup(kGroupRays, false);
        EnableGroup(kGroupPremium, false);
        EnableGroup(kGroupDof, false);
        SetRaysText(m_raysText, 1, true);
        return kUITaken;
    }
    if (NameIs(name, "quality 2")) {
        EnableGroup(kGroupRays, true);
        EnableGroup(kGroupPremium, false);
        EnableGroup(kGroupDof, false);
        // The count comes from the loaded state, not from an earlier choice in the menu: pick 64
        // here, press "quality 3" and come back, and the loaded count is shown again.
        SetRaysText(m_raysText, int32_t(m_loaded.superiorRays), true);
        return kUITaken;
    }
    if (NameIs(name, "quality 3")) {
        EnableGroup(kGroupRays, true);
        EnableGroup(kGroupPremium, true);
        // The depth of field group depends on two controls, the quality and its own box, so the
        // box is consulted instead of simply enabling the fields.
        EnableGroup(kGroupDof, IsLit_(kPremiumDof));
        SetRaysText(m_raysText, int32_t(m_loaded.premiumRays), true);
        return kUITaken;
    }
    struct SFollower {
        const char* name;
        int32_t group;
        bool enable;
    };
    // Controls whose press does no more than enable or disable one group. A box passes on its new
    // state; the two projection radios have fixed answers, because a radio's command means that it
    // was switched on.
    const SFollower followers[] = {
        {kBoxNames[kPremiumDof], kGroupDof, value},
        {"project 0", kGroupMask, true},
        {"project 1", kGroupMask, false},
        {kBoxNames[kShadows], kGroupShadows, value},
        {kBoxNames[kTir], kGroupTirText, value},
    };
    for (const SFollower& follower : followers)
        if (NameIs(name, follower.name)) {
            EnableGroup(follower.group, follower.enable);
            return kUITaken;
        }
    if (NameIs(name, kCancel)) {
        static_cast<void>(LeaveModality());
        Hide();
        if (CDocWindow* window = Window_()) {
            C3dRaytraceParm& parms = *window->Document().RaytraceParms();
            // Undoes the focus button. The comparison is made in float, like the loaded value, so
            // a distance that did not change keeps its full double precision instead of being
            // rewritten from the rounded copy.
            if (float(parms.m_eFocalDistance * 1024 * 0.01) != m_loaded.focalDisplay)
                parms.m_eFocalDistance = double(m_loaded.focalDisplay) / kFocalScale;
        }
        return kUITaken;
    }
    if (NameIs(name, kOk)) {
        // Apply_ closes the dialog itself; without a window there is nothing to write and it is
        // closed here.
        if (CDocWindow* window = Window_())
            Apply_(*window);
        else {
            static_cast<void>(LeaveModality());
            Hide();
        }
        return kUITaken;
    }
    // Other commands of the dialog, such as the optimisation radios, have no dependent group and
    // go to the base; their state is read on ok.
    return CUIHostCanvas::HandleUIMessage(message);
}

void CRenderSetup::Apply_(CDocWindow& window)
{
    // 1.
    static_cast<void>(LeaveModality());
    Hide();
    // Ok marks the document as changed even when no setting differs from the loaded one.
    window.SetStateBits(CDocWindow::kFlagChanged, true);
    window.PostObjInfoChanged(5, true);
    // 2.
    CUIMessage option(CUIMessage::kCommand, "render options menu", nullptr, "doc window", 1);
    // One message object serves all options: each call overwrites the code in the first data word
    // and the on or off value in par0.
    const auto set = [&](uint32_t code, bool on) {
        option.m_data[0] = intptr_t(code);
        option.SetPar0(on ? 1 : 0);
        static_cast<void>(window.SetRenderOption(option));
    };
    C3dRaytraceParm& parms = *window.Document().RaytraceParms();
    C3dEnvParm& env = window.Document().EnvParms();
    const SLoaded& l = m_loaded;
    // 3. Quality.
    uint32_t quality = l.quality;
    // The first four rows are the quality group. With none of them lit, the loaded quality stands
    // and no option is sent.
    for (uint32_t i = 0; i < 4; ++i)
        if (m_groupLit[kQuality] == m_radios[i])
            quality = kRadios[i].code;
    if (quality != l.quality)
        set(quality, true);
    // 4. Rays.
    // A dialog opened without loading has no count: one ray.
    const int32_t side = std::max(1, int32_t(std::sqrt(double(RaysCount()))));
    // Tested after the quality option has been sent, so the parameters' quality at this point
    // decides which of the two sample counts receives the side. For 144 rays the side is 12; at
    // other qualities neither count is touched.
    if (parms.m_nQuality == 2)
        parms.m_nGoodSamples = side;
    else if (parms.m_nQuality == 4)
        parms.m_nBestSamples = side;
    // 5. Premium switches, the depth of field last.
    const bool premium = m_groupLit[kQuality] == m_radios[3];
    // Below "quality 3" each switch counts as off even if its box, now under a cover, is still
    // lit. Leaving that quality thus turns off the premium options that were loaded as on.
    for (uint32_t i = 0; i < 4; ++i) {
        const bool on = premium && IsLit_(kPremiumSs + i);
        if (on != (l.premium[i] != 0))
            set(kPremiumCodes[i], on);
    }
    const bool dof = premium && IsLit_(kPremiumDof);
    // Lens size and focal distance are written before the switch is sent, and just while depth of
    // field is on. Comparing as floats keeps a value the user did not edit from being replaced by
    // its rounded display.
    if (dof) {
        const double lens = FieldValue_(kLensField);
        if (float(lens) != l.lensSize)
            parms.m_eAperture = lens;
        const double focal = FieldValue_(kFocalField);
        if (float(focal) != l.focalDisplay)
            parms.m_eFocalDistance = focal / kFocalScale;
    }
    if (dof != (l.premium[4] != 0))
        set(kPremiumCodes[4], dof);
    // 6. Render mode.
    const bool renderMode = RadioLit_("general render 1");
    // A preview mode is set on a real change alone, unlike the texture settings below, which are
    // written each time.
    if (renderMode != (l.renderMode != 0))
        static_cast<void>(window.SetPreviewMode(renderMode));
    // 7. Textures.
    const bool textures = IsLit_(kTextures);
    // The window is told whether to clear and the environment flag is set to match; the two must
    // agree.
    static_cast<void>(window.SetTextureFlags({.clear = !textures}));
    env.SetFlagBits(kFlagTextures, textures);
    // 8. Acceleration structure and optimisation level.
    const uint32_t optType = RadioLit_("opt type 0") ? FourCharCode("bspo") : FourCharCode("grio");
    // Any state but a lit "opt type 0" counts as "grio".
    if (optType != l.optType)
        set(optType, true);
    // Rows 8 to 10 are the optimisation levels. One lit row at most passes the test, and it is
    // sent if it differs from the loaded level.
    for (uint32_t i = 8; i < 11; ++i)
        if (m_groupLit[kOptLevel] == m_radios[i] && kRadios[i].code != l.optLevel)
            set(kRadios[i].code, true);
    // 9. Gamma and dither.
    if (IsLit_(kGamma) != (l.gamma != 0))
        set(FourCharCode("gamc"), IsLit_(kGamma));
    if (IsLit_(kDither) != (l.dither != 0))
        set(FourCharCode("dith"), IsLit_(kDither));
    // 10. Projection.
    const uint32_t projection = RadioLit_("project 1") ? FourCharCode("360p") : FourCharCode("pers");
    if (projection != l.projection)
        set(projection, true);
    // 11. Masking, covered or not.
    const uint8_t masks[3] = {l.mask, l.distance, l.altitude};
    // Row 13 is "masking 0" and is skipped, as it has no switch of its own: when it is lit the
    // other three are dark, and those that were loaded as on are switched off.
    for (uint32_t i = 0; i < 3; ++i) {
        const bool on = ToggleShowsOn(m_radios[14 + i]);
        if (on != (masks[i] != 0))
            set(kRadios[14 + i].code, on);
    }
    // 12. Optics and the ray limits.
    for (uint32_t i = 0; i < 3; ++i)
        env.SetFlagBits(kOpticsFlags[i], IsLit_(kReflections + i));
    // Shadows are compared with the loaded state before the flag is written, while the three
    // optics flags above are written without a comparison.
    const bool shadows = IsLit_(kShadows);
    if (shadows != (l.optics[3] != 0))
        env.SetFlagBits(kOpticsFlags[3], shadows);
    // The limit is taken while its box is on and the number differs from the loaded one. It is
    // stored as a whole number with the fraction dropped: 5.7 becomes 5.
    if (shadows && float(FieldValue_(kShadowField)) != l.shadowLimit)
        parms.m_nMaxDepth = int32_t(FieldValue_(kShadowField));
    const bool tir = IsLit_(kTir);
    if (tir != (l.tir != 0))
        env.SetFlagBits(kFlagTir, tir);
    // The same rule as for the shadow limit: a number left in the field while the box is off is
    // ignored.
    if (tir && float(FieldValue_(kTirField)) != l.tirLimit)
        parms.m_nMaxInternalReflections = int32_t(FieldValue_(kTirField));
    // 13-14.
    if (CUICmFunction* cf = CmdFunction())
        static_cast<void>(cf->Post(
            CUIMessage(CUIMessage::kCommand, "update from document", nullptr, "control palette", 1)));
    // The preview step goes straight to the palette, and just when it reports one pending.
    if (CControlPalette* palette = ControlPalettePointer(); palette && palette->NanoPending())
        static_cast<void>(palette->HandleUIMessage(
            CUIMessage(CUIMessage::kDragStep, "nano preview", nullptr, "control palette", 0)));
}

int32_t CRenderSetup::CheckBoxProc(CElement* self, CElement*& hit, const C2iVector&, CPlatformData&)
{
    hit = self;
    auto* box = dynamic_cast<CImElement*>(self);
    if (!box)
        return kErrNone;
    const bool old = ToggleShowsOn(box);
    // The new state is shown at the press; tracking then flips it back and forth as the pointer
    // leaves and returns.
    ShowToggle(box, !old);
    if (!TrackInside(self, [box, old](bool inside) { ShowToggle(box, inside ? !old : old); })) {
        // Released outside: the old state is restored and the owner hears nothing.
        ShowToggle(box, old);
        return kErrNone;
    }
    // Shown once more because the last callback may have left the old state on display although
    // the release was inside.
    ShowToggle(box, !old);
    return self->Notification(CUIMessage(CUIMessage::kCommand, self, old ? 0 : 1), self);
}

int32_t CRenderSetup::RadioProc(CElement* self, CElement*& hit, const C2iVector&, CPlatformData&)
{
    hit = self;
    auto* pressed = dynamic_cast<CImElement*>(self);
    auto** slot = reinterpret_cast<CImElement**>(self->UserData(CExObject::kUser1));
    // A press on the button that is already lit does nothing, so a group cannot be emptied by
    // hand.
    if (!pressed || !slot || *slot == pressed)
        return kErrNone;
    CImElement* current = *slot;
    // Tracking previews the change on both buttons: inside, the pressed one is lit and the former
    // one dark; outside, the reverse.
    const auto show = [pressed, current](bool inside) {
        ShowToggle(pressed, inside);
        ShowToggle(current, !inside);
    };
    show(true);
    if (!TrackInside(self, show)) {
        show(false);
        return kErrNone;
    }
    // The slot is changed before the owner is notified, so a handler that reads m_groupLit finds
    // the new button. On a release outside it keeps the former one.
    show(true);
    *slot = pressed;
    return self->Notification(CUIMessage(CUIMessage::kCommand, self, CUIMessage::kBroadcast), self);
}
