// The document settings block of the second scene format: the "telmodocset" entry of identifier 0,
// of which the first 32 bytes carry eight big-endian settings words (two pairs and a rectangle).
#pragma once

#include <cstdint>

class CWin2File;

class CWin2DocSettings {
public:
    static constexpr const char* kResTypeName = "telmodocset";
    static constexpr int32_t kResId = 0;
    static constexpr uint32_t kWords = 8;
    static constexpr uint32_t kBlockSize = 416;

    // The eight words of the file's block, cleared until Read succeeds.
    int32_t words[kWords] = {};

    // Words 0-1 into first, 2-3 into second and 4-7 into rect. 16 without an open file, the file's
    // error when it has no block, 2 for a block shorter than its words; the outputs are left alone
    // on failure.
    [[nodiscard]] int32_t Read(
        const CWin2File& reader, int32_t (&first)[2], int32_t (&second)[2], int32_t (&rect)[4]);
};
