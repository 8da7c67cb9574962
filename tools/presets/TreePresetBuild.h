// The installed leaf and tree-shape presets written from a readable species table, one ".tps" (trunk
// material, branch curve) and one ".lps" (leaf outline as a mesh, leaf material, branch curve) per
// species, and the one "User Leaf.lps" (the program's default leaf), all with version 500 and flag
// bit 0, described by their names. The table ("#" to the end of a line a comment):
//   species <name>          a species, in the order and with the names of the tree lab's tables
//   user <name>             the user leaf (its leaf is the default leaf: no outline)
//   curve <x1 y1 ... x4 y4> the branch curve's four control points
//   trunk <AARRGGBB>        the trunk colour (species only)
//   leaf <AARRGGBB>         the leaf colour
//   outline <x y ...>       the right half of the leaf from its stem (0, 0) to its tip (0, 1): at
//                           least one point, heights rising strictly inside 0..1, widths in 0..0.6;
//                           the left half mirrors it
// Every check names the table and its line.
#pragma once

#include <string>

// Every preset of the table checked, written and read back, then moved into the data folder's
// "Presets/Leaves/Installed" and "Presets/Treeshapes/Installed", which afterwards hold exactly these
// presets of their kind. False with the reason in why; the installed folders are then as they were.
bool BuildTreePresets(const std::string& table, const std::string& dataFolder, std::string& why);
