// The binary space partition: the bounded objects' box split at its middle, axis after axis, down to
// leaves of a few records; unbounded objects are tested for every ray. A ray walks the leaves it
// crosses from near to far, its interval clipped to each.
#pragma once

#include "application/render/accel/AbstractOptimizer.h"
#include "application/render/accel/BSPTreeNode.h"

#include <cstdint>
#include <memory>
#include <vector>

class CBSPTreeOptimizer : public CAbstractOptimizer {
public:
    CBSPTreeOptimizer(uint32_t maxDepth, uint32_t leafSize);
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
    std::vector<SOptimizerObject> m_unbounded;
    std::vector<SOptimizerObject> m_bounded;

private:
    std::vector<uint32_t> m_rootIndices; // the root's records while inserting
    bool m_bRootBoxSet = false;
};
