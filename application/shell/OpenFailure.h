// Why a scene file did not open, told in a person's words: what went wrong with which file and what
// was kept. Made by the document window when an open or a merge fails; the open commands show its
// text in a message, the batch of queued files (the command line) on its own terms. A value type; an
// empty one (code 0) tells of nothing.
#pragma once

#include <cstdint>
#include <string>

class COpenFailure {
public:
    // What the words say went wrong; each result code falls into one.
    enum EReason {
        kNone,
        kNotFound,
        kNoPermission,
        kNotAScene,
        // The batch takes a file that is no scene as a picture; this one was neither.
        kNotASceneOrPicture,
        kDamaged,
        kNewerVersion,
        kNoMemory,
        kOther
    };
    // Who reads the text: the person at the window (the file's name; the window's scene kept), or
    // the batch's report (the whole path; the file not rendered and left as it was).
    enum EForm { kInWindow, kInBatch };
    static constexpr uint32_t kNoDamage = UINT32_MAX;

    COpenFailure() = default;
    // path: the file as it was named; code: the open's result; damagedAt: where the file was found
    // damaged (byte offset) or kNoDamage; kept: whether the window still holds the scene it had
    // (else it was left with an empty scene).
    COpenFailure(std::string path, int32_t code, uint32_t damagedAt, bool kept);
    // The same with the reason given: a file the open did not even try, such as one whose name is
    // no scene's.
    COpenFailure(std::string path, int32_t code, EReason reason, bool kept);

    static EReason ReasonOf(int32_t code);

    // One line of text: the file, what is wrong with it and what was kept, with the code only when
    // the words cannot say what it means.
    std::string Text(EForm form) const;

    bool Failed() const { return m_code != 0; }
    int32_t Code() const { return m_code; }
    EReason Reason() const { return m_reason; }
    uint32_t DamagedAt() const { return m_damagedAt; }
    const std::string& Path() const { return m_path; }
    bool Kept() const { return m_kept; }

private:
    std::string m_path;
    int32_t m_code = 0;
    EReason m_reason = kNone;
    uint32_t m_damagedAt = kNoDamage;
    bool m_kept = true;
};
