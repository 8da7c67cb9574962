// An application of its own for the menu tests: it notes the menu messages its menu-bar window
// dispatches and the command messages it receives, and drives the pointer over its menu bar.
#pragma once

#include "framework/windowing/application/PlatformData.h"
#include "framework/windowing/messages/XTMsg.h"
#include "framework/windowing/toolkit/XTMenu.h"
#include "platform/MenuBar.h"
#include "platform/WindowSystem.h"
#include "tests/framework/windowing/application/ApplTestSupport.h"
#include "tests/support/SdlEvents.h"

#include <SDL.h>
#include <utility>
#include <vector>

namespace menutest {

class CMenuAppl : public appltest::CTestAppl {
public:
    // The menu messages in the order the menu-bar window dispatched them.
    std::vector<px::Msg> menuMessages;
    // (message class, command) of every command message received.
    std::vector<std::pair<uint32_t, uint32_t>> commands;

    bool MenuBarDispatcher(CPlatformData& data) override
    {
        const uint32_t m = data.Message();
        if (m == px::kWmInitMenu || m == px::kWmInitMenuPopup || m == px::kWmMenuSelect
            || m == px::kWmCommand)
            menuMessages.push_back(px::Msg {data.GetWindow(), m, data.WParam(), data.LParam(), 0});
        return CTestAppl::MenuBarDispatcher(data);
    }
    int32_t OnMsg(CXTMsg& msg) override
    {
        if (auto* command = dynamic_cast<CXTCmdMsg*>(&msg)) {
            commands.emplace_back(command->MsgClass(), command->CommandID());
            return 0;
        }
        return CTestAppl::OnMsg(msg);
    }

    // Pointer events at a desktop point for the window under it, then the queue pumped.
    void At(px::Window target, tagPOINT p, SDL_EventType type)
    {
        px::ScreenToClient(target, p);
        if (type == SDL_MOUSEMOTION)
            sdltest::PushMotion(target, p.x, p.y);
        else
            sdltest::PushButton(target, SDL_BUTTON_LEFT, type == SDL_MOUSEBUTTONDOWN, p.x, p.y);
        Dispatch();
    }
    // The centre of a title of the bar or of an item of an open pull-down.
    tagPOINT Centre(px::Menu menu, int32_t position) const
    {
        tagRECT r;
        EXPECT_TRUE(px::GetMenuItemRect(AppMenuBar(), menu, position, r)) << position;
        return tagPOINT {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
};

} // namespace menutest
