/*
 * Formats development messages into one shared buffer, writes them to standard error and then
 * takes one of two paths. The Notify variants go through FormatAndNotify, which may ask the
 * installed box what to do and remembers sites to be ignored. The Assert and Verify variants go
 * through FormatAndBreak, which traps only under a debugger and otherwise returns, so the caller
 * carries on after a failed check. Fatality_ alone ends the process.
 */
#include "framework/foundation/Diagnostics.h"

#include "framework/foundation/ApplCore.h"
#include "framework/foundation/ResultCodes.h"

#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

uint8_t gPelixDontNotify_ = 0;

const char* const errors_ = "errors_";
const char* const strings_ = "strings_";
const char* const fragments_ = "fragments_";
const char* const newline_ = "\r\n";
const char* const newline2_ = "\r\n\r\n";

namespace {

constexpr size_t kMessageSize = 256;
constexpr uint32_t kRingSize = 64;

// One line of diagnostics; longer lines are cut to the buffer.
char gMessage[kMessageSize];

// A ring of the 64 latest ignored sites. The 65th key overwrites slot 0, the oldest, and that site
// is then offered to the box again.
struct SIgnoreRing {
    uint32_t keys[kRingSize] = {};
    uint32_t count = 0;
    uint32_t next = 0;

    bool Contains(uint32_t key) const
    {
        // Only the first count slots are compared, so the zero in an unfilled slot is not taken
        // for an ignored key.
        for (uint32_t i = 0; i < count; ++i)
            if (keys[i] == key)
                return true;
        return false;
    }
    void Add(uint32_t key)
    {
        keys[next] = key;
        next = (next + 1) % kRingSize;
        if (count < kRingSize)
            ++count;
    }
};
SIgnoreRing gIgnore;

ENotifyAnswer DefaultNotifyBox(const char* title, const char* text)
{
    std::fprintf(stderr, "%s ", title);
    // Line breaks become spaces to keep the whole text on one line of output.
    for (const char* c = text; *c; ++c)
        std::fputc(*c == '\n' || *c == '\r' ? ' ' : *c, stderr);
    std::fputc('\n', stderr);
    return ENotifyAnswer::eContinue;
}
NotifyBoxProc gNotifyBox = DefaultNotifyBox;

// The debugger output: standard error, one line per message.
void DebugOutput(const char* line)
{
    std::fprintf(stderr, "%s\n", line);
    std::fflush(stderr);
}

bool DebuggerAttached()
{
    // Linux reports the tracing process in this file, with 0 for none. If it cannot be opened, no
    // debugger is assumed and DebugBreak does nothing.
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return false;
    char line[256];
    long tracer = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "TracerPid:", 10) == 0) {
            tracer = std::strtol(line + 10, nullptr, 10);
            break;
        }
    std::fclose(f);
    return tracer != 0;
}

void DebugBreak()
{
    // Without a debugger to catch it, SIGTRAP would by default end the process.
    if (DebuggerAttached())
        std::raise(SIGTRAP);
}

bool SilentErr()
{
    // Both ends of the range count as silent; the OS variants then return before anything is
    // formatted or written.
    return err_ >= kErrCancelled && err_ <= kErrSilent27;
}

uint32_t SiteKey(const char* file, uint32_t line)
{
    uint32_t sum = 0;
    for (const char* c = file ? file : ""; *c; ++c)
        sum += (uint32_t(int32_t(static_cast<signed char>(*c)) * 16451)) & 0xFFFFu;
    return line + 4 * sum;
}

const char* Name(const char* file)
{
    return file ? file : "";
}

void Notification(const char* file, uint32_t line)
{
    // Written before the ignore check, so an ignored site loses its box but still leaves its line
    // on standard error.
    DebugOutput(gMessage);
    const uint32_t key = SiteKey(file, line);
    if (gIgnore.Contains(key))
        return;
    // The extra 64 bytes are just enough: a full message of 255 characters, a prompt of 64 with a
    // ten-digit line number, and the NUL make 320.
    char text[kMessageSize + 64];
    std::snprintf(text, sizeof text, "%s\n[Continue: Yes]  [Debug: No]  [Ignore line %u : Cancel]", gMessage,
        unsigned(line));
    switch (gNotifyBox("NOTIFICATION!", text)) {
    case ENotifyAnswer::eContinue:
        break;
    case ENotifyAnswer::eDebug:
        DebugBreak();
        break;
    case ENotifyAnswer::eIgnore:
        gIgnore.Add(key);
        break;
    }
}

void Break()
{
    DebugOutput(gMessage);
    DebugBreak();
}

// Formats gMessage, then offers it as a notification unless notifications are off.
[[gnu::format(printf, 3, 4)]] void FormatAndNotify(const char* file, uint32_t line, const char* format, ...)
{
    // Returning here leaves gMessage as it was and writes nothing, not even to standard error.
    // FormatAndBreak has no such switch.
    if (gPelixDontNotify_)
        return;
    va_list args;
    va_start(args, format);
    std::vsnprintf(gMessage, kMessageSize, format, args);
    va_end(args);
    Notification(file, line);
}

// Formats gMessage, then writes it out and breaks into an attached debugger.
[[gnu::format(printf, 1, 2)]] void FormatAndBreak(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vsnprintf(gMessage, kMessageSize, format, args);
    va_end(args);
    Break();
}

} // namespace

void PelixSetNotifyBox_(NotifyBoxProc proc)
{
    // gNotifyBox is never null, which lets Notification call it without a check.
    gNotifyBox = proc ? proc : DefaultNotifyBox;
}

void Notify_(const char* file, uint32_t line)
{
    FormatAndNotify(file, line, "-- Notify: [%s]-[%u]", Name(file), unsigned(line));
}

void NotifyN_(const char* file, uint32_t line, int32_t value)
{
    FormatAndNotify(file, line, "-- NotifyN: [%s]-[%u] - [%d]", Name(file), unsigned(line), int(value));
}

void NotifyU_(const char* file, uint32_t line, uint32_t value)
{
    FormatAndNotify(file, line, "-- NotifyU: [%s]-[%u] - [%u]", Name(file), unsigned(line), unsigned(value));
}

void NotifyH_(const char* file, uint32_t line, uint32_t value)
{
    // The value is shown in hexadecimal behind a dollar sign, so 255 appears as [$FF].
    FormatAndNotify(file, line, "-- NotifyH: [%s]-[%u] - [$%X]", Name(file), unsigned(line), unsigned(value));
}

void NotifyF_(const char* file, uint32_t line, double value)
{
    FormatAndNotify(file, line, "-- NotifyF: [%s]-[%u] - [%f]", Name(file), unsigned(line), value);
}

void NotifyR_(const char* file, uint32_t line, const char* reason)
{
    FormatAndNotify(file, line, "-- NotifyR: [%s]-[%u] - [%s]", Name(file), unsigned(line), Name(reason));
}

void NotifyOS_(const char* file, uint32_t line)
{
    if (SilentErr())
        return;
    FormatAndNotify(file, line, "-- NotifyOS: [%s]-[%u] - Code: [%d]", Name(file), unsigned(line), int(err_));
}

void Assert_(const char* file, uint32_t line)
{
    FormatAndBreak("== Assert: [%s]-[%u]", Name(file), unsigned(line));
}

void AssertR_(const char* file, uint32_t line, const char* reason)
{
    FormatAndBreak("== AssertR: [%s]-[%u] - [%s]", Name(file), unsigned(line), Name(reason));
}

void AssertOS_(const char* file, uint32_t line)
{
    if (SilentErr())
        return;
    FormatAndBreak("== AssertOS: [%s]-[%u] - Code: [%d]", Name(file), unsigned(line), int(err_));
}

void Verify_(const char* file, uint32_t line)
{
    FormatAndBreak("== Verify: [%s]-[%u]", Name(file), unsigned(line));
}

void VerifyR_(const char* file, uint32_t line, const char* reason)
{
    FormatAndBreak("== VerifyR: [%s]-[%u] - [%s]", Name(file), unsigned(line), Name(reason));
}

void VerifyOS_(const char* file, uint32_t line)
{
    if (SilentErr())
        return;
    FormatAndBreak("== VerifyOS: [%s]-[%u] - Code: [%d]", Name(file), unsigned(line), int(err_));
}

void Fatality_(const char* file, uint32_t line, const char* reason)
{
    static const char kText[] = "The program will be terminated now because of an unrecoverable error.";
    // Formatted here directly, since FormatAndBreak would also trap into an attached debugger.
    std::snprintf(
        gMessage, kMessageSize, "== Fatality: [%s]-[%u] - [%s]", Name(file), unsigned(line), Name(reason));
    DebugOutput(gMessage);
    // The application object may not exist yet or any more; the text then goes to standard error
    // instead.
    if (CApplCore* appl = CApplCore::appl_) {
        appl->NotifyError(kText);
        appl->ShowMenuBar();
    } else {
        DebugOutput(kText);
    }
    // _Exit need not flush stdio buffers, so output still waiting in open streams is written out
    // first.
    std::fflush(nullptr);
    // Nothing else may run on a state this broken: no exit handlers, no static destructors.
    std::_Exit(EXIT_FAILURE);
}
