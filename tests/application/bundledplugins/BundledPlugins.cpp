/*
 * Plays the host for a plug-in under test and supplies the test data and the decoder around it.
 * CPluginLibrary loads the library, fills the callback slots and opens the plug-in; the callbacks
 * record their calls in the single state behind Host(), where tests read them. MovieRecord and
 * Pattern make the input, while DecodeMovie runs a separate decoder program and turns its output
 * back into frames to compare.
 */
#include "tests/application/bundledplugins/BundledPlugins.h"

#include "platform/PosixFiles.h"

#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <spawn.h>
#include <sstream>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

namespace bundled {

namespace {

// The block is zeroed, and the extra byte gives even a size of 0 a real allocation. The counter
// goes up for each attempt that passes the argument check.
int32_t Allocate(void** block, int32_t size)
{
    if (!block || size < 0)
        return QV_RESULT_NULL_POINTER;
    *block = std::calloc(1, size_t(size) + 1);
    ++Host().allocations;
    return *block ? QV_RESULT_OK : QV_RESULT_MEMORY;
}

int32_t Free(void* block)
{
    std::free(block);
    ++Host().frees;
    return QV_RESULT_OK;
}

int32_t Progress(const char*, int32_t done, int32_t total)
{
    SHostState& h = Host();
    ++h.progressCalls;
    h.lastDone = done;
    h.lastTotal = total;
    // A cancelFromCall of 0 never cancels. With 3, calls 1 and 2 return 0, and call 3 and those
    // after it return 24.
    return h.cancelFromCall && h.progressCalls >= h.cancelFromCall ? 24 : 0;
}

int32_t FormatEntry(QVFormatItem* entry, int32_t index)
{
    if (!entry)
        return QV_RESULT_NULL_POINTER;
    if (index < 0 || size_t(index) >= Host().formats.size())
        return QV_RESULT_NOT_FOUND;
    *entry = Host().formats[size_t(index)];
    return QV_RESULT_OK;
}

// Runs t55moviedecoder on a movie: its standard output, and whether it exited with status 0.
bool RunMovieDecoder(const std::string& path, std::string& output)
{
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copy on descriptor 1 stays open in the decoder, while O_CLOEXEC closes the two original
    // pipe ends there.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    const char* const argv[] = {T55_MOVIE_DECODER, path.c_str(), nullptr};
    pid_t pid = -1;
    const bool started
        = posix_spawn(&pid, T55_MOVIE_DECODER, &actions, nullptr, const_cast<char* const*>(argv), environ)
        == 0;
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end must be closed before reading, or read would never report the end of
    // the output.
    close(out[1]);
    char bytes[65536];
    ssize_t n = 0;
    // The output is drained before waitpid; a decoder blocked on a full pipe would otherwise never
    // exit. A read cut short by a signal is repeated, and another error leaves n negative, which
    // makes the result false.
    while (started && (n = read(out[0], bytes, sizeof bytes)) != 0) {
        if (n > 0)
            output.append(bytes, size_t(n));
        else if (errno != EINTR)
            break;
    }
    close(out[0]);
    int status = 0;
    return started && n == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)
        && WEXITSTATUS(status) == 0;
}

} // namespace

// The callbacks get no context argument, so their state has to be reachable from a plain function.
SHostState& Host()
{
    static SHostState state;
    return state;
}

CPluginLibrary::CPluginLibrary(const char* file, const char* entryName)
{
    // Clears the counters, formats and cancel setting left by an earlier library. Formats must
    // therefore be entered after construction.
    Host() = SHostState();
    callbacks.slot[17] = reinterpret_cast<QVHostCallback>(&Allocate);
    callbacks.slot[18] = reinterpret_cast<QVHostCallback>(&Free);
    callbacks.slot[QV_SLOT_PROGRESS] = reinterpret_cast<QVHostCallback>(&Progress);
    callbacks.slot[306] = reinterpret_cast<QVHostCallback>(&FormatEntry);
    const std::string path = std::string(T55_PROGRAM_PLUGIN_DIR) + "/" + file;
    m_library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_library)
        return;
    m_entry = reinterpret_cast<QVPluginEntry>(dlsym(m_library, entryName));
    info.handle = Self();
    // The slots and the handle are set before this call, because the plug-in may use them while
    // opening. After a refused open the entry is dropped, so the destructor sends no close but
    // still unloads the library.
    if (m_entry && m_entry(QV_SEL_OPEN, &callbacks, &info) != QV_RESULT_OK)
        m_entry = nullptr;
}

CPluginLibrary::~CPluginLibrary()
{
    // Close has to come first, since the entry's code is gone after dlclose.
    if (m_entry)
        m_entry(QV_SEL_CLOSE, &callbacks, nullptr);
    if (m_library)
        dlclose(m_library);
}

void CPluginLibrary::EnterFormats(int32_t count)
{
    Host().formats.clear();
    for (int32_t i = 0; i < count; ++i) {
        QVFormatItem item = {};
        item.handle = Self();
        item.index = i;
        Host().formats.push_back(item);
    }
}

QVMovieRecord MovieRecord(int32_t format, int32_t width, int32_t height, float rate, const std::string& path)
{
    // Zeroing leaves the option block null and the first row at 0. With rows equal to the height,
    // the record describes the whole image in one piece.
    QVMovieRecord r = {};
    r.image.header.formatIndex = format;
    std::snprintf(r.image.header.path, sizeof r.image.header.path, "%s", path.c_str());
    r.image.resolution = 72.0f;
    r.image.bitsPerPixel = 32;
    r.image.width = width;
    r.image.height = height;
    r.image.bytesPerRow = width * 4;
    r.image.rows = height;
    r.frameRate = rate;
    r.duration = 10;
    return r;
}

// Red and green move with the frame number, so swapped or repeated frames show up. The top byte
// carries marks that must not reach the movie. For 32 x 16, frame 0, pixel (1, 0) has marks 7, red
// 132, green 228 and blue 5, giving 0x0784E405.
std::vector<uint32_t> Pattern(int32_t width, int32_t height, int32_t frame)
{
    std::vector<uint32_t> pixels(size_t(width) * size_t(height));
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const auto r = uint32_t(128 + 100 * std::sin((x + 6.0 * frame) / 23.0));
            const auto g = uint32_t(128 + 100 * std::cos((y + 4.0 * frame) / 17.0));
            const auto b = uint32_t(255.0 * (x + y) / (width + height));
            const uint32_t marks = uint32_t(x * 7 + y) & 0xFFu;
            pixels[size_t(y) * size_t(width) + size_t(x)] = marks << 24 | r << 16 | g << 8 | b;
        }
    return pixels;
}

// Drops the top byte and keeps red, green, blue in that order: 0x0784E405 becomes 84 E4 05.
std::vector<uint8_t> Rgb(const std::vector<uint32_t>& argb)
{
    std::vector<uint8_t> out;
    out.reserve(argb.size() * 3);
    for (uint32_t p : argb) {
        out.push_back(uint8_t(p >> 16));
        out.push_back(uint8_t(p >> 8));
        out.push_back(uint8_t(p));
    }
    return out;
}

// The output mixes text lines with raw pixels: a frame line gives time stamp and byte count, and
// that many bytes follow it. Stepping over them by count keeps a newline value among the pixels
// from being read as a line end. Output that breaks off, has an unknown word or goes on after
// "end" fails the test and gives an empty movie.
SDecodedMovie DecodeMovie(const std::string& path)
{
    std::string output;
    const bool ran = RunMovieDecoder(path, output);
    SDecodedMovie movie;
    size_t at = 0;
    bool ended = false;
    while (!ended) {
        const size_t end = output.find('\n', at);
        if (end == std::string::npos)
            break;
        std::istringstream fields(output.substr(at, end - at));
        at = end + 1;
        std::string word;
        fields >> word;
        if (word == "codec")
            fields >> movie.codec >> movie.width >> movie.height >> movie.rateNum >> movie.rateDen;
        else if (word == "opened")
            movie.opened = true;
        else if (word == "frame") {
            int64_t pts = 0;
            size_t size = 0;
            fields >> pts >> size;
            // Checked before the bytes are copied, so a frame cut short cannot read past the
            // output.
            if (output.size() - at < size)
                break;
            movie.pts.push_back(pts);
            movie.frames.emplace_back(
                output.begin() + std::ptrdiff_t(at), output.begin() + std::ptrdiff_t(at + size));
            at += size;
        } else if (word == "end" && at == output.size())
            ended = true;
        else
            break;
        if (!fields)
            break;
    }
    if (!ran || !ended) {
        ADD_FAILURE() << "t55moviedecoder failed on " << path << " after " << at << " of " << output.size()
                      << " bytes of output";
        return SDecodedMovie();
    }
    return movie;
}

CTempFolder::CTempFolder()
{
    std::string pattern = px::TempFolder() + "/t55ownplugXXXXXX";
    // mkdtemp writes the chosen name into the string itself. On failure the path stays empty and
    // the destructor removes nothing.
    if (mkdtemp(pattern.data()))
        m_path = pattern;
}

CTempFolder::~CTempFolder()
{
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    if (!m_path.empty())
        std::filesystem::remove_all(m_path, ignored);
}

bool Exists(const std::string& path)
{
    return std::filesystem::exists(path);
}

std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace bundled
