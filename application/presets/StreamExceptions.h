// The failures of a preset stream. Readers of preset files never see them: the blocks and the file turn
// them into the preset errors.
#pragma once

#include <stdexcept>

namespace StreamExceptions {

class CStream_Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class CWrite_Error : public CStream_Error {
public:
    CWrite_Error()
        : CStream_Error("PStream: error writing data")
    {
    }
};

// Also thrown when the file ends before every byte asked for was read.
class CRead_Error : public CStream_Error {
public:
    CRead_Error()
        : CStream_Error("PStream: error reading data")
    {
    }
};

} // namespace StreamExceptions
