/*
 * Holds the sky settings as two copies, current and previous, and moves them between the session
 * and a document's sky. A take fills both copies alike; edits then change the current one, and a
 * give writes the differences and makes the copies equal again. The moon picture is owned here but
 * shown by skies through plain pointers, so both paths hand it to the document's sky after the
 * settings.
 */
#include "application/skyeditor/SkySession.h"

#include "application/objects/lights/3dSunLight.h"
#include "application/render/sky/3dSky.h"
#include "application/scene/document/3dDocument.h"
#include "application/skyeditor/SkySettingsTransfer.h"
#include "application/ui/LoadImageFromResource.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/Random.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/ImResRef.h"
#include "framework/imaging/Image.h"
#include "framework/spool/ResourceEnv.h"

#include <cmath>
#include <cstdint>

namespace {

// Set by a constructor only while empty and cleared only by the session it points to. A second
// session does not move up when the first one goes.
CSkySession* gCurrent = nullptr;

C3dSunLight* SunOf(C3dDocument& document)
{
    // Null when the document has no sun or its sun is another kind of light; the transfer
    // functions then leave out the sun part.
    return dynamic_cast<C3dSunLight*>(document.Sun());
}

// 0 .. n - 1 from one draw of the shared stream.
uint32_t Pick(uint32_t n)
{
    // Scales a 32-bit draw by a 64-bit product: a draw of 0x80000000 with n = 3 gives 1.
    return uint32_t((uint64_t(CRandom::uint32_(CRandom::gs)) * n) >> 32);
}

double Uniform()
{
    return CRandom::lreal_(CRandom::gs);
}

// A packed colour from a draw in [0, 1).
uint32_t RandomColour(double u)
{
    // As u stays below 1, the result stays below 16777215; 0.5 gives 8388607.
    return uint32_t(u * 16777215);
}

} // namespace

CSkySession::CSkySession()
    : m_dots(CDynParms(CViewDotTable::kDots, 1))
{
    const CViewDotItem empty;
    for (uint32_t i = 0; i < CViewDotTable::kDots; ++i)
        if (!m_dots.Append(&empty))
            break;
    if (!gCurrent)
        gCurrent = this;
}

CSkySession::~CSkySession()
{
    // The shared picture is withdrawn only if it is still this session's, and before the picture
    // is deleted.
    if (m_moonPicture && C3dSky::SharedMoonImage() == m_moonPicture)
        C3dSky::ShareMoonImage(nullptr);
    delete m_moonPicture;
    if (gCurrent == this)
        gCurrent = nullptr;
}

CSkySession* CSkySession::Current()
{
    return gCurrent;
}

void CSkySession::ShowMoonPicture_(C3dDocument* document) const
{
    // Without a loaded picture the sky keeps the moon image it has.
    if (m_moonPicture && document && document->Sky())
        document->Sky()->m_MoonImage = m_moonPicture;
}

void CSkySession::TakeFromSky(C3dDocument* document, bool& sunColourChanged)
{
    sunColourChanged = false;
    if (!document || !document->Sky())
        return;
    ReadSkySettings(m_current, *document->Sky(), SunOf(*document), sunColourChanged);
    // Equal copies mean that a give right after a take finds no edited value to write or key.
    m_previous = m_current;
    ShowMoonPicture_(document);
}

int32_t CSkySession::GiveToSky(C3dDocument* document)
{
    if (!document || !document->Sky())
        return kErrNone;
    const int32_t result = ApplySkySettings(
        m_current, m_previous, *document->Sky(), SunOf(*document), document->Clock().AutoKey(), &m_dots);
    // Made whatever the result, so a repeated give does not write the same edits again.
    m_previous = m_current;
    ShowMoonPicture_(document);
    return result;
}

void CSkySession::Update(C3dDocument* document)
{
    bool sunColourChanged = false;
    TakeFromSky(document, sunColourChanged);
    C3dSky::SetMoonImagePath(C3dSky::kMoonImageFile);
    C3dSky::SetStarfieldPath(C3dSky::kStarCatalogueFile);
}

int32_t CSkySession::LoadMoonImage(int32_t number)
{
    CApplCore* appl = CApplCore::appl_;
    if (!appl)
        return kErrStatus;
    // Added in 64 bits, so a large number is caught by the check below instead of overflowing.
    const int64_t resource = int64_t(C3dSky::kMoonImageResource) + number;
    if (resource > INT32_MAX)
        return kErrParam;
    CFileSp spec;
    if (const int32_t code = appl->ResolveDataRelative(C3dSky::MoonImagePath(), spec); code != kErrNone)
        return code;
    CImage* picture = nullptr;
    {
        // The block ends the resource environment's life as soon as the picture is loaded; an
        // error return inside it leaves the members untouched.
        CResourceEnv env(spec, CFile::kPermRead, CResourceEnv::kDfFormat, nullptr, nullptr, nullptr,
            CSpoolSys::kSortByAccess, false, CSpoolSys::DefaultMRCF(), CSpoolSys::kDefaultRecoveryPriority,
            true);
        if (!env.IsValid())
            return PelixError_(env.ResResult());
        const CImParms parms(true, CImResRef(int32_t(resource), false));
        if (const int32_t code = LoadImageFromResource(picture, CImCreation(&env), parms); code != kErrNone)
            return code;
    }
    // The shared pointer is moved to the new picture before the old one is deleted, so that it
    // does not point to a deleted picture in between.
    CImage* old = m_moonPicture;
    m_moonPicture = picture;
    C3dSky::ShareMoonImage(picture);
    delete old;
    return kErrNone;
}

// Changes only the current settings; a later give carries them to a sky. All draws come from one
// stream, so adding, removing or reordering a draw changes every value after it for the same
// stream state.
void CSkySession::RandomSky()
{
    CSkySettings& s = m_current;
    s.m_stratusOn = uint8_t(Pick(2));
    s.m_cumulusOn = uint8_t(Pick(2));
    s.m_cloudSphereOn = uint8_t(Pick(2));
    constexpr uint32_t kModes[] = {FourCharCode("soft"), FourCharCode("dark"), FourCharCode("cust")};
    s.m_skyMode = kModes[Pick(3)];
    s.m_cloudHeight = float(Uniform() * 100);
    s.m_cloudAmplitude = float(Uniform() * 500);
    s.m_cloudFrequency = float(Uniform() * 200);
    s.m_shadowIntensity = float(Uniform() * 100);
    for (float CSkySettings::*field : {&CSkySettings::m_fogDensity, &CSkySettings::m_fogThickness,
             &CSkySettings::m_hazeDensity, &CSkySettings::m_cloudCover})
        s.*field = float(Uniform() * 50);
    for (CImVector CSkySettings::*field : {&CSkySettings::m_customMiddleColor,
             &CSkySettings::m_customRightColor, &CSkySettings::m_plainColor, &CSkySettings::m_skyDomeColor,
             &CSkySettings::m_ambientColor, &CSkySettings::m_hazeColor, &CSkySettings::m_fogColor})
        s.*field = RandomColour(Uniform());
    s.m_cloudColor = RandomColour(CRandom::lreal_(CRandom::gs));
    // Drawn x, z, y; the sun stands mostly high or low.
    const double x = CRandom::lreals_(CRandom::gs);
    const double z = CRandom::lreals_(CRandom::gs);
    // The factor 4 pulls the direction towards the vertical: three draws of 0.5 give (0.5, 2,
    // 0.5), of length about 2.12, and so a unit y of about 0.94.
    const double y = 4 * CRandom::lreals_(CRandom::gs);
    const double length = std::sqrt(x * x + y * y + z * z);
    s.m_sunDirection = {x / length, y / length, z / length};
    s.m_sunColor = RandomColour(CRandom::lreal_(CRandom::gs));
    s.m_customLeftColor = RandomColour(CRandom::lreal_(CRandom::gs));
}
