/*
 * Takes a screen capture by running ImageMagick's import and then its convert as child processes,
 * and parses the binary PPM that convert writes. The constructor does all this in order and
 * returns at the first failing step, with the reason in m_why and m_ok still false. Size and
 * pixels are stored only once every check has passed, so Pixel answers 0 after a failure.
 */
#include "tests/support/Screenshot.h"

#include <SDL.h>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace shottest {

namespace {

// Runs the program with the arguments, no shell between; true when it exits with 0.
bool Run(std::vector<std::string> args)
{
    std::vector<char*> argv;
    // argv points into the strings of args, which is a copy of this call's own and outlives the
    // child's start. The null pushed last is how the child finds the end of its arguments.
    argv.reserve(args.size() + 1);
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return false;
    // A child ended by a signal has no exit code, so WIFEXITED is asked first and such an end
    // counts as failure.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The next header word of a binary PPM (comments skipped); -1 at a fault.
int32_t PpmNumber(const std::vector<uint8_t>& bytes, size_t& at)
{
    while (at < bytes.size()) {
        if (bytes[at] == '#') {
            while (at < bytes.size() && bytes[at] != '\n')
                ++at;
        } else if (std::isspace(bytes[at])) {
            ++at;
        } else {
            break;
        }
    }
    int64_t value = 0;
    size_t digits = 0;
    // Nine digits at most keep the value below 1,000,000,000, which fits int32_t.
    while (at < bytes.size() && std::isdigit(bytes[at]) && digits < 9) {
        value = value * 10 + (bytes[at++] - '0');
        ++digits;
    }
    return digits ? int32_t(value) : -1;
}

} // namespace

bool Available()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* display = std::getenv("DISPLAY");
    return driver && std::strcmp(driver, "x11") == 0 && display && *display;
}

CCapture::CCapture(const std::string& folder, const std::string& name)
{
    std::error_code ec;
    // An error here is not reported by itself: without the folder import cannot write its file,
    // and that failure is.
    std::filesystem::create_directories(folder, ec);
    m_path = folder + "/" + name + ".png";
    const std::string ppm = folder + "/" + name + ".ppm";
    if (!Run({"import", "-window", "root", "-depth", "8", m_path})) {
        m_why = "import could not capture the screen into " + m_path;
        return;
    }
    if (!Run({"convert", m_path, "-depth", "8", "ppm:" + ppm})) {
        m_why = "convert could not read " + m_path;
        return;
    }
    std::ifstream in(ppm, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(ppm, ec);
    size_t at = 2;
    if (bytes.size() < 2 || bytes[0] != 'P' || bytes[1] != '6') {
        m_why = "the capture is no binary PPM";
        return;
    }
    const int32_t w = PpmNumber(bytes, at);
    const int32_t h = PpmNumber(bytes, at);
    const int32_t max = PpmNumber(bytes, at);
    // Exactly one whitespace byte parts the header from the pixels. Skipping more could swallow
    // pixel bytes that look like spaces.
    ++at;
    // at may now be one past the end, and the min keeps the unsigned subtraction from wrapping. A
    // file of just "P6 2 2 255" has 10 bytes and at is 11: 10 - 10 leaves 0, less than the 12
    // needed.
    if (w <= 0 || h <= 0 || max != 255
        || bytes.size() - std::min(bytes.size(), at) < size_t(w) * size_t(h) * 3) {
        m_why = "the capture's pixels are incomplete";
        return;
    }
    m_width = w;
    m_height = h;
    m_rgb.assign(
        bytes.begin() + std::ptrdiff_t(at), bytes.begin() + std::ptrdiff_t(at + size_t(w) * size_t(h) * 3));
    m_ok = true;
}

uint32_t CCapture::Pixel(int32_t x, int32_t y) const
{
    if (!m_ok || x < 0 || y < 0 || x >= m_width || y >= m_height)
        return 0;
    // Rows follow each other without padding, three bytes a pixel: in a capture 100 wide, (2, 1)
    // starts at byte (100 + 2) * 3 = 306.
    const uint8_t* p = m_rgb.data() + (size_t(y) * size_t(m_width) + size_t(x)) * 3;
    return 0xFF000000u | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
}

} // namespace shottest
