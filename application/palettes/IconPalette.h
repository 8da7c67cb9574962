// What the create, edit and display palettes share: icons that react only on their opaque pixels,
// the roll-over pulse of the icon under the pointer (each palette its own), the tab and text
// buttons, and the heartbeat that follows the pointer and sends the help texts of the element under
// it. A derived palette sets its starting pulse level and binds the callbacks to its elements.
#pragma once

#include "application/ui/UIHostCanvas.h"
#include "framework/foundation/2iVector.h"

#include <cstdint>

class CCFEntryData;
class CImage;
class CImElement;
class CMenu;
class CPlatformData;

class CIconPalette : public CUIHostCanvas {
public:
    // An icon picture's pixel is solid where its alpha reaches this.
    static constexpr uint8_t kOpaque = 250;
    // Pulse: the scale, the step, and the rest before it starts and between steps, in ticks.
    static constexpr int32_t kFullLevel = 256;
    static constexpr int32_t kPulseStep = 20;
    static constexpr uint32_t kPulseDelay = 60;
    static constexpr uint32_t kStepDelay = 2;
    // Ticks an icon shows its pressed image before the release is awaited.
    static constexpr uint32_t kPressTicks = 2;
    // The heartbeat interval, in ticks.
    static constexpr uint32_t kHeartbeatTicks = 2;
    // The cursor shown while Space lets the palette be dragged.
    static constexpr int32_t kSpaceCursor = 108;

    // Shows a menu at a desktop point: the menu the choice was made in and the 1-based position;
    // false when nothing was chosen. Tests answer menus through their own tracker (null: the
    // scrolling menu's own tracking).
    using FMenuTracker = bool (*)(CMenu& menu, CMenu* const* submenus, uint32_t submenuCount,
        const C2iVector& at, intptr_t window, CMenu*& chosen, int32_t& position);
    static void SetMenuTracker(FMenuTracker tracker);

    // startLevel: the pulse level set on entering an element, before its first step.
    CIconPalette(CUICmFunction* cmdFunction, CResourceEnv* resEnv, int32_t startLevel);
    CIconPalette(const CIconPalette&) = delete;
    CIconPalette& operator=(const CIconPalette&) = delete;
    ~CIconPalette() override;

    // The palette an element of its tree belongs to; null for another element.
    static CIconPalette* PaletteOf(const CElement* element);

    static int32_t IconPress(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    static int32_t IconHover(CElement* self, const C2iVector& point);
    [[nodiscard]] static int32_t TabPress(
        CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    static int32_t TabHover(CElement* self, const C2iVector& point);
    static int32_t TextPress(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    static int32_t TextHover(CElement* self, const C2iVector& point);
    [[nodiscard]] static int32_t TalkPress(
        CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    static int32_t PaletteHeartbeat(intptr_t identity, const CCFEntryParms* parms, CCFEntryData* data);

    // Empties the root's pending renders and renders its whole area.
    void RenderWhole();
    // The heartbeat's work (the gate and interval passed).
    void Heartbeat();

    // Whether a press or the pointer at the element's local point is on the icon: anywhere in its
    // cell, also where its picture is clear (the hole of a ring, the corners round a ball).
    static bool TakesPointAt(const CElement* element, const C2iVector& local);
    static uint32_t ImageCount(const CImElement* element);
    static uint32_t ImageIndex(const CImElement* element);
    static void ShowImage(CImElement* element, uint32_t index);
    // Image 2 of an element of more than two images, else 1.
    static uint32_t PressedImage(const CImElement* element);
    // Waits on the application's clock; until the button is up.
    static void WaitTicks(uint32_t ticks);
    static void WaitForRelease();
    // Sets an image element's opacity and redraws it at once (other elements: nothing).
    static void DrawAtOpacity(CElement* element, float opacity);
    // The point lies inside the element's local rectangle.
    static bool Inside(const CElement* element, const C2iVector& point);

    // The pulse.
    CElement* Hot() const { return m_pHot; }
    int32_t PulseLevel() const { return m_level; }
    int32_t PulseStepSize() const { return m_step; }
    // The element becomes hot and its pulse starts over (one step at once).
    void EnterHot(CElement* element);
    // Another step when the pointer has rested long enough; blends towards image n.
    void PulseIfDue(CElement* element, uint32_t n);
    // Level 255 going down; the element shows its own image again.
    void ResetPulse();
    // The hot element is redrawn plain and forgotten.
    void ForgetHot();
    // The scratch image a pulse step shows, null before the first step.
    CImage* PulseImage() const { return m_pScratch; }

protected:
    // Menu number of the palette's resource file; null with code set (0 when it is missing).
    CMenu* LoadMenu_(int32_t number, int32_t& code);
    // The chosen item's menu and position; false when the menu was dismissed.
    bool TrackMenu_(CMenu& menu, const C2iVector& at, int32_t& position);
    // The heartbeat's work once the gate and the interval passed; by default Heartbeat.
    virtual void Beat_() { Heartbeat(); }
    // The help message of the hot element (kind 5, items of its text list; empty texts for none).
    virtual void SendHelp_(CElement* hot);
    // The help is sent again although the hot element stayed.
    virtual bool HelpDue_() { return false; }
    // The text list of an element's help, items first and second; false when there is none.
    bool HelpTexts_(const char* name, int32_t first, int32_t second, char* title, char* text, size_t size);
    void Broadcast_(const CUIMessage& message);
    // Replaces any earlier heartbeat subscription (by default PaletteHeartbeat); 13 when it fails.
    using FBeat = int32_t (*)(intptr_t identity, const CCFEntryParms* parms, CCFEntryData* data);
    int32_t SubscribeHeartbeat_(FBeat beat = &PaletteHeartbeat);
    // The chosen item's menu (the menu or one of the submenus) and position; false when dismissed.
    bool TrackMenu_(CMenu& menu, CMenu* const* submenus, uint32_t count, const C2iVector& at, CMenu*& chosen,
        int32_t& position);
    // The element becomes hot without a pulse (the earlier hot one redrawn plain).
    void SetHot_(CElement* element);
    // Binds press and hover to every element of the root's own system.
    void BindRootElements_(CElement::FButton press, CElement::FHeartbeat hover);
    void PulseStep_(CElement* element, uint32_t n);
    CElement* m_pLastHelp = nullptr;

private:
    // A tab's or text's hover: on entering, a flash, then the resting opacity. 0 when not inside.
    static int32_t FlashOnEntry(CElement* self, const C2iVector& point, float rest);

    int32_t m_startLevel = 0;
    CElement* m_pHot = nullptr;
    int32_t m_level = 0;
    int32_t m_step = -kPulseStep;
    uint32_t m_hoverStart = 0;
    uint32_t m_stepStart = 0;
    CImage* m_pScratch = nullptr; // owned
    CImElement* m_pShowing = nullptr;
    bool m_subscribed = false;
    uint32_t m_lastBeat = 0;
    bool m_helpCleared = true;
};
