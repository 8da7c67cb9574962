// Scene files for the command-level tests, made through the document: copies of a scene with
// another image size and render options, what a file says of its render, pictures read back, and
// runs of the program in a folder of their own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace clitest {

// A copy of source written as target with the image size width x height, the render area the whole
// image and the render option bits set added (removed: cleared); the render starts afresh. 0 or the
// first error.
int32_t CopyScene(const std::string& source, const std::string& target, int32_t width, int32_t height,
    uint32_t set = 0, uint32_t removed = 0);
// The record of the first object of the resource type in the scene file replaced by four bytes, too
// short for any object, so that the scene opens without it; identifier receives its resource number.
// 0 or the first error.
int32_t DamageFirstObject(const std::string& path, const char* type, int32_t& identifier);
// The first word of the file's stored render progress (-1: nothing left to render); 0 or the error.
int32_t StoredRenderState(const std::string& path, int32_t& state);

// The name of the camera the file's document looks through once opened; 0 or the error.
int32_t StoredActiveCamera(const std::string& path, std::string& name);

// A picture file read back: its header and rows top row first, three bytes (blue, green, red) a pixel.
struct SPicture {
    std::string magic;
    int32_t width = 0;
    int32_t height = 0;
    uint32_t bitsPerPixel = 0;
    std::vector<uint8_t> pixels;
};
bool ReadPicture(const std::string& path, SPicture& picture);
std::string FileBytes(const std::string& path);

// The program run with args in folder (its working folder), with a runtime folder and a data
// folder of its own below it and no display named, behind the launcher words (such as taskset);
// the exit status (-1 when it did not end by
// itself within the time given).
int RunTelmo(const std::string& folder, const std::vector<std::string>& args,
    const std::vector<std::string>& launcher = {}, int timeoutSeconds = 240);
// The same started without waiting: the process id, then WaitTelmo for the status.
int StartTelmo(const std::string& folder, const std::vector<std::string>& args,
    const std::vector<std::string>& launcher = {});
int WaitTelmo(int pid, int timeoutSeconds = 240);
// The program run as RunTelmo does but with no runtime folder named (XDG_RUNTIME_DIR unset), as in
// many containers; its standard error goes to the file errors.
int RunTelmoWithoutRuntimeFolder(const std::string& folder, const std::vector<std::string>& args,
    const std::string& errors, int timeoutSeconds = 240);

} // namespace clitest
