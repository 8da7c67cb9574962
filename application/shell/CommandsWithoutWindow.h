// The commands whose window is not built yet. Each is disabled in its menu and its key and palette
// button do nothing, so that nobody is left in front of a window that shows nothing and cannot be
// left. The change that builds a command's window takes its line out of the table.
#pragma once

#include <cstdint>
#include <span>

// The four-character command codes of the table; also the codes of the palette buttons that open
// one of these windows without a menu command of their own (such as 'npic').
std::span<const uint32_t> CommandsWithoutWindow();
// Whether the command's window is not built yet.
bool CommandWithoutWindow(uint32_t code);
