/*
 * Converts preset entries between list index, four-character key and file name, and finds the file
 * to read. Both kinds walk one species table; leaves add one entry past its end, so Count sets how
 * far a search may go and EntryName gives no null within that range. Nothing is cached: FileName
 * and KeyOf build each candidate afresh and compare it, while Locate leaves the forming of paths
 * to the application core.
 */
#include "application/treelab/InstalledTreePresets.h"

#include "framework/foundation/ApplCore.h"
#include "framework/foundation/File.h"
#include "framework/foundation/ResultCodes.h"

#include <cstring>

namespace {

// The species in the order of their keys; the texts are file names.
constexpr const char* kSpecies[CInstalledTreePresets::kSpeciesCount] = {"Acacia", "Apple", "Common Ash",
    "Mountain Ash", "Aspen", "Bamboo", "Baobab", "Basswood", "Beech", "Birch", "Cedar of Lebanon",
    "White Cedar", "Horse Chestnut", "Bald Cypress", "Italian Cypress", "Dogwood", "Elm", "Eucalyptus",
    "Fir Tree", "Douglas Fir", "Ginkgo", "Sweet Gum", "Hemlock", "Common Holly", "HornBeam", "Joshua Tree",
    "Common Juniper", "Common Lime", "Magnolia", "Mangrove", "Japanese Maple", "Norway Maple", "Silver Maple",
    "Sugar Maple", "Monkey Puzzle", "RedOak", "White Oak", "Russian Olive", "Coconut Palm", "Date Palm",
    "Papaya", "Austrian Pine", "Norfolk Island pine", "Scotts Pine", "White Pine", "American Plum", "Poplar",
    "Rhododendron", "Sassafras", "Seagrape", "Giant Sequoia", "Spruce", "Norway Spruce", "Sumac", "Sycamore",
    "Tamarack", "Tulip Tree", "Black Walnut", "Weeping Willow", "Yew"};

// The per-user folder that may hold the user's own leaf.
constexpr const char* kUserLeafFolder = "Presets/Leaves/";

} // namespace

int32_t CInstalledTreePresets::Count(EKind kind)
{
    return kind == kLeaves ? kSpeciesCount + 1 : kSpeciesCount;
}

const char* CInstalledTreePresets::EntryName(int32_t index)
{
    if (index == kSpeciesCount)
        return kUserLeaf;
    return index >= 0 && index < kSpeciesCount ? kSpecies[index] : nullptr;
}

int32_t CInstalledTreePresets::Key(int32_t index)
{
    constexpr char kDigits[] = "0123456789ABCDEF";
    // Digits go in from the highest, one ASCII byte each: index 60 gives n = 61 = 0x3D, the text
    // "003D" and the key 0x30303344. No byte is zero, so a key is never 0 and KeyOf can return 0
    // for no match.
    const uint32_t n = uint32_t(index + 1);
    uint32_t key = 0;
    for (int32_t shift = 12; shift >= 0; shift -= 4)
        key = (key << 8) | uint8_t(kDigits[(n >> shift) & 0xF]);
    return int32_t(key);
}

const char* CInstalledTreePresets::Extension(EKind kind)
{
    return kind == kLeaves ? ".lps" : ".tps";
}

const char* CInstalledTreePresets::Folder(EKind kind)
{
    return kind == kLeaves ? "Presets/Leaves/Installed/" : "Presets/Treeshapes/Installed/";
}

std::string CInstalledTreePresets::FileName(EKind kind, int32_t key)
{
    for (int32_t i = 0; i < Count(kind); ++i)
        if (Key(i) == key)
            return std::string(EntryName(i)) + Extension(kind);
    return std::string();
}

int32_t CInstalledTreePresets::KeyOf(EKind kind, const char* name)
{
    if (name == nullptr)
        return 0;
    // The comparison is exact, case and extension included: among the leaves "Yew.lps" matches,
    // "yew.lps" and "Yew" do not.
    for (int32_t i = 0; i < Count(kind); ++i)
        if (std::string(EntryName(i)) + Extension(kind) == name)
            return Key(i);
    return 0;
}

int32_t CInstalledTreePresets::Locate(EKind kind, const std::string& fileName, CFileSp& spec)
{
    if (CApplCore::appl_ == nullptr)
        return kErrInvalidPath;
    if (kind == kLeaves && fileName == std::string(kUserLeaf) + Extension(kLeaves)) {
        CFileSp own;
        // The user's file counts only if its path resolves and it exists; otherwise spec stays
        // untouched here and the installed leaf of the same name is resolved below.
        if (CApplCore::appl_->ResolvePersRelative((kUserLeafFolder + fileName).c_str(), own) == kErrNone
            && CFile(own).Exists() == kErrNone) {
            spec = own;
            return kErrNone;
        }
    }
    return CApplCore::appl_->ResolveDataRelative((Folder(kind) + fileName).c_str(), spec);
}
