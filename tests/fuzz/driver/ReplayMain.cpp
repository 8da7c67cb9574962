// Replays every file of the corpus folders (or files) named on the command line through the fuzz
// target, so that g++ builds run each corpus under the sanitizers. A few seeded random inputs are
// added so that a target with an empty corpus still runs. With T55_POOL_FAIL_AT or
// T55_POOL_FAIL_EVERY each corpus file meets refused pool requests, counted afresh for each file;
// the noise inputs before them run as they are, so that the framework and what a target keeps for
// its whole run (a scratch file, a collection) are made whole first.
#include "tests/support/PoolFailures.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

int RunFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    pool_failures::Arm();
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    pool_failures::Disarm();
    return 1;
}

// Deterministic noise inputs of growing size.
int RunNoise()
{
    uint32_t state = 12345;
    std::vector<uint8_t> bytes;
    for (int round = 0; round < 256; ++round) {
        bytes.resize(size_t(round) * 7);
        for (auto& b : bytes) {
            state = state * 1664525u + 1013904223u;
            b = uint8_t(state >> 24);
        }
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    }
    return 256;
}

} // namespace

int main(int argc, char** argv)
{
    int count = RunNoise();
    for (int i = 1; i < argc; ++i) {
        std::filesystem::path arg(argv[i]);
        std::error_code ec;
        if (std::filesystem::is_directory(arg, ec)) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(arg))
                if (entry.is_regular_file())
                    count += RunFile(entry.path());
        } else if (std::filesystem::is_regular_file(arg, ec)) {
            count += RunFile(arg);
        }
    }
    std::printf("replayed %d inputs\n", count);
    return 0;
}
