// The plain list: every object given is tested for every ray, in insertion order.
#pragma once

#include "application/render/accel/AbstractOptimizer.h"

#include <cstdint>
#include <vector>

class CNullOptimizer : public CAbstractOptimizer {
public:
    CNullOptimizer() = default;
    ~CNullOptimizer() override = default;

    // Appends the object with its world bounds.
    bool Insert(C3dObject& object) override;
    bool Clear() override;
    // Refreshes every record's box from its object's world bounds.
    bool Build() override;
    bool Reserve(uint32_t count) override;
    // Skips records whose box the ray cannot reach and bounded objects other than groups that hold
    // the ray's origin.
    bool Search(C3dRay& ray) override;

    uint32_t Count() const { return uint32_t(m_records.size()); }

private:
    std::vector<SOptimizerObject> m_records;
    bool m_bBuilt = false; // records do not move between Build and the next Clear
};
