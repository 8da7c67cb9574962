// The material lab's window: construction, set-up from "materialcomposer.dat", opening on the
// selection, accepting and cancelling, the messages, keys and the heartbeat.
#include "application/materiallab/MaterialComposer.h"

#include "application/animation/engine/z3dCAnimManager.h"
#include "application/editing/MaterialAction.h"
#include "application/editing/undo/UndoManager.h"
#include "application/materiallab/SelectionMaterials.h"
#include "application/materials/picture/3dCImage.h"
#include "application/materials/picture/PictTexture.h"
#include "application/materials/procedural/TextureEvalContext.h"
#include "application/scene/objects/3dGroup.h"
#include "application/scene/objects/3dObject.h"
#include "application/scene/product/Telmo3dDocument.h"
#include "application/shell/DocWindow.h"
#include "application/shell/PaletteManager.h"
#include "application/ui/ColorPicker.h"
#include "application/ui/DesktopCover.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/Menu.h"
#include "application/ui/NameIs.h"
#include "application/ui/StandardProcs.h"
#include "application/ui/TextEditPopup.h"
#include "application/ui/UICmFunction.h"
#include "application/ui/UIMessage.h"
#include "application/views/preview/PreviewScreen.h"
#include "framework/elements/CoElement.h"
#include "framework/elements/ElSystem.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/Random.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/spool/IxText.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/HeldKeys.h"
#include "framework/windowing/application/PlatformData.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// The element procs below are plain functions that get an element but no lab, so they reach it
// through this pointer. The constructor sets it and the destructor clears it, hence the null tests
// in the procs.
CMaterialComposer* gLab = nullptr;
// Last resort of UnnamedMaterialName, for when the resource's text can't be read.
constexpr const char* kUnnamed = "Material";
constexpr uint32_t kTabKey = 9;

// A colour row's plain cell is its colour well; with Ctrl alone it is a grid cell like every other,
// so the press blends the trays there too. Ctrl with Option still asks the system's colour dialog.
int32_t ColourCellProc(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data)
{
    // The grid tracker takes desktop coordinates, the same kind HandleClick_ passes it from a
    // press message, so the element's local point is converted first. With any other key
    // combination the press falls through to the colour picker.
    if (gLab != nullptr && CHeldKeys::Control() && !CHeldKeys::Option()) {
        hit = self;
        return gLab->TrackGrid(self->LocalToPelixDesktop(point));
    }
    return ColourPickProc(self, hit, point, data);
}

// A press on a tray's drag area scales the tray's texture once the area has slid fully open.
int32_t TrayDragCallback(CImElement* area, CElement*& hit, const C2iVector& point, CPlatformData&)
{
    hit = area;
    // While the area is still sliding, its opacity is below 1 and the press ends here: the area
    // counts as hit, but no drag starts.
    if (gLab == nullptr || area->ImOpacity() < 1.0f)
        return kErrNone;
    return gLab->DragTrayScale(*area, area->LocalToPelixDesktop(point));
}

// A press on the transform panel's frame (not on one of its controls) moves the panel.
int32_t TransformPanelDragCallback(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData&)
{
    hit = self;
    return gLab != nullptr ? gLab->DragTransformPanel(self->LocalToPelixDesktop(point)) : kErrNone;
}

// The standard-material switch lights under the pointer: entry 1 of its images over the standard
// set, entry 2 over the ordinary one, entry 0 elsewhere.
int32_t StandardMatRollover(CElement* self, const C2iVector& point)
{
    // Runs as the element's heartbeat, which Beat drives with the pointer's position on every beat
    // that isn't blocked, so the image also returns to entry 0 once the pointer has left.
    if (gLab != nullptr)
        ShowImageEntry(CImElement::Cast(self),
            !self->LocalLocation().Contains(point) ? 0
                : gLab->StandardMode()             ? 1
                                                   : 2);
    return kErrNone;
}

// Presses on the preview go to its notification with the press point.
int32_t PreviewPressCallback(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData&)
{
    hit = self;
    CUIMessage message(CUIMessage::kCommand, self, 0);
    // The message carries the press twice: m_point1 in desktop coordinates, which HandleClick_
    // hands on to the press functions, and m_point2 in the element's own.
    message.m_point1 = self->LocalToPelixDesktop(point);
    message.m_point2 = point;
    return self->Notification(message, self);
}

} // namespace

CMaterialComposer::CMaterialComposer(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CUIHostCanvas(cmdFunction, resEnv, kStylePopup)
{
    // The three materials are members of the lab, which holds one reference on each for its whole
    // life. The destructor drops them over the same list, so a material added here must be added
    // there too.
    for (C3dMaterial* material : {&m_material, &m_clipboard, &m_undoMaterial})
        material->AddReference();
    InitNoiseTables();
    gLab = this;
    // Fixed once here; SetupElements reads it to decide whether the preview gets its drawing
    // settings.
    m_bPreviewReady = IsValid() && m_preview.IsValid() ? 1 : 0;
}

CMaterialComposer::~CMaterialComposer()
{
    // The subscription is keyed by this object's address and gLab still names the lab until the
    // end of the destructor, so the heartbeat has to be gone before anything it uses is freed.
    if (CAppl* appl = CAppl::Appl())
        appl->RemoveFromHCF(intptr_t(this));
    // The preview's image is its own: the element only lends it.
    if (m_pPreviewElement != nullptr)
        static_cast<void>(m_pPreviewElement->SetImage(nullptr, 1, 0, 1, 1, 0));
    m_preview.FreeObjects();
    EmptyTrays();
    for (C3dMaterial* material : {&m_material, &m_clipboard, &m_undoMaterial})
        material->DropReference();
    delete m_pPendingAction;
    delete m_pPictureMenu;
    // A lab constructed later has already put itself in gLab, and that entry must survive the end
    // of an older one.
    if (gLab == this)
        gLab = nullptr;
}

CMaterialComposer* CMaterialComposer::Instance()
{
    return gLab;
}

CDocWindow* CMaterialComposer::Window_()
{
    return CurrentDocWindow();
}

z3dCAnimManager* CMaterialComposer::Clock_()
{
    return CurrentWindowClock();
}

// ---- Set-up ----

int32_t CMaterialComposer::SetupElements(CResourceEnv* resEnv)
{
    // The tree has to be loaded before anything else, since the rest of the set-up looks elements
    // up in it by name. The first missing required element or failing call ends the set-up with
    // its error.
    if (const int32_t r = SetupFromRes(*resEnv, kTree); r != kErrNone)
        return r;
    m_pContainer = FindChildElement(HoElement(), "mat comp container");
    if (m_pContainer == nullptr)
        return kErrNotFound;
    m_pMiddle = FindChildElement(m_pContainer, "mat comp middle");
    CElement* strip = FindChildElement(m_pContainer, "time controls");
    m_pStatusText = dynamic_cast<CTxElement*>(FindChildElement(m_pContainer, "statustext"));
    if (m_pMiddle == nullptr || strip == nullptr || m_pStatusText == nullptr)
        return kErrNotFound;
    // The strip lies under the middle, centred.
    const CiRect middle = m_pMiddle->Location();
    // Half the difference in width is added to the middle's left edge: a middle from 100 to 900
    // and a strip 600 wide give 100 + (800 - 600) / 2 = 200.
    const CiRect place = strip->Location();
    static_cast<void>(strip->SetLocation(
        C2iVector(middle.left + (middle.Width() - place.Width()) / 2, middle.bottom + 228), 0));
    if (const int32_t r = m_timeControls.SetupFromResource(this, strip, resEnv, 1); r != kErrNone)
        return r;
    if (const int32_t r
        = FindAndBindChildElement(m_pMiddle, "shading mode", m_pShadingMode, {.button = ClickProc});
        r != kErrNone)
        return r;
    if (const int32_t r = BindChildElement(m_pMiddle, "down arrow", {.button = ClickProc}); r != kErrNone)
        return r;
    // Set-up can find a menu from an earlier run. It is deleted and the pointer cleared before the
    // new one is created, so a failure in between leaves null and not a dead pointer for the
    // destructor to delete.
    delete m_pPictureMenu;
    m_pPictureMenu = nullptr;
    if (const int32_t r = CMenu::CreateMenuFromRes(resEnv, kPictureMenu, m_pPictureMenu, DestWindow());
        r != kErrNone)
        return r;
    // Its items are the lab's own, not the resource's: purging would read the resource's back.
    m_pPictureMenu->SetPurgeDisabled(true);
    CElement* preview = nullptr;
    if (const int32_t r
        = FindAndBindChildElement(m_pMiddle, "preview", preview, {.button = PreviewPressCallback});
        r != kErrNone)
        return r;
    m_pPreviewElement = CImElement::Cast(preview);
    m_pDownArrow = CImElement::Cast(FindChildElement(m_pMiddle, "down arrow"));
    if (m_pPreviewElement == nullptr)
        return kErrNotFound;
    // Measured before the preview is set up, because the rectangle's width and height become the
    // size of the preview's image.
    m_previewRect = PreviewRectInWindow_();
    // An image that exists already is kept, so running the set-up again doesn't build the
    // preview's scene a second time.
    if (m_preview.m_pImage == nullptr)
        if (const int32_t r = m_preview.Setup(C2iVector(m_previewRect.Width(), m_previewRect.Height()),
                {.ownScene = true, .groundVisible = true});
            r != kErrNone)
            return r;
    if (m_bPreviewReady != 0) {
        m_preview.m_preview.m_fAntialias = 1;
        m_preview.m_preview.m_fShowScanLine = 1;
        m_preview.m_preview.m_nStartStep = 4;
        m_preview.m_fRayTraced = 1;
    }
    static_cast<void>(m_pPreviewElement->SetImage(m_preview.m_pImage, 1, 0, 1, 1, 0));
    if (CAppl* appl = CAppl::Appl()) {
        // Removing first leaves one subscription for this address however often the set-up runs.
        appl->RemoveFromHCF(intptr_t(this));
        if (!appl->SubscribeToHCF(intptr_t(this), &Heartbeat))
            return kErrCreation;
    }
    return BindElements_();
}

int32_t CMaterialComposer::BindElements_()
{
    const auto find
        = [](CElement* parent, const std::string& name) { return FindChildElement(parent, name.c_str()); };
    if (const int32_t r = FindAndBindChildElement(m_pMiddle, "grid top", m_pGridTop, {.button = ClickProc});
        r != kErrNone)
        return r;
    for (int32_t row = 0; row < kRows; ++row) {
        // Colour rows are searched for under the grid's top, value rows under the middle. The
        // number in the name is the row's index over both kinds, so value rows count on from
        // kColorRows instead of starting at 0. A cell's name extends its row's, as in "color row 0
        // cell 2".
        const bool colour = row < kColorRows;
        const std::string name = (colour ? "color row " : "value row ") + std::to_string(row);
        m_rows[row] = find(colour ? m_pGridTop : m_pMiddle, name);
        // A label that isn't found is stored as null without an error, unlike a missing row or
        // cell, which ends the binding.
        m_labels[row] = find(m_pMiddle, "row label " + std::to_string(row));
        if (m_rows[row] == nullptr)
            return kErrNotFound;
        for (int32_t cell = 0; cell < kCells; ++cell) {
            m_cells[row][cell] = find(m_rows[row], name + " cell " + std::to_string(cell));
            if (m_cells[row][cell] == nullptr)
                return kErrNotFound;
        }
        if (colour) {
            // The colour wells tell their row by the first byte of their class.
            CElement* well = m_cells[row][0];
            // The class is a two-byte string: the row as a raw byte, then the terminator. Row 3 is
            // stored as byte 3 and HandleColorWell_ reads the same 3 back from m_class[0]; row 0
            // gives an empty string, whose first byte is still 0.
            const char cls[2] = {char(row), 0};
            // HandleColorWell_ recognises a channel's well by this name and takes the row from the
            // class, so the wells can share one name.
            static_cast<void>(well->SetName("color dot"));
            static_cast<void>(well->SetClass(cls));
            static_cast<void>(well->SetGroup(kGroup));
            well->SetButton(ColourCellProc);
        }
    }
    CElement* volume = find(m_pGridTop, "volume color");
    m_pVolumeSwatch = dynamic_cast<CCoElement*>(volume);
    if (m_pVolumeSwatch == nullptr)
        return kErrNotFound;
    // The volume's well isn't a grid cell, so it takes the picker directly, without the Ctrl case
    // of ColourCellProc.
    volume->SetButton(ColourPickProc);
    if (const int32_t r
        = FindAndBindChildElement(m_pMiddle, "value sliders", m_pValueSliders, {.button = ClickProc});
        r != kErrNone)
        return r;
    for (int32_t slider = 0; slider < kSliders; ++slider) {
        const std::string name = "slider " + std::to_string(slider);
        m_sliders[slider] = find(m_pValueSliders, name);
        if (m_sliders[slider] == nullptr)
            return kErrNotFound;
        // The bar's name holds the slider's number, but the text has the same name in each slider.
        // It must therefore be looked up inside its own slider.
        m_sliderBars[slider] = CImElement::Cast(find(m_sliders[slider], name + " bar"));
        m_sliderTexts[slider] = dynamic_cast<CTxElement*>(find(m_sliders[slider], "slider text"));
        if (m_sliders[slider] == nullptr || m_sliderBars[slider] == nullptr
            || m_sliderTexts[slider] == nullptr)
            return kErrNotFound;
        if (slider >= 5)
            static_cast<void>(SetElementImageIndex(m_sliderBars[slider], 1, 0));
    }
    if (const int32_t r
        = FindAndBindChildElement(m_pMiddle, "grid bottom", m_pGridBottom, {.button = ClickProc});
        r != kErrNone)
        return r;
    m_pGridBottomImage = CImElement::Cast(m_pGridBottom);
    m_pQualityGauge = CImElement::Cast(find(m_pGridBottom, "quality gauge"));
    m_pRefractionText = dynamic_cast<CTxElement*>(find(m_pGridBottom, "refraction text"));
    if (m_pQualityGauge == nullptr || m_pRefractionText == nullptr)
        return kErrNotFound;
    // Presses on these arrive in HandleClick_ under the same names, so a name here has to agree
    // with its entry in kPresses.
    for (const char* name : {"copy", "paste", "right arrow", "reset", "randomize"})
        if (const int32_t r = BindChildElement(m_pMiddle, name, {.button = OpacityButtonProc}); r != kErrNone)
            return r;
    if (const int32_t r = FindAndBindChildElement(m_pMiddle, "standard mat", m_pStandardMat,
            {.button = ClickProc, .heartbeat = StandardMatRollover});
        r != kErrNone)
        return r;
    m_pVolumeText = find(m_pMiddle, "volume text");
    for (int32_t tray = 0; tray < kTrays; ++tray) {
        m_trays[tray] = find(m_pContainer, "tray " + std::to_string(tray));
        // The resource counts the scale areas from 1 and the trays from 0: tray 0 belongs to
        // "scale slider1", tray 1 to "scale slider2".
        m_trayAreas[tray] = CImElement::Cast(find(m_pContainer, "scale slider" + std::to_string(tray + 1)));
        if (m_trays[tray] == nullptr || m_trayAreas[tray] == nullptr)
            return kErrNotFound;
        // TrayDragCallback passes on the area and a point but no tray number, so the number
        // travels in the area's user data.
        m_trayAreas[tray]->SetUserData(CExObject::kUser0, tray);
        m_trayAreas[tray]->SetButton(TrayDragCallback);
    }
    m_pTransformPanel = find(HoElement(), "proc edit");
    if (m_pTransformPanel == nullptr)
        return kErrNotFound;
    m_pTransformPanel->SetButton(TransformPanelDragCallback);
    if (const int32_t r = BindChildElement(m_pTransformPanel, "ok", {.button = OpacityButtonProc});
        r != kErrNone)
        return r;
    // The null test comes first because the next operand reads the field's name. A field that is
    // missing or can't be bound makes the whole binding fail.
    for (int32_t field = 0; field < kTransformFields; ++field)
        if (TransformFieldText(field) == nullptr
            || BindChildElement(m_pTransformPanel, TransformFieldText(field)->Name(), {.button = ScrubXProc})
                != kErrNone)
            return kErrNotFound;
    return BindTransformControls_();
}

// ---- Opening and closing ----

int32_t CMaterialComposer::OpenModal()
{
    // Modality is entered last, after set-up and opening have both succeeded, so an error here
    // leaves no modal level behind. Close is the counterpart that leaves it.
    if (const int32_t r = EnsureSetUp(); r != kErrNone)
        return r;
    if (const int32_t r = Open(); r != kErrNone)
        return r;
    EnterModality(0);
    return kErrNone;
}

std::string CMaterialComposer::UnnamedMaterialName(CResourceEnv* env)
{
    // Takes entry 0 of the text list, provided that the list and its holder both report success
    // and the entry exists. The text is copied into the returned string before the two local
    // objects are destroyed.
    if (env != nullptr) {
        CIxText texts(*env, "time controls menu name", CIxText::kNoIndex);
        const CIxTxHolder hold(&texts, true);
        if (texts.Result() == kErrNone && hold.Result() == kErrNone && texts.Entries() > 0
            && texts.Text(0) != nullptr)
            return texts.Text(0);
    }
    return kUnnamed;
}

int32_t CMaterialComposer::Open()
{
    // Placement comes before measuring: the preview's rectangle is relative to the window and
    // moves with the centred container.
    PlaceOnDesktop_();
    m_previewRect = PreviewRectInWindow_();
    z3dCAnimManager* clock = Clock_();
    CDocWindow* window = Window_();
    if (clock != nullptr) {
        // Close hands the duration and the range back to the clock on cancelling, and compares the
        // opening time with the current one to see whether the scene must be evaluated again.
        m_openTime = clock->CurrentTime();
        m_openDuration = clock->Duration();
        m_openRangeStart = clock->RangeStartTime();
        m_openRangeEnd = clock->RangeEndTime();
    }
    m_bForLight = 0;
    // The window's default material is the fallback and stays the source if nothing is selected or
    // the object has no material. Only the first selected object is consulted, and a group is
    // replaced by its first leaf member if it has one.
    C3dMaterial* source = window != nullptr ? window->DefaultMaterial() : nullptr;
    C3dObject* object = nullptr;
    if (window != nullptr && window->Document().SelectedList().Count() != 0) {
        object = window->Document().SelectedList()[0];
        if (object != nullptr && object->IsGroup())
            if (C3dObject* leaf = static_cast<C3dGroup*>(object)->FirstLeafMember(); leaf != nullptr)
                object = leaf;
    }
    if (object != nullptr && object->Material() != nullptr) {
        if (object->ClassTag() == C3dObject::kClassTree) {
            // For a tree, the part chosen in m_treePart decides. If that is neither the own part
            // nor the leaves, or the part has no material, the window's default material remains
            // the source.
            if (m_treePart == CMaterialAction::kPartOwn || m_treePart == CMaterialAction::kPartTreeLeaf)
                if (C3dMaterial* part = CMaterialAction::PartMaterial(object, m_treePart); part != nullptr)
                    source = part;
        } else {
            source = object->Material();
        }
    }
    // Commit reads this flag and leaves the window's default material alone when the lab was
    // opened on a light.
    if (object != nullptr && object->FamilyTag() == C3dBase::kFamLight)
        m_bForLight = 1;
    // The preview menu offers the selected object itself, except a tree whose trunk is edited.
    m_preview.m_fLabObjectAvailable = object != nullptr
            && !(object->ClassTag() == C3dObject::kClassTree && m_treePart == CMaterialAction::kPartOwn)
        ? 1
        : 0;
    if (source != nullptr)
        if (const int32_t r = m_material.CopyFrom(*source); r != kErrNone)
            return r;
    // With no material on the window's clipboard, the lab's clipboard starts as a copy of the
    // material being opened, so it holds a usable material either way.
    const C3dMaterial* clipboard = window != nullptr ? window->MaterialClipboard() : nullptr;
    if (const int32_t r = m_clipboard.CopyFrom(clipboard != nullptr ? *clipboard : m_material); r != kErrNone)
        return r;
    // A null name and an empty one both count as unnamed.
    if (m_material.Name() == nullptr || m_material.Name()[0] == 0)
        m_material.SetName(UnnamedMaterialName(ResEnv()).c_str());
    if (const int32_t r = FillPictureMenu(); r != kErrNone)
        return r;
    m_preview.FreeObjects();
    if (m_preview.SetupForObject(CPreviewObject::kSphere) == kErrNone)
        m_preview.ForEachObject(&m_material);
    static_cast<void>(m_preview.UpdateView(C2iVector(m_previewRect.Width(), m_previewRect.Height())));
    EmptyTrays();
    m_timeControls.SetCallbacks(&TimeQueryCallback, &TimeChangedCallback);
    // The timeline range is given by first and last index, both included: a material with 12
    // timelines is added as 0 to 11.
    static_cast<void>(m_timeControls.AddAnimated(&m_material, 0, m_material.TimelineCount() - 1, 1));
    g_pStripHost = this;
    static_cast<void>(m_timeControls.UpdateTimeDisplay(1, 0));
    m_timeControls.SetNanoPreview(1, m_previewRect, m_preview.m_pImage, nullptr);
    m_timeControls.SetMovieValid(false);
    static_cast<void>(m_timeControls.UpdateRange());
    // With automatic keys on and a material whose timelines are still empty, the opening state
    // becomes the first key. The duration is extended before that, so that the key at the current
    // time lies inside it. A material that already has keys is left as it is.
    if (clock != nullptr && clock->AutoKey() && m_material.Timelines().Length() == 0) {
        m_bChanged = false;
        clock->ExtendDurationToCurrentTime();
        static_cast<void>(m_timeControls.UpdateRange());
        bool changed = false;
        if (m_material.AddKey(clock->CurrentTime(), changed, kKeyAll) == kErrNone)
            static_cast<void>(m_timeControls.UpdateIndicator(1));
    }
    // Copied after the naming and the automatic key, so the state kept for undo has both.
    if (const int32_t r = m_undoMaterial.CopyFrom(m_material); r != kErrNone)
        return r;
    RefreshAll();
    // Heartbeat ignores a hidden lab, so the preview begins to draw with the beats that follow
    // this.
    Show(true);
    RestartPreview();
    return kErrNone;
}

int32_t CMaterialComposer::Close(bool accepted)
{
    if (m_pTransformPanel != nullptr && m_pTransformPanel->Visible() != 0)
        static_cast<void>(m_pTransformPanel->Hide(1));
    // The preview's objects were given m_material itself in Open, so they are released before that
    // material is reset further down.
    m_preview.FreeObjects();
    EmptyTrays();
    CDocWindow* window = Window_();
    z3dCAnimManager* clock = Clock_();
    int32_t result = kErrNone;
    // Cancelling copies no material to the selection; it puts back the clock's duration and range.
    // Accepting keeps the clock as it is and goes through Commit.
    if (!accepted && clock != nullptr) {
        CTimeControls::RestoreClockSpan(*clock, m_openDuration, m_openRangeStart, m_openRangeEnd);
    } else if (accepted) {
        // An error is kept, not returned at once: the clean-up, the leaving of modality and the
        // hiding below must run even then, or the lab would stay open. The error is handed back at
        // the end.
        result = Commit();
    }
    // Only now may the material be emptied, because Commit copies from it.
    m_material.SetDefaults();
    m_undoMaterial.SetDefaults();
    static_cast<void>(m_timeControls.ClearAnimated());
    if (window != nullptr && clock != nullptr) {
        // The time may have moved while the lab was open, and the opening time isn't among the
        // values given back to the clock above. If it differs, the scene is evaluated anew whether
        // the lab was accepted or cancelled.
        if (clock->CurrentTime() != m_openTime) {
            bool changed = false;
            static_cast<void>(window->Document().EvaluateAt(changed));
            window->PostObjInfoChanged(4, true);
        }
        static_cast<void>(window->PostRefreshTimePalette());
        static_cast<void>(UpdateTimePalette());
        if (accepted) {
            // A shown preview screen draws the new material at its next drawing.
            if (IsPreviewScreenVisible())
                window->SetRedrawFlags(window->RedrawFlags() | CDocWindow::kRedrawScene);
            window->PostObjInfoChanged(4, true);
            static_cast<void>(window->PostRefreshTimePalette());
        }
    }
    static_cast<void>(LeaveModality());
    Hide();
    if (CmdFunction() != nullptr)
        static_cast<void>(CmdFunction()->Broadcast(
            CUIMessage(CUIMessage::kCommand, "update palettes", nullptr, "CMaterialComposer", 0)));
    // On success the caller learns that the message was used up; an error from Commit takes
    // precedence over that.
    return result != kErrNone ? result : kUITaken;
}

int32_t CMaterialComposer::Commit()
{
    // Copies the lab's material to the selected objects under one undo record, then to the
    // window's default material, and finally lists its pictures. ApplyToObject fills the record
    // through m_pPendingAction, so it must exist before the loop and is discarded after it.
    delete m_pPendingAction;
    m_pPendingAction = nullptr;
    // Without room for the undo record the materials are left as they are.
    if (const int32_t r = PoolCreate(m_pPendingAction); r != kErrNone)
        return r;
    // Done before the loop so that the objects receive copies of the refreshed material.
    m_material.RefreshTextures();
    CDocWindow* window = Window_();
    int32_t result = kErrNone;
    if (window != nullptr) {
        const C3dObjectTable& selection = window->Document().SelectedList();
        // The loop ends at the first error. Objects handled before it keep the new material, which
        // is why the record is still pushed afterwards.
        for (uint32_t i = 0; i < selection.Count() && result == kErrNone; ++i)
            result = ApplyToObject(selection[i]);
        // What was written before an error is undone as one step all the same; nothing changed
        // pushes nothing.
        if (const int32_t r = CMaterialAction::PushRecorded(m_pPendingAction, window->Document().UndoRing());
            r != kErrNone && result == kErrNone)
            result = r;
    }
    delete m_pPendingAction;
    m_pPendingAction = nullptr;
    if (result != kErrNone || window == nullptr)
        return result;
    // Open falls back on the default material when nothing is selected, so the accepted material
    // is what it starts from then. The copy loses its timelines, leaving the default without
    // animation, while the selected objects keep the keys they were given.
    if (m_bForLight == 0)
        if (C3dMaterial* current = window->DefaultMaterial(); current != nullptr) {
            if (const int32_t r = current->CopyFrom(m_material); r != kErrNone)
                return r;
            static_cast<void>(current->Timelines().DeleteAllTimelines());
        }
    return AddMissingPictures_();
}

int32_t CMaterialComposer::AddMissingPictures_()
{
    using CImageList = CPictTexture::CImageList;
    // The global picture list is created on first need; if that fails, no texture is looked at.
    if (CImageList::Global() == nullptr)
        if (const int32_t r = CImageList::Create(); r != kErrNone)
            return r;
    CImageList* list = CImageList::Global();
    // Pictures are compared by exact name, and a missing name counts as an empty one. Two unnamed
    // pictures are therefore taken for the same, and the second isn't added once the first is
    // listed. Entries without a picture are passed over.
    const auto listed = [list](const char* name) {
        for (uint32_t i = 0; i < list->Count(); ++i)
            if (const C3dCImage* picture = list->Entries()[i].picture; picture != nullptr
                && std::strcmp(picture->PictureName() != nullptr ? picture->PictureName() : "", name) == 0)
                return true;
        return false;
    };
    for (int32_t channel = 0; channel < C3dMaterial::kComponents; ++channel)
        for (int32_t slot = 0; slot < C3dMaterial::kSlots; ++slot) {
            CBaseTexture* texture = m_material.ChannelTexture(channel, slot);
            // The class tag is what makes the cast below valid, so textures of other kinds have to
            // be left out first.
            if (texture == nullptr || texture->ClassTag() != CPictTexture::kClassTag)
                continue;
            C3dCImage* picture = static_cast<CPictTexture*>(texture)->Picture();
            // The list is searched afresh for each texture, so a picture used in two slots is
            // found the second time and not added twice.
            if (picture == nullptr || listed(picture->PictureName() != nullptr ? picture->PictureName() : ""))
                continue;
            if (const int32_t r = list->Add(picture); r != kErrNone)
                return r;
        }
    return kErrNone;
}

int32_t CMaterialComposer::ApplyToObject(C3dObject* object)
{
    // The function passed in runs for the objects the walk visits and returns a result for each.
    // Cameras and objects without the wanted material answer kErrNone, so they don't count as
    // failures.
    return ForEachMaterialObject(object, [this](C3dObject& member) {
        if (member.IsCamera())
            return kErrNone;
        // A tree takes the material of the part the lab edits; other objects their own.
        const int32_t part
            = member.ClassTag() == C3dObject::kClassTree ? m_treePart : CMaterialAction::kPartOwn;
        C3dMaterial* target = CMaterialAction::PartMaterial(&member, part);
        if (target == nullptr)
            return kErrNone;
        // Saved before the copy below overwrites it, since undo needs the old material. Running
        // out of memory stops the write, so the object isn't changed without its record; other
        // results let the copy go on.
        if (m_pPendingAction != nullptr && m_pPendingAction->SaveMaterial(&member, true, part) == kErrMemory)
            return kErrMemory;
        if (const int32_t r = target->CopyFrom(m_material); r != kErrNone)
            return r;
        target->SetPreviewStale(1);
        target->SetFlags(kFlagClearedOnWrite, false);
        return kErrNone;
    });
}

// ---- Messages ----

int32_t CMaterialComposer::HandleUIMessage(const CUIMessage& message)
{
    // A hidden lab takes no part in message handling.
    if (Visible() == 0)
        return kErrNone;
    // The time controls see the message first, and any result but kErrNone, whether taken or
    // failed, ends the handling. What they decline goes on to the lab, which is how HandleClick_
    // can still get their "ok" and "cancel".
    if (const int32_t r = m_timeControls.HandleMessage(message); r != kErrNone)
        return r;
    switch (message.m_kind) {
    case CUIMessage::kCommand:
        return HandleClick_(message);
    case CUIMessage::kDragBegin:
    case CUIMessage::kDragStep:
    case CUIMessage::kDragEnd:
        return HandleColorWell_(message);
    default:
        return CUIHostCanvas::HandleUIMessage(message);
    }
}

int32_t CMaterialComposer::HandleClick_(const CUIMessage& message)
{
    // The lab's own elements by name; a tray's element carries the tray in its class's first byte.
    struct SPress {
        // FindNamed matches this against the message's element name.
        const char* name;
        int32_t (*press)(CMaterialComposer& lab, int32_t tray, const C2iVector& point);
    };
    using L = CMaterialComposer;
    // The lambdas capture nothing and so convert to plain function pointers, which lets the table
    // be a constant. A press function gets the tray number and the point even if it ignores them.
    // To make a new element respond, bind it during set-up and add its name here.
    static constexpr SPress kPresses[] = {
        {"tray texture sel",
            [](L& lab, int32_t tray, const C2iVector&) { return lab.SelectTrayTexture(tray); }},
        {"tray pict sel", [](L& lab, int32_t tray, const C2iVector&) { return lab.SelectTrayPicture(tray); }},
        {"tray name", [](L& lab, int32_t tray, const C2iVector& at) { return lab.TrayNamePopup(at, tray); }},
        {"tray name popup",
            [](L& lab, int32_t tray, const C2iVector& at) { return lab.TrayNamePopup(at, tray); }},
        {"tray map popup",
            [](L& lab, int32_t tray, const C2iVector& at) { return lab.TrayMappingMenu(at, tray); }},
        {"tray mapping mode",
            [](L& lab, int32_t tray, const C2iVector& at) { return lab.TrayMappingMenu(at, tray); }},
        {"tray edit button",
            [](L& lab, int32_t tray, const C2iVector& at) { return lab.ShowTransformPanel(tray, at); }},
        {"tray deep edit", [](L& lab, int32_t tray, const C2iVector&) { return lab.DeepEditTray(tray); }},
        {"right arrow", [](L& lab, int32_t, const C2iVector&) { return lab.OpenMaterialPresets(); }},
        {"preview", [](L& lab, int32_t, const C2iVector& at) { return lab.DragPreviewCamera(at); }},
        {"grid top", [](L& lab, int32_t, const C2iVector& at) { return lab.TrackGrid(at); }},
        {"grid bottom", [](L& lab, int32_t, const C2iVector& at) { return lab.TrackGrid(at); }},
        {"value sliders", [](L& lab, int32_t, const C2iVector& at) { return lab.TrackValueSliders(at); }},
        {"down arrow", [](L& lab, int32_t, const C2iVector& at) { return lab.PreviewMenu(at); }},
        {"copy", [](L& lab, int32_t, const C2iVector&) { return lab.CopyOrPaste(true); }},
        {"paste", [](L& lab, int32_t, const C2iVector&) { return lab.CopyOrPaste(false); }},
        {"reset", [](L& lab, int32_t, const C2iVector&) { return lab.ResetMaterial(); }},
        {"randomize", [](L& lab, int32_t, const C2iVector&) { return lab.Randomize(CRandom::gs); }},
        {"standard mat", [](L& lab, int32_t, const C2iVector&) { return lab.ToggleStandardMode(); }},
        {"shading mode", [](L& lab, int32_t, const C2iVector& at) { return lab.RunShadingMenu(at); }},
    };
    const char* group = message.m_group;
    const char* name = message.m_name;
    // Groups other than the lab's own are dealt with first, because the test for kGroup further
    // down drops whatever is left.
    if (NameIs(group, "text edit popup")) {
        if (NameIs(name, "activate next te")) {
            // The popup asks for the next field and names the current one in the class. A
            // transform field is continued within the panel, but only while that is shown;
            // otherwise the request goes to the sliders.
            if (m_pTransformPanel != nullptr && m_pTransformPanel->Visible() != 0
                && TransformField(message.m_class) >= 0)
                return OpenNextTransformPopup(message.m_class);
            return OpenNextSliderPopup(message.m_class);
        }
        // Slider texts share one name, so the class tells which slider was typed into. Transform
        // fields have names of their own, so there the name is enough.
        if (NameIs(name, "slider text"))
            return TypedSliderValue(message.m_class, TextEditPopupLastValue());
        return TypedTransformValue(name, TextEditPopupLastValue());
    }
    if (NameIs(group, "time controls") && (NameIs(name, "ok") || NameIs(name, "cancel")))
        return Close(NameIs(name, "ok"));
    // This and the panel's "ok" have to be tested before the general "proc edit" case below, which
    // would otherwise take them.
    if (NameIs(group, "proc edit") && NameIs(name, "tray tab"))
        return TrayTabPressed_(message);
    if (NameIs(group, "proc edit") && NameIs(name, "ok")) {
        // The panel's "ok" hides just the panel. The lab stays open, and nothing is committed to
        // the selection.
        if (m_pTransformPanel != nullptr)
            static_cast<void>(m_pTransformPanel->Hide(1));
        return kUITaken;
    }
    if (NameIs(group, "proc edit"))
        return TransformControlPressed_(message);
    if (NameIs(group, "objmatpresets") && NameIs(name, kTree))
        return PresetLibraryClosed_(message);
    if (NameIs(group, "dte") && NameIs(name, kTree))
        return TextureEditorClosed_();
    if (NameIs(group, "picttextures") && NameIs(name, kTree))
        return PictureChosen_();
    if (!NameIs(group, kGroup))
        return kErrNone;
    // The class byte goes through an unsigned type so that a value above 127 can't become a
    // negative tray number. For elements that aren't trays the number has no meaning, and their
    // functions ignore it.
    if (const SPress* row = FindNamed(kPresses, name))
        return row->press(*this, uint8_t(message.m_class[0]), message.m_point1);
    return kErrNone;
}

int32_t CMaterialComposer::HandleColorWell_(const CUIMessage& message)
{
    if (NameIs(message.m_group, "proc edit text"))
        return HandleTransformDrag_(message);
    const bool dot = NameIs(message.m_name, "color dot");
    const bool volume = NameIs(message.m_name, "volume color");
    if (!dot && !volume)
        return kErrNone;
    // Meaningful for a channel's well only, where BindElements_ stored the row; the volume's
    // colour doesn't use it.
    const int32_t row = uint8_t(message.m_class[0]);
    // Keeps the low 24 bits, the colour itself: 0xFF123456 becomes 0x123456.
    const auto colour = uint32_t(message.m_data[0]) & 0xFFFFFFu;
    // The beginning changes no colour. It keeps the material as it was before the drag, so one
    // undo goes back over the whole drag and not over its last step.
    if (message.m_kind == CUIMessage::kDragBegin) {
        const int32_t r = m_undoMaterial.CopyFrom(m_material);
        return r != kErrNone ? r : kUITaken;
    }
    if (dot)
        SetChannelColor(row, colour, true);
    else
        SetVolumeColor(colour, true);
    RestartPreview();
    // Steps change the colour and restart the preview, but a key is recorded only at the end, so a
    // long drag asks for one key and not one per step.
    if (message.m_kind == CUIMessage::kDragEnd) {
        const int32_t r = RecordKey(&m_material, dot ? row : kKeyVolumeColor);
        return r != kErrNone ? r : kUITaken;
    }
    return kUITaken;
}

int32_t CMaterialComposer::HandleKeyDown(CPlatformData* data)
{
    // Keys count only while the lab is on the current modality level. If a dialog has opened a
    // further level above it, the lab leaves them alone.
    if (data == nullptr || Visible() == 0 || CmdFunction() == nullptr
        || CmdFunction()->ModalityLevel() != Level())
        return kErrNone;
    const uint32_t key = data->Message0();
    // Letters are accepted in both cases. A Ctrl combination not handled here isn't swallowed; it
    // goes on to the tests below.
    if (CHeldKeys::Control()) {
        if (key == 'Z' || key == 'z')
            return SwapUndo();
        if (key == 'C' || key == 'c')
            return CopyOrPaste(true);
        if (key == 'V' || key == 'v') {
            // Unlike the paste button, the key keeps the state before the paste for undo.
            if (const int32_t r = m_undoMaterial.CopyFrom(m_material); r != kErrNone)
                return r;
            return CopyOrPaste(false);
        }
    }
    // Tab starts typing at the first slider, but only if no text popup is showing. With one open,
    // moving on is the popup's business, through its "activate next te" message.
    if (key == kTabKey
        && (CTextEditPopup::Instance() == nullptr || CTextEditPopup::Instance()->Visible() == 0)) {
        static_cast<void>(OpenSliderPopup(0));
        return kUITaken;
    }
    if (const int32_t r = m_timeControls.HandleKey(data); r != kErrNone)
        return r;
    return CUIHostCanvas::HandleKeyDown(data);
}

int32_t CMaterialComposer::HandleButtonDown(CPlatformData* data)
{
    // Text still being typed is committed before the press is handled, so whatever the press does
    // starts from the typed value.
    CommitTextEditPopup();
    return CUIHostCanvas::HandleButtonDown(data);
}

void CMaterialComposer::PlaceOnDesktop_()
{
    static_cast<void>(CoverDesktop(*this));
    // The lab's panels lie centred on the desktop.
    CAppl* appl = CAppl::Appl();
    if (appl == nullptr || m_pContainer == nullptr)
        return;
    const CiRect desktop = appl->PelixDesktop();
    const CiRect place = m_pContainer->Location();
    // Centred, but never at a negative position: on a desktop 1920 wide, a container of 1000
    // starts at 460; on one 800 wide, the result of -100 is raised to 0, which keeps the left edge
    // in view. The height works the same way.
    static_cast<void>(m_pContainer->SetLocation(C2iVector(std::max(0, (desktop.Width() - place.Width()) / 2),
                                                    std::max(0, (desktop.Height() - place.Height()) / 2)),
        0));
}

int32_t CMaterialComposer::HandleResume(CPlatformData* data)
{
    // The desktop may have another size after a pause, so the cover and the centring are worked
    // out again before the base class resumes.
    PlaceOnDesktop_();
    return CUIHostCanvas::HandleResume(data);
}

CiRect CMaterialComposer::PreviewRectInWindow_() const
{
    // Before set-up there is no element to measure, and the result is an empty rectangle.
    if (m_pPreviewElement == nullptr)
        return CiRect();
    const CiRect r = m_pPreviewElement->LocalToPelixDesktop(m_pPreviewElement->LocalLocation());
    const C2iVector origin = Destination().TopLeft();
    // The constructor takes top, left, bottom, right. An element at left 500, top 300 on the
    // desktop, in a window whose corner is at (100, 50), gets left 400 and top 250.
    return CiRect(r.top - origin.y, r.left - origin.x, r.bottom - origin.y, r.right - origin.x);
}

bool CMaterialComposer::ToFront()
{
    // The stored rectangle is measured again before the window comes forward.
    m_previewRect = PreviewRectInWindow_();
    return CUIHostCanvas::ToFront();
}

// ---- The heartbeat ----

int32_t CMaterialComposer::Heartbeat(intptr_t identity, const CCFEntryParms* parms, CCFEntryData*)
{
    auto* lab = reinterpret_cast<CMaterialComposer*>(identity);
    // The address is compared with gLab before it is used, so a beat for a lab that is no longer
    // the current one is dropped without touching that object.
    if (lab == nullptr || lab != gLab || lab->Visible() == 0)
        return kErrNone;
    const CCFEntryParms none;
    // IsInputBlocked needs a parameter block, so an empty one stands in when the beat comes
    // without.
    if (lab->IsInputBlocked(parms != nullptr ? *parms : none))
        return kErrNone;
    lab->Beat();
    return kErrNone;
}

void CMaterialComposer::Beat()
{
    const uint32_t now = CTimer::Ticks();
    // Searching the elements for help is limited to once per kHoverTicks; the rest of the beat
    // isn't. The unsigned difference stays right when the counter wraps: from 0xFFFFFFF0 to 0x10
    // it gives 32.
    if (now - m_lastHoverTick >= kHoverTicks) {
        m_lastHoverTick = now;
        UpdateHoverHelp_();
    }
    CAppl* appl = CAppl::Appl();
    // The elements' roll-over looks follow the pointer.
    if (appl != nullptr && HoElement() != nullptr)
        static_cast<void>(
            HoElement()->Heartbeat(HoElement()->ParentToLocal(PelixDesktopToLocal(appl->PointerLoc()))));
    // Tray previews are rendered piece by piece until none is left. Between pieces the queue is
    // checked, and waiting input ends the beat at once, without the main preview's pass; the next
    // beat takes up the work again.
    while (RenderTrayPreviews())
        if (appl != nullptr && appl->InterruptionInQueue())
            return;
    // Reached only when the trays have nothing left to render, so they go ahead of the large
    // preview.
    DrawPreviewPass();
}

CElement* CMaterialComposer::Hovered() const
{
    return m_pHovered;
}

namespace {

// The deepest visible element with a help number under the desktop point, depth first.
CElement* HelpElementAt(CElement* element, const C2iVector& at, const CElement* skip)
{
    // Returning here prunes the whole subtree: children of a hidden or skipped element are never
    // looked at, and the same holds for those of an element that the point misses.
    if (element == nullptr || element == skip || element->Visible() == 0)
        return nullptr;
    const CiRect r = element->LocalToPelixDesktop(element->LocalLocation());
    // The right and bottom edges don't belong to the element: one from 10 to 110 covers 10 to 109,
    // so two neighbours that touch never both claim a point.
    if (at.x < r.left || at.x >= r.right || at.y < r.top || at.y >= r.bottom)
        return nullptr;
    if (CElSystem* children = element->Descendency()) {
        CElement* child = nullptr;
        // The loop has no count and runs until an index yields no element. The first child with an
        // answer wins over later siblings and over the element itself.
        for (uint32_t i = 0; children->Element(i, child) == kErrNone; ++i)
            if (CElement* found = HelpElementAt(child, at, skip))
                return found;
    }
    // The x of the positioning holds the help number, with 0 for none. A child without a number
    // returns null, so the search falls back to its parent: pointing at a plain label in a
    // numbered row gives the row's help.
    return element->Positioning().x != 0 ? element : nullptr;
}

} // namespace

void CMaterialComposer::UpdateHoverHelp_()
{
    CAppl* appl = CAppl::Appl();
    if (appl == nullptr || HoElement() == nullptr)
        return;
    const C2iVector at = appl->PointerLoc();
    CElement* found = nullptr;
    // The transform panel is asked first. Only if it is hidden or yields nothing is the rest of
    // the window searched, and then without the panel, to avoid walking it twice.
    if (m_pTransformPanel != nullptr && m_pTransformPanel->Visible() != 0)
        found = HelpElementAt(m_pTransformPanel, at, nullptr);
    if (found == nullptr)
        found = HelpElementAt(HoElement(), at, m_pTransformPanel);
    // The text is looked up and set only when the pointer has reached another element, not at each
    // check.
    if (found == m_pHovered || m_pStatusText == nullptr)
        return;
    m_pHovered = found;
    // A single blank clears the line, and it stays if there is no element, no readable list or no
    // text at that index.
    std::string line = " ";
    if (found != nullptr && ResEnv() != nullptr) {
        CIxText texts(*ResEnv(), kHelpList, CIxText::kNoIndex);
        const CIxTxHolder hold(&texts, true);
        const auto index = uint32_t(found->Positioning().x);
        // The number indexes the list directly, so entry 0 is never shown, as 0 means no help. A
        // negative number turns into a huge unsigned one, -1 into 4294967295, and fails the range
        // test.
        if (texts.Result() == kErrNone && hold.Result() == kErrNone && index < texts.Entries())
            if (const char* text = texts.Text(index); text != nullptr && text[0] != 0)
                line = text;
    }
    static_cast<void>(SetElementLocalText(m_pStatusText, line.c_str(), 1, -1));
}
