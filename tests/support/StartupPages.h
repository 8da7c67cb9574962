#pragma once

// A test program's start is mostly first touches of memory pages (the sanitizer's tables in the
// program's zero-filled data and the shadow of its globals, the leak checker's scan at exit), and on a
// virtual machine each costs some 15 microseconds. Asking for 2 MB pages there makes hundreds of
// touches one each. Harmless where the system offers no large pages: the calls fail and change nothing.
namespace StartupPages {

// Extends the program's zero-filled data to the next 2 MB boundary when that memory is free, asks for
// large pages over it, and gathers the pages already touched into them. Under AddressSanitizer also
// asks for large pages over the shadow of the program's image, before its globals are registered.
void GatherProgramPages();

} // namespace StartupPages
