#include "framework/windowing/toolkit/XTCanvas.h"

CXTCanvas::~CXTCanvas() = default;
