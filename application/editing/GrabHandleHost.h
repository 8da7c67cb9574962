// What grab handles need of the document window they are dragged in: the drag constraint from the
// keys held, the editing space, recording keys on the selection, telling the time palette that keys
// were added, the control palette's two help texts, and the window's screen for the hover frame
// (the view's place in the window and the off-screen image that restores it). One host for the
// program; without one the handles draw no frames, constrain nothing and send nothing. Main thread
// only.
#pragma once

#include "framework/foundation/2iVector.h"
#include "framework/foundation/iRect.h"

#include <cstdint>

class CArgbSurface;
class CDragTranslation;
class CImage;

class CGrabHandleHost {
public:
    CGrabHandleHost() = default;
    CGrabHandleHost(const CGrabHandleHost&) = delete;
    CGrabHandleHost& operator=(const CGrabHandleHost&) = delete;
    virtual ~CGrabHandleHost() = default;

    // Null: none. Not owned.
    static CGrabHandleHost* Current();
    static void SetCurrent(CGrabHandleHost* host);

    // Sets drag.m_nConstraint from the keys held.
    virtual void DragConstraint(CDragTranslation& drag) = 0;
    // 0 world, 1 object, 2 camera.
    virtual int32_t EditSpace() = 0;
    [[nodiscard]] virtual int32_t AddKeysToSelection() = 0;
    virtual int32_t PostAddedKey() = 0;
    // Title and value as the control palette's two help texts (a kind-5 message).
    [[nodiscard]] virtual int32_t ShowHelp(const char* title, const char* value) = 0;

    // The window's screen surface for direct drawing, null when there is none; handed back after.
    virtual CArgbSurface* AcquireScreen() = 0;
    virtual void ReleaseScreen() = 0;
    // The view's rectangle in window coordinates; its top-left is view-image pixel (0, 0).
    virtual CiRect ViewRect() = 0;
    // The off-screen image of the view (null: none) and where its pixel (0, 0) lies in the window.
    virtual CImage* OffscreenImage(C2iVector& origin) = 0;
};
