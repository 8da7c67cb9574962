// The height-field terrain: a square grid of n x n unsigned 16-bit elevations in spool memory, made a
// surface over a unit footprint by the object's placement. Column c lies at x = c - n/2, row r at
// z = r - n/2 and an elevation e at y = e - 32767.5 ('hfld'); the symmetric kind ('symh') puts e at
// y = e and mirrors the surface about the plane of its lower clip limit into a lens-shaped solid.
// The grid size is kept only as the tag of the elevation block, which keys of the elevation map may
// share. Besides the elevations a terrain has an optional 256-colour table, two clip limits, six
// sides that can close it into a solid and a smooth-shading switch. Elevations are touched only
// while the block is held (CMemHolder); while it is held m_Elevations and the ray walker's pointer
// are its data address, and both are null once the last hold is gone.
//
// Ray queries may run on several render workers at once: the far-hit and last-miss memos and the
// scratch crossing table live in a slot per worker, reached through the ray's worker (slot 0 for a
// ray without one). A render holds the shape data (HoldShapeData: the elevations and the colour
// table) and prepares the matrices (PrepareRayTests) before tracing; a query that finds the
// elevations unheld holds them itself under the terrain code's semaphore.
#pragma once

#include "application/animation/spool/z3dCKeySpoolMemInfo.h"
#include "application/render/RenderWorker.h"
#include "application/scene/objects/3dObject.h"
#include "application/terrain/heightfield/HFTracer.h"
#include "framework/foundation/BaseRecord.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/imaging/ImVector.h"

#include <cstdint>
#include <functional>
#include <vector>

class CHeightStripBuffer;
class CHitTable;
class CVertexArray;
class C3dTexture;
class CImage;
class CSpoolGrid;
class CiRect;

// Which terrains C3dHeightField::SwapMaps rebuilds the cell grid of once the maps are exchanged.
struct SSwapRebuild {
    bool rebuildThis = false;
    bool rebuildOther = false;
};

class C3dHeightField : public C3dObject {
public:
    static constexpr uint32_t kClassPlain = FourCharCode("hfld");
    static constexpr uint32_t kClassSymmetric = FourCharCode("symh");

    // Closed sides.
    static constexpr uint32_t kSideBottom = 0x1;
    static constexpr uint32_t kSideTop = 0x2;
    static constexpr uint32_t kSideRight = 0x4; // x = n/2 - 1
    static constexpr uint32_t kSideLeft = 0x8; // x = -n/2
    static constexpr uint32_t kSideFront = 0x10; // z = -n/2
    static constexpr uint32_t kSideBack = 0x20; // z = n/2 - 1
    static constexpr uint32_t kAllSides = 0x3f;
    // Second flag word: marked as a member of a boolean group.
    static constexpr uint32_t kBooleanMember = 0x40;
    // How far behind a lone crossing its partner of a pair lies.
    static constexpr double kPairGap = 0.00001;

    static constexpr double kClipLow = -0.00001;
    static constexpr double kClipHigh = 1.00001;
    static constexpr int32_t kRandomGridSize = 512;
    static constexpr uint32_t kColorCount = 256;

    // The terrain's own tracks after the placement tracks: gradient shift, elevation map, colour
    // table and the two clip limits. Their change bits are 1 << track.
    static constexpr int32_t kTrackGradientShift = 7;
    static constexpr int32_t kTrackElevations = 8;
    static constexpr int32_t kTrackGradient = 9;
    static constexpr int32_t kTrackClipMin = 10;
    static constexpr int32_t kTrackClipMax = 11;
    static constexpr int32_t kTerrainTrackCount = 12;
    static constexpr int32_t kTerrainChannels = 5;
    // Resource types of the channels, tracks 7 to 11.
    static const char* const kChannelResTypes[kTerrainChannels];

    // The stored terrain part (after the object part) and its elevation codings.
    static constexpr uint32_t kPartSize = 260;
    static constexpr uint32_t kCodingRaw = 0;
    static constexpr uint32_t kCodingRuns = FourCharCode("rle_");
    static constexpr uint32_t kCodingPlanes = FourCharCode("prle");
    // The largest grid a terrain takes, and so the largest its stored record holds and reads back.
    static constexpr int32_t kMaxGridSize = 4096;
    static constexpr int32_t kMinStoredGridSize = 2;
    // The oldest scene format's terrain record: n, low, unused, high (big-endian words), then n*n
    // signed big-endian elevations.
    static constexpr uint32_t kOldHeaderSize = 8;

    // One entry of a channel-map request table (one per material channel, kChannelCount of them), or
    // the height-map request: the image made (the caller's from a successful return), whether it is
    // asked for, its size (replaced by the size made) and its pixel order.
    struct SChannelRequest {
        CImage* image = nullptr;
        uint8_t requested = 0;
        int32_t width = 0;
        int32_t height = 0;
        uint32_t flags = 0;
    };
    static constexpr uint32_t kMapMirrorColumns = 0x1;
    static constexpr uint32_t kMapTopDown = 0x2;
    // Layouts: the upper surface, the mirrored underside, both side by side in a doubled image.
    static constexpr int32_t kLayoutUpper = 0;
    static constexpr int32_t kLayoutUnderside = 1;
    static constexpr int32_t kLayoutBoth = 2;

    // What ReadRecord leaves for ReadResource: the stored channel numbers.
    struct C3dHeightFieldLink : CBaseRecord {
        int32_t channelRes[kTerrainChannels] = {};
    };

    // Keeps a terrain's elevation block held for a scope; changed marks the data written on release.
    class CMemHolder {
    public:
        explicit CMemHolder(const C3dHeightField& terrain, bool changed = false);
        CMemHolder(const CMemHolder&) = delete;
        CMemHolder& operator=(const CMemHolder&) = delete;
        ~CMemHolder();
        bool IsHeld() const { return m_held; }
        void SetChanged(bool changed) { m_changed = changed; }
        // The framework's error for the block when the hold failed (16 without a block), else 0.
        int32_t Error() const;

    private:
        const C3dHeightField& m_terrain;
        bool m_held = false;
        bool m_changed = false;
    };

    C3dHeightField();
    ~C3dHeightField() override;

    // Factories: a ready terrain without elevation block, or null / an error code.
    static C3dBase* New();
    static C3dBase* NewSymmetric();
    [[nodiscard]] static int32_t Create(C3dBase*& result, C3dBaseSys* system);
    // Create without a system, then SetGridSize(n).
    [[nodiscard]] static int32_t CreateWithSize(C3dHeightField*& result, int32_t n);

    // C3dBase.
    uint32_t ClassTag() const override { return m_Symmetric ? kClassSymmetric : kClassPlain; }
    const char* ResTypeName() const override { return "C3dHeightField"; }
    void SetDefaults() override;
    [[nodiscard]] int32_t CopyTo(C3dBase& other) const override;
    int32_t SubAnimGroupCount() const override { return 2; }
    // Group 1 is the attached texture.
    int32_t SubAnimCount(int32_t group) const override
    {
        return group == 0 ? 1 : (group == 1 && m_Texture != nullptr ? 1 : 0);
    }
    C3dAnimBase* SubAnim(int32_t group, int32_t index) const override;

    // C3dObject.
    bool HasEditor() override { return true; }
    int32_t NotifyChange(uint32_t stamp, int32_t kind) override;
    int32_t PrepareRayTests() override;
    [[nodiscard]] int32_t HoldShapeData() override;
    [[nodiscard]] int32_t ReleaseShapeData() override;
    bool IsShapeDataHeld() override { return m_shapeHeld; }
    bool PointToUV(const C3dVector& point, int32_t side, double& u, double& v) override;
    bool UVToPoint(double u, double v, C3dVector& point, int32_t& side) override;
    void Normal(const CHitRecord& hit, C3dVector& normal) override;
    void SnapToSurface(C3dVector& point) override;
    int32_t SideCount() override { return 1; }
    bool Intersect(C3dRay& ray) override;
    bool AllCrossings(C3dRay& ray, CHitTable& hits) override { return AllCrossings(ray, hits, false); }
    // A boolean group's crossings come in pairs: a crossing left alone by a dropped duplicate gets its
    // partner just behind it, so that it still bounds the terrain's inside.
    bool SolidCrossings(C3dRay& ray, CHitTable& hits) override { return AllCrossings(ray, hits, true); }
    bool AllCrossings(C3dRay& ray, CHitTable& hits, bool pairs);
    double InsideDepth(const C3dVector&) override { return 1.0; }
    double ReservedWeight() override { return 1.0; }
    bool IsRayInside(const C3dRay& ray) override { return (RayCrossings(ray) & 1) != 0; }
    bool StopsLightRays() override;
    bool Contains(const C3dVector& point) override;
    bool IsClosed() override { return (m_ClosedSides & kAllSides) != 0; }
    bool KeepsCrossingCount() override { return true; }
    bool IsUnbounded() override { return false; }
    bool IsSolid() override { return IsClosed(); }
    int32_t TriangleCount() override { return 2 * GridSize() * GridSize(); }
    const C3dBox& ShapeBox() override { return m_LocalBox; }
    void CalcBounds(C3dBox& box, const C34Matrix& matrix) override;
    const C3dBox& CachedBounds() override { return CachedWorldBox(); }
    // The distance of worker 0's far-hit memo.
    double CachedHitDistance() override;
    C3dNewProc FactoryProc() const override { return m_Symmetric ? &NewSymmetric : &New; }
    // The wire grid along every k-th row and column (k = grid size / segments), cut at the clip
    // limits and mirrored for the symmetric kind. False with kHideWireframe or when the elevations
    // cannot be held.
    bool Draw(C3dDraw& view, int32_t segments, bool firstSwitch, bool secondSwitch) override;
    void DeleteLink() override;

    // The real-time preview draws the terrain from its grid as triangle strips, cut at the clip
    // limits, with side walls and lids when the top is closed (kSideTop) and the mirrored lower half
    // of the symmetric kind, one display list per detail level of the draw parameters (selected,
    // quick, other). False for kHideWireframe.
    [[nodiscard]] bool BuildDisplayStrips(
        C3dDraw* draw, CHeightStripBuffer* buffer, int32_t detail, bool colour, bool clip, bool texture);
    // The strips of one detail level into the open list: 1; 0 without display context or with
    // kHideWireframe, 9 without a valid buffer for the grid, or the elevations' hold error.
    [[nodiscard]] int32_t EmitStrips(C3dDraw* draw, CHeightStripBuffer* buffer, int32_t detail, bool clip);
    // One vertex of the grid point (column, row) clamped into the grid, placed at the unclamped point:
    // height e - 32767.5 (the symmetric kind: e; mirrored: mirror - e), or the given height. 0, 16 for
    // an entry outside the array.
    [[nodiscard]] int32_t SetStripVertex(CVertexArray* array, int32_t column, int32_t row, int32_t index,
        double mirror, bool mirrored, bool given, double height);
    // The samples along a grid line of n points at detail r: 0, s, 2s, ... (s = n div r, at least 1),
    // a sample that reaches n taken at n - 1 and the sequence ending at n - 1. Fills samples (n + 2
    // entries are enough) and answers their count.
    static int32_t StripSamples(int32_t n, int32_t detail, int32_t* samples);

    // Animation: tracks 7 to 11 besides the placement tracks.
    int32_t TimelineCount() const override { return kTerrainTrackCount; }
    [[nodiscard]] int32_t CreateTimeline(int32_t track) override;
    void BindTimelines() override;
    [[nodiscard]] int32_t TimelineName(int32_t track, CMemBlock& text) override;
    // Keys the changed terrain tracks in track order, then the placement tracks; only while keys are
    // recorded automatically, or when forced. A failure leaves the later tracks' change bits set.
    [[nodiscard]] int32_t KeyChanges(double time, bool& changed, const SKeying& keying) override;
    // Evaluates with lone elevation keys copied (not shared) while a procedural texture is attached,
    // blends the texture in when it changed, and rebuilds the cell grid after a morph, keeping the
    // world size when the grid size changed.
    [[nodiscard]] int32_t EvaluateAt(double time, bool& changed, int32_t track) override;
    // The same around a range of tracks, without the cell grid.
    [[nodiscard]] int32_t EvaluateRangeAt(double time, bool& changed, int32_t first, int32_t last) override;
    // Min/max levels for the current map: 0, 9 when the level table is unusable, or the block's error.
    // Left for later (0) under the fast evaluation; the first evaluation without it rebuilds them.
    [[nodiscard]] int32_t RebuildCellGridNow();

    // Stored form: the object part, the 260-byte terrain part and the elevations, raw or run-pair
    // coded (RecordSize counts the coded length when the coding saves space). Reading accepts grid
    // sizes 2..4096 and rejects (2) records whose data does not fit.
    uint32_t RecordSize() const override;
    [[nodiscard]] int32_t WriteRecord(CMemBlock& block, uint32_t& offset) const override;
    [[nodiscard]] int32_t ReadRecord(CMemBlock& block, uint32_t& offset) override;
    // The channels with keys (each under a free number), the texture, then the object.
    [[nodiscard]] int32_t WriteResource(CResourceEnv* env, CSubscriber& block) override;
    // The object, then the channels and the texture the record names.
    [[nodiscard]] int32_t ReadResource(CSpoolSys* system, CSubscriber& block, int32_t identifier) override;
    [[nodiscard]] int32_t RemoveResource(CSubscriber& block, int32_t identifier) override;
    // A terrain of the oldest format from its record of length bytes; 2 when it is too short.
    [[nodiscard]] int32_t ReadOldRecord(const uint8_t* record, size_t length);
    // The channel numbers of the last write or read, by channel (track - 7).
    int32_t ChannelRes(int32_t channel) const { return m_ChannelRes[channel]; }
    const C3dHeightFieldLink* HeightFieldLink() const { return m_Link; }

    // Pictures. SetFromImage fills the grid from the red bytes of a desaturated copy of the image
    // (size 0: the largest power of two 16..4096 not above the image's smaller side), the picture's
    // top row becoming the last grid row; the cell grid is left to the caller.
    [[nodiscard]] int32_t SetFromImage(CImage* image, int32_t size);
    // Grey pixels (alpha 0) sampled bilinearly, image row 0 showing the last grid row; the image is
    // first made n x n unless keepSize.
    [[nodiscard]] int32_t CopyToImage(CImage* image, bool keepSize);
    // The high bytes of the elevations into an 8-bit grey grid of any size, rows mirrored.
    [[nodiscard]] bool CopyToGreyImage(CSpoolGrid* grid);
    // This terrain's elevations, or the square of them, into target's map (both held by the caller).
    bool CopyElevationsTo(C3dHeightField& target, const CiRect* square);
    // A new grid size keeping the world size; the cell grid is left to the caller.
    [[nodiscard]] int32_t Resample(int32_t n);
    // Reads a picture file and fills the grid from it (the image chooses the size), then the levels;
    // the picture reader's result.
    [[nodiscard]] int32_t LoadPictFile(const char* path);

    // Channel maps: the material channels with textures are offered at n x n (16 without a table).
    [[nodiscard]] int32_t MapChannels(SChannelMap* channels) override;
    // Bakes the requested channels (and the height map) by sampling the surface on the first
    // request's pixel grid and shading the material there: 0, 16 without a table, 9 when an image,
    // the elevations or the cell grid cannot be made, 24 when cancelled; on failure no image is left.
    using C3dObject::RenderChannelMap;
    [[nodiscard]] int32_t RenderChannelMap(
        SChannelRequest* table, int32_t layout, SChannelRequest* heightMap);

    // The terrain's own hooks: the channel-map renderer asks CheckCancel before each row (0 goes on).
    virtual void ReservedTerrainHook() { }
    virtual int32_t ChannelMapHook() { return 0; }
    virtual int32_t CheckCancel(int32_t row, int32_t rows);

    // Grid and elevations.
    int32_t GridSize() const { return m_ElevationMem.BlockTag(); }
    // A block of n*n elevations tagged n (contents not converted); nothing when n is the current size.
    // 16 for n below 1 or past kMaxGridSize, the largest grid a stored scene reads back, with the
    // terrain as it was.
    [[nodiscard]] int32_t SetGridSize(int32_t n);
    // Gives the terrain a copy of its map when keys share it; the map must not be held.
    [[nodiscard]] int32_t MakeElevationsPrivate() { return OwnElevations_(); }
    // Refreshes both cached pointers from the held block.
    uint16_t* ElevationData() const;
    uint16_t* Elevations() const { return m_Elevations; }
    [[nodiscard]] int32_t GetElevation(int32_t column, int32_t row, uint16_t& value) const;
    z3dCKeySpoolMemInfo& ElevationMem() { return m_ElevationMem; }
    const CHFTracer& Tracer() const { return m_Tracer; }
    // Jobs that make ahead the walk's tables a render's rays will ask for, each a table, to be run at
    // once on several threads while nothing else changes the terrain: for each rising direction
    // toward a parallel light (world) and, when rays walks make them due, around each point (world:
    // point lights, the eye). None while the elevations are not held.
    void TableJobs(const std::vector<C3dVector>& directions, const std::vector<C3dVector>& points,
        uint64_t rays, std::vector<std::function<void()>>& jobs);
    CHFTracer& Tracer() { return m_Tracer; }

    // Bounds and scale.
    void UpdateBounds();
    void RescaleForGridSize(int32_t previous);
    const C3dBox& CachedWorldBox();
    bool IsWorldBoxValid() const { return m_WorldBoxValid != 0; }

    // Initial maps and in-place resampling: a random 512 x 512 map (source null) or a copy of the
    // source's map; then bounds, scale reset and the cell grid.
    [[nodiscard]] int32_t InitHeightMap(const C3dHeightField* source);
    // Resamples the first size*size elevations to m (rounded down to a multiple of 16, at least 16);
    // size becomes the new size. The block grows when it is too small and not shared (16 when shared);
    // 16 for m past kMaxGridSize.
    [[nodiscard]] int32_t ResampleTo(int32_t& size, int32_t m);

    // Copying and swapping.
    [[nodiscard]] int32_t CopyFrom(const C3dHeightField& source, bool rebuild);
    [[nodiscard]] int32_t SwapMaps(C3dHeightField& other, const SSwapRebuild& rebuild);
    // Refreshes the walker's pointer, marks the world box stale and with build rebuilds the levels
    // with the limits low and high (fractions of the elevation range).
    [[nodiscard]] int32_t RebuildCellGrid(bool build, double low, double high);

    // Colour table.
    [[nodiscard]] int32_t SetColorTable(const CImVector* colors);
    [[nodiscard]] int32_t ColorTable(CImVector* colors) const;
    bool HasColorTable() const { return m_GradientMem.Block() != nullptr; }
    // The terrain without its own colours: the colour-table timeline deleted, the table released.
    void DropColorTable();
    // value in 0..1; the zero colour when the table cannot be held. While the shape data is held
    // (HoldShapeData holds the table too) it reads the table without holding it, from any worker.
    CImVector ColorAt(double value) const;

    // The attached texture: a duplicate of texture is kept (its result returned); null attaches a
    // default texture when there is none. CopyTextureTo copies the settings and timelines into
    // texture; ApplyTexture (elevations held by the caller) blends the texture into the grid.
    [[nodiscard]] int32_t SetTexture(const C3dTexture* texture);
    // The attached texture deleted: the terrain has none.
    void DropTexture();
    C3dTexture* Texture() const { return m_Texture; }
    [[nodiscard]] int32_t CopyTextureTo(C3dTexture* texture) const;
    [[nodiscard]] int32_t ApplyTexture();

    // The closed sides for the nearest hit (best: the surface hit so far in state, or none) and for
    // all crossings; object-space origin and direction.
    bool TraceSides(const C3dVector& origin, const C3dVector& direction, double nearLimit, bool surfaceHit,
        SHFTraceState& state) const;
    void TraceSideCrossings(const C3dVector& origin, const C3dVector& direction, SHFTraceState& state) const;

    // The limits in raw elevation units.
    SHFLimits RawLimits() const { return {m_ClipMin * 65535.0, m_ClipMax * 65535.0}; }

    // What a worker's ray queries keep between tests of one ray; written by every query, so each
    // worker's memo has cache lines of its own.
    struct alignas(64) SRayMemo {
        // The identity of the worker whose serials the two below are (0: a ray without worker).
        uint64_t worker = 0;
        uint64_t missSerial = 0;
        uint64_t hitSerial = 0;
        uint8_t hasHit = 0;
        uint8_t hasMiss = 0;
        double distance = 0;
        C3dVector geomNormal;
        C3dVector normal;
        C3dVector point; // object space
        CHitTable* crossings = nullptr; // scratch table of AllCrossings, owned
        // The nearest-hit walk's record, kept so that a ray's walk does not clear it again: the walk
        // sets what it reads, the caller its mode.
        SHFTraceState walk;
    };
    // Whether the ray is the last one found to miss the terrain on its worker.
    bool MissedRay(const C3dRay& ray) const;

    int32_t m_Symmetric = 0;
    int32_t m_GradientShift = 0;
    double m_ClipMin = kClipLow;
    double m_ClipMax = kClipHigh;
    uint32_t m_ClosedSides = 0;
    uint32_t m_SideMask = 0;
    uint8_t m_Smooth = 1;
    C3dBox m_LocalBox;
    C3dVector m_BoxExtra;

private:
    struct SStripPass;
    // One side wall (4, 8, 16, 32) of the upper half or of the mirrored lower half.
    [[nodiscard]] int32_t EmitSides(SStripPass& pass, int32_t side, bool upper);
    // The ring strip between two filled rows, with its lid.
    void DrawStrip_(SStripPass& pass, size_t primitive, bool upper);
    SRayMemo* Memo_(const C3dRay& ray);
    const SRayMemo* FindMemo_(const C3dRay& ray) const;
    void ReportHit_(
        C3dRay& ray, double t, const C3dVector& geomNormal, const C3dVector& normal, const C3dVector& point);
    // A light ray whose hit here this terrain's material stops: its shading takes the distance,
    // the object and the point, and reads no normal.
    bool StopsLightRay_(const C3dRay& ray) const;
    // Fetches the elevation pointer for a query; true with held set when the query took a hold.
    bool FetchElevations_(bool& held);
    void ReleaseFetched_(bool held);
    void ToWorldNormal_(const C3dVector& normal, C3dVector& out);
    CImVector BlendedColor_(const uint32_t* words, double value) const;
    // Steps of the random map.
    void GrowRandomMap_();
    void AddRandomRelief_(int32_t m, int32_t amplitude);
    void ApplyBellFalloff_(int32_t m);
    void ZeroBorder_(int32_t m);
    void NormalizeRange_(int32_t m);
    [[nodiscard]] int32_t FinishNewMap_();

    int32_t StoredChannelNumber_(int32_t channel) const;
    // Gives the terrain a copy of its map when keys share it; the map must not be held.
    [[nodiscard]] int32_t OwnElevations_();
    int32_t EvaluateWith_(double time, bool& changed, int32_t first, int32_t last, bool range);

    C3dTexture* m_Texture = nullptr; // owned
    C3dHeightFieldLink* m_Link = nullptr; // owned, from ReadRecord to the end of ReadResource
    bool m_holdLinks = false;
    int32_t m_ChannelRes[kTerrainChannels] = {};
    mutable uint16_t* m_Elevations = nullptr;
    z3dCKeySpoolMemInfo m_ElevationMem;
    z3dCKeySpoolMemInfo m_GradientMem;
    mutable CHFTracer m_Tracer;
    C3dBox m_WorldBox;
    uint8_t m_WorldBoxValid = 0;
    // A morph changed the elevations under the fast evaluation and the levels were not rebuilt.
    uint8_t m_LevelsStale = 0;
    bool m_shapeHeld = false;
    // The colour table held with the shape data, and its words (null when too short).
    bool m_colorsHeld = false;
    const uint32_t* m_heldColors = nullptr;
    SRayMemo* m_memos[CRenderWorker::kMaxWorkers] = {};
};
