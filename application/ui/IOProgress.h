// The file-progress dialog: a description line, a status line, a progress bar drawn from the
// picture "IO Progress slider" up to the percentage, and a cancel button. It draws what it is told;
// a press on the cancel button hides it, which is how its owner learns of the cancel. The elements
// come from the tree "ioprogress" of the window's interface file. Main thread only.
#pragma once

#include "application/ui/UIHostCanvas.h"

#include <cstdint>

class CImage;
class CImElement;
class CTxElement;

class CIOProgress : public CUIHostCanvas {
public:
    static constexpr const char* kTreeName = "ioprogress";
    static constexpr const char* kSliderName = "IO Progress slider";

    // Reads the slider picture from env; without it the bar shows no fill.
    CIOProgress(CUICmFunction* cmdFunction, CResourceEnv* resEnv);
    CIOProgress(const CIOProgress&) = delete;
    CIOProgress& operator=(const CIOProgress&) = delete;
    ~CIOProgress() override;

    // The tree and its four elements; the set-up's error, or 6 when an element is missing.
    [[nodiscard]] int32_t SetupElements(CResourceEnv* resEnv) override;
    // Null leaves the line as it is.
    void SetDescription(const char* text);
    void SetStatus(const char* text);
    // Percent 0 to 100 of the bar filled.
    void SetPosition(int32_t percent);
    // Nothing: the render-to-disk road reports its status text here.
    void SetExtraText(const char* text);

    // A kind-1 "ioprogress" from outside the dialog's own group makes it the modal window (26);
    // other messages go to the base. 0 while hidden.
    [[nodiscard]] int32_t HandleUIMessage(const CUIMessage& message) override;
    // Only the cancel button: held, it shows; released, the dialog hides and 26 is answered. Any
    // other press answers 0.
    [[nodiscard]] int32_t HandleButtonDown(CPlatformData* data) override;

    // On every layer of the bar: the slider picture's left part, user datum 0 percent of its width,
    // copied into the colour channels (the render image keeps its alpha).
    static int32_t StatusBarRenderProc(CElement* self, uint32_t layer, CImage* image);

    CTxElement* Description() const { return m_description; }
    CTxElement* Status() const { return m_status; }
    CElement* StatusBar() const { return m_statusBar; }
    CImElement* Cancel() const { return m_cancel; }
    CImage* Slider() const { return m_slider; }

private:
    CTxElement* m_description = nullptr;
    CTxElement* m_status = nullptr;
    CElement* m_statusBar = nullptr;
    CImElement* m_cancel = nullptr;
    CImage* m_slider = nullptr; // owned
};
