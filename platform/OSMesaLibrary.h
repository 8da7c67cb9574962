// Mesa's off-screen GL library, loaded on first use. The library brings a compiler back end with it whose
// load costs a program's start more than most of its work; the GL and off-screen entry points the program
// calls are defined in OSMesaLibrary.cpp and forward to the library, loaded when the first one is called.
// Without the library a context cannot be made (OSMesaCreateContextExt answers null) and every other
// entry point does nothing.
#pragma once

namespace px {

class COSMesaLibrary {
public:
    // True once the library is loaded; loads it on the first call.
    static bool Available();
    // The library's entry point of that name, or null without the library or the name.
    static void* Symbol(const char* name);
};

} // namespace px
