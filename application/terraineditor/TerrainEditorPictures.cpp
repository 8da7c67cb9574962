// The terrain editor's pictures tab: two sources (flat greys, a picture, a snapshot of the working
// terrain, the terrain as opened) blended five ways into a terrain, their thumbnails, the clipboard,
// and the picture that becomes the elevations of a terrain.
#include "application/files/PersisFile.h"
#include "application/files/imio/ImIO.h"
#include "application/materiallab/DTE2.h"
#include "application/materiallab/PictTextures.h"
#include "application/materials/picture/3dCImage.h"
#include "application/materials/texture/3dTexture.h"
#include "application/shell/TelmoApp.h"
#include "application/terrain/elevation/ElevationResampling.h"
#include "application/terrain/heightfield/3dHeightField.h"
#include "application/terrain/image8/Image8.h"
#include "application/terraineditor/TerrainEditor.h"
#include "application/ui/Clipboard.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/Menu.h"
#include "application/ui/ModalInterface.h"
#include "application/ui/NameIs.h"
#include "application/ui/UICmFunction.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/PointerGuards.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// The source a control of the tab belongs to: its name ends in "src1".
int32_t SourceOf(const char* name)
{
    // Only the last character is tested, so a null, an empty or any other name belongs to source
    // 0.
    const size_t length = name != nullptr ? std::strlen(name) : 0;
    return length > 0 && name[length - 1] == '1' ? 1 : 0;
}

// The elevation a flat source stands for; false for the other kinds.
bool FlatLevel(int32_t kind, uint16_t& level)
{
    // A kind is the grey's 8-bit value, and the middle levels are kind * 256 - 1: 64 gives 16383,
    // or 0x3FFF. For other kinds level is left untouched.
    switch (kind) {
    case 0:
        level = 0;
        return true;
    case 64:
        level = 0x3FFF;
        return true;
    case 128:
        level = 0x7FFF;
        return true;
    case 192:
        level = 0xBFFF;
        return true;
    case CTerrainEditor::kSourceWhite:
        level = 0xFFFF;
        return true;
    default:
        return false;
    }
}

// Holding a source's load button opens the kinds' menu after this many ticks.
constexpr uint32_t kHoldTicks = 11;
constexpr int32_t kSourceMenu = 407;
// Maps the commands of the hold menu to source kinds; SourceButtonPress searches it.
constexpr struct {
    uint32_t command;
    int32_t kind;
} kSourceCommands[] = {{FourCharCode("blek"), 0}, {FourCharCode("imag"), CTerrainEditor::kSourcePicture},
    {FourCharCode("curr"), CTerrainEditor::kSourceKeptTerrain},
    {FourCharCode("orig"), CTerrainEditor::kSourceEditedTerrain}, {FourCharCode("gr25"), 64},
    {FourCharCode("gr50"), 128}, {FourCharCode("gr75"), 192},
    {FourCharCode("whit"), CTerrainEditor::kSourceWhite}};
// The 3D preview of the composition shows it on this many cells.
constexpr int32_t kCompositionCells = 128;
// This is 1 / 65535, which lets mode 5 multiply instead of dividing for each elevation.
constexpr float kInverseFullRange = 1.5259021896696422e-05f;

// One blend of two values of the full range top (65535 for elevations, 255 for colour channels),
// d the weight of a and e = 1 - d.
int32_t BlendValues(int32_t mode, int32_t a, int32_t b, float d, float e, float top)
{
    // Truncates before limiting, so fractions are dropped and a result below zero or above top
    // stops at the end of the range.
    const auto clamp = [top](float v) { return std::clamp(int32_t(v), 0, int32_t(top)); };
    const auto fa = float(a);
    const auto fb = float(b);
    switch (mode) {
    // A weighted mean. With a = 100, b = 200 and d = 0.25 it gives 25 + 150 = 175. The weights sum
    // to one, so values within the range stay there without the clamp.
    case 1:
        return int32_t(float(int32_t(fa * d)) + fb * e);
    // The lower of the two values at e = 0.5, sliding to b as e nears 1 and to a as it nears 0.
    // For a = 100 and b = 200, e = 0.75 gives k = 0.5 and 100 + 50 = 150, while e = 0.25 gives 50
    // + 50 = 100.
    case 2: {
        const auto m = float(std::min(a, b));
        if (e >= 0.5f) {
            const float k = 2.0f * e - 1.0f;
            return clamp(k * fb + (1.0f - k) * m);
        }
        const float k = 1.0f - 2.0f * e;
        return clamp(k * fa + (1.0f - k) * m);
    }
    // Subtracts a share of b: a = 100, b = 200 and e = 0.25 leave 50, and with e = 1 the -100 is
    // raised to 0.
    case 3:
        return clamp(fa - e * fb);
    // Adds a share of b: for colours, 200 + 0.5 * 200 = 300 is cut to 255.
    case 4:
        return clamp(fa + e * fb);
    // Slides from a, at e = 0, to the product a * b / top, at e = 1. There a colour b of 51, a
    // fifth of 255, takes a down to about a fifth.
    case 5: {
        const float f = top == 65535.0f ? e * kInverseFullRange : e / top;
        return clamp(fa * d + f * fa * fb);
    }
    // A mode outside 1 to 5 leaves the first source as it is.
    default:
        return a;
    }
}

} // namespace

// blend runs from 0 to 256 rather than 255, so both ends are exact: 256 weighs only s0, and 0
// gives e = 1. In mode 1, a blend of 64 with 40000 and 20000 gives 10000 + 15000 = 25000.
int32_t CTerrainEditor::BlendElevation(int32_t mode, int32_t blend, int32_t s0, int32_t s1)
{
    const float d = float(blend) / 256.0f;
    return BlendValues(mode, s0, s1, d, 1.0f - d, 65535.0f);
}

// The picture stays owned by the editor, and the pointer goes stale once the source is given
// another kind or picture. It is null while the source has no picture.
CImage* CTerrainEditor::SourcePicture(int32_t source) const
{
    return m_sourcePictures[source == 0 ? 0 : 1].get();
}

// ---- The tab's messages ----

int32_t CTerrainEditor::HandlePicturesTab(const CUIMessage& message)
{
    const char* name = message.m_name;
    const int32_t source = SourceOf(name);
    // Copying changes nothing on the tab, so it returns at once and skips the redraw at the end.
    if (NameIs(name, "pictures copy src0") || NameIs(name, "pictures copy src1")) {
        const CPointerBusy busy;
        return CopySourceToClipboard(source);
    }
    // A paste that succeeds falls through. Its name is not in the table below, so no handler runs,
    // but the pictures are still redrawn.
    if (NameIs(name, "pictures paste src0") || NameIs(name, "pictures paste src1"))
        if (const int32_t code = PasteSourceFromClipboard(source); code != kErrNone)
            return code;
    // A picture dialog or a menu left without a choice is no fault.
    static constexpr auto kChosen = [](int32_t code) { return code == kErrCancelled ? kErrNone : code; };
    // Pressing a thumbnail takes a new snapshot of the working terrain for that source. Like the
    // other handlers it captures nothing, which is what lets it convert to the plain function
    // pointer in the table.
    static constexpr auto kKeptTerrain = [](CTerrainEditor& e, const CUIMessage& m) {
        int32_t code = e.SetPictureSource(SourceOf(m.m_name), kSourceKeptTerrain);
        if (code == kErrNone)
            code = e.UpdatePictureSources(2, 1);
        return kChosen(code);
    };
    static constexpr auto kLoad = [](CTerrainEditor& e, const CUIMessage& m) {
        int32_t code = e.SourceButtonPress(m.m_point1, SourceOf(m.m_name));
        if (code == kErrNone)
            code = e.UpdatePictureSources(2, 1);
        return kChosen(code);
    };
    struct SPress {
        const char* name;
        int32_t (*press)(CTerrainEditor& editor, const CUIMessage& message);
    };
    // The tab's elements; the pictures are redrawn after each, and after any other name.
    static constexpr SPress kPresses[] = {
        {"image src0", kKeptTerrain},
        {"image src1", kKeptTerrain},
        {"pictures options",
            [](CTerrainEditor& e, const CUIMessage& m) {
                int32_t code = e.WithNextImage_(
                    AsImElement_(e.Find_("pictures options")), [&] { return e.BlendModeMenu(m.m_point1); });
                if (code == kErrNone)
                    code = e.UpdatePictureSources(2, 1);
                return kChosen(code);
            }},
        {"pictures load src0", kLoad},
        {"pictures load src1", kLoad},
        {"image dest",
            [](CTerrainEditor& e, const CUIMessage& m) { return e.PreviewComposition_(m.m_point2); }},
        {"pictures blend",
            [](CTerrainEditor& e, const CUIMessage& m) {
                return e.WithNextImage_(
                    AsImElement_(e.m_pPictureBlend), [&] { return e.DragBlend_(m.m_point2); });
            }},
        {"pictures apply",
            [](CTerrainEditor& e, const CUIMessage&) {
                const CPointerBusy busy;
                // The undo step has to come first, because the composition is written straight
                // into the working terrain.
                int32_t code = e.BeginUndoableStep();
                if (code == kErrNone)
                    code = e.ComposeTerrain(*e.m_pWorkTerrain);
                // kUITaken from AfterChange_ stands for success here and is turned into kErrNone,
                // so that the caller does not see it as a code of its own.
                if (code == kErrNone && (code = e.AfterChange_(false)) == kUITaken)
                    code = kErrNone;
                return code;
            }},
    };
    const SPress* row = FindNamed(kPresses, name);
    const int32_t code = row != nullptr ? row->press(*this, message) : kErrNone;
    // Runs after a failed handler too, since a source may have changed before the failure.
    for (CElement* element : {m_pSource0, m_pSource1, m_pPictureDest})
        static_cast<void>(element->Invalidated(0));
    return code;
}

CImElement* CTerrainEditor::AsImElement_(CElement* element)
{
    return CImElement::Cast(element);
}

int32_t CTerrainEditor::PreviewComposition_(const C2iVector& pressed)
{
    // The composition goes into the separate result terrain, so looking at it leaves the working
    // terrain alone. That terrain is resized only when its grid differs from the preview's.
    C3dHeightField& result = *m_pResultTerrain;
    if (result.GridSize() != kCompositionCells)
        if (const int32_t code = result.SetGridSize(kCompositionCells); code != kErrNone)
            return code;
    if (const int32_t code = ComposeTerrain(result); code != kErrNone)
        return code;
    if (const int32_t code = Refresh3DPreview({.terrain = &result, .detail = true}); code != kErrNone)
        return code;
    // The composition is turned about while the button is held; the view's scale and zoom come back.
    const double heightScale = m_3dPreview.m_heightScale;
    const double zoom = m_3dPreview.m_zoom;
    const int32_t dragged = Drag3DPreview(&result, pressed);
    m_3dPreview.m_heightScale = heightScale;
    m_3dPreview.m_zoom = zoom;
    // Names no terrain, unlike the refresh above, so the composition does not stay in the 3D
    // preview after the button is released.
    const int32_t code = Refresh3DPreview({.detail = m_bAutoRotate == 0});
    // An error from the drag takes precedence over the refresh's code; kUITaken counts as a good
    // drag.
    return dragged != kErrNone && dragged != kUITaken ? dragged : code;
}

int32_t CTerrainEditor::DragBlend_(const C2iVector& pressed)
{
    CAppl* appl = CAppl::Appl();
    if (appl == nullptr)
        return kErrNone;
    // Measured from the press's own point; the place the button came up at counts too.
    C2iVector last = pressed;
    C2iVector point = pressed;
    bool down = true;
    // When the button comes up the body still finishes that pass, so the last move is applied. A
    // purely vertical move changes nothing and skips the costly update.
    while (down) {
        down = appl->TrackMouseDown(point) != 0;
        if (point.x == last.x)
            continue;
        // The step is last.x - point.x, so dragging to the left raises the blend towards source 0.
        // Since last follows the pointer, each pass adds only the newest move.
        m_pictureBlend = StepBlend(m_pictureBlend, last.x - point.x);
        last = point;
        if (const int32_t code = UpdatePictureSources(2, 1); code != kErrNone)
            return code;
        static_cast<void>(m_pPictureDest->Invalidated(0));
    }
    return kErrNone;
}

// Two pixels make one unit, with the fraction truncated: 100 with dx = 10 becomes 105, and 250
// with dx = 20 stops at 256. The limits are the range BlendElevation divides by.
int32_t CTerrainEditor::StepBlend(int32_t value, int32_t dx)
{
    return std::clamp(int32_t(double(dx) * 0.5 + double(value)), 0, 256);
}

// ---- Sources ----

int32_t CTerrainEditor::SetPictureSource(int32_t source, int32_t kind)
{
    const CPointerBusy busy;
    // References to the chosen source's three parts, so the code below serves either source and
    // its assignments land in the members.
    int32_t& current = source == 0 ? m_source0Kind : m_source1Kind;
    C3dHeightField*& kept = source == 0 ? m_pSource0Terrain : m_pSource1Terrain;
    std::unique_ptr<CImage>& picture = m_sourcePictures[source == 0 ? 0 : 1];
    uint16_t level = 0;
    // These kinds need no data of their own: a flat level follows from the kind, and the terrain
    // as opened is read from m_pEditedTerrain. The source's picture and snapshot are therefore
    // released.
    if (FlatLevel(kind, level) || kind == kSourceEditedTerrain) {
        DeleteTerrain_(kept);
        picture.reset();
        current = kind;
        return UpdatePictureSources(source, 1);
    }
    if (kind == kSourcePicture) {
        CImage* chosen = nullptr;
        const int32_t code = AskForPicture_(
            source == 0 ? CPersisFile::kSlotTerrainRawExport : CPersisFile::kSlotTerrainSecondImage, chosen);
        // Returns before anything is replaced, so a cancelled or failed dialog leaves the earlier
        // source in use.
        if (code != kErrNone)
            return code;
        picture.reset(chosen);
        current = kind;
        DeleteTerrain_(kept);
        return UpdatePictureSources(source, 1);
    }
    // The elevations are copied, so later painting on the working terrain does not alter the
    // source. An existing snapshot object is used again, and a new one is made only if there is
    // none.
    if (kind == kSourceKeptTerrain) {
        picture.reset();
        if (kept == nullptr
            && (C3dHeightField::CreateWithSize(kept, m_pWorkTerrain->GridSize()) != kErrNone
                || kept == nullptr))
            return kErrMemory;
        // If the copy fails the snapshot is deleted rather than kept with incomplete elevations;
        // SourceTerrain_ may then return null, which its callers check.
        if (const int32_t code = kept->ElevationMem().AssignCopy(*m_pWorkTerrain->ElevationMem().Block());
            code != kErrNone) {
            DeleteTerrain_(kept);
            return code;
        }
        current = kind;
    }
    return UpdatePictureSources(source, 1);
}

int32_t CTerrainEditor::AskForPicture_(size_t slot, CImage*& picture)
{
    // Cleared first, so that the caller finds null on each path that ends early. A picture is
    // handed over only by the release at the end, and the caller then owns it.
    picture = nullptr;
    CFileSp folder = CPersisFile::RememberedFolder(slot);
    CFileSp file;
    int32_t code = kErrNone;
    {
        // The inner scope ends the modal state and the ready pointer before messages are pumped.
        const CModalInterface modal(CmdFunction());
        const CPointerReady ready;
        code = imIO::Get(picture, file, &folder);
    }
    if (auto* app = dynamic_cast<CTelmoApp*>(CAppl::Appl()))
        static_cast<void>(app->PumpMessages(false));
    // Takes over whatever the dialog made, so that the early returns below free it.
    std::unique_ptr<CImage> owned(picture);
    picture = nullptr;
    if (code == kErrInvalidFormat)
        return ShowWarning(2);
    if (code != kErrNone)
        return code;
    // Remembering the folder is a convenience: a store that cannot be written is told, and the
    // picture used all the same.
    if (CPersisFile::RememberFolder(slot, file) != kErrNone)
        if (CAppl* appl = CAppl::Appl())
            appl->Tell(kErrGeneric);
    if (!owned)
        return kErrMemory;
    // An invalid picture never passes as success: if it reports no error itself, kErrMemory is
    // returned instead.
    if (!owned->IsValid())
        return owned->SmResult() != kErrNone ? owned->SmResult() : kErrMemory;
    picture = owned.release();
    return kErrNone;
}

// Borrowed, not handed over. Flat and picture sources give null, and so does a snapshot source
// whose terrain has not been made, so callers must check.
const C3dHeightField* CTerrainEditor::SourceTerrain_(int32_t source) const
{
    const int32_t kind = source == 0 ? m_source0Kind : m_source1Kind;
    if (kind == kSourceKeptTerrain)
        return source == 0 ? m_pSource0Terrain : m_pSource1Terrain;
    return kind == kSourceEditedTerrain ? m_pEditedTerrain : nullptr;
}

// Overwrites the terrain's elevations from one source at the terrain's own grid size. A kind that
// matches no case leaves them as they were and still returns kErrNone.
int32_t CTerrainEditor::FillFromSource(int32_t source, C3dHeightField& terrain)
{
    const int32_t kind = source == 0 ? m_source0Kind : m_source1Kind;
    const int32_t n = terrain.GridSize();
    uint16_t level = 0;
    if (FlatLevel(kind, level)) {
        // Done before the hold and before the elevation pointer is fetched, so that the fill
        // writes to elevations belonging to this terrain.
        if (const int32_t code = terrain.MakeElevationsPrivate(); code != kErrNone)
            return code;
        const C3dHeightField::CMemHolder hold(terrain, true);
        if (!hold.IsHeld())
            return kErrMemory;
        // The count is multiplied as size_t, so a large grid cannot overflow a 32-bit product.
        std::fill(terrain.Elevations(), terrain.Elevations() + size_t(n) * size_t(n), level);
        return kErrNone;
    }
    if (kind == kSourcePicture) {
        CImage* picture = SourcePicture(source);
        return picture != nullptr ? terrain.SetFromImage(picture, n) : kErrMemory;
    }
    if (kind != kSourceKeptTerrain && kind != kSourceEditedTerrain)
        return kErrNone;
    const C3dHeightField* from = SourceTerrain_(source);
    if (from == nullptr)
        return kErrMemory;
    if (const int32_t code = terrain.MakeElevationsPrivate(); code != kErrNone)
        return code;
    const C3dHeightField::CMemHolder holdFrom(*from);
    const C3dHeightField::CMemHolder holdTo(terrain, true);
    if (!holdFrom.IsHeld() || !holdTo.IsHeld())
        return kErrMemory;
    // Equal grids are copied value for value; otherwise the m x m source is resampled to n x n, so
    // a snapshot stays usable after the working grid's size has changed.
    const int32_t m = from->GridSize();
    if (m == n)
        std::copy(from->Elevations(), from->Elevations() + size_t(n) * size_t(n), terrain.Elevations());
    else
        ResampleElevations(from->Elevations(), terrain.Elevations(), m, n);
    return kErrNone;
}

// Source 0 is written into the terrain itself and source 1 into a temporary one of the same grid;
// the two are then blended in place. If the second source fails, the terrain already holds the
// first, so a caller that cares must be able to restore it, as the apply button does with its undo
// step.
int32_t CTerrainEditor::ComposeTerrain(C3dHeightField& terrain)
{
    if (const int32_t code = FillFromSource(0, terrain); code != kErrNone)
        return code;
    const int32_t n = terrain.GridSize();
    C3dHeightField* second = nullptr;
    if (const int32_t code = C3dHeightField::CreateWithSize(second, n); code != kErrNone || second == nullptr)
        return code != kErrNone ? code : kErrMemory;
    int32_t code = FillFromSource(1, *second);
    // The holders live only in this block: holdSecond has to be gone before the temporary terrain
    // is deleted below.
    if (code == kErrNone) {
        const C3dHeightField::CMemHolder holdSecond(*second);
        const C3dHeightField::CMemHolder hold(terrain, true);
        if (!hold.IsHeld() || !holdSecond.IsHeld()) {
            code = kErrMemory;
        } else {
            uint16_t* cells = terrain.Elevations();
            const uint16_t* other = second->Elevations();
            // Reads cells[i] as source 0 and overwrites it with the blend. BlendValues keeps the
            // result within 0 to 65535, so the narrowing loses nothing.
            for (size_t i = 0; i < size_t(n) * size_t(n); ++i)
                cells[i] = uint16_t(BlendElevation(m_blendMode, m_pictureBlend, cells[i], other[i]));
        }
    }
    DeleteTerrain_(second);
    return code;
}

// Uses the formulas of ComposeTerrain on 8-bit channels, with 255 as the top, so the thumbnail
// shows what the blend will do to the elevations. value is the blend, 0 to 256.
void CTerrainEditor::ComposeThumbnail(CImage* dest, CImage* source0, CImage* source1, int32_t value) const
{
    if (dest == nullptr || source0 == nullptr || source1 == nullptr)
        return;
    // The plain mix is left to the image library, with source1 passed before source0; the other
    // modes are worked out pixel by pixel below.
    if (m_blendMode == 1) {
        dest->BlendIVsRGB(uint32_t(value), source1, source0);
        return;
    }
    const CImNavigator out(dest, {.changed = true});
    const CImNavigator first(source0);
    const CImNavigator second(source1);
    // Only the area common to all three images is visited, so images of different sizes are not
    // read or written past their ends.
    const uint32_t width = std::min({dest->UnitsPerRow(), source0->UnitsPerRow(), source1->UnitsPerRow()});
    const uint32_t height = std::min({dest->TotalRows(), source0->TotalRows(), source1->TotalRows()});
    if (out.Row(0) == nullptr || first.Row(0) == nullptr || second.Row(0) == nullptr)
        return;
    const float d = float(value) / 256.0f;
    const float e = 1.0f - d;
    const bool known = m_blendMode >= 2 && m_blendMode <= 5;
    // Alpha goes through the blend just for subtraction and addition; modes 2 and 5 write 0.
    const bool withAlpha = m_blendMode == 3 || m_blendMode == 4;
    for (uint32_t y = 0; y < height; ++y) {
        CImVector* o = out.Row(y);
        const CImVector* a = first.Row(y);
        const CImVector* b = second.Row(y);
        for (uint32_t x = 0; x < width; ++x) {
            // An unknown mode clears the pixel, whereas for elevations BlendValues keeps the first
            // source.
            if (!known) {
                o[x] = CImVector(0u);
                continue;
            }
            const auto channel = [&](uint32_t ca, uint32_t cb) {
                return uint8_t(BlendValues(m_blendMode, int32_t(ca), int32_t(cb), d, e, 255.0f));
            };
            o[x] = CImVector(withAlpha ? channel(a[x].A_(), b[x].A_()) : uint8_t(0),
                channel(a[x].R_(), b[x].R_()), channel(a[x].G_(), b[x].G_()), channel(a[x].B_(), b[x].B_()));
        }
    }
}

int32_t CTerrainEditor::CopySourceToClipboard(int32_t source)
{
    const int32_t kind = source == 0 ? m_source0Kind : m_source1Kind;
    // Terrain sources are copied as terrains by CopyToClipboard_, before this method opens a
    // clipboard of its own.
    if (kind == kSourceKeptTerrain || kind == kSourceEditedTerrain) {
        const C3dHeightField* terrain = SourceTerrain_(source);
        return terrain != nullptr ? CopyToClipboard_(*terrain) : kErrNotFound;
    }
    CClipboard clipboard(DestWindow());
    if (!clipboard.IsValid())
        return kErrMemory;
    uint16_t level = 0;
    if (FlatLevel(kind, level)) {
        CAppl* appl = CAppl::Appl();
        // A flat source has no image, so one is made with a pixel for each cell of the working
        // grid.
        const auto n = uint32_t(m_pWorkTerrain->GridSize());
        std::unique_ptr<CImage> grey;
        if (appl == nullptr
            || PoolCreateOwned(grey, CImCreation(appl->SpoolEnv(), n, n), CImParms()) != kErrNone)
            return kErrMemory;
        // The kind doubles as the grey byte and is repeated in the three channels: 128 becomes
        // 0x808080.
        const auto g = uint32_t(kind);
        if (!grey->IsValid() || !grey->SetIVsRGB((g << 16) | (g << 8) | g))
            return kErrMemory;
        return clipboard.CopyImage(grey.get()) ? kErrNone : kErrMemory;
    }
    if (kind == kSourcePicture) {
        CImage* picture = SourcePicture(source);
        if (picture == nullptr)
            return kErrNotFound;
        return clipboard.CopyImage(picture) ? kErrNone : kErrMemory;
    }
    return kErrNone;
}

int32_t CTerrainEditor::PasteSourceFromClipboard(int32_t source)
{
    // The temporary clipboard is destroyed at the end of this condition, before the second one is
    // opened below. Finding no image is no error, and nothing changes.
    if (!CClipboard(DestWindow()).HasImage())
        return kErrNone;
    const CPointerBusy busy;
    CClipboard clipboard(DestWindow());
    std::unique_ptr<CImage> picture(clipboard.IsValid() ? clipboard.PasteImage() : nullptr);
    if (!picture || !picture->IsValid())
        return ShowWarning(0);
    CImage* thumbnail = ElementImage_(source == 0 ? m_pSource0 : m_pSource1);
    // The thumbnail is made first, while picture still owns the image. If it cannot be made, the
    // source's kind and picture stay as they were.
    if (thumbnail == nullptr || !thumbnail->Resample(picture.get(), CImage::kBilinear)
        || !thumbnail->DesaturateIVs())
        return kErrMemory;
    // The picture is kept at full size and in colour; only the thumbnail was shrunk and greyed.
    // Elevations are later taken from this one.
    m_sourcePictures[source == 0 ? 0 : 1] = std::move(picture);
    (source == 0 ? m_source0Kind : m_source1Kind) = kSourcePicture;
    DeleteTerrain_(source == 0 ? m_pSource0Terrain : m_pSource1Terrain);
    return UpdatePictureSources(2, 1);
}

int32_t CTerrainEditor::SourceButtonPress(const C2iVector& at, int32_t source)
{
    CImElement* button = AsImElement_(Find_(source == 0 ? "pictures load src0" : "pictures load src1"));
    CAppl* appl = CAppl::Appl();
    if (button == nullptr || appl == nullptr)
        return kErrNotFound;
    // Shows the button's second image while it is pressed; both ways out below have to set it back
    // to 0.
    static_cast<void>(SetElementImageIndex(button, 1, 1));
    // A short click asks for a file; a hold opens the kinds' menu.
    const uint32_t pressed = CTimer::Ticks();
    C2iVector point = at;
    // Polled once before the loop, so a button already released counts as a short click whatever
    // time has passed.
    bool down = appl->TrackMouseDown(point) != 0;
    // The unsigned difference stays right even if the tick counter wraps between the two readings.
    while (down && CTimer::Ticks() - pressed < kHoldTicks)
        down = appl->TrackMouseDown(point) != 0;
    if (!down) {
        const int32_t code = SetPictureSource(source, kSourcePicture);
        static_cast<void>(SetElementImageIndex(button, 0, 1));
        return code;
    }
    int32_t code = kErrNone;
    const std::unique_ptr<CMenu> menu = MakeMenu_(kSourceMenu, code);
    if (menu) {
        const int32_t position = ChooseFrom_(*menu, at);
        // Zero stands for no choice. It equals none of the table's commands, so the loop below
        // does nothing and the source is kept.
        uint32_t command = 0;
        if (position > 0 && !menu->CommandAt(command, position))
            command = 0;
        for (const auto& entry : kSourceCommands)
            if (entry.command == command)
                code = SetPictureSource(source, entry.kind);
    }
    static_cast<void>(SetElementImageIndex(button, 0, 1));
    return code;
}

// ---- A picture as elevations ----

uint8_t CTerrainEditor::LoadPictureElevations(C3dHeightField& terrain, const SPictureLoad& load)
{
    // Control chooses where the picture comes from and Option adds to it: neither asks for a file,
    // Control opens the picture library, both start a blank painting, and Option without Control
    // also drapes the colours when refresh is set. Control is ignored unless the caller allows it.
    const bool refresh = load.refresh;
    const bool control = load.control;
    CAppl* appl = CAppl::Appl();
    if (appl == nullptr)
        return 0;
    const bool alt = appl->OptionDown() != 0;
    const bool ctrl = control && appl->ControlDown() != 0;
    const int32_t n = terrain.GridSize();
    // This route ends once the painter is open and changes no elevation here; the 1 only says that
    // it opened.
    if (ctrl && alt) {
        // A blank picture painted in the deep texture editor comes back as the terrain.
        SetPaintedPicture(nullptr);
        CImage* blank = nullptr;
        if (PoolCreate(blank, CImCreation(appl->SpoolEnv(), uint32_t(n), uint32_t(n)), CImParms()) != kErrNone
            || !blank->IsValid()) {
            // The blank still belongs to this method at this point; it may be null, which delete
            // accepts.
            delete blank;
            return 0;
        }
        // Handed over before the painter is set up, so the failure returns below leave the blank
        // alone.
        SetPaintedPicture(blank);
        CDTE2* painter = CDTE2::Instance();
        if (painter == nullptr || painter->EnsureSetUp() != kErrNone)
            return 0;
        painter->m_openerName = "terrain editor";
        return painter->OpenOnPicture(blank, 0) == kErrNone ? 1 : 0;
    }
    // Filled only on the file route. A picture from the library is borrowed, so picture is a plain
    // pointer for both, and deleting it through owned would be wrong for the library's.
    std::unique_ptr<CImage> owned;
    CImage* picture = nullptr;
    if (ctrl) {
        CPictTextures* library = CPictTextures::Instance();
        if (library == nullptr || library->EnsureSetUp() != kErrNone)
            return 0;
        static_cast<void>(library->SetTitle("terrain editor", 1));
        static_cast<void>(library->Prepare(nullptr));
        library->EnterModality(0);
        appl->RunNested();
        // Read only after the nested loop has returned. Leaving the library without a choice
        // counts as handled and leaves the terrain unchanged.
        if (library->Result() == kErrCancelled)
            return 1;
        picture = CPictTextures::CurrentPicture();
    } else {
        CImage* chosen = nullptr;
        const int32_t code = AskForPicture_(CPersisFile::kSlotTerrainPicture, chosen);
        owned.reset(chosen);
        // A cancelled dialog comes here too and gives 1: the command was dealt with, though
        // nothing was loaded.
        if (code != kErrNone)
            return 1;
        picture = chosen;
    }
    if (picture == nullptr || !picture->IsValid())
        return 0;
    // Makes an n x n copy, one pixel per cell, so a picture that is not square is stretched to
    // fit. Any failure gives null.
    const auto square = [&]() {
        std::unique_ptr<CImage> made;
        if (PoolCreateOwned(made, CImCreation(appl->SpoolEnv(), uint32_t(n), uint32_t(n)), CImParms())
                != kErrNone
            || !made->IsValid() || !made->Resample(picture, CImage::kBilinear))
            made.reset();
        return made;
    };
    const std::unique_ptr<CImage> resampled = square();
    if (!resampled)
        return 0;
    // A second copy is needed because the first is about to lose its colours. The drape is an
    // extra: if it cannot be made, the elevations are loaded without it.
    if (alt && refresh) {
        const std::unique_ptr<CImage> drape = square();
        const CImNavigator pixels(drape.get());
        if (drape && pixels.Row(0) != nullptr) {
            m_3dPreview.SetColorImage(reinterpret_cast<const uint32_t*>(pixels.Row(0)), n);
            m_bDraped = 1;
        }
    }
    // Has to come before SetFromImage, so that the elevations are taken from greys.
    if (!resampled->DesaturateIVs())
        return 0;
    if (terrain.MakeElevationsPrivate() != kErrNone)
        return kErrMemory;
    // The picture was made n x n: the terrain keeps its grid, whatever its size.
    if (terrain.SetFromImage(resampled.get(), n) != kErrNone)
        return 0;
    if (refresh) {
        // The grey image is renewed from the finished terrain first, so the previews that follow
        // show the new elevations.
        if (m_p2dImage == nullptr || !terrain.CopyToGreyImage(m_p2dImage))
            return 0;
        // Full quality is asked for only when the 3D view is not turning by itself.
        if (RefreshPreviews({.fullQuality = m_bAutoRotate == 0}) != kErrNone)
            return 0;
    }
    appl->SetPointerReady();
    MarkPreviewPending();
    return 1;
}

int32_t CTerrainEditor::EditTerrainTexture_(bool remove)
{
    if (remove) {
        // The result terrain loses its texture as well, so the composition preview does not go on
        // showing one that the working terrain no longer has.
        for (C3dHeightField* terrain : {m_pWorkTerrain, m_pResultTerrain})
            terrain->DropTexture();
        return kUITaken;
    }
    CDTE2* painter = CDTE2::Instance();
    if (painter == nullptr)
        return kErrNotFound;
    C3dTexture& shared = painter->WorkingTexture();
    // A terrain without a texture is given one first, since both the copy and the Open below work
    // from the terrain's texture.
    if (m_pWorkTerrain->Texture() == nullptr)
        if (const int32_t code = m_pWorkTerrain->SetTexture(&shared); code != kErrNone)
            return code;
    if (const int32_t code = m_pWorkTerrain->CopyTextureTo(&shared); code != kErrNone)
        return code;
    if (const int32_t code = painter->EnsureSetUp(); code != kErrNone)
        return code;
    // Set before opening, as on the blank picture's route, to name the terrain editor as the
    // painter's opener.
    painter->m_openerName = "terrain editor";
    if (const int32_t code = painter->Open(m_pWorkTerrain->Texture(), 0); code != kErrNone)
        return code;
    return kUITaken;
}
