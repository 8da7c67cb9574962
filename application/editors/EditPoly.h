// The mesh editor "edit poly" of "editpoly.dat": the modal dialog over the triangle meshes of the
// selection (directly selected meshes and the meshes of selected groups). It shows how many meshes and
// triangles it edits, sets a smoothing angle of 0 to 180 degrees on its vertical slider, smooths or
// unsmooths the meshes at once while its status line reports their progress, switches them solid or
// hollow, and exports them through an object-export plug-in (Command+D). "ok" closes it and records
// what changed as one undo step; Escape (and a window manager's close) cancels: every mesh gets the
// smoothing it had at the opening back. The summary line says how the meshes are smoothed.
// The meshes report the progress of their normal computations to the open editor through
// s_pMeshEditor. The angle and the smooth mode stay from one opening to the next; the meshes are
// collected afresh at every opening. Main thread only.
#pragma once

#include "application/editing/MeshAction.h"
#include "application/editors/EditorFrame.h"
#include "application/plugins/abi/QVPluginABI.h"
#include "application/scene/elements/3dObjectTable.h"
#include "application/shell/ObjectEditor.h"
#include "framework/foundation/DynTable.h"
#include "framework/foundation/FourCharCode.h"

#include <cstdint>
#include <memory>
#include <vector>

class CCoElement;
class CDocWindow;
class CImage;
class CImElement;
class CSelection;
class CTxElement;

class CEditPoly : public CEditorFrame, public CObjectEditor {
public:
    static constexpr const char* kTree = "edit poly";
    static constexpr const char* kSmooth = "smooth";
    static constexpr const char* kUnsmooth = "unsmooth";
    static constexpr const char* kSlider = "slider";
    static constexpr const char* kCheckSolid = "check solid";
    static constexpr const char* kStatusText = "status text";
    static constexpr const char* kUpdateStatus = "update status";
    static constexpr const char* kMeshExport = "MeshExport";
    // The status line's kinds.
    static constexpr uint32_t kStatusSummary = FourCharCode("norm");
    static constexpr uint32_t kStatusPreparing = FourCharCode("prep");
    static constexpr uint32_t kStatusProgress = FourCharCode("proc");
    static constexpr uint32_t kStatusDone = FourCharCode("done");
    static constexpr uint32_t kStatusSlider = FourCharCode("sldr");
    // The texts of the status line's own list.
    enum EStatusText : uint32_t {
        kTextMeshes,
        kTextTriangles,
        kTextMeshNumber,
        kTextPhase,
        kTextDone,
        kTextPreparing,
        kTextAngle,
        kTextSmoothedAt,
        kTextNotSmoothed,
        kStatusTextCount
    };
    // The conversions each text takes ("l": a long), for FormatTakes.
    static const char* StatusTextKinds(uint32_t text);
    static constexpr int32_t kMaxAngle = 180;
    static constexpr int32_t kDefaultAngle = 85;
    // The slider's fill, 0x00RRGGBB.
    static constexpr uint32_t kSliderFill = 0x7F2020;
    // m_SolidState.
    enum ESolidState : uint8_t { kNoneSolid = 0, kAllSolid = 1, kMixedSolid = 2 };
    static constexpr size_t kProgressFormatSize = 72;

    // The one mesh editor (the latest made), or null.
    static CEditPoly* s_pMeshEditor;

    CEditPoly(CUICmFunction* cmdFunction, CResourceEnv* resEnv);
    ~CEditPoly() override;

    // The tree with "ok"; "smooth", "unsmooth", "check solid", "status text" and "slider" (its drag
    // and its fill) bound; the heartbeat subscribed (13 when it cannot be). The first error.
    [[nodiscard]] int32_t SetupElements(CResourceEnv* resEnv) override;
    // Visible at the current level: D (either case) is taken; with Command and without Shift it posts
    // "MeshExport". Other keys as the frame.
    [[nodiscard]] int32_t HandleKeyDown(CPlatformData* data) override;
    // The open message loads from the current selection first (a beep and nothing more when it holds
    // no mesh); then the frame.
    [[nodiscard]] int32_t HandleUIMessage(const CUIMessage& message) override;

    // CObjectEditor: set up; the document's selection taken (true when it holds a mesh); shown at a
    // level of its own.
    [[nodiscard]] int32_t SetUp() override;
    bool Take(C3dObject& object, CTelmo3dDocument& document) override;
    void Open() override;

    // The window the next opening works on; without one, the current document window.
    void SetDocWindow(CDocWindow* window) { m_givenWindow = window; }
    // The meshes of the selection collected (selected meshes once each, then the meshes of selected
    // groups with their subgroups), then loaded; the load's result. 6 when it holds no mesh.
    [[nodiscard]] int32_t SetSelection(CSelection& selection);
    // load: the dialog from the meshes (a fresh pending undo action). Otherwise "ok": the solid
    // switch given and every mesh recorded when anything changed, the action pushed; its error.
    [[nodiscard]] int32_t LoadOrApply(bool load);
    // Each mesh's normals: face normals only and smoothing off without smooth or at angle 0, else
    // smoothed at the angle together with the other meshes of its group. 0.
    [[nodiscard]] int32_t SmoothMeshes(int32_t angle, bool smooth);
    // The meshes' progress: a phase of total steps begins; one step done ("update status" sent at
    // once at every hundredth, at every step below 50).
    void BeginProgress(int32_t total, int32_t phase);
    void StepProgress();
    // The progress line's format for that many meshes.
    void SetStatusFormat(int32_t meshCount);
    // Escape: the meshes as they were at the opening, the document views redrawn, the editor closed.
    void Cancel();
    // The status line of a kind with its numbers (a the mesh, b the phase, c the percentage; the
    // slider's value in a).
    void ShowStatus(uint32_t kind, int32_t a = 0, int32_t b = 0, int32_t c = 0);
    // Every mesh written through the object-export plug-ins into one file chosen once; 0, 6 without
    // a mesh, or the first error.
    [[nodiscard]] int32_t ExportMeshes();
    // One mesh's part of the export record: object, class, name, world matrix, material and its
    // geometry in a block of arrays (geometry.vertices and the others, allocated here; FreeMeshBlock
    // frees them). 9 when an array cannot be had (none is left held).
    [[nodiscard]] static int32_t FillMeshExportRecord(
        C3dObject& mesh, QVObjectExportRecord& record, QVMeshData& geometry);
    static void FreeMeshBlock(QVMeshData& geometry);

    // The element procedures.
    static int32_t MeshEditorHeartbeat(intptr_t identity, const CCFEntryParms* parms, CCFEntryData* data);
    static int32_t AngleSliderProc(
        CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    static int32_t AngleSliderFill(CElement* self, uint32_t layer, CImage* image);

    int32_t Angle() const { return m_Angle; }
    bool SmoothMode() const { return m_SmoothMode; }
    bool Changed() const { return m_Changed; }
    uint8_t SolidState() const { return m_SolidState; }
    int32_t MeshCount() const { return m_MeshCount; }
    int32_t TriangleCount() const { return m_TriangleCount; }
    const C3dObjectTable& Meshes() const { return m_Meshes; }
    const char* ProgressFormat() const { return m_ProgressFormat; }
    int32_t ProgressCount() const { return m_ProgressCount; }
    const char* StatusLine() const { return m_status; }
    CMeshAction* PendingAction() const { return m_PendingAction.get(); }

protected:
    // "ok": LoadOrApply (false).
    [[nodiscard]] int32_t Apply() override;
    int32_t HandleCommand(const CUIMessage& message) override;
    using CEditorFrame::HandleCommand;

private:
    CDocWindow* Window_() const;
    // The document window's views drawn again with the meshes as they are now.
    void RedrawViews_() const;
    // The check shows the state: hidden (none), ticked (all), mixed.
    void ShowSolidCheck_();

    C3dObjectTable m_Meshes {CDynParms(0, 4)};
    CDynTable<CMeshAction::MeshData> m_OldMeshData {CDynParms(0, 32)};
    // Each mesh's smoothing angle at the opening, whole or not, for Escape.
    std::vector<double> m_OldAngles;
    int32_t m_Angle = kDefaultAngle;
    bool m_SmoothMode = true;
    // How the meshes are smoothed, as the summary says: from the first mesh at the opening, then
    // from the last smoothing.
    bool m_ShownSmooth = true;
    int32_t m_ShownAngle = kDefaultAngle;
    bool m_Changed = false;
    uint8_t m_SolidState = kNoneSolid;
    int32_t m_MeshCount = 0;
    int32_t m_TriangleCount = 0;
    std::unique_ptr<CMeshAction> m_PendingAction;
    int32_t m_ProgressMesh = 0;
    int32_t m_ProgressPhase = 0;
    int32_t m_ProgressPercent = 0;
    int32_t m_ProgressCount = 0;
    int32_t m_ProgressTotal = 0;
    int32_t m_ProgressStep = 0;
    int32_t m_ProgressNext = 0;
    char m_ProgressFormat[kProgressFormatSize] = {};
    char m_status[256] = {};
    CImElement* m_SolidCheck = nullptr;
    CTxElement* m_StatusText = nullptr;
    CElement* m_AngleSlider = nullptr;
    CDocWindow* m_givenWindow = nullptr;
};
