// One element fade: the window's composed picture (its root element's blit image) at an area is
// captured before and after an element changes, and a fast cross-fade between the two is blitted to
// the window for a given time. While the context lives the root may be kept from blitting, so that a
// change is composed into the picture without reaching the screen.
#pragma once

#include "framework/foundation/iRect.h"

#include <cstdint>

class CArgbSurface;
class CElement;
class CHoCanvas;
class CHoElement;
class CImage;
class CImTrans;

class CElementFade {
public:
    // Without a composed picture (the root's failure is told as "Error %d") nothing is faded.
    CElementFade(uint8_t suppressBlit, CHoElement* root);
    CElementFade(const CElementFade&) = delete;
    CElementFade& operator=(const CElementFade&) = delete;
    // The root blits again.
    ~CElementFade();

    // The window's drawing destination the fade blits to (not owned; null blits nothing).
    void SetDest(CArgbSurface* dest) { m_dest = dest; }
    // With a composed picture: the area (window coordinates) and new before, after and work images of
    // its size; 9 when they cannot all be made (none kept). 0 otherwise.
    [[nodiscard]] int32_t SetArea(const CiRect& area);
    // The composed picture at the area into the before or after image; 0.
    int32_t CaptureBefore();
    int32_t CaptureAfter();
    // Cross-fades from the before to the after picture over the seconds on the application's clock,
    // then shows the after picture whole; 0.
    [[nodiscard]] int32_t Run(float seconds);

    bool HasPicture() const { return m_blitImage != nullptr; }
    bool IsReady() const { return m_ready != 0; }
    const CiRect& Area() const { return m_area; }
    CImage* Before() const { return m_before; }
    CImage* After() const { return m_after; }

private:
    void DeleteImages_();
    void Capture_(CImage* into);
    // The transition's blit records to the window at the area.
    void BlitRecords_(const CImTrans& transition);

    CiRect m_area;
    uint8_t m_ready = 0;
    CImage* m_before = nullptr;
    CImage* m_after = nullptr;
    CImage* m_work = nullptr;
    CImage* m_blitImage = nullptr;
    CHoElement* m_root = nullptr;
    CArgbSurface* m_dest = nullptr;
    uint8_t m_suppressBlit = 0;
};

// Shows (FadeInElement) or hides (FadeOutElement) the element of the window, cross-fading its
// location (its physical location with physical set) over the seconds. Without a composed picture
// the element is shown or hidden at once and the answer is 0; 9 when the fade's images cannot be
// made (the element changed all the same).
int32_t FadeInElement(CElement* element, CHoCanvas* window, float seconds, uint8_t physical);
int32_t FadeOutElement(CElement* element, CHoCanvas* window, float seconds, uint8_t physical);
