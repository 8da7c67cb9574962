// The question shown when the user stops a render to disk or a movie: the tree "cancel render" of
// the document window's "docwindow.dat", its background showing picture 0 (a movie) or 1 (a render
// to disk) of "cancel render background", and the buttons "resume" (Return) and "cancel" (Escape).
// A press hides the window, leaves its modality level and ends the loop of RunModal; the choice is
// program-wide, so the document window reads it after the dialog is gone. Main thread only.
#pragma once

#include "application/ui/UIHostCanvas.h"
#include "framework/foundation/iRect.h"

#include <cstdint>
#include <functional>

class CCancelRender : public CUIHostCanvas {
public:
    static constexpr const char* kTree = "cancel render";
    static constexpr const char* kBackground = "cancel render background";
    static constexpr const char* kResume = "resume";
    static constexpr const char* kCancel = "cancel";
    // The background pictures.
    static constexpr uint32_t kPictureMovie = 0;
    static constexpr uint32_t kPictureRenderToDisk = 1;
    enum EChoice : uint8_t { kChoiceResume = 0, kChoiceCancel = 1 };
    // Called once before every turn of RunModal's loop while the dialog is shown (tests answer the
    // dialog through it); none by default.
    using FTurnHook = std::function<void(CCancelRender& dialog)>;

    CCancelRender(CUICmFunction* cmdFunction, CResourceEnv* resEnv);
    ~CCancelRender() override;

    // The tree's error; the background shows the picture given before (a missing background or
    // picture is left as it is).
    [[nodiscard]] int32_t SetupElements(CResourceEnv* resEnv) override;
    void SetPicture(uint32_t index) { m_picture = index; }
    uint32_t Picture() const { return m_picture; }
    // Shown at a modality level of its own, centred on view (a desktop rectangle, the asking
    // window's view) or, without one, on the document window's view; the set-up's error.
    [[nodiscard]] int32_t Open(const CiRect* view = nullptr);
    // Runs the application's loop until a button ended the dialog (or it is hidden otherwise).
    void RunModal();
    // Only while shown, and only the kind-1 commands of the group "cancel render": the level left,
    // the window hidden, the loop ended and the choice remembered ("cancel" or anything else); 26.
    // Everything else: 0.
    [[nodiscard]] int32_t HandleUIMessage(const CUIMessage& message) override;
    bool Ended() const { return m_ended; }

    static EChoice Choice();
    static void ResetChoice();
    static void SetTurnHook(FTurnHook hook);

private:
    uint32_t m_picture = kPictureRenderToDisk;
    bool m_ended = false;
};
