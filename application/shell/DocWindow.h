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

#include <cstddef>
#include <cstdint>

class C3dAnimBase;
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

    // Entries of "object names" and of the name counters.
    static constexpr uint32_t kNameIndices = 24;
    // Names the object from entry n of "object names" with the counter of n, then counts on; the
    // name is made unique in the scene. 1 for no object or an n past the list or the counters (no
    // counter changes), 9 when the list cannot be held, else MakeUniqueName's result.
    int32_t NameObjectByIndex(C3dObject* object, uint32_t n);
    // The default name of the object's kind through NameObjectByIndex: 1 for no object or an invalid
    // one, else 0 (objects of other kinds keep their names).
    int32_t NameNewObject(C3dAnimBase* object);
    // The name index of an object's family and class tags (and second flag word, for meshes); -1 for
    // kinds without a default name.
    static int32_t NameIndexFor(uint32_t familyTag, uint32_t classTag, uint32_t flags2);
    // The name text of one "object names" entry and a counter into out: an entry with exactly one
    // integer conversion (flags, width and precision up to 255, length l) and otherwise only
    // literal text and "%%" prints the counter; any other entry is taken as it stands.
    static void FormatObjectName(const char* entry, int32_t counter, char* out, size_t outSize);
    int32_t NameCounter(uint32_t n) const { return n < kNameIndices ? m_nameCounters[n] : 0; }

    // --- Grouping and ungrouping (DocWindowGrouping.cpp) ---

    // --- Selection, editing, camera and render-option commands (DocWindowCommands.cpp) ---

    // --- Window commands of the palettes (DocWindowWindowCommands.cpp) ---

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
};
