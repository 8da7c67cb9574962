// A resource manifest read into the resources it describes, each with its stored form ready: the
// bytes of text, colour and image lists and of typed records, the pixels of images and the 513
// entries of gradients. Files a manifest names are looked up below its folder, then below the
// search folders, and never outside them.
#pragma once

#include "tools/restool/Png.h"
#include "tools/restool/TtfFont.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct SManifestResource {
    enum EKind { kBytes, kImage, kGradient, kFont };

    EKind kind = kBytes;
    std::string type;
    int32_t identity = 0;
    // In the system's 8-bit encoding; may be empty.
    std::string name;
    // "file:line" of the resource's first line.
    std::string where;
    // kBytes: the resource's data exactly as stored; for a typed record (typed not empty) in the
    // machine's order, to be stored through the record's storage procedure.
    std::string bytes;
    std::string typed;
    // kImage.
    SPixels image;
    // kGradient: alpha, red, green, blue of entries 0 to 512, 16 bits each.
    std::vector<std::array<uint16_t, 4>> gradient;
    // kFont: the tables of an OutlineFont.
    SOutlineFontData font;
};

class CManifest {
public:
    // Deeper includes are refused, so that a file including itself ends.
    static constexpr int kMaxIncludeDepth = 8;
    // Indices of lists and sizes of resources are bounded, so that a few lines cannot make the tool
    // allocate without bound.
    static constexpr uint32_t kMaxIndex = 65535;
    static constexpr size_t kMaxResourceBytes = size_t(64) << 20;

    // Reads the manifest at path; the files it names are relative to its folder. False with the
    // message (naming file and line) in error; the resources are then cleared.
    bool Load(const std::string& path, std::string& error);
    // The same for text already read; label names it in messages, root is the folder below which
    // the files it names are looked up.
    bool Parse(
        const std::string& text, const std::string& label, const std::string& root, std::string& error);

    // The folder below which ttf lines find their font files.
    void SetFontDir(const std::string& folder) { m_fontDir = folder; }
    // A further folder, after the manifest's own and those added before, below which included files
    // and pictures are looked up when the manifest's folder lacks them (the shared pieces of the
    // data and the artwork the build draws).
    void AddSearchDir(const std::string& folder) { m_searchDirs.push_back(folder); }

    const std::vector<SManifestResource>& Resources() const { return m_resources; }

private:
    std::vector<SManifestResource> m_resources;
    std::string m_fontDir;
    std::vector<std::string> m_searchDirs;
};
