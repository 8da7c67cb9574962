// A preview screen over a test document: a host standing in for the document window, a camera at
// (0, 0, -10) looking along +z, a recording kernel context that counts what the screen asks of it,
// and helpers that add objects to the document.
#pragma once

#include "application/objects/camera/3dCamera.h"
#include "application/scene/product/Telmo3dDocument.h"
#include "application/views/3dDraw.h"
#include "application/views/preview/PreviewHost.h"
#include "application/views/preview/PreviewScreen.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SpoolEnv.h"
#include "platform/ArgbSurface.h"
#include "platform/sable/ContextBase.h"
#include "platform/sable/VertexArray.h"
#include "tests/support/SdlEvents.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace previewtest {

class CTestHost : public CPreviewHost {
public:
    CCanvas* PreviewCanvas() override { return nullptr; }
    CiRect PreviewViewRect() override { return view; }
    C3dDraw* PreviewDraw() override { return draw; }
    C3dCamera* PreviewCamera() override { return camera; }
    CTelmo3dDocument* PreviewDocument() override { return document; }
    bool PreviewAutoClip() override { return autoClip; }
    void PreviewSetChanged() override { ++changed; }
    void PreviewRedrawView() override { ++redraws; }
    int32_t PreviewKeyDown(CPlatformData*) override { return ++keys; }
    int32_t PreviewButtonDown(CPlatformData*, const C2iVector& point) override
    {
        pressedAt = point;
        return ++presses;
    }
    bool PreviewAtModality() override { return atModality; }
    void PreviewTrackPointer(const C2iVector&) override { }
    CBoundsManipObj* PreviewBoundsManip() override { return manip; }
    int32_t PreviewEditSpace() override { return editSpace; }
    CElement* PreviewOverlay(uint32_t index) override { return index < 10 ? overlays[index] : nullptr; }
    int32_t PreviewViewHeight() override { return viewHeight; }

    CiRect view;
    C3dDraw* draw = nullptr;
    C3dCamera* camera = nullptr;
    CTelmo3dDocument* document = nullptr;
    bool autoClip = false;
    int32_t changed = 0;
    int32_t redraws = 0;
    int32_t keys = 0;
    int32_t presses = 0;
    C2iVector pressedAt;
    bool atModality = true;
    CBoundsManipObj* manip = nullptr;
    int32_t editSpace = 0;
    CElement* overlays[10] = {};
    int32_t viewHeight = 0;
};

// A kernel context that records the screen's requests and can refuse fixed geometries.
class CRecordingContext : public CContextBase {
public:
    explicit CRecordingContext(int32_t kind, CArgbSurface* surface)
        : CContextBase(kind, surface)
    {
    }
    COptGeometry* CreateFixedGeo(int32_t type, int32_t tessellation, float sx, float sy, float sz) override;
    uint32_t GenLists(int32_t count) override;
    void CallList(uint32_t id) override;
    void DrawLine(const CPosition& a, const CPosition& b) override;
    void DrawTriangles(const CSVertex* vertices, int32_t count) override;
    void DrawStrip(const CSVertex* vertices, int32_t count) override;
    void DrawArray(const CVertexArray& array, int32_t type, const int32_t* indices, int32_t count) override;
    void DrawMarker(const CPosition& p) override;
    CVertexArray* NewVertexArray(int32_t count) override;
    void PrepareArray(CVertexArray& array) override;
    void SetDrawMode(int32_t mode, int32_t flag) override;

    bool refuseGeometry = false;
    // Vertex arrays past this many are refused (-1: none).
    int32_t arraysLeft = -1;
    // Strips drawn through the clipped strip operations, and unclipped from an array.
    std::vector<std::vector<CSVertex>> strips;
    std::vector<std::vector<CSVertex>> arrayStrips;
    int32_t markers = 0;
    // Stack 2's top at each line.
    std::vector<CMatrix> lineFrames;
    std::vector<CPosition> lineEnds;
    // type * 1000 + tessellation of each fixed geometry made.
    std::vector<int32_t> geometries;
    int32_t listsMade = 0;
    std::vector<uint32_t> listsCalled;
    int32_t lines = 0;
    std::vector<CSVertex> triangles;
    // The changed entries of each array prepared, and the strips drawn before it.
    struct SPrepared {
        const CVertexArray* array;
        int32_t changed;
        size_t stripsBefore;
    };
    std::vector<SPrepared> prepared;
    // mode * 10 + flag of each draw mode set.
    std::vector<int32_t> drawModes;
    // The state switch at each strip drawn from an array.
    std::vector<bool> arrayStates;
};

class PreviewFixture : public sdltest::LayerTest {
protected:
    static constexpr int32_t kWidth = 64;
    static constexpr int32_t kHeight = 48;

    void SetUp() override;
    void TearDown() override;

    // A registered object of the factory at (x, y, z), the tables rebuilt.
    C3dObject* Add(C3dBase* (*factory)(), double x, double y, double z);
    // A document of its own with no cameras or lights: what a test adds is all a frame draws.
    void UseBareDocument();
    // The screen shown on a recording context of the kind.
    void ShowOnRecording(int32_t kind = 0);
    CPreviewScreen* Screen() const { return ThePreviewScreen(); }
    CRecordingContext* Recording() const;
    CArgbSurface* Surface() const;

    CSpoolEnv spool;
    CSpoolEnv* previousSpool = nullptr;
    std::unique_ptr<CResourceEnv> resources;
    std::unique_ptr<CTelmo3dDocument> doc;
    std::unique_ptr<C3dCamera> camera;
    std::unique_ptr<C3dDraw> draw;
    CTestHost host;
};

} // namespace previewtest
