// The file a material crosses through between a preset block and a resource environment:
// "Preset.pmat" in a folder of its own, made afresh in the temporary folder with mode 0700 under a
// unique name. Nothing else can reach or plant anything in that folder, and two transfers (or two
// copies of the program) never share it. The destructor removes the file and the folder, so no
// transfer leaves anything behind, whatever its outcome.
#pragma once

#include "framework/foundation/FileSp.h"

#include <cstdint>

class CMaterialTempFile {
public:
    static constexpr const char* kFileName = "Preset.pmat";

    CMaterialTempFile();
    CMaterialTempFile(const CMaterialTempFile&) = delete;
    CMaterialTempFile& operator=(const CMaterialTempFile&) = delete;
    ~CMaterialTempFile();

    // 0, or the code of the failure to make the folder; Spec is empty then.
    int32_t Result() const { return m_result; }
    // The file's specification; the file itself does not exist until someone creates it.
    const CFileSp& Spec() const { return m_spec; }

private:
    CFileSp m_folder;
    CFileSp m_spec;
    int32_t m_result = 0;
};
