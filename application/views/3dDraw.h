// The drawing context of every wireframe view: binds a camera, an object table and a target image,
// projects world points to pixels, makes world rays through pixels, picks objects through the ray
// tracer's intersections and draws the scene as a depth-cued wireframe with ground shadows, ground
// clipping and a horizon through its line raster. Objects draw themselves through C3dObject::Draw,
// which calls back into DrawLine3d, DrawBounds, ProjectPoint and Depth, so that the projection is
// known here only. The projection is valid from SetupView until the camera, its settings or the
// target change; owners call SetupView before every redraw. Interface thread only.
#pragma once

#include "application/math/34Matrix.h"
#include "application/math/3dVector.h"
#include "application/scene/geometry/3dBox.h"
#include "application/views/LineRaster.h"
#include "framework/foundation/2Vector.h"
#include "framework/foundation/2iVector.h"
#include "framework/foundation/BaseObject.h"
#include "framework/foundation/DynTable.h"
#include "framework/foundation/StackT.h"
#include "framework/foundation/Timer.h"

#include <cstdint>

class C3dBaseSpoolTable;
class C3dCamera;
class C3dDocument;
class C3dObject;
class C3dRaytraceParm;
class CImage;
class CImNavigator;

class C3dDraw : public CBaseObject {
public:
    static constexpr uint32_t kStackGrowth = 32;
    // Near and ground planes lie this far off, in single precision as the views compute them.
    static constexpr double kPlaneOffset = double(0.01f);
    // Bits of the camera's second flag word the projection keeps; kOrthographic is one of them.
    static constexpr uint32_t kCameraModeMask = 0x9C000;
    static constexpr uint32_t kOrthographic = 0x8000;
    // Ticks between polls for a button press during an interruptible full redraw.
    static constexpr uint32_t kPollTicks = 20;

    explicit C3dDraw(C3dDocument* document);
    C3dDraw(const C3dDraw&) = delete;
    C3dDraw& operator=(const C3dDraw&) = delete;
    ~C3dDraw() override;

    // Set-up and projection.
    void ResetColors();
    // Binds a valid navigator whose image is held; otherwise nothing changes.
    void SetTarget(CImNavigator* navigator);
    [[nodiscard]] int32_t SetupView();
    bool IsOrthographic() const;
    // Pixel of a world point, truncated toward zero without clipping; values beyond the 32-bit range
    // saturate (NaN gives 0), so a point near the eye plane gives a far-off pixel.
    void ProjectPoint(const C3dVector& point, C2iVector& pixel) const;
    // The point lies more than 0.01 in front of the camera.
    bool Depth(const C3dVector& point) const;
    // World ray through the centre of a pixel; the direction is not normalised.
    void ScreenRay(const C2iVector& pixel, C3dVector& origin, C3dVector& direction) const;
    void ViewWindow(C3dVector& corner, C3dVector& centre) const;
    // First object under the pixel, selected objects first; hits nearer than the view window are
    // ignored. Null when nothing is hit.
    C3dObject* PickObject(C3dRaytraceParm& parm, const C2iVector& pixel, C3dVector& hitPoint);
    // Every object under the pixel in ascending distance (equal distances latest object first) into
    // objects; the nearest object, or null with a zero hit point.
    C3dObject* PickObjects(C3dRaytraceParm& parm, const C2iVector& pixel, C3dVector& hitPoint,
        CDynTable<C3dObject*>& objects, bool includeLocked);

    // Drawing.
    [[nodiscard]] int32_t DrawScene(bool interactive);
    [[nodiscard]] int32_t DrawObjects(C3dBaseSpoolTable& objects, bool skipMarked);
    int32_t DrawObject(C3dObject& object);
    // One segment; with world false the points are first mapped by the stack's top matrix.
    void DrawLine3d(const C3dVector& a, const C3dVector& b, bool world);
    // The box's twelve edges through the stack's top matrix.
    void DrawBounds(const C3dBox& box);
    // Near clipping, projection, 2D clipping and the raster; the points are changed in place.
    void DrawViewSegment(C3dVector& a, C3dVector& b);
    // A screen line in the raster's colour, clipped to the target, smooth or one pixel wide.
    void DrawScreenLine(float x0, float y0, float x1, float y1, bool smooth = false);
    // Cut a segment at y = limit: false when it lies wholly below (ToMinY) or above (ToMaxY) the
    // limit; otherwise the end beyond is moved onto the limit. An end on the limit is inside.
    static bool ClipSegmentToMinY(C3dVector& a, C3dVector& b, double limit);
    static bool ClipSegmentToMaxY(C3dVector& a, C3dVector& b, double limit);
    // Per channel a + floor((b - a) * t / 256) of 0x00RRGGBB colours; the top byte is 0.
    static uint32_t BlendColor(uint32_t a, uint32_t b, uint32_t t);
    void DrawHorizon();

    // Background.
    void SetBackground(CImage& image);
    void ClearBackground();
    uint32_t FillBackground();
    void CopyBackground(CImage& picture);
    virtual void OnBackgroundCleared() { }

    // The pixel of a view-space point (no clipping).
    void ViewToScreen(const C3dVector& view, double& x, double& y) const;
    // The matrix stack's top: the object-to-world matrix of what is being drawn.
    C34Matrix& Top() const { return m_stack.Top(); }
    // A matrix onto the stack for what is drawn next, and off again; false when the stack cannot
    // grow or is empty.
    bool PushMatrix(const C34Matrix& matrix) { return m_stack.Push(matrix); }
    bool PopMatrix() { return m_stack.Pop(nullptr); }
    CLineRaster& Raster() { return m_raster; }
    C3dDocument* Document() const { return m_pDocument; }
    const C2iVector& Size() const { return m_size; }
    const C34Matrix& WorldToView() const { return m_worldToView; }
    CImage* BackgroundPicture() const { return m_pBackground; }

    int32_t m_nSegments = 16;
    int32_t m_nSelectedSegments = 32;
    int32_t m_nDragSegments = 8;
    uint32_t m_nDragTimeLimit = 200;
    C34Matrix m_selectionFrame;
    C3dVector m_selectionMin;
    C3dVector m_selectionMax;
    uint32_t m_nLastDrawMs = 0;
    bool m_bBoxMode = false;
    int32_t m_nBoxModeSegments = 0;
    int32_t m_nSelectionCount = 0;
    C2iVector m_rubberBand[2];
    bool m_bRubberBandOnTarget = false;
    C3dBaseSpoolTable* m_pObjects = nullptr;
    C3dCamera* m_pCamera = nullptr;
    CImNavigator* m_pNavigator = nullptr;
    int32_t m_nDocValue = 0;
    uint32_t m_nSelectedDrawn = 0;
    bool m_bInteractive = false;
    bool m_bInterrupted = false;
    CTimer m_timer;
    bool m_bUseCameraZoom = true;
    uint32_t m_colorHighlight = 0xFFFFFF;
    uint32_t m_colorLine = 0x555555;
    uint32_t m_colorShadow = 0xB0B0B0;
    uint32_t m_colorBackground = 0xCACACA;
    int32_t m_nDash = 0;
    bool m_bAntialias = true;
    bool m_bGroundClip = true;
    bool m_bGroundShadows = true;
    bool m_bHideUndergroundShadows = true;
    // Set for the redraw that ends a camera drag.
    bool m_bFinalRedraw = false;
    bool m_bDepthCue = true;
    bool m_bInterruptible = false;
    bool m_bDocFlag = true;
    float m_fFocal = 1.0f;
    float m_fDepthCueStrength = 0.5f;
    float m_fSceneNear = 0, m_fSceneFar = 0, m_fSceneScale = 0;
    float m_fSelNear = 0, m_fSelFar = 0, m_fSelScale = 0;
    float m_fCueNear = 0, m_fCueFar = 0, m_fCueScale = 0;
    bool m_bShadowPass = false;
    // Set while a small preview is drawn through the view: nothing places or draws grab handles.
    bool m_bNoHandles = false;
    C2Vector m_halfSize;
    C2iVector m_size;
    C34Matrix m_worldToView;
    C34Matrix m_viewToWorld;
    C3dVector m_side, m_up, m_forward;
    C3dVector m_eye;
    float m_fWindowDistance = 1.0f;
    C2Vector m_zoom;
    C2Vector m_panOffset;
    uint32_t m_nCameraMode = 0;
    float m_fAspect = 1.0f;
    C2Vector m_invZoom;
    C2Vector m_panPixels;
    bool m_bSelectionValid = false;
    // Segments handed to DrawLine3d; owners that measure redraws reset it.
    uint32_t m_nLineCount = 0;
    bool m_bPlainBackground = true;

private:
    // Near, far and cue scale of a box's view depths.
    void DepthRange_(const C3dBox& box, float& nearDepth, float& farDepth, float& scale) const;
    // The ray of PickObject and PickObjects through the pixel: origin, unit direction and the
    // distance of the view window.
    void PickRay_(const C2iVector& pixel, C3dVector& origin, C3dVector& direction, double& near) const;

    mutable CStackT<C34Matrix> m_stack {CDynParms(0, kStackGrowth)};
    C3dDocument* m_pDocument = nullptr;
    CLineRaster m_raster;
    CImage* m_pBackground = nullptr; // owned

    // Whether the last DrawScene of any context was interactive.
    static bool s_bLastInteractive;
};

// Most significant byte first.
void WriteBigEndian32(uint32_t value, uint8_t bytes[4]);
