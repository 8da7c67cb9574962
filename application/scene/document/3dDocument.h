// The scene document: everything that makes up one open scene. It owns the object system in which
// every scene element lives, the tables derived from it (cameras; objects with the lights and the
// perspective camera last; lights), the document's standard and memory-dot cameras, sky and sun (all
// elements of the object system), the animation clock, the undo ring, a clipboard object system,
// the tree-data table and the render set-up. While it is the current document the scene objects,
// the undo actions and the older-format readers reach it through C3dCurrentDocument. Main thread
// only; every spooled table is held for the length of a walk.
#pragma once

#include "application/animation/engine/z3dCAnimManager.h"
#include "application/editing/handles/GrabHandleManager.h"
#include "application/editing/undo/UndoDocument.h"
#include "application/editing/undo/UndoManager.h"
#include "application/render/3dEnvParm.h"
#include "application/render/3dRaytraceParm.h"
#include "application/render/3dViewgrid.h"
#include "application/render/accel/BSPTreeOptimizer.h"
#include "application/render/accel/GridOptimizer.h"
#include "application/scene/document/DocSettings.h"
#include "application/scene/document/FamSettings.h"
#include "application/scene/document/Selection.h"
#include "application/scene/elements/3dBaseSpoolTable.h"
#include "application/scene/elements/3dObjectTable.h"
#include "application/scene/geometry/3dBox.h"
#include "application/scene/objects/Transformation.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/spool/SuCreation.h"

#include <cstdint>
#include <memory>

class C3dBaseSys;
class C3dBaseSysCreation;
class C3dCamera;
class C3dLight;
class C3dObject;
class C3dSky;
class CDeleteAction;
class CImage;
class COldTelmoFile;
class CResourceEnv;
class CWin2File;

// How C3dDocument::OpenScene reads a file: type and creator name the file's kind (null: the
// framework's); merge joins it to the open scene instead of replacing it, and takeSky, with merge,
// takes the file's sky and sun alone.
struct SSceneOpening {
    const char* type = nullptr;
    const char* creator = nullptr;
    bool takeSky = false;
    bool merge = false;
};

// What kind of read a scene handed to C3dDocument::PrepareLoadedScene came from: a file of an older
// form, and a merge into the open scene.
struct SLoadedScene {
    bool oldFormat = false;
    bool merge = false;
};

class C3dDocument : public CUndoDocument {
public:
    // The standard cameras by index, and the memory dots.
    static constexpr uint32_t kStandardCameras = 8;
    static constexpr uint32_t kPerspective = 0;
    static constexpr uint32_t kTop = 1;
    static constexpr uint32_t kBottom = 6;
    static constexpr uint32_t kDirector = 7;
    static constexpr uint32_t kDotCameras = 8;
    static constexpr const char* kStandardCameraNames[kStandardCameras]
        = {"perspective", "top", "right", "front", "left", "back", "bottom", "director"};
    static constexpr const char* kDotCameraNames[kDotCameras]
        = {"dot0", "dot1", "dot2", "dot3", "dot4", "dot5", "dot6", "dot7"};
    static constexpr const char* kSkyName = "current sky";
    static constexpr const char* kSunName = "sunlight";
    static constexpr uint32_t kTitleSize = 64;
    static constexpr uint32_t kUndoLevels = 16;
    static constexpr uint32_t kTreeDataGrowth = 32;
    static constexpr uint32_t kWorkListGrowth = 4;
    // Results of a read: the scene came from an older form (it must be saved under a new name); the
    // scene document had no family settings.
    static constexpr int32_t kOlderForm = 700;
    static constexpr int32_t kNoFamilySettings = 800;
    // Reading modes: open (replace the scene), merge keeping the document's sky and sun, merge
    // taking the file's.
    static constexpr int32_t kModeOpen = 0;
    static constexpr int32_t kModeMergeKeepSky = 1;
    static constexpr int32_t kModeMergeTakeSky = 2;
    // The first word of a camera stored as the active one.
    static constexpr uint32_t kActiveCameraMark = 0x20000000;
    // Second-word bit rewritten on the memory-dot cameras.
    static constexpr uint32_t kDotCameraBit = 0x80000;
    static constexpr uint32_t kOptimizerBsp = FourCharCode("bspT");
    static constexpr uint32_t kOptimizerGrid = FourCharCode("grid");
    // The item of "special text" shown when a merged file's perspective camera sits in a hierarchy.
    static constexpr uint32_t kCameraInHierarchyText = 24;
    static constexpr const char* kCameraInHierarchyWarning
        = "Cameras within groups/hierarchies should not be merged!";
    static constexpr const char* kPrepareProgressFallback = "14Preparing Objects";

    // Never fails as a whole: a clipboard or tree-data table that cannot be made stays null, and the
    // operations that need them answer 9.
    C3dDocument();
    C3dDocument(const C3dDocument&) = delete;
    C3dDocument& operator=(const C3dDocument&) = delete;
    // Deletes every element of the object system, the undo actions, the render image, both object
    // systems and the tree-data table; stops being the current document.
    ~C3dDocument() override;

    // A new empty object system from the record; null when it cannot be made or is not usable.
    [[nodiscard]] virtual C3dBaseSys* CreateObjectSystem(const C3dBaseSysCreation& creation);
    // Hooks after elements left or joined the scene: the tables are rebuilt with the accelerator.
    virtual void ObjectsRemoved();
    [[nodiscard]] virtual int32_t ObjectsAdded();
    C3dRaytraceParm* RaytraceParms() { return &m_raytrace; }
    // Empties and refills the camera, object and light tables from the object system (the
    // perspective camera last in the object table); with updateRender the accelerator is rebuilt.
    // 9 when a table cannot be held or grow or the accelerator fails; else the selector's reset.
    [[nodiscard]] int32_t RebuildObjectTables(bool updateRender) override;
    // The clock goes to *time (scaled, without snapping); with evaluate the scene is evaluated there.
    [[nodiscard]] int32_t SetTime(const double* time, bool evaluate) override;
    // After a key was recorded; nothing here.
    void KeyAdded() override { }

    // Reads the older resource layout through its reader into target; without skipSettings also its
    // eight settings words. The clock is reset, keeping its automatic-key switch.
    [[nodiscard]] virtual int32_t ReadWin2Scene(
        CResourceEnv* env, bool skipSettings, C3dBaseSys* target, int32_t mode);
    // The readers of the two older forms; the program's document makes its own subclasses. The flat
    // reader comes into made (kErrMemory, made untouched, when there is no room).
    [[nodiscard]] virtual std::unique_ptr<CWin2File> NewWin2Reader(
        CResourceEnv* env, int32_t mergeFlag, C3dBaseSys* target, int32_t mode);
    [[nodiscard]] virtual int32_t NewFlatReader(std::unique_ptr<COldTelmoFile>& made, const CFileSp& spec);
    // The objects of a scene document into target; without skipSettings then its document settings
    // (missing ones are not an error) and its family settings (missing: 800).
    [[nodiscard]] virtual int32_t ReadScene(
        CResourceEnv* env, bool skipSettings, C3dBaseSys* target, int32_t mode);
    // Opens or merges a scene file of any of the three stored forms. The file is read into a new
    // object system: after a failed read the open scene, the clock, the settings, the render's
    // resume state and the undo ring are as they were, and OpenDamagedAt tells where the file was
    // found damaged. 0, 700 after a successful read of an older form, or the error. After a
    // successful read the undo ring is empty.
    [[nodiscard]] virtual int32_t OpenScene(const CFileSp& spec, const SSceneOpening& opening);
    // The byte offset at which the file of the last OpenScene was found damaged; CCmFile::kNoDamage
    // when it was not, or the damage lies in a record rather than in the file's structure.
    uint32_t OpenDamagedAt() const { return m_openDamagedAt; }
    // Ties a freshly read object system to the document: render image size, standard and dot
    // cameras, sky, sun, active camera, tables, accelerator and selection.
    [[nodiscard]] virtual int32_t PrepareLoadedScene(const SLoadedScene& scene);

    const char* Title() const { return m_title; }
    // Keeps at most 63 characters.
    virtual void SetTitle(const char* text);
    CFileSp FileSpec() const { return m_fileSpec; }
    virtual void SetFileSpec(const CFileSp& spec) { m_fileSpec = spec; }

    // Evaluates the sky, the sun (unless a movie is being rendered) and every root of the object
    // table at the clock's current scaled time, then refreshes the tracking objects. 9 when the
    // object table cannot be held, else the first element's error.
    [[nodiscard]] int32_t EvaluateAt(bool& changed) override;
    // Removes object and what hangs from it; cameras and the document's sun are never removed. With action
    // the objects go into it (undoable), without they are deleted; detach unlinks object from its parent
    // first (dissolving a group left with one member); cameras below are kept in the scene. depth 0 rebuilds
    // the tables at the end.
    void RemoveObject(CDeleteAction* action, C3dObject* object, bool detach, uint32_t depth);
    // The same without an action: the objects are deleted.
    void RemoveObject(C3dObject* object, bool detach, uint32_t depth)
    {
        RemoveObject(nullptr, object, detach, depth);
    }
    // The next (previous) object of the object table at or after (before) *index that is not
    // hidden, *index moved past it; null at the end.
    C3dObject* NextObject(uint32_t* index);
    C3dObject* PreviousObject(int32_t* index);
    uint32_t ObjectCount() const { return m_objectTable.Count(); }
    // The first row of the active camera's world matrix into out (three doubles), answered.
    double* ActiveCameraRowX(double* out);
    // Enters the pictures of the materials of every object into the program's picture list; 9 when
    // the table cannot be held, else the first error of an addition.
    [[nodiscard]] int32_t CollectPictures();

    // The undo actions' document: the clock, and holding systems growing by growth entries.
    z3dCAnimManager& Clock() override { return m_clock; }
    [[nodiscard]] C3dBaseSys* CreateObjectSystem(uint32_t growth) override;
    int32_t SelectionAdd(C3dObject* object, bool clearFirst) override;
    void SelectionRemove(C3dObject* object) override;
    void RebuildSelectionFromFlags() override;

    // Becomes the document the scene objects, the undo actions and the older readers reach; the
    // destructor undoes it. Current: whether it is.
    void MakeCurrent();
    bool IsCurrent() const;
    // The camera slots, render size and readiness that the current-document accessor shows,
    // published again (after the active camera, the render image or the tables changed).
    void PublishCurrent();
    // Ready after construction while its tables are usable.
    bool IsReady() const;

    C3dBaseSys* ObjectSystem() const { return m_pSystem; }
    C3dBaseSys* Clipboard() const { return m_pClipboard; }
    C3dCameraSpoolTable& CameraTable() { return m_cameraTable; }
    C3dObjectSpoolTable& ObjectTable() { return m_objectTable; }
    C3dLightSpoolTable& LightTable() { return m_lightTable; }
    C3dTreeDataTable* TreeDataTable() const { return m_pTreeData; }
    C3dCamera* StandardCamera(uint32_t index) const
    {
        return index < kStandardCameras ? m_standardCameras[index] : nullptr;
    }
    C3dCamera* DotCamera(uint32_t index) const { return index < kDotCameras ? m_dotCameras[index] : nullptr; }
    C3dCamera* ActiveCamera() const { return m_pActiveCamera; }
    void SetActiveCamera(C3dCamera* camera);
    C3dSky* Sky() const { return m_pSky; }
    C3dLight* Sun() const { return m_pSun; }
    // The light that serves as the sun (null: none); it must live in the object system.
    void SetSun(C3dLight* sun) { m_pSun = sun; }
    // Clears the undo ring, the selection list and the scene (every element removed and deleted,
    // the tables emptied); PrepareLoadedScene makes it a scene again.
    void EmptyScene();
    CImage* RenderImage() const { return m_pRenderImage; }
    // Replaces (and deletes) the render image.
    void SetRenderImage(CImage* image);
    CUndoManager& UndoRing() { return m_undo; }
    C3dEnvParm& EnvParms() { return m_envParm; }
    C3dViewgrid& ViewGrid() { return m_viewGrid; }
    uint32_t OptimizerCode() const { return m_optimizerCode; }
    // What the views read and write: a link is being dragged (highlighted objects are drawn blue
    // and the rubber band shown), the frame of the selection's bounds (0 world, 1 the first
    // selected object's, 2 the camera's) and the bounds of the last redraw.
    uint8_t m_bLinkDragging = 0;
    // A camera control is dragged.
    uint8_t m_bCameraDragging = 0;
    int32_t m_nSelectionBoundsMode = 0;
    C3dBox m_selectionBounds {};
    // The views show the sun's markers.
    uint8_t m_bSunMarkers = 1;
    C3dObjectTable& SelectedList() { return m_selectedList; }
    CGrabHandleManager& HandleManager() { return m_handles; }

    // Writes the scene into env: the objects (every tree body with the first tree record), then
    // the document settings (taken from the clock and the render set-up first) and the family
    // settings. 0 or the first error.
    [[nodiscard]] virtual int32_t WriteScene(CResourceEnv* env);

protected:
    // Finds an element by name and tags in the document's object system; null when missing.
    C3dBase* FindElement(const char* name, uint32_t family, uint32_t classTag) const;
    // Removes and deletes every element of the object system and empties the derived tables.
    void ClearScene();
    // Shows the merge warning about cameras in hierarchies.
    virtual void WarnCameraInHierarchy();

    C3dBaseSys* m_pSystem = nullptr; // owned
    C3dCameraSpoolTable m_cameraTable;
    C3dObjectSpoolTable m_objectTable;
    C3dLightSpoolTable m_lightTable;
    C3dCamera* m_standardCameras[kStandardCameras] = {};
    C3dCamera* m_dotCameras[kDotCameras] = {};
    C3dCamera* m_pActiveCamera = nullptr;
    C3dTreeDataTable* m_pTreeData = nullptr; // owned
    CFileSp m_fileSpec;
    char m_title[kTitleSize] = {};
    uint32_t m_openDamagedAt = UINT32_MAX; // CCmFile::kNoDamage
    C3dViewgrid m_viewGrid;
    C3dEnvParm m_envParm {C3dEnvParm::kDefaultFlags};
    CBSPTreeOptimizer m_bspOptimizer {5, 5};
    CGridOptimizer m_gridOptimizer {10, 10, 10};
    // The render parameters' accelerator before a render installed the document's optimiser.
    CAbstractOptimizer* m_pSavedAccel = nullptr;
    uint32_t m_optimizerCode = kOptimizerBsp;
    CImage* m_pRenderImage = nullptr; // owned
    z3dCAnimManager m_clock;
    C3dSky* m_pSky = nullptr;
    uint8_t m_bSkyWindow = 0;
    C3dLight* m_pSun = nullptr;
    C3dObjectTable m_workList {CDynParms(0, kWorkListGrowth)};
    CUndoManager m_undo {kUndoLevels};
    C3dBaseSys* m_pClipboard = nullptr; // owned
    C3dRaytraceParm m_raytrace {1, 1, 6, 0};
    C3dObjectTable m_selectedList;
    // The grab handles of the selected objects and the manipulators.
    CGrabHandleManager m_handles {&m_undo, &m_selectedList};
    // Whether stepping through the objects enters closed groups.
    uint8_t m_bStepIntoGroups = 0;
    uint8_t m_bReady = 0;

private:
    // What a read changes in the document before it is known to succeed.
    struct SReadState;
    [[nodiscard]] int32_t RebuildTables_(bool updateRender);
    void SaveReadState_(SReadState& state) const;
    void RestoreReadState_(const SReadState& state);
    void Replace_(C3dBaseSys* read, const CFileSp& spec);
    [[nodiscard]] int32_t MergeInto_(C3dBaseSys* read, int32_t mode);
    [[nodiscard]] int32_t ReadFlatFile_(const CFileSp& spec, C3dBaseSys* read, bool merge);

    // The settings, the selection and the set-up around a render follow.

public:
    // The document mode word after ResetRenderSettings; bit kModeBuildAccelerator makes a render
    // build the document's optimiser first.
    static constexpr uint32_t kDefaultModeWord = 0xC23BF;
    static constexpr uint32_t kModeBuildAccelerator = 0x80;
    // The render image a new document starts with.
    static constexpr int32_t kInitialImageWidth = 540;
    static constexpr int32_t kInitialImageHeight = 405;
    static constexpr const char* kInitializationFailed = "TEngine Initialization Failed.";

    CDocSettings* DocSettings() { return &m_docSettings; }
    CFamSettings* FamilySettings() { return &m_famSettings; }
    CSelection& Selection() { return m_selection; }
    bool StepsIntoClosedGroups() const { return m_bStepIntoGroups != 0; }
    void SetStepsIntoClosedGroups(bool on) { m_bStepIntoGroups = on ? 1 : 0; }

    // With the clock's auto-key switch on: keys at the current scaled time on the sky and every
    // entry of the object table, deep; changed is cleared first and gathers every call's. Off:
    // nothing (changed untouched). 9 when the table cannot be held, else the first error.
    [[nodiscard]] virtual int32_t AutoKeyScene(bool& changed);
    // The sky's defaults and name, keyed at time 0 with auto-key on. 0.
    [[nodiscard]] virtual int32_t SetupSky();
    // A new sun light registered in the object system becomes the document's sun with the sun's
    // defaults, keyed at time 0 with auto-key on; CreateSunLight's error.
    [[nodiscard]] virtual int32_t CreateSun();
    // A camera with its defaults and name (null: none), registered in system when one is given: 9
    // when it cannot be made, 13 when it is not valid, else the registration's result (camera null
    // on any failure).
    [[nodiscard]] virtual int32_t CreateCamera(C3dCamera*& camera, const char* name, C3dBaseSys* system);
    // Standard camera index back to its name, place, angles, flags and view values; 1 when it is
    // missing (every index of 8 or more).
    [[nodiscard]] virtual int32_t ResetCamera(uint32_t index);
    // The view grid from the active camera for the render size of the document settings; 1
    // without an active camera.
    [[nodiscard]] virtual int32_t UpdateViewFromCamera();
    // Every plain terrain not hidden from the render (0x1) nor outside the scene bounds (0x400000) of
    // the held object table rebuilds its cell grid between its elevation limits, for a render. 9 when
    // a terrain's elevations cannot be held, else the first rebuild's error.
    [[nodiscard]] int32_t RebuildTerrainGrids();
    // The render defaults: mode word 0xC23BF, quality 1, optimisation 1, 4 and 8 samples.
    virtual void ResetRenderSettings();
    // Once per document: the object system, current document, render set-up, a 540 x 405 render
    // image, the selection's tables. Throws std::runtime_error(kInitializationFailed) when the
    // object system or the tables are not usable.
    virtual void Initialize();
    // The set-up before a render: view, camera matrix, inverse matrices, boolean groups, scene
    // bounds, the document's optimiser (with mode bit 0x80), the lights, sampling, sky. The render
    // parameters' accelerator is saved first and put back on failure. 0, the view's 1, or 9.
    [[nodiscard]] virtual int32_t PrepareRender();
    // Puts back the accelerator PrepareRender saved. 0.
    [[nodiscard]] virtual int32_t EndRender();

protected:
    CDocSettings m_docSettings {SettingsCreation_()};
    CFamSettings m_famSettings {SettingsCreation_()};
    CSelection m_selection {this};
    // Between PrepareRender and EndRender: the render parameters use the document's optimiser.
    bool m_renderPrepared = false;

private:
    // The settings records live in the application's spool environment.
    static CSuCreation SettingsCreation_();

    // Copying, pasting, duplicating and replicating follow.

public:
    // The direction the last copy turned along a path took, with its angles about Z, X and Y
    // (radians); kept from one replicated copy to the next and across calls.
    struct SPathTurn {
        C3dVector direction;
        double angleZ = 0;
        double angleX = 0;
        double angleY = 0;
    };
    // Third flag word: entered in the working list.
    static constexpr uint32_t kWorkListed = 0x2;
    // Change notice kinds of a duplicated, pasted and replicated object.
    static constexpr int32_t kNoticeDuplicated = 1;
    static constexpr int32_t kNoticePasted = 6;
    static constexpr int32_t kNoticeReplicated = 7;

    // The clipboard's contents replaced by copies of the selected objects that have no selected
    // ancestor, each with the copied object's name and unlinked keeping its world placement. With
    // cut the selected objects other than cameras and members of selected objects then leave the
    // scene as one undoable step (cameras are copied, and stay, deselected). 9 without a clipboard
    // or when a copy or the action cannot be made, else the first error.
    [[nodiscard]] virtual int32_t CopySelection(bool cut);
    // Copies of the clipboard's top-level objects and lights (never cameras) join the scene with
    // unique names as one undoable step and become the selection. 0 and nothing changed for an
    // empty clipboard; 9 without one or when a copy, the list or the action cannot be made.
    [[nodiscard]] virtual int32_t Paste();
    // The selection replaced by copies of its objects (cameras and members of selected objects
    // left out). fold on folds each copy's own transform into its link matrix; off resets it. With
    // auto-key the copies are keyed at the current time. No undo step: the caller records it.
    [[nodiscard]] int32_t DuplicateSelection(bool fold);
    // count copies of every selected top-level object, each made from the one before and moved by
    // step (offset along the copy's own axes, turn and size), or placed along the object's path
    // with the offset's x as the parameter step (turnAlongPath turns the copies with the path).
    // scaleOffsets grows the offsets with the size. Control and Alt held link each copy to the one
    // before. The copies end selected by flag; *last is the last copy on success, null otherwise.
    // One undo action lists every copy made, and is pushed also when the operation fails part way.
    [[nodiscard]] int32_t ReplicateSelection(uint32_t count, const CTransformation::SComp& step,
        bool scaleOffsets, C3dObject** last, bool turnAlongPath);
    // The working list from the selected objects without selected ancestor; with topLevelOnly off
    // each is followed by its selected descendants, depth first. 0 or 9.
    [[nodiscard]] int32_t BuildReplicateList(bool topLevelOnly);
    [[nodiscard]] int32_t AppendSelectedDescendants(C3dObject* object);
    C3dObjectTable& WorkList() { return m_workList; }
    // The process-wide record of the last turn along a path.
    static SPathTurn& PathTurn();

    // The document window's slots of a new document follow.

public:
    // Slot index of the view cameras: 0-7 the standard cameras, 8-15 the memory dots.
    static constexpr uint32_t kViewCameras = kStandardCameras + kDotCameras;

    // The view camera of slot index made by its name in system and kept in its slot (CreateCamera);
    // 16 for an index of kViewCameras or more.
    [[nodiscard]] virtual int32_t CreateViewCamera(uint32_t index, C3dBaseSys* system);
    // The camera kept in slot index, null for none.
    C3dCamera* ViewCamera(uint32_t index) const
    {
        return index < kStandardCameras ? StandardCamera(index) : DotCamera(index - kStandardCameras);
    }
    // A sky made and registered for a new scene becomes the document's.
    void SetSky(C3dSky* sky) { m_pSky = sky; }
    void SetOptimizerCode(uint32_t code) { m_optimizerCode = code; }
};
