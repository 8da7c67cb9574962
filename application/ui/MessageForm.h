// The program's message box on a real display: the caption, the text and an OK button in a drawn
// form of the program's own, so that the person sees it in front of the program's windows and
// answers it with a click, Return or Escape (a signal to end the program answers it too).
#pragma once

#include <string>

class CMessageForm {
public:
    // From now on every message box of the program shows as this form.
    static void Install();
    // Shows the form with the texts (UTF-8) until it is answered.
    static void Show(const std::string& caption, const std::string& text);
};
