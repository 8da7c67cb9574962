// Moving one spool block to and from one resource entry of a scene document. The block must be
// unsubscribed and unheld; it moves into the environment and stays there, unsubscribed. After a read
// it holds the entry's data.
#pragma once

#include "framework/spool/SpoolMem.h"

#include <cstdint>

class CResRef;
class CResourceEnv;
class CSpoolSys;
class CSubscriber;

// Adds an entry for reference and stores the block's bytes in it. A taken identity answers 7 and
// writes nothing unless NewIdentityOnDuplicate is on; then fresh nonzero identities are drawn until
// one is free. stored, when given, receives the identity written. A failed store removes the new
// entry again. storage: the storage procedure the bytes pass through on their way into the file.
[[nodiscard]] int32_t WriteResourceBlock(CResourceEnv* env, CSubscriber* block, const CResRef& reference,
    int32_t* stored = nullptr, CSpoolMem::StorageProc storage = CSpoolMem::StorageP);

// Loads the entry's data into the block through the storage procedure; 6 when the entry is missing.
[[nodiscard]] int32_t ReadResourceBlock(CSpoolSys* env, CSubscriber* block, const CResRef& reference,
    CSpoolMem::StorageProc storage = CSpoolMem::StorageP);

// Releases a held block, unchanged, when it goes out of scope.
struct SHeldBlock {
    CSubscriber* block;
    ~SHeldBlock();
};
