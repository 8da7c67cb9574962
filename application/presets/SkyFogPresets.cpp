/*
 * Lets the user pick a sky and sun preset from a grid of thumbnails and applies the pick to the
 * document or to the sky lab. Opening copies the caller's sky and sun into a work sky and the
 * preview's sun; a click in the grid loads a preset into these copies, so the target stays
 * untouched until the palette is closed with a pick. The open collection, the marks of its presets
 * and m_chosen, the number of the loaded preset, are shared by clicking, drawing and text editing.
 * Edited texts are written back into the collection, so editing has to end before the collection
 * is closed. Clicks, buttons and dialog answers arrive as messages, while a heartbeat drives the
 * preview.
 */
#include "application/presets/SkyFogPresets.h"
#include "application/presets/PresetGridImage.h"
#include "application/presets/PresetTableMarks.h"

#include "application/dialogs/DialogSupport.h"
#include "application/editing/SkyAction.h"
#include "application/files/PresetDescription.h"
#include "application/materials/material/3dMaterial.h"
#include "application/materials/texture/3dTexture.h"
#include "application/objects/lights/3dSunLight.h"
#include "application/presets/AddPreset.h"
#include "application/presets/DeletePreset.h"
#include "application/presets/PresetNames.h"
#include "application/render/sky/3dSky.h"
#include "application/scene/document/3dDocument.h"
#include "application/scene/storage/ResourceBlock.h"
#include "application/shell/DocWindow.h"
#include "application/skylab/SkyFogPalette.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/LoadImageFromResource.h"
#include "application/ui/NameIs.h"
#include "application/ui/StandardProcs.h"
#include "application/ui/UICmFunction.h"
#include "application/ui/UIMessage.h"
#include "application/views/preview/PreviewObject.h"
#include "framework/elements/ElSystem.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/spool/Holder.h"
#include "framework/spool/IxText.h"
#include "framework/spool/ResRef.h"
#include "framework/spool/ResTypeTable.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/spool/SuCreation.h"
#include "framework/windowing/application/Appl.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kGridName = "preset grid";
constexpr const char* kGridImage = "preset grid";
constexpr const char* kScrollParent = "scrollParent";
constexpr const char* kScrollUp = "scrollUp";
constexpr const char* kScrollDown = "scrollDown";
constexpr const char* kScroller = "scrollerParent";
constexpr const char* kScrollItem = "scroll item";
constexpr const char* kButtons[] = {"ok", "cancel", "import", "export", "add", "delete"};
constexpr const char* kNameText = "preset name";
constexpr const char* kDescriptionText = "preset description";
constexpr const char* kPreviewImage = "preview image";
constexpr const char* kCellFormat = "cell %u";
constexpr const char* kOpenRequest = "sky&fog plopup";
constexpr const char* kRecordUndo = "record undo";
// Pixel value with which DrawThumbnail fills a cell when no preset lies at its position.
constexpr uint32_t kPastLast = 0xFF000000u;
// Wait between opening and the test of the mouse button: a button still down after it makes the
// palette a popup tracked until release, otherwise it stays open as a dialog.
constexpr uint32_t kHoldTicks = 10;

// A missing element gives a default rectangle, so callers can pass members without testing them
// first.
CiRect OnDesktop(const CElement* element)
{
    return element ? element->LocalToPelixDesktop(element->LocalLocation()) : CiRect();
}

CSkyFogPresets* g_instance = nullptr;

} // namespace

CSkyFogPresets* CSkyFogPresets::Instance()
{
    return g_instance;
}

CSkyFogPresets::CSkyFogPresets(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CPresetPalette(cmdFunction, resEnv)
{
    m_ready = IsValid() && m_preview != nullptr;
    if (m_ready)
        presets::UsePaletteRenderSettings(*m_preview);
    g_instance = this;
}

// The heartbeat goes first, since Beat works on the preview and the members released below. The
// material is shared by reference count and deleted here only when this was its last reference;
// the work sky and an undo record that was never pushed belong to the palette alone.
CSkyFogPresets::~CSkyFogPresets()
{
    if (g_instance == this)
        g_instance = nullptr;
    UnsubscribeHeartbeat_();
    static_cast<void>(CloseCollection());
    if (m_material && m_material->DropReference() <= 0)
        delete m_material;
    // The preview must not keep a pointer to the sky deleted below; if it has been given another
    // sky meanwhile, that one is left in place.
    if (m_preview && m_preview->m_pSky == m_sky)
        m_preview->m_pSky = nullptr;
    // The preview sun may have been rendered under the work sky.
    if (C3dSunLight* sun = PreviewSun())
        sun->ForgetSky(m_sky);
    delete m_sky;
    delete m_pendingUndo;
}

// Binds the elements of the resource tree and then makes the work sky and material. The first
// failure ends the set-up with its code. Later methods rely on its order: m_cells[i] is the
// element named with i, which lets a cell index be added to m_firstVisible to get a preset's
// position.
int32_t CSkyFogPresets::SetupElements(CResourceEnv* resEnv)
{
    if (!resEnv)
        return kErrParam;
    if (!m_preview)
        return kErrMemory;
    if (const int32_t r = SetupFromRes(*resEnv, kTree); r != kErrNone)
        return r;
    m_mainElement = HoElement();
    if (const int32_t r = BindGrid_(*resEnv, kGridImage, kGridName); r != kErrNone)
        return r;
    m_cells.clear();
    for (uint32_t i = 0; i < kGridCells; ++i) {
        // Sixteen bytes hold even the largest index: "cell " takes 5, a 32-bit number at most 10
        // digits, and the terminator 1.
        char name[16];
        std::snprintf(name, sizeof name, kCellFormat, i);
        CElement* cell = FindChildElement(m_grid, name);
        if (!cell)
            return kErrType;
        m_cells.push_back(cell);
    }
    // The order of kButtons matters here: entry 0 also answers the Return key and entry 1 the
    // cancel key, while the other four get no key procedure.
    for (uint32_t i = 0; i < 6; ++i) {
        const bool ok = i == 0;
        const bool cancel = i == 1;
        if (const int32_t r = FindAndBindElement(kButtons[i], m_buttons[i],
                {.button = OpacityButtonProc,
                    .key
                    = ok ? OpacityButtonReturnKeyProc : (cancel ? OpacityButtonCancelKeyProc : nullptr)});
            r != kErrNone)
            return r;
    }
    if (const int32_t r = BindScrollBar_(kScrollParent); r != kErrNone)
        return r;
    if (const int32_t r = FindAndBindElement(kScrollItem, m_scrollItem, {.button = ClickProc}); r != kErrNone)
        return r;
    if (const int32_t r = BindPreviewImage_(kPreviewImage); r != kErrNone)
        return r;
    {
        CIxText texts(*resEnv, kCollectionList, CIxText::kNoIndex);
        CIxTxHolder hold(&texts, true);
        if (texts.Result() != kErrNone)
            return texts.Result();
        if (hold.Result() != kErrNone)
            return hold.Result();
        // Both the folder and the file name of the collection are needed, so a list with fewer
        // than two entries fails the set-up.
        if (texts.Entries() < 2)
            return kErrNotFound;
        // The pairs are copied, but each holds a pointer to the member's buffer, so the text lands
        // in the member itself. It is cut to 63 characters, and a null text becomes an empty one.
        for (auto [index, field] :
            {std::pair {0u, m_collectionFolder}, std::pair {1u, m_collectionFileName}}) {
            const char* text = texts.Text(index);
            std::snprintf(field, 64, "%s", text ? text : "");
        }
    }
    if (const int32_t r = BindTextFields_(kNameText, kDescriptionText, {}); r != kErrNone)
        return r;
    if (const int32_t r = SubscribeHeartbeat_(); r != kErrNone)
        return r;
    if (!m_sky) {
        m_sky = C3dSky::CreateDefault();
        if (!m_sky)
            return kErrMemory;
        for (int32_t slot = 0; slot < 2; ++slot) {
            m_cloudTextures[slot] = C3dTexture::CreateDefault();
            if (!m_cloudTextures[slot])
                return kErrMemory;
            m_sky->SetTexture(m_cloudTextures[slot], slot);
        }
    }
    m_preview->m_pSky = m_sky;
    static_cast<void>(m_preview->PlaceForSkyPreview());
    if (!m_material) {
        m_material = C3dMaterial::CreateDefault();
        if (!m_material)
            return kErrMemory;
        // This reference is the one the destructor drops.
        m_material->AddReference();
    }
    m_preview->ForEachObject(m_material);
    return kErrNone;
}

// Messages are tried in a fixed order: the open request, which a hidden palette has to answer;
// then, only while visible, the palette's own elements, the answers of the add and delete dialogs,
// and last the base class. While hidden, everything but the open request returns kErrNone.
int32_t CSkyFogPresets::HandleUIMessage(const CUIMessage& message)
{
    if (message.m_kind == CUIMessage::kCommand && NameIs(message.m_name, kOpenRequest)
        && !NameIs(message.m_group, kTree) && m_docWindow) {
        if (const int32_t r = EnsureSetUp(); r != kErrNone)
            return r;
        // Cancelling leaves the record of the previous opening behind, so it is dropped before a
        // new one is made.
        delete m_pendingUndo;
        m_pendingUndo = nullptr;
        // Without room for the undo record the sky is left as it is.
        if (const int32_t r = PoolCreate(m_pendingUndo, m_skyFogPalette); r != kErrNone)
            return r;
        C3dDocument& document = m_docWindow->Document();
        // A document sun of another class becomes null here, and OpenFromDocument then keeps the
        // sun the preview already has.
        if (const int32_t r = OpenFromDocument(document.Sky(), dynamic_cast<C3dSunLight*>(document.Sun()));
            r != kErrNone)
            return r;
        CTimer wait;
        wait.DelayTicks(kHoldTicks);
        CAppl* appl = CAppl::Appl();
        m_popupTracking = appl && appl->ButtonStillDown();
        PlacePopup(true, m_popupTracking);
        EnterModality(0);
        // Tracking runs here until the button is released and also applies and closes. Otherwise
        // the call returns with the palette open, and a later "ok" or "cancel" command closes it.
        const int32_t result = m_popupTracking ? TrackPopup() : kUITaken;
        m_popupTracking = false;
        return result;
    }
    if (!Visible())
        return kErrNone;
    struct SPress {
        const char* name;
        int32_t (*press)(CSkyFogPresets& palette, const CUIMessage& message);
    };
    // The palette's buttons, answered as commands only.
    static constexpr SPress kCommands[] = {
        {"ok", [](CSkyFogPresets& p, const CUIMessage&) { return p.Close(true); }},
        {"cancel", [](CSkyFogPresets& p, const CUIMessage&) { return p.Close(false); }},
        {"add",
            [](CSkyFogPresets& p, const CUIMessage&) {
                // Ending the editing first stores changed texts under the preset they belong to,
                // before the dialog can add another one. The delete, import and export entries do
                // the same for their own work.
                static_cast<void>(p.EndTextEditing());
                return p.OpenAddDialog();
            }},
        {kGridName,
            [](CSkyFogPresets& p, const CUIMessage& m) {
                CAppl* appl = CAppl::Appl();
                return p.ClickGrid(m.m_point2, appl && appl->ShiftDown(), appl && appl->CommandDown());
            }},
        {"delete",
            [](CSkyFogPresets& p, const CUIMessage&) {
                static_cast<void>(p.EndTextEditing());
                if (!p.m_deleteDialog)
                    return kUITaken;
                if (const int32_t r = p.m_deleteDialog->EnsureSetUp(); r != kErrNone)
                    return r;
                // Nothing is deleted yet: the dialog's own "delete" command comes back to
                // HandleUIMessage and starts the deletion.
                p.m_deleteDialog->EnterModality(0);
                return kUITaken;
            }},
    };
    // Its texts, preview and scroll bar, whatever the message's kind.
    static constexpr SPress kElements[] = {
        {kNameText, [](CSkyFogPresets& p, const CUIMessage& m) { return p.BeginTextEditing(m); }},
        {kDescriptionText, [](CSkyFogPresets& p, const CUIMessage& m) { return p.BeginTextEditing(m); }},
        {kPreviewImage,
            [](CSkyFogPresets& p, const CUIMessage&) {
                p.RestartPreview_();
                return kUITaken;
            }},
        {kScrollItem,
            [](CSkyFogPresets& p, const CUIMessage& m) { return p.ScrollByItems(m, !p.m_popupTracking); }},
        {kScrollUp,
            [](CSkyFogPresets& p, const CUIMessage&) { return p.ScrollRows(false, !p.m_popupTracking); }},
        {kScrollDown,
            [](CSkyFogPresets& p, const CUIMessage&) { return p.ScrollRows(true, !p.m_popupTracking); }},
        {kScroller, [](CSkyFogPresets& p, const CUIMessage&) { return p.DragScrollThumb(); }},
        {kScrollParent, [](CSkyFogPresets& p, const CUIMessage&) { return p.PageScroll(); }},
        {"import",
            [](CSkyFogPresets& p, const CUIMessage&) {
                static_cast<void>(p.EndTextEditing());
                return p.ImportPresets();
            }},
        {"export",
            [](CSkyFogPresets& p, const CUIMessage&) {
                static_cast<void>(p.EndTextEditing());
                return p.ExportPresets();
            }},
    };
    // A name missing from the tables, or a button's message that is no command, is not an error;
    // it falls through to the tests below and finally to the base class.
    if (NameIs(message.m_group, kTree)) {
        if (message.m_kind == CUIMessage::kCommand)
            if (const SPress* row = FindNamed(kCommands, message.m_name))
                return row->press(*this, message);
        if (const SPress* row = FindNamed(kElements, message.m_name))
            return row->press(*this, message);
    }
    const bool ok = IsOwnCommand(message, CAddPreset::kTree, "ok");
    if (ok || IsOwnCommand(message, CAddPreset::kTree, "cancel")) {
        // The add dialog was given this palette's preview, so the picture is redrawn here when it
        // closes, by either button. A ray-traced preview is left out.
        if (m_previewImage && (!m_preview || !m_preview->m_fRayTraced))
            static_cast<void>(m_previewImage->Invalidated(0));
        return ok ? AddPreset() : kUITaken;
    }
    // Other messages of the add dialog end here and do not reach the base class.
    if (NameIs(message.m_group, CAddPreset::kTree))
        return kUITaken;
    if (IsOwnCommand(message, CDeletePreset::kTree, "delete"))
        return DeleteSelectedPresets();
    return CUIHostCanvas::HandleUIMessage(message);
}

// Moves the palette and, if asked, shows it. The collection is opened and the grid drawn before
// Show, so the first update already has the thumbnails; the texts are hidden because no preset has
// been clicked yet. If the collection cannot be opened the palette still appears, without a
// freshly drawn grid.
void CSkyFogPresets::PlacePopup(bool show, bool atPointer)
{
    CAppl* appl = CAppl::Appl();
    if (!appl)
        return;
    const CiRect desktop = appl->PelixDesktop();
    MoveTo(PopupPlace(appl->PointerLoc(), atPointer, C2iVector(desktop.Width(), desktop.Height()),
        appl->MenuBarRect().Height()));
    if (!show)
        return;
    if (OpenCollection() == kErrNone) {
        HideTexts_();
        static_cast<void>(DrawGrid());
    }
    Show(true);
    ToFront();
    UpdateNow();
}

// Follows the held button: the bands above and below scroll on every pass, a cell is clicked when
// the pointer enters it, and any other place drops the marks. After release the palette is hidden
// and the preset in m_chosen, if it is not zero, is applied.
int32_t CSkyFogPresets::TrackPopup()
{
    CAppl* appl = CAppl::Appl();
    CElement* root = HoElement();
    if (!appl || !root || !m_grid)
        return kErrNone;
    const CiRect frame = OnDesktop(root);
    int32_t hovered = -1;
    C2iVector point;
    while (appl->TrackMouseDown(point)) {
        m_bar.Hover(point);
        const bool scrolls = m_bar.Shown();
        if (OnDesktop(m_scrollUp).Encloses(point) || point.y < frame.top + kBandTop) {
            if (scrolls)
                static_cast<void>(ScrollRows(false, false));
        } else if (OnDesktop(m_scrollDown).Encloses(point) || point.y > frame.bottom - kBandBottom) {
            if (scrolls)
                static_cast<void>(ScrollRows(true, false));
        } else if (OnDesktop(m_grid).Encloses(point)) {
            const int32_t cell = CellUnder_(point);
            if (cell >= 0) {
                // ClickGrid loads the preset from the collection and restarts the preview, so it
                // runs once per cell entered, not on every pass over the same cell.
                if (cell != hovered) {
                    hovered = cell;
                    static_cast<void>(ClickGrid(m_grid->PelixDesktopToLocal(point), false, false));
                }
                continue;
            }
        }
        DropEveryMark_();
        // Forgetting the cell makes a return to it count as a new entry, which marks and loads its
        // preset again.
        hovered = -1;
    }
    static_cast<void>(LeaveModality());
    Hide();
    int32_t result = kErrNone;
    if (m_chosen != 0)
        result = ApplyWithUndo_();
    // Closed only after applying, because ApplyWithUndo_ may still write edited texts into the
    // collection.
    static_cast<void>(CloseCollection());
    return result;
}

// Pushes the undo record, then changes the document. If the push fails nothing is applied, so no
// change is made that could not be undone.
int32_t CSkyFogPresets::ApplyWithUndo_()
{
    int32_t result = kErrNone;
    if (m_docWindow && m_pendingUndo) {
        // Taken when the presets opened; the preset is applied at the present time.
        m_pendingUndo->StoreTime();
        result = m_docWindow->Document().UndoRing().Push(m_pendingUndo);
        // After a successful push the ring keeps the record, so it is deleted here only on
        // failure; the member is cleared either way to prevent a second delete.
        if (result != kErrNone)
            delete m_pendingUndo;
        m_pendingUndo = nullptr;
        if (result != kErrNone)
            return result;
    }
    static_cast<void>(EndTextEditing());
    result = m_docWindow ? ApplyToDocument() : kErrNone;
    if (result == kErrNone && m_skyFogPalette)
        static_cast<void>(m_skyFogPalette->Update(false));
    return result;
}

// A heartbeat does one kind of work: a pass of the ray-traced preview while one is pending,
// otherwise the hover looks. Hovering therefore gets no update until the preview has finished.
int32_t CSkyFogPresets::Beat()
{
    if (!Visible() || !m_preview)
        return kErrNone;
    if (m_preview->m_fRayTraced && m_preview->m_preview.m_fPending)
        return PreviewPass_();
    HoverLooks_();
    return kErrNone;
}

void CSkyFogPresets::SetDialogs(CAddPreset* addDialog, CDeletePreset* deleteDialog)
{
    m_addDialog = addDialog;
    m_deleteDialog = deleteDialog;
}

int32_t CSkyFogPresets::SetDocWindow(CDocWindow* window)
{
    m_docWindow = window;
    return kErrNone;
}

int32_t CSkyFogPresets::SetSkyFogPalette(CSkyFogPalette* palette)
{
    m_skyFogPalette = palette;
    return kErrNone;
}

void CSkyFogPresets::SetRoots(const std::string& installed, const std::string& user)
{
    m_installedRoot = installed;
    m_userRoot = user;
}

C3dSunLight* CSkyFogPresets::PreviewSun() const
{
    return m_preview ? m_preview->m_pSun : nullptr;
}

// The ray-traced preview starts over only if its shadow cache could be reset; Beat then carries it
// on pass by pass.
void CSkyFogPresets::RestartPreview_()
{
    if (m_preview && m_preview->m_preview.ResetShadowCache()) {
        m_preview->m_fRayTraced = 1;
        m_preview->m_preview.Restart(1);
    }
}

// Fills the work copies from the caller's sky and sun. Either may be null, and the work copy then
// keeps its present contents.
int32_t CSkyFogPresets::OpenFromDocument(C3dSky* sky, C3dSunLight* sun)
{
    if (const int32_t r = EnsureSetUp(); r != kErrNone)
        return r;
    if (m_addDialog) {
        if (const int32_t r = m_addDialog->EnsureSetUp(); r != kErrNone)
            return r;
    }
    m_preview->m_pSky = m_sky;
    RestartPreview_();
    if (sky) {
        if (const int32_t r = m_sky->CopyFrom(*sky); r != kErrNone)
            return r;
    }
    if (sun && PreviewSun()) {
        if (const int32_t r = PreviewSun()->CopySun(*sun); r != kErrNone)
            return r;
    }
    return m_preview->PlaceForSkyPreview();
}

// A set m_labGroup is what makes Close answer the sky lab and not the document. The group text,
// sky, sun and flags are kept as bare pointers, so they have to stay valid until Close.
int32_t CSkyFogPresets::OpenFromSkyLab(
    const char* labGroup, C3dSky* labSky, C3dSunLight* labSun, int32_t* changeFlags)
{
    m_labGroup = labGroup;
    m_labSky = labSky;
    m_labSun = labSun;
    m_labChangeFlags = changeFlags;
    return OpenFromDocument(labSky, labSun);
}

// Accepting goes to the sky lab if it opened the palette, else to the document with undo.
// Cancelling only closes the edits, so changed texts are not written to the collection.
int32_t CSkyFogPresets::Close(bool apply)
{
    static_cast<void>(LeaveModality());
    Hide();
    int32_t result = kUITaken;
    if (apply && m_labGroup) {
        static_cast<void>(ApplyToSkyLab());
        static_cast<void>(EndTextEditing());
    } else if (apply) {
        result = ApplyWithUndo_();
        // Success is reported as kUITaken, so the button's message counts as handled; an error
        // passes through unchanged.
        if (result == kErrNone)
            result = kUITaken;
    } else {
        m_fields.CloseEdits();
    }
    static_cast<void>(CloseCollection());
    // Cleared on every way out, so that a later opening from the document is not answered to the
    // sky lab.
    m_labGroup = nullptr;
    m_labSky = nullptr;
    m_labSun = nullptr;
    m_labChangeFlags = nullptr;
    return result;
}

// Copies the work sky and the preview's sun to the target. Their animation is deleted first, so
// the target receives a still preset. New bits are added to the caller's flags and bits already
// set are kept.
int32_t CSkyFogPresets::CopyPresetTo(C3dSky& sky, C3dSunLight& sun, int32_t* flags)
{
    C3dSunLight* previewSun = PreviewSun();
    if (!m_sky || !previewSun)
        return kErrStatus;
    if (const int32_t r = m_sky->DeleteAnimation(true); r != kErrNone)
        return r;
    if (const int32_t r = previewSun->DeleteAnimation(true); r != kErrNone)
        return r;
    if (flags) {
        *flags |= kPresetCopied;
        // Compared before the copy below, which overwrites the target sky and with it the
        // difference to be reported.
        if (m_sky->CloudTexture(0) != sky.CloudTexture(0))
            *flags |= kFirstCloudDiffers;
        if (m_sky->CloudTexture(1) != sky.CloudTexture(1))
            *flags |= kSecondCloudDiffers;
    }
    if (const int32_t r = sky.CopyFrom(*m_sky); r != kErrNone)
        return r;
    if (const int32_t r = sun.CopySun(*previewSun); r != kErrNone)
        return r;
    sun.m_ShadowAmbience = 0;
    return kErrNone;
}

int32_t CSkyFogPresets::ApplyToDocument()
{
    if (!m_docWindow)
        return kErrParam;
    C3dDocument& document = m_docWindow->Document();
    C3dSky* sky = document.Sky();
    auto* sun = dynamic_cast<C3dSunLight*>(document.Sun());
    // Both are required before anything is changed, so a document without a sky or with another
    // kind of sun is left as it was.
    if (!sky || !sun)
        return kErrNotFound;
    if (const int32_t r = CopyPresetTo(*sky, *sun, nullptr); r != kErrNone)
        return r;
    // With automatic keys on, the preset just copied is keyed at the current time. The duration is
    // extended first so that this time lies within it, and the added key is announced only if the
    // sky or the sun really took one.
    if (document.Clock().AutoKey()) {
        document.Clock().ExtendDurationToCurrentTime();
        const double now = document.Clock().CurrentTime();
        bool skyKeyed = false;
        bool sunKeyed = false;
        static_cast<void>(sky->AddKey(now, skyKeyed, -1));
        static_cast<void>(sun->AddKey(now, sunKeyed, -1));
        if (skyKeyed || sunKeyed)
            m_docWindow->PostAddedKey();
    }
    m_docWindow->PostObjInfoChanged(0xFFFF, true);
    return kErrNone;
}

// The order matters: the lab's group is told to record its undo while its sky still has the old
// values, then the preset is copied, then the answer is sent. The pointers are cleared last
// because the messages and the copy use them.
bool CSkyFogPresets::ApplyToSkyLab()
{
    if (!m_labGroup || !m_labSky || !m_labSun)
        return false;
    CUICmFunction* cf = CmdFunction();
    CUIMessage recordUndo(CUIMessage::kCommand, kRecordUndo, nullptr, m_labGroup, CUIMessage::kBroadcast);
    if (cf)
        static_cast<void>(cf->Broadcast(recordUndo));
    static_cast<void>(CopyPresetTo(*m_labSky, *m_labSun, m_labChangeFlags));
    CUIMessage answer(CUIMessage::kCommand, m_labGroup, nullptr, kTree, CUIMessage::kBroadcast);
    if (cf)
        static_cast<void>(cf->Broadcast(answer));
    m_labGroup = nullptr;
    m_labSky = nullptr;
    m_labSun = nullptr;
    m_labChangeFlags = nullptr;
    return true;
}

// ---- The grid ----

void CSkyFogPresets::ClearMarks_()
{
    // Runs over all positions of the collection, not just the visible cells, since presets
    // scrolled out of view can be marked too.
    for (uint32_t i = 0; i < PresetCount(); ++i)
        SetMark(i, 0);
}

// Draws the thumbnails from m_firstVisible on and blanks the cells left over. With 10 presets and
// m_firstVisible 8, cells 0 and 1 show positions 8 and 9, and the rest are zeroed and unmarked.
int32_t CSkyFogPresets::DrawGrid()
{
    const uint32_t count = PresetCount();
    for (uint32_t i = 0; i < CellCount(); ++i) {
        CElement* cell = m_cells[i];
        int32_t number = 0;
        int32_t mark = 0;
        if (i < count && PresetAt(m_firstVisible + i, number, mark)) {
            if (const int32_t r = DrawThumbnail(i); r != kErrNone)
                return r;
            static_cast<void>(cell->SetState0(mark > 0 ? 1 : 0, 0));
            DrawCellFrame(m_cells[i], false);
            continue;
        }
        if (m_gridImage) {
            const CiRect at = cell->Location();
            // One pixel more on each side than DrawThumbnail draws to, so the rim around the cell
            // is zeroed too: a cell with top 20 and left 10 is cleared from 19 and 9.
            if (m_gridImage->SetActiveArea(CiRect(at.top - 1, at.left - 1, at.bottom + 1, at.right + 1))) {
                m_gridImage->ZeroIVs();
                m_gridImage->ResetActiveArea();
            }
        }
        static_cast<void>(cell->SetState0(0, 0));
    }
    if (Visible() && m_grid)
        static_cast<void>(m_grid->Invalidated(0));
    return kErrNone;
}

// A missing cell, image or collection is no error, so DrawGrid goes on with the other cells.
int32_t CSkyFogPresets::DrawThumbnail(uint32_t cell)
{
    CElement* element = Cell(cell);
    if (!element || !m_gridImage || !m_collection)
        return kErrNone;
    const CiRect at = element->Location();
    if (!m_gridImage->SetActiveArea(at))
        return kErrNone;
    int32_t number = 0;
    int32_t mark = 0;
    if (!PresetAt(cell + m_firstVisible, number, mark)) {
        m_gridImage->SetIVs(kPastLast);
    } else {
        CImParms parms(true);
        // The thumbnail is found by the preset's number, not by its position in the grid.
        parms.SetReference(CResRef(kThumbnailType, number));
        CImage* thumbnail = nullptr;
        const CImCreation creation(
            m_collection, uint32_t(m_previewRect.Width()), uint32_t(m_previewRect.Height()));
        if (LoadImageFromResource(thumbnail, creation, parms) == kErrNone && thumbnail)
            m_gridImage->Resample(thumbnail, CImage::kBilinear);
        else
            RestartPreview_();
        // Also reached when loading failed; deleting a null pointer does nothing.
        delete thumbnail;
    }
    // Without this, later drawing into the grid image would stay limited to this cell.
    m_gridImage->ResetActiveArea();
    return kErrNone;
}

// Falls back to the default name when the given format cannot be filled in; the text is cleared in
// between so that nothing of the first try remains.
std::string CSkyFogPresets::ProposedName(const char* format, uint32_t count)
{
    std::string name;
    if (presets::FillCountFormat(format, count, name))
        return name;
    name.clear();
    static_cast<void>(presets::FillCountFormat(kDefaultAddName, count, name));
    return name;
}

int32_t CSkyFogPresets::OpenAddDialog()
{
    if (!m_addDialog)
        return kUITaken;
    if (const int32_t r = m_addDialog->EnsureSetUp(); r != kErrNone)
        return r;
    m_addDialog->m_allowDrag = 0;
    m_addDialog->m_allowRaytrace = 0;
    m_addDialog->SetPreview(m_preview);
    const std::string format = NamesText_(2, kDefaultAddName);
    m_addDialog->SetName(ProposedName(format.c_str(), PresetCount()).c_str());
    m_addDialog->Open(this);
    if (m_previewImage)
        static_cast<void>(m_previewImage->Invalidated(0));
    return kUITaken;
}

// ---- Clicks, texts and scrolling ----

int32_t CSkyFogPresets::ClickGrid(const C2iVector& local, bool shift, bool command)
{
    // Has to come before m_chosen changes, or the edited texts would be stored under the newly
    // clicked preset.
    static_cast<void>(EndTextEditing());
    if (!m_presetTable || !m_sky)
        return kUITaken;
    const uint32_t count = PresetCount();
    // Presets actually in view: 10 presets with m_firstVisible 8 give 2. The comparison keeps the
    // unsigned subtraction from wrapping when the grid is scrolled past the end. The same number
    // serves below as the value for "no cell hit".
    const uint32_t shown
        = std::min<uint32_t>(count > m_firstVisible ? count - m_firstVisible : 0, CellCount());
    uint32_t hit = shown;
    for (uint32_t i = 0; i < shown; ++i) {
        const CiRect at = m_cells[i]->Location();
        // The right and bottom edges are excluded, so a point on the border of two touching cells
        // belongs to just one of them.
        if (local.x >= at.left && local.x < at.right && local.y >= at.top && local.y < at.bottom) {
            hit = i;
            break;
        }
    }
    if (hit == shown) {
        if (m_firstVisible != 0 && !shift && !command) {
            ClearMarks_();
            static_cast<void>(DrawGrid());
        }
        return kUITaken;
    }
    const uint32_t position = m_firstVisible + hit;
    // The first marked preset is looked up before the marks are cleared; a Shift click uses it as
    // the other end of its range.
    bool earlier = false;
    uint32_t first = 0;
    for (uint32_t i = 0; i < count && !earlier; ++i) {
        int32_t number = 0;
        int32_t mark = 0;
        if (PresetAt(i, number, mark) && mark != 0) {
            earlier = true;
            first = i;
        }
    }
    if (!shift && !command)
        ClearMarks_();
    int32_t number = 0;
    int32_t mark = 0;
    PresetAt(position, number, mark);
    // Command alone toggles the mark; a plain click, Shift, or both keys together set it.
    SetMark(position, command && !shift ? (mark != 0 ? 0 : 1) : 1);
    // The range runs either way: with the first mark at 2, a Shift click at 6 marks 2 to 6 and one
    // at 0 marks 0 to 2. Marks outside the range stay.
    if (shift && !command && earlier)
        for (uint32_t i = std::min(first, position); i <= std::max(first, position); ++i)
            SetMark(i, 1);
    for (uint32_t i = 0; i < CellCount(); ++i) {
        int32_t at = 0;
        int32_t cellMark = 0;
        const bool exists = PresetAt(m_firstVisible + i, at, cellMark);
        static_cast<void>(m_cells[i]->SetState0(exists && cellMark > 0 ? 1 : 0, 0));
        DrawCellFrame(m_cells[i], false);
    }
    if (m_grid)
        static_cast<void>(m_grid->Invalidated(0));
    // The sky's view switches are the palette's, not the preset's.
    const uint32_t kept = m_sky->Flags() & (C3dSky::kNoHazeForView | 0x800u);
    int32_t loaded = 0;
    const int32_t r = LoadPreset(*m_sky, position, loaded);
    // Loading may replace all flags, so the kept bits are put back whether or not it succeeded.
    m_sky->SetFlags((m_sky->Flags() & ~(C3dSky::kNoHazeForView | 0x800u)) | kept);
    if (r == kErrNone && shift && command && !m_popupTracking) {
        // The preview's picture of this moment becomes the thumbnail; the description stays.
        m_collection->RemoveResEntry(CResRef(kThumbnailType, loaded));
        static_cast<void>(WriteThumbnailAndDescription(loaded, m_collection));
        static_cast<void>(DrawGrid());
    }
    // The texts shown from here on come from the collection and do not count as edits.
    m_textEdited = false;
    std::string name;
    std::string text;
    if (r == kErrNone)
        m_chosen = loaded;
    if (r != kErrNone || !ReadDescription_(kDescriptionType, loaded, name, text)) {
        HideTexts_();
        return kUITaken;
    }
    RestartPreview_();
    ShowTexts_(name, text);
    return kErrNone;
}

// Closing the edits first moves their text into the elements, from which it is read below. The
// collection is rewritten only if a preset is chosen and its text was changed. The flag is cleared
// before writing, so a failed write is reported once and not repeated.
int32_t CSkyFogPresets::EndTextEditing()
{
    m_fields.CloseEdits();
    if (m_chosen == 0 || !m_collection || !m_textEdited)
        return kErrNone;
    m_textEdited = false;
    return presets::RewriteDescription(m_collection, kDescriptionType, m_chosen,
        CPresetTextFields::TextOf(m_nameText).c_str(), CPresetTextFields::TextOf(m_descriptionText).c_str());
}

// Centred, or with the pointer 25 pixels inside the top left corner. If the palette would pass the
// right or bottom edge it is set flush against that edge.
C2iVector CSkyFogPresets::PopupPlace(
    const C2iVector& pointer, bool atPointer, const C2iVector& desktop, int32_t menuBar)
{
    if (!atPointer)
        return C2iVector(desktop.x / 2 - kWidth / 2, desktop.y / 2 - kHeight / 2);
    int32_t x = pointer.x + kWidth - 25 > desktop.x ? desktop.x - kWidth : pointer.x - 25;
    int32_t y = pointer.y + kHeight - 25 > desktop.y ? desktop.y - kHeight : pointer.y - 25;
    // Applied last, so the left and top limits win even on a desktop smaller than the palette: a
    // pointer at x 10 gives -15, raised to 0, and y never goes above the menu bar's height.
    return C2iVector(std::max(x, 0), std::max(y, menuBar));
}
