// A person's session with the drawn file dialog, laid out in advance: each step pushes its keys or
// clicks at the dialog's window on one turn of the dialog's loop, and the next step waits for the
// following turn, when those events have been handled. A dialog still open long after the last step
// is told as a failure and cancelled, so a broken dialog cannot hang the test.
#pragma once

#include "framework/elements/dialogs/FileDialog.h"
#include "tests/support/SdlEvents.h"

#include <cctype>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace dialogtest {

class CSession {
public:
    using FStep = std::function<void(CFileDialog&)>;

    CSession()
    {
        CFileDialog::SetTurnHook([this](CFileDialog& dialog) { Turn_(dialog); });
    }
    ~CSession() { CFileDialog::SetTurnHook(nullptr); }
    CSession(const CSession&) = delete;
    CSession& operator=(const CSession&) = delete;

    CSession& Then(FStep step)
    {
        m_steps.push_back(std::move(step));
        return *this;
    }
    // Each character as a keyboard types it: its key down with the text, then up.
    CSession& Type(const std::string& text)
    {
        return Then([text](CFileDialog& d) {
            for (char c : text) {
                const char one[2] = {c, '\0'};
                const auto key = SDL_Keycode(std::tolower(static_cast<unsigned char>(c)));
                sdltest::PushKeyText(px::Window(d.DestWindow()), key, one);
                sdltest::PushKey(px::Window(d.DestWindow()), key, false);
            }
        });
    }
    CSession& Key(SDL_Keycode key)
    {
        return Then([key](CFileDialog& d) {
            const auto window = px::Window(d.ConfirmWindow());
            sdltest::PushKey(window, key, true);
            sdltest::PushKey(window, key, false);
        });
    }
    // A click at the middle of a row of the list or of a button.
    CSession& ClickRow(int32_t entry, int32_t times = 1)
    {
        return Then([entry, times](CFileDialog& d) {
            const CiRect r = d.RowRect(entry);
            ASSERT_FALSE(r.Empty()) << "row " << entry << " is not shown";
            for (int32_t i = 0; i < times; ++i)
                Click_(px::Window(d.DestWindow()), r);
        });
    }
    CSession& ClickButton(CFileDialog::EButton button)
    {
        return Then([button](CFileDialog& d) {
            const CiRect r = d.ButtonRect(button);
            ASSERT_FALSE(r.Empty()) << "button " << button << " is not shown";
            Click_(px::Window(d.ConfirmWindow()), r);
        });
    }
    // How many turns the dialog ran.
    uint32_t Turns() const { return m_turns; }

private:
    static void Click_(px::Window window, const CiRect& r)
    {
        const int32_t x = (r.left + r.right) / 2;
        const int32_t y = (r.top + r.bottom) / 2;
        sdltest::PushButton(window, SDL_BUTTON_LEFT, true, x, y);
        sdltest::PushButton(window, SDL_BUTTON_LEFT, false, x, y);
    }
    void Turn_(CFileDialog& dialog)
    {
        ++m_turns;
        if (m_next < m_steps.size()) {
            m_steps[m_next++](dialog);
            m_idle = 0;
            return;
        }
        if (++m_idle == 50) {
            ADD_FAILURE() << "the dialog stayed open after its session";
            static_cast<void>(dialog.HandleClose(nullptr));
        }
    }

    std::vector<FStep> m_steps;
    size_t m_next = 0;
    uint32_t m_idle = 0;
    uint32_t m_turns = 0;
};

} // namespace dialogtest
