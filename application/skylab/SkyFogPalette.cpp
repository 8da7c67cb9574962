/*
 * Runs the sky and fog palette, turning presses, drags and menu choices into changes of the
 * session's current sky settings and carrying them to the document's sky. SetupElements binds the
 * controls to their callbacks, and messages for the palette's tree come to HandleUIMessage, which
 * edits the settings in place. Refresh then gives them to the sky, records undo and can start a
 * render. The undo action is prepared ahead of the change it records: each Refresh leaves one
 * pending for the next change. The palette pointer and the remembered cloud layers belong to the
 * file, not to a palette object.
 */
#include "application/skylab/SkyFogPalette.h"

#include "application/editing/SkyAction.h"
#include "application/objects/lights/3dLight.h"
#include "application/render/sky/3dSky.h"
#include "application/scene/document/3dDocument.h"
#include "application/scene/elements/CurrentDocument.h"
#include "application/shell/DocWindow.h"
#include "application/shell/PaletteManager.h"
#include "application/skyeditor/SkySession.h"
#include "application/ui/ColorPicker.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/Menu.h"
#include "application/ui/NameIs.h"
#include "application/ui/UICmFunction.h"
#include "application/ui/UIMessage.h"
#include "application/views/preview/PreviewScreen.h"
#include "framework/elements/ElSystem.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>

namespace {

CSkyFogPalette* gPalette = nullptr;

// The element of memory dot i (from 0).
std::string DotName(int32_t i)
{
    // The index counts from zero and the element names from one: 0 gives "sky 1 dot" and 4 gives
    // "sky 5 dot". The element "sky 0 dot" is the reset button and is not reached from here.
    return "sky " + std::to_string(i + 1) + " dot";
}
// The pickers in the order of the palette's table; the sky mode picker first.
constexpr const char* kPickerNames[]
    = {"sky mode picker", "shadow intensity picker", "fog height & intensity picker", "haze intensity picker",
        "cloud height picker", "cloud cover picker", "sun picker"};
// For drags on these elements HandleUIMessage does nothing more than Refresh.
constexpr const char* kScrubbers[]
    = {"haze intensity", "cloud height", "cloud cover", "shadow intensity", "fog height & intensity"};

// Remembered cloud layers: bit 0 the stratus layer, bit 1 the cumulus layer.
uint32_t gRememberedClouds = 0;

// The cloud sphere is not counted; only the two layers that gRememberedClouds can hold matter
// here.
bool CloudsOn(const CSkySettings& s)
{
    return s.m_stratusOn != 0 || s.m_cumulusOn != 0;
}

// Null when there is no current document or when it is of another type, so callers must check it.
C3dDocument* Document()
{
    return dynamic_cast<C3dDocument*>(C3dCurrentDocument::Document());
}

void Toggle(uint8_t& on)
{
    on = on != 0 ? 0 : 1;
}

} // namespace

CSkyFogPalette* SkyFogPalettePointer()
{
    return gPalette;
}

CSkyFogPalette::CSkyFogPalette(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CIconPalette(cmdFunction, resEnv, kStartLevel)
{
    if (CSkySession* session = CSkySession::Current()) {
        CSkySettings& s = session->CurrentSkySettings();
        // These are the session's own settings, so creating a palette switches the listed effects
        // off for everyone who uses the session. The stratus and cumulus layers and the cloud
        // sphere are not in the list and keep their state.
        for (uint8_t CSkySettings::*off : {&CSkySettings::m_cloudShadowsOn, &CSkySettings::m_cloudLinkOn,
                 &CSkySettings::m_cloudFixedOn, &CSkySettings::m_illusionOn, &CSkySettings::m_ringsOn,
                 &CSkySettings::m_moonImageOn, &CSkySettings::m_moonPhaseOn, &CSkySettings::m_linkToView,
                 &CSkySettings::m_starsOn, &CSkySettings::m_rainbowsOn, &CSkySettings::m_secondaryRainbowOn,
                 &CSkySettings::m_volumetricOn, &CSkySettings::m_airFogOn, &CSkySettings::m_blendHazeOn,
                 &CSkySettings::m_blendFogOn})
            s.*off = 0;
    }
    gPalette = this;
}

CSkyFogPalette::~CSkyFogPalette()
{
    // The palette owns the pending action until Refresh or ResetSky pushes it on the undo ring and
    // sets the pointer to null, so what is left here was never pushed.
    delete m_pending;
    // If a newer palette has already taken the pointer, destroying the older one must not clear
    // it.
    if (gPalette == this)
        gPalette = nullptr;
}

// Returns a reference into the session, so callers edit the current settings directly. Without a
// session they get one static object shared by all calls; what is written there stays there and
// reaches no sky.
CSkySettings& CSkyFogPalette::Settings_() const
{
    static CSkySettings none;
    CSkySession* session = CSkySession::Current();
    return session != nullptr ? session->CurrentSkySettings() : none;
}

CImElement* CSkyFogPalette::Find_(const char* name) const
{
    CHoElement* root = HoElement();
    return root != nullptr ? CImElement::Cast(FindChildElement(root, name)) : nullptr;
}

uint32_t CSkyFogPalette::RememberedClouds() const
{
    return gRememberedClouds;
}

// The element tree has to be loaded before anything can be bound. A missing element does not stop
// the setup at once: the rest are still bound, and the first error is returned before the
// heartbeat is subscribed and the palette drawn.
int32_t CSkyFogPalette::SetupElements(CResourceEnv* resEnv)
{
    if (resEnv == nullptr)
        return kErrParam;
    if (const int32_t code = SetupFromRes(*resEnv, kTree); code != kErrNone)
        return code;
    m_mainElement = HoElement();
    int32_t error = kErrNone;
    CElement* found = nullptr;
    // Keeps the first error only and returns null for an element that was not found or is not an
    // image, so results are checked before they are used.
    const auto bind
        = [&](const char* name, CElement::FButton press = nullptr, CElement::FHeartbeat hover = nullptr) {
              found = nullptr;
              if (const int32_t code = FindAndBindElement(name, found, {.button = press, .heartbeat = hover});
                  code != kErrNone && error == kErrNone)
                  error = code;
              return CImElement::Cast(found);
          };
    const auto withCursor = [](CElement* element, int32_t cursor) {
        if (element != nullptr)
            element->SetUserData(CExObject::kUser1, cursor);
    };
    // The tabs to the create and edit palettes stay visible and flash when the pointer comes onto them.
    for (const char* name : {"create text", "edit text"})
        bind(name, &TextPress, &TabHover);
    if (CImElement* text = bind("talk text", &TextPress, &TextHover)) {
        static_cast<void>(text->SetImOpacity(0, 0));
        static_cast<void>(text->Hide(0));
    }
    for (const char* name : {"create plopup", "edit plopup", "sky&fog plopup"})
        bind(name, &TabPress, &TabHover);
    bind("sky&fog text");
    m_pSkyMode = bind("sky mode", &SkyModeButtonProc, &HoverPointerProc);
    for (const char* name : {"shadow intensity", "haze intensity", "cloud height", "cloud cover"}) {
        CImElement* scrubber = bind(name, &ScrubberButtonProc, &HoverPointerProc);
        withCursor(scrubber, kScrubCursor);
        if (scrubber != nullptr)
            static_cast<void>(AddCover(scrubber));
    }
    CImElement* fog = bind("fog height & intensity", &FogScrubberButtonProc, &HoverPointerProc);
    withCursor(fog, kTwoWayCursor);
    if (fog != nullptr)
        static_cast<void>(AddCover(fog));
    // The position in kPickerNames is also the index into m_pPickers and into the colour fields in
    // HandleUIMessage, so the three must keep the same order. Only the first picker, for the sky
    // mode, has a press callback of its own.
    for (size_t i = 0; i < std::size(kPickerNames); ++i) {
        m_pPickers[i]
            = bind(kPickerNames[i], i == 0 ? &SkyModePickerButtonProc : &ColourPickProc, &HoverPointerProc);
        OwnImage(m_pPickers[i]);
    }
    m_pCloudFreqAmp = bind("cloud freq & amp", &ControlButtonProc, &HoverPointerProc);
    withCursor(m_pCloudFreqAmp, kTwoWayCursor);
    OwnImage(m_pCloudFreqAmp);
    if (m_pCloudFreqAmp != nullptr)
        static_cast<void>(AddCover(m_pCloudFreqAmp));
    m_pSunControl = bind("sun light control", &ControlButtonProc, &SunControlHoverProc);
    OwnImage(m_pSunControl);
    // The ball's corners are clear: the palette's ground shows round it.
    if (m_pSunControl != nullptr)
        static_cast<void>(m_pSunControl->SetImUseAlpha(1, 0));
    bind("randomize button", &IconPress, &IconHover);
    bind("sky lab button", &IconPress, &IconHover);
    bind("sun / moon", &SunMoonButtonProc, &HoverPointerProc);
    bind("sky mode menu", &MenuButtonProc, &HoverPointerProc);
    bind("sky&fog menu", &MenuButtonProc, &IconHover);
    // Runs from 5 down to 0, where 0 is the reset button, and stores the number with the element.
    // The longest text, such as "sky 5 dot", takes ten bytes with its end mark, so the buffer is
    // large enough.
    for (int32_t n = 5; n >= 0; --n) {
        char name[16];
        std::snprintf(name, sizeof name, "sky %d dot", n);
        if (CImElement* dot = bind(name, &DotButtonProc, &HoverPointerProc))
            dot->SetUserData(CExObject::kUser0, n);
    }
    if (error != kErrNone)
        return error;
    if (const int32_t code = SubscribeHeartbeat_(); code != kErrNone)
        return code;
    SetupSunShading();
    RenderWhole();
    return kErrNone;
}

// The palette does not open the sky lab itself; it sends a broadcast message from its root
// element. Without a root nothing is sent.
void CSkyFogPalette::AskForSkyLab_()
{
    CUIMessage message(CUIMessage::kCommand, "edit sky&fog", nullptr, kTree, CUIMessage::kBroadcast);
    message.SetValue(1);
    if (CHoElement* root = HoElement())
        static_cast<void>(root->Notification(message, root));
}

// Goes through the root element if there is one, otherwise straight to the command function, and
// returns 0 when neither exists.
int32_t CSkyFogPalette::Send_(const char* name, intptr_t value)
{
    CUIMessage message(CUIMessage::kCommand, name, nullptr, kTree, 0);
    message.SetValue(value);
    CHoElement* root = HoElement();
    if (root != nullptr)
        return root->Notification(message, root);
    return CmdFunction() != nullptr ? CmdFunction()->Broadcast(message) : 0;
}

// Tries the cases from the most specific to the most general and hands what is left to the base
// class. Cases that return kUITaken end the message here, while those that call the base let it go
// on after the palette has done its part.
int32_t CSkyFogPalette::HandleUIMessage(const CUIMessage& message)
{
    const char* name = message.m_name;
    // Tested before the group, so a command with this name brings the palette to the front
    // whichever tree it comes from.
    if (message.m_kind == CUIMessage::kCommand && NameIs(name, "sky&fog text")) {
        ToFront();
        Show(true);
        UpdateNow();
        return kUITaken;
    }
    if (!NameIs(message.m_group, kTree))
        return CUIHostCanvas::HandleUIMessage(message);
    // A reference to the live settings: the assignments below change the session at once, but the
    // document's sky sees them only after Refresh.
    CSkySettings& s = Settings_();
    const auto give = [this] { Refresh(); };
    if (message.m_kind == CUIMessage::kCommand) {
        struct SPress {
            const char* name;
            int32_t (*press)(CSkyFogPalette& palette, const CUIMessage& message);
        };
        // The presses by element; the switches and the sun's control leave the message to the base after.
        static constexpr SPress kPresses[] = {
            {"sky 0 dot",
                [](CSkyFogPalette& p, const CUIMessage&) {
                    p.ResetSky();
                    return kUITaken;
                }},
            {"update clouds",
                [](CSkyFogPalette& p, const CUIMessage& m) {
                    p.UpdateClouds(int32_t(m.Value()));
                    return kUITaken;
                }},
            {"sky mode menu", [](CSkyFogPalette& p, const CUIMessage& m) { return p.ShowSkyModeMenu(m); }},
            {"sky&fog menu", [](CSkyFogPalette& p, const CUIMessage& m) { return p.ShowSkyFogMenu(m); }},
            {"sky lab button",
                [](CSkyFogPalette& p, const CUIMessage&) {
                    p.AskForSkyLab_();
                    return kUITaken;
                }},
            {"randomize button",
                [](CSkyFogPalette& p, const CUIMessage& m) {
                    if (CSkySession* session = CSkySession::Current())
                        session->RandomSky();
                    p.Redraw();
                    p.Refresh();
                    return p.CUIHostCanvas::HandleUIMessage(m);
                }},
            {"sun light control",
                [](CSkyFogPalette& p, const CUIMessage& m) {
                    p.DrawSunLightControl(true);
                    return p.CUIHostCanvas::HandleUIMessage(m);
                }},
            {"sun / moon",
                [](CSkyFogPalette& p, const CUIMessage& m) {
                    CSkySettings& s = p.Settings_();
                    // Sun and moon stand opposite each other, so the direction is negated together
                    // with the switch: (0.6, 0, 0.8) becomes (-0.6, 0, -0.8). A second press
                    // restores both.
                    s.m_sunUp = s.m_sunUp != 0 ? 0 : 1;
                    s.m_sunDirection
                        = C3dVector(-s.m_sunDirection.x, -s.m_sunDirection.y, -s.m_sunDirection.z);
                    p.DrawSunLightControl(true);
                    p.Refresh();
                    return p.CUIHostCanvas::HandleUIMessage(m);
                }},
        };
        if (const SPress* row = FindNamed(kPresses, name))
            return row->press(*this, message);
        if (std::strncmp(name, "sky ", 4) == 0 && std::strcmp(name + 5, " dot") == 0 && name[4] >= '1'
            && name[4] <= '5') {
            // The dot's number is taken from the message's value, not from its name; a data word
            // other than zero asks for the dot to be emptied.
            UseMemoryDot(int32_t(message.Value()), message.Data() != 0);
            return kUITaken;
        }
        return CUIHostCanvas::HandleUIMessage(message);
    }
    const bool step = message.m_kind == CUIMessage::kDragStep;
    const bool end = message.m_kind == CUIMessage::kDragEnd;
    if (NameIs(name, "sky mode picker") && (step || end)) {
        // Keeps the low 24 bits and drops the top byte, so 0xFF336699 is stored as 0x336699.
        const uint32_t colour = uint32_t(message.Data()) & 0x00FFFFFF;
        // The colour goes to the plain colour in one mode and to the band under the pointer in the
        // other. In the remaining modes no field changes, and a negative band, for a point outside
        // the bands, changes none either.
        if (s.m_skyMode == FourCharCode("aoff")) {
            s.m_plainColor = colour;
        } else if (s.m_skyMode == FourCharCode("cust") && m_pPickers[0] != nullptr) {
            CImVector* bands[] = {&s.m_customLeftColor, &s.m_customMiddleColor, &s.m_customRightColor};
            if (const int32_t band = BandAt_(message.m_point1); band >= 0)
                *bands[band] = colour;
        }
        DrawSkyModePicker(true);
        // Steps only redraw the picker. The sky gets the colour at the end of the drag, so a whole
        // drag makes one undo action.
        if (end)
            give();
        return kUITaken;
    }
    if (end) {
        // Starts at 1 because the sky mode picker was handled above.
        for (size_t i = 1; i < std::size(kPickerNames); ++i) {
            if (!NameIs(name, kPickerNames[i]))
                continue;
            // The colour arrives in the first data word.
            const uint32_t colour = uint32_t(message.Data()) & 0x00FFFFFF;
            // Lines up with kPickerNames: index 2, the fog picker, writes m_fogColor. Slot 0 is a
            // placeholder that the loop never reaches.
            CImVector* fields[] = {nullptr, &s.m_ambientColor, &s.m_fogColor, &s.m_hazeColor,
                &s.m_skyDomeColor, &s.m_cloudColor, &s.m_sunColor};
            *fields[i] = colour;
            static_cast<void>(SetSwatchColor(m_pPickers[i], colour, true));
            // The sun picker is the last in the table. The shading ramps come from the sun's
            // colour, so they are rebuilt before the sun control is drawn again.
            if (i == std::size(kPickerNames) - 1) {
                BuildSunRamps();
                DrawSunLightControl(true);
            }
            give();
            return CUIHostCanvas::HandleUIMessage(message);
        }
    }
    if (step || end) {
        for (const char* scrubber : kScrubbers)
            if (NameIs(name, scrubber)) {
                give();
                return kUITaken;
            }
        if (NameIs(name, "sun light control")) {
            static_cast<void>(SunControlDrag(message.m_point1));
            return kUITaken;
        }
        if (NameIs(name, "cloud freq & amp")) {
            // A value of 0 is a movement still to be worked out from the point; with any other
            // value only the refresh is left to do.
            if (message.Value() == 0)
                static_cast<void>(CloudFreqAmpDrag(message.m_point1));
            else
                give();
            return kUITaken;
        }
        if (NameIs(name, "sky mode")) {
            DrawSkyModePicker(true);
            give();
            return kUITaken;
        }
    }
    return CUIHostCanvas::HandleUIMessage(message);
}

void CSkyFogPalette::SetDataFolder(const char* folder)
{
    // A path too long for the buffer is cut short but still properly ended.
    std::snprintf(m_dataFolder, sizeof m_dataFolder, "%s", folder != nullptr ? folder : "");
}

int32_t CSkyFogPalette::Update(bool quiet)
{
    // A quiet update turns automatic rendering off for this one Refresh and then puts the user's
    // choice back.
    const bool autoRender = m_autoRender;
    if (quiet)
        m_autoRender = false;
    Refresh({.take = true});
    m_autoRender = autoRender;
    C3dSky::SetMoonImagePath(C3dSky::kMoonImageFile);
    C3dSky::SetStarfieldPath(C3dSky::kStarCatalogueFile);
    return kErrNone;
}

int32_t CSkyFogPalette::RefreshColours()
{
    return kErrNone;
}

// Works in two directions. With take, the settings are read from the document's sky; otherwise the
// current settings are given to it and the change is recorded for undo. Both ways end with a
// pending action ready for the next change. Without a session nothing happens.
void CSkyFogPalette::Refresh(const SSkyRefresh& refresh)
{
    CSkySession* session = CSkySession::Current();
    C3dDocument* document = Document();
    CDocWindow* window = CurrentDocWindow();
    if (session == nullptr)
        return;
    const auto render = [&] {
        // Rendering needs the palette's switch, the caller's permission and a document window. It
        // is started by sending the window its own button command.
        if (m_autoRender && refresh.mayRender && window != nullptr) {
            CUIMessage message(CUIMessage::kCommand, "clear & render button", nullptr, "doc window", 0);
            message.SetValue(1);
            static_cast<void>(window->HandleUIMessage(message));
        }
    };
    if (refresh.take) {
        bool sunColourChanged = false;
        session->TakeFromSky(document, sunColourChanged);
        // The ramps must match the new sun colour before Redraw uses them.
        if (sunColourChanged)
            BuildSunRamps();
        if (refresh.redraw) {
            Redraw();
            render();
        }
    } else {
        // Undo is recorded only with a valid pending action and a document to hold it; in other
        // cases the action is deleted, since it describes a state that is now out of date.
        const bool push
            = refresh.pushUndo && m_pending != nullptr && m_pending->IsValid() && document != nullptr;
        if (push) {
            // The change happens now: undone, it leaves the time where it is now, not where it
            // stood when the pending action was last refreshed.
            m_pending->StoreTime();
            document->UndoRing().Push(m_pending);
        } else
            delete m_pending;
        // Null in both cases: the action now belongs to the undo ring or is gone. Keeping the
        // pointer would lead to a second delete.
        m_pending = nullptr;
        // Looks at the settings before this change, so layers that are just being switched off are
        // still remembered. Stratus and cumulus together give 1 | 2 = 3. If no layer was on, the
        // older memory is kept.
        const CSkySettings& previous = session->PreviousSkySettings();
        if (CloudsOn(previous))
            gRememberedClouds = (previous.m_stratusOn != 0 ? 1u : 0u) | (previous.m_cumulusOn != 0 ? 2u : 0u);
        if (refresh.clearSelectedDot)
            ClearSelectedDot();
        static_cast<void>(session->GiveToSky(document));
        if (window != nullptr) {
            window->SetChanged(CDocWindow::kRedoViewAndScene);
            window->PostObjInfoChanged(5, true);
        }
        render();
    }
    // The state for the next undo has to be caught now, before the next edit. After a take, an
    // existing action is brought up to date; after a give the pointer is null and a new one is
    // created, then dropped if it is not valid.
    if (m_pending != nullptr) {
        m_pending->Refresh();
    } else {
        m_pending = nullptr;
        if (PoolCreate(m_pending, this) == kErrNone && !m_pending->IsValid()) {
            delete m_pending;
            m_pending = nullptr;
        }
    }
    if (window != nullptr && IsPreviewScreenVisible())
        window->SetRedrawFlags(window->RedrawFlags() | kPreviewRedraw);
}

// Without take, Refresh gives the current settings to the sky, and the palette is then redrawn.
// With pushUndo false the pending action is thrown away, so the change cannot be undone as a step
// of its own.
void CSkyFogPalette::UpdateFromSky(bool pushUndo)
{
    Refresh({.pushUndo = pushUndo, .clearSelectedDot = false});
    Redraw();
}

// Sets the objects themselves to their defaults, while in the settings only the three cloud
// switches are cleared. The other settings follow when the caller takes them from the sky, as
// ResetSky does. A null sky or sun is skipped.
void CSkyFogPalette::ResetSkyAndSun(CSkySettings& settings, C3dSky* sky, C3dLight* sun)
{
    settings.m_stratusOn = 0;
    settings.m_cumulusOn = 0;
    settings.m_cloudSphereOn = 0;
    if (sky != nullptr) {
        // Two flag bits survive the reset and are put back after the defaults and the cloud
        // textures are in place. With 0x1400 before, 0x400 is kept; if the defaults give 0x900,
        // the result is 0x500.
        const uint32_t kept = sky->Flags() & 0xC00;
        sky->SetDefaultValues();
        if (CDocWindow* window = CurrentDocWindow())
            static_cast<void>(window->LoadCloudTextures(sky));
        sky->SetFlags((sky->Flags() & ~0xC00u) | kept);
    }
    if (sun != nullptr) {
        sun->SetDefaults();
        // Both flag words are emptied first, so that only the bits set afterwards remain. Setting
        // them before clearing would lose them.
        sun->SetFlags(~0u, false);
        sun->SetFlags2(~0u, false);
        sun->SetFlags2(0x100 | 0x400 | 0x1 | 0x400000, true);
        sun->SetFlags(0x4, true);
    }
}

void CSkyFogPalette::ResetSky()
{
    CSkySession* session = CSkySession::Current();
    C3dDocument* document = Document();
    if (session == nullptr)
        return;
    // Pushed before anything is reset, because the pending action holds the state to return to.
    if (m_pending != nullptr && m_pending->IsValid() && document != nullptr) {
        m_pending->StoreTime();
        document->UndoRing().Push(m_pending);
    } else {
        delete m_pending;
    }
    m_pending = nullptr;
    ResetSkyAndSun(session->CurrentSkySettings(), document != nullptr ? document->Sky() : nullptr,
        document != nullptr ? dynamic_cast<C3dLight*>(document->Sun()) : nullptr);
    // A copy taken before Refresh reads the reset sky, since the second Refresh needs these values
    // as its point of comparison.
    const CSkySettings before = session->PreviousSkySettings();
    Refresh({.take = true, .clearSelectedDot = false});
    // Given again against the settings before the reset, so that what differs is written and keyed.
    session->SetPreviousSkySettings(before);
    // No undo here: the action was already pushed above, and the reset should be a single step.
    Refresh({.pushUndo = false, .clearSelectedDot = false});
    if (CDocWindow* window = CurrentDocWindow())
        window->PostObjInfoChanged(1, true);
}

void CSkyFogPalette::UseMemoryDot(int32_t n, bool clear)
{
    CSkySession* session = CSkySession::Current();
    if (session == nullptr || n < 1 || n > int32_t(CViewDotTable::kDots))
        return;
    // One press has three outcomes: clearing empties the dot, a filled dot is recalled, and an
    // empty one stores the current settings. Only recall calls Refresh, as the other two leave the
    // sky unchanged.
    CViewDotItem& item = session->Dots()[uint32_t(n - 1)];
    if (clear) {
        item.m_Filled = 0;
    } else if (item.m_Filled != 0) {
        session->SetCurrentSkySettings(item.m_Settings);
        Refresh({.clearSelectedDot = false});
        Redraw();
    } else {
        item.m_Settings = session->CurrentSkySettings();
        item.m_Filled = 1;
    }
}

// The index counts from zero. Picture 2 is the selected look, and the dot that gets it is
// remembered so that ClearSelectedDot can set it back to picture 1.
int32_t CSkyFogPalette::SetDotImage(int32_t i, uint32_t picture)
{
    CImElement* dot = Find_(DotName(i).c_str());
    if (dot == nullptr)
        return kErrStatus;
    ShowImage(dot, picture);
    if (picture == 2)
        m_pSelectedDot = dot;
    return kErrNone;
}

// Returns -1 when the element does not exist, which no real picture index can be.
int32_t CSkyFogPalette::DotImage(int32_t i) const
{
    CImElement* dot = Find_(DotName(i).c_str());
    return dot != nullptr ? int32_t(ImageIndex(dot)) : -1;
}

void CSkyFogPalette::ClearSelectedDot()
{
    if (m_pSelectedDot != nullptr)
        ShowImage(m_pSelectedDot, 1);
    m_pSelectedDot = nullptr;
}

// Makes the sky's dome flag follow the dome colour: black, which is 0, clears it and any other
// colour sets it. The other flags are left as they are.
void CSkyFogPalette::SyncSkyDomeBit()
{
    C3dDocument* document = Document();
    C3dSky* sky = document != nullptr ? document->Sky() : nullptr;
    if (sky == nullptr)
        return;
    constexpr uint32_t kSkyDome = 0x100;
    const bool on = Settings_().m_skyDomeColor.Get() != 0;
    sky->SetFlags(on ? sky->Flags() | kSkyDome : sky->Flags() & ~kSkyDome);
}

// Returns 0 both when the menu could not be loaded and when nothing was chosen; code tells the two
// apart. The marks are set before tracking, and position is counted from one.
uint32_t CSkyFogPalette::ChooseFromMenu_(int32_t number, const CUIMessage& message,
    const std::function<void(CMenu&)>& mark, int32_t& position, int32_t& code)
{
    code = kErrNone;
    position = 0;
    CMenu* menu = LoadMenu_(number, code);
    if (menu == nullptr)
        return 0;
    mark(*menu);
    const uint32_t command
        = TrackMenu_(*menu, message.m_point1, position) ? menu->ItemCommand(uint32_t(position - 1)) : 0;
    delete menu;
    return command;
}

int32_t CSkyFogPalette::ShowSkyModeMenu(const CUIMessage& message)
{
    CSkySettings& s = Settings_();
    int32_t position = 0;
    int32_t code = kErrNone;
    const uint32_t command = ChooseFromMenu_(
        kSkyModeMenu, message,
        [&s](CMenu& menu) {
            if (const int32_t marked = menu.ItemPosition(s.m_skyMode); marked > 0)
                menu.CheckItem(marked, true, CMenu::EMarks::kNative);
        },
        position, code);
    if (code != kErrNone)
        return code;
    // Choosing the mode that is already set does nothing, so it adds no undo step.
    if (command != 0 && command != s.m_skyMode) {
        s.m_skyMode = command;
        // The image index is the menu position less one, so the button's images must be in the
        // same order as the menu's items.
        if (m_pSkyMode != nullptr)
            ShowImage(m_pSkyMode, uint32_t(position - 1));
        DrawSkyModePicker(true);
        Refresh();
    }
    return kUITaken;
}

int32_t CSkyFogPalette::ShowSkyFogMenu(const CUIMessage& message)
{
    CSkySettings& s = Settings_();
    // A byte copy, so that this switch fits the table of byte pointers. It serves only for the
    // check mark; the choice itself flips m_autoRender further down.
    uint8_t autoRender = m_autoRender ? 1 : 0;
    const struct {
        uint32_t code;
        uint8_t* on;
    } kItems[] = {{FourCharCode("auto"), &autoRender}, {FourCharCode("lsun"), &s.m_linkToView},
        {FourCharCode("airr"), &s.m_volumetricOn}, {FourCharCode("airf"), &s.m_airFogOn},
        {FourCharCode("clsh"), &s.m_cloudShadowsOn}, {FourCharCode("clck"), &s.m_cloudFixedOn},
        {FourCharCode("rain"), &s.m_rainbowsOn}, {FourCharCode("star"), &s.m_starsOn},
        {FourCharCode("lhaz"), &s.m_blendHazeOn}, {FourCharCode("lfog"), &s.m_blendFogOn},
        {FourCharCode("lcld"), &s.m_cloudLinkOn}, {FourCharCode("ring"), &s.m_ringsOn},
        {FourCharCode("mill"), &s.m_illusionOn}, {FourCharCode("mimg"), &s.m_moonImageOn},
        {FourCharCode("mpha"), &s.m_moonPhaseOn}, {FourCharCode("strt"), &s.m_stratusOn},
        {FourCharCode("cuml"), &s.m_cumulusOn}, {FourCharCode("sphc"), &s.m_cloudSphereOn}};
    int32_t position = 0;
    int32_t code = kErrNone;
    const uint32_t command = ChooseFromMenu_(
        kSkyFogMenu, message,
        [&kItems](CMenu& menu) {
            for (const auto& item : kItems)
                if (const int32_t at = menu.ItemPosition(item.code); at > 0)
                    menu.CheckItem(at, *item.on != 0, CMenu::EMarks::kNative);
        },
        position, code);
    if (code != kErrNone)
        return code;
    if (command == FourCharCode("rsky")) {
        ResetSky();
    } else if (command == FourCharCode("es&f")) {
        AskForSkyLab_();
    } else if (command == FourCharCode("auto")) {
        // Changes how the palette behaves and not the sky, so there is no Refresh and no undo
        // action.
        m_autoRender = !m_autoRender;
    } else {
        for (const auto& item : kItems) {
            if (command != item.code)
                continue;
            Toggle(*item.on);
            // Volumetric air and air fog exclude each other.
            if (item.on == &s.m_volumetricOn && s.m_volumetricOn != 0)
                s.m_airFogOn = 0;
            if (item.on == &s.m_airFogOn && s.m_airFogOn != 0)
                s.m_volumetricOn = 0;
            Refresh();
            // The value -1 matches neither branch of UpdateClouds, so the message only brings the
            // covers of the cloud controls up to date with the layers.
            if (item.on == &s.m_stratusOn || item.on == &s.m_cumulusOn)
                static_cast<void>(Send_("update clouds", -1));
        }
    }
    return kUITaken;
}

// With 1 it remembers the layers that are on and switches them off; with 0 it switches the
// remembered ones back on; any other value leaves the layers alone. If only cumulus is on, 2 is
// remembered and 0 later brings back cumulus alone. Asking for off twice does not overwrite the
// memory, because the second call finds no clouds.
void CSkyFogPalette::UpdateClouds(int32_t v)
{
    CSkySettings& s = Settings_();
    if (v == 1 && CloudsOn(s)) {
        gRememberedClouds = (s.m_stratusOn != 0 ? 1u : 0u) | (s.m_cumulusOn != 0 ? 2u : 0u);
        s.m_stratusOn = 0;
        s.m_cumulusOn = 0;
    } else if (v == 0 && !CloudsOn(s)) {
        s.m_stratusOn = (gRememberedClouds & 1) != 0 ? 1 : 0;
        s.m_cumulusOn = (gRememberedClouds & 2) != 0 ? 1 : 0;
    }
    // Read after the switches have changed, so that the covers of the height, cover and frequency
    // controls match the new state.
    const bool on = CloudsOn(s);
    for (const char* name : {"cloud height", "cloud cover"})
        if (CImElement* element = Find_(name))
            static_cast<void>(SetCoverState(element, on, true));
    if (m_pCloudFreqAmp != nullptr)
        static_cast<void>(SetCoverState(m_pCloudFreqAmp, on, true));
}
