// Reads the input as a velocity preset file, the way the time room's list reads the user's file.
// Every input must end in a result code with a whole list: entry 0 the identity, every curve read
// usable, its points in the unit square in time order, and every sample of its segments a finite
// point of the square. Each curve is then drawn as a thumbnail is, through the line raster into a
// window of a larger picture, and nothing may show outside the window.
#include "application/animation/engine/z3dCAccelEngine.h"
#include "application/animation/presets/AccelPreset.h"
#include "application/animation/presets/AccelPresetList.h"
#include "application/animation/presets/AccelRecord.h"
#include "application/animation/presets/VelocityPresetFile.h"
#include "application/views/LineRaster.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/iRect.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/spool/ResourceEnv.h"
#include "tests/fuzz/FuzzElements.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr uint32_t kOuter = 40;
constexpr uint32_t kPaper = 0xFF000000u;
// The thumbnail's window in the picture: 28 x 20, as a preset slot.
const CiRect kWindow(10, 6, 30, 34);

void CheckCurve(const z3dCAccelEngine& curve)
{
    if (!CAccelRecord::IsUsableCurve(curve)) {
        fuzz::Broken();
        return;
    }
    float before = 0.0f;
    for (uint32_t i = 0; i < curve.PointCount(); ++i) {
        const z3dCAccelEngine::STimeMap& p = curve.Point(i);
        if (!(p.time >= before && p.time <= 1.0f && p.value >= 0.0f && p.value <= 1.0f)) {
            fuzz::Broken();
            return;
        }
        before = p.time;
    }
}

// The curve's segments sampled ten times each and joined, in the thumbnail's place (x across the
// window, y up it), without the thumbnail's clamping, so that the raster's own clipping is what
// keeps the lines inside.
void Draw(z3dCAccelEngine& curve, CImage& picture)
{
    CImNavigator nav(&picture, &kWindow, {.changed = true, .write = true});
    if (!nav.IsValid()) {
        fuzz::Broken();
        return;
    }
    CLineRaster raster;
    raster.SetTarget(&nav);
    const auto w = float(nav.TotalX());
    const auto h = float(nav.TotalY());
    curve.ClearCurrentSegment();
    C2Vector last(curve.Point(0).time * w, (1 - curve.Point(0).value) * h);
    for (uint32_t i = 0; i + 1 < curve.PointCount(); ++i) {
        curve.PrepareSegment(int32_t(i));
        for (int32_t s = 1; s <= 10; ++s) {
            C2Vector at;
            curve.CurvePoint(float(s) / 10.0f, at);
            if (!std::isfinite(at.x) || !std::isfinite(at.y)) {
                fuzz::Broken();
                return;
            }
            C2Vector p(at.x * w, (1 - at.y) * h);
            float x0 = last.x, y0 = last.y, x1 = p.x, y1 = p.y;
            if (raster.ClipLine(x0, y0, x1, y1))
                raster.DrawLineSmooth(x0, y0, x1, y1);
            last = p;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::FreshElementCounter();
    static const bool started = fuzz::Start("FuzzVelocityPresets");
    if (!started || size > 0x100000)
        return 0;
    const std::string path = fuzz::Folder() + "/User Presets.dat";
    fuzz::WriteInput(path, data, size);
    std::unique_ptr<CResourceEnv> env;
    if (OpenVelocityPresetEnv(CFileSp(path.c_str()), CFile::kPermRead, env) != 0)
        return 0;
    CAccelPresetList list;
    if (list.BuildPresets(SVelocityPresetFiles(), false) != 0 || list.Count() != 1)
        return fuzz::Broken();
    uint32_t leftOut = 0;
    const int32_t read = list.ReadFile(*env, false, leftOut);
    // A file that read whole left nothing out.
    if (read == 0 && leftOut != 0)
        return fuzz::Broken();
    env.reset();
    if (list.Count() == 0 || !list.Entry(0).IsBuiltIn() || list.Entry(0).curve != nullptr)
        return fuzz::Broken();
    static CImage* const picture
        = new CImage(CImCreation(CApplCore::appl_->SpoolEnv(), kOuter, kOuter), CImParms());
    // Made once for the run: null only when its request was refused, and then no input draws.
    if (!picture)
        return 0;
    if (!picture->IsValid() || !picture->SetIVs(kPaper))
        return fuzz::Broken();
    for (uint32_t i = 1; i < list.Count(); ++i) {
        CAccelPreset& entry = list.Entry(i);
        if (!entry.IsUsed())
            continue;
        if (entry.IsBuiltIn() || entry.curve == nullptr)
            return fuzz::Broken();
        CheckCurve(*entry.curve);
        Draw(*entry.curve, *picture);
    }
    CImNavigator all(picture);
    for (uint32_t y = 0; y < kOuter; ++y)
        for (uint32_t x = 0; x < kOuter; ++x) {
            const bool inside = int32_t(x) >= kWindow.left && int32_t(x) < kWindow.right
                && int32_t(y) >= kWindow.top && int32_t(y) < kWindow.bottom;
            if (!inside && all.Row(y)[x].Get() != kPaper)
                return fuzz::Broken();
        }
    if (list.KeepFreeEntry() != 0 || !list.HasFreeEntry())
        return fuzz::Broken();
    return 0;
}
