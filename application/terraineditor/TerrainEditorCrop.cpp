// The crop square over the 2D preview: dragged by its handles, and "crop" and "fit" through it, each
// one undoable step.
#include "application/terraineditor/TerrainEditor.h"

#include "application/terrain/elevation/ElevationResampling.h"
#include "application/terrain/heightfield/3dHeightField.h"
#include "application/terrain/image8/Image8.h"
#include "application/terraineditor/CropSquare.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/Element.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/PointerGuards.h"

#include <algorithm>
#include <stdexcept>

int32_t CTerrainEditor::DragCrop(const CUIMessage& press, int32_t W, bool& handled)
{
    handled = false;
    CAppl* appl = CAppl::Appl();
    const auto handle = int32_t(m_p2dPreview->UserData(CExObject::kUser3));
    m_p2dPreview->SetUserData(CExObject::kUser3, crop::kNone);
    if (handle == crop::kNone || appl == nullptr)
        return kErrNone;
    // The handle is taken: the next hover sets one again, even where the pointer rested before.
    ForgetPreviewHover_();
    const uint32_t n = m_pWorkTerrain != nullptr ? uint32_t(m_pWorkTerrain->GridSize()) : 0;
    CiRect good = CropSquare_();
    const C2iVector start = press.m_point1 - m_p2dPreview->LocalLocation().TopLeft();
    const C2iVector offset(start.x - good.left, start.y - good.top);
    const CPointerHider hidden;
    // The drag is measured from where the button went down: a busy program may handle the press only
    // after the pointer moved on. When it handles it only after the release, the pointer's place then
    // is the nearest it knows to where the drag ended, and the square takes it; a release seen after
    // the button was seen down ends the drag where its last step put it, wherever the pointer went
    // since.
    C2iVector tracked = appl->PointerLoc();
    C2iVector last = start;
    int32_t code = kErrNone;
    bool down = true;
    bool seenDown = false;
    while (code == kErrNone && down) {
        down = appl->TrackMouseDown(tracked) != 0;
        if (!down && seenDown)
            break;
        seenDown = down;
        const C2iVector point = PreviewPoint_(tracked);
        const bool moved = point != last;
        if (moved) {
            try {
                const CiRect square = CropDragStep(good, handle, point, offset, n, W);
                if (handle != crop::kMove) {
                    const C2iVector corner(handle == crop::kBottomRight || handle == crop::kTopRight
                            ? square.right
                            : square.left,
                        handle == crop::kBottomRight || handle == crop::kBottomLeft ? square.bottom
                                                                                    : square.top);
                    const C2iVector desktop
                        = m_p2dPreview->LocalToPelixDesktop(corner + m_p2dPreview->LocalLocation().TopLeft());
                    MovePointerTo(desktop.x, desktop.y);
                    tracked = desktop;
                }
                SetCropSquare_(square);
                good = square;
            } catch (const std::invalid_argument&) {
                SetCropSquare_(good);
            }
            static_cast<void>(m_p2dPreview->Invalidated(0));
            last = PreviewPoint_(tracked);
        }
        const bool update = m_bAutoRotate != 0 || (moved && (appl->ControlDown() != 0 || m_bLiveUpdate != 0));
        code = RefreshPreviews({.update = update, .fullQuality = m_bLiveUpdate != 0, .redraw2d = false});
    }
    if (code != kErrNone)
        return code;
    MarkPreviewPending();
    handled = true;
    return kErrNone;
}

int32_t CTerrainEditor::ApplyCrop(bool fit)
{
    if (BeginUndoableStep() != kErrNone)
        return kErrGeneric;
    if (const int32_t code = CropOrFit_(fit); code != kErrNone)
        return code;
    if (const int32_t code = RecordKey_(C3dHeightField::kTrackElevations); code != kErrNone)
        return code;
    MarkPreviewPending();
    return kErrNone;
}

int32_t CTerrainEditor::CropOrFit_(bool fit)
{
    const C3dHeightField::CMemHolder holdBefore(*m_pBeforeTerrain);
    const C3dHeightField::CMemHolder holdWork(*m_pWorkTerrain, true);
    if (!holdBefore.IsHeld() || !holdWork.IsHeld())
        return kErrMemory;
    if (m_pBeforeTerrain->Elevations() == nullptr || m_pWorkTerrain->Elevations() == nullptr)
        return kErrGeneric;
    const int32_t n = m_pWorkTerrain->GridSize();
    const int32_t Wp = s_preview2dRect.Width();
    const int32_t Hp = s_preview2dRect.Height();
    CiRect square = CropSquare_();
    square.bottom = std::min(square.bottom, Hp);
    square.right = std::min(square.right, Wp);
    square.top = std::max(square.top, 0);
    square.left = std::max(square.left, 0);
    const CPointerBusy busy;
    ScaleRect(square, n, Wp, Hp, false);
    // A square with nothing of the grid under it has nothing to crop to or fit into.
    if (square.Empty())
        return kErrGeneric;
    const int32_t code = fit
        ? CropElevationsPlace(m_pBeforeTerrain->Elevations(), m_pWorkTerrain->Elevations(), n, square)
        : CropElevationsStretch(m_pBeforeTerrain->Elevations(), m_pWorkTerrain->Elevations(), n, square);
    if (code != kErrNone)
        return code;
    if (!m_pWorkTerrain->CopyToGreyImage(m_p2dImage))
        return kErrMemory;
    static_cast<void>(RefreshPreviews({.fullQuality = m_bAutoRotate == 0}));
    return RefreshFilterDest(true) == kErrNone ? kErrNone : kErrGeneric;
}
