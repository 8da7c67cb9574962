#pragma once

// The folders of the clone and of the build that tests read. Their compile flags name each place
// relative to one of the two roots, and the test program puts the roots in front when it runs, so
// another clone of the same sources compiles the same objects and finds them in the compiler cache.
namespace t55test {

enum class ERoot { kSource, kBinary };

// The whole path of relative under root; stays valid until the program ends.
const char* BuildPath(ERoot root, const char* relative);

} // namespace t55test
