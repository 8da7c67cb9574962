/*
 * Shows how far a plug-in operation has come in one program-wide dialog and lets the user break it
 * off. The functions work on state_, which the description functions reset before an operation;
 * UpdatePluginProgress then opens the dialog, repaints it as steps arrive and runs
 * PumpProgressMessages, whose 24 travels back to the caller as the cancel answer. Terrain jobs
 * join in through TerrainProgress, installed when the display is shown. Without a dialog, updates
 * show nothing and answer 0.
 */
#include "application/plugins/PluginProgress.h"

#include "application/plugins/PluginHost.h"
#include "application/terrain/heightfield/Telmo3dHeightField.h"
#include "application/ui/IOProgress.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/spool/IntlSupport.h"
#include "platform/HeadlessInput.h"
#include "platform/WindowSystem.h"

#include <cstring>
#include <string>

namespace {

constexpr size_t kTextBytes = 256;
// Half a second at 60 ticks a second, the least time between two message pumps once the display is
// shown.
constexpr uint32_t kPumpTicks = 30;

struct SProgressState {
    CIOProgress* dialog = nullptr; // owned
    bool shown = false;
    int32_t done = 0;
    char text[kTextBytes] = {};
    CTimer display; // timer A
    CTimer pump; // timer B
};

SProgressState state_;

// A saved tick of 0 makes the time since the last display look long, so the next update passes the
// one-tick test. The pump clock is left alone.
void ResetState()
{
    state_.shown = false;
    state_.done = 0;
    state_.text[0] = '\0';
    state_.display.SetSavedTicks(0);
}

// Whole percent, cut toward zero: 1 of 3 gives 33. A zero total counts as finished and is caught
// before the division; dividing in double also avoids the overflow that done * 100 could cause in
// 32 bits.
int32_t Percent(int32_t done, int32_t total)
{
    if (total == 0)
        return 100;
    if (done == 0)
        return 0;
    return int32_t(double(done) / double(total) * 100.0);
}

// Status, position and what was shown; timer A restarts.
void Display(const char* text, int32_t done, int32_t total)
{
    if (text != nullptr) {
        state_.dialog->SetStatus(text);
        // strncpy writes no terminator when text fills the buffer, so the last byte is set by
        // hand; the copy holds at most 255 characters.
        std::strncpy(state_.text, text, kTextBytes - 1);
        state_.text[kTextBytes - 1] = '\0';
    }
    state_.dialog->SetPosition(Percent(done, total));
    state_.done = done;
    state_.display.RememberTicks();
    state_.dialog->UpdateNow();
}

int32_t TerrainProgress(int32_t done, int32_t total)
{
    // Without this test a terrain job running outside an operation would open the dialog through
    // UpdatePluginProgress. The null text keeps the status line.
    if (!state_.shown)
        return -1;
    return UpdatePluginProgress(nullptr, done, total) != 0 ? 1 : 0;
}

bool IsInput(uint32_t message)
{
    return (message >= px::kWmKeyDown && message <= 0x108) || (message >= 0x200 && message <= 0x20A);
}

} // namespace

int32_t CreateIOProgress(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
{
    if (state_.dialog != nullptr)
        return kErrStatus;
    CIOProgress* dialog = nullptr;
    if (PoolCreate(dialog, cmdFunction, resEnv) != kErrNone || !dialog->IsValid()) {
        delete dialog;
        return kErrCreation;
    }
    state_.dialog = dialog;
    ResetState();
    return kErrNone;
}

int32_t DeleteIOProgress()
{
    delete state_.dialog;
    state_.dialog = nullptr;
    ResetState();
    return kErrNone;
}

CIOProgress* IOProgressDialog()
{
    return state_.dialog;
}

bool PluginProgressShown()
{
    return state_.shown;
}

void ShowPluginProgressTitle(const char* title, uint32_t formatIndex)
{
    char name[QV_FORMAT_TEXT_SIZE] = {};
    static_cast<void>(GetPluginFormatName(name, sizeof name, formatIndex));
    ShowPluginProgressDescription(title, name);
}

void ShowPluginProgressDescription(const char* title, const char* formatName)
{
    std::string description(title != nullptr ? title : "");
    char name[QV_FORMAT_TEXT_SIZE] = {};
    std::strncpy(name, formatName != nullptr ? formatName : "", sizeof name - 1);
    CIntlSupport::CharWinToMac(name, name);
    description += name;
    if (state_.dialog != nullptr && state_.dialog->EnsureSetUp() == kErrNone)
        state_.dialog->SetDescription(description.c_str());
    ResetState();
}

void ShowPluginProgress(bool modal)
{
    // A terrain's long jobs report to the display while it is shown.
    CTelmo3dHeightField::InstallProgressDisplay(&TerrainProgress);
    if (state_.dialog != nullptr && state_.dialog->EnsureSetUp() == kErrNone) {
        state_.dialog->Show(true);
        state_.dialog->ToFront();
        state_.dialog->UpdateNow();
        if (modal)
            state_.dialog->EnterModality(0);
    }
    state_.shown = true;
}

void HidePluginProgress(bool modal)
{
    if (state_.dialog != nullptr) {
        // Leaving modality depends on shown, so a second hide does not leave twice.
        if (modal && state_.shown)
            static_cast<void>(state_.dialog->LeaveModality());
        state_.dialog->Hide();
    }
    if (modal)
        state_.shown = false;
}

void SetPluginProgressStatus(const char*) { }

extern "C" int32_t UpdatePluginProgress(const char* text, int32_t done, int32_t total)
{
    if (text == nullptr && done == 0 && total == 0) {
        if (state_.shown)
            HidePluginProgress(true);
        state_.shown = false;
        return kErrNone;
    }
    if (state_.dialog == nullptr || state_.dialog->EnsureSetUp() != kErrNone)
        return kErrNone;
    if (!state_.shown) {
        if (state_.display.DeltaTicks() >= 1) {
            ShowPluginProgress(true);
            Display(text, done, total);
        }
        state_.pump.RememberTicks();
        return PumpProgressMessages();
    }
    if (done == state_.done && (text == nullptr || std::strcmp(text, state_.text) == 0))
        return kErrNone;
    const bool textChanged = text != nullptr && std::strcmp(text, state_.text) != 0;
    // The first and last step and a new text are displayed at once, others at most once a tick:
    // step 6 of 200 in the tick that displayed step 5 is skipped, and state_.done stays 5.
    if (done == 0 || done == total || state_.display.DeltaTicks() >= 1 || textChanged)
        Display(text, done, total);
    if (state_.pump.DeltaTicks() < kPumpTicks)
        return kErrNone;
    state_.pump.RememberTicks();
    return PumpProgressMessages();
}

int32_t PumpProgressMessages()
{
    px::Msg msg;
    while (px::PeekMsg(msg, px::kNoWindow, 0, 0, true)) {
        if (!IsInput(msg.message)) {
            px::TranslateMsg(msg);
            px::DispatchMsg(msg);
            continue;
        }
        if (msg.message == px::kWmKeyDown && msg.wParam == px::kKeyEscape)
            return kErrCancelled;
        // The press must reach the dialog before Visible is asked, since the dialog's own handling
        // is what closes it.
        const bool press = msg.message == px::kWmLButtonDown || msg.message == px::kWmRButtonDown;
        if (press && state_.dialog != nullptr && msg.window == px::Window(state_.dialog->DestWindow())) {
            px::DispatchMsg(msg);
            if (!state_.dialog->Visible())
                return kErrCancelled;
        }
    }
    return kErrNone;
}
