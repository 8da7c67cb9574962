// The deep texture editor's noise editor: the floating panel "nedit background", modal within the
// editor, that edits the noise of a component or the phase of a component or of the texture: the
// code's dimension, function type, fractal type and octaves, the three scales and the two angles,
// shown on a cube seen from a corner.
#include "application/materiallab/DTE2.h"

#include "application/ui/ElementHelpers.h"
#include "application/ui/Menu.h"
#include "application/ui/NameIs.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/ImElement.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/Image.h"
#include "framework/spool/Holder.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/PlatformData.h"
#include "framework/windowing/application/PointerGuards.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// The editor's index in m_panels. The noise and phase panels it is opened from are numbers 1 and 2
// in OpenEditorOn_.
constexpr int32_t kEditorPanel = 3;
constexpr int32_t kMaxOctaves = 8;
constexpr int32_t kAngleLimit = 360;
// Tells a click from a hold: DragOctaves starts dragging and the arrows start repeating after this
// many ticks.
constexpr uint32_t kHoldTicks = 10;
constexpr int32_t kPixelsPerOctave = 5;
// The fast cube's bands: a coordinate's 4096-wide band looks up its grey level here.
constexpr std::array<int32_t, 8> kStripes = {0, 2, 4, 6, 8, 5, 3, 1};
constexpr double kExactScale = 0.00625;
constexpr double kFastScale = 11.0;
constexpr double kDegrees = 3.141592653589793 / 180.0;
// The cube's corner in the picture: row 26, column 34.
constexpr int32_t kCornerRow = 26;
constexpr int32_t kCornerColumn = 34;

// Indexed by axis, in the order EditedValue_ uses: three scales, then two angles.
const char* const kValueNames[5]
    = {"nedit X value", "nedit Y value", "nedit Z value", "nedit XY value", "nedit YZ value"};
const char* const kDimensionNames[3] = {"1D noise", "2D noise", "3D noise"};

// The function type takes six bits above the two for the dimension, so it ranges from 0 to 63. For
// code 8726, 8726 >> 2 is 2181, and its low six bits give 5.
int32_t FunctionOf(int32_t code)
{
    return (code >> 2) & 63;
}

// Above the low eight bits the code holds octaves + 10 * fractal, so the division drops the
// octaves: 8726 >> 8 is 34, which gives fractal type 3 and leaves 4 octaves.
int32_t FractalOf(int32_t code)
{
    return (code >> 8) / 10;
}

// Menu 1001 shows types 9 and 10 in each other's place.
int32_t FractalItemOf(int32_t type)
{
    return type == 9 ? 11 : type == 10 ? 10 : type + 1;
}

// The exact inverse of FractalItemOf, so a type survives the trip through the menu: type 9 is item
// 11 and comes back as 9. A change to one needs the same change in the other.
int32_t FractalTypeOf(int32_t item)
{
    return item == 10 ? 10 : item == 11 ? 9 : item - 1;
}

void SetEditorOpacity(CElement* element, float opacity, uint8_t update)
{
    // Elements that are not image elements are skipped, as is a panel part that was not found.
    if (CImElement* image = CImElement::Cast(element))
        static_cast<void>(image->SetImOpacity(opacity, update));
}

// The direction matrix of a record: whole scales and whole degrees, every entry times factor.
struct SCubeMatrix {
    // Each row gives one noise coordinate as a weighted sum of the three cube coordinates.
    double m[3][3];
};

SCubeMatrix CubeMatrix(const float* scales, float xy, float yz, double factor)
{
    // The fractions are cut off just as ShowNoiseValue cuts them, so the cube matches the numbers
    // on the panel: a scale of 2.9 is shown and drawn as 2.
    const double x = std::trunc(scales[0]);
    const double y = std::trunc(scales[1]);
    const double z = std::trunc(scales[2]);
    const double a = std::trunc(xy) * kDegrees;
    const double b = std::trunc(yz) * kDegrees;
    const double ca = std::cos(a);
    const double sa = std::sin(a);
    const double cb = std::cos(b);
    const double sb = std::sin(b);
    // Row by row the x, y and z scale multiplies a rotation by the two angles. With both angles at
    // 0 only the diagonal is left: x, y and z times factor.
    return {{{x * ca * factor, x * sa * cb * factor, -x * sa * sb * factor},
        {-y * sa * factor, y * ca * cb * factor, y * ca * sb * factor},
        {0.0, z * sb * factor, z * cb * factor}}};
}

// The face of the cube a pixel shows: the sample point and the face's brightness index (0 front,
// 1 side, 2 top).
int32_t CubeFace(int32_t row, int32_t column, int32_t (&point)[3])
{
    // i counts rows upwards from the corner and j columns to the right of it, so both are negative
    // on the front face, which lies below and to the left.
    const int32_t i = kCornerRow - row;
    const int32_t j = column - kCornerColumn;
    if (j < 0 && i < 0) {
        point[0] = j;
        point[1] = i;
        point[2] = 0;
        return 0;
    }
    // The diagonal i = j divides the side from the top. Row 20, column 50 gives i = 6 and j = 16,
    // the side, at (0, -10, 16).
    if (i < j) {
        point[0] = 0;
        point[1] = i - j;
        point[2] = j;
        return 1;
    }
    // Row 10, column 36 gives i = 16 and j = 2, the top, at (-14, 0, 16). Pixels on the diagonal,
    // the corner included, belong to the top.
    point[0] = j - i;
    point[1] = 0;
    point[2] = i;
    return 2;
}

} // namespace

int32_t CDTE2::NoiseCode(int32_t dimension, int32_t function, int32_t octaves, int32_t fractal)
{
    // Packs the four settings into one number. Dimension 2, function 5, 4 octaves and fractal type
    // 3 give 2 + 4 * (5 + 64 * 34) = 8726. Nothing is clamped here, so a value beyond its field
    // would spill into the next one; the dimension must stay below 4, the function below 64 and
    // the octaves below 10.
    return dimension + 4 * (function + 64 * (octaves + 10 * fractal));
}

int32_t CDTE2::StripeOf(int32_t v)
{
    // Floor division, so that negative coordinates fall in the band below; the remainder is made
    // non-negative before it indexes the table.
    const int32_t k = v >= 0 ? v / 4096 : -((-(v + 1)) / 4096) - 1;
    // v = -1 gives k = -1, index 7 and grey level 1; v = 20000 gives k = 4 and grey level 8.
    return kStripes[size_t(((k % 8) + 8) % 8)];
}

bool CDTE2::NoiseEditorOpen() const
{
    return m_panels[kEditorPanel] != nullptr && m_panels[kEditorPanel]->Visible() != 0;
}

// ---- Opening and closing ----

CDTE2::SEditedRecord CDTE2::RecordOf_(int32_t target, bool noise)
{
    // Collects pointers straight into m_texture, so an edit through them changes the texture at
    // once. A component's noise has no amount, so that pointer stays null, and the caller must
    // test it.
    SEditedRecord r;
    if (CTextureComponent* c = Component_(target)) {
        if (noise) {
            r.code = &c->noiseCode;
            r.angles[0] = &c->angle[0];
            r.angles[1] = &c->angle[1];
            r.scales = c->scale;
            r.derived = &c->noiseRecord;
            return r;
        }
        r.derived = &c->phaseRecord;
    } else if (!noise) {
        r.derived = &m_texture.Data().turbulenceRecord;
    } else {
        // The record goes back empty, and its null code is what tells OpenEditorOn_ to give up.
        return r;
    }
    // Reached for the phase of a component and of the texture alike; only the derived record was
    // chosen separately above.
    STextureNoiseSettings& phase = TargetPhase(target);
    r.code = &phase.m_Code;
    r.amount = &phase.m_Amount;
    r.angles[0] = &phase.m_AngleA;
    r.angles[1] = &phase.m_AngleB;
    r.scales = phase.m_Scale;
    return r;
}

void CDTE2::OpenEditorOn_(bool noise)
{
    CElement* panel = m_panels[kEditorPanel];
    if (panel == nullptr)
        return;
    // The target is the one selected in the panel the editor is opened from, and it is stored on
    // the editor's own panel so that later calls with kEditorPanel find it.
    const int32_t target = PanelTarget(noise ? 1 : 2);
    panel->SetUserData(CExObject::kUser0, target);
    const SEditedRecord record = RecordOf_(target, noise);
    // The texture has no noise of its own.
    if (record.code == nullptr)
        return;
    m_edited = record;
    // The backup must be complete before RefreshNoiseEditor runs, because that call goes through
    // SetDimension, which writes the code again from clamped values.
    m_backupCode = *record.code;
    m_backupAmount = record.amount != nullptr ? *record.amount : 0.0f;
    m_backupAngles[0] = *record.angles[0];
    m_backupAngles[1] = *record.angles[1];
    std::copy(record.scales, record.scales + 3, m_backupScales);
    m_backupDerived = *record.derived;
    // Remembers whether noise or phase is being edited, so that CloseNoiseEditor refreshes the
    // matching panel.
    panel->SetUserData(CExObject::kUser1, noise ? 1 : 0);
    RefreshNoiseEditor();
    if (noise)
        static_cast<void>(panel->SetHighestPriority(1));
    ShowFloatingPanel(3);
}

void CDTE2::OpenNoiseEditor()
{
    OpenEditorOn_(true);
}

void CDTE2::OpenPhaseEditor()
{
    OpenEditorOn_(false);
}

void CDTE2::FollowPhaseInNoiseEditor()
{
    OpenPhaseEditor();
}

// Puts back the values from the moment the editor was opened. The derived record is restored with
// them, so code and record agree again without a rebuild. The backup itself is kept, and reset can
// be used repeatedly.
void CDTE2::RestoreEditedBackup_()
{
    if (m_edited.code == nullptr)
        return;
    *m_edited.code = m_backupCode;
    if (m_edited.amount != nullptr)
        *m_edited.amount = m_backupAmount;
    *m_edited.angles[0] = m_backupAngles[0];
    *m_edited.angles[1] = m_backupAngles[1];
    std::copy(m_backupScales, m_backupScales + 3, m_edited.scales);
    *m_edited.derived = m_backupDerived;
}

void CDTE2::CloseNoiseEditor()
{
    CElement* panel = m_panels[kEditorPanel];
    if (panel == nullptr)
        return;
    // Nothing is copied on closing, since the edits already stand in the texture. What is left is
    // to refresh the panel underneath.
    static_cast<void>(panel->Hide(1));
    if (panel->UserData(CExObject::kUser1) != 0)
        ShowNoisePanel();
    else
        ShowPhasePanel();
    TargetChanged_(PanelTarget(kEditorPanel));
}

void CDTE2::CancelNoiseEditor()
{
    CElement* panel = m_panels[kEditorPanel];
    if (panel == nullptr)
        return;
    static_cast<void>(panel->Hide(1));
    // The old values must be back before TargetChanged_ runs, or the change would be announced
    // with the discarded values still in place.
    RestoreEditedBackup_();
    TargetChanged_(PanelTarget(kEditorPanel));
}

void CDTE2::ResetNoiseEditor()
{
    // The edits made so far are saved before the backup overwrites them, so a reset can itself be
    // undone.
    SaveUndo_();
    RestoreEditedBackup_();
    RefreshNoiseEditor();
    if (m_panels[kEditorPanel] != nullptr)
        static_cast<void>(m_panels[kEditorPanel]->Invalidated(1));
    const int32_t target = PanelTarget(kEditorPanel);
    // The texture is a target too but not a component; its preview is restarted on the next line
    // in either case.
    if (target < kComponents)
        RestartPreview(target);
    RestartPreview(kTextureTarget);
    UpdateEditedDerivedData();
}

void CDTE2::RefreshNoiseEditor()
{
    // The editor holds no record until it has been opened once, and there is nothing to show
    // before that.
    if (m_edited.code == nullptr)
        return;
    const int32_t code = *m_edited.code;
    ShowFractalType(FractalOf(code), false);
    ShowFunctionType(FunctionOf(code), false);
    // The dimension and the octaves are read from the derived record, the function and fractal
    // types from the code. All parts are updated without redrawing, and the panel is invalidated
    // once at the end.
    SetDimension(std::clamp(m_edited.derived->m_Dimension, 0, 2), false);
    char text[16];
    std::snprintf(text, sizeof text, "%ld", long(m_edited.derived->m_Octaves));
    ShowText_(kEditorPanel, "nedit octaves", text, false);
    for (int32_t axis = 0; axis < 5; ++axis)
        ShowNoiseValue(axis, false);
    DrawNoiseCubeExact(false);
    if (m_panels[kEditorPanel] != nullptr)
        static_cast<void>(m_panels[kEditorPanel]->Invalidated(1));
}

void CDTE2::UpdateEditedDerivedData()
{
    if (m_edited.code == nullptr)
        return;
    const int32_t target = PanelTarget(kEditorPanel);
    CTextureComponent* c = Component_(target);
    // The address of the code tells the two cases of a component apart: if it is the noise code,
    // the noise record is rebuilt, otherwise the phase record. Without a component it is the
    // texture's turbulence.
    if (c != nullptr && m_edited.code == &c->noiseCode)
        c->UpdateNoiseRecord();
    else if (c != nullptr)
        c->UpdatePhaseRecord();
    else
        BuildNoiseRecord(m_texture.Data().turbulence, m_texture.Data().turbulenceRecord);
}

// ---- The code ----

void CDTE2::RebuildEditedCode_(int32_t function, int32_t fractal)
{
    if (m_edited.code != nullptr)
        *m_edited.code = NoiseCode(std::clamp(m_edited.derived->m_Dimension, 0, 2), function,
            std::clamp(m_edited.derived->m_Octaves, 0, 9), fractal);
}

void CDTE2::SetDimension(int32_t dimension, bool apply)
{
    if (m_edited.code == nullptr)
        return;
    dimension = std::clamp(dimension, 0, 2);
    // The three buttons work as one choice: one is lit and the other two go dark.
    for (int32_t d = 0; d < 3; ++d)
        SetEditorOpacity(InPanel_(kEditorPanel, kDimensionNames[d]), d == dimension ? 1.0f : 0.0f, 0);
    m_dimensionShown = dimension;
    // Must precede RebuildEditedCode_, which reads the dimension from here. The types are taken
    // out of the old code, so they carry over unchanged.
    m_edited.derived->m_Dimension = dimension;
    const int32_t code = *m_edited.code;
    RebuildEditedCode_(FunctionOf(code), FractalOf(code));
    // RefreshNoiseEditor stops here: it needs the buttons and the code, not a redraw or a notice
    // that the target has changed.
    if (!apply)
        return;
    DrawNoiseCubeExact(true);
    if (m_panels[kEditorPanel] != nullptr)
        static_cast<void>(m_panels[kEditorPanel]->Invalidated(1));
    TargetChanged_(PanelTarget(kEditorPanel));
    UpdateEditedDerivedData();
}

int32_t CDTE2::ChooseFunctionType(const C2iVector& at)
{
    if (m_edited.code == nullptr || m_functionMenu == nullptr)
        return kUITaken;
    const int32_t count = int32_t(m_functionMenu->Count());
    const int32_t marked = FunctionOf(*m_edited.code) + 1;
    int32_t item = 0;
    CAppl* appl = CAppl::Appl();
    if (appl != nullptr && appl->ShiftDown()) {
        // Shift takes the next type without a menu and starts over after the last: with 6 entries,
        // type 5 is marked as 6, and 7 > 6 gives item 1, type 0.
        item = marked + 1 > count ? 1 : marked + 1;
    } else {
        m_functionMenu->CheckItem(marked, true, CMenu::EMarks::kNativeAndScrolling);
        const bool chosen = Track_(*m_functionMenu, at, item);
        m_functionMenu->CheckItem(marked, false, CMenu::EMarks::kNativeAndScrolling);
        if (!chosen) {
            // Dismissing the menu still brings the editor back to the front but saves no undo
            // copy.
            ToFront();
            return kUITaken;
        }
    }
    SaveUndo_();
    // Items count from 1 and types from 0, hence item - 1.
    RebuildEditedCode_(item - 1, FractalOf(*m_edited.code));
    ShowFunctionType(item - 1, true);
    DrawNoiseCubeExact(true);
    TargetChanged_(PanelTarget(kEditorPanel));
    UpdateEditedDerivedData();
    ToFront();
    return kUITaken;
}

int32_t CDTE2::ChooseFractalType(const C2iVector& at)
{
    if (m_edited.code == nullptr || m_fractalMenu == nullptr)
        return kUITaken;
    const int32_t count = int32_t(m_fractalMenu->Count());
    const int32_t type = FractalOf(*m_edited.code);
    int32_t chosenType = 0;
    CAppl* appl = CAppl::Appl();
    if (appl != nullptr && appl->ShiftDown()) {
        // Steps by type rather than by place in the menu, so 9 is followed by 10 although the menu
        // lists them the other way round. With 12 entries, type 11 gives 13 > 12 and starts over
        // at 0.
        chosenType = type + 2 > count ? 0 : type + 1;
    } else {
        const int32_t marked = FractalItemOf(type);
        m_fractalMenu->CheckItem(marked, true, CMenu::EMarks::kNativeAndScrolling);
        int32_t item = 0;
        const bool chosen = Track_(*m_fractalMenu, at, item);
        m_fractalMenu->CheckItem(marked, false, CMenu::EMarks::kNativeAndScrolling);
        if (!chosen) {
            ToFront();
            return kUITaken;
        }
        // The menu order differs from the type numbers, so the item must go through the
        // conversion; item - 1 would swap types 9 and 10.
        chosenType = FractalTypeOf(item);
    }
    SaveUndo_();
    RebuildEditedCode_(FunctionOf(*m_edited.code), chosenType);
    ShowFractalType(chosenType, true);
    DrawNoiseCubeExact(true);
    TargetChanged_(PanelTarget(kEditorPanel));
    UpdateEditedDerivedData();
    ToFront();
    return kUITaken;
}

void CDTE2::ShowFunctionType(int32_t type, bool redraw)
{
    const char* text = " ";
    // Declared before text is used and alive until the end of the method, since text may point
    // into the menu's entries.
    const CHolder hold(m_functionMenu);
    if (m_functionMenu != nullptr && hold.IsHeld() && type >= 0 && uint32_t(type) < m_functionMenu->Count())
        text = m_functionMenu->Entries()[type].Text();
    ShowText_(kEditorPanel, "nedit noise type", text, redraw);
}

void CDTE2::ShowFractalType(int32_t type, bool redraw)
{
    const char* text = " ";
    // The position counts from 0 in menu order: type 9 is read from entry 10 and type 10 from
    // entry 9.
    const int32_t position = FractalItemOf(type) - 1;
    const CHolder hold(m_fractalMenu);
    if (m_fractalMenu != nullptr && hold.IsHeld() && position >= 0
        && uint32_t(position) < m_fractalMenu->Count())
        text = m_fractalMenu->Entries()[position].Text();
    ShowText_(kEditorPanel, "nedit noise mode", text, redraw);
}

int32_t CDTE2::DragOctaves(const C2iVector& press)
{
    CAppl* appl = CAppl::Appl();
    if (appl == nullptr || m_edited.code == nullptr)
        return kUITaken;
    const CPointerHider hidden;
    CTimer held;
    held.RememberTicks();
    C2iVector at = press;
    bool down = true;
    // Waits until the button comes up or the hold time has passed. down then says which it was:
    // false means a click, true the start of a drag.
    while (down && held.DeltaTicks() < kHoldTicks)
        down = appl->TrackMouseDown(at) != 0;
    STextureNoise& derived = *m_edited.derived;
    if (!down) {
        // A click steps the derived count alone; the next change of the code takes it up.
        derived.m_Octaves = std::clamp(derived.m_Octaves + (appl->ShiftDown() ? -1 : 1), 0, kMaxOctaves);
        return kUITaken;
    }
    SaveUndo_();
    const int32_t initial = derived.m_Octaves;
    int32_t shown = initial;
    while (down) {
        down = appl->TrackMouseDown(at) != 0;
        // Counted from the value at the start, not from the last step, so moving back returns to
        // it. From 3 octaves, 12 pixels to the right give 3 + 2 = 5, and 4 pixels change nothing.
        const int32_t octaves = std::clamp(initial + (at.x - press.x) / kPixelsPerOctave, 0, kMaxOctaves);
        if (octaves != shown) {
            shown = octaves;
            derived.m_Octaves = octaves;
            char text[16];
            std::snprintf(text, sizeof text, "%ld", long(octaves));
            ShowText_(kEditorPanel, "nedit octaves", text, true);
            const int32_t code = *m_edited.code;
            // The new octave count is already in the derived record, which is where this call
            // takes it from.
            RebuildEditedCode_(FunctionOf(code), FractalOf(code));
            DrawNoiseCubeExact(true);
            TargetChanged_(PanelTarget(kEditorPanel));
            UpdateEditedDerivedData();
        }
        AdvancePreviews();
        UpdateNow();
    }
    // The hidden pointer reappears where the button was pressed, not where the drag ended.
    MovePointerTo(press.x, press.y);
    return kUITaken;
}

// ---- The values ----

float& CDTE2::EditedValue_(int32_t axis)
{
    // Axis 3 is the first angle and 4 the second; lower numbers are scales. m_edited must be
    // filled, so callers test its code first.
    if (axis >= 3)
        return *m_edited.angles[axis == 3 ? 0 : 1];
    return m_edited.scales[std::clamp(axis, 0, 2)];
}

void CDTE2::ShowNoiseValue(int32_t axis, bool apply)
{
    if (m_edited.code == nullptr || axis < 0 || axis > 4)
        return;
    char text[16];
    // The fraction is dropped from the text only: 2.9 is shown as 2, while the stored value keeps
    // it.
    std::snprintf(text, sizeof text, "%ld", long(int32_t(EditedValue_(axis))));
    ShowText_(kEditorPanel, kValueNames[axis], text, apply);
    if (!apply)
        return;
    TargetChanged_(PanelTarget(kEditorPanel));
    UpdateEditedDerivedData();
}

void CDTE2::ChangeFrequency(int32_t amount, bool apply)
{
    if (m_edited.code == nullptr)
        return;
    // The same amount is added to all three scales, so their differences stay as they are. Scales
    // have no limits here, unlike the angles.
    for (int32_t axis = 0; axis < 3; ++axis) {
        m_edited.scales[axis] += float(amount);
        ShowNoiseValue(axis, apply);
    }
}

void CDTE2::ChangeDirection(int32_t dx, int32_t dy, bool apply)
{
    if (m_edited.code == nullptr)
        return;
    const int32_t delta[2] = {dx, dy};
    for (int32_t i = 0; i < 2; ++i) {
        float& angle = *m_edited.angles[i];
        // Angles become whole degrees and stop at either limit instead of wrapping: 350 + 20 gives
        // 360.
        angle = float(std::clamp(int32_t(angle + float(delta[i])), -kAngleLimit, kAngleLimit));
        ShowNoiseValue(3 + i, apply);
    }
}

void CDTE2::ChangeNoiseValue(int32_t axis, int32_t amount)
{
    if (m_edited.code == nullptr || axis < 0 || axis > 4)
        return;
    float& value = EditedValue_(axis);
    if (axis < 3)
        value += float(amount);
    else
        value = float(std::clamp(int32_t(value + float(amount)), -kAngleLimit, kAngleLimit));
    ShowNoiseValue(axis, true);
    DrawNoiseCubeExact(true);
}

void CDTE2::EqualizeNoiseValues(int32_t axis)
{
    if (m_edited.code == nullptr || axis < 0 || axis > 4)
        return;
    const float value = EditedValue_(axis);
    // Scales are levelled only with scales and angles only with angles: axis 1 sets 0 and 2, while
    // axis 4 sets 3.
    const int32_t first = axis < 3 ? 0 : 3;
    const int32_t last = axis < 3 ? 2 : 4;
    for (int32_t other = first; other <= last; ++other) {
        if (other == axis)
            continue;
        EditedValue_(other) = value;
        ShowNoiseValue(other, true);
    }
    DrawNoiseCubeExact(true);
}

// ---- The cube ----

void CDTE2::PaintCube_(bool redraw, const std::function<uint32_t(int32_t row, int32_t column)>& pixel)
{
    CImElement* element = CImElement::Cast(InPanel_(kEditorPanel, "nedit preview"));
    CImage* image = element != nullptr ? element->Image() : nullptr;
    if (image == nullptr || m_edited.code == nullptr)
        return;
    CImNavigator pixels(image, {.changed = true, .write = true});
    if (!pixels.IsValid())
        return;
    const CiRect all = image->TotalArea();
    for (int32_t row = 0; row < all.Height(); ++row) {
        CImVector* line = pixels.Row(uint32_t(row));
        for (int32_t column = 0; column < all.Width(); ++column)
            line[column] = CImVector(0xFF000000u | pixel(row, column) * 0x010101u);
    }
    static_cast<void>(element->ImChanged(0, 0, redraw ? 1 : 0));
    if (redraw)
        static_cast<void>(element->Invalidated(1));
}

void CDTE2::DrawNoiseCubeExact(bool redraw)
{
    if (m_edited.code == nullptr)
        return;
    const int32_t code = *m_edited.code;
    // The functions are bound in a local record, so drawing leaves the edited one untouched. The
    // octaves come from the derived record because a click on the octaves changes only that one.
    STextureNoise bound;
    CTextureComponent::BindFunctions(
        NoiseCode(code & 3, FunctionOf(code), std::clamp(m_edited.derived->m_Octaves, 0, kMaxOctaves),
            FractalOf(code)),
        bound);
    const SCubeMatrix m = CubeMatrix(m_edited.scales, *m_edited.angles[0], *m_edited.angles[1], kExactScale);
    // Ordered by CubeFace's result: front, side, top. The different factors give the faces their
    // own brightness, and so the cube its depth.
    static constexpr double kFactors[3] = {160.0, 100.0, 255.0};
    PaintCube_(redraw, [&](int32_t row, int32_t column) {
        int32_t at[3];
        const int32_t face = CubeFace(row, column, at);
        double p[3];
        for (int32_t k = 0; k < 3; ++k)
            p[k] = m.m[k][0] * at[0] + m.m[k][1] * at[1] + m.m[k][2] * at[2];
        // Without a noise function the cube is drawn in flat greys: 0.5 gives 80 on the front, 50
        // on the side and 127 on the top.
        const double sample = bound.m_Mode != nullptr
            ? bound.m_Mode(bound.m_Basis, p, bound.m_Dimension, bound.m_Octaves)
            : 0.5;
        const double scaled = sample * kFactors[face];
        // A value that is not a number differs from itself and is drawn as 0, because converting
        // it to an integer is undefined.
        return uint32_t(std::clamp(scaled == scaled ? int32_t(scaled) : 0, 0, 255));
    });
}

void CDTE2::DrawNoiseCubeFast(bool redraw)
{
    if (m_edited.code == nullptr)
        return;
    const SCubeMatrix real
        = CubeMatrix(m_edited.scales, *m_edited.angles[0], *m_edited.angles[1], kFastScale);
    int64_t m[3][3];
    for (int32_t r = 0; r < 3; ++r)
        for (int32_t c = 0; c < 3; ++c)
            m[r][c] = int64_t(std::clamp(std::trunc(real.m[r][c]), -1.0e9, 1.0e9));
    const int32_t dimension = *m_edited.code & 3;
    static constexpr int32_t kFactors[3] = {16, 10, 25};
    PaintCube_(redraw, [&](int32_t row, int32_t column) {
        int32_t at[3];
        const int32_t face = CubeFace(row, column, at);
        int32_t band = 0;
        // Dimension 0 looks at one noise coordinate, 1 at two and 2 at all three. The brightest
        // stripe among them wins.
        for (int32_t k = 0; k <= std::min(dimension, 2); ++k) {
            const int64_t v = m[k][0] * at[0] + m[k][1] * at[1] + m[k][2] * at[2];
            band = std::max(band, StripeOf(int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX))));
        }
        // The highest grey level is 8, so the front reaches 128, the side 80 and the top 200.
        return uint32_t(std::clamp(band * kFactors[face], 0, 255));
    });
}

// ---- Messages ----

int32_t CDTE2::HandleNoiseEditorMessage(const CUIMessage& message)
{
    // Returns kUITaken for the names it knows and kErrNone for the rest, so the caller can tell
    // whether the message was used.
    const char* name = message.m_name;
    if (NameIs(name, "nedit ok"))
        CloseNoiseEditor();
    else if (NameIs(name, "nedit cancel"))
        CancelNoiseEditor();
    else if (NameIs(name, "nedit reset"))
        ResetNoiseEditor();
    else if (NameIs(name, "nedit noise type"))
        return ChooseFunctionType(message.m_point1);
    else if (NameIs(name, "nedit noise mode"))
        return ChooseFractalType(message.m_point1);
    else if (NameIs(name, "nedit octaves"))
        return DragOctaves(message.m_point1);
    else {
        for (int32_t d = 0; d < 3; ++d)
            if (NameIs(name, kDimensionNames[d])) {
                // SetDimension takes no undo copy of its own, so it is taken here, before the
                // change.
                SaveUndo_();
                SetDimension(d, true);
                return kUITaken;
            }
        return kErrNone;
    }
    return kUITaken;
}

// ---- Drags and arrows ----

int32_t CDTE2::DragNoiseEditor_(CElement* element, const C2iVector& press, bool direction)
{
    CAppl* appl = CAppl::Appl();
    if (appl == nullptr || m_edited.code == nullptr)
        return kUITaken;
    // One copy before tracking makes the whole drag a single undo step.
    SaveUndo_();
    CImElement* image = CImElement::Cast(element);
    const float opacity = image != nullptr ? image->ImOpacity() : 1.0f;
    SetEditorOpacity(element, 1.0f, 1);
    TrackFromPress_(press, [&](int32_t dx, int32_t dy) {
        // Shift ties both angles to the smaller of the two moves: 5 and -2 turn each by -2.
        if (direction && appl->ShiftDown())
            dx = dy = std::min(dx, dy);
        // The direction control reacts to moves both ways, the frequency control only to sideways
        // ones.
        if (direction ? dx == 0 && dy == 0 : dx == 0)
            return;
        if (direction)
            ChangeDirection(dx, dy, true);
        else
            ChangeFrequency(dx, true);
        // Fast stripes while dragging, unless Option asks for the exact cube.
        if (appl->OptionDown())
            DrawNoiseCubeExact(true);
        else
            DrawNoiseCubeFast(true);
    });
    SetEditorOpacity(element, opacity, 1);
    // The last picture of the drag may be the striped one, so the exact cube is drawn once more at
    // the end.
    DrawNoiseCubeExact(true);
    return kUITaken;
}

int32_t CDTE2::DragNoiseValue_(CElement* element, const C2iVector& press)
{
    if (m_edited.code == nullptr)
        return kUITaken;
    // The element's user value holds the axis number from 0 to 4; ChangeNoiseValue ignores any
    // other.
    const int32_t axis = int32_t(element->UserData(CExObject::kUser0));
    SaveUndo_();
    TrackFromPress_(press, [&](int32_t dx, int32_t) {
        if (dx != 0)
            ChangeNoiseValue(axis, dx);
    });
    return kUITaken;
}

int32_t CDTE2::RepeatNoiseEditorArrow_(CElement* element, const CPlatformData& data)
{
    CAppl* appl = CAppl::Appl();
    const char* name = element->Name();
    if (appl == nullptr || m_edited.code == nullptr || name == nullptr)
        return kUITaken;
    const int32_t axis = int32_t(element->UserData(CExObject::kUser0));
    int32_t step = 1;
    // Shift steps by 10, Shift with Option by 100. Option alone keeps the step of 1.
    if (data.ShiftWasDown())
        step = data.OptionWasDown() ? 100 : 10;
    // One method serves both arrows; the word "left" in the element's name makes the step
    // negative.
    if (std::strstr(name, "left") != nullptr)
        step = -step;
    // The modifier keys are read once at the press, so letting go of them while the button is down
    // changes nothing.
    const bool advance = data.ControlWasDown();
    SaveUndo_();
    CImElement* image = CImElement::Cast(element);
    const float opacity = image != nullptr ? image->ImOpacity() : 1.0f;
    SetEditorOpacity(element, 1.0f, 1);
    const CPointerHider hidden;
    // The first step comes at once, so a short click always changes the value by exactly one step.
    ChangeNoiseValue(axis, step);
    if (advance)
        AdvancePreviews();
    UpdateNow();
    CTimer held;
    held.RememberTicks();
    C2iVector at;
    while (appl->TrackMouseDown(at)) {
        // The value repeats only once the arrow has been held for a while.
        if (held.DeltaTicks() < kHoldTicks)
            continue;
        ChangeNoiseValue(axis, step);
        if (advance)
            AdvancePreviews();
        UpdateNow();
    }
    SetEditorOpacity(element, opacity, 1);
    return kUITaken;
}

int32_t CDTE2::OnNoiseEditorDrag(CElement* self, CElement*& hit, const C2iVector&, CPlatformData& data)
{
    // Both the direction and the frequency control land here, and the name decides which of the
    // two is dragged. Without an editor instance the press is reported as kErrNone.
    hit = self;
    CDTE2* editor = Instance();
    return editor != nullptr
        ? editor->DragNoiseEditor_(self, data.PointerLoc(), NameIs(self->Name(), "nedit direction"))
        : kErrNone;
}

int32_t CDTE2::OnNoiseValuePress(CElement* self, CElement*& hit, const C2iVector&, CPlatformData& data)
{
    hit = self;
    CDTE2* editor = Instance();
    if (editor == nullptr)
        return kErrNone;
    // Option copies this value to the others of its group; a plain press starts a drag.
    if (data.OptionWasDown()) {
        // Without an undo copy: Command+Z goes back past it.
        editor->EqualizeNoiseValues(int32_t(self->UserData(CExObject::kUser0)));
        return kUITaken;
    }
    return editor->DragNoiseValue_(self, data.PointerLoc());
}

int32_t CDTE2::OnNoiseEditorArrow(CElement* self, CElement*& hit, const C2iVector&, CPlatformData& data)
{
    // The arrow claims the hit even when there is no editor to carry out the step.
    hit = self;
    CDTE2* editor = Instance();
    return editor != nullptr ? editor->RepeatNoiseEditorArrow_(self, data) : kErrNone;
}
