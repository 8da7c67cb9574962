// What t55icons, the build's renderer of interface pictures, makes: the create palette's icons, each
// a tiny scene holding one object as the create command makes it, and the splash and about pictures
// from the default landscape, all traced by the program's own ray tracer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class C3dObject;
class CTelmo3dDocument;

// A picture of ARGB pixels, row by row top down.
struct SIconPixels {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> argb;
};

// The settings every icon shares (data/src/createpalette/icons.txt): its size, the rays per pixel
// side, the direction from the object to the camera, the camera's field of view in radians, the
// direction to the sun and the share of the icon the object's bounds fill.
struct SIconLook {
    int32_t size = 24;
    int32_t oversample = 3;
    double view[3] = {1, 0.8, 1.4};
    double fieldOfView = 0.6;
    double sun[3] = {0.6, 0.9, 0.3};
    double fill = 0.92;
};

// The objects of one icon's scene: those its picture shows (the hit area), and whether the scene's
// own light stands in for the sun.
struct SIconScene {
    std::vector<C3dObject*> shown;
    bool ownLight = false;
    // Planes reach the horizon: the camera is framed on their size.
    bool plane = false;
    double planeSide = 0;
    // The share of the shown objects' bounds their visible surface fills.
    double frameShare = 1;
};

// Adds the object the create command of the palette's element name makes to the document, with the
// materials of the preset files in dataFolder (the first of each file, so that every build draws the
// same icon); false with the reason in why.
bool BuildIconScene(CTelmo3dDocument& doc, const std::string& element, const std::string& dataFolder,
    SIconScene& scene, std::string& why);

// The document's scene traced through its active camera into a picture of the size; false with the
// reason in why.
bool TraceDocument(CTelmo3dDocument& doc, int32_t width, int32_t height, SIconPixels& out, std::string& why);

// The icons of a table of icons ("icon <picture> <element name>" lines after the shared settings),
// three pictures each into outputFolder as <picture>0.png (at rest), 1 (lit), 2 (pressed), the lit and
// pressed shades taken from the theme table.
bool MakeIcons(const std::string& table, const std::string& theme, const std::string& dataFolder,
    const std::string& outputFolder, std::string& why);

// The splash and about pictures of a splash table: "picture <name> <width> <height> <light>" lines,
// each the default scene file traced through its camera under the named light of the table.
bool MakeSplash(
    const std::string& table, const std::string& scene, const std::string& outputFolder, std::string& why);
