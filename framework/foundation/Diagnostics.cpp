#include "framework/foundation/Diagnostics.h"

#include "framework/foundation/Appl.h"
#include "framework/foundation/ResultCodes.h"

#include <csignal>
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

struct SIgnoreRing {
    uint32_t keys[kRingSize] = {};
    uint32_t count = 0;
    uint32_t next = 0;

    bool Contains(uint32_t key) const
    {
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
    if (DebuggerAttached())
        std::raise(SIGTRAP);
}

bool SilentErr()
{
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
    DebugOutput(gMessage);
    const uint32_t key = SiteKey(file, line);
    if (gIgnore.Contains(key))
        return;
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

} // namespace

void PelixSetNotifyBox_(NotifyBoxProc proc)
{
    gNotifyBox = proc ? proc : DefaultNotifyBox;
}

void Notify_(const char* file, uint32_t line)
{
    if (gPelixDontNotify_)
        return;
    std::snprintf(gMessage, kMessageSize, "-- Notify: [%s]-[%u]", Name(file), unsigned(line));
    Notification(file, line);
}

void NotifyN_(const char* file, uint32_t line, int32_t value)
{
    if (gPelixDontNotify_)
        return;
    std::snprintf(
        gMessage, kMessageSize, "-- NotifyN: [%s]-[%u] - [%d]", Name(file), unsigned(line), int(value));
    Notification(file, line);
}

void NotifyU_(const char* file, uint32_t line, uint32_t value)
{
    if (gPelixDontNotify_)
        return;
    std::snprintf(
        gMessage, kMessageSize, "-- NotifyU: [%s]-[%u] - [%u]", Name(file), unsigned(line), unsigned(value));
    Notification(file, line);
}

void NotifyH_(const char* file, uint32_t line, uint32_t value)
{
    if (gPelixDontNotify_)
        return;
    std::snprintf(
        gMessage, kMessageSize, "-- NotifyH: [%s]-[%u] - [$%X]", Name(file), unsigned(line), unsigned(value));
    Notification(file, line);
}

void NotifyF_(const char* file, uint32_t line, double value)
{
    if (gPelixDontNotify_)
        return;
    std::snprintf(gMessage, kMessageSize, "-- NotifyF: [%s]-[%u] - [%f]", Name(file), unsigned(line), value);
    Notification(file, line);
}

void NotifyR_(const char* file, uint32_t line, const char* reason)
{
    if (gPelixDontNotify_)
        return;
    std::snprintf(
        gMessage, kMessageSize, "-- NotifyR: [%s]-[%u] - [%s]", Name(file), unsigned(line), Name(reason));
    Notification(file, line);
}

void NotifyOS_(const char* file, uint32_t line)
{
    if (gPelixDontNotify_ || SilentErr())
        return;
    std::snprintf(
        gMessage, kMessageSize, "-- NotifyOS: [%s]-[%u] - Code: [%d]", Name(file), unsigned(line), int(err_));
    Notification(file, line);
}

void Assert_(const char* file, uint32_t line)
{
    std::snprintf(gMessage, kMessageSize, "== Assert: [%s]-[%u]", Name(file), unsigned(line));
    Break();
}

void AssertR_(const char* file, uint32_t line, const char* reason)
{
    std::snprintf(
        gMessage, kMessageSize, "== AssertR: [%s]-[%u] - [%s]", Name(file), unsigned(line), Name(reason));
    Break();
}

void AssertOS_(const char* file, uint32_t line)
{
    if (SilentErr())
        return;
    std::snprintf(
        gMessage, kMessageSize, "== AssertOS: [%s]-[%u] - Code: [%d]", Name(file), unsigned(line), int(err_));
    Break();
}

void Verify_(const char* file, uint32_t line)
{
    std::snprintf(gMessage, kMessageSize, "== Verify: [%s]-[%u]", Name(file), unsigned(line));
    Break();
}

void VerifyR_(const char* file, uint32_t line, const char* reason)
{
    std::snprintf(
        gMessage, kMessageSize, "== VerifyR: [%s]-[%u] - [%s]", Name(file), unsigned(line), Name(reason));
    Break();
}

void VerifyOS_(const char* file, uint32_t line)
{
    if (SilentErr())
        return;
    std::snprintf(
        gMessage, kMessageSize, "== VerifyOS: [%s]-[%u] - Code: [%d]", Name(file), unsigned(line), int(err_));
    Break();
}

void Fatality_(const char* file, uint32_t line, const char* reason)
{
    static const char kText[] = "The program will be terminated now because of an unrecoverable error.";
    std::snprintf(
        gMessage, kMessageSize, "== Fatality: [%s]-[%u] - [%s]", Name(file), unsigned(line), Name(reason));
    DebugOutput(gMessage);
    if (CAppl* appl = CAppl::appl_) {
        appl->NotifyError(kText);
        appl->ShowMenuBar();
    } else {
        DebugOutput(kText);
    }
    std::fflush(nullptr);
    // Nothing else may run on a state this broken: no exit handlers, no static destructors.
    std::_Exit(EXIT_FAILURE);
}
