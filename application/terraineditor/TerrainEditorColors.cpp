// The colours of the terrain editor's previews: the colour map (a built-in strip or the terrain's own
// table) turned by the offset and shaded outside the elevation band, rebuilt into every preview's
// palette and the bar of the bracket area; the strip chooser, the bracket area's drags, and the
// channels shown at a time of the animation.
#include "application/terraineditor/TerrainEditor.h"

#include "application/terrain/heightfield/3dHeightField.h"
#include "application/terrain/image8/Image8.h"
#include "application/ui/ElementHelpers.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/Image.h"
#include "framework/spool/Holder.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/PlatformData.h"
#include "framework/windowing/application/PointerGuards.h"

#include <algorithm>

namespace {

// The strips of "gradients": strip k in columns 18k .. 18k + 11, its colours read from column 18k + 4;
// the mark's columns, and the column it is taken off with.
constexpr int32_t kStripSpacing = 18;
constexpr int32_t kStripColourColumn = 4;
// The mark covers the two outer columns on each side and leaves columns 4 and 5 alone: the colours
// can be read from a marked strip, and the mark can be undone from its neighbour.
constexpr int32_t kStripMarkColumns[] = {0, 1, 10, 11};
constexpr int32_t kStripUnmarkColumn = 5;
constexpr int32_t kLastStrip = 14;
constexpr uint32_t kStripMark = 0xFFFFFFFF;
// The colour-map icon's centre, which picks the grey map: x 15 .. 26, y 13 .. 24.
bool InIconCentre(const C2iVector& at)
{
    return at.x >= 15 && at.x <= 26 && at.y >= 13 && at.y <= 24;
}
// The bracket area: the colour strip's columns, the bar's place, the rows the band is drawn on.
constexpr int32_t kBracketStripWidth = 12;
constexpr int32_t kBandRows = 256;
// The narrowest band, as the single-precision value the brackets keep apart.
constexpr double kBandGap = double(0.069f);
// These two take the first and last places of the table when the terrain supplies its own colours;
// a built-in strip brings its own end colours.
constexpr uint32_t kAboveBand = 0x00FF0000;
constexpr uint32_t kBelowBand = 0x000000FF;

// High elevations lie at the top: 1.0 gives row 0, 0.75 gives row 64 and 0.0 gives row 256, one
// past the last of the 256 rows.
int32_t BandRow(double value)
{
    return int32_t(double(kBandRows) - value * double(kBandRows));
}

// Pixels of source into target with source's top-left corner at (x, y), clipped; clear pixels
// (alpha 0) leave the target's.
void PutPicture(CImage& target, CImage& source, int32_t x, int32_t y)
{
    // Holds the source only; the caller must already hold the target.
    CHolder hold(&source);
    if (!hold.IsHeld())
        return;
    const auto W = int32_t(target.UnitsPerRow());
    const auto H = int32_t(target.TotalRows());
    for (uint32_t sy = 0; sy < source.TotalRows(); ++sy)
        for (uint32_t sx = 0; sx < source.UnitsPerRow(); ++sx) {
            const int32_t tx = x + int32_t(sx);
            const int32_t ty = y + int32_t(sy);
            const CImVector pixel = *source.At(sx, sy);
            if (tx >= 0 && ty >= 0 && tx < W && ty < H && (pixel.Get() >> 24) != 0)
                *target.At(uint32_t(tx), uint32_t(ty)) = pixel;
        }
}

} // namespace

// Fills the shared table and then rebuilds everything that is coloured from it. The first entry is
// the colour above the band, the last the colour below it, and those between run from low to high
// elevation. The choice is remembered only once the table has been filled.
int32_t CTerrainEditor::LoadColorMap(int32_t choice)
{
    if (choice == kOwnColorTable) {
        if (m_pEditedTerrain == nullptr || m_pEditedTerrain->ColorTable(&s_colorTable[1]) != kErrNone)
            return kErrMemory;
        s_colorTable[0] = CImVector(kAboveBand);
        s_colorTable[kColorMapEntries - 1] = CImVector(kBelowBand);
    } else if (choice >= 0 && choice <= kLastStrip) {
        CImage* strips = ElementImage_(m_pGradients);
        if (strips == nullptr)
            return kErrMemory;
        CHolder hold(strips);
        if (!hold.IsHeld() || strips->TotalRows() < kColorMapEntries)
            return kErrMemory;
        for (uint32_t i = 0; i < kColorMapEntries; ++i)
            s_colorTable[i]
                = CImVector(*strips->At(uint32_t(kStripSpacing * choice + kStripColourColumn), i));
        // The strip runs from high elevations at its top to low ones at its bottom.
        std::reverse(&s_colorTable[1], &s_colorTable[kColorMapEntries - 1]);
    } else {
        return kErrGeneric;
    }
    m_colorMapChoice = choice;
    return RebuildColors({.update3d = true, .refresh = Visible()}) ? kErrNone : kErrGeneric;
}

// Works out each colour once and writes it to the bar and to the three palettes, so that they
// agree. It depends on the table, the offset and the band limits, and must be called after any of
// them changes. False can mean a missing image, a failed refresh or failed platform colours.
bool CTerrainEditor::RebuildColors(const SColorsRebuild& rebuild)
{
    const bool update3d = rebuild.update3d;
    CImage* bar = m_pBracketImage;
    if (bar == nullptr || m_p2dImage == nullptr || m_pFilterDestImage == nullptr)
        return false;
    {
        CHolder hold(bar);
        if (!hold.IsHeld())
            return false;
        const int32_t I = BandRow(m_bandHigh);
        const int32_t J = BandRow(m_bandLow);
        // The remainder of a negative number is negative in C++, so 256 is added before the second
        // one: an offset of -10 becomes 246.
        const int32_t e = ((s_colorOffset % 256) + 256) % 256;
        for (int32_t i = 0; i < int32_t(kColorMapEntries); ++i) {
            // Here i counts from the bottom of the bar and j is the row from its top, so f, and
            // with it the brightness outside the band, grows toward high elevations.
            const int32_t j = int32_t(kColorMapEntries) - 1 - i;
            const int32_t f = 93 + i;
            CImVector colour;
            if (j < I) {
                colour = s_colorTable[0];
                colour.Scale255RGB(uint32_t(std::min(f - 50, 255)));
            } else if (j > J + 2) {
                const uint32_t below = s_colorTable[kColorMapEntries - 1].Get();
                const auto shade = [&](int32_t shift) {
                    // Scales one channel, rounding up, and shifts it back into place. For a
                    // channel of 255 and i = 1, f is 94 and the result is (255 * 94 + 255) / 256 =
                    // 94.
                    return (((below >> shift) & 0xFF) * uint32_t(std::min(f, 255)) + 255) / 256 << shift;
                };
                colour = CImVector((below & 0xFF000000u) | shade(16) | shade(8) | shade(0));
            } else {
                // Turns the colours around the ring without touching the two end entries. With no
                // offset, row 1 takes entry 256 and row 256 takes entry 1; with an offset of 10,
                // row 256 gives 266 % 257 = 9 and takes entry 248. A remainder of 0 would lead to
                // entry 257, outside the colours, so it is moved to 1.
                int32_t m = (j + e) % 257;
                if (m == 0)
                    m = 1;
                colour = s_colorTable[257 - m];
            }
            // One bar row is written for each table entry, so the bar image has to be at least
            // that tall.
            for (uint32_t x = 0; x < bar->UnitsPerRow(); ++x)
                *bar->At(x, uint32_t(j)) = colour.Get();
            // The palettes have 256 entries, numbered from the lowest elevation. The outermost
            // rows of the bar fall outside this range and exist in the bar alone.
            if (i >= 1 && i <= 256) {
                m_3dPreview.SetPaletteEntry(i - 1, colour.Get());
                static_cast<void>(m_p2dImage->SetPaletteEntry(i - 1, colour, false));
                static_cast<void>(m_pFilterDestImage->SetPaletteEntry(i - 1, colour, false));
            }
        }
        hold.SetChanged(true);
    }
    if (m_pBracketArea != nullptr)
        static_cast<void>(m_pBracketArea->Invalidated(0));
    // The platform colours are brought up to date once, after all entries are in. A failure is
    // kept back until the previews have been refreshed and is reported after that.
    const bool colours = !m_p2dImage->PlatformReady() || m_p2dImage->UpdatePlatformColors();
    if (rebuild.refresh) {
        const int32_t code = RefreshPreviews(
            {.update = update3d, .fullQuality = m_bAutoRotate == 0, .redraw2d = Visible() != 0});
        if (update3d)
            MarkPreviewPending();
        if (code != kErrNone)
            return false;
    }
    if (!colours)
        return false;
    // While the filtering panel is open, its previews decide the result, and the pictures panel is
    // not looked at.
    if (m_pFilteringPanel != nullptr && m_pFilteringPanel->Visible())
        return DrawFilterPreviews_();
    if (m_pPicturesPanel != nullptr && m_pPicturesPanel->Visible() && m_pPictureDest != nullptr)
        static_cast<void>(m_pPictureDest->Invalidated(0));
    return true;
}

// The mark is painted into the strips' own image, so every marked strip has to be unmarked again
// or its white columns remain. Unmarking copies column 5 of the same row over the mark.
bool CTerrainEditor::MarkStrip_(int32_t strip, bool mark)
{
    CImage* strips = ElementImage_(m_pGradients);
    if (strips == nullptr)
        return false;
    CHolder hold(strips);
    if (!hold.IsHeld())
        return false;
    const auto left = uint32_t(kStripSpacing * strip);
    for (uint32_t y = 0; y < strips->TotalRows(); ++y)
        for (const int32_t column : kStripMarkColumns)
            *strips->At(left + uint32_t(column), y)
                = mark ? CImVector(kStripMark) : *strips->At(left + uint32_t(kStripUnmarkColumn), y);
    hold.SetChanged(true);
    static_cast<void>(m_pGradients->Invalidated(0));
    return true;
}

int32_t CTerrainEditor::TakeColorMap_()
{
    // Starts at entry 1, because the terrain takes the colours between the two ends and not the
    // end colours themselves.
    if (const int32_t code = m_pWorkTerrain->SetColorTable(&s_colorTable[1]); code != kErrNone)
        return code;
    return RecordKey_(C3dHeightField::kTrackGradient);
}

// A press on the centre of the icon takes the default map after the release; a press elsewhere
// opens the strips and follows the drag. Both ways load the map into the shared table first and
// then give that table to the terrain, so the two calls cannot change places.
int32_t CTerrainEditor::ColorMapChooser(const C2iVector& at)
{
    CAppl* appl = CAppl::Appl();
    if (appl == nullptr || m_pWorkTerrain == nullptr || ElementImage_(m_pGradients) == nullptr)
        return kErrGeneric;
    if (InIconCentre(at)) {
        while (appl->ButtonStillDown() != 0)
            if (m_bAutoRotate != 0)
                if (const int32_t code = RefreshPreviews({.redraw2d = false}); code != kErrNone)
                    return code;
        m_colorMapChoice = kDefaultColorMap;
        if (LoadColorMap(m_colorMapChoice) != kErrNone)
            return kErrMemory;
        return TakeColorMap_();
    }
    static_cast<void>(m_pLevelControl->Hide(1));
    // The current choice may be the terrain's own table, which has no strip, so it is brought into
    // the range of strips before anything is marked.
    int32_t strip = std::clamp(m_colorMapChoice, 0, kLastStrip);
    static_cast<void>(m_pGradientsPanel->Show(1));
    MarkStrip_(strip, true);
    // The strips follow the pointer's sideways moves from the press, the pointer held there.
    const C2iVector pressed
        = m_pColorMapIcon->LocalToPelixDesktop(at + m_pColorMapIcon->LocalLocation().TopLeft());
    int32_t code = kErrNone;
    {
        const CPointerHider hidden;
        // The position is kept in pixels, 18 to a strip, so slow moves add up. From strip 3 at 54,
        // a move of 10 gives 64 and stays on strip 3; another 10 gives 74 and picks strip 4.
        int32_t position = kStripSpacing * strip;
        C2iVector point = pressed;
        // The pointer's place at the release counts too: a busy program may see the press only then.
        bool down = true;
        while (down) {
            down = appl->TrackMouseDown(point) != 0;
            if (point.x != pressed.x) {
                position += point.x - pressed.x;
                int32_t picked = position / kStripSpacing;
                if (picked < 0) {
                    // The position is reset together with the strip at either end, so a long
                    // overshoot does not have to be dragged back before the strip changes.
                    picked = 0;
                    position = 0;
                } else if (picked > kLastStrip) {
                    picked = kLastStrip;
                    position = kStripSpacing * kLastStrip;
                }
                // The old mark comes off before the new one goes on; when the strip has not
                // changed, this order leaves it marked.
                MarkStrip_(strip, false);
                strip = picked;
                MarkStrip_(strip, true);
                MovePointerTo(pressed.x, pressed.y);
                // The pointer has been put back, so the next move is again measured from the
                // press.
                point = pressed;
            }
            // The first error is remembered and the drag goes on, because the mark, the panel and
            // the pointer still have to be restored below before the code is returned.
            if (m_bAutoRotate != 0 && code == kErrNone)
                code = RefreshPreviews({.redraw2d = false});
        }
        m_colorMapChoice = strip;
        MarkStrip_(strip, false);
        static_cast<void>(m_pGradientsPanel->Hide(1));
        static_cast<void>(m_pLevelControl->Show(1));
        MovePointerTo(pressed.x, pressed.y);
    }
    if (code != kErrNone)
        return code;
    if (const int32_t loaded = LoadColorMap(m_colorMapChoice); loaded != kErrNone)
        return loaded;
    if (const int32_t taken = TakeColorMap_(); taken != kErrNone)
        return taken;
    MarkPreviewPending();
    return kErrNone;
}

// Compares each limit with the terrain's and records a key only for a side that changed. If the
// key for the lower limit fails, the upper one is neither stored nor recorded.
int32_t CTerrainEditor::StoreBand_()
{
    C3dHeightField& work = *m_pWorkTerrain;
    if (work.m_ClipMin != m_bandLow) {
        work.m_ClipMin = m_bandLow;
        if (const int32_t code = RecordKey_(C3dHeightField::kTrackClipMin); code != kErrNone)
            return code;
    }
    if (work.m_ClipMax != m_bandHigh) {
        work.m_ClipMax = m_bandHigh;
        return RecordKey_(C3dHeightField::kTrackClipMax);
    }
    return kErrNone;
}

// Turns the colour map by the distance dragged, one step per pixel. With alt it goes back to zero
// at once and follows no drag.
int32_t CTerrainEditor::DragColorOffset_(CElement* self, const C2iVector& pressed, bool alt)
{
    CAppl* appl = CAppl::Appl();
    if (alt) {
        s_colorOffset = 0;
        m_pWorkTerrain->m_GradientShift = 0;
        const bool rebuilt = RebuildColors({.update3d = true, .refresh = true});
        static_cast<void>(RecordKey_(C3dHeightField::kTrackGradientShift));
        return rebuilt ? kErrNone : kErrGeneric;
    }
    const int32_t top = self->LocalLocation().top;
    C2iVector point = pressed;
    int32_t previous = self->PelixDesktopToLocal(point).y - top;
    bool rebuilt = false;
    bool down = true;
    while (down) {
        down = appl->TrackMouseDown(point) != 0;
        const int32_t y = self->PelixDesktopToLocal(point).y - top;
        if (y == previous) {
            if (m_bAutoRotate != 0)
                if (const int32_t code = RefreshPreviews({.redraw2d = false}); code != kErrNone)
                    return code;
            continue;
        }
        // Moving up raises the offset.
        s_colorOffset += previous - y;
        m_pWorkTerrain->m_GradientShift = s_colorOffset;
        // The 3D view follows during the drag only on request or while rotating; otherwise
        // BracketAreaCallback updates it after the release.
        if (!RebuildColors({.update3d = appl->ControlDown() != 0 || m_bLiveUpdate != 0 || m_bAutoRotate != 0,
                .refresh = true}))
            return kErrGeneric;
        rebuilt = true;
        previous = y;
    }
    // One key covers the whole drag, and a press without a move records none.
    if (rebuilt)
        static_cast<void>(RecordKey_(C3dHeightField::kTrackGradientShift));
    return kErrNone;
}

// Moves one limit of the elevation band or the whole band. What moves is settled at the press and
// does not change during the drag, even if the pointer passes over another part.
int32_t CTerrainEditor::DragBand_(CElement* self, const C2iVector& pressed, bool alt)
{
    CAppl* appl = CAppl::Appl();
    if (alt) {
        m_bandLow = 0.0;
        m_bandHigh = 1.0;
        static_cast<void>(self->Invalidated(0));
        const bool rebuilt = RebuildColors({.update3d = true, .refresh = true});
        static_cast<void>(StoreBand_());
        return rebuilt ? kErrNone : kErrGeneric;
    }
    const CiRect area = self->LocalLocation();
    const double h = double(area.Height());
    C2iVector point = pressed;
    int32_t previous = self->PelixDesktopToLocal(point).y - area.top;
    // Turns the press into an elevation, 1 at the top of the area and 0 at its bottom.
    const double t = std::clamp(1.0 - double(previous) / h, 0.0, 1.0);
    const double margin = (m_bandHigh - m_bandLow) * 0.1;
    enum { kLow, kHigh, kWhole } moved = kWhole;
    // A band from 0.2 to 0.8 has a margin of 0.06: a press below 0.26 moves the lower limit, one
    // above 0.74 the upper, and one between them the whole band. Presses outside the band count
    // for the nearer limit.
    if (t < m_bandLow + margin)
        moved = kLow;
    else if (t > m_bandHigh - margin)
        moved = kHigh;
    bool down = true;
    while (down) {
        down = appl->TrackMouseDown(point) != 0;
        const int32_t y = self->PelixDesktopToLocal(point).y - area.top;
        const int32_t dy = y - previous;
        previous = y;
        if (dy != 0) {
            // Rows grow downward and elevations upward, so the limits below subtract d.
            const double d = double(dy) / h;
            if (moved == kLow) {
                // The lower limit stays at or above 0 and at least the gap under the upper one;
                // the next case mirrors this, with 1 as its ceiling.
                m_bandLow = std::min(std::max(m_bandLow - d, 0.0), m_bandHigh - kBandGap);
            } else if (moved == kHigh) {
                m_bandHigh = std::min(std::max(m_bandHigh - d, m_bandLow + kBandGap), 1.0);
            } else if (dy < 0) {
                // The upper limit is held at 1 first, and the lower one moves by what was really
                // gained, which keeps the width. A band from 0.5 to 0.9 moved up by 0.2 ends at
                // 0.6 to 1.0. Moving down works the same way from the lower limit.
                const double high = std::min(m_bandHigh - d, 1.0);
                m_bandLow += high - m_bandHigh;
                m_bandHigh = high;
            } else {
                const double low = std::max(m_bandLow - d, 0.0);
                m_bandHigh += low - m_bandLow;
                m_bandLow = low;
            }
        }
        // The 2D colours are rebuilt on every pass, but the 3D view joins in only for a real move
        // with control or live update, or while rotating.
        const bool update
            = ((appl->ControlDown() != 0 || m_bLiveUpdate != 0) && dy != 0) || m_bAutoRotate != 0;
        if (!RebuildColors({.update3d = update, .refresh = true}))
            return kErrGeneric;
    }
    // Keying errors after a drag are not reported.
    static_cast<void>(StoreBand_());
    return kErrNone;
}

int32_t CTerrainEditor::BracketAreaCallback(
    CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data)
{
    hit = self;
    CTerrainEditor* editor = s_pInstance;
    if (editor == nullptr || editor->m_pWorkTerrain == nullptr || CAppl::Appl() == nullptr)
        return kErrNone;
    const bool alt = data.OptionWasDown();
    const C2iVector pressed = self->LocalToPelixDesktop(point);
    // The left columns hold the colour strip and turn the map; the rest of the area belongs to the
    // band.
    const bool strip = point.x - self->LocalLocation().left <= kBracketStripWidth;
    const int32_t code
        = strip ? editor->DragColorOffset_(self, pressed, alt) : editor->DragBand_(self, pressed, alt);
    // With alt, the drag functions have already done a full rebuild, so the closing one below is
    // for real drags.
    if (code != kErrNone || alt)
        return code;
    if (!editor->RebuildColors({.update3d = true, .refresh = true}))
        return kErrGeneric;
    if (editor->m_pFilterSrc->Visible())
        static_cast<void>(editor->DrawCurvePicture_());
    MarkPreviewPending();
    return kErrNone;
}

// Composes the element's picture afresh on each draw. Handles from the last draw are painted over
// first, so nothing has to be erased when the band moves.
int32_t CTerrainEditor::BracketAreaDrawCallback(CElement* self, uint32_t, CImage*)
{
    // The element draws its picture after this: the band, its handles and the bar go into it.
    CTerrainEditor* editor = s_pInstance;
    CImage* picture = ElementImage_(self);
    if (editor == nullptr || picture == nullptr || editor->m_pBracketImage == nullptr)
        return kErrNone;
    CImage* high = editor->m_brackets.Image(1);
    CImage* middle = editor->m_brackets.Image(0);
    CImage* low = editor->m_brackets.Image(2);
    CImage* band = editor->m_brackets.Image(3);
    if (high == nullptr || middle == nullptr || low == nullptr || band == nullptr)
        return kErrMemory;
    {
        CHolder hold(picture);
        CHolder holdHigh(high);
        CHolder holdBand(band);
        if (!hold.IsHeld() || !holdHigh.IsHeld() || !holdBand.IsHeld())
            return kErrMemory;
        const auto W = int32_t(picture->UnitsPerRow());
        const auto H = int32_t(picture->TotalRows());
        // The top left pixel of the upper handle's picture supplies the colour for everything
        // outside columns 1 to 14.
        const CImVector ground = *high->At(0, 0);
        for (int32_t y = 0; y < H; ++y)
            for (int32_t x = 0; x < W; ++x)
                *picture->At(uint32_t(x), uint32_t(y)) = x >= 1 && x <= 14 ? CImVector(0u) : ground;
        const int32_t I = BandRow(editor->m_bandHigh);
        const int32_t J = BandRow(editor->m_bandLow);
        // The band's bar stretched over its rows, against the right edge.
        const auto bw = int32_t(band->UnitsPerRow());
        const auto bh = int32_t(band->TotalRows());
        // Both end rows count, and at least one row is kept so that the division below has
        // something to divide by.
        const int32_t rows = std::max(J - I + 1, 1);
        for (int32_t r = 0; r < rows; ++r) {
            const int32_t y = I + r;
            if (y < 0 || y >= H)
                continue;
            // Picks the nearest source row at or above: with 100 rows and a band picture of 20,
            // row 50 reads source row 10.
            const uint32_t from = uint32_t(std::min(r * bh / rows, bh - 1));
            for (int32_t x = 0; x < bw; ++x)
                if (W - bw + x >= 0)
                    *picture->At(uint32_t(W - bw + x), uint32_t(y)) = *band->At(uint32_t(x), from);
        }
        // The added 1 pushes a handle's last column past the right edge, where PutPicture clips
        // it.
        const auto right = [W](CImage* handle) { return W - int32_t(handle->UnitsPerRow()) + 1; };
        const auto tall = [](CImage* handle) { return int32_t(handle->TotalRows()); };
        PutPicture(*picture, *middle, right(middle), I + tall(middle) / 2 + (J - I) / 2 - tall(middle) + 1);
        PutPicture(*picture, *high, right(high), I);
        PutPicture(*picture, *low, right(low), J - tall(low) + 1);
        PutPicture(*picture, *editor->m_pBracketImage, 2, 1);
        hold.SetChanged(true);
    }
    return kErrNone;
}

// The order matters: the channels are evaluated into the terrain, the terrain is copied into the
// 2D image, and only then are the colours rebuilt from the evaluated state. The rebuild is asked
// for no refresh of its own, because the 3D preview is refreshed at the end.
int32_t CTerrainEditor::ShowChannelsAt(double time)
{
    if (const int32_t code = EvaluateChannels_(time); code != kErrNone)
        return code;
    if (!m_pWorkTerrain->CopyToGreyImage(m_p2dImage))
        return kErrMemory;
    static_cast<void>(m_p2dPreview->Invalidated(0));
    if (!RebuildColors({.update3d = true}))
        return kErrGeneric;
    MarkPreviewPending();
    return Refresh3DPreview({.detail = m_bLiveUpdate != 0});
}

int32_t CTerrainEditor::TimeEvaluateCallback(const double* scaledTime, uint8_t)
{
    CTerrainEditor* editor = s_pInstance;
    // Without an editor, a terrain or a time there is nothing to evaluate, and that is not
    // reported as an error.
    if (editor == nullptr || editor->m_pWorkTerrain == nullptr || scaledTime == nullptr)
        return kErrNone;
    return editor->ShowChannelsAt(*scaledTime);
}
