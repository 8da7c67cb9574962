// The render client's application object. The client has no pointer of its own: the render's busy
// pointer, asked for on a step's thread, changes nothing.
#pragma once

#include "framework/windowing/application/Platform.h"

#include <cstdint>

class CClientPlatform : public CPlatform {
protected:
    int32_t setready_p() override { return 0; }
    int32_t setbusy_p() override { return 0; }
};
