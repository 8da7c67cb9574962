// The parameters of one step of a render job: a frame number and the tile's rows and columns (top and
// left from 0, bottom and right one past the end), the progress its client last reported and a word
// that is always 1. 28 bytes of host-order words in the step table and the journal; on the wire every
// word but the progress is big-endian. Any words may come from the network: sizes are taken in 64
// bits, and a rectangle is checked against its picture (Within, LiesIn) before other arithmetic.
#pragma once

#include <cstdint>

struct CNarStepData {
    static constexpr uint32_t kBytes = 28;

    int32_t frame = 0;
    int32_t top = 0;
    int32_t left = 0;
    int32_t bottom = 0;
    int32_t right = 0;
    int32_t progress = 0;
    int32_t one = 1;

    int64_t Width() const { return int64_t(right) - left; }
    int64_t Height() const { return int64_t(bottom) - top; }
    // Non-empty and inside the other's rectangle, on the same frame.
    bool LiesIn(const CNarStepData& outer) const;
    // Non-empty and inside a picture of that size.
    bool Within(int32_t width, int32_t height) const;

    void StoreHost(uint8_t (&out)[kBytes]) const;
    static CNarStepData LoadHost(const uint8_t* in);
    void StoreWire(uint8_t (&out)[kBytes]) const;
    static CNarStepData LoadWire(const uint8_t* in);
};

// "frame [(top+1,left+1)-(bottom,right)]" into text; invalid_argument without step data.
void CalcStepString(char* text, uint32_t size, const CNarStepData* stepData);
