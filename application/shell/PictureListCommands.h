// The picture library's "save list" and "open list" commands: the file dialogs, the folders they
// remember in "Telmo55 persis", the list file's name and the writing and reading of the program-wide
// picture list. The window binds its buttons to them and adds what it keeps through the hooks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class CIxText;
class CUICmFunction;

// The dialogs' texts: the built-in ones, or items 7-11 and 13 of the window's text list 0.
struct SPictureListTexts {
    std::string listDescription = "2D Picture List(*.lst)";
    std::string listPattern = "*.lst";
    std::string allDescription = "All Files(*.*)";
    std::string allPattern = "*.*";
    std::string defaultName = "2DTexture.lst";
    std::string openTitle = "Open List";
};

struct SPictureListHooks {
    // Its modality level is raised while a dialog is open.
    CUICmFunction* commands = nullptr;
    // The window's text list 0, when it has one.
    CIxText* texts = nullptr;
    // Before a list is read: a list load cannot be undone.
    std::function<void()> forgetUndoPicture;
    // After a list was read whole.
    std::function<void()> refillGrid;
};

SPictureListTexts PictureListTexts(CIxText* list);

// The chosen name ending in ".lst": the text from a "." after the last "/" on is replaced, else
// ".lst" is appended.
std::string ListFileName(const std::string& chosen);

// Saves the global list into the file the user chooses. 0, also when cancelled; when the final name
// differs from the chosen one and exists, the dialog asks again for it (its own replace question). The
// list goes into a temporary file beside the target, renamed over it: a failure leaves an old list
// as it was. 9 without memory, else the resource file's or a picture's error.
[[nodiscard]] int32_t SaveList(const SPictureListHooks& hooks);

// Appends the pictures of the file the user chooses. 0, also when cancelled; 2 (told to the user)
// for a file that is no resource file or a picture entry that is refused; the resource file's or a
// picture's error. The grid is refilled only after the whole list was read.
[[nodiscard]] int32_t LoadList(const SPictureListHooks& hooks);
