// Images of "ImageIV32ARGB" resources, obtained three ways: shared read-only by every user of one
// resource environment, an own image linked to its resource, or an independent writable copy in
// the application's spool environment. Every function leaves image null after a failure. The
// caller deletes images it made with CreateImage and CreateImageResource and gives a shared image
// back only through ReleaseSharedResource (or DropSharedResource), never by deleting it.
// Main thread only.
#pragma once

#include <cstdint>

class CImage;
class CImCreation;
class CImParms;
class CSubscriber;

// The shared image of parms' resource in creation's resource environment (its linked environments
// first, then, for a reference that may be global, the application's environment), loaded there
// when none is listed yet; one more user. 16 or 14 when creation's system is not a valid resource
// environment, 6 when the resource is nowhere, 14 when the resource is shared as something other
// than an image.
[[nodiscard]] int32_t LoadSharedImage(CImage*& image, const CImCreation& creation, const CImParms& parms);

// A new image of creation's resource environment subscribed with parms (with their restore flag
// the pixels come from the resource on the first hold).
[[nodiscard]] int32_t CreateImage(CImage*& image, const CImCreation& creation, const CImParms& parms);

// A new image loaded from parms' resource and then moved, with its pixels, into the application's
// spool environment: writable, not read-only, listed in no shared table and no longer tied to the
// resource file. 15 or 14 when creation's system (or the one the resource was found in) is not a
// valid resource environment, 16 when its pool is not the spool environment's (the pixels could
// not move with the image).
[[nodiscard]] int32_t CreateImageResource(CImage*& image, const CImCreation& creation, const CImParms& parms);

// Gives one use of a shared object back; its last use deletes it and object becomes null. 16 for
// a null object or one whose physical environment is missing or invalid, 14 when that is not a
// resource environment, 6 when its table does not list object; in these cases object stays.
[[nodiscard]] int32_t ReleaseSharedResource(CSubscriber*& object);
