/*
 * Edits a gradient through draggable markers: drops stand for its colour or opacity stops, pivots
 * for the midpoints between them. For either mode the stop table, the drop table and the pivot
 * table run parallel, index for index, so sorting, adding and deleting must treat all three alike.
 * Most helpers work on the mode in m_mode. An open message copies the opener's gradient in and
 * builds the markers; clicks, drags and typed values change the copy and redraw the bars; Apply
 * sends the opener a pointer to it. The static button procedures and the queued edits reach the
 * editor through one global pointer.
 */
#include "application/editors/EditGradient.h"

#include "application/dialogs/DialogSupport.h"
#include "application/render/sky/SkySettings.h"
#include "application/ui/ColorPicker.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/NameIs.h"
#include "application/ui/StandardProcs.h"
#include "application/ui/TextEdit.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/CoElement.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/HeldKeys.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

using SColorStop = C3dGradient::SGradientColorEntry;
using SAlphaStop = C3dGradient::SGradientAlphaEntry;

// The place in this array is the field's number: CommitTextField compares it with kBarField and
// kOpacityField.
constexpr const char* kFieldNames[CEditGradient::kFieldCount] = {"bar text", "opacity text"};
// In this and the next two arrays the index is the mode, colour first and opacity second.
// HandleCommand puts the index of a mode name straight into m_mode, so the order must not change.
constexpr const char* kDropContainers[2] = {"drop container", "drop alpha container"};
constexpr const char* kPivotContainers[2] = {"pivot container", "pivot alpha container"};
constexpr const char* kModeNames[2] = {"mode color", "mode trans"};
constexpr const char* kColorBox = "color box";
constexpr const char* kOpacityCover = "opacity cover";
constexpr const char* kOpacityLabel = "opacity label";
constexpr const char* kAddButton = "add button";
constexpr const char* kDeleteButton = "del button";
constexpr const char* kDropTemplate = "color drop";
constexpr const char* kPivotTemplate = "color pivot";
// Children of the drop template, found by name inside a marker: the part that shows the stop's
// colour and the part shown only while the drop is selected.
constexpr const char* kFill = "color fill";
constexpr const char* kSelection = "color sel";
// Markers lie above everything else of their container.
constexpr int32_t kMarkerPriority = 0x3fffffff;
constexpr uint32_t kMarkerGrowth = 32;
constexpr uint32_t kPivotSelectedImage = 1;
constexpr double kPercent = 100;
constexpr float kHalf = 0.5f;
// What the queued edit does: add at a point, delete a drop.
constexpr intptr_t kQueuedAdd = 0;
constexpr intptr_t kQueuedDelete = 1;

// The editor that the static procedures act on, the one constructed last. It is null before the
// first and after that one is destroyed, so they test it.
CEditGradient* gEditor = nullptr;

// Orders by position first; the other values only break ties. The result is 0 only when all five
// are equal, and FindStop relies on that to recognise a stop after a sort.
int32_t CompareColorStops(const SColorStop& a, const SColorStop& b)
{
    const float ka[5] = {a.position, a.red, a.green, a.blue, a.midpoint};
    const float kb[5] = {b.position, b.red, b.green, b.blue, b.midpoint};
    for (uint32_t i = 0; i < 5; ++i)
        if (ka[i] != kb[i])
            return ka[i] < kb[i] ? -1 : 1;
    return 0;
}

// The position leads here too, although the value comes first in the entry itself.
int32_t CompareOpacityStops(const SAlphaStop& a, const SAlphaStop& b)
{
    const float ka[3] = {a.position, a.value, a.midpoint};
    const float kb[3] = {b.position, b.value, b.midpoint};
    for (uint32_t i = 0; i < 3; ++i)
        if (ka[i] != kb[i])
            return ka[i] < kb[i] ? -1 : 1;
    return 0;
}

// Full opacity shows as black and none as white: 0.25 gives a grey of 0.75 in all three channels.
uint32_t Grey(float opacity)
{
    const float g = 1 - opacity;
    return ColorToRGB32(g, g, g);
}

float Clamp01(double value)
{
    return float(std::clamp(value, 0.0, 1.0));
}

int32_t Width(const CElement* element)
{
    return element ? element->Location().Width() : 0;
}

} // namespace

CEditGradient::CEditGradient(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CEditorFrame(cmdFunction, resEnv, kTree)
    , m_drops {CDynTable<CImElement*>(CDynParms(0, kMarkerGrowth)),
          CDynTable<CImElement*>(CDynParms(0, kMarkerGrowth))}
    , m_pivots {CDynTable<CImElement*>(CDynParms(0, kMarkerGrowth)),
          CDynTable<CImElement*>(CDynParms(0, kMarkerGrowth))}
{
    gEditor = this;
}

CEditGradient::~CEditGradient()
{
    ClearMarkers();
    // A later editor may have taken the pointer over, and it must not lose it when this one goes.
    if (gEditor == this)
        gEditor = nullptr;
}

int32_t CEditGradient::SetupElements(CResourceEnv* resEnv)
{
    if (const int32_t r = SetUpFrame(resEnv, kImageButtons, true); r != kErrNone)
        return r;
    if (const int32_t r = SetUpTextFields(kFieldNames, kFieldCount); r != kErrNone)
        return r;
    if (const int32_t r = FindAndBindAs(*this, kColorBox, ColourPickProc, m_colorBox); r != kErrNone)
        return r;
    if (const int32_t r = FindAndBindAs(*this, "bar image", nullptr, m_bar); r != kErrNone)
        return r;
    if (const int32_t r = FindAndBindAs(*this, "bar image total", nullptr, m_barTotal); r != kErrNone)
        return r;
    // Only the drop containers get a click procedure, since a click there can add a drop; the
    // pivot containers need none.
    for (uint32_t mode = 0; mode < 2; ++mode) {
        if (const int32_t r
            = FindAndBindElement(kDropContainers[mode], m_dropContainers[mode], {.button = ClickProc});
            r != kErrNone)
            return r;
        if (const int32_t r = FindAndBindElement(kPivotContainers[mode], m_pivotContainers[mode]);
            r != kErrNone)
            return r;
        if (const int32_t r = FindAndBindAs(*this, kModeNames[mode], ModeButton, m_modeButtons[mode]);
            r != kErrNone)
            return r;
    }
    for (const char* name : {kAddButton, kDeleteButton}) {
        CElement* button = nullptr;
        if (const int32_t r = FindAndBindElement(name, button, {.button = ImageButtonProc}); r != kErrNone)
            return r;
    }
    if (const int32_t r = FindAndBindElement(kOpacityCover, m_opacityCover); r != kErrNone)
        return r;
    // The opacity field's label shows with the field only.
    if (const int32_t r = FindAndBindElement(kOpacityLabel, m_opacityLabel); r != kErrNone)
        return r;
    // The set-up leaves the tree in colour mode: the opacity parts are hidden until ShowMode
    // brings them out.
    static_cast<void>(m_opacityLabel->Hide(0));
    static_cast<void>(m_dropContainers[kOpacityMode]->Hide(0));
    static_cast<void>(m_pivotContainers[kOpacityMode]->Hide(0));
    return kErrNone;
}

CImElement* CEditGradient::Drop(uint32_t index) const
{
    return index < m_drops[m_mode].Count() ? m_drops[m_mode][index] : nullptr;
}

CImElement* CEditGradient::Pivot(uint32_t index) const
{
    return index < m_pivots[m_mode].Count() ? m_pivots[m_mode][index] : nullptr;
}

int32_t CEditGradient::Open(const C3dGradient* gradient, const char* opener)
{
    // A null gradient keeps the one already held, and the editor's own gradient is not copied onto
    // itself.
    if (gradient && gradient != &m_gradient)
        if (const int32_t r = m_gradient.CopyFrom(*gradient); r != kErrNone)
            return r;
    // Longer names are cut to the buffer and always terminated. Apply later uses the text to
    // address its answer to the opener.
    std::snprintf(m_opener, sizeof m_opener, "%s", opener ? opener : "");
    m_mode = kColorMode;
    m_litMode = m_modeButtons[kColorMode];
    ShowToggle(m_modeButtons[kColorMode], true);
    ShowToggle(m_modeButtons[kOpacityMode], false);
    ClearMarkers();

    CDynTable<SAlphaStop>& alpha = m_gradient.AlphaStops();
    // Opacity needs two ends to work between. With fewer than two stops the table is replaced by
    // two fully opaque ones at 0 and 1; the entry's order is value, position, midpoint.
    if (alpha.Count() < 2) {
        alpha.RemoveAll();
        for (const float end : {0.0f, 1.0f}) {
            const SAlphaStop stop {1, end, kHalf};
            if (!alpha.Append(&stop))
                return kErrMemory;
        }
    }
    // Both modes get their markers now, so switching modes only has to show and hide them.
    for (const int32_t mode : {kOpacityMode, kColorMode})
        if (const int32_t r = CreateAllMarkers(mode); r != kErrNone) {
            // Every stop keeps its markers index for index, or none has any.
            ClearMarkers();
            return r;
        }
    const CDynTable<SColorStop>& colors = m_gradient.ColorStops();
    ShowColorBox(colors.Count() > 0 ? StopLook(kColorMode, 0) : 0, false);
    ShowMode(false);
    RedrawBars(false);
    FocusTextField(Fields().Field(kBarField));
    return kErrNone;
}

int32_t CEditGradient::CreateAllMarkers(int32_t mode)
{
    // The placing helpers measure the containers of m_mode, so it is switched for the time of the
    // work. The loop leaves by its condition instead of a return, so the old mode is restored
    // after a failure as well.
    const int32_t shown = m_mode;
    m_mode = mode;
    int32_t result = kErrNone;
    for (uint32_t i = 0; i < StopCount(mode) && result == kErrNone; ++i)
        result = CreateMarkers(mode, i, false);
    if (result == kErrNone) {
        PlacePivots(false);
        ShowPivots(mode, false);
    }
    m_mode = shown;
    return result;
}

// Makes the drop and the pivot for a stop that is already in the gradient at this index. PlaceDrop
// works on the current mode, so m_mode must equal mode here. The pivot is neither placed nor shown
// or hidden; the callers do that with PlacePivots and ShowPivots once the neighbours are in place.
int32_t CEditGradient::CreateMarkers(int32_t mode, uint32_t index, bool invalidate)
{
    CImElement* drop = nullptr;
    if (const int32_t r = CImElement::CreateFromRes(drop, ResEnv(), kDropTemplate); r != kErrNone)
        return r;
    // Until the container accepts the drop, it belongs to this method and is deleted here.
    // Afterwards it belongs to the container, and a later failure removes it with
    // DestroyDescendent.
    if (const int32_t r = m_dropContainers[mode]->AddDescendent(drop, kMarkerPriority); r != kErrNone) {
        delete drop;
        return r;
    }
    // The first drop supplies the measures for all, as they come from the same template: its
    // width, and in its user data the offset subtracted from the pointer's x.
    if (m_dropWidth == 0) {
        m_dropWidth = Width(drop);
        m_dropOffset = int32_t(drop->UserData(CExObject::kUser2));
    }
    static_cast<CElement*>(drop)->SetButton(DropButton);
    if (CElement* selection = FindChildElement(drop, kSelection))
        static_cast<void>(selection->Hide(0));
    if (!m_drops[mode].InsertAt(index, &drop)) {
        static_cast<void>(m_dropContainers[mode]->DestroyDescendent(drop));
        return kErrMemory;
    }
    PlaceDrop(drop, StopPosition(mode, index), false);
    ShowFill(drop, StopLook(mode, index), invalidate);

    CImElement* pivot = nullptr;
    if (const int32_t r = CImElement::CreateFromRes(pivot, ResEnv(), kPivotTemplate); r != kErrNone)
        return r;
    if (const int32_t r = m_pivotContainers[mode]->AddDescendent(pivot, kMarkerPriority); r != kErrNone) {
        delete pivot;
        return r;
    }
    if (m_pivotWidth == 0) {
        m_pivotWidth = Width(pivot);
        m_pivotOffset = int32_t(pivot->UserData(CExObject::kUser2));
    }
    static_cast<CElement*>(pivot)->SetButton(PivotButton);
    // The pivot table may be shorter than the index asks for; the clamp then appends at its end.
    if (!m_pivots[mode].InsertAt(std::min(index, m_pivots[mode].Count()), &pivot)) {
        static_cast<void>(m_pivotContainers[mode]->DestroyDescendent(pivot));
        return kErrMemory;
    }
    if (invalidate) {
        static_cast<void>(drop->Invalidated(1));
        static_cast<void>(pivot->Invalidated(1));
    }
    return kErrNone;
}

// Destroys the elements through their containers and only then empties the tables that point to
// them. The selection pointed at one of them, so it is reset too. The gradient's stops are not
// touched.
void CEditGradient::ClearMarkers()
{
    for (uint32_t mode = 0; mode < 2; ++mode) {
        for (uint32_t i = 0; i < m_drops[mode].Count(); ++i)
            if (m_dropContainers[mode])
                static_cast<void>(m_dropContainers[mode]->DestroyDescendent(m_drops[mode][i]));
        for (uint32_t i = 0; i < m_pivots[mode].Count(); ++i)
            if (m_pivotContainers[mode])
                static_cast<void>(m_pivotContainers[mode]->DestroyDescendent(m_pivots[mode][i]));
        m_drops[mode].RemoveAll();
        m_pivots[mode].RemoveAll();
    }
    m_selected = nullptr;
}

uint32_t CEditGradient::StopCount(int32_t mode) const
{
    return mode == kColorMode ? m_gradient.ColorStops().Count() : m_gradient.AlphaStops().Count();
}

float CEditGradient::StopPosition(int32_t mode, uint32_t index) const
{
    return mode == kColorMode ? m_gradient.ColorStops()[index].position
                              : m_gradient.AlphaStops()[index].position;
}

// Returns a reference so that a drag or a typed value can write the midpoint in place. The index
// is not checked and must be below StopCount.
float& CEditGradient::StopMidpoint(int32_t mode, uint32_t index)
{
    return mode == kColorMode ? m_gradient.ColorStops()[index].midpoint
                              : m_gradient.AlphaStops()[index].midpoint;
}

uint32_t CEditGradient::StopLook(int32_t mode, uint32_t index) const
{
    if (mode == kOpacityMode)
        return Grey(m_gradient.AlphaStops()[index].value);
    const SColorStop& stop = m_gradient.ColorStops()[index];
    return ColorToRGB32(stop.red, stop.green, stop.blue);
}

int32_t CEditGradient::DropX(float position) const
{
    // A drop is placed by its left edge, so its own width is taken off the container's. With a
    // container of 210 and a drop of 10 the span is 200, and position 0.25 gives x 50.
    const int32_t span = Width(m_dropContainers[m_mode]) - m_dropWidth;
    return int32_t(Clamp01(position) * float(span));
}

void CEditGradient::PlaceDrop(CImElement* drop, float position, bool redraw)
{
    if (!drop)
        return;
    const CiRect at = drop->Location();
    static_cast<void>(drop->SetLocation(C2iVector(DropX(position), at.top), redraw ? 1 : 0));
}

// Pivot i lies between drop i - 1 and drop i, measured at their left edges. Pivot 0 has no drop
// before it, so its range starts at 0. Past the last drop both ends are equal and the range is
// empty.
void CEditGradient::PivotRange(uint32_t index, int32_t& left, int32_t& right) const
{
    const CDynTable<CImElement*>& drops = m_drops[m_mode];
    left = index > 0 && index - 1 < drops.Count() ? drops[index - 1]->Location().left : 0;
    right = index < drops.Count() ? drops[index]->Location().left : left;
}

void CEditGradient::PlacePivot(uint32_t index, bool redraw)
{
    CImElement* pivot = Pivot(index);
    if (!pivot || index >= StopCount(m_mode))
        return;
    int32_t left = 0;
    int32_t right = 0;
    PivotRange(index, left, right);
    float m = StopMidpoint(m_mode, index);
    // Written as a negated range test so that a midpoint that is not a number fails it too and
    // becomes one half.
    if (!(m >= 0 && m <= 1))
        m = kHalf;
    // With drops at 50 and 150, a midpoint of 0.25 puts the pivot at 75.
    const int32_t x = left + int32_t(float(right - left) * m);
    const CiRect at = pivot->Location();
    if (at.left != x)
        static_cast<void>(pivot->SetLocation(C2iVector(x, at.top), redraw ? 1 : 0));
}

void CEditGradient::PlacePivots(bool redraw)
{
    for (uint32_t i = 0; i < m_pivots[m_mode].Count(); ++i)
        PlacePivot(i, redraw);
}

void CEditGradient::ShowPivots(int32_t mode, bool redraw)
{
    // The first pivot has no stretch between two drops to divide, so it stays hidden. It exists
    // all the same, which keeps the pivot table in step with the stops.
    for (uint32_t i = 0; i < m_pivots[mode].Count(); ++i)
        static_cast<void>(
            i == 0 ? m_pivots[mode][i]->Hide(redraw ? 1 : 0) : m_pivots[mode][i]->Show(redraw ? 1 : 0));
}

void CEditGradient::ShowFill(CImElement* drop, uint32_t colour, bool redraw)
{
    if (auto* fill = dynamic_cast<CCoElement*>(FindChildElement(drop, kFill)))
        static_cast<void>(fill->SetFillColor(CImVector(0xFF000000u | colour), redraw ? 1 : 0));
}

void CEditGradient::ShowColorBox(uint32_t colour, bool redraw)
{
    if (m_colorBox)
        static_cast<void>(m_colorBox->SetFillColor(CImVector(0xFF000000u | colour), redraw ? 1 : 0));
}

void CEditGradient::ShowBarValue(float fraction)
{
    if (CTextEdit* edit = Edit(kBarField)) {
        // The field shows whole percent, cut and not rounded: 0.256 appears as 25.
        WriteFieldValue(edit, std::trunc(double(fraction) * kPercent));
        edit->Redraw(false);
    }
}

void CEditGradient::ShowMode(bool redraw)
{
    const uint8_t update = redraw ? 1 : 0;
    const bool opacity = m_mode == kOpacityMode;
    for (uint32_t mode = 0; mode < 2; ++mode) {
        const bool shown = int32_t(mode) == m_mode;
        static_cast<void>(
            shown ? m_dropContainers[mode]->Show(update) : m_dropContainers[mode]->Hide(update));
        static_cast<void>(
            shown ? m_pivotContainers[mode]->Show(update) : m_pivotContainers[mode]->Hide(update));
    }
    static_cast<void>(opacity ? m_colorBox->Hide(update) : m_colorBox->Show(update));
    static_cast<void>(opacity ? m_opacityCover->Show(update) : m_opacityCover->Hide(update));
    static_cast<void>(opacity ? m_opacityLabel->Show(update) : m_opacityLabel->Hide(update));
    if (opacity) {
        static_cast<void>(m_TextEdits.ShowEdit(kOpacityField));
        if (CTextEdit* edit = Edit(kOpacityField)) {
            WriteFieldValue(edit, std::trunc(double(m_opacity) * kPercent));
            edit->Redraw(false);
        }
    } else {
        static_cast<void>(m_TextEdits.HideEdit(kOpacityField));
    }
    m_litMode = m_modeButtons[m_mode];
    m_selected = nullptr;
    // A mode starts with its first drop chosen, which also fills the bar field. Without drops
    // nothing is selected.
    if (CImElement* first = Drop(0))
        SelectMarker(first, redraw);
}

// Compares addresses only and does not look into the marker, so a null or outdated pointer simply
// gives -1. Callers also use it to tell a drop from a pivot, by the table in which the marker is
// found.
int32_t CEditGradient::IndexOf(const CDynTable<CImElement*>& table, const CElement* marker) const
{
    for (uint32_t i = 0; i < table.Count(); ++i)
        if (table[i] == marker)
            return int32_t(i);
    return -1;
}

void CEditGradient::SelectMarker(CImElement* marker, bool redraw)
{
    if (marker == m_selected)
        return;
    const uint8_t update = redraw ? 1 : 0;
    if (m_selected) {
        // Pivots show their selection by switching the image, drops by a child element, so the
        // kind has to be known first. The other mode's pivots are asked too.
        if (IndexOf(m_pivots[m_mode], m_selected) >= 0 || IndexOf(m_pivots[1 - m_mode], m_selected) >= 0)
            static_cast<void>(SetElementImageIndex(m_selected, 0, update));
        else if (CElement* selection = FindChildElement(m_selected, kSelection))
            static_cast<void>(selection->Hide(update));
    }
    m_selected = marker;
    if (!marker)
        return;
    // The bar field has two meanings: the position of a selected drop, or the midpoint of a
    // selected pivot. CommitTextField makes the same distinction when a value is typed.
    if (const int32_t drop = IndexOf(m_drops[m_mode], marker); drop >= 0) {
        if (CElement* selection = FindChildElement(marker, kSelection))
            static_cast<void>(selection->Show(update));
        ShowBarValue(StopPosition(m_mode, uint32_t(drop)));
        if (m_mode == kColorMode) {
            ShowColorBox(StopLook(kColorMode, uint32_t(drop)), redraw);
        } else if (CTextEdit* edit = Edit(kOpacityField)) {
            WriteFieldValue(
                edit, std::trunc(double(m_gradient.AlphaStops()[uint32_t(drop)].value) * kPercent));
            edit->Redraw(false);
        }
    } else if (const int32_t pivot = IndexOf(m_pivots[m_mode], marker); pivot >= 0) {
        static_cast<void>(SetElementImageIndex(marker, kPivotSelectedImage, update));
        ShowBarValue(StopMidpoint(m_mode, uint32_t(pivot)));
    }
}

void CEditGradient::SortStops(int32_t mode)
{
    if (mode == kColorMode)
        m_gradient.ColorStops().Sort(CompareColorStops);
    else
        m_gradient.AlphaStops().Sort(CompareOpacityStops);
}

// The pointer must be to a colour stop in colour mode and to an opacity stop otherwise, as it is
// cast without a check. Of several identical stops the first is found.
int32_t CEditGradient::FindStop(int32_t mode, const void* stop) const
{
    for (uint32_t i = 0; i < StopCount(mode); ++i) {
        const bool same = mode == kColorMode
            ? CompareColorStops(m_gradient.ColorStops()[i], *static_cast<const SColorStop*>(stop)) == 0
            : CompareOpacityStops(m_gradient.AlphaStops()[i], *static_cast<const SAlphaStop*>(stop)) == 0;
        if (same)
            return int32_t(i);
    }
    return -1;
}

// Gives the drop's stop a new position, sorts the stops and brings the marker tables into the new
// order. The position is expected from 0 to 1; the callers clamp it.
int32_t CEditGradient::MoveDrop(CImElement* drop, float position)
{
    const int32_t found = IndexOf(m_drops[m_mode], drop);
    if (found < 0)
        return kErrGeneric;
    const uint32_t i = uint32_t(found);
    int32_t j = -1;
    if (m_mode == kColorMode) {
        m_gradient.ColorStops()[i].position = position;
        // A copy, because the sort moves the entries and index i may then hold another stop. The
        // copy is what finds the moved one again.
        const SColorStop moved = m_gradient.ColorStops()[i];
        SortStops(m_mode);
        j = FindStop(m_mode, &moved);
    } else {
        m_gradient.AlphaStops()[i].position = position;
        const SAlphaStop moved = m_gradient.AlphaStops()[i];
        SortStops(m_mode);
        j = FindStop(m_mode, &moved);
    }
    if (j < 0)
        return kErrGeneric;
    // Only one stop moved, so one removal and one insertion restore the order. With drops at 0.2,
    // 0.5 and 0.8, moving the first to 0.6 gives j = 1: after the removal the other two stand at 0
    // and 1, and inserting at 1 puts it between them. The removal must come first, since j counts
    // places in the sorted table.
    if (uint32_t(j) != i) {
        CImElement* pivot = m_pivots[m_mode][i];
        m_drops[m_mode].RemoveAt(i);
        m_pivots[m_mode].RemoveAt(i);
        // The tables only shrank: the entries go back in place.
        m_drops[m_mode].InsertAt(uint32_t(j), &drop);
        m_pivots[m_mode].InsertAt(uint32_t(j), &pivot);
        // Another pivot may now be the first, which is the hidden one.
        ShowPivots(m_mode, true);
    }
    PlaceDrop(drop, position, true);
    // All pivots are placed again, as the ranges on both sides of the drop have changed.
    PlacePivots(true);
    RedrawBars(true);
    return kErrNone;
}

int32_t CEditGradient::AddDrop(int32_t x)
{
    const int32_t span = Width(DropContainer()) - m_dropWidth;
    // x is the pointer's place in the container. With an offset of 5 and a span of 200, x = 105
    // gives 0.5. A container no wider than a drop leaves no span, and the position is then 0
    // instead of a division by zero.
    const float position = span > 0 ? Clamp01(double(x - m_dropOffset) / span) : 0;
    int32_t index = -1;
    if (m_mode == kColorMode) {
        // The new stop takes the colour in the colour box, with the bytes scaled to 0 to 1: 255
        // becomes 1 and 51 becomes 0.2.
        const uint32_t colour = m_colorBox->FillColor().GetRGB();
        const SColorStop stop {float((colour >> 16) & 0xFF) / 255, float((colour >> 8) & 0xFF) / 255,
            float(colour & 0xFF) / 255, position, kHalf};
        if (!m_gradient.ColorStops().Append(&stop))
            return kErrMemory;
        SortStops(m_mode);
        index = FindStop(m_mode, &stop);
    } else {
        const SAlphaStop stop {m_opacity, position, kHalf};
        if (!m_gradient.AlphaStops().Append(&stop))
            return kErrMemory;
        SortStops(m_mode);
        index = FindStop(m_mode, &stop);
    }
    if (index < 0)
        return kErrGeneric;
    // The stop has to be in its sorted place before its markers are made, because CreateMarkers
    // reads position and colour from the gradient at this index.
    if (const int32_t r = CreateMarkers(m_mode, uint32_t(index), true); r != kErrNone)
        return r;
    PlacePivots(true);
    ShowPivots(m_mode, true);
    static_cast<void>(m_pivotContainers[m_mode]->Invalidated(1));
    RedrawBars(true);
    SelectMarker(m_drops[m_mode][uint32_t(index)], true);
    return kErrNone;
}

int32_t CEditGradient::DeleteDrop(CImElement* drop)
{
    // A gradient keeps at least two stops in the mode being edited; the request is refused before
    // anything is changed.
    if (StopCount(m_mode) <= 2)
        return kErrStatus;
    const int32_t found = IndexOf(m_drops[m_mode], drop);
    // A queued delete may arrive when the marker is already gone. The address is then not found,
    // and nothing happens.
    if (found < 0)
        return kErrNone;
    const uint32_t i = uint32_t(found);
    CImElement* pivot = m_pivots[m_mode][i];
    static_cast<void>(m_dropContainers[m_mode]->DestroyDescendent(drop));
    static_cast<void>(m_pivotContainers[m_mode]->DestroyDescendent(pivot));
    m_drops[m_mode].RemoveAt(i);
    m_pivots[m_mode].RemoveAt(i);
    if (m_mode == kColorMode)
        m_gradient.ColorStops().RemoveAt(i);
    else
        m_gradient.AlphaStops().RemoveAt(i);
    // The drop is destroyed by now and only its address is compared. The selection is cleared
    // first, so that SelectMarker does not try to unmark a dead element.
    if (m_selected == drop) {
        m_selected = nullptr;
        const uint32_t count = m_drops[m_mode].Count();
        // The left neighbour takes over: deleting drop 3 of 0 to 3 selects drop 2, and deleting
        // drop 0 selects the one that moved into its place.
        const uint32_t next = i == 0 ? 0 : std::min(i - 1, count - 1);
        SelectMarker(Drop(next), true);
    }
    PlacePivots(true);
    ShowPivots(m_mode, true);
    static_cast<void>(m_dropContainers[m_mode]->Invalidated(1));
    static_cast<void>(m_pivotContainers[m_mode]->Invalidated(1));
    RedrawBars(true);
    return kErrNone;
}

// Draws into the images the two elements already carry; an element without one is passed over. The
// first bar follows the mode, while the total bar is drawn by DrawColorBar in both.
void CEditGradient::RedrawBars(bool invalidate)
{
    if (m_bar && m_bar->Image())
        static_cast<void>(m_mode == kColorMode ? m_gradient.DrawColorBar(m_bar->Image())
                                               : m_gradient.DrawAlphaBar(m_bar->Image()));
    if (m_barTotal && m_barTotal->Image())
        static_cast<void>(m_gradient.DrawColorBar(m_barTotal->Image()));
    if (invalidate) {
        if (m_bar)
            static_cast<void>(m_bar->Invalidated(1));
        if (m_barTotal)
            static_cast<void>(m_barTotal->Invalidated(1));
    }
}

int32_t CEditGradient::CommitTextField(const char* name)
{
    const int32_t field = IndexOfName(kFieldNames, name);
    if (field < 0)
        return kErrGeneric;
    // The opacity field is hidden in colour mode, so a commit for it is accepted and ignored.
    if (field == kOpacityField && m_mode == kColorMode)
        return kErrNone;
    if (field == kBarField && !m_selected)
        return kErrNone;
    CTextEdit* edit = Edit(uint32_t(field));
    // The typed number is kept within 0 to 100 and cut to whole percent: 37.9 becomes 37 and a
    // fraction of 0.37.
    const double value = std::trunc(ClampTypedValue(edit, 0, kPercent));
    const float fraction = float(value / kPercent);
    if (field == kOpacityField) {
        // Kept even when no drop is selected, because AddDrop gives this opacity to the next stop
        // it makes.
        m_opacity = fraction;
        if (const int32_t drop = IndexOf(m_drops[m_mode], m_selected); drop >= 0) {
            m_gradient.AlphaStops()[uint32_t(drop)].value = m_opacity;
            ShowFill(m_selected, Grey(m_opacity), true);
            RedrawBars(true);
        }
        return kErrNone;
    }
    if (const int32_t pivot = IndexOf(m_pivots[m_mode], m_selected); pivot >= 0) {
        StopMidpoint(m_mode, uint32_t(pivot)) = fraction;
        PlacePivot(uint32_t(pivot), true);
        RedrawBars(true);
    } else {
        // The selection is no pivot of this mode, so it is taken for a drop. MoveDrop looks it up
        // itself and answers with an error, ignored here, if it is not one.
        static_cast<void>(MoveDrop(m_selected, fraction));
    }
    return kErrNone;
}

int32_t CEditGradient::Apply()
{
    // Broadcast: the opener is another window.
    CUIMessage reply(CUIMessage::kCommand, m_opener, m_opener, kTree, CUIMessage::kBroadcast);
    reply.SetValue(1);
    // The message carries the address of the editor's own gradient, not a copy. The next Open can
    // overwrite it, so a receiver that wants to keep the values must copy them.
    reply.SetPar0(intptr_t(&m_gradient));
    if (CElement* root = HoElement())
        static_cast<void>(root->Notification(reply, root));
    return kErrNone;
}

int32_t CEditGradient::QueuedDropEdit(CCFEntryParms& parms)
{
    // The editor may have been closed or destroyed between the posting and this call; the edit is
    // then dropped.
    if (!gEditor || !gEditor->Visible())
        return kErrNone;
    if (parms.Value() == kQueuedDelete)
        static_cast<void>(gEditor->DeleteDrop(reinterpret_cast<CImElement*>(parms.Par0())));
    else
        static_cast<void>(gEditor->AddDrop(int32_t(parms.Par0())));
    return kErrNone;
}

int32_t CEditGradient::HandleCommand(const CUIMessage& message)
{
    const char* name = message.m_name;
    if (NameIs(name, kDropContainers[0]) || NameIs(name, kDropContainers[1])) {
        CAppl* appl = CAppl::Appl();
        // Only a click with Shift adds a drop, but a plain click on the container is taken as
        // well. The addition is posted because it creates elements in the very container whose
        // click is being handled.
        if (CHeldKeys::Shift() && appl) {
            const C2iVector at = DropContainer()->PelixDesktopToLocal(message.m_point1);
            static_cast<void>(appl->PostToASQ(QueuedDropEdit, CCFEntryParms(0, kQueuedAdd, at.x, at.y)));
        }
        return kUITaken;
    }
    if (const int32_t mode = IndexOfName(kModeNames, name); mode >= 0) {
        // ModeButton has already switched the two toggles before this message arrives, so only the
        // mode and its elements follow here.
        m_mode = mode;
        ShowMode(true);
        RedrawBars(true);
        return kUITaken;
    }
    if (NameIs(name, kAddButton)) {
        static_cast<void>(AddDrop(Width(DropContainer()) / 2));
        return kUITaken;
    }
    if (NameIs(name, kDeleteButton)) {
        // The button deletes drops only: with a pivot or nothing selected the lookup gives -1 and
        // the command ends there.
        if (IndexOf(m_drops[m_mode], m_selected) >= 0)
            static_cast<void>(DeleteDrop(m_selected));
        return kUITaken;
    }
    return kErrNone;
}

int32_t CEditGradient::HandleUIMessage(const CUIMessage& message)
{
    if (IsOpenMessage(message)) {
        // An editor already open ignores a further request and keeps the gradient and the opener
        // it is working for.
        if (Visible())
            return kErrNone;
        if (const int32_t r = EnsureSetUp(); r != kErrNone)
            return r;
        // The gradient travels as an address in the message and the opener's name as its group.
        // The markers are built before the window is entered, so a failure leaves it closed.
        if (const int32_t r = Open(reinterpret_cast<const C3dGradient*>(message.Par0()), message.m_group);
            r != kErrNone)
            return r;
        EnterByMessage(0);
        return kUITaken;
    }
    if (Visible() && message.m_kind == CUIMessage::kDragEnd && NameIs(message.m_group, kTree)
        && NameIs(message.m_name, kColorBox)) {
        const uint32_t colour = uint32_t(message.m_data[0]) & 0xFFFFFFu;
        ShowColorBox(colour, true);
        // The colour box shows the picked colour in any case, but a stop is recoloured only when a
        // drop is selected in colour mode. Otherwise the colour just waits for the next AddDrop.
        if (const int32_t drop = IndexOf(m_drops[m_mode], m_selected); drop >= 0 && m_mode == kColorMode) {
            SColorStop& stop = m_gradient.ColorStops()[uint32_t(drop)];
            stop.red = float((colour >> 16) & 0xFF) / 255;
            stop.green = float((colour >> 8) & 0xFF) / 255;
            stop.blue = float(colour & 0xFF) / 255;
            ShowFill(m_selected, colour, true);
            RedrawBars(true);
        }
        return kUITaken;
    }
    // Asked before the frame handles the message. The markers go only after that, when the closing
    // has been dealt with.
    const bool closing = IsClosingMessage(message);
    const int32_t r = CEditorFrame::HandleUIMessage(message);
    if (closing)
        ClearMarkers();
    return r;
}

int32_t CEditGradient::DropButton(CElement* self, CElement*& hit, const C2iVector&, CPlatformData&)
{
    hit = self;
    auto* drop = dynamic_cast<CImElement*>(self);
    if (!gEditor || !drop)
        return kErrNone;
    gEditor->SelectMarker(drop, true);
    if (CHeldKeys::Option()) {
        // DeleteDrop would destroy the element whose button procedure is still running, so the
        // deletion is posted and happens after this call has returned.
        if (CAppl* appl = CAppl::Appl())
            static_cast<void>(appl->PostToASQ(
                QueuedDropEdit, CCFEntryParms(0, kQueuedDelete, reinterpret_cast<intptr_t>(drop))));
        return kUITaken;
    }
    gEditor->DragDrop(drop);
    return kUITaken;
}

void CEditGradient::DragDrop(CImElement* drop)
{
    CAppl* appl = CAppl::Appl();
    CElement* container = DropContainer();
    const int32_t span = Width(container) - m_dropWidth;
    C2iVector at;
    // A place the pointer cannot have, so that the first point tracked is not mistaken for a
    // repeated one.
    C2iVector last(INT32_MIN, INT32_MIN);
    while (appl && appl->TrackMouseDown(at) && span > 0) {
        if (at == last)
            continue;
        last = at;
        const C2iVector local = container->PelixDesktopToLocal(at);
        // Clamped, so a pointer beyond the container's ends holds the drop at 0 or 1. A drag past
        // another drop is allowed: MoveDrop reorders the tables, and the marker is followed by its
        // address, not by an index.
        const float position = Clamp01(double(local.x - m_dropOffset) / span);
        if (MoveDrop(drop, position) == kErrNone)
            ShowBarValue(position);
    }
}

int32_t CEditGradient::PivotButton(CElement* self, CElement*& hit, const C2iVector&, CPlatformData&)
{
    hit = self;
    auto* pivot = dynamic_cast<CImElement*>(self);
    if (!gEditor || !pivot)
        return kErrNone;
    gEditor->SelectMarker(pivot, true);
    gEditor->DragPivot(pivot);
    return kUITaken;
}

void CEditGradient::DragPivot(CImElement* pivot)
{
    CAppl* appl = CAppl::Appl();
    CElement* container = m_pivotContainers[m_mode];
    C2iVector at;
    C2iVector last(INT32_MIN, INT32_MIN);
    while (appl && appl->TrackMouseDown(at)) {
        if (at == last)
            continue;
        last = at;
        // A pivot is dragged only within the stretch between its two drops, so unlike a drop it
        // never changes the order of the stops.
        const int32_t index = IndexOf(m_pivots[m_mode], pivot);
        if (index < 0)
            return;
        int32_t left = 0;
        int32_t right = 0;
        PivotRange(uint32_t(index), left, right);
        // Two drops on the same spot leave no stretch to divide; skipping the point avoids a
        // division by zero.
        if (right <= left)
            continue;
        const int32_t x = container->PelixDesktopToLocal(at).x - m_pivotOffset;
        // With drops at 50 and 150, x = 75 gives (75 - 50) / 100 = 0.25. PlacePivot turns that
        // back into 75.
        const float midpoint = Clamp01(double(x - left) / (right - left));
        StopMidpoint(m_mode, uint32_t(index)) = midpoint;
        PlacePivot(uint32_t(index), true);
        RedrawBars(true);
        ShowBarValue(midpoint);
    }
}

int32_t CEditGradient::ModeButton(CElement* self, CElement*& hit, const C2iVector&, CPlatformData&)
{
    hit = self;
    auto* button = dynamic_cast<CImElement*>(self);
    // A click on the mode already lit does nothing, so the current selection is kept.
    if (!gEditor || !button || button == gEditor->m_litMode)
        return kErrNone;
    ShowToggle(gEditor->m_litMode, false);
    ShowToggle(button, true);
    gEditor->m_litMode = button;
    // The toggles are set here, while the change of mode itself is left to HandleCommand, which
    // knows the button by its name.
    CUIMessage message(CUIMessage::kCommand, self, 0);
    message.SetValue(1);
    return self->Notification(message, self);
}
