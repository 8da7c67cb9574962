/*
 * Forwards to CreateImageResource and hands its result code back unchanged.
 */
#include "application/ui/LoadImageFromResource.h"

#include "framework/imaging/SharedImages.h"

int32_t LoadImageFromResource(CImage*& image, const CImCreation& creation, const CImParms& parms)
{
    return CreateImageResource(image, creation, parms);
}
