// A file specification: the full, normalised POSIX path of a file or folder, at most 259 characters,
// set from paths, from universal relative paths that begin with "|" and from alias files. The name is
// always NUL-terminated; Result holds the outcome of the constructor's Set.
#pragma once

#include "framework/foundation/BaseObject.h"

#include <cstdint>

class CMemBlock;

// The raw specification kept inside every CFileSp; both words are always 0 here.
struct FSSpec {
    int32_t vRefNum = 0;
    int32_t parID = 0;
    char name[260] = {};
};
static_assert(sizeof(FSSpec) == 268, "FSSpec is 268 bytes");

class CFileSp : public CBaseObject {
public:
    static constexpr uint32_t kMaxPath = 259;
    // Display names are cut to this length (28 characters and "...").
    static constexpr uint32_t kMaxDisplayName = 31;
    // Alias files are followed at most this many steps.
    static constexpr uint32_t kMaxAliasSteps = 8;

    CFileSp(const char* path = nullptr, int32_t volume = 0, int32_t folder = 0);
    explicit CFileSp(const FSSpec& spec);
    CFileSp(const CFileSp&) = default;
    CFileSp& operator=(const CFileSp&) = default;
    ~CFileSp() override = default;

    // Null path with both numbers 0: empty specification. Longer than 259 characters: 19. A
    // relative path is taken from the current folder; 16 when the full path cannot be formed.
    [[nodiscard]] int32_t Set(const char* path, int32_t volume = 0, int32_t folder = 0);
    [[nodiscard]] int32_t Set(const FSSpec& spec);
    // As Set, with a relative path taken from folder (an absolute path) instead of the current folder.
    [[nodiscard]] int32_t SetRelativeTo(const char* path, const char* folder);
    // Raw copy, not normalised.
    void Set_(const FSSpec& spec);

    const FSSpec& FileSpec() const { return m_spec; }
    FSSpec& PDFileSpec() { return m_spec; }
    const char* Name() const { return m_spec.name; }
    int32_t Result() const { return m_result; }
    bool IsEmpty() const { return m_spec.name[0] == '\0'; }

    // Display names, written into out (at least 32 bytes); names of 33 characters or more are cut to
    // 28 and "...". Always 0.
    [[nodiscard]] int32_t VolumeName(char* out) const;
    [[nodiscard]] int32_t DirectoryName(char* out) const;
    [[nodiscard]] int32_t FileName(char* out, bool withoutExtension = false) const;

    // Makes the name a folder name ending in "/"; *appended tells whether a "/" was added.
    [[nodiscard]] int32_t ResolveDirectory(bool* appended = nullptr);

    // Inserts c before the extension found in the last extLength characters of the file name (or
    // appends it) and returns its index; all bits set on failure.
    [[nodiscard]] static int32_t IndInsert(FSSpec& spec, uint32_t& index, char c, uint32_t extLength);
    [[nodiscard]] static int32_t IndRemove(FSSpec& spec, uint32_t index);

    static bool IsUniversalRP(const char* text) { return text && text[0] == '|'; }
    // The relative path for a universal relative path, in a new block from the objects pool.
    [[nodiscard]] static int32_t ResolveUniversalRP(CMemBlock*& block, const char* text);

    // One step of alias resolution: the alias file is the name with "$" before its extension and
    // holds a path relative to the program's folder. A missing alias leaves the target as the source.
    [[nodiscard]] static int32_t ResolveARP(const FSSpec& source, FSSpec& target, bool* resolved = nullptr);
    [[nodiscard]] static int32_t ResolveARP(CFileSp& spec, bool* resolved = nullptr);
    [[nodiscard]] int32_t ResolveARP(FSSpec& target, bool* resolved = nullptr) const;
    [[nodiscard]] int32_t ResolveARP(bool* resolved = nullptr);
    // Alias resolution repeated until a specification has no alias; 16 for a cycle or a chain of
    // more than kMaxAliasSteps aliases.
    [[nodiscard]] static int32_t ResolveRef(const FSSpec& source, FSSpec& target);
    [[nodiscard]] static int32_t ResolveRef(CFileSp& spec);
    [[nodiscard]] int32_t ResolveRef(FSSpec& target) const;
    [[nodiscard]] int32_t ResolveRef();

    // The whole file followed by a zero byte; the size goes to *size. An empty file gives -39.
    [[nodiscard]] int32_t Contents(CMemBlock& block, uint32_t* size = nullptr) const;
    // The same into a new block from the objects pool; on failure the pointer is null.
    [[nodiscard]] int32_t Contents(CMemBlock*& block, uint32_t* size = nullptr) const;

    // A new, empty file under a unique name, made exclusively with mode 0600, in the temporary
    // folder or in the folder of model. The caller owns the file: CFile::Create takes it over, and
    // whoever made it deletes it.
    [[nodiscard]] static int32_t MakeTemporarySpec(CFileSp& spec);
    [[nodiscard]] static int32_t MakeTemporarySpecSimilarTo(const CFileSp& model, CFileSp& spec);
    // True while the specification names a temporary file made for it that nothing has taken over.
    bool IsTemporaryReservation() const { return m_reserved; }
    void ClearTemporaryReservation() { m_reserved = false; }

    // Names compare exactly: POSIX paths are case-sensitive.
    bool operator==(const CFileSp& other) const;
    bool operator!=(const CFileSp& other) const { return !(*this == other); }

private:
    [[nodiscard]] int32_t SetFrom_(const char* path, const char* folder);
    [[nodiscard]] static int32_t MakeTemporaryIn_(const char* folder, CFileSp& spec);

    FSSpec m_spec;
    int32_t m_result = 0;
    bool m_reserved = false;
};
