// The object, material and texture preset library, set up from the tree "objmatpresets" of
// "objmatpresets.dat". It works on one kind at a time. Each kind's preset folders are the subfolders
// of the kind's folder ("preset directories" item) in the data folder, opened read-only, and in the
// per-user store, whose "My Presets" folder is made on first use; each collection file of the current
// folder is a category. The open collection's type table of the kind's record type lists the presets
// in grid order (user word 0 of an entry is its selection mark); each preset has a thumbnail and a
// description under its identity. This is the engine: folders, categories, collections, thumbnails,
// and reading, writing, removing and reordering single presets. Main thread only.
#pragma once

#include "application/materials/picture/PictTexture.h"
#include "application/presets/PresetGridImage.h"
#include "application/presets/PresetKind.h"
#include "application/presets/PresetPalette.h"
#include "framework/foundation/DynTable.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/iRect.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class C3dBase;
class C3dBaseSys;
class C3dBaseSysCreation;
class C3dDocument;
class C3dMaterial;
class C3dObject;
class C3dTexture;
class CAddPreset;
class CDeletePreset;
class CDocWindow;
class CMaterialAction;
class CMenu;
class CElement;
class CImage;
class CIxText;
class CPreviewObject;
class CResTypeTable;
class CSubscriber;
class CTxElement;
class CUIMessage;

class CObjMatPresets : public CPresetPalette {
public:
    static constexpr const char* kTree = "objmatpresets";
    static constexpr uint32_t kCategoryTexts = 14;
    // Free bytes above which a closed collection is compacted.
    static constexpr uint32_t kCompactionThreshold = 0x80000;
    // Text list identities of the interface file.
    static constexpr int32_t kNamesList = 3;
    static constexpr const char* kDirectoriesList = "preset directories";
    static constexpr const char* kDefaultFoldersList = "default folders";
    static constexpr const char* kDefaultFolder = "Installed";
    static constexpr const char* kUserFolder = "My Presets";
    // Colours of the category texts.
    static constexpr uint32_t kCategoryColour = 0xFF969696u;
    static constexpr uint32_t kCurrentCategoryColour = 0xFF0A0A0Au;

    CObjMatPresets(CUICmFunction* cmdFunction, CResourceEnv* resEnv);
    ~CObjMatPresets() override;

    // The tree and the elements these operations use; the first failure (6 for a missing element).
    [[nodiscard]] int32_t SetupElements(CResourceEnv* resEnv) override;
    // The add dialog's "ok" adds the preset, "cancel" answers 26, the delete dialog's "delete"
    // deletes the marked presets; 0 while hidden; otherwise the base's answer.
    [[nodiscard]] int32_t HandleUIMessage(const CUIMessage& message) override;

    // ---- Folders and categories ----
    // The kind's folders and the collections of its current folder; an empty folder gets an empty
    // collection named after it. The text list's code when the directories cannot be read.
    [[nodiscard]] int32_t ScanPresetFolders();
    // Appends the subfolders (folders) or the collection files of the folder, sorted by name; 9 when
    // a table cannot grow, 0 for a folder that cannot be listed.
    [[nodiscard]] int32_t ScanFolder(const FSSpec& folder, bool folders);
    // The first folder whose path holds the kind's "default folders" text becomes its folder. 0.
    [[nodiscard]] int32_t FindDefaultFolder();
    // Scans, then shows the first 14 categories and the folder name.
    [[nodiscard]] int32_t FillCategories(bool redraw);
    uint32_t CurrentCategory() const;
    // The category of that text element's name, its collection opened and the grid redrawn.
    [[nodiscard]] int32_t SelectCategory(const char* name);

    // ---- Collections ----
    // file null: the current category's. -54 falls back to read-only; 6 without any collection. A
    // failed open leaves no collection open.
    [[nodiscard]] int32_t OpenCollection(const FSSpec* file, bool resetSelection, int32_t permission);
    // The current category's collection.
    [[nodiscard]] int32_t OpenCollection(bool resetSelection, int32_t permission)
    {
        return OpenCollection(nullptr, resetSelection, permission);
    }
    int32_t ReloadPresetTable();
    // Compacted when more than kCompactionThreshold bytes are free, or any with Command and Option.
    [[nodiscard]] int32_t CloseCollection();
    static bool WantsCompaction(uint32_t freeBytes, bool forced);

    // ---- The grid ----
    [[nodiscard]] int32_t DrawGrid() override;
    [[nodiscard]] int32_t DrawThumbnail(uint32_t cell) override;

    // ---- Single presets ----
    [[nodiscard]] int32_t ReadMaterialPreset(C3dMaterial& material, uint32_t position, int32_t& identity);
    int32_t ReadTexturePreset(C3dTexture& texture, uint32_t position, int32_t& identity);
    [[nodiscard]] int32_t WriteMaterial(C3dMaterial& material, CResourceEnv* env);
    [[nodiscard]] int32_t WriteTexture(C3dTexture& texture, CResourceEnv* env);
    [[nodiscard]] int32_t RemoveMaterialPreset(int32_t identity, CResourceEnv* env);
    [[nodiscard]] int32_t RemoveTexturePreset(int32_t identity, CResourceEnv* env);
    // Failures leave the preset without thumbnail or description; always 0.
    [[nodiscard]] int32_t WriteThumbnailAndDescription(
        int32_t identity, CResourceEnv* env, bool withDescription);
    [[nodiscard]] int32_t WriteNamedDescription(int32_t identity, CResourceEnv* env, const char* name);
    // 6 when the collection has no description of the identity.
    [[nodiscard]] int32_t ShowDescription(int32_t identity);
    // 16 for a position at or past the count, 6 for an unknown identity.
    [[nodiscard]] int32_t MoveEntry(int32_t identity, uint32_t position);
    // The add dialog's "ok": 26, -43 without collection, or a writer's code.
    [[nodiscard]] int32_t AddPreset();
    // The delete dialog's "delete". 0.
    int32_t DeleteSelectedPresets();

    // ---- The palette ----
    static constexpr int32_t kWidth = 460;
    static constexpr int32_t kHeight = 406;
    // Ticks a press waits before it counts as held.
    static constexpr uint32_t kHoldTicks = 10;
    static constexpr int32_t kFolderMenu = 79;
    static constexpr int32_t kMaterialPreviewMenu = 200;
    static constexpr int32_t kObjectPreviewMenu = 201;
    static constexpr int32_t kTextureOptionsMenu = 444;
    static constexpr uint32_t kSelectedFrame = presets::kSelectedFrame;

    // Moves the palette at the pointer (clamped to the desktop, below the menu bar) or centred, and
    // fills its categories; with show the current one is opened and the palette shown.
    void PlacePopup(const SPopupPlacing& placing);
    // Follows the held button over the grid and the categories; the release applies the preset under
    // the pointer. 0 or the grid's hold error.
    [[nodiscard]] int32_t TrackPopup();
    // The saved first-visible index and category of the current kind.
    void SaveKindState();
    // Saves the current kind's state, then switches and restores the new kind's.
    void SwitchKind(int32_t kind);
    // Closing by the palette's "ok" (apply) or "cancel": 26 or the apply's error.
    [[nodiscard]] int32_t Close(bool ok);
    // The openings on objects and on materials: the document's first selected object becomes the
    // target and the preview shows it (objects) or its material (materials). 0 or the add dialog's
    // set-up error, or the material copy's.
    [[nodiscard]] int32_t PrepareObjectKind();
    [[nodiscard]] int32_t PrepareMaterialKind();
    // The target's state flag the object kind clears while the palette is open.
    static constexpr uint32_t kTargetFlag = 0x40;

    // The row range R of n presets: the last row that can stand at the top of the grid.
    static uint32_t RowRange(uint32_t n) { return CPresetScrollBar::RowRange(n); }
    static int32_t ThumbHeight(uint32_t n) { return CPresetScrollBar::ThumbHeight(n); }
    // A click at the message's desktop point: 0 when a preset was taken, 26 when none, or an error.
    [[nodiscard]] int32_t ClickGrid(const CUIMessage& message);

    // ---- The name and description fields ----
    // The edits closed; the current preset's existing description gets the two texts, the work
    // material or texture the name. 0.
    [[nodiscard]] int32_t EndTextEditing();

    // The texture preview: every fourth row, then every row, at most 4 ticks of rows per step; 26
    // when a pass ended, else 0.
    int32_t TexturePreviewStep();
    // Steps until a pass ends, stopping when a press waits (checked every 6 ticks).
    int32_t RunTexturePreview();
    void RestartTexturePreview(int32_t step);
    // Menu 444 at the desktop point: 'bump' toggles keeping the components, the shapes set the
    // preview's; every choice restarts the preview. 0 or the menu's error.
    [[nodiscard]] int32_t PreviewOptionsMenu(const C2iVector& point);
    // The kind's folders, sorted, the current checked; a choice fills its categories and opens the
    // first. 26, 9, or the menu's error.
    [[nodiscard]] int32_t FolderMenu(const CUIMessage& message);
    // An editor's openings (after EnsureSetUp; it then places the palette and enters modality): the
    // kind, what the editor passed, and its material or texture in the work copy. 0 or an error.
    [[nodiscard]] int32_t OpenForMaterials(const char* editorName, C3dMaterial* object, uint8_t* result);
    int32_t OpenForTextures(const char* editorName, C3dTexture* texture, uint8_t* result);
    // An editor's preview view (cameras, shape) taken by the palette's preview, which shows the
    // work material on it again. 0 (nothing without a preview) or the view's error.
    [[nodiscard]] int32_t TakePreviewView(const CPreviewObject& editorPreview);

    // ---- Applying presets and starting add and delete (ObjMatPresetsApply.cpp) ----
    // The document window the presets go into (null: none; the document-side steps are skipped).
    void SetDocWindow(CDocWindow* window) { m_docWindow = window; }
    CDocWindow* DocWindow() const { return m_docWindow; }
    // The chosen object preset read into a private system, its roots selected and without
    // animation, the first root named after the name text. 0 (nothing read without a chosen preset)
    // or the reader's error.
    [[nodiscard]] int32_t LoadObjectPreset();
    C3dObject* LoadedRoot() const { return m_loadedRoot; }
    // The read preset moved into the document at the point ahead of the camera (else at the origin,
    // raised by half its height); its roots become the selection. 0 without one.
    [[nodiscard]] int32_t ApplyObjectPreset();
    // The work material onto every selected object under one undo action, its pictures into the
    // picture list in use, and the window's default material a copy of it.
    [[nodiscard]] int32_t ApplyMaterialPreset();
    // Cameras are skipped; a group passes the material to its members (linked children left out).
    [[nodiscard]] int32_t ApplyMaterialToObject(C3dObject* object);
    // Whether a camera is among the object's members or children at any depth.
    static bool ContainsCamera(C3dObject* object);
    // The palette's "add" and "delete" buttons: the refusals, then the dialog opened. 26 or an error.
    [[nodiscard]] int32_t StartAdd();
    [[nodiscard]] int32_t StartDelete();
    // The name the add dialog proposes for the current kind.
    std::string ProposedName();

    // ---- Importing and exporting (ObjMatPresetsTransfer.cpp) ----
    // The palette's "import" and "export" buttons: the file dialog, then the kind's routine. 26 on
    // success, 24 when cancelled, 6 without collection, 9 without filter list, 16 for the open
    // collection itself, or the routine's error.
    [[nodiscard]] int32_t ImportPresets();
    [[nodiscard]] int32_t ExportPresets();
    [[nodiscard]] int32_t ImportMaterialFile(const CFileSp& file);
    [[nodiscard]] int32_t ImportObjectFile(const CFileSp& file);
    [[nodiscard]] int32_t ImportTextureCollection(const CFileSp& file);
    [[nodiscard]] int32_t MergeMaterials(CResourceEnv* source);
    [[nodiscard]] int32_t MergeTextures(CResourceEnv* source);
    [[nodiscard]] int32_t ReadShaderFile(CResourceEnv* source);
    // The kind's thumbnail and description of from in source copied under to into target; 0.
    [[nodiscard]] int32_t CopyPresetExtras(
        CResourceEnv* source, CResourceEnv* target, int32_t from, int32_t to);
    [[nodiscard]] int32_t ExportMaterials(CResourceEnv* target);
    [[nodiscard]] int32_t ExportTextures(CResourceEnv* target);
    [[nodiscard]] int32_t ExportObjects(CResourceEnv* target);
    // The chosen path with the kind's extension: appended without one, else replacing it.
    std::string ExportPath(const std::string& chosen) const;
    // Whether path names the open collection's file (same device and inode).
    bool IsOpenCollection(const std::string& path) const;

    // ---- Presets used from the editors (ObjMatPresetsEditors.cpp) ----
    static constexpr int32_t kTextureMenu = 69;
    // One submenu of the texture preset menu: the presets of one texture collection.
    struct STxtMenu {
        CMenu* menu = nullptr;
        FSSpec file {};
    };
    // Chooses from the texture menu (a test answers in place of the pointer).
    using FMenuTracker = bool (*)(CMenu& menu, CMenu* const* submenus, uint32_t submenuCount,
        const C2iVector& at, intptr_t window, CMenu*& chosen, int32_t& position);
    static void SetMenuTracker(FMenuTracker tracker);
    [[nodiscard]] int32_t BuildTextureMenus();
    [[nodiscard]] int32_t ClearTextureMenus();
    // 26 when a preset was read into the work texture, 0 when nothing was chosen.
    int32_t PickTextureFromMenu(
        const C2iVector& at, intptr_t window, CMenu** submenu = nullptr, int32_t* position = nullptr);
    // A preset of the current texture collection, equally likely each, read into texture.
    [[nodiscard]] int32_t LoadRandomTexture(C3dTexture& texture);
    // Answers a waiting editor: "record undo", the copy, the result byte, the answer. False without one.
    [[nodiscard]] bool ApplyToEditor(bool flag);
    CMenu* TextureMenu() const { return m_textureMenu; }
    const std::vector<STxtMenu>& TextureSubmenus() const { return m_textureSubmenus; }

    // The heartbeat: the texture preview, or the next piece of the ray-traced preview.
    int32_t Beat() override;

    // Whether a key or button press waits in the queue; nothing is taken from it.
    static bool PressWaiting();

    // ---- What the palette, the manager and the editors reach ----
    void SetDialogs(CAddPreset* addDialog, CDeletePreset* deleteDialog);
    // The kind, its folder index kept; a kind's first folder is found anew only while it is -1.
    void SetKind(int32_t kind) { m_kind = kind >= 0 && kind < kPresetKindCount ? kind : kMaterialPresets; }
    int32_t Kind() const { return m_kind; }
    // The roots under which the directories list's folders lie: the data folder and the per-user
    // store of the application unless set (absolute folders, tests).
    void SetRoots(const std::string& installed, const std::string& user);
    // The target object of the object kind and its saved state flag 0x40.
    void SetTarget(C3dObject* target, bool flag = false);
    void SetCategory(uint32_t category);
    int32_t& FolderIndex(int32_t kind)
    {
        return m_folderIndex[kind >= 0 && kind < kPresetKindCount ? kind : 0];
    }

    const CDynTable<FSSpec>& Folders() const { return m_folders; }
    const CDynTable<FSSpec>& Collections() const { return m_collections; }
    CTxElement* CategoryText(uint32_t index) const
    {
        return index < kCategoryTexts ? m_categoryTexts[index] : nullptr;
    }
    CTxElement* FolderText() const { return m_folderText; }
    C3dMaterial* WorkMaterial() const { return m_material; }
    C3dTexture* WorkTexture() const { return m_texture; }

    bool Ready() const { return m_ready; }

    bool m_textureMenuStale = true;
    uint8_t m_keepComponents = 0;
    int32_t m_previewComponent = 0;
    int32_t m_texturePreviewStep = 0;
    int32_t m_texturePreviewRow = 0;
    int32_t m_treeObjectPreviewAllowed = 0;
    // What an editor passed when it opened the palette.
    const char* m_editorName = nullptr;
    C3dTexture* m_editorTexture = nullptr;
    C3dMaterial* m_editorObject = nullptr;
    uint8_t* m_editorResult = nullptr;

private:
    // The kind's directory as an absolute path ending in "/": below root, or without one in the data
    // folder or the per-user store. 16 for a directory that is absolute or climbs out.
    [[nodiscard]] int32_t DirectoryUnder_(
        const std::string& root, bool user, const std::string& directory, std::string& folder) const;
    // A new empty collection named after the folder; the environment's code.
    int32_t CreateEmptyCollection_(const FSSpec& folder);
    [[nodiscard]] int32_t CollectionReadOnly_(bool& readOnly) const;
    // The element (the texture too, when it is one) reads the preset at position with its
    // description's name; 6 without collection, 16 past the end, 9, or the reader's code.
    [[nodiscard]] int32_t ReadPreset_(
        C3dBase& element, C3dTexture* texture, uint32_t position, int32_t& identity);
    // The thumbnail of the identity loaded into a new image of the preview's size; null when none.
    CImage* LoadThumbnail_(int32_t identity);
    // Thumbnail and description of the identity leave env (missing ones are no error).
    void RemoveCompanions_(int32_t identity, CResourceEnv* env);
    // The collection's pictures into the picture list in use, when there is one.
    void ReadCollectionPictures_();
    void SetCategoryText_(CTxElement* text, uint32_t colour, bool redraw);
    void FreeLoadedObject_();
    uint32_t& CategoryRef_();
    // Clears every mark; the position of the first marked entry, or false.
    bool ClearMarks_(uint32_t& firstMarked);

    // The preset's image from the collection into the preview (ray-traced pass stopped).
    void ShowStoredThumbnail_(int32_t identity);
    void SetTitleImage_(int32_t kind);
    // After applying a material or object in automatic key mode: the duration reaches the current
    // time and the time palette refreshes.
    void AfterApplying_();
    // A path target keeps the preview a wireframe.
    void ApplyPathRule_();
    void RestartRayTrace_();
    static C3dDocument* Document_();
    static C3dObject* FirstSelected_();
    // A message of the palette's own elements; handled false for one they leave to the base.
    [[nodiscard]] int32_t HandleOwnMessage_(const CUIMessage& message, bool& handled);
    // "preview options": the texture preview's options, or the material or object preview's menu.
    int32_t PreviewOptionsPressed_(const CUIMessage& message);
    [[nodiscard]] int32_t OpenFromPalette_(const CUIMessage& message, int32_t kind);
    // The saved pair of a kind: first visible and category.
    uint32_t* SavedState_(int32_t kind);
    static std::string FolderName(const char* path);

    bool m_ready = false;
    int32_t m_kind = kMaterialPresets;
    const char* m_extension = ".mat";
    CAddPreset* m_addDialog = nullptr;
    CDeletePreset* m_deleteDialog = nullptr;
    CIxText* m_texts[3] = {};
    CTxElement* m_categoryTexts[kCategoryTexts] = {};
    uint32_t m_objectCategory = 0;
    uint32_t m_materialCategory = 0;
    uint32_t m_textureCategory = 0;
    int32_t m_folderIndex[kPresetKindCount] = {-1, -1, -1};
    C3dMaterial* m_material = nullptr;
    C3dTexture* m_texture = nullptr;
    C3dObject* m_loadedRoot = nullptr;
    C3dObject* m_target = nullptr;
    bool m_targetFlag = false;
    C3dBaseSysCreation* m_loadedCreation = nullptr;
    C3dBaseSys* m_loadedSys = nullptr;
    CElement* m_titleImage = nullptr;
    // First visible and category of materials, textures and objects.
    uint32_t m_savedStates[6] = {};
    CTxElement* m_folderText = nullptr;
    // Owned; stands in for the picture list in use while presets are removed.
    CPictTexture::CImageList* m_imageList = nullptr;
    CDynTable<FSSpec> m_collections {CDynParms(0, 16)};
    CDynTable<FSSpec> m_folders {CDynParms(0, 16)};
    std::string m_installedRoot;
    std::string m_userRoot;
    // What applying and the editors' menus use.
    CDocWindow* m_docWindow = nullptr;
    CMaterialAction* m_pendingUndo = nullptr;
    CMenu* m_textureMenu = nullptr;
    std::vector<STxtMenu> m_textureSubmenus;
    // The kind's filter list joined: every item ends in a zero, one more ends the text. 9 without it.
    [[nodiscard]] int32_t FilterText_(bool exporting, std::string& filter) const;
    // Hides the texts, places the scroll bar and redraws after presets came in.
    void RefreshAfterImport_();
    // The last entry of the table, marked, moved to position.
    [[nodiscard]] int32_t MoveLastTo_(uint32_t position);
    // Reads the preset of identity from and writes it into the open collection: 0 or an error.
    using FCopyPreset = std::function<int32_t(CSubscriber& block, int32_t from)>;
    // The source's presets of the record type copied: last first to the end, or in order into the
    // last marked place, there marked. 0 (also without such presets) or the first error.
    [[nodiscard]] int32_t MergeWalk_(CResourceEnv* source, const char* type, const FCopyPreset& copy);
};
