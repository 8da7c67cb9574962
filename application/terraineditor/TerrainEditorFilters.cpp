// The filtering tab: the elevation curve drawn with the mouse, reset, smoothed or loaded from a preset
// ramp; the destination picture showing the terrain through it at once (palette only) and in 3D
// while pressed; the curve applied within the band and the crop square as one undoable step, and the
// profile operations of its options menu.
#include "application/terraineditor/TerrainEditor.h"

#include "application/files/imio/ImageIO_PSHost.h"
#include "application/terrain/elevation/ElevationFilters.h"
#include "application/terrain/fractal/FractalTerrain.h"
#include "application/terrain/heightfield/3dHeightField.h"
#include "application/terrain/image8/Image8.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/Menu.h"
#include "application/ui/NameIs.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/spool/Holder.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/PointerGuards.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// The grid the destination's 3D view works on.
constexpr int32_t kFilterPreviewGrid = 128;
// A drawn row's curve value: the picture's rows in steps of 512 from the bottom.
constexpr int32_t kCurveRowStep = 512;
// Resource number of the options menu that FilterOptionsMenu builds. The choice comes back as a
// 1-based position, with 0 meaning that nothing was picked.
constexpr int32_t kFilterOptionsMenu = 401;

} // namespace

// Takes ownership of the picture and deletes the one held before. Passing null just drops the
// pending picture.
void CTerrainEditor::SetFilteredPicture(CImage* picture)
{
    // Setting the picture that is already held must not delete it, or the member would be left
    // pointing at freed memory.
    if (picture != m_pFilteredImage)
        delete m_pFilteredImage;
    m_pFilteredImage = picture;
}

// Turns a desktop position into one counted from the curve picture's top left corner, so x is a
// curve entry and y a picture row. The result is not limited to the picture; DrawCurveSegment_
// does the clamping.
C2iVector CTerrainEditor::CurvePoint_(const C2iVector& desktop) const
{
    return m_pFilterSrc->PelixDesktopToLocal(desktop) - m_pFilterSrc->LocalLocation().TopLeft();
}

// Draws one straight piece of the curve and keeps three things in step, column by column: the
// curve entry, the destination's palette and the picture's pixels. With that, neither
// ShowCurveInPreview nor DrawCurvePicture_ has to run while the mouse is moving. Returns false
// when the picture cannot be held or the platform colours cannot be updated.
bool CTerrainEditor::DrawCurveSegment_(CImage* picture, const C2iVector& from, const C2iVector& to)
{
    const int32_t W = int32_t(picture->UnitsPerRow());
    const int32_t H = int32_t(picture->TotalRows());
    // A position past the right edge becomes W and not W - 1, because xmax is an exclusive bound
    // and the last column would otherwise never be drawn.
    const auto clampX = [W](int32_t x) { return x < 0 ? 0 : (x > W - 1 ? W : x); };
    const int32_t xmin = clampX(std::min(from.x, to.x));
    const int32_t xmax = clampX(std::max(from.x, to.x));
    // A purely vertical stroke, or one wholly beside the picture, covers no column. It changes
    // nothing and counts as success; it also keeps the divisions by xmax - xmin below from
    // dividing by zero.
    if (xmin >= xmax)
        return true;
    const bool rightwards = to.x >= from.x;
    const bool downwards = to.y >= from.y;
    const int32_t y0 = std::min(from.y, to.y);
    const int32_t y1 = std::max(from.y, to.y);
    const double d = double(y1 - y0);
    CHolder hold(picture);
    if (!hold.IsHeld())
        return false;
    for (int32_t x = xmin; x < xmax && x < CTerrainLUT::kEntries; ++x) {
        // t is the part of the way from "from" to "to" at this column, whichever direction the
        // mouse went. From (10,20) to (20,40), column 15 gives t = 0.5 and s = 0.5, so the row is
        // 40 - 20 * 0.5 = 30.
        const double t
            = rightwards ? double(x - xmin) / double(xmax - xmin) : double(xmax - x) / double(xmax - xmin);
        const double s = 1.0 - t;
        const int32_t row
            = std::clamp(int32_t(downwards ? double(y1) - d * s : double(y0) + d * s), 0, H - 1);
        // Rows count downwards and elevations upwards, hence H - 1 - row. In a picture 128 rows
        // high, row 30 gives 97 * 512 = 49664. The product fits 16 bits as long as the picture has
        // at most 128 rows.
        m_lut.SetEntry(x, uint16_t((H - 1 - row) * kCurveRowStep));
        // Twice the height from the bottom is the entry's value divided by 256 (row 30 of 128: 194
        // = 49664 / 256), so this is the same colour that ShowCurveInPreview would pick.
        const CImVector& colour = m_p2dImage->PaletteEntry(uint8_t(std::min(2 * (H - 1 - row), 255)));
        for (const int32_t grey : {2 * x, 2 * x + 1})
            static_cast<void>(m_pFilterDestImage->SetPaletteEntry(grey, colour, false));
        // Below the curve, each column is filled with the map's colour for its own input
        // elevation, two map entries to a column, or with 0 when the black map is chosen.
        const uint32_t below = m_colorMapChoice == CTerrainLUT::kBlackMap
            ? 0u
            : m_p2dImage->PaletteEntry(uint8_t(std::min(2 * x, 255))).Get();
        // The whole column is rewritten, so what an earlier stroke left there disappears.
        for (int32_t y = 0; y < H; ++y)
            *picture->At(uint32_t(x), uint32_t(y)) = y < row ? CTerrainLUT::kAboveCurve : below;
    }
    hold.SetChanged(true);
    // The palette entries were set one at a time above; the platform's copy is brought up to date
    // once for the whole segment. Before the platform image exists there is nothing to update, and
    // that is no failure.
    return !m_pFilterDestImage->PlatformReady() || m_pFilterDestImage->UpdatePlatformColors();
}

// Follows the mouse until the button comes up, joining successive positions with
// DrawCurveSegment_. Joining them matters because a fast movement skips columns, which would
// otherwise keep their old values.
int32_t CTerrainEditor::DrawCurveByHand_(const CUIMessage& press)
{
    CAppl* appl = CAppl::Appl();
    CImage* picture = ElementImage_(m_pFilterSrc);
    if (appl == nullptr || picture == nullptr || !picture->IsValid())
        return kErrGeneric;
    // Measured from where the button went down, and to where it came up.
    C2iVector tracked = press.m_point2;
    C2iVector previous = CurvePoint_(tracked);
    bool down = true;
    while (down) {
        // The release is noted here but the pass still runs to its end, so the last position is
        // drawn too before the loop stops.
        down = appl->TrackMouseDown(tracked) != 0;
        const C2iVector current = CurvePoint_(tracked);
        if (current != previous) {
            if (!DrawCurveSegment_(picture, previous, current))
                return kErrGeneric;
            // Both elements are repainted: the source shows the new curve, and the destination
            // shows the same terrain through the palette that has just changed.
            static_cast<void>(m_pFilterSrc->Invalidated(0));
            static_cast<void>(m_pFilterDest->Invalidated(0));
        }
        previous = current;
        // The 3D preview is refreshed on every pass, moved or not, so that an automatic rotation
        // goes on while the button is held.
        if (const int32_t code = RefreshPreviews({.update = m_bAutoRotate != 0, .redraw2d = false});
            code != kErrNone)
            return code;
    }
    return kErrNone;
}

// Shows the filtered terrain in 3D for as long as the button is held. The work is done in the
// result terrain, so the working terrain is only read and no undoable step is needed.
int32_t CTerrainEditor::PreviewFilterIn3d_(const CUIMessage& press)
{
    if (const int32_t code = m_pResultTerrain->SetGridSize(kFilterPreviewGrid); code != kErrNone)
        return code;
    {
        // The braces around this holder end the hold before the previews are refreshed from the
        // same terrain.
        const C3dHeightField::CMemHolder result(*m_pResultTerrain, true);
        if (!result.IsHeld())
            return kErrMemory;
        // A picture left by RunFilterPlugin takes the place of the working terrain as the input;
        // the curve goes on top of it in either case.
        if (m_pFilteredImage != nullptr) {
            if (const int32_t code = m_pResultTerrain->SetFromImage(m_pFilteredImage, 0); code != kErrNone)
                return code;
        } else {
            const C3dHeightField::CMemHolder work(*m_pWorkTerrain);
            if (!work.IsHeld() || !m_pWorkTerrain->CopyElevationsTo(*m_pResultTerrain, nullptr))
                return kErrMemory;
        }
        // Elevations and grid size are read from the result terrain after it has been filled, so
        // they belong to the data the curve is applied to.
        if (const int32_t code = m_lut.Apply(
                m_pResultTerrain->Elevations(), m_pResultTerrain->GridSize(), BandLow16(), BandHigh16());
            code != kErrNone)
            return code;
    }
    if (const int32_t code
        = RefreshPreviews({.fullQuality = true, .redraw2d = false, .terrain = m_pResultTerrain});
        code != kErrNone)
        return code;
    CAppl* appl = CAppl::Appl();
    if (appl != nullptr && appl->ButtonStillDown()) {
        // The drag may change the zoom and the height scale of the shared 3D preview. They are
        // saved here and put back before the drag's result is looked at, so a failed drag restores
        // them as well.
        const double zoom = m_3dPreview.m_zoom;
        const double heightScale = m_3dPreview.m_heightScale;
        const int32_t code = Drag3DPreview(m_pResultTerrain, press.m_point2);
        m_3dPreview.m_zoom = zoom;
        m_3dPreview.m_heightScale = heightScale;
        // kUITaken says that the mouse input was used up, which is not an error, so the closing
        // refresh still runs.
        if (code != kErrNone && code != kUITaken)
            return code;
    }
    // No terrain is named this time, so the filtered one does not stay on show after the button is
    // released.
    return RefreshPreviews({.fullQuality = m_bAutoRotate == 0, .redraw2d = false});
}

// Rebuilds the destination's palette from the curve without touching a pixel, which makes the
// effect visible at once. It has to run after every change of the curve that did not go through
// DrawCurveSegment_.
int32_t CTerrainEditor::ShowCurveInPreview()
{
    if (m_pFilterDestImage == nullptr || m_p2dImage == nullptr)
        return kErrGeneric;
    // Each grey shows the colour the curve gives it: two greys to a curve entry.
    for (int32_t i = 0; i < CTerrainLUT::kEntries; ++i) {
        // Entries are 16-bit and the palette is indexed by 8 bits. If entry 10 holds 25600, greys
        // 20 and 21 are shown in map colour 100.
        const CImVector& colour = m_p2dImage->PaletteEntry(uint8_t(m_lut.Entry(i) / 256));
        for (const int32_t grey : {2 * i, 2 * i + 1})
            static_cast<void>(m_pFilterDestImage->SetPaletteEntry(grey, colour, false));
    }
    // With no platform image yet, the palette set above is enough; otherwise a failed update is
    // reported before anything is repainted.
    if (m_pFilterDestImage->PlatformReady() && !m_pFilterDestImage->UpdatePlatformColors())
        return kErrGeneric;
    static_cast<void>(m_pFilterDest->Invalidated(0));
    return kErrNone;
}

// Repaints the whole curve picture from the curve table, for changes that did not come from the
// mouse.
bool CTerrainEditor::DrawCurvePicture_()
{
    CImage* curve = ElementImage_(m_pFilterSrc);
    // The tests run from left to right: the address of the first palette entry, handed over as the
    // start of the whole palette, may be taken only once m_p2dImage is known to exist.
    if (curve == nullptr || m_p2dImage == nullptr
        || !m_lut.DrawCurve(curve, &m_p2dImage->PaletteEntry(0), m_colorMapChoice))
        return false;
    static_cast<void>(m_pFilterSrc->Invalidated(0));
    return true;
}

// Smooths the curve again and again while the button is down, showing each pass, so the length of
// the press sets the strength.
int32_t CTerrainEditor::SmoothCurveWhileHeld_()
{
    CAppl* appl = CAppl::Appl();
    auto* button = CImElement::Cast(FindChildElement(m_pFilteringPanel, "filter smooth"));
    return WithNextImage_(button, [&] {
        // The test comes after the body, so a quick click still smooths once, even if the button
        // is already up by now.
        do {
            m_lut.Smooth();
            if (!DrawCurvePicture_() || ShowCurveInPreview() != kErrNone)
                return kErrGeneric;
            if (const int32_t code = RefreshPreviews({.update = m_bAutoRotate != 0, .redraw2d = false});
                code != kErrNone)
                return code;
        } while (appl != nullptr && appl->ButtonStillDown());
        return kErrNone;
    });
}

// Writes the curve into the working terrain. With the crop square visible the whole grid is
// filtered in the result terrain, blended within the square and copied back; without it the curve
// goes straight into the working terrain. The curve itself is not reset, so pressing apply again
// runs it over the already filtered elevations.
int32_t CTerrainEditor::ApplyCurve_()
{
    const CPointerBusy busy;
    // The step has to begin before the first elevation changes, since undo goes back to the state
    // found here.
    if (const int32_t code = BeginUndoableStep(); code != kErrNone)
        return code;
    const int32_t n = m_pWorkTerrain->GridSize();
    if (m_pCropItem->Visible()) {
        if (const int32_t code = m_pResultTerrain->SetGridSize(n); code != kErrNone)
            return code;
        if (m_pFilteredImage != nullptr) {
            // The pending picture is taken out of the member before it is used, so it is freed
            // exactly once on every way out and cannot be applied a second time.
            const std::unique_ptr<CImage> picture(m_pFilteredImage);
            m_pFilteredImage = nullptr;
            // The filtered picture is the working terrain's n x n: the grid stays n.
            if (const int32_t code = m_pResultTerrain->SetFromImage(picture.get(), n); code != kErrNone)
                return code;
        } else if (const int32_t code = m_pResultTerrain->CopyFrom(*m_pWorkTerrain, false);
                   code != kErrNone) {
            return code;
        }
        const CiRect preview = m_p2dPreview->Location();
        // The crop square is measured in the 2D preview's pixels, so the preview's size is needed
        // to turn it into cells of the n x n grid.
        const CiRect rect = CropCells(CropSquare_(), preview.Width(), preview.Height(), n);
        {
            // Both terrains are held together because the blend reads and writes their elevations
            // directly. The holders end with this block, before the copy back.
            const C3dHeightField::CMemHolder result(*m_pResultTerrain, true);
            const C3dHeightField::CMemHolder work(*m_pWorkTerrain);
            if (!result.IsHeld() || !work.IsHeld())
                return kErrMemory;
            if (const int32_t code = m_lut.Apply(
                    m_pResultTerrain->Elevations(), m_pResultTerrain->GridSize(), BandLow16(), BandHigh16());
                code != kErrNone)
                return code;
            // The result terrain is filtered from edge to edge at this point, so the working
            // elevations must be blended in before the copy. With the band off the limits are 0.0
            // and 1.0, the whole range.
            BlendIntoCrop(m_pResultTerrain->Elevations(), m_pWorkTerrain->Elevations(),
                m_pResultTerrain->GridSize(), rect, m_bandOn != 0 ? m_bandLow : 0.0,
                m_bandOn != 0 ? m_bandHigh : 1.0);
        }
        if (const int32_t code = m_pWorkTerrain->CopyFrom(*m_pResultTerrain, false); code != kErrNone)
            return code;
    } else {
        if (m_pFilteredImage != nullptr) {
            const std::unique_ptr<CImage> picture(m_pFilteredImage);
            m_pFilteredImage = nullptr;
            if (const int32_t code = m_pWorkTerrain->SetFromImage(picture.get(), n); code != kErrNone)
                return code;
        }
        const C3dHeightField::CMemHolder work(*m_pWorkTerrain, true);
        if (!work.IsHeld())
            return kErrMemory;
        if (const int32_t code = m_lut.Apply(
                m_pWorkTerrain->Elevations(), m_pWorkTerrain->GridSize(), BandLow16(), BandHigh16());
            code != kErrNone)
            return code;
    }
    // From here on the pictures follow the terrain. The grey image comes first because the
    // destination is resampled from it.
    if (!m_pWorkTerrain->CopyToGreyImage(m_p2dImage))
        return kErrMemory;
    if (!m_pFilterDestImage->Resample(m_p2dImage, 1))
        return kErrGeneric;
    if (const int32_t code = ShowCurveInPreview(); code != kErrNone)
        return code;
    // While the preview rotates by itself, neither an update nor full quality is asked for.
    const bool still = m_bAutoRotate == 0;
    if (const int32_t code = RefreshPreviews({.update = still, .fullQuality = still}); code != kErrNone)
        return code;
    // Undo is offered only once the terrain and all its pictures have been brought up to date.
    m_undoAvailable = 1;
    return RecordKey_(C3dHeightField::kTrackElevations);
}

// Dispatches the filtering tab's controls by element name. A name that matches nothing leaves the
// code at kErrNone and still reaches the common ending, which repaints the curve and marks the
// preview pending.
int32_t CTerrainEditor::HandleFilterMessage(const CUIMessage& message)
{
    const char* name = message.m_name;
    int32_t code = kErrNone;
    if (NameIs(name, "filter src image")) {
        code = DrawCurveByHand_(message);
    } else if (NameIs(name, "filter dest image")) {
        code = PreviewFilterIn3d_(message);
    } else if (NameIs(name, "filter reset")) {
        m_lut.Reset();
        if (ShowCurveInPreview() != kErrNone || !DrawCurvePicture_())
            return kErrGeneric;
    } else if (NameIs(name, "filter smooth")) {
        code = SmoothCurveWhileHeld_();
    } else if (NameIs(name, "filter apply")) {
        code = ApplyCurve_();
    } else if (NameIs(name, "filter options")) {
        code = FilterOptionsMenu(message.m_point1);
        if (code == kErrNone && ShowCurveInPreview() != kErrNone)
            return kErrGeneric;
    } else if (name != nullptr && std::strncmp(name, "filter ", 7) == 0 && name[7] >= '0' && name[7] <= '8'
        && name[8] == '\0') {
        // The names run from "filter 0" to "filter 8" and the digit is the ramp's index. The
        // terminator test keeps longer names such as "filter 10" out.
        if (!m_lut.LoadFromRamp(m_ramps.Image(uint32_t(name[7] - '0'))))
            return kErrGeneric;
        // Both passes come before the drawing, so the curve picture and the destination show the
        // smoothed curve, not the raw ramp.
        m_lut.Smooth();
        m_lut.Smooth();
        if (!DrawCurvePicture_())
            return kErrGeneric;
        code = ShowCurveInPreview();
    }
    if (code != kErrNone)
        return code;
    static_cast<void>(m_pFilterSrc->Invalidated(0));
    MarkPreviewPending();
    return kErrNone;
}

// Runs one profile operation on the working terrain, using the curve as the profile. The menu and
// the operation both run inside WithNextImage_; the keyframe is recorded after it returns.
int32_t CTerrainEditor::FilterOptionsMenu(const C2iVector& at)
{
    auto* button = CImElement::Cast(FindChildElement(m_pFilteringPanel, "filter options"));
    // Set inside the lambda and read after it, to tell a dismissed menu from a choice.
    int32_t position = 0;
    const int32_t code = WithNextImage_(button, [&] {
        int32_t made = kErrNone;
        const std::unique_ptr<CMenu> menu = MakeMenu_(kFilterOptionsMenu, made);
        if (!menu)
            return made;
        position = ChooseFrom_(*menu, at);
        // Leaving before BeginUndoableStep means that a dismissed menu does not disturb the undo
        // state.
        if (position == 0)
            return kErrNone;
        const CPointerBusy busy;
        // A step like every other tool's: a keyframe block shared with a key is not written through.
        if (const int32_t begun = BeginUndoableStep(); begun != kErrNone)
            return begun;
        if (m_pWorkTerrain->GridSize() <= 0)
            return kErrNotFound;
        // Positions 2, 3 and 4 become modes 6, 7 and 8; position 1 and anything else becomes mode
        // 5.
        const int32_t mode = position >= 2 && position <= 4 ? position + 4 : 5;
        {
            const C3dHeightField::CMemHolder work(*m_pWorkTerrain, true);
            if (!work.IsHeld())
                return kErrMemory;
            if (const int32_t changed = TransformElevations(m_pWorkTerrain->Elevations(),
                    m_pWorkTerrain->GridSize(), m_lut.Entries(), mode, BandLow16(), BandHigh16());
                changed != kErrNone)
                return changed;
        }
        if (!m_pWorkTerrain->CopyToGreyImage(m_p2dImage))
            return kErrMemory;
        static_cast<void>(m_p2dPreview->Invalidated(0));
        const int32_t refreshed = RefreshPreviews({.fullQuality = m_bAutoRotate == 0});
        MarkPreviewPending();
        return refreshed;
    });
    // Without a choice there is no change to record; the code still carries a failure to build the
    // menu.
    if (position == 0)
        return code;
    // The key is recorded even if the operation reported an error, and the operation's error is
    // the one returned.
    const int32_t keyed = RecordKey_(C3dHeightField::kTrackElevations);
    return code != kErrNone ? code : keyed;
}

// A static callback, so it finds the editor through s_pInstance. Having no editor, no destination
// image or no picture means there is nothing to draw, not a failure.
int32_t CTerrainEditor::FilterDestDrawCallback(CElement* self, uint32_t, CImage*)
{
    // The element draws its picture after this: the destination through its palette goes into it.
    CTerrainEditor* editor = s_pInstance;
    CImage* picture = ElementImage_(self);
    if (editor == nullptr || editor->m_pFilterDestImage == nullptr || picture == nullptr)
        return kErrNone;
    return editor->m_pFilterDestImage->CopyToImage(picture) ? kErrNone : kErrMemory;
}

// Runs the chosen plug-in over an n x n picture and keeps the outcome as the pending filtered
// picture. The working terrain is not changed: ApplyCurve_ writes the picture into it, while
// RefreshFilterDest can drop it before that.
int32_t CTerrainEditor::RunFilterPlugin()
{
    char name[256] = {};
    if (const int32_t code = CImageIO_PSHost::GetPSHost_Filter_Name(name, int32_t(sizeof name));
        code != kErrNone)
        return code;
    // An empty name means that there is no filter to run, which is no error.
    if (name[0] == '\0')
        return kErrNone;
    CAppl* appl = CAppl::Appl();
    CSpoolSys* spool = appl != nullptr ? appl->SpoolEnv() : nullptr;
    const auto n = uint32_t(m_pWorkTerrain->GridSize());
    if (spool == nullptr)
        return kErrMemory;
    // The filter reads one picture and writes another, so even a pending picture is first copied
    // here before being overwritten.
    std::unique_ptr<CImage> source;
    if (PoolCreateOwned(source, CImCreation(spool, n, n), CImParms()) != kErrNone || !source->IsValid())
        return kErrMemory;
    // A pending picture is filtered again; else the terrain's greys into a new picture.
    if (m_pFilteredImage != nullptr) {
        if (!source->CopyIVsRGB(m_pFilteredImage))
            return kErrMemory;
    } else {
        const CPointerBusy busy;
        if (const int32_t code = m_pWorkTerrain->CopyToImage(source.get(), true); code != kErrNone)
            return code;
        std::unique_ptr<CImage> made;
        if (PoolCreateOwned(made, CImCreation(spool, n, n), CImParms()) != kErrNone || !made->IsValid())
            return kErrMemory;
        // The member takes over the new picture only after it has proved valid, so it never holds
        // an unusable one.
        m_pFilteredImage = made.release();
    }
    const int32_t ran = CImageIO_PSHost::RunFilter(name, source.get(), m_pFilteredImage);
    // The picture goes through the result terrain to become greys for the destination, whose
    // palette then shows the curve over it.
    if (ran == kErrNone && m_pResultTerrain->SetFromImage(m_pFilteredImage, 0) == kErrNone
        && m_pResultTerrain->CopyToGreyImage(m_pFilterDestImage)) {
        static_cast<void>(m_pFilterDest->Invalidated(0));
        return kErrNone;
    }
    // Any failure in the chain drops the pending picture, including one that an earlier filter run
    // had left.
    delete m_pFilteredImage;
    m_pFilteredImage = nullptr;
    return ran;
}
