// The four calls through which a render reports to the application, and the percentage of the
// running render. The hooks are process-wide, installed once at start-up; every one may be empty.
// Only the thread that runs a render calls them (render workers never do).
#pragma once

#include <cstdint>

class CProgress;

struct SRenderHooks {
    // True when the user asked to stop.
    bool (*abortPoll)() = nullptr;
    void (*start)() = nullptr;
    // Its argument is true during the anti-aliasing pass.
    void (*progress)(bool antiAliasing) = nullptr;
    void (*end)() = nullptr;
};

// Replaces all four hooks; the previous ones are returned.
SRenderHooks InstallRenderHooks(const SRenderHooks& hooks);

// True when the abort-poll hook is installed and answers true.
bool RenderAbortRequested();
// Told once per render: a start while one is told and not ended yet is not told again, nor an end
// without a start.
void RenderNotifyStart();
// Callers store the percentage in RenderPercent first.
void RenderNotifyProgress(bool antiAliasing);
void RenderNotifyEnd();

// 0 to 100: how far the running render has come; the progress hook reads it.
extern int32_t RenderPercent;

// Sets the render's progress message, with user data 0 pointing to detail for the call; nothing
// without a progress object.
void SetProgressTexts(CProgress* progress, const char* message, const char* detail);
