// The material lab's channel grid and value sliders: which tray drives each channel, the value of
// every slider, and the view of both brought up to date with the working material.
#include "application/materiallab/MaterialComposer.h"

#include "application/materials/picture/3dCImage.h"
#include "application/materials/picture/PictTexture.h"
#include "application/materials/texture/3dTexture.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/Menu.h"
#include "application/ui/TextEditPopup.h"
#include "framework/elements/CoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/IxImage.h"
#include "framework/spool/IntlSupport.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/HeldKeys.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Channels of the rows, and the sliders that show rows 5 to 12.
constexpr int32_t kRowChannels[CMaterialComposer::kRows] = {0, 1, 2, 3, 4, 5, 6, 7, 11, 10, 8, 9, 12};
// A row's slider and its channel have to agree across the tables: row 8 is channel 11 and slider
// 3, and kSliderChannels[3] is 11 again. Reordering one table means reordering the others.
constexpr int32_t kRowSliders[CMaterialComposer::kRows] = {-1, -1, -1, -1, -1, 0, 1, 2, 3, 4, 5, 6, 8};
// The -1 entries are the sliders whose quantity belongs to the material as a whole, so
// SliderQuantity and StoreQuantity_ handle them apart from the channels.
constexpr int32_t kSliderChannels[CMaterialComposer::kSliders] = {5, 6, 7, 11, 10, 8, 9, -1, 12, -1, -1, -1};
// The refraction text's entries, by the truncated hundredfold negative refraction.
constexpr int32_t kRefractionNames[] = {-100, -133, -152, -189, -242};
// With this limit the largest typed bump is displayed as 999: 9.9999 gives 999.99, and
// SetSliderDisplay drops the fraction above 100.
constexpr double kTypedBumpLimit = 9.9999;

uint8_t Invalidating(bool invalidate)
{
    return invalidate ? 1 : 0;
}

// The right and bottom edges are outside, so a point on the border of two adjoining elements hits
// one of them. A missing or hidden element is never hit.
bool Inside(const CElement* element, const C2iVector& desktop)
{
    if (element == nullptr || element->Visible() == 0)
        return false;
    const CiRect r = element->LocalToPelixDesktop(element->LocalLocation());
    return desktop.x >= r.left && desktop.x < r.right && desktop.y >= r.top && desktop.y < r.bottom;
}

// Ignores the horizontal position, which lets a slider drag run past the left or right end and
// still reach the slider. TrackGrid makes its own horizontal test afterwards.
bool InsideRows(const CElement* element, const C2iVector& desktop)
{
    if (element == nullptr || element->Visible() == 0)
        return false;
    const CiRect r = element->LocalToPelixDesktop(element->LocalLocation());
    return desktop.y >= r.top && desktop.y < r.bottom;
}

// The first component ends up in the highest of the three bytes. Values are clamped before
// rounding, so {1, 0.5, 0} gives 0xFF8000 and an out-of-range component cannot spill into its
// neighbour.
uint32_t PackColour(const float* rgb)
{
    uint32_t packed = 0;
    for (int32_t i = 0; i < 3; ++i)
        packed = (packed << 8) | uint32_t(std::lround(std::clamp(rgb[i], 0.0f, 1.0f) * 255.0f));
    return packed;
}

// The inverse of PackColour up to rounding: the results are multiples of 1/255, and bits above the
// lowest 24 are ignored.
void UnpackColour(uint32_t rgb, float* out)
{
    out[0] = float((rgb >> 16) & 0xFF) / 255.0f;
    out[1] = float((rgb >> 8) & 0xFF) / 255.0f;
    out[2] = float(rgb & 0xFF) / 255.0f;
}

// Cells shown for a mode: the plain cell, one tray's cell, or the blends' trays.
bool CellShown(uint32_t mode, int32_t cell)
{
    switch (mode) {
    case CMaterialComposer::kModeBlendAB:
        return cell == 1 || cell == 2;
    case CMaterialComposer::kModeBlendABC:
        return cell >= 1 && cell <= 3;
    default:
        break;
    }
    // Cell 0 is the plain one, so tray t is shown by cell t + 1. A mode that names neither a blend
    // nor a tray falls back to the plain cell.
    for (int32_t tray = 0; tray < CMaterialComposer::kTrays; ++tray)
        if (mode == CMaterialComposer::kModeTrayA << tray)
            return cell == tray + 1;
    return cell == 0;
}

} // namespace

// Does nothing when the element is missing or already in the wanted state, so repeated refreshes
// cause no extra showing, hiding or redrawing.
void CMaterialComposer::ShowElement_(CElement* element, const SElementShowing& showing)
{
    const bool show = showing.show;
    const bool invalidate = showing.invalidate;
    if (element == nullptr || (element->Visible() != 0) == show)
        return;
    static_cast<void>(
        show ? element->Show(Invalidating(invalidate)) : element->Hide(Invalidating(invalidate)));
}

// Gives -1 for a row outside the grid; SetChannelMode relies on that to ignore bad rows.
int32_t CMaterialComposer::RowToChannel(int32_t row)
{
    return row >= 0 && row < kRows ? kRowChannels[row] : -1;
}

// Rows 0 to 4 have no slider and give -1, which SetSliderDisplay ignores.
int32_t CMaterialComposer::RowToSlider(int32_t row)
{
    return row >= 0 && row < kRows ? kRowSliders[row] : -1;
}

int32_t CMaterialComposer::SliderToChannel(int32_t slider)
{
    return slider >= 0 && slider < kSliders ? kSliderChannels[slider] : -1;
}

std::string CMaterialComposer::FormatLabNumber(double value)
{
    const double fraction = std::fabs(value - std::trunc(value));
    char text[64];
    // A fraction below 0.009 or within a ten-millionth of the next whole number counts as whole:
    // 12.005 becomes "12". Anything else keeps one decimal.
    if (fraction > 0.9999999 || fraction + 0.001 < 0.01) {
        std::snprintf(text, sizeof text, "%.0f", value);
        // A value that rounds to nothing shows no sign.
        return std::strcmp(text, "-0") == 0 ? "0" : text;
    }
    std::snprintf(text, sizeof text, "%f", value);
    CIntlSupport::ConvertToIntlRadix(text);
    // Cuts the text after the first decimal instead of rounding, so 12.38 becomes "12.3". The
    // search uses the local radix and therefore has to follow the conversion.
    if (char* radix = std::strrchr(text, CIntlSupport::Radix()); radix != nullptr && std::strlen(radix) > 2)
        radix[2] = 0;
    return text;
}

// ---- Slider quantities ----

double CMaterialComposer::SliderQuantity(int32_t slider) const
{
    // Returns the quantity as the material stores it, which for density and quality runs opposite
    // to what the slider shows.
    switch (slider) {
    case kRefractionSlider:
        return m_material.Refraction();
    case kEdgeSlider:
        return m_material.Edge();
    case kSharpnessSlider:
        return m_material.Sharpness();
    case kQualitySlider:
        return m_material.Quality();
    default:
        break;
    }
    const int32_t channel = SliderToChannel(slider);
    return channel < 0 ? 0.0 : m_material.ValueComponent(channel).a;
}

// Writes without clamping; SetSliderValue has already brought the value into range. The slider
// must be a valid one, because any slider without a channel that is not refraction, edge or
// sharpness is stored as quality.
void CMaterialComposer::StoreQuantity_(int32_t slider, double value)
{
    const int32_t channel = SliderToChannel(slider);
    if (channel >= 0) {
        m_material.ValueComponent(channel).a = float(value);
        return;
    }
    // SetVolumeSettings takes the colour and the four quantities together, so the current ones are
    // read back first and just the changed one is replaced.
    const z3dC3VctR& volume = m_material.VolumeColor();
    const float colour[3] = {volume.x, volume.y, volume.z};
    double values[4]
        = {m_material.Refraction(), m_material.Edge(), m_material.Sharpness(), m_material.Quality()};
    values[slider == kRefractionSlider   ? 0
            : slider == kEdgeSlider      ? 1
            : slider == kSharpnessSlider ? 2
                                         : 3]
        = value;
    m_material.SetVolumeSettings(colour, values[0], values[1], values[2], values[3]);
    // The derived terms are recomputed here for a refraction change alone; the other three
    // quantities skip that step.
    if (slider == kRefractionSlider)
        m_material.UpdateDerivedTerms();
}

// Quality is turned round here, but density is not: OpenSliderPopup does that itself. A refraction
// of 1.5 gives 150.
double CMaterialComposer::SliderValue(int32_t slider) const
{
    if (slider == kQualitySlider)
        return 100.0 * (1.0 - SliderQuantity(slider));
    return 100.0 * SliderQuantity(slider);
}

// Takes the fraction as shown, not as stored, so callers turn density and quality round and divide
// refraction and sharpness by 3 first. It changes the view and leaves the material alone.
void CMaterialComposer::SetSliderDisplay(int32_t slider, double fraction, bool invalidate)
{
    if (slider < 0 || slider >= kSliders)
        return;
    double shown = 0;
    // These two run from 0 to 3, so a full bar reads 300. A refraction of 1.33 arrives as 0.4433
    // and is rounded to 133.
    if (slider == kRefractionSlider || slider == kSharpnessSlider) {
        shown = std::trunc(300.0 * fraction + 0.5);
    } else {
        shown = 100.0 * fraction;
        // The small addition makes up for float storage: 0.29 kept as a float gives 28.9999992,
        // which would print as "28.9", while with it the text is "29". Values above 100 and
        // negative ones lose their decimals, so -12.5 shows as "-12".
        if (shown > 0) {
            shown += 0.00001;
            if (shown > 100)
                shown = std::trunc(shown);
        } else if (shown < 0) {
            shown = std::trunc(shown - 0.00001);
        }
    }
    if (m_sliderTexts[slider] != nullptr)
        static_cast<void>(SetElementLocalText(m_sliderTexts[slider], FormatLabNumber(shown).c_str(), 0, -1));
    double bar = fraction;
    CImElement* image = m_sliderBars[slider];
    // A bump may be negative or, when typed, exceed 1. The text keeps the whole value while the
    // bar stops at its full length, and image 2 replaces image 0 to mark a negative one.
    if (slider == kBumpSlider) {
        bar = std::clamp(fraction, -1.0, 1.0);
        const uint32_t wanted = fraction < 0 ? 2 : 0;
        if (image != nullptr && image->IxImage() != nullptr
            && image->Image() != image->IxImage()->Image(wanted))
            static_cast<void>(SetElementImageIndex(image, wanted, 0));
    }
    // The bar is shortened by shifting its image: at full value the shift is 0, at zero it is 80
    // percent of the width, so a bar 200 wide moves by 160.
    if (image != nullptr) {
        const int32_t width = image->Location().Width();
        static_cast<void>(image->SetImLogicalOrigin(
            C2iVector(int32_t(double(width) * (1.0 - std::fabs(bar)) * 0.8), 0), 0));
    }
    if (invalidate && m_sliders[slider] != nullptr)
        static_cast<void>(m_sliders[slider]->Invalidated(1));
}

// With a step of 0, value is the wanted position as a fraction; otherwise value is ignored and the
// step is applied to the present quantity. The result is clamped, stored, displayed and, on
// request, recorded as a key.
int32_t CMaterialComposer::SetSliderValue(
    int32_t slider, double value, double step, const SSliderChange& change)
{
    const bool extended = change.extended;
    if (slider < 0 || slider >= kSliders)
        return kErrParam;
    const double now = SliderQuantity(slider);
    double stored = 0;
    double shown = 0;
    // Channel sliders, density among them, record under their channel number. The four
    // whole-material quantities replace this code in their cases below.
    int32_t code = SliderToChannel(slider);
    switch (slider) {
    case kRefractionSlider:
    case kSharpnessSlider:
        // Just the sign of the step counts here: any positive step moves 1.33 to 1.34. A position
        // of 0.5 is stored as 1.5.
        if (step == 0)
            stored = std::clamp(value, 0.0, 1.0) * 3.0;
        else
            stored = (100.0 * now + (step > 0 ? 1.0 : -1.0)) * 0.01;
        stored = std::clamp(stored, 0.0, 3.0);
        shown = stored / 3.0;
        code = slider == kRefractionSlider ? kKeyRefraction : kKeySharpness;
        break;
    case kDensitySlider:
    case kQualitySlider:
        // These are stored as the complement of what is shown: position 0.8 stores 0.2. The step
        // form reduces to now minus step, so a positive step still raises the shown value.
        stored = std::clamp(step == 0 ? 1.0 - value : 1.0 - (step + 1.0 - now), 0.0, 1.0);
        shown = 1.0 - stored;
        if (slider == kQualitySlider)
            code = kKeyQuality;
        break;
    case kEdgeSlider:
        stored = std::clamp(step == 0 ? value : now + step, 0.0, 1.0);
        shown = stored;
        code = kKeyEdge;
        break;
    default: {
        // Bump alone may go below zero, and beyond 1 only with extended set. A typed bump of 5
        // therefore drops to 1 at the next change made without it.
        const double limit = slider != kBumpSlider ? 1.0 : extended ? kTypedBumpLimit : 1.0;
        stored = std::clamp(step == 0 ? value : now + step, slider == kBumpSlider ? -limit : 0.0, limit);
        shown = stored;
        break;
    }
    }
    // The store comes first because the refraction text and the quality gauge below read the new
    // value from the material.
    StoreQuantity_(slider, stored);
    SetSliderDisplay(slider, shown, true);
    if (slider == kRefractionSlider)
        UpdateRefractionText();
    if (slider == kQualitySlider)
        UpdateQualityGauge();
    return change.record ? RecordKey(&m_material, code) : kErrNone;
}

// ---- Colours ----

void CMaterialComposer::SetChannelColor(int32_t row, uint32_t rgb, bool invalidate)
{
    // Just the colour rows have a colour cell. For them the row number is also the channel number,
    // which is why ColorComponent takes the row unconverted.
    if (row < 0 || row >= kColorRows)
        return;
    if (auto* cell = dynamic_cast<CCoElement*>(m_cells[row][0]))
        static_cast<void>(cell->SetFillColor(CImVector(0xFF000000u | rgb), Invalidating(invalidate)));
    UnpackColour(rgb, m_material.ColorComponent(row).a);
}

void CMaterialComposer::SetVolumeColor(uint32_t rgb, bool invalidate)
{
    if (m_pVolumeSwatch != nullptr) {
        // Compared before the swatch is filled, since afterwards the two would match. When the
        // swatch already shows this colour the material is left untouched; without a swatch it is
        // set regardless.
        const bool differs = (m_pVolumeSwatch->FillColor().GetRGB() & 0xFFFFFFu) != (rgb & 0xFFFFFFu);
        static_cast<void>(
            m_pVolumeSwatch->SetFillColor(CImVector(0xFF000000u | rgb), Invalidating(invalidate)));
        if (!differs)
            return;
    }
    float colour[3];
    UnpackColour(rgb, colour);
    m_material.SetVolumeSettings(
        colour, m_material.Refraction(), m_material.Edge(), m_material.Sharpness(), m_material.Quality());
}

// ---- Modes ----

void CMaterialComposer::ShowRowCells(int32_t row, uint32_t mode, bool invalidate)
{
    // Changes the view alone. For a mode change it has to run before SetChannelMode, which looks
    // at the plain cell to decide what to store.
    if (row < 0 || row >= kRows)
        return;
    for (int32_t cell = 0; cell < kCells; ++cell) {
        CElement* element = m_cells[row][cell];
        if (element == nullptr)
            continue;
        const bool shown = CellShown(mode, cell);
        if (row < kColorRows)
            ShowElement_(element, {.show = shown});
        else
            static_cast<void>(shown ? element->Show(0) : element->Hide(0));
    }
    // The cells were switched without redrawing, so one invalidation of the row covers them
    // together.
    if (invalidate && m_rows[row] != nullptr)
        static_cast<void>(m_rows[row]->Invalidated(1));
}

void CMaterialComposer::SetChannelMode(int32_t row, uint32_t mode)
{
    const int32_t channel = RowToChannel(row);
    if (channel < 0)
        return;
    C3dMaterial::SComponentSlots& slots = m_material.Component(channel);
    slots.mode = mode;
    CElement* plain = m_cells[row][0];
    // The visible plain cell, not the mode argument, decides that the channel is constant. Its
    // texture slots are then emptied so that no tray texture stays attached.
    if (plain != nullptr && plain->Visible() != 0) {
        for (int32_t slot = 0; slot < C3dMaterial::kSlots; ++slot)
            C3dMaterial::SetTexture(slots, nullptr, slot);
        slots.mode = C3dMaterial::kModeConstant;
    } else {
        // The slots are filled from consecutive trays: a blend starts at tray 0 and takes two or
        // three, a single tray goes into slot 0. For kModeTrayA << 2, first is 2 and count is 1.
        int32_t count = 1;
        int32_t first = 0;
        if (mode == kModeBlendAB) {
            // The two-tray blend leaves slot 2 unused, so a texture from an earlier three-tray
            // blend is removed.
            count = 2;
            C3dMaterial::SetTexture(slots, nullptr, 2);
        } else if (mode == kModeBlendABC) {
            count = 3;
        } else {
            for (int32_t tray = 0; tray < kTrays; ++tray)
                if (mode == kModeTrayA << tray)
                    first = tray;
        }
        for (int32_t i = 0; i < count; ++i) {
            const int32_t tray = first + i;
            // An open tray with a texture lends it to the slot, so channels on one tray share it.
            // Otherwise the tray is opened and a new texture is made for the channel, which the
            // tray then takes over from the slot.
            if (m_trays[tray] != nullptr && m_trays[tray]->Visible() != 0
                && m_trayTextures[tray] != nullptr) {
                C3dMaterial::SetTexture(slots, m_trayTextures[tray], i);
                continue;
            }
            SetTrayOpen(tray, {.open = true, .redraw = true});
            if (NewChannelTexture(channel, i) == kErrNone)
                SetTrayTextureRef(tray, slots.textures[i]);
        }
    }
    // The flag and the cache depend on the slots, so they are updated after the last slot is set
    // and before the preview restarts.
    m_material.UpdateTextureFlag();
    m_material.RebuildTextureCache();
    m_material.RefreshTextures();
    RestartPreview();
    static_cast<void>(RecordKey(&m_material, channel));
}

// ---- Tracking presses ----

int32_t CMaterialComposer::TrackGrid(const C2iVector& point)
{
    CAppl* appl = CAppl::Appl();
    C2iVector at = point;
    // A continue in this loop goes to the tracking call in its condition, so leaving the grid does
    // not end the press. Dragging across rows sets each row reached; without an application object
    // the body runs once.
    do {
        int32_t first = kColorRows;
        int32_t last = kRows;
        if (Inside(m_pGridTop, at)) {
            first = 0;
            last = kColorRows;
        } else if (!Inside(m_pGridBottom, at)) {
            continue;
        }
        for (int32_t row = first; row < last; ++row) {
            if (!InsideRows(m_rows[row], at))
                continue;
            const CiRect r = m_rows[row]->LocalToPelixDesktop(m_rows[row]->LocalLocation());
            int32_t cell = -1;
            // Visibility is deliberately left out of this test: pressing a hidden cell is how its
            // mode gets chosen. Where cells overlap, the last one wins.
            for (int32_t k = 0; k < kCells; ++k) {
                const CElement* element = m_cells[row][k];
                if (element == nullptr)
                    continue;
                const CiRect c = element->LocalToPelixDesktop(element->LocalLocation());
                if (at.x >= c.left && at.x < c.right)
                    cell = k;
            }
            // Leaves the row loop only; tracking goes on with the next position.
            if (cell < 0 || at.x < r.left || at.x >= r.right)
                break;
            uint32_t mode = cell == 0 ? C3dMaterial::kModeConstant : kModeTrayA << (cell - 1);
            // With Control held, cell 3 chooses the three-tray blend and every other cell, the
            // plain one included, the two-tray blend.
            if (CHeldKeys::Control())
                mode = cell == 3 ? kModeBlendABC : kModeBlendAB;
            ShowRowCells(row, mode, true);
            SetChannelMode(row, mode);
            break;
        }
    } while (appl != nullptr && appl->TrackMouseDown(at) != 0);
    return kUITaken;
}

int32_t CMaterialComposer::TrackValueSliders(const C2iVector& point)
{
    CAppl* appl = CAppl::Appl();
    C2iVector at = point;
    // A start value no pointer position will equal, so the first pass is not skipped as unmoved.
    C2iVector last(INT32_MIN, INT32_MIN);
    bool first = true;
    double sign = 1;
    do {
        if (at == last)
            continue;
        last = at;
        int32_t slider = -1;
        // Searched anew at each position, so a drag can pass from one slider to another. Hidden
        // sliders are not found.
        for (int32_t s = 0; s < kSliders && slider < 0; ++s)
            if (InsideRows(m_sliders[s], at))
                slider = s;
        if (slider < 0)
            continue;
        // The choice between the number and the bar is made once, at the first slider reached. A
        // plain press on the number opens the text popup, while Shift turns it into a fine
        // relative drag.
        if (first) {
            first = false;
            if (Inside(m_sliderTexts[slider], at)) {
                if (!CHeldKeys::Shift())
                    return OpenSliderPopup(slider);
                if (appl != nullptr) {
                    const C2iVector start = at;
                    appl->HidePointer();
                    // The pointer is put back to its start after each move, so the drag never runs
                    // out of screen. Only the direction counts: left raises the value by one step,
                    // right lowers it.
                    while (appl->TrackMouseDown(at) != 0) {
                        if (at.x != start.x)
                            static_cast<void>(
                                SetSliderValue(slider, 0, at.x < start.x ? 0.001 : -0.001, {.record = true}));
                        MovePointerTo(start.x, start.y);
                        at = start;
                    }
                    appl->ShowPointer();
                }
                RestartPreview();
                return kUITaken;
            }
            // The sign is kept for the whole drag, so a negative bump stays negative while its
            // size follows the pointer.
            sign = SliderQuantity(slider) < 0 ? -1.0 : 1.0;
        }
        const CImElement* bar = m_sliderBars[slider];
        if (bar == nullptr)
            continue;
        const C2iVector local = m_sliders[slider]->PelixDesktopToLocal(at);
        const double right = double(bar->Location().right);
        // Guards the division below.
        if (right <= 0)
            continue;
        // The value grows towards the left: with right at 200, x = 50 gives 0.75 and x = 200 gives
        // 0. Positions beyond the ends are clamped by SetSliderValue.
        static_cast<void>(
            SetSliderValue(slider, (1.0 - double(local.x) / right) * sign, 0, {.record = true}));
    } while (appl != nullptr && appl->TrackMouseDown(at) != 0);
    RestartPreview();
    return kUITaken;
}

int32_t CMaterialComposer::OpenSliderPopup(int32_t slider)
{
    if (slider < 0 || slider >= kSliders || m_sliderTexts[slider] == nullptr)
        return kErrNotFound;
    double value = SliderValue(slider);
    // Density is stored turned round and SliderValue does not correct it: a stored 0.2 comes back
    // as 20 and is offered as 80.
    if (slider == kDensitySlider)
        value = 100.0 - value;
    // The slider's name goes with the popup; TypedSliderValue and OpenNextSliderPopup find the
    // slider again by such a name.
    const int32_t r = OpenTextEditPopup(m_sliderTexts[slider], value, m_sliders[slider]->Name(), this);
    return r != kErrNone ? r : kUITaken;
}

// Returns kUITaken when the name was a slider's and the value was set, and kErrNone when no slider
// has that name.
int32_t CMaterialComposer::TypedSliderValue(const char* name, double typed)
{
    for (int32_t slider = 0; slider < kSliders; ++slider) {
        if (m_sliders[slider] == nullptr || std::strcmp(m_sliders[slider]->Name(), name) != 0)
            continue;
        double value = typed * 0.01;
        // Turns the typed number into a position on the 0 to 3 range: 150 becomes 1.5, then 0.5,
        // which SetSliderValue stores as 1.5.
        if (slider == kRefractionSlider || slider == kSharpnessSlider)
            value /= 3.0;
        RestartPreview();
        const int32_t r = SetSliderValue(slider, value, 0, {.record = true, .extended = true});
        return r != kErrNone ? r : kUITaken;
    }
    return kErrNone;
}

int32_t CMaterialComposer::OpenNextSliderPopup(const char* name)
{
    for (int32_t slider = 0; slider < kSliders; ++slider) {
        if (m_sliders[slider] == nullptr || std::strcmp(m_sliders[slider]->Name(), name) != 0)
            continue;
        // Hidden sliders are passed over, so Tab stays within the set that is showing.
        for (int32_t next = slider + 1; next < kSliders; ++next)
            if (m_sliders[next] != nullptr && m_sliders[next]->Visible() != 0)
                return OpenSliderPopup(next);
        // Past the last slider Tab goes on to the transform panel's first field while it shows.
        if (m_pTransformPanel != nullptr && m_pTransformPanel->Visible() != 0
            && EditTransformField(0) == kErrCancelled)
            return kUITaken;
        break;
    }
    // Reached after the last slider or with an unknown name; both start again at the first slider.
    return OpenSliderPopup(0);
}

// ---- The whole view ----

void CMaterialComposer::ShowStandardMode(bool standard)
{
    // Set before the updates below, because UpdateRefractionText reads it.
    m_bStandardMode = standard ? 1 : 0;
    if (auto* image = CImElement::Cast(m_pStandardMat))
        static_cast<void>(image->SetImOpacity(standard ? 1.0f : 0.0f, 1));
    ShowElement_(m_pVolumeText, {.show = standard, .invalidate = true});
    // Rows 8 to 11 belong to the ordinary mode and row 12 to the standard one. Sliders 3 to 7 and
    // 8 to 11 are split the same way further down, and both splits must match the tables at the
    // top.
    for (int32_t row = 8; row <= 11; ++row) {
        ShowElement_(m_rows[row], {.show = !standard, .invalidate = true});
        ShowElement_(m_labels[row], {.show = !standard, .invalidate = true});
    }
    ShowElement_(m_rows[12], {.show = standard, .invalidate = true});
    ShowElement_(m_labels[12], {.show = standard, .invalidate = true});
    if (standard) {
        // Hidden directly, since UpdateRefractionText returns early in standard mode and would
        // leave it showing.
        ShowElement_(m_pRefractionText, {.show = false, .invalidate = true});
        UpdateQualityGauge();
    } else {
        UpdateRefractionText();
    }
    ShowElement_(m_pQualityGauge, {.show = standard, .invalidate = true});
    if (m_pGridBottomImage != nullptr)
        static_cast<void>(SetElementImageIndex(m_pGridBottomImage, standard ? 1 : 0, 1));
    for (int32_t slider = 3; slider <= 7; ++slider)
        ShowElement_(m_sliders[slider], {.show = !standard, .invalidate = true});
    for (int32_t slider = 8; slider <= 11; ++slider)
        ShowElement_(m_sliders[slider], {.show = standard, .invalidate = true});
}

void CMaterialComposer::UpdateRefractionText()
{
    if (m_bStandardMode != 0 || m_pRefractionText == nullptr)
        return;
    // Truncation lets nearby values share a name: 1.33 and 1.335 both give -133 and show entry 1.
    // A value such as 1.4 matches nothing and the text is hidden.
    const auto k = int32_t(-100.0f * m_material.Refraction());
    for (uint32_t index = 0; index < std::size(kRefractionNames); ++index) {
        if (kRefractionNames[index] != k)
            continue;
        static_cast<void>(SetElementTextIndex(m_pRefractionText, index, 0, -1));
        ShowElement_(m_pRefractionText, {.show = true, .invalidate = true});
        static_cast<void>(m_pRefractionText->Invalidated(1));
        return;
    }
    ShowElement_(m_pRefractionText, {.show = false, .invalidate = true});
}

void CMaterialComposer::UpdateQualityGauge()
{
    if (m_pQualityGauge == nullptr)
        return;
    const CImage* image = m_pQualityGauge->Image();
    // The distance the image can travel inside the gauge. With a gauge 120 wide and an image 20
    // wide it is 100, so a quality of 0.25 moves the image by 25.
    const int32_t room
        = m_pQualityGauge->Location().Width() - (image != nullptr ? image->TotalArea().Width() : 0);
    static_cast<void>(m_pQualityGauge->SetImLogicalOrigin(
        C2iVector(int32_t(double(m_material.Quality()) * double(room)), 0), 1));
}

void CMaterialComposer::RefreshAll()
{
    // The material's flags decide the mode, and this comes first because the later updates depend
    // on it.
    ShowStandardMode((m_material.Flags() & C3dMaterial::kFlagVolumeKinds) != 0);
    for (int32_t row = 0; row < kColorRows; ++row) {
        ShowRowCells(row, m_material.Component(row).mode, false);
        SetChannelColor(row, PackColour(m_material.ColorComponent(row).a), false);
    }
    for (int32_t row = kColorRows; row < kRows; ++row) {
        const int32_t channel = RowToChannel(row);
        ShowRowCells(row, m_material.Component(channel).mode, false);
        const double value = m_material.ValueComponent(channel).a;
        // Row 12 is density, stored turned round: 0.2 in the material fills the bar to 0.8.
        SetSliderDisplay(RowToSlider(row), row == 12 ? 1.0 - value : value, false);
    }
    SetSliderDisplay(kRefractionSlider, m_material.Refraction() / 3.0, false);
    UpdateRefractionText();
    SetSliderDisplay(kEdgeSlider, m_material.Edge(), false);
    SetSliderDisplay(kSharpnessSlider, m_material.Sharpness() / 3.0, false);
    SetSliderDisplay(kQualitySlider, 1.0 - m_material.Quality(), false);
    UpdateQualityGauge();
    const z3dC3VctR& volume = m_material.VolumeColor();
    const float colour[3] = {volume.x, volume.y, volume.z};
    // Filled directly instead of through SetVolumeColor, so a refresh does not write the rounded
    // colour back to the material.
    if (m_pVolumeSwatch != nullptr)
        static_cast<void>(m_pVolumeSwatch->SetFillColor(CImVector(0xFF000000u | PackColour(colour)), 0));
    // The rows and sliders above were updated without redrawing, so their three containers are
    // invalidated once here.
    for (CElement* element : {m_pGridTop, m_pGridBottom, m_pValueSliders})
        if (element != nullptr)
            static_cast<void>(element->Invalidated(1));
    RefreshTrays();
}
