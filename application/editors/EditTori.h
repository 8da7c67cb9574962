// The torus editor "edit tori" of "edittori.dat": the modal dialog that sets the two radii of the
// selected tori. Its one field "text radius" edits the tube radius, or while Space is held the major
// radius, in whole 1/256 scene units; the value can also be dragged on the preview "torus" or on the
// strip "slider radius" (one pixel one unit, the pointer pinned). The preview is a small wireframe
// torus of the edited radii drawn over the element's own picture: Control-dragging turns it,
// Control+Alt-dragging moves its camera nearer or farther, and while Caps Lock is down it spins. The
// tube stays within 1 .. the outer size (which it keeps), the major radius within the tube .. 4000.
// "ok" writes the radii into every selected torus as one undo step (keyed while keys are recorded
// automatically); "cancel" drops them. Main thread only.
#pragma once

#include "application/editors/EditorFrame.h"
#include "application/shell/ObjectEditor.h"
#include "framework/foundation/iRect.h"

#include <cstdint>
#include <memory>

class C3dCamera;
class C3dDraw;
class C3dObjectSpoolTable;
class C3dTorus;
class CDocWindow;
class CImage;
class CImElement;

class CEditTori : public CEditorFrame, public CObjectEditor {
public:
    static constexpr const char* kTree = "edit tori";
    static constexpr const char* kTextRadius = "text radius";
    static constexpr const char* kTorus = "torus";
    static constexpr const char* kTorusBackground = "torus background";
    static constexpr const char* kSliderRadius = "slider radius";
    // Units per scene unit, and the largest major radius in units.
    static constexpr double kUnitsPerRadius = 256;
    static constexpr int32_t kMaxMajorUnits = 4000;
    // Preview: the spin per heartbeat, the turn per pixel (Control) and the camera's move per pixel
    // (Control+Alt).
    static constexpr double kSpinStep = 0.087;
    static constexpr double kTurnPerPixel = 0.01;
    static constexpr double kZoomPerPixel = 0.02;
    static constexpr double kPreviewFieldOfView = 1.0471973419189453;
    static constexpr double kPreviewCameraY = 1.25;
    static constexpr double kPreviewCameraZ = -4.596194077713;

    // The radii, in scene units and in whole units of 1/256.
    struct SRadii {
        double major = 0;
        double tube = 0;
        double outer = 0;
        int32_t majorUnits = 0;
        int32_t tubeUnits = 0;
        int32_t outerUnits = 0;
    };

    // The one torus editor (the latest made), or null.
    static CEditTori* s_pTorusEditor;

    CEditTori(CUICmFunction* cmdFunction, CResourceEnv* resEnv);
    ~CEditTori() override;

    // The tree with "ok" and "cancel", the field, the preview (its failure leaves the dialog
    // without one) and its background image, the heartbeat; 9 without the image, 13 without the
    // heartbeat, else the first error.
    [[nodiscard]] int32_t SetupElements(CResourceEnv* resEnv) override;
    [[nodiscard]] int32_t HandleUIMessage(const CUIMessage& message) override;

    // CObjectEditor: set up; a torus taken (true) or not; opened at a level of its own.
    [[nodiscard]] int32_t SetUp() override;
    bool Take(C3dObject& object, CTelmo3dDocument& document) override;
    void Open() override;

    // The window the next opening works on; without one, the current document window.
    void SetDocWindow(CDocWindow* window) { m_givenWindow = window; }
    // The radii loaded (the tube's units in the field) and the preview drawn. 0.
    [[nodiscard]] int32_t OpenEditor();
    // load: the radii of the first selected torus (or the last ones without a torus). Else "ok":
    // every selected torus recorded for undo and given the changed radii. 0.
    [[nodiscard]] int32_t LoadOrApply(bool load);
    // The typed value committed: held to its limits (a beep outside) and into the radii. 0; 1 for
    // another field.
    [[nodiscard]] int32_t CommitTextField(const char* name) override;

    // The preview: its background restored (taken at the first drawing), the torus turned a step
    // while spinning, given the radii and drawn at the size at which the whole ring fits the
    // picture. 0; 9 without the picture; the view's error.
    [[nodiscard]] int32_t UpdatePreview();
    [[nodiscard]] int32_t SetupPreview(CImElement* element);
    void SetupPreviewCamera();
    [[nodiscard]] int32_t CreatePreviewTorus(C3dTorus*& torus);

    // The element procedures.
    static int32_t TorusEditorHeartbeat(intptr_t identity, const CCFEntryParms* parms, CCFEntryData* data);
    [[nodiscard]] static int32_t TorusPickerProc(
        CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    static int32_t TorusRadiusDrag(CElement* self, const C2iVector& point);

    const SRadii& Radii() const { return m_radii; }
    const SRadii& LoadedRadii() const { return m_loaded; }
    static bool MajorMode() { return s_MajorMode; }
    C3dTorus* PreviewTorus() const { return m_PreviewTorus; }
    C3dCamera* PreviewCamera() const { return m_PreviewCamera; }
    CImElement* TorusElement() const { return m_torus; }
    bool FirstPreview() const { return m_FirstPreview; }

protected:
    // "ok": LoadOrApply (false).
    [[nodiscard]] int32_t Apply() override;
    int32_t HandleCommand(const CUIMessage& message) override;
    using CEditorFrame::HandleCommand;

private:
    // One drawing of the preview over its background; drawn is where the ring's pixels lie (empty
    // when none differ from the background).
    [[nodiscard]] int32_t DrawPreviewPass_(CImage* picture, CiRect& drawn);
    CDocWindow* Window_() const;
    // The radii from a new tube (the outer size kept) or a new major radius (the tube kept).
    void SetTubeUnits_(int32_t units);
    void SetMajorUnits_(int32_t units);
    // The field shows the units of the radius being edited.
    void ShowUnits_(int32_t units);
    void DeletePreview_();

    SRadii m_radii;
    SRadii m_loaded;
    CImage* m_PreviewImage = nullptr;
    // What the "torus" element shows: the background with the wireframe drawn over it.
    CImage* m_PreviewPicture = nullptr;
    std::unique_ptr<C3dObjectSpoolTable> m_PreviewTable;
    C3dTorus* m_PreviewTorus = nullptr;
    C3dCamera* m_PreviewCamera = nullptr;
    std::unique_ptr<C3dDraw> m_PreviewDraw;
    bool m_FirstPreview = true;
    // The preview torus's size as a part of its first design's, found by the last fit.
    double m_FitScale = 1;
    CImElement* m_torusBackground = nullptr;
    CImElement* m_torus = nullptr;
    CImElement* m_sliderRadius = nullptr;
    CElement* m_textRadius = nullptr;
    CDocWindow* m_givenWindow = nullptr;

    static bool s_MajorMode;
    static bool s_LastSpace;
    static bool s_Spin;
};
