// The control palette's five option menus: built from their resources on demand, marked with the
// current settings, tracked at the press, applied, told to the document window and deleted again.
#include "application/palettes/ControlPalette.h"

#include "application/objects/camera/3dCamera.h"
#include "application/shell/DocWindow.h"
#include "application/ui/Menu.h"
#include "application/ui/MenuTracking.h"
#include "application/ui/ScrollingMenu.h"
#include "application/ui/UIMessage.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/ResourceEnv.h"

#include <cstring>
#include <memory>

namespace {

uint32_t Code(const char (&four)[5])
{
    return FourCharCode(four);
}

// The tracker is shared by all palettes and is non-null at every moment, because SetMenuTracker
// puts the default back when it is given null. Track_ relies on this and calls it without a test.
CControlPalette::FMenuTracker gTracker = &TrackMenuAndSubmenus;

// The command of the item at a 1-based position; 0 outside the menu.
uint32_t CommandAt(CMenu& menu, int32_t position)
{
    // Stays 0 when the position is below 1 or the menu refuses it, so callers can treat 0 as "no
    // command" without a separate success flag.
    uint32_t command = 0;
    return position >= 1 && menu.CommandAt(command, position) ? command : 0;
}

// Marks or unmarks the item that carries the code. A code the menu does not contain is passed over
// in silence, so callers can hand in a current setting without first asking whether this menu
// offers it.
void Check(CMenu& menu, uint32_t code, bool on)
{
    const int32_t position = menu.ItemPosition(code);
    if (position > 0)
        menu.CheckItem(position, on, CMenu::EMarks::kNativeAndScrolling);
}

} // namespace

// Replaces the function that runs menus at the press, which lets a caller supply choices without a
// real menu on screen. Null restores TrackMenuAndSubmenus.
void CControlPalette::SetMenuTracker(FMenuTracker tracker)
{
    gTracker = tracker != nullptr ? tracker : &TrackMenuAndSubmenus;
}

// Null comes back in two cases that only the code tells apart: with kErrNone there is nothing to
// show, otherwise creation failed. Callers therefore return the code as it stands when they get
// null. A menu that is returned belongs to the caller.
CMenu* CControlPalette::LoadMenu_(int32_t number, int32_t& code)
{
    code = kErrNone;
    CResourceEnv* env = ResEnv();
    uint32_t size = 0;
    CResourceEnv* holder = nullptr;
    // A missing menu shows nothing and is no error.
    if (env == nullptr || !env->ResEntryDataSizeReC(CResRef(CMenu::kResType, number, false), size, holder))
        return nullptr;
    CMenu* menu = nullptr;
    code = CMenu::CreateMenuFromRes(env, number, menu, DestWindow());
    return code == kErrNone ? menu : nullptr;
}

// True means that chosen is non-null and position is at least 1, so callers may use both without
// further tests. Both are cleared first, so a tracker that leaves them untouched counts as no
// choice.
bool CControlPalette::Track_(
    CMenu& menu, CMenu* const* subs, uint32_t count, const C2iVector& at, CMenu*& chosen, int32_t& position)
{
    chosen = nullptr;
    position = 0;
    return gTracker(menu, subs, count, at, DestWindow(), chosen, position) && chosen != nullptr
        && position > 0;
}

// Picks the menu by the exact text of the control's name. Any name that matches none of the four
// tests opens the render menu, so a new menu needs its own test above that last line.
int32_t CControlPalette::RunMenu_(const char* name, const C2iVector& at)
{
    if (std::strcmp(name, "nano preview options menu") == 0)
        return NanoOptionsMenu(at);
    if (std::strcmp(name, "view options menu") == 0)
        return ViewOptionsMenu(at);
    if (std::strcmp(name, "camera options menu") == 0)
        return CameraOptionsMenu(at);
    if (std::strcmp(name, "trackball options menu") == 0)
        return TrackballOptionsMenu(at);
    return RenderOptionsMenu(at);
}

// The item "wire" divides this menu by position: items down to and including it are modes, items
// below it are sources, qualities and the automatic update. Reordering the resource across that
// item changes what a choice does.
int32_t CControlPalette::NanoOptionsMenu(const C2iVector& at)
{
    int32_t code = kErrNone;
    std::unique_ptr<CMenu> menu(LoadMenu_(kNanoMenu, code));
    if (!menu)
        return code;
    SSettings& s = m_settings;
    Check(*menu, s.nanoMode, true);
    Check(*menu, s.nanoSource, true);
    Check(*menu, s.nanoQuality, true);
    Check(*menu, Code("auto"), s.autoUpdate != 0);
    CMenu* chosen = nullptr;
    int32_t position = 0;
    if (!Track_(*menu, nullptr, 0, at, chosen, position))
        return kErrNone;
    // The command is read by position from the menu itself, as this menu is tracked without
    // submenus.
    const uint32_t choice = CommandAt(*menu, position);
    // The last of the marked mode, source and quality items: choosing it changes nothing.
    int32_t last = 0;
    // With the marked mode at position 2, source at 6 and quality at 11, last ends at 11 and
    // lastCode is the quality. Choosing that quality again returns at once, while choosing the
    // marked mode or source again still runs the steps below.
    uint32_t lastCode = 0;
    for (uint32_t marked : {s.nanoMode, s.nanoSource, s.nanoQuality}) {
        const int32_t at = menu->ItemPosition(marked);
        if (at > last) {
            last = at;
            lastCode = marked;
        }
    }
    if (choice == 0 || choice == lastCode)
        return kErrNone;
    CDocWindow* window = Window_();
    // The window's movie of the nano preview is made again.
    const auto movieStale = [window] {
        if (window != nullptr)
            window->SetMoviePreview(false);
    };
    const int32_t wire = menu->ItemPosition(Code("wire"));
    if (position > wire) {
        // Only the setting is flipped here. Starting or stopping the updates is left to the common
        // end of the method, which reads the new value.
        if (choice == Code("auto")) {
            s.autoUpdate = s.autoUpdate != 0 ? 0 : 1;
        } else if (choice == Code("nrmq") || choice == Code("prvq")) {
            SetNanoQuality(choice);
            movieStale();
        } else {
            s.nanoSource = choice;
            movieStale();
        }
    } else {
        // The mode is stored before either call below, since DrawNanoWireframe returns without
        // drawing in any mode but "wire" and ChooseNanoCamera takes a different path for "skyo".
        if (choice != s.nanoMode) {
            s.nanoMode = choice;
            if (choice == Code("wire") && s.autoUpdate != 0)
                static_cast<void>(DrawNanoWireframe());
        }
        // Runs even when the mode stays the same. It also switches the object and light tables
        // between those of the document and the small sky-only ones, so a change of mode must not
        // skip it.
        static_cast<void>(ChooseNanoCamera(s.nanoSource));
        movieStale();
    }
    // With automatic update on, the live notices follow the mode: set for "wire", cleared for the
    // others, so leaving the wireframe switches them off. With it off they are cleared in "wire"
    // mode, and no new picture is requested.
    if (s.autoUpdate != 0) {
        if (window != nullptr)
            window->SetStateBits(CDocWindow::kFlagLiveNotices, s.nanoMode == Code("wire"));
        RequestNanoRefresh();
    } else {
        if (window != nullptr && s.nanoMode == Code("wire"))
            window->SetStateBits(CDocWindow::kFlagLiveNotices, false);
        RestartNanoProgress(false);
    }
    return kErrNone;
}

// Three numberings meet here: menu positions count from 1, viewImage counts from 0, and the view
// that is broadcast has the director at 7 and the other views from 0 to 6.
int32_t CControlPalette::ViewOptionsMenu(const C2iVector& at)
{
    int32_t code = kErrNone;
    std::unique_ptr<CMenu> menu(LoadMenu_(kViewMenu, code));
    if (!menu)
        return code;
    SSettings& s = m_settings;
    const int32_t marked = int32_t(s.viewImage) + 1;
    menu->CheckItem(marked, true, CMenu::EMarks::kNativeAndScrolling);
    CMenu* chosen = nullptr;
    int32_t position = 0;
    // Dismissing the menu or choosing the marked view leaves before the dot is deselected, so
    // neither has an effect.
    if (!Track_(*menu, nullptr, 0, at, chosen, position) || position == marked)
        return kErrNone;
    DeselectViewDot();
    int32_t view = 0;
    // Tested by command before the position range, so the reset works wherever it stands in the
    // menu. It shows image 0 but broadcasts 8, which no ordinary view yields.
    if (CommandAt(*menu, position) == Code("rset")) {
        s.viewImage = 0;
        view = 8;
    } else if (position >= 1 && position <= 8) {
        s.viewImage = uint32_t(position - 1);
        // Position 1 gives image 0 and view 7. Position 2 gives image 1 and view 0, and position 8
        // gives image 7 and view 6.
        view = position == 1 ? 7 : position - 2;
    } else {
        return kErrNone;
    }
    // The control is redrawn from viewImage, so this comes after the new value is stored.
    RefreshViewControl(true);
    BroadcastView_(view);
    if (s.autoUpdate != 0)
        RequestNanoRefresh();
    return kErrNone;
}

int32_t CControlPalette::CameraOptionsMenu(const C2iVector& at)
{
    const uint32_t image = m_settings.viewImage;
    // Image 0 is the director and image 1 the camera, in the numbering of the view menu; the
    // remaining images share one menu.
    const int32_t number = image == 0 ? kDirectorMenu : image == 1 ? kCameraMenu : kOtherCameraMenu;
    int32_t code = kErrNone;
    std::unique_ptr<CMenu> menu(LoadMenu_(number, code));
    if (!menu)
        return code;
    CMenu* chosen = nullptr;
    int32_t position = 0;
    if (!Track_(*menu, nullptr, 0, at, chosen, position))
        return kErrNone;
    const uint32_t choice = CommandAt(*menu, position);
    if (choice == 0)
        return kErrNone;
    DeselectViewDot();
    // This command goes to the control palette, unlike the others of this menu, and carries no
    // data. The rest go to the document window with their code in the first data slot.
    if (choice == Code("edit")) {
        const CUIMessage edit(
            CUIMessage::kCommand, "edit camera", nullptr, "control palette", CUIMessage::kBroadcast);
        return Send_(edit);
    }
    CUIMessage message(
        CUIMessage::kCommand, "camera options menu", nullptr, "doc window", CUIMessage::kBroadcast);
    message.m_data[0] = int32_t(choice);
    return Send_(message);
}

// Shows the mode the camera is really in, not the one last chosen here: the mode is read from the
// camera's flags and overwrites the stored setting before the menu opens.
int32_t CControlPalette::TrackballOptionsMenu(const C2iVector& at)
{
    int32_t code = kErrNone;
    std::unique_ptr<CMenu> menu(LoadMenu_(kTrackballMenu, code));
    if (!menu)
        return code;
    CDocWindow* window = Window_();
    C3dCamera* camera = nullptr;
    // Used when there is no window to ask. In that case the camera stays null and the mode shown
    // is "trak".
    bool director = m_settings.viewImage == 0;
    if (window != nullptr) {
        CTelmo3dDocument& document = window->Document();
        C3dCamera* directorCamera = document.StandardCamera(C3dDocument::kDirector);
        // Identity of the cameras decides, not the palette's view image. When any other camera is
        // active, the perspective camera supplies the mode.
        director = document.ActiveCamera() == directorCamera;
        camera = director ? directorCamera : document.StandardCamera(C3dDocument::kPerspective);
    }
    uint32_t mode = Code("trak");
    if (camera != nullptr) {
        // The first bit found wins, so the order matters when several are set: flags of 0x18000
        // give "free", since 0x10000 is tested before 0x8000. With none of the four set the mode
        // stays "trak".
        const uint32_t flags = camera->Flags();
        if ((flags & 0x2000) != 0)
            mode = Code("trak");
        else if ((flags & 0x4000) != 0)
            mode = Code("cnts");
        else if ((flags & 0x10000) != 0)
            mode = Code("free");
        else if ((flags & 0x8000) != 0)
            mode = Code("trpd");
    }
    // Stored before tracking, so the setting is brought up to date even if the menu is dismissed.
    m_settings.cameraMode = mode;
    Check(*menu, mode, true);
    // These three modes can be chosen only while the director camera is active; "free" is open to
    // both.
    for (uint32_t item : {Code("trak"), Code("cnts"), Code("trpd")})
        menu->EnableItem(item, director);
    menu->EnableItem(Code("free"), true);
    CMenu* chosen = nullptr;
    int32_t position = 0;
    if (!Track_(*menu, nullptr, 0, at, chosen, position))
        return kErrNone;
    const uint32_t choice = CommandAt(*menu, position);
    m_settings.cameraMode = choice;
    DeselectViewDot();
    // The camera's flags are not touched here. The document window is told the chosen code and
    // this method just returns the result of sending it.
    CUIMessage message(
        CUIMessage::kCommand, "trackball options menu", nullptr, "doc window", CUIMessage::kBroadcast);
    message.m_data[0] = int32_t(choice);
    return Send_(message);
}

// Loads the menu and its two submenus, brings the settings up to date, marks them and tracks all
// three together. A choice updates the settings first and is then sent to the document window,
// except where a branch returns early.
int32_t CControlPalette::RenderOptionsMenu(const C2iVector& at)
{
    int32_t code = kErrNone;
    std::unique_ptr<CMenu> menu(LoadMenu_(kRenderMenu, code));
    if (!menu)
        return code;
    // The code is tested rather than the pointer: a submenu whose resource is absent leaves null
    // with kErrNone, and the menu then runs without it. A failed creation ends the method.
    std::unique_ptr<CMenu> quality(LoadMenu_(kQualityMenu, code));
    if (code != kErrNone)
        return code;
    std::unique_ptr<CMenu> structure(LoadMenu_(kAccelerationMenu, code));
    if (code != kErrNone)
        return code;
    // 1. The current values.
    UpdateFromDocument(false);
    SSettings& s = m_settings;
    // 2. The marks.
    static const char* const kQualityOptions[5] = {"sosh", "blre", "bltr", "defi", "tram"};
    // Runs parallel to kQualityOptions: the same index must name the code and its setting, because
    // marking and toggling both pair them by index.
    uint8_t* const qualityFlags[5] = {&s.sosh, &s.blre, &s.bltr, &s.defi, &s.tram};
    if (quality) {
        Check(*quality, s.quality, true);
        // The five options are enabled and marked only while "preq" is the quality. For another
        // quality they keep the state the resource gave them.
        if (s.quality == Code("preq"))
            for (uint32_t i = 0; i < 5; ++i) {
                // The zeroed fifth byte ends the text after the four letters are copied in.
                char four[5] = {};
                std::memcpy(four, kQualityOptions[i], 4);
                quality->EnableItem(FourCharCode(four), true);
                Check(*quality, FourCharCode(four), *qualityFlags[i] != 0);
            }
        menu->ScrollingMenu().AttachSubmenu(1, &quality->ScrollingMenu());
    }
    if (structure) {
        // One submenu carries two independent marks, one for each of its groups. The position of
        // the choice later tells which group it belongs to.
        Check(*structure, s.optimisation, true);
        Check(*structure, s.acceleration, true);
        menu->ScrollingMenu().AttachSubmenu(2, &structure->ScrollingMenu());
    }
    Check(*menu, Code("gamc"), s.gamc != 0);
    Check(*menu, Code("dith"), s.dith != 0);
    Check(*menu, Code("rprt"), s.rprt != 0);
    Check(*menu, s.projection, true);
    Check(*menu, Code("mask"), s.mask != 0);
    Check(*menu, Code("dist"), s.dist != 0);
    Check(*menu, Code("alti"), s.alti != 0);
    // 3.
    CMenu* const subs[2] = {quality.get(), structure.get()};
    CMenu* chosen = nullptr;
    int32_t position = 0;
    if (!Track_(*menu, subs, 2, at, chosen, position))
        return kErrNone;
    CDocWindow* window = Window_();
    // Marks the document window as changed, if there is one. In the submenus a new quality,
    // acceleration or optimisation must differ from the old to call it, so it has to be called
    // before the setting is overwritten.
    const auto markChanged = [&] {
        if (window != nullptr)
            window->SetStateBits(CDocWindow::kFlagChanged, true);
    };
    int32_t flag = 0;
    uint32_t choice = 0;
    // Track_ guarantees a non-null chosen, so an absent submenu, whose pointer is null, cannot
    // match here by accident.
    if (chosen == quality.get() || chosen == structure.get()) {
        // 4. A choice in a submenu: its code from the submenu's own items.
        choice = CommandAt(*chosen, position);
        if (choice == 0)
            return kErrNone;
        if (chosen == quality.get()) {
            // Items down to "preq" are qualities and exclude one another; those after it are the
            // five on/off options. With "preq" at position 5, position 3 sets the quality and
            // position 7 toggles an option.
            const int32_t last = chosen->ItemPosition(Code("preq"));
            if (position <= last) {
                if (choice != s.quality)
                    markChanged();
                s.quality = choice;
            } else {
                bool found = false;
                for (uint32_t i = 0; i < 5; ++i) {
                    char four[5] = {};
                    std::memcpy(four, kQualityOptions[i], 4);
                    if (choice != FourCharCode(four))
                        continue;
                    *qualityFlags[i] = *qualityFlags[i] != 0 ? 0 : 1;
                    // The state after the toggle, which travels with the message so that the
                    // receiver need not toggle a copy of its own.
                    flag = *qualityFlags[i];
                    found = true;
                    markChanged();
                }
                // An unknown command below "preq" leaves without a message, and nothing has been
                // changed by then.
                if (!found)
                    return kErrNone;
            }
        } else {
            // Two boundaries make two groups. With "grio" at 4 and "agol" at 8, position 3 sets
            // the acceleration and position 6 the optimisation, while anything past 8 is ignored.
            const int32_t lastStructure = chosen->ItemPosition(Code("grio"));
            const int32_t lastOptimisation = chosen->ItemPosition(Code("agol"));
            if (position <= lastStructure) {
                if (choice != s.acceleration)
                    markChanged();
                s.acceleration = choice;
            } else if (position <= lastOptimisation) {
                if (choice != s.optimisation)
                    markChanged();
                s.optimisation = choice;
            } else {
                return kErrNone;
            }
        }
    } else {
        // 5. A choice in the menu itself.
        choice = CommandAt(*menu, position);
        if (choice == 0)
            return kErrNone;
        // Called before the command is matched, so choosing the current projection again, or
        // "ropt", also marks the window.
        markChanged();
        uint8_t* const exclusive[3] = {&s.mask, &s.dist, &s.alti};
        const uint32_t exclusiveCodes[3] = {Code("mask"), Code("dist"), Code("alti")};
        if (choice == Code("pers") || choice == Code("360p")) {
            s.projection = choice;
        } else if (choice == Code("ropt")) {
            // Opening the set-up is not a change of an option: the method reports the press as
            // taken whatever the sending returned, and the message at the end is skipped.
            const CUIMessage setup(
                CUIMessage::kCommand, "render setup", nullptr, "control palette", CUIMessage::kBroadcast);
            static_cast<void>(Send_(setup));
            return kUITaken;
        } else if (choice == Code("dith")) {
            s.dith = s.dith != 0 ? 0 : 1;
            flag = s.dith;
        } else if (choice == Code("rprt")) {
            s.rprt = s.rprt != 0 ? 0 : 1;
            flag = s.rprt;
        } else if (choice == Code("gamc")) {
            s.gamc = s.gamc != 0 ? 0 : 1;
            flag = s.gamc;
            if (window != nullptr)
                window->SetMoviePreview(false);
        } else {
            bool found = false;
            // At most one of the three remains on after a choice. With "mask" on, choosing "dist"
            // sets dist to 1 and clears mask and alti; choosing "dist" again leaves all three off
            // and sends flag 0.
            for (uint32_t i = 0; i < 3; ++i) {
                if (choice != exclusiveCodes[i])
                    continue;
                *exclusive[i] = *exclusive[i] != 0 ? 0 : 1;
                flag = *exclusive[i];
                if (flag != 0)
                    for (uint32_t j = 0; j < 3; ++j)
                        if (j != i)
                            *exclusive[j] = 0;
                found = true;
            }
            if (!found)
                return kErrNone;
        }
    }
    // 6.
    CUIMessage message(
        CUIMessage::kCommand, "render options menu", nullptr, "doc window", CUIMessage::kBroadcast);
    // The code says which item was chosen and the parameter gives its new on/off state. For
    // qualities, projections and the other choices among several, the flag remains 0.
    message.m_data[0] = int32_t(choice);
    message.SetPar0(flag);
    return Send_(message);
}

// Sets the option from outside the menu and sends it on even when the value is unchanged. The
// result of sending is dropped.
void CControlPalette::SetRprtOption(bool on)
{
    m_settings.rprt = on ? 1 : 0;
    static_cast<void>(SendRenderOption_(FourCharCode("rprt"), m_settings.rprt));
}
