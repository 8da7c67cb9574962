// A file named by a specification, opened with a permission and read and written at a position.
// The object owns its descriptor: it is -1 and IsOpen is false while closed. Sizes and positions are
// 32-bit, as in every file format of the framework; larger files give 22. A file made on a
// CFileImage is that image instead, held in memory, with no name and no descriptor.
#pragma once

#include "framework/foundation/BaseObject.h"
#include "framework/foundation/FileSp.h"

#include <cstdint>

class CFileImage;
class CMemBlock;

class CFile : public CBaseObject {
public:
    // Sharing between open files follows advisory locks: readers (1) share with readers, a
    // read-and-write file (3) shares with nobody, 2 and 4 share with each other.
    enum EPermission : int32_t {
        kPermRead = 1,
        kPermWrite = 2,
        kPermReadWrite = 3,
        kPermSharedReadWrite = 4,
    };
    enum EPosMode : int32_t {
        kPosFromStart = 0,
        kPosFromCurrent = 1,
        kPosFromEnd = 2,
    };

    CFile() = default;
    explicit CFile(const CFileSp& spec);
    // The file held by image, which must outlive it.
    explicit CFile(CFileImage& image);
    CFile(const CFile&);
    CFile& operator=(const CFile&);
    // Flushes (unless opened to read) and closes; failures are ignored.
    ~CFile() override;

    // Opens an existing file: -43 when it is missing, -54 when access is refused or another open
    // file holds it.
    [[nodiscard]] int32_t Open(EPermission permission, bool unused = false);
    // Creates a new, empty file and closes it again; 17 when it exists, unless the specification is
    // a temporary reservation, whose file is taken over. Creator and type are accepted, not kept.
    [[nodiscard]] int32_t Create(const char* creator = nullptr, const char* type = nullptr);
    [[nodiscard]] int32_t Close();
    // Forces what this object wrote since it was opened or last flushed to the disk; with nothing
    // written there is nothing to force.
    [[nodiscard]] int32_t Flush();
    // A scratch file's contents are not kept past the program (a spool, a file deleted after use):
    // Flush and Close never wait for them to reach the disk.
    void SetScratch(bool scratch) { m_scratch = scratch; }
    bool IsScratch() const { return m_scratch; }
    [[nodiscard]] int32_t Delete(bool unused = false);
    // 0 when the file exists, -43 when not.
    [[nodiscard]] int32_t Exists(bool unused = false) const;

    [[nodiscard]] int32_t GetSize(uint32_t& size) const;
    [[nodiscard]] int32_t SetSize(uint32_t size);
    [[nodiscard]] int32_t GetFilePos(int32_t& pos) const;
    [[nodiscard]] int32_t SetFilePos(EPosMode mode, int32_t offset);

    // Reads up to count bytes and sets count to the number read; nothing read gives -39 when
    // reportEnd is set, else 0. The block form reads into the block's data (21 when it is smaller).
    [[nodiscard]] int32_t Read(uint32_t& count, char* data, bool reportEnd = false);
    [[nodiscard]] int32_t Read(uint32_t& count, CMemBlock& block, bool reportEnd = false);
    // Writes count bytes and sets count to the number written.
    [[nodiscard]] int32_t Write(uint32_t& count, const char* data);
    [[nodiscard]] int32_t Write(uint32_t& count, const CMemBlock& block);
    // The same at offset from the start, the file's position left where it was.
    [[nodiscard]] int32_t ReadAt(uint32_t offset, uint32_t& count, char* data, bool reportEnd = false);
    [[nodiscard]] int32_t WriteAt(uint32_t offset, uint32_t& count, const char* data);

    // Size of the file, opened for reading just for the query when it is closed.
    [[nodiscard]] int32_t GetFSize(uint32_t& size, bool unused = false) const;
    // Locked: the file has no write permission for the caller.
    [[nodiscard]] int32_t IsLocked(bool& locked, bool unused = false) const;
    [[nodiscard]] int32_t IsReadOnly(bool& readOnly, bool unused = false) const;
    [[nodiscard]] int32_t IsOnReadOnlyVolume(bool& readOnly, bool unused = false) const;
    // Bytes available to the caller on the file's volume.
    [[nodiscard]] int32_t FreeSpaceOnVolume(uint64_t& bytes, bool unused = false) const;

    // Swaps the contents of two closed files; the files keep their names and permission bits. The
    // swap is all or nothing: on failure both files are as they were and no temporary file is left.
    [[nodiscard]] static int32_t Exchange(const CFileSp& a, const CFileSp& b);
    [[nodiscard]] static int32_t Exchange(const CFile& a, const CFile& b);

    // Folders named by the specification. ExistsDirectory: 0 when the folder exists; -43 when not,
    // and then the folder stays created only with keep set.
    [[nodiscard]] int32_t CreateDirectoryA(int32_t* folderId = nullptr);
    [[nodiscard]] int32_t DeleteDirectory();
    [[nodiscard]] int32_t ExistsDirectory(bool keep = false);
    [[nodiscard]] int32_t CreateLRUCache() { return 0; }

    bool IsOpen() const { return m_open; }
    // The image the file was made on; null for a named file.
    CFileImage* Image() const { return m_image; }
    const CFileSp& FileSpec() const { return m_spec; }
    EPermission Permission() const { return m_permission; }
    int FileRef() const { return m_fd; }

protected:
    [[nodiscard]] int32_t ResolveRef(FSSpec& target) const { return m_spec.ResolveRef(target); }
    bool ValidRef() const { return !m_open || m_fd >= 0; }
    // Names another file; only while closed.
    void SetFileSpec_(const CFileSp& spec) { m_spec = spec; }

private:
    CFileSp m_spec;
    CFileImage* m_image = nullptr;
    // The position in an image; a named file's is its descriptor's.
    uint64_t m_position = 0;
    int m_fd = -1;
    EPermission m_permission = kPermReadWrite;
    bool m_open = false;
    bool m_readOnly = false;
    // Written since the last flush.
    bool m_unsynced = false;
    bool m_scratch = false;
};

// A scratch file in the temporary folder, open for reading and writing; deleted by the destructor.
class CTmpFile : public CFile {
public:
    CTmpFile();
    ~CTmpFile() override;

    bool IsValid() const { return m_valid; }

private:
    bool m_valid = false;
};
