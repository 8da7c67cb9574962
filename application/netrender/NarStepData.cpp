/*
 * Packs the seven words of a step into 28 bytes and back, tests its rectangle and prints it. The
 * host and wire forms go through one pair of helpers, so they share a word order and differ only
 * in byte swapping. Loading checks nothing: a rectangle is unproven until LiesIn or Within has
 * passed.
 */
#include "application/netrender/NarStepData.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace {

// Position of the progress in the word lists of Store and Load; if that order changes, this index
// must follow.
constexpr int kProgressWord = 5;

void Store(const CNarStepData& step, uint8_t (&out)[CNarStepData::kBytes], bool wire)
{
    const int32_t words[7]
        = {step.frame, step.top, step.left, step.bottom, step.right, step.progress, step.one};
    for (int i = 0; i < 7; ++i) {
        const uint32_t word = wire && i != kProgressWord ? htonl(uint32_t(words[i])) : uint32_t(words[i]);
        std::memcpy(out + 4 * i, &word, 4);
    }
}

CNarStepData Load(const uint8_t* in, bool wire)
{
    int32_t words[7];
    for (int i = 0; i < 7; ++i) {
        uint32_t word;
        std::memcpy(&word, in + 4 * i, 4);
        words[i] = int32_t(wire && i != kProgressWord ? ntohl(word) : word);
    }
    return {words[0], words[1], words[2], words[3], words[4], words[5], words[6]};
}

} // namespace

bool CNarStepData::LiesIn(const CNarStepData& outer) const
{
    // Comparing edges directly, without taking differences, cannot overflow whatever values were
    // loaded.
    return frame == outer.frame && top >= outer.top && left >= outer.left && bottom <= outer.bottom
        && right <= outer.right && top < bottom && left < right;
}

bool CNarStepData::Within(int32_t width, int32_t height) const
{
    return top >= 0 && left >= 0 && top < bottom && left < right && bottom <= height && right <= width;
}

void CNarStepData::StoreHost(uint8_t (&out)[kBytes]) const
{
    Store(*this, out, false);
}

CNarStepData CNarStepData::LoadHost(const uint8_t* in)
{
    return Load(in, false);
}

void CNarStepData::StoreWire(uint8_t (&out)[kBytes]) const
{
    Store(*this, out, true);
}

CNarStepData CNarStepData::LoadWire(const uint8_t* in)
{
    return Load(in, true);
}

void CalcStepString(char* text, uint32_t size, const CNarStepData* stepData)
{
    if (stepData == nullptr)
        throw std::invalid_argument("pStepData == NULL in CalcStepString");
    // Top and left become 1-based while the exclusive ends already equal the last 1-based row and
    // column: top 0, bottom 16 prints as 1 to 16.
    std::snprintf(text, size, "%ld [(%ld,%ld)-(%ld,%ld)]", long(stepData->frame), long(stepData->top) + 1,
        long(stepData->left) + 1, long(stepData->bottom), long(stepData->right));
}
