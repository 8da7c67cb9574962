// The element record ('elem', 472 bytes) and the element set ('eset', a 76-byte header and one
// 80-byte entry per child): their layout, their storage procedures and the bounded reading of their
// fixed text fields. Numbers are stored big-endian; the storage procedures convert them.
#pragma once

#include "framework/spool/SpoolMem.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CResRef;
class CResourceEnv;

class CElementRecord {
public:
    static constexpr uint32_t kSize = 472;
    static constexpr const char* kType = "elem";
    static constexpr const char* kVersion = "0100";

    // Offsets of the fields.
    enum : uint32_t {
        kName = 24,
        kClass = 56,
        kGroup = 88,
        kUser = 120,
        kSetNumber = 136,
        kSetName = 140,
        kChildFile = 172,
        kLinkNumber = 236,
        kLinkName = 240,
        kLinkIndex = 272,
        kSymbolsNumber = 276,
        kSymbolsName = 280,
        kPositionerNumber = 348,
        kPositionerName = 352,
        kLocation = 384,
        kOptions = 400,
        kPositioning = 404,
        kScaling = 412,
        kOrigin = 420,
        kOriginMap = 428,
        kPhDeltaUpper = 436,
        kPhDeltaLower = 444,
        kRelativePriority = 452,
        kStates = 456,
        kWanted = 460,
        kLinkFlags = 464,
        kFlags = 468,
    };
    static constexpr uint32_t kNameBytes = 32;
    static constexpr uint32_t kChildFileBytes = 64;

    // Flag bits at kFlags.
    enum : uint32_t {
        kShow = 1u << 0,
        kActive = 1u << 1,
        kBlitter = 1u << 2,
        kBlitterOpt = 1u << 3,
        kHasSet = 1u << 4,
        kSetByName = 1u << 5,
        kSetOwnReference = 1u << 6,
        kHitOnButton = 1u << 7,
        kHitOnKey = 1u << 8,
        kHitOnCustom = 1u << 9,
        kInvisibleBeats = 1u << 10,
        kResize = 1u << 11,
        kResizePhysical = 1u << 12,
        kResizeVisibleOnly = 1u << 13,
        kResizeSetDeltas = 1u << 14,
        kDeferChildren = 1u << 15,
        kHasSymbols = 1u << 16,
        kSymbolsByName = 1u << 17,
        kSymbolsOwnReference = 1u << 18,
        kHasPositioner = 1u << 19,
        kPositionerByName = 1u << 20,
        kPositionerOwnReference = 1u << 21,
        kResizeExcludeOwn = 1u << 22,
        kResizeDeltasOnly = 1u << 23,
        kPhysicalHits = 1u << 24,
        kHitOnPointer = 1u << 25,
        kContainerMode = 1u << 29,
    };
    // Link flag bits at kLinkFlags.
    enum : uint32_t {
        kHasLink = 1u << 0,
        kLinkByName = 1u << 1,
        kLinkOwnReference = 1u << 2,
    };

    // Converts the numbers of a record in place (the conversion is its own inverse).
    static void Flip(char* record);
    // After reading: size, numbers, type and version (2 on a mismatch); before and after writing the
    // numbers.
    static bool StorageP(CSpoolMem* block, CSpoolMem::EStorageMsg message, void* arg);
    // The same for a kind's own record of that type and size, its numbers converted by flip.
    static bool KindStorageP(CSpoolMem* block, CSpoolMem::EStorageMsg message, void* arg, const char* type,
        uint32_t size, void (*flip)(char*));

    // The fixed text field of width bytes at at, up to its first NUL and never past the field.
    static std::string Text(const char* record, uint32_t at, uint32_t width);
    [[nodiscard]] static int32_t Word(const char* record, uint32_t at);
    static float Float(const char* record, uint32_t at);
    // Reverses the byte order of the 32-bit field at at.
    static void FlipWord(char* record, uint32_t at);

    // Where a record was found: the number and name of its resource.
    struct SOwnRef {
        int32_t number = 0;
        std::string name;
    };
    // Reads a whole resource of any element kind into bytes through its storage procedure; size 0
    // takes the stored size, another size refuses a record of a different size with 2. A missing
    // resource answers the environment's code (6).
    [[nodiscard]] static int32_t ReadResource(CResourceEnv& env, const CResRef& ref, uint32_t size,
        CSpoolMem::StorageProc storage, std::vector<char>& bytes, SOwnRef& own);
};

class CElSetRecord {
public:
    static constexpr uint32_t kHeaderSize = 76;
    static constexpr uint32_t kEntrySize = 80;
    static constexpr const char* kType = "eset";
    static constexpr uint32_t kCount = 72;
    // Offsets inside an entry.
    enum : uint32_t {
        kKind = 0,
        kNumber = 16,
        kName = 20,
        kPriority = 52,
        kUser = 56,
        kEntryFlags = 60,
    };
    static constexpr uint32_t kKindBytes = 16;
    static constexpr uint32_t kNameBytes = 32;
    static constexpr uint32_t kByName = 0x1;

    // The entry count a block of size bytes can hold after its header; the stored count must not
    // exceed it.
    static uint64_t Room(uint64_t size) { return size < kHeaderSize ? 0 : (size - kHeaderSize) / kEntrySize; }
    // Converts the count and the entries' numbers of a set of count entries in place.
    static void Flip(char* set, uint32_t count);
    // After reading: type, version, and a size of exactly 76 + 80 x count (2 otherwise). Sets are
    // never written: writing answers false.
    static bool StorageP(CSpoolMem* block, CSpoolMem::EStorageMsg message, void* arg);
};
