/*
 * Holds a running flag and a start count; stopping clears only the flag, so starts accumulate.
 */
#include "platform/Sable.h"

namespace {
bool running = false;
uint32_t starts = 0;
} // namespace

int32_t CSable::Initialize(int32_t)
{
    ++starts;
    running = true;
    return 0;
}

void CSable::Terminate()
{
    running = false;
}

bool CSable::IsRunning()
{
    return running;
}

uint32_t CSable::StartCount()
{
    return starts;
}
