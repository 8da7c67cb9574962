// The program-wide drag timer (ticks of 1/60 s) by which the manipulators tell a double click on the
// same manipulator from two clicks: a second click counts as double while DragTimerDelta is below the
// double-click time in ticks (kDoubleClickTicks, application/ui/ElementHelpers.h). Main thread only.
#pragma once

#include <cstdint>

// Ticks since the remembered tick.
uint32_t DragTimerDelta();
// Remembers ticks (0 forgets the click).
void SetDragTicks(uint32_t ticks);
// Remembers the present tick.
void ResetDragTicks();
