// The program's main work area: the window that owns the scene document and what a render needs
// around it (the view image, the document image, the default material, the kept picture), sets up
// new documents, resizes its images, groups objects, carries out the selection, camera, render-option
// and window commands, opens and saves the document and renders it.
#pragma once

#include "application/math/34Matrix.h"
#include "application/scene/document/Telmo3dDocument.h"
#include "application/ui/UIHostCanvas.h"
#include "framework/foundation/2iVector.h"
#include "framework/foundation/DynTable.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/iRect.h"

#include <cstdint>

class C3dCamera;
class C3dMaterial;
class C3dObject;
class C3dSky;
class CIxText;
class CImage;
class CUIMessage;

class CDocWindow : public CUIHostCanvas {
public:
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

    // --- Naming of new objects (DocWindowNaming.cpp) ---

    // --- Grouping and ungrouping (DocWindowGrouping.cpp) ---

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
    int32_t DeselectAll();
    int32_t InvertSelection();
    int32_t SelectByKind(uint32_t family, uint32_t kind);
    // The marked triangle meshes (the stones).
    int32_t SelectStones();
    int32_t SelectByFamily(int32_t family);
    int32_t SelectWithText();
    int32_t SelectMarked(bool clearFirst, int32_t mark);
    // Hides everything but the cameras, the selection and the members of selected groups, keeping
    // each hidden object's visibility bits to give back; LeaveSolo gives them back. With notify the
    // window is marked changed and the control palette told (4). The selector reset's result, 9
    // when the object table cannot be held.
    int32_t EnterSolo(bool notify);
    int32_t LeaveSolo(bool notify);
    bool IsSoloed() const { return m_bSoloed != 0; }
    // Centres camera on the united world bounds of the selection (the camera itself left out) or of
    // every object that is no camera: the scene camera and the director turn to the centre (aim) or
    // move their pivot there; the six flat views slide across it; other objects stay. Bounds that
    // stay empty leave the camera unchanged. 0; CentreOnScene 9 when the table cannot be held.
    int32_t CentreOnSelection(C3dCamera* camera, bool aim);
    int32_t CentreOnScene(C3dCamera* camera, bool aim);
    // Copies of the selection (withTransform: each copy folds in its own transform) become the
    // selection, recorded as one undoable creation. 0 or the first error.
    int32_t DuplicateSelection(bool withTransform);
    // count copies of every selected top-level object, stepped by step (see
    // C3dDocument::ReplicateSelection); the last copy becomes the selector's current object.
    int32_t ReplicateObjects(
        uint32_t count, const CTransformation::SComp& step, bool scaleOffsets, bool turnAlongPath);
    // Drops every selected object that is neither locked nor bound to a path parent straight down
    // (or, below height 0, up) onto the first surface between its bottom and height 0, or onto 0.
    // 0, 9 when memory runs out.
    int32_t LandSelection();
    // Sets (restore off) or gives back (restore on) the left-out-of-ray-tests bit of group's members,
    // deep, keeping the old bit in their third flag word. 0.
    int32_t ExcludeGroupMembers(C3dObject* group, bool restore);
    // Textures on (clear off: option bit 0x200, with all also 0x7; the sky's plain background off)
    // or off. 26.
    int32_t SetTextureFlags(bool clear, bool all);
    // The render driver (on) or the single-pass render. 26.
    int32_t SetPreviewMode(bool on);
    // The pivot mode 'trak', 'cnts', 'trpd' or 'free' of the director when it is current, else of
    // the scene camera; another code changes no camera. 26 or the keying error.
    int32_t SetCameraMode(uint32_t code);
    int32_t CameraMode() const { return m_cameraMode; }
    // Render option index 0..14: a four-character code (quality, optimisation, acceleration,
    // projection), the report switch or a bit of the option word as 0 or 1; 0 for another index.
    uint32_t RenderOption(int32_t index);
    // The option code in data word 0, its switch in Par0. 0, 26 or the image-size error.
    int32_t SetRenderOption(const CUIMessage& message);
    // The view of the scene camera onto the director, or the other way: the target is the current
    // one of the two (the director while a flat view is current), from swaps them. 0 or an error.
    int32_t MatchViewCameras(bool from, bool keepPivot);

private:
    // The common ends of the selection and solo commands; result passed through.
    int32_t SelectionChanged_(int32_t result);
    int32_t SoloChanged_(bool notify);
    void CentreCamera_(C3dCamera* camera, const C3dBox& bounds, bool aim);
    // The next render starts over with the render parameters marked changed.
    void RestartRender_();

public:

    // --- Window commands of the palettes (DocWindowWindowCommands.cpp) ---
    // Bit of the view state word: the rendered image is shown.
    static constexpr uint32_t kViewImageShown = 0x4;
    // Edit spaces of the bounds manipulator.
    static constexpr int32_t kEditSpaceWorld = 0;
    static constexpr int32_t kEditSpaceObject = 1;
    static constexpr int32_t kEditSpaceCamera = 2;

    // The palettes' commands to the window (group "doc window", kind 1): 26 when carried out, 0 for
    // a name that is not one of them (or a command that leaves the name to the window's other
    // tests), 1 for a view dot outside 0..7 or missing, 9 when landing fails, or the error of a
    // called operation.
    int32_t HandleWindowCommand(const CUIMessage& message);
    int32_t EditSpace() const { return m_editSpace; }

private:
    // "view dot": stores the current view in dot index, clears it or recalls it into its view.
    int32_t RecallViewDot_(int32_t index, int32_t oldState, int32_t newState);
    // "view control": view 0..7 becomes current; 8 resets every view.
    int32_t SwitchView_(uint32_t view);

public:

    // --- Opening and saving the document, the companion image (DocWindowFiles.cpp) ---

    // --- Rendering and change marks (DocWindowRender.cpp) ---

private:
    uint8_t m_bReportAfterRender = 0;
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
    C3dMaterial* m_pDefaultMaterial = nullptr; // use count held
    C34Matrix m_savedMatrix {};
    uint8_t m_bSavedMatrix = 0;
    CDynTable<C3dObject*> m_objectTable;
    uint8_t m_bMoviePreview = 0;
    uint32_t m_moviePreviewFlags = 0xB9;
    uint8_t m_bObjInfoHold = 0;
    int32_t m_imageZoom = 0;
    C2iVector m_imageShownSize;
    CiRect m_imageSourceRect;
    CImage* m_pViewImage = nullptr; // owned
    CElement* m_pDocImage = nullptr;
    CElement* m_pPatchFrame = nullptr;
    CImage* m_pKeptImage = nullptr; // owned
    int32_t m_nameCounters[24] = {};
    CFileSp* m_pPendingFile = nullptr;
    uint8_t m_bEnableSaveOnChange = 0;
    char m_sceneExportName[512] = {};
    uint8_t m_bSceneExportDone = 0;
    // Selection, editing, camera and render-option commands; window commands.
    uint8_t m_bSoloed = 0;
    int32_t m_editSpace = kEditSpaceWorld;
};
