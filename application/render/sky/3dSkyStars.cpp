// The sky's star field (random or from the catalogue file), its copy, and the moon picture that
// every living sky shares.
#include "application/render/sky/3dSky.h"
#include "application/render/sky/3dStarField.h"
#include "application/render/sky/StarCatalogRecord.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/Rand15.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/ImResRef.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/SharedImages.h"
#include "framework/spool/ResourceEnv.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace {

// A path buffer holding initial at first.
struct SPathBuffer {
    // Copies at most one byte less than the buffer. The array is zeroed before this body runs, so
    // a longer initial text is cut but still ends in 0.
    explicit SPathBuffer(const char* initial) { std::strncpy(text, initial, sizeof text - 1); }
    char text[C3dSky::kPathBufferSize] = {};
};

char* StarfieldBuffer()
{
    // Built at first use, so it is ready even when a path is set during static initialisation. One
    // buffer serves the whole program.
    static SPathBuffer buffer(C3dSky::kStarCatalogueFile);
    return buffer.text;
}

char* MoonImageBuffer()
{
    static SPathBuffer buffer(C3dSky::kMoonImageFile);
    return buffer.text;
}

// One picture for the skies together. Replacing it means repointing them before the old one is
// deleted, or they would hold a freed image.
CImage* gMoonImage = nullptr;
// The shared picture was given by ShareMoonImage and is not the skies' to delete.
bool gMoonImageGiven = false;

// 1.5 degrees: the glow reaches this far past a star's disc.
constexpr double kGlowReach = 0.0261799387799;
constexpr double kCometGlowCosine = 0.99254615164132; // cos 7 degrees
constexpr double kCometDiscCosine = 0.99984769515639; // cos 1 degree
// The cosine of about 0.001 radians, or 0.057 degrees: the smallest disc of a random star.
constexpr double kDiscCosine = 0.9999995;

void SetPath(char* buffer, const char* path, const char* message)
{
    // strnlen stops at the buffer size, so an overlong text is not scanned to its end. A refused
    // path throws before the copy and leaves the old one in place.
    if (!path || ::strnlen(path, C3dSky::kPathBufferSize) >= C3dSky::kPathBufferSize)
        throw std::invalid_argument(message);
    std::memcpy(buffer, path, std::strlen(path) + 1);
}

// A new empty field, or null without memory.
std::unique_ptr<C3dStarField> NewField()
{
    std::unique_ptr<C3dStarField> field;
    if (PoolCreateOwned(field) == kErrNone && !field->IsValid())
        field.reset();
    return field;
}

// The grid of a filled field.
int32_t Finish(C3dStarField& field)
{
    // Called once the entries are final, since the grid is built for them.
    field.SetSizeScale(1.0);
    return field.BuildCellGrid(C3dStarField::kCellDegrees, C3dStarField::kCellDegrees);
}

// One entry of the random field; comet: the entry is a comet.
C3dStar RandomEntry(CRand15& random, bool comet, const C3dSky::SSettings& s, double e)
{
    // Each call takes the next number of the sequence, from 0 to 1. The order and number of draws
    // below fix the field that a seed gives, so an added or moved draw changes the stars that
    // follow.
    const auto r = [&random] { return double(random.Next()) / CRand15::kMax; };
    C3dStar star;
    star.kind = C3dStar::kStar;
    double x = 0;
    double y = 0;
    double z = 0;
    double length = 0;
    // Points of the cube outside the unit ball are drawn again, which makes the directions even;
    // keeping them would crowd stars towards the corners. A length of 0 could not be divided by.
    do {
        x = 1 - 2 * r();
        y = 1 - 2 * r();
        z = 1 - 2 * r();
        length = std::sqrt(x * x + y * y + z * z);
    } while (length > 1 || length == 0);
    star.direction = {x / length, y / length, z / length};
    const auto channel = [&] { return float(1 - 0.2 * r()); };
    star.color.x = channel();
    star.color.y = channel();
    star.color.z = channel();
    const double u = 1.2 - 0.7 * r();
    star.brightness = u * s.StarInt;
    // Runs from kDiscCosine at a draw of 0 down to e at 1. The smaller cosine is the larger disc:
    // 0.9999985 is about 0.1 degrees. The clamp keeps acos valid when a large StarInt pushes e
    // very low.
    const double disc = std::clamp(kDiscCosine - (kDiscCosine - e) * r(), -1.0, 1.0);
    star.discCosine = disc;
    star.glowCosine = std::cos(std::acos(disc) + kGlowReach);
    // A comet makes the same draws as a star and then overrides the results. With u = 1 and
    // CometInt = 1 its brightness is 0.32.
    if (comet) {
        star.kind = C3dStar::kComet;
        star.color.x *= 0.8f;
        star.color.y *= 0.9f;
        star.brightness = u * s.CometInt * 0.32;
        star.glowCosine = kCometGlowCosine;
        star.discCosine = kCometDiscCosine;
    }
    return star;
}

// A catalogue record as a star of brightness scale starInt; false for a record whose position or
// magnitude is not a number.
bool CatalogueEntry(const CStarCatalogRecord& record, double starInt, C3dStar& star)
{
    // Infinite values are refused as well; one would otherwise carry on into the direction,
    // brightness and cosines.
    if (!std::isfinite(record.rightAscension) || !std::isfinite(record.declination)
        || !std::isfinite(record.magnitude))
        return false;
    star.kind = C3dStar::kStar;
    // At starInt 1, magnitude 0 gives 1, magnitude 3.5 gives 0.5 and magnitude 7 gives 0.
    star.brightness = (7.0 - record.magnitude) / 7.0 * starInt;
    const C3dColor c = record.SpectralColor();
    // Halfway from the spectral colour to white: a channel of 0.4 becomes 0.7.
    star.color = {c.x + (1 - c.x) * 0.5f, c.y + (1 - c.y) * 0.5f, c.z + (1 - c.z) * 0.5f};
    star.direction = record.Direction();
    star.discCosine = std::clamp(kDiscCosine - star.brightness * 1e-6, -1.0, 1.0);
    // The glow grows with brightness: at 1 it reaches 1.5 degrees past the disc, at 0.5 half of
    // that.
    star.glowCosine = std::cos(std::acos(star.discCosine) + star.brightness * kGlowReach);
    return true;
}

} // namespace

void C3dSky::SetStarfieldPath(const char* path)
{
    SetPath(StarfieldBuffer(), path, "Invalid string for the Starfield resource location.");
}

void C3dSky::SetMoonImagePath(const char* path)
{
    SetPath(MoonImageBuffer(), path, "Invalid string for the MoonImage resource location.");
}

const char* C3dSky::StarfieldPath()
{
    // This is the live buffer, so a later SetStarfieldPath changes the text behind the pointer.
    return StarfieldBuffer();
}

const char* C3dSky::MoonImagePath()
{
    return MoonImageBuffer();
}

CImage* C3dSky::SharedMoonImage()
{
    return gMoonImage;
}

// The caller keeps ownership of image, and null ends the sharing. Passing the present picture
// again changes only the ownership mark, so the skies stop being the ones to delete it.
void C3dSky::ShareMoonImage(CImage* image)
{
    CImage* old = gMoonImage;
    const bool owned = old != nullptr && !gMoonImageGiven;
    gMoonImage = image;
    gMoonImageGiven = image != nullptr;
    if (old != image) {
        // Before the delete, so that no sky is left with the old picture.
        RepointMoonImage_(old, image);
        if (owned)
            delete old;
    }
}

void C3dSky::DeleteStarField()
{
    delete m_StarField;
    m_StarField = nullptr;
}

void C3dSky::TakeStarField_(std::unique_ptr<C3dStarField>& field)
{
    DeleteStarField();
    m_StarField = field.release();
}

int32_t C3dSky::RebuildStarField()
{
    // Dropped before the new field is built, so after a failure the sky has no stars.
    // LoadStarCatalogue and CopyStarField_ keep the old field until the new one is complete.
    DeleteStarField();
    const SSettings& s = m_Settings;
    // Summed in 64 bits, because two counts near the int32_t limit would overflow. Negative counts
    // are taken as 0.
    const int64_t total = int64_t(std::max(s.StarCount, 0)) + std::max(s.CometCount, 0);
    if (total == 0)
        return kErrNone;
    std::unique_ptr<C3dStarField> field = NewField();
    if (!field || total > int64_t(UINT32_MAX) || !field->Append(nullptr, uint32_t(total)))
        return kErrMemory;
    CRand15 random(uint32_t(s.StarSeed));
    // A StarInt above 1 widens the largest disc: at 2, e is 0.999997, about 0.14 degrees against
    // 0.1.
    const double e = s.StarInt > 1 ? 0.9999985 - 7.5e-7 * s.StarInt : 0.9999985;
    int32_t comets = std::max(s.CometCount, 0);
    for (uint32_t i = 0; i < uint32_t(total);) {
        const bool comet = comets > 0;
        if (comet)
            --comets;
        // direction.y is the cosine of the angle to the nearer pole up to its sign. A star 1
        // degree from a pole has 0.99985 there, while its glow of at least 1.5 degrees has a
        // cosine below 0.9997, so it is refused.
        const C3dStar star = RandomEntry(random, comet, s, e);
        // A glow that would reach a pole is drawn again in the same place.
        if (star.glowCosine <= std::fabs(star.direction.y))
            continue;
        (*field)[i++] = star;
    }
    if (const int32_t code = Finish(*field); code != kErrNone)
        return code;
    TakeStarField_(field);
    return kErrNone;
}

int32_t C3dSky::LoadStarCatalogue()
{
    const SSettings& s = m_Settings;
    // The catalogue gives stars only. With comets but no stars wanted, the code goes on and ends
    // with an empty field.
    if (s.StarCount <= 0 && s.CometCount <= 0) {
        DeleteStarField();
        return kErrNone;
    }
    std::unique_ptr<C3dStarField> field = NewField();
    if (!field)
        return kErrMemory;
    const auto wanted = uint32_t(std::max(s.StarCount, 0));
    if (!field->Append(nullptr, wanted))
        return kErrMemory;
    // Gives each entry a defined value before the file is read, as the file may fill fewer than
    // wanted.
    field->Fill(0, C3dStar {}, wanted);
    CApplCore* appl = CApplCore::appl_;
    if (!appl)
        return kErrStatus;
    CFileSp spec;
    if (const int32_t code = appl->ResolveDataRelative(StarfieldBuffer(), spec); code != kErrNone)
        return code;
    std::FILE* file = std::fopen(spec.Name(), "rb");
    if (!file)
        return kErrFileNotFound;
    uint32_t n = 0;
    bool damaged = false;
    uint8_t bytes[CStarCatalogRecord::kSize];
    // Stops at the wanted number or at the first record that is not whole, so a cut-off last
    // record counts as the end of the file.
    while (n < wanted && std::fread(bytes, 1, sizeof bytes, file) == sizeof bytes) {
        CStarCatalogRecord record;
        record.Read(bytes);
        if (!CatalogueEntry(record, s.StarInt, (*field)[n])) {
            // One bad record gives up the whole load, and the sky keeps its earlier field.
            damaged = true;
            break;
        }
        ++n;
    }
    std::fclose(file);
    if (damaged)
        return kErrDamaged;
    // Cuts the entries that the file did not fill: 9000 wanted and 8000 read removes the last
    // 1000. Must precede the grid.
    field->RemoveAt(n, wanted - n);
    if (const int32_t code = Finish(*field); code != kErrNone)
        return code;
    TakeStarField_(field);
    return kErrNone;
}

int32_t C3dSky::CopyStarField_(const C3dSky& source)
{
    // A source without stars empties this sky too, so the copy matches it.
    if (!source.m_StarField) {
        DeleteStarField();
        return kErrNone;
    }
    std::unique_ptr<C3dStarField> field = NewField();
    if (!field)
        return kErrMemory;
    if (const int32_t code
        = field->CopyFrom(*source.m_StarField, C3dStarField::kCellDegrees, C3dStarField::kCellDegrees);
        code != kErrNone)
        return code;
    TakeStarField_(field);
    return kErrNone;
}

int32_t C3dSky::LoadMoonImages(int32_t phase)
{
    CApplCore* appl = CApplCore::appl_;
    if (!appl)
        return kErrStatus;
    // The phase is added to the first resource number in 64 bits, so a large phase is refused and
    // does not wrap.
    const int64_t number = int64_t(kMoonImageResource) + phase;
    if (number > INT32_MAX)
        return kErrParam;
    CFileSp spec;
    if (const int32_t code = appl->ResolveDataRelative(MoonImageBuffer(), spec); code != kErrNone)
        return code;
    CImage* image = nullptr;
    {
        // The environment lives only in this block, and the picture is used after it has closed. A
        // failure inside returns before the shared picture is touched.
        CResourceEnv env(spec, CFile::kPermRead, CResourceEnv::kDfFormat, nullptr, nullptr, nullptr,
            CSpoolSys::kSortByAccess, false, CSpoolSys::DefaultMRCF(), CSpoolSys::kDefaultRecoveryPriority,
            true);
        if (!env.IsValid())
            return PelixError_(env.ResResult());
        const CImParms parms(true, CImResRef(int32_t(number), false));
        if (const int32_t code = CreateImageResource(image, CImCreation(&env), parms); code != kErrNone)
            return code;
    }
    CImage* old = gMoonImage;
    // Read before the mark is cleared below: a picture that was given stays with its giver and is
    // only replaced, not deleted.
    const bool owned = !gMoonImageGiven;
    gMoonImage = image;
    gMoonImageGiven = false;
    // Set directly because the repointing below is skipped when there was no earlier picture.
    m_MoonImage = image;
    if (old) {
        RepointMoonImage_(old, image);
        if (owned)
            delete old;
    }
    return kErrNone;
}

void C3dSky::DropSharedMoonImage_()
{
    // A given picture stays shared and is left to its owner. Otherwise it is deleted without
    // repointing, so no sky may still use it when this is called.
    if (gMoonImageGiven)
        return;
    delete gMoonImage;
    gMoonImage = nullptr;
}
