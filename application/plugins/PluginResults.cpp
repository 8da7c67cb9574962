/*
 * Maps result codes both ways between plug-ins and the program, with no state. The two directions
 * are not inverses, because several codes share a target: 10005 becomes kErrNotFound, which goes
 * back as 10023.
 */
#include "application/plugins/PluginResults.h"

#include "application/plugins/abi/QVPluginABI.h"
#include "framework/foundation/ResultCodes.h"

int32_t PluginResultToError(int32_t code)
{
    // The whole block 10007 to 10020 is one error to the program; it is taken before the switch,
    // which therefore has no cases for it.
    if (code >= QV_RESULT_NO_DOCUMENT && code <= QV_RESULT_NULL_LAST)
        return kErrParam;
    switch (code) {
    case QV_RESULT_NO:
        return kErrGeneric;
    case QV_RESULT_YES:
        return kErrNone;
    case QV_RESULT_MEMORY:
        return kErrMemory;
    case QV_RESULT_DAMAGED_MEDIA:
        return kErrDamagedMedia;
    case QV_RESULT_INVALID_FORMAT:
        return kErrInvalidFormat;
    case QV_RESULT_UNKNOWN_OBJECT:
        return kErrNotFound;
    case QV_RESULT_DISK_FULL:
        return kErrDiskFull;
    case QV_RESULT_STATUS:
        return kErrStatus;
    case QV_RESULT_CANCELLED:
        return kErrCancelled;
    case QV_RESULT_NOT_FOUND:
        return kErrNotFound;
    case QV_RESULT_FAILED:
        return kErrGeneric;
    case QV_RESULT_NOTHING_DONE:
        return kErrNotHandled;
    case QV_RESULT_VERSION:
        return kErrVersion;
    case QV_RESULT_TAKEN:
        return kUITaken;
    default:
        return code;
    }
}

int32_t ErrorToPluginResult(int32_t code)
{
    // Codes already in the plug-in range pass unchanged, so a value translated earlier does not
    // fall to the default and turn into 10024.
    if (code == kErrNone || (code >= QV_RESULT_FIRST && code <= QV_RESULT_LAST))
        return code;
    switch (code) {
    // Four file errors share 10003, so the way back gives kErrDamagedMedia for each.
    case kErrDamagedMedia:
    case kErrEndOfFile:
    case kErrFileNotFound:
    case kErrInvalidPath:
        return QV_RESULT_DAMAGED_MEDIA;
    case kErrDiskFull:
        return QV_RESULT_DISK_FULL;
    case kErrInvalidFormat:
        return QV_RESULT_INVALID_FORMAT;
    case kErrVersion:
        return QV_RESULT_VERSION;
    case kErrNotFound:
        return QV_RESULT_NOT_FOUND;
    case kErrMemory:
        return QV_RESULT_MEMORY;
    case kErrStatus:
        return QV_RESULT_STATUS;
    case kErrCancelled:
        return QV_RESULT_CANCELLED;
    case kUITaken:
        return QV_RESULT_TAKEN;
    default:
        return QV_RESULT_FAILED;
    }
}
