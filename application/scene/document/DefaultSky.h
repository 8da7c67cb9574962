// The sky a scene is given when it has none: made whole, joined to the scene's object system and set
// to the defaults.
#pragma once

#include <cstdint>

class C3dBaseSys;
class C3dSky;

// kErrNone with made registered in system; otherwise the failure (kErrMemory, kErrCreation or the
// system's refusal) with made untouched and nothing left in the system.
[[nodiscard]] int32_t MakeDefaultSky(C3dBaseSys& system, C3dSky*& made);
