// The application's switchboard: the broadcast interface messages of the palettes, the menu bar
// and the document window, the command codes of menus, keys and buttons, and the application keys.
#include "application/shell/PaletteManager.h"

#include "application/dialogs/DocSetup.h"
#include "application/dialogs/EditTime.h"
#include "application/dialogs/ExportRender.h"
#include "application/dialogs/MakeMovie.h"
#include "application/dialogs/Prefs.h"
#include "application/dialogs/RenderSetup.h"
#include "application/dialogs/Replicate.h"
#include "application/dialogs/RevertChanges.h"
#include "application/dialogs/SaveChanges.h"
#include "application/editors/Edit3dTrans.h"
#include "application/editors/EditCamera.h"
#include "application/editors/EditObjAttrs.h"
#include "application/materiallab/DTE2.h"
#include "application/materiallab/MaterialComposer.h"
#include "application/materiallab/PictTextDlg.h"
#include "application/materiallab/PictTextures.h"
#include "application/netrender/NarServer.h"
#include "application/netrender/NetRenderManager.h"
#include "application/netrender/NetRenderPurgeJobs.h"
#include "application/palettes/ControlPalette.h"
#include "application/palettes/DisplayPalette.h"
#include "application/palettes/TimePalette.h"
#include "application/plugins/PluginHost.h"
#include "application/plugins/PluginResults.h"
#include "application/scene/document/Selection.h"
#include "application/scene/objects/3dObject.h"
#include "application/shell/DocWindow.h"
#include "application/shell/RecentFiles.h"
#include "application/shell/TelmoApp.h"
#include "application/skyeditor/SkySession.h"
#include "application/skylab/EditSkyFog.h"
#include "application/terrain/mesh/3dTriangleMesh.h"
#include "application/timeroom/TimeRoom.h"
#include "application/ui/NameIs.h"
#include "application/ui/Splashscreen.h"
#include "application/ui/UIMessage.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/IntlSupport.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/windowing/application/PlatformData.h"
#include "framework/windowing/application/PointerGuards.h"
#include "platform/WindowFocus.h"
#include "platform/WindowSystem.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

namespace {

// Packs four characters into one number with the first in the highest byte, so Code("save") is
// 0x73617665. The reference to five chars takes only a four-letter literal with its terminator; a
// shorter or longer one does not compile. Being constexpr, the result can stand as a case label.
constexpr uint32_t Code(const char (&c)[5])
{
    // Each char goes through uint8_t first, since a signed char above 0x7F would otherwise spread
    // its sign over the higher bytes.
    return uint32_t(uint8_t(c[0])) << 24 | uint32_t(uint8_t(c[1])) << 16 | uint32_t(uint8_t(c[2])) << 8
        | uint32_t(uint8_t(c[3]));
}

// Virtual keys.
constexpr uint32_t kKeyTab = 0x09;
constexpr uint32_t kKeyF1 = 112;
constexpr uint32_t kKeyF4 = 115;
// F1 to F24 have consecutive codes, 112 to 135, so one range test covers them all.
constexpr uint32_t kKeyF24 = 135;

// The build the information box names.
constexpr int32_t kVersion[4] = {5, 5, 12, 35};
constexpr const char* kBuildDate = "Apr 29 2005";
constexpr const char* kBuildTime = "16:52:13";

// "result" of the command table: the action's own result, 26 for 0.
int32_t Done(int32_t result)
{
    // To whoever sent the message, 0 means "not taken, pass it on". A success must therefore
    // become kUITaken, or a finished command would look unhandled. Error codes go through
    // unchanged.
    return result == kErrNone ? kUITaken : result;
}

// The dialog of the command set up and shown as the next modal level; its set-up error, else 26.
// Nothing (26) without the dialog.
int32_t OpenModal(CUIHostCanvas* dialog)
{
    if (dialog == nullptr)
        return kUITaken;
    // Set-up comes before the modal level: a dialog that fails it is never entered, and the
    // command ends with the set-up's error.
    if (const int32_t r = dialog->EnsureSetUp(); r != kErrNone)
        return r;
    dialog->EnterModality(0);
    return kUITaken;
}

// The message to the document window's own handler; 26.
int32_t SendToWindow(CDocWindow* window, const char* name, int32_t kind, const char* group, intptr_t data)
{
    if (window == nullptr)
        return kUITaken;
    CUIMessage message(kind, name, "", group, 0);
    message.SetValue(1);
    message.m_data[0] = data;
    // The window's own result is dropped, so the command counts as taken whether or not the window
    // handled the message.
    static_cast<void>(window->HandleUIMessage(message));
    return kUITaken;
}

// 'obox' (box on) and 'olat': the selected objects but the camera drawn as boxes or not; a group
// passes the switch on to its whole subtree and is told of the change.
void SetDrawnAsBox(CDocWindow& window, bool box)
{
    const CSelection& selection = window.Document().Selection();
    uint32_t index = 0;
    // Next moves index on by reference and gives null after the last selected object, so index
    // must start at 0 and stay untouched in the loop.
    while (C3dObject* object = selection.Next(index)) {
        if (object->IsCamera())
            continue;
        object->SetFlags(C3dObject::kHideWireframe, box);
        if (!object->IsGroup())
            continue;
        // For 'obox' the members are hidden, so that only the group itself is left to draw. For
        // 'olat' the same call clears kHidden from the whole subtree, whatever had set it.
        object->SetFlagsInTree(C3dObject::kHidden, box, ETreeWalk::kDescendants);
        // The group's own hidden bit is cleared in both directions, so the group stays drawn
        // whether its members are hidden or shown.
        object->SetFlags(C3dObject::kHidden, false);
        object->NotifyChange(C3dObject::NewChangeStamp(), C3dObject::kNoticeTracking);
    }
    // One change notice after the loop covers the whole selection, instead of a redraw for each
    // object.
    window.SetChanged(CDocWindow::kRedoViewAndScene);
}

bool CarriesLibraryMark(const C3dObject& object)
{
    // The library mark is the kDuplicateMark bit of the third flag word. MarkNumber then tells
    // which imported set the object belongs to.
    return (object.Flags3() & C3dObject::kDuplicateMark) != 0;
}

bool IsLibraryMesh(const C3dObject& object)
{
    // Both the exact class tag and the mark are needed: an unmarked mesh, or a marked object of
    // another class, is no library mesh.
    return object.ClassTag() == C3dTriangleMesh::kClassTag && CarriesLibraryMark(object);
}

// 'bvok': the scene-library mark taken from the selection and from everything imported with a
// selected group or mesh; a group's members lose it too.
void ClearLibraryMarks(CDocWindow& window)
{
    // Works in two passes. The first collects the set numbers of the selected marked groups and
    // meshes, the second walks the whole document and clears the marks. For example, one selected
    // mesh of set 7 also frees each marked mesh of set 7 elsewhere in the document. Clearing
    // during the first pass would remove marks that the collecting still has to read.
    CTelmo3dDocument& document = window.Document();
    CDynTable<uint16_t> sets(CDynParms(0, 32));
    uint32_t index = 0;
    while (C3dObject* object = document.Selection().Next(index)) {
        // An unmarked group or an ordinary object adds no set number, but being selected it is
        // still visited by the second pass.
        if (!(object->IsGroup() && CarriesLibraryMark(*object)) && !IsLibraryMesh(*object))
            continue;
        const uint16_t set = object->MarkNumber();
        // Each set number is kept once. With selected objects of sets 3, 7 and 3 the table ends as
        // 3, 7, and the third object finds its number known.
        bool known = false;
        for (uint32_t i = 0; i < sets.Count() && !known; ++i)
            known = sets[i] == set;
        // A set that cannot be kept leaves its other objects marked.
        if (!known)
            sets.Append(&set);
    }
    const auto inSets = [&sets](const C3dObject& object) {
        // The mark is tested before the number, so an unmarked object that happens to hold a
        // collected number is left alone.
        if (!CarriesLibraryMark(object))
            return false;
        for (uint32_t i = 0; i < sets.Count(); ++i)
            if (sets[i] == object.MarkNumber())
                return true;
        return false;
    };
    // The walk starts over, now through all objects of the document and not just the selected
    // ones.
    index = 0;
    while (C3dObject* object = document.NextObject(&index)) {
        // Selected objects pass without a look at the table. A selected group without a mark of
        // its own thus still has the marks of its members cleared.
        if (!object->IsSelected() && !inSets(*object))
            continue;
        // A group clears its subtree in one call. Members the walk reaches afterwards no longer
        // carry the mark, so inSets turns them down unless they are selected themselves.
        if (object->IsGroup())
            object->SetFlags3InTree(C3dObject::kDuplicateMark, false, ETreeWalk::kDescendants);
        else if (IsLibraryMesh(*object))
            object->SetFlags3(C3dObject::kDuplicateMark, false);
    }
    window.SetChanged(CDocWindow::kRedoViewAndScene);
}

bool IsLinkCode(uint32_t code)
{
    const auto digit = [](uint32_t c) { return c >= '0' && c <= '9'; };
    // The upper half must be "lk" and both lower bytes decimal digits: "lk07" passes. The plain
    // command "link" has "li" in its upper half and does not.
    return (code >> 16) == ((uint32_t('l') << 8) | 'k') && digit((code >> 8) & 0xFF) && digit(code & 0xFF);
}

} // namespace

// Tries the command table first, then the answers of the save-changes dialog, then the material
// chiclet. A result of 0 leaves the message to others, kUITaken ends it, and another value is an
// error. Only the table asks for the kind kCommand; the two later tests go by group and name
// alone.
int32_t CPaletteManager::HandleUIMessage(const CUIMessage& message)
{
    using FHandle = int32_t (*)(CPaletteManager & manager, const CUIMessage& message);
    // The commands of the palettes, the menu bar and the document window the switchboard answers, by
    // group (null: any) and element name, in the order they are tried: a menu command (code), or
    // else a handler of the message.
    struct SCommand {
        const char* group;
        const char* name;
        // Used only when handle is null; the rows with a handler leave it at 0.
        uint32_t code;
        FHandle handle;
    };
    // The handlers capture nothing, so they convert to plain function pointers and the table can
    // be built at compile time. That is why the manager comes in as a parameter. Standing inside a
    // member function, they can still reach its private members.
    static constexpr SCommand kCommands[] = {
        {nullptr, "ui min max", 0,
            [](CPaletteManager& m, const CUIMessage&) {
                // Lays the palettes out again in the layout they already have. "reset palettes"
                // and "zoom palettes" below make the same call but force the first argument to
                // false and true.
                m.LayoutPalettes(m.CompactLayout(), true);
                return kUITaken;
            }},
        {nullptr, "process updates", 0,
            [](CPaletteManager&, const CUIMessage&) {
                if (CTelmoApp* appl = CTelmoApp::TelmoAppl(); appl != nullptr)
                    static_cast<void>(appl->PumpMessages(false));
                return kUITaken;
            }},
        {"control palette", "fly through control", Code("flya"), nullptr},
        {nullptr, "reset palettes", 0,
            [](CPaletteManager& m, const CUIMessage&) {
                m.LayoutPalettes(false, true);
                return kUITaken;
            }},
        {nullptr, "update palettes", 0,
            [](CPaletteManager& m, const CUIMessage&) {
                m.RepaintPalettes();
                return kUITaken;
            }},
        {nullptr, "zoom palettes", 0,
            [](CPaletteManager& m, const CUIMessage&) {
                m.LayoutPalettes(true, true);
                return kUITaken;
            }},
        {"time palette", "time room button", Code("time"), nullptr},
        // These three open their dialog and let the message go on.
        {"sky&fog palette", "edit sky&fog", 0,
            [](CPaletteManager& m, const CUIMessage&) {
                // OpenSkyLab_ reports success as kUITaken, which would stop the message here. It
                // is swapped for kErrNone so that others still receive it, while a real error goes
                // back as it is.
                const int32_t r = m.OpenSkyLab_();
                return r != kUITaken ? r : kErrNone;
            }},
        {"edit palette", "3d transformation", 0,
            [](CPaletteManager& m, const CUIMessage& message) {
                if (m.m_pEdit3dTrans == nullptr)
                    return kErrNone;
                // The first data word is the mode: the field to focus.
                if (const int32_t r = m.m_pEdit3dTrans->EnsureSetUp(); r != kErrNone)
                    return r;
                static_cast<void>(m.m_pEdit3dTrans->Open(int32_t(message.Data())));
                return kErrNone;
            }},
        {"picture editor", "new pict", 0,
            [](CPaletteManager& m, const CUIMessage& message) {
                if (m.m_pPictTextDlg == nullptr)
                    return kErrNone;
                // The first data word is the library the new picture goes into.
                if (const int32_t r = m.m_pPictTextDlg->EnsureSetUp(); r != kErrNone)
                    return r;
                // The data word carries a pointer as an integer, so a sender of "new pict" must
                // put a CPictTextures pointer there and nothing else.
                static_cast<void>(m.m_pPictTextDlg->Open(reinterpret_cast<CPictTextures*>(message.Data())));
                return kErrNone;
            }},
        {"control palette", "edit camera", 0,
            [](CPaletteManager& m, const CUIMessage&) { return m.OpenCameraEditor_(false); }},
        {"control palette", "render setup", 0,
            [](CPaletteManager& m, const CUIMessage&) {
                if (m.m_pRenderSetup == nullptr)
                    return kUITaken;
                if (const int32_t r = m.m_pRenderSetup->EnsureSetUp(); r != kErrNone)
                    return r;
                // The dialog is filled from the document before it opens. A failed fill does not
                // keep it from opening.
                static_cast<void>(m.m_pRenderSetup->LoadFromDocument());
                m.m_pRenderSetup->Open();
                return kUITaken;
            }},
        {"edit palette", "edit material", Code("emat"), nullptr},
        {"edit palette", "edit object", Code("edit"), nullptr},
        {"edit palette", "edit 2d picture", Code("e2dP"), nullptr},
        {"edit palette", "edit 3d texture", Code("e3dT"), nullptr},
        // The names as the menu-bar palette sends them; its other names are not taken.
        {"menu bar", "doc setup", Code("dset"), nullptr},
        {"menu bar", "attibutes", Code("attr"), nullptr},
        {"menu bar", "preferences", Code("pref"), nullptr},
        {"doc window", "new document", 0,
            [](CPaletteManager& m, const CUIMessage& message) {
                return m.NewDocumentWindow(
                    message.m_point1, message.m_point2, message.Par0(), message.Par1());
            }},
        {"doc window", "update document dependants", 0,
            [](CPaletteManager& m, const CUIMessage&) {
                m.RefreshPaletteLinks();
                return kUITaken;
            }},
    };
    const char* name = message.m_name;
    const char* group = message.m_group;
    uint32_t code = 0;
    // HandleMenuCommand takes its code by reference and may rewrite it, so a constant needs this
    // variable to live in.
    const auto command = [this, &code](uint32_t c) {
        code = c;
        return HandleMenuCommand(code);
    };
    // The first row whose name and group both fit decides, and its result ends the method even
    // when it is 0. An opener that returns kErrNone therefore never reaches the tests further
    // down.
    if (message.m_kind == CUIMessage::kCommand)
        for (const SCommand& row : kCommands)
            if (NameIs(name, row.name) && (row.group == nullptr || NameIs(group, row.group)))
                return row.handle != nullptr ? row.handle(*this, message) : command(row.code);
    // These answers count only while files wait in the queue and a document window exists.
    // Otherwise the same message falls through and is not taken here.
    if (m_fileQueue.Count() != 0 && m_pDocWindow != nullptr && NameIs(group, "save changes")) {
        m_pDocWindow->SetStateBits(CDocWindow::kFlagReplyIgnored, false);
        if (NameIs(name, "save")) {
            const int32_t r = command(Code("save"));
            // Save_ gives kUITaken for success, so any other value means the document was not
            // saved. The waiting files are then dropped; after a good save they stay queued.
            if (r != kUITaken)
                m_fileQueue.RemoveAll();
            return r;
        }
        if (NameIs(name, "dont save")) {
            // Without the changed bit the document no longer counts as unsaved. The queue is kept,
            // unlike with "save cancel", which empties it and leaves the changed bit alone.
            m_pDocWindow->SetStateBits(CDocWindow::kFlagChanged, false);
            return kUITaken;
        }
        if (NameIs(name, "save cancel")) {
            m_fileQueue.RemoveAll();
            return kUITaken;
        }
    }
    if (NameIs(group, "doc image") && NameIs(name, "mat chiclet"))
        return command(Code("emat"));
    return kErrNone;
}

int32_t CPaletteManager::HandleMenuItem(CPlatformData& data)
{
    // While a dialog holds a modal level, menu choices are not taken at all, so no command can run
    // underneath it. HandleKeyDown starts with the same test.
    if (m_cmdFunction.ModalityLevel() != 0)
        return kErrNone;
    uint32_t code = 0;
    if (!m_menuBar.CommandOf(code, int32_t(data.Message0()), int32_t(data.Message1())))
        return kErrNone;
    // In the compact layout the menu bar is put away once an item is chosen, before the command
    // runs and perhaps opens a dialog.
    if (CompactLayout())
        if (CTelmoApp* appl = CTelmoApp::TelmoAppl(); appl != nullptr)
            appl->HideMenuBar();
    return HandleMenuCommand(code);
}

int32_t CPaletteManager::HandleKeyDown(CPlatformData& data)
{
    if (m_cmdFunction.ModalityLevel() != 0)
        return kErrNone;
    const uint32_t key = uint32_t(data.WParam());
    uint32_t code = 0;
    // Alt+F4 arrives as a system key message, F4 alone as an ordinary one. Testing the message
    // kind as well keeps a plain F4 from quitting; it goes to the next test.
    if (data.Message() == px::kWmSysKeyDown && key == kKeyF4) {
        code = Code("quit");
        return HandleMenuCommand(code);
    }
    // Plain function keys are swallowed here, before the menu is searched, so they cannot serve as
    // menu shortcuts.
    if (data.Message() == px::kWmKeyDown && key >= kKeyF1 && key <= kKeyF24)
        return kUITaken;
    CAppl* appl = CAppl::Appl();
    // Without an application object all three modifiers read as up.
    const bool control = appl != nullptr && appl->ControlDown() != 0;
    const bool alt = appl != nullptr && appl->OptionDown() != 0;
    const bool shift = appl != nullptr && appl->ShiftDown() != 0;
    // The menu states are brought up to date before the shortcut is looked up. Keys without Ctrl
    // or Alt skip this work, so ordinary typing does not pay for it.
    if ((control || alt) && m_pDocWindow != nullptr)
        static_cast<void>(m_pDocWindow->UpdateMenuStates());
    // The range test guards the cast to one byte: a key value of 0x141 would otherwise be cut to
    // 0x41 and taken for "A".
    if (key < 0x100 && m_menuBar.FindKeyEquivalent(uint8_t(key), code, 0, alt, shift, control))
        return HandleMenuCommand(code);
    if (!control)
        return kErrNone;
    if (key == kKeyTab) {
        // A main palette still on screen contradicts the hidden mark. The mark is dropped first,
        // so that the switch below starts from what is really visible.
        if (PalettesHidden())
            for (uint32_t i = 0; i < 6; ++i)
                if (CUIHostCanvas* palette = MainPalette(i); palette != nullptr && palette->Visible()) {
                    m_bPalettesHidden = 0;
                    break;
                }
        ShowPalettes(false, PalettesHidden(), true, true, false);
        return kUITaken;
    }
    // The menu has been searched by now, so a menu shortcut on Ctrl+T wins over this one.
    if (key == 'T' || key == 't') {
        code = Code("edit");
        return HandleMenuCommand(code);
    }
    return kErrNone;
}

namespace {

// Whether one of the render server's jobs runs.
bool NetworkJobRunning(CNarServer* server)
{
    try {
        // The null test stands in the loop condition ahead of JobCount, so without a server the
        // loop never starts and the answer is false.
        for (uint32_t i = 0; server != nullptr && i < server->JobCount(); ++i)
            if (server->GetJobInfo(i).state == CNetJobDispatcher::kJobRunning)
                return true;
    } catch (const std::exception&) {
        // A server that throws while it is asked counts as having no running job, so the quit goes
        // on instead of failing.
        return false;
    }
    return false;
}

} // namespace

// Stops the application only when nothing stands in the way. If the purge dialog or the
// save-changes dialog has to ask first, this call just opens it and returns; the application is
// not stopped here.
int32_t CPaletteManager::Quit_()
{
    if (m_cmdFunction.ModalityLevel() != 0)
        return kErrCancelled;
    CAppl* appl = CAppl::Appl();
    if (m_pDocWindow != nullptr) {
        // A quit is already waiting for the answer of the save-changes dialog. A second one is
        // taken without effect, so the dialog is not opened twice.
        if ((m_pDocWindow->Flags() & CDocWindow::kFlagQuitPending) != 0)
            return kUITaken;
        // With network rendering on, a running network job is cancelled or kept through the purge
        // dialog first.
        if (m_pDocWindow->NetworkRendering() && m_pNetRenderPurgeJobs != nullptr
            && NetworkJobRunning(m_pNetRenderPurgeJobs->Server())) {
            if (const int32_t r = m_pNetRenderPurgeJobs->EnsureSetUp(); r != kErrNone)
                return r;
            m_pNetRenderPurgeJobs->EnterModality(0);
            return kUITaken;
        }
        if ((m_pDocWindow->Flags() & CDocWindow::kFlagChanged) != 0 && m_pSaveChanges != nullptr) {
            if (const int32_t r = m_pSaveChanges->EnsureSetUp(); r != kErrNone)
                return r;
            // The bit is set before the dialog opens, so an answer given during Open already finds
            // the quit pending. If Open fails the bit must be taken back, or the test above would
            // swallow each later quit.
            m_pDocWindow->SetStateBits(CDocWindow::kFlagQuitPending, true);
            if (const int32_t r = m_pSaveChanges->Open(); r != kErrNone) {
                m_pDocWindow->SetStateBits(CDocWindow::kFlagQuitPending, false);
                return r;
            }
            return kUITaken;
        }
    }
    // Reached without a document window, with an unchanged document, or when there is no dialog to
    // ask with.
    if (appl != nullptr)
        appl->Stop();
    return kUITaken;
}

int32_t CPaletteManager::Save_(bool saveAs)
{
    if (m_pDocWindow == nullptr)
        return kUITaken;
    // An untitled document has no file of its own yet, so a plain "save" is treated like "save
    // as".
    const bool asNew = saveAs || (m_pDocWindow->Flags() & CDocWindow::kFlagUntitled) != 0;
    const int32_t r = m_pDocWindow->SaveDocument(asNew, false);
    // The flags and the recent-files list change only after a good save. A failed or cancelled one
    // leaves the document untitled if it was so before.
    if (r == kErrNone) {
        m_pDocWindow->SetStateBits(CDocWindow::kFlagOpenDone, true);
        m_pDocWindow->SetStateBits(CDocWindow::kFlagUntitled, false);
        if (m_pRecentFiles) {
            CFileSp file;
            // The file is asked for after the save, so a "save as" enters the list under its new
            // name.
            m_pRecentFiles->Add(m_pDocWindow->DocumentFile(file));
            RefreshRecentFilesMenu();
        }
    }
    m_pDocWindow->ClearImageInfoShown();
    return Done(r);
}

int32_t CPaletteManager::OpenCameraEditor_(bool sceneCamera)
{
    if (m_pEditCamera == nullptr)
        return kUITaken;
    // Open already: it only comes to the front.
    if (m_pEditCamera->Visible()) {
        // The sceneCamera argument has no effect here: an editor that is already open keeps the
        // camera it was given, even if the other one is asked for.
        m_pEditCamera->ToFront();
        return kUITaken;
    }
    if (const int32_t r = m_pEditCamera->EnsureSetUp(); r != kErrNone)
        return r;
    m_pEditCamera->SetDocWindow(m_pDocWindow);
    // A camera that cannot be read fully still shows what was filled.
    static_cast<void>(m_pEditCamera->SetSource(sceneCamera));
    return m_pEditCamera->Open();
}

int32_t CPaletteManager::OpenSkyLab_()
{
    if (m_pEditSkyFog == nullptr || m_pSkySession == nullptr)
        return kUITaken;
    if (m_pEditSkyFog->Visible()) {
        m_pEditSkyFog->ToFront();
        return kUITaken;
    }
    if (const int32_t r = m_pEditSkyFog->EnsureSetUp(); r != kErrNone)
        return r;
    // The lab works on a copy: nothing reaches the current settings before its "ok".
    if (const int32_t r = m_pEditSkyFog->Open(CSkySettings(m_pSkySession->CurrentSkySettings()));
        r != kErrNone)
        return r;
    // Placed after Open has filled the lab and before the modal level starts. A failure to centre
    // it does not matter.
    static_cast<void>(m_pEditSkyFog->CentreAt());
    m_pEditSkyFog->EnterModality(0);
    return kUITaken;
}

int32_t CPaletteManager::Revert_()
{
    if (m_pDocWindow == nullptr)
        return kUITaken;
    // With unsaved changes the user is asked first, and nothing is reloaded in this call. Only an
    // unchanged document is read again at once.
    if ((m_pDocWindow->Flags() & CDocWindow::kFlagChanged) != 0)
        return OpenModal(m_pRevertChanges);
    CFileSp file;
    const int32_t r = m_pDocWindow->OpenDocument(m_pDocWindow->DocumentFile(file));
    // Runs before the result is looked at, so the palettes are linked afresh after a failed open
    // too.
    RefreshPaletteLinks();
    m_pDocWindow->ClearImageInfoShown();
    if (r != kErrNone)
        return m_pDocWindow->TellOpenFailure(r);
    // After a good reload a "doc setup" command goes out through Execute, as a broadcast to its
    // receivers and not as a direct call.
    CUIMessage setup(CUIMessage::kCommand, "doc setup", "", "doc setup", 0);
    setup.SetValue(1);
    return m_cmdFunction.Execute(&setup);
}

// Two switches with a window test between them. The commands of the first work without a document
// window or test for it themselves; those of the second may use window freely. A new command that
// needs the document belongs in the second. Unknown codes end as kUITaken.
int32_t CPaletteManager::HandleMenuCommand(uint32_t& code)
{
    int32_t link = -1;
    if (IsLinkCode(code)) {
        // "lk07" gives 0 * 10 + 7, link 7, and the code becomes "link" for the caller as well. A
        // code that came in as "link" keeps the number -1.
        link = int32_t(((code >> 8) & 0xFF) - '0') * 10 + int32_t((code & 0xFF) - '0');
        code = Code("link");
    }
    CAppl* appl = CAppl::Appl();
    const bool control = appl != nullptr && appl->ControlDown() != 0;
    const bool shift = appl != nullptr && appl->ShiftDown() != 0;
    const bool alt = appl != nullptr && appl->OptionDown() != 0;
    CDocWindow* const window = m_pDocWindow;
    switch (code) {
    case Code("quit"):
        return Quit_();
    case Code("save"):
    case Code("svas"):
        return Save_(code == Code("svas"));
    case Code("rvrt"):
        return Revert_();
    case Code("link"):
        return Done(m_webLinks.OpenLink(link));
    case Code("home"):
        return Done(m_webLinks.OpenDefault());
    case Code("abot"):
        // Ctrl+Shift has to be tested before Ctrl alone, which would otherwise catch it and show
        // the build information instead of the plug-in list.
        if (control && shift) {
            ShowPluginList();
            return kUITaken;
        }
        if (control) {
            ShowBuildInfo();
            return kUITaken;
        }
        return Done(ShowAbout());
    case Code("rflk"):
        // The old links go first, so that reading the list again replaces them and does not add to
        // them.
        m_webLinks.Clear();
        return Done(ReadWebLinks_());
    case Code("rese"):
        return Done(ResetView());
    case Code("resp"):
        LayoutPalettes(false, true);
        return kUITaken;
    case Code("mrge"):
    case Code("open"):
        // A failure is told by the command itself, naming the file.
        static_cast<void>(OpenOrMergeCommand(code == Code("mrge"), nullptr, alt));
        return kUITaken;
    case Code("pref"):
        if (m_pPrefs == nullptr)
            return kUITaken;
        if (const int32_t r = m_pPrefs->EnsureSetUp(); r != kErrNone)
            return r;
        m_pPrefs->Open();
        // OpenModal calls EnsureSetUp a second time, so that call must stay harmless on a dialog
        // already set up.
        return OpenModal(m_pPrefs);
    case Code("dset"):
        if (m_pDocSetup == nullptr || window == nullptr)
            return kUITaken;
        if (const int32_t r = m_pDocSetup->EnsureSetUp(); r != kErrNone)
            return r;
        {
            // The braces are needed: a switch may not jump past the set-up of a local object into
            // a later case. The copy holds at most 255 characters and is always terminated.
            char title[256] = {};
            CFileSp file;
            std::snprintf(title, sizeof title, "%s", window->DocumentFile(file).Name());
            static_cast<void>(m_pDocSetup->SetDocumentTitle(title, false));
        }
        static_cast<void>(m_pDocSetup->Open());
        return kUITaken;
    case Code("ndoc"):
        if (m_pDocSetup == nullptr || window == nullptr)
            return kUITaken;
        if (const int32_t r = m_pDocSetup->EnsureSetUp(); r != kErrNone)
            return r;
        static_cast<void>(m_pDocSetup->SetDocumentTitle(nullptr, true));
        // With unsaved changes the save-changes dialog opens in place of the setup dialog, which
        // by then is set up and switched to the new-document form.
        if ((window->Flags() & CDocWindow::kFlagChanged) != 0 && m_pSaveChanges != nullptr)
            return Done(m_pSaveChanges->Open());
        static_cast<void>(m_pDocSetup->Open());
        return kUITaken;
    case Code("attr"):
        // Only the first selected object decides. The count is tested before element 0 is read, so
        // an empty selection goes on to the attributes dialog.
        if (window != nullptr && window->Document().SelectedList().Count() != 0
            && window->Document().SelectedList()[0]->IsCamera())
            return OpenCameraEditor_(true);
        if (m_pEditObjAttrs == nullptr)
            return kUITaken;
        if (const int32_t r = m_pEditObjAttrs->EnsureSetUp(); r != kErrNone)
            return r;
        return Done(m_pEditObjAttrs->Open());
    case Code("aset"):
        if (m_pEditTime == nullptr)
            return kUITaken;
        return Done(m_pEditTime->OpenFromDocument());
    case Code("drnd"):
        if (m_pExportRender == nullptr)
            return kUITaken;
        if (const int32_t r = m_pExportRender->EnsureSetUp(); r != kErrNone)
            return r;
        if (const int32_t r = m_pExportRender->Prepare(window); r != kErrNone)
            return r;
        m_pExportRender->Open(0);
        return kUITaken;
    case Code("mrep"):
        if (m_pReplicate == nullptr)
            return kUITaken;
        if (const int32_t r = m_pReplicate->EnsureSetUp(); r != kErrNone)
            return r;
        return Done(m_pReplicate->Open(window));
    case Code("emat"):
        // The lab opens on the selection's material and then turns modal; an error ends it.
        if (m_pMaterialComposer == nullptr)
            return kUITaken;
        return Done(m_pMaterialComposer->OpenModal());
    case Code("e2dP"):
        // With Shift held the command drops into the next case and opens the deep texture editor
        // instead of the picture library.
        if (!shift) {
            // Without an opener "ok" puts the picture into the selection.
            if (m_pPictTextures == nullptr)
                return kUITaken;
            if (const int32_t r = m_pPictTextures->EnsureSetUp(); r != kErrNone)
                return r;
            static_cast<void>(m_pPictTextures->SetTitle(nullptr, 0));
            static_cast<void>(m_pPictTextures->Prepare(nullptr));
            m_pPictTextures->EnterModality(0);
            return kUITaken;
        }
        [[fallthrough]];
    case Code("e3dT"):
        // The deep texture editor without an opener: "ok" puts its texture into the selection.
        if (m_pDTE2 == nullptr)
            return kUITaken;
        if (const int32_t r = m_pDTE2->Open(nullptr, 0); r != kErrNone)
            return r;
        return kUITaken;
    case Code("skyl"):
        return OpenSkyLab_();
    case Code("time"):
        // Set up at the first opening; a failed set-up is tried again by the next one.
        if (m_pTimeRoom == nullptr || m_pTimeRoom->m_bValid == 0)
            return kUITaken;
        if (const int32_t r = m_pTimeRoom->EnsureSetUp(); r != kErrNone)
            return r;
        m_pTimeRoom->Open(nullptr);
        return kUITaken;
    case Code("narm"):
        if (m_pNetRenderManager == nullptr)
            return kUITaken;
        if (const int32_t r = m_pNetRenderManager->EnsureSetUp(); r != kErrNone)
            return r;
        m_pNetRenderManager->Open(0);
        return kUITaken;
    case Code("mrnd"):
        // Open sets the dialog up and fills it from the current document before it turns modal.
        if (m_pMakeMovie == nullptr)
            return kUITaken;
        if (const int32_t r = m_pMakeMovie->Open(0); r != kErrNone)
            return r;
        return kUITaken;
    case Code("crnd"):
        return SendToWindow(window, "clear & render button", CUIMessage::kCommand, "doc window", 0);
    case Code("rndr"):
        return SendToWindow(window, "resume render button", CUIMessage::kCommand, "doc window", 0);
    default:
        break;
    }
    // The recent files use a run of consecutive codes, so a range test serves here in place of
    // case labels.
    if (code >= CRecentFiles::kFirstCode && code <= CRecentFiles::kLastCode) {
        if (m_pRecentFiles)
            static_cast<void>(m_pRecentFiles->OpenItem(code));
        // The keyboard focus goes back to the document window whether or not the file could be
        // opened.
        if (m_pDocWindow != nullptr)
            px::SetFocusWin(m_pDocWindow->DestWindow());
        return kUITaken;
    }
    // From here on window is used without further tests. Without a document these commands count
    // as taken and do nothing.
    if (window == nullptr)
        return kUITaken;
    switch (code) {
    case Code("bvok"):
        ClearLibraryMarks(*window);
        return kUITaken;
    case Code("obox"):
    case Code("olat"):
        SetDrawnAsBox(*window, code == Code("obox"));
        return kUITaken;
    // All the codes down to "redo" go to EditCommand, which gets the code itself and tells them
    // apart.
    case Code("cler"):
    case Code("copy"):
    case Code("cut "):
    case Code("pste"):
    case Code("cpma"):
    case Code("pama"):
    case Code("cpmt"):
    case Code("pamt"):
    case Code("sela"):
    case Code("desa"):
    case Code("invs"):
    case Code("undo"):
    case Code("redo"):
        return Done(window->EditCommand(code));
    case Code("crep"):
        // With something selected the paths come from the motion of the selected objects; with an
        // empty selection a new path is made.
        return Done(window->Document().SelectedList().Count() != 0 ? window->CreatePathsFromMotion()
                                                                   : window->CreatePath());
    case Code("dupl"):
    case Code("repl"):
        return Done(window->DuplicateSelection(code == Code("repl")));
    case Code("edit"):
        static_cast<void>(window->EditSelectedObject());
        return kUITaken;
    case Code("flya"):
        return Done(window->FlyAround());
    case Code("pran"):
        return Done(window->StartMoviePreview());
    case Code("grup"):
        return Done(window->GroupSelection(nullptr, nullptr, true, true));
    case Code("ugrp"):
        return Done(window->UngroupSelection(true));
    case Code("help"):
    case Code("htec"):
    case Code("htut"):
        return Done(window->OpenHelp(code));
    case Code("impt"):
        // Plug-ins report in result codes of their own, which are translated before they go back
        // as the command's result. The two exports below do the same.
        return PluginResultToError(window->ImportObjects());
    case Code("expt"):
        return PluginResultToError(window->ExportObject());
    case Code("exim"):
        return PluginResultToError(window->ExportImage());
    case Code("pict"):
        return window->LoadPicture();
    case Code("sias"):
        return window->SaveImageAs();
    case Code("pgst"):
        static_cast<void>(window->PageSetup());
        return kUITaken;
    case Code("prnt"):
        return window->PrintImage();
    default:
        return kUITaken;
    }
}

int32_t CPaletteManager::ResetView()
{
    // The palettes that show the view go back to it; the sky and fog palette shows the document's
    // sky, not the view, and keeps as it is.
    if (m_pControlPalette != nullptr)
        m_pControlPalette->ResetToDirectorView(false);
    if (m_pDisplayPalette != nullptr)
        static_cast<void>(m_pDisplayPalette->SyncFromView(true));
    if (m_pTimePalette != nullptr)
        static_cast<void>(m_pTimePalette->ResetPages());
    // Without a document the palettes alone are reset, and that counts as success.
    if (m_pDocWindow == nullptr)
        return kErrNone;
    CUIMessage options(CUIMessage::kCommand, "render options menu", "", "", 0);
    options.SetValue(1);
    options.m_data[0] = intptr_t(Code("res0"));
    // The results of both messages are dropped, so the view message is sent even if the window
    // does not take this one.
    static_cast<void>(m_pDocWindow->HandleUIMessage(options));
    CUIMessage view(3, "view control", "", "doc window", 0);
    view.SetValue(1);
    view.m_data[0] = 8;
    static_cast<void>(m_pDocWindow->HandleUIMessage(view));
    m_pDocWindow->SetChanged(CDocWindow::kRedoViewAndScene);
    return kErrNone;
}

std::string CPaletteManager::BuildInfoText(bool doubleByte)
{
    char text[128];
    std::snprintf(text, sizeof text, "Version: %d.%d.%d.%d%s  \n%s %s", kVersion[0], kVersion[1], kVersion[2],
        kVersion[3], doubleByte ? "j" : "", kBuildDate, kBuildTime);
    return text;
}

void CPaletteManager::ShowBuildInfo()
{
    px::MessageBox(kBuildInfoTitle, BuildInfoText(CIntlSupport::IsKanji()).c_str());
}

int32_t CPaletteManager::ShowAbout()
{
    CResourceEnv* env = nullptr;
    const int32_t opened = OpenInterfaceFile(m_dataFolder, kSplashFile, env);
    // Takes ownership before the result is tested, so the file is released on each way out. The
    // splash screen gets only the raw pointer; declared later, it is destroyed first, while the
    // file is still open.
    const std::unique_ptr<CResourceEnv> file(env);
    // Whatever the opening error was, the caller sees kErrCreation; errors from the splash
    // screen's own set-up go back unchanged.
    if (opened != kErrNone)
        return kErrCreation;
    std::unique_ptr<CSplashscreen> splash;
    if (PoolCreateOwned(splash) != kErrNone || !splash->IsValid())
        return kErrCreation;
    if (const int32_t r = splash->SetUp(env); r != kErrNone)
        return r;
    return splash->ShowAbout();
}

// Loads, lists and unloads one kind of plug-in at a time, so the tables never hold two kinds
// together. A failure costs only the box of its own kind, since failed starts anew in each round.
void CPaletteManager::ShowPluginList()
{
    struct SKind {
        const char* title;
        const char* extension;
    };
    static constexpr SKind kKinds[] = {{"Import Object Plug-ins", ".qvo"}, {"Export Object Plug-ins", ".qvb"},
        {"Image Export Plug-ins", ".qvi"}, {"Movie Export Plug-ins", ".qvm"}};
    constexpr size_t kListSize = 4096;
    {
        const CPointerBusy busy;
        for (const SKind& kind : kKinds) {
            bool failed = false;
            // Beeps and notes the failure but does not leave the round, so the unloading further
            // down still runs after a failed listing.
            const auto step = [&failed](int32_t result) {
                if (result != kErrNone) {
                    PelixBeep_();
                    failed = true;
                }
            };
            const int32_t loaded = LoadPlugins(CDocWindow::PluginFolder(), kind.extension);
            // A missing folder lists no plug-ins; tables another operation holds are not ours.
            step(loaded == kErrFileNotFound ? kErrNone : loaded);
            std::string text;
            // kErrStatus means that another operation holds the tables. They must then be neither
            // listed nor unloaded here; step has already noted the failure, so no box appears.
            if (loaded != kErrStatus) {
                static_cast<void>(ClearPluginFormats());
                step(ListPlugins(text));
                step(UnloadPlugins());
            }
            // Keeps the text at 4095 characters at most, one below the list size; a longer list
            // loses its end.
            if (text.size() > kListSize - 1)
                text.resize(kListSize - 1);
            if (!failed)
                px::MessageBox(kind.title, text.c_str());
        }
    }
    // Stands after the block so that the busy pointer's guard has ended before the pointer is set
    // back.
    if (CAppl* appl = CAppl::Appl())
        appl->ResetPointer();
}
