// The environment of a program a test runs: this process's variables without the ones named
// (each given as "NAME="), followed by the ones added, and the null-ended pointer list over them.
#pragma once

#include <cstring>
#include <initializer_list>
#include <string>
#include <unistd.h>
#include <vector>

inline std::vector<std::string> ChildEnvironment(
    std::initializer_list<const char*> dropped, const std::vector<std::string>& added)
{
    std::vector<std::string> vars;
    for (char** e = environ; *e != nullptr; ++e) {
        bool keep = true;
        for (const char* name : dropped)
            keep = keep && std::strncmp(*e, name, std::strlen(name)) != 0;
        if (keep)
            vars.emplace_back(*e);
    }
    vars.insert(vars.end(), added.begin(), added.end());
    return vars;
}

inline std::vector<char*> EnvironmentPointers(std::vector<std::string>& vars)
{
    std::vector<char*> envp;
    for (std::string& v : vars)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    return envp;
}
