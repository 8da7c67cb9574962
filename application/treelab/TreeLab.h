// The tree lab: the large modal window in which the user shapes one procedurally grown tree of
// the document in place. Sliders, formation buttons, colour sources and swatches and seven memory
// dots edit a working copy of the tree's shape parameters; each change is applied at the next
// heartbeat without a pressed button (the tree regrown, the preview redrawn as a wireframe or
// ray-traced a pass at a time). "ok" keeps the result; "cancel" gives the tree (and the further
// selected trees that shared each result) its body, leaves and materials back. The tree's placement
// is the preview's while the lab is open and is put back byte for byte at either end.
//
// The palette manager makes the one lab at start; the document window sets it up from the tree
// "treelab" of "TreeLab.dat" on first use and opens it on the selected tree. Between runs the window
// is hidden and holds nothing of a tree. Main thread only.
#pragma once

#include "application/labs/TimeControls.h"
#include "application/scene/objects/Transformation.h"
#include "application/shell/ObjectEditor.h"
#include "application/terrain/tree/3dTreeParms.h"
#include "application/treelab/TreeLabMapping.h"
#include "application/ui/UIHostCanvas.h"
#include "application/ui/controls/ColorButton.h"
#include "application/ui/controls/DoubleSliderCtrl.h"
#include "application/ui/controls/RadioButton.h"
#include "application/ui/controls/SliderCtrl.h"
#include "application/ui/controls/UIComboBox.h"
#include "application/ui/controls/UIGroup.h"
#include "application/ui/controls/UIMemoryDot.h"
#include "application/ui/controls/UIRadioGroup.h"
#include "application/views/preview/PreviewObject.h"
#include "framework/foundation/iRect.h"

#include <cstdint>
#include <string>
#include <vector>

class C3dMaterial;
class C3dTree;
class CDataBlock;
class CFile;
class CFileSp;
class CMeshBlock;
class CPresetFile;
class CVectorListBlock;
class C3dTreeData;
class CCFEntryData;
class CCFEntryParms;
class CDocWindow;
class CImElement;
class CLeafShapeList;
class CPictTexture;
class CTelmo3dDocument;

class CTreeLab : public CUIHostCanvas, public CObjectEditor {
public:
    static constexpr const char* kTree = "treelab";
    static constexpr int32_t kPreviewMenu = 201;
    static constexpr int32_t kLeafShapeMenu = 203;
    static constexpr int32_t kTreeShapeMenu = 202;
    static constexpr int32_t kMemorySets = 7;
    static constexpr uint32_t kDefaultPresetSize = 200;
    // The two hidden states of an object the lab clears while it shows the tree.
    static constexpr uint32_t kHiddenBit1 = 0x8;
    static constexpr uint32_t kHiddenBit2 = 0x1;
    // The mode word of a colour channel that shows a picture.
    static constexpr uint32_t kPictureChannelMode = 0x10000000;
    // Colour sources of the trunk and the leaves.
    enum ESource : int32_t { kSourceUniform = 0, kSourceImage = 1, kSourceMaterial = 2 };
    // What the picture library is choosing for the lab.
    enum EPictureRequest : int32_t { kNoPicture = 0, kLeafPicture = 1, kTrunkPicture = 2 };
    // Heartbeat interval in ticks of 1/60 s.
    static constexpr uint32_t kBeatTicks = 3;

    CTreeLab(CUICmFunction* cmdFunction, CResourceEnv* resEnv);
    ~CTreeLab() override;

    // The one tree lab, null before it is made.
    static CTreeLab* Lab();
    // Whether the preview object could be made: without it the lab never opens.
    bool IsUsable() const { return m_Preview.IsValid(); }

    // The tree, the controls, "ok" and "cancel", the preview and the heartbeat. 0, the tree's error,
    // 9 without the default material, 13 without the heartbeat, or the preview's error.
    [[nodiscard]] int32_t SetupElements(CResourceEnv* resEnv) override;
    // Only while visible: clicks of the lab's own elements, the picture library's answer, the
    // controls, the material lab's closing, then the window. 26 when taken.
    [[nodiscard]] int32_t HandleUIMessage(const CUIMessage& message) override;
    // An open value popup is committed first.
    [[nodiscard]] int32_t HandleButtonDown(CPlatformData* data) override;

    // --- The document window's object editor ---
    [[nodiscard]] int32_t SetUp() override;
    // Opens an editing run on a tree; false for another object or an unusable lab.
    bool Take(C3dObject& object, CTelmo3dDocument& document) override;
    // Shown over the work area at a modal level of its own.
    void Open() override;
    // The document whose tree is edited (selection, camera); null: the current document window's.
    void SetDocument(CTelmo3dDocument* document) { m_pDocument = document; }

    // --- The editing run (TreeLab.cpp) ---
    // Starts editing the tree: its parameters, body and materials remembered, the default set
    // rebuilt, the controls loaded, the tree shown in the preview.
    void Open(C3dTree* tree);
    // A pending change noted: regenerate 0 restarts only the preview; both 0 count as a change of
    // the materials since opening. The memory dots are dimmed.
    void MarkChanged(uint8_t regenerate, uint8_t extra);
    // m_UndoCopy = m_Working unless a change is already pending.
    void SaveUndoCopy();
    void DimMemoryDots();
    // One beat: a pending change applied once no button is down, then the preview drawn.
    void Beat();
    // The pending change applied to the tree (or given up when nothing changed); a failed or
    // cancelled generation goes back to the undo copy.
    void ApplyPendingChange();
    // "ok" and "cancel"; 26.
    int32_t Accept();
    int32_t Cancel();
    void EndEditing();
    // After the preview's options menu (ray tracing before it): ray-traced, the tree's pending cell
    // grid built and the trace started again; else the wireframe drawn.
    void PreviewModeChosen(uint8_t before);

    // --- Controls (TreeLabControls.cpp) ---
    // The change function of every control.
    static int32_t OnControlProc(CUIControl::SCallbackParms* parms);
    int32_t OnControl(CUIControl& control, int32_t code);
    // The controls show the set; both colour sources become "material".
    void LoadControls(const C3dTreeParms& parms);
    void BuildDefaultSet();

    // --- Leaf and tree-shape presets (TreeLabPresets.cpp) ---
    // The combos show the working set's leaf shape list and tree shape: an installed preset as its
    // entry, anything else by its name ("Default" as the default preset text).
    void ShowLeafShapeName();
    void ShowTreeShapeName();
    // The change functions of "shapecombo" and "tree shape combo": an Option-click opens a preset
    // file the user picks, a choice from the list the installed preset of its key (a failure puts
    // the combo back to what it showed). 0.
    int32_t ChooseLeafShape(int32_t code);
    int32_t ChooseTreeShape(int32_t code);
    // The installed preset of that file name read and applied: false, told to the user (-120 when no
    // path can be formed, -43 when it cannot be opened, -36 when it is no preset), when it was not.
    bool OpenInstalledLeafPreset(const std::string& fileName);
    bool OpenInstalledTreeShape(const std::string& fileName);
    // The whole preset of an open file read and applied; false, told, when it does not read.
    bool ReadLeafPreset(CFile& file);
    bool ReadTreeShapePreset(CFile& file);
    // The read preset's blocks taken in order: a leaf preset's mesh into a copy of the working leaf
    // shape list (whatever shared the old list keeps it), its material into the leaf material and
    // its curve into the working set; a tree shape's material into the trunk material and its curve
    // (mesh blocks dropped). The header names the preset unless it is an installed one. A leaf
    // preset whose list cannot be copied applies nothing (false).
    bool ApplyLeafPreset(CPresetFile& preset);
    void ApplyTreeShapePreset(CPresetFile& preset);
    // The list's meshes replaced by the one mesh of the block; false, the list as it was, when the
    // block makes no mesh (a face index outside its table among others).
    [[nodiscard]] static bool ReadLeafMeshBlock(CMeshBlock& block, CLeafShapeList& list);
    // The material's bytes into material (none: nothing); false when they do not read.
    [[nodiscard]] static bool ReadMaterialBlock(CDataBlock& block, C3dMaterial* material);
    // Four control points (missing ones zero) as the working set's branch curve, unless the curve
    // leaves the unit square; false then.
    [[nodiscard]] bool ReadBranchCurveBlock(CVectorListBlock& block);
    // A deep copy of source holding one reference; false for a null argument or a mesh that cannot
    // be made.
    static bool CopyLeafShapeList(const CLeafShapeList* source, CLeafShapeList** copy);
    // The two material resets of a colour source: to the defaults keeping channel 0's colour, or
    // keeping the picture texture of channel 0's slot 0.
    static void ResetKeepingColor(C3dMaterial& material);
    static void ResetKeepingPicture(C3dMaterial& material);
    // The swatch colour into channels 0 and 1 of the material.
    static void ApplySwatchColor(C3dMaterial& material, uint32_t rgb);

    // The trunk (part 0) and leaf (part 1) material of the selected tree in the material lab,
    // opened modal. 26 without a lab, else the lab's error.
    static int32_t EditMaterial(int32_t part);

    // --- Element procedures ---
    static int32_t TreeLabHeartbeat(intptr_t lab, const CCFEntryParms* parms, CCFEntryData* data);
    // "ok" and "cancel" show their hovered look (image 2) while the pointer is over them.
    static int32_t ButtonHoverProc(CElement* self, const C2iVector& point);

    // --- State, for the tests ---
    C3dTree* EditedTree() const { return m_pTree; }
    C3dTreeParms& Working() { return m_Working; }
    const C3dTreeParms& UndoCopy() const { return m_UndoCopy; }
    const C3dTreeParms& Original() const { return m_Original; }
    const C3dTreeParms& MemorySet(int32_t index) const { return m_MemorySets[index]; }
    bool StoresNextClick(int32_t index) const { return m_StoreNextClick[index] != 0; }
    int32_t TrunkSource() const { return m_TrunkSource; }
    int32_t LeafSource() const { return m_LeafSource; }
    bool ChangePending() const { return m_ChangePending != 0; }
    bool ChangedSinceOpen() const { return m_ChangedSinceOpen != 0; }
    bool CellGridPending() const { return m_CellGridPending != 0; }
    const char* DefaultPresetText() const { return m_DefaultPresetText; }
    CPreviewObject& Preview() { return m_Preview; }
    const CiRect& PreviewRect() const { return m_PreviewRect; }
    CDoubleSliderCtrl& DoubleSlider(int32_t id) { return m_DoubleSliders[id - 1]; }
    CSliderCtrl& Slider(int32_t id);
    CUIMemoryDot& Dot(int32_t index) { return m_Dots[index]; }
    CUIRadioGroup& FormationGroup() { return m_FormationGroup; }
    CUIRadioGroup& TrunkSourceGroup() { return m_TrunkGroup; }
    CUIRadioGroup& LeafSourceGroup() { return m_LeafGroup; }
    CRadioButton& Radio(int32_t id);
    CColorButton& Swatch(int32_t id)
    {
        return id == CTreeLabMapping::kTrunkSwatch ? m_TrunkSwatch : m_LeafSwatch;
    }
    CUIComboBox& LeafShapeCombo() { return m_LeafShapeCombo; }
    CUIComboBox& TreeShapeCombo() { return m_TreeShapeCombo; }
    C3dMaterial* TrunkMaterialCopy() const { return m_pTrunkMaterialCopy; }
    C3dMaterial* LeafMaterialCopy() const { return m_pLeafMaterialCopy; }
    // How many generations the editing run has started.
    uint32_t Generations() const { return m_Generations; }

private:
    // The trunk's or the leaves' material of the tree, null without one.
    C3dMaterial* PartMaterial_(bool trunk) const;
    CTelmo3dDocument* Document_() const;
    CDocWindow* DocWindow_() const;
    // The preview drawn now: the wireframe, or a restarted ray trace.
    void DrawPreview_();
    void RestartPreview_();
    void InvalidatePreview_();
    // The lab laid out over the desktop.
    void FitToDesktop_();
    // A colour-source radio (ids 18-23) or a swatch (24, 25) used.
    int32_t ColorSourceChanged_(int32_t id);
    int32_t SwatchChanged_(bool trunk);
    // A material change pending without regeneration, counted as a change since opening.
    void MaterialChanged_();
    int32_t MemoryDot_(int32_t index, CUIMemoryDot& dot);
    int32_t DefaultDot_();
    [[nodiscard]] int32_t ChoosePicture_(bool trunk);
    [[nodiscard]] int32_t TakePicture_();
    [[nodiscard]] int32_t OpenComposer_(bool trunk);
    int32_t RunPreviewOptions_(const CUIMessage& message);
    void ShowSwatches_();
    // The choice of a combo for the kind of preset (CInstalledTreePresets::EKind), the installed one
    // of a file name opened, and an open file read as that kind.
    int32_t ChoosePreset_(int32_t kind, int32_t code);
    bool OpenInstalled_(int32_t kind, const std::string& fileName);
    bool ReadPreset_(int32_t kind, CFile& file);
    // The preset's blocks taken in order: a mesh into leaves (dropped without), a material into the
    // leaf material (the trunk's without leaves), a curve into the working set. The header's
    // description into name (at least 200 bytes) and the combo, empty for an installed preset.
    void TakePresetBlocks_(CPresetFile& preset, CLeafShapeList* leaves, CUIComboBox& combo, char* name);
    // The open-file dialog for a preset of the kind at a raised modality; false when cancelled.
    bool AskForPreset_(int32_t kind, CFileSp& chosen);
    // The combo back to the entry of key, or cleared showing text when there is none.
    static void ComboBack_(CUIComboBox& combo, int32_t key, const std::string& text);
    // Every control attached to its element, with its range and group.
    int32_t AttachControls_(CResourceEnv* resEnv);
    // The further selected trees share the edited tree's body, each remembered at its first change.
    void ShareWithSelection_();
    void RestoreSelection_();
    void ReleaseMaterialCopies_();
    // The heartbeat's and the generation's Escape presses taken off the queue.
    void DropQueuedEscapes_();

    static CTreeLab* s_pLab;

    CDoubleSliderCtrl m_DoubleSliders[4];
    CSliderCtrl m_Sliders[7];
    CColorButton m_TrunkSwatch;
    CColorButton m_LeafSwatch;
    CUIMemoryDot m_Dots[kMemorySets];
    CUIComboBox m_LeafShapeCombo;
    CUIComboBox m_TreeShapeCombo;
    CRadioButton m_TrunkRadios[3];
    CRadioButton m_LeafRadios[3];
    CRadioButton m_FormationRadios[CTreeLabMapping::kFormations];
    CUIRadioGroup m_TrunkGroup;
    CUIRadioGroup m_LeafGroup;
    CUIRadioGroup m_FormationGroup;
    CUIGroup m_ControlsGroup;
    CUIGroup m_DotsGroup;
    CTimeControls m_TimeControls;

    CImElement* m_pPreviewImage = nullptr;
    CElement* m_pPreviewOptions = nullptr;
    CElement* m_pPreviewPresets = nullptr;
    CiRect m_PreviewRect;
    CPreviewObject m_Preview;
    C3dTree* m_pTree = nullptr;
    CTelmo3dDocument* m_pDocument = nullptr;
    C3dTreeParms m_Working;
    C3dTreeParms m_Original;
    CLeafShapeList* m_pOriginalLeafShapes = nullptr;
    C3dTreeData* m_pOriginalTreeData = nullptr;
    C3dTreeParms m_UndoCopy;
    C3dTreeParms m_MemorySets[kMemorySets];
    uint8_t m_StoreNextClick[kMemorySets] = {};
    int32_t m_TrunkSource = kSourceMaterial;
    int32_t m_LeafSource = kSourceMaterial;
    CPictTexture* m_pTrunkPicture = nullptr;
    CPictTexture* m_pLeafPicture = nullptr;
    C3dMaterial* m_pTrunkMaterialCopy = nullptr;
    C3dMaterial* m_pLeafMaterialCopy = nullptr;
    C3dMaterial* m_pDefaultMaterial = nullptr;
    CTransformation m_SavedPlacement;
    CTransformation m_ComposerPlacement;
    uint8_t m_SavedHidden1 = 0;
    uint8_t m_SavedHidden2 = 0;
    C3dVector m_PreviewLinkPosition {0, 1.3, 0};
    char m_DefaultPresetText[kDefaultPresetSize] = {};
    uint8_t m_ChangePending = 0;
    uint8_t m_RegenerateGeometry = 0;
    uint8_t m_ChangedSinceOpen = 0;
    uint8_t m_Generating = 0;
    uint8_t m_GenerationFailed = 0;
    uint8_t m_CellGridPending = 0;
    int32_t m_PictureRequest = kNoPicture;
    uint32_t m_LastBeat = 0;
    uint32_t m_Generations = 0;
    // The further selected trees given the edited body, with the body each had before.
    struct SSharedTree {
        C3dTree* tree;
        C3dTreeData* data;
    };
    std::vector<SSharedTree> m_SharedTrees;
};
