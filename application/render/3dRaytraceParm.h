// What one ray-traced render needs beyond the scene: the camera's view matrices, the sampling mode
// with its sub-pixel patterns, the depth limits, the acceleration structure over the scene's
// objects, the scene's bounds, the objects that contain the eye, the small object ids of the
// image's render marks and the resume state of an interrupted render. Prepared on the main thread
// before a render and only read while the render workers trace; everything a worker changes per
// ray (its random stream, sample order, working object stack, shadow cache, boolean resolver and
// the objects' ray stamps) lives in its CRenderWorker.
#pragma once

#include "application/math/34Matrix.h"
#include "application/math/3dVector.h"
#include "application/render/3dRenderParm.h"
#include "application/render/Forward.h"
#include "application/render/RenderCounters.h"
#include "application/render/RenderStats.h"
#include "application/render/accel/3dObjectStack.h"
#include "application/scene/geometry/3dBox.h"
#include "framework/foundation/2Vector.h"
#include "framework/foundation/FourCharCode.h"

#include <cstdint>
#include <memory>
#include <vector>

class C3dLight;
class CAbstractOptimizer;
class CRand15;

class C3dRaytraceParm : public C3dRenderParm {
public:
    static constexpr uint32_t kBspTree = FourCharCode("bspT");
    static constexpr uint32_t kGrid = FourCharCode("grid");
    // Sampling mode 6 holds n x n cells, n at most 16.
    static constexpr int32_t kMaxCells = 256;
    static constexpr int32_t kMaxPatternSide = 16;
    // Bounds of the stored superior (quality 2) and premium (quality 4) sample counts.
    static constexpr int32_t kMaxGoodSamples = 16;
    static constexpr int32_t kMaxObjectIds = 63;
    // The render state after MarkChanged (blocks of 16 pixels) and MarkFinished.
    static constexpr int32_t kStateRestart = 16;
    static constexpr int32_t kStateFinished = -1;
    // What a render asked of a finished set-up answers: it changes no pixel.
    static constexpr int32_t kAlreadyFinished = 26;
    static constexpr int32_t kResumeWords = 6;

    // Flag bits read here: second word.
    static constexpr uint32_t kHiddenFromRender = 0x400001;
    static constexpr uint32_t kBooleanMember = 0x40;
    static constexpr uint32_t kSeenByCamera = 0x200;
    static constexpr uint32_t kOutOfSceneBounds = 0x400000;
    static constexpr uint32_t kNotified = 0x100000;

    // The accelerator of kind ('bspT': a BSP tree of depth 5 and leaf size 5; 'grid': a grid of 10
    // cells per axis; anything else the plain list), made by the first RebuildAccelerator; ready when
    // the shadow cache is usable.
    C3dRaytraceParm(int32_t samplingMode, int32_t sampleCount, int32_t maxDepth, uint32_t accelKind);
    ~C3dRaytraceParm() override;

    // View and inverse view from the camera's placement (own matrix then link matrix).
    void SetCameraMatrix(C3dObject& camera);
    // The image plane's top-left corner and the eye, from the view grid.
    void ComputeScreenPlane(C3dVector& corner, C3dVector& eye) const;

    // Samples per pixel of the mode (0 for an unknown mode).
    uint32_t SamplesPerPixel() const;
    // The sub-pixel position (0..1 of a pixel) of sample i; mode 6 also gives the sample index (the
    // worker's order, reshuffled at sample 0). Random draws come from the worker's stream.
    void SampleOffset(CRenderWorker& worker, double& dx, double& dy, int32_t& index, int32_t i) const;
    // Mode 6 with 1 <= n * n <= 256: the n x n cell centres, and the identity order.
    void BuildSampleOffsets();
    void InitSampleOrder();
    // Mode 6 with 2 <= n * n <= 256: n * n / 2 random swaps of the worker's sample order.
    void ShuffleSampleOrder(CRenderWorker& worker) const;
    // The centre of cell i jittered by up to half a cell.
    C2Vector JitteredSample(CRand15& random, int32_t i) const;
    // A point on a disc of radius (lens, gloss).
    C2Vector DiscSample(CRand15& random, int32_t i, double radius) const;
    // A direction of length in the upper hemisphere around +y.
    C3dVector ConeDirectionSample(CRand15& random, int32_t i, double length) const;

    // The object's small id (1 to 63), given on first request: 16 without an object, 19 when 63 ids
    // are taken, 9 when the id table cannot grow (the object keeps no id then).
    int32_t ObjectId(C3dObject* object, int32_t& id);
    // Registers the objects of the table by the ids they hold (the first holder of an id wins) and
    // clears the ids that are not registered (those above the first gap and second holders); 9 when
    // a table cannot be made or held.
    [[nodiscard]] int32_t RebuildObjectIds();

    // Fills the accelerator (made first when there is none) with the object table's objects and
    // builds it; false when the table cannot be held or memory runs out. Every object's matrices and bounds
    // are made ready first, so that the workers only read them during the render.
    bool RebuildAccelerator();
    // Whether a light ray may stop at the first hit it finds (m_bLightRaysStopAtFirstHit): when every
    // object the accelerators admit, lights apart, stops light rays, any hit gives the answer of the
    // nearest. RebuildAccelerator updates it too; false (and cleared) when the table cannot be held.
    bool UpdateLightRayStops();
    // Makes ahead, on up to threads threads at once, the terrains' tables that a render of about
    // rays camera rays will ask for (a parallel light's, a point light's, the eye's when eyeRays:
    // the camera's rays leave from eye), so that no ray waits for one or walks without it; a render
    // too small for the tables around a point makes none of them. The terrains' shapes are held.
    void PrepareTerrainTables(const C3dVector& eye, bool eyeRays, uint64_t rays, uint32_t threads);
    // The world bounds of the objects that count for the scene bounds; with withView also their
    // corners seen from the camera. False when the object table cannot be held.
    bool UpdateSceneBounds(bool withView);
    void MarkChanged();
    void MarkFinished();
    // The resume state as a document stores it, six words: the render state, then resume words 0
    // to 4 (word 5 is not stored; taking the words clears it).
    static constexpr int32_t kStoredResumeWords = 6;
    void StoreResumeState(int32_t (&words)[kStoredResumeWords]) const;
    void TakeResumeState(const int32_t (&words)[kStoredResumeWords]);
    // The objects that contain the eye; false when the table cannot be held or the stack cannot grow.
    bool NoObjectAccepts(const C3dVector& eye);
    // The camera ray's starting medium from the objects that contain the eye (through the ray's
    // worker's working stack); true.
    bool SetCameraRayMedium(C3dRay& ray) const;
    // The focal distance from the selected objects' box: 5 when the table cannot be held; 6 with the
    // previous distance kept when nothing is selected.
    [[nodiscard]] int32_t FocusOnObjects();
    // The stored sample counts bounded for the patterns: superior and premium to 1 .. 16.
    void ClampSampleCounts();

    // The lights of the light table in table order, each prepared for ray tests; false when the
    // table cannot be held or the list cannot grow (the list is then empty). Also gives the aerial
    // perspective its probe of the sun's shadows (C3dRay::SunReaches).
    bool PrepareLights();

    // Four ARGB pixels: whether a compared channel difference exceeds threshold (pixel 0 against 1,
    // 2 and 3, pixel 1 against 3).
    static bool NeedsSupersampling(uint32_t p0, uint32_t p1, uint32_t p2, uint32_t p3, int32_t threshold);

    CRenderStats m_stats;
    // What the render's rays did, added in by its workers; cleared by whoever reads it.
    CRenderCounters m_counters;
    uint8_t m_fReady = 0;
    uint8_t m_bLightRaysStopAtFirstHit = 0;
    // Whether no object a light ray can meet has a volume material (whose march draws from the
    // worker's random numbers): a light ray that an opaque object stops somewhere on its way then
    // ends dark whichever of its hits the trace takes first. Updated with m_bLightRaysStopAtFirstHit.
    uint8_t m_bLightRaysWithoutVolumes = 0;
    int32_t m_nSamplingMode = 0;
    int32_t m_nSampleCount = 1;
    int32_t m_nMaxDepth = 6;
    int32_t m_nMaxInternalReflections = 2;
    int32_t m_nShadowSamples = 3;
    int32_t m_nRenderState = kStateRestart;
    int32_t m_resume[kResumeWords] = {};
    int32_t m_nQuality = 0;
    int32_t m_nAccelLevel = 0;
    int32_t m_nGoodSamples = 4;
    int32_t m_nBestSamples = 8;
    uint32_t m_nAccelKind = 0;
    CAbstractOptimizer* m_pAccel = nullptr; // owned
    C3dBox m_sceneBox {};
    C3dBox m_viewBox {};
    C34Matrix m_view;
    C34Matrix m_invView;
    C3dObjectStack m_insideStack;
    C2Vector m_sampleOffsets[kMaxCells] = {};
    int32_t m_sampleOrder[kMaxCells] = {};
    double m_eFocalDistance = 15.0;
    double m_eAperture = 0.1;
    std::vector<C3dLight*> m_lights; // not owned; read by the workers

private:
    bool PatternBuilt_() const;
    // The accelerator of m_nAccelKind into m_pAccel; false (m_pAccel null) without memory.
    bool MakeAccelerator_();
};
