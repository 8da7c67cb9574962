/*
 * Answers filter requests without running any filter: the name query gives an empty name, and a
 * run ends in a result code. RunFilter wraps source and result for the call and releases both
 * wrappers on every path.
 */
#include "application/files/imio/ImageIO_PSHost.h"

#include "application/files/imio/ImageQ_External.h"
#include "framework/foundation/ResultCodes.h"

int32_t CImageIO_PSHost::GetPSHost_Filter_Name(char* name, int32_t length)
{
    if (name != nullptr && length > 0)
        name[0] = '\0';
    return kErrNone;
}

// An empty name, as GetPSHost_Filter_Name gives, counts as cancelled; any other name is not found.
int32_t CImageIO_PSHost::PSHost_Filter_Name(
    const char* name, int32_t, CImageQ_External*, CImageQ_External*, float&, int32_t&, void*)
{
    return name == nullptr || name[0] == '\0' ? kErrCancelled : kErrNotFound;
}

int32_t CImageIO_PSHost::RunFilter(const char* name, CImage* source, CImage* result)
{
    CImageQ_External* in = nullptr;
    CImageQ_External* out = nullptr;
    // Stays the result when either wrapper cannot be constructed. If the first fails, the second
    // is not tried and out reaches the cleanup still null.
    int32_t ran = kErrMemory;
    if (CImageQ_External::Construct_CImageQ(in, source) == kErrNone
        && CImageQ_External::Construct_CImageQ(out, result) == kErrNone) {
        float resolution = 72.0f;
        int32_t depth = 24;
        ran = PSHost_Filter_Name(name, 255, in, out, resolution, depth, nullptr);
    }
    // Both hand-overs come before the destruct calls, which take the wrappers themselves.
    CImageQ_External::HandOverMainImage_CImageQ(in);
    CImageQ_External::HandOverMainImage_CImageQ(out);
    CImageQ_External::Destruct_CImageQ(in);
    CImageQ_External::Destruct_CImageQ(out);
    return ran;
}
