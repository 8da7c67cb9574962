// The landscapes of the speed comparisons, built through the document API: the anchor landscape of
// the shared benchmark folder (a 513 x 513 terrain read from its terrain.pgm and coloured by altitude,
// water, two spheres, a box, the sun, a sky with ground fog and the low camera), its harder variant,
// the lakeside and the showcase (see AnchorLandscapeBench.cpp). Every animated value a scene sets is
// also keyed, as the program's editors key what they set, so that a scene stored and opened again
// renders the same picture as the one built in memory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class C3dHeightField;
class CTelmo3dDocument;

namespace anchorscene {

struct SVariant {
    const char* name; // of its pictures
    int32_t width;
    int32_t height;
    int32_t gridSize; // the terrain resampled to this size (the file's when 0)
    double sunDegrees; // the sun's height (the anchor's direction when 0)
    float waterReflect;
    // The chrome and glass balls, the torus and the point light instead of the anchor's objects.
    bool lakeside;
    bool showcase = false; // every primitive kind, metaballs and two point lights instead
};

inline constexpr SVariant kAnchor {"anchor", 640, 480, 0, 0, 0, false};
inline constexpr SVariant kHarder {"harder", 1280, 960, 1025, 10, 0.3f, false};
inline constexpr SVariant kLakeside {"lakeside", 800, 600, 0, 12, 0.5f, true};
inline constexpr SVariant kShowcase {"showcase", 640, 480, 0, 20, 0.3f, false, true};

// The anchor folder: T55_ANCHOR_DIR of the environment, else the build's setting.
std::filesystem::path AnchorFolder();
// The folder of the running program.
std::filesystem::path ExecutableFolder();
// Runs the program found on the path with args in folder, standard output to /dev/null and standard
// error to the file named (empty: /dev/null); the exit status, -1 when it could not be started.
int Spawn(
    const std::vector<std::string>& args, const std::filesystem::path& folder, const std::string& errors);
// The folder holding terrain.pgm beside landscape.pov: the anchor folder, or a copy of the scene
// beside the running program when the terrain cannot be written there; empty without the anchor
// folder or its generator.
std::filesystem::path SceneFolder();
// The variant's scene built into the initialised document from the terrain of folder; terrain gets
// the document's terrain. 0 or the first error.
[[nodiscard]] int32_t BuildScene(CTelmo3dDocument& doc, const SVariant& variant,
    const std::filesystem::path& folder, C3dHeightField*& terrain);

} // namespace anchorscene
