// The binary space partition: the bounded objects' box split at its middle, axis after axis, down to
// leaves of a few records; unbounded objects are tested for every ray. A ray walks the leaves it
// crosses from near to far, its interval clipped to each. A scene of few bounded objects, all of kinds
// whose hits lie inside their boxes, is searched without the tree: the ray is tested against every box
// at once, and the objects it reaches are tested from the nearest box entry on, which finds the walk's
// hit at a fraction of its steps.
#pragma once

#include "application/render/accel/AbstractOptimizer.h"
#include "application/render/accel/BSPTreeNode.h"
#include "framework/foundation/SlabKernels.h"

#include <cstdint>
#include <memory>
#include <vector>

class CBSPTreeOptimizer : public CAbstractOptimizer {
public:
    // Most bounded objects searched as a flat list: on the landscapes and a scene of spheres measured
    // (bench/AcceleratorBench.cpp) the list is cheaper than the walk up to about this many.
    static constexpr uint32_t kFlatObjects = 16;

    // flatLimit: the most bounded objects searched as a flat list (0: the tree always). The root
    // comes with the first Clear.
    CBSPTreeOptimizer(uint32_t maxDepth, uint32_t leafSize, uint32_t flatLimit = kFlatObjects);
    ~CBSPTreeOptimizer() override;

    // Leaves out what Admits refuses; enlarges the box; unbounded objects go to their own list.
    bool Insert(C3dObject& object) override;
    bool Clear() override;
    // Splits the root and links overlapping metaballs.
    bool Build() override;
    bool Reserve(uint32_t count) override;
    bool Search(C3dRay& ray) override;

    // Bit 0 of m_nFlags: the structure needs building.
    static constexpr uint32_t kNeedsBuild = 0x1;

    std::unique_ptr<CBSPTreeNode> m_pRoot;
    int32_t m_nNodeCount = 0; // nodes alive
    uint32_t m_nLeafSize = 0;
    uint32_t m_nMaxDepth = 0;
    uint32_t m_nFlags = kNeedsBuild;
    uint32_t m_nFlatLimit = kFlatObjects;
    bool m_bFlat = false; // built as a flat list
    std::vector<SOptimizerObject> m_unbounded;
    std::vector<SOptimizerObject> m_bounded;

private:
    // The flat list's search after the unbounded objects, hit telling whether one of them was hit.
    bool SearchFlat_(C3dRay& ray, bool hit);

    // The bounded records' boxes in columns for the flat list: six of m_bounded.size() rounded up
    // to the kernel's padding.
    std::vector<double> m_flatColumns;
    CSlabKernels::SBoxes m_flatBoxes {};
    std::vector<uint32_t> m_rootIndices; // the root's records while inserting
    bool m_bRootBoxSet = false;
};
