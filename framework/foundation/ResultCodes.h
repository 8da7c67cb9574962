// Result codes of both deliverables: 0 is success, every other value names a failure. Codes 0 and
// 24 to 27 are never reported to the user.
#pragma once

#include <cstdint>

constexpr int32_t kErrInvalidPath = -120;
constexpr int32_t kErrPermission = -54;
constexpr int32_t kErrFileNotFound = -43;
constexpr int32_t kErrEndOfFile = -39;
constexpr int32_t kErrDamagedMedia = -36;
constexpr int32_t kErrDiskFull = -34;
constexpr int32_t kErrNone = 0;
constexpr int32_t kErrGeneric = 1;
constexpr int32_t kErrInvalidFormat = 2;
constexpr int32_t kErrVersion = 3;
constexpr int32_t kErrTagCode = 4;
constexpr int32_t kErrKeyCode = 5;
constexpr int32_t kErrNotFound = 6;
constexpr int32_t kErrDuplicated = 7;
constexpr int32_t kErrDamaged = 8;
constexpr int32_t kErrMemory = 9;
constexpr int32_t kErrCorruptedMemory = 10;
constexpr int32_t kErrVirtualMemory = 11;
constexpr int32_t kErrExpansion = 12;
constexpr int32_t kErrCreation = 13;
constexpr int32_t kErrType = 14;
constexpr int32_t kErrStatus = 15;
constexpr int32_t kErrParam = 16;
constexpr int32_t kErrInUse = 17;
constexpr int32_t kErrBusy = 18;
constexpr int32_t kErrTooMany = 19;
constexpr int32_t kErrNotEnough = 20;
constexpr int32_t kErrBufferSize = 21;
constexpr int32_t kErrSize = 22;
constexpr int32_t kErrNesting = 23;
constexpr int32_t kErrCancelled = 24; // refused, cancelled or interrupted
constexpr int32_t kErrSilent25 = 25;
constexpr int32_t kErrNotHandled = 26; // taken in interface broadcasts, not handled in the window layer
constexpr int32_t kErrSilent27 = 27;
constexpr int32_t kErrNotImplemented = 28;
constexpr int32_t kErrCompositeDamaged = 29;
constexpr int32_t kErrCannotExpand = 30;
constexpr int32_t kErrCompositeExpected = 100;
constexpr int32_t kErrNoFragmentSys = 110;
constexpr int32_t kErrCanvasMemory = 120;
constexpr int32_t kErrCanvasUpdate = 121;

// The last result code; shared by both deliverables and printed by the OS diagnostics. Main thread only.
extern int32_t err_;

// The code, or 1 when it is 0: turns any failure into a non-zero code.
int32_t PelixError_(int32_t code);
inline int32_t PE_(int32_t code)
{
    return PelixError_(code);
}

// Maps a system error number (errno) onto a result code; the form without argument maps errno.
int32_t PelixWinError_(int32_t errnoValue);
int32_t PelixWinError_();
// PelixError_ of the mapping: never 0.
int32_t PelixWinE_(int32_t errnoValue);
int32_t PelixWinE_();
inline int32_t PWE_(int32_t errnoValue)
{
    return PelixWinE_(errnoValue);
}
inline int32_t PWE_()
{
    return PelixWinE_();
}

// 0 for the codes never shown to the user (0 and 24 to 27), else 1.
bool PelixReportError_(int32_t code);

// The system beep: silent here, counted by the window layer (px::BeepCount).
void PelixBeep_();
