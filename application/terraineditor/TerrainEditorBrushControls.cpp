// The brush panel's controls: size, hardness and flow dragged sideways with the pointer hidden, each
// measured from the press (the pointer travelling with the drag and put back on the press at the
// end), and the level strip, on which the pointer travels with the drag and is held only at the
// strip's ends.
#include "application/terraineditor/TerrainEditor.h"

#include "application/terrain/image8/Image8.h"
#include "application/ui/ElementHelpers.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImAcSaver.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/IxImage.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/PointerGuards.h"

#include <algorithm>

namespace {

// A pixel of a size drag: a thirtieth of the whole range.
constexpr float kSizePerPixel = 0.033333335f;
// The lower limit keeps a size drag from shrinking the brush to nothing.
constexpr float kSmallestSize = 0.01f;
constexpr float kSizePictures = 10.0f;
// Hardness and flow take one step for every this many pixels from the press.
constexpr int32_t kStepPixels = 6;
// Picture 0 stands for hardness 10, and each picture after it for one less.
constexpr double kHardest = 10.0;
constexpr double kFlowStep = 0.1;
constexpr uint32_t kLevelMarkerColor = 0xFF0000;
constexpr uint32_t kLevelStripColor = 0x2A3038;

// The picture an image element shows, and how many it has; false without a list.
bool PictureOf(CImElement* element, uint32_t& index, uint32_t& count)
{
    // The outputs are written only on success, so a caller must not use them after false.
    CIxImage* list = element != nullptr ? element->IxImage() : nullptr;
    if (list == nullptr || list->Entries() == 0)
        return false;
    index = list->Index();
    count = list->Entries();
    return true;
}

// Requires an element with a picture list, as PictureOf has established for its callers. It
// returns early when the picture is already shown, so a drag that stays within one step causes no
// redraw.
void ShowPicture(CImElement* element, uint32_t index)
{
    if (element->IxImage()->Index() == index)
        return;
    static_cast<void>(SetElementImageIndex(element, index, 1));
    static_cast<void>(element->IxImage()->SetIndex(index));
}

} // namespace

// The radius is in pixels of the 2D image, rounded down: half its width times the size, so a width
// of 256 and a size of 0.5 give 64. It has to be called after each change of size; without an
// image the old radius stays.
void CTerrainEditor::UpdateBrushRadius_()
{
    if (m_p2dImage != nullptr)
        m_brushRadius = int32_t(double(m_p2dImage->TotalArea().Width()) * 0.5 * double(m_brush.Size()));
}

void CTerrainEditor::ShowBrushSize_()
{
    uint32_t index = 0;
    uint32_t count = 0;
    if (!PictureOf(m_pBrushSize, index, count))
        return;
    // The clamp runs up to count and the decrement follows, so the index ends at count - 1 at
    // most. With ten pictures, size 1.0 gives 10 and then picture 9, 0.25 gives picture 1, and
    // sizes below 0.2 share picture 0.
    int32_t k = std::clamp(int32_t(m_brush.Size() * kSizePictures), 0, int32_t(count));
    if (k != 0)
        --k;
    ShowPicture(m_pBrushSize, uint32_t(k));
}

// Runs the whole drag inside the call and returns after the release. The circle flag is set for
// the length of the drag, with a preview refresh after each change of it, so both ends of the
// function belong together.
int32_t CTerrainEditor::BrushSizeCallback(
    CElement* self, CElement*& hit, const C2iVector& press, CPlatformData&)
{
    hit = self;
    CAppl* appl = CAppl::Appl();
    CTerrainEditor* editor = s_pInstance;
    if (appl == nullptr || editor == nullptr)
        return kErrNone;
    const C2iVector anchor = self->LocalToPelixDesktop(press);
    const CPointerHider hidden;
    editor->m_bCircleAtCentre = 1;
    static_cast<void>(editor->RefreshPreviews({.update = false}));
    const float start = editor->m_brush.Size();
    C2iVector point = anchor;
    // The pointer's place at the release counts too: a busy program may see the press only then.
    bool down = true;
    while (down) {
        down = appl->TrackMouseDown(point) != 0;
        // The size is worked out from the press and not added up: 15 pixels to the right add 0.5.
        // After overshooting a limit, the pointer has to come back into range before the size
        // changes again.
        const float size = std::clamp(start + float(point.x - anchor.x) * kSizePerPixel, kSmallestSize, 1.0f);
        if (size == editor->m_brush.Size()) {
            // With an unchanged size there is nothing new in the 2D view, but the automatic
            // rotation still has to be kept moving from inside this loop.
            if (editor->m_bAutoRotate != 0)
                static_cast<void>(editor->RefreshPreviews({.redraw2d = false}));
            continue;
        }
        editor->m_brush.SetSize(size);
        editor->ShowBrushSize_();
        editor->UpdateBrushRadius_();
        static_cast<void>(editor->RefreshPreviews({.update = editor->m_bAutoRotate != 0}));
    }
    MovePointerTo(anchor.x, anchor.y);
    editor->m_bCircleAtCentre = 0;
    static_cast<void>(editor->RefreshPreviews({.update = false}));
    return kErrNone;
}

// Steps the pictures during the drag and hands the value to the brush once, after the release. The
// picture index is thus the working state, and the brush takes the value of the shown picture even
// if the pointer never moved.
int32_t CTerrainEditor::StepBrushPicture_(CImElement* control, const C2iVector& press, bool hardness)
{
    CAppl* appl = CAppl::Appl();
    uint32_t index = 0;
    uint32_t count = 0;
    if (appl == nullptr || !PictureOf(control, index, count))
        return kErrNone;
    const C2iVector anchor = control->LocalToPelixDesktop(press);
    const CPointerHider hidden;
    // Picture 0 is the hardest brush: a drag to the right makes it harder, as it makes the flow and
    // the size greater.
    const int32_t direction = hardness ? -1 : 1;
    const auto start = int32_t(index);
    C2iVector point = anchor;
    bool down = true;
    while (down) {
        down = appl->TrackMouseDown(point) != 0;
        // The division truncates toward zero, so up to five pixels either way change nothing.
        const int32_t steps = (point.x - anchor.x) / kStepPixels;
        // For hardness starting at picture 4, a drag of 13 pixels to the right makes 2 steps and
        // picks picture 2, which becomes hardness 8 at the end. For flow the same drag picks
        // picture 6, which becomes 0.7.
        const auto now = uint32_t(std::clamp(start + direction * steps, 0, int32_t(count) - 1));
        if (now != index)
            ShowPicture(control, index = now);
        if (m_bAutoRotate != 0)
            static_cast<void>(RefreshPreviews({.redraw2d = false}));
    }
    MovePointerTo(anchor.x, anchor.y);
    if (hardness)
        m_brush.SetHardness(kHardest - double(index));
    else
        m_brush.SetFlow(double(index + 1) * kFlowStep);
    return kErrNone;
}

int32_t CTerrainEditor::BrushHardnessCallback(
    CElement* self, CElement*& hit, const C2iVector& press, CPlatformData&)
{
    return StepBrushCallback_(self, hit, press, true);
}

int32_t CTerrainEditor::BrushFlowCallback(
    CElement* self, CElement*& hit, const C2iVector& press, CPlatformData&)
{
    return StepBrushCallback_(self, hit, press, false);
}

int32_t CTerrainEditor::StepBrushCallback_(
    CElement* self, CElement*& hit, const C2iVector& press, bool hardness)
{
    hit = self;
    // An element that is no image element turns into null in the cast, and PictureOf then ends the
    // call quietly.
    return s_pInstance != nullptr
        ? s_pInstance->StepBrushPicture_(dynamic_cast<CImElement*>(self), press, hardness)
        : kErrNone;
}

// Moves the level with the pointer's height on the strip. Each changed reading goes to the brush
// as a fraction of the strip, 0 at its top and 1 at its bottom.
int32_t CTerrainEditor::LevelControlCallback(
    CElement* self, CElement*& hit, const C2iVector& press, CPlatformData&)
{
    hit = self;
    CAppl* appl = CAppl::Appl();
    CTerrainEditor* editor = s_pInstance;
    if (appl == nullptr || editor == nullptr)
        return kErrNone;
    const CiRect strip = self->LocalLocation();
    const int32_t h = strip.Height();
    const CPointerHider hidden;
    C2iVector point = self->LocalToPelixDesktop(press);
    const int32_t pressX = point.x;
    // Positions on the strip, 0 at its top.
    const auto onStrip
        = [&](const C2iVector& desktop) { return self->PelixDesktopToLocal(desktop).y - strip.top; };
    const auto toDesktop
        = [&](int32_t y) { return self->LocalToPelixDesktop(C2iVector(strip.left, strip.top + y)).y; };
    int32_t previous = onStrip(point);
    int32_t y = previous;
    bool down = true;
    while (down) {
        down = appl->TrackMouseDown(point) != 0;
        y = onStrip(point);
        if (y != previous) {
            if (y < 0 || y > h) {
                // The held position also becomes previous, so a pointer that is pushed past the
                // end again differs from it and is put back again.
                y = std::clamp(y, 0, h);
                MovePointerTo(point.x, toDesktop(y));
            }
            // A strip without height would divide by zero, so it counts as level 0.
            editor->m_brush.DragLevelPosition(h > 0 ? double(y) / double(h) : 0.0);
            editor->m_brush.ShowBehavior(false);
        }
        if (editor->m_bAutoRotate != 0)
            static_cast<void>(editor->RefreshPreviews({.redraw2d = false}));
        previous = y;
    }
    // Moves during the drag went through DragLevelPosition; the final position is passed once
    // through SetLevelPosition, also when the pointer did not move.
    editor->m_brush.SetLevelPosition(editor->m_brush.LevelPosition());
    // Only the sideways place returns to the press; the height stays where the drag left the
    // level.
    MovePointerTo(pressX, toDesktop(y));
    return kErrNone;
}

int32_t CTerrainEditor::LevelMarkerDrawCallback(CElement* self, uint32_t layer, CImage* image)
{
    CTerrainEditor* editor = s_pInstance;
    CiRect area;
    if (editor == nullptr || !PreviewArea_(self, layer, image, area))
        return kErrNone;
    const CiRect r = self->LocalLocation();
    // The marker is 3 rows high and starts one row below the top, hence the 4 taken off the
    // height. On a strip of 104 rows, level 0 puts it at rows 1 to 3 and level 1 at rows 101 to
    // 103.
    const int32_t top = r.top + int32_t(double(r.Height() - 4) * editor->m_brush.ShownLevel()) + 1;
    const int32_t left = r.left + r.Width() / 2 - 1;
    {
        // The braces end this saver before the marker's own one is made, so the two do not
        // overlap.
        const CImAcSaver active(image, area);
        if (!image->SetIVsRGB(kLevelStripColor))
            return kErrMemory;
    }
    // Clipped to the area being drawn, so a redraw that misses the marker paints the strip alone.
    const CiRect marker = CiRect::Intersection(area, CiRect(top, left, top + 3, left + 3));
    if (marker.Empty())
        return kErrNone;
    const CImAcSaver active(image, marker);
    return image->SetIVsRGB(kLevelMarkerColor) ? kErrNone : kErrMemory;
}
