// The strip of object icons above the document window: a click on an icon asks the document window
// for that object, a plane icon held down offers an infinite plane or a slab. It also carries the
// tabs to the edit and sky-and-fog palettes and the help line. There is one instance, reached
// through CreatePalettePointer() from its construction to its destruction.
#pragma once

#include "application/palettes/IconPalette.h"
#include "framework/foundation/FourCharCode.h"

#include <cstdint>

class CCreatePalette : public CIconPalette {
public:
    static constexpr const char* kTreeName = "create palette";
    // The plane menu of the palette's resource file and the code of its infinite-plane item.
    static constexpr int32_t kPlaneMenu = 444;
    static constexpr uint32_t kSurfaceCode = FourCharCode("srfc");
    // A plane icon held this long opens the plane menu, in ticks.
    static constexpr uint32_t kPlaneHoldTicks = 10;
    // The pulse level set on entering an icon: its first step shows 140.
    static constexpr int32_t kStartLevel = 160;

    CCreatePalette(CUICmFunction* cmdFunction, CResourceEnv* resEnv);
    ~CCreatePalette() override;

    [[nodiscard]] int32_t SetupElements(CResourceEnv* resEnv) override;
    [[nodiscard]] int32_t HandleUIMessage(const CUIMessage& message) override;

    static int32_t PlaneIconPress(
        CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    // The plane menu at a desktop point: 0 infinite plane, 1 slab, -1 dismissed (or no menu).
    int32_t PlaneKindMenu(const C2iVector& at);

private:
    CHoElement* m_pElements = nullptr;
};

// The one create palette, null while there is none.
CCreatePalette* CreatePalettePointer();
