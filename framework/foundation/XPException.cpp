/*
 * Replaces a null message by an empty one, since std::runtime_error needs a valid string.
 */
#include "framework/foundation/XPException.h"

CXPException::CXPException(const char* message, long)
    : std::runtime_error(message ? message : "")
{
}

CXPException::~CXPException() = default;
CXPLogicError::~CXPLogicError() = default;
CXPInvalidArgument::~CXPInvalidArgument() = default;
CXPRunTimeError::~CXPRunTimeError() = default;
