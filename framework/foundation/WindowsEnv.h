// Facts about the operating system, the processors and the screen, recorded once when the library
// loads, and the table of registered modules in which built-in resources are looked up.
// Class-wide data only; written at load and by the main thread's module registration.
#pragma once

#include "platform/WinBitmap.h"

#include <cstdint>

// One built-in resource of a module, found by its type text and number.
struct SResEntry {
    const char* type;
    int32_t id;
    const void* data;
    uint32_t size;
};

// A module: the resources compiled into one library or program.
struct SResModule {
    const SResEntry* entries;
    uint32_t count;
};

class CWindowsEnv {
public:
    enum EOSType : int32_t { kOSUnknown = 0, kOSNTFamily = 1, kOS32s = 2, kOS95Family = 3 };
    enum EAllocMethod : int32_t { kAllocHeap = 1, kAllocGlobal = 2 };
    static constexpr int kResSlots = 6;
    // The resource type of built-in bitmaps.
    static constexpr const char* kDIBResourceType = "BITMAP";
    // The resource type of built-in cursors.
    static constexpr const char* kCursorResourceType = "CURSOR";

    // Fills the class-wide data; the library constructs one instance when it loads.
    CWindowsEnv();
    CWindowsEnv& operator=(const CWindowsEnv&) { return *this; }

    // Version word: the major version in the low byte, the minor in the second, top bit clear.
    static uint32_t OSGetVersion() { return envOSVersion; }
    static uint16_t OSMajorVersion() { return envOSMajorVersion; }
    static uint16_t OSMinorVersion() { return envOSMinorVersion; }
    static EOSType OSType() { return envOSType; }
    // The system's name and release, "Linux 6.1.0-18-amd64".
    static const char* OSDescription() { return envOSDescription; }
    // Bits per pixel of the screen; 24 while no screen can be asked.
    static uint32_t OSScreenDepth() { return envOSScreenDepth; }
    static EAllocMethod AllocMethod() { return envAllocMethod; }
    static void SetAllocMethod(EAllocMethod m) { envAllocMethod = m; }
    static uint16_t NumberProcessors() { return envNumberProcessors; }
    // 586 for the x86 family, else 0.
    static uint32_t ProcessorType() { return envProcessorType; }
    // The machine name, "x86_64".
    static const char* ProcessorDescription() { return envProcessorDescription; }
    // Folder of the running program with a trailing '/'; empty when the system cannot tell.
    static const char* ApplicationFolder() { return envApplicationFolder; }

    // Bytes, asked afresh on every call.
    static uint64_t PhysicalMemory();

    // Type of a version word: 1 with the top bit clear; with it set, 2 below major version 4, else 3.
    static EOSType TypeOfVersion(uint32_t version);

    // 0 for a null or already registered module, or when the last slot is taken; else stores it in
    // the first empty slot and returns 1.
    static int AddResReference(const SResModule* module);
    // Clears the highest slot holding the module; 1 when found, else 0.
    static int RemoveResReference(const SResModule* module);
    // Searched from the highest slot down; null (size 0) when no registered module has it.
    static const void* GetResource(const char* type, int32_t id);
    static uint32_t GetResourceSize(const char* type, int32_t id);
    // The bytes of a built-in bitmap (type kDIBResourceType): the 40-byte little-endian header, the
    // colour table and the rows, as in a ".bmp" file after its file header. Null (size 0) when no
    // registered module has it or it is too short to hold the header.
    static const uint8_t* GetDIBResource(int32_t id, uint32_t& size);
    // The first built-in cursor of the number, highest slot first; null when no registered module has
    // it. A name names a number as "#<digits>"; other names have no built-in cursor.
    static const void* GetCursorResource(int32_t id);
    static const void* GetCursorResource(const char* name);
    // Bytes per stored row: bits per pixel times width rounded up to whole 32-bit words, in 64 bits
    // so that no width wraps; 0 for a null header or a width below 1.
    static uint64_t GetDIBRowBytes(const BITMAPINFOHEADER* header);

    static int UseExplorerOpenFile();
    // True when the process's used address space plus the used physical memory plus n stays within
    // the physical memory plus half of what the address space exceeds it by.
    static bool CheckAvailWindowsMemeory(uint64_t n);

private:
    static const SResEntry* FindResource_(const char* type, int32_t id);

    static uint32_t envOSVersion;
    static uint16_t envOSMajorVersion;
    static uint16_t envOSMinorVersion;
    static EOSType envOSType;
    static const char* envOSDescription;
    static EAllocMethod envAllocMethod;
    static uint16_t envNumberProcessors;
    static uint32_t envProcessorType;
    static const char* envProcessorDescription;
    static const char* envApplicationFolder;
    static uint32_t envOSScreenDepth;
    static const SResModule* resrefs[kResSlots];
};
