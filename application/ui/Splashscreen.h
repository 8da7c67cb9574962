// The start-up picture and, set up again later, the about picture: a host canvas over the desktop's
// work area with the tree "splashscreen" of the splash resource file (not owned, kept open by the
// caller while the canvas lives). The start-up picture fades in, a glow fades over it and, while
// the picture changes to its second image, away again. The about picture stays until a key, a click
// or a switch to another program; with the space bar held as it opens, its second image shows until
// the space bar is let go; it stands in front of every palette and dialog. The waits sleep until
// input comes. Main thread only; it takes no part in interface messages or modality.
#pragma once

#include "framework/elements/HoCanvas.h"

#include <cstdint>

class CImage;
class CImElement;
class CResourceEnv;
class CTxElement;

class CSplashscreen : public CHoCanvas {
public:
    static constexpr const char* kTreeName = "splashscreen";
    // The fade sequence's durations in seconds.
    static constexpr float kFadeInSeconds = 0.2f;
    static constexpr float kGlowInSeconds = 0.4f;
    static constexpr float kGlowOutSeconds = 0.6f;
    static constexpr float kAboutSeconds = 0.5f;

    CSplashscreen();
    CSplashscreen(const CSplashscreen&) = delete;
    CSplashscreen& operator=(const CSplashscreen&) = delete;
    ~CSplashscreen() override;

    // The tree from env and its six elements (a missing one stays null); the pictures start hidden.
    [[nodiscard]] int32_t SetUp(CResourceEnv* env);
    // Over the work area, below the menu bar unless it is hidden, and activated.
    bool Show(bool activate) override;
    // Repaints at once while visible.
    void UpdateNow();
    // Runs the fade sequence from its first step to its end; 0.
    [[nodiscard]] int32_t Fade();
    // The next step of the sequence: 0 while steps remain, 25 after the last, 15 without the start-up
    // picture.
    [[nodiscard]] int32_t FadeStep();
    // Hides everything but the about picture's frame, once; 0.
    [[nodiscard]] int32_t PrepareAbout();
    // Shows the about picture until it is interrupted; the key or click that ends it is dropped. 0.
    [[nodiscard]] int32_t ShowAbout();

    // The screen pixels behind the element, copied once (user datum 0 marks it done).
    static int32_t ScreenBackdropRenderProc(CElement* self, uint32_t layer, CImage* image);

    CImElement* SplashPict() const { return m_splashPict; }
    CImElement* SplashFade() const { return m_splashFade; }
    CTxElement* TopLeft() const { return m_topLeft; }
    CTxElement* TopRight() const { return m_topRight; }
    CTxElement* BottomLeft() const { return m_bottomLeft; }
    CImElement* AboutPict() const { return m_aboutPict; }
    int32_t FadeStepIndex() const { return m_fadeStep; }
    CResourceEnv* ResEnv() const { return m_resEnv; }

protected:
    // One element fade on the element's location: in shows the element, else hides it. Its result
    // is not looked at.
    [[nodiscard]] virtual int32_t FadeElement(CElement* element, float seconds, bool in);

private:
    // Sleeps on input until the about picture's end condition holds.
    void WaitForAboutEnd_(bool spaceHeld);

    CResourceEnv* m_resEnv = nullptr;
    CImElement* m_splashPict = nullptr;
    CImElement* m_splashFade = nullptr;
    CTxElement* m_topLeft = nullptr;
    CTxElement* m_topRight = nullptr;
    CTxElement* m_bottomLeft = nullptr;
    CImElement* m_aboutPict = nullptr;
    int32_t m_fadeStep = 0;
    uint8_t m_aboutReady = 0;
};
