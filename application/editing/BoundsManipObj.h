// The document window's mouse tool for the wireframe view: the box around the selection with its
// fourteen handles and the row of object icons beside it. Presses, drags and releases in the view
// select, drag, resize and turn the selection; every placement change between BeginChange and
// EndChange is one undoable step. Between gestures no manipulation, action or picked object is
// held. The host (the document window) outlives the manipulator.
#pragma once

#include "application/editing/BoundsHandle.h"
#include "application/editing/Manipulation.h"
#include "application/editing/ManipulationObject.h"
#include "application/editing/handles/GrabHandleTable.h"
#include "application/math/34Matrix.h"
#include "framework/foundation/2iVector.h"
#include "framework/foundation/DynTable.h"
#include "framework/foundation/iRect.h"

#include <cstdint>

class C3dRaytraceParm;
class CDragTranslation;
class CElement;
class CGrabHandleManager;
class CManipulation;
class CManipulatorHost;
class CMatrixAction;
class CRotation;
class CScale;
class CSmartTranslation;

class CBoundsManipObj : public CManipulationObject {
public:
    static constexpr uint32_t kHandles = 14;
    static constexpr uint32_t kIcons = 10;
    static constexpr uint32_t kBoxColour = 0xFFB09090;
    // Third flag word: recorded by the change under way.
    static constexpr uint32_t kRecorded = 0x2;
    // Read-out texts, terminator included; icon labels.
    static constexpr size_t kTextSize = 30;
    static constexpr size_t kLabelSize = 64;
    // Icon bits: always the attributes, family, track and link icons.
    static constexpr uint32_t kIconMaterial = 0x1;
    static constexpr uint32_t kIconEdit = 0x4;
    static constexpr uint32_t kIconGroup = 0x8;
    static constexpr uint32_t kIconUngroup = 0x10;
    static constexpr uint32_t kIconLandUp = 0x40;
    static constexpr uint32_t kIconLandDown = 0x80;
    static constexpr uint32_t kIconsAlways = 0x322;
    // An object's lowest point further than this off the ground shows a land icon.
    static constexpr double kLandMargin = 0.05;
    // Hover keys.
    static constexpr int32_t kKeyCommand = 1;
    static constexpr int32_t kKeyControl = 2;
    static constexpr int32_t kKeyOption = 4;
    // Key command that keeps presses off the handles.
    static constexpr uint32_t kNoHandlesCommand = 4;
    // The change notice the view camera gets at the end of a change.
    static constexpr int32_t kRedrawNotice = 7;

    // icons: the host's table of icon elements (not owned), read at each use. The handle table is registered
    // with manager; check IsComplete.
    CBoundsManipObj(CManipulatorHost* host, CGrabHandleManager* manager, CDynTable<C3dObject*>* selection,
        C3dRaytraceParm* raytrace, CElement* const* icons, uint32_t iconCount);
    ~CBoundsManipObj() override;

    // All fourteen handles in the registered table and the tables usable.
    bool IsComplete() const;

    [[nodiscard]] int32_t Draw(C3dDraw& view) override;
    [[nodiscard]] int32_t ButtonDown(C3dDraw& view, const C2iVector& point) override;
    [[nodiscard]] int32_t Drag(C3dDraw& view, const C2iVector& point) override;
    [[nodiscard]] int32_t ButtonUp(C3dDraw& view, const C2iVector& point) override;

    // Records the selection (each object once, its selected descendants after it) in a new undo
    // action; 0, 9 out of memory. A leftover action is dropped first.
    [[nodiscard]] virtual int32_t BeginChange();
    // Pushes the action when something changed (else drops it), ends the manipulations and the
    // hover, keys the selection. 0 or the keying's error.
    [[nodiscard]] virtual int32_t EndChange(intptr_t unused = 0);
    // frame 0 world, 1 object, else camera; axis ±1..±3 (negative: the opposite direction).
    [[nodiscard]] virtual int32_t Rotate(
        C3dDraw& view, int32_t frame, int32_t axis, double angle, double cameraDelta);
    [[nodiscard]] virtual int32_t Translate(
        C3dDraw& view, int32_t frame, int32_t axis, float amount, bool keepStep);
    [[nodiscard]] virtual int32_t Scale(
        C3dDraw& view, int32_t frame, int32_t handleType, const C3dVector& factors);
    // Align or snap the selection at once as one change (mode of CAlign, CSnapToPosition); 26.
    virtual int32_t Align(C3dDraw& view, int32_t mode);
    virtual int32_t Snap(int32_t mode);
    // The selection to unit size at once as one change (CSetToUnity); 26.
    int32_t SetToUnity();
    [[nodiscard]] virtual int32_t ApplyManipulation(CManipulation& manipulation, bool skipCameras);

    [[nodiscard]] int32_t RecordObject(C3dObject& object);
    // The handles on box through matrix, projected; the icons placed beside them.
    [[nodiscard]] int32_t PlaceHandles(C3dDraw& view, const C3dBox& box, const C34Matrix& matrix);
    // Where the icons go by the placed handles, how many and which.
    void IconLayout(C3dDraw& view, C2iVector& anchor, int32_t& count, uint32_t& mask);
    // Frames the shown icon under point (view coordinates) and shows its label; true over an icon.
    bool ShowIconLabel(C3dDraw& view, const C2iVector& point);
    // The two texts of icon label index ("14Edit,12Material"), built in unless "special text" has them.
    static const char* IconLabel(uint32_t index);

    CManipulatorHost* Host() const { return m_pHost; }
    CBoundsHandle& Handle(uint32_t index) { return m_handles[index]; }
    const CDynTable<SOrigObjInfo>& OrigInfo() const { return m_origInfo; }
    // The objects of the change under way in their recorded order.
    bool RecordedObjects(CDynTable<C3dObject*>& out) const;
    CMatrixAction* Action() const { return m_pAction; }
    const char* ValueText() const { return m_szValue; }
    const char* LabelText() const { return m_szLabel; }
    const CiRect& FramedIcon() const { return m_framedIcon; }
    // A redraw covered the icon frame: nothing is left to erase.
    void ForgetIconFrame() { m_framedIcon = CiRect(); }
    bool IsDragging() const { return m_bDragging != 0; }

    // The last press's manipulator and the drag timer tell a double click.
    static CBoundsManipObj* s_pLastClicked;

    CGrabHandleManager* m_pHandleManager = nullptr;
    C3dRaytraceParm* m_pRaytraceParms = nullptr;
    uint8_t m_bObjectBox = 0;
    uint8_t m_bChanged = 0;
    uint8_t m_bReanchor = 0;
    uint8_t m_bDragging = 0;
    CDragTranslation* m_pDrag = nullptr;
    CRotation* m_pRotation = nullptr;
    CSmartTranslation* m_pSmartTranslation = nullptr;
    CScale* m_pScale = nullptr;
    C3dObject* m_pPicked = nullptr;

private:
    // A manipulation applied once to the recorded selection as one change; 26 or the first error.
    [[nodiscard]] int32_t ChangeAtOnce_(CManipulation& manipulation);
    // The sun along the view ray through point (reversed with Shift); 26.
    int32_t PlaceSun_(C3dDraw& view, const C2iVector& point, bool shift);
    // The object menu of a Control-press: 26 something chosen, 24 nothing.
    [[nodiscard]] int32_t ObjectMenu_(C3dDraw& view, const C2iVector& point, bool shift);
    // The Shift-press: 0 the drag goes on, else the result.
    [[nodiscard]] int32_t TogglePicked_(
        C3dDraw& view, const C2iVector& point, C3dObject*& picked, C3dVector& hit);
    [[nodiscard]] int32_t Hover_(C3dDraw& view, const C2iVector& point);
    [[nodiscard]] int32_t EndHover_(C3dDraw& view, const C2iVector& point);
    void DeleteManipulations_();
    void EraseIconFrame_();
    C3dVector CameraRow_(int row) const;
    int32_t ModifierKeys_() const;

    CManipulatorHost* m_pHost = nullptr;
    CBoundsHandle m_handles[kHandles];
    CGrabHandleTable m_handleTable;
    CElement* const* m_pIcons = nullptr;
    uint32_t m_nIcons = 0;
    CiRect m_framedIcon;
    CDynTable<SOrigObjInfo> m_origInfo {CDynParms(0, 32)};
    int32_t m_nHoverKeys = 0;
    CGrabHandle* m_pHover = nullptr;
    CMatrixAction* m_pAction = nullptr;
    char m_szValue[kTextSize] = {};
    char m_szLabel[kTextSize] = {};
};
