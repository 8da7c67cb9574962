// The palette that takes the create palette's place above the document window while the user edits:
// it aligns the selection and converts the selected objects into objects of another kind, each
// convert command one undo step. There is one instance, reached through EditPalettePointer() from
// its construction to its destruction; the palette manager gives it the document window.
#pragma once

#include "application/ui/UIHostCanvas.h"

#include <cstdint>

class C3dBaseSys;
class CConvertAction;
class CDocWindow;
class CHoElement;

class CEditPalette : public CUIHostCanvas {
public:
    // The element tree, and the group of the messages the palette sends to itself and the editors.
    static constexpr const char* kTreeName = "edit palette";
    static constexpr const char* kConvertClass = "convert object";
    // The holding system's table growth.
    static constexpr uint32_t kHoldingGrowth = 100;

    CEditPalette(CUICmFunction* cmdFunction, CResourceEnv* resEnv);
    CEditPalette(const CEditPalette&) = delete;
    CEditPalette& operator=(const CEditPalette&) = delete;
    // Removes and deletes every object still in the holding system, then the system.
    ~CEditPalette() override;

    int32_t SetDocWindow(CDocWindow* window);
    CDocWindow* DocWindow() const { return m_pDocWindow; }

    int32_t SetupElements(CResourceEnv* resEnv) override;
    int32_t HandleUIMessage(const CUIMessage& message) override;

    // Replaces every selected object (from the last to the first; groups member by member; not
    // cameras or paths) by the kind the name of a conversion child names. Whatever was converted
    // before an error stays converted, is one undo step and becomes the selection; then the error is
    // returned. A name of no conversion changes nothing.
    int32_t ConvertObjects(const char* name);
    // The align mode of an align element's name (1 "align x left" to 10 "align all"); 0 for none.
    static int32_t AlignMode(const char* name);

    // The align-to-first switch the bounds manipulator reads.
    uint8_t AlignToFirst() const { return m_bAlignToFirst; }
    void SetAlignToFirst(uint8_t on) { m_bAlignToFirst = on != 0 ? 1 : 0; }
    // The convert-to-plane switch of the last convert command: 0 when Alt made slabs.
    uint8_t ConvertToPlaneSwitch() const { return m_bConvertToPlane; }
    C3dBaseSys* HoldingSystem() const { return m_pHolding; }

private:
    CDocWindow* m_pDocWindow = nullptr;
    CHoElement* m_pElements = nullptr;
    int32_t m_nSpaceCode = 0;
    uint8_t m_bAlignToFirst = 0;
    uint8_t m_bConvertToPlane = 1;
    // Made on the first convert command; new scene objects wait here until the command ends.
    C3dBaseSys* m_pHolding = nullptr;
};

// The one edit palette, null while there is none.
CEditPalette* EditPalettePointer();
