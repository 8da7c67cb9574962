#include "application/shell/CommandsWithoutWindow.h"

#include <algorithm>
#include <array>

namespace {

// Every command's window is built. A command added before its window goes here, one line each
// with where it is offered.
constexpr std::array<uint32_t, 0> kCommands {};

} // namespace

std::span<const uint32_t> CommandsWithoutWindow()
{
    return kCommands;
}

bool CommandWithoutWindow(uint32_t code)
{
    return std::find(kCommands.begin(), kCommands.end(), code) != kCommands.end();
}
