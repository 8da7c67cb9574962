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

class C3dMaterial;
class C3dObject;
class C3dSky;
class CIxText;
class CImage;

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

    // --- Window commands of the palettes (DocWindowWindowCommands.cpp) ---

    // --- Opening and saving the document, the companion image (DocWindowFiles.cpp) ---

    // --- Rendering and change marks (DocWindowRender.cpp) ---

    // Bits of m_viewState read and written here.
    static constexpr uint32_t kViewScene = 0x1;
    static constexpr uint32_t kViewPictureBehind = 0x2;
    static constexpr uint32_t kViewImage = 0x4;
    // Bits of m_redrawFlags.
    static constexpr uint32_t kRedrawViewSetup = 0x04;
    static constexpr uint32_t kRedrawGeometry = 0x08;
    static constexpr uint32_t kRedrawScene = 0x10;
    static constexpr uint32_t kRedrawCopy = 0x20;

    // The window's heartbeat subscriber (canvas is the window): the render the render word asks for
    // while the image is shown, then the render report once the program is in front again. The
    // scene drawing of the marks in m_redrawFlags is not done here: they stay set.
    static int32_t OnHeartbeat(intptr_t canvas, const CCFEntryParms* parms, CCFEntryData* data);
    // Runs the render the render word asks for into the document image: 0 finished (or none asked
    // for), 24 interrupted (the resume state kept), 26 nothing left to render, BeginRender's error,
    // or the render's error. Then copies the image to the window when asked.
    int32_t Render();
    // The set-up of the document before a render; 0 or its error.
    int32_t BeginRender();
    // Puts the document's render set-up back and clears the information-shown byte; 0.
    int32_t EndRender();
    // Marks what the next redraw must redo: always the copy to the screen, the view set-up with view,
    // the scene drawing with redraw. While the rendered image is shown the window goes back to the
    // scene drawing first.
    void SetChanged(bool view, bool redraw);
    // Keys of the whole document at its current time (with auto-key on); added is 1 when one was added.
    int32_t RecordDocumentKeys(uint8_t& added);

    // For tests: the state words of the window.
    uint32_t ViewStateWord() const { return m_viewState; }
    void SetViewStateWord(uint32_t word) { m_viewState = word; }
    uint32_t RedrawMarks() const { return m_redrawFlags; }
    void SetRedrawMarks(uint32_t marks) { m_redrawFlags = marks; }
    uint32_t RenderWord() const { return m_renderFlags; }
    void RequestRender(uint32_t bits) { m_renderFlags |= bits; }
    uint32_t StateBits() const { return m_flags; }
    void SetReportAfterRender(bool on) { m_bReportAfterRender = on ? 1 : 0; }
    bool ReportPending() const { return m_bReportPending != 0; }
    const char* ReportDocName() const { return m_reportDocName; }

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
};
