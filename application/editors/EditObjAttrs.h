// The object attributes editor, set up from the tree "edit objattrs" of "editobjattrs.dat": one
// dialog over every selected object but the cameras (each selected object without a selected
// ancestor, then its selected descendants depth first, each once). Page 1 shows the name, the role in
// boolean combinations, the hidden, locked, box and origin switches, the transfer switch of a
// negative object and the placement in the link frame: origin (the pivot), offset (where the object
// lies), rotation in degrees and size, lengths in display units (10.24 to a scene unit). A value that
// differs among the objects shows as mixed (an empty field, a check in its mixed look, no role) and
// is written back unchanged into each object unless the user sets it. The frame menu under the frame
// text shows the placement in the link frame or, for one object that is no group, in its own (shape)
// frame, applies the placement or removes the shear at once; such live changes are taken back by
// "cancel". "ok" writes every object and pushes one undo step. Page 2 links the objects to a parent
// chosen from a menu of the document's objects (never one of their own descendants), chooses what
// of the parent's placement they follow, their position on a parent path and the axis that aims at
// a track object, and holds the link text; page 3 sets how their motion paths are drawn, whether
// they turn with them and how their position animation cycles.
#pragma once

#include "application/editors/EditorFrame.h"
#include "application/editors/TEVector.h"
#include "application/math/34Matrix.h"
#include "framework/foundation/DynTable.h"

#include <cstdint>
#include <vector>

class C3dObject;
class C3dPath;
class CAttributesAction;
class CDocWindow;
class CImElement;
class CMenu;
class CTxElement;
struct Transform4D;

class CEditObjAttrs : public CEditorFrame {
public:
    static constexpr const char* kTree = "edit objattrs";
    // Display units per scene unit, and back.
    static constexpr double kDisplayUnits = 10.24;
    static constexpr double kSceneUnits = 0.09765625;
    // Lengths and rotations the fields take.
    static constexpr double kLengthRange = 102400;
    static constexpr double kAngleRange = 999;
    // Values closer than this count as the same.
    static constexpr double kSameTolerance = 0.00001;
    static constexpr int32_t kNameLength = 31;
    static constexpr int32_t kLinkTextLength = 255;

    // m_Flags: what changed, and the frame.
    static constexpr uint32_t kPositionChanged = 0x1;
    static constexpr uint32_t kOriginOffsetChanged = 0x2;
    static constexpr uint32_t kRotationChanged = 0x4;
    static constexpr uint32_t kSizeChanged = 0x8;
    static constexpr uint32_t kShearChanged = 0x10;
    static constexpr uint32_t kPathPositionChanged = 0x20;
    static constexpr uint32_t kLiveChanges = 0x40;
    static constexpr uint32_t kPathPositionPending = 0x80;
    static constexpr uint32_t kOwnFrame = 0x200;
    static constexpr uint32_t kLinkFrame = 0x400;
    // The placement is written apart from its pivot or shape (own frame, unlocked origin, applied
    // placement): after-states are read back from the objects and unselected children kept in place.
    static constexpr uint32_t kAfterStatesMissing = 0x1000;
    static constexpr uint32_t kRelinked = 0x2000;
    static constexpr uint32_t kGroupMember = 0x4000;
    // A new parent while the current time lies within the animation: rotation, size and shear keyed.
    static constexpr uint32_t kRelinkedInTime = 0x1c;
    // Placement applied from the frame menu: every track keyed, live, after-states to capture.
    static constexpr uint32_t kPlacementApplied = 0x105f;

    // The frame menu's items (positions from 1), and its resource.
    enum EFrameItem : int32_t { kLinkFrameItem = 1, kOwnFrameItem = 2, kApplyItem = 4, kRemoveShearItem = 5 };
    static constexpr int32_t kFrameMenu = 333;
    // The parent and track menus: their own items (none, one that does nothing, the scene camera),
    // then the document's objects.
    static constexpr int32_t kParentMenu = 1200;
    static constexpr int32_t kTrackMenu = 1201;
    enum EObjectItem : int32_t { kNoObjectItem = 1, kInertObjectItem = 2, kSceneCameraItem = 3 };
    // Shears and own-frame factors smaller than this count as none.
    static constexpr double kSmallestFactor = 0.0001;

    // Object flag bits the editor reads and writes. First word: locked, box, origin shown; second:
    // hidden, the three roles, transfer off.
    static constexpr uint32_t kShownAsBox = 0x8;
    static constexpr uint32_t kOriginShown = 0x1000;
    static constexpr uint32_t kHiddenBit = 0x1;
    static constexpr uint32_t kPositiveBit = 0x8;
    static constexpr uint32_t kNegativeBit = 0x10;
    static constexpr uint32_t kIntersectBit = 0x20;
    static constexpr uint32_t kNoTransferBit = 0x80;
    static constexpr uint32_t kHiddenFixedBit = 0x400000;
    // Third word: gathered in this opening.
    static constexpr uint32_t kVisited = 0x2;

    // Three-valued switches.
    static constexpr int32_t kOff = 0;
    static constexpr int32_t kOn = 1;
    static constexpr int32_t kMixed = 2;
    enum ERole : int32_t { kRoleMixed = -1, kNeutral = 0, kPositive = 1, kNegative = 2, kIntersect = 3 };

    // The page 1 fields, in creation (Tab) order.
    enum EField : uint32_t {
        kObjectName,
        kOriginX,
        kOriginY,
        kOriginZ,
        kOffsetX,
        kOffsetY,
        kOffsetZ,
        kRotateX,
        kRotateY,
        kRotateZ,
        kSizeX,
        kSizeY,
        kSizeZ,
        kFieldCount,
        // Page 2's fields: the position on the parent path in percent, the link text.
        kPathPercent = kFieldCount,
        kLinkName,
        kAllFieldCount
    };
    // Page 3's choices: trajectory display, alignment and cycle mode (-1 mixed).
    enum ECycle : int32_t { kCycleOnce, kCycleRepeat, kCyclePendulum, kCycleCircular };
    // The link and path display switches (first flag word), three-valued like the checks.
    enum ESwitch : uint32_t {
        kPropOffset,
        kPropRotation,
        kPropSize,
        kPropDistance,
        kFollowPath,
        kShowHandles,
        kShowTangents,
        kShowRibbon,
        kSwitchCount
    };
    // The checks, in their order in the record.
    enum ECheck : uint32_t {
        kHiddenCheck,
        kLockedCheck,
        kBoxCheck,
        kOriginCheck,
        kTransferCheck,
        kCheckCount
    };

    // Every attribute as the dialog shows it, with what is mixed. Lengths in display units,
    // rotations in degrees; the placement in both frames.
    struct SAttributes {
        char m_Name[64] = {};
        bool m_NameSame = true;
        CTEVector m_Origin;
        CTEVector m_Offset;
        CTEVector m_Rotation;
        CTEVector m_Size;
        CTEVector m_LinkShear;
        CTEVector m_OwnRotation;
        CTEVector m_OwnSize;
        CTEVector m_OwnShear;
        CTEVector m_OwnScale;
        int32_t m_Role = kNeutral;
        int32_t m_Checks[kCheckCount] = {};
        int32_t m_Switches[kSwitchCount] = {};
        // The aimed axis (0 x, 1 y, 2 z; -1 mixed, also when the signs differ) and its sign.
        int32_t m_AimDir = 2;
        bool m_AimNegative = false;
        // The motion path: 0 hidden, 1 shown while selected, 2 always; alignment 1 turned with the
        // path. -1 mixed.
        int32_t m_Trajectory = 0;
        int32_t m_Alignment = 0;
        // The cycle mode of the position track (ECycle), -1 mixed.
        int32_t m_Cycle = kCycleOnce;
        // Parent and track object (null for none), each with whether all objects share it.
        C3dObject* m_pParent = nullptr;
        bool m_ParentSame = true;
        C3dObject* m_pTrack = nullptr;
        bool m_TrackSame = true;
        // The position on the parent path (0 to its segment count), shared while the parent is a
        // shared path that every object follows at one position.
        double m_PathPosition = 0;
        bool m_PathPositionSame = true;
        bool m_PathClosed = false;
        char m_LinkText[kLinkTextLength + 1] = {};
        bool m_LinkTextSame = true;
        bool m_IsGroup = false;
        // The hidden switch cannot be changed (every object's, once merged).
        bool m_HiddenFixed = false;
        // What the object's parent passes on, its offset matrix, its own matrix, at gathering.
        C34Matrix m_Matrices[3];
    };
    // One edited object's placement, in gathering order: display units and radians. Offset: in the
    // link frame where the object lies, in the own frame its origin offset.
    struct SGeomData {
        C3dVector m_Origin;
        C3dVector m_Offset;
        C3dVector m_Rotation;
        C3dVector m_Size;
        C3dVector m_LinkShear;
        C3dVector m_OwnShear;
        C3dVector m_OwnRotation;
        C3dVector m_OwnSize;
        C3dVector m_OwnScale;
        C3dObject* m_pObject = nullptr;
        C34Matrix m_Matrices[3];
    };
    // Shows a popup menu at a desktop point: the chosen 1-based position, false when nothing was
    // chosen. Tests answer through a tracker of their own.
    using FMenuTracker = bool (*)(CMenu& menu, const C2iVector& at, intptr_t window, int32_t& position);
    static void SetMenuTracker(FMenuTracker tracker);

    CEditObjAttrs(CUICmFunction* cmdFunction, CResourceEnv* resEnv);
    ~CEditObjAttrs() override;

    // The one editor of the run (for the undo action), or null.
    static CEditObjAttrs* Current();

    // The window the next opening works on; without one, the current document window.
    void SetDocWindow(CDocWindow* window) { m_givenWindow = window; }
    // The tree with "ok" and "cancel", the tabs and containers, page 1's controls and fields; the
    // first error (6 for a missing element).
    [[nodiscard]] int32_t SetupElements(CResourceEnv* resEnv) override;
    // The selection gathered and shown on page 1, modal, the name field focused with its text
    // selected. Load's error (the dialog still opens), else 0.
    [[nodiscard]] int32_t Open();
    // The open message from another window opens it as Open does, next to the pointer; with the
    // button still held after a moment, the press-drag mode follows. 26, or the set-up's or Load's
    // error (the level taken back). The page 1 controls, "ok" and "cancel" as the header says.
    [[nodiscard]] int32_t HandleUIMessage(const CUIMessage& message) override;
    // While the button stays down each control the pointer enters takes effect once, as a click;
    // at the release the edit is written as by "ok" and the dialog closes. 26.
    int32_t TrackPressDrag();
    // Ticks the open message waits before it looks whether the button is still held.
    static constexpr uint32_t kHoldTicks = 10;
    // A check's press: nothing while disabled (user datum 0 set); otherwise its toggled look while
    // the pointer stays inside, and a release inside reports the press (the handler toggles the
    // value); a release outside leaves it.
    static int32_t CheckButtonProc(
        CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    // The typed value or text into the record and the gathered objects' entries; 1 for another name.
    [[nodiscard]] int32_t CommitTextField(const char* name) override;

    // The selection into the record, the geometry table and a new pending action. 0, or 9.
    [[nodiscard]] int32_t Load();
    // Takes back what was changed live (from the frame menu), drops the pending action and the table
    // and leaves the dialog's modality level; the caller hides the dialog.
    void Cancel();
    // Every control and (with fields) every field brought into line with the record.
    void Refresh(bool fields);

    // The record as the object holds it (placement in display units and degrees).
    void ReadAttributes(SAttributes& record, C3dObject* object);
    // The record (lengths in scene units, rotations in radians) into the object: what is mixed stays;
    // the placement through the frame the flag word names. Under auto-key the tracks the flag word
    // names changed are keyed (keyAdded set when a key was added). 1 for no object or an invalid one,
    // else 0 or the first key's error.
    // With the object's saved key transforms, a new parent or new link switches rebuild its keys.
    [[nodiscard]] int32_t WriteAttributes(C3dObject* object, const SAttributes& record, bool& keyAdded,
        const CDynTable<Transform4D>* transforms = nullptr);
    // The record's own-frame placement (scene units, radians) into the object's own matrix: each
    // axis scaled so that the shape's extent becomes the own size, a factor no smaller than 0.0001
    // in size; with setOffset the origin offset becomes the record's offset. 0.
    [[nodiscard]] int32_t WriteOwnFrame(C3dObject* object, const SAttributes& record, bool setOffset);
    // The record's placement taken from display units and degrees into scene units and radians.
    static void ToInternalUnits(SAttributes& record);
    // Every record of the action without an after-state gets the object's state as it is now. 0, or 9.
    [[nodiscard]] int32_t CaptureAfterStates(CAttributesAction& action);

    // The frame menu made again from its resource, the own frame offered only for one selected
    // object that is no group. 0, or the menu's error.
    [[nodiscard]] int32_t BuildFrameMenu();
    // The frame menu at a desktop point and its choice taken: a frame, the placement applied or the
    // shear removed (both at once, taken back by "cancel"). 0.
    int32_t ChooseFrame(const C2iVector& at);
    // 1 for the link frame, 2 for the own frame.
    int32_t Frame() const { return (m_Flags & kOwnFrame) != 0 ? kOwnFrameItem : kLinkFrameItem; }
    CMenu* FrameMenu() const { return m_pFrameMenu; }
    // Off and disabled in the own frame; otherwise the state, enabled.
    void SetOriginLock(bool on);

    // Page 1, 2 or 3 shown with its fields, the controls refreshed; leaving page 2 applies a typed
    // or dragged path position first. 26.
    [[nodiscard]] int32_t ShowPage(int32_t page);
    int32_t CurrentPage() const { return m_CurrentPage; }
    // The parent menu made again: the document's objects but cameras, sun lights, the selected
    // objects and everything below them, named, sorted by name after the resource's own items. The
    // track menu likewise, without the selected objects only. 0, or 9.
    [[nodiscard]] int32_t BuildParentMenu();
    [[nodiscard]] int32_t BuildTrackMenu();
    // The menu at a desktop point and its choice taken: a parent is proposed its link switches on
    // every object at once (taken back by "cancel"); a track object is only noted. 0.
    [[nodiscard]] int32_t ChooseParent(const C2iVector& at);
    [[nodiscard]] int32_t ChooseTrack(const C2iVector& at);
    CMenu* ParentMenu() const { return m_pParentMenu; }
    CMenu* TrackMenu() const { return m_pTrackMenu; }
    // The record's parent into the object: out of its former parent (a member of a group of fewer
    // than three stays, with a beep from the caller), into the new one, following a path parent at
    // the record's position when asked. 0, the link's error, or 1 when the object stays.
    [[nodiscard]] int32_t WriteParent(C3dObject* object, const SAttributes& record);
    // The aimed axis (0 to 2, -1 none) and its sign shown and taken; 1 for another axis.
    [[nodiscard]] int32_t SetAimDirection(int32_t axis, bool negative, bool redraw);
    // Page 3's choices shown and taken (-1: none); 1 for another value. A cycle mode the objects
    // have too few keys for is refused (1) and changes nothing; with Option held none is chosen.
    [[nodiscard]] int32_t SetTrajectoryDisplay(int32_t choice, bool redraw);
    [[nodiscard]] int32_t SetAlignment(int32_t choice, bool redraw);
    [[nodiscard]] int32_t SetCycleMode(int32_t choice, bool redraw);
    // The largest key count of the gathered objects' position tracks.
    uint32_t MaxKeys() const { return m_MaxKeys; }
    double PathSegments() const { return m_PathSegments; }
    // The object and, depth first, everything below it appended.
    static void CollectSubtree(std::vector<C3dObject*>& table, C3dObject* object);

    const SAttributes& Attributes() const { return m_Attrs; }
    uint32_t GatheredCount() const { return m_Geometry.Count(); }
    C3dObject* Gathered(uint32_t index) const
    {
        return index < m_Geometry.Count() ? m_Geometry[index].m_pObject : nullptr;
    }
    uint32_t Flags() const { return m_Flags; }
    void SetFlags(uint32_t flags) { m_Flags = flags; }
    bool OriginLock() const { return m_OriginLock; }
    const CAttributesAction* PendingAction() const { return m_pAction; }
    CImElement* RoleImage(int32_t role) const { return role >= 0 && role < 4 ? m_roles[role] : nullptr; }
    CImElement* Check(uint32_t check) const { return check < kCheckCount ? m_checks[check] : nullptr; }
    CImElement* LockCheck() const { return m_lock; }
    CImElement* HiddenGrayed() const { return m_hiddenGrayed; }
    static const char* FieldName(uint32_t field);

protected:
    // With Command, the offsets and sizes step by 5.12, Shift 10.24, Option 0.08, both 2.56.
    float ArrowStep(const CElement* field, bool shift, bool option, bool command) const override;
    // Each object written from its entry and the record, one undo step pushed. 0, or the push's
    // error, told to the user (the objects stay written, the dialog closes as always).
    [[nodiscard]] int32_t Apply() override;

private:
    [[nodiscard]] int32_t GatherObject(C3dObject* object, SAttributes& record);
    [[nodiscard]] int32_t GatherChildren(C3dObject* object);
    void MergeAttributes(const SAttributes& other);
    // The object's placement in both frames (the offset in the chosen one) into the record and
    // entry index of the table: appended past the end (9 when it cannot grow), no entry for
    // kNoEntry. 0, or 9.
    static constexpr int32_t kNoEntry = -1;
    [[nodiscard]] int32_t ReadGeometry(C3dObject* object, SAttributes& record, int32_t index, bool linkFrame);
    void MergeGeometry(const SAttributes& other);
    // The entry's placement into the record's vectors (rotations in degrees), every mark set.
    static void EntryToAttributes(const SGeomData& entry, SAttributes& record);
    // Every object read again in the chosen frame: the first into the record, the others merged.
    [[nodiscard]] int32_t ReadAllGeometry();
    // Each object written through the frame left (wasOwn: the own frame), then read in the one
    // chosen. 0, or 9.
    [[nodiscard]] int32_t ReapplyGeometry(bool wasOwn);
    // The record's placement (internal units) through one frame's writer: own, with the offset.
    void WriteThroughFrame_(C3dObject* object, const SAttributes& record, bool own);
    void CommitPlacement(uint32_t field, bool hasText);
    // A value typed in the own frame: offset, own rotation or own size; the origin takes none.
    void CommitOwnFrame_(uint32_t group, int axis, double value);
    void WriteTextFields();
    // The chosen frame's name from the frame menu (while it exists) in "hierarchy text".
    void ShowFrameText(bool invalidate);
    // After "ok" and "cancel": the link frame again.
    void ResetFrameChoice();
    void EnablePlacementFields();
    // The dim look in place of the check while the switch is fixed, else the check.
    static void ShowInPlace_(CImElement* grayed, CImElement* check, bool fixed);
    void ShowTriState(CImElement* check, int32_t state);
    void ShowRole();
    // The link switches (with a parent), following the parent path and the alignment to it; true
    // when a switch took a new value.
    static bool WriteLinkSwitches_(C3dObject* object, const SAttributes& record);
    // The cycle choice into the object's position track when it has the keys for it, evaluated
    // there. 0, or the evaluation's error.
    static int32_t WriteCycle_(C3dObject* object, const SAttributes& record);
    // The shown page's field focused: page 1's current field (or the name), page 2's percent while
    // following a path, none on page 3.
    void FocusPage_();
    // The field's element bound to the field procedures and its edit made: a text of at most
    // textLength characters, or (0) a number. 6 for a missing element, 9 for the edit.
    [[nodiscard]] int32_t BindTextField_(uint32_t field, int32_t textLength);
    // Page 2's and 3's controls found and bound; 6 for a missing one.
    [[nodiscard]] int32_t SetUpPageControls_();
    // Page 2's and 3's controls from the record.
    void RefreshLinks_();
    void RefreshAnimation_();
    // The parent's or track object's text: its name, the menu's own text for none or the camera,
    // empty when mixed.
    void ShowParentText(bool invalidate);
    void ShowTrackText(bool invalidate);
    void ShowObjectText_(CTxElement* text, int32_t menu, const C3dObject* object, bool same, bool invalidate);
    // The shared parent as a path, or null.
    C3dPath* SharedPathParent_() const;
    // The segment count and closed state of the shared path parent taken, its percent written.
    void ShowPathPosition();
    void WritePathPercent(bool redraw);
    void CommitPathPercent_();
    // While the button stays down each horizontal move adds to the position; 0.
    [[nodiscard]] int32_t DragPathPosition(const C2iVector& at);
    // The position on the path into every object's origin (the offset moved alike). 0.
    [[nodiscard]] int32_t ApplyPathPosition();
    // "link check constrain" pressed: following on or off.
    void ToggleFollowing_();
    // A page 2 or 3 control named: taken as a click; false for another name.
    bool TakeLinkControl_(const CUIMessage& message);
    bool TakeAnimationControl_(const char* name);
    [[nodiscard]] int32_t BuildObjectMenu_(
        int32_t number, bool parents, CMenu*& menu, std::vector<C3dObject*>& objects);
    // The object a menu position stands for (kSceneCameraItem the scene camera); none for 1.
    C3dObject* MenuObject_(const std::vector<C3dObject*>& objects, int32_t position) const;
    int32_t TrackObjectMenu_(CMenu* menu, const C3dObject* current, bool same, const C2iVector& at);
    void ShowRadioRow_(CImElement* const* images, uint32_t count, int32_t choice);
    // A page 3 row's choice shown and stored in field (-1: none); another value shows none and
    // answers 1.
    [[nodiscard]] int32_t SetRadioChoice_(
        CImElement* const* images, uint32_t count, int32_t choice, int32_t& field, bool redraw);
    // A popup menu through the tracker at a desktop point: the chosen position from 1.
    bool TrackPopupMenu_(CMenu& menu, const C2iVector& at, int32_t& position);
    // The aimed axis and its sign, the motion path's display and its switches.
    static void WriteAiming_(C3dObject* object, const SAttributes& record);
    // A role image or check named: its choice taken as a click; false for another name.
    bool TakeControl_(const char* name);
    // The press-drag control under a desktop point, or null.
    const CElement* ControlAt_(const C2iVector& at) const;
    // A child the edit leaves out and its link matrix before its parent is written.
    struct SChildPlace_ {
        C3dObject* m_pChild;
        C34Matrix m_link;
    };
    // The object's children that are not selected with their link matrices, each given a record of
    // its own in the pending action (its state and keys before the edit). 0, or the action's error.
    [[nodiscard]] int32_t NoteUnselectedChildren_(C3dObject* object, std::vector<SChildPlace_>& children);
    // The object's state as it is now, placement in the link frame.
    void ReadLinkFrameState_(C3dObject* object, SAttributes& record);
    // Each noted child put back where it was (its saved keys restored first); under auto-key a
    // group's member is linked to it again keeping its place. 0, or the first error.
    [[nodiscard]] int32_t RestoreChildren_(C3dObject* object, const std::vector<SChildPlace_>& children);
    // The pending action and the geometry table dropped.
    void Drop_();
    // Objects changed while the dialog was open get their state from before the opening.
    void UndoLiveChanges_();

    uint32_t m_Flags = kLinkFrame;
    SAttributes m_Attrs;
    CDynTable<SGeomData> m_Geometry {CDynParms(0, 32)};
    CAttributesAction* m_pAction = nullptr;
    bool m_OriginLock = true;
    // Some object could not leave its group while written.
    bool m_ParentRefused = false;
    CMenu* m_pFrameMenu = nullptr;
    CDocWindow* m_givenWindow = nullptr;
    CDocWindow* m_docWindow = nullptr;
    CImElement* m_roles[4] = {};
    CImElement* m_checks[kCheckCount] = {};
    CImElement* m_lock = nullptr;
    CImElement* m_transferLabel = nullptr;
    CImElement* m_hiddenGrayed = nullptr;
    CImElement* m_originGrayed = nullptr;
    CTxElement* m_frameText = nullptr;
    CImElement* m_tabs[3] = {};
    CElement* m_containers[3] = {};

    int32_t m_CurrentPage = 1;
    CMenu* m_pParentMenu = nullptr;
    CMenu* m_pTrackMenu = nullptr;
    bool m_ParentMenuStale = true;
    bool m_TrackMenuStale = true;
    // The objects of the menus' items after their own, in item order.
    std::vector<C3dObject*> m_parentItems;
    std::vector<C3dObject*> m_trackItems;
    uint32_t m_MaxKeys = 0;
    bool m_AnyParent = false;
    bool m_AnyPathParent = false;
    double m_PathSegments = 0;
    CTxElement* m_parentText = nullptr;
    CTxElement* m_trackText = nullptr;
    CElement* m_parentBack = nullptr;
    CElement* m_pathBack = nullptr;
    CElement* m_posBack = nullptr;
    CElement* m_trackBack = nullptr;
    CImElement* m_linkChecks[5] = {};
    CImElement* m_pathScrubber = nullptr;
    CImElement* m_aims[6] = {};
    CImElement* m_trajectories[3] = {};
    CImElement* m_animChecks[3] = {};
    CImElement* m_alignments[4] = {};
    CImElement* m_cycles[4] = {};
};
