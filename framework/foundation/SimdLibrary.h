// Highway's shared library, loaded on first use. Loading it measures the processor's timer for some
// milliseconds, a cost every start of the program paid though most runs dispatch no kernel; the few
// entry points the dispatch calls (the chosen and supported targets) are defined in SimdLibrary.cpp
// and forward to the library, loaded when the first one is called.
#pragma once

class CSimdLibrary {
public:
    // The library's function of that (mangled) name; without the library or the name the program
    // ends, as it would have when the library was missing at its start.
    static void* Function(const char* name);
};
