#include "application/terrain/tree/ConfigVar.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

ConfigVar::ConfigVar(const char* name, void* target)
    : m_Target(target)
{
    std::strncpy(m_Name, name, kNameSize - 1);
}

bool ConfigInt::Read(std::istream& in)
{
    // A 32-bit long: values outside its range fail the stream as its extraction does.
    long long value = 0;
    in >> value;
    if (in && (value < INT32_MIN || value > INT32_MAX))
        in.setstate(std::ios::failbit);
    if (in)
        *static_cast<int32_t*>(m_Target) = int32_t(value);
    return true;
}

bool ConfigReal::Read(std::istream& in)
{
    double value = 0;
    if (in >> value)
        *static_cast<double*>(m_Target) = value;
    return true;
}

bool ConfigC3dVector::Read(std::istream& in)
{
    auto skipSeparators = [&in] {
        for (int c = in.peek(); c == ' ' || c == '\t' || c == ','; c = in.peek())
            in.get();
    };
    // Each coordinate is taken as it parses; a failed one and those after it keep their values.
    auto* target = static_cast<C3dVector*>(m_Target);
    for (double* coordinate : {&target->x, &target->y, &target->z}) {
        double value = 0;
        if (!(in >> value))
            break;
        *coordinate = value;
        skipSeparators();
    }
    return true;
}

bool ConfigString::Read(std::istream& in)
{
    std::string word;
    if (in >> word) {
        char* target = static_cast<char*>(m_Target);
        const size_t n = std::min<size_t>(word.size(), kBufferSize - 1);
        std::memcpy(target, word.data(), n);
        target[n] = 0;
    }
    return true;
}
