/*
 * Keeps two separate static tables, the current one and the built-in one, each starting from the
 * constants below. SetBuiltIn changes just the built-in table; the current one follows when
 * ResetDefaults copies it over. TakeFrom and CopyTo exchange the families with a document's
 * record.
 */
#include "application/scene/document/FamilyTable.h"

#include "application/scene/document/FamSettings.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr uint32_t kDefaultColours[CFamilyTable::kFamilies]
    = {0x555555, 0x1FFDF4, 0xD91FFF, 0xFCEF07, 0xFCFCFC, 0xDCA2D0, 0xA7AADE, 0x9CDACF, 0xCAD084, 0xD5BB90,
        0xA63DA1, 0x4647B5, 0x3EA795, 0x5FB94A, 0xA7733E, 0xFE1779, 0x000BF4, 0x004F86, 0x4CFF27, 0xFC8807,
        0x7E0039, 0x000866, 0x006653, 0x035E00, 0x361500};

CFamilyTable& BuiltInTable()
{
    // Built on first use; the writable reference stays inside this file, and other code gets it
    // const through BuiltIn.
    static CFamilyTable table;
    return table;
}

} // namespace

CFamilyTable::CFamilyTable()
{
    for (uint32_t i = 0; i < kFamilies; ++i) {
        m_families[i].colour = kDefaultColours[i];
        // Names count from 1, so index 1 is "Family 2" and index 24 is "Family 25".
        if (i == 0)
            SetName(0, "Default family");
        else
            std::snprintf(m_families[i].name, kNameSize, "Family %u", i + 1);
    }
}

CFamilyTable& CFamilyTable::Current()
{
    static CFamilyTable table;
    return table;
}

const CFamilyTable& CFamilyTable::BuiltIn()
{
    return BuiltInTable();
}

void CFamilyTable::SetBuiltIn(const CFamilyTable& table)
{
    BuiltInTable() = table;
}

void CFamilyTable::ResetDefaults()
{
    Current() = BuiltIn();
}

void CFamilyTable::SetColour(int32_t family, uint32_t colour)
{
    if (family >= 0 && uint32_t(family) < kFamilies)
        m_families[family].colour = colour;
}

void CFamilyTable::SetName(int32_t family, const char* name)
{
    if (family < 0 || uint32_t(family) >= kFamilies)
        return;
    char* slot = m_families[family].name;
    // strncpy adds no terminator to a name of 63 characters or more, so the cleared 64th byte has
    // to end it.
    std::memset(slot, 0, kNameSize);
    if (name != nullptr)
        std::strncpy(slot, name, kNameSize - 1);
}

void CFamilyTable::TakeFrom(const CFamSettings& settings)
{
    for (uint32_t i = 0; i < kFamilies; ++i) {
        m_families[i].colour = settings.Colour(int32_t(i));
        char name[kNameSize] = {};
        settings.CopyName(int32_t(i), name, sizeof name);
        // An empty stored name keeps the table's present one, though the colour has already been
        // taken.
        if (name[0] != '\0')
            SetName(int32_t(i), name);
    }
}

void CFamilyTable::CopyTo(CFamSettings& settings) const
{
    for (uint32_t i = 0; i < kFamilies; ++i) {
        settings.SetColour(int32_t(i), m_families[i].colour);
        settings.SetName(int32_t(i), m_families[i].name);
    }
}

// strcmp relies on each slot being terminated, which the constructor and SetName ensure.
bool CFamilyTable::operator==(const CFamilyTable& other) const
{
    for (uint32_t i = 0; i < kFamilies; ++i)
        if (m_families[i].colour != other.m_families[i].colour
            || std::strcmp(m_families[i].name, other.m_families[i].name) != 0)
            return false;
    return true;
}
