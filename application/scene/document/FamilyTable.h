// The program's family table: 25 families of a name (63 characters and the terminator) and a
// colour 0x00RRGGBB, family 0 being the default family. The current table is what objects, the
// document's reading and its saving use; the built-in table holds the defaults it returns to.
// Main thread only.
#pragma once

#include <cstdint>

class CFamSettings;

class CFamilyTable {
public:
    static constexpr uint32_t kFamilies = 25;
    static constexpr uint32_t kNameSize = 64;

    struct SFamily {
        char name[kNameSize] = {};
        uint32_t colour = 0;
    };

    // The built-in defaults.
    CFamilyTable();

    // The program's current table, and the built-in one.
    static CFamilyTable& Current();
    static const CFamilyTable& BuiltIn();
    // The current table becomes the built-in one.
    static void ResetDefaults();
    // The built-in table's names and colours from now on (the family editor reads its names from its
    // interface file).
    static void SetBuiltIn(const CFamilyTable& table);

    // A family outside 0-24 reads as family 0 and is not written.
    uint32_t Colour(int32_t family) const { return m_families[Index_(family)].colour; }
    const char* Name(int32_t family) const { return m_families[Index_(family)].name; }
    void SetColour(int32_t family, uint32_t colour);
    // At most 63 characters; null is the empty name.
    void SetName(int32_t family, const char* name);

    // A document's families: every colour, and the names that are not empty.
    void TakeFrom(const CFamSettings& settings);
    // This table into a document's families.
    void CopyTo(CFamSettings& settings) const;

    bool operator==(const CFamilyTable& other) const;

private:
    static uint32_t Index_(int32_t family)
    {
        return family >= 0 && uint32_t(family) < kFamilies ? uint32_t(family) : 0;
    }

    SFamily m_families[kFamilies];
};
