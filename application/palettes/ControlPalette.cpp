/*
 * Runs the control palette: it binds the named elements of a resource tree to click and hover
 * handlers, turns messages and keys into changes of view, and keeps a small preview image current.
 * One settings record sits in the middle. It is filled from the preferences block or read back
 * from the document window, pushed to that window as render options, and saved again when the
 * palette is destroyed. SetupElements has to run before the rest is useful, since it finds the
 * elements and makes the drawing and the camera; element pointers it could not fill stay null and
 * are tested before use. A new view is broadcast to the document window, and the preview follows
 * through RefreshNano_.
 */
#include "application/palettes/ControlPalette.h"

#include "application/objects/camera/3dCamera.h"
#include "application/render/sky/3dSky.h"
#include "application/scene/elements/3dBaseSpoolTable.h"
#include "application/shell/DocWindow.h"
#include "application/shell/PaletteManager.h"
#include "application/shell/PrefsBlock.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/NameIs.h"
#include "application/ui/UICmFunction.h"
#include "application/ui/UIMessage.h"
#include "application/views/3dDraw.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/Progress.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/IxImage.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/PlatformData.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

// Set by the constructor and cleared by the destructor; the palette made last is the one answered.
CControlPalette* gControlPalette = nullptr;

// As an int32_t this is 65535 and so not negative: RefreshNano_ given this mask draws at once only
// while the window's live notices are on.
constexpr uint32_t kRefreshAll = 0xffff;
// Camera flag bits that name the trackball modes other than the scene's (0x2000), which is the mode
// when none of them is set.
constexpr uint32_t kModeSelection = 0x4000;
constexpr uint32_t kModeOwn = 0x8000;
constexpr uint32_t kModeFree = 0x10000;

// Each word must have at least four characters, because exactly four bytes are copied; the fifth
// byte of the buffer stays 0 and ends the string. This is why a short code carries its padding, as
// in "top ".
bool OneOf(uint32_t code, std::initializer_list<const char*> vocabulary)
{
    for (const char* word : vocabulary) {
        char four[5] = {};
        std::memcpy(four, word, 4);
        if (code == FourCharCode(four))
            return true;
    }
    return false;
}

// A stored code is taken only when it belongs to its setting's vocabulary; 0 and anything else
// leave the current value.
void Restore(uint32_t stored, uint32_t& setting, std::initializer_list<const char*> vocabulary)
{
    if (stored != 0 && OneOf(stored, vocabulary))
        setting = stored;
}

// A stored flag byte: any value but 0 is on.
uint8_t OnOff(uint8_t stored)
{
    return stored != 0 ? 1 : 0;
}

// At namespace scope the arrays behind these lists live as long as the lists themselves, so
// passing a list by value to Restore is sound.
const std::initializer_list<const char*> kNanoModes = {"full", "wire", "skyo"};
const std::initializer_list<const char*> kNanoSources
    = {"curv", "camv", "dire", "top ", "rght", "frnt", "left", "back", "bttm"};
const std::initializer_list<const char*> kNanoQualities = {"prvq", "nrmq"};
const std::initializer_list<const char*> kCameraModes = {"trak", "cnts", "free", "trpd"};
const std::initializer_list<const char*> kQualities = {"defq", "regq", "supq", "preq"};
const std::initializer_list<const char*> kOptimisations = {"miol", "nool", "agol"};
const std::initializer_list<const char*> kAccelerations = {"bspo", "grio"};
const std::initializer_list<const char*> kProjections = {"pers", "360p"};

} // namespace

// Null before a palette is constructed and after the registered one is destroyed, so callers have
// to test it.
CControlPalette* ControlPalettePointer()
{
    return gControlPalette;
}

// Every four-character setting gets a valid start value here, because restoring leaves a setting
// as it is when the stored code is 0 or unknown.
CControlPalette::CControlPalette(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CUIHostCanvas(cmdFunction, resEnv, kStylePopup)
{
    // The preview is handed the address of a member, so the two belong to the same palette object.
    m_preview.SetRaytraceParm(&m_nanoParm);
    m_settings.nanoMode = FourCharCode("full");
    m_settings.nanoSource = FourCharCode("curv");
    m_settings.nanoQuality = FourCharCode("prvq");
    m_settings.cameraMode = FourCharCode("trak");
    m_settings.projection = FourCharCode("pers");
    m_settings.quality = FourCharCode("regq");
    m_settings.optimisation = FourCharCode("nool");
    m_settings.acceleration = FourCharCode("bspo");
    gControlPalette = this;
    m_renderButtonsLit = false;
}

CControlPalette::~CControlPalette()
{
    // Saving comes first, while the settings are intact; it also reads the camera mode and the
    // quality from the current window.
    ExchangeSettings(false);
    // Both subscriptions are keyed by this object's address and have to end before the address
    // becomes invalid.
    if (m_progressSubscribed)
        CProgress::RemoveFromTLCF(intptr_t(this));
    if (m_heartbeatSubscribed)
        if (CAppl* appl = CAppl::Appl())
            appl->RemoveFromHCF(intptr_t(this));
    EndFade_();
    // The element shows an image the palette owns, so it is detached before that image is deleted
    // below.
    if (m_nanoElement != nullptr)
        static_cast<void>(m_nanoElement->SetImage(nullptr, 1, 0, 1, 1, 0));
    m_draw.reset();
    delete m_ownCamera;
    DetachNanoSun_();
    delete m_nanoSky;
    delete m_nanoImage;
    delete m_fadeImage;
    // If another palette was constructed in the meantime, the pointer already names that one and
    // must be kept.
    if (gControlPalette == this)
        gControlPalette = nullptr;
}

// Looked up on each call instead of being stored, so no pointer to a closed window is held here.
// The result can be null, and callers test it.
CDocWindow* CControlPalette::Window_() const
{
    return CurrentDocWindow();
}

// Only messages with the broadcast flag leave the palette; the others go straight into its own
// HandleUIMessage. Without a command function a broadcast is dropped and 0 answered.
int32_t CControlPalette::Send_(const CUIMessage& message)
{
    if ((message.m_flags & CUIMessage::kBroadcast) != 0)
        return CmdFunction() != nullptr ? CmdFunction()->Broadcast(message) : 0;
    return HandleUIMessage(message);
}

// The option's code travels in the first data word and its on/off value in parameter 0; choices
// such as the quality pass 0 there. Without a window nothing is sent and the answer is 0.
int32_t CControlPalette::SendRenderOption_(uint32_t code, int32_t flag)
{
    CDocWindow* window = Window_();
    if (window == nullptr)
        return 0;
    CUIMessage message(CUIMessage::kCommand, "render options menu", nullptr, "doc window", 1);
    message.m_data[0] = int32_t(code);
    message.SetPar0(flag);
    return window->SetRenderOption(message);
}

// Takes a view number, not an image index. Callers turn image 0 into view 7 and image i into i -
// 1, so image 3 goes out as view 2.
void CControlPalette::BroadcastView_(int32_t view)
{
    CUIMessage message(CUIMessage::kCommand, "view control", nullptr, "doc window", CUIMessage::kBroadcast);
    message.m_data[0] = view;
    static_cast<void>(Send_(message));
}

bool CControlPalette::TexturesOn() const
{
    return m_texturesOn != 0;
}

// A null element, an element without an image list, a list with no index and the first image all
// answer 0. For a view dot each of these therefore counts as not set.
uint32_t CControlPalette::ImageIndex(const CImElement* element)
{
    const CIxImage* list = element != nullptr ? element->IxImage() : nullptr;
    return list != nullptr && list->Index() != CIxImage::kNoIndex ? list->Index() : 0;
}

uint32_t CControlPalette::ImageCount(const CImElement* element)
{
    const CIxImage* list = element != nullptr ? element->IxImage() : nullptr;
    return list != nullptr ? list->Entries() : 0;
}

// An index beyond the list leaves the present image alone. The element is updated only after its
// list has accepted the index, so the two do not drift apart.
void CControlPalette::ShowImage(CImElement* element, uint32_t index)
{
    CIxImage* list = element != nullptr ? element->IxImage() : nullptr;
    if (list == nullptr || index >= list->Entries() || list->SetIndex(index) != kErrNone)
        return;
    static_cast<void>(SetElementImageIndex(element, index, 1));
}

bool CControlPalette::PreviewModeOn() const
{
    return m_previewOn != 0;
}

// The steps depend on their order: elements before images, the window's objects before the preview
// camera, and everything on screen before the stored settings. A failure returns at once; what was
// already made stays in the members, where the destructor releases it.
int32_t CControlPalette::SetupElements(CResourceEnv* resEnv)
{
    if (resEnv == nullptr)
        return kErrParam;
    // The list holds plain pointers to elements, so those of an earlier setup must go before the
    // tree is built.
    m_tracked.clear();
    // 1. The tree.
    if (const int32_t code = SetupFromRes(*resEnv, "control palette"); code != kErrNone)
        return code;
    // 2 and 3. Every element looks pressed while held and lit under the pointer unless its binding
    // says otherwise.
    CElement* found = nullptr;
    const auto bind = [&](const char* name, CElement::FButton button, CElement::FHeartbeat hover) {
        // The variable is shared by all calls and the result of the search is ignored. Without
        // this reset, a name that is not found would return and track the element bound before it.
        found = nullptr;
        static_cast<void>(FindAndBindElement(name, found, {.button = button, .heartbeat = hover}));
        if (found != nullptr && hover != nullptr)
            m_tracked.push_back(found);
        return found;
    };
    // The identity is checked before the cast, so a missing element or one of another kind becomes
    // null and its control simply stays inactive.
    const auto image = [](CElement* element) {
        return element != nullptr && element->Identity() == CImElement::kImelCode
            ? static_cast<CImElement*>(element)
            : nullptr;
    };
    bind("control palette background", nullptr, nullptr);
    m_nanoElement = image(bind("nano preview", &OnNanoPreviewClick, &OnPointerOver));
    if (m_nanoElement != nullptr)
        m_nanoRect = CDocWindow::InWindow(*m_nanoElement);
    m_viewControl = image(bind("view control", &OnViewControlPress, &OnPointerOver));
    if (m_viewControl != nullptr) {
        m_viewControl->SetUserData(CExObject::kUser1, 112);
        CElement* child = nullptr;
        static_cast<void>(FindAndBindChildElement(m_viewControl, "fly through control", child,
            {.button = &OnFlyThroughPress, .heartbeat = &OnRollOver}));
        m_flyThrough = image(child);
        child = nullptr;
        static_cast<void>(FindAndBindChildElement(m_viewControl, "perspective toggle", child,
            {.button = &OnPushButtonPress, .heartbeat = &OnRollOver}));
        m_perspectiveToggle = image(child);
        // The children are found before the view control they lie in.
        m_tracked.insert(m_tracked.end() - 1, {m_flyThrough, m_perspectiveToggle});
    }
    static const char* const kCameraNames[kCameraControls] = {"trackball control", "camera XY control",
        "camera XZ control", "camera YZ control", "banking button", "field of view button"};
    // Runs parallel to kCameraNames: the entry at i belongs to the control of the same index, so a
    // new control needs an entry in both.
    static const int32_t kCursors[kCameraControls] = {124, 0, 0, 0, 112, 112};
    for (uint32_t i = 0; i < kCameraControls; ++i) {
        // Indices 1 to 3 are the XY, XZ and YZ controls, which have a hover handler of their own;
        // the other three share the plain one.
        const bool zoned = i >= 1 && i <= 3;
        m_cameraControls[i] = image(
            bind(kCameraNames[i], &OnCameraControlPress, zoned ? &OnCameraControlRollOver : &OnRollOver));
        if (m_cameraControls[i] != nullptr)
            m_cameraControls[i]->SetUserData(CExObject::kUser1, kCursors[i]);
    }
    static const char* const kRenderNames[3]
        = {"render all button", "clear & render button", "resume render button"};
    for (uint32_t i = 0; i < 3; ++i)
        m_renderButtons[i] = image(bind(kRenderNames[i], &OnRenderButtonPress, &OnRollOver));
    for (const char* name : {"nano preview options menu", "view options menu", "camera options menu",
             "render options menu", "trackball options menu"})
        bind(name, &OnMenuButtonPress, &OnRollOver);
    m_texturesButton = image(bind("textures on/off button", &OnToggleButtonPress, &OnRollOver));
    m_previewButton = image(bind("preview mode button", &OnToggleButtonPress, &OnRollOver));
    if (CElement* container = FindChildElement(HoElement(), "multiplex text container")) {
        const auto text = [&](const char* name) {
            CElement* element = FindChildElement(container, name);
            return element != nullptr && element->Identity() == CTxElement::kTxelCode
                ? static_cast<CTxElement*>(element)
                : nullptr;
        };
        m_topText = text("top multiplex text");
        m_bottomText = text("bottom multiplex text");
        m_timecode = text("smpte");
        if (m_timecode != nullptr)
            m_smpteTop = m_timecode->Location().top;
    }
    // Binding from the highest number down puts dot 0 last among the dots in m_tracked. The number
    // stored with each element is its index in m_viewDots, so "view 3 dot" carries 3.
    for (int32_t dot = int32_t(kViewDots) - 1; dot >= 0; --dot) {
        char name[32];
        std::snprintf(name, sizeof name, "view %d dot", int(dot));
        m_viewDots[dot] = image(bind(name, &OnViewDotPress, &OnPointerOver));
        if (m_viewDots[dot] != nullptr)
            m_viewDots[dot]->SetUserData(CExObject::kUser3, dot);
    }
    // 4. The nano image in the element's size.
    if (m_nanoElement != nullptr) {
        const CiRect place = m_nanoElement->Location();
        delete m_nanoImage;
        m_nanoImage = CDocWindow::NewSpoolImage(C2iVector(place.Width(), place.Height()));
        if (m_nanoImage == nullptr)
            return kErrMemory;
        // The element only displays the image; the palette stays its owner and deletes it.
        static_cast<void>(m_nanoElement->SetImage(m_nanoImage, 1, 0, 1, 1, 0));
        static_cast<void>(m_nanoElement->SetImUseAlpha(0, 0));
        m_nanoElement->SetUserData(CExObject::kUser3, intptr_t(&m_preview));
    }
    // 5 to 7. The drawing, the own camera, the camera in use.
    CDocWindow* window = Window_();
    // Without a window the palette gets no drawing and no camera of its own, but setup carries on
    // and can still succeed.
    if (window != nullptr) {
        // Made in a local pointer first, so a failed creation leaves the present m_draw untouched.
        std::unique_ptr<C3dDraw> draw;
        if (PoolCreateOwned(draw, &window->Document()) != kErrNone)
            return kErrMemory;
        m_draw = std::move(draw);
        delete m_ownCamera;
        m_ownCamera = static_cast<C3dCamera*>(C3dCamera::New());
        if (m_ownCamera == nullptr)
            return kErrMemory;
        if (!m_ownCamera->IsValid()) {
            delete m_ownCamera;
            // The destructor deletes this pointer too, so it must not keep the address of the
            // deleted camera.
            m_ownCamera = nullptr;
            return kErrCreation;
        }
        m_ownCamera->SetDefaults();
        // This camera is borrowed from the document; unlike m_ownCamera it is not deleted by the
        // palette.
        m_nanoCamera = window->Document().ActiveCamera();
        // The sky-only mode works on tables built by the palette, while the other modes use those
        // of the document.
        if (m_settings.nanoMode == FourCharCode("skyo")) {
            if (const int32_t code = BuildSkyOnlyTables(); code != kErrNone)
                return code;
        } else {
            UseDocumentTables_();
        }
        if (m_preview.ResetShadowCache())
            RestartNanoProgress(true);
        static_cast<void>(ResetNanoCamera());
    }
    // 8. The heartbeat.
    if (!SubscribeHeartbeat_())
        return kErrCreation;
    // 9. The report switch, then the stored settings.
    static_cast<void>(SendRenderOption_(FourCharCode("rprt"), m_settings.rprt));
    // The buttons must be bound by now, because restoring also shows their stored images, and the
    // window has to be current to receive the options.
    ExchangeSettings(true);
    // 10. One whole paint, then the key commands.
    if (HoElement() != nullptr) {
        HoElement()->SetMustRender(1);
        Repaint(nullptr);
    }
    // The result of loading the keys is the result of the whole setup, so a failure here is
    // reported although the palette is already painted.
    return m_keyCommands.Load(*resEnv, "key commands");
}

// Having no application counts as success, so setup does not fail for that reason.
bool CControlPalette::SubscribeHeartbeat_()
{
    CAppl* appl = CAppl::Appl();
    if (appl == nullptr)
        return true;
    // A repeated setup first drops the old entry, so that the palette is not called twice for one
    // heartbeat.
    if (m_heartbeatSubscribed)
        appl->RemoveFromHCF(intptr_t(this));
    m_heartbeatSubscribed = appl->SubscribeToHCF(intptr_t(this), &ControlPaletteHeartbeat);
    return m_heartbeatSubscribed;
}

// Progress callbacks are wanted only between Show and Hide. The flag makes a second Show harmless
// and tells the destructor whether an entry is left to remove.
bool CControlPalette::Show(bool activate)
{
    if (!m_progressSubscribed)
        m_progressSubscribed = CProgress::SubscribeToTLCF(intptr_t(this), &ControlPaletteProgress);
    return CUIHostCanvas::Show(activate);
}

bool CControlPalette::Hide()
{
    if (m_progressSubscribed) {
        CProgress::RemoveFromTLCF(intptr_t(this));
        m_progressSubscribed = false;
    }
    return CUIHostCanvas::Hide();
}

void CControlPalette::ExchangeSettings(bool restore)
{
    CPrefsBlock& block = PrefsBlock();
    SSettings& s = m_settings;
    // With any other restoreState there is nothing to take over, so even a restore goes on to the
    // saving part and fills the block from the current settings.
    if (restore && block.restoreState == 1) {
        m_texturesOn = OnOff(block.controlFlags[0]);
        m_previewOn = OnOff(block.controlFlags[1]);
        s.autoUpdate = OnOff(block.controlFlags[2]);
        s.rprt = OnOff(block.controlFlags[3]);
        Restore(block.controlCodes[0], s.nanoMode, kNanoModes);
        Restore(block.controlCodes[1], s.nanoSource, kNanoSources);
        Restore(block.controlCodes[2], s.cameraMode, kCameraModes);
        // Qualities and optimisations of older files have codes of their own.
        const uint32_t quality = block.controlCodes[3];
        if (quality == FourCharCode("anti"))
            s.quality = FourCharCode("defq");
        else if (quality == FourCharCode("anl0"))
            s.quality = FourCharCode("regq");
        else if (quality == FourCharCode("anl1"))
            s.quality = FourCharCode("supq");
        else
            Restore(quality, s.quality, kQualities);
        // Read before the optimisation, because an older optimisation code below replaces the
        // acceleration. With "grio" stored here and "spo1" there, the result is "agol" with
        // "bspo".
        Restore(uint32_t(block.acceleration), s.acceleration, kAccelerations);
        const uint32_t optimisation = block.controlCodes[4];
        if (optimisation == FourCharCode("spop") || optimisation == FourCharCode("spo0")
            || optimisation == FourCharCode("spo1")) {
            s.optimisation = optimisation == FourCharCode("spop") ? FourCharCode("miol")
                : optimisation == FourCharCode("spo0")            ? FourCharCode("nool")
                                                                  : FourCharCode("agol");
            s.acceleration = FourCharCode("bspo");
        } else {
            Restore(optimisation, s.optimisation, kOptimisations);
        }
        const uint32_t older = block.controlCodes[5];
        if (older == FourCharCode("pers") || older == FourCharCode("360p")) {
            s.projection = older;
        } else if (OneOf(older, {"mask", "dist", "alti"})) {
            s.projection = FourCharCode("pers");
            s.mask = older == FourCharCode("mask") ? 1 : 0;
            s.dist = older == FourCharCode("dist") ? 1 : 0;
            s.alti = older == FourCharCode("alti") ? 1 : 0;
        }
        s.dith = OnOff(block.ditherOption);
        s.gamc = OnOff(block.gammaOption);
        Restore(uint32_t(block.nanoQuality), s.nanoQuality, kNanoQualities);
        // Read after the older slot, so a known code here wins over the projection taken from
        // there.
        Restore(uint32_t(block.projection), s.projection, kProjections);
        // The position in this array is the position in the stored block and must match the array
        // written when saving; reordering one alone would swap options in existing preferences.
        uint8_t* const options[8] = {&s.sosh, &s.blre, &s.bltr, &s.defi, &s.tram, &s.mask, &s.dist, &s.alti};
        for (uint32_t i = 0; i < 8; ++i)
            *options[i] = OnOff(block.controlOptions[i]);
        // Both toggle buttons show image 2 for on and image 0 for off.
        if (m_texturesButton != nullptr)
            ShowImage(m_texturesButton, m_texturesOn ? 2 : 0);
        if (m_previewButton != nullptr)
            ShowImage(m_previewButton, m_previewOn ? 2 : 0);
        SetNanoQuality(s.nanoQuality);
        // Restored values have no effect on the document until they are sent to the window; true
        // includes the quality and the report switch.
        ApplyRenderSettings(true);
        return;
    }
    // Saving: the camera mode and the quality as the document holds them.
    if (CDocWindow* window = Window_()) {
        // The mode is read from the director camera's flags, so the saved value is the one in
        // force even when it was changed elsewhere than in the palette.
        if (C3dCamera* director = window->Document().StandardCamera(C3dDocument::kDirector)) {
            const uint32_t flags = director->Flags();
            uint32_t mode = FourCharCode("trak");
            if ((flags & kModeSelection) != 0)
                mode = FourCharCode("cnts");
            if ((flags & kModeFree) != 0)
                mode = FourCharCode("free");
            // The last match wins: with both 0x4000 and 0x8000 set, "cnts" is chosen first and
            // then replaced by "trpd".
            if ((flags & kModeOwn) != 0)
                mode = FourCharCode("trpd");
            s.cameraMode = mode;
        }
        // Indexed by the document's numeric quality. Number 3 has no code, so it is saved as 0, as
        // is a number outside 0 to 4; on restoring, 0 leaves the quality then set unchanged.
        static const uint32_t kTypes[5]
            = {FourCharCode("defq"), FourCharCode("regq"), FourCharCode("supq"), 0, FourCharCode("preq")};
        const int32_t type = window->Document().RaytraceParms()->m_nQuality;
        s.quality = type >= 0 && type <= 4 ? kTypes[type] : 0;
    }
    block.controlFlags[0] = m_texturesOn;
    block.controlFlags[1] = m_previewOn;
    block.controlFlags[2] = s.autoUpdate;
    block.controlFlags[3] = s.rprt;
    block.controlCodes[0] = s.nanoMode;
    block.controlCodes[1] = s.nanoSource;
    block.controlCodes[2] = s.cameraMode;
    block.controlCodes[3] = s.quality;
    block.controlCodes[4] = s.optimisation;
    // Only blocks written in the older way use this slot. Clearing it makes the next restore take
    // the projection from its own field.
    block.controlCodes[5] = 0;
    block.ditherOption = s.dith;
    block.gammaOption = s.gamc;
    block.nanoQuality = int32_t(s.nanoQuality);
    block.acceleration = int32_t(s.acceleration);
    block.projection = int32_t(s.projection);
    const uint8_t options[8] = {s.sosh, s.blre, s.bltr, s.defi, s.tram, s.mask, s.dist, s.alti};
    std::memcpy(block.controlOptions, options, sizeof options);
}

// Pushes the settings to the window, the opposite direction of UpdateFromDocument. With
// sendQuality false, the document keeps its quality and report switch.
void CControlPalette::ApplyRenderSettings(bool sendQuality)
{
    CDocWindow* window = Window_();
    if (window == nullptr)
        return;
    const SSettings& s = m_settings;
    // Live notices are on exactly while the mode is "wire"; RefreshNano_ then redraws on every
    // request instead of waiting for a negative mask.
    window->SetStateBits(CDocWindow::kFlagLiveNotices, s.nanoMode == FourCharCode("wire"));
    static_cast<void>(window->SetCameraMode(s.cameraMode));
    if (sendQuality) {
        static_cast<void>(SendRenderOption_(s.quality, 0));
        static_cast<void>(SendRenderOption_(FourCharCode("rprt"), s.rprt));
    }
    static_cast<void>(SendRenderOption_(s.optimisation, 0));
    static_cast<void>(SendRenderOption_(s.acceleration, 0));
    static_cast<void>(SendRenderOption_(s.projection, 0));
    const std::pair<const char*, uint8_t> flags[]
        = {{"mask", s.mask}, {"dist", s.dist}, {"alti", s.alti}, {"gamc", s.gamc}, {"dith", s.dith},
            {"sosh", s.sosh}, {"blre", s.blre}, {"bltr", s.bltr}, {"defi", s.defi}, {"tram", s.tram}};
    // Each name is also the option's code, so a flag added to the table is sent without further
    // code.
    for (const auto& [name, on] : flags) {
        char four[5] = {};
        std::memcpy(four, name, 4);
        static_cast<void>(SendRenderOption_(FourCharCode(four), on));
    }
    if (s.autoUpdate == 0)
        RestartNanoProgress(false);
    static_cast<void>(window->SetPreviewMode(m_previewOn != 0));
    static_cast<void>(window->SetTextureFlags(m_texturesOn != 0, false));
}

// Reads the window's state back into the settings and buttons and sends no options, so it cannot
// overwrite what the document holds.
void CControlPalette::UpdateFromDocument(bool withDots)
{
    CDocWindow* window = Window_();
    if (window == nullptr)
        return;
    CTelmo3dDocument& document = window->Document();
    // This bit means textures off, so the test is inverted compared with the preview bit on the
    // next line.
    m_texturesOn = (document.EnvParms().m_nFlags & CDocWindow::kOptionTexturesOff) != 0 ? 0 : 1;
    m_previewOn = (document.EnvParms().m_nFlags & CDocWindow::kOptionPreviewDriver) != 0 ? 1 : 0;
    if (m_texturesButton != nullptr)
        ShowImage(m_texturesButton, m_texturesOn ? 2 : 0);
    if (m_previewButton != nullptr)
        ShowImage(m_previewButton, m_previewOn ? 2 : 0);
    SSettings& s = m_settings;
    s.quality = window->RenderOption(0);
    s.optimisation = window->RenderOption(1);
    s.acceleration = window->RenderOption(2);
    s.rprt = uint8_t(window->RenderOption(3));
    s.projection = window->RenderOption(4);
    // The order follows the window's option numbers from 5 upward, so gamc at index 3 is option 8.
    // It differs from the order in the preferences block, and the two lists must not be exchanged.
    uint8_t* const flags[10]
        = {&s.mask, &s.dist, &s.alti, &s.gamc, &s.dith, &s.sosh, &s.blre, &s.bltr, &s.defi, &s.tram};
    for (int32_t i = 0; i < 10; ++i)
        *flags[i] = uint8_t(window->RenderOption(5 + i));
    // The view image of the current view camera: image i stands for view (i = 0 ? 7 : i - 1).
    C3dCamera* current = document.ActiveCamera();
    // The director gives image 0 and another view gives its number plus one, so view 2 shows image
    // 3. If the active camera is none of the standard ones, the previous image stays.
    for (uint32_t view = 0; view < C3dDocument::kStandardCameras; ++view)
        if (current != nullptr && document.StandardCamera(view) == current)
            s.viewImage = view == C3dDocument::kDirector ? 0 : view + 1;
    RefreshViewControl(true);
    if (!withDots)
        return;
    // Dot 0 is left out. Image 1 marks a dot whose camera has the dot bit, image 0 one without it;
    // a dot with no valid camera keeps its image.
    for (uint32_t dot = 1; dot < kViewDots; ++dot) {
        C3dCamera* camera = document.DotCamera(dot);
        if (camera != nullptr && camera->IsValid() && m_viewDots[dot] != nullptr)
            ShowImage(m_viewDots[dot], (camera->Flags2() & C3dDocument::kDotCameraBit) != 0 ? 1 : 0);
    }
}

void CControlPalette::ResetToDirectorView(bool selectDot7)
{
    m_settings.viewImage = 0;
    // Image 0 is a dot with nothing stored, which cannot be selected. The previous dot is released
    // first, since m_selectedDot holds only one; image 2 marks the selected dot.
    if (selectDot7 && m_viewDots[7] != nullptr && ImageIndex(m_viewDots[7]) != 0) {
        DeselectViewDot();
        ShowImage(m_viewDots[7], 2);
        m_selectedDot = m_viewDots[7];
    }
    if (CDocWindow* window = Window_())
        static_cast<void>(window->UpdateCameraView());
    UpdateFromDocument(false);
    m_settings.nanoSource = FourCharCode("curv");
    m_settings.autoUpdate = 1;
    m_settings.nanoMode = FourCharCode("full");
    SetNanoQuality(FourCharCode("prvq"));
    // The mode has just become "full", so the live notices that belong to "wire" must end as well.
    if (CDocWindow* window = Window_())
        window->SetStateBits(CDocWindow::kFlagLiveNotices, false);
    // The camera has to be chosen before the refresh, which would otherwise start from the earlier
    // view source.
    static_cast<void>(ChooseNanoCamera(m_settings.nanoSource));
    RequestNanoRefresh();
}

// The tests run in order and the first match decides. A kUITaken answer marks the message as used;
// messages that match nothing here go to the base class.
int32_t CControlPalette::HandleUIMessage(const CUIMessage& message)
{
    // 1. The keyboard shortcut that brings the palette forward.
    if (message.m_kind == CUIMessage::kCommand && NameIs(message.m_name, "control palette")) {
        // Handled ahead of the visibility test, because a hidden palette must still answer the
        // shortcut that shows it.
        ToFront();
        Show(true);
        UpdateNow();
        return kUITaken;
    }
    // 2.
    if (!Visible())
        return 0;
    // 3. The palette's own commands.
    if (message.m_kind == CUIMessage::kCommand && NameIs(message.m_group, "control palette")) {
        if (NameIs(message.m_name, "update from document")) {
            UpdateFromDocument(false);
            return kUITaken;
        }
        if (NameIs(message.m_name, "perspective toggle")) {
            // The toggle only switches between images 0 and 1. In any other view the message is
            // taken without a change.
            if (m_settings.viewImage > 1)
                return kUITaken;
            const bool toCamera = m_settings.viewImage == 0;
            m_settings.viewImage = toCamera ? 1 : 0;
            RefreshViewControl(true);
            DeselectViewDot();
            // Going from image 0 to 1 broadcasts view 0, and going back broadcasts view 7, the
            // director.
            BroadcastView_(toCamera ? 0 : 7);
            if (m_settings.autoUpdate != 0)
                RequestNanoRefresh();
            return kUITaken;
        }
        if (NameIs(message.m_name, "view dot"))
            return OnViewDotMessage(message.m_data[0], message.m_data[1], message.m_data[2]) == kErrNone ? 0
                                                                                                         : 0;
        if (NameIs(message.m_name, "cancel selected view dot")) {
            DeselectViewDot();
            return 0;
        }
        for (const char* name : {"nano preview options menu", "view options menu", "camera options menu",
                 "render options menu", "trackball options menu"})
            if (NameIs(message.m_name, name)) {
                static_cast<void>(RunMenu_(name, message.m_point1));
                return kUITaken;
            }
    }
    // 4. Help texts of any palette.
    if (message.m_kind == CUIMessage::kStatusText) {
        ShowHelpTexts(message);
        return 0;
    }
    // 5. The view control's new image.
    if (message.m_kind == CUIMessage::kDragStep && NameIs(message.m_name, "view control")) {
        // The mask keeps the image within 0 to 7, so a value of 9 would become 1.
        const uint32_t image = uint32_t(message.m_data[0]) & 7;
        // A selected dot stands for a view of its own, so it is released once another image is
        // chosen.
        if (image != m_settings.viewImage)
            DeselectViewDot();
        m_settings.viewImage = image;
        RefreshViewControl(true);
        BroadcastView_(image == 0 ? 7 : int32_t(image) - 1);
        if (m_settings.autoUpdate == 0)
            return kUITaken;
        return RefreshNano_(int32_t(kRefreshAll));
    }
    // 6. Refresh requests.
    if (message.m_kind == CUIMessage::kDragStep
        && (NameIs(message.m_name, "nano preview") || NameIs(message.m_name, "objinfochanged"))) {
        const bool own = NameIs(message.m_name, "nano preview");
        CDocWindow* window = Window_();
        // The movie preview plays in the nano preview's place.
        if (window != nullptr && window->MoviePreviewShown())
            return kUITaken;
        const bool live = window != nullptr && (window->Flags() & CDocWindow::kFlagLiveNotices) != 0;
        int32_t mask = int32_t(kRefreshAll);
        // With live notices or automatic update on, a change notice passes its own mask on, and a
        // negative one draws at once; the palette's own request uses the full mask.
        if (live || m_settings.autoUpdate != 0) {
            if (!own)
                mask = int32_t(message.Par0());
        } else if (!own) {
            // With both off, a change notice does not render. It only touches the progress, and
            // only when bit 0x2 is set.
            if ((message.Par0() & 0x2) != 0)
                RestartNanoProgress(false);
            return kUITaken;
        }
        return RefreshNano_(mask);
    }
    return CUIHostCanvas::HandleUIMessage(message);
}

// Chooses the camera before restarting the progress, so the new pass sees the right view. If no
// camera can be chosen, its error code is answered in place of kUITaken.
int32_t CControlPalette::RefreshNano_(int32_t mask)
{
    if (const int32_t code = ChooseNanoCamera(m_settings.nanoSource); code != kErrNone)
        return code;
    RestartNanoProgress(true);
    CDocWindow* window = Window_();
    const bool live = window != nullptr && (window->Flags() & CDocWindow::kFlagLiveNotices) != 0;
    // A negative mask or live notices force the drawing here and now; otherwise only the progress
    // has been restarted when this returns.
    if (mask < 0 || live) {
        if (m_settings.nanoMode == FourCharCode("wire"))
            static_cast<void>(DrawNanoWireframe());
        else
            static_cast<void>(RenderNanoPreviewNow());
    }
    return kUITaken;
}

int32_t CControlPalette::HandleKeyDown(CPlatformData* data)
{
    // Keys are left alone while something with a higher modality level than this palette is open.
    if (data == nullptr || CmdFunction() == nullptr || CmdFunction()->ModalityLevel() > Level())
        return 0;
    CAppl* appl = CAppl::Appl();
    if (appl != nullptr && (appl->ControlDown() || appl->OptionDown()))
        return 0;
    // The key code is preferred, and the character stands in when there is no key code.
    const uint32_t key = data->KeyCode() != 0 ? data->KeyCode() : data->CharCode();
    uint32_t image = m_settings.viewImage;
    // The loaded command is tested before the digits, so it wins if it is assigned to one of them;
    // it selects image 0, the director.
    if (m_keyCommands.Count() > 0 && m_keyCommands.MatchesEvent(0, data)) {
        image = 0;
    } else if (key >= '1' && key <= '4') {
        // The digit is the image index: '3' shows image 3 and broadcasts view 2.
        image = key - '0';
    } else if (key >= '5' && key <= '9') {
        // Keys '5' to '9' stand for dots 1 to 5, so '7' means dot 3. The key is taken even when
        // that dot is empty.
        CImElement* dot = m_viewDots[key - '4'];
        if (dot != nullptr && ImageIndex(dot) != 0) {
            CPlatformData press;
            CElement* hit = nullptr;
            // An artificial press runs the dot's bound button handler, so key and click share one
            // path.
            static_cast<void>(dot->Button(hit, C2iVector(0, 0), press));
        }
        return kUITaken;
    } else {
        return 0;
    }
    m_settings.viewImage = image;
    RefreshViewControl(true);
    BroadcastView_(image == 0 ? 7 : int32_t(image) - 1);
    // Unlike the drag step of the view control, this does not call RefreshNano_ itself but posts a
    // change notice through the window.
    if (CDocWindow* window = Window_())
        window->PostObjInfoChanged(1, true);
    return kUITaken;
}
