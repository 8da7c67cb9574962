// Writing a file that replaces another only once it is complete: the new file is made under a
// temporary name beside the target and then renamed over it. On any failure the temporary file is
// removed and the target stays as it was.
#pragma once

#include <cstdint>
#include <functional>

class CFileSp;

// make fills the temporary file, which exists empty under the reserved name, and answers 0 or its
// error. The temporary name's error, make's error or the rename's error is answered.
[[nodiscard]] int32_t ReplaceThroughTemporary(
    const CFileSp& target, const std::function<int32_t(CFileSp& temporary)>& make);

// A full disk (-34) stays what it is; every other failure of a file becomes -36.
[[nodiscard]] int32_t FileWriteError(int32_t code);
