/*
 * Turns a numeric result code into one of a few reasons, and the reason into a single sentence.
 * The constructors settle the reason once, so Text only has to choose words. Text joins two
 * halves: what is wrong with the file, and what became of the window's scene or the batch's file.
 */
#include "application/shell/OpenFailure.h"

#include "application/scene/document/3dDocument.h"
#include "framework/foundation/ResultCodes.h"

#include <string>
#include <utility>

// The offset is kept only when the code means damage. It is worked out from m_reason, so m_reason
// must stay declared before m_damagedAt.
COpenFailure::COpenFailure(std::string path, int32_t code, uint32_t damagedAt, bool kept)
    : m_path(std::move(path))
    , m_code(code)
    , m_reason(ReasonOf(code))
    , m_damagedAt(m_reason == kDamaged ? damagedAt : kNoDamage)
    , m_kept(kept)
{
}

// Code 0 overrides the given reason, so a success cannot carry one. kNotASceneOrPicture enters
// only this way, since ReasonOf does not return it.
COpenFailure::COpenFailure(std::string path, int32_t code, EReason reason, bool kept)
    : m_path(std::move(path))
    , m_code(code)
    , m_reason(code == 0 ? kNone : reason)
    , m_kept(kept)
{
}

COpenFailure::EReason COpenFailure::ReasonOf(int32_t code)
{
    switch (code) {
    case kErrNone:
        return kNone;
    case kErrFileNotFound:
    case kErrNotFound:
    case kErrInvalidPath:
        return kNotFound;
    case kErrPermission:
        return kNoPermission;
    // A file that is neither a resource file of the scene's kind nor a scene of the oldest form.
    case kErrInvalidFormat:
    case kErrCompositeExpected:
    case kErrTagCode:
    case kErrKeyCode:
    case kErrType:
        return kNotAScene;
    // A scene whose structure or records do not hold together, or that lacks a part every scene
    // has.
    case kErrDamaged:
    case kErrCompositeDamaged:
    case kErrEndOfFile:
    case kErrDamagedMedia:
    case kErrSize:
    case kErrNesting:
    case C3dDocument::kNoFamilySettings:
        return kDamaged;
    case kErrVersion:
        return kNewerVersion;
    case kErrMemory:
    case kErrVirtualMemory:
        return kNoMemory;
    // A code without a case ends up here, and its number then appears in the text.
    default:
        return kOther;
    }
}

std::string COpenFailure::Text(EForm form) const
{
    if (m_reason == kNone)
        return std::string();
    std::string name = m_path;
    const size_t slash = name.rfind('/');
    // In the window "scenes/a" becomes "a". A path that ends in a slash stays whole, because
    // cutting it would leave an empty name.
    if (form == kInWindow && slash != std::string::npos && slash + 1 < name.size())
        name.erase(0, slash + 1);
    const std::string file = "\"" + name + "\"";
    // In the batch form m_kept plays no part.
    const std::string kept = form == kInBatch ? "it was not rendered and is left as it was."
        : m_kept                              ? "nothing was opened and the scene in the window is as it was."
                                              : "the window now holds an empty scene.";
    switch (m_reason) {
    case kNotFound:
        return "The file " + file + " was not found; " + (form == kInBatch ? "nothing was rendered." : kept);
    case kNoPermission:
        return file + " may not be read (permission denied); " + kept;
    case kNotAScene:
        return file + " is not a scene file; " + kept;
    case kNotASceneOrPicture:
        return file + " is neither a scene nor a picture; " + kept;
    case kDamaged:
        if (m_damagedAt != kNoDamage)
            return file + " is damaged at byte " + std::to_string(m_damagedAt) + "; " + kept;
        return file + " is damaged; " + kept;
    case kNewerVersion:
        return file + " was saved by a newer version of the program; " + kept;
    case kNoMemory:
        return "There is not enough memory to open " + file + "; " + kept;
    case kNone:
    case kOther:
        break;
    }
    return file + " could not be opened (error " + std::to_string(m_code) + "); " + kept;
}
