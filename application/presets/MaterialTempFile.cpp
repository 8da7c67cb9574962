#include "application/presets/MaterialTempFile.h"

#include "framework/foundation/File.h"
#include "framework/foundation/ResultCodes.h"
#include "platform/PosixFiles.h"

#include <string>
#include <unistd.h>

CMaterialTempFile::CMaterialTempFile()
{
    std::string folder;
    if (const int e = px::MakeTempFolder(px::TempFolder(), folder); e != 0) {
        m_result = PelixWinE_(e);
        return;
    }
    if (const int32_t code = m_folder.Set(folder.c_str()); code != kErrNone) {
        rmdir(folder.c_str());
        m_result = code;
        return;
    }
    if (const int32_t code = m_spec.Set((folder + "/" + kFileName).c_str()); code != kErrNone) {
        static_cast<void>(CFile(m_folder).DeleteDirectory());
        m_folder = CFileSp();
        m_result = code;
    }
}

CMaterialTempFile::~CMaterialTempFile()
{
    if (m_result != kErrNone)
        return;
    // Removed without first opening it to see whether it is there: a transfer that failed before
    // making it leaves nothing to remove, and the failure is ignored.
    static_cast<void>(CFile(m_spec).Delete());
    static_cast<void>(CFile(m_folder).DeleteDirectory());
}
