// The dialog "purge jobs" of "netrendermgr.dat", shown when the user quits while a network job runs:
// "quit" cancels the running jobs and issues the quit again, "purgecancel" abandons the quit.
#pragma once

#include "application/ui/UIHostCanvas.h"

#include <cstdint>
#include <functional>

class CNarServer;

class CNetRenderPurgeJobs : public CUIHostCanvas {
public:
    static constexpr const char* kTree = "purge jobs";

    CNetRenderPurgeJobs(CUICmFunction* cmdFunction, CResourceEnv* resEnv);

    // The tree and its two buttons; the first error.
    [[nodiscard]] int32_t SetupElements(CResourceEnv* resEnv) override;
    // Hidden: 0. A message of its group closes it, then "quit" (0) or "purgecancel" (26).
    [[nodiscard]] int32_t HandleUIMessage(const CUIMessage& message) override;
    [[nodiscard]] int32_t HandleElementMessage(const CUIMessage& message);

    // The application's render server unless one was given.
    CNarServer* Server() const;
    void SetServer(CNarServer* server) { m_server = server; }
    // What issues 'quit' again; the palette manager's command unless one was given.
    void SetQuitCommand(std::function<void()> quit) { m_quit = std::move(quit); }

private:
    void CancelRunningJobs_();
    void Quit_();

    CNarServer* m_server = nullptr;
    std::function<void()> m_quit;
};
