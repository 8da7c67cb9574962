// The sky lab's sphere pickers: the sun, moon phase and celestial balls, their drags (crossing the
// rim rolls onto the far side) and the moon phase angles.
#include "application/skylab/EditSkyFog.h"

#include "application/skylab/SkyFogPalette.h"
#include "application/ui/ElementHelpers.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/Math.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/IxImage.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/PointerGuards.h"

#include <cmath>
#include <memory>

namespace {

constexpr double kRadiansPerDegree = 0.01745329251994;
// Below this |sin a| the phase vector points along z and has no tilt.
constexpr double kTiltEpsilon = 1e-10;
// The lab's face, behind the balls' corners.
constexpr uint32_t kBallBackground = 0xFF4E5763u;

// Rewrites the ball's pixels, then tells the element its image has changed; the screen is
// invalidated only when asked. An absent element or one with no image is skipped, so callers may
// pass the result of a failed lookup.
void DrawBall(CImElement* element, const SSphereShading& shading, const SSphereShading::SLight& light,
    const uint32_t* lit, const uint32_t* shade, bool redraw)
{
    CImage* image = element != nullptr ? element->Image() : nullptr;
    if (image == nullptr)
        return;
    shading.DrawLit(*image, light, lit, shade);
    static_cast<void>(element->ImChanged(0, 0, 0));
    if (redraw)
        static_cast<void>(element->InvalidatedIm(0, 0));
}

// The ball's block from the element's size, the element given a picture of its own.
void SetupBall(CImElement* element, SSphereShading& shading)
{
    if (element == nullptr)
        return;
    // The element needs its own image before anything is written, since both this fill and later
    // drawing change its pixels in place.
    CSkyFogPalette::OwnImage(element);
    if (CImage* image = element->Image())
        image->SetIVs(kBallBackground);
    const CiRect at = element->LocalLocation();
    shading.Setup(at.Width(), at.Height());
}

} // namespace

// Has to run before the balls are drawn: the draw routines use the sizes and tables made here. The
// phase table comes from m_phaseS and the sun ramps from m_sunColor as they are at this moment, so
// a later change to either needs its table built again.
void CEditSkyFog::SetupShading_()
{
    SetupBall(m_pSunLightControl, m_SunShading);
    SetupBall(CImElement::Cast(Find_("moon phase control")), m_MoonShading);
    SetupBall(CImElement::Cast(Find_("celestial control")), m_CelestialShading);
    SSphereShading::BuildPhaseAlpha(m_Settings.m_phaseS, m_PhaseAlpha);
    SSphereShading::BuildSunRamps(m_Settings.m_sunColor.Get(), m_SunLit, m_SunShade);
    SSphereShading::BuildCelestialRamps(m_CelestialLit, m_CelestialShade);
}

// The ball's face is the x-z plane and y is the depth, so a sun with y below 0 is drawn as lying
// on the far side.
void CEditSkyFog::DrawSunLightControl(bool redraw)
{
    const C3dVector& sun = m_Settings.m_sunDirection;
    DrawBall(m_pSunLightControl, m_SunShading,
        m_SunShading.LightVector(sun.x, sun.z, sun.y < 0, SSphereShading::EKnob::kSun), m_SunLit, m_SunShade,
        redraw);
}

// Scales the current moon picture to the control's size, then copies it as it is, or, with the
// phase on, shades a mask and blends the two. If a step fails, the element is not told of any
// change.
void CEditSkyFog::DrawMoonPhaseControl(bool redraw)
{
    CImElement* element = CImElement::Cast(Find_("moon phase control"));
    CImage* image = element != nullptr ? element->Image() : nullptr;
    if (image == nullptr)
        return;
    const CSkySettings& s = m_Settings;
    CImage* moon = nullptr;
    if (m_MoonImage != nullptr) {
        // Index 1 is used while the moon image is on; if it cannot be selected, index 0 takes its
        // place.
        if (m_MoonImage->SetIndex(s.m_moonImageOn != 0 ? 1 : 0) != kErrNone)
            static_cast<void>(m_MoonImage->SetIndex(0));
        moon = m_MoonImage->Image();
    }
    // Makes a working image at the control's size on first use and keeps it in the member, so
    // later redraws during a drag reuse it.
    const auto made = [image](std::unique_ptr<CImage>& held) {
        if (held == nullptr
            && PoolCreateOwned(held,
                   CImCreation(CApplCore::appl_->SpoolEnv(), image->UnitsPerRow(), image->TotalRows()),
                   CImParms())
                != kErrNone)
            return false;
        return held->IsValid();
    };
    bool drawn = false;
    if (moon != nullptr && made(m_MoonPicture) && m_MoonPicture->Resample(moon, CImage::kBilinear)) {
        if (s.m_moonPhaseOn == 0) {
            drawn = image->CopyIVs(m_MoonPicture.get());
        } else if (made(m_PhaseMask)) {
            // This vector is laid out differently from the sun's: x and y span the face, and z
            // above 0 is the far side.
            const C3dVector& d = m_MoonPhaseDir;
            drawn = m_MoonShading.DrawPhaseMask(*m_PhaseMask,
                        m_MoonShading.LightVector(d.x, d.y, d.z > 0, SSphereShading::EKnob::kRound),
                        m_PhaseAlpha)
                && SSphereShading::BlendMoon(*image, *m_MoonPicture, *m_PhaseMask, s.m_phaseE);
        }
    }
    if (!drawn)
        return;
    static_cast<void>(element->ImChanged(0, 0, 0));
    if (redraw && element->Visible() != 0)
        static_cast<void>(element->InvalidatedIm(0, 0));
}

void CEditSkyFog::DrawCelestialControl(bool redraw)
{
    const C3dVector& d = m_Settings.m_celestialDirection;
    DrawBall(CImElement::Cast(Find_("celestial control")), m_CelestialShading,
        m_CelestialShading.LightVector(d.x, d.z, d.y < 0, SSphereShading::EKnob::kRound), m_CelestialLit,
        m_CelestialShade, redraw);
}

// Turns a drag into relative steps. The pointer is put back on the press point after each reading,
// so a drag can go on without meeting the screen's edge. Pressing at (100, 80) and moving to (103,
// 78) calls step(3, -2), and the next reading starts from (100, 80) again.
template<typename Step> void CEditSkyFog::TrackSteps_(CElement* element, const C2iVector& press, Step step)
{
    CAppl* appl = CAppl::Appl();
    if (appl == nullptr)
        return;
    const C2iVector desktop = element->LocalToPelixDesktop(press);
    {
        // The inner braces end the hider's life before the closing PointerHeart call.
        CPointerHider hider;
        appl->PointerHeart(false);
        C2iVector at = desktop;
        while (appl->TrackMouseDown(at) != 0) {
            const C2iVector d = at - desktop;
            if (d.x != 0 || d.y != 0)
                step(d.x, d.y);
            // Without this, the next difference would count the distance already handled a second
            // time.
            MovePointerTo(desktop.x, desktop.y);
        }
        MovePointerTo(desktop.x, desktop.y);
    }
    appl->PointerHeart(false);
}

// Returns 1 when the press misses the ball or there is none, otherwise 0, even if the pointer
// never moved.
int32_t CEditSkyFog::DragSunLightControl(const C2iVector& point)
{
    if (m_pSunLightControl == nullptr || !CSkyFogPalette::InsideBall(m_pSunLightControl, point))
        return 1;
    bool moved = false;
    TrackSteps_(m_pSunLightControl, point, [&](int32_t dx, int32_t dy) {
        MoveSunDirection(dx, dy);
        DrawSunLightControl(true);
        ShowSunAngles({.recompute = true, .redraw = true});
        moved = true;
    });
    // Updated once after release, and not at all for a click without movement.
    if (moved)
        UpdatePreview({.clearDot = true, .takeSnapshot = true});
    return 0;
}

// Changes m_MoonPhaseDir only; the angles in the settings follow when MoonPhaseAnglesFromDir runs.
// The preview is left to the page handler, unlike in the sun's drag.
int32_t CEditSkyFog::DragMoonPhaseControl(const C2iVector& point)
{
    CElement* ball = Find_("moon phase control");
    if (ball == nullptr || !CSkyFogPalette::InsideBall(ball, point))
        return 1;
    // Set as soon as the press lands on the ball, before any movement.
    m_MoonPhaseEdited = true;
    TrackSteps_(ball, point, [&](int32_t dx, int32_t dy) {
        MoveMoonPhaseDir(dx, dy);
        DrawMoonPhaseControl(true);
    });
    return 0;
}

int32_t CEditSkyFog::DragCelestialControl(const C2iVector& point)
{
    CElement* ball = Find_("celestial control");
    if (ball == nullptr || !CSkyFogPalette::InsideBall(ball, point))
        return 1;
    TrackSteps_(ball, point, [&](int32_t dx, int32_t dy) {
        MoveCelestialDirection(dx, dy);
        DrawCelestialControl(true);
    });
    return 0;
}

void CEditSkyFog::MoveSunDirection(int32_t dx, int32_t dy)
{
    C3dVector& d = m_Settings.m_sunDirection;
    // The arguments go in as face x, face y, then depth, hence x, z, y. The step writes to them in
    // place, so the test of y below sees the new direction.
    SSphereShading::MoveDirectionByStep(d.x, d.z, d.y, dx, dy, true);
    ShowSunOrMoon(d.y > 0, true);
}

void CEditSkyFog::MoveMoonPhaseDir(int32_t dx, int32_t dy)
{
    C3dVector& d = m_MoonPhaseDir;
    // Here z is the depth, so the components go in their natural order, and the last argument is
    // false where the sun and celestial balls pass true.
    SSphereShading::MoveDirectionByStep(d.x, d.y, d.z, dx, dy, false);
}

void CEditSkyFog::MoveCelestialDirection(int32_t dx, int32_t dy)
{
    C3dVector& d = m_Settings.m_celestialDirection;
    SSphereShading::MoveDirectionByStep(d.x, d.z, d.y, dx, dy, true);
}

// Builds a unit vector: the angle is measured from the z axis and the tilt turns it about that
// axis. Angle 90 with tilt 0 gives (1, 0, 0); angle 0 gives (0, 0, 1) whatever the tilt.
void CEditSkyFog::MoonPhaseDirFromAngles(C3dVector& direction) const
{
    const double a = double(m_Settings.m_moonPhaseAngle) * kRadiansPerDegree;
    const double b = double(m_Settings.m_moonPhaseTilt) * kRadiansPerDegree;
    direction = C3dVector(std::sin(a) * std::cos(b), std::sin(a) * std::sin(b), std::cos(a));
}

// Undoes MoonPhaseDirFromAngles for a unit vector, with the angle over a full turn and the tilt
// within 90 degrees either way. (-1, 0, 0) gives angle 270 and tilt 0, which leads back to the
// same vector.
void CEditSkyFog::MoonPhaseAnglesFromDir()
{
    const C3dVector& d = m_MoonPhaseDir;
    // Rounding can leave z just beyond 1 in size, where acos would return NaN.
    const double z = d.z < -1 ? -1 : (d.z > 1 ? 1 : d.z);
    double a = std::acos(z);
    // acos covers only 0 to 180 degrees, so a negative x picks the other half turn: 90 becomes
    // 270. The sine is then negative as well, which keeps the tilt's quotient correct.
    if (d.x < 0)
        a = CMath::_2pi_ - a;
    m_Settings.m_moonPhaseAngle = float(a * kDegreesPerRadian);
    // Along z the tilt is undefined, and rounding may push the sine's quotient past 1.
    const double s = std::sin(a);
    double tilt = 0;
    if (std::fabs(s) >= kTiltEpsilon) {
        const double q = d.y / s;
        tilt = std::asin(q < -1 ? -1 : (q > 1 ? 1 : q));
    }
    m_Settings.m_moonPhaseTilt = float(tilt * kDegreesPerRadian);
}
