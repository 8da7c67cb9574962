/*
 * Holds the current host as a plain pointer, which SetCurrent replaces without deleting the old
 * one.
 */
#include "application/editing/GrabHandleHost.h"

namespace {
CGrabHandleHost* s_host = nullptr;
} // namespace

CGrabHandleHost* CGrabHandleHost::Current()
{
    return s_host;
}

void CGrabHandleHost::SetCurrent(CGrabHandleHost* host)
{
    s_host = host;
}
