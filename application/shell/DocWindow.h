// The program's main work area: the window that owns the scene document and what a render needs
// around it (the view image, the document image, the default material, the kept picture), sets up
// new documents, resizes its images, groups objects, carries out the selection, camera, render-option
// and window commands, opens and saves the document and renders it.
#pragma once

#include "application/dialogs/NanoMovie.h"
#include "application/editing/ManipulatorHost.h"
#include "application/math/34Matrix.h"
#include "application/plugins/abi/QVPluginABI.h"
#include "application/render/passes/RenderView.h"
#include "application/scene/product/Telmo3dDocument.h"
#include "application/shell/OpenFailure.h"
#include "application/ui/KeyCommands.h"
#include "application/ui/UIHostCanvas.h"
#include "application/views/3dDraw.h"
#include "application/views/preview/PreviewHost.h"
#include "framework/foundation/2iVector.h"
#include "framework/foundation/DynTable.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/iRect.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class C3dAnimBase;
class C3dBase;
class C3dBaseSys;
class C3dCamera;
class C3dGroup;
class C3dLight;
class C3dMaterial;
class C3dObject;
class C3dObjectTable;
class C3dSky;
class CIxImage;
class C3dRaytraceParm;
class CMenuBar;
class CIxText;
class CImage;
class CResTypeTable;
class CBoundsManipObj;
class CDragTranslation;
class CManipulationObject;
class CMaterialAction;
class CRotationManipObj;
class CResourceEnv;
class CNanoEditor;
class CObjectEditor;
class CReportRender;
class CRenderStats;
class CPrintImage;
class CUIMessage;
class CUndoableAction;

// An object factory of the object system: a new object or null.
using C3dNewProc = C3dBase* (*)();

class CDocWindow : public CUIHostCanvas, public CPreviewHost, public CManipulatorHost, public CRenderView {
public:
    // What ConfirmCancelRender answers when the user chose "cancel" (or no dialog could be made).
    static constexpr int32_t kCancelChosen = 26;
    // Bits of m_flags.
    static constexpr uint32_t kFlagChanged = 0x1;
    static constexpr uint32_t kFlagFullWindow = 0x2;
    static constexpr uint32_t kFlagQuitPending = 0x4;
    static constexpr uint32_t kFlagOpenPending = 0x8;
    static constexpr uint32_t kFlagMergePending = 0x10;
    static constexpr uint32_t kFlagMergeOption = 0x20;
    static constexpr uint32_t kFlagOpenDone = 0x40;
    static constexpr uint32_t kFlagLiveNotices = 0x200;
    static constexpr uint32_t kFlagReplyIgnored = 0x400;
    static constexpr uint32_t kFlagUntitled = 0x800;
    // Set by the palette manager: the palettes lie in the zoomed layout; the user hid them.
    static constexpr uint32_t kFlagZoomedLayout = 0x2000;
    static constexpr uint32_t kFlagPalettesHidden = 0x4000;
    // Bits of m_renderFlags.
    static constexpr uint32_t kRenderPending = 0x1;
    static constexpr uint32_t kRenderPatchPending = 0x2;
    static constexpr uint32_t kRenderStartOver = 0x4;
    static constexpr uint32_t kRenderSceneChanged = 0x8;
    // All parts of the view rebuilt on the next heartbeat.
    static constexpr uint32_t kRedrawAll = 0x3c;

    CDocWindow(CUICmFunction* fn, CResourceEnv* env);
    CDocWindow(const CDocWindow&) = delete;
    CDocWindow& operator=(const CDocWindow&) = delete;
    ~CDocWindow() override;

    bool IsValid() const { return m_bValid != 0; }
    CTelmo3dDocument& Document() { return m_document; }

    // --- Construction, new documents, image sizes and notices (DocWindow.cpp) ---

    // Default view size: the desktop less these margins.
    static constexpr int32_t kDefaultWidthMargin = 160;
    static constexpr int32_t kDefaultHeightMargin = 158;
    // Bit of m_viewState: the 3D view is shown (not the rendered image).
    static constexpr uint32_t kViewShown = 0x1;
    static constexpr uint32_t kViewImageZoomed = 0x2;
    // Codes of "objinfochanged": camera, objects added or removed, marquee selection, selection or
    // placement; kNoticeLive is added while a drag goes on.
    static constexpr int32_t kInfoCamera = 1;
    static constexpr int32_t kInfoObjects = 2;
    static constexpr int32_t kInfoMarquee = 4;
    static constexpr int32_t kInfoSelection = 5;
    static constexpr int32_t kInfoLive = int32_t(0x80000000u);
    // Name index of the infinite plane in "object names".
    static constexpr uint32_t kNamePlane = 2;
    static constexpr uint32_t kNameIndices = 24;
    // The eight special objects are the standard cameras.
    static constexpr uint32_t kSpecialObjects = 8;
    // The view cameras in their fixed order: the eight standard cameras, then the eight dots.
    static constexpr uint32_t kViewCameras = 16;

    // The interface resource environment of the window; null when none was given.
    CResourceEnv* InterfaceEnv() const { return ResEnv(); }
    // The element tree "doc window", then the key commands "key commands"; the first error.
    [[nodiscard]] int32_t SetupElements(CResourceEnv* env) override;
    // Prepares the window for a new, empty document. A size with a component below 1 (or none) is
    // the default. 0; 1 when the scene cannot be cleared; 9 out of memory; 13 an invalid sky; else
    // the error of a step.
    [[nodiscard]] int32_t NewDocument(
        const C2iVector* viewSize, const C2iVector* imageSize, bool fromPreferences);
    // The sixteen view cameras made by name in system, the director current, the standard views
    // reset; the first error.
    [[nodiscard]] int32_t CreateViewCameras(C3dBaseSys* system);
    // The 16 x 16 ground plane at (0, 0.001, 0), named from "object names"; with rebuild the window
    // is marked changed and the tables rebuilt. MakeGroundPlane's or the rebuild's error.
    [[nodiscard]] int32_t AddDefaultGround(bool rebuild);
    // New view and document images when a size differs from the settings (null: kept). 0, 9 when
    // an image cannot be made (the old ones stay), or the camera view's error.
    [[nodiscard]] int32_t SetImageSizes(const C2iVector* viewSize, const C2iVector* imageSize);

    // The broadcast notice "objinfochanged" (kind 3, group "control palette", Par0 = what); the
    // render is marked stale and the document changed.
    void PostObjInfoChanged(int32_t what, bool releaseHold);
    // The one mark of an edit, whichever window made it: the changed bit (quit and open ask to save,
    // revert is offered) and, for the first edit after an open or a save, 'save' enabled. The
    // document's undo ring calls it for every action pushed, undone or redone.
    void MarkDocumentChanged();
    int32_t PostAddedKey() override;
    [[nodiscard]] int32_t PostRefreshTimePalette();
    [[nodiscard]] int32_t PostCancelSelectedViewDot();
    // With auto-key on: keys of the changed tracks of every selected object at the current time;
    // the first error. 0 with auto-key off.
    [[nodiscard]] int32_t AddKeysToSelection() override;
    // With auto-key on: the scene camera keyed at the current time (changedOnly: its changed tracks).
    [[nodiscard]] int32_t AddCameraKey(bool changedOnly);
    [[nodiscard]] int32_t RebuildDocumentTables(bool withRenderSetup);
    [[nodiscard]] int32_t UpdateCameraView();
    void ResetDocumentSettings();
    // Resets standard view index (0 to 7); 1 for another index.
    [[nodiscard]] int32_t SetupViewCamera(int32_t index);

    // Entry n of "Special object names" into out (256 bytes); 6 when it cannot be read or there is
    // no entry n (out unchanged).
    [[nodiscard]] int32_t SpecialObjectName(uint32_t n, char* out);
    // The name of the special object (a standard camera) into out; 6 for any other object.
    [[nodiscard]] int32_t SpecialObjectNameOf(const C3dObject* object, char* out);
    // The current view camera back to the director's defaults.
    void ResetDirectorCamera();
    // The two cloud textures of the file "cloud texture names" names into the sky's layers. 16
    // without a sky or for a file outside the data folder, 9 when the list cannot be held, else the
    // first error of the file or a read; the sky keeps its textures on failure.
    [[nodiscard]] int32_t LoadCloudTextures(C3dSky* sky);

    // Marked by an open or a save: the next notice enables 'save'.
    void SetEnableSaveOnChange(bool on) { m_bEnableSaveOnChange = on ? 1 : 0; }
    bool EnableSaveOnChange() const { return m_bEnableSaveOnChange != 0; }
    // The image list "patch render"; null when it could not be loaded.
    CIxImage* PatchImages() const { return m_pPatchImages; }
    CImage* ViewImage() const { return m_pViewImage; }
    C3dMaterial* DefaultMaterial() const { return m_pDefaultMaterial; }
    CIxText* MaterialFiles() const { return m_pMaterialFiles; }
    uint32_t Flags() const { return m_flags; }
    uint32_t ViewState() const { return m_viewState; }
    uint32_t RedrawFlags() const { return m_redrawFlags; }
    uint32_t RenderFlags() const { return m_renderFlags; }
    int32_t NameCounter(uint32_t index) const { return index < kNameIndices ? m_nameCounters[index] : 0; }
    const C2iVector& ImageShownSize() const { return m_imageShownSize; }
    const CiRect& ImageSourceRect() const { return m_imageSourceRect; }
    // The name a picture read without one from a second-format scene takes ("doc text" entry 1).
    static const char* DefaultPictureName();

    // The program's menu bar (not owned), whose 'save' command the window enables; none until one
    // is set.
    void SetMenuBar(CMenuBar* bar) { m_menuBar = bar; }
    CMenuBar* MenuBar() const { return m_menuBar; }
    // The render report dialog (not owned) the window shows after a render and for a network job;
    // none until one is set.
    void SetRenderReport(CReportRender* report) { m_pRenderReport = report; }
    CReportRender* RenderReport() const { return m_pRenderReport; }
    // The nano preview palette (not owned) that pops up while the camera is dragged; none until
    // one is set.
    void SetNanoEditor(CNanoEditor* editor) { m_pNanoEditor = editor; }
    CNanoEditor* NanoEditor() const { return m_pNanoEditor; }
    // A camera drag shows the view in the nano editor: the nano edit mode is on (kFlagNanoShown)
    // and the window has a nano editor with its image.
    bool NanoLivePreview() const;
    bool NanoPopped() const { return (m_flags & kFlagNanoPopped) != 0; }
    // The camera drag's live preview, in three steps: at the first step the window draws into the
    // nano editor (kFlagNanoPopped), which is centred on the pointer; once the step is taken the
    // editor shows the view in front, one modal level up so that other palettes refuse input; at
    // the end the editor goes, the level comes down and the window's own view is drawn again.
    // Nothing without the live preview.
    void BeginNanoPopup();
    [[nodiscard]] int32_t RaiseNanoPopup();
    void EndNanoPopup();

protected:
    // Enables the 'save' command of the menu bar; nothing while the window has none.
    virtual void EnableSaveCommand();

public:
    // --- Painting, image view and zoom (DocWindowPaint.cpp) ---
    // Bits of m_viewState beside kViewShown, kViewPictureBehind and kViewImage: back to the view
    // after the render; the four bits that say what is shown.
    static constexpr uint32_t kViewBackAfterRender = 0x8;
    static constexpr uint32_t kViewLowBits = 0xF;
    // The first view of the document was drawn (on the real-time preview screen).
    static constexpr uint32_t kViewFirstDrawn = 0x10;
    // m_flags: the margins stay in full-window mode.
    static constexpr uint32_t kFlagKeepMargins = 0x1000;
    // Zoom steps of the rendered image (0 actual size) and the smallest shown width or height.
    static constexpr int32_t kImageZoomIn = -5;
    static constexpr int32_t kImageZoomOut = 3;
    static constexpr int32_t kMinShownSize = 80;
    // Camera zoom factors: their range, the factors of a click and of a pixel dragged.
    static constexpr double kMinCameraZoom = 0.01;
    static constexpr double kMaxCameraZoom = 100;
    static constexpr double kClickZoomIn = 2.0 / 3.0;
    static constexpr double kClickZoomOut = 1.5;
    static constexpr double kDragZoomPerPixel = 0.005;
    // Ticks a press waits before it becomes a zoom drag.
    static constexpr uint32_t kZoomDragDelay = 30;
    // The colour of the frames drawn one pixel outside the picture and the patch frame.
    static constexpr uint32_t kFrameGrey = 0x808080;
    // The image menu and its items.
    static constexpr int32_t kImageMenu = 150;
    // The patch frame's place after the image menu resets it.
    static constexpr int32_t kPatchResetWidth = 42;
    static constexpr int32_t kPatchResetHeight = 48;

    // Erases the margins around m_viewRect (not in full-window mode); 1.
    [[nodiscard]] int32_t HandleEraseBkgnd(CPlatformData* data) override;
    // The view image or the shown part of the document image in "doc image", the background around
    // it, the grey frame and, on the rendered image, the patch frame. True.
    bool Repaint(const CiRect* rect) override;
    // The picture tiled over outer minus inner, in window coordinates. 0.
    [[nodiscard]] int32_t TileBackground(CImage* picture, const CiRect* outer, const CiRect* inner);
    // The patch frame's tab (frame image index) beside its area, its grey frame and drop shadow.
    void DrawPatchFrame(int32_t imageIndex);
    // "doc image" sized and centred in m_viewRect; the SetLocation's result (0 without element).
    [[nodiscard]] int32_t LayoutImageElement(bool reset);
    // Switches between the 3D view and the rendered image (force: straight away, whatever the
    // display mode). 26.
    [[nodiscard]] int32_t ToggleImageView(bool force);
    // The rendered image's zoom step, or the current view camera's zoom factors (a click or a drag
    // while the button is held). 26; 9 when the camera undo action cannot be made; the undo push's or
    // the key's error.
    [[nodiscard]] int32_t Zoom(bool in, bool reset, bool keepCentre);
    // The part of the window that shows view or image.
    void SetImageRect(const CiRect& viewRect);
    const CiRect& ViewArea() const { return m_viewRect; }
    // The image drawn into the window with its top-left corner at the point; whether it was drawn.
    bool DrawImageAt(CImage* image, const C2iVector& point);
    // The far corners of the view image's and of the document image's total areas.
    C2iVector ImageSize() const;
    C2iVector DocumentImageSize() const;
    // Picture resource number of the window's file as the drawing context's background picture. 0.
    [[nodiscard]] int32_t SetBackgroundPicture(int32_t number);
    // The image menu (menu 150) at the pointer: 1 zoom to the selection, 2 hide the patch frame, 3
    // the whole image as render area. 0 or the menu's error.
    [[nodiscard]] int32_t ShowImageMenu();
    // Redraws the 3D view into the view image by the marks of m_redrawFlags and copies it to the
    // window. With the nano edit mode on (kFlagNanoShown) and forced or during a camera drag's live
    // preview (kFlagNanoPopped), the view goes into the nano editor's image instead, in its size,
    // and the window's own view is drawn again the next time. 0, 9 when the image cannot be bound,
    // or the error of the view set-up, the geometry or the drawing (its mark stays set).
    [[nodiscard]] int32_t RedrawView(bool forced);
    // RedrawView's road into the nano editor's image.
    [[nodiscard]] int32_t RedrawIntoNano_();
    // The drawing of the document's objects bound to the held image while draw runs; its result, or
    // 9 when the image cannot be bound.
    [[nodiscard]] int32_t DrawIntoImage_(CImage* image, const std::function<int32_t(const CiRect&)>& draw);
    // The objects' geometry built again when it is marked so; 0 or the build's error.
    int32_t BuildMarkedGeometry_();
    // work under the busy pointer unless the view moves fast; work's result.
    [[nodiscard]] int32_t WhileBusy_(bool fast, const std::function<int32_t()>& work);
    // The heartbeat's test of its entry: the framework's, except that the window takes beats at the
    // nano editor's level while its live preview is up.
    bool HeartbeatBlocked_(const CCFEntryParms& parms);

    C3dDraw& Draw() { return m_draw; }
    // An element's location in the window's coordinates.
    static CiRect InWindow(const CElement& element);
    // A new image of the size in the application's spool memory; null when it cannot be made.
    static CImage* NewSpoolImage(const C2iVector& size);
    CElement* DocImage() const { return m_pDocImage; }
    CElement* PatchFrame() const { return m_pPatchFrame; }
    int32_t ImageZoom() const { return m_imageZoom; }
    // The area the patch frame's tab covered last, in the picture's coordinates.
    static CiRect PatchArea();

    // --- Chiclets and the patch frame (DocWindowChiclets.cpp) ---
    static constexpr uint32_t kChiclets = 10;
    enum EChiclet : uint32_t {
        kMatChiclet,
        kAttrChiclet,
        kEditChiclet,
        kGroupChiclet,
        kUngroupChiclet,
        kFamilyChiclet,
        kLandUpChiclet,
        kLandDownChiclet,
        kTargetChiclet,
        kLinkChiclet,
    };
    // The element names in table order.
    static const char* const kChicletNames[kChiclets];
    // The family colour that stands for a selection of several families.
    static constexpr int32_t kMixedFamilies = 256;
    // Bands of the patch frame's tab: top band to y 20, second to y 34.
    static constexpr int32_t kPatchBand1 = 20;
    static constexpr int32_t kPatchBand2 = 34;

    CElement* Chiclet(uint32_t index) const { return index < kChiclets ? m_chiclets[index] : nullptr; }
    // The chiclets which names (bit 1 << index) in a column from at (view image coordinates), moved
    // up by what would reach below the view image; the others hidden. Nothing with no selection.
    void PlaceChiclets(const C2iVector& at, int32_t count, uint32_t which);
    void HideChiclets();
    // Every visible chiclet blended into the view image at its place.
    void CompositeChiclets();
    // The family chiclet takes the first selected object's family colour, or kMixedFamilies. 0.
    [[nodiscard]] int32_t UpdateFamilyChiclet();

    // Kind 1 broadcast from the chiclet with the desktop and the local point; the answer.
    static int32_t ChicletButtonProc(
        CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    // Rows and columns 3..10 of the chiclet's image take the colour of its user datum 0; 1 when the
    // image cannot be held.
    [[nodiscard]] static int32_t FamilyChicletPaintProc(CElement* self, uint32_t layer, CImage* image);
    // A press on the tab: the band (0, 1, 2) selected and told to the window; band + 1, or 0 outside.
    static int32_t PatchFrameButtonProc(
        CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    // The grey border and the current tab of the patch frame into the grid. 0; 9 when the blend or
    // the grid fails.
    [[nodiscard]] static int32_t PatchFrameRenderProc(CElement* self, uint32_t layer, CImage* image);

    // --- The real-time preview's host ---
    CCanvas* PreviewCanvas() override { return this; }
    // "doc image" in the window's coordinates.
    CiRect PreviewViewRect() override;
    C3dDraw* PreviewDraw() override { return &m_draw; }
    C3dCamera* PreviewCamera() override;
    CTelmo3dDocument* PreviewDocument() override { return &m_document; }
    bool PreviewAtModality() override;
    void PreviewSetChanged() override { SetChanged(kRedoViewAndScene); }
    void PreviewRedrawView() override { static_cast<void>(RedrawView(false)); }
    int32_t PreviewKeyDown(CPlatformData* data) override { return HandleKeyDown(data); }
    int32_t PreviewButtonDown(CPlatformData* data, const C2iVector& point) override;
    void PreviewTrackPointer(const C2iVector&) override { }
    CBoundsManipObj* PreviewBoundsManip() override { return m_pBoundsManip; }
    int32_t PreviewEditSpace() override { return m_editSpace; }
    CElement* PreviewOverlay(uint32_t index) override { return Chiclet(index); }
    int32_t PreviewViewHeight() override { return ImageSize().y; }
    // The view rectangle on the desktop, where windows centre that centre on the document window.
    CiRect ViewRectOnDesktop() const;

public:
    // --- Pointer handling in the view and on the rendered image (DocWindowPointer.cpp,
    // DocWindowSightLine.cpp, DocWindowLinkPick.cpp) ---
    // m_flags: the nano preview is shown; it was popped up by a drag.
    static constexpr uint32_t kFlagNanoShown = 0x80;
    static constexpr uint32_t kFlagNanoPopped = 0x100;
    // The share of the view a Control and Space click zooms to.
    static constexpr double kClickZoomShare = 0.66667;
    // Pan offset per pixel of a view pan; aim units per pixel of a sight-line drag; the director's
    // rise per pixel with Control and Shift.
    static constexpr double kPanPerPixel = 0.01;
    static constexpr double kAimPerPixel = 0.07;
    static constexpr double kDirectorRisePerPixel = 0.1;
    // A rectangle zoom stops at this magnification.
    static constexpr double kMaxRectZoom = 150;
    // The marquee's pause per pass, in milliseconds.
    static constexpr uint32_t kMarqueePause = 50;
    // First flag word of a link or track candidate.
    static constexpr uint32_t kHighlightBit = 0x40000;
    // Link pick modes.
    static constexpr int32_t kPickLink = 0;
    static constexpr int32_t kPickTrack = 1;

    // A press in the window: refused (26) with a beep outside the window's modality level, else the
    // view's or the rendered image's road.
    [[nodiscard]] int32_t HandleButtonDown(CPlatformData* data) override;
    // A press on the rendered image at point (window coordinates): Control and Space zoom, Space
    // pans, the patch frame's tab, else a marquee that becomes the render area. 26 or 0.
    virtual int32_t ImageButtonDown(CPlatformData* data, const C2iVector& point);
    // A press in the 3D view at point (window coordinates): the Space roads, the scene camera's
    // sight line, the current manipulator, else a click or marquee selection. 26, 0, 24, 9 or the
    // error of a step; drag bytes cleared and the pointer shown on every return.
    [[nodiscard]] virtual int32_t ViewButtonDown(CPlatformData* data, const C2iVector& point);
    // The camera-control drag: the pinned pointer's moves go to the window's own handler as
    // "trackball control" ("camera XZ control" with Control, "banking button" with Control and
    // Alt). 0.
    [[nodiscard]] int32_t DragCameraControl();
    // Pans the current view camera with the pointer (Alt: the offsets back to 0), one camera undo
    // action unless it is the director. 26, 9 when the action cannot be made, or an error.
    [[nodiscard]] int32_t DragViewPan();
    // Moves the shown part of the rendered image against the pointer, kept inside the image; the
    // patch frame follows.
    void DragImagePan();
    // The display palette's pan button, while the button is held: the view pans as with a Space
    // drag (PanView), or the rendered image scrolls (PanImage). PanView answers as DragViewPan, 9
    // when the object table cannot be held.
    [[nodiscard]] int32_t PanView();
    void PanImage() { DragImagePan(); }
    // Whether the window shows the rendered image rather than the scene drawing.
    bool ShowsRenderedImage() const
    {
        return (m_viewState & kViewImage) != 0 && (m_viewState & kViewShown) == 0;
    }
    // A dotted rectangle from start (window coordinates) to the pointer while the button is held,
    // on the preview screen when it is shown; rect is what it covers of "doc image", relative to
    // it. True when that has an area.
    bool TrackMarquee(const C2iVector& start, CiRect& rect);
    // The pointer relative to the top-left corner of "doc image".
    C2iVector PointerInView();
    // The object under the pointer, or null; hitPoint (when given) takes the hit.
    C3dObject* PickObjectAtPointer(C3dVector* hitPoint);
    // A standard flat view camera slides across point keeping its distance along its viewing axis;
    // any camera's pan offsets go to 0 and it is told of the change.
    void CentreViewOn(C3dCamera* camera, const C3dVector& point);
    // The turn from angle a to angle b in radians, taking the short way across the +-pi seam.
    static double AngleDifference(double a, double b);
    // Zooms the current view camera onto rect of the document image (zoom off: no change of the
    // view), recorded as one camera undo action unless the camera is the director. Nothing changes
    // at 150 times or more, for an empty rectangle or an empty image; the action is still
    // recorded. 0, 9 when the action cannot be made, or an error.
    [[nodiscard]] int32_t ZoomToRect(const CiRect& rect, bool zoom);
    // Pushes an undo action that changes nothing. 0 or 9.
    [[nodiscard]] int32_t PushNoOpAction();
    int32_t PushNoOpUndo() { return PushNoOpAction(); }
    // While the button is held, a rubber band from the selection to the object under the pointer;
    // on release the selection is linked to it (kPickLink; nothing: unlinked) or tracks it
    // (kPickTrack). 26 or an error.
    [[nodiscard]] int32_t PickLinkOrTrackTarget(int32_t mode);
    // For tests: the manipulator presses in the view go to (not owned).
    void SetCurrentManipulator(CManipulationObject* manipulator) { m_pCurrentManip = manipulator; }

private:
    // Clears the window's interactive-drag byte and the document's link- and camera-drag bytes
    // when a press road ends, early or not.
    struct SDragBytes {
        CDocWindow& window;
        ~SDragBytes();
    };
    // Notices at every drag step: the live-notices flag or F5.
    bool LiveNotices_() const;
    static bool SpaceHeld_();
    // The current manipulator's press; select says the selection step follows with its answer.
    [[nodiscard]] int32_t ViewManipulator_(const C2iVector& viewPoint, bool live, bool& select);
    [[nodiscard]] int32_t ViewSelection_(const C2iVector& start, int32_t result, bool live);
    int32_t SpaceRoads_(const C2iVector& point, const C2iVector& viewPoint);
    [[nodiscard]] int32_t SightLineDrag_(C3dCamera& scene);
    void ImageMarquee_(const C2iVector& point);
    // The link pick's release: the selected objects linked to candidate (null: unlinked) keeping
    // their world placement, with the keys auto-key asks for; the first error.
    [[nodiscard]] int32_t LinkSelection_(C3dObject* const* selected, size_t count, C3dObject* candidate);

public:
    // --- Naming of new objects (DocWindowNaming.cpp) ---

    // Names the object from entry n of "object names" with the counter of n, then counts on; the
    // name is made unique in the scene. 1 for no object or an n past the list or the counters (no
    // counter changes), 9 when the list cannot be held, else MakeUniqueName's result.
    [[nodiscard]] int32_t NameObjectByIndex(C3dObject* object, uint32_t n);
    // The default name of the object's kind through NameObjectByIndex: 1 for no object or an invalid
    // one, else 0 (objects of other kinds keep their names).
    [[nodiscard]] int32_t NameNewObject(C3dAnimBase* object);
    // The name index of an object's family and class tags (and second flag word, for meshes); -1 for
    // kinds without a default name.
    static int32_t NameIndexFor(uint32_t familyTag, uint32_t classTag, uint32_t flags2);
    // The name text of one "object names" entry and a counter into out: an entry with exactly one
    // integer conversion (flags, width and precision up to 255, length l) and otherwise only
    // literal text and "%%" prints the counter; any other entry is taken as it stands.
    static void FormatObjectName(const char* entry, int32_t counter, char* out, size_t outSize);

    // --- Grouping and ungrouping (DocWindowGrouping.cpp) ---

    // The selected objects, in selection order, through GroupObjects; 9 when they cannot be listed.
    [[nodiscard]] int32_t GroupSelection(
        C3dObject** outGroup, const char* name, bool centre, bool recordUndo);
    // A new group of the objects, made the selection alone and named from name (or the default
    // name of groups); with centre its origin is the middle of the members' united world bounds. 0
    // for fewer than two objects (nothing done), 9 when memory runs out, 13 for a group that is not
    // valid, else the first failing step's result (the members linked so far stay in the group).
    [[nodiscard]] int32_t GroupObjects(
        CDynTable<C3dObject*>& objects, C3dObject** outGroup, const char* name, bool centre, bool recordUndo);
    // The selected groups through UngroupObjects; other selected objects are left alone.
    [[nodiscard]] int32_t UngroupSelection(bool recordUndo);
    // Dissolves the groups; their former members are selected. 0 for an empty table, 9 when the
    // undo action cannot be made (nothing changes), else the ungrouping's failure.
    [[nodiscard]] int32_t UngroupObjects(CDynTable<C3dGroup*>& groups, bool recordUndo);

    // --- Selection, editing, camera and render-option commands (DocWindowCommands.cpp) ---
    // Pivot modes in a camera's first flag word: about the scene's centre, the selection's centre,
    // its own position, free, and the orbit bit of the three centred modes.
    static constexpr uint32_t kPivotScene = 0x2000;
    static constexpr uint32_t kPivotSelection = 0x4000;
    static constexpr uint32_t kPivotOwn = 0x8000;
    static constexpr uint32_t kPivotFree = 0x10000;
    static constexpr uint32_t kPivotOrbit = 0x20000;
    static constexpr uint32_t kPivotBits = 0x3e000;
    // Projection bits in a camera's second flag word: all round, perspective.
    static constexpr uint32_t kProjectionRound = 0x10000;
    static constexpr uint32_t kProjectionPerspective = 0x4000;
    // Bits of the render option word (the document's environment flags) the commands set.
    static constexpr uint32_t kOptionTextureAll = 0x7;
    static constexpr uint32_t kOptionShadowsSoft = 0x40;
    static constexpr uint32_t kOptionAccelerator = 0x80;
    static constexpr uint32_t kOptionTexturesOff = 0x200;
    static constexpr uint32_t kOptionMask = 0x400;
    static constexpr uint32_t kOptionDistance = 0x800;
    static constexpr uint32_t kOptionAltitude = 0x1000;
    static constexpr uint32_t kOptionRegularQuality = 0x2000;
    static constexpr uint32_t kOptionPreviewDriver = 0x4000;
    // The sky's flag that a textured render clears.
    static constexpr uint32_t kSkyPlainBackground = 0x800;
    // Land: passes at most, the smallest drop that moves an object, and the gap left above a surface.
    static constexpr int32_t kLandPasses = 1001;
    static constexpr double kLandTolerance = 0.001;
    static constexpr double kLandGap = 0.0001;

    // The selection commands. Each marks the window changed and, with live notices (or F5 held),
    // tells the control palette (2). Those with a replace switch clear the selection first unless
    // Shift is held. 0 or the selection's result.
    int32_t SelectAll();
    [[nodiscard]] int32_t DeselectAll();
    int32_t InvertSelection();
    int32_t SelectByKind(uint32_t family, uint32_t kind);
    // The marked triangle meshes (the stones).
    int32_t SelectStones();
    [[nodiscard]] int32_t SelectByFamily(int32_t family);
    int32_t SelectWithText();
    [[nodiscard]] int32_t SelectMarked(bool clearFirst, int32_t mark);
    // Hides everything but the cameras, the selection and the members of selected groups, keeping
    // each hidden object's visibility bits to give back; LeaveSolo gives them back. With notify the
    // window is marked changed and the control palette told (4). The selector reset's result, 9
    // when the object table cannot be held.
    [[nodiscard]] int32_t EnterSolo(bool notify);
    [[nodiscard]] int32_t LeaveSolo(bool notify);
    bool IsSoloed() const { return m_bSoloed != 0; }
    // Centres camera on the united world bounds of the selection (the camera itself left out) or of
    // every object that is no camera: the scene camera and the director turn to the centre (aim) or
    // move their pivot there; the six flat views slide across it; other objects stay. Bounds that
    // stay empty leave the camera unchanged. 0; CentreOnScene 9 when the table cannot be held.
    [[nodiscard]] int32_t CentreOnSelection(C3dCamera* camera, bool aim);
    [[nodiscard]] int32_t CentreOnScene(C3dCamera* camera, bool aim);
    // Copies of the selection (withTransform: each copy folds in its own transform) become the
    // selection, recorded as one undoable creation. 0 or the first error.
    [[nodiscard]] int32_t DuplicateSelection(bool withTransform);
    // One undo step that takes the selected objects (with their descendants) out of the scene again.
    [[nodiscard]] int32_t PushCreationOfSelection(bool descendants);
    // count copies of every selected top-level object, stepped by step (see
    // C3dDocument::ReplicateSelection); the last copy becomes the selector's current object.
    [[nodiscard]] int32_t ReplicateObjects(
        uint32_t count, const CTransformation::SComp& step, bool scaleOffsets, bool turnAlongPath);
    // Drops every selected object that is neither locked nor bound to a path parent straight down
    // (or, below height 0, up) onto the first surface between its bottom and height 0, or onto 0.
    // 0, 9 when memory runs out.
    [[nodiscard]] int32_t LandSelection();
    // Sets (restore off) or gives back (restore on) the left-out-of-ray-tests bit of group's members,
    // deep, keeping the old bit in their third flag word. 0.
    [[nodiscard]] int32_t ExcludeGroupMembers(C3dObject* group, bool restore);
    // Textures on (clear off: option bit 0x200, with all also 0x7; the sky's plain background off)
    // or off. 26.
    [[nodiscard]] int32_t SetTextureFlags(bool clear, bool all);
    // The render driver (on) or the single-pass render. 26.
    [[nodiscard]] int32_t SetPreviewMode(bool on);
    // The pivot mode 'trak', 'cnts', 'trpd' or 'free' of the director when it is current, else of
    // the scene camera; another code changes no camera. 26 or the keying error.
    [[nodiscard]] int32_t SetCameraMode(uint32_t code);
    int32_t CameraMode() const { return m_cameraMode; }
    // Render option index 0..14: a four-character code (quality, optimisation, acceleration,
    // projection), the report switch or a bit of the option word as 0 or 1; 0 for another index.
    uint32_t RenderOption(int32_t index);
    // The option code in data word 0, its switch in Par0. 0, 26 or the image-size error.
    [[nodiscard]] int32_t SetRenderOption(const CUIMessage& message);
    // The view of the scene camera onto the director, or the other way: the target is the current
    // one of the two (the director while a flat view is current), from swaps them. 0 or an error.
    [[nodiscard]] int32_t MatchViewCameras(bool from, bool keepPivot);
    // With the objects-in-view preference on: the point 8 * sqrt(2) ahead of the scene camera when
    // it is current, else of the director; 0, or 1 with the preference off or no camera.
    int32_t PointInFrontOfCamera(C3dVector& out);

    // --- Create-object commands (DocWindowCreate.cpp, DocWindowCreateGenerated.cpp) ---
    // Entries of the material-file list (text list 101) the commands pick presets from.
    static constexpr uint32_t kMaterialsGround = 1;
    static constexpr uint32_t kMaterialsStone = 2;
    static constexpr uint32_t kMaterialsWater = 3;
    static constexpr uint32_t kMaterialsCloud = 4;
    static constexpr uint32_t kMaterialsLeaf = 8;
    static constexpr uint32_t kMaterialsTrunk = 9;
    // How MakeObject gives the new object the template material: never, unless the default-material
    // preference is set, always.
    static constexpr int32_t kTemplateNever = 0;
    static constexpr int32_t kTemplateUnlessDefault = 1;
    static constexpr int32_t kTemplateAlways = 2;
    // Second flag word of the paths the commands make; stone bit of a triangle mesh.
    static constexpr uint32_t kPathMade = 0x400000;
    static constexpr uint32_t kStoneMesh = 0x40000;
    // Third flag word of a water plane made with Shift and Control.
    static constexpr uint32_t kWaterPlaneBit = 0x40;

    // The create palette's message: its element name and the modifiers held now (Par0 non-zero asks
    // a plane for its slab) choose a create command. False for a name that is no create command.
    // Otherwise result is the message's answer: 0 after a failed command (told through CAppl::Tell)
    // or when the modifiers make nothing; 9 when the create action cannot be made or filled (the
    // objects stay, without undo); the push's error; else 26, with one create action of every
    // selected object on the undo ring.
    bool HandleCreateMessage(const CUIMessage& message, int32_t& result);
    // One row of the table of create commands.
    struct SCreateSpec;
    // A new object from factory, checked, with its defaults and a default material (the template
    // material copied in by mode), registered in the scene. 9 without memory, 13 for an invalid
    // object, else the copy's or the registration's error; on failure out is null and the scene as
    // it was.
    [[nodiscard]] int32_t MakeObject(C3dObject** out, C3dNewProc factory, int32_t mode);
    // The new object, registered in the scene, becomes the selection alone, the window changed and
    // the palettes told; with auto-key its tracks keyed at the current time; inside a create command
    // its creation recorded for undo. On failure (the rebuild's, the keying's error or 9) the object
    // has left the scene and is deleted, and the scene, the selection and the undo ring are as before.
    [[nodiscard]] int32_t AddCreatedObject(C3dObject* object);
    // A random material of the preset file entry listIndex of the material-file list names, copied
    // into the template material; a fresh default material when the file cannot be read or holds
    // none (the template left alone). 0 or the animation removal's error with *out set; 9 with *out
    // untouched when the list cannot be held or no material can be made.
    [[nodiscard]] int32_t PickPresetMaterial(uint32_t listIndex, C3dMaterial** out);
    // Opens a preset file of the data folder and holds its material type table (any table and
    // environment of an earlier call released first). A name with a folder part, a parent step or a
    // universal prefix is refused (the invalid-path code). 6 when the file has no materials, 9
    // without memory, else the file's error; table and env null on failure.
    [[nodiscard]] int32_t OpenMaterialFile(const char* name, CResTypeTable*& table, CResourceEnv*& env);
    // Asks for a gradient file and makes its first gradient the light's colour gradient (gradient
    // range 10, offset 0, gradient bit set). The dialog's answer when cancelled; the import's error
    // (the light without gradient); 9 without memory.
    [[nodiscard]] int32_t LoadLightGradient(C3dLight* light);

    int32_t CreateWaterPlane();
    int32_t CreateCloudPlane();
    int32_t CreateGroundPlane();
    int32_t CreateWaterSlab();
    int32_t CreateCloudSlab();
    int32_t CreateGroundSlab();
    int32_t CreateMetaball();
    int32_t CreateSphere();
    int32_t CreateEllipsoid();
    int32_t CreateSquashedSphere();
    int32_t CreateTorus();
    int32_t CreateTuboid();
    int32_t CreateCylinder();
    int32_t CreateSquashedCylinder();
    int32_t CreateStretchedCylinder();
    int32_t CreateCube();
    int32_t CreateBrickoid();
    int32_t CreateStretchedCube();
    int32_t CreatePyramid();
    int32_t CreateSquashedPyramid();
    int32_t CreateStretchedPyramid();
    int32_t CreateCone();
    int32_t CreateStretchedCone();
    int32_t CreateSquashedCone();
    int32_t CreateHorizontalDisc();
    int32_t CreateVerticalDisc();
    int32_t CreateHorizontalSquare();
    // A standing square whose shorter side is 2 long; fromPicture always copies the template material.
    // 16 for an aspect that is not a positive number.
    [[nodiscard]] int32_t CreateVerticalSquare(double aspect, bool fromPicture);
    int32_t CreateRadialLight();
    int32_t CreateSpotlight();
    int32_t CreateSquareSpotlight();
    int32_t CreateParallelLight();
    int32_t CreateRoundParallelLight();
    // The "vok object" command (DocWindowSceneLibrary.cpp): the scene library runs while the program
    // is minimised and its scene replaces the objects of the last import; a library that cannot start
    // is reported once and nothing changes. 0.
    [[nodiscard]] int32_t ImportFromSceneLibrary();
    // Every object of each mark number an imported object carries, unlocked top objects only, removed
    // as one undoable deletion. 0 or the deletion's error.
    int32_t DeleteImportedObjects();

    // A random 512 x 512 terrain (8 x 2 x 8) or symmetric lattice (2 x 2 x 2); Control picks a ground
    // material. With auto-key its tracks 7 to 11 are keyed (9 not with a colour table).
    int32_t CreateTerrain();
    int32_t CreateSymLattice();
    // A random stone standing on the ground; Control picks a stone material.
    [[nodiscard]] int32_t CreateStone();
    // A tree grown with default parameters, with trunk and leaf preset materials; 9 when it cannot
    // be grown.
    [[nodiscard]] int32_t CreateTree();
    // A two-vertex path; its errors after registration leave it in the scene.
    [[nodiscard]] int32_t CreatePath();
    // A path through the location keys of each selected object that has two or more of them, the
    // last one made selected. 0 when none qualifies, 9 when the object table cannot be held.
    [[nodiscard]] int32_t CreatePathsFromMotion();

    // --- Window commands of the palettes (DocWindowWindowCommands.cpp) ---
    // Edit spaces of the bounds manipulator.
    static constexpr int32_t kEditSpaceWorld = 0;
    static constexpr int32_t kEditSpaceObject = 1;
    static constexpr int32_t kEditSpaceCamera = 2;

    // The palettes' commands to the window (group "doc window", kind 1): 26 when carried out, 0 for
    // a name that is not one of them (or a command that leaves the name to the window's other
    // tests), 1 for a view dot outside 0..7 or missing, 9 when landing fails, or the error of a
    // called operation.
    [[nodiscard]] int32_t HandleWindowCommand(const CUIMessage& message);
    int32_t EditSpace() override { return m_editSpace; }

    // --- Messages of the elements, palettes, dialogs and camera controls (DocWindowMessages.cpp) ---
    // Sender names of the six camera controls.
    static const char* const kCameraControls[6];
    // The field of view a drag keeps within: one degree to a half turn (Option and a non-zero word
    // reset it to the camera's default).
    static constexpr double kMinFieldOfView = 0.01745277777777778;
    static constexpr double kMaxFieldOfView = 3.141592653589793;
    // Radians per pixel of a trackball drag (half with the own-position pivot), of banking and of
    // the field of view; world units per pixel of a move; path position per unit moved.
    static constexpr double kTurnPerPixel = 0.01;
    static constexpr double kOwnPivotTurnPerPixel = 0.005;
    static constexpr double kMovePerPixel = 0.02;
    static constexpr double kPathPerMove = 0.3;
    // The bounds manipulator's snap mode that puts the selection onto the ground.
    static constexpr int32_t kSnapToGround = 10;

    // Kind 5 clears the image-info mark (0); kind 1 goes to HandleElementMessage; kinds 2 to 4 of
    // the camera controls drag the current view camera; the rest to the base. 26 taken, 0 not, or
    // an error.
    [[nodiscard]] int32_t HandleUIMessage(const CUIMessage& message) override;
    // The ordered tests of the command messages: the first that matches answers.
    [[nodiscard]] int32_t HandleElementMessage(const CUIMessage& message);
    // The document's file specification into out; out.
    CFileSp& DocumentFile(CFileSp& out);
    // The open of the open and merge commands that waits for the save-changes answer, with its
    // file (null: the window asks for one). The bits say open, merge and merge option. kErrNone, or
    // kErrMemory with the pending open as it was when the file's copy could not be had.
    [[nodiscard]] int32_t SetPendingOpen(const CFileSp* file, bool merge, bool option);
    const CFileSp* PendingFile() const { return m_pPendingFile; }
    // The menu bar's commands disabled while a modal window is open, else the menu states applied.
    void UpdateMenuCommands();
    // The first selected object is a camera.
    bool IsFirstSelectedCamera();
    // The camera undo action of the camera-control drag under way, null between drags.
    static const CUndoableAction* PendingCameraAction();
    // The bounds manipulator's snap of the selection (the manipulator's result); 0 while the window
    // has none.
    virtual int32_t SnapSelection(int32_t mode);

    // --- The object editors (DocWindowEditSelected.cpp) ---
    enum EObjectEditor : uint32_t { kTerrainEditor, kMeshEditor, kTorusEditor, kTreeLab, kObjectEditors };
    // The editor that opens on the first selected object's kind; null clears it (not owned).
    void SetObjectEditor(EObjectEditor kind, CObjectEditor* editor)
    {
        if (kind < kObjectEditors)
            m_editors[kind] = editor;
    }
    // The editor of the first selected object opened on it (26); a light asks the palette manager
    // with "edit light" (26). 1 with nothing selected, 0 when no editor fits or it does not exist,
    // or the editor's set-up error.
    [[nodiscard]] int32_t EditSelectedObject() override;

    // --- The fly-around (DocWindowFlyAround.cpp) ---
    // Cursor shown while the fly-around runs; the orbit step it starts with (radians a frame).
    static constexpr int32_t kFlyCursor = 124;
    static constexpr double kFlyOrbitStep = -0.075;
    // A temporary camera orbits the scene until Enter (the flown view goes to the scene camera, or
    // to the director when it was the view), Escape, a click or the program leaving the front; the
    // pointer tilts and turns it, Control with vertical motion zooms, Alt looks around, and the
    // animation plays. The camera never stays in the document. 0, 9 when the camera cannot be made,
    // 13 when it is not valid, or the error of the evaluation, the drawing or the view switch.
    [[nodiscard]] int32_t FlyAround();
    // Run at the start of each frame of the fly-around (tests lay out their input there); null
    // removes it.
    using FlyFrameHook = void (*)();
    static void SetFlyFrameHook(FlyFrameHook hook);

    // --- Menu states (DocWindowMenus.cpp) ---
    // The command groups the menu states enable and disable; kGroupSave stands for 'save' alone.
    static constexpr uint32_t kGroupSelection = 0x1;
    static constexpr uint32_t kGroupSameKind = 0x2;
    static constexpr uint32_t kGroupRevert = 0x4;
    static constexpr uint32_t kGroupGroupable = 0x8;
    static constexpr uint32_t kGroupGroupSelected = 0x10;
    static constexpr uint32_t kGroupUndo = 0x20;
    static constexpr uint32_t kGroupPathFromMotion = 0x40;
    static constexpr uint32_t kGroupExport = 0x80;
    static constexpr uint32_t kGroupRedo = 0x100;
    static constexpr uint32_t kGroupPaste = 0x200;
    static constexpr uint32_t kGroupLibraryMark = 0x400;
    static constexpr uint32_t kGroupSave = 0x73617665; // 'save'

    // Every group from the selection, the clipboard, the undo ring and the window's state, then the
    // recent-files items, then whether 'edit' fits the selection. 0.
    [[nodiscard]] int32_t UpdateMenuStates();
    // The commands of one group enabled or disabled on the menu bar; another value does nothing.
    void EnableMenuGroup(uint32_t group, bool enable);
    // A valid camera among the selected objects (firstOnly: the first selected object is one).
    bool HasSelectedCamera(bool firstOnly);

    // --- Keyboard commands (DocWindowKeys.cpp) ---
    // Key commands 0 to 3 held: constraint 4, 5, 5, 6 (the X, Y, Z keys); none held: Control with
    // Alt 1, Alt 2, Control 3, neither 0. Stored in the drag's axis constraint at each drag step.
    void DragConstraint(CDragTranslation& drag) override;
    // The window's "key commands" list.
    CKeyCommands& KeyCommands() { return m_keyCommands; }
    // The document window's keys: Control zooms, turns the view camera and brings the palettes
    // forward, Control with Alt dollies and pans it; the plain keys delete, step and reset the
    // selection, nudge, scale and snap it and set its Boolean mode. 26 taken, 0 not, or an error.
    [[nodiscard]] int32_t HandleKeyDown(CPlatformData* data) override;
    // The display palette's render-mode icon brought up to date through the hook the palette sets;
    // nothing while none is set.
    using RenderModeIconHook = void (*)();
    static void SetRenderModeIconHook(RenderModeIconHook hook);
    static void UpdateRenderModeIcon();

    // --- The grab handles' host (DocWindowHandleHost.cpp) ---
    // The window is the handles' host from the palette manager's set-up until it is deleted.
    // The title and value go to the control palette's help line.
    [[nodiscard]] int32_t ShowHelp(const char* title, const char* value) override;
    // The window's drawing destination, held until ReleaseScreen.
    CArgbSurface* AcquireScreen() override;
    void ReleaseScreen() override;
    // "doc image" in the window's coordinates while the 3D view is shown; empty otherwise.
    CiRect ViewRect() override { return PreviewViewRect(); }
    // The view image, whose pixel (0, 0) lies at the view rectangle's corner; null while the 3D
    // view is not shown.
    CImage* OffscreenImage(C2iVector& origin) override;

    // --- The manipulators' host (DocWindowManipulatorHost.cpp) ---
    C3dDocument* HostDocument() override { return &m_document; }
    C3dCamera* ViewCamera() override { return m_document.ActiveCamera(); }
    bool IsCommandKeyDown(uint32_t command) override { return m_keyCommands.IsCommandKeyDown(command); }
    // The window's own size.
    C2iVector HostSize() override;
    void PlaceIcons(const C2iVector& at, int32_t count, uint32_t mask) override
    {
        PlaceChiclets(at, count, mask);
    }
    void HideIcons() override { HideChiclets(); }
    CiRect ElementRect(const CElement& element) override { return InWindow(element); }
    // Tables rebuilt, the window changed, "objinfochanged" 4 and the view redrawn; the first error.
    [[nodiscard]] int32_t PlacementChanged() override;
    void MovePointer(const C2iVector& viewPoint) override;
    bool TrackMenu(CMenu& menu, const C2iVector& viewPoint, int32_t& position1) override;
    void SetDragging(bool on) override { m_bDragging = on ? 1 : 0; }
    bool Dragging() const { return m_bDragging != 0; }
    // Sun mode, toggled from the sky and fog palette: Control and Option presses in the view place
    // the sun.
    bool SunMode() override { return m_bSunMode != 0; }
    void SetSunMode(bool on) { m_bSunMode = on ? 1 : 0; }
    // The fast-drawing switch, on while the camera or the selection moves interactively: the redraw
    // takes its fast path, keeps the pointer ready and leaves the manipulator out.
    bool FastDrawing() const { return m_bFastDrawing != 0; }
    void SetFastDrawing(bool on) { m_bFastDrawing = on ? 1 : 0; }
    // The document's sun light ("sunlight") points along direction; the scene is marked for drawing
    // and the next render starts afresh.
    void PlaceSun(const C3dVector& direction) override;

    // --- Edit commands and help (DocWindowEdit.cpp) ---
    // Help codes: the integration guide, the resources page; anything else the user's guide.
    static constexpr uint32_t kHelpIntegration = 0x68747574; // 'htut'
    static constexpr uint32_t kHelpResources = 0x68746563; // 'htec'
    // The Edit menu's commands by code ('cler', 'copy', 'cut ', 'pste', 'cpma', 'pama', 'cpmt',
    // 'pamt', 'desa', 'invs', 'sela', 'undo', 'redo'); 0 for another code. 0, 26 or the first error.
    [[nodiscard]] int32_t EditCommand(uint32_t code);
    // The selection, with the objects sharing a mark number with a marked selected one, deleted as
    // one undoable step; locked objects and those under a selected one stay. 0 for an empty
    // selection, 9 out of memory, else the push's result.
    [[nodiscard]] int32_t DeleteSelection();
    // The first selected object's material (a group: its first member's) into clipboard, made on
    // first use: 0 (also with nothing selected), 26 nothing suitable, 9 out of memory, else the copy's error.
    [[nodiscard]] int32_t CopyMaterial(C3dMaterial*& clipboard);
    // material recorded in action and copied into object (a group: into its members that are no
    // linked children, stopping at the first failure). 26 for an invalid object or no material.
    [[nodiscard]] int32_t PasteMaterial(C3dObject* object, C3dMaterial* material, CMaterialAction* action);
    // The bounds manipulator (current) and the rotation manipulator, made once; 9 when either does
    // not come out complete.
    [[nodiscard]] int32_t CreateManipulators();
    // The help document of code in the program folder's "Help/", or the resources page; 0.
    int32_t OpenHelp(uint32_t code);
    // The path or address OpenHelp opens for code.
    static std::string HelpTarget(uint32_t code);
    CBoundsManipObj* BoundsManipulator() const { return m_pBoundsManip; }
    CRotationManipObj* RotationManipulator() const { return m_pRotationManip; }
    CManipulationObject* CurrentManipulator() const { return m_pCurrentManip; }
    bool PlacementCopied() const { return m_bPlacementCopied != 0; }
    C3dMaterial* MaterialClipboard() const { return m_pMaterialClipboard; }
    // material copied into the material clipboard, made on first use: 0, 9 out of memory, else the
    // copy's error.
    [[nodiscard]] int32_t SetMaterialClipboard(const C3dMaterial& material);
    // The pictures of the document's picture textures added to the global picture list (those it
    // holds already stay), each given its identity value: 0 or 9.
    [[nodiscard]] int32_t LoadPictures();
    // A material another part of the program offers to paste while the clipboard is empty (not owned).
    void SetOfferedMaterial(C3dMaterial* material) { m_pOfferedMaterial = material; }
    bool ImageInfoShown() const { return m_bImageInfoShown != 0; }
    // The information lines are sent again at the next chance.
    void ClearImageInfoShown() { m_bImageInfoShown = 0; }

    // --- Opening and saving the document, the companion image (DocWindowFiles.cpp) ---
    // The scene document's kind: a resource file of creator "Tel5" and type "TFil" named ".qv5";
    // ".qvc" names the second, older resource layout.
    static constexpr const char* kDocCreator = "Tel5";
    static constexpr const char* kDocType = "TFil";
    static constexpr const char* kSceneExtension = ".qv5";
    static constexpr const char* kSecondFormatExtension = ".qvc";
    // The writer's version stored in the document settings: 5.5.12.
    static constexpr uint32_t kWriterVersion = 0x0005050C;
    static constexpr const char* kSavingProgress = "14Saving Doc Settings";

    // Opens (merge off) or merges the file into the window; a null spec asks for one (24 when the
    // dialog is cancelled). optionKey makes a merge take the file's sky and sun. After a successful
    // open 'save' is disabled; a successful merge leaves the window changed. 0 or the error; a
    // failure is described by OpenFailure.
    [[nodiscard]] int32_t OpenOrMergeDocument(bool merge, const CFileSp* spec, bool optionKey);
    // Reads the file into the window in place of the scene (also the revert). A file that cannot be
    // read (missing, no scene, damaged, of a newer version) leaves the window as it was: its scene,
    // picture, name, change mark and undo ring; only a failure once the file's scene has replaced the
    // old one leaves an empty scene with the default ground. An older form sets the save-as-pending
    // bit. After a successful read the undo ring is empty. 0 or the error; a failure is described by
    // OpenFailure.
    [[nodiscard]] int32_t OpenDocument(const CFileSp& spec);
    // What the last failed open or merge found (empty after a successful one).
    const COpenFailure& OpenFailure() const { return m_openFailure; }
    // Shows the last failure's words in a message; 24 (never reported again) when there was one,
    // else result unchanged. The open commands answer with it.
    [[nodiscard]] int32_t TellOpenFailure(int32_t result) const;
    // The standard cameras, the sky and sun (with the "copy sky" preference), the kept material and
    // the clipboard of the old window's document go over to the new window's. 0 or 9.
    [[nodiscard]] static int32_t CarrySkyToNewDocument(CDocWindow& oldWindow, CDocWindow& newWindow);
    // Saves the scene: asks for a file when the document has none or saveAs is set (its answer is
    // returned), forces ".qv5", writes a complete temporary file beside the target and only then
    // puts it in place; a failure leaves an existing target as it was, the window changed and the
    // undo ring full. copyOnly writes the file and changes nothing of the document. After a save the
    // companion files follow; their failures are reported on their own and do not fail the save.
    [[nodiscard]] int32_t SaveDocument(bool saveAs, bool copyOnly);
    // The document settings ("telmodocset") into env; without env the document's own file is
    // rewritten safely with them. 0 or the error.
    [[nodiscard]] int32_t SaveDocSettings(CResourceEnv* env);
    // The program's family table as the family settings ("telmofamset") into env. 0 or the error.
    [[nodiscard]] int32_t SaveFamilySettings(CResourceEnv* env);
    // The name the save dialog proposes for a document named name: trailing digits counted up by
    // one ("scene9" gives "scene10.qv5"), then ".qv5".
    static void ProposedSaveName(const char* name, char* out, size_t size);
    // The extension of the file name replaced by extension (a dot only in a folder name does not
    // count, the extension is appended then). 16 for an empty spec, 19 when the path grows too long.
    [[nodiscard]] static int32_t ReplaceFileExtension(CFileSp& spec, const char* extension);

    // Writes the render image as the document's ".bmp" companion. The writer's result.
    [[nodiscard]] int32_t SaveKeptImage();
    // Reads the ".bmp" companion of spec (spec changed to its name) into the render image: 0 when
    // read, 24 when the "image with scene" preference is off (nothing touched), 9 when the render
    // image cannot be sized, else the reader's error, the image white and the resume state zero.
    // The resume state goes from the settings into the render parameters in every case.
    [[nodiscard]] int32_t LoadKeptImage(CFileSp& spec);
    // Whether an image shows anything: some pixel differs from the first, or the first is not
    // 0x00FFFFFF. 0, or 9 when the image cannot be read.
    [[nodiscard]] static int32_t ImageHasContent(CImage* image, bool& hasContent);
    // The scene-library companion (".vok") path from the document's; the library writes it when it
    // has a current scene. 0, or 1 when its save failed.
    [[nodiscard]] int32_t SaveKeptScene();
    // Remembers the opened document's ".vok" companion for the scene library's next run. 0.
    [[nodiscard]] int32_t SceneExportName(const CFileSp& spec);
    const char* SceneExportPath() const { return m_sceneExportName; }
    bool SceneExportPending() const { return m_bSceneExportDone != 0; }
    void ClearSceneExportPending() { m_bSceneExportDone = 0; }

    // --- The document's settings shown by the window (DocWindowDocument.cpp) ---
    // Before the settings of a read reach the window: a crop that does not lie inside the render
    // image gives way to the whole image, which is shown at its own size.
    void TakeDocumentImage();
    // After they reached it: the document's current camera viewed, the time palette refreshed, the
    // views marked for redrawing, "objinfochanged" posted for every palette, the window
    // invalidated, "zoom palettes" broadcast in full-window mode (else "reset palettes") and the
    // changed bit cleared.
    void FollowDocumentSettings();

    // --- Rendering and change marks (DocWindowRender.cpp) ---

    // Bits of m_viewState read and written here, beside kViewShown (the scene drawing).
    static constexpr uint32_t kViewPictureBehind = 0x2;
    static constexpr uint32_t kViewImage = 0x4;
    // Bits of m_redrawFlags.
    static constexpr uint32_t kRedrawViewSetup = 0x04;
    static constexpr uint32_t kRedrawGeometry = 0x08;
    static constexpr uint32_t kRedrawScene = 0x10;
    static constexpr uint32_t kRedrawCopy = 0x20;

    // The window's heartbeat subscriber (canvas is the window): the redraw of the marks in
    // m_redrawFlags while the scene drawing is shown (else the hover feedback), the render the render
    // word asks for while the image is shown, then the render report once the program is in front again.
    [[nodiscard]] static int32_t OnHeartbeat(intptr_t canvas, const CCFEntryParms* parms, CCFEntryData* data);
    // Runs the render the render word asks for into the document image: 0 finished (or none asked
    // for), 24 interrupted (the resume state kept), 26 nothing left to render, BeginRender's error,
    // or the render's error. Then copies the image to the window when asked.
    [[nodiscard]] int32_t Render();
    // The render's finished rows: copied into what the window shows, which is painted again with
    // the percentage in the information lines; false while the view is shown in place of the image
    // or the window has no picture area shown (the rows are then drawn where the render's display
    // puts them).
    bool ShowRenderedRows(CImage& image, const CiRect& rows) override;
    // The set-up of the document before a render; 0 or its error.
    [[nodiscard]] int32_t BeginRender();
    // Puts the document's render set-up back and clears the information-shown byte; 0.
    [[nodiscard]] int32_t EndRender();
    // The render brush: while the button is held over the image, single pixels at random places
    // under the brush (keys 1 to 5 circular, 6 to 9 and 0 square, radius 5 to 25) are traced once
    // each and shown at once. Pressing the starting button (its desktop rectangle) again, pressing
    // outside the image or Escape ends it. 0, or 9 when the image or the render set-up cannot be used.
    [[nodiscard]] int32_t RenderBrush(const CiRect& button);
    // The brush's shape: circular or square of the radius.
    struct SBrush {
        bool square = false;
        int32_t radius = 15;
    };
    // Random picks per pointer position before the brush waits for the pointer to move.
    static constexpr uint32_t kBrushAttempts = 4096;
    // The last brush used, and the pixels it traced (for tests).
    static SBrush LastBrush();
    static uint32_t BrushedPixels();
    // What a change makes the next redraw redo besides the copy to the screen: the view set-up, the
    // scene drawing, or both.
    enum ERedo : uint8_t {
        kRedoCopyOnly = 0,
        kRedoView = 1,
        kRedoScene = 2,
        kRedoViewAndScene = kRedoView | kRedoScene
    };
    // Marks what the next redraw must redo: always the copy to the screen, and what redo names. While
    // the rendered image is shown the window goes back to the scene drawing first.
    void SetChanged(ERedo redo);
    // The control palette's two information lines: the objects and triangles of the selection or,
    // without one, of the scene (hidden objects and the sun left out). Nothing while dragging or
    // when they are shown already. 0, 9 when the object table cannot be held.
    [[nodiscard]] int32_t ShowSceneInfo();
    // Pointer shapes over the view (point null: where the pointer is) and the scene information.
    [[nodiscard]] int32_t SceneHoverFeedback(const C2iVector* point);
    // Pointer shapes over the rendered image and the image information; 0.
    [[nodiscard]] int32_t ImageHoverFeedback();
    // The control palette's two information lines for the rendered image: the document's name and
    // the picture's size. Nothing when they are shown already; 0.
    [[nodiscard]] int32_t ShowImageInfo();
    // The keyboard focus to the window unless a modal state is open.
    [[nodiscard]] int32_t HandleResume(CPlatformData* data) override;
    // Keys of the whole document at its current time (with auto-key on); added is 1 when one was added.
    [[nodiscard]] int32_t RecordDocumentKeys(uint8_t& added);
    // While set the window replays its preview movie; cleared, the movie is made again.
    bool MoviePreview() const { return m_bMoviePreview != 0; }
    void SetMoviePreview(bool on) { m_bMoviePreview = on ? 1 : 0; }
    // Set while an interactive time change or playback runs.
    bool TimeChanging() const { return m_bTimeChanging != 0; }
    void SetTimeChanging(bool on) { m_bTimeChanging = on ? 1 : 0; }
    // The movie preview's grid of frames is shown over the view.
    bool MoviePreviewShown() const { return m_bMoviePreviewShown != 0; }
    // The preview options the time palette remembers.
    uint32_t MoviePreviewFlags() const { return m_moviePreviewFlags; }
    void SetMoviePreviewFlags(uint32_t flags) { m_moviePreviewFlags = flags; }

    // --- Movies (DocWindowMovie.cpp) ---
    // Renders the make-movie dialog's time range frame by frame (ray-traced, or the scene drawing
    // with wireframe) into its movie plug-in; with the dialog's network choice the render server's
    // prepared job runs instead. 0 done, 24 stopped by the user, 6 without a movie format or when
    // the object table cannot be held, 1 for a network movie without a server, else the first
    // error (a plug-in's as a program code). The working range, play mode, render-report switch,
    // auto-key and display are put back on every way out; the current time stays at the last frame.
    [[nodiscard]] int32_t MakeMovie(bool wireframe);
    // The progress line of the movie into the time palette's progress text.
    void UpdateMovieProgress();
    // The movie's progress subscriber (data is the window): the progress line at most once a second.
    static int32_t MovieProgressTick(intptr_t window, const CCFEntryParms* parms, CCFEntryData* data);
    // The progress line last written (for tests).
    const std::string& MovieProgressLine() const { return m_movieProgressLine; }

    // --- Movie preview (DocWindowMoviePreview.cpp) ---
    // Builds the preview of the working range (reusing the frames while they still match, unless
    // Shift is held) and shows or plays it. 0 also when nothing is done (a beep for an animation of
    // no frames), 27 interrupted, 25 when a play after the build reached the range end, else an
    // error, after which the preview is ended and the window marked changed.
    [[nodiscard]] int32_t StartMoviePreview();
    // One frame a frame of the working range drawn by the control palette's nano preview (reuse:
    // the frames kept are shown again), laid out as a grid over the view image with 'stry'. 0, 27
    // interrupted, 9 when the object table cannot be held, or the first error.
    [[nodiscard]] int32_t BuildMoviePreview(bool reuse);
    // Plays the frames from first in the nano area (and the grid); 25 at the range end, 27 on input,
    // or an error.
    [[nodiscard]] int32_t PlayMoviePreview(uint32_t first);
    // The grid laid out again with the current options.
    void RedrawMoviePreview();
    // Ends a shown preview (the frames stay); the evaluation's result.
    [[nodiscard]] int32_t EndMoviePreview();
    // A press while the preview is shown (point in window coordinates): picks or scrubs frames, a
    // double click on the first-picked frame ends the preview at the next heartbeat.
    [[nodiscard]] int32_t MoviePreviewPress(CPlatformData* data, const C2iVector& point);
    // Hover highlight and information lines (point in "doc image" coordinates, null: the pointer).
    [[nodiscard]] int32_t MoviePreviewHover(const C2iVector* point);
    // The document brought to the frame shown; the evaluation's result.
    [[nodiscard]] int32_t RefreshAfterPreviewFrame();
    CNanoMovie& NanoMovie() { return m_nanoMovie; }
    // Pictures of the window's interface resources the grid uses: its background and a cell's frame.
    static constexpr int32_t kPreviewBackgroundPicture = 1011;
    static constexpr int32_t kPreviewFramePicture = 1012;
    // Margin of a cell drawn as a border.
    static constexpr int32_t kPreviewBorder = 4;

    // For tests: the state words of the window.
    void SetViewState(uint32_t word) { m_viewState = word; }
    void SetRedrawFlags(uint32_t marks) { m_redrawFlags = marks; }
    void RequestRender(uint32_t bits) { m_renderFlags |= bits; }
    void SetRenderFlags(uint32_t word) { m_renderFlags = word; }
    void SetFlags(uint32_t bits) { m_flags = bits; }
    void SetReportPending(bool on) { m_bReportPending = on ? 1 : 0; }
    void SetReportAfterRender(bool on) { m_bReportAfterRender = on ? 1 : 0; }
    bool ReportPending() const { return m_bReportPending != 0; }
    const char* ReportDocName() const { return m_reportDocName; }

    // --- Network rendering of movies (DocWindowNetwork.cpp) ---
    // Set while the make-movie dialog's network rendering is on: the movie command hands the
    // prepared network job to the render server instead of rendering.
    bool NetworkRendering() const { return m_bNetworkRender != 0; }
    void SetNetworkRendering(bool on) { m_bNetworkRender = on ? 1 : 0; }
    bool ReportAfterRender() const { return m_bReportAfterRender != 0; }
    // A copy of the document written as the network job's source file: the document's own file and
    // its changed state stay as they were. 0 or the save's error.
    [[nodiscard]] int32_t SaveNetworkSource(const CFileSp& file);
    // The movie command's network branch: the render server's prepared job handed over and started.
    // 0; 1 without a render server or when it cannot be started.
    [[nodiscard]] int32_t RunNetworkMovie();
    // --- Import, export, pictures and printing (DocWindowOutput.cpp) ---

    // Objects made by import plug-ins (".qvo") of the plug-in folder, finished as the callbacks
    // marked them; 24 when cancelled (the scene untouched), else the import's result (objects it
    // made stay) or the refresh's error.
    [[nodiscard]] int32_t ImportObjects();
    // The first selected terrain or symmetric lattice through the object export plug-ins (".qvb");
    // 6 when none is selected (no plug-in is loaded then).
    [[nodiscard]] int32_t ExportObject();
    // The rendered image through the image export plug-ins (".qvi"), row by row; 0 also when the
    // file dialog was cancelled; a failed export leaves no file.
    [[nodiscard]] int32_t ExportImage();
    // A picture into the rendered image, shown: with ask chosen in the open dialog, else read from
    // spec (an empty name answers 0 at once). The reader's error, 9 for an image that is not valid;
    // a folder that cannot be remembered is told to the user and the picture shown all the same.
    [[nodiscard]] int32_t LoadPictureFile(const CFileSp& spec, bool ask);
    [[nodiscard]] int32_t LoadPicture() { return LoadPictureFile(CFileSp(), true); }
    // The rendered image into a file chosen in the save dialog; the image library's result.
    [[nodiscard]] int32_t SaveImageAs();
    // The printer's set-up and the print of the view image (scene shown) or the rendered image,
    // titled with the document's name; 9 when the print object cannot be made.
    [[nodiscard]] int32_t PageSetup();
    int32_t PrintImage();
    // The print object both commands use (null before the first).
    const CPrintImage* PrintObject() const { return m_pPrintImage; }
    // The folder of the plug-ins: the one set here (empty: none), else the start-up text "plugin
    // path", else "plugins/".
    static void SetPluginFolder(const char* folder);
    static const char* PluginFolder();

    // --- Render to disk and the cancel-render question (DocWindowRenderToDisk.cpp) ---

    // An image of size pixels rendered into a file an image export plug-in (".qvi") writes, a strip
    // of rows at a time on every core (rotate: the image turned a quarter, its columns sent as rows),
    // at resolution dots per inch. 0 done or the file dialog cancelled, 26 stopped by the user (no file
    // left), 9 out of memory, else the error of a step. The document's image size is the same afterwards.
    [[nodiscard]] int32_t RenderToDisk(const C2iVector& size, bool rotate, int32_t resolution);
    // Set while the strip passes of RenderToDisk run.
    static bool RenderingToDisk();
    // The cancel-render question over the window (picture 0 for a movie, 1 for a render to disk):
    // 26 when the user chose "cancel" or the dialog cannot be made, 0 for "resume", or the set-up's
    // error.
    [[nodiscard]] int32_t ConfirmCancelRender(uint32_t picture);
    // Elapsed seconds as "[d:][h:]mm:ss" (days and hours only when not 0; the hours get two
    // digits after days) into text of size bytes; negative seconds count as 0.
    static void FormatDuration(int32_t seconds, char* text, size_t size);

private:
    // The unrotated and the rotated strip pass: output rows to the plug-in (record). 0, 26 stopped,
    // 9 out of memory, or the plug-in's error.
    int32_t RenderStripRows(C3dRaytraceParm& parm, QVImageExportRecord& record);
    int32_t RenderStripColumns(C3dRaytraceParm& parm, QVImageExportRecord& record);
    [[nodiscard]] int32_t RenderStrip_(C3dRaytraceParm& parm, QVImageExportRecord& record, bool rotated);

public:
    // --- State bits the file queue and the open commands set (PaletteManagerQueue.cpp) ---
    // The changed bit set here is an edit as any other: 'save' follows it.
    void SetStateBits(uint32_t bits, bool on)
    {
        if (on)
            m_flags |= bits;
        else
            m_flags &= ~bits;
        if (on && (bits & kFlagChanged) != 0)
            MarkDocumentChanged();
    }

private:
    // The printer of the print commands, made on first use.
    CPrintImage* m_pPrintImage = nullptr; // owned
    // Edit commands: the placement and material clipboards, the manipulators.
    C3dVector m_copiedCentre;
    C3dVector m_copiedSize;
    C3dVector m_copiedRotation;
    C3dVector m_copiedShear;
    uint8_t m_bPlacementCopied = 0;
    C3dMaterial* m_pMaterialClipboard = nullptr; // owned
    C3dMaterial* m_pOfferedMaterial = nullptr;
    CBoundsManipObj* m_pBoundsManip = nullptr; // owned
    CRotationManipObj* m_pRotationManip = nullptr; // owned
    CManipulationObject* m_pCurrentManip = nullptr;
    uint8_t m_bDragging = 0;
    // The view was drawn into the nano editor: the drawing's projection is the editor's, and the
    // window's own view image has not seen the changes since.
    uint8_t m_bViewBehindNano = 0;
    // The common end of undo and redo.
    [[nodiscard]] int32_t AfterUndo_();
    [[nodiscard]] int32_t PastePlacement_();
    [[nodiscard]] int32_t PasteCopiedMaterial_();
    uint8_t m_bReportAfterRender = 0;
    uint8_t m_bNetworkRender = 0;
    uint8_t m_bReportPending = 0;
    char m_reportDocName[256] = {};
    uint8_t m_bInfoSuppressed = 0;
    CIxText* m_pMaterialFiles = nullptr; // owned
    CTelmo3dDocument m_document;
    uint8_t m_bValid = 0;
    uint32_t m_viewState = 0;
    uint32_t m_redrawFlags = 0;
    uint32_t m_renderFlags = 0;
    CiRect m_viewRect;
    uint32_t m_flags = 0;
    int32_t m_cameraMode = 0;
    uint8_t m_bImageInfoShown = 0;
    // Set while a create command of the palette runs: the object it adds is recorded for undo.
    bool m_bRecordCreation = false;
    C3dMaterial* m_pDefaultMaterial = nullptr; // use count held
    C34Matrix m_savedMatrix {};
    uint8_t m_bSavedMatrix = 0;
    CDynTable<C3dObject*> m_objectTable {CDynParms(0, 32)};
    uint8_t m_bMoviePreview = 0;
    uint8_t m_bSunMode = 0;
    uint8_t m_bFastDrawing = 0;
    uint32_t m_moviePreviewFlags = 0xB9;
    uint8_t m_bTimeChanging = 0;
    uint8_t m_bMoviePreviewShown = 0;
    // Movies and the movie preview.
    CNanoMovie m_nanoMovie;
    CIxText* m_pMovieTexts = nullptr; // owned during a movie
    double m_movieStart = 0;
    double m_movieSeconds = 0;
    double m_frameStart = 0;
    uint32_t m_movieTick = 0;
    // Set while a wireframe movie shows its frames on the preview screen: the redraw draws the scene
    // into the view image, which is the frame, instead of rendering the preview screen.
    uint8_t m_bMovieOnPreview = 0;
    std::string m_movieProgressLine;
    // The preview's information lines over a frame: the title and the frame format, and whether the
    // window's "image info" was read for them.
    static constexpr size_t kPreviewInfoBytes = 128;
    char m_previewTitle[kPreviewInfoBytes] = "14Movie Preview";
    char m_previewFrameFormat[kPreviewInfoBytes] = "12Frame #%ld";
    uint8_t m_bPreviewInfoLoaded = 0;
    void LoadPreviewInfo_();
    // The nano area and the grid bound to the control palette and the window.
    void BindNanoArea_();
    void BindGrid_();
    // The preview's available rectangle, cell and margins from the options (frame: picture 1012).
    void PreviewLayout_(CiRect& area, CiRect& cell, CiRect& margins, const CImage* frame) const;
    // The frame style and the scroll mode from the options after a layout.
    void TakePreviewStyle_(CImage* framePicture, bool newLayout);
    // The pictures a preview grid uses, loaded detached from the interface file (null: absent).
    CImage* LoadPreviewPicture_(int32_t number) const;
    // The grid's images let go without deleting the view image; the pictures deleted.
    void ReleasePreviewImages_();
    // The movie's steps from the frame image on: the frame loop and what puts everything back.
    [[nodiscard]] int32_t MovieFrames_(
        bool wireframe, uint32_t formatIndex, void* record, bool previewScreen);
    uint8_t m_bObjInfoHold = 0;
    int32_t m_imageZoom = 0;
    // Set while the image display follows the picture's size, until the user zooms it: the step
    // is then the one at which the whole picture fits the view.
    uint8_t m_bImageFitted = 1;
    C2iVector m_imageShownSize;
    CiRect m_imageSourceRect;
    // While a render runs: what the window shows of the render image, the rows the render handed
    // over copied in, so that painting never reads a pixel a worker writes. Null outside a render
    // (the render image is shown then) and when no copy could be made (nothing of it is painted).
    std::unique_ptr<CImage> m_pShownImage;
    uint8_t m_bRendering = 0;
    CImage* m_pViewImage = nullptr; // owned
    C3dDraw m_draw {&m_document};
    CElement* m_chiclets[kChiclets] = {};
    CElement* m_pDocImage = nullptr;
    CElement* m_pPatchFrame = nullptr;
    CImage* m_pKeptImage = nullptr; // owned
    int32_t m_nameCounters[24] = {};
    CFileSp* m_pPendingFile = nullptr;
    COpenFailure m_openFailure;
    uint8_t m_bEnableSaveOnChange = 0;
    CMenuBar* m_menuBar = nullptr;
    char m_sceneExportName[512] = {};
    uint8_t m_bSceneExportDone = 0;
    // Construction, new documents, image sizes and notices.
    CIxImage* m_pPatchImages = nullptr; // owned
    uint8_t m_bHeartbeatSubscribed = 0;
    // The window's entry in the heartbeat list, replacing an earlier one; false when it cannot be
    // added.
    bool SubscribeHeartbeat_();
    void UnsubscribeHeartbeat_();
    // Selection, editing, camera and render-option commands; window commands.
    uint8_t m_bSoloed = 0;
    int32_t m_editSpace = kEditSpaceWorld;
    // Keyboard commands.
    CKeyCommands m_keyCommands;
    // Each step of a key-driven motion: the window changed and redrawn, the control palette told
    // with live notices (or F5 held).
    void MotionStepShown_();
    // The view camera turned (turn) or dollied and panned by the arrow key while it is held, one
    // undo step unless it is the director. 26, 9 when the undo action cannot be made, or an error.
    [[nodiscard]] int32_t MoveViewCamera_(uint32_t key, bool turn);
    // The bounds manipulator made for the selection (record: its change begun); 26 with nothing
    // selected, or the error.
    [[nodiscard]] int32_t ReadyBoundsManip_(bool record);
    // The selection moved by the arrow or page key while it is held, as one undo step.
    [[nodiscard]] int32_t NudgeSelection_(uint32_t key, bool shift, bool alt);
    // The selection scaled by factor on every axis direction, as one undo step.
    [[nodiscard]] int32_t ScaleSelection_(float factor);
    // The selection snapped onto the 2-unit grid (snap) or set to unit size.
    [[nodiscard]] int32_t ResetSelection_(bool snap);
    // The Boolean bits of the selection (deep: with every descendant) set to bits, as one undo step.
    [[nodiscard]] int32_t SetBooleanMode_(uint32_t bits, bool deep);
    // The origin handle of every selected object shown or hidden.
    int32_t ToggleOriginHandles_();
    // The fly-around's box of the objects it orbits (no cameras, no group members) and its centre;
    // false when no object has finite bounds or the table cannot be held.
    bool FlyCentre_(C3dVector& centre, C3dBox& box);
    // Messages: the camera-control drag's three phases; the save-changes and revert answers; the
    // pending open carried out (its error, else the open's result or the notice's).
    [[nodiscard]] int32_t CameraDragBegin_(const CUIMessage& message);
    [[nodiscard]] int32_t CameraDragStep_(const CUIMessage& message);
    [[nodiscard]] int32_t CameraDragEnd_();
    // The pending camera action deleted (a window that goes away in a drag).
    static void DropPendingCameraAction_();
    int32_t SaveChangesAnswer_(const CUIMessage& message, bool& taken);
    int32_t RevertAnswer_(const CUIMessage& message, bool& taken);
    int32_t CarryOutPendingOpen_(bool answerNotice);
    int32_t DocWindowElement_(const CUIMessage& message, bool& taken);
    // Whether the chiclet is there and shown.
    bool ChicletShown_(uint32_t chiclet) const;
    int32_t DisplayPaletteMessage_(const CUIMessage& message, bool& taken);
    [[nodiscard]] int32_t CameraOptionsMenu_(uint32_t code);
    int32_t BroadcastCommand_(const char* name, const char* group);
    void LiveCameraNotice_();
    // The object editors by kind (not owned).
    CObjectEditor* m_editors[kObjectEditors] = {};
    CReportRender* m_pRenderReport = nullptr;
    CNanoEditor* m_pNanoEditor = nullptr;
    // The render report set up and given the title and statistics, then shown modally (a network
    // job's only when it is not shown already); a set-up failure shows nothing.
    void ShowRenderReport_(const char* title, const CRenderStats* stats, bool always);
    // The grab handles' host: the screen lent to them.
    CArgbSurface* m_pHandleScreen = nullptr;
    // The common ends of the selection and solo commands; result passed through.
    [[nodiscard]] int32_t SelectionChanged_(int32_t result);
    int32_t SoloChanged_(bool notify);
    void CentreCamera_(C3dCamera* camera, const C3dBox& bounds, bool aim);
    // Create commands: the modifiers now; the common steps of the table's commands.
    static bool ShiftHeld_();
    static bool ControlHeld_();
    static bool OptionHeld_();
    [[nodiscard]] int32_t CreateFromSpec_(const SCreateSpec& spec);
    // "2d Vface": the square square.
    int32_t CreateStandingSquare_();
    // Deletes a new object whose registration failed, with the entry it may have left.
    void DropNewObject_(C3dObject* object);
    // A new object that could not stay: before (unless null, the selection then untouched) becomes
    // the selection again, the object is deleted and the tables rebuilt without it.
    void WithdrawCreatedObject_(C3dObject* object, const C3dObjectTable* before);
    // Own matrix from the offset matrix (multiply: own times offset), offset the identity.
    static void FoldPlacement_(C3dObject& object, bool multiply);
    // (0, y0, 0), or the point in front of the viewing camera raised by dy.
    C3dVector NewObjectPosition_(double y0, double dy);
    // Family, its colour and the name of index name; the naming's error when the names cannot be read.
    [[nodiscard]] int32_t FamilyAndName_(C3dObject& object, int32_t family, uint32_t name);
    // Picks the list's preset into object; a missing material leaves the object's own.
    void TakePresetMaterial_(C3dObject& object, uint32_t listIndex);
    int32_t CreateLight_(C3dNewProc factory, uint32_t name, bool spot, bool gradient);
    [[nodiscard]] int32_t CreateHeightField_(bool symmetric);
    // Size twice the shape box's extent and the placement folded; the box's lower y before.
    static double SizeByShapeBox_(C3dObject& object);
    // A registered path through the scene's factory, with the bit of the paths the commands make.
    [[nodiscard]] int32_t CreatePathObject_(C3dObject** out);
    // Painting: the source rectangle of the image at the shown size; the step, shown size and
    // source of the image display for the picture's size; the image display re-fitted at the
    // current step; the drawing context bound to the view image.
    void FitSourceRect_(const C2iVector& shown, bool keepCentre);
    void FitShownImage_();
    void RefitImage_();
    // After a kept image was read: the picture shown, fitted and laid out when it has content (the
    // chiclets and a real-time screen put away), else the scene (a screen put away comes back).
    void ShowKeptImage_(bool content);
    // The real-time screen the rendered picture put away comes back, with the palettes over it;
    // nothing when none was put away.
    void BringBackPreviewScreen_();
    [[nodiscard]] int32_t ZoomCamera_(bool in, bool reset);
    void FillAround_(CArgbSurface* dc, const CiRect& frame, const CiRect& element);
    // The family chiclet's picture replaced by a copy of its own in the application's spool memory.
    void OwnFamilyPicture_();
    // The next render starts over with the render parameters marked changed.
    void RestartRender_();
    // Every menu item disabled while a render runs; afterwards enabled and the menu states applied.
    void SetMenusDuringRender_(bool rendering);
    // The change of the window commands that reset or flip each recorded object: one undo step
    // when anything was recorded; the window changed (view with view) and the palettes told. 26 or
    // the manipulator's error.
    [[nodiscard]] int32_t ResetPlacement_(
        const std::function<void(C3dObject&)>& reset, bool view, int32_t notice);
    // "view dot": stores the current view in dot index, clears it or recalls it into its view.
    [[nodiscard]] int32_t RecallViewDot_(int32_t index, int32_t oldState, int32_t newState);
    // "view control": view 0..7 becomes current; 8 resets every view.
    [[nodiscard]] int32_t SwitchView_(uint32_t view);
    // Before a file is read into the window: the waiting paint messages go through and a movie
    // preview ends. What the read changes follows only once the file is read.
    void PrepareForRead_();
};

// A plane registered in system with its defaults and a default material; 9 when the plane or the
// material cannot be made, 13 when the plane is not valid. On failure nothing stays registered and
// plane is null.
[[nodiscard]] int32_t MakeGroundPlane(C3dObject*& plane, C3dBaseSys* system);
// 1 in same when objects is not empty and its objects all have an editor and share family and class
// (a group of triangle meshes counts as a mesh; lights need only the family); else 0. 0.
[[nodiscard]] int32_t SameKindSelection(const CDynTable<C3dObject*>& objects, uint8_t& same);
// Picture resource 128 of a window's interface resource file into the global picture list, every
// picture numbered with its own identity again, the alpha of the one read inverted; 0 or the read
// error (6 without a file or a list).
[[nodiscard]] int32_t ReadPictureStore(CResourceEnv* env);
