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

class C3dMaterial;
class C3dObject;
class C3dSky;
class CIxText;
class CImage;
class CResourceEnv;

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
    // open 'save' is disabled; a successful merge leaves the window changed. 0 or the error.
    [[nodiscard]] int32_t OpenOrMergeDocument(bool merge, const CFileSp* spec, bool optionKey);
    // Reads the file into the window in place of the scene (also the revert): a missing file answers
    // its existence error with nothing changed; any other failure leaves an empty scene with the
    // default ground. An older form sets the save-as-pending bit. The undo ring ends empty.
    [[nodiscard]] int32_t OpenDocument(const CFileSp& spec);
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
    // count, the extension is appended then). 19 when the path grows too long.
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
    int32_t SceneExportName(const CFileSp& spec);
    const char* SceneExportPath() const { return m_sceneExportName; }
    bool SceneExportPending() const { return m_bSceneExportDone != 0; }
    // The window's state bits (kFlag...), and whether 'save' waits for the next change.
    uint32_t FileStateBits() const { return m_flags; }
    bool SaveDisabled() const { return m_bEnableSaveOnChange != 0; }
    uint32_t DisplayWord() const { return m_viewState; }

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
