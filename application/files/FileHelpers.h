// Small file and name helpers of the image-file layer: names and folders of file specifications,
// unique names, and files opened, read and written by position. The file functions answer 0 or
// -36 for any failure; the name functions say where they answer otherwise.
#pragma once

#include "framework/foundation/File.h"
#include "framework/foundation/FileSp.h"

#include <cstddef>
#include <cstdint>
#include <string>

class CSubscriber;

namespace imfiles {

// Names and folders.
// The file name with its extension ("picture.bmp"); empty for a folder.
std::string NameOf(const CFileSp& spec);
// The folder of an absolute path, without its trailing "/" ("/" for the root).
std::string FolderOf(const char* path);
// The name of the folder holding the file ("images" for "/work/images/a.bmp").
std::string ParentFolderName(const CFileSp& spec);
// The specification's name and extension replaced by those of path; 16 for a path without a name.
[[nodiscard]] int32_t TakeNameOf(CFileSp& spec, const char* path);
// The extension, the text after the last dot of the name, replaced ("tif" or ".tif"); a name
// without a dot gains one. 19 when the path would grow too long.
int32_t ReplaceExtension(CFileSp& spec, const char* extension);
bool SameFolder(const CFileSp& a, const CFileSp& b);
bool ExistsInFolder(const CFileSp& spec, const char* name);
// The program's folder, and a path relative to it when the file lies below it (else empty).
std::string ApplicationFolder();
std::string RelativeToApplication(const CFileSp& spec);
// A specification that names no file is resolved afresh from its folder and name; 213 when no
// file of that name exists there either.
[[nodiscard]] int32_t Reresolve(CFileSp& spec);
// While a file of the name exists, counts up the last digit of name and extension (9 becomes 0
// and carries to the left, over a non-digit that becomes 0); a name without digits first has the
// character before its last dot set to 0. 1 for a name without digit or dot, or when no free name
// is found.
[[nodiscard]] int32_t MakeUnique(CFileSp& spec);

// Files by object: open, position, size and bytes.
// Opens for reading and writing, creating the file, and its folder once, when missing.
int32_t CreateOrOpen(CFile& file);
int32_t OpenForReading(CFile& file);
int32_t OpenForReadWrite(CFile& file);
int32_t SizeOf(const CFile& file, uint32_t& size);
int32_t SizeOf(const CFileSp& spec, uint32_t& size);
// Creation and modification time as DOS date and time in one word (date in the high half); this
// system keeps no creation time, so both give the modification time.
[[nodiscard]] int32_t DosTimes(const CFileSp& spec, uint32_t& created, uint32_t& modified);
int32_t SetPosition(CFile& file, uint32_t position);
int32_t SetFileSize(CFile& file, uint32_t size);
// count bytes exactly; a short read or write is a failure.
[[nodiscard]] int32_t ReadBytes(CFile& file, void* buffer, uint32_t count);
int32_t WriteBytes(CFile& file, const void* buffer, uint32_t count);
int32_t CloseFile(CFile& file);
int32_t DeleteFile(const CFileSp& spec);
bool Exists(const CFileSp& spec);
// The name of the n-th entry (0 first, in name order) of a folder.
[[nodiscard]] int32_t FolderEntry(const CFileSp& folder, uint32_t n, std::string& name);

// Files by path.
int32_t ReadRange(const CFileSp& spec, uint32_t position, void* buffer, uint32_t count);
// Writes at position, or at the end for kAtEnd; the file and its folder are made when missing.
inline constexpr uint32_t kAtEnd = 0xFFFFFFFFu;
int32_t WriteRange(const CFileSp& spec, uint32_t position, const void* buffer, uint32_t count);
// Copies count bytes of an open file from one position to another (the ranges may overlap);
// 220 when any step fails.
[[nodiscard]] int32_t CopyRange(CFile& file, uint32_t from, uint32_t to, uint32_t count);
// The whole file in a new block of the application's spool environment, owned by the caller.
[[nodiscard]] int32_t ReadWholeFile(const CFileSp& spec, CSubscriber*& block);
} // namespace imfiles
