#include "application/shell/CommandsWithoutWindow.h"

#include "framework/foundation/FourCharCode.h"

#include <algorithm>

namespace {

const uint32_t kCommands[] = {
    FourCharCode("skyl"), // Scene > Sky Lab, and the sky and fog palette's sky lab button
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
