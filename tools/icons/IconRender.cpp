// The icons traced: each scene seen by one camera from one side under one sun, traced at several
// rays a pixel side without the tracer's own anti-aliasing, once with its objects and once as the
// bare sky through the same camera; a ray whose colour differs from the bare sky's met an object.
// Each pixel takes the mean colour of the rays that met the objects and their share as its alpha, so
// that no sky fringes the object and only wholly covered pixels are opaque enough for the palette's
// hit test.
#include "application/materials/procedural/TextureEvalContext.h"
#include "application/objects/camera/3dCamera.h"
#include "application/objects/lights/3dSunLight.h"
#include "application/render/3dEnvParm.h"
#include "application/render/3dRasterParm.h"
#include "application/render/3dRaytraceParm.h"
#include "application/render/passes/RenderPass.h"
#include "application/scene/document/DocSettings.h"
#include "application/scene/product/Telmo3dDocument.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/Progress.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/spool/Holder.h"
#include "tools/icons/Icons.h"
#include "tools/restool/Png.h"
#include "tools/skydata/TableReader.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Planes are seen from this low angle, so that their horizon stands in the icon's upper part.
constexpr double kPlaneElevation = 0.2;

C3dVector Unit(const double v[3])
{
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return length > 0 ? C3dVector(v[0] / length, v[1] / length, v[2] / length) : C3dVector(0, 0, 1);
}

struct SIconCamera {
    C3dVector eye;
    C3dVector target;
};

void PlaceCamera(CTelmo3dDocument& doc, const SIconCamera& at, const SIconLook& look)
{
    C3dCamera& camera = *doc.StandardCamera(C3dDocument::kPerspective);
    camera.SetFieldOfView(look.fieldOfView);
    CTransformation& placement = camera.Placement();
    placement.SetOffsetTranslation(at.eye);
    placement.UpdateOffsetComps();
    camera.Notify(C3dObject::kNoticePlacement);
    camera.AimAt(at.target, false);
    doc.SetActiveCamera(&camera);
}

// The camera of the icon: on the shared side of the shown objects' bounds, far enough that their
// sphere fills the share of the picture the look asks for; planes from a low angle over their size.
SIconCamera FrameIcon(const SIconScene& scene, const SIconLook& look)
{
    const double half = std::sin(look.fieldOfView / 2);
    const C3dVector side = Unit(look.view);
    if (scene.plane) {
        const double flat = std::hypot(side.x, side.z);
        const double distance = scene.planeSide * 0.5 / half;
        const double y = distance * std::sin(kPlaneElevation);
        const double across = distance * std::cos(kPlaneElevation);
        return {C3dVector(side.x / flat * across, y, side.z / flat * across), C3dVector(0, 0, 0)};
    }
    C3dBox box;
    bool first = true;
    for (C3dObject* object : scene.shown) {
        if (scene.ownLight && object->FamilyTag() == C3dBase::kFamLight)
            continue;
        const C3dBox& bounds = object->WorldBounds();
        if (first)
            box = bounds;
        else
            ExtendBoxByBox(box, bounds);
        first = false;
    }
    const C3dVector centre = box.Centre();
    const C3dVector extent = box.Extent();
    const double radius = std::max(
        0.5 * scene.frameShare * std::sqrt(extent.x * extent.x + extent.y * extent.y + extent.z * extent.z),
        1e-3);
    const double distance = radius / (half * look.fill);
    return {
        C3dVector(centre.x + side.x * distance, centre.y + side.y * distance, centre.z + side.z * distance),
        centre};
}

int32_t NewDocument(CTelmo3dDocument& doc, int32_t width, int32_t height)
{
    doc.Initialize();
    SDocSettingsData& settings = doc.DocSettings()->Data();
    settings.renderSize[0] = width;
    settings.renderSize[1] = height;
    return doc.PrepareLoadedScene({});
}

uint32_t Byte(double value)
{
    return uint32_t(std::lround(std::clamp(value, 0.0, 1.0) * 255.0));
}

// The icon at rest from the traces of the scene and of the bare sky at factor rays a side.
SIconPixels Reduce(const SIconPixels& colour, const SIconPixels& sky, int32_t factor, bool plane)
{
    SIconPixels out;
    out.width = colour.width / factor;
    out.height = colour.height / factor;
    out.argb.assign(size_t(out.width) * size_t(out.height), 0);
    const double rays = double(factor * factor);
    for (int32_t y = 0; y < out.height; ++y)
        for (int32_t x = 0; x < out.width; ++x) {
            double cover = 0;
            double r = 0;
            double g = 0;
            double b = 0;
            for (int32_t sy = 0; sy < factor; ++sy)
                for (int32_t sx = 0; sx < factor; ++sx) {
                    const size_t at
                        = size_t(y * factor + sy) * size_t(colour.width) + size_t(x * factor + sx);
                    const uint32_t c = colour.argb[at];
                    double m = c != sky.argb[at] ? 1 : 0;
                    if (plane && m == 0) {
                        // An infinite plane covers every ray on its side of the horizon: where its
                        // colour happens to be the bare sky's, the sky's dark ground below the
                        // horizon still tells.
                        const uint32_t s = sky.argb[at];
                        const bool below = (s >> 16 & 0xFF) + (s >> 8 & 0xFF) + (s & 0xFF) < 24;
                        m = below ? 1 : 0;
                    }
                    cover += m;
                    r += m * double(c >> 16 & 0xFF);
                    g += m * double(c >> 8 & 0xFF);
                    b += m * double(c & 0xFF);
                }
            if (cover <= 0)
                continue;
            const uint32_t alpha = Byte(cover / rays);
            out.argb[size_t(y) * size_t(out.width) + size_t(x)] = alpha << 24 | Byte(r / cover / 255.0) << 16
                | Byte(g / cover / 255.0) << 8 | Byte(b / cover / 255.0);
        }
    return out;
}

// One pixel's colour moved towards the target colour by the share, its alpha kept.
uint32_t Towards(uint32_t pixel, uint32_t target, double share)
{
    uint32_t shaded = pixel & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const double c = double(pixel >> shift & 0xFF);
        const double t = double(target >> shift & 0xFF);
        shaded |= uint32_t(std::lround(c + (t - c) * share)) << shift;
    }
    return shaded;
}

// The picture's colours moved towards the target colour by the share, its alpha kept.
SIconPixels Shaded(const SIconPixels& rest, double share, uint32_t target)
{
    SIconPixels out = rest;
    for (uint32_t& pixel : out.argb)
        pixel = Towards(pixel, target, share);
    return out;
}

// The object's contour drawn: its edge (the pixels it covers in part) moves towards the ink by the
// share and the opaque pixels beside the edge by half of it, so that a light object reads on the
// light palette. The alpha (the hit area) is kept.
SIconPixels Outlined(const SIconPixels& rest, uint32_t ink, double share)
{
    SIconPixels out = rest;
    auto alpha = [&](int32_t x, int32_t y) {
        if (x < 0 || y < 0 || x >= rest.width || y >= rest.height)
            return 0u;
        return rest.argb[size_t(y) * size_t(rest.width) + size_t(x)] >> 24;
    };
    for (int32_t y = 0; y < rest.height; ++y)
        for (int32_t x = 0; x < rest.width; ++x) {
            const uint32_t own = alpha(x, y);
            double by = 0;
            if (own > 0 && own < 250)
                by = share;
            else if (own >= 250
                && std::min({alpha(x - 1, y), alpha(x + 1, y), alpha(x, y - 1), alpha(x, y + 1)}) < 250)
                by = share / 2;
            if (by == 0)
                continue;
            uint32_t& pixel = out.argb[size_t(y) * size_t(rest.width) + size_t(x)];
            pixel = Towards(pixel, ink, by);
        }
    return out;
}

bool Write(const std::string& path, const SIconPixels& picture, std::string& why)
{
    SPixels pixels;
    pixels.width = uint32_t(picture.width);
    pixels.height = uint32_t(picture.height);
    pixels.argb = picture.argb;
    return PngWrite(path, pixels, why);
}

bool Numbers(const STableLine& line, double* out, size_t count, std::string& why)
{
    if (!TableWords(line, count, why))
        return false;
    for (size_t i = 0; i < count; ++i)
        if (!TableNumber(line, i, out[i], why))
            return false;
    return true;
}

// The theme's shade of that name (a share 0 to 1); false with the reason in why.
bool ThemeShade(
    const std::vector<STableLine>& theme, const std::string& name, double& share, std::string& why)
{
    for (const STableLine& line : theme)
        if (line.keyword == "shade" && line.words.size() == 2 && line.words[0] == name) {
            double value = 0;
            if (!TableNumber(line, 1, value, why) || value < 0 || value > 1) {
                why = "line " + std::to_string(line.number) + ": a shade is a share of 0 to 1";
                return false;
            }
            share = value;
            return true;
        }
    why = "the theme has no shade " + name;
    return false;
}

// The theme's colour of that role; false with the reason in why.
bool ThemeColour(
    const std::vector<STableLine>& theme, const std::string& role, uint32_t& colour, std::string& why)
{
    for (const STableLine& line : theme)
        if (line.keyword == "colour" && line.words.size() == 2 && line.words[0] == role)
            return TableColour(line, 1, colour, why);
    why = "the theme has no colour " + role;
    return false;
}

bool ReadLook(const std::vector<STableLine>& lines, SIconLook& look, std::string& why)
{
    for (const STableLine& line : lines) {
        double v[3] = {};
        if (line.keyword == "icon")
            continue;
        if (line.keyword == "size" || line.keyword == "oversample") {
            if (!Numbers(line, v, 1, why) || v[0] < 1 || v[0] > 256 || v[0] != std::floor(v[0])) {
                why = "line " + std::to_string(line.number) + ": \"" + line.keyword
                    + "\" takes a whole number of 1 to 256";
                return false;
            }
            (line.keyword == "size" ? look.size : look.oversample) = int32_t(v[0]);
        } else if (line.keyword == "view" || line.keyword == "sun") {
            if (!Numbers(line, v, 3, why))
                return false;
            std::copy(v, v + 3, line.keyword == "view" ? look.view : look.sun);
        } else if (line.keyword == "fov" || line.keyword == "fill") {
            if (!Numbers(line, v, 1, why) || !(v[0] > 0 && v[0] < 3)) {
                why = "line " + std::to_string(line.number) + ": \"" + line.keyword
                    + "\" takes a number of 0 to 3";
                return false;
            }
            (line.keyword == "fov" ? look.fieldOfView : look.fill) = v[0];
        } else {
            why = "line " + std::to_string(line.number) + ": \"" + line.keyword + "\" is no icon setting";
            return false;
        }
    }
    if (look.size * look.oversample > 1024) {
        why = "an icon traced at more than 1024 rays a side";
        return false;
    }
    return true;
}

} // namespace

bool TraceDocument(CTelmo3dDocument& doc, int32_t width, int32_t height, SIconPixels& out, std::string& why)
{
    CImage* image = doc.RenderImage();
    if (image == nullptr || int32_t(image->UnitsPerRow()) != width || int32_t(image->TotalRows()) != height) {
        why = "the document's render image is not " + std::to_string(width) + " x " + std::to_string(height);
        return false;
    }
    int32_t code = doc.RebuildObjectTables(true);
    InitNoiseTables();
    if (code == kErrNone)
        code = doc.PrepareRender();
    if (code == kErrNone) {
        C3dRaytraceParm& parm = *doc.RaytraceParms();
        // The accelerator's build links the metaballs that melt together.
        if (!parm.RebuildAccelerator())
            code = kErrMemory;
        const CiRect whole = image->TotalArea();
        C3dRasterParm raster(image, whole);
        C3dRasterParm* const previous = parm.m_pRaster;
        parm.m_pRaster = &raster;
        raster.ClearAlphaBits(whole, 0xFF);
        parm.MarkChanged();
        parm.m_stats.Clear();
        CProgress progress(1);
        code = RenderImagePass(false, parm, whole, whole, whole, &progress);
        if (code == C3dRaytraceParm::kAlreadyFinished)
            code = kErrNone;
        parm.m_pRaster = previous;
        static_cast<void>(doc.EndRender());
    }
    if (code != kErrNone) {
        why = "the trace failed (" + std::to_string(code) + ")";
        return false;
    }
    const CHolder hold(image);
    if (!hold.IsHeld()) {
        why = "the traced picture cannot be held";
        return false;
    }
    out.width = width;
    out.height = height;
    out.argb.clear();
    out.argb.reserve(size_t(width) * size_t(height));
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            out.argb.push_back(0xFF000000u | (*image->At(uint32_t(x), uint32_t(y)) & 0x00FFFFFFu));
    return true;
}

bool MakeIcons(const std::string& table, const std::string& theme, const std::string& dataFolder,
    const std::string& outputFolder, std::string& why)
{
    std::vector<STableLine> lines;
    std::vector<STableLine> themeLines;
    SIconLook look;
    double lit = 0;
    double pressed = 0;
    double contour = 0;
    uint32_t ink = 0;
    if (!ReadTable(table, lines, why) || !ReadLook(lines, look, why) || !ReadTable(theme, themeLines, why)
        || !ThemeShade(themeLines, "lit", lit, why) || !ThemeShade(themeLines, "pressed", pressed, why)
        || !ThemeShade(themeLines, "contour", contour, why) || !ThemeColour(themeLines, "ink", ink, why)) {
        why = table + ": " + why;
        return false;
    }
    const int32_t side = look.size * look.oversample;
    for (const STableLine& line : lines) {
        if (line.keyword != "icon")
            continue;
        if (line.words.size() < 2) {
            why = table + ": line " + std::to_string(line.number)
                + ": \"icon <picture> <element name>\" expected";
            return false;
        }
        std::string element;
        for (size_t i = 1; i < line.words.size(); ++i)
            element += (i > 1 ? " " : "") + line.words[i];
        SIconPixels colour;
        SIconPixels sky;
        SIconCamera camera;
        bool plane = false;
        for (const bool bare : {false, true}) {
            CTelmo3dDocument doc;
            SIconScene scene;
            if (NewDocument(doc, side, side) != kErrNone || doc.Sun() == nullptr
                || doc.StandardCamera(C3dDocument::kPerspective) == nullptr) {
                why = "the scene of \"" + element + "\" cannot be set up";
                return false;
            }
            if (!BuildIconScene(doc, element, dataFolder, scene, why))
                return false;
            if (doc.Sun()->ClassTag() == C3dSunLight::kClassTag) {
                auto* sun = static_cast<C3dSunLight*>(doc.Sun());
                sun->m_SunVector = C3dVector(look.sun[0], look.sun[1], look.sun[2]);
                if (scene.ownLight)
                    sun->m_Intensity = 0;
            }
            if (!bare) {
                camera = FrameIcon(scene, look);
                plane = scene.plane;
            } else
                for (C3dObject* object : scene.shown)
                    doc.RemoveObject(object, true, 1);
            if (doc.RebuildObjectTables(false) != kErrNone) {
                why = "the scene of \"" + element + "\" cannot be set up";
                return false;
            }
            PlaceCamera(doc, camera, look);
            doc.EnvParms().SetFlagBits(C3dEnvParm::kAntiAlias, false);
            if (!TraceDocument(doc, side, side, bare ? sky : colour, why))
                return false;
        }
        const SIconPixels rest = Outlined(Reduce(colour, sky, look.oversample, plane), ink, contour);
        const std::string base = outputFolder + "/" + line.words[0];
        if (!Write(base + "0.png", rest, why) || !Write(base + "1.png", Shaded(rest, lit, 0xFFFFFF), why)
            || !Write(base + "2.png", Shaded(rest, pressed, 0x000000), why))
            return false;
    }
    return true;
}
