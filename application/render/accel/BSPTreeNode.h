// A node of the BSP tree: a box region split at its middle along one axis into two halves, or a
// leaf listing the records whose boxes meet its region (groups last).
#pragma once

#include "application/render/Forward.h"
#include "application/render/accel/AbstractOptimizer.h"
#include "application/scene/geometry/3dBox.h"
#include "framework/foundation/BaseObject.h"

#include <cstdint>
#include <memory>
#include <vector>

class CBSPTreeOptimizer;

class CBSPTreeNode : public CBaseObject {
public:
    CBSPTreeNode(CBSPTreeOptimizer& owner, int32_t depth, int32_t axis);
    ~CBSPTreeNode() override;
    CBSPTreeNode(const CBSPTreeNode&) = delete;
    CBSPTreeNode& operator=(const CBSPTreeNode&) = delete;

    // Splits while the node is thicker than 0.001 along its axis, holds more records than the leaf
    // size and lies above the maximum depth; then its children. False (children deleted) when memory
    // runs out.
    bool Split();
    // The nearest hit within [t0, t1] of the ray in the node's region.
    bool Traverse(C3dRay& ray, double t0, double t1) const;

    bool IsLeaf() const { return !m_pLeft; }

    C3dBox m_box;
    int32_t m_nSplitCoord = 0;
    int32_t m_nDepth = 0;
    std::unique_ptr<CBSPTreeNode> m_pLeft;
    std::unique_ptr<CBSPTreeNode> m_pRight;
    CBSPTreeOptimizer* m_pOwner = nullptr;
    std::vector<const SOptimizerObject*> m_records;

private:
    bool TestLeaf_(C3dRay& ray, double t0, double t1) const;
};
