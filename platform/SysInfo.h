// Facts about the operating system, the processors and the memory of this machine.
#pragma once

#include <cstdint>
#include <string>

struct SysOSInfo {
    std::string name; // "Linux"
    std::string release; // "6.1.0-18-amd64"
    std::string machine; // "x86_64"
    uint16_t major = 0; // leading numbers of the release
    uint16_t minor = 0;
};

// Empty fields and zero versions when the system cannot tell.
SysOSInfo SysOperatingSystem();

// Processors this process may run on (its affinity mask; online processors when that cannot be read),
// at least 1.
uint32_t SysProcessorCount();

struct SysMemoryStatus {
    uint64_t totalPhysical = 0; // bytes
    uint64_t availPhysical = 0;
    uint64_t totalVirtual = 0; // the process's address space
    uint64_t availVirtual = 0;
};

SysMemoryStatus SysMemory();

// Folder of the running program, with a trailing '/'; empty when it cannot be had.
std::string SysExecutableFolder();
