// The image library's host of filter plug-ins. No filters exist here: the picker chooses nothing and
// a named filter is never found.
#pragma once

#include <cstdint>

class CImage;
class CImageQ_External;

class CImageIO_PSHost {
public:
    // Writes an empty name (nothing chosen) into the buffer of length bytes; 0.
    [[nodiscard]] static int32_t GetPSHost_Filter_Name(char* name, int32_t length);
    // Runs the named filter from source into destination: 24 for an empty name (the picker chose
    // nothing), 6 for any other (no such filter); the destination is never written.
    [[nodiscard]] static int32_t PSHost_Filter_Name(const char* name, int32_t length,
        CImageQ_External* source, CImageQ_External* destination, float& resolution, int32_t& depth,
        void* extra);
    // The named filter run from source into result through the library's wrappers (resolution 72,
    // depth 24); the filter's result, 9 when a wrapper cannot be made.
    [[nodiscard]] static int32_t RunFilter(const char* name, CImage* source, CImage* result);
};
