// The terrain editor's window: construction, the set-up from "terrain editor", the dispatch of its
// messages, the elevation box's tabs, the pictures tab's sources and closing.
#include "application/terraineditor/TerrainEditor.h"

#include "application/animation/engine/z3dCAnimManager.h"
#include "application/editing/TerrainAction.h"
#include "application/noise/terrain/TextureEngine.h"
#include "application/palettes/TimePalette.h"
#include "application/plugins/PluginOperations.h"
#include "application/plugins/PluginResults.h"
#include "application/scene/product/Telmo3dDocument.h"
#include "application/shell/DocWindow.h"
#include "application/shell/PaletteManager.h"
#include "application/shell/PrefsBlock.h"
#include "application/terrain/heightfield/3dHeightField.h"
#include "application/terrain/image8/Im8Creation.h"
#include "application/terrain/image8/Im8Parms.h"
#include "application/terrain/image8/Image8.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/NameIs.h"
#include "application/ui/StandardProcs.h"
#include "application/ui/UICmFunction.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/ElSystem.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/elements/PnElement.h"
#include "framework/foundation/ErrorDesc.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImAcSaver.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/spool/SgStSaver.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/PlatformData.h"
#include "framework/windowing/application/PointerGuards.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

CImElement* AsImage(CElement* element)
{
    return CImElement::Cast(element);
}

// The brush controls' pictures: ten steps over each value.
constexpr double kBrushSteps = 10.0;

// "cancel" answers Escape, and Control with the letter N beside it.
int32_t CancelKey(CElement* self, CElement*& hit, CPlatformData& data)
{
    // The N shortcut works just with the command key held; a plain "n" falls through to the
    // ordinary cancel key procedure, like any other key. Both cases of the letter are compared
    // because the key code carries the shift state.
    const uint32_t key = uint32_t(data.Message0());
    if ((key == 'N' || key == 'n') && data.CommandWasDown())
        return PressImageButton(self, hit);
    return ImageButtonCancelKeyProc(self, hit, data);
}

// The height a panel of the elevation box gives the box, its user value 0.
int32_t PanelHeight(const CElement* panel)
{
    // The height is kept in the panel's user value instead of being read from its location, so
    // ShowTabPanel_ can size the box from the panel alone.
    return int32_t(panel->UserData(CExObject::kUser0));
}

// The five panels with their default places in the window (the placement rules of the element's
// options) and whether only their borders drag them. Every panel stays inside the window vertically.
struct SPanelPlace {
    const char* name;
    uint32_t place;
    bool byBorder;
};
// The names must match elements of the interface tree. SetupPanelDragging_ fails the set-up when
// one is missing, while KeepPanelsOnCanvas merely skips it. The place bits are used just to bring
// back a panel that has left the canvas, not at set-up.
constexpr SPanelPlace kPanelPlaces[] = {{"Pnel 2d preview", 0xC00, false}, {"Pnel 3d preview", 0x240, false},
    {"Pnel Brush Controls", 0xC0, false}, {"Pnel Elevation", 0xA00, true}, {"Pnel Timeline", 0x500, true}};
constexpr uint32_t kPanelOptions = 0x8000;

// The pointer shapes the program's cursors give the previews and buttons.
constexpr intptr_t kPointerPaint = 118;
constexpr intptr_t kPointerSource = 107;
constexpr intptr_t kPointerDrag = 112;
constexpr intptr_t kPointerPreview = 124;

// Each child element of parent, in the order of its table.
template<typename FVisit> void ForEachChild(CElement* parent, FVisit visit)
{
    CElSystem* children = parent->Descendency();
    if (children == nullptr)
        return;
    // The child table stays held while visit runs on its entries. If it can't be held, no child is
    // visited and the caller isn't told, so code that depends on a child has to look it up itself.
    CHolder hold(children, true);
    if (!hold.IsHeld())
        return;
    // The table can hold objects that are not elements; the cast drops those and visit gets a
    // non-null pointer.
    for (uint32_t i = 0; i < children->Count(); ++i)
        if (auto* child = dynamic_cast<CElement*>(children->Entries()[i].ExObject()))
            visit(child);
}

} // namespace

CTerrainEditor::CTerrainEditor(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CUIHostCanvas(cmdFunction, resEnv, kStylePopup)
    , m_brackets(*resEnv, "brackets", CIxImage::kNoIndex)
    , m_ramps(*resEnv, "ramps", CIxImage::kNoIndex)
{
    s_colorOffset = 0;
    // The static callbacks have no editor argument and reach the window through this pointer. It
    // is set even when the resources turn out unusable, so the pointer alone doesn't prove that
    // set-up succeeded.
    s_pInstance = this;
    // A constructor can't return a code, so a failed load just stops here. SetupElements asks
    // Usable_ again and answers kErrNotFound.
    if (!Usable_())
        return;
    C3dRaytracePreview& rendered = m_preview.m_preview;
    rendered.m_fAntialias = 0;
    rendered.m_fShowScanLine = 0;
    rendered.m_nBlockSize = kRenderedStep;
    rendered.m_nStartStep = kRenderedStep;
}

bool CTerrainEditor::Usable_() const
{
    return m_brackets.IsValid() && m_ramps.IsValid() && m_preview.IsValid();
}

CTerrainEditor::~CTerrainEditor()
{
    // Settings are written while the brush and the flags still exist. The call does nothing if
    // SetupElements never got as far as KeepSettings(1), so an editor that failed early doesn't
    // overwrite stored settings with its defaults.
    KeepSettings(0);
    // The heartbeat was subscribed with this object's address, so it has to go before the members
    // are freed; otherwise the next beat would work on a destroyed editor.
    if (CAppl* appl = CAppl::Appl())
        appl->RemoveFromHCF(intptr_t(this));
    // The ray-traced preview gives up its objects before the terrains below are deleted.
    m_preview.FreeObjects();
    // The list holds addresses of the members, so DeleteTerrain_ also sets each one to null.
    // m_pEditedTerrain is absent because the editor doesn't own it; CloseEditor likewise just
    // clears that pointer.
    for (C3dHeightField** terrain : {&m_pResultTerrain, &m_pBeforeTerrain, &m_pWorkTerrain,
             &m_pPreviewTerrain, &m_pSource0Terrain, &m_pSource1Terrain})
        DeleteTerrain_(*terrain);
    delete m_p2dImage;
    delete m_p3dImage;
    delete m_pFilterDestImage;
    delete m_pFilterSrcImage;
    delete m_p3dBuffer;
    delete m_pBracketImage;
    delete m_pFilteredImage;
    ReleaseBackground();
    s_pHovered = nullptr;
    // The pointer is cleared only if it still names this editor. If another one has been
    // constructed since, its registration must survive this destructor.
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

void CTerrainEditor::DeleteTerrain_(C3dHeightField*& terrain)
{
    // Terrains are scene objects and go through DisposeSceneObject, not a plain delete. Because
    // the caller's pointer becomes null, calling this twice, or on a terrain that was never made,
    // does nothing.
    if (terrain != nullptr)
        DisposeSceneObject(terrain);
    terrain = nullptr;
}

CImage* CTerrainEditor::ElementImage_(CElement* element)
{
    CImElement* shown = AsImage(element);
    // Null comes back both for an element that isn't an image element and for one without a
    // picture, so callers need a single test.
    CImage* image = shown != nullptr ? shown->Image() : nullptr;
    // The editor draws into it, so its pixels are kept from memory recovery, which would bring back
    // the resource's picture.
    if (image != nullptr)
        image->SetPurgeDisabled(true);
    return image;
}

CElement* CTerrainEditor::Find_(const char* name) const
{
    return FindChildElement(HoElement(), name);
}

void CTerrainEditor::ReportError_(int32_t code) const
{
    CAppl* appl = CAppl::Appl();
    if (appl == nullptr || code == kErrNone)
        return;
    // The buffer belongs to this frame and must last until NotifyError has returned, since the
    // description may be written into it.
    char text[256] = {};
    appl->NotifyError(PelixErrorDesc_(code, text, sizeof text));
}

// ---- Set-up ----

int32_t CTerrainEditor::SetupElements(CResourceEnv* resEnv)
{
    const CPointerBusy busy;
    // This guards everything below: the panels draw on the brackets, the ramps and the preview
    // that Usable_ tests.
    if (resEnv == nullptr || !Usable_())
        return kErrNotFound;
    if (const int32_t code = SetupFromRes(*resEnv, "terrain editor"); code != kErrNone)
        return code;
    CElement* ok = nullptr;
    CElement* cancel = nullptr;
    if (const int32_t code = FindAndBindElement("ok", ok,
            {.button = &ImageButtonProc,
                .heartbeat = &ButtonRolloverHover,
                .key = &ImageButtonReturnKeyProc});
        code != kErrNone)
        return code;
    if (const int32_t code = FindAndBindElement("cancel", cancel,
            {.button = &ImageButtonProc, .heartbeat = &ButtonRolloverHover, .key = &CancelKey});
        code != kErrNone)
        return code;
    // Without this the key procedures bound above wouldn't be offered key presses, and Return and
    // Escape would not reach the two buttons.
    for (CElement* button : {ok, cancel})
        static_cast<void>(button->SetWanted(CElement::kWantsKey, 1));
    // The stored settings must be in place before SetupPanels_, which shows the brush values and
    // reads the back panel flag, and before the chosen preview sizes are applied near the end of
    // this function.
    KeepSettings(1);
    SetupBackground();
    if (const int32_t code = SetupPanels_(); code != kErrNone)
        return code;
    if (const int32_t code = SetupTimeline_(resEnv); code != kErrNone)
        return code;
    if (const int32_t code = SetupPanelDragging_(); code != kErrNone)
        return code;
    static_cast<void>(m_p2dPanel->BringToFront());
    // HandleButtonDown relies on the same idea: the 2D preview panel stays above those it
    // overlaps, from set-up on and after later clicks.
    m_p2dPanel->MakeAlwaysFront(1);
    CAppl* appl = CAppl::Appl();
    if (appl == nullptr)
        return kErrCreation;
    // Any earlier subscription under this address is removed first, so that the heartbeat isn't
    // registered twice for one editor.
    appl->RemoveFromHCF(intptr_t(this));
    if (!appl->SubscribeToHCF(intptr_t(this), &Heartbeat))
        return kErrCreation;

    // The images of the previews and the filter panel, sized by their elements.
    CSpoolSys* spool = appl->SpoolEnv();
    if (spool == nullptr)
        return kErrCreation;
    // Each grey image takes the size its element has now. When a call fails, the images already
    // made stay in their members, and the destructor frees them.
    const auto grey = [spool](CImage8*& image, CElement* element) {
        const CiRect r = element->Location();
        return PoolCreate(image, CIm8Creation(spool, uint32_t(r.Width()), uint32_t(r.Height())), CIm8Parms());
    };
    // The shaded view's buffer is twice the preview's width and height: a preview of 200 by 150
    // gets 400 by 300, four times the pixels.
    const CiRect r3 = m_p3dPreview->Location();
    if (grey(m_p2dImage, m_p2dPreview) != kErrNone || grey(m_p3dImage, m_p3dPreview) != kErrNone
        || grey(m_pFilterDestImage, m_pFilterDest) != kErrNone
        || grey(m_pFilterSrcImage, m_pFilterSrc) != kErrNone
        || PoolCreate(m_p3dBuffer, CImCreation(spool, uint32_t(2 * r3.Width()), uint32_t(2 * r3.Height())),
               CImParms())
            != kErrNone
        || PoolCreate(m_pBracketImage, CImCreation(spool, 12, kColorMapEntries), CImParms()) != kErrNone)
        return kErrMemory;
    // A successful PoolCreate isn't taken as proof of a usable image; each is also asked whether
    // it is valid before an element may point to it.
    for (const CSpoolGrid* image : {static_cast<const CSpoolGrid*>(m_p2dImage),
             static_cast<const CSpoolGrid*>(m_p3dImage), static_cast<const CSpoolGrid*>(m_pFilterDestImage),
             static_cast<const CSpoolGrid*>(m_pFilterSrcImage), static_cast<const CSpoolGrid*>(m_p3dBuffer),
             static_cast<const CSpoolGrid*>(m_pBracketImage)})
        if (!image->IsValid())
            return kErrCreation;
    // Draw2dPreview_ finds its picture through this user value, not through the editor. The value
    // stays a plain borrowed pointer: the editor owns the image and deletes it in its destructor,
    // so replacing the image means setting the value again.
    m_p2dPreview->SetUserData(CExObject::kUser0, intptr_t(m_p2dImage));
    m_p3dPreview->SetUserData(CExObject::kUser0, intptr_t(m_p3dImage));

    m_bandLow = 0.0;
    m_bandHigh = 1.0;
    m_bHeartbeatSeen = 0;
    m_undoAvailable = 0;
    m_colorMapChoice = kDefaultColorMap;
    if (const int32_t code = LoadColorMap(m_colorMapChoice); code != kErrNone)
        return code;
    // The preset curves are read from the ramps' greys; their pictures stay as drawn.
    for (uint32_t i = 0; i < kRampCount; ++i) {
        // A missing ramp ends the set-up. Desaturating rewrites the ramp's values, which is why
        // the picture is then kept from purging: reloading it would bring the unconverted values
        // back.
        CImage* ramp = m_ramps.Image(i);
        if (ramp == nullptr || !ramp->DesaturateIVs())
            return kErrCreation;
        ramp->SetPurgeDisabled(true);
    }
    m_blendMode = 1;
    s_start3dZoom = m_3dPreview.m_zoom;
    s_start3dHeightScale = m_3dPreview.m_heightScale;
    const CiRect r3d = m_p3dPreview->Location();
    // The preview is sized by its element, so this has to come after SetupPanels_ has found
    // m_p3dPreview, and it gets a scene of its own.
    if (const int32_t code = m_preview.Setup(C2iVector(r3d.Width(), r3d.Height()), {.ownScene = true});
        code != kErrNone)
        return code;
    // The sizes the user chose in an earlier run; the panels grow with them before the layout places
    // them.
    if (m_b2dSizeChosen != 0)
        if (const int32_t code = Set2dPreviewSize(m_2dSizeIndex, false); code != kErrNone)
            return code;
    if (m_b3dSizeChosen != 0)
        if (const int32_t code = Set3dPreviewSize(m_3dSizeIndex, true); code != kErrNone)
            return code;
    // Without a layout of the user's the panels take the preset for the screen, if there is one; a
    // damaged layout leaves them where the tree put them.
    if (LoadUserLayout() == kErrNotFound)
        static_cast<void>(LoadLayoutPreset());
    return kErrNone;
}

int32_t CTerrainEditor::SetupPanels_()
{
    // The helper stores the pointer and tests it in one go, so a chain of lookups can sit in one
    // condition. Evaluation runs left to right and stops at the first failure, which lets a later
    // lookup use a parent found just before it.
    const auto need = [](CElement* element, CElement*& into) {
        into = element;
        return element != nullptr;
    };
    CElement* brushPanel = Find_("Pnel Brush Controls");
    CElement* elevationContainer = nullptr;
    CElement* backPanel = nullptr;
    // This panel is needed as a CPnElement for the front-order calls; an element of that name but
    // another class counts as missing.
    m_p2dPanel = dynamic_cast<CPnElement*>(Find_("Pnel 2d preview"));
    if (brushPanel == nullptr || m_p2dPanel == nullptr || !need(Find_("Pnel 3d preview"), m_p3dPanel)
        || !need(Find_("Pnel Elevation"), m_pElevationBox)
        || !need(FindChildElement(m_pElevationBox, "elevation container"), elevationContainer)
        || !need(FindChildElement(m_p2dPanel, "Pnel 2d back panel"), backPanel))
        return kErrNotFound;
    m_pBrushSize = AsImage(FindChildElement(brushPanel, "brush size"));
    m_pLevelControl = FindChildElement(brushPanel, "level control");
    m_p3dPreview = FindChildElement(m_p3dPanel, "3d preview");
    m_p2dPreview = FindChildElement(m_p2dPanel, "2d preview");
    m_pCropItem = FindChildElement(m_p2dPanel, "crop item");
    m_pZoomArea = AsImage(FindChildElement(backPanel, "zoom area"));
    m_pElevationPanel = FindChildElement(elevationContainer, "elevation panel");
    m_pFilteringPanel = FindChildElement(elevationContainer, "filtering panel");
    m_pPicturesPanel = FindChildElement(elevationContainer, "pictures panel");
    if (m_pBrushSize == nullptr || m_pLevelControl == nullptr || m_p3dPreview == nullptr
        || m_p2dPreview == nullptr || m_pCropItem == nullptr || m_pZoomArea == nullptr
        || m_pElevationPanel == nullptr || m_pFilteringPanel == nullptr || m_pPicturesPanel == nullptr)
        return kErrNotFound;
    m_pElevNewOptions = AsImage(FindChildElement(m_pElevationPanel, "elev new options"));
    m_pColorMapIcon = AsImage(FindChildElement(backPanel, "color map icon"));
    m_pFilterPlugins = AsImage(FindChildElement(m_pFilteringPanel, "filter plugins"));
    CElement* gradientsPanel = FindChildElement(backPanel, "gradients panel");
    m_pGradientsPanel = gradientsPanel;
    // The list is looked up only if its panel exists. The check below on m_pGradients thus covers
    // a missing gradients panel too, and the later use of gradientsPanel needs no test of its own.
    m_pGradients = gradientsPanel != nullptr ? FindChildElement(gradientsPanel, "gradients") : nullptr;
    m_pBracketArea = FindChildElement(backPanel, "bracket area");
    if (m_pElevNewOptions == nullptr || m_pColorMapIcon == nullptr || m_pFilterPlugins == nullptr
        || m_pGradients == nullptr || m_pBracketArea == nullptr)
        return kErrNotFound;
    m_pFilterSrc = FindChildElement(m_pFilteringPanel, "filter src image");
    m_pFilterDest = FindChildElement(m_pFilteringPanel, "filter dest image");
    m_pSource0 = FindChildElement(m_pPicturesPanel, "image src0");
    m_pSource1 = FindChildElement(m_pPicturesPanel, "image src1");
    m_pPictureDest = FindChildElement(m_pPicturesPanel, "image dest");
    m_pPictureBlend = FindChildElement(m_pPicturesPanel, "pictures blend");
    if (m_pFilterSrc == nullptr || m_pFilterDest == nullptr || m_pSource0 == nullptr || m_pSource1 == nullptr
        || m_pPictureDest == nullptr || m_pPictureBlend == nullptr)
        return kErrNotFound;

    // The elements the dispatch table and the tools hear from: what a press runs, and what runs
    // while the pointer rests over them.
    struct SBinding {
        CElement* parent;
        const char* name;
        CElement::FButton press;
        CElement::FHeartbeat hover;
    };
    // The choice of press procedure fixes what the handlers receive. PanelPressDesktopCallback
    // puts the desktop point in m_point1, which the menus use to open in the right place;
    // PanelPressCallback puts the element's own point there and the desktop point in m_point2.
    const SBinding bindings[] = {
        {brushPanel, "resolution popup", &PanelPressDesktopCallback, nullptr},
        {brushPanel, "level control", &LevelControlCallback, nullptr},
        {brushPanel, "brush size", &BrushSizeCallback, nullptr},
        {brushPanel, "brush hard", &BrushHardnessCallback, nullptr},
        {brushPanel, "brush flow", &BrushFlowCallback, nullptr},
        {m_p3dPanel, "panel popup menu", &PanelPressDesktopCallback, nullptr},
        {m_p3dPanel, "3d preview", &PanelPressCallback, nullptr},
        {m_p2dPanel, "panel popup menu", &PanelPressDesktopCallback, nullptr},
        {m_p2dPanel, "panel state icon", &PanelPressCallback, nullptr},
        {m_p2dPanel, "2d preview", &PanelPressCallback, &Hover2dPreview},
        {backPanel, "brush behavior", &PanelPressDesktopCallback, nullptr},
        {backPanel, "zoom area", &PanelPressCallback, nullptr},
        {backPanel, "crop", &ImageButtonProc, nullptr},
        {backPanel, "fit", &ImageButtonProc, nullptr},
        {backPanel, "bracket area", &BracketAreaCallback, &HoverBracketArea},
        {backPanel, "color map icon", &PanelPressCallback, nullptr},
        {gradientsPanel, "gradients", &PanelPressCallback, nullptr},
    };
    // A missing element in this table fails the whole set-up, unlike the lookups in
    // BindTabPanels_, which pass over one that isn't there.
    for (const SBinding& binding : bindings)
        if (const int32_t code = BindChildElement(
                binding.parent, binding.name, {.button = binding.press, .heartbeat = binding.hover});
            code != kErrNone)
            return code;
    BindTabPanels_();
    // The strip and its marker are drawn by the editor; the element's picture only sizes it.
    m_pLevelControl->SetRender(&LevelMarkerDrawCallback);
    if (CImElement* strip = AsImage(m_pLevelControl))
        static_cast<void>(strip->SetImOpacity(0.0f, 0));
    // The brush shows its behaviour on the icon and its level on the strip's marker.
    CImElement* behaviorIcon = AsImage(FindChildElement(backPanel, "brush behavior"));
    // The brush keeps these two procedures and calls them later, so they capture the element
    // pointers by value. A reference to behaviorIcon would dangle once this function returns.
    m_brush.SetShowProcs(
        [behaviorIcon](int32_t image) {
            if (behaviorIcon != nullptr)
                static_cast<void>(SetElementImageIndex(behaviorIcon, uint32_t(image), 1));
        },
        [level = m_pLevelControl](double) { static_cast<void>(level->Invalidated(0)); });
    m_pBracketArea->SetRender(&BracketAreaDrawCallback);
    m_pFilterDest->SetRender(&FilterDestDrawCallback);
    m_p2dPreview->SetUserData(CExObject::kUser2, kPointerPaint);
    // The render procedures are attached before SetupElements creates the images. A draw in
    // between is harmless because both procedures return early while their image is null.
    static_cast<void>(m_p3dPreview->Show(0));
    m_p3dPreview->SetRender(&Draw3dPreview_);
    m_p2dPreview->SetRender(&Draw2dPreview_);
    static_cast<void>(m_pCropItem->Hide(0));
    m_pCropItem->SetRender(&CropSquareDrawCallback);
    // The brush controls show their current values. The hardness and the flow go in whole steps and
    // show the nearest: kept in single precision, a flow of 0.9 comes back as 0.89999998.
    const auto showValue = [](CElement* element, double steps, bool less, bool stepped) {
        CImElement* shown = AsImage(element);
        if (shown == nullptr || shown->IxImage() == nullptr || shown->IxImage()->Entries() == 0)
            return;
        // Stepped values are rounded, others cut. A flow of 0.89999998 times ten is 8.9999998;
        // rounding gives 9 and the "less" step makes it picture 8, where cutting would give 8 and
        // then picture 7.
        int32_t k = int32_t(stepped ? std::round(steps) : steps);
        if (less && k > 0)
            --k;
        // The index is held within the pictures the element really has: with ten pictures, a size
        // of 1.0 becomes 10, then 9 after the step down, the last one. A size below 0.1 gives 0
        // and isn't lowered further.
        k = std::clamp(k, 0, int32_t(shown->IxImage()->Entries()) - 1);
        static_cast<void>(SetElementImageIndex(shown, uint32_t(k), 0));
        static_cast<void>(shown->IxImage()->SetIndex(uint32_t(k)));
    };
    showValue(m_pBrushSize, double(m_brush.Size()) * kBrushSteps, true, false);
    // The hardness runs against its pictures: a hardness of 7 shows picture 3, with no step down.
    // Size and flow rise with theirs, so they use the step instead.
    showValue(FindChildElement(brushPanel, "brush hard"), kBrushSteps - m_brush.Hardness(), false, true);
    showValue(FindChildElement(brushPanel, "brush flow"), m_brush.Flow() * kBrushSteps, true, true);
    static_cast<void>(gradientsPanel->Hide(0));
    static_cast<void>(m_pFilterPlugins->Show(0));
    if (m_bBackPanel != 0)
        static_cast<void>(ToggleBackPanel());
    return kErrNone;
}

void CTerrainEditor::BindTabPanels_()
{
    const auto bind = [](CElement* parent, const char* name, CElement::FButton press,
                          CElement::FHeartbeat hover, intptr_t pointer) {
        // A missing element is skipped without an error. Passing null for press or hover removes
        // what was bound before, which the calls below rely on; the pointer value is written only
        // along with a hover procedure.
        CElement* element = FindChildElement(parent, name);
        if (element == nullptr)
            return;
        element->SetButton(press);
        element->SetHeartbeat(hover);
        if (hover != nullptr)
            element->SetUserData(CExObject::kUser2, pointer);
    };
    // Every effect button reports to the effects; those whose user value 2 asks for it show the
    // drag or the preview pointer over them.
    ForEachChild(m_pElevationPanel, [](CElement* child) {
        child->SetButton(&EffectButtonCallback);
        // User value 2 changes meaning here: the interface file's 1 or 2 is read once and replaced
        // by the pointer shape. The shapes, 112 and 124, are neither 1 nor 2, so a second pass
        // would leave them unchanged.
        const intptr_t kind = child->UserData(CExObject::kUser2);
        if (kind == 1 || kind == 2) {
            child->SetHeartbeat(&HoverPointerCallback);
            child->SetUserData(CExObject::kUser2, kind == 1 ? kPointerDrag : kPointerPreview);
        }
    });
    // The background is also a child of the panel and was caught by the loop above. Clearing both
    // procedures keeps a press on the empty area from being reported as an effect.
    bind(m_pElevationPanel, "elev background", nullptr, nullptr, 0);
    bind(m_pElevationPanel, "elev filtering tab", &OpacityButtonProc, nullptr, 0);
    bind(m_pElevationPanel, "elev pictures tab", &OpacityButtonProc, nullptr, 0);
    bind(m_pElevationPanel, "elev new options", &PanelPressDesktopCallback, nullptr, 0);
    m_pElevNewOptions->SetUserData(CExObject::kUser2, 0);

    // Elements with an indexed image get the image button, other image elements the opacity
    // button, and children that aren't image elements get nothing. The named calls that follow
    // replace this for those that report their presses directly.
    ForEachChild(m_pFilteringPanel, [](CElement* child) {
        if (const CImElement* button = AsImage(child))
            child->SetButton(button->IxImage() != nullptr ? &ImageButtonProc : &OpacityButtonProc);
    });
    bind(m_pFilteringPanel, "filter dest image", &PanelPressCallback, &HoverPointerCallback, kPointerPreview);
    bind(m_pFilteringPanel, "filter src image", &PanelPressCallback, &HoverPointerCallback, kPointerSource);
    bind(m_pFilteringPanel, "filter smooth", &PanelPressCallback, nullptr, 0);
    bind(m_pFilteringPanel, "filter plugins", &PanelPressCallback, nullptr, 0);
    bind(m_pFilteringPanel, "filter options", &PanelPressDesktopCallback, nullptr, 0);

    bind(m_pPicturesPanel, "pictures elevation tab", &OpacityButtonProc, nullptr, 0);
    bind(m_pPicturesPanel, "pictures filtering tab", &OpacityButtonProc, nullptr, 0);
    for (const char* name : {"pictures load src0", "pictures load src1", "pictures options"})
        bind(m_pPicturesPanel, name, &PanelPressDesktopCallback, nullptr, 0);
    for (const char* name : {"pictures copy src0", "pictures copy src1", "pictures paste src0",
             "pictures paste src1", "pictures apply"})
        bind(m_pPicturesPanel, name, &ImageButtonProc, nullptr, 0);
    bind(m_pPicturesPanel, "image src0", &PanelPressCallback, nullptr, 0);
    bind(m_pPicturesPanel, "image src1", &PanelPressCallback, nullptr, 0);
    bind(m_pPicturesPanel, "image dest", &PanelPressCallback, &HoverPointerCallback, kPointerPreview);
    bind(m_pPicturesPanel, "pictures blend", &PanelPressCallback, &HoverPointerCallback, kPointerDrag);
}

int32_t CTerrainEditor::SetupPanelDragging_()
{
    for (const SPanelPlace& place : kPanelPlaces) {
        auto* panel = dynamic_cast<CPnElement*>(Find_(place.name));
        if (panel == nullptr)
            return kErrNotFound;
        if (const int32_t code = panel->SetOptions(kPanelOptions, 0); code != kErrNone)
            return code;
        // Dragging by the border leaves the inside of the elevation box and the timeline free for
        // their own controls.
        if (place.byBorder)
            panel->UseDragBoundsButton();
    }
    // This replaces the panel's plain drag procedure by one that also keeps s_preview3dRect
    // current.
    m_p3dPanel->SetButton(&Drag3dPanelCallback);
    return kErrNone;
}

int32_t CTerrainEditor::KeepPanelsOnCanvas()
{
    const CiRect canvas = HoElement()->LocalLocation();
    for (const SPanelPlace& place : kPanelPlaces) {
        CElement* panel = Find_(place.name);
        if (panel == nullptr)
            continue;
        const CiRect at = panel->Location();
        // A panel that sticks out even by one pixel counts as lost: its intersection with the
        // canvas then differs from its own rectangle, and it goes to its default place. A panel
        // wholly inside is not moved.
        if (CiRect::Intersection(canvas, at) != at)
            static_cast<void>(panel->SetLocation_d(place.place, 0));
    }
    return kErrNone;
}

int32_t CTerrainEditor::Drag3dPanelCallback(
    CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data)
{
    // The drag runs to its end first, since the rectangle has to be taken from where the panel
    // came to rest. "3d preview" presses hand that rectangle to DragCamera, and a stale one would
    // refer to the old position. The drag's own code is returned unchanged.
    const int32_t code = CPnElement::DragButton(self, hit, point, data);
    if (CTerrainEditor* editor = s_pInstance; editor != nullptr && editor->m_p3dPreview != nullptr)
        s_preview3dRect = editor->WindowRect_(editor->m_p3dPreview);
    return code;
}

int32_t CTerrainEditor::SetupTimeline_(CResourceEnv* resEnv)
{
    CElement* panel = Find_("Pnel Timeline");
    CElement* strip = panel != nullptr ? FindChildElement(panel, "time controls") : nullptr;
    if (strip == nullptr)
        return kErrNotFound;
    if (const int32_t code = m_timeControls.SetupFromResource(this, strip, resEnv, 1); code != kErrNone)
        return code;
    // The callbacks are set after the strip has been built from its resource, so that nothing is
    // requested of the editor if that step fails.
    m_timeControls.SetCallbacks(&TimeLineRequestCallback, &TimeEvaluateCallback);
    // The strip's own "ok" and "cancel" give way to the editor's.
    for (const char* name : {"ok", "cancel"})
        if (CElement* button = FindChildElement(strip, name))
            static_cast<void>(button->Hide(0));
    return kErrNone;
}

// ---- Object editor ----

CTelmo3dDocument* CTerrainEditor::Document()
{
    // The document is looked up afresh each time and can be null when no document window is
    // current; callers have to test it.
    CDocWindow* window = CurrentDocWindow();
    return window != nullptr ? &window->Document() : nullptr;
}

int32_t CTerrainEditor::SetUp()
{
    return EnsureSetUp();
}

bool CTerrainEditor::Take(C3dObject& object, CTelmo3dDocument&)
{
    // An object that isn't a height field turns into null in the cast, and Open receives that
    // null. The answer is true just for kErrNone, so the error code itself is not passed on.
    return Open(dynamic_cast<C3dHeightField*>(&object)) == kErrNone;
}

void CTerrainEditor::Open()
{
    ReportError_(ShowEditor(false));
}

// ---- Dispatch ----

int32_t CTerrainEditor::HandleUIMessage(const CUIMessage& message)
{
    // A hidden editor answers kErrNone to everything, so messages that arrive after CloseEditor
    // has hidden it don't touch terrains that are already deleted.
    if (!Visible())
        return kErrNone;
    // The time controls see each message before the editor does. Any answer other than kErrNone,
    // including "taken", ends the handling here.
    if (const int32_t code = m_timeControls.HandleMessage(message); code != kErrNone)
        return code;
    if (message.m_kind != CUIMessage::kCommand)
        return CUIHostCanvas::HandleUIMessage(message);
    const char* group = message.m_group;
    const char* name = message.m_name;
    // This return message is recognised before the tables, because its name, "terrain editor", is
    // not the name of an element in them.
    if (NameIs(group, "dte") && NameIs(name, "terrain editor") && message.m_data[2] == 0)
        return ReturnFromTextureEditor();
    struct SPress {
        const char* name;
        // The rows are captureless lambdas, which convert to plain function pointers; that lets
        // the tables be constexpr, and each row gets the editor as an argument instead of using
        // this.
        int32_t (*press)(CTerrainEditor& editor, const CUIMessage& message);
    };
    // The editor's own elements; a name they do not know goes on to the elements of any group below.
    static constexpr SPress kEditorPresses[] = {
        {"2d preview", [](CTerrainEditor& e, const CUIMessage& m) { return e.PaintOn2dPreview(m); }},
        {"ok",
            [](CTerrainEditor& e, const CUIMessage& m) {
                // CloseEditor answers "taken" after closing and also after a failed write-back, so
                // in both cases the message stops here and doesn't reach the base.
                if (const int32_t code = e.CloseEditor(m); code != kErrNone)
                    return code;
                return e.CUIHostCanvas::HandleUIMessage(m);
            }},
        {"cancel",
            [](CTerrainEditor& e, const CUIMessage& m) {
                if (const int32_t code = e.CloseEditor(m); code != kErrNone)
                    return code;
                return e.CUIHostCanvas::HandleUIMessage(m);
            }},
        {"export",
            [](CTerrainEditor& e, const CUIMessage& m) {
                e.PostExport_();
                return e.CUIHostCanvas::HandleUIMessage(m);
            }},
        {"zoom area",
            [](CTerrainEditor& e, const CUIMessage& m) {
                e.ToggleCropSquare_();
                return e.CUIHostCanvas::HandleUIMessage(m);
            }},
        {"color map icon",
            [](CTerrainEditor& e, const CUIMessage& m) {
                // The icon shows its next image while the chooser is open. The chooser is given
                // the point relative to the icon's top left corner, hence the subtraction.
                return Taken_(e.WithNextImage_(e.m_pColorMapIcon, [&] {
                    return e.ColorMapChooser(m.m_point1 - e.m_pColorMapIcon->LocalLocation().TopLeft());
                }));
            }},
        {"3d preview",
            [](CTerrainEditor& e, const CUIMessage& m) {
                // The two modes need different points: the ray-traced camera drag takes m_point1
                // and the window rectangle, the quick view takes the desktop point in m_point2.
                if (e.m_bRendered3d != 0)
                    return e.m_preview.DragCamera(m.m_point1, &e, s_preview3dRect);
                return e.Drag3DPreview(nullptr, m.m_point2);
            }},
    };
    // The panels, by group: each takes every message of its elements.
    static constexpr SPress kPanels[] = {
        {"Pnel 2d preview",
            [](CTerrainEditor& e, const CUIMessage& m) {
                if (NameIs(m.m_name, "panel popup menu"))
                    return Taken_(e.Do2dPanelMenu(m.m_point1));
                if (NameIs(m.m_name, "panel state icon"))
                    return Taken_(e.ToggleBackPanel());
                return kUITaken;
            }},
        {"Pnel 3d preview",
            [](CTerrainEditor& e, const CUIMessage& m) {
                return NameIs(m.m_name, "panel popup menu") ? Taken_(e.Do3dPanelMenu(m.m_point1)) : kUITaken;
            }},
        {"elevation panel",
            [](CTerrainEditor& e, const CUIMessage& m) {
                if (NameIs(m.m_name, "elev filtering tab"))
                    return e.ShowFilteringTab();
                if (NameIs(m.m_name, "elev pictures tab"))
                    return e.ShowPicturesTab();
                if (NameIs(m.m_name, "elev new options")) {
                    // Leaving this menu without a choice gives kErrCancelled, which is no error
                    // for the user, so it is turned into "taken" and nothing is reported.
                    const int32_t code
                        = e.WithNextImage_(e.m_pElevNewOptions, [&] { return e.NewOptionsMenu(m.m_point1); });
                    return code == kErrCancelled ? kUITaken : Taken_(code);
                }
                return Taken_(e.HandleEffect(m));
            }},
        {"filtering panel",
            [](CTerrainEditor& e, const CUIMessage& m) {
                if (NameIs(m.m_name, "filter elevation tab"))
                    return e.ShowElevationTab();
                if (NameIs(m.m_name, "filter pictures tab"))
                    return e.ShowPicturesTab();
                if (NameIs(m.m_name, "filter plugins"))
                    return Taken_(e.RunFilterPluginShown_());
                const int32_t code = e.HandleFilterMessage(m);
                // The result picture is redrawn whatever the handler answered, so the code is kept
                // first and returned afterwards.
                static_cast<void>(e.m_pFilterDest->Invalidated(0));
                return Taken_(code);
            }},
        {"pictures panel",
            [](CTerrainEditor& e, const CUIMessage& m) {
                if (NameIs(m.m_name, "pictures elevation tab"))
                    return e.ShowElevationTab();
                if (NameIs(m.m_name, "pictures filtering tab"))
                    return e.ShowFilteringTab();
                return Taken_(e.HandlePicturesTab(m));
            }},
    };
    // The elements of any group; the rest goes to the base.
    static constexpr SPress kPresses[] = {
        {"resolution popup",
            [](CTerrainEditor& e, const CUIMessage& m) { return Taken_(e.ResolutionMenu(m.m_point1)); }},
        {"brush behavior",
            [](CTerrainEditor& e, const CUIMessage& m) { return Taken_(e.BrushBehaviorMenu(m.m_point1)); }},
        {"hf options",
            [](CTerrainEditor& e, const CUIMessage& m) { return Taken_(e.TerrainOptionsMenu(m.m_point1)); }},
        // The crop square cuts the terrain only while it is shown; both answer 26 either way.
        {"crop",
            [](CTerrainEditor& e, const CUIMessage&) {
                if (e.m_pCropItem->Visible())
                    static_cast<void>(e.ApplyCrop(false));
                return kUITaken;
            }},
        {"fit",
            [](CTerrainEditor& e, const CUIMessage&) {
                if (e.m_pCropItem->Visible())
                    static_cast<void>(e.ApplyCrop(true));
                return kUITaken;
            }},
        {"TerrainExport",
            [](CTerrainEditor& e, const CUIMessage& m) {
                static_cast<void>(e.m_p2dPreview->Invalidated(0));
                // The export answers in the plug-ins' result codes, which have to be translated
                // before they can be returned as a message result.
                if (const int32_t code = PluginResultToError(e.ExportObject()); code != kErrNone)
                    return code;
                return e.CUIHostCanvas::HandleUIMessage(m);
            }},
    };
    // An unknown name in this group falls through to kPresses, and from there to the base. A known
    // panel group is different: its row takes all its messages, so an element of such a panel is
    // never looked up in kPresses.
    if (NameIs(group, "terrain editor")) {
        if (const SPress* row = FindNamed(kEditorPresses, name))
            return row->press(*this, message);
    } else if (const SPress* panel = FindNamed(kPanels, group)) {
        return panel->press(*this, message);
    }
    if (const SPress* row = FindNamed(kPresses, name))
        return row->press(*this, message);
    return CUIHostCanvas::HandleUIMessage(message);
}

void CTerrainEditor::PostExport_()
{
    // The press doesn't export by itself. The message comes back to HandleUIMessage under the name
    // "TerrainExport" and is found in kPresses, as its group matches none of the panels.
    CUIMessage posted(CUIMessage::kCommand, "TerrainExport", "CUIHostCanvas", nullptr, 0);
    posted.m_data[0] = 1;
    static_cast<void>(CmdFunction()->Post(posted));
}

int32_t CTerrainEditor::Taken_(int32_t code)
{
    // Handlers speak in error codes, the dispatch in message results, where kErrNone would mean
    // that nobody took the message. Success therefore becomes kUITaken, and real errors pass
    // through.
    return code != kErrNone ? code : kUITaken;
}

void CTerrainEditor::ToggleCropSquare_()
{
    if (m_pZoomArea == nullptr || m_pZoomArea->IxImage() == nullptr)
        return;
    // The icon's index is the switch's state: 0 means hidden, any other value shown. From 0 it
    // goes to 1, and from anything else back to 0.
    const uint32_t shown = m_pZoomArea->IxImage()->Index() == 0 ? 1 : 0;
    static_cast<void>(SetElementImageIndex(m_pZoomArea, shown, 1));
    static_cast<void>(m_pZoomArea->IxImage()->SetIndex(shown));
    // The crop square follows the icon within the same call. "crop" and "fit" test the square's
    // visibility and not the icon, so the two have to stay in step.
    static_cast<void>(shown != 0 ? m_pCropItem->Show(1) : m_pCropItem->Hide(1));
    static_cast<void>(RefreshPreviews());
    MarkPreviewPending();
}

int32_t CTerrainEditor::RunFilterPluginShown_()
{
    // The button is drawn fully opaque while the plug-in runs. Its former opacity is put back
    // before the code is returned, so a failing or cancelled plug-in doesn't leave it lit.
    const float opacity = m_pFilterPlugins->ImOpacity();
    static_cast<void>(m_pFilterPlugins->SetImOpacity(1.0f, 1));
    const int32_t code = RunFilterPlugin();
    static_cast<void>(m_pFilterPlugins->SetImOpacity(opacity, 1));
    return code;
}

int32_t CTerrainEditor::HandleButtonDown(CPlatformData* data)
{
    // The click is handled in full first, because a press or drag may change the order or the
    // overlap of the panels. The raising below doesn't alter the result.
    const int32_t result = CUIHostCanvas::HandleButtonDown(data);
    // The 2D preview stays in front of the panels it overlaps.
    if (m_p2dPanel != nullptr && !m_p2dPanel->IsFront()
        && m_p2dPanel->OverlapsSiblings() == CPnElement::kOverlapFound
        && m_p2dPanel->BringToFront() == CPnElement::kMovedFront)
        static_cast<void>(m_p2dPanel->Invalidated(1));
    return result;
}

int32_t CTerrainEditor::PanelPressCallback(
    CElement* self, CElement*& hit, const C2iVector& point, CPlatformData&)
{
    // Naming itself as the hit element makes this element the target of the press. The
    // notification carries both its local point and the desktop point.
    hit = self;
    return self->Notification(
        CUIMessage(CUIMessage::kCommand, self, point, self->LocalToPelixDesktop(point), 0), self);
}

int32_t CTerrainEditor::PanelPressDesktopCallback(
    CElement* self, CElement*& hit, const C2iVector& point, CPlatformData&)
{
    hit = self;
    // The desktop point comes first here, for handlers that open a menu at it; the second point is
    // unused and set to zero.
    return self->Notification(
        CUIMessage(CUIMessage::kCommand, self, self->LocalToPelixDesktop(point), C2iVector(0, 0), 0), self);
}

// ---- Tabs ----

void CTerrainEditor::ShowTabPanel_(CElement* shown)
{
    // The other panels are hidden before the chosen one appears, so two tabs never show on top of
    // each other.
    for (CElement* panel : {m_pElevationPanel, m_pFilteringPanel, m_pPicturesPanel})
        if (panel != shown)
            static_cast<void>(panel->Hide(1));
    static_cast<void>(shown->Show(1));
    // The box takes the panel's height; the old and the new box are redrawn.
    CiRect box = m_pElevationBox->Location();
    // The top edge stays and the bottom one moves: a box whose top is at 40 and a panel height of
    // 180 give a bottom of 220.
    box.bottom = box.top + PanelHeight(shown);
    static_cast<void>(m_pElevationBox->SetLocation(box, 1));
}

int32_t CTerrainEditor::ShowElevationTab()
{
    m_tab = 0;
    ShowTabPanel_(m_pElevationPanel);
    // The filtered picture belongs to the filtering tab, so leaving that tab frees it. The pointer
    // is cleared as well, since CloseEditor and the destructor delete it too.
    delete m_pFilteredImage;
    m_pFilteredImage = nullptr;
    return kUITaken;
}

int32_t CTerrainEditor::ShowFilteringTab()
{
    m_tab = 1;
    for (CElement* panel : {m_pElevationPanel, m_pPicturesPanel})
        static_cast<void>(panel->Hide(1));
    // The pictures are brought up to date while no tab panel is visible, so the panel doesn't
    // first appear with an earlier terrain in it.
    if (!DrawFilterPreviews_())
        return kErrGeneric;
    ShowTabPanel_(m_pFilteringPanel);
    return kUITaken;
}

bool CTerrainEditor::DrawFilterPreviews_()
{
    // The current 2D picture is the starting point: it is scaled into the result image, then the
    // curve's picture is drawn, and finally the curve is applied to the preview. Each step runs
    // only if the one before it succeeded.
    if (m_p2dImage == nullptr || m_pFilterDestImage == nullptr
        || !m_pFilterDestImage->Resample(m_p2dImage, 1))
        return false;
    return DrawCurvePicture_() && ShowCurveInPreview() == kErrNone;
}

int32_t CTerrainEditor::ShowPicturesTab()
{
    m_tab = 2;
    delete m_pFilteredImage;
    m_pFilteredImage = nullptr;
    // Both sources and the blend are computed without redrawing, since showing the panel does
    // that. An error is returned only after the panel is up, so the tab still changes.
    const int32_t code = UpdatePictureSources(2, 0);
    ShowTabPanel_(m_pPicturesPanel);
    return code != kErrNone ? code : kUITaken;
}

// ---- Picture sources ----

int32_t CTerrainEditor::CopyTerrainToSource_(C3dHeightField* terrain, CElement* element)
{
    CImage* image = ElementImage_(element);
    if (image == nullptr)
        return kErrNotFound;
    // The thumbnail's own image is the destination, so a later blend reads the terrain from there
    // and needs no further copy.
    return terrain->CopyToImage(image, true);
}

int32_t CTerrainEditor::UpdateSource_(int32_t source)
{
    // References are used so that a fallback, or a terrain deleted below, changes the editor's
    // members and not local copies.
    int32_t& kind = source == 0 ? m_source0Kind : m_source1Kind;
    C3dHeightField*& kept = source == 0 ? m_pSource0Terrain : m_pSource1Terrain;
    CElement* element = source == 0 ? m_pSource0 : m_pSource1;
    CImElement* shown = AsImage(element);
    const int32_t fallback = source == 0 ? kSourceEditedTerrain : kSourceWhite;
    switch (kind) {
    case kSourcePicture: {
        CImage* picture = SourcePicture(source);
        // If the loaded picture is gone, the source changes its kind for good and starts over: the
        // first source becomes the edited terrain, the second white.
        if (picture == nullptr) {
            kind = fallback;
            return UpdateSource_(source);
        }
        CImage* thumbnail = ElementImage_(shown);
        if (thumbnail == nullptr || !thumbnail->Resample(picture, CImage::kBilinear)
            || !thumbnail->DesaturateIVs())
            return kErrMemory;
        return kErrNone;
    }
    case kSourceKeptTerrain:
        if (kept == nullptr) {
            kind = fallback;
            return UpdateSource_(source);
        }
        return CopyTerrainToSource_(kept, element);
    case kSourceEditedTerrain:
        if (m_pEditedTerrain == nullptr) {
            // The first source can't fall back to the edited terrain here, as that is what is
            // missing; it becomes grey 0, black. Choosing the usual fallback would make this call
            // itself forever.
            kind = source == 0 ? 0 : kSourceWhite;
            return UpdateSource_(source);
        }
        // A terrain kept earlier has no further use once the source follows the edited one, so it
        // is freed here.
        DeleteTerrain_(kept);
        return CopyTerrainToSource_(m_pEditedTerrain, element);
    default: {
        DeleteTerrain_(kept);
        CImage* image = ElementImage_(shown);
        // Any kind that matches no named case is itself a grey level. Its low byte is repeated in
        // the three channels: 128, or 0x80, gives 0x808080.
        const uint32_t grey = uint32_t(kind) & 0xFF;
        if (image == nullptr || !image->SetIVsRGB((grey << 16) | (grey << 8) | grey))
            return kErrMemory;
        return kErrNone;
    }
    }
}

int32_t CTerrainEditor::UpdatePictureSources(int32_t which, uint8_t redraw)
{
    // A value of 2 for which means both sources, while 0 or 1 picks one. The first error stops the
    // loop, and the blend below is then not recomputed.
    for (int32_t source = 0; source < 2; ++source) {
        if (which != 2 && which != source)
            continue;
        if (const int32_t code = UpdateSource_(source); code != kErrNone)
            return code;
        if (redraw)
            static_cast<void>((source == 0 ? m_pSource0 : m_pSource1)->Invalidated(0));
    }
    // A single source updated without redrawing leaves the blend as it was, so the caller can
    // change several things and compose once. With both sources the blend is always computed, and
    // redraw decides just whether it is shown.
    if (which != 2 && !redraw)
        return kErrNone;
    CImage* dest = ElementImage_(m_pPictureDest);
    CImage* first = ElementImage_(m_pSource0);
    CImage* second = ElementImage_(m_pSource1);
    if (dest == nullptr || first == nullptr || second == nullptr)
        return kErrNotFound;
    ComposeThumbnail(dest, first, second, m_pictureBlend);
    if (redraw)
        static_cast<void>(m_pPictureDest->Invalidated(0));
    return kErrNone;
}

void CTerrainEditor::ResetPictureSources()
{
    // Kept terrains and loaded pictures are released before the kinds are reset, so no kind refers
    // to something that is gone.
    DeleteTerrain_(m_pSource0Terrain);
    DeleteTerrain_(m_pSource1Terrain);
    for (std::unique_ptr<CImage>& picture : m_sourcePictures)
        picture.reset();
    delete m_pFilteredImage;
    m_pFilteredImage = nullptr;
    m_tab = 0;
    m_newMode = 0;
    m_source0Kind = kSourceEditedTerrain;
    m_source1Kind = kSourceWhite;
    m_newKind = FourCharCode("cm00");
    m_pictureBlend = 128;
    for (uint8_t& option : m_newOptions)
        option = 1;
}

// ---- Closing ----

void CTerrainEditor::EmptyLabPreview_()
{
    // The image pointer is merely cleared, not deleted. Draw3dPreview_ draws nothing in the
    // rendered mode while it is null.
    m_preview.ClearObject();
    m_p3dTargetImage = nullptr;
}

void CTerrainEditor::RestoreClock_(bool cancelled)
{
    CDocWindow* window = CurrentDocWindow();
    CTelmo3dDocument* document = Document();
    if (document == nullptr)
        return;
    z3dCAnimManager& clock = document->Clock();
    // The duration and range are put back only on cancel; after "ok" the span set in the editor
    // remains. The && keeps the restoring call from running at all when the close was accepted.
    bool changed = cancelled
        && CTimeControls::RestoreClockSpan(clock, m_savedDuration, m_savedRangeStart, m_savedRangeEnd);
    // When the clock's time differs from the one saved, the document is evaluated again and its
    // window told, whether the editor was accepted or cancelled.
    if (clock.CurrentTime() != m_savedTime) {
        bool evaluated = false;
        static_cast<void>(document->EvaluateAt(evaluated));
        if (window != nullptr)
            window->PostObjInfoChanged(4, true);
        changed = true;
    }
    if (changed)
        RefreshTimePalette_();
}

void CTerrainEditor::RefreshTimePalette_()
{
    if (CDocWindow* window = CurrentDocWindow())
        static_cast<void>(window->PostRefreshTimePalette());
    if (CTimePalette* palette = TimePalettePointer())
        static_cast<void>(palette->Refresh({.redrawWindow = true, .redraw = true}));
}

int32_t CTerrainEditor::CloseEditor(const CUIMessage& message)
{
    // Other names are answered with kErrNone and change nothing, so the method can be handed a
    // message without checking it first.
    const bool accepted = NameIs(message.m_name, "ok");
    if (!accepted && !NameIs(message.m_name, "cancel"))
        return kErrNone;
    const CPointerBusy busy;
    CDocWindow* window = CurrentDocWindow();
    // The write-back comes first: when it fails nothing is closed, so that the work is not lost.
    if (accepted) {
        // The user sees the error here and the message counts as taken, so the caller doesn't
        // report it again. All terrains, the pending action and the window are still as they were,
        // and "ok" can be pressed again.
        if (const int32_t code = Commit(); code != kErrNone) {
            ReportError_(code);
            return kUITaken;
        }
    }
    // The layout is saved while the window is still up, and its result is ignored, because a
    // layout that can't be stored shouldn't keep the editor open.
    static_cast<void>(SaveUserLayout());
    m_bHeartbeatSeen = 0;
    DeleteTerrain_(m_pBeforeTerrain);
    DeleteTerrain_(m_pResultTerrain);
    DeleteTerrain_(m_pPreviewTerrain);
    delete m_pFilteredImage;
    m_pFilteredImage = nullptr;
    SetPaintedPicture(nullptr);
    if (m_pWorkTerrain != nullptr)
        m_pWorkTerrain->SetMaterial(nullptr);
    EmptyLabPreview_();

    CTerrainAction* action = s_pPendingAction;
    // The shared pointer is emptied at once, so this function alone holds the action. From here it
    // either goes to the undo ring or is deleted below.
    s_pPendingAction = nullptr;
    CTelmo3dDocument* document = Document();
    if (accepted) {
        if (window != nullptr)
            window->SetChanged(CDocWindow::kRedoViewAndScene);
        RefreshTimePalette_();
        // Accept comes before the selection is rebuilt and the window is told, so both work with
        // the new state. The undo ring then owns the action, and the null below keeps the delete
        // from freeing it a second time.
        if (action != nullptr && document != nullptr) {
            static_cast<void>(action->Accept(*document));
            document->RebuildSelectionFromFlags();
            if (window != nullptr)
                window->PostObjInfoChanged(4, true);
            document->UndoRing().Push(action);
            action = nullptr;
        }
    } else if (action != nullptr && document != nullptr) {
        // On cancel the action undoes its hold on the document before it is deleted; a null
        // action, when nothing was pending, is skipped.
        action->Drop(*document);
    }
    delete action;
    m_pEditedTerrain = nullptr;
    // This comes after the action has been accepted or dropped, so a new evaluation of the
    // document works with the final objects.
    RestoreClock_(!accepted);

    static_cast<void>(m_timeControls.ClearAnimated());
    // The working terrain goes last of the terrains, once the preview has been emptied and the
    // time controls have let go of what they animate.
    DeleteTerrain_(m_pWorkTerrain);
    Hide();
    static_cast<void>(LeaveModality());
    // The broadcast is sent with the editor hidden and out of its modal state, so palettes that
    // refresh on it find the document in its final form.
    const CUIMessage update(
        CUIMessage::kCommand, "update palettes", nullptr, "CTerrainEditor", CUIMessage::kBroadcast);
    static_cast<void>(CmdFunction()->Broadcast(update));
    return kUITaken;
}

// ---- The deep texture editor's return ----

int32_t CTerrainEditor::BeginUndoableStep()
{
    // Both terrains must exist: the working one is the source of the step, the "before" one
    // receives the copy that undo returns to.
    if (m_pWorkTerrain == nullptr || m_pBeforeTerrain == nullptr)
        return kErrStatus;
    m_undoAvailable = 1;
    CTelmo3dDocument* document = Document();
    m_undoTime = document != nullptr ? document->Clock().CurrentTime() : 0.0;
    ++s_editCounter;
    // The working terrain gets elevations of its own before the copy is taken, so that changing
    // them afterwards doesn't reach a terrain that shared them.
    if (const int32_t code = m_pWorkTerrain->MakeElevationsPrivate(); code != kErrNone)
        return code;
    return m_pBeforeTerrain->CopyFrom(*m_pWorkTerrain, false);
}

void CTerrainEditor::SetPaintedPicture(CImage* picture)
{
    // The old picture is deleted unless the same one is handed in again; without that test the
    // stored pointer would name freed memory. Passing null just frees it. The editor owns the
    // picture from this call on.
    if (picture != s_pPaintedPicture)
        delete s_pPaintedPicture;
    s_pPaintedPicture = picture;
}

int32_t CTerrainEditor::ReturnFromTextureEditor()
{
    if (s_pPaintedPicture == nullptr) {
        // Without a painted picture the present work is committed and the editor is opened anew on
        // the same terrain. The commit must succeed before the working terrains are deleted, or
        // the changes would be lost.
        if (const int32_t code = Commit(); code != kErrNone)
            return code;
        EmptyLabPreview_();
        for (C3dHeightField** terrain :
            {&m_pResultTerrain, &m_pBeforeTerrain, &m_pWorkTerrain, &m_pPreviewTerrain})
            DeleteTerrain_(*terrain);
        const int32_t code = Open(m_pEditedTerrain);
        return code != kErrNone ? code : kUITaken;
    }
    // The picture is the editor's whatever happens to it.
    const std::unique_ptr<CImage> picture(s_pPaintedPicture);
    // The static pointer is cleared because the local owner now frees the picture on every way
    // out. SetPaintedPicture would otherwise delete it again later.
    s_pPaintedPicture = nullptr;
    int32_t code = BeginUndoableStep();
    if (code == kErrNone) {
        // The grid takes the painted picture's size (made the terrain's own), whether or not it is
        // a power of two.
        const auto side = int32_t(std::min(picture->UnitsPerRow(), picture->TotalRows()));
        // The smaller side sets the grid: a picture of 300 by 200 gives 200. The picture is made
        // grey first, because its brightness supplies the heights, and a failure there is reported
        // as lack of memory.
        code = picture->DesaturateIVs() ? m_pWorkTerrain->SetFromImage(picture.get(), side) : kErrMemory;
        // The previews are refreshed only if the new heights reached the 2D image, since they are
        // built from it.
        if (code == kErrNone && m_p2dImage != nullptr && m_pWorkTerrain->CopyToGreyImage(m_p2dImage))
            code = RefreshPreviews();
        MarkPreviewPending();
    }
    if (code != kErrNone)
        return code;
    // The change of elevations is recorded as a key last, after the terrain has been changed
    // without error.
    return Taken_(RecordKey_(C3dHeightField::kTrackElevations));
}

// ---- The object export ----

int32_t CTerrainEditor::ExportObject()
{
    // Export works on the working copy but needs the edited terrain for its material and identity,
    // so both have to be present.
    if (m_pWorkTerrain == nullptr || m_pEditedTerrain == nullptr)
        return kErrStatus;
    // The plug-in sees the edited terrain's material, name and place on the working copy; the
    // material goes again whatever the export's end.
    m_pWorkTerrain->SetMaterial(m_pEditedTerrain->Material());
    const int32_t code
        = ExportTerrainWithPlugins(m_pWorkTerrain, CDocWindow::PluginFolder(), m_pEditedTerrain);
    m_pWorkTerrain->SetMaterial(nullptr);
    return code;
}

void CTerrainEditor::KeepSettings(uint8_t restore)
{
    // The flags word: auto-rotation, live update, the back panel, the plain background, and whether
    // the 2D and the 3D preview's size words hold a size the user chose. Without those two bits (the
    // block's defaults, a block of an earlier version) the previews keep the interface file's sizes.
    constexpr uint32_t kAutoRotateBit = 1;
    constexpr uint32_t kLiveUpdateBit = 2;
    constexpr uint32_t kBackPanelBit = 4;
    constexpr uint32_t kPlainBackgroundBit = 8;
    constexpr uint32_t k2dSizeChosenBit = 16;
    constexpr uint32_t k3dSizeChosenBit = 32;
    CPrefsBlock& prefs = PrefsBlock();
    // Reading marks the settings as known. A later call to write is ignored until that has
    // happened, which protects the stored block from an editor that never loaded it.
    if (restore != 0)
        m_bSettingsRead = 1;
    else if (m_bSettingsRead == 0)
        return;
    // If the block holds no restorable state, a call to read goes on to the writing part below and
    // fills the block with the editor's current values.
    if (restore != 0 && prefs.restoreState == 1) {
        m_bRendered3d = prefs.terrainInts[0] != 0 ? 1 : 0;
        m_brush.SetSize(prefs.terrainFloats[0]);
        m_brush.SetHardness(double(prefs.terrainFloats[1]));
        m_brush.SetFlow(double(prefs.terrainFloats[2]));
        float level = 0;
        // The word holds the bits of a float, not a converted number: 0.5 is stored as 0x3F000000.
        // Copying the bytes gives back the exact value, where a cast would turn those bits into a
        // huge number.
        std::memcpy(&level, &prefs.terrainWords[0], sizeof level);
        m_brush.SetLevelPosition(double(std::clamp(level, 0.0f, 1.0f)));
        // A stored tab outside 0 to 2 is drawn to the nearest valid one; a 7 becomes 2, the
        // pictures tab.
        m_tab = uint8_t(std::clamp(prefs.terrainWords[1], 0, 2));
        const uint32_t flags = prefs.terrainFlags;
        m_bAutoRotate = (flags & kAutoRotateBit) != 0 ? 1 : 0;
        m_bLiveUpdate = (flags & kLiveUpdateBit) != 0 ? 1 : 0;
        m_bBackPanel = (flags & kBackPanelBit) != 0 ? 1 : 0;
        m_bPlainBackground = (flags & kPlainBackgroundBit) != 0 ? 1 : 0;
        m_b2dSizeChosen = (flags & k2dSizeChosenBit) != 0 ? 1 : 0;
        m_b3dSizeChosen = (flags & k3dSizeChosenBit) != 0 ? 1 : 0;
        // The size word counts only if its bit is set; otherwise the index starts at 0 and
        // SetupElements leaves the element's own size alone.
        m_2dSizeIndex = m_b2dSizeChosen != 0 ? prefs.terrainInts[1] : 0;
        m_3dSizeIndex = m_b3dSizeChosen != 0 ? prefs.terrainInts[2] : 0;
        return;
    }
    prefs.terrainInts[0] = m_bRendered3d;
    prefs.terrainInts[1] = m_2dSizeIndex;
    prefs.terrainInts[2] = m_3dSizeIndex;
    prefs.terrainFloats[0] = m_brush.Size();
    prefs.terrainFloats[1] = float(m_brush.Hardness());
    prefs.terrainFloats[2] = float(m_brush.Flow());
    const auto level = float(m_brush.LevelPosition());
    std::memcpy(&prefs.terrainWords[0], &level, sizeof level);
    prefs.terrainWords[1] = m_tab;
    // The bits are combined independently: auto-rotation and the back panel alone give 1 + 4 = 5.
    // The same constants take the word apart above, so both directions have to change together.
    prefs.terrainFlags = (m_bAutoRotate != 0 ? kAutoRotateBit : 0) | (m_bLiveUpdate != 0 ? kLiveUpdateBit : 0)
        | (m_bBackPanel != 0 ? kBackPanelBit : 0) | (m_bPlainBackground != 0 ? kPlainBackgroundBit : 0)
        | (m_b2dSizeChosen != 0 ? k2dSizeChosenBit : 0) | (m_b3dSizeChosen != 0 ? k3dSizeChosenBit : 0);
}

// ---- The previews ----

bool CTerrainEditor::PreviewArea_(CElement* self, uint32_t layer, CImage* image, CiRect& area)
{
    const auto* coloured = dynamic_cast<const CCoElement*>(self);
    // An element is drawn layer by layer, and the picture belongs to exactly one: the fill layer
    // of a coloured element, layer 1 of any other. Without the test it would be drawn again for
    // each layer.
    if (image == nullptr || layer != (coloured != nullptr ? coloured->FillLayer() : 1))
        return false;
    // Drawing is limited to what lies both in the element and in the image's active part; when
    // they don't meet, the answer is false and the caller draws nothing.
    area = CiRect::Intersection(self->LocalLocation(), image->LogicalActiveArea());
    return !area.Empty();
}

int32_t CTerrainEditor::Draw2dPreview_(CElement* self, uint32_t layer, CImage* image)
{
    auto* grey = reinterpret_cast<CImage8*>(self->UserData(CExObject::kUser0));
    CiRect area;
    if (grey == nullptr || !PreviewArea_(self, layer, image, area))
        return kErrNone;
    {
        // Both savers undo their changes at the end of this block: the target's active area and
        // the shifted origin of the grey picture. The overlay below thus starts from the image's
        // former state.
        const CImAcSaver active(image, area);
        const CSgStSaver place(grey, self->LocalLocation().TopLeft(), false);
        if (!grey->CopyToImage(image))
            return kErrMemory;
    }
    // The overlay uses the members of the editor, so it is drawn only if this element really is
    // the current editor's 2D preview.
    if (s_pInstance != nullptr && s_pInstance->m_p2dPreview == self)
        s_pInstance->Draw2dOverlay_(image, area);
    return kErrNone;
}

int32_t CTerrainEditor::Draw3dPreview_(CElement* self, uint32_t layer, CImage* image)
{
    CTerrainEditor* editor = s_pInstance;
    CiRect area;
    if (editor == nullptr || !PreviewArea_(self, layer, image, area))
        return kErrNone;
    // The mode picks the source: the ray-traced target, or the buffer of the quick view. Either
    // may be null before its first use, and then the element stays undrawn without an error.
    CImage* shown = editor->m_bRendered3d != 0 ? editor->m_p3dTargetImage : editor->m_p3dBuffer;
    if (shown == nullptr)
        return kErrNone;
    const CImAcSaver active(image, area);
    // The picture's origin is moved to the element's corner for this copy and put back on return,
    // so the same buffer can be drawn wherever its panel has been dragged.
    const CSgStSaver place(shown, self->LocalLocation().TopLeft(), false);
    return image->CopyIVsRGB(shown) ? kErrNone : kErrMemory;
}
