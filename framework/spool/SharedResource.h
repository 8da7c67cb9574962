// Shared resources: a resource that many users read is loaded once per resource environment and
// listed, with its number of users, in the shared-resource table of the environment that holds it.
// A user never deletes a shared object: it gives its use back with DropSharedResource, and the
// object is deleted with its last user. Users must give their objects back before the environment
// that holds them is destroyed. Main thread only.
#pragma once

#include <cstdint>

class CSubscriber;
class CSuCreation;
class CSuParms;

// Finds the shared object of parms' resource in creation's resource environment (its linked
// environments first, then, for a reference that may be global, the application's environment),
// or loads it there as a new read-only CSubscriber. On success object has one more user; on
// failure it is null and no table changed.
[[nodiscard]] int32_t SetupSharedResource(
    CSubscriber*& object, const CSuCreation& creation, const CSuParms& parms);

// Gives one use of object back to the table of its physical environment; the last use deletes it.
// object is null afterwards in every case. An object whose environment is no longer valid is only
// forgotten.
void DropSharedResource(CSubscriber*& object);
