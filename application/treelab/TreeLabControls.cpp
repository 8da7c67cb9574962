/*
 * Connects the lab's sliders, buttons, swatches, combos and dots to their elements and turns their
 * callbacks into edits. Callbacks enter through OnControlProc and are routed by control id in
 * OnControl. A shape edit saves the undo copy, writes m_Working and calls MarkChanged, leaving the
 * tree to be regrown at a later beat. A colour or picture edit writes straight into the tree's
 * material and ends in MaterialChanged_, which asks for no regrowth. In the other direction,
 * LoadControls brings the controls in line with a parameter set, as after a memory dot is
 * recalled.
 */
#include "application/treelab/TreeLab.h"

#include "application/materiallab/PictTextures.h"
#include "application/materials/material/3dMaterial.h"
#include "application/materials/picture/PictTexture.h"
#include "application/render/sky/SkySettings.h"
#include "application/terrain/leaf/LeafShapeList.h"
#include "application/terrain/tree/3dTree.h"
#include "application/terrain/tree/DefaultLeafShape.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/ResultCodes.h"

#include <numbers>

namespace {

using M = CTreeLabMapping;

// The sliders and their ranges, in the order they join the controls group.
struct SSliderSpec {
    int32_t id;
    const char* name;
    float minimum;
    float maximum;
};
constexpr SSliderSpec kDoubleSliderSpecs[] = {{M::kBranchesPerSegment, "branches per segment", 1, 20},
    {M::kSegments, "segments slider", 1, 20}, {M::kTrunkThickness, "trunk thickness slider", 1, 200},
    {M::kBranchThickness, "branch thickness slider", 0, 100}};
constexpr SSliderSpec kSliderSpecs[] = {{M::kDistribution, "distribution slider", 0, 100},
    {M::kGravity, "g intensity slider", 0, 100}, {M::kLeafSize, "scale slider", 1, 20},
    {M::kLeafCount, "nb leaves slider", 0, 20}, {M::kRandomness, "f intensity slider", 0, 100},
    {M::kStartAngle, "branchstartangle", 0, 180}, {M::kEndAngle, "branchendangle", 0, 180}};
constexpr const char* kTrunkRadioNames[3]
    = {"trunck uniform radio", "trunck image radio", "trunck material radio"};
constexpr const char* kLeafRadioNames[3] = {"leaf uniform radio", "leaf image radio", "leaf material radio"};
constexpr const char* kFormationNames[M::kFormations]
    = {"stacked radio", "staggered radio", "spiral radio", "bunched radio", "coniferous radio"};
constexpr const char* kDotNames[CTreeLab::kMemorySets] = {"def memory dot", "memory dot 1", "memory dot 2",
    "memory dot 3", "memory dot 4", "memory dot 5", "memory dot 6"};

// The radio of a group selected and the others cleared.
void SelectRadio(CUIRadioGroup& group, CRadioButton* radios, int32_t count, int32_t chosen)
{
    // Clearing first leaves no button selected when chosen is outside 0 to count - 1, so an
    // out-of-range value shows as no choice rather than a wrong one.
    group.ClearSelection();
    if (chosen >= 0 && chosen < count)
        radios[chosen].AddStyle(CUIControl::kStyleSelected);
    group.Refresh();
}

} // namespace

// Finds the slider of an id across both arrays. The four double sliders are returned as their
// CSliderCtrl base, so their second value has to be reached through m_DoubleSliders.
CSliderCtrl& CTreeLab::Slider(int32_t id)
{
    if (id >= M::kBranchesPerSegment && id <= M::kBranchThickness)
        return m_DoubleSliders[id - M::kBranchesPerSegment];
    // The angle sliders fill the last two places of m_Sliders, 5 and 6, after the five from
    // kDistribution to kRandomness. This needs kEndAngle to follow kStartAngle directly.
    if (id == M::kStartAngle || id == M::kEndAngle)
        return m_Sliders[id - M::kStartAngle + 5];
    // An id that belongs to no slider yields the distribution slider instead of an index outside
    // the array, so callers must check the id themselves.
    return m_Sliders[id >= M::kDistribution && id <= M::kRandomness ? id - M::kDistribution : 0];
}

CRadioButton& CTreeLab::Radio(int32_t id)
{
    if (id >= M::kTrunkUniform && id <= M::kTrunkMaterial)
        return m_TrunkRadios[id - M::kTrunkUniform];
    if (id >= M::kLeafUniform && id <= M::kLeafMaterial)
        return m_LeafRadios[id - M::kLeafUniform];
    // As in Slider, an unknown id falls back to the first element, here the stacked formation
    // button.
    return m_FormationRadios[id >= M::kStacked && id <= M::kConiferous ? id - M::kStacked : 0];
}

int32_t CTreeLab::AttachControls_(CResourceEnv* resEnv)
{
    // The user data must be the CTreeLab pointer itself, not one converted to a base class: the
    // lab has two bases, and OnControlProc casts the number straight back to CTreeLab.
    const auto join = [this](CUIControl& control, int32_t id) {
        control.SetId(id);
        control.SetUserData(intptr_t(this));
    };
    for (const SSliderSpec& spec : kDoubleSliderSpecs) {
        CDoubleSliderCtrl& slider = m_DoubleSliders[spec.id - M::kBranchesPerSegment];
        static_cast<void>(slider.Attach(this, nullptr, spec.name, &OnControlProc));
        join(slider, spec.id);
        slider.AddStyle(CUIControl::kStyleTyping);
        slider.SetMinimum(spec.minimum);
        slider.SetMaximum(spec.maximum);
        // The second value of branches per segment has a cap of its own; on the other three double
        // sliders both values share one maximum.
        slider.SetSecondMaximum(spec.id == M::kBranchesPerSegment ? M::kBranchesSecondCap : spec.maximum);
    }
    for (const SSliderSpec& spec : kSliderSpecs) {
        CSliderCtrl& slider = Slider(spec.id);
        static_cast<void>(slider.Attach(this, nullptr, spec.name, &OnControlProc));
        join(slider, spec.id);
        slider.AddStyle(CUIControl::kStyleTyping);
        slider.SetMinimum(spec.minimum);
        slider.SetMaximum(spec.maximum);
    }
    static_cast<void>(m_TrunkSwatch.Attach(this, nullptr, "bt uniform color", &OnControlProc));
    join(m_TrunkSwatch, M::kTrunkSwatch);
    static_cast<void>(m_LeafSwatch.Attach(this, nullptr, "f uniform color", &OnControlProc));
    join(m_LeafSwatch, M::kLeafSwatch);
    for (int32_t i = 0; i < kMemorySets; ++i) {
        static_cast<void>(m_Dots[i].Attach(this, nullptr, kDotNames[i], &OnControlProc));
        // Dot 0 has an id apart from the rest, and dots 1 to 6 count up from kFirstDot. Dot 3, for
        // example, gets kFirstDot + 2, and OnControl adds the 1 back to find its memory set.
        join(m_Dots[i], i == 0 ? M::kDefaultDot : M::kFirstDot + i - 1);
    }
    // Dot 0 stands for the built-in default set. A click on it goes to DefaultDot_, which reads
    // that set and has no path that stores into it.
    m_Dots[0].SetClearable(false);
    m_Dots[0].Light();
    static_cast<void>(m_LeafShapeCombo.Attach(this, nullptr, "shapecombo", &OnControlProc));
    join(m_LeafShapeCombo, M::kLeafShapeCombo);
    m_LeafShapeCombo.SetMenuRes(resEnv, kLeafShapeMenu);
    m_LeafShapeCombo.SetAllowOther(true);
    m_LeafShapeCombo.SelectIndex(1);
    static_cast<void>(m_TreeShapeCombo.Attach(this, nullptr, "tree shape combo", &OnControlProc));
    join(m_TreeShapeCombo, M::kTreeShapeCombo);
    m_TreeShapeCombo.SetMenuRes(resEnv, kTreeShapeMenu);
    m_TreeShapeCombo.SetAllowOther(true);
    m_TreeShapeCombo.SelectIndex(0);
    for (int32_t i = 0; i < 3; ++i) {
        static_cast<void>(m_TrunkRadios[i].Attach(this, nullptr, kTrunkRadioNames[i], &OnControlProc));
        join(m_TrunkRadios[i], M::kTrunkUniform + i);
        m_TrunkGroup.AddControl(&m_TrunkRadios[i]);
        static_cast<void>(m_LeafRadios[i].Attach(this, nullptr, kLeafRadioNames[i], &OnControlProc));
        join(m_LeafRadios[i], M::kLeafUniform + i);
        m_LeafGroup.AddControl(&m_LeafRadios[i]);
    }
    // A starting look only: LoadControls selects the "material" button of both groups when it
    // loads a set.
    SelectRadio(m_TrunkGroup, m_TrunkRadios, 3, 0);
    SelectRadio(m_LeafGroup, m_LeafRadios, 3, 0);
    for (int32_t i = 0; i < M::kFormations; ++i) {
        static_cast<void>(m_FormationRadios[i].Attach(this, nullptr, kFormationNames[i], &OnControlProc));
        join(m_FormationRadios[i], M::kStacked + i);
        m_FormationGroup.AddControl(&m_FormationRadios[i]);
    }
    SelectRadio(m_FormationGroup, m_FormationRadios, M::kFormations, 0);
    // The dots in the order 1 to 6, then the default dot.
    for (int32_t i = 1; i < kMemorySets; ++i)
        m_DotsGroup.AddControl(&m_Dots[i]);
    m_DotsGroup.AddControl(&m_Dots[0]);
    for (CDoubleSliderCtrl& slider : m_DoubleSliders)
        m_ControlsGroup.AddControl(&slider);
    // This loop covers the ids up to kRandomness only, so the two angle sliders are added by name
    // in the list below.
    for (int32_t id = M::kDistribution; id <= M::kRandomness; ++id)
        m_ControlsGroup.AddControl(&Slider(id));
    for (CUIControl* control : std::initializer_list<CUIControl*> {&m_TrunkSwatch, &m_LeafSwatch,
             &m_DotsGroup, &m_LeafShapeCombo, &m_TreeShapeCombo, &m_TrunkGroup, &m_LeafGroup,
             &m_FormationGroup, &Slider(M::kStartAngle), &Slider(M::kEndAngle)})
        m_ControlsGroup.AddControl(control);
    return kErrNone;
}

// Static entry point that finds the lab through the control's user data. A callback without
// parameters, control or lab is ignored and reported as no error.
int32_t CTreeLab::OnControlProc(CUIControl::SCallbackParms* parms)
{
    if (parms == nullptr || parms->control == nullptr)
        return kErrNone;
    auto* lab = reinterpret_cast<CTreeLab*>(parms->control->UserData());
    return lab != nullptr ? lab->OnControl(*parms->control, parms->code) : kErrNone;
}

// The id decides the branch. The code matters only to the swatches and the two combos; the other
// branches read the control's present state instead.
int32_t CTreeLab::OnControl(CUIControl& control, int32_t code)
{
    const int32_t id = control.Id();
    if ((id >= M::kBranchesPerSegment && id <= M::kRandomness) || id == M::kStartAngle || id == M::kEndAngle
        || (id >= M::kStacked && id <= M::kConiferous)) {
        // A formation button that was unchosen by its press writes nothing.
        if (id >= M::kStacked && !control.HasStyle(CUIControl::kStyleSelected) && id <= M::kConiferous)
            return kErrNone;
        // For a formation button both values stay 0, since its id alone says which formation was
        // chosen. Single sliders leave second at 0.
        float value = 0;
        float second = 0;
        if (id <= M::kRandomness || id >= M::kStartAngle) {
            const CSliderCtrl& slider = Slider(id);
            value = slider.Value();
            if (id <= M::kBranchThickness)
                second = m_DoubleSliders[id - M::kBranchesPerSegment].SecondValue();
        }
        // Has to come before the write to m_Working, or the undo copy would already contain the
        // new value. If a slider reports 5, 6 and 7 before the next beat, only the first call
        // copies, so going back returns to the value before 5.
        SaveUndoCopy();
        CTreeLabMapping::ApplySliderValue(m_Working, id, value, second);
        MarkChanged(1, 0);
        return kErrNone;
    }
    if (id >= M::kTrunkUniform && id <= M::kLeafMaterial) {
        // Only the press that chose the button acts.
        if (!control.HasStyle(CUIControl::kStyleSelected))
            return kErrNone;
        return ColorSourceChanged_(id);
    }
    // Other codes from a swatch are ignored, so the material changes only once a colour has been
    // taken.
    if (id == M::kTrunkSwatch || id == M::kLeafSwatch)
        return code == CUIControl::kColourTaken ? SwatchChanged_(id == M::kTrunkSwatch) : kErrNone;
    if (id == M::kDefaultDot)
        return m_Dots[0].State() == CUIMemoryDot::kLit ? DefaultDot_() : kErrNone;
    if (id >= M::kFirstDot && id <= M::kLastDot)
        return MemoryDot_(id - M::kFirstDot + 1, static_cast<CUIMemoryDot&>(control));
    if (id == M::kLeafShapeCombo)
        return ChooseLeafShape(code);
    if (id == M::kTreeShapeCombo)
        return ChooseTreeShape(code);
    return kErrNone;
}

// Pass m_Working, or a set equal to it: the slider values come from parms, but the two combo names
// are read from the working set. The tree's materials are not changed; the swatches are refreshed
// from them.
void CTreeLab::LoadControls(const C3dTreeParms& parms)
{
    const CTreeLabMapping::SValues v = CTreeLabMapping::LoadValues(parms);
    // 1 to 9.
    CDoubleSliderCtrl& branches = m_DoubleSliders[0];
    branches.SetSliderValue(v.branchesPerSegment);
    branches.SetSecondValue(v.branchesPerSegmentSecond);
    Slider(M::kDistribution).SetSliderValue(v.distribution);
    CDoubleSliderCtrl& segments = m_DoubleSliders[1];
    segments.SetSliderValue(v.segments);
    segments.SetSecondValue(v.segmentsSecond);
    segments.Refresh();
    CDoubleSliderCtrl& trunk = m_DoubleSliders[2];
    trunk.SetSecondValue(v.trunkThicknessSecond);
    trunk.SetSliderValue(v.trunkThickness);
    CDoubleSliderCtrl& branch = m_DoubleSliders[3];
    branch.SetSecondValue(v.branchThicknessSecond);
    branch.SetSliderValue(v.branchThickness);
    Slider(M::kLeafSize).SetSliderValue(v.leafSize);
    Slider(M::kRandomness).SetSliderValue(v.randomness);
    Slider(M::kStartAngle).SetSliderValue(v.startAngle);
    Slider(M::kEndAngle).SetSliderValue(v.endAngle);
    SelectRadio(m_FormationGroup, m_FormationRadios, M::kFormations, v.formation);
    Slider(M::kLeafCount).SetSliderValue(v.leafCount);
    Slider(M::kGravity).SetSliderValue(v.gravity);
    // 10.
    ShowLeafShapeName();
    ShowTreeShapeName();
    // 11.
    m_TrunkSource = kSourceMaterial;
    // With "material" as the current source, the next click on a uniform or image button keeps
    // what the material has, and does not bring in the swatch colour or a held picture.
    m_LeafSource = kSourceMaterial;
    SelectRadio(m_TrunkGroup, m_TrunkRadios, 3, kSourceMaterial);
    SelectRadio(m_LeafGroup, m_LeafRadios, 3, kSourceMaterial);
    ShowSwatches_();
    // 12.
    m_ControlsGroup.Refresh();
}

void CTreeLab::ShowSwatches_()
{
    for (const bool trunk : {true, false}) {
        const C3dMaterial* material = PartMaterial_(trunk);
        const float* c = material != nullptr ? material->ColorComponent(0).a : nullptr;
        // Channel 0 supplies the colour shown, and the alpha byte is forced to 255. A part without
        // a material gives 0xFF000000, opaque black.
        const uint32_t rgb = c != nullptr ? ColorToRGB32(c[0], c[1], c[2]) : 0;
        (trunk ? m_TrunkSwatch : m_LeafSwatch).SetColor(CImVector(0xFF000000u | rgb));
    }
}

// Resets memory set 0 to fixed values and gives it a newly built leaf shape list. The old list is
// carried across the reset, so the set still has it if the new one cannot be built.
void CTreeLab::BuildDefaultSet()
{
    C3dTreeParms& set = m_MemorySets[0];
    CLeafShapeList* kept = set.LeafShapeList();
    // This extra reference keeps the list alive while the assignment below overwrites the set that
    // held it. It is released once the set has the list again.
    if (kept != nullptr)
        kept->AddRef();
    set = C3dTreeParms();
    set.SetLeafShapeList(kept);
    if (kept != nullptr)
        kept->Release();
    set.SetBranchAngles(0.92, 1.6);
    set.SetBranchCurve(
        C3dVector(0, 0.2, 0), C3dVector(0.65, 0.1, 0), C3dVector(0.65, 1.0, 0), C3dVector(0, 1.0, 0));
    set.SetBranchesPerSegment(1, 1);
    // Equal minimum and maximum leave no spread: the default asks for exactly 10 segments.
    set.m_MinSegments = 10;
    set.m_MaxSegments = 10;
    set.m_Randomness = 0.7;
    set.m_MinBranchingWidth = 0.7;
    set.m_MaxBranchingWidth = 0.9;
    set.m_BranchStartWidth = 0.1;
    set.m_BranchEndWidth = 0.005;
    set.m_SegmentDistribution = 1.0;
    set.m_LeafSize = 0.03;
    // Two thirds of pi, about 2.094, which is 120 degrees in radians.
    set.m_Rotation = std::numbers::pi * 0.6666666666666666;
    set.m_Gravity = 0.5;
    set.m_LeafFormation = 4;
    set.m_LeavesPerTwig = 1;
    CLeafShapeList* leaves = nullptr;
    if (BuildDefaultLeafShapeList(&leaves)) {
        set.SetLeafShapeList(leaves);
        // The set keeps its own hold on the list, so the reference received from the builder is
        // given up here.
        leaves->Release();
    }
}

// ---- Memory dots ----

int32_t CTreeLab::MemoryDot_(int32_t index, CUIMemoryDot& dot)
{
    // 1.
    if (dot.State() == CUIMemoryDot::kEmpty) {
        // An empty dot means this click cleared it, so the next one stores. For dot 3, this click
        // sets m_StoreNextClick[3]; the following click copies m_Working into m_MemorySets[3];
        // clicks after that recall the set.
        m_StoreNextClick[index] = 1;
        return kErrNone;
    }
    // 2.
    DimMemoryDots();
    // Storing leaves the working set and the tree as they are, so no change is marked. Recalling
    // replaces m_Working and therefore needs the undo copy first.
    if (m_StoreNextClick[index] != 0) {
        m_MemorySets[index] = m_Working;
        m_StoreNextClick[index] = 0;
    } else {
        SaveUndoCopy();
        m_Working = m_MemorySets[index];
        LoadControls(m_Working);
        m_ControlsGroup.Refresh();
        // MarkChanged dims the memory dots, so the clicked dot can be lit only after it.
        MarkChanged(1, 0);
    }
    // 3.
    dot.Light();
    m_DotsGroup.Refresh();
    return kErrNone;
}

// Follows the recall path of MemoryDot_ with set 0, without a storing step. Here too the dot is
// lit last, because MarkChanged dims it.
int32_t CTreeLab::DefaultDot_()
{
    DimMemoryDots();
    SaveUndoCopy();
    m_Working = m_MemorySets[0];
    LoadControls(m_Working);
    m_ControlsGroup.Refresh();
    MarkChanged(1, 0);
    m_Dots[0].Light();
    m_DotsGroup.Refresh();
    return kErrNone;
}

// ---- Colour sources ----

void CTreeLab::ResetKeepingColor(C3dMaterial& material)
{
    // Taken out before SetDefaults overwrites it. Only the three colour values of channel 0
    // survive; channel 1, modes and textures go back to the defaults.
    float colour[3];
    for (int32_t i = 0; i < 3; ++i)
        colour[i] = material.ColorComponent(0).a[i];
    material.SetDefaults();
    for (int32_t i = 0; i < 3; ++i)
        material.ColorComponent(0).a[i] = colour[i];
}

void CTreeLab::ResetKeepingPicture(C3dMaterial& material)
{
    CBaseTexture* texture = material.ChannelTexture(0, 0);
    // Only a picture texture is carried over; another kind of texture in this slot is given up
    // with the rest of the material.
    const bool picture = texture != nullptr && texture->ClassTag() == CPictTexture::kClassTag;
    // Holds the texture while SetDefaults lets go of the material's own hold; without it the
    // picture could be deleted before it is put back.
    if (picture)
        texture->AddReference();
    material.SetDefaults();
    if (picture) {
        material.SetChannelTexture(texture, 0, 0);
        // Gives back the temporary reference. The material normally holds the texture again by
        // now, so the count stays above zero and nothing is deleted.
        if (texture->DropReference() <= 0)
            delete texture;
    }
}

// One swatch colour yields two sets of values, worked out by SwatchToChannels, for channels 0 and
// 1. The channel modes are left alone, so callers reset the material first when it may still show
// a picture.
void CTreeLab::ApplySwatchColor(C3dMaterial& material, uint32_t rgb)
{
    float channel0[3];
    float channel1[3];
    CTreeLabMapping::SwatchToChannels(rgb, channel0, channel1);
    for (int32_t i = 0; i < 3; ++i) {
        material.ColorComponent(0).a[i] = channel0[i];
        material.ColorComponent(1).a[i] = channel1[i];
    }
}

void CTreeLab::MaterialChanged_()
{
    RestartPreview_();
    InvalidatePreview_();
    // m_RegenerateGeometry is deliberately not touched: a shape change already waiting for the
    // beat still regrows the tree.
    m_ChangePending = 1;
    m_ChangedSinceOpen = 1;
    DimMemoryDots();
    m_DotsGroup.Refresh();
}

int32_t CTreeLab::ColorSourceChanged_(int32_t id)
{
    const bool trunk = id <= M::kTrunkMaterial;
    // The radio ids run 18 to 20 for the trunk and 21 to 23 for the leaves. Id 22 is therefore a
    // leaf button with source 22 - 21 = 1, the image.
    const int32_t source = id - (trunk ? M::kTrunkUniform : M::kLeafUniform);
    int32_t& current = trunk ? m_TrunkSource : m_LeafSource;
    // Choosing "material" takes the part's material as it stands: nothing is reset and the
    // swatches keep their colour.
    if (source == kSourceMaterial) {
        current = kSourceMaterial;
        MarkChanged(0, 0);
        return kErrNone;
    }
    C3dMaterial* material = PartMaterial_(trunk);
    if (material != nullptr) {
        if (source == kSourceUniform) {
            ResetKeepingColor(*material);
            // current still holds the source being left. Coming from "material", the colour kept
            // in channel 0 stands and the swatch is updated to it below; coming from "image", the
            // swatch colour is applied instead.
            if (current != kSourceMaterial) {
                CImVector colour;
                (trunk ? m_TrunkSwatch : m_LeafSwatch).Color(colour);
                ApplySwatchColor(*material, colour.Get() & 0xFFFFFF);
            }
        } else {
            ResetKeepingPicture(*material);
            CPictTexture* picture = trunk ? m_pTrunkPicture : m_pLeafPicture;
            // Returning from "uniform" puts back the picture the lab still holds for this part.
            // Coming from "material", a picture already in the material is kept instead.
            if (current != kSourceMaterial && picture != nullptr) {
                material->ColorComponent(0).mode = kPictureChannelMode;
                material->SetChannelTexture(picture, 0, 0);
            }
        }
    }
    // Must follow the tests above, which depend on the previous source.
    current = source;
    ShowSwatches_();
    MaterialChanged_();
    return kErrNone;
}

int32_t CTreeLab::SwatchChanged_(bool trunk)
{
    C3dMaterial* material = PartMaterial_(trunk);
    int32_t& source = trunk ? m_TrunkSource : m_LeafSource;
    if (material == nullptr)
        return kErrNone;
    // Picking a colour implies the uniform source, so the material is reset and the radio button
    // moved to match. The swatch itself is not refreshed here, so the colour read below is still
    // the one the user picked.
    if (source != kSourceUniform) {
        ResetKeepingColor(*material);
        source = kSourceUniform;
        SelectRadio(
            trunk ? m_TrunkGroup : m_LeafGroup, trunk ? m_TrunkRadios : m_LeafRadios, 3, kSourceUniform);
    }
    CImVector colour;
    (trunk ? m_TrunkSwatch : m_LeafSwatch).Color(colour);
    // The mask drops the alpha byte: 0xFF3366CC becomes 0x3366CC.
    ApplySwatchColor(*material, colour.Get() & 0xFFFFFF);
    MaterialChanged_();
    return kErrNone;
}

// ---- Pictures ----

int32_t CTreeLab::ChoosePicture_(bool trunk)
{
    C3dMaterial* material = PartMaterial_(trunk);
    int32_t& source = trunk ? m_TrunkSource : m_LeafSource;
    // The part counts as image-sourced as soon as the library is asked for, not when a picture
    // arrives. One already in the material stays until TakePicture_ replaces it.
    if (source != kSourceImage && material != nullptr) {
        ResetKeepingPicture(*material);
        source = kSourceImage;
    }
    if (CPictTextures* library = CPictTextures::Instance()) {
        if (const int32_t r = library->EnsureSetUp(); r != kErrNone)
            return r;
        static_cast<void>(library->SetTitle(kTree, 1));
        // Records which part the library is choosing for; TakePicture_ runs later and has no other
        // way to tell trunk from leaves.
        m_PictureRequest = trunk ? kTrunkPicture : kLeafPicture;
        CBaseTexture* current = material != nullptr ? material->ChannelTexture(0, 0) : nullptr;
        // The cast gives null when the slot is empty or holds another kind of texture, so the
        // library starts from a current picture only if there is one.
        static_cast<void>(library->Prepare(dynamic_cast<CPictTexture*>(current)));
        library->EnterModality(0);
    }
    SelectRadio(trunk ? m_TrunkGroup : m_LeafGroup, trunk ? m_TrunkRadios : m_LeafRadios, 3, kSourceImage);
    MaterialChanged_();
    return kUITaken;
}

int32_t CTreeLab::TakePicture_()
{
    const int32_t request = m_PictureRequest;
    C3dCImage* chosen = CPictTextures::CurrentPicture();
    // Without an open request or a chosen picture the material stays as it is, and only the
    // request is cleared.
    if ((request == kTrunkPicture || request == kLeafPicture) && chosen != nullptr) {
        const bool trunk = request == kTrunkPicture;
        CPictTexture* texture = nullptr;
        if (const int32_t r = CPictTexture::CreateForImage(texture, chosen); r != kErrNone)
            return r;
        // This reference belongs to m_pTrunkPicture or m_pLeafPicture. It keeps the picture
        // available after the material is reset to a uniform colour, so that ColorSourceChanged_
        // can bring it back.
        texture->AddReference();
        if (C3dMaterial* material = PartMaterial_(trunk)) {
            material->ColorComponent(0).mode = kPictureChannelMode;
            material->SetChannelTexture(texture, 0, 0);
        }
        // A reference to the member pointer, so the assignment below updates the lab's own field.
        // The previous picture is released only after the material has been given the new one.
        CPictTexture*& held = trunk ? m_pTrunkPicture : m_pLeafPicture;
        if (held != nullptr && held->DropReference() <= 0)
            delete held;
        held = texture;
        MaterialChanged_();
    }
    m_PictureRequest = kNoPicture;
    return kUITaken;
}
