// Slots 203-205 of the host callback block: the document's scene drawn as the wireframe view draws
// it or ray-traced from the director camera into a picture of the picture list (given by its
// picture record), and the image library's file-type pop-up (its label a 256-byte text, the
// extension 8 bytes).
#pragma once

#include "application/plugins/abi/QVPluginABI.h"

void FillViewCallbacks(QVHostCallbacks& block);
