// The picture library's window: set-up, its interface messages, its keys, the status line and the
// closing that hands the chosen picture on.
#include "application/materiallab/PictTextures.h"

#include "application/dialogs/DialogSupport.h"
#include "application/dialogs/SaveNewTexture.h"
#include "application/editing/MaterialAction.h"
#include "application/materiallab/SelectionMaterials.h"
#include "application/materials/material/3dMaterial.h"
#include "application/materials/picture/3dCImage.h"
#include "application/materials/picture/PictTexture.h"
#include "application/presets/DeletePreset.h"
#include "application/scene/objects/3dObject.h"
#include "application/scene/product/Telmo3dDocument.h"
#include "application/shell/DocWindow.h"
#include "application/shell/PictureListCommands.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/FormatCheck.h"
#include "application/ui/NameIs.h"
#include "application/ui/StandardProcs.h"
#include "application/ui/TextEdit.h"
#include "application/ui/UICmFunction.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/IxImage.h"
#include "framework/spool/IntlSupport.h"
#include "framework/spool/IxText.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/PlatformData.h"

#include <cstdio>
#include <cstring>

namespace {

// The window constructed last. The cell handlers and the heartbeat are plain functions without an
// object of their own and reach or check the window through this pointer.
CPictTextures* s_instance = nullptr;
// The element under the pointer whose status text shows.
CElement* s_hover = nullptr;

// The element reports the pointer over it as the hover element.
[[nodiscard]] int32_t HoverProc(CElement* self, const C2iVector& point)
{
    // The far edges are excluded: a 16 wide element takes x from 0 to 15, so neighbours never both
    // claim a point. On leaving, the pointer is cleared only if it still names this element, so a
    // neighbour that has already claimed the hover keeps it, whatever the order of the calls.
    const CiRect local = self->LocalLocation();
    const bool inside = point.x >= 0 && point.x < local.Width() && point.y >= 0 && point.y < local.Height();
    if (inside)
        s_hover = self;
    else if (s_hover == self)
        s_hover = nullptr;
    return kErrNone;
}

// A button marked 1 in its user datum 0 lights only over its parts at least this opaque.
constexpr uint8_t kLitOpacity = 200;

// "ok" and "cancel" show their next image while the pointer is over them, their first otherwise.
int32_t LitButtonHoverProc(CElement* self, const C2iVector& point)
{
    // Has to come first, as it sets the s_hover tested below.
    static_cast<void>(HoverProc(self, point));
    CImElement* button = CImElement::Cast(self);
    if (button == nullptr || button->IxImage() == nullptr)
        return kErrNone;
    bool over = s_hover == self;
    // A button so marked keeps its first image over its more transparent parts, although it still
    // counts as hovered for the status text.
    if (over && self->UserData(CExObject::kUser0) == 1)
        over = button->TestOpacity(point, kLitOpacity);
    const uint32_t wanted = over ? 1 : 0;
    // The heartbeat calls this again and again; without the comparison the image would be set anew
    // on each beat.
    if (button->Image() == button->IxImage()->Image(wanted))
        return kErrNone;
    return SetElementImageIndex(button, wanted, 1);
}

// A scroll arrow shows half opacity while its user datum 1 is set.
int32_t ArrowHoverProc(CElement* self, const C2iVector& point)
{
    static_cast<void>(HoverProc(self, point));
    CImElement* arrow = CImElement::Cast(self);
    if (arrow == nullptr)
        return kErrNone;
    const float wanted = self->UserData(CExObject::kUser1) != 0 ? 0.5f : 1.0f;
    if (arrow->ImOpacity() == wanted)
        return kErrNone;
    return arrow->SetImOpacity(wanted, 1);
}

// Each of these names also has a row in the command table of HandleUIMessage. A name added here
// alone would give a button whose command falls through to the base class.
constexpr const char* kButtons[]
    = {"delete pict", "delete all pict", "open list", "save list", "rename pict", "pict load", "pict copy",
        "pict paste", "pict white", "pict black", "alpha load", "alpha copy", "alpha paste", "alpha invert",
        "alpha white", "alpha black", "total load", "total copy", "total paste", "total new"};
// The diffuse colour, ambient colour and transparency channels show the picture.
constexpr int32_t kPictureChannels[]
    = {C3dMaterial::kDiffuseColor, C3dMaterial::kAmbientColor, C3dMaterial::kTrans};
// Both name tables share one index, which is also the place in m_previews and m_plugins: entry 1
// is the alpha pair in each.
constexpr const char* kPreviewNames[] = {"pict preview", "alpha preview", "total preview"};
constexpr const char* kPluginNames[] = {"pict plugin", "alpha plugin", "total plugin"};

// A command's own result, or taken for none.
int32_t OwnResultOrTaken(int32_t result)
{
    return result == kErrNone ? kUITaken : result;
}

} // namespace

CPictTextures::CPictTextures(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CUIHostCanvas(cmdFunction, resEnv, kStylePopup)
{
    s_instance = this;
    // The 16 by 16 tile is filled dark as a whole, then its upper right and lower left 8 by 8
    // squares are filled light. The chain stops at the first step that fails.
    m_checkerboard = NewImage(16, 16);
    if (m_checkerboard != nullptr) {
        const bool made = m_checkerboard->SetIVs(kCheckerDark)
            && m_checkerboard->SetActiveArea(CiRect(8, 0, 16, 8)) && m_checkerboard->SetIVs(kCheckerLight)
            && m_checkerboard->SetActiveArea(CiRect(0, 8, 8, 16)) && m_checkerboard->SetIVs(kCheckerLight);
        // The active area still covers one square at this point and would confine later work on
        // the image to it. A tile made only in part is then deleted, so a null pointer means there
        // is no pattern.
        m_checkerboard->ResetActiveArea();
        if (!made) {
            delete m_checkerboard;
            m_checkerboard = nullptr;
        }
    }
    // A constructor cannot report failure, so SetupElements tests these three for null and returns
    // the memory error.
    m_workImage = NewImage(10, 10);
    m_filterSource = NewImage(10, 10);
    m_filterResult = NewImage(10, 10);
}

CPictTextures::~CPictTextures()
{
    // The heartbeat subscription is keyed by this object's address, so it has to end before the
    // members go; a later beat would otherwise arrive for a destroyed window.
    if (CAppl* appl = CAppl::Appl())
        appl->RemoveFromHCF(intptr_t(this));
    delete m_pendingAction;
    delete m_undoSnapshot;
    delete m_workImage;
    delete m_filterSource;
    delete m_filterResult;
    delete m_checkerboard;
    // If another window has been constructed since, the statics belong to it and are left alone.
    if (s_instance == this) {
        s_instance = nullptr;
        s_hover = nullptr;
        ForgetCurrent_();
    }
}

CPictTextures* CPictTextures::Instance()
{
    return s_instance;
}

int32_t CPictTextures::SetTitle(const char* tag, uint8_t nested)
{
    // The pointer is kept, not a copy, so the caller's string has to last until Confirm_ or Close_
    // drops it. Null means that the choice goes to the selected objects instead of an opener.
    m_callerTag = tag;
    m_nested = nested;
    return kErrNone;
}

// Gives an empty string for every failure: no environment, no such list, a list that cannot be
// held, or an item past its end. The text is returned as a string of its own because the hold on
// the list ends with this function.
std::string CPictTextures::TextItem_(const char* list, uint32_t item) const
{
    if (ResEnv() == nullptr)
        return {};
    CIxText texts(*ResEnv(), list, CIxText::kNoIndex);
    const CIxTxHolder hold(&texts, true);
    if (texts.Result() != kErrNone || hold.Result() != kErrNone || item >= texts.Entries())
        return {};
    const char* text = texts.Text(item);
    return text != nullptr ? text : "";
}

std::string CPictTextures::NewPictureName() const
{
    char name[64];
    // The format was checked in SetupElements to take exactly one long. With the built-in format
    // and a counter of 7 the name is "Image7". The counter is not moved here, so asking twice
    // gives the same name.
    FormatChecked(name, sizeof name, m_nameFormat.c_str(), long(m_pictureCounter));
    return name;
}

int32_t CPictTextures::SetupElements(CResourceEnv* resEnv)
{
    if (m_workImage == nullptr || m_filterSource == nullptr || m_filterResult == nullptr)
        return kErrMemory;
    if (const int32_t r = SetUpDialogTree(*this, resEnv, kTree, "ok", true); r != kErrNone)
        return r;
    CElement* element = nullptr;
    static_cast<void>(FindAndBindElement("ok", element,
        {.button = ImageButtonProc, .heartbeat = LitButtonHoverProc, .key = ImageButtonReturnKeyProc}));
    static_cast<void>(FindAndBindElement("cancel", element,
        {.button = ImageButtonProc, .heartbeat = LitButtonHoverProc, .key = ImageButtonCancelKeyProc}));
    // Results are dropped, so a tree lacking some of these buttons still sets up.
    for (const char* name : kButtons)
        static_cast<void>(
            FindAndBindElement(name, element, {.button = ImageButtonProc, .heartbeat = HoverProc}));
    for (int32_t i = 0; i < 3; ++i) {
        static_cast<void>(
            FindAndBindElement(kPluginNames[i], element, {.button = ClickProc, .heartbeat = HoverProc}));
        m_plugins[i] = CImElement::Cast(element);
        static_cast<void>(FindAndBindElement(kPreviewNames[i], element, {.heartbeat = HoverProc}));
        m_previews[i] = CImElement::Cast(element);
        if (m_previews[i] != nullptr)
            static_cast<void>(m_previews[i]->SetImUseAlpha(1, 0));
    }
    // The bar and its parts are optional: without them the pointers stay null or come back null,
    // and the parts are tested before use.
    if (FindAndBindElement("scroll bar", m_scrollBar, {.button = ClickProc}) == kErrNone) {
        m_scrollUp = CImElement::Cast(FindChildElement(m_scrollBar, "scroll up arrow"));
        m_scrollDown = CImElement::Cast(FindChildElement(m_scrollBar, "scroll down arrow"));
        m_scrollKnob = CImElement::Cast(FindChildElement(m_scrollBar, "scroll knob"));
        for (CElement* part : {static_cast<CElement*>(m_scrollUp), static_cast<CElement*>(m_scrollDown)})
            if (part != nullptr) {
                part->SetButton(ClickProc);
                part->SetHeartbeat(ArrowHoverProc);
            }
        if (m_scrollKnob != nullptr) {
            m_scrollKnob->SetButton(reinterpret_cast<CImElement::FButton>(ClickProc));
            static_cast<void>(m_scrollKnob->Show(0));
        }
    }
    static_cast<void>(FindAndBindElement("status text", element));
    m_statusText = dynamic_cast<CTxElement*>(element);
    // Text list 0 holds the list files' texts; a list that is there but cannot be held fails.
    {
        // This hold is only a test and ends with the block; ListCommand_ opens the list again for
        // itself.
        CIxText texts(*resEnv, int32_t(0), CIxText::kNoIndex);
        if (texts.Result() == kErrNone) {
            const CIxTxHolder hold(&texts, true);
            if (hold.Result() != kErrNone)
                return kErrMemory;
        }
    }
    if (FindAndBindElement("pict grid", m_grid, {.button = ClickProc}) == kErrNone) {
        // The cells are found by number, from "grid 0" up to kCells - 1. A missing one leaves a
        // null entry, so every loop over m_cells has to test for it.
        for (int32_t i = 0; i < kCells; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "grid %ld", long(i));
            CImElement* cell = CImElement::Cast(FindChildElement(m_grid, name));
            m_cells[i] = cell;
            if (cell == nullptr)
                continue;
            // The handler captures nothing, as it has to become a plain function pointer, and so
            // goes through s_instance.
            cell->SetButton([](CImElement* self, CElement*& hit, const C2iVector&, CPlatformData&) {
                hit = self;
                if (s_instance != nullptr)
                    s_instance->PressCell(self);
                return kUITaken;
            });
            cell->SetHeartbeat(
                [](CImElement* self, const C2iVector& point) { return HoverProc(self, point); });
            static_cast<void>(cell->Hide(0));
            // Datum 0 is the address of the picture the cell shows, 0 while it is empty;
            // OnHeartbeat casts it back. Datum 2 is the cell's number in the grid.
            cell->SetUserData(CExObject::kUser0, 0);
            cell->SetUserData(CExObject::kUser2, i);
            static_cast<void>(cell->SetImUseAlpha(1, 0));
        }
    }
    CAppl* appl = CAppl::Appl();
    if (appl == nullptr)
        return kErrBusy;
    // Removing first keeps a repeated set-up from subscribing the same window twice.
    appl->RemoveFromHCF(intptr_t(this));
    if (!appl->SubscribeToHCF(intptr_t(this), &OnHeartbeat))
        return kErrBusy;
    // The numbering starts from the pictures present at set-up: with 12 in the list and the
    // built-in format, the first name proposed is "Image12".
    if (CPictTexture::CImageList* list = CPictTexture::CImageList::Global())
        m_pictureCounter = int32_t(list->Count());
    // A format of the data that asks for anything but the one number names the pictures as built in.
    const std::string format = TextItem_("new image format", 0).substr(0, 63);
    // The format comes from data and goes to a printf-style call, where "%s" would take the number
    // for an address. It is cut to 63 characters before the check, so the text checked is the text
    // used.
    m_nameFormat = !format.empty() && FormatTakes(format.c_str(), "l") ? format : "Image%ld";
    return kErrNone;
}

// Works through the senders in a fixed order: rename dialog, confirmation dialog, other windows,
// then this window's own group. The dialogs come first because their messages carry their own
// tree's name as group and would otherwise be taken for another window's. Own commands are looked
// up by element name in the table.
int32_t CPictTextures::HandleUIMessage(const CUIMessage& message)
{
    // The window's own commands by element name (the filter plug-ins' buttons apart).
    struct SCommand {
        const char* name;
        int32_t (*perform)(CPictTextures& editor, const CUIMessage& message);
    };
    // Passes on the command's own name, so the names of the rows using it have to be known to
    // PerformConfirmed_ as well, which carries them out once confirmed.
    static constexpr auto askFirst
        = [](CPictTextures& e, const CUIMessage& m) { return e.AskConfirmation(m.m_name, false); };
    static constexpr SCommand kCommands[] = {
        {"open list", [](CPictTextures& e, const CUIMessage&) { return e.ListCommand_(true); }},
        {"save list", [](CPictTextures& e, const CUIMessage&) { return e.ListCommand_(false); }},
        {"undo", [](CPictTextures& e, const CUIMessage&) { return e.Undo(); }},
        {"pict load", [](CPictTextures& e, const CUIMessage&) { return e.LoadPlane_(kColour); }},
        {"alpha load", [](CPictTextures& e, const CUIMessage&) { return e.LoadPlane_(kAlpha); }},
        {"pict grid",
            [](CPictTextures& e, const CUIMessage& m) {
                // The message gives a desktop point, while the cells' locations are in the grid's
                // coordinates. A point between the cells loads nothing but still counts as taken.
                const C2iVector at = e.m_grid->PelixDesktopToLocal(m.m_point1);
                for (CImElement* cell : e.m_cells)
                    if (cell != nullptr && cell->Location().Contains(at))
                        return e.LoadPicture(kWhole);
                return kUITaken;
            }},
        {"total load", [](CPictTextures& e, const CUIMessage&) { return e.LoadPicture(kWhole); }},
        // These ask first; pasting a picture asks whether to fit it.
        {"delete pict", askFirst},
        {"delete all pict", askFirst},
        {"pict white", askFirst},
        {"pict black", askFirst},
        {"alpha white", askFirst},
        {"alpha black", askFirst},
        {"alpha paste", askFirst},
        {"pict paste",
            [](CPictTextures& e, const CUIMessage& m) { return e.AskConfirmation(m.m_name, true); }},
        {"rename pict", [](CPictTextures& e, const CUIMessage&) { return e.Rename_(); }},
        {"pict copy",
            [](CPictTextures& e, const CUIMessage&) {
                return OwnResultOrTaken(e.TransferClipboard(true, kColour));
            }},
        {"alpha copy",
            [](CPictTextures& e, const CUIMessage&) {
                return OwnResultOrTaken(e.TransferClipboard(true, kAlpha));
            }},
        {"total copy",
            [](CPictTextures& e, const CUIMessage&) {
                return OwnResultOrTaken(e.TransferClipboard(true, kWhole));
            }},
        {"total paste",
            [](CPictTextures& e, const CUIMessage&) {
                return OwnResultOrTaken(e.TransferClipboard(false, kWhole));
            }},
        {"total new",
            [](CPictTextures& e, const CUIMessage&) {
                if (e.CmdFunction() != nullptr) {
                    // The library passes its own address along, so that whoever makes the new
                    // picture knows which library it is for. Without a command function the click
                    // is merely taken.
                    CUIMessage post(CUIMessage::kCommand, "new pict", "", "picture editor", 0);
                    post.SetValue(1);
                    post.m_data[0] = intptr_t(&e);
                    static_cast<void>(e.CmdFunction()->Post(post));
                }
                return kUITaken;
            }},
        {"alpha invert", [](CPictTextures& e, const CUIMessage&) { return e.InvertAlpha(); }},
        {"scroll up arrow",
            [](CPictTextures& e, const CUIMessage&) {
                e.ScrollRows(-kRow, false);
                return kUITaken;
            }},
        {"scroll down arrow",
            [](CPictTextures& e, const CUIMessage&) {
                e.ScrollRows(kRow, false);
                return kUITaken;
            }},
        {"scroll knob",
            [](CPictTextures& e, const CUIMessage&) {
                e.DragKnob();
                return kUITaken;
            }},
        {"scroll bar",
            [](CPictTextures& e, const CUIMessage& m) {
                e.ScrollBarClick(m.m_point1);
                return kUITaken;
            }},
        {"cancel",
            [](CPictTextures& e, const CUIMessage&) {
                e.Close_(false);
                return kErrNone;
            }},
        {"ok",
            [](CPictTextures& e, const CUIMessage&) {
                // Close_(true) neither leaves modality nor hides the window, so both happen here,
                // before the choice is applied. Confirm_ comes before Close_ because it still
                // needs the caller's tag and the current picture.
                static_cast<void>(e.LeaveModality());
                e.Hide();
                if (const int32_t r = e.Confirm_(); r != kErrNone)
                    return r;
                e.Close_(true);
                return kUITaken;
            }},
    };
    if (!Visible())
        return kErrNone;
    const char* name = message.m_name;
    const char* group = message.m_group;
    // 1. The rename dialog's answers.
    if (NameIs(group, CSaveNewTexture::kTree)) {
        CSaveNewTexture* dialog = CSaveNewTexture::Instance();
        if (dialog == nullptr || !dialog->Visible())
            return kErrNone;
        if (message.m_kind == CUIMessage::kCommand && NameIs(name, "save ok")) {
            const char* text = dialog->NameEdit() != nullptr ? dialog->NameEdit()->Text() : nullptr;
            // Returning before LeaveModality keeps the rename dialog open, so the user can go on
            // typing.
            if (text == nullptr || text[0] == '\0') {
                PelixBeep_();
                return kErrNone;
            }
            char converted[CSaveNewTexture::kNameLimit] = {};
            CIntlSupport::ConvertFromSys(converted, sizeof converted, text, CIntlSupport::kSystem8Bit);
            static_cast<void>(dialog->LeaveModality());
            dialog->Hide();
            // Tested again at the answer, since the picture that was current when the dialog
            // opened need not be there any more.
            if (HasAvailablePicture_(false)) {
                static_cast<void>(CurrentPicture()->SetPictureName(converted));
                UpdateStatusText(converted);
            }
            return kUITaken;
        }
        if (NameIs(name, "save cancel")) {
            static_cast<void>(dialog->LeaveModality());
            dialog->Hide();
            return kUITaken;
        }
        return kErrNone;
    }
    // 2. The confirmation dialog's answers, and a command performed without asking.
    if (NameIs(group, CDeletePreset::kTree)) {
        if (NameIs(name, "cancel")) {
            m_pendingCommand.clear();
            return kErrNone;
        }
        if (NameIs(name, "delete")) {
            if (m_pendingCommand.empty())
                return kErrNone;
            // The name is copied and the member cleared before the command runs. The command thus
            // cannot run twice on one confirmation, and its name does not depend on a string that
            // is changed meanwhile.
            const std::string command = m_pendingCommand;
            m_pendingCommand.clear();
            return PerformConfirmed_(command.c_str());
        }
        // Here the message name is itself the command, with no question asked. kErrNotFound means
        // that it is none of these, and the message goes on to the steps below; any other error is
        // returned.
        if (const int32_t r = PerformConfirmed_(name); r != kErrNotFound)
            return r;
    }
    // 3. Only commands go further.
    if (message.m_kind != CUIMessage::kCommand)
        return CUIHostCanvas::HandleUIMessage(message);
    // 4. Another window's request to open.
    if (!NameIs(group, kGroup)) {
        if (NameIs(name, kTree))
            return OpenModalDialog(*this);
        return CUIHostCanvas::HandleUIMessage(message);
    }
    // 5. The window's own commands.
    for (int32_t i = 0; i < 3; ++i)
        if (NameIs(name, kPluginNames[i])) {
            // Image 1 shows while the filter runs and image 0 returns afterwards, whether or not
            // the filter succeeded.
            if (m_plugins[i] != nullptr)
                static_cast<void>(SetElementImageIndex(m_plugins[i], 1, 1));
            const int32_t r = ApplyFilter(name);
            if (m_plugins[i] != nullptr)
                static_cast<void>(SetElementImageIndex(m_plugins[i], 0, 1));
            return r;
        }
    if (const SCommand* row = FindNamed(kCommands, name))
        return row->perform(*this, message);
    return CUIHostCanvas::HandleUIMessage(message);
}

int32_t CPictTextures::ListCommand_(bool open)
{
    // The texts and hooks are local and the hooks hold a pointer to the texts, so they serve only
    // for the length of the call below. If the list cannot be opened, the hooks carry null
    // instead.
    CIxText texts(*ResEnv(), int32_t(0), CIxText::kNoIndex);
    SPictureListHooks hooks;
    hooks.commands = CmdFunction();
    hooks.texts = texts.Result() == kErrNone ? &texts : nullptr;
    // Loading and saving work outside this class; these two callbacks let them drop the undo
    // picture and fill the grid again without access to its members.
    hooks.forgetUndoPicture = [this] { m_undoPicture = nullptr; };
    hooks.refillGrid = [this] { static_cast<void>(Prepare(nullptr)); };
    return open ? LoadList(hooks) : SaveList(hooks);
}

int32_t CPictTextures::LoadPlane_(int32_t plane)
{
    // A single plane goes into the picture already there, so one has to be available. Loading a
    // whole picture does not pass through this test.
    if (!HasAvailablePicture_(true))
        return kUITaken;
    return LoadPicture(plane);
}

int32_t CPictTextures::PerformConfirmed_(const char* command)
{
    if (NameIs(command, "delete pict")) {
        // Option is read when the command is carried out, not when the button was pressed: held
        // down at that moment, "delete pict" does the same as "delete all pict". Without an
        // application object just the plain deletion is done.
        CAppl* appl = CAppl::Appl();
        return DeletePictures(appl != nullptr && appl->OptionDown() != 0);
    }
    if (NameIs(command, "delete all pict"))
        return DeletePictures(true);
    if (NameIs(command, "pict paste"))
        return TransferClipboard(false, kColour);
    if (NameIs(command, "alpha paste"))
        return TransferClipboard(false, kAlpha);
    // The second comparison only chooses the value: "pict white" sets all 32 bits, "pict black"
    // none. The alpha pair works the same way.
    if (NameIs(command, "pict white") || NameIs(command, "pict black"))
        return FillColour(NameIs(command, "pict white") ? 0xFFFFFFFFu : 0u);
    if (NameIs(command, "alpha white") || NameIs(command, "alpha black"))
        return FillAlpha(NameIs(command, "alpha white") ? 0xFFFFFFFFu : 0u);
    return kErrNotFound;
}

int32_t CPictTextures::Rename_()
{
    CSaveNewTexture* dialog = CSaveNewTexture::Instance();
    if (!HasAvailablePicture_(true) || dialog == nullptr)
        return kUITaken;
    // The dialog has to be set up before its info text and name can be filled in; a set-up error
    // is returned and nothing opens.
    if (const int32_t r = dialog->EnsureSetUp(); r != kErrNone)
        return r;
    static_cast<void>(dialog->SetInfoText(1));
    // Twice the name limit, which leaves room for a name that grows in the conversion. The "save
    // ok" answer converts back the other way.
    char name[CSaveNewTexture::kNameLimit * 2] = {};
    CIntlSupport::ConvertToSys(name, sizeof name, CurrentPicture()->PictureName(), CIntlSupport::kSystem8Bit);
    static_cast<void>(dialog->Open(name));
    return kUITaken;
}

void CPictTextures::Close_(bool ok)
{
    // The confirmation dialog's "cancel" may stop its broadcast before it reaches the library: a
    // command still waiting is forgotten with the window.
    m_pendingCommand.clear();
    // On "ok" the modality was left before Confirm_ and the tag was dropped by it, so this part is
    // for cancelling alone.
    if (!ok) {
        static_cast<void>(LeaveModality());
        Hide();
        // A tag outliving its opening would send a later menu opening's choice to that opener.
        m_callerTag = nullptr;
    }
    // The flag from SetTitle marks an opening that runs in a nested loop. It is cleared after the
    // stop, so a second closing does not stop another loop.
    if (m_nested != 0) {
        if (CAppl* appl = CAppl::Appl())
            appl->StopNested();
        m_nested = 0;
    }
    m_result = ok ? kErrNone : kErrCancelled;
}

int32_t CPictTextures::Confirm_()
{
    // Without a tag the library was opened for itself, and the picture goes to the selected
    // objects' materials. With one, the choice is announced under the tag's name and the opener
    // does the rest.
    if (m_callerTag == nullptr)
        return ApplyToSelection_();
    if (NameIs(m_callerTag, "doc window") && m_docWindow != nullptr)
        if (C3dMaterial* material = m_docWindow->DefaultMaterial()) {
            // This opener also gets the picture as its default material. The outcome is ignored,
            // and the message goes out either way.
            material->SetDefaults();
            static_cast<void>(ApplyToMaterial_(*material, nullptr));
        }
    CUIMessage message(CUIMessage::kCommand, m_callerTag, "", kGroup, CUIMessage::kBroadcast);
    message.SetValue(1);
    // The point carries the picture's width and height, for example 256 and 128. With no current
    // picture it is not set, and the message is still sent.
    if (C3dCImage* picture = CurrentPicture())
        message.m_point1 = C2iVector(int32_t(picture->UnitsPerRow()), int32_t(picture->TotalRows()));
    // Dropped before the message goes out: if a receiver opens the library again and sets a new
    // tag, that tag survives.
    m_callerTag = nullptr;
    if (CHoElement* root = HoElement())
        static_cast<void>(root->Notification(message, root));
    return kErrNone;
}

int32_t CPictTextures::ApplyToSelection_()
{
    // Without a picture there is nothing to put into the materials: they stay as they are.
    if (CurrentPicture() == nullptr || m_docWindow == nullptr)
        return kErrNone;
    // The callback runs per material and hands back the texture made for it as the keyed object.
    // An error ends the method here, so the default material changes only after the selection
    // succeeded.
    if (const int32_t r = PutIntoSelectedMaterials(*m_docWindow, m_pendingAction,
            [this](C3dMaterial& material, C3dAnimBase*& keyed) {
                CPictTexture* texture = nullptr;
                const int32_t put = ApplyToMaterial_(material, &texture);
                keyed = texture;
                return put;
            });
        r != kErrNone)
        return r;
    if (C3dMaterial* material = m_docWindow->DefaultMaterial()) {
        material->SetDefaults();
        // The change is announced only if the picture really went in; a failure with the default
        // material is not passed on, as the selection is already done.
        if (ApplyToMaterial_(*material, nullptr) == kErrNone)
            m_docWindow->PostObjInfoChanged(0xFFFF, true);
    }
    return kErrNone;
}

int32_t CPictTextures::ApplyToMaterial_(C3dMaterial& material, CPictTexture** made)
{
    C3dCImage* picture = CurrentPicture();
    if (picture == nullptr)
        return kErrNone;
    CPictTexture* texture = nullptr;
    // The texture is made before the channels are reset, so a failure leaves the material as it
    // was.
    if (const int32_t r = CPictTexture::CreateForImage(texture, picture); r != kErrNone)
        return r;
    material.ResetChannels();
    // One texture serves all three channels; none gets a copy of its own.
    for (const int32_t channel : kPictureChannels) {
        C3dMaterial::SComponentSlots& slots = material.Component(channel);
        C3dMaterial::SetTexture(slots, texture, 0);
        slots.mode = kPictureMode;
    }
    material.SetFlags(kPictureMaterialFlag, true);
    // The cache is rebuilt only once all the slots are filled; earlier, it would be built from
    // channels still empty after the reset.
    material.RebuildTextureCache();
    material.UpdateTextureFlag();
    // Written only when a texture was made. Without a current picture the method succeeds and
    // leaves the caller's pointer alone, so callers set it to null first.
    if (made != nullptr)
        *made = texture;
    return kErrNone;
}

int32_t CPictTextures::HandleKeyDown(CPlatformData* data)
{
    const int32_t level = CmdFunction() != nullptr ? CmdFunction()->ModalityLevel() : 0;
    // Keys count only while this window is at the current modality level, so a dialog opened above
    // it keeps them from reaching the library.
    if (data == nullptr || !Visible() || Level() != level)
        return kErrNone;
    if (data->IsKeyMsg() && data->CommandWasDown() && (data->Message0() == 'z' || data->Message0() == 'Z')) {
        // Sent through HandleUIMessage with the window's own group, so the key finds the same
        // "undo" row in the command table as a click would.
        CUIMessage undo(CUIMessage::kCommand, "undo", "", kGroup, 0);
        return HandleUIMessage(undo);
    }
    return CUIHostCanvas::HandleKeyDown(data);
}

void CPictTextures::UpdateStatusText(const char* text)
{
    if (m_statusText == nullptr)
        return;
    std::string line = text != nullptr ? text : "";
    // No text, or an empty one, stands for the number of pictures. Item 0 of the list "none" is
    // used for exactly one picture and item 1 for any other number, zero included.
    if (line.empty()) {
        const CPictTexture::CImageList* list = CPictTexture::CImageList::Global();
        const uint32_t count = list != nullptr ? list->Count() : 0;
        const std::string format = TextItem_("none", count == 1 ? 0 : 1);
        char counted[128] = {};
        // The format is data, so it is used only if it takes one long; otherwise the line stays
        // empty and a single space is shown.
        if (!format.empty() && FormatTakes(format.c_str(), "l"))
            FormatChecked(counted, sizeof counted, format.c_str(), long(count));
        line = counted;
    }
    static_cast<void>(SetElementLocalText(m_statusText, line.empty() ? " " : line.c_str(), 1, -1));
}

int32_t CPictTextures::OnHeartbeat(intptr_t identity, const CCFEntryParms* parms, CCFEntryData*)
{
    auto* window = reinterpret_cast<CPictTextures*>(identity);
    // The identity is an address and is compared with the living window before anything is read
    // through it; the order of the tests matters.
    if (window == nullptr || window != s_instance || !window->Visible())
        return kErrNone;
    const CCFEntryParms none;
    if (window->IsInputBlocked(parms != nullptr ? *parms : none))
        return kErrNone;
    CAppl* appl = CAppl::Appl();
    CHoElement* root = window->HoElement();
    if (appl == nullptr || root == nullptr)
        return kErrNone;
    const uint32_t now = CTimer::Ticks();
    // Beats that come sooner than the window's minimum delay are skipped, and the time is noted
    // only for those carried out.
    if (now - window->m_lastBeat < window->HBMinDelay())
        return kErrNone;
    window->m_lastBeat = now;
    // The pointer goes from desktop to window to root coordinates, then through the elements'
    // hover handlers. They set s_hover, so the comparison below has to come after this call.
    static_cast<void>(root->Heartbeat(root->ParentToLocal(window->PelixDesktopToLocal(appl->PointerLoc()))));
    // The text is rewritten only when the hovered element changes, so a line set from elsewhere,
    // such as a new name after renaming, stays while the pointer rests.
    if (s_hover == window->m_statusOf)
        return kErrNone;
    window->m_statusOf = s_hover;
    if (s_hover == nullptr) {
        window->UpdateStatusText(nullptr);
        return kErrNone;
    }
    // Help texts are found by element: the list bears the element's name and its item 0 is the
    // text. Elements without such a list go on to the cell search.
    const std::string help = window->TextItem_(s_hover->Name(), 0);
    if (!help.empty()) {
        window->UpdateStatusText(help.c_str());
        return kErrNone;
    }
    // A filled cell shows its picture's name. Over an empty cell, or one whose picture is no
    // longer valid, the previous text stays.
    for (CImElement* cell : window->m_cells)
        if (cell != nullptr && cell == s_hover)
            if (auto* shown = reinterpret_cast<C3dCImage*>(cell->UserData(CExObject::kUser0));
                shown != nullptr && shown->IsValid())
                window->UpdateStatusText(shown->PictureName());
    return kErrNone;
}
