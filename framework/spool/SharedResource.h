// Shared resources: a resource that many users read is loaded once per resource environment and
// listed, with its number of users, in the shared-resource table of the environment that holds it.
// A user never deletes a shared object: it gives its use back with DropSharedResource, and the
// object is deleted with its last user. Users must give their objects back before the environment
// that holds them is destroyed. Main thread only.
#pragma once

#include "framework/spool/SpoolMem.h"

#include <cstddef>
#include <cstdint>

class CResourceEnv;
class CSpoolSys;
class CSubscriber;
class CSuCreation;
class CSuParms;

// Makes the object a set-up shares when none is listed yet, from the caller's own creation record
// (of the caller's class) placed in system; null when there is no memory.
using SharedObjectMaker = CSubscriber* (*)(const CSuCreation& creation, CSpoolSys* system);

// Finds the shared object of parms' resource in creation's resource environment (its linked
// environments first, then, for a reference that may be global, the application's environment),
// or loads it there as a new read-only object made by maker (a plain CSubscriber when null). On
// success object has one more user; on failure it is null and no table changed.
[[nodiscard]] int32_t SetupSharedResource(CSubscriber*& object, const CSuCreation& creation,
    const CSuParms& parms, SharedObjectMaker maker = nullptr);

// One more use of an object that its physical environment's table lists: what
// GiveBackSharedResource answers when it cannot find it, with nothing changed.
[[nodiscard]] int32_t TakeSharedResource(CSubscriber* object);

// Gives one use of object back to the table of its physical environment; the last use deletes it.
// The caller's pointer is not touched. 16 or 14 when that environment is missing, invalid or not a
// resource environment (object untouched), the table's error when it cannot be held, 6 when the
// table does not list object.
[[nodiscard]] int32_t GiveBackSharedResource(CSubscriber* object);

// GiveBackSharedResource, with object null afterwards in every case. An object whose environment is
// no longer valid is only forgotten.
void DropSharedResource(CSubscriber*& object);

// SetupSharedResource for a list resource of type in env, its blocks stored by storage: found by
// name when byName, else by identity with name (null for none) kept in the reference. 5 for a null
// name to find by and 19 for a name too long for its field (a cut name would find another list),
// with list null.
[[nodiscard]] int32_t SetupSharedList(CSubscriber*& list, CResourceEnv& env, const char* type,
    int32_t identity, const char* name, bool byName, CSpoolMem::StorageProc storage);

// The storage procedure of a list kept read-only: a block read must hold headerSize bytes and begin
// with type's 4 characters and "0100" (else kErrInvalidFormat), and it is never written back
// (kErrStatus).
bool ReadOnlyListStorage(
    CSpoolMem* block, CSpoolMem::EStorageMsg message, void* arg, const char* type, size_t headerSize);
