/*
 * Starts the program-wide evaluation word at 0, with fast evaluation off.
 */
#include "application/scene/document/EvaluationMode.h"

uint32_t EvaluationMode = 0;
