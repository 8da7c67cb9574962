// Helpers of the plug-in tests: a built plug-in opened and called as the host calls it, with a
// callback block of the test's own (slots 17, 18, 202 and 306), ARGB test patterns and movies
// decoded back by t55moviedecoder, which alone links FFmpeg's libraries.
#pragma once

#include "application/plugins/abi/QVPluginABI.h"

#include <cstdint>
#include <string>
#include <vector>

namespace bundled {

// What the test block's callbacks did and will answer.
struct SHostState {
    std::vector<QVFormatItem> formats; // slot 306's table
    int32_t allocations = 0;
    int32_t frees = 0;
    int32_t progressCalls = 0;
    int32_t lastDone = -1;
    int32_t lastTotal = -1;
    // Slot 202 answers 24 from this call on (counting from 1); 0 never.
    int32_t cancelFromCall = 0;
};
SHostState& Host();

// A plug-in of the program's plug-in folder, opened (selector 0) with the test's handle; the
// destructor closes it (selector 1) and unloads it.
class CPluginLibrary {
public:
    CPluginLibrary(const char* file, const char* entryName);
    ~CPluginLibrary();
    CPluginLibrary(const CPluginLibrary&) = delete;
    CPluginLibrary& operator=(const CPluginLibrary&) = delete;

    bool IsLoaded() const { return m_entry != nullptr; }
    int32_t Call(int32_t selector, void* record) { return m_entry(selector, &callbacks, record); }
    // Slot 306's table: one entry per format of this plug-in, in its own order.
    void EnterFormats(int32_t count);
    void* Self() { return &m_library; }

    QVHostCallbacks callbacks = {};
    QVPluginInfo info = {};

private:
    void* m_library = nullptr;
    QVPluginEntry m_entry = nullptr;
};

// A movie record as the movie render fills it: the whole frame as the block (first row 0, rows =
// height), 72 dpi, a duration of 10 frames.
QVMovieRecord MovieRecord(int32_t format, int32_t width, int32_t height, float rate, const std::string& path);

// A moving pattern of smooth gradients, 32-bit ARGB, with marks in the alpha byte.
std::vector<uint32_t> Pattern(int32_t width, int32_t height, int32_t frame);
// The RGB bytes of ARGB pixels.
std::vector<uint8_t> Rgb(const std::vector<uint32_t>& argb);

struct SDecodedMovie {
    bool opened = false;
    std::string codec;
    int32_t width = 0;
    int32_t height = 0;
    int32_t rateNum = 0; // the stream's frame rate
    int32_t rateDen = 0;
    std::vector<int64_t> pts; // of each decoded frame, in frames
    std::vector<std::vector<uint8_t>> frames; // RGB24 rows
};
// An empty movie, and a test failure, when t55moviedecoder itself fails.
SDecodedMovie DecodeMovie(const std::string& path);

// A fresh folder under the temporary folder, removed with the object.
class CTempFolder {
public:
    CTempFolder();
    ~CTempFolder();
    const std::string& Path() const { return m_path; }
    std::string File(const char* name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

bool Exists(const std::string& path);
std::vector<uint8_t> ReadFile(const std::string& path);

} // namespace bundled
