// The sky preset library: a palette, set up from the tree "skyfogpresets" of "skyfogpresets.dat",
// that shows the presets of the one sky collection as a grid of thumbnails with a ray-traced
// preview, and applies the chosen one (a sky and its sun light) to the document, with an undo
// record, or to the sky lab that opened it. The collection is a resource file of the per-user store
// whose "C3dBaseSky" type table lists the presets in grid order (user word 0 of an entry is its
// selection mark); each preset has a "C3dSunLight", a thumbnail and a description under its number.
// At its first opening a missing collection is copied from the data folder's starter collection,
// else made empty. Main thread only.
#pragma once

#include "application/presets/PresetPalette.h"

#include <cstdint>
#include <string>
#include <vector>

class C3dMaterial;
class C3dSky;
class C3dSunLight;
class C3dTexture;
class CAddPreset;
class CDeletePreset;
class CDocWindow;
class CElement;
class CImage;
class CPreviewObject;
class CResTypeTable;
class CSkyAction;
class CSkyFogPalette;
class CSpoolSys;
class CTxElement;

// The keys held with a press on the sky presets' grid.
struct SClickKeys {
    bool shift = false;
    bool command = false;
};

class CSkyFogPresets : public CPresetPalette {
public:
    static constexpr const char* kTree = "skyfogpresets";
    static constexpr const char* kSkyType = "C3dBaseSky";
    static constexpr const char* kSunType = "C3dSunLight";
    static constexpr const char* kThumbnailType = "skyprevcimage";
    static constexpr const char* kDescriptionType = "CPresetDescr";
    static constexpr const char* kFileType = "Tqsk";
    static constexpr const char* kExtension = ".qsk";
    // Text lists of the interface file.
    static constexpr int32_t kCollectionList = 0;
    static constexpr const char* kNamesList = "names";
    static constexpr const char* kImportFilterList = "sky file filter";
    static constexpr const char* kExportFilterList = "sky export file filter";
    static constexpr const char* kDefaultImportName = "Untitled Preset";
    static constexpr const char* kDefaultExportName = "Sky Presets.qsk";
    static constexpr const char* kDefaultAddName = "Sky Preset %ld";
    static constexpr int32_t kWidth = 480;
    static constexpr int32_t kHeight = 406;

    CSkyFogPresets(CUICmFunction* cmdFunction, CResourceEnv* resEnv);
    ~CSkyFogPresets() override;

    // The tree, the grid picture, the elements, the preview, the collection's place, the work sky
    // with its two cloud textures and the preview's material; the first failure.
    [[nodiscard]] int32_t SetupElements(CResourceEnv* resEnv) override;
    // The add dialog's "ok" adds the preset, "cancel" answers 26, the delete dialog's "delete"
    // deletes the marked presets, the palette's "ok" and "cancel" close it; 0 while hidden;
    // otherwise the base's answer.
    [[nodiscard]] int32_t HandleUIMessage(const CUIMessage& message) override;

    // ---- What the palette manager and the sky lab call ----
    void SetDialogs(CAddPreset* addDialog, CDeletePreset* deleteDialog);
    [[nodiscard]] int32_t SetDocWindow(CDocWindow* window);
    [[nodiscard]] int32_t SetSkyFogPalette(CSkyFogPalette* palette);
    // The sky lab's link for one opening, then the work sky and preview sun from the lab's.
    [[nodiscard]] int32_t OpenFromSkyLab(
        const char* labGroup, C3dSky* labSky, C3dSunLight* labSun, int32_t* changeFlags);
    // The work sky and the preview sun copied from sky and sun (the document's); the preview placed.
    [[nodiscard]] int32_t OpenFromDocument(C3dSky* sky, C3dSunLight* sun);
    // The roots of the collection's folder: the data folder and the per-user store unless set
    // (absolute folders, tests).
    void SetRoots(const std::string& installed, const std::string& user);
    static CSkyFogPresets* Instance();

    // ---- Closing and applying ----
    // "ok" (apply) or "cancel": the collection closed, the lab link cleared; 26 or the apply's error.
    [[nodiscard]] int32_t Close(bool apply);
    [[nodiscard]] int32_t CloseCollection();
    // The work sky and preview sun into the document's sky and sun light, keyed in automatic key
    // mode; 16 without a document window.
    [[nodiscard]] int32_t ApplyToDocument();
    // The bits of the copy's flags: the preset copied, and which cloud texture differs.
    static constexpr int32_t kPresetCopied = 1;
    static constexpr int32_t kFirstCloudDiffers = 2;
    static constexpr int32_t kSecondCloudDiffers = 4;
    // flags (null: none): kPresetCopied, with the bits of the cloud textures that differ.
    [[nodiscard]] int32_t CopyPresetTo(C3dSky& sky, C3dSunLight& sun, int32_t* flags);
    // False without a lab link; else the two messages sent and the preset copied into the lab.
    [[nodiscard]] bool ApplyToSkyLab();

    // ---- The grid's clicks, texts and scrolling ----
    // A press at local (the grid's coordinates): marks, the preset loaded and its texts shown; 0, or
    // 26 when nothing was loaded. Command and Shift outside popup tracking replace the preset's
    // thumbnail with the preview's picture.
    [[nodiscard]] int32_t ClickGrid(const C2iVector& local, const SClickKeys& keys);
    // The edits closed; the texts written into the shown preset's description when they were edited.
    [[nodiscard]] int32_t EndTextEditing();
    // Follows the held button over the grid; the release applies the preset under the pointer to the
    // document. 0 or the apply's error.
    [[nodiscard]] int32_t TrackPopup();
    // The heartbeat: the next pass of the preview's render, or the fields' and arrows' hover looks.
    int32_t Beat() override;
    // Moves the palette under the pointer or centred; with show the collection opened, the grid drawn
    // and the palette shown.
    void PlacePopup(const SPopupPlacing& placing);
    // The palette's place: under the pointer, kept on the desktop and below the menu bar, or centred.
    static C2iVector PopupPlace(
        const C2iVector& pointer, bool atPointer, const C2iVector& desktop, int32_t menuBar);

    // ---- The collection ----
    [[nodiscard]] int32_t OpenCollection();
    int32_t ReloadPresetTable();
    // The sky under a free number, the preview sun under the same number (a sun already there is
    // replaced). 9 without a subscriber, the writers' codes.
    [[nodiscard]] int32_t WriteSkyPreset(C3dSky& sky, CResourceEnv* env);
    // The preset at position into sky and the preview sun; number out. 6 without collection.
    [[nodiscard]] int32_t LoadPreset(C3dSky& sky, uint32_t position, int32_t& number);
    // The sky, its sun, thumbnail and description of the number leave env; the sky and the sun
    // together or neither. 9, or the code of reading the sky or the sun.
    [[nodiscard]] int32_t RemoveSkyPreset(int32_t number, CResourceEnv* env);
    // Failures leave the preset without thumbnail or description; always 0.
    [[nodiscard]] int32_t WriteThumbnailAndDescription(int32_t number, CResourceEnv* env);
    [[nodiscard]] int32_t CopyPresetExtras(CSpoolSys* source, CResourceEnv* target, int32_t from, int32_t to);
    // The add dialog's "ok": 0, -43 without collection, the write's error, the table's code.
    [[nodiscard]] int32_t AddPreset();
    int32_t DeleteSelectedPresets();
    // The source's skies appended (last first) or, with a marked preset, inserted there marked.
    [[nodiscard]] int32_t MergeSkies(CResourceEnv* source);

    // ---- Import and export of a chosen file ----
    // Read as a single sky preset file: the text from the path's last "." is ".sky" in any case.
    static bool IsSkyFile(const std::string& path);
    // The export's final path: the name's extension (or none) becomes ".qsk".
    static std::string ExportPath(const std::string& chosen);
    // A chosen file's presets appended (a ".sky" file, else a collection); 26, 16 for the open
    // collection itself, or the opening's code (100: not a resource file).
    [[nodiscard]] int32_t ImportFile(const std::string& path);
    // The presets of an old flat scene file, each named by "names" item 0 with a white thumbnail; 26,
    // the reader's opening error or 9.
    [[nodiscard]] int32_t ImportOldFile(const std::string& path);
    [[nodiscard]] int32_t ReadSkyFile(CResourceEnv* source);
    // The marked presets, last to first, into a new collection at ExportPath(chosen), written to a
    // temporary file that replaces the target only when complete; 26 (a beep when nothing is
    // marked), 16 for the open collection itself, 9 or 13.
    [[nodiscard]] int32_t ExportToFile(const std::string& chosen);
    // The "import" and "export" buttons: the open or save dialog, starting in the folder the
    // preferences remember for sky presets, which keep the chosen one (a failure to keep it is
    // reported); then ImportFile (ImportOldFile for a file that is not a resource file) or
    // ExportToFile. The dialog's code (24 cancelled), else as those.
    [[nodiscard]] int32_t ImportPresets();
    [[nodiscard]] int32_t ExportPresets();
    // The filter of the list, or the built-in one.
    std::string FilterText(const char* list) const;

    // ---- The grid ----
    [[nodiscard]] int32_t DrawGrid() override;
    [[nodiscard]] int32_t DrawThumbnail(uint32_t cell) override;
    // Rows the scroll bar counts for n presets.
    static uint32_t RowsFor(uint32_t n) { return CPresetScrollBar::RowRange(n); }
    static int32_t ThumbHeightFor(uint32_t n) { return CPresetScrollBar::ThumbHeight(n); }
    // The add dialog's proposed name for count presets: format with exactly one integer conversion.
    static std::string ProposedName(const char* format, uint32_t count);

    // ---- State for the palette's users and tests ----
    C3dSky* WorkSky() const { return m_sky; }
    C3dSunLight* PreviewSun() const;
    CSkyAction* PendingUndo() const { return m_pendingUndo; }
    // The collection's path (after OpenCollection).
    const std::string& CollectionPath() const { return m_collectionPath; }
    // The add dialog set up, its preview the palette's and its proposed name; 26.
    [[nodiscard]] int32_t OpenAddDialog();

private:
    // The collection's path in the per-user store, its folder made; a missing collection copied
    // from the data folder's starter collection.
    [[nodiscard]] int32_t PrepareCollectionPath_(std::string& path);
    void ClearMarks_();
    void RestartPreview_();
    // The pending undo record pushed, the edits ended, the preset applied to the document and the
    // sky palette updated; the push's or the apply's error.
    [[nodiscard]] int32_t ApplyWithUndo_();
    // The sun of the number leaves env when there is one; 0 or the removal's error.
    [[nodiscard]] static int32_t RemoveSun_(CResourceEnv* env, int32_t number);

    bool m_ready = false;
    CElement* m_buttons[6] = {};
    char m_collectionFolder[64] = {};
    char m_collectionFileName[64] = {};
    CDocWindow* m_docWindow = nullptr;
    CSkyFogPalette* m_skyFogPalette = nullptr;
    C3dSky* m_sky = nullptr; // owned
    C3dMaterial* m_material = nullptr; // one reference
    C3dTexture* m_cloudTextures[2] = {};
    CAddPreset* m_addDialog = nullptr;
    CDeletePreset* m_deleteDialog = nullptr;
    bool m_collectionOpenedOnce = false;
    CSkyAction* m_pendingUndo = nullptr; // owned
    const char* m_labGroup = nullptr;
    int32_t* m_labChangeFlags = nullptr;
    C3dSky* m_labSky = nullptr;
    C3dSunLight* m_labSun = nullptr;
    std::string m_installedRoot;
    std::string m_userRoot;
    std::string m_collectionPath;
};
