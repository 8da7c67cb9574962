// Takes the input as a format text of a data file and offers it for each argument list the program
// passes to such texts; a format that FormatTakes accepts is filled with those arguments, which must
// never read past them or as the wrong kind.
#include "application/ui/FormatCheck.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

size_t g_sink = 0;

template<typename... Args> void Offer(const std::string& format, const char* kinds, Args... args)
{
    if (!FormatTakes(format.c_str(), kinds))
        return;
    char out[128];
    FormatChecked(out, sizeof out, format.c_str(), args...);
    g_sink += out[0] != '\0' ? 1 : 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string format(reinterpret_cast<const char*>(data), size);
    const std::string text = format.substr(0, format.find('\0'));
    // A text without conversions is given one argument too many, which it leaves alone.
    Offer(text, "", 0);
    Offer(text, "d", 7);
    Offer(text, "l", 7L);
    Offer(text, "ll", 640L, 480L);
    Offer(text, "lll", 50L, 12L, 34L);
    Offer(text, "f", 2.5);
    Offer(text, "sslll", "0:01", "Calculating...", 1L, 10L, 10L);
    return 0;
}
