// The base of every palette, lab, dialog and pop-up window of the program and of the document window:
// a host canvas whose root routes its elements' interface messages, registered with the interface
// command function, with a modality level (input is taken only while it equals the command
// function's), set up lazily from its interface resource, dragged with the space bar and centred on
// a point. Derived windows implement SetupElements and HandleUIMessage.
#pragma once

#include "application/ui/ElementProcs.h"
#include "framework/elements/Element.h"
#include "framework/elements/HoCanvas.h"

#include <cstdint>
#include <vector>

class CArgbSurface;
class CImElement;
class CResourceEnv;
class CUICmFunction;
class CUIMessage;

class CUIHostCanvas : public CHoCanvas {
public:
    // The program's windows pass kStylePopup.
    CUIHostCanvas(CUICmFunction* cmdFunction, CResourceEnv* resEnv, EStyle style);
    CUIHostCanvas(const CUIHostCanvas&) = delete;
    CUIHostCanvas& operator=(const CUIHostCanvas&) = delete;
    ~CUIHostCanvas() override;

    // Beeps, brings the window at the current level to the front and answers 26 below the current
    // level; 0 while a menu is open. With the drag key the
    // press moves the window, or with Option broadcasts "reset palettes" and goes on.
    [[nodiscard]] int32_t HandleButtonDown(CPlatformData* data) override;
    // Only while visible and at the current level; 0 otherwise. Alt+F4 is the window's close.
    [[nodiscard]] int32_t HandleKeyDown(CPlatformData* data) override;
    // The window's close from outside (a window manager's close box or key, Alt+F4): a window open
    // at the current modality level takes it as its Escape, which is its Cancel (1). Any other
    // window leaves it to the application (0).
    [[nodiscard]] int32_t HandleClose(CPlatformData* data) override;
    [[nodiscard]] int32_t HandleSize(CPlatformData* data) override;
    // Raises the window and the menu bar, then activates the window.
    bool ToFront() override;
    // Below the current level the window is shown without activation.
    bool Show(bool activate) override;
    bool Hide() override;

    // A message of the window's elements, or a broadcast or posted one: in the base the root's custom
    // message at the message's first point while visible and wanted, else 0.
    [[nodiscard]] virtual int32_t HandleUIMessage(const CUIMessage& message);
    virtual bool IsActiveWindow();
    virtual void UpdateNow();
    // m_spaceDrags and the space bar down.
    virtual bool IsDragKeyDown();
    // Moves the window with the pointer while the button is held; sets m_moved; 26.
    virtual int32_t StartWindowDrag(CPlatformData* data);
    // Builds and binds the window's elements; 0 or an error.
    [[nodiscard]] virtual int32_t SetupElements(CResourceEnv* resEnv) = 0;

    // SetupElements once it has succeeded; a failure is tried again by the next call.
    [[nodiscard]] int32_t EnsureSetUp();
    void EnterModality(uint8_t erase);
    // Lowers the level and posts "ModalityChanged"; the post's result.
    [[nodiscard]] int32_t LeaveModality();
    // The gate of the windows' heartbeat handlers: true to ignore the beat.
    bool IsInputBlocked(const CCFEntryParms& parms);
    // The element of that name in the window's tree, bound to the procedures; 6 when there is none,
    // the element then null.
    [[nodiscard]] int32_t FindAndBindElement(
        const char* name, CElement*& element, const SElementProcs& procs = {});
    // Moves the window so that its main element's centre lies on the point; 13 when it cannot move,
    // 16 without main element, or the set-up's error.
    [[nodiscard]] int32_t CentreAt(const C2iVector& point);
    // The same on the centre of the document window's view; 16 without a document window.
    [[nodiscard]] int32_t CentreAt();

    // Copies the desktop under the window, enlarged by the extra width and height, unless a copy is
    // held already.
    void SaveScreenUnder(int32_t extraWidth, int32_t extraHeight);
    // Has the windows under the saved area repaint it (the desktop picture is theirs); nothing
    // without a saved copy.
    void RestoreScreenUnder();
    void DeleteSavedScreen();
    const CArgbSurface* SavedScreen() const { return m_savedScreen; }

    CUICmFunction* CmdFunction() const { return m_cmdFunction; }
    int32_t Level() const { return m_level; }
    uint8_t IsTarget() const { return m_isTarget; }
    uint8_t IsSetUp() const { return m_isSetUp; }

    uint8_t m_spaceDrags = 0;
    // The window is shown with a drop shadow along its right and bottom edges.
    uint8_t m_hasShadow = 0;
    uint8_t m_moved = 0;
    CElement* m_mainElement = nullptr;

protected:
    CResourceEnv* ResEnv() const { return m_resEnv; }

private:
    static int32_t HandlerProc_(intptr_t canvas, const CCFEntryParms* parms, CCFEntryData* data);
    // The shadow steps of a show: enlarged once, strips of the desktop under them darkened by the
    // shadow pictures, the screen under the window saved.
    void AddShadow_();
    // An image element of the name at the location with an image of its size (none when that cannot
    // be made); null when the element cannot be made or added.
    CImElement* AddShadowStrip_(const CiRect& location, const char* name);
    // The command function's level, 0 without one.
    int32_t CurrentLevel_() const;
    // Every window of the kind, in the order made.
    static std::vector<CUIHostCanvas*>& Canvases_();
    // The window that holds the current level above 0 (the last to enter it), or null.
    CUIHostCanvas* AtCurrentLevel_() const;

    uint8_t m_isTarget = 0;
    CUICmFunction* m_cmdFunction = nullptr;
    int32_t m_level = 0;
    // When the window last entered modality, counted over every window.
    uint64_t m_entered = 0;
    CResourceEnv* m_resEnv = nullptr;
    uint8_t m_isSetUp = 0;
    // Enlarged once for the shadow strips, never undone.
    uint8_t m_shadowAdded = 0;
    // Owned; from a show with a shadow to the following hide.
    CArgbSurface* m_savedScreen = nullptr;
    // Owned by the element tree; found again by name at each show, since a set-up may rebuild it.
    CImElement* m_rightShadow = nullptr;
    CImElement* m_bottomShadow = nullptr;
};
