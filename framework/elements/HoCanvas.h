// A canvas whose contents are element trees: the root element "$root element$" holding the window's
// content and the pointer root "$root pointer$" for the drawn mouse pointers. It turns presses and
// keys into events of the root's tree, drives the root's heartbeat from the application's heartbeat
// list, repaints through the root's render and blit lists with its own drawn pointer over them, and
// hands the tree's notifications to its Notification. Invariant: both roots exist while the canvas
// is valid.
#pragma once

#include "framework/elements/ElemCreate.h"
#include "framework/windowing/canvas/ImCanvas.h"

#include <cstdint>

class CCFEntryData;
class CCFEntryParms;
class CElement;
class CHoElement;
class CPoElement;

class CHoCanvas : public CImCanvas {
public:
    static const char* const rootname;
    static const char* const prootname;
    // Ticks between two reported errors unless set otherwise.
    static constexpr uint32_t kErrMinDelay = 180;
    // Bytes of a 'hoca' resource.
    static constexpr uint32_t kHocaResSize = 236;
    // Option bits of 'hoca'.
    enum : uint32_t {
        kHocaRootSetup = 0x01,
        kHocaRootByName = 0x02,
        kHocaRootOwnReference = 0x04,
        kHocaPointerSetup = 0x08,
        kHocaPointerByName = 0x10,
        kHocaPointerOwnReference = 0x20,
    };

    static const char* DefaultRootName() { return rootname; }
    static const char* DefaultPointerRootName() { return prootname; }

    // The image canvas, always made hidden; the two roots from create (null: the whole canvas,
    // visible and active) with options 15; the heartbeat subscription; then shown when visible.
    CHoCanvas(const CiRect& destination, const CElemCreate* create, uint8_t visible, EStyle style,
        const CImVector* background, int32_t priority);
    CHoCanvas(const CHoCanvas&) = delete;
    CHoCanvas& operator=(const CHoCanvas&) = delete;
    ~CHoCanvas() override;

    // The image canvas is valid and on the application's heartbeat list.
    bool IsValid() const;

    CHoElement* HoElement() const { return m_root; }
    CPoElement* PoElement() const { return m_proot; }
    uint32_t HBLastTime() const { return m_hbLastTime; }
    uint32_t HBMinDelay() const { return m_hbMinDelay; }
    void SetHBMinDelay(uint32_t ticks) { m_hbMinDelay = ticks; }
    uint32_t ErrLastTime() const { return m_errLastTime; }
    uint32_t ErrMinDelay() const { return m_errMinDelay; }
    void SetErrMinDelay(uint32_t ticks) { m_errMinDelay = ticks; }
    uint8_t Rendering() const { return m_rendering; }

    // The pointer elements shown while the application is ready or busy, and the one drawn now.
    CElement* PelixPointerReady() const { return m_readyPointer; }
    CElement* PelixPointerBusy() const { return m_busyPointer; }
    CElement* PelixPointer() const { return m_pointer; }
    [[nodiscard]] int32_t SetPelixPointerReady(CElement* element);
    [[nodiscard]] int32_t SetPelixPointerBusy(CElement* element);
    // The element of the path in the pointer tree; the look-up's error changes nothing.
    [[nodiscard]] int32_t SetPelixPointerReady(const char* path);
    [[nodiscard]] int32_t SetPelixPointerBusy(const char* path);

    // Hit-tests the root's tree and runs the element's procedure; 26 when an element took it, else
    // 0. A procedure's error is told at once.
    [[nodiscard]] int32_t HandleButtonDown(CPlatformData* data) override;
    [[nodiscard]] int32_t HandleKeyDown(CPlatformData* data) override;
    // Every pointer message: the root's pointer procedures and the drawn pointer; always 0, so that
    // every canvas sees it. A canvas that draws the pointer marks it handled for later ones.
    [[nodiscard]] int32_t HandlePointer(CPlatformData* data) override;

    // Through the repaint driver; a nested repaint is told as 23. Failures are told at most once
    // per error minimum delay (120 memory, 121 other). True.
    bool Repaint(const CiRect* rect) override;
    // The root's tree into the target's active area, without pointer; 0 or the error.
    [[nodiscard]] int32_t RasterizeOnto(CImage* target) override;
    // The canvas's resize, then both roots re-evaluated; an error is told and answers false.
    bool Resize(const C2iVector& size, bool redraw) override;

    // The image canvas's parts of the resource, then the optional 'hoca' part; 9 on a canvas whose
    // roots could not be made.
    [[nodiscard]] int32_t SetupFromRes(CResourceEnv& env, int32_t number, const char* name) override;
    [[nodiscard]] int32_t SetupFromRes(CResourceEnv& env, const char* name)
    {
        return SetupFromRes(env, 0, name);
    }
    // A hidden host canvas on an empty rectangle set up from the resource; on failure none.
    [[nodiscard]] static int32_t CreateFromRes(CHoCanvas*& canvas, CResourceEnv& env, int32_t number);
    [[nodiscard]] static int32_t CreateFromRes(CHoCanvas*& canvas, CResourceEnv& env, const char* name);

    // A notification of an element of the tree; the base answers 0.
    [[nodiscard]] virtual int32_t Notification(const CCFEntryParms& parms, CElement* element);
    // A custom message to the root's tree.
    [[nodiscard]] virtual int32_t Custom(CElement*& hit, const C2iVector& point, const CCFEntryParms& parms);

    // The host canvas the event handlers stored in the data.
    static CHoCanvas* GetHost(const CPlatformData* data);
    // The heartbeat list's procedure: the root's heartbeat at most every HBMinDelay ticks.
    [[nodiscard]] static int32_t Heartbeat(intptr_t canvas, const CCFEntryParms* parms, CCFEntryData* data);
    // Storage procedure of 'hoca' records: size, byte order, type and version.
    static bool HocaStorageP(CSpoolMem* block, CSpoolMem::EStorageMsg message, void* arg);

protected:
    // Installs root in place of the root element, which is deleted.
    void ReplaceHoElement_(CHoElement* root);
    // The root over the area, then the pointer over it where they meet, to the window.
    [[nodiscard]] int32_t RepaintDriver(const CiRect& area);
    [[nodiscard]] int32_t RepaintNoPointer(const CiRect& area);
    // Makes element the drawn pointer at point (root coordinates); null hides the pointer.
    [[nodiscard]] int32_t PoRender(CElement* element, const C2iVector& point);
    // Moves the drawn pointer to point.
    [[nodiscard]] int32_t PoRerender(const C2iVector& point);

private:
    [[nodiscard]] static int32_t CreateFromRes_(
        CHoCanvas*& canvas, CResourceEnv& env, int32_t number, const char* name);
    // Tells a reportable error at most once per error minimum delay; the delay restarts only when
    // a report is made.
    void TellThrottled_(int32_t code, uint32_t now);
    // The current pointer's physical rectangle in root coordinates.
    CiRect PointerRect_() const;
    [[nodiscard]] static int32_t FindPointer_(CPoElement* root, const char* path, CElement*& element);

    CHoElement* m_root = nullptr;
    CPoElement* m_proot = nullptr;
    uint32_t m_hbLastTime = 0;
    uint32_t m_hbMinDelay = 0;
    uint32_t m_errLastTime = 0;
    uint32_t m_errMinDelay = kErrMinDelay;
    CElement* m_readyPointer = nullptr;
    CElement* m_busyPointer = nullptr;
    CElement* m_pointer = nullptr;
    uint8_t m_rendering = 0;
    uint8_t m_errReported = 0;
    uint8_t m_hbSubscribed = 0;
};
