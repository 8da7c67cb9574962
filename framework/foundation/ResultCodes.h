// Result codes of both deliverables: 0 is success, every other value names a failure. Codes 0 and
// 24 to 27 are never reported to the user.
#pragma once

#include <cstdint>

inline constexpr int32_t kErrInvalidPath = -120;
inline constexpr int32_t kErrPermission = -54;
inline constexpr int32_t kErrFileNotFound = -43;
inline constexpr int32_t kErrEndOfFile = -39;
inline constexpr int32_t kErrDamagedMedia = -36;
inline constexpr int32_t kErrDiskFull = -34;
inline constexpr int32_t kErrNone = 0;
inline constexpr int32_t kErrGeneric = 1;
inline constexpr int32_t kErrInvalidFormat = 2;
inline constexpr int32_t kErrVersion = 3;
inline constexpr int32_t kErrTagCode = 4;
inline constexpr int32_t kErrKeyCode = 5;
inline constexpr int32_t kErrNotFound = 6;
inline constexpr int32_t kErrDuplicated = 7;
inline constexpr int32_t kErrDamaged = 8;
inline constexpr int32_t kErrMemory = 9;
inline constexpr int32_t kErrCorruptedMemory = 10;
inline constexpr int32_t kErrVirtualMemory = 11;
inline constexpr int32_t kErrExpansion = 12;
inline constexpr int32_t kErrCreation = 13;
inline constexpr int32_t kErrType = 14;
inline constexpr int32_t kErrStatus = 15;
inline constexpr int32_t kErrParam = 16;
inline constexpr int32_t kErrInUse = 17;
inline constexpr int32_t kErrBusy = 18;
inline constexpr int32_t kErrTooMany = 19;
inline constexpr int32_t kErrNotEnough = 20;
inline constexpr int32_t kErrBufferSize = 21;
inline constexpr int32_t kErrSize = 22;
inline constexpr int32_t kErrNesting = 23;
inline constexpr int32_t kErrCancelled = 24; // refused, cancelled or interrupted
inline constexpr int32_t kErrSilent25 = 25;
// 26 has two readings by layer. A window-layer message target (the toolkit's handlers) answers it
// when it did not handle the message, and the sender applies its default processing. An interface
// message handler, a receiver list and the element procedures answer it when they took the
// message, which ends the send; there 0 means not taken.
inline constexpr int32_t kErrNotHandled = 26;
inline constexpr int32_t kUITaken = 26;
inline constexpr int32_t kErrSilent27 = 27;
inline constexpr int32_t kErrNotImplemented = 28;
inline constexpr int32_t kErrCompositeDamaged = 29;
inline constexpr int32_t kErrCannotExpand = 30;
inline constexpr int32_t kErrCompositeExpected = 100;
inline constexpr int32_t kErrNoFragmentSys = 110;
inline constexpr int32_t kErrCanvasMemory = 120;
inline constexpr int32_t kErrCanvasUpdate = 121;

// The last result code; shared by both deliverables and printed by the OS diagnostics. Main thread only.
extern int32_t err_;

// The code, or 1 when it is 0: turns any failure into a non-zero code.
[[nodiscard]] int32_t PelixError_(int32_t code);
[[nodiscard]] inline int32_t PE_(int32_t code)
{
    return PelixError_(code);
}

// Maps a system error number (errno) onto a result code; the form without argument maps errno.
[[nodiscard]] int32_t PelixWinError_(int32_t errnoValue);
[[nodiscard]] int32_t PelixWinError_();
// PelixError_ of the mapping: never 0.
[[nodiscard]] int32_t PelixWinE_(int32_t errnoValue);
[[nodiscard]] int32_t PelixWinE_();
[[nodiscard]] inline int32_t PWE_(int32_t errnoValue)
{
    return PelixWinE_(errnoValue);
}
[[nodiscard]] inline int32_t PWE_()
{
    return PelixWinE_();
}

// 0 for the codes never shown to the user (0 and 24 to 27), else 1.
bool PelixReportError_(int32_t code);

// The system beep: silent here, counted by the window layer (px::BeepCount).
void PelixBeep_();
