// The grab handles' host's screen, held for the length of one drawing straight onto the window
// (hover frames), with the two drawings made there: a one-pixel frame and the repair of an area from
// the host's off-screen image of the view.
#pragma once

#include "framework/foundation/iRect.h"

#include <cstdint>

class CArgbSurface;
class CGrabHandleHost;

class CScreenLease {
public:
    // host null: no screen.
    explicit CScreenLease(CGrabHandleHost* host);
    ~CScreenLease();
    CScreenLease(const CScreenLease&) = delete;
    CScreenLease& operator=(const CScreenLease&) = delete;
    CArgbSurface* Screen() const { return m_screen; }

    // A one-pixel frame inside r (right and bottom exclusive) in colour (ARGB); nothing without screen.
    void FrameRect(const CiRect& r, uint32_t colour) const;
    // The area (window coordinates) copied back from the host's off-screen image; nothing without
    // screen or image.
    void Restore(const CiRect& area) const;

private:
    CGrabHandleHost* m_host;
    CArgbSurface* m_screen;
};
