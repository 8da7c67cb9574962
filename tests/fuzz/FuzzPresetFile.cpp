// Reads the input as a preset file. Every input must end in blocks or a preset error, without reading
// past the bytes held or holding memory beyond what the input delivers; the blocks of a file read
// whole are written again, and that file must read back to as many blocks of the same types.
#include "application/presets/PresetExceptions.h"
#include "application/presets/PresetFile.h"
#include "framework/foundation/File.h"
#include "framework/foundation/FileSp.h"
#include "tests/fuzz/FuzzElements.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Reads the file at path into file; false when the read throws or answers false.
bool ReadPreset(const std::string& path, CPresetFile& file)
{
    CFile input {CFileSp(path.c_str())};
    if (input.Open(CFile::kPermRead) != 0)
        std::abort();
    IPStream* stream = CreatePStream();
    if (!stream)
        return false;
    stream->SetFile(&input, 0);
    file.SetStream(stream);
    stream->Release();
    bool read = false;
    try {
        read = file.Read();
    } catch (const PresetExceptions::CPreset_Error&) {
        read = false;
    }
    file.SetStream(nullptr);
    return read;
}

std::vector<int32_t> Types(CPresetFile& file)
{
    std::vector<int32_t> types;
    CPresetFile moved;
    CPresetBlock* block = nullptr;
    while (file.GetFirstBlock(block) && file.RemoveFirstBlock()) {
        types.push_back(block->GetType());
        if (!moved.AddBlock(block))
            std::abort();
    }
    while (moved.GetFirstBlock(block) && moved.RemoveFirstBlock())
        if (!file.AddBlock(block))
            std::abort();
    return types;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::FreshElementCounter();
    static const bool started = fuzz::Start("FuzzPresetFile");
    if (!started)
        return 0;
    const std::string path = fuzz::Folder() + "/input.tps";
    fuzz::WriteInput(path, data, size);
    CPresetFile file;
    if (!ReadPreset(path, file) || file.BlockCount() == 0)
        return 0;
    const std::vector<int32_t> types = Types(file);

    const std::string again = fuzz::Folder() + "/again.tps";
    std::remove(again.c_str());
    CFile output {CFileSp(again.c_str())};
    if (output.Create() != 0 || output.Open(CFile::kPermReadWrite) != 0)
        std::abort();
    IPStream* stream = CreatePStream();
    if (!stream)
        return 0;
    stream->SetFile(&output, 0);
    file.SetStream(stream);
    stream->Release();
    try {
        if (!file.Write())
            std::abort();
    } catch (const PresetExceptions::CPreset_Error&) {
        std::abort();
    }
    file.SetStream(nullptr);
    static_cast<void>(output.Close());
    CPresetFile reread;
    if (!ReadPreset(again, reread) || Types(reread) != types)
        std::abort();
    return 0;
}
