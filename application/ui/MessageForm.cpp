/*
 * Shows a text in a form sized to fit it. Install hands Show to the window system as its message
 * answerer. Show has Lines wrap the text, derives the form's size from the widest line and the
 * line count, and runs the form until a control answers.
 */
#include "application/ui/MessageForm.h"

#include "application/ui/DrawnForm.h"
#include "platform/DialogText.h"
#include "platform/WindowSystem.h"

#include <algorithm>
#include <vector>

namespace {

constexpr double kTextSize = 12;
constexpr int32_t kMargin = 20;
constexpr int32_t kLineHeight = 20;
constexpr int32_t kButtonWidth = 80;
constexpr int32_t kButtonHeight = 24;
constexpr int32_t kNarrowest = 280;
constexpr int32_t kWidestText = 640;

// The text cut into lines no wider than the widest text, at blanks where there are any.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    // The test is <= so that an empty text, or one ending in a newline, still gives its last empty
    // line.
    while (start <= text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        std::string rest = text.substr(start, end - start);
        while (px::DialogTextWidth(rest.c_str(), kTextSize) > kWidestText) {
            size_t cut = rest.size();
            // At least one byte is cut off each time, so the loop ends however narrow the limit.
            while (cut > 1 && px::DialogTextWidth(rest.substr(0, cut).c_str(), kTextSize) > kWidestText)
                --cut;
            // A blank at cut itself counts, as the line before it fits; one at 0 is ignored, since
            // it would give an empty line.
            const size_t blank = rest.rfind(' ', cut);
            if (blank != std::string::npos && blank > 0)
                cut = blank;
            lines.push_back(rest.substr(0, cut));
            rest.erase(0, rest[cut] == ' ' ? cut + 1 : cut);
        }
        lines.push_back(rest);
        start = end + 1;
    }
    return lines;
}

} // namespace

void CMessageForm::Install()
{
    px::SetMessageAnswerer(&CMessageForm::Show);
}

void CMessageForm::Show(const std::string& caption, const std::string& text)
{
    const std::vector<std::string> lines = Lines(text);
    int32_t widest = 0;
    for (const std::string& line : lines)
        widest = std::max(widest, px::DialogTextWidth(line.c_str(), kTextSize));
    // A widest line of 300 gives 340; one of 100 gives 140 and is raised to 280.
    const int32_t width = std::max(kNarrowest, widest + 2 * kMargin);
    const int32_t textTop = CDrawnForm::kCaptionHeight + kMargin;
    const int32_t buttonTop = textTop + int32_t(lines.size()) * kLineHeight + kMargin;
    CDrawnForm form(caption.c_str(), width, buttonTop + kButtonHeight + kMargin);
    for (size_t i = 0; i < lines.size(); ++i) {
        const int32_t top = textTop + int32_t(i) * kLineHeight;
        form.Add(int32_t(100 + i), CDrawnForm::kLabel,
            tagRECT {kMargin, top, width - kMargin, top + kLineHeight}, lines[i].c_str());
    }
    // The one button is the default (Return) and has the cancel id (Escape).
    const int32_t left = (width - kButtonWidth) / 2;
    form.Add(CDrawnForm::kCancelId, CDrawnForm::kDefaultButton,
        tagRECT {left, buttonTop, left + kButtonWidth, buttonTop + kButtonHeight}, "OK");
    form.Run([](CDrawnForm& shown, int32_t) { shown.End(); });
}
