#include "framework/windowing/canvas/Canvas.h"

CCanvas::~CCanvas() = default;
