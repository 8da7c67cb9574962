// The elevation panel's effects: computed once at full strength into the result terrain, then
// clicked in whole, dragged in at any strength or handed to the brush; and the one-level undo.
#include "application/animation/engine/z3dCAnimManager.h"
#include "application/animation/engine/z3dCTimelineBase.h"
#include "application/animation/engine/z3dCTimelineList.h"
#include "application/noise/terrain/TextureEngine.h"
#include "application/scene/product/Telmo3dDocument.h"
#include "application/terrain/elevation/ElevationErosion.h"
#include "application/terrain/elevation/ElevationFilters.h"
#include "application/terrain/elevation/ElevationShaping.h"
#include "application/terrain/fractal/FractalTerrain.h"
#include "application/terrain/fractal/GeneratedTerrains.h"
#include "application/terrain/heightfield/3dHeightField.h"
#include "application/terrain/image8/Image8.h"
#include "application/terraineditor/ReliefEffects.h"
#include "application/terraineditor/TerrainEditor.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/NameIs.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/PointerGuards.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// What fills the result terrain.
enum class EFill {
    kNew,
    // The filter reads the before terrain; FilterIntoResult puts a copy of it in the result
    // terrain first.
    kFilter,
    kFilterOfWork,
    kErode,
    // Unlike kErode, which wears the work terrain down pass by pass while the button is held, this
    // fills the result once and the drag blends it in.
    kEroded,
    kFractal,
    kShape,
    kBasicNoise,
    kSlopeNoise,
    kHeightNoise,
    kSpikes,
    kMounds,
    kSubplateaus,
    kPosterize,
    kSawtooth,
    kSubcontours,
    kPicture,
};

// One row per effect button, found by its element name. ComputeEffect copies the row into m_fx,
// where a single press may still change a flag or the shape code; the table itself stays constant.
struct SEffect {
    const char* name;
    EFill fill;
    // The filter or shape code.
    int32_t code;
    // The drag's clamp (clamp set), its sign, shape dragging, the result shown at once, blending.
    bool clamp;
    // Read only where clamp is set. The "elev 2 subcontours" row allows -64 to 256, so a drag of
    // -100 pixels counts as -64; rows without clamp carry limits that have no effect.
    int32_t min;
    int32_t max;
    // 0 leaves the drag amount as it is. With -1, as for "elev sharpening", 40 pixels to the right
    // become -40.
    int32_t sign;
    // The drag hands its two points to ShapeElevations instead of an amount to the blend.
    bool shape;
    // Draws the result terrain in the 2D image before the button is tracked, while the work
    // terrain is still unchanged. Skipped when space is held.
    bool showFirst;
    // The drag mixes the before and result terrains into the work terrain by the dragged amount.
    bool blend;
    // Skips the wait for the pointer to pass the drag threshold. A draggable effect then runs
    // ErodeStep on each pass, moved or not; the picture effect clears draggable and finishes at
    // once instead.
    bool continuous;
    // A click, or the brush, gets the before state blended by kDampenAmount in place of the plain
    // result.
    bool dampen;
};

// clang-format off
constexpr SEffect kEffects[] = {
    {"elev new",             EFill::kNew,          6,  true,     0, 256,  0, false, false, true,  false, false},
    {"elev invert",          EFill::kFilter,       8,  true,     0, 256,  0, false, false, true,  false, false},
    {"elev erode",           EFill::kErode,        0,  false,    0, 256,  0, false, false, false, true,  false},
    {"elev eroded",          EFill::kEroded,       0,  true,  -256, 256,  0, false, false, true,  false, false},
    {"elev fractal",         EFill::kFractal,      0,  true,  -256, 256,  0, false, false, true,  false, false},
    {"elev raise lower",     EFill::kFilter,       5,  false,    0, 256,  0, false, false, true,  false, false},
    {"elev sharpening",      EFill::kFilter,       2,  false,    0, 256, -1, false, false, true,  false, false},
    {"elev smoothing",       EFill::kFilter,       1,  true,     0, 256,  0, false, false, true,  false, false},
    {"elev gaussian edges",  EFill::kFilterOfWork, 10, false,    0, 256,  0, false, false, true,  false, false},
    {"elev square edges",    EFill::kShape,        2,  false,    0, 256,  0, true,  true,  false, false, false},
    {"elev round edges",     EFill::kShape,        0,  false,    0, 256,  0, true,  true,  false, false, false},
    {"elev basic noise",     EFill::kBasicNoise,   6,  false,    0, 256,  0, true,  false, false, false, false},
    {"elev slope noise",     EFill::kSlopeNoise,   0,  false,    0, 256,  0, false, false, true,  false, false},
    {"elev height noise",    EFill::kHeightNoise,  0,  false,    0, 256,  0, false, false, true,  false, false},
    {"elev 2 spikes",        EFill::kSpikes,       0,  true,  -512, 512,  0, false, false, true,  false, false},
    {"elev 2 blob maker",    EFill::kShape,        3,  false,    0, 256,  0, true,  true,  false, false, false},
    {"elev 2 mounds",        EFill::kMounds,       0,  true,  -256, 256,  0, false, false, true,  false, false},
    {"elev 2 relief noise",  EFill::kFilter,       3,  false,    0, 256,  0, false, false, true,  false, false},
    {"elev 2 dampen",        EFill::kFilter,       7,  false,    0, 256, -1, false, false, true,  false, true},
    {"elev 2 raise edges",   EFill::kShape,        1,  false,    0, 256,  0, true,  false, false, false, false},
    {"elev 2 equalize",      EFill::kFilterOfWork, 9,  false,    0, 256,  0, false, false, true,  false, false},
    {"elev 2 subplateaus",   EFill::kSubplateaus,  0,  false,    0, 256,  0, false, false, true,  false, false},
    {"elev 2 posterize",     EFill::kPosterize,    7,  false,    0, 256,  0, true,  false, false, false, false},
    {"elev 2 cross ridge",   EFill::kShape,        8,  false,    0, 256,  0, true,  true,  false, false, false},
    {"elev 2 cross ridge2",  EFill::kShape,        9,  false,    0, 256,  0, true,  true,  false, false, false},
    {"elev 2 sawtooth",      EFill::kSawtooth,     0,  true,  -256, 256,  0, false, false, true,  false, false},
    {"elev 2 subcontours",   EFill::kSubcontours,  0,  true,   -64, 256,  0, false, false, true,  false, false},
    {"elev 2 bubble ridge",  EFill::kShape,        4,  false,    0, 256,  0, true,  true,  false, false, false},
    {"elev picture",         EFill::kPicture,      0,  false,    0, 256,  0, false, false, true,  true,  false},
};
// clang-format on

// The dampened result: the before state pushed a quarter of the way away from the result.
constexpr int32_t kDampenAmount = -64;
// A drag starts once the pointer is more than this far sideways from the press.
constexpr int32_t kDragThreshold = 2;
// Used to fill the result terrain in one go; a held button adds kErodeStepChannels per pass to the
// work terrain, so three passes cut as many channels.
constexpr int32_t kErodeChannels = 1500;
constexpr int32_t kErodeStepChannels = 500;
constexpr int32_t kErodeDepth = 24;
// The posterize button's pixelate (with Alt) and quantize values.
constexpr int32_t kPixelateCode = 5;
constexpr int32_t kPixelateValue = 10;
constexpr int32_t kQuantizeValue = 1100;

// Matches the whole name exactly. A null or unknown name gives nullptr, which ComputeEffect
// reports as kErrGeneric; "elev undo" has no row and must be handled before the lookup.
const SEffect* FindEffect(const char* name)
{
    for (const SEffect& effect : kEffects)
        if (name != nullptr && std::strcmp(effect.name, name) == 0)
            return &effect;
    return nullptr;
}

} // namespace

// Turns the band's lower fraction into a 16-bit elevation, cutting off the remainder: 0.5 gives
// 32767. A negative fraction becomes 0, and so does a band that is switched off.
int32_t CTerrainEditor::BandLow16() const
{
    return m_bandOn != 0 ? std::max(0, int32_t(m_bandLow * 65535.0)) : 0;
}

// The upper counterpart: 0.75 gives 49151, and anything above 1 is held at 65535. With the band
// off, the two together span the full 16-bit range.
int32_t CTerrainEditor::BandHigh16() const
{
    return m_bandOn != 0 ? std::min(65535, int32_t(m_bandHigh * 65535.0)) : 65535;
}

// Shows the button pressed while its effect runs. If space was down, the button stays pressed and
// is remembered in s_pLatchedEffect until the next effect button is clicked, so at most one is
// latched.
int32_t CTerrainEditor::EffectButtonCallback(CElement* self, CElement*& hit, const C2iVector&, CPlatformData&)
{
    CAppl* appl = CAppl::Appl();
    // Read before the command runs, because HandleEffect can track the mouse for a long time and
    // the key may be up again when it returns.
    const bool space = appl != nullptr && appl->SpaceDown() != 0;
    // The old latch is released before the new button is lit. Pressing the latched button again
    // therefore sets its image to 0 and then back to 1; in the reverse order it would end up
    // unlit.
    if (s_pLatchedEffect != nullptr) {
        static_cast<void>(SetElementImageIndex(s_pLatchedEffect, 0, 1));
        s_pLatchedEffect = nullptr;
    }
    // An element of another type still runs its command; only the image changes and the latch are
    // skipped.
    auto* button = dynamic_cast<CImElement*>(self);
    if (button != nullptr)
        static_cast<void>(SetElementImageIndex(button, 1, 1));
    int32_t code = kErrNone;
    if (s_pInstance != nullptr)
        code = s_pInstance->HandleEffect(CUIMessage(CUIMessage::kCommand, self, 0));
    if (button != nullptr) {
        if (space)
            s_pLatchedEffect = button;
        else
            static_cast<void>(SetElementImageIndex(button, 0, 1));
    }
    hit = self;
    return code;
}

// Runs one press of an effect button from start to end. ComputeEffect fills the result terrain,
// then the press becomes a brush setting (space held), a plain click (released in place) or a
// drag. Clicks and drags end in FinishEffect, which redraws and records; the brush path returns
// before it and leaves the work terrain to the brush.
int32_t CTerrainEditor::HandleEffect(const CUIMessage& message)
{
    CAppl* appl = CAppl::Appl();
    if (appl == nullptr || m_pWorkTerrain == nullptr)
        return kErrStatus;
    // Shift on the picture button edits the terrain's texture instead (with Alt: removes it).
    if (appl->ShiftDown() != 0 && NameIs(message.m_name, "elev picture"))
        return EditTerrainTexture_(appl->OptionDown() != 0);
    // Taken before the effect is computed, which may be slow: the threshold and the drag are
    // measured from where the pointer was then, so movement during the computation counts.
    const C2iVector click = appl->PointerLoc();
    // Kept in a member because ShapeIntoResult reads it during ComputeEffect. From here on, each
    // way out of this method leaves it at 0, so a later effect doesn't inherit it.
    m_fxSpaceHeld = appl->SpaceDown() != 0 ? 1 : 0;
    if (m_fxSpaceHeld != 0)
        m_brush.SetBehavior(CTerrainBrush::kPaintIn);
    if (const int32_t code = ComputeEffect(message); code != kErrNone) {
        m_fxSpaceHeld = 0;
        // A cancelled effect has done what it was asked to, such as toggling the wrap-around, so
        // the caller sees success and nothing is applied.
        return code == kErrCancelled ? kErrNone : code;
    }
    if (m_fx.showFirst != 0 && m_fxSpaceHeld == 0 && m_p2dImage != nullptr) {
        if (!m_pResultTerrain->CopyToGreyImage(m_p2dImage))
            return kErrMemory;
        static_cast<void>(RefreshPreviews(
            {.update = m_bAutoRotate != 0 || m_bLiveUpdate != 0, .terrain = m_pResultTerrain}));
    }
    // The brush is set before the button is tracked, and the release is awaited further down, so
    // the same press isn't taken for anything else.
    if (m_fx.setsBrush != 0 && m_fxSpaceHeld != 0)
        if (const int32_t code = SetEffectBrush(); code != kErrNone) {
            m_fxSpaceHeld = 0;
            return code;
        }
    C2iVector point = click;
    bool held = true;
    // Waits for a release or for sideways movement: 2 pixels keep waiting, 3 start the drag, and
    // vertical movement alone doesn't. On leaving by movement, point keeps the offset, which
    // becomes the first drag step.
    if (m_fx.continuous == 0)
        while ((held = appl->TrackMouseDown(point) != 0) && std::abs(point.x - click.x) <= kDragThreshold)
            if (m_bAutoRotate != 0)
                static_cast<void>(RefreshPreviews({.redraw2d = false}));
    if (m_fxSpaceHeld != 0) {
        m_fxSpaceHeld = 0;
        return kErrNone;
    }
    // Released within the threshold, or an effect such as the picture that can't be dragged: the
    // result goes in at full strength.
    if (m_fx.draggable == 0 || !held)
        return FinishEffect(true);

    C2iVector virtualPoint = point;
    int32_t amount = 0;
    bool stepped = false;
    int32_t code = kErrNone;
    {
        // The block ends the hider's life before FinishEffect runs, so the pointer isn't kept
        // hidden through the final redraw.
        const CPointerHider hidden;
        // The body runs before the button is tested again, so a continuous effect makes at least
        // one ErodeStep even on a very short click.
        do {
            if (m_fx.continuous != 0) {
                code = ErodeStep();
            } else if (point != click) {
                // The pointer is put back at the click after each step, so every reading is only
                // the movement since the last one and has to be summed: steps of 3, 5 and -2 give
                // an amount of 6. This lets a drag go further than the screen is wide.
                amount += point.x - click.x;
                virtualPoint.x += point.x - click.x;
                virtualPoint.y += point.y - click.y;
                code = DragEffect(amount, click, virtualPoint);
                if (code == kErrNone && m_p2dImage != nullptr && !m_pWorkTerrain->CopyToGreyImage(m_p2dImage))
                    code = kErrMemory;
            } else {
                // In a do-while loop this jumps to the condition, so the mouse is still tracked; a
                // resting pointer just costs no recomputation or redraw.
                continue;
            }
            if (code != kErrNone)
                break;
            // The 3D preview follows the drag only when asked to, and quickly.
            static_cast<void>(RefreshPreviews(
                {.update = m_bAutoRotate != 0 || appl->ControlDown() != 0 || m_bLiveUpdate != 0}));
            stepped = true;
            MovePointerTo(click.x, click.y);
            point = click;
        } while (appl->TrackMouseDown(point) != 0);
        // Needed after the loop as well: a failed step breaks out before the move inside it, and
        // the last tracking call may have seen the pointer elsewhere.
        MovePointerTo(click.x, click.y);
    }
    // A failed step leaves without FinishEffect, so no key is recorded and the brush isn't
    // updated.
    if (code != kErrNone)
        return code;
    // After a step the work terrain already holds the strength the drag reached; passing true
    // would overwrite it with the full result.
    return FinishEffect(!stepped);
}

// Fills the result terrain for the named effect and sets m_fx to tell HandleEffect how to go on.
// Apart from undo, which swaps the work and before terrains, it leaves the work terrain alone.
// kErrCancelled means that the press is dealt with and nothing should be applied.
int32_t CTerrainEditor::ComputeEffect(const CUIMessage& message)
{
    // Starts from the defaults, so that flags set by the previous effect don't leak into this one.
    m_fx = SEffectState();
    CAppl* appl = CAppl::Appl();
    const bool alt = appl != nullptr && appl->OptionDown() != 0;
    const bool ctrl = appl != nullptr && appl->ControlDown() != 0;
    const bool shift = appl != nullptr && appl->ShiftDown() != 0;
    const char* name = message.m_name;
    // Undo fills no result, so the flags that would apply one, drag it or give it to the brush are
    // cleared. FinishEffect then only redraws and records what the swap left in the work terrain.
    if (NameIs(name, "elev undo")) {
        m_fx.draggable = 0;
        m_fx.setsBrush = 0;
        m_fx.blend = 0;
        m_fx.applyResult = 0;
        return m_undoAvailable != 0 ? UndoLastStep() : kErrNone;
    }
    const SEffect* effect = FindEffect(name);
    if (effect == nullptr)
        return kErrGeneric;
    m_fx.clamp = effect->clamp ? 1 : 0;
    m_fx.min = effect->min;
    m_fx.max = effect->max;
    m_fx.sign = effect->sign;
    m_fx.shape = effect->shape ? 1 : 0;
    m_fx.shapeCode = effect->code;
    m_fx.showFirst = effect->showFirst ? 1 : 0;
    m_fx.blend = effect->blend ? 1 : 0;
    m_fx.continuous = effect->continuous ? 1 : 0;
    m_fx.dampen = effect->dampen ? 1 : 0;
    // Alt on "elev new" only switches the brush's wrap-around; the options menu chooses and
    // computes nothing: neither begins a step, so the before terrain keeps the last one.
    if (effect->fill == EFill::kNew && alt) {
        m_brushWraps = m_brushWraps != 0 ? 0 : 1;
        return kErrCancelled;
    }
    // ctrl can be true only when appl isn't null, so the pointer can be read without another test.
    if (effect->fill == EFill::kNew && ctrl && shift) {
        const int32_t code = NewOptionsMenu(appl->PointerLoc());
        return code != kErrNone ? code : kErrCancelled;
    }
    // Must come before the result is filled: FilterIntoResult and ShapeIntoResult both read the
    // before terrain, which this step sets up.
    if (const int32_t code = BeginUndoableStep(); code != kErrNone)
        return code;

    C3dHeightField& result = *m_pResultTerrain;
    const int32_t lo = BandLow16();
    const int32_t hi = BandHigh16();
    const auto fromWork = [&]() { return result.CopyFrom(*m_pWorkTerrain, false); };
    switch (effect->fill) {
    case EFill::kNew:
        // Ctrl alone brings in the edited terrain instead of a filtered one; Ctrl with Shift has
        // already returned above.
        if (ctrl)
            return m_pEditedTerrain != nullptr ? result.CopyFrom(*m_pEditedTerrain, false) : kErrStatus;
        return FilterIntoResult(effect->code, nullptr);
    case EFill::kFilter:
        return FilterIntoResult(effect->code, nullptr);
    case EFill::kFilterOfWork:
        if (const int32_t code = fromWork(); code != kErrNone)
            return code;
        return FilterIntoResult(effect->code, nullptr);
    case EFill::kErode: {
        if (const int32_t code = fromWork(); code != kErrNone)
            return code;
        const C3dHeightField::CMemHolder hold(result, true);
        if (!hold.IsHeld())
            return kErrMemory;
        ErodeElevations(result.Elevations(), result.GridSize(), nullptr, kErodeChannels, kErodeDepth, lo, hi);
        return kErrNone;
    }
    case EFill::kFractal: {
        SFractalRequest request;
        request.work = m_pWorkTerrain;
        request.result = &result;
        request.kind = m_newKind;
        request.newExtent = m_newOptions[0] != 0;
        request.newPosition = m_newOptions[1] != 0;
        request.newChar = m_newOptions[2] != 0;
        request.tileStep = m_newMode;
        request.bandLow = m_bandLow;
        request.bandHigh = m_bandHigh;
        // The crop is passed on only while its square is visible; otherwise the request keeps its
        // default crop fields.
        if (m_pCropItem != nullptr && m_pCropItem->Visible() != 0 && m_p2dPreview != nullptr) {
            const CiRect preview = WindowRect_(m_p2dPreview);
            request.cropShown = true;
            request.crop = WindowRect_(m_pCropItem);
            // Both rectangles are in window coordinates. Subtracting the preview's corner makes
            // the crop relative to the preview: a crop at 340 over a preview at 300 becomes 40.
            request.crop.Offset(-preview.left, -preview.top);
            request.previewWidth = preview.Width();
            request.previewHeight = preview.Height();
        }
        // The engine is made the first time a kind needs it and kept in m_pEngine for later
        // requests; the request only borrows the pointer.
        if (FractalKindOf(m_newKind).kind == EFractalKind::kEngine) {
            if (m_pEngine == nullptr)
                if (const int32_t code = CTextureEngine::Make(m_pEngine); code != kErrNone)
                    return code;
            request.engine = m_pEngine.get();
        }
        return GenerateFractal(request);
    }
    case EFill::kShape:
        return ShapeIntoResult(effect->code, 1);
    case EFill::kBasicNoise:
        static_cast<void>(ShapeIntoResult(effect->code, 1));
        return kErrNone;
    case EFill::kPicture: {
        // A picture loaded into a copy of the working terrain, applied whole.
        m_fx.draggable = 0;
        if (const int32_t code = result.CopyFrom(*m_pWorkTerrain, true); code != kErrNone)
            return code;
        const uint8_t loaded = LoadPictureElevations(result, true);
        // 0 means that loading failed, and a memory error keeps its own code; any other value
        // counts as success.
        return loaded == 0 ? kErrGeneric : loaded == kErrMemory ? kErrMemory : kErrNone;
    }
    case EFill::kPosterize:
        // DragEffect reads the code from m_fx, so it has to be switched here too; otherwise an Alt
        // press would compute pixelate and then drag quantize.
        m_fx.shapeCode = alt ? kPixelateCode : effect->code;
        return alt ? ShapeIntoResult(kPixelateCode, kPixelateValue)
                   : ShapeIntoResult(effect->code, kQuantizeValue);
    // The kinds still open are those that change a copy of the work terrain. A new kind needs a
    // case in one of the two switches, or it ends in kErrGeneric.
    default:
        break;
    }
    // The relief effects and generators work on the result terrain in place.
    if (const int32_t code = fromWork(); code != kErrNone)
        return code;
    switch (effect->fill) {
    case EFill::kEroded:
        return GenerateErodedElevations(result, lo, hi);
    case EFill::kSlopeNoise:
        return MakeSlopeNoise(result, lo, hi);
    case EFill::kHeightNoise:
        return MakeHeightNoise(result);
    case EFill::kSpikes:
        return MakeSpikes(result);
    case EFill::kMounds:
        return MakeMounds(result, lo, hi);
    case EFill::kSubplateaus:
        return MakeSubplateaus(result, lo, hi);
    case EFill::kSawtooth:
        return MakeSawtooth(result);
    case EFill::kSubcontours:
        return MakeSubcontours(result, lo, hi);
    default:
        return kErrGeneric;
    }
}

// The filter always reads the before terrain. With source null, the result terrain takes a copy of
// the before terrain and then the filtered elevations. With a source given, that field takes the
// copy and the filtered elevations go into the work terrain.
int32_t CTerrainEditor::FilterIntoResult(int32_t code, C3dHeightField* source)
{
    C3dHeightField& destination = source != nullptr ? *m_pWorkTerrain : *m_pResultTerrain;
    if (const int32_t copied = (source != nullptr ? *source : destination).CopyFrom(*m_pBeforeTerrain, false);
        copied != kErrNone)
        return copied;
    // Taken after the copy and kept until the filter returns, since the raw elevation pointers are
    // used throughout the call.
    const C3dHeightField::CMemHolder holdBefore(*m_pBeforeTerrain);
    const C3dHeightField::CMemHolder holdDestination(destination, true);
    if (!holdBefore.IsHeld() || !holdDestination.IsHeld())
        return kErrMemory;
    return FilterElevations(
        m_pBeforeTerrain->Elevations(), destination.Elevations(), destination.GridSize(), code);
}

// Shapes the before terrain into the result. The value counts only with space held, when no drag
// will follow to supply a distance: it then stands where DragEffect passes the virtual pointer. A
// posterize press passes (1100, 0) with space and (0, 0) without.
int32_t CTerrainEditor::ShapeIntoResult(int32_t code, int32_t value)
{
    if (const int32_t copied = m_pResultTerrain->CopyFrom(*m_pBeforeTerrain, false); copied != kErrNone)
        return copied;
    const C3dHeightField::CMemHolder holdBefore(*m_pBeforeTerrain);
    const C3dHeightField::CMemHolder holdResult(*m_pResultTerrain, true);
    if (!holdBefore.IsHeld() || !holdResult.IsHeld())
        return kErrMemory;
    const C2iVector a(m_fxSpaceHeld != 0 ? value : 0, 0);
    return ShapeElevations(m_pBeforeTerrain->Elevations(), m_pResultTerrain->Elevations(),
        m_pResultTerrain->GridSize(), code, a, C2iVector(0, 0));
}

// Recomputes the work terrain from the before terrain at each step instead of building on the last
// one, so dragging back weakens the effect again. Shape effects use the two points and ignore the
// amount; effects with neither shape nor blend leave the work terrain as it is.
int32_t CTerrainEditor::DragEffect(int32_t amount, const C2iVector& click, const C2iVector& virtualPoint)
{
    // Only this local copy is clamped; the caller's sum runs on. With a limit of 256, a drag to
    // 300 must come back more than 44 pixels before the effect starts to weaken.
    if (m_fx.clamp != 0)
        amount = std::clamp(amount, m_fx.min, m_fx.max);
    if (m_fx.sign != 0)
        amount *= m_fx.sign;
    const C3dHeightField::CMemHolder holdBefore(*m_pBeforeTerrain);
    const C3dHeightField::CMemHolder holdWork(*m_pWorkTerrain, true);
    if (!holdBefore.IsHeld() || !holdWork.IsHeld())
        return kErrMemory;
    const int32_t n = m_pWorkTerrain->GridSize();
    if (m_fx.shape != 0)
        return ShapeElevations(m_pBeforeTerrain->Elevations(), m_pWorkTerrain->Elevations(), n,
            m_fx.shapeCode, virtualPoint, click);
    // On this scale 0 is the before state and 256 the full result, so 128 pixels give about half.
    // A negative amount pushes away from the result.
    if (m_fx.blend != 0) {
        const C3dHeightField::CMemHolder holdResult(*m_pResultTerrain);
        if (!holdResult.IsHeld())
            return kErrMemory;
        BlendElevations(m_pBeforeTerrain->Elevations(), m_pResultTerrain->Elevations(),
            m_pWorkTerrain->Elevations(), n, amount, BandLow16(), BandHigh16());
    }
    return kErrNone;
}

// Completes a click or a drag: the work terrain first, then the image and previews, the brush, and
// last the key, so an error on the way returns before anything is recorded on the timeline.
int32_t CTerrainEditor::FinishEffect(bool applyFull)
{
    if (applyFull) {
        const C3dHeightField::CMemHolder holdWork(*m_pWorkTerrain, true);
        const C3dHeightField::CMemHolder holdResult(*m_pResultTerrain);
        if (!holdWork.IsHeld() || !holdResult.IsHeld())
            return kErrMemory;
        // With the before state at 1000 and the result at 1400, a quarter step away gives 900.
        // Dragging 64 pixels to the right reaches the same amount, because the dampen row's sign
        // turns it into -64.
        if (m_fx.dampen != 0) {
            const C3dHeightField::CMemHolder holdBefore(*m_pBeforeTerrain);
            if (!holdBefore.IsHeld())
                return kErrMemory;
            BlendElevations(m_pBeforeTerrain->Elevations(), m_pResultTerrain->Elevations(),
                m_pWorkTerrain->Elevations(), m_pWorkTerrain->GridSize(), kDampenAmount, BandLow16(),
                BandHigh16());
        } else if (m_fx.applyResult != 0) {
            if (const int32_t code = m_pWorkTerrain->CopyFrom(*m_pResultTerrain, false); code != kErrNone)
                return code;
        }
    }
    if (m_p2dImage != nullptr && !m_pWorkTerrain->CopyToGreyImage(m_p2dImage))
        return kErrMemory;
    if (const int32_t code = RefreshPreviews({.fullQuality = m_bAutoRotate == 0}); code != kErrNone)
        return code;
    // The brush takes the work terrain, not the result, so it paints the effect at the strength
    // just applied, including a partial drag.
    if (m_fx.setsBrush != 0) {
        if (const int32_t code = m_brush.CaptureBefore(m_pBeforeTerrain); code != kErrNone)
            return code;
        if (const int32_t code = m_brush.CaptureResult(m_pWorkTerrain); code != kErrNone)
            return code;
    }
    if (const int32_t code = m_pWorkTerrain->SetColorTable(&s_colorTable[1]); code != kErrNone)
        return code;
    if (const int32_t code = RecordKey_(C3dHeightField::kTrackElevations); code != kErrNone)
        return code;
    MarkPreviewPending();
    return kErrNone;
}

// Erodes the work terrain in place, so the passes add up for as long as the button is held, unlike
// DragEffect, which starts over from the before terrain.
int32_t CTerrainEditor::ErodeStep()
{
    {
        const C3dHeightField::CMemHolder hold(*m_pWorkTerrain, true);
        if (!hold.IsHeld())
            return kErrMemory;
        ErodeElevations(m_pWorkTerrain->Elevations(), m_pWorkTerrain->GridSize(), nullptr, kErodeStepChannels,
            kErodeDepth, BandLow16(), BandHigh16());
    }
    // Having no 2D image counts as success; only a failed copy gives kErrMemory.
    return m_p2dImage == nullptr || m_pWorkTerrain->CopyToGreyImage(m_p2dImage) ? kErrNone : kErrMemory;
}

// Gives the brush its two states, before and result, without touching the work terrain.
int32_t CTerrainEditor::SetEffectBrush()
{
    if (const int32_t code = m_brush.CaptureBefore(m_pBeforeTerrain); code != kErrNone)
        return code;
    if (m_fx.dampen != 0) {
        const C3dHeightField::CMemHolder holdBefore(*m_pBeforeTerrain);
        const C3dHeightField::CMemHolder holdResult(*m_pResultTerrain, true);
        if (!holdBefore.IsHeld() || !holdResult.IsHeld())
            return kErrMemory;
        // The result is both input and output here: the dampened elevations replace the full ones,
        // and the brush captures them below.
        BlendElevations(m_pBeforeTerrain->Elevations(), m_pResultTerrain->Elevations(),
            m_pResultTerrain->Elevations(), m_pResultTerrain->GridSize(), kDampenAmount, BandLow16(),
            BandHigh16());
    }
    return m_brush.CaptureResult(m_pResultTerrain);
}

// Swaps the before and work terrains, so calling it again redoes the step. With auto-key on, the
// clock also moves to m_undoTime, and the swapped state is keyed there.
int32_t CTerrainEditor::UndoLastStep()
{
    if (m_pWorkTerrain == nullptr || m_pBeforeTerrain == nullptr)
        return kErrStatus;
    CTelmo3dDocument* document = Document();
    z3dCAnimManager* clock = document != nullptr ? &document->Clock() : nullptr;
    if (clock == nullptr || !clock->AutoKey())
        return m_pBeforeTerrain->SwapMaps(*m_pWorkTerrain, {});
    // Read before the clock moves, since it may become the time the next undo returns to. With
    // m_undoTime at 2.0 and the clock at 5.0, the clock goes to 2.0 and 5.0 is kept if the
    // counters differ.
    const double now = clock->CurrentTime();
    clock->SetCurrentTime(&m_undoTime, false);
    // An edit since the strip last moved the clock: a second undo, which redoes, comes back here.
    if (s_editCounterAtClockMove != s_editCounter)
        m_undoTime = now;
    if (const int32_t code = m_pBeforeTerrain->SwapMaps(*m_pWorkTerrain, {}); code != kErrNone)
        return code;
    // Comes after both the clock move and the swap, because RecordKey_ takes the clock's current
    // time and the work terrain as they stand.
    if (const int32_t code = RecordKey_(C3dHeightField::kTrackElevations); code != kErrNone)
        return code;
    const int32_t code
        = HandleUIMessage(CUIMessage(CUIMessage::kCommand, "update items", nullptr, nullptr, 1));
    // kUITaken only says that the message was handled, so it is reported as success.
    return code == kUITaken ? kErrNone : code;
}

// Adds a key for the given track at the current time when auto-key is on. Without a document or
// with auto-key off it does nothing and succeeds, so callers needn't check first.
int32_t CTerrainEditor::RecordKey_(int32_t track)
{
    CTelmo3dDocument* document = Document();
    z3dCAnimManager* clock = document != nullptr ? &document->Clock() : nullptr;
    if (clock == nullptr || !clock->AutoKey())
        return kErrNone;
    // Done before the key is added, so that a key beyond the present end still falls within the
    // duration.
    clock->ExtendDurationToCurrentTime();
    bool changed = false;
    if (const int32_t code = m_pWorkTerrain->AddKey(clock->CurrentScaledTime(), changed, track);
        code != kErrNone)
        return code;
    // Only the strip's range and light are redrawn: its refresh would key every channel through the
    // add-key request.
    static_cast<void>(m_timeControls.UpdateRange());
    return m_timeControls.UpdateIndicator(1);
}

// A gradient timeline that doesn't exist counts the same as one without keys.
bool CTerrainEditor::HasNoColorKeys_() const
{
    const z3dCTimelineBase* timeline = m_pWorkTerrain->Timelines().TimelineAt(C3dHeightField::kTrackGradient);
    return timeline == nullptr || timeline->KeyCount() == 0;
}
