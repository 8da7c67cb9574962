/*
 * Runs the two picture list commands from file dialog to resource file. Saving asks for a name,
 * forces the ".lst" ending and writes through a temporary file; loading opens an existing file
 * read-only and passes it to ReadList. Both take their texts from PictureListTexts, raise the
 * modality level through AskFile, and remember the folder and pump messages before touching the
 * file. Cancelling a dialog ends the command with 0.
 */
#include "application/shell/PictureListCommands.h"

#include "application/files/FileDialog.h"
#include "application/files/PersisFile.h"
#include "application/files/ReplacingWrite.h"
#include "application/materials/picture/PictureListFile.h"
#include "application/shell/TelmoApp.h"
#include "application/ui/UICmFunction.h"
#include "framework/foundation/File.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/IxText.h"
#include "framework/spool/ResourceEnv.h"
#include "platform/PosixFiles.h"

#include <filesystem>
#include <system_error>

#include <memory>

namespace {

constexpr const char* kListCreator = "Tel6";

// A file dialog with the modality level raised for its time.
int32_t AskFile(const SPictureListHooks& hooks, const SFileDialogRequest& request, CFileSp& chosen)
{
    // The level moves by one relative to its current value, both here and after the dialog, so
    // nested dialogs add up and a change made meanwhile is kept.
    if (hooks.commands != nullptr)
        hooks.commands->SetModalityLevel(hooks.commands->ModalityLevel() + 1);
    const int32_t answer = RunFileDialog(request, chosen);
    if (hooks.commands != nullptr)
        hooks.commands->SetModalityLevel(hooks.commands->ModalityLevel() - 1);
    return answer;
}

// Remembering the folder is a convenience: a store that cannot be written is told, the command goes on.
void RememberFolder(size_t slot, const CFileSp& chosen)
{
    CPersisFile::RememberFolderOrTell(slot, chosen, "the picture list is taken all the same.");
}

// Gives the application a chance to handle pending messages after the dialog closes and before the
// file work starts. Without an application object, or with one of another type, the cast yields
// null and nothing happens.
void PumpPaint()
{
    if (auto* app = dynamic_cast<CTelmoApp*>(CApplCore::appl_))
        static_cast<void>(app->PumpMessages(false));
}

bool Exists(const std::string& path)
{
    // With an error_code the query does not throw; a path that cannot be examined counts as not
    // existing.
    std::error_code error;
    return std::filesystem::exists(path, error);
}

[[nodiscard]] int32_t OpenListFile(
    std::unique_ptr<CResourceEnv>& env, const CFileSp& spec, CFile::EPermission perm, bool mustExist)
{
    // The creator is passed but no file type. mustExist separates the two uses: true when loading,
    // so a missing file is an error, and false when saving, where the file has just been deleted.
    return PoolCreateOwned(env, spec, perm, CResourceEnv::DefFormat(), kListCreator, nullptr, nullptr,
        CSpoolSys::kSortByAccess, true, CSpoolSys::DefaultMRCF(), CSpoolSys::kDefaultRecoveryPriority,
        mustExist);
}

// The list into a new resource file beside the target, closed, then renamed over the target.
int32_t WriteListFile(const CFileSp& target)
{
    return ReplaceThroughTemporary(target, [](CFileSp& temporary) {
        // The resource file is made afresh under the reserved name.
        if (const int32_t code = CFile(temporary).Delete(); code != kErrNone)
            return code;
        temporary.ClearTemporaryReservation();
        std::unique_ptr<CResourceEnv> env;
        if (const int32_t code = OpenListFile(env, temporary, CFile::kPermReadWrite, false); code != kErrNone)
            return code;
        // An environment can be made and still be unusable, so its own result is checked before
        // anything is written.
        if (!env->IsValid())
            return PelixError_(env->ResResult());
        // env belongs to this callback, so it is destroyed once WriteList has given its result and
        // before ReplaceThroughTemporary carries on with the file.
        return WriteList(*env);
    });
}

} // namespace

SPictureListTexts PictureListTexts(CIxText* list)
{
    // Starts from the built-in texts, so each early return below still gives the dialogs something
    // usable.
    SPictureListTexts texts;
    if (list == nullptr)
        return texts;
    CIxTxHolder hold(list, true);
    if (hold.Result() != kErrNone)
        return texts;
    // An item that is missing or empty leaves the built-in text in place. The count is tested
    // first, so Text is not asked for an item past the end.
    const auto take = [list](uint32_t item, std::string& text) {
        if (item < list->Entries() && list->Text(item)[0] != '\0')
            text = list->Text(item);
    };
    take(7, texts.listDescription);
    take(8, texts.listPattern);
    take(9, texts.allDescription);
    take(10, texts.allPattern);
    take(11, texts.defaultName);
    // Item 12 is passed over; the title is item 13.
    take(13, texts.openTitle);
    return texts;
}

std::string ListFileName(const std::string& chosen)
{
    const size_t slash = chosen.rfind('/');
    const size_t dot = chosen.rfind('.');
    // A dot counts only within the last path component: "/a/b.txt" gives "/a/b.lst", while
    // "/a.b/c" has its dot before the slash and gives "/a.b/c.lst". Only the last ending is
    // replaced, so "x.tar.gz" gives "x.tar.lst".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        return chosen.substr(0, dot) + ".lst";
    return chosen + ".lst";
}

int32_t SaveList(const SPictureListHooks& hooks)
{
    const SPictureListTexts texts = PictureListTexts(hooks.texts);
    const std::string filter = FilterPair(texts.listDescription, texts.listPattern);
    const CFileSp start = CPersisFile::RememberedFolder(CPersisFile::kSlotSavePictureList);
    // The request holds bare pointers into filter, texts and start, so these locals must outlive
    // the dialog call.
    SFileDialogRequest request;
    request.save = true;
    request.filter = filter.c_str();
    request.initialName = texts.defaultName.c_str();
    request.startFolder = &start;
    CFileSp chosen;
    int32_t answer = AskFile(hooks, request, chosen);
    // Cancelling returns before the folder is remembered, so the stored folder stays as it was.
    if (answer == kErrCancelled)
        return kErrNone;
    if (answer != kErrNone)
        return answer;
    RememberFolder(CPersisFile::kSlotSavePictureList, chosen);
    PumpPaint();
    // Choosing "/p/a.txt" gives "/p/a.lst" here. If that file exists, the dialog opens again in
    // "/p/" with "a.lst" filled in.
    std::string final = ListFileName(chosen.Name());
    // The dialog asked only about the name it was given: a different final name that exists is put
    // to the user in the dialog again, whose replace question covers it.
    if (final != chosen.Name() && Exists(final)) {
        const CFileSp folder(std::string(px::FolderOf(final) + "/").c_str());
        const std::string name = final.substr(final.rfind('/') + 1);
        // From here the request points at name and folder, which live only in this block; it must
        // not be used after the block ends.
        request.initialName = name.c_str();
        request.startFolder = &folder;
        answer = AskFile(hooks, request, chosen);
        if (answer == kErrCancelled)
            return kErrNone;
        if (answer != kErrNone)
            return answer;
        final = ListFileName(chosen.Name());
    }
    CFileSp target;
    if (const int32_t code = target.Set(final.c_str()); code != kErrNone)
        return code;
    return WriteListFile(target);
}

int32_t LoadList(const SPictureListHooks& hooks)
{
    const SPictureListTexts texts = PictureListTexts(hooks.texts);
    const std::string filter = FilterPair(texts.listDescription, texts.listPattern)
        + FilterPair(texts.allDescription, texts.allPattern);
    const CFileSp start = CPersisFile::RememberedFolder(CPersisFile::kSlotLoadPictureList);
    SFileDialogRequest request;
    request.filter = filter.c_str();
    request.title = texts.openTitle.c_str();
    request.startFolder = &start;
    CFileSp chosen;
    const int32_t answer = AskFile(hooks, request, chosen);
    if (answer == kErrCancelled)
        return kErrNone;
    if (answer != kErrNone)
        return answer;
    RememberFolder(CPersisFile::kSlotLoadPictureList, chosen);
    PumpPaint();
    std::unique_ptr<CResourceEnv> env;
    if (const int32_t made = OpenListFile(env, chosen, CFile::kPermRead, true); made != kErrNone)
        return made;
    int32_t code = kErrNone;
    // A file that is not a resource file is reported as an invalid format, which also makes the
    // message below appear; other environment errors pass through.
    if (!env->IsValid())
        code = env->ResResult() == kErrCompositeExpected ? kErrInvalidFormat : PelixError_(env->ResResult());
    else {
        // Runs before the read whatever its outcome, so the undo picture is gone even when
        // ReadList fails. An empty hook is skipped, since calling an empty std::function throws.
        if (hooks.forgetUndoPicture)
            hooks.forgetUndoPicture();
        code = ReadList(*env);
        if (code == kErrNone && hooks.refillGrid)
            hooks.refillGrid();
    }
    // Only the invalid format is told to the user here, whether it came from opening or from
    // ReadList; other codes are just returned.
    if (code == kErrInvalidFormat && CApplCore::appl_ != nullptr)
        CApplCore::appl_->Tell(code);
    return code;
}
