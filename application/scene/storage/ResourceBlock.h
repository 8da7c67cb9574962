// Moving one spool block to and from one resource entry of a scene document. The block must be
// unsubscribed and unheld; it moves into the environment and stays there, unsubscribed. After a read
// it holds the entry's data.
#pragma once

#include <cstdint>

class CResRef;
class CResourceEnv;
class CSpoolSys;
class CSubscriber;

// Adds an entry for reference and stores the block's bytes in it. A taken identity answers 7 and
// writes nothing unless NewIdentityOnDuplicate is on; then fresh nonzero identities are drawn until
// one is free. stored, when given, receives the identity written. A failed store removes the new
// entry again.
[[nodiscard]] int32_t WriteResourceBlock(
    CResourceEnv* env, CSubscriber* block, const CResRef& reference, int32_t* stored = nullptr);

// Loads the entry's data into the block; 6 when the entry is missing.
[[nodiscard]] int32_t ReadResourceBlock(CSpoolSys* env, CSubscriber* block, const CResRef& reference);

// Releases a held block, unchanged, when it goes out of scope.
struct SHeldBlock {
    CSubscriber* block;
    ~SHeldBlock();
};
