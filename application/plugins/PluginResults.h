// Translation between the plug-ins' result codes (0 and 10000-10027) and the program's result codes.
#pragma once

#include <cstdint>

// A plug-in's code as a program code: 0 and 10001 give 0; any value outside 10000-10027 is passed on.
[[nodiscard]] int32_t PluginResultToError(int32_t code);
// A program code for a plug-in: 0 and plug-in codes stay; a code without its own plug-in code gives
// 10024.
[[nodiscard]] int32_t ErrorToPluginResult(int32_t code);
