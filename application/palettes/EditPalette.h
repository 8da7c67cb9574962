// The palette that takes the create palette's place above the document window while the user edits:
// drag controls that resize, turn, move and scatter the selection (each drag one undo step), the
// align buttons, the "convert object" popup that turns the selected objects into objects of another
// kind (each convert command one undo step) and six option menus. There is one instance, reached
// through EditPalettePointer() from its construction to its destruction; the palette manager gives
// it the document window.
#pragma once

#include "application/palettes/IconPalette.h"

#include <cstdint>

class C3dBaseSys;
class CDocWindow;
class CHoElement;
class CImElement;

class CEditPalette : public CIconPalette {
public:
    // The element tree, and the group of the messages the palette sends to itself and the editors.
    static constexpr const char* kTreeName = "edit palette";
    static constexpr const char* kConvertClass = "convert object";
    // The holding system's table growth.
    static constexpr uint32_t kHoldingGrowth = 100;
    // The pulse level set on entering an element: its first step shows 256.
    static constexpr int32_t kStartLevel = 350;
    // Option menus of the palette's resource file.
    static constexpr int32_t kMaterialsMenu = 300;
    static constexpr int32_t kResizeMenu = 301;
    static constexpr int32_t kRotateMenu = 302;
    static constexpr int32_t kRepositionMenu = 303;
    static constexpr int32_t kAlignMenu = 304;
    static constexpr int32_t kRandomizeMenu = 305;
    // Cursors: the drag, and the X, Y and Z axes.
    static constexpr int32_t kDragCursor = 112;
    static constexpr int32_t kCursorX = 114;
    static constexpr int32_t kCursorY = 111;
    static constexpr int32_t kCursorZ = 123;
    static constexpr int32_t kCursorUniform = 116;

    CEditPalette(CUICmFunction* cmdFunction, CResourceEnv* resEnv);
    CEditPalette(const CEditPalette&) = delete;
    CEditPalette& operator=(const CEditPalette&) = delete;
    // Removes and deletes every object still in the holding system, then the system.
    ~CEditPalette() override;

    [[nodiscard]] int32_t SetDocWindow(CDocWindow* window);
    CDocWindow* DocWindow() const { return m_pDocWindow; }

    [[nodiscard]] int32_t SetupElements(CResourceEnv* resEnv) override;
    [[nodiscard]] int32_t HandleUIMessage(const CUIMessage& message) override;

    // Replaces every selected object (from the last to the first; groups member by member; not
    // cameras or paths) by the kind the name of a conversion child names. Whatever was converted
    // before an error stays converted, is one undo step and becomes the selection; then the error is
    // returned. A name of no conversion changes nothing.
    [[nodiscard]] int32_t ConvertObjects(const char* name);
    // The align mode of an align element's name (1 "align x left" to 10 "align all"); 0 for none.
    static int32_t AlignMode(const char* name);

    // The option menus at a desktop point; 26 (a menu that cannot be built: its error).
    [[nodiscard]] int32_t ShowOptionsMenu(const C2iVector& at, const char* name);
    int32_t ShowTransformMenu(const C2iVector& at, const char* name);
    int32_t ShowRandomizeMenu(const C2iVector& at);

    // Restoring (with the block's restore switch 1): the align-to-first switch from the preferences
    // block's edit mode byte; otherwise the switch written into it.
    void ExchangeSettings(bool restore);
    // The align-to-first switch the bounds manipulator reads (the preferences block keeps it).
    uint8_t AlignToFirst() const { return m_bAlignToFirst; }
    void SetAlignToFirst(uint8_t on) { m_bAlignToFirst = on != 0 ? 1 : 0; }
    int32_t SpaceCode() const { return m_nSpaceCode; }
    // The convert-to-plane switch of the last convert command: 0 when Alt made slabs.
    uint8_t ConvertToPlaneSwitch() const { return m_bConvertToPlane; }
    C3dBaseSys* HoldingSystem() const { return m_pHolding; }
    // The randomize mode: the "randomize" element's image, bit 1 rotate, 2 scale, 4 vertical.
    uint32_t RandomizeMode() const;

    // Callbacks of the elements.
    [[nodiscard]] static int32_t EditIconHover(CElement* self, const C2iVector& point);
    static int32_t OptionsPress(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    [[nodiscard]] static int32_t ConvertPress(
        CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    // The drag controls (EditPaletteDrags.cpp).
    static int32_t ResizeHover(CElement* self, const C2iVector& point);
    static int32_t RotateHover(CElement* self, const C2iVector& point);
    static int32_t RepositionHover(CElement* self, const C2iVector& point);
    static int32_t RandomizeHover(CElement* self, const C2iVector& point);
    [[nodiscard]] static int32_t ResizeDrag(
        CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    [[nodiscard]] static int32_t RotateDrag(
        CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    [[nodiscard]] static int32_t RepositionDrag(
        CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    static int32_t RandomizeModePress(
        CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    [[nodiscard]] static int32_t RandomizeDrag(
        CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    // The region of a drag control's first image at an image point: its alpha, 0 for 0 and 255.
    static int32_t RegionAt(CElement* element, const C2iVector& local);

    CImElement* ResizeElement() const { return m_pResize; }
    CImElement* RandomizeElement() const { return m_pRandomize; }

protected:
    // The hot element's help, item 1 or, for "resize", the item after its region; again when the
    // region of the hot element changes.
    void SendHelp_(CElement* hot) override;
    bool HelpDue_() override;

private:
    // A kind-1 message of the palette with a data word, sent through the root element.
    [[nodiscard]] int32_t Send_(const char* name, const char* group, intptr_t data);
    // The common frame around a drag: its start, and its end whatever the loop's result.
    void BeginDrag_(CImElement* element, uint32_t pressedImage);
    void EndDrag_(CImElement* element, bool redraw);
    // A step changed the selection: marked, redrawn and, with live notices or F5, told.
    [[nodiscard]] int32_t Changed_(int32_t notice);
    bool LiveInfo_() const;
    int32_t HoverRegion_(CElement* self, const C2iVector& point, int32_t maxRegion,
        uint32_t (*image)(int32_t region, bool alt), int32_t (*cursor)(int32_t region));

    CDocWindow* m_pDocWindow = nullptr;
    CHoElement* m_pElements = nullptr;
    int32_t m_nSpaceCode = 0;
    uint8_t m_bAlignToFirst = 0;
    uint8_t m_bConvertToPlane = 1;
    // Made on the first convert command; new scene objects wait here until the command ends.
    C3dBaseSys* m_pHolding = nullptr;
    CImElement* m_pResize = nullptr;
    CImElement* m_pRotate = nullptr;
    CImElement* m_pReposition = nullptr;
    CImElement* m_pRandomize = nullptr;
    CImElement* m_pRandomizeControl = nullptr;
    intptr_t m_helpRegion = 0;
};

// The one edit palette, null while there is none.
CEditPalette* EditPalettePointer();
