// The program's open and save file dialogs as the image files ask for them: the application's
// GetFile or PutFile, which show the framework's drawn dialog. A test answers in place of a person
// through SetFileDialogAnswerer.
#pragma once

#include <cstdint>
#include <string>

class CFileSp;

struct SFileDialogRequest {
    bool save = false;
    // Pairs of description and pattern, each zero-terminated, the list ended by a second zero.
    const char* filter = nullptr;
    const char* title = nullptr;
    const char* initialName = nullptr;
    // The folder to start in; empty for wherever the system starts.
    const CFileSp* startFolder = nullptr;
    // When given: the filter pair shown first (0-based) and, on acceptance, the one chosen.
    uint32_t* filterIndex = nullptr;
};

// 0 with the chosen file, 24 when cancelled, or the dialog's error.
using FileDialogAnswerer = int32_t (*)(const SFileDialogRequest& request, CFileSp& chosen);

[[nodiscard]] int32_t RunFileDialog(const SFileDialogRequest& request, CFileSp& chosen);
// One description and pattern pair of a filter, each with its terminating zero.
std::string FilterPair(const std::string& description, const std::string& pattern);
// Null restores the program's own answer.
void SetFileDialogAnswerer(FileDialogAnswerer answerer);
