// The modal preferences dialog, set up from the tree "Preferences" of "prefs.dat": five choices of
// the preferences block (palette state, where new objects go, the image saved with the scene, the
// sky of merged scenes, the texture of new objects) edited in a copy that only "ok" writes back.
#pragma once

#include "application/shell/PrefsBlock.h"
#include "application/ui/UIHostCanvas.h"

#include <cstdint>

class CImElement;

class CPrefs : public CUIHostCanvas {
public:
    static constexpr const char* kTree = "Preferences";
    // The toggles, in the order of Toggle.
    enum EToggle : uint32_t {
        kPrevState,
        kDefState,
        kImageWithScene,
        kObjsInView,
        kObjsInWorldCenter,
        kDefTexture,
        kPrevTexture,
        kCopySky,
        kToggleCount
    };
    static const char* ToggleName(uint32_t toggle);

    CPrefs(CUICmFunction* cmdFunction, CResourceEnv* resEnv);
    ~CPrefs() override = default;

    // The tree's error, or 6 when one of its ten elements is missing.
    [[nodiscard]] int32_t SetupElements(CResourceEnv* resEnv) override;
    // The program's block into the copy, shown by the toggles (lit for on).
    void Open();
    // "Preferences" from another group opens the dialog as it stands (26, or the set-up's error);
    // hidden, 0. The dialog's own buttons and toggles edit the copy, "ok" writes its five fields into
    // the program's block, "cancel button" drops it; then the base's answer.
    [[nodiscard]] int32_t HandleUIMessage(const CUIMessage& message) override;

    CImElement* Toggle(uint32_t toggle) const { return toggle < kToggleCount ? m_toggles[toggle] : nullptr; }
    const CPrefsBlock& Copy() const { return m_copy; }

private:
    // Lights one toggle and dims the other.
    void Light_(uint32_t on, uint32_t off);
    void Show_(uint32_t toggle, bool lit);
    bool Lit_(uint32_t toggle) const;

    CImElement* m_toggles[kToggleCount] = {};
    CPrefsBlock m_copy;
};
