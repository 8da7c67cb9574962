// The document window's import, export, picture and print commands: objects in through import
// plug-ins and out through export plug-ins, the rendered image out through image export plug-ins,
// pictures in and out through the image library, and the printer.
#include "application/files/PersisFile.h"
#include "application/files/imio/ImIO.h"
#include "application/files/printing/PrintImage.h"
#include "application/files/printing/Printer.h"
#include "application/objects/camera/3dCamera.h"
#include "application/palettes/ControlPalette.h"
#include "application/plugins/PluginOperations.h"
#include "application/scene/document/TableObjects.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/scene/objects/3dObject.h"
#include "application/shell/DocWindow.h"
#include "application/shell/PaletteManager.h"
#include "application/shell/TelmoApp.h"
#include "application/skylab/SkyFogPalette.h"
#include "application/terrain/heightfield/3dHeightField.h"
#include "application/ui/ModalInterface.h"
#include "application/ui/UICmFunction.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/Element.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/Progress.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/Image.h"
#include "framework/spool/Holder.h"
#include "framework/spool/IxText.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/windowing/application/PointerGuards.h"
#include "platform/FloatEnv.h"

#include <cstdio>
#include <optional>
#include <string>

namespace {

constexpr const char* kDefaultPluginFolder = "plugins/";
// Marks the import callbacks leave in an object's third flag word, and what "new" becomes.
constexpr uint32_t kImportNew = 0x200;
constexpr uint32_t kImportSelect = 0x80;
constexpr uint32_t kImportKey = 0x100;
constexpr uint32_t kImportedObject = 0x800000;
constexpr const char* kPrepareFallback = "14Preparing Objects";

// Shared by all document windows; empty means that no folder was set.
std::string s_pluginFolder;

// Entry index of the application's text list, or the fallback.
std::string ApplicationText(const char* list, uint32_t index, const char* fallback)
{
    CResourceEnv* env = CApplCore::appl_ != nullptr ? CApplCore::appl_->ResEnv() : nullptr;
    if (env == nullptr)
        return fallback;
    CIxText texts(*env, list, CIxText::kNoIndex);
    CIxTxHolder hold(&texts, true);
    // The index is tested before Text reads the entry. The text is copied into the returned string
    // while hold still covers the list.
    if (texts.Result() != kErrNone || hold.Result() != kErrNone || index >= texts.Entries()
        || texts.Text(index)[0] == '\0')
        return fallback;
    return texts.Text(index);
}

void PumpPaint()
{
    if (CTelmoApp* app = CTelmoApp::TelmoAppl(); app != nullptr)
        static_cast<void>(app->PumpMessages(false));
}

} // namespace

void CDocWindow::SetPluginFolder(const char* folder)
{
    s_pluginFolder = folder != nullptr ? folder : "";
}

// A folder set with SetPluginFolder comes first, then the application's own path, then the
// default. The pointer leads into s_pluginFolder or the application's members, so it must not be
// kept across a new SetPluginFolder.
const char* CDocWindow::PluginFolder()
{
    if (!s_pluginFolder.empty())
        return s_pluginFolder.c_str();
    const CTelmoApp* app = CTelmoApp::TelmoAppl();
    return app != nullptr && app->Members().pluginPath[0] != '\0' ? app->Members().pluginPath
                                                                  : kDefaultPluginFolder;
}

// Runs the plug-ins, then turns the marks they left into flags, selection and keys and rebuilds
// what depends on the objects. Apart from a cancel, an import error does not stop this work, so
// objects that arrived before the error are still processed; the first error is the one returned.
int32_t CDocWindow::ImportObjects()
{
    // The live-notice bit is cleared meanwhile and the plug-in tables freed by the host.
    int32_t result = ImportWithPlugins(this, PluginFolder());
    if (result == kErrCancelled)
        return result;
    {
        // The block limits the hold on the table, which ends before the refresh and the rebuild
        // further down.
        C3dObjectSpoolTable& table = m_document.ObjectTable();
        const CHolder hold(&table);
        if (!hold.IsHeld())
            return kErrMemory;
        z3dCAnimManager& clock = m_document.Clock();
        bool keyed = false;
        // The selection list is emptied here and filled again by RebuildFromFlags near the end,
        // from the kSelected flags this loop sets.
        m_document.Selection().Clear();
        for (uint32_t i = 0; i < table.Count(); ++i) {
            C3dObject* object = TableObjectAt(table, i);
            if (object == nullptr)
                continue;
            object->SetFlags(C3dObject::kSelected, false);
            // A copy, because the marks are cleared one by one below; left set, they would be
            // acted on again by the next import.
            const uint32_t marks = object->Flags3();
            if ((marks & kImportNew) != 0) {
                object->SetFlags3(kImportNew, false);
                object->SetFlags2(kImportedObject, true);
            }
            if ((marks & kImportSelect) != 0) {
                object->SetFlags3(kImportSelect, false);
                // A marked child loses its mark but is not selected; selection goes to top-level
                // objects.
                if (object->Parent() == nullptr)
                    object->SetFlags(C3dObject::kSelected, true);
            }
            if ((marks & kImportKey) != 0) {
                object->SetFlags3(kImportKey, false);
                // The mark is gone even when automatic keys are off. An object counts as keyed
                // when AddKeysDeep succeeds and reports a change.
                if (clock.AutoKey()) {
                    bool changed = false;
                    if (object->AddKeysDeep(clock.CurrentTime(), changed, true) == kErrNone && changed)
                        keyed = true;
                }
            }
        }
        // One notice for the whole import, however many objects got keys.
        if (keyed) {
            PostAddedKey();
            clock.ExtendDurationToCurrentTime();
        }
    }
    // Views the import asked for: the control palette shows them (the eighth view is number 0).
    for (uint32_t i = 0; i < C3dDocument::kStandardCameras; ++i) {
        C3dCamera* camera = m_document.StandardCamera(i);
        if (camera == nullptr || (camera->Flags() & C3dDocument::kActiveCameraMark) == 0)
            continue;
        // Cleared even without a palette, so that the request is not found again by a later
        // import.
        camera->SetFlags(C3dDocument::kActiveCameraMark, false);
        if (CControlPalette* palette = ControlPalettePointer()) {
            CUIMessage view(CUIMessage::kDragStep, "view control", "", "control palette", 0);
            view.m_data[0] = intptr_t(i + 1 < C3dDocument::kStandardCameras ? i + 1 : 0);
            static_cast<void>(palette->HandleUIMessage(view));
        }
    }
    {
        const CPointerBusy busy;
        const std::string text = ApplicationText("progress reset load", 0, kPrepareFallback);
        CProgress progress(1, text.c_str());
        // Runs after a failed import too; its own error counts when the import had none.
        const int32_t refreshed
            = m_document.ObjectSystem() != nullptr ? m_document.ObjectSystem()->RefreshObjects() : kErrNone;
        if (result == kErrNone)
            result = refreshed;
    }
    SetChanged(kRedoViewAndScene);
    const int32_t rebuilt = RebuildDocumentTables(true);
    if (result == kErrNone)
        result = rebuilt;
    static_cast<void>(m_document.Selection().RebuildFromFlags());
    PostObjInfoChanged(kInfoObjects, true);
    if (CTelmoApp* app = CTelmoApp::TelmoAppl(); app != nullptr)
        if (CSkyFogPalette* sky = app->PaletteManager().SkyFogPalette(); sky != nullptr)
            static_cast<void>(sky->Update(true));
    m_bImageInfoShown = 0;
    return result;
}

// Exports the first terrain of the selection and ignores what follows it; kErrNotFound means none
// was selected.
int32_t CDocWindow::ExportObject()
{
    C3dHeightField* terrain = nullptr;
    uint32_t index = 0;
    while (C3dObject* object = m_document.Selection().Next(index)) {
        const uint32_t kind = object->ClassTag();
        // The class tag is what justifies the static_cast: both tags are taken to belong to
        // C3dHeightField.
        if (kind == C3dHeightField::kClassPlain || kind == C3dHeightField::kClassSymmetric) {
            terrain = static_cast<C3dHeightField*>(object);
            break;
        }
    }
    if (terrain == nullptr)
        return kErrNotFound;
    // The host fills the record in its own layout and frees its tables whatever the result.
    return ExportTerrainWithPlugins(terrain, PluginFolder());
}

int32_t CDocWindow::ExportImage()
{
    CImage* image = m_document.RenderImage();
    if (image == nullptr || !image->IsValid())
        return kErrMemory;
    const CImNavigator nav(image, {.write = true});
    if (!nav.IsValid())
        return kErrMemory;
    const auto width = int32_t(nav.TotalX());
    const auto height = int32_t(nav.TotalRows());
    // Captures nav by reference, so nav has to live until the export has returned. Each row is
    // handed over as 32-bit pixels.
    const auto row = [&nav](int32_t y) { return reinterpret_cast<const uint32_t*>(nav.Row(uint32_t(y))); };
    const char* name = m_document.Title() != nullptr ? m_document.Title() : "";
    return ExportImageWithPlugins(width, height, row, name, PluginFolder());
}

// With ask the user picks the file in a dialog; without it an empty spec is a quiet success. The
// loaded picture belongs to this method, which deletes it after a failure as well as once its
// pixels are in the render image.
int32_t CDocWindow::LoadPictureFile(const CFileSp& spec, bool ask)
{
    const CPointerBusy busy;
    CFileSp folder = CPersisFile::RememberedFolder(CPersisFile::kSlotOpenImage);
    CImage* picture = nullptr;
    CFileSp chosen = spec;
    int32_t result = kErrNone;
    if (ask) {
        const CModalInterface modal(CmdFunction());
        result = imIO::Get(picture, chosen, &folder);
    } else {
        if (spec.IsEmpty() || spec.Name() == nullptr || spec.Name()[0] == '\0')
            return kErrNone;
        result = imIO::LoadImageA(spec, picture);
    }
    if (result != kErrNone) {
        delete picture;
        return result;
    }
    // The picture is shown whether or not its folder can be kept; a folder that was not kept is
    // told on its own.
    CPersisFile::RememberFolderOrTell(
        CPersisFile::kSlotOpenImage, chosen, "the picture is shown all the same.");
    CImage* target = m_document.RenderImage();
    if (picture == nullptr || !picture->IsValid() || target == nullptr || !target->IsValid()) {
        delete picture;
        return kErrMemory;
    }
    const bool copied = target->CopyIVs(picture);
    delete picture;
    if (!copied)
        return kErrMemory;
    for (CElement* chiclet : m_chiclets)
        if (chiclet != nullptr)
            static_cast<void>(chiclet->Show(0));
    // With the image view already up a repaint is enough. Otherwise the forced toggle changes the
    // view.
    if ((m_viewState & kViewImage) != 0) {
        m_renderFlags |= kRenderPatchPending;
        Invalidate(nullptr);
    } else {
        static_cast<void>(ToggleImageView(true));
    }
    return kErrNone;
}

int32_t CDocWindow::SaveImageAs()
{
    const CModalInterface modal(CmdFunction());
    CFileSp folder = CPersisFile::RememberedFolder(CPersisFile::kSlotSaveImage);
    CFileSp chosen;
    const int32_t result = imIO::Put(m_document.RenderImage(), chosen, &folder);
    // Unlike after loading, a folder that cannot be remembered is not reported.
    if (result == kErrNone)
        static_cast<void>(CPersisFile::RememberFolder(CPersisFile::kSlotSaveImage, chosen));
    return result;
}

int32_t CDocWindow::PageSetup()
{
    // Created on first use and kept in the window, so PrintImage works with the same object that
    // PageSetup has set up.
    if (m_pPrintImage == nullptr)
        if (const int32_t code = PoolCreate(m_pPrintImage); code != kErrNone)
            return code;
    const int32_t result = m_pPrintImage->PageSetup();
    // Printer set-ups may leave the floating-point unit in another state.
    SysMaskFloatExceptions();
    return result;
}

int32_t CDocWindow::PrintImage()
{
    if (m_pPrintImage == nullptr)
        if (const int32_t code = PoolCreate(m_pPrintImage); code != kErrNone)
            return code;
    // Waiting messages are handled before the picture is chosen, so the choice below follows the
    // view state they leave.
    PumpPaint();
    // The 3D view, with or without the picture behind it, prints the view image; otherwise the
    // rendered image is printed.
    CImage* image
        = (m_viewState & (kViewShown | kViewPictureBehind)) != 0 ? m_pViewImage : m_document.RenderImage();
    const int32_t result
        = m_pPrintImage->Print(image, m_document.Title() != nullptr ? m_document.Title() : "");
    // As after the page set-up, the print may have changed the floating-point state.
    SysMaskFloatExceptions();
    return result;
}
