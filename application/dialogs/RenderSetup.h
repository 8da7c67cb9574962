// The modal render options dialog, set up from the tree "render setup" of "rendersetup.dat": the
// quality and the rays per pixel, the premium effects with the depth of field, the render mode,
// textures, the acceleration structure and its optimisation, gamma and dither, the projection, the
// masking and the optics with their ray limits. It loads the document window's settings when it
// opens and at "ok" writes back, through one "render options menu" message, the settings that
// differ from what it loaded.
#pragma once

#include "application/ui/TextEditTable.h"
#include "application/ui/UIHostCanvas.h"

#include <cstdint>

class CDocWindow;
class CImElement;
class CMenu;
class CTextEdit;
class CTxElement;

class CRenderSetup : public CUIHostCanvas {
public:
    static constexpr const char* kTree = "render setup";
    static constexpr int32_t kRaysMenu = 221;
    // The text fields, in creation order.
    enum EField : uint32_t { kLensField, kFocalField, kShadowField, kTirField, kFieldCount };
    // The radio groups.
    enum EGroup : uint32_t { kQuality, kRenderMode, kOptType, kOptLevel, kProjection, kMasking, kGroupCount };
    // The check boxes.
    enum EBox : uint32_t {
        kPremiumSs,
        kPremiumBr,
        kPremiumBt,
        kPremiumTa,
        kPremiumDof,
        kTextures,
        kGamma,
        kDither,
        kReflections,
        kTransmissions,
        kRefractions,
        kShadows,
        kTir,
        kBoxCount
    };
    // The groups EnableGroup switches, by their index.
    static constexpr int32_t kGroupRays = 4;
    static constexpr int32_t kGroupPremium = 5;
    static constexpr int32_t kGroupMask = 6;
    static constexpr int32_t kGroupShadows = 7;
    static constexpr int32_t kGroupTirText = 8;
    static constexpr int32_t kGroupDof = 9;
    // The focal field shows the focal distance times this.
    static constexpr double kFocalScale = 10.24;

    // What the dialog loaded from the document, compared at "ok".
    struct SLoaded {
        uint32_t quality = 0;
        float superiorRays = 1.0f;
        float premiumRays = 1.0f;
        uint8_t premium[5] = {};
        float lensSize = 0.0f;
        float focalDisplay = 0.0f;
        uint8_t renderMode = 0;
        uint8_t textures = 0;
        uint32_t optType = 0;
        uint32_t optLevel = 0;
        uint8_t gamma = 0;
        uint8_t dither = 0;
        uint32_t projection = 0;
        uint8_t mask = 0;
        uint8_t distance = 0;
        uint8_t altitude = 0;
        uint8_t optics[4] = {};
        float shadowLimit = 0.0f;
        uint8_t tir = 0;
        float tirLimit = 0.0f;
    };

    CRenderSetup(CUICmFunction* cmdFunction, CResourceEnv* resEnv);
    ~CRenderSetup() override;

    // The window the dialog works on; without one, the current document window.
    void SetDocWindow(CDocWindow* window) { m_window = window; }
    // The tree's error, 6 when an element is missing, or the first field's error.
    [[nodiscard]] int32_t SetupElements(CResourceEnv* resEnv) override;
    // A numeric edit over the element (its user datum 3); 0 or 9.
    [[nodiscard]] int32_t CreateTextField(CElement* element, CTextEdit*& edit);
    // The loaded state and every element from the document window; 16 without one.
    [[nodiscard]] int32_t LoadFromDocument();
    // Centred, modal, the lens field focused with its text selected.
    void Open();
    // "render setup" of its own group opens it as it stands (26, or the set-up's error); hidden, 0;
    // then its elements' messages (26 for those it takes) and the base's answer.
    [[nodiscard]] int32_t HandleUIMessage(const CUIMessage& message) override;
    // Groups 4 to 9: enabled, their cover hidden and their fields usable; disabled, the reverse. The
    // cover is redrawn at once.
    void EnableGroup(int32_t index, bool enable);
    // The count in user datum 0 and as its centred "%d" text.
    void SetRaysText(CTxElement* element, int32_t count, bool redraw);
    // Menu 221 with the current count checked at the desktop point; a chosen count into the rays text.
    // 0 or the menu's error.
    [[nodiscard]] int32_t ChooseRays(const C2iVector& at);
    // Hidden: nothing. Otherwise the elements, then the fields that meet the rectangle.
    bool Repaint(const CiRect* rect) override;

    // Shows the menu at the desktop point; false when nothing was chosen, else its command.
    using FMenuTracker = bool (*)(CMenu& menu, const C2iVector& at, intptr_t window, uintptr_t& command);
    // The tracker of ChooseRays (null: the menu's own).
    static void SetMenuTracker(FMenuTracker tracker);
    // The rays count of a menu command ('0004' ... '0256'), 0 for another; the command of a count.
    static int32_t RaysOfCommand(uint32_t command);
    static uint32_t CommandOfRays(int32_t rays);

    const SLoaded& Loaded() const { return m_loaded; }
    CTextEdit* Field(uint32_t field) const { return field < kFieldCount ? m_fieldEdits[field] : nullptr; }
    CImElement* Box(uint32_t box) const { return box < kBoxCount ? m_boxes[box] : nullptr; }
    CImElement* Radio(const char* name) const;
    CImElement* GroupLit(uint32_t group) const { return group < kGroupCount ? m_groupLit[group] : nullptr; }
    CElement* Cover(int32_t index) const;
    int32_t RaysCount() const;
    CTextEdit* CurrentField() const { return m_currentField; }

    // The element procedures of the check boxes and radio buttons.
    static int32_t CheckBoxProc(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    static int32_t RadioProc(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);

private:
    CDocWindow* Window_() const;
    void Apply_(CDocWindow& window);
    void LightRadio_(uint32_t group, CImElement* element);
    bool IsLit_(uint32_t box) const;
    bool RadioLit_(const char* name) const;
    void ShowBox_(uint32_t box, bool on);
    void ShowFieldValue_(uint32_t field, double value);
    double FieldValue_(uint32_t field) const;

    CTextEditTable m_fields {32};
    CTextEdit* m_fieldEdits[kFieldCount] = {};
    CElement* m_fieldElements[kFieldCount] = {};
    // Radio buttons by the order of their names; check boxes; covers of groups 4 to 9.
    static constexpr uint32_t kRadioCount = 17;
    CImElement* m_radios[kRadioCount] = {};
    CImElement* m_boxes[kBoxCount] = {};
    CElement* m_covers[6] = {};
    CTxElement* m_raysText = nullptr;
    SLoaded m_loaded;
    // The lit element of each radio group.
    CImElement* m_groupLit[kGroupCount] = {};
    CTextEdit* m_currentField = nullptr;
    CDocWindow* m_window = nullptr;
};
