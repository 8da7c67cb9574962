// The progress display of the plug-in operations: one file-progress dialog for the program, what it
// last showed and two tick clocks (CTimer ticks, 1/60 s): one limits how often the display changes,
// the other how often window messages are let through. Plug-ins reach UpdatePluginProgress through
// slot 202 of the host callback block while an operation runs. Main thread only.
#pragma once

#include <cstdint>

class CIOProgress;
class CResourceEnv;
class CUICmFunction;

// At start-up: the dialog on the interface command function and the resources; 13 (nothing kept)
// when it is not valid, 15 when one exists.
[[nodiscard]] int32_t CreateIOProgress(CUICmFunction* cmdFunction, CResourceEnv* resEnv);
// At the end; 0.
[[nodiscard]] int32_t DeleteIOProgress();
// The dialog, or null outside CreateIOProgress and DeleteIOProgress.
CIOProgress* IOProgressDialog();
// Whether the display is shown for an operation.
bool PluginProgressShown();

// Description := title and the name of format index (in the Mac character set); the state is reset
// so that the next update shows the dialog at once.
void ShowPluginProgressTitle(const char* title, uint32_t formatIndex);
// The same with a format name given.
void ShowPluginProgressDescription(const char* title, const char* formatName);
// Shows the dialog in front, repainted; with modal the interface is suspended (its level raised and
// recorded in the dialog). Sets the shown flag.
void ShowPluginProgress(bool modal);
// Hides it; with modal the suspension ends and the shown flag is cleared.
void HidePluginProgress(bool modal);
// No visible effect: the status line is set by UpdatePluginProgress only.
void SetPluginProgressStatus(const char* text);

// The progress function of the operations: text (null keeps the line), done of total. All three
// zero hides the display. 24 when the user cancelled, else 0.
extern "C" int32_t UpdatePluginProgress(const char* text, int32_t done, int32_t total);
// Takes the waiting window messages: paint and other window messages are dispatched, a key-down of
// Escape ends with 24, a press on the dialog is dispatched and ends with 24 when it closed the
// dialog, every other key and mouse message is dropped. 0 when the queue is empty.
[[nodiscard]] int32_t PumpProgressMessages();
