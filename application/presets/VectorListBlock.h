// Block type 3: an ordered list of vectors of three doubles (count, then x, y, z of each). Readers
// drain it from the front.
#pragma once

#include "application/presets/PresetBlock.h"
#include "application/presets/PresetVector.h"

#include <cstdint>
#include <list>

class CVectorListBlock : public CPresetBlock {
public:
    int32_t GetType() const override { return 3; }
    bool Write(IPStream* stream) override;
    // Replaces the vectors held.
    bool Read(IPStream* stream) override;
    void ComputeSize() override;
    CPresetBlock* Duplicate() const override;

    bool AddVector(const double& x, const double& y, const double& z);
    bool GetFirstVector(double& x, double& y, double& z) const;
    bool RemoveFirstVector();
    uint32_t VectorCount() const { return uint32_t(m_vectors.size()); }
    bool ClearVectors();

private:
    std::list<SPresetVector> m_vectors;
};
