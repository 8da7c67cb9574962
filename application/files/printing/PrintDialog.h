// The system print dialog as the printer asks for it: the printer "PDF file" on the port "FILE:",
// the paper, the resolution and the copies, a drawn dialog of the program's own (CDrawnForm). A test
// answers in place of a person through SetPrintDialogAnswerer.
#pragma once

#include "platform/PrintDC.h"
#include "platform/WindowSystem.h"

#include <cstdint>
#include <functional>
#include <string>

struct SPrintChoice {
    static constexpr const char* kPdfPrinter = "PDF file";
    static constexpr const char* kFilePort = "FILE:";

    std::string printer = kPdfPrinter;
    std::string port = kFilePort;
    px::SPrintPage page;
    // At least 1 once accepted.
    int32_t copies = 1;
};

// 0 with the choice made, 24 when cancelled.
using PrintDialogAnswerer = std::function<int32_t(SPrintChoice& choice)>;

// The dialog over choice (shown as it stands); 0 with choice changed, 24 with it unchanged.
[[nodiscard]] int32_t RunPrintDialog(SPrintChoice& choice);
// Empty restores the program's own dialog.
void SetPrintDialogAnswerer(PrintDialogAnswerer answerer);
// The print dialog's hook: on its opening message it centres the dialog window on the screen; 0 for
// every message.
[[nodiscard]] int32_t PrinterSetupHook(px::Window window, uint32_t message, uint32_t wParam, int32_t lParam);
// The message the hook takes as the dialog's opening.
inline constexpr uint32_t kPrintDialogOpening = 0x0110;
