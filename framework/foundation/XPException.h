// Exceptions a few components throw and catch near their source; never across a framework folder.
// Each carries only its message.
#pragma once

#include <stdexcept>

class CXPException : public std::runtime_error {
public:
    // A null message counts as empty; the second word is not kept.
    explicit CXPException(const char* message, long unused = 0);
    CXPException(const CXPException&) = default;
    ~CXPException() override;
};

class CXPLogicError : public CXPException {
public:
    using CXPException::CXPException;
    CXPLogicError(const CXPLogicError&) = default;
    ~CXPLogicError() override;
};

class CXPInvalidArgument : public CXPLogicError {
public:
    using CXPLogicError::CXPLogicError;
    CXPInvalidArgument(const CXPInvalidArgument&) = default;
    ~CXPInvalidArgument() override;
};

class CXPRunTimeError : public CXPException {
public:
    using CXPException::CXPException;
    CXPRunTimeError(const CXPRunTimeError&) = default;
    ~CXPRunTimeError() override;
};
