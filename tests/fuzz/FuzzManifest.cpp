// Parses the input as a resource manifest. Files it names are looked up below a folder that does
// not exist, so includes and images fail as missing. A manifest that parses must give resources
// whose type, name and stored bytes keep the limits the builder relies on.
#include "tools/restool/Manifest.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0x10000)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    CManifest manifest;
    std::string error;
    if (!manifest.Parse(text, "fuzz.manifest", "/nonexistent-t55-fuzz-root", error)) {
        if (!error.starts_with("fuzz.manifest:"))
            std::abort();
        return 0;
    }
    for (const SManifestResource& resource : manifest.Resources()) {
        const bool list = resource.type == "ixtx" || resource.type == "ixco" || resource.type == "ixim";
        if (resource.type.empty() || resource.type.size() > 15 || resource.name.size() > 31
            || resource.bytes.size() > CManifest::kMaxResourceBytes
            || (list && resource.bytes.compare(0, 4, resource.type) != 0)
            || (resource.kind == SManifestResource::kGradient && resource.gradient.size() != 513))
            std::abort();
    }
    return 0;
}
