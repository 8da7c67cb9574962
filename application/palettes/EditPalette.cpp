/*
 * Runs the palette of object-editing tools: resize, rotate, reposition, align, randomize and
 * convert. SetupElements binds handlers to the named elements of the tree, and presses on the
 * option buttons and the convert popup become UI messages. HandleUIMessage sorts these by class,
 * name and group, then aligns, converts or opens an option menu, whose choice mostly goes out
 * again through Send_. Conversion builds new objects in a holding system that the palette keeps
 * between commands, then moves them into the document with one undo step. Window-dependent work
 * uses the window set by SetDocWindow and copes with there being none.
 */
#include "application/palettes/EditPalette.h"

#include "application/editing/BoundsManipObj.h"
#include "application/editing/ObjectConverter.h"
#include "application/editing/undo/ConvertAction.h"
#include "application/editing/undo/CreateAction.h"
#include "application/editing/undo/HoldingSystem.h"
#include "application/editing/undo/UndoManager.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/scene/objects/3dObject.h"
#include "application/scene/product/Telmo3dDocument.h"
#include "application/shell/DocWindow.h"
#include "application/shell/PrefsBlock.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/Menu.h"
#include "application/ui/NameIs.h"
#include "application/ui/UICmFunction.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/ElSystem.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/IxImage.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/HeldKeys.h"
#include "framework/windowing/application/PointerGuards.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

namespace {

// Set by the constructor and cleared by the destructor. It is null while no palette exists, so
// callers of EditPalettePointer have to test it.
CEditPalette* gEditPalette = nullptr;

// What the palettes are told after a conversion: the objects changed.
constexpr int32_t kInfoConverted = 4;

} // namespace

CEditPalette* EditPalettePointer()
{
    return gEditPalette;
}

CEditPalette::CEditPalette(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CIconPalette(cmdFunction, resEnv, kStartLevel)
{
    gEditPalette = this;
}

// Saves the settings before the object goes and frees the holding system, which ConvertObjects
// creates on first use and which may be null. The global pointer is cleared just when it still
// refers to this palette, so one constructed later stays reachable.
CEditPalette::~CEditPalette()
{
    ExchangeSettings(false);
    if (m_pHolding != nullptr)
        DeleteHoldingSystem(m_pHolding);
    if (gEditPalette == this)
        gEditPalette = nullptr;
}

// Restoring needs restoreState to be 1 and reduces any non-zero stored value to 1. Without it the
// member keeps its value. Saving has no such condition.
void CEditPalette::ExchangeSettings(bool restore)
{
    CPrefsBlock& prefs = PrefsBlock();
    if (restore) {
        if (prefs.restoreState == 1)
            m_bAlignToFirst = prefs.editMode != 0 ? 1 : 0;
    } else {
        prefs.editMode = m_bAlignToFirst;
    }
}

int32_t CEditPalette::SetDocWindow(CDocWindow* window)
{
    m_pDocWindow = window;
    return kErrNone;
}

// The mode is not stored apart: it is the picture the randomize icon shows, cut to 0 to 7.
// ShowRandomizeMenu changes the mode by changing that picture.
uint32_t CEditPalette::RandomizeMode() const
{
    return ImageIndex(m_pRandomize) & 7;
}

// Loads the element tree, binds the handlers, then restores the settings and starts the heartbeat.
// A missing element does not stop the binding, but its error is returned before the last steps, so
// those run just when every lookup succeeded.
int32_t CEditPalette::SetupElements(CResourceEnv* resEnv)
{
    if (resEnv == nullptr)
        return kErrParam;
    if (const int32_t code = SetupFromRes(*resEnv, kTreeName); code != kErrNone)
        return code;
    m_pElements = HoElement();
    BindRootElements_(&IconPress, &EditIconHover);
    CElement* found = nullptr;
    int32_t error = kErrNone;
    // Binds one element and returns it as an image element, or null if it is of another kind. The
    // element itself is left in found, which the callers below rely on. Only the first error is
    // kept.
    const auto bind
        = [&](const char* name, CElement::FButton press = nullptr, CElement::FHeartbeat hover = nullptr) {
              found = nullptr;
              if (const int32_t code = FindAndBindElement(name, found, {.button = press, .heartbeat = hover});
                  code != kErrNone && error == kErrNone)
                  error = code;
              return dynamic_cast<CImElement*>(found);
          };
    const auto transparent = [](CImElement* element, bool hide) {
        if (element == nullptr)
            return;
        static_cast<void>(element->SetImOpacity(0, 0));
        if (hide)
            static_cast<void>(element->Hide(0));
    };
    // The tabs to the other two palettes stay visible and flash when the pointer comes onto them.
    bind("create text", &TextPress, &TabHover);
    bind("create plopup", &TabPress, &TabHover);
    bind("edit text");
    bind("edit plopup", &TabPress, &TabHover);
    bind("sky&fog text", &TextPress, &TabHover);
    bind("sky&fog plopup", &TabPress, &TabHover);
    transparent(bind("talk text", &TextPress, &TextHover), true);
    m_pResize = bind("resize", &ResizeDrag, &ResizeHover);
    m_pRotate = bind("rotate", &RotateDrag, &RotateHover);
    m_pReposition = bind("reposition", &RepositionDrag, &RepositionHover);
    // bind must run before found is tested, which the order of the operands ensures. The second
    // test lets an align element through that exists but is not an image element.
    if (bind("align") != nullptr || found != nullptr) {
        CElement* align = found;
        CElSystem* children = align->Descendency();
        for (uint32_t i = 0; children != nullptr && i < children->Count(); ++i) {
            CElement* child = nullptr;
            if (children->Element(i, child) != kErrNone || child == nullptr)
                continue;
            child->SetButton(&IconPress);
            child->SetHeartbeat(&EditIconHover);
            const char* name = child->Name();
            // The first seven characters name the axis, so "align x left" and "align x right"
            // share a cursor. "align all" matches none and gets 0. EditIconHover reads the value
            // back from kUser1.
            const int32_t cursor = std::strncmp(name, "align x", 7) == 0 ? kCursorX
                : std::strncmp(name, "align y", 7) == 0                  ? kCursorY
                : std::strncmp(name, "align z", 7) == 0                  ? kCursorZ
                                                                         : 0;
            child->SetUserData(CExObject::kUser1, cursor);
        }
    }
    m_pRandomize = bind("randomize", &RandomizeModePress, &RandomizeHover);
    m_pRandomizeControl = bind("randomize control", &RandomizeDrag, &EditIconHover);
    if (bind("convert object", &ConvertPress, &EditIconHover) != nullptr) {
        CElSystem* children = found->Descendency();
        for (uint32_t i = 0; children != nullptr && i < children->Count(); ++i) {
            CElement* child = nullptr;
            // The choices stay hidden at rest. ConvertPress shows the one under the pointer while
            // the popup is open.
            if (children->Element(i, child) == kErrNone && child != nullptr)
                static_cast<void>(child->Hide(0));
        }
    }
    for (const char* name : {"materials options", "resize options", "rotate options", "reposition options",
             "align options", "randomize options"})
        bind(name, &OptionsPress, &EditIconHover);
    if (error != kErrNone)
        return error;
    ExchangeSettings(true);
    if (const int32_t code = SubscribeHeartbeat_(); code != kErrNone)
        return code;
    RenderWhole();
    return kErrNone;
}

// Gives the one-based place of the name in the table, or 0 for a name that is no align command.
// "align y center" gives 5. The number goes straight to the bounds manipulator, so the order of
// the table is part of its meaning.
int32_t CEditPalette::AlignMode(const char* name)
{
    static const char* const kNames[] = {"align x left", "align x center", "align x right", "align y bottom",
        "align y center", "align y top", "align z front", "align z center", "align z back", "align all"};
    for (int32_t i = 0; i < int32_t(std::size(kNames)); ++i)
        if (NameIs(name, kNames[i]))
            return i + 1;
    return 0;
}

// Routes a message through a chain in which order matters. "edit text" comes before the visibility
// test because it is what brings a hidden palette up. Conversions and align commands are matched
// before the group test, so they work whatever group the message names.
int32_t CEditPalette::HandleUIMessage(const CUIMessage& message)
{
    if (message.m_kind == CUIMessage::kCommand && NameIs(message.m_name, "edit text")) {
        ToFront();
        Show(true);
        UpdateNow();
        CDocWindow* window = m_pDocWindow;
        // The image view is toggled just when neither of these two flags is set, so a view that
        // already has one of them is left alone.
        if (window != nullptr && (window->ViewState() & (CDocWindow::kViewShown | 0x2)) == 0) {
            static_cast<void>(window->ToggleImageView(true));
            window->UpdateNow();
        }
        return kUITaken;
    }
    if (!Visible())
        return 0;
    if (message.m_kind != CUIMessage::kCommand)
        return CUIHostCanvas::HandleUIMessage(message);
    // A conversion's result is not the message's: the name goes on to the other routes.
    if (NameIs(message.m_class, kConvertClass))
        static_cast<void>(ConvertObjects(message.m_name));
    if (const int32_t mode = AlignMode(message.m_name); mode != 0) {
        CDocWindow* window = m_pDocWindow;
        CBoundsManipObj* manipulator = window != nullptr ? window->BoundsManipulator() : nullptr;
        // Aligning needs both the manipulator and a preview drawing. Without a window the first
        // test already ends it, before window is used.
        if (manipulator == nullptr || window->PreviewDraw() == nullptr)
            return 0;
        return manipulator->Align(*window->PreviewDraw(), mode);
    }
    if (!NameIs(message.m_group, kTreeName))
        return CUIHostCanvas::HandleUIMessage(message);
    const char* name = message.m_name;
    if (NameIs(name, "materials options") || NameIs(name, "align options"))
        return ShowOptionsMenu(message.m_point1, name);
    if (NameIs(name, "resize options") || NameIs(name, "rotate options")
        || NameIs(name, "reposition options"))
        return ShowTransformMenu(message.m_point1, name);
    if (NameIs(name, "randomize options"))
        return ShowRandomizeMenu(message.m_point1);
    return CUIHostCanvas::HandleUIMessage(message);
}

// Sends a command by name with one number as its data. The root element delivers it if there is
// one, otherwise the command function broadcasts it. With neither the result is 0.
int32_t CEditPalette::Send_(const char* name, const char* group, intptr_t data)
{
    CUIMessage message(CUIMessage::kCommand, name, nullptr, group, CUIMessage::kBroadcast);
    message.m_data[0] = data;
    CHoElement* root = HoElement();
    if (root != nullptr)
        return root->Notification(message, root);
    return CmdFunction() != nullptr ? CmdFunction()->Broadcast(message) : 0;
}

// ---------------------------------------------------------------------------------------------
// Option menus.

namespace {

// Gives 0 for a position below 1 or an item without a command, so the callers can pass a tick
// position that was not found.
uint32_t CommandAt(CMenu& menu, int32_t position)
{
    uint32_t command = 0;
    return position >= 1 && menu.CommandAt(command, position) ? command : 0;
}

} // namespace

int32_t CEditPalette::ShowOptionsMenu(const C2iVector& at, const char* name)
{
    const bool align = NameIs(name, "align options");
    int32_t code = kErrNone;
    std::unique_ptr<CMenu> menu(LoadMenu_(align ? kAlignMenu : kMaterialsMenu, code));
    // A menu that is absent without an error still counts as handled, so the press is not offered
    // to other routes.
    if (menu == nullptr)
        return code != kErrNone ? code : kUITaken;
    const uint32_t anchor = FourCharCode("anch");
    if (align && m_bAlignToFirst != 0)
        if (const int32_t position = menu->ItemPosition(anchor); position > 0)
            menu->CheckItem(position, true, CMenu::EMarks::kNativeAndScrolling);
    int32_t position = 0;
    if (!TrackMenu_(*menu, at, position))
        return kUITaken;
    const uint32_t chosen = CommandAt(*menu, position);
    // The anchor item is a switch kept by the palette itself, so nothing is sent. It is ticked the
    // next time the align menu opens and reaches the preferences through ExchangeSettings. The
    // other choices are sent on.
    if (chosen == anchor)
        m_bAlignToFirst = m_bAlignToFirst != 0 ? 0 : 1;
    else if (chosen == FourCharCode("e2dp"))
        static_cast<void>(Send_("edit 2d picture", kTreeName, 0));
    else if (chosen == FourCharCode("e3dt"))
        static_cast<void>(Send_("edit 3d texture", kTreeName, 0));
    else
        static_cast<void>(Send_(name, "doc window", intptr_t(chosen)));
    return kUITaken;
}

// Serves the three transform buttons. The menu starts with the edit spaces and ends with other
// commands, and the two parts are handled differently. Choosing the space that is already ticked
// does nothing.
int32_t CEditPalette::ShowTransformMenu(const C2iVector& at, const char* name)
{
    const int32_t number = NameIs(name, "resize options") ? kResizeMenu
        : NameIs(name, "rotate options")                  ? kRotateMenu
                                                          : kRepositionMenu;
    int32_t code = kErrNone;
    std::unique_ptr<CMenu> menu(LoadMenu_(number, code));
    if (menu == nullptr)
        return code != kErrNone ? code : kUITaken;
    const int32_t space = m_pDocWindow != nullptr ? m_pDocWindow->EditSpace() : -1;
    // The window's own edit space decides the tick. If there is no window, or its space is none of
    // the three, the code remembered from the last choice is looked up instead.
    int32_t ticked = space == CDocWindow::kEditSpaceWorld ? 2
        : space == CDocWindow::kEditSpaceObject           ? 1
        : space == CDocWindow::kEditSpaceCamera           ? 3
                                                          : menu->ItemPosition(uint32_t(m_nSpaceCode));
    if (ticked > 0)
        menu->CheckItem(ticked, true, CMenu::EMarks::kNativeAndScrolling);
    int32_t position = 0;
    if (!TrackMenu_(*menu, at, position))
        return kUITaken;
    const uint32_t chosen = CommandAt(*menu, position);
    if (chosen == CommandAt(*menu, ticked))
        return kUITaken;
    // The "cams" item is the last of the edit spaces. Positions past it are commands, and those
    // leave m_nSpaceCode alone.
    const int32_t cameras = menu->ItemPosition(FourCharCode("cams"));
    if (position > cameras) {
        // The data tells which transform was asked for, counted from the resize menu's number, so
        // a request from the resize button sends 0.
        if (chosen == FourCharCode("3dtr"))
            static_cast<void>(Send_("3d transformation", kTreeName, number - kResizeMenu));
        else
            static_cast<void>(Send_(name, "doc window", intptr_t(chosen)));
        return kUITaken;
    }
    m_nSpaceCode = int32_t(chosen);
    static_cast<void>(Send_("edit space", "doc window", position));
    return kUITaken;
}

int32_t CEditPalette::ShowRandomizeMenu(const C2iVector& at)
{
    int32_t code = kErrNone;
    std::unique_ptr<CMenu> menu(LoadMenu_(kRandomizeMenu, code));
    if (menu == nullptr)
        return code != kErrNone ? code : kUITaken;
    // Modes count from 0 and menu items from 1: mode 2 ticks item 3. Choosing item 3 shows picture
    // 2, which RandomizeMode then reads back as mode 2.
    const int32_t ticked = int32_t(RandomizeMode()) + 1;
    menu->CheckItem(ticked, true, CMenu::EMarks::kNativeAndScrolling);
    int32_t position = 0;
    if (!TrackMenu_(*menu, at, position))
        return kUITaken;
    const uint32_t chosen = CommandAt(*menu, position);
    if (chosen == CommandAt(*menu, ticked))
        return kUITaken;
    ShowImage(m_pRandomize, uint32_t(position - 1));
    static_cast<void>(Send_("doc window", kTreeName, intptr_t(chosen)));
    return kUITaken;
}

// ---------------------------------------------------------------------------------------------
// Buttons and the convert popup.

int32_t CEditPalette::EditIconHover(CElement* self, const C2iVector& point)
{
    const int32_t result = IconHover(self, point);
    if (result != 0)
        SetPointerKind(int32_t(self->UserData(CExObject::kUser1)), 1);
    return result;
}

int32_t CEditPalette::OptionsPress(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData&)
{
    hit = self;
    auto* palette = dynamic_cast<CEditPalette*>(PaletteOf(self));
    if (palette == nullptr)
        return 0;
    // The point is converted to desktop coordinates because HandleUIMessage passes it on as the
    // place where the menu opens.
    CUIMessage message(CUIMessage::kCommand, self, self->LocalToPelixDesktop(point), C2iVector(), 0);
    return palette->HandleUIMessage(message);
}

// Runs the popup within the press itself: it grows to its open picture, follows the pointer until
// release, sends the chosen child's name, then shrinks back. Picture 0 is the closed state and
// picture 2 the open one, so fewer than three pictures means there is nothing to open.
int32_t CEditPalette::ConvertPress(CElement* self, CElement*& hit, const C2iVector&, CPlatformData&)
{
    hit = self;
    auto* popup = dynamic_cast<CImElement*>(self);
    CAppl* appl = CAppl::Appl();
    if (popup == nullptr || appl == nullptr || ImageCount(popup) < 3)
        return 0;
    CImage* open = popup->IxImage()->Image(2);
    if (open == nullptr)
        return 0;
    // Grown to the open picture, kept at its top and right edges.
    const CiRect rest = popup->Location();
    // The rectangle takes top, left, bottom, right. With the top at 50, the right edge at 200 and
    // an open picture 80 wide and 120 high, the left edge becomes 120 and the bottom 170.
    const CiRect grown(rest.top, rest.right - open->ActiveArea().Width(),
        rest.top + open->ActiveArea().Height(), rest.right);
    static_cast<void>(popup->SetLocation(grown, 1));
    ShowImage(popup, 2);
    CElSystem* children = self->Descendency();
    CElement* shown = nullptr;
    C2iVector at;
    const auto childAt = [&](const C2iVector& desktop) -> CElement* {
        for (uint32_t i = 0; children != nullptr && i < children->Count(); ++i) {
            CElement* child = nullptr;
            if (children->Element(i, child) != kErrNone || child == nullptr)
                continue;
            const CiRect place = child->LocalToPelixDesktop(child->LocalLocation());
            // The right and bottom edges are excluded, so a point on the border of two adjoining
            // choices belongs to one of them.
            if (desktop.x >= place.left && desktop.x < place.right && desktop.y >= place.top
                && desktop.y < place.bottom)
                return child;
        }
        return nullptr;
    };
    while (appl->TrackMouseDown(at) != 0) {
        CElement* under = childAt(at);
        // Redraws happen when the pointer crosses into another choice, not on every pass. Off the
        // choices childAt gives null, which hides the last one shown.
        if (under == shown)
            continue;
        if (shown != nullptr)
            static_cast<void>(shown->Hide(1));
        shown = under;
        if (shown != nullptr)
            static_cast<void>(shown->Show(1));
    }
    // The choice is looked up again at the release point, since the pointer may have moved after
    // the last pass of the loop. Releasing outside every child sends nothing.
    CElement* chosen = childAt(appl->PointerLoc());
    if (shown != nullptr)
        static_cast<void>(shown->Hide(1));
    int32_t result = 0;
    if (chosen != nullptr) {
        // The class is what makes HandleUIMessage start a conversion, and the child's name picks
        // the converter.
        CUIMessage message(
            CUIMessage::kCommand, chosen->Name(), kConvertClass, kTreeName, CUIMessage::kBroadcast);
        result = self->Notification(message, self);
    }
    static_cast<void>(popup->SetLocation(rest, 1));
    ShowImage(popup, 0);
    static_cast<void>(self->Invalidated(1));
    return result;
}

// ---------------------------------------------------------------------------------------------
// Help.

bool CEditPalette::HelpDue_()
{
    return Hot() != nullptr && Hot()->UserData(CExObject::kUser0) != m_helpRegion;
}

void CEditPalette::SendHelp_(CElement* hot)
{
    const intptr_t region = hot != nullptr ? hot->UserData(CExObject::kUser0) : 0;
    const bool sameHot = hot != nullptr && hot == m_pLastHelp;
    m_helpRegion = region;
    if (hot == nullptr) {
        CIconPalette::SendHelp_(nullptr);
        return;
    }
    // The resize icon, and an element that already had the last help, get the text for their
    // region: region 2 asks for item 3. Other elements start with item 1.
    const int32_t item = hot == m_pResize || sameHot ? int32_t(region) + 1 : 1;
    char title[256] = {};
    char text[256] = {};
    if (!HelpTexts_(hot->Name(), 0, item, title, text, sizeof title))
        return;
    Broadcast_(CUIMessage(CUIMessage::kStatusText, title, text, nullptr, CUIMessage::kBroadcast));
}

// ---------------------------------------------------------------------------------------------
// Conversion.

int32_t CEditPalette::ConvertObjects(const char* name)
{
    CDocWindow* window = m_pDocWindow;
    const CObjectConverter::FConvert convert = CObjectConverter::ForName(name);
    if (window == nullptr || convert == nullptr)
        return kErrNone;
    CPointerBusy busy;
    if (CAppl* appl = CAppl::Appl())
        appl->PointerHeart(false);
    CTelmo3dDocument& document = window->Document();
    // Created on the first conversion and used again by later ones. The destructor deletes it.
    if (m_pHolding == nullptr)
        m_pHolding = document.CreateObjectSystem(kHoldingGrowth);
    // Without a working action a replaced object would be deleted while the walk still holds it.
    std::unique_ptr<CConvertAction> action;
    if (PoolCreateOwned(action, document.ObjectSystem()) != kErrNone || !action->IsValid())
        return kErrMemory;
    // Held keys choose the variant: with Option the conversion goes by matrix, without it by
    // planes, and never both. Control adds a new height map independently of that choice.
    const bool alt = CHeldKeys::Option();
    m_bConvertToPlane = alt ? 0 : 1;
    CObjectConverter::SSettings settings;
    settings.byMatrix = alt;
    settings.planes = !alt;
    settings.newHeightMap = CHeldKeys::Control();
    CObjectConverter converter(*window, m_pHolding, action.get(), settings);

    // The selection changes while objects are replaced: the walk goes over the list as it stood.
    std::vector<C3dObject*> selected;
    CSelection& selection = document.Selection();
    uint32_t index = 0;
    while (C3dObject* object = selection.Next(index))
        selected.push_back(object);
    int32_t error = kErrNone;
    // Goes through the copied list from its end and stops at the first error. Cameras and paths
    // are skipped without an error, so a mixed selection can still be converted.
    for (auto it = selected.rbegin(); it != selected.rend() && error == kErrNone; ++it) {
        C3dObject* object = *it;
        if (!object->IsValid() || object->IsCamera() || object->ClassTag() == C3dObject::kClassPath)
            continue;
        C3dObject* made = nullptr;
        // A group is handed to the converter together with the conversion to apply; a single
        // object is converted directly.
        error = object->IsGroup() ? converter.ConvertSelection(convert, object, made)
                                  : (converter.*convert)(*object, made);
    }

    // What was converted before an error is finished like a whole command: one undo step, the new
    // objects in the scene and selected.
    if (action->CreateAction()->ObjectCount() > 0)
        if (const int32_t pushed = document.UndoRing().Push(action.release());
            pushed != kErrNone && error == kErrNone)
            error = pushed;
    // The move runs after an earlier error as well, so finished objects do not stay behind in the
    // holding system. A failure here is reported just if nothing failed before it.
    if (IsUsableSystem(m_pHolding))
        if (const int32_t moved = m_pHolding->MoveAllTo(document.ObjectSystem(), true);
            moved != kErrNone && error == kErrNone)
            error = moved;
    // The list is emptied and read again from the flags: what stayed selected stays so.
    document.SelectedList().RemoveAll();
    document.RebuildSelectionFromFlags();
    // The steps from here share one code, and each runs while it is still kErrNone. New objects
    // join the selection after the tables are rebuilt, and keys are added last so that they cover
    // them.
    int32_t code = window->RebuildDocumentTables(true);
    for (C3dObject* made : converter.Made())
        if (code == kErrNone && made->IsValid())
            code = selection.Add(made, false);
    if (code == kErrNone && document.Clock().AutoKey())
        code = window->AddKeysToSelection();
    // An error from the conversion takes precedence over one from these finishing steps.
    if (error == kErrNone)
        error = code;
    // Reached after errors too, because part of the selection may already have been replaced and
    // the views and palettes have to follow the document.
    window->SetChanged(CDocWindow::kRedoViewAndScene);
    window->PostObjInfoChanged(kInfoConverted, true);
    static_cast<void>(window->RedrawView(false));
    if (CAppl* appl = CAppl::Appl())
        appl->PointerHeart(false);
    return error;
}
