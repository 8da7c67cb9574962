// The scene camera: a scene object that holds the viewing parameters (field of view, view scale,
// aspect factor, pan, zoom), an orientation of pitch and heading and a bank, animates them on seven
// channels (tracks 7 to 13) beside the placement tracks, aims at points and tracked objects, and turns
// its placement into a view frame for an image size. Heading and pitch live in the rotation of the
// offset matrix (with the camera's position); the bank is a roll about the camera's own z axis in the
// own matrix. Its body is a small pyramid (apex (0, 0, -1), base the square |x|, |y| <= 1 at z = 1,
// looking along +z) that pick rays hit; its wireframe is class-wide. Main thread only.
#pragma once

#include "application/math/3dVector.h"
#include "application/math/z3dC3Vct.h"
#include "application/scene/objects/3dObject.h"
#include "framework/foundation/2Vector.h"
#include "framework/foundation/2iVector.h"
#include "framework/foundation/FourCharCode.h"

#include <cstdint>

class CGeometryTables;

class C3dCamera : public C3dObject {
public:
    static constexpr uint32_t kClassBase = FourCharCode("base");

    // The shape's box and its wireframe.
    static constexpr double kBoxMin = -1;
    static constexpr double kBoxMax = 1;
    static constexpr uint32_t kShapeVertices = 7;
    static constexpr uint32_t kShapeEdges = 8;

    // Channels: the camera's tracks after the placement tracks.
    static constexpr int32_t kTrackOrientation = 7;
    static constexpr int32_t kTrackBank = 8;
    static constexpr int32_t kTrackFieldOfView = 9;
    static constexpr int32_t kTrackPanX = 10;
    static constexpr int32_t kTrackPanY = 11;
    static constexpr int32_t kTrackZoomX = 12;
    static constexpr int32_t kTrackZoomY = 13;
    static constexpr int32_t kCameraChannels = 7;
    static constexpr int32_t kCameraTrackCount = kTrackOrientation + kCameraChannels;
    // Resource types of the channel entries, in channel order.
    static const char* const kChannelResTypes[kCameraChannels];
    // Pending-change bits of the channels: 0x80 for track 7 up to 0x2000 for track 13.
    static constexpr uint32_t ChannelChangedBit(int32_t track) { return 1u << track; }

    // First flag word: the heading and pitch steps wrap to one turn.
    static constexpr uint32_t kWrapAngles = 0x1000000;
    // Second flag word bits of a camera read from a record, and of the flat views.
    static constexpr uint32_t kReadCamera = 0x400000;
    static constexpr uint32_t kFlatViewDot = 0x80000;
    static constexpr uint32_t kFlatViewClear1 = 0x4000;
    static constexpr uint32_t kFlatViewSet = 0x8000;
    static constexpr uint32_t kFlatViewClear2 = 0x10000;
    // The view scale of a flat view read from a record.
    static constexpr double kFlatViewScale = 5200000;

    static constexpr double kDefaultFieldOfView = 1.047197551197;
    // The widest angle a view frame spans (179 degrees).
    static constexpr double kMaxViewAngle = 3.12413936107;
    // Share of the stored field of view that the window spans before zoom.
    static constexpr double kViewAngleShare = 0.8;
    // Height of the view window per unit of view scale.
    static constexpr double kWindowUnit = 0.00001;

    static constexpr uint32_t kCameraPartSize = 168;
    static constexpr uint32_t kCameraPartVersion = 1;

    // The body's face normals: a and b of the sides (0, +-a, -b) and (+-a, 0, -b).
    static constexpr double kSideA = 0.89443157274056;
    static constexpr double kSideB = 0.44720483191134;
    // Colours of the target marker and of the sight line's and frustum's blends.
    static constexpr uint32_t kMarkerColor = 0xAA0000;
    static constexpr uint32_t kFrustumGrey = 0x444444;
    static constexpr uint32_t kLineBlend = 51;
    // Length of the frustum's corner rays.
    static constexpr double kFrustumLength = 25;
    // Sight-line picks reach this many pixels either side of the line.
    static constexpr int32_t kSightLineReach = 3;

    C3dCamera();
    ~C3dCamera() override = default;

    static C3dBase* New();

    // The empty shared shape; 9 when it cannot be made or its tables are unusable. A shape that
    // already exists is kept.
    [[nodiscard]] static int32_t CreateSharedWireframe();
    // Deletes the shared shape; 0, also when there is none.
    static int32_t FreeSharedWireframe();
    // Refills the shared shape, whatever the resolutions; 9 when a table cannot grow (both tables are
    // then left empty), a table's hold error, 0 without a shape.
    [[nodiscard]] static int32_t BuildSharedWireframe(
        int32_t resolution1, int32_t resolution2, int32_t resolution3);
    // Null until created.
    static CGeometryTables* SharedWireframe();

    // The view frame for an image of imageSize pixels: eye and unit axes from the world matrix, the
    // focal distance, the view window (width, height) and the pan offset in window units. An image
    // without height is taken as square.
    void ComputeViewFrame(C3dVector& eye, C3dVector& right, C3dVector& up, C3dVector& forward, double& focal,
        C2Vector& window, C2Vector& pan, const C2iVector& imageSize);
    // Rebuilds the rotation of the offset matrix from heading and pitch, keeping its translation.
    void UpdateOrientation();
    // Add radians to the heading or the pitch, wrapped to one turn under kWrapAngles; the caller
    // rebuilds the orientation.
    void AddHeadingAngle(double delta);
    void AddPitchAngle(double delta);
    // angles = (pitch, heading, -): each reduced to within one turn and kept in the turn the old angle
    // was in; then the orientation is rebuilt.
    void SetAngles(const C3dVector& angles);
    // Heading and pitch reduced to one turn; then the orientation is rebuilt.
    void NormalizeAngles();
    // (pitch, heading, 0) of the offset matrix.
    void OrientationAngles(C3dVector& out) const;
    // Turns the camera to look at a world point, keeping its position; with movePivot its link frame
    // moves to the point first (the camera then orbits it). The change notice's result.
    int32_t AimAt(const C3dVector& point, bool movePivot);
    // Stores the target and aims at it.
    [[nodiscard]] int32_t SetTarget(const C3dVector& point);
    // The world point two units ahead of the camera.
    void PointAhead(C3dVector& out);
    // Whether a view pixel lies within reach of the sight line last drawn. Never for a camera whose
    // aim is driven by something else (a track target, its path, a lock) or whose own matrix moves it.
    bool IsNearSightLine(const C2iVector& point);

    // C3dBase and C3dAnimBase.
    uint32_t FamilyTag() const override { return kFamCamera; }
    bool IsOfFamily(uint32_t family) const override { return family == kFamCamera || family == kFamObject; }
    uint32_t ClassTag() const override { return kClassBase; }
    const char* ResTypeName() const override { return "C3dBaseCamera"; }
    // The object part, then orientation, bank and the seven viewing parameters of another camera.
    [[nodiscard]] int32_t CopyTo(C3dBase& other) const override;
    void SetDefaults() override;
    int32_t TimelineCount() const override { return kCameraTrackCount; }
    // Tracks 3 to 5 (rotation, scale, shear) are never made: the orientation channel replaces them.
    [[nodiscard]] int32_t CreateTimeline(int32_t track) override;
    void BindTimelines() override;
    [[nodiscard]] int32_t TimelineName(int32_t track, CMemBlock& text) override;
    // The evaluated angles turn the offset matrix; a camera that turns with its path takes the path's
    // direction; an evaluated bank rolls the own matrix.
    [[nodiscard]] int32_t EvaluateAt(double time, bool& changed, int32_t track) override;
    uint32_t RecordSize() const override { return C3dObject::RecordSize() + kCameraPartSize; }
    // The camera part (168 bytes) after the object part; a record of the other byte order is
    // swapped field by field. 2 for a part that does not fit its block.
    [[nodiscard]] int32_t ReadRecord(CMemBlock& block, uint32_t& offset) override;
    [[nodiscard]] int32_t WriteRecord(CMemBlock& block, uint32_t& offset) const override;
    // The channels with keys (each under a fresh counter identity), then the object.
    [[nodiscard]] int32_t WriteResource(CResourceEnv* env, CSubscriber& block) override;
    // The object, then the channels its record names; a missing bank entry is accepted.
    [[nodiscard]] int32_t ReadResource(CSpoolSys* system, CSubscriber& block, int32_t identifier) override;
    // The channel entries (1 when one cannot be removed), then the object's.
    [[nodiscard]] int32_t RemoveResource(CSubscriber& block, int32_t identifier) override;

    // C3dObject.
    // Not while the camera is one of the current document's two current cameras.
    bool IsSelectable() override;
    // Keeps the camera's world position and aims it at the target's link-frame origin.
    [[nodiscard]] int32_t SetTrackObject(C3dObject* target) override;
    [[nodiscard]] int32_t UpdateTracking() override;
    // Keys the changed channels, then the placement tracks; only while keys are recorded
    // automatically, or when forced.
    [[nodiscard]] int32_t KeyChanges(double time, bool& changed, const SKeying& keying) override;

    bool PointToUV(const C3dVector&, int32_t, double& u, double& v) override;
    bool UVToPoint(double, double, C3dVector& point, int32_t&) override;
    void Normal(const CHitRecord&, C3dVector& normal) override { normal.Clear(); }
    void SnapToSurface(C3dVector&) override { }
    int32_t SideCount() override { return 1; }
    // The nearest face of the body strictly inside the ray's window; no cache and no mailbox.
    bool Intersect(C3dRay& ray) override;
    bool AllCrossings(C3dRay&, CHitTable&) override { return true; }
    double InsideDepth(const C3dVector&) override { return 1; }
    double ReservedWeight() override { return 1; }
    bool IsRayInside(const C3dRay& ray) override { return (RayCrossings(ray) & 1) != 0; }
    // Strictly inside the body.
    bool Contains(const C3dVector& point) override;
    bool IsClosed() override { return true; }
    bool KeepsCrossingCount() override { return false; }
    bool IsUnbounded() override { return false; }
    bool IsSolid() override { return true; }
    int32_t TriangleCount() override { return 0; }
    const C3dBox& ShapeBox() override;
    // The base corners, the apex, the origin and the nose tip (0, 0, 2).
    void CalcBounds(C3dBox& box, const C34Matrix& matrix) override;
    C3dNewProc FactoryProc() const override { return &New; }
    // The body, the sight line or the line to the target with its marker, and the frustum of the
    // view camera; nothing (true) while the camera is not shown.
    bool Draw(C3dDraw& view, int32_t segments, bool firstSwitch, bool secondSwitch) override;
    // The preview's wire of the camera: its aim line and its body in red when selected, else in its
    // family colour. True.
    bool BuildDisplayWire(CContextBase* context, C3dDraw* draw, int32_t detail, bool quick);

    // Fields.
    double FieldOfView() const { return m_fieldOfView; }
    void SetFieldOfView(double radians) { m_fieldOfView = radians; }
    double ViewScale() const { return m_viewScale; }
    void SetViewScale(double scale) { m_viewScale = scale; }
    double SavedViewScale() const { return m_savedViewScale; }
    void SetSavedViewScale(double scale) { m_savedViewScale = scale; }
    double AspectFactor() const { return m_aspect; }
    void SetAspectFactor(double factor) { m_aspect = factor; }
    double PanX() const { return m_panX; }
    double PanY() const { return m_panY; }
    void SetPan(double x, double y)
    {
        m_panX = x;
        m_panY = y;
    }
    double ZoomX() const { return m_zoomX; }
    double ZoomY() const { return m_zoomY; }
    void SetZoom(double x, double y)
    {
        m_zoomX = x;
        m_zoomY = y;
    }
    double Pitch() const { return m_orientation.x; }
    double Heading() const { return m_orientation.y; }
    // Pitch and heading exactly as given, the third angle 0; the caller rebuilds the orientation.
    void SetOrientationAngles(double pitch, double heading)
    {
        m_orientation.x = pitch;
        m_orientation.y = heading;
        m_orientation.z = 0;
    }
    double Bank() const { return m_bank; }
    void SetBank(double radians) { m_bank = radians; }
    int32_t ViewKind() const { return m_viewKind; }
    void SetViewKind(int32_t kind) { m_viewKind = kind; }
    const C3dVector& Target() const { return m_target; }
    bool ShowsTarget() const { return m_showTarget != 0; }
    void SetShowsTarget(bool on) { m_showTarget = on ? 1 : 0; }
    bool ShowsViewFrame() const { return m_showViewFrame != 0; }
    void SetShowsViewFrame(bool on) { m_showViewFrame = on ? 1 : 0; }
    bool IsShown() const { return m_visible != 0; }
    void SetShown(bool on) { m_visible = on ? 1 : 0; }
    // The screen ends of the sight line as last drawn.
    const C2iVector& SightLineStart() const { return m_sightStart; }
    const C2iVector& SightLineEnd() const { return m_sightEnd; }
    void SetSightLine(const C2iVector& start, const C2iVector& end)
    {
        m_sightStart = start;
        m_sightEnd = end;
    }
    // The stored entry of a channel, 0 when it has none; channel 0 to 6.
    int32_t ChannelId(int32_t channel) const { return m_channelIds[channel]; }

    // The own matrix's rotation becomes the roll by the bank about z.
    void ApplyBank();

private:
    // The camera's translation in its own matrix is zero.
    bool HasNoOwnOffset_() const;

    double m_fieldOfView = kDefaultFieldOfView;
    double m_viewScale = 1;
    double m_aspect = 1;
    double m_panX = 0;
    double m_panY = 0;
    double m_zoomX = 1;
    double m_zoomY = 1;
    z3dC3VctL m_orientation; // pitch, heading and a third angle no operation uses
    double m_bank = 0;
    double m_savedViewScale = 1;
    int32_t m_viewKind = 0;
    C2iVector m_sightStart;
    C2iVector m_sightEnd;
    uint8_t m_showTarget = 0;
    uint8_t m_showViewFrame = 1;
    uint8_t m_visible = 1;
    C3dVector m_target;
    int32_t m_channelIds[kCameraChannels] = {};
};
