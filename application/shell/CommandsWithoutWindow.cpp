#include "application/shell/CommandsWithoutWindow.h"

#include "framework/foundation/FourCharCode.h"

#include <algorithm>

namespace {

const uint32_t kCommands[] = {
    FourCharCode("time"), // Scene > Time Room, and the time palette's time room button
};

} // namespace

std::span<const uint32_t> CommandsWithoutWindow()
{
    return kCommands;
}

bool CommandWithoutWindow(uint32_t code)
{
    return std::find(std::begin(kCommands), std::end(kCommands), code) != std::end(kCommands);
}
