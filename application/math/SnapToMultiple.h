// Snapping of a number to the nearest multiple of a step, for the grid and the frame grid.
#pragma once

// Moves value onto the nearest multiple of step (half a step away from zero) and answers the size of
// the move: positive, except when a negative value moves up towards zero. A step or a remainder within
// 1e-10 of zero leaves value unchanged and answers 0.
double SnapToMultiple(double& value, double step);
