// The gradient editor, set up from the tree "edit gradient" of "editgradient.dat": the modal dialog
// in which a colour-and-opacity gradient is edited for the window that opened it. Each stop of the
// mode shown (colours or opacities) is a drop under the bar, the midpoint between a stop and the one
// before it a pivot above it; drops and pivots are dragged, added, deleted and typed into, and the
// bars show the result at once. It opens only on its open message, which carries the gradient to
// edit; "ok" hands the edited copy back to the opener in a reply named after it, "cancel" drops it.
#pragma once

#include "application/editors/EditorFrame.h"
#include "application/materials/gradient/3dGradient.h"
#include "framework/foundation/DynTable.h"

#include <cstdint>

class CCoElement;
class CImElement;

class CEditGradient : public CEditorFrame {
public:
    static constexpr const char* kTree = "edit gradient";
    enum EMode : int32_t { kColorMode, kOpacityMode };
    // The fields, in creation order: the selected marker's position or midpoint, the opacity.
    enum EField : uint32_t { kBarField, kOpacityField, kFieldCount };

    CEditGradient(CUICmFunction* cmdFunction, CResourceEnv* resEnv);
    ~CEditGradient() override;

    // The tree with "ok" and "cancel", the two whole-number fields, the colour box, the bars, the
    // four marker containers, the mode buttons and the add and delete buttons; 6 for a missing one.
    [[nodiscard]] int32_t SetupElements(CResourceEnv* resEnv) override;
    // The gradient copied in (null: the working gradient stays), the reply's name kept; colour mode,
    // at least two opacity stops, every stop's markers made. The first error; on a marker that
    // cannot be made every marker is cleared and the dialog stays closed.
    [[nodiscard]] int32_t Open(const C3dGradient* gradient, const char* opener);
    // The open message ("edit gradient" from another group, its Par0 the gradient) while hidden:
    // set up, opened modally; 26. The dialog's own commands; everything else to the frame.
    [[nodiscard]] int32_t HandleUIMessage(const CUIMessage& message) override;

    // The mode's containers, fields and lit button shown; the mode's first drop selected.
    void ShowMode(bool redraw);
    // The marker (a drop or pivot of the present mode) marked and its values shown in the fields.
    void SelectMarker(CImElement* marker, bool redraw);
    // The drop's stop to the position (0 to 1); the stops sorted again, the drop and its pivot
    // following their stop. 1 for a drop that is none of the mode's.
    [[nodiscard]] int32_t MoveDrop(CImElement* drop, float position);
    // A stop at x of the present drop container (the colour box's colour or the present opacity,
    // midpoint 0.5), its markers made and selected; 9 when the table cannot grow.
    [[nodiscard]] int32_t AddDrop(int32_t x);
    // The drop's stop and markers taken away; 15 while the mode has two stops or fewer.
    [[nodiscard]] int32_t DeleteDrop(CImElement* drop);
    // "bar image" in the mode's ramp, "bar image total" in colour with opacity.
    void RedrawBars(bool invalidate);
    // Every drop and pivot destroyed, the tables emptied, nothing selected.
    void ClearMarkers();

    // A drop: selected, then dragged along its container (with Option it is deleted).
    static int32_t DropButton(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    // A pivot: selected, then dragged between the drops it lies between.
    static int32_t PivotButton(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    // A mode button not lit: lit in place of the other, its command sent.
    static int32_t ModeButton(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);

    const C3dGradient& Gradient() const { return m_gradient; }
    int32_t Mode() const { return m_mode; }
    float CurrentOpacity() const { return m_opacity; }
    CImElement* Selected() const { return m_selected; }
    const char* Opener() const { return m_opener; }
    uint32_t DropCount() const { return m_drops[m_mode].Count(); }
    CImElement* Drop(uint32_t index) const;
    CImElement* Pivot(uint32_t index) const;
    // The drop's stop's x in its container for a position.
    int32_t DropX(float position) const;

protected:
    [[nodiscard]] int32_t CommitTextField(const char* name) override;
    // "ok": the reply with the edited gradient to the opener.
    [[nodiscard]] int32_t Apply() override;
    int32_t HandleCommand(const CUIMessage& message) override;

private:
    // The stops of the mode, sorted by position and then by their values.
    void SortStops(int32_t mode);
    // The first stop of the mode equal to stop (of the mode's entry type); -1 when none is.
    int32_t FindStop(int32_t mode, const void* stop) const;
    uint32_t StopCount(int32_t mode) const;
    float StopPosition(int32_t mode, uint32_t index) const;
    float& StopMidpoint(int32_t mode, uint32_t index);
    // The drop's swatch colour: the stop's colour, or grey (1 - opacity).
    uint32_t StopLook(int32_t mode, uint32_t index) const;
    [[nodiscard]] int32_t CreateMarkers(int32_t mode, uint32_t index, bool invalidate);
    [[nodiscard]] int32_t CreateAllMarkers(int32_t mode);
    void PlaceDrop(CImElement* drop, float position, bool redraw);
    void PlacePivot(uint32_t index, bool redraw);
    void PlacePivots(bool redraw);
    void ShowPivots(int32_t mode, bool redraw);
    void PivotRange(uint32_t index, int32_t& left, int32_t& right) const;
    void ShowFill(CImElement* drop, uint32_t colour, bool redraw);
    void ShowBarValue(float fraction);
    void ShowColorBox(uint32_t colour, bool redraw);
    [[nodiscard]] int32_t IndexOf(const CDynTable<CImElement*>& table, const CElement* marker) const;
    CElement* DropContainer() const { return m_dropContainers[m_mode]; }
    void DragDrop(CImElement* drop);
    void DragPivot(CImElement* pivot);
    static int32_t QueuedDropEdit(CCFEntryParms& parms);

    C3dGradient m_gradient;
    char m_opener[64] = {};
    int32_t m_mode = kColorMode;
    float m_opacity = 1;
    // Per mode: the drops and the pivots, entry i belonging to stop i.
    CDynTable<CImElement*> m_drops[2];
    CDynTable<CImElement*> m_pivots[2];
    int32_t m_dropWidth = 0;
    int32_t m_dropOffset = 0;
    int32_t m_pivotWidth = 0;
    int32_t m_pivotOffset = 0;
    CImElement* m_selected = nullptr;
    CImElement* m_litMode = nullptr;

    CImElement* m_bar = nullptr;
    CImElement* m_barTotal = nullptr;
    CCoElement* m_colorBox = nullptr;
    CElement* m_opacityCover = nullptr;
    CElement* m_opacityLabel = nullptr;
    CElement* m_dropContainers[2] = {};
    CElement* m_pivotContainers[2] = {};
    CImElement* m_modeButtons[2] = {};
};
