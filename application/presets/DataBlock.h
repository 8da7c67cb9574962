// Block type 2: a run of raw bytes (data length, then the bytes). The leaf and trunk material blocks
// are the same with their own types.
#pragma once

#include "application/presets/PresetBlock.h"

#include <cstdint>

class CDataBlock : public CPresetBlock {
public:
    CDataBlock() = default;
    ~CDataBlock() override;

    int32_t GetType() const override { return 2; }
    bool Write(IPStream* stream) override;
    bool Read(IPStream* stream) override;
    void ComputeSize() override;
    CPresetBlock* Duplicate() const override;

    // A copy of the source; false when memory runs out, leaving the block empty.
    bool SetData(const void* source, const uint32_t& length);
    // False when the block has no data or the capacity is smaller than the data; nothing is copied then.
    bool GetData(void* destination, const uint32_t& capacity) const;
    uint32_t GetDataSize() const { return m_length; }
    // Frees any data, then allocates length bytes of undefined contents; false when memory runs out,
    // leaving no data and length 0. Length 0 leaves no data.
    bool AllocateData(const uint32_t& length);
    bool FreeData();

private:
    char* m_data = nullptr;
    uint32_t m_length = 0;
};
