// The failures of the preset file format; readers of preset files catch CPreset_Error.
#pragma once

#include <stdexcept>

namespace PresetExceptions {

// Each class below passes its own fixed text, which what() returns. A handler for one of them must
// stand before a handler for this base, since the first match wins.
class CPreset_Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class CWriteHeader_Error : public CPreset_Error {
public:
    CWriteHeader_Error()
        : CPreset_Error("Preset : error writing header")
    {
    }
};

class CReadHeader_Error : public CPreset_Error {
public:
    CReadHeader_Error()
        : CPreset_Error("Preset : error reading header")
    {
    }
};

class CReadUnusedData_Error : public CPreset_Error {
public:
    CReadUnusedData_Error()
        : CPreset_Error("Preset : error reading unused data")
    {
    }
};

class CWriteBlock_Error : public CPreset_Error {
public:
    CWriteBlock_Error()
        : CPreset_Error("Preset Block : error writing block")
    {
    }
};

// Also thrown without a stream failure: by CPresetBlock::Require for an excessive length, and by
// CPresetFile::ReadBlock when no block can be created.
class CReadBlock_Error : public CPreset_Error {
public:
    CReadBlock_Error()
        : CPreset_Error("Preset Block : error reading block")
    {
    }
};

} // namespace PresetExceptions
