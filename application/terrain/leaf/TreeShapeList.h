// Named branch-curve presets and their list file "tshp": per entry a name and the four control
// points of a branch curve (x across, y along, z 0; the end points lie on the axis).
#pragma once

#include "application/math/3dVector.h"
#include "framework/foundation/BaseRecord.h"

#include <cstdint>
#include <vector>

struct STreeShapeEntry : public CBaseRecord {
    static constexpr uint32_t kNameSize = 40;

    char m_Name[kNameSize] = {};
    C3dVector m_Points[4];
};

class CTreeShapeList {
public:
    static constexpr uint32_t kEntrySize = 88;

    CTreeShapeList() = default;
    CTreeShapeList(const CTreeShapeList&) = delete;
    CTreeShapeList& operator=(const CTreeShapeList&) = delete;
    ~CTreeShapeList();

    // Takes over entry; false (not taken) without memory.
    bool Append(STreeShapeEntry* entry);
    uint32_t Count() const { return uint32_t(m_Entries.size()); }
    const STreeShapeEntry& Entry(uint32_t index) const { return *m_Entries[index]; }

    // "presets/<fileName>" beside the program; 1 for a name with a separator or "..".
    [[nodiscard]] int32_t WriteFile(const char* fileName) const;

private:
    std::vector<STreeShapeEntry*> m_Entries;
};

// Reads a tree-shape list file into list (which should be empty): 8 for a file whose count does not
// fit its length, 9 without memory, -120 for a refused name, else the file's code.
[[nodiscard]] int32_t ReadTreeShapeListFile(const char* fileName, CTreeShapeList& list);
