// The numbers a procedural tree is grown from: branch nesting, segments and branches per segment,
// angle and width ranges, randomness, gravity, the seed, the leaf arrangement and the branch-length
// profile (a Bezier curve in the unit square: y a height fraction along the parent, x a length
// fraction). The set holds one reference to its leaf shape list. Stored as a 680-byte block.
#pragma once

#include "application/math/3dVector.h"
#include "application/terrain/tree/BezierCurve.h"
#include "framework/foundation/MemBlock.h"

#include <cstdint>

class CLeafShapeList;

class C3dTreeParms {
public:
    static constexpr uint32_t kRecordSize = 680;
    static constexpr uint32_t kLeafNameSize = 256;
    static constexpr uint32_t kShapeNameSize = 200;
    // The profile's default coordinate, written with six decimals.
    static constexpr double kThird = 0.333333;

    C3dTreeParms();
    C3dTreeParms(const C3dTreeParms& other);
    C3dTreeParms& operator=(const C3dTreeParms& other) { return CopyFrom(other); }
    virtual ~C3dTreeParms();

    // Every field and both names; the other set's leaf shape list is shared.
    C3dTreeParms& CopyFrom(const C3dTreeParms& other);
    // 1 when every field but the leaf shape list is equal (names case-sensitively), else 0.
    int32_t IsEqual(const C3dTreeParms& other) const;

    // Shares list; answers the old list's remaining references, 0 without an old list.
    int32_t SetLeafShapeList(CLeafShapeList* list);
    CLeafShapeList* LeafShapeList() const { return m_LeafShapes; }

    void SetBranchAngles(double min, double max);
    void BranchAngles(double& min, double& max) const;
    void SetBranchesPerSegment(int32_t min, int32_t max);
    void BranchesPerSegment(int32_t& min, int32_t& max) const;
    // False, with nothing changed, when a sample of the curve at t = 0, 0.1, ..., 1 leaves the unit
    // square in x or y.
    bool SetBranchCurve(const C3dVector& p1, const C3dVector& p2, const C3dVector& p3, const C3dVector& p4);
    bool BranchCurve(C3dVector& p1, C3dVector& p2, C3dVector& p3, C3dVector& p4) const;
    SBezierCurve Profile() const { return {m_BranchV1, m_BranchV2, m_BranchV3, m_BranchV4}; }

    // Draws from CRandom::gs.
    int32_t RandomBranchesPerSegment() const;
    int32_t RandomSegments() const;
    double RandomBranchingWidth() const;

    // How far a branch leaving its parent at height under angle (from the parent's axis) may reach:
    // where its line first crosses the profile; 0 outside the profile's heights.
    double BranchReach(double height, double angle) const;

    // The 680-byte block at offset, which advances by 680: 2 when the block is too short.
    [[nodiscard]] int32_t ReadRecord(CMemBlock& block, uint32_t& offset, bool swap);
    [[nodiscard]] int32_t WriteRecord(CMemBlock& block, uint32_t& offset) const;
    uint32_t RecordSize() const { return kRecordSize; }

    // Key-value lines; false only when the file cannot be opened.
    bool ReadTreeShapeFile(const char* path);

    int32_t m_MaxLevels = 25;
    int32_t m_MaxBranchesPerSegment = 3;
    int32_t m_MinBranchesPerSegment = 3;
    int32_t m_MinSegments = 0;
    int32_t m_MaxSegments = 0;
    int32_t m_LeavesPerTwig = 0;
    double m_MinBranchAngle;
    double m_MaxBranchAngle;
    double m_BranchStartWidth = 1.0;
    double m_BranchEndWidth = 0.0;
    double m_MinBranchingWidth = 0.05;
    double m_MaxBranchingWidth = 0.0;
    double m_Randomness = 0.1;
    double m_SegmentDistribution = 0.5;
    double m_LeafSize = 0.0;
    int32_t m_LeafFormation = 0;
    double m_Rotation;
    double m_Gravity = 0.1;
    C3dVector m_BranchV1 {0, kThird, 0};
    C3dVector m_BranchV2 {0.75, kThird, 0};
    C3dVector m_BranchV3 {0.75, 0.5, 0};
    C3dVector m_BranchV4 {0, 1, 0};
    int32_t m_Seed = 0;
    char m_LeafName[kLeafNameSize] = {};
    char m_ShapeName[kShapeNameSize] = "Default";
    int32_t m_ShapeIndex = 0;
    int32_t m_ShapeVersion = 0;

private:
    CLeafShapeList* m_LeafShapes = nullptr;
};

// The distance from (0, height) along (sin angle, cos angle) to where that line crosses the chord
// a-b; 0 when it does not.
double ChordCrossing(double height, double angle, const C3dVector& a, const C3dVector& b);
