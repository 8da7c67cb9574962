// The camera editor, set up from the tree "edit camera" of "editcamera.dat": the modal dialog that
// edits one camera, the scene camera or the camera the document window looks through. It shows the
// camera's origin (the pivot of its link frame) and world position in display units (1024 to 100
// scene units), its pitch, heading and bank in degrees, its field of view, its pan in pixels of the
// render image and its scale (100 / zoom); for the director camera also its camera mode, which
// decides the origin (trackball: the centre of the scene, center: of the selection, tripod: the
// camera itself, free: where it is); for the scene camera whether it is hidden, locked and shows its
// origin. Every edit goes into a working record; the camera changes only on "ok", as one undo step
// (none for the director, whose moves are never undone), with keys for what changed while keys are
// recorded automatically. "cancel" writes nothing. The scene camera has two more pages: its links
// (parent, the parts of the parent's placement it follows, its place along a path parent, the object
// it aims at) and its animation settings (how its motion path is drawn, how it turns along it, how
// its location track repeats). An opening while the pointer button is held works as a popup: the
// controls the pointer passes react, the release applies and closes.
#pragma once

#include "application/editors/EditorFrame.h"
#include "application/math/3dVector.h"
#include "application/scene/objects/3dObject.h"
#include "framework/foundation/2iVector.h"
#include "framework/foundation/DynTable.h"

#include <cstdint>
#include <memory>
#include <vector>

class C3dCamera;
class C3dPath;
class CDocWindow;
class CImElement;
class CMenu;
class CTxElement;

class CEditCamera : public CEditorFrame {
public:
    static constexpr const char* kTree = "edit camera";
    // The fields, in creation order (the order of the edit table).
    enum EField : uint32_t {
        kOriginX,
        kOriginY,
        kOriginZ,
        kOffsetX,
        kOffsetY,
        kOffsetZ,
        kRotateX,
        kRotateY,
        kRotateZ,
        kFieldOfView,
        kPanV,
        kPanH,
        kScale,
        kFieldCount,
        // The one field of page 2, the position on the path in percent.
        kPathField = kFieldCount
    };
    enum EMode : int32_t { kTrackball, kCenter, kTripod, kFree, kModeCount };
    // The display check boxes; each a flag of the scene camera.
    enum ECheck : uint32_t { kHiddenCheck, kLockedCheck, kShowAsBoxCheck, kShowOriginCheck, kCheckCount };
    // The link properties of page 2: which parts of the parent's placement the camera follows (size
    // never, for a camera).
    enum EProp : uint32_t { kPropOffset, kPropRotation, kPropSize, kPropDistance, kPropCount };
    // Page 3's radio rows and checks. -1 in a row: nothing chosen, the camera keeps its own.
    enum ETrajectory : int32_t {
        kTrajectoryHidden,
        kTrajectorySelected,
        kTrajectoryAlways,
        kTrajectoryCount
    };
    enum EAlignment : int32_t { kAlignNone, kAlignToPath, kAlignWithTwist, kAutoBank, kAlignmentCount };
    enum ECycle : int32_t { kCycleOnce, kCycleRepeat, kCyclePendulum, kCycleCircular, kCycleCount };
    enum EAnimCheck : uint32_t { kShowHandles, kShowTangents, kShowAsRibbon, kCameraUp, kAnimCheckCount };
    // The frame the placement fields show: an ancestor, the link frame or the own frame.
    enum EFrame : int32_t { kAncestorFrame, kLinkFrame, kOwnFrame };
    // The menus' resource numbers.
    static constexpr int32_t kParentMenu = 1202;
    static constexpr int32_t kTrackMenu = 1203;
    static constexpr int32_t kFrameMenu = 301;
    // Menu positions (1-based) of the fixed items: none, and the inert separator.
    static constexpr int32_t kNoneItem = 1;
    static constexpr int32_t kInertItem = 2;
    static constexpr int32_t kTabCount = 3;

    // What the edits changed since the dialog was filled: an origin or position moved together
    // (location keys), the origin (origin keys), pitch or heading, the bank.
    static constexpr uint32_t kChangedLocation = 0x1;
    static constexpr uint32_t kChangedOrigin = 0x2;
    static constexpr uint32_t kChangedAngles = 0x4;
    static constexpr uint32_t kChangedBank = 0x8000;
    static constexpr uint32_t kChangedRelinkedInTime = 0x18;
    static constexpr uint32_t kChangedPathPosition = 0x20;
    static constexpr uint32_t kChangedPathTyped = 0x40;
    static constexpr uint32_t kChangedPathPending = 0x80;
    static constexpr uint32_t kChangedRelinked = 0x2000;

    // The camera's first flag word: its origin shown in the views.
    static constexpr uint32_t kShowOriginFlag = 0x1000;
    // Second flag word of a hidden camera that is not the view camera.
    static constexpr uint32_t kHiddenMark = 0x2;

    // Display units per scene unit and back; degrees per radian and back.
    static constexpr double kToDisplay = 10.24;
    static constexpr double kFromDisplay = 0.09765625;
    static constexpr double kToDegrees = 57.29577951308;
    static constexpr double kFromDegrees = 0.01745329251994;

    static const char* FieldName(uint32_t field);
    static const char* ModeName(int32_t mode);
    static const char* CheckName(uint32_t check);
    static const char* PropName(uint32_t prop);
    static const char* TrajectoryName(int32_t value);
    static const char* AlignmentName(int32_t value);
    static const char* CycleName(int32_t value);
    static const char* AnimCheckName(uint32_t check);
    static const char* TabName(int32_t tab);

    // How a popup menu is shown: the chosen position (1-based), 0 for none. Tests answer through it.
    using FMenuTracker = int32_t (*)(CMenu& menu, const C2iVector& at, intptr_t window);
    // Null: the menu's own scrolling window.
    static void SetMenuTracker(FMenuTracker tracker);

    CEditCamera(CUICmFunction* cmdFunction, CResourceEnv* resEnv);
    ~CEditCamera() override;

    // The window the next filling works on; without one, the current document window.
    void SetDocWindow(CDocWindow* window) { m_givenWindow = window; }
    // The tree with "ok" and "cancel", the tabs and their pages, the mode row, the check boxes, the
    // lock, the name, the frame text, the two veils, the 13 fields and the controls of pages 2 and 3
    // with the path field (hidden); the first error (6 for a missing element).
    [[nodiscard]] int32_t SetupElements(CResourceEnv* resEnv) override;
    // sceneCamera on: the document's scene camera; off: the view camera. Fills the record from it;
    // Fill's error.
    [[nodiscard]] int32_t SetSource(bool sceneCamera);
    // Shown modally on the page last shown, with "origin x" (or the field last used) focused and its
    // text selected. 26.
    [[nodiscard]] int32_t Open();
    // Page 1, 2 or 3 shown with its fields (pages 2 and 3 only for the scene camera); 26.
    [[nodiscard]] int32_t ShowTab(int32_t tab);
    // The camera chosen by the source into the record, the fields and the controls; 9 when the
    // object table cannot be held or the key-transform table not used, 6 without a window or camera.
    [[nodiscard]] int32_t Fill();
    // The record into the camera as one undo step (none for the director camera), keyed under
    // auto-key; the window marked changed and told. 0, 9 when the action or the key-transform table
    // cannot be had (nothing changed), the relink's error (the camera linked back, the user told), or
    // the undo ring's error.
    [[nodiscard]] int32_t Apply() override;
    // The typed value into the record, held to the field's range (a beep when it was outside); the
    // placement fields follow the lock and, in mode free, the orbit about the origin. 1 for a name
    // that is no field. The nine placement fields take nothing while another frame than the link
    // frame is shown. The path field takes a percent of the path.
    [[nodiscard]] int32_t CommitTextField(const char* name) override;
    // The popup menus at a desktop point, their choice into the record (nothing when the menu cannot
    // be made). A new parent proposes at once which parts of its placement the camera follows.
    void ChooseParent(const C2iVector& at);
    void ChooseTrackObject(const C2iVector& at);
    void ChooseHierarchyFrame(const C2iVector& at);
    // The menus built from their resources and the document's objects: 0, 9, or the resource's error.
    [[nodiscard]] int32_t BuildParentMenu();
    [[nodiscard]] int32_t BuildTrackMenu();
    [[nodiscard]] int32_t BuildHierarchyMenu();
    // The scrubber followed while the button is held: 0.1 % of the path's length per pixel, the
    // pointer kept at the press point. A beep (0) without the path constraint; else PlaceOnPath's.
    [[nodiscard]] int32_t DragPathPosition(const C2iVector& press);
    // The origin onto the path at the record's position (the position follows under the lock); 0.
    [[nodiscard]] int32_t PlaceOnPath();
    // While the button stays down: the tabs and the page's controls the pointer enters react once
    // each entry; the release applies and closes. 26.
    int32_t TrackPressAndHold();
    // The mode's origin and its check lit; the lock follows the mode. The scene camera keeps free.
    void SetCameraMode(int32_t mode, bool redraw);
    // Every control in line with the record; refill also writes the 13 fields.
    void RefreshControls(bool refill);
    // The open message from another window: the view camera from the control palette, the scene
    // camera near the pointer from anywhere else. Then the frame.
    [[nodiscard]] int32_t HandleUIMessage(const CUIMessage& message) override;

    double Value(uint32_t field) const { return field < kFieldCount ? m_record.values[field] : 0.0; }
    int32_t Mode() const { return m_record.mode; }
    bool Check(uint32_t check) const { return check < kCheckCount && m_record.checks[check] != 0; }
    bool Lock() const { return m_lock != 0; }
    bool IsSceneCamera() const { return m_sceneCamera; }
    bool IsDirector() const { return m_director; }
    uint32_t ChangeBits() const { return m_changeBits; }
    int32_t Tab() const { return m_tab; }
    C3dObject* ParentChoice() const { return m_record.parent; }
    C3dObject* TrackChoice() const { return m_record.track; }
    bool Prop(uint32_t prop) const { return prop < kPropCount && m_record.props[prop] != 0; }
    bool Constrained() const { return m_record.constrained != 0; }
    float PathPosition() const { return m_record.pathPosition; }
    double PathLength() const { return m_pathLength; }
    int32_t Trajectory() const { return m_record.trajectory; }
    int32_t Alignment() const { return m_record.alignment; }
    int32_t Cycle() const { return m_record.cycle; }
    bool AnimCheck(uint32_t check) const { return check < kAnimCheckCount && m_record.anim[check] != 0; }
    int32_t FrameChoice() const { return m_frameChoice; }
    C3dObject* FrameObject() const { return m_frameObject; }
    CMenu* ParentMenu() const { return m_menus[0].get(); }
    CMenu* TrackMenu() const { return m_menus[1].get(); }
    CMenu* HierarchyMenu() const { return m_menus[2].get(); }
    uint32_t KeyTransformCount() const { return m_keyTransforms.Count(); }
    // The button procedure of every check box: the toggled look at once, followed while the button
    // is held; released inside, the dialog hears the press. The lock only while it can change.
    static int32_t CameraCheckProc(
        CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    C3dCamera* Camera() const { return m_camera; }
    const char* CameraName() const { return m_name; }

protected:
    // With Command, the offsets step in scene units as the transformation dialog's.
    float ArrowStep(const CElement* field, bool shift, bool option, bool command) const override;
    // The mode row, the check boxes and the lock; 26 when taken.
    int32_t HandleCommand(const CUIMessage& message) override;

private:
    struct SRecord {
        double values[kFieldCount] = {};
        int32_t mode = kFree;
        uint8_t checks[kCheckCount] = {};
        C3dObject* parent = nullptr;
        uint8_t parentValid = 0;
        uint8_t props[kPropCount] = {};
        uint8_t constrained = 0;
        float pathPosition = 0;
        uint8_t pathClosed = 0;
        uint8_t pathPositionChanged = 0;
        C3dObject* track = nullptr;
        uint8_t trackValid = 0;
        int32_t trajectory = kTrajectoryHidden;
        int32_t alignment = kAlignNone;
        int32_t cycle = kCycleOnce;
        uint8_t anim[kAnimCheckCount] = {};
    };

    // Origin, position, angles, lens and the four origin memories from the camera; 9 when the
    // object table cannot be held.
    [[nodiscard]] int32_t ReadCamera(C3dCamera& camera);
    // The placement, the angles and the lens of the record into the camera, then its change notice.
    void WriteCamera(C3dCamera& camera);
    // The flags, the links and settings, the camera and, under auto-key, the keys of what changed.
    [[nodiscard]] int32_t ApplyToSceneCamera(C3dCamera& camera);
    // The controls of pages 2 and 3; 6 for a missing one.
    [[nodiscard]] int32_t SetUpLinkElements();
    // Pages 2 and 3 from the camera into the record.
    void ReadLinks(C3dCamera& camera);
    // The new parent (0 when it is the present one or nothing changes), then the settings of pages
    // 2 and 3 that differ from the snapshot.
    int32_t ApplyParent(C3dCamera& camera);
    void ApplyLinks(C3dCamera& camera);
    // The location track's cycle mode, the one chosen or else the one kept from before the keys'
    // transforms came back (which rebuild the track).
    void ApplyCycleMode(C3dCamera& camera, int32_t kept);
    // The camera's own link switches back as the snapshot held them, size never followed.
    void RestoreLinkSwitches(C3dCamera& camera) const;
    // The object table held and its objects that may be offered; 9 when it cannot be held.
    [[nodiscard]] int32_t OfferedObjects(bool parents, std::vector<C3dObject*>& out) const;
    [[nodiscard]] int32_t BuildObjectMenu(int32_t number, bool parents);
    // The object menu of that index shown with the present choice checked: the chosen position, and
    // the object of an object item (else null).
    int32_t TrackObjectMenu(
        uint32_t index, const C3dObject* current, uint8_t valid, const C2iVector& at, C3dObject*& chosen);
    // A menu of the dialog's file; null when it cannot be made.
    std::unique_ptr<CMenu> MakeMenu(int32_t number) const;
    // Item text of a fixed item of a menu not yet built.
    void FixedItemText(int32_t number, int32_t position, char* out) const;
    // The object's name, the menu's "none" text without one, nothing while the choice is mixed.
    void ShowObjectName(
        CTxElement* element, char* text, const C3dObject* object, uint8_t valid, int32_t menu, bool redraw);
    void ShowParentName(bool redraw);
    void ShowTrackName(bool redraw);
    void ShowHierarchyName(bool redraw);
    void ShowPlacementInFrame();
    C3dPath* PathParent() const;
    void RefreshPathPosition();
    void ShowPathPosition(bool select);
    void ShowLinkPanels();
    void RefreshLinkControls();
    void SetAlignment(int32_t value);
    void SetCycleMode(int32_t value);
    void ShowRow(CImElement* const* row, int32_t count, int32_t chosen);
    // A command of pages 2 and 3; false when it is none of theirs.
    bool HandleLinkCommand(const CUIMessage& message);
    void ToggleConstrain();
    void CommitPathPosition();
    void ResetAfterClose();
    // The press-and-hold's reaction to the element the pointer entered.
    void ReactToHold(CElement* element, const C2iVector& at);
    std::vector<CElement*> HoldTargets() const;
    // The lock is on in tripod and free; only free lets the user turn it off.
    void UpdateLock(bool redraw);
    // Origin (i 0 to 2) or position (3 to 5) to value, the other one following under the lock.
    void MovePlacement(uint32_t field, double value);
    // Rotate x, y or z to value; in mode free pitch and heading orbit the position about the origin.
    void TurnCamera(uint32_t field, double value);
    void WriteField(uint32_t field);
    void WriteFields(uint32_t first, uint32_t last);
    void EnableFields(uint32_t first, uint32_t last, bool on);
    void ShowVeil(CElement* veil, bool shown);
    CImElement* Bind(const char* name, CElement::FButton button);

    SRecord m_record;
    SRecord m_snapshot;
    int32_t m_tab = 1;
    int32_t m_frameChoice = kLinkFrame;
    C3dObject* m_frameObject = nullptr;
    double m_pathLength = 0;
    bool m_rebuild[3] = {true, true, true};
    std::unique_ptr<CMenu> m_menus[3];
    std::vector<C3dObject*> m_menuObjects[3];
    CDynTable<Transform4D> m_keyTransforms;
    C3dVector m_memories[kModeCount];
    uint32_t m_changeBits = 0;
    uint8_t m_lock = 0;
    bool m_sourceScene = false;
    bool m_sceneCamera = false;
    bool m_director = false;
    bool m_automaticOrigin = false;
    bool m_lockEditable = false;
    char m_name[64] = {};
    static constexpr size_t kNameTextBytes = 32;
    char m_parentName[kNameTextBytes] = {};
    char m_trackName[kNameTextBytes] = {};
    char m_frameName[kNameTextBytes] = {};
    C3dCamera* m_camera = nullptr;
    CDocWindow* m_givenWindow = nullptr;
    CDocWindow* m_docWindow = nullptr;

    CImElement* m_modes[kModeCount] = {};
    CImElement* m_checks[kCheckCount] = {};
    CImElement* m_lockElement = nullptr;
    CTxElement* m_nameElement = nullptr;
    CElement* m_disabled = nullptr;
    CElement* m_modesGrayed = nullptr;
    CElement* m_originX = nullptr;
    CImElement* m_tabs[kTabCount] = {};
    CElement* m_containers[kTabCount] = {};
    CTxElement* m_hierarchyText = nullptr;
    CTxElement* m_parentText = nullptr;
    CTxElement* m_trackText = nullptr;
    CElement* m_parentBack = nullptr;
    CElement* m_pathBack = nullptr;
    CElement* m_posBack = nullptr;
    CImElement* m_props[kPropCount] = {};
    CImElement* m_constrain = nullptr;
    CImElement* m_scrubber = nullptr;
    CElement* m_pathField = nullptr;
    CImElement* m_trajectories[kTrajectoryCount] = {};
    CImElement* m_alignments[kAlignmentCount] = {};
    CImElement* m_cycles[kCycleCount] = {};
    CImElement* m_animChecks[kAnimCheckCount] = {};
};
