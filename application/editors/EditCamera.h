// The camera editor, set up from the tree "edit camera" of "editcamera.dat": the modal dialog that
// edits one camera, the scene camera or the camera the document window looks through. It shows the
// camera's origin (the pivot of its link frame) and world position in display units (1024 to 100
// scene units), its pitch, heading and bank in degrees, its field of view, its pan in pixels of the
// render image and its scale (100 / zoom); for the director camera also its camera mode, which
// decides the origin (trackball: the centre of the scene, center: of the selection, tripod: the
// camera itself, free: where it is); for the scene camera whether it is hidden, locked and shows its
// origin. Every edit goes into a working record; the camera changes only on "ok", as one undo step
// (none for the director, whose moves are never undone), with keys for what changed while keys are
// recorded automatically. "cancel" writes nothing.
#pragma once

#include "application/editors/EditorFrame.h"
#include "application/math/3dVector.h"

#include <cstdint>

class C3dCamera;
class CDocWindow;
class CImElement;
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
        kFieldCount
    };
    enum EMode : int32_t { kTrackball, kCenter, kTripod, kFree, kModeCount };
    // The display check boxes; each a flag of the scene camera.
    enum ECheck : uint32_t { kHiddenCheck, kLockedCheck, kShowOriginCheck, kCheckCount };

    // What the edits changed since the dialog was filled: an origin or position moved together
    // (location keys), the origin (origin keys), pitch or heading, the bank.
    static constexpr uint32_t kChangedLocation = 0x1;
    static constexpr uint32_t kChangedOrigin = 0x2;
    static constexpr uint32_t kChangedAngles = 0x4;
    static constexpr uint32_t kChangedBank = 0x8000;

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

    CEditCamera(CUICmFunction* cmdFunction, CResourceEnv* resEnv);

    // The window the next filling works on; without one, the current document window.
    void SetDocWindow(CDocWindow* window) { m_givenWindow = window; }
    // The tree with "ok" and "cancel", the mode row, the check boxes, the lock, the name, the two
    // veils and the 13 fields; the first error (6 for a missing element).
    int32_t SetupElements(CResourceEnv* resEnv) override;
    // sceneCamera on: the document's scene camera; off: the view camera. Fills the record from it;
    // Fill's error.
    int32_t SetSource(bool sceneCamera);
    // Shown modally with "origin x" (or the field last used) focused and its text selected. 26.
    int32_t Open();
    // The camera chosen by the source into the record, the fields and the controls; 9 when the
    // object table cannot be held, 6 without a window or camera.
    int32_t Fill();
    // The record into the camera as one undo step (none for the director camera), keyed under
    // auto-key; the window marked changed and told. 0, 9 when the action cannot be made (nothing
    // changed), or the undo ring's error.
    int32_t Apply() override;
    // The typed value into the record, held to the field's range (a beep when it was outside); the
    // placement fields follow the lock and, in mode free, the orbit about the origin. 1 for a name
    // that is no field.
    int32_t CommitTextField(const char* name) override;
    // The mode's origin and its check lit; the lock follows the mode. The scene camera keeps free.
    void SetCameraMode(int32_t mode, bool redraw);
    // Every control in line with the record; refill also writes the 13 fields.
    void RefreshControls(bool refill);
    // The open message from another window: the view camera from the control palette, the scene
    // camera near the pointer from anywhere else. Then the frame.
    int32_t HandleUIMessage(const CUIMessage& message) override;

    double Value(uint32_t field) const { return field < kFieldCount ? m_record.values[field] : 0.0; }
    int32_t Mode() const { return m_record.mode; }
    bool Check(uint32_t check) const { return check < kCheckCount && m_record.checks[check] != 0; }
    bool Lock() const { return m_lock != 0; }
    bool IsSceneCamera() const { return m_sceneCamera; }
    bool IsDirector() const { return m_director; }
    uint32_t ChangeBits() const { return m_changeBits; }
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
    };

    // Origin, position, angles, lens and the four origin memories from the camera; 9 when the
    // object table cannot be held.
    int32_t ReadCamera(C3dCamera& camera);
    // The placement, the angles and the lens of the record into the camera, then its change notice.
    void WriteCamera(C3dCamera& camera);
    // The flags, the camera and, under auto-key, the keys of what changed.
    int32_t ApplyToSceneCamera(C3dCamera& camera);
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
    bool Constrained() const;

    SRecord m_record;
    SRecord m_snapshot;
    C3dVector m_memories[kModeCount];
    uint32_t m_changeBits = 0;
    uint8_t m_lock = 0;
    bool m_sourceScene = false;
    bool m_sceneCamera = false;
    bool m_director = false;
    bool m_automaticOrigin = false;
    bool m_lockEditable = false;
    char m_name[64] = {};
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
};
