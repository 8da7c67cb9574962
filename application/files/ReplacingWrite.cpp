/*
 * Lets a callback fill a temporary file and renames it over the target only when the callback
 * succeeds.
 */
#include "application/files/ReplacingWrite.h"

#include "framework/foundation/File.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/ResultCodes.h"

#include <filesystem>
#include <system_error>

int32_t ReplaceThroughTemporary(const CFileSp& target, const std::function<int32_t(CFileSp& temporary)>& make)
{
    CFileSp temporary;
    if (const int32_t code = CFileSp::MakeTemporarySpecSimilarTo(target, temporary); code != kErrNone)
        return code;
    int32_t code = make(temporary);
    if (code == kErrNone) {
        // With an error code the rename does not throw, so a failure still reaches the deletion
        // below.
        std::error_code error;
        std::filesystem::rename(temporary.Name(), target.Name(), error);
        if (error)
            code = PelixWinE_(error.value());
    }
    // The deletion's own result is dropped, so the caller gets the error that caused it.
    if (code != kErrNone)
        static_cast<void>(CFile(temporary).Delete());
    return code;
}

int32_t FileWriteError(int32_t code)
{
    if (code == kErrNone || code == kErrDiskFull)
        return code;
    return kErrDamagedMedia;
}
