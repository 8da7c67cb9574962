// A canvas whose contents are element trees: the root element "$root element$" holding the window's
// content and the pointer root "$root pointer$" for the drawn mouse pointers. It turns presses and
// keys into events of the root's tree, drives the root's heartbeat from the application's heartbeat
// list and hands the tree's notifications to its Notification. Until rendering comes it paints as
// its image canvas. Invariant: both roots exist while the canvas is valid.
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

    // Hit-tests the root's tree and runs the element's procedure; 26 when an element took it, else
    // 0. A procedure's error is told at once.
    int32_t HandleButtonDown(CPlatformData* data) override;
    int32_t HandleKeyDown(CPlatformData* data) override;

    // A notification of an element of the tree; the base answers 0.
    virtual int32_t Notification(const CCFEntryParms& parms, CElement* element);
    // A custom message to the root's tree.
    virtual int32_t Custom(CElement*& hit, const C2iVector& point, const CCFEntryParms& parms);

    // The host canvas the event handlers stored in the data.
    static CHoCanvas* GetHost(const CPlatformData* data);
    // The heartbeat list's procedure: the root's heartbeat at most every HBMinDelay ticks.
    static int32_t Heartbeat(intptr_t canvas, const CCFEntryParms* parms, CCFEntryData* data);
    // Storage procedure of 'hoca' records: size, byte order, type and version.
    static bool HocaStorageP(CSpoolMem* block, CSpoolMem::EStorageMsg message, void* arg);

protected:
    // Installs root in place of the root element, which is deleted.
    void ReplaceHoElement_(CHoElement* root);

private:
    // Tells an error of the heartbeat at most once per error minimum delay.
    void TellThrottled_(int32_t code, uint32_t now);

    CHoElement* m_root = nullptr;
    CPoElement* m_proot = nullptr;
    uint32_t m_hbLastTime = 0;
    uint32_t m_hbMinDelay = 0;
    uint32_t m_errLastTime = 0;
    uint32_t m_errMinDelay = kErrMinDelay;
    uint8_t m_hbSubscribed = 0;
};
