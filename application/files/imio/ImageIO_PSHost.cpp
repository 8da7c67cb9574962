#include "application/files/imio/ImageIO_PSHost.h"

#include "framework/foundation/ResultCodes.h"

int32_t CImageIO_PSHost::GetPSHost_Filter_Name(char* name, int32_t length)
{
    if (name != nullptr && length > 0)
        name[0] = '\0';
    return kErrNone;
}

int32_t CImageIO_PSHost::PSHost_Filter_Name(
    const char* name, int32_t, CImageQ_External*, CImageQ_External*, float&, int32_t&, void*)
{
    return name == nullptr || name[0] == '\0' ? kErrCancelled : kErrNotFound;
}
