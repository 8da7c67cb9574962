// The object attributes editor, set up from the tree "edit objattrs" of "editobjattrs.dat": one
// dialog over every selected object but the cameras (each selected object without a selected
// ancestor, then its selected descendants depth first, each once). Page 1 shows the name, the role in
// boolean combinations, the hidden, locked, box and origin switches, the transfer switch of a
// negative object and the placement in the link frame: origin (the pivot), offset (where the object
// lies), rotation in degrees and size, lengths in display units (10.24 to a scene unit). A value that
// differs among the objects shows as mixed (an empty field, a check in its mixed look, no role) and
// is written back unchanged into each object unless the user sets it. "ok" writes every object and
// pushes one undo step; "cancel" changes nothing. The linking and animation pages are not offered
// yet: their tabs are drawn dimmed and take no press.
#pragma once

#include "application/editors/EditorFrame.h"
#include "application/editors/TEVector.h"
#include "framework/foundation/DynTable.h"

#include <cstdint>

class C3dObject;
class CAttributesAction;
class CDocWindow;
class CImElement;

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

    // m_Flags: what changed, and the frame.
    static constexpr uint32_t kPositionChanged = 0x1;
    static constexpr uint32_t kOriginOffsetChanged = 0x2;
    static constexpr uint32_t kRotationChanged = 0x4;
    static constexpr uint32_t kSizeChanged = 0x8;
    static constexpr uint32_t kLinkFrame = 0x400;

    // Object flag bits the editor reads and writes. First word: locked, box, origin shown; second:
    // hidden, the three roles, transfer off.
    static constexpr uint32_t kShownAsBox = 0x8;
    static constexpr uint32_t kOriginShown = 0x1000;
    static constexpr uint32_t kHiddenBit = 0x1;
    static constexpr uint32_t kPositiveBit = 0x8;
    static constexpr uint32_t kNegativeBit = 0x10;
    static constexpr uint32_t kIntersectBit = 0x20;
    static constexpr uint32_t kNoTransferBit = 0x80;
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
        kFieldCount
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
    // rotations in degrees.
    struct SAttributes {
        char m_Name[64] = {};
        bool m_NameSame = true;
        CTEVector m_Origin;
        CTEVector m_Offset;
        CTEVector m_Rotation;
        CTEVector m_Size;
        CTEVector m_LinkShear;
        int32_t m_Role = kNeutral;
        int32_t m_Checks[kCheckCount] = {};
    };
    // One edited object's placement, in gathering order: display units and radians.
    struct SGeomData {
        C3dVector m_Origin;
        C3dVector m_Offset;
        C3dVector m_Rotation;
        C3dVector m_Size;
        C3dVector m_LinkShear;
        C3dObject* m_pObject = nullptr;
    };

    CEditObjAttrs(CUICmFunction* cmdFunction, CResourceEnv* resEnv);
    ~CEditObjAttrs() override;

    // The one editor of the run (for the undo action), or null.
    static CEditObjAttrs* Current();

    // The window the next opening works on; without one, the current document window.
    void SetDocWindow(CDocWindow* window) { m_givenWindow = window; }
    // The tree with "ok" and "cancel", the tabs and containers, page 1's controls and fields; the
    // first error (6 for a missing element).
    int32_t SetupElements(CResourceEnv* resEnv) override;
    // The selection gathered and shown on page 1, modal, the name field focused with its text
    // selected. Load's error (the dialog still opens), else 0.
    int32_t Open();
    // The open message from another window opens it as Open does: 26, or the set-up's or Load's
    // error (the level taken back). The page 1 controls, "ok" and "cancel" as the header says.
    int32_t HandleUIMessage(const CUIMessage& message) override;
    // The typed value or text into the record and the gathered objects' entries; 1 for another name.
    int32_t CommitTextField(const char* name) override;

    // The selection into the record, the geometry table and a new pending action. 0, or 9.
    int32_t Load();
    // Drops the pending action and the table and leaves the dialog's modality level; the caller
    // hides the dialog.
    void Cancel();
    // Every control and (with fields) every field brought into line with the record.
    void Refresh(bool fields);

    // The record as the object holds it (placement in display units and degrees).
    void ReadAttributes(SAttributes& record, C3dObject* object);
    // The record (lengths in scene units, rotations in radians) into the object: what is mixed stays.
    // Under auto-key the tracks the flag word names changed are keyed (keyAdded set when a key was
    // added). 1 for no object or an invalid one, else 0 or the first key's error.
    int32_t WriteAttributes(C3dObject* object, const SAttributes& record, bool& keyAdded);
    // The record's placement taken from display units and degrees into scene units and radians.
    static void ToInternalUnits(SAttributes& record);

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
    static const char* FieldName(uint32_t field);

protected:
    // With Command, the offsets and sizes step by 5.12, Shift 10.24, Option 0.08, both 2.56.
    float ArrowStep(const CElement* field, bool shift, bool option, bool command) const override;
    // Each object written from its entry and the record, one undo step pushed. 0, or the push's
    // error, told to the user (the objects stay written, the dialog closes as always).
    int32_t Apply() override;

private:
    int32_t GatherObject(C3dObject* object, SAttributes& record);
    int32_t GatherChildren(C3dObject* object);
    void MergeAttributes(const SAttributes& other);
    void ReadGeometry(C3dObject* object, SGeomData& entry, SAttributes& record);
    // The entry's placement into the record's vectors (rotations in degrees), every mark set.
    static void EntryToAttributes(const SGeomData& entry, SAttributes& record);
    void CommitPlacement(uint32_t field, bool hasText);
    void WriteTextFields();
    void ShowTriState(CImElement* check, int32_t state);
    void ShowRole();
    void ShowPage1();
    // The pending action and the geometry table dropped.
    void Drop_();

    uint32_t m_Flags = kLinkFrame;
    SAttributes m_Attrs;
    CDynTable<SGeomData> m_Geometry {CDynParms(0, 32)};
    CAttributesAction* m_pAction = nullptr;
    bool m_OriginLock = true;
    CDocWindow* m_givenWindow = nullptr;
    CDocWindow* m_docWindow = nullptr;
    CImElement* m_roles[4] = {};
    CImElement* m_checks[kCheckCount] = {};
    CImElement* m_lock = nullptr;
    CImElement* m_transferLabel = nullptr;
    CImElement* m_tabs[3] = {};
    CElement* m_containers[3] = {};
};
