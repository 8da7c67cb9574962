// Picture list files (".lst"): resource files holding nothing but pictures, one "C3dCImage" entry a
// picture under its own identity and name, in list order, so that pictures travel between documents
// outside any scene. Both functions work on the program-wide picture list.
#pragma once

#include <cstdint>

class CResourceEnv;

// Largest width or height a list file's picture may declare.
inline constexpr uint32_t kListPictureSide = 16384;

// Every picture of the global list takes its own identity, then each is stored in list order. 0; 9
// for an entry without a picture or without a list; the first picture error.
[[nodiscard]] int32_t WriteList(CResourceEnv& env);

// Appends the file's pictures to the global list in the order of its type table. A file without
// pictures adds nothing and answers 0. Each entry is checked before anything is made of it: a side
// over kListPictureSide or stored pixels whose length does not fit the header's geometry is refused
// with 2. The first failure stops the reading; the pictures read before it stay.
[[nodiscard]] int32_t ReadList(CResourceEnv& env);
