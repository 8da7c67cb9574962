// The torus primitive: a tube of minor radius r swept around the object's y axis along the ring of
// major radius R in the plane y = 0. Unlike the other primitives it has a shape of its own: both radii
// are animated (tracks 7 and 8), stored in its record and as key entries, and its shape box follows
// them. A torus with r <= 0, R < 0 or a radius that is not a number has no surface (no hits, no
// crossings, nothing inside). One class-wide wireframe, rebuilt when a torus with another resolution
// or other radii than at the last build is drawn. Surface parts: 4 (the corners of the (u, v) square
// at the seams).
#pragma once

#include "application/objects/primitives/3dPrimitive.h"
#include "application/scene/storage/SceneFactories.h"

#include <cstdint>

class C3dTorus : public C3dPrimitive {
public:
    static constexpr int32_t kTrackMinorRadius = 7;
    static constexpr int32_t kTrackMajorRadius = 8;
    static constexpr int32_t kTorusTrackCount = 9;
    static constexpr uint32_t kTorusPartSize = 28;
    static constexpr uint32_t kTorusPartVersion = 1;
    // Resource types of the radius keys, tracks 7 and 8.
    static const char* const kRadiusResTypes[2];

    C3dTorus() = default;
    ~C3dTorus() override = default;

    // A ready torus with both radii 0, or null when it cannot be made or is not valid.
    static C3dBase* New();

    double MinorRadius() const { return m_minor; }
    double MajorRadius() const { return m_major; }
    // Sets the radii and updates the shape box.
    void SetRadii(double minor, double major);
    // The shape box from the current radii; the frame bounds become stale.
    void UpdateRadii();
    // The preview must build the torus proxy vertices from the radii again.
    bool DisplayStale() const { return m_bTorusStale != 0; }
    void SetTorusStale(bool on) { m_bTorusStale = on ? 1 : 0; }
    // Releasing built lists also marks the proxy vertices stale.
    [[nodiscard]] int32_t ReleaseDisplayGeometry() override;
    // The key entries of the radii last written or read, 0 for none.
    int32_t MinorKeyId() const { return m_keyIds[0]; }
    int32_t MajorKeyId() const { return m_keyIds[1]; }
    // Whether the radii describe a surface.
    bool HasSurface() const;

    uint32_t ClassTag() const override { return kClassTorus; }
    const char* ResTypeName() const override { return "C3dTorusType"; }
    // The radii and their box into another torus, then the object part.
    [[nodiscard]] int32_t CopyTo(C3dBase& other) const override;
    int32_t TimelineCount() const override { return kTorusTrackCount; }
    [[nodiscard]] int32_t CreateTimeline(int32_t track) override;
    void BindTimelines() override;
    [[nodiscard]] int32_t TimelineName(int32_t track, CMemBlock& text) override;
    bool HasEditor() override { return true; }
    // Keys the changed radii, then the placement tracks; only while keys are recorded automatically,
    // or when forced.
    [[nodiscard]] int32_t KeyChanges(double time, bool& changed, const SKeying& keying) override;
    uint32_t RecordSize() const override { return C3dObject::RecordSize() + kTorusPartSize; }
    // The torus part (28 bytes) after the object part; 2 for a part that does not fit its block.
    [[nodiscard]] int32_t ReadRecord(CMemBlock& block, uint32_t& offset) override;
    [[nodiscard]] int32_t WriteRecord(CMemBlock& block, uint32_t& offset) const override;
    // The radius tracks with keys (each under a fresh counter identity), then the object.
    [[nodiscard]] int32_t WriteResource(CResourceEnv* env, CSubscriber& block) override;
    // The object, then the radius keys its record names.
    [[nodiscard]] int32_t ReadResource(CSpoolSys* system, CSubscriber& block, int32_t identifier) override;
    // Removes the radius key entries with the torus's own.
    [[nodiscard]] int32_t RemoveResource(CSubscriber& block, int32_t identifier) override;

    bool SurfaceAt(const C3dVector& point, int32_t side, double& u, double& v, C3dVector& dPdu,
        C3dVector& dPdv) override;
    bool UVToPoint(double u, double v, C3dVector& point, int32_t& side) override;
    void NormalAt(C3dVector& out, const C3dVector& point, int32_t side) override;
    int32_t SideCount() override { return 4; }
    bool Intersect(C3dRay& ray) override { return CachedIntersect_(ray); }
    // Every crossing of the quartic when it has at least two roots, sorted by distance.
    bool LineCrossings(C3dRay& ray, CHitTable& hits, bool closeVolume) override;
    // 1 on the ring line, 0 on the surface, negative outside.
    double InsideDepth(const C3dVector& point) override;
    // Inside a cosine profile that is exact at y = 0 and |y| = r and narrower in between.
    bool Contains(const C3dVector& point) override;
    bool IsClosed() override { return true; }
    bool IsUnbounded() override { return false; }
    bool IsSolid() override { return true; }
    int32_t TriangleCount() override { return 256; }
    const C3dBox& ShapeBox() override { return m_box; }
    // 576 surface points every 15 degrees around the axis and the tube.
    void CalcBounds(C3dBox& box, const C34Matrix& matrix) override;
    C3dNewProc FactoryProc() const override { return &New; }
    bool Draw(C3dDraw& view, int32_t segments, bool firstSwitch, bool secondSwitch) override;

    [[nodiscard]] static int32_t CreateSharedWireframe();
    static int32_t FreeSharedWireframe();
    // Nothing: the torus builds its wireframe when drawn. 0.
    [[nodiscard]] static int32_t BuildSharedWireframe(int32_t r1, int32_t r2, int32_t r3);
    // Rings of segments vertices (clamped to 3 .. 1024) around the axis and the tube, for the radii
    // of the last build; 0 or 9.
    [[nodiscard]] static int32_t BuildWireframeTable(CGeometryTables* table, int32_t segments);
    // Null before creation.
    static CGeometryTables* SharedWireframe();
    // The table to draw this torus with at a resolution, rebuilt first when the resolution or the
    // radii differ from the last build.
    CGeometryTables* DrawnWireframe(int32_t segments);

protected:
    bool NearestHit_(const C3dRay& ray, double bound, SHit& hit) override;

private:
    // The roots of the ray's object-space line as distances along it; false when a prefilter (box,
    // bounding cylinder) or the quartic rejects the line.
    bool LineRoots_(const C3dRay& ray, double (&t)[4], int32_t& n) const;
    // A hit at distance t: point, normal (unit or the raw gradient), and when asked the hit formulas'
    // surface parameters.
    void HitAt_(const C3dRay& ray, double t, bool unitNormal, SHit& hit) const;
    C3dVector Gradient_(const C3dVector& p) const;

    double m_minor = 0;
    uint8_t m_bTorusStale = 1;
    double m_major = 0;
    C3dBox m_box {};
    int32_t m_keyIds[2] = {};
};
