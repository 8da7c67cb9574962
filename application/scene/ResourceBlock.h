// Moving one spool block to and from one resource entry of a scene document. The block must be an
// unsubscribed block of the environment (made from a CSuCreation on it); it is left unsubscribed, and
// after a read it holds the entry's data.
#pragma once

#include <cstdint>

class CResRef;
class CResourceEnv;
class CSpoolSys;
class CSubscriber;

// Adds an entry for reference and stores the block's bytes in it. A taken identity answers 7 and
// writes nothing unless NewIdentityOnDuplicate is on; then fresh nonzero identities are drawn until
// one is free. stored, when given, receives the identity written. A failed store removes the new
// entry again. 16 for a block of another system.
[[nodiscard]] int32_t WriteResourceBlock(
    CResourceEnv* env, CSubscriber* block, const CResRef& reference, int32_t* stored = nullptr);

// Loads the entry's data into the block; 6 when the entry is missing, 16 for a block of another system.
[[nodiscard]] int32_t ReadResourceBlock(CSpoolSys* env, CSubscriber* block, const CResRef& reference);
