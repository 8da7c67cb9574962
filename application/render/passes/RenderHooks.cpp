#include "application/render/passes/RenderHooks.h"

#include "framework/foundation/Progress.h"

#include <cstdint>

namespace {

SRenderHooks s_hooks;
// Between a start told and its end: a pass that goes on from another (the anti-aliasing after the
// pixels) tells no second start, so the application never sees the render end between them.
bool s_started = false;

} // namespace

int32_t RenderPercent = 0;

SRenderHooks InstallRenderHooks(const SRenderHooks& hooks)
{
    const SRenderHooks previous = s_hooks;
    s_hooks = hooks;
    return previous;
}

bool RenderAbortRequested()
{
    return s_hooks.abortPoll != nullptr && s_hooks.abortPoll();
}

void RenderNotifyStart()
{
    if (s_started)
        return;
    s_started = true;
    if (s_hooks.start != nullptr)
        s_hooks.start();
}

void RenderNotifyProgress(bool antiAliasing)
{
    if (s_hooks.progress != nullptr)
        s_hooks.progress(antiAliasing);
}

void RenderNotifyEnd()
{
    if (!s_started)
        return;
    s_started = false;
    if (s_hooks.end != nullptr)
        s_hooks.end();
}

void SetProgressTexts(CProgress* progress, const char* message, const char* detail)
{
    if (progress == nullptr)
        return;
    progress->SetUserData0(reinterpret_cast<intptr_t>(detail));
    static_cast<void>(progress->SetMessage(message));
    progress->SetUserData0(0);
}
