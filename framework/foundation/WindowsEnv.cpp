/*
 * Records the system facts once, in the constructor of gWindowsEnv at load, and serves them
 * afterwards from class-wide data. The description pointers refer to the text of the file-local
 * strings, so those strings must stay unchanged once the pointers are set. A separate table of
 * module pointers serves the resource lookups, which go through FindResource_. Memory figures are
 * not recorded but asked of the system on each call.
 */
#include "framework/foundation/WindowsEnv.h"

#include "platform/SysInfo.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Text behind the description pointers; filled once at load.
std::string gOSDescription = "Unknown System";
std::string gProcessorDescription = "Unknown Processor";
std::string gApplicationFolder;

} // namespace

uint32_t CWindowsEnv::envOSVersion = 0;
uint16_t CWindowsEnv::envOSMajorVersion = 0;
uint16_t CWindowsEnv::envOSMinorVersion = 0;
CWindowsEnv::EOSType CWindowsEnv::envOSType = kOSUnknown;
const char* CWindowsEnv::envOSDescription = "Unknown System";
CWindowsEnv::EAllocMethod CWindowsEnv::envAllocMethod = kAllocGlobal;
uint16_t CWindowsEnv::envNumberProcessors = 1;
uint32_t CWindowsEnv::envProcessorType = 0;
const char* CWindowsEnv::envProcessorDescription = "Unknown Processor";
const char* CWindowsEnv::envApplicationFolder = "";
uint32_t CWindowsEnv::envOSScreenDepth = 24;
// Empty before any constructor runs, so a module can be registered even while other static objects
// are still being built.
const SResModule* CWindowsEnv::resrefs[kResSlots] = {};

CWindowsEnv::CWindowsEnv()
{
    const SysOSInfo os = SysOperatingSystem();
    envOSMajorVersion = uint16_t(os.major & 0xFF);
    envOSMinorVersion = uint16_t(os.minor & 0xFF);
    // Version 6.1 packs to 0x0106. Only the low 16 bits are filled, so the top bit that
    // TypeOfVersion tests stays clear.
    envOSVersion = uint32_t(envOSMajorVersion) | (uint32_t(envOSMinorVersion) << 8);
    envOSType = TypeOfVersion(envOSVersion);
    envAllocMethod = (envOSType == kOSNTFamily || envOSType == kOS95Family) ? kAllocHeap : kAllocGlobal;
    if (!os.name.empty()) {
        gOSDescription = os.release.empty() ? os.name : os.name + " " + os.release;
        // Taken after the assignment, which may move the string's text.
        envOSDescription = gOSDescription.c_str();
    }
    envNumberProcessors = uint16_t(SysProcessorCount());
    if (!os.machine.empty()) {
        gProcessorDescription = os.machine;
        envProcessorDescription = gProcessorDescription.c_str();
    }
    // Besides x86_64, accepts four-character names such as i386 or i686: an i, one free character,
    // then 86.
    const bool x86 = os.machine == "x86_64"
        || (os.machine.size() == 4 && os.machine[0] == 'i' && os.machine.compare(2, 2, "86") == 0);
    envProcessorType = x86 ? 586u : 0u;
    gApplicationFolder = SysExecutableFolder();
    envApplicationFolder = gApplicationFolder.c_str();
}

// Constructed after the texts above, which it fills.
static const CWindowsEnv gWindowsEnv;

uint64_t CWindowsEnv::PhysicalMemory()
{
    return SysMemory().totalPhysical;
}

CWindowsEnv::EOSType CWindowsEnv::TypeOfVersion(uint32_t version)
{
    if (!(version & 0x80000000u))
        return kOSNTFamily;
    // 0x80000A03 has major version 3 and gives kOS32s; 0x80000004 gives kOS95Family.
    return (version & 0xFFu) < 4 ? kOS32s : kOS95Family;
}

// Keeps the pointer, not a copy, so the module and its entries must stay alive until
// RemoveResReference.
int CWindowsEnv::AddResReference(const SResModule* module)
{
    if (!module || resrefs[kResSlots - 1])
        return 0;
    for (const SResModule* m : resrefs)
        if (m == module)
            return 0;
    // A gap left by a removal is filled first. With A, B and C in slots 0 to 2, removing A and
    // adding D puts D in slot 0, where it is searched last.
    for (const SResModule*& slot : resrefs)
        if (!slot) {
            slot = module;
            return 1;
        }
    return 0;
}

int CWindowsEnv::RemoveResReference(const SResModule* module)
{
    for (int i = kResSlots; i-- > 0;)
        if (module && resrefs[i] == module) {
            resrefs[i] = nullptr;
            return 1;
        }
    return 0;
}

// A module in a higher slot hides equal entries of lower ones; within a module the first match
// wins. The result points into the module's own table.
const SResEntry* CWindowsEnv::FindResource_(const char* type, int32_t id)
{
    if (!type)
        return nullptr;
    for (int i = kResSlots; i-- > 0;) {
        const SResModule* m = resrefs[i];
        if (!m)
            continue;
        for (uint32_t e = 0; e < m->count; ++e)
            if (m->entries[e].id == id && std::strcmp(m->entries[e].type, type) == 0)
                return &m->entries[e];
    }
    return nullptr;
}

const void* CWindowsEnv::GetResource(const char* type, int32_t id)
{
    const SResEntry* e = FindResource_(type, id);
    return e ? e->data : nullptr;
}

const void* CWindowsEnv::GetCursorResource(int32_t id)
{
    return GetResource(kCursorResourceType, id);
}

const void* CWindowsEnv::GetCursorResource(const char* name)
{
    if (!name || name[0] != '#' || name[1] == '\0')
        return nullptr;
    int64_t id = 0;
    for (const char* c = name + 1; *c; ++c) {
        // Tested before the multiplication, this holds id to at most 2147483649, so the 64-bit sum
        // cannot overflow; the last line then refuses what exceeds INT32_MAX. Leading zeros are
        // accepted: "#007" is 7.
        if (*c < '0' || *c > '9' || id > INT32_MAX / 10)
            return nullptr;
        id = id * 10 + (*c - '0');
    }
    return id <= INT32_MAX ? GetCursorResource(int32_t(id)) : nullptr;
}

uint32_t CWindowsEnv::GetResourceSize(const char* type, int32_t id)
{
    const SResEntry* e = FindResource_(type, id);
    return e ? e->size : 0;
}

const uint8_t* CWindowsEnv::GetDIBResource(int32_t id, uint32_t& size)
{
    // Cleared first so that a failed lookup leaves 0 with the null result.
    size = 0;
    const SResEntry* e = FindResource_(kDIBResourceType, id);
    if (!e || !e->data || e->size < px::kBitmapInfoHeaderBytes)
        return nullptr;
    size = e->size;
    return static_cast<const uint8_t*>(e->data);
}

uint64_t CWindowsEnv::GetDIBRowBytes(const BITMAPINFOHEADER* header)
{
    if (!header || header->biWidth < 1)
        return 0;
    // Width 5 at 24 bits is 120 bits; (120 + 31) / 32 is 4 words, or 16 bytes.
    return (uint64_t(header->biBitCount) * uint64_t(header->biWidth) + 31) / 32 * 4;
}

int CWindowsEnv::UseExplorerOpenFile()
{
    return (envOSType == kOSNTFamily && envOSMajorVersion < 4) ? 0 : 1;
}

bool CWindowsEnv::CheckAvailWindowsMemeory(uint64_t n)
{
    const SysMemoryStatus s = SysMemory();
    const uint64_t used = (s.totalVirtual - s.availVirtual) + (s.totalPhysical - s.availPhysical) + n;
    // With 8 GB physical and 16 GB of address space the limit is 8 + 4 = 12 GB.
    return used <= s.totalPhysical + (s.totalVirtual - s.totalPhysical) / 2;
}
