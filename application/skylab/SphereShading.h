// The shading block of a sphere picker (the sky and fog palette's sun ball, the sky lab's sun, moon
// and celestial balls): tables built once from the picker's size, so that a ball is drawn on every
// drag step with integer arithmetic only. Sphere units put 1024 at the radius; a direction lies on
// the disc as (a, b) with its depth c along the viewing axis.
#pragma once

#include <cstdint>

class CImage;

struct SSphereShading {
    static constexpr uint32_t kDepthEntries = 1024;
    // Lit and shade ramps hold 256 grades and the highlight entries after them.
    static constexpr uint32_t kRampEntries = 275;
    static constexpr uint32_t kPhaseEntries = 256;

    // The light of a knob: the viewing axis mirrored about the knob's direction, 1024 long.
    struct SLight {
        int32_t La = 0;
        int32_t Lb = 0;
        int32_t Lc = 0;
    };
    // The sun's knob keeps 8 pixels inside the rim, the other pickers' 5 1/3.
    enum class EKnob { kSun, kRound };

    int32_t Width = 0;
    int32_t Height = 0;
    int32_t Centre[2] = {};
    int32_t Radius = 0;
    // (k * Step) >> 8 turns k pixels from the centre into sphere units.
    int32_t Step = 0;
    int32_t EdgeScale = 0;
    // Beyond this squared distance the outermost ring fades toward black.
    int32_t EdgeStart = 0;
    int32_t Bias = 0;
    // The ball's height above the disc at squared distance k << 10.
    int32_t Depth[kDepthEntries] = {};

    // Every field from a picker of that size; the bias last, as it reads the depth table. A width
    // below 2 leaves a block that draws nothing.
    void Setup(int32_t width, int32_t height);
    int32_t DepthAt(uint32_t k) const;

    // The sun's ramps from its colour (each channel clamped to 32..232).
    static void BuildSunRamps(uint32_t sunColour, uint32_t* lit, uint32_t* shade);
    static void BuildCelestialRamps(uint32_t* lit, uint32_t* shade);
    // The moon phase's alpha bytes for the softness s (0..100) of the lit part's edge.
    static void BuildPhaseAlpha(float s, uint32_t* alpha);

    // The knob at (a, b) on the disc; negate when the direction points into the far hemisphere.
    SLight LightVector(double a, double b, bool negate, EKnob knob) const;
    // The ball lit by the light into a picture 2 * Radius wide, from the ramps with its rim faded;
    // pixels outside the ball keep the picture's. False when the pixels cannot be reached.
    bool DrawLit(CImage& image, const SLight& light, const uint32_t* lit, const uint32_t* shade) const;
    // The moon's phase mask: opaque black on the dark side, the alpha table toward the lit side.
    bool DrawPhaseMask(CImage& image, const SLight& light, const uint32_t* alpha) const;
    // The moon picture seen through the phase mask: image becomes the picture, each pixel moved
    // toward the mask's black by mask alpha x trunc((100 - e) x 2.55) / 256, so e = 100 shows the
    // dark side as the picture is and e = 0 nearly black. False when the copy or the blend fails.
    static bool BlendMoon(CImage& image, CImage& moonPicture, CImage& mask, float e);

    // Rolls a unit direction by a pointer step of 0.005 per pixel; crossing the rim carries it to the
    // other hemisphere. farSideBelow: the step runs reversed while c < 0 (sun, celestial), otherwise
    // while c > 0 (moon). The disc part never leaves the unit disc.
    static void MoveDirectionByStep(
        double& a, double& b, double& c, int32_t dx, int32_t dy, bool farSideBelow);

private:
    template<typename FPixel> bool Walk_(CImage& image, const SLight& light, FPixel pixel) const;
};
