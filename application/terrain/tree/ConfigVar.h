// A key of the tree-shape text file bound to the field it fills. Read takes the value from the
// stream as the standard extractions do; a value that does not parse leaves the stream failed.
#pragma once

#include "application/math/3dVector.h"

#include <cstdint>
#include <istream>

class ConfigVar {
public:
    static constexpr uint32_t kNameSize = 64;

    ConfigVar(const char* name, void* target);
    virtual ~ConfigVar() = default;

    // The base reads nothing and answers false.
    virtual bool Read(std::istream&) { return false; }
    const char* Name() const { return m_Name; }

protected:
    char m_Name[kNameSize] = {};
    void* m_Target = nullptr;
};

class ConfigInt : public ConfigVar {
public:
    ConfigInt(const char* name, int32_t* target)
        : ConfigVar(name, target)
    {
    }
    // One decimal integer, as a 32-bit long extraction reads it.
    bool Read(std::istream& in) override;
};

class ConfigReal : public ConfigVar {
public:
    ConfigReal(const char* name, double* target)
        : ConfigVar(name, target)
    {
    }
    bool Read(std::istream& in) override;
};

class ConfigC3dVector : public ConfigVar {
public:
    ConfigC3dVector(const char* name, C3dVector* target)
        : ConfigVar(name, target)
    {
    }
    // Three reals; runs of blanks, tabs and commas between them are skipped.
    bool Read(std::istream& in) override;
};

class ConfigString : public ConfigVar {
public:
    static constexpr uint32_t kBufferSize = 256;

    // target holds kBufferSize characters.
    ConfigString(const char* name, char* target)
        : ConfigVar(name, target)
    {
    }
    // One white-space-delimited word, cut to 255 characters.
    bool Read(std::istream& in) override;
};
