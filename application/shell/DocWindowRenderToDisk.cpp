#include "application/shell/CancelRender.h"
#include "application/shell/DocWindow.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/Appl.h"

#include <cstdio>
#include <memory>

int32_t CDocWindow::ConfirmCancelRender(uint32_t picture)
{
    auto dialog = std::make_unique<CCancelRender>(CmdFunction(), InterfaceEnv());
    CCancelRender::ResetChoice();
    if (!dialog->IsValid())
        return kErrNotHandled;
    CAppl* appl = CAppl::Appl();
    PelixBeep_();
    if (appl != nullptr)
        appl->FlushQueue();
    dialog->SetPicture(picture);
    if (const int32_t r = dialog->Open(); r != kErrNone)
        return r;
    dialog->RunModal();
    dialog.reset();
    if (appl != nullptr)
        appl->FlushQueue();
    return CCancelRender::Choice() == CCancelRender::kChoiceCancel ? kErrNotHandled : kErrNone;
}

void CDocWindow::FormatDuration(int32_t seconds, char* text, size_t size)
{
    if (text == nullptr || size == 0)
        return;
    const long total = seconds > 0 ? long(seconds) : 0;
    const long days = total / 86400;
    const long hours = total % 86400 / 3600;
    const long minutes = total % 3600 / 60;
    const long rest = total % 60;
    char buffer[64];
    int n = 0;
    if (days != 0)
        n += std::snprintf(buffer + n, sizeof buffer - size_t(n), "%ld:", days);
    if (hours != 0)
        n += std::snprintf(buffer + n, sizeof buffer - size_t(n), days != 0 && hours < 10 ? "0%ld:" : "%ld:", hours);
    n += std::snprintf(buffer + n, sizeof buffer - size_t(n), minutes < 10 ? "0%ld:" : "%ld:", minutes);
    std::snprintf(buffer + n, sizeof buffer - size_t(n), rest < 10 ? "0%ld" : "%ld", rest);
    std::snprintf(text, size, "%s", buffer);
}
