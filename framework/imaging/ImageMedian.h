// The median through the sliding histogram alone, the walk CImage::Median takes beyond radius 1.
#pragma once

#include "framework/foundation/iRect.h"
#include "framework/imaging/Image.h"

// Median(source, radius, area) written into target, at every radius by the counting walk.
bool MedianCounting(CImage* target, CImage* source, float radius, const CiRect* area);
