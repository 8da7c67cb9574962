// Resource files for the image and text element tests: a manifest built in a scratch folder beside
// the PNG pictures the test writes there, opened for reading.
#pragma once

#include "framework/spool/ResourceEnv.h"
#include "tests/framework/foundation/ScratchFolder.h"
#include "tests/framework/spool/BuiltResourceFile.h"
#include "tools/restool/Manifest.h"
#include "tools/restool/Png.h"
#include "tools/restool/ResBuild.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace imtx {

class CResourceFiles {
public:
    // A picture of one colour in the folder, for the manifest's png lines.
    void Png(const std::string& name, uint32_t width, uint32_t height, uint32_t colour)
    {
        SPixels pixels;
        pixels.width = width;
        pixels.height = height;
        pixels.argb.assign(size_t(width) * height, colour);
        std::string why;
        EXPECT_TRUE(PngWrite(m_folder.Path() + "/" + name, pixels, why)) << why;
    }

    std::unique_ptr<CResourceEnv> Build(const std::string& manifest)
    {
        CManifest parsed;
        parsed.SetFontDir(T55_FONT_DIR);
        std::string error;
        EXPECT_TRUE(parsed.Parse(manifest, "m.manifest", m_folder.Path(), error)) << error;
        const std::string path = m_folder.Path() + "/r" + std::to_string(++m_files) + ".dat";
        EXPECT_TRUE(BuildResourceFile(parsed, path, error)) << error;
        return CBuiltResourceFile::Open(path);
    }

private:
    ScratchFolder m_folder;
    int m_files = 0;
};

} // namespace imtx
