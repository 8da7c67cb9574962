// An editor's interface file built again from its manifest with one text replaced (an element
// renamed, so that the editor's set-up misses it, or a list's entry changed), in a scratch folder,
// opened for reading. The manifest and the pictures are those the data build left beside the built
// file.
#pragma once

#include "framework/spool/ResourceEnv.h"
#include "tests/framework/foundation/ScratchFolder.h"
#include "tests/framework/spool/BuiltResourceFile.h"
#include "tools/restool/Manifest.h"
#include "tools/restool/ResBuild.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <string>

class CDamagedInterfaceFile {
public:
    // name: "edit3dtrans" for data/src/edit3dtrans/edit3dtrans.manifest; every occurrence of from
    // becomes to. Null when the file cannot be built (the failure is reported).
    std::unique_ptr<CResourceEnv> Build(
        const std::string& name, const std::string& from, const std::string& to)
    {
        const std::string folder = std::string(T55_DATA_BUILD_DIR) + "/" + name;
        std::ifstream in(folder + "/" + name + ".manifest");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(text.find(from), std::string::npos) << from;
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
        CManifest manifest;
        manifest.SetFontDir(T55_FONT_DIR);
        manifest.AddSearchDir(T55_DATA_SOURCE_DIR);
        manifest.AddSearchDir(std::string(T55_DATA_BUILD_DIR) + "/art");
        std::string error;
        const std::string path = m_scratch.Path() + "/" + name + ".dat";
        if (!manifest.Parse(text, name + ".manifest", folder, error)
            || !BuildResourceFile(manifest, path, error)) {
            ADD_FAILURE() << error;
            return nullptr;
        }
        return CBuiltResourceFile::Open(path);
    }

private:
    ScratchFolder m_scratch;
};
