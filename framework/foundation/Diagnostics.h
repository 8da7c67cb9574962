// Development diagnostics and the fatal stop. Every message is one line on standard error; a
// notification also goes to the notification box unless its site was ignored. Breaking into the
// debugger happens only when one is attached. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

// When non-zero, every Notify_ variant does nothing.
extern uint8_t gPelixDontNotify_;

extern const char* const errors_;
extern const char* const strings_;
extern const char* const fragments_;
extern const char* const newline_;
extern const char* const newline2_;

void Notify_(const char* file, uint32_t line);
void NotifyN_(const char* file, uint32_t line, int32_t value);
void NotifyU_(const char* file, uint32_t line, uint32_t value);
void NotifyH_(const char* file, uint32_t line, uint32_t value);
void NotifyF_(const char* file, uint32_t line, double value);
void NotifyR_(const char* file, uint32_t line, const char* reason);
void NotifyOS_(const char* file, uint32_t line);

void Assert_(const char* file, uint32_t line);
void AssertR_(const char* file, uint32_t line, const char* reason);
void AssertOS_(const char* file, uint32_t line);
void Verify_(const char* file, uint32_t line);
void VerifyR_(const char* file, uint32_t line, const char* reason);
void VerifyOS_(const char* file, uint32_t line);

// Shows the termination text through the application object (when there is one), brings its menu
// bar back and ends the process with a non-zero status. Never returns.
[[noreturn]] void Fatality_(const char* file, uint32_t line, const char* reason);

// Answers of the notification box.
enum class ENotifyAnswer { eContinue, eDebug, eIgnore };
// Shows a notification box and returns the user's answer. The default writes the text to standard
// error and answers eContinue, as nothing may wait on a box without a display; the windowing layer
// installs its own. A null procedure restores the default.
using NotifyBoxProc = ENotifyAnswer (*)(const char* title, const char* text);
void PelixSetNotifyBox_(NotifyBoxProc proc);

// Broken invariants: stays on in every build.
#define T55_ASSERT(cond)                                                                                     \
    do {                                                                                                     \
        if (!(cond))                                                                                         \
            AssertR_(__FILE__, __LINE__, #cond);                                                             \
    } while (0)
