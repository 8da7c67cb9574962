// A small modal dialog of the program's own, drawn with the device context and the dialog text: a
// caption, labels, push buttons, check boxes, radio buttons in groups, group boxes and one-line text
// fields (CTextField), laid out in the window's pixels. A press on a button calls the command; the
// dialog runs a nested loop over the platform queue until it is ended. Return presses the default
// button, Escape the button of id 2; Control+C outside a text field copies the caption and the
// labels to the clipboard. A test acts through the turn hook. Main thread only.
// A form may be laid out from an element tree of a resource file (Load): the root element's location
// is the window, its text element the caption; each child a control at its location, its user words
// the id, the kind (EKind's number) and the radio group, its text element (8- or 16-bit) the text.
#pragma once

#include "framework/foundation/iRect.h"
#include "platform/WindowSystem.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CResourceEnv;
class CTextField;

class CDrawnForm {
public:
    static constexpr const char* kClassName = "drawn form";
    static constexpr int32_t kCancelId = 2;
    static constexpr int32_t kCaptionHeight = 22;
    // The largest window side a tree may give.
    static constexpr int32_t kMaxSide = 4096;
    enum EKind { kLabel, kButton, kDefaultButton, kCheck, kRadio, kGroup, kField };
    using Command = std::function<void(CDrawnForm& form, int32_t id)>;

    // width and height: the window's, caption included.
    CDrawnForm(const char* caption, int32_t width, int32_t height);
    // An empty form, to be laid out by Load.
    CDrawnForm();
    ~CDrawnForm();
    CDrawnForm(const CDrawnForm&) = delete;
    CDrawnForm& operator=(const CDrawnForm&) = delete;

    // A control at the rectangle (window pixels, exclusive right and bottom); radio buttons of one
    // group share group. Texts are UTF-8.
    void Add(int32_t id, EKind kind, const tagRECT& rect, const char* text, int32_t group = 0);

    // Replaces caption, size and controls by the tree whose root element has the name. 0, or the
    // resource file's code for a missing record (6), 2 for a damaged one, a kind out of range, an
    // empty window or a control outside it; the form is then as it was.
    [[nodiscard]] int32_t Load(CResourceEnv& env, const char* tree);
    std::string Caption() const { return m_caption; }
    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }
    // Controls in the order added (or listed in the tree).
    size_t Controls() const { return m_controls.size(); }

    bool Checked(int32_t id) const;
    void SetChecked(int32_t id, bool checked);
    // Checks the radio button and clears the others of its group.
    void CheckRadio(int32_t id);
    std::string Text(int32_t id) const;
    // The caption and the labels' texts, one a line, in the order added: what Control+C copies.
    std::string Texts() const;
    void SetText(int32_t id, const char* text);
    // The control's rectangle in the window; empty for an unknown id.
    tagRECT ControlRect(int32_t id) const;

    // Shows the dialog and runs it; opened is called once the window exists, before it is shown
    // (the dialog is centred on the work area unless opened moves it). False when the window
    // cannot be made.
    bool Run(Command command, std::function<void(CDrawnForm&)> opened = {});
    // Moves the window to the middle of the work area.
    static void CentreOnScreen(px::Window window);
    void End() { m_ended = true; }
    bool Ended() const { return m_ended; }
    px::Window Window() const { return m_window; }
    // Presses the button, as a click on it does.
    void Press(int32_t id);
    // Draws every control into the window.
    void Paint();

    static void SetTurnHook(std::function<void(CDrawnForm&)> hook);

private:
    struct SControl {
        int32_t id = 0;
        EKind kind = kLabel;
        tagRECT rect {};
        std::string text;
        int32_t group = 0;
        bool checked = false;
        std::unique_ptr<CTextField> field;
    };
    static int32_t WindowProc_(px::Window window, uint32_t message, uint32_t wParam, int32_t lParam);
    SControl* Find_(int32_t id);
    const SControl* Find_(int32_t id) const;
    void Click_(int32_t x, int32_t y);
    void Key_(uint32_t message, uint32_t wParam, int32_t lParam);
    void PaintControl_(const SControl& c);

    std::string m_caption;
    int32_t m_width = 0;
    int32_t m_height = 0;
    std::vector<SControl> m_controls;
    px::Window m_window = px::kNoWindow;
    Command m_command;
    bool m_ended = false;
};
