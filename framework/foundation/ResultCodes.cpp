/*
 * Turns errno values and raw codes into the program's result codes. The forms without an argument
 * read errno at the moment of the call, so they must run before another library call can change
 * it. The PelixWinE_ pair passes the mapping through PelixError_, so an errno of 0 comes out as 1
 * there, but as 0 from PelixWinError_.
 */
#include "framework/foundation/ResultCodes.h"

#include "platform/WindowSystem.h"

#include <cerrno>

int32_t err_ = 0;

int32_t PelixError_(int32_t code)
{
    return code == 0 ? kErrGeneric : code;
}

int32_t PelixWinError_(int32_t errnoValue)
{
    switch (errnoValue) {
    case 0:
        return kErrNone;
    case ENOENT:
        return kErrFileNotFound;
    case EMFILE:
    case ENFILE:
        return kErrTooMany;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
        return kErrPermission;
    case EBADF:
    case EFAULT:
        return kErrCorruptedMemory;
    case ENOMEM:
        return kErrMemory;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EISDIR:
    case ENODEV:
    case ENXIO:
    case EXDEV:
        return kErrInvalidPath;
    case EIO:
        return kErrDamagedMedia;
    case ENODATA:
        return kErrEndOfFile;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return kErrDiskFull;
    case EINVAL:
        return kErrParam;
    case EBUSY:
        return kErrBusy;
    case EEXIST:
        return kErrDuplicated;
    default:
        return kErrGeneric;
    }
}

int32_t PelixWinError_()
{
    return PelixWinError_(errno);
}

int32_t PelixWinE_(int32_t errnoValue)
{
    return PelixError_(PelixWinError_(errnoValue));
}

int32_t PelixWinE_()
{
    return PelixWinE_(errno);
}

bool PelixReportError_(int32_t code)
{
    // Negative codes and those from 28 up count as reportable: -43 and 28 give true, 26 gives
    // false.
    return code != kErrNone && (code < kErrCancelled || code > kErrSilent27);
}

void PelixBeep_()
{
    px::Beep();
}
