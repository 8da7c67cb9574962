// The splash and about pictures: the default landscape traced through its own camera, once for each
// "picture <name> <width> <height> <sun x> <sun y> <sun z> <intensity>" line of the table (the
// direction to the sun and its strength giving the hour), optionally seen "from <x> <y> <z> to <x>
// <y> <z>" instead of the scene's camera.
#include "application/objects/camera/3dCamera.h"
#include "application/objects/lights/3dSunLight.h"
#include "application/render/3dEnvParm.h"
#include "application/scene/document/DocSettings.h"
#include "application/scene/product/Telmo3dDocument.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/spool/SpoolEnv.h"
#include "tools/icons/Icons.h"
#include "tools/restool/Png.h"
#include "tools/skydata/TableReader.h"

#include <algorithm>

namespace {

constexpr const char* kDocCreator = "Tel5";
constexpr const char* kDocType = "TFil";
// An older form read as it is answers this.
constexpr int32_t kOlderForm = 700;
// Both sides of a picture may be 1 to this many pixels: 2048 is accepted, 2049 refuses the line.
constexpr int32_t kMaxSide = 2048;

struct SSplashPicture {
    std::string name;
    int32_t width = 0;
    int32_t height = 0;
    C3dVector sun;
    // A factor on the strength the scene's sun already has, so 1 leaves it unchanged and 0.5
    // halves it.
    double intensity = 1;
    // Only when this is set do from and to count; otherwise they hold zeros and the scene's camera
    // stays as it was loaded.
    bool ownView = false;
    C3dVector from;
    C3dVector to;
};

// The words exclude the keyword: the name and six numbers make 7, and a view adds "from", "to" and
// six more numbers to make 15. Any other count is refused before a number is read.
bool ReadPicture(const STableLine& line, SSplashPicture& picture, std::string& why)
{
    double v[13] = {};
    const size_t count = line.words.size();
    bool ok = (count == 7 || (count == 15 && line.words[7] == "from" && line.words[11] == "to"));
    for (size_t i = 1; ok && i < count; ++i) {
        if (i == 7 || i == 11)
            continue;
        // The numbers are packed without gaps by stepping over the name, "from" and "to": word 6
        // goes to v[5], word 8 to v[6] and word 12 to v[9].
        const size_t at = i < 7 ? i - 1 : (i < 11 ? i - 2 : i - 3);
        ok = TableNumber(line, i, v[at], why);
    }
    // The range is tested before the sides are cut to whole numbers, so 640.5 becomes 640. A
    // failed number also ends here, and this message replaces the one TableNumber gave.
    if (!ok || v[0] < 1 || v[1] < 1 || v[0] > kMaxSide || v[1] > kMaxSide) {
        why = "line " + std::to_string(line.number)
            + ": \"picture <name> <width> <height> <sun x y z> <intensity> [from <x y z> to <x y z>]\" "
              "expected";
        return false;
    }
    picture.name = line.words[0];
    picture.width = int32_t(v[0]);
    picture.height = int32_t(v[1]);
    picture.sun = C3dVector(v[2], v[3], v[4]);
    picture.intensity = v[5];
    picture.ownView = count == 15;
    picture.from = C3dVector(v[6], v[7], v[8]);
    picture.to = C3dVector(v[9], v[10], v[11]);
    return true;
}

// Each picture opens the scene anew in its own document, so the changes to sun, camera and
// settings never carry over to the next picture.
bool TracePicture(const std::string& scene, const SSplashPicture& picture, SIconPixels& out, std::string& why)
{
    CTelmo3dDocument doc;
    doc.Initialize();
    int32_t code = doc.OpenScene(CFileSp(scene.c_str()), {.type = kDocType, .creator = kDocCreator});
    if (code == kOlderForm)
        code = kErrNone;
    // The camera and the sun are used below without another test, so a scene lacking either is
    // refused even when it opened without an error.
    if (code != kErrNone || doc.ActiveCamera() == nullptr || doc.Sun() == nullptr) {
        why = scene + ": the scene cannot be opened (" + std::to_string(code) + ")";
        return false;
    }
    SDocSettingsData& settings = doc.DocSettings()->Data();
    settings.renderSize[0] = picture.width;
    settings.renderSize[1] = picture.height;
    auto* image = new CImage(
        CImCreation(CApplCore::appl_->SpoolEnv(), uint32_t(picture.width), uint32_t(picture.height)),
        CImParms());
    if (!image->IsValid()) {
        delete image;
        why = "no memory for the picture";
        return false;
    }
    image->ResetActiveArea();
    doc.SetRenderImage(image);
    // The vector and intensity are fields of C3dSunLight, so the tag is tested before the cast. A
    // sun of another class keeps the scene's lighting, and the table's sun values have no effect.
    if (doc.Sun()->ClassTag() == C3dSunLight::kClassTag) {
        auto* sun = static_cast<C3dSunLight*>(doc.Sun());
        sun->m_SunVector = picture.sun;
        sun->m_Intensity *= picture.intensity;
    }
    if (picture.ownView) {
        C3dCamera& camera = *doc.ActiveCamera();
        CTransformation& placement = camera.Placement();
        // The camera is moved before it is aimed, because the direction to the target depends on
        // where it stands.
        placement.SetOffsetTranslation(picture.from);
        placement.UpdateOffsetComps();
        camera.Notify(C3dObject::kNoticePlacement);
        camera.AimAt(picture.to, false);
    }
    // Without the adaptive anti-aliasing the island reads as well at the pictures' size, and the
    // build traces them in half the time.
    doc.EnvParms().SetFlagBits(C3dEnvParm::kAntiAlias, false);
    return TraceDocument(doc, picture.width, picture.height, out, why);
}

} // namespace

// Lines with other keywords are skipped, and a table without pictures succeeds and writes nothing.
// The first failure ends the run, leaving the pictures written before it in the folder.
bool MakeSplash(
    const std::string& table, const std::string& scene, const std::string& outputFolder, std::string& why)
{
    std::vector<STableLine> lines;
    if (!ReadTable(table, lines, why))
        return false;
    for (const STableLine& line : lines) {
        if (line.keyword != "picture")
            continue;
        SSplashPicture picture;
        SIconPixels traced;
        if (!ReadPicture(line, picture, why) || !TracePicture(scene, picture, traced, why)) {
            why = table + ": " + why;
            return false;
        }
        SPixels pixels;
        pixels.width = uint32_t(traced.width);
        pixels.height = uint32_t(traced.height);
        pixels.argb = std::move(traced.argb);
        if (!PngWrite(outputFolder + "/" + picture.name + ".png", pixels, why))
            return false;
    }
    return true;
}
