// The program's menu bar read from the built "menus.dat", and what its items show, for the tests
// of the document window's menu states.
#pragma once

#include "application/ui/Menu.h"
#include "application/ui/MenuBar.h"
#include "framework/spool/Holder.h"
#include "framework/spool/ResourceEnv.h"
#include "platform/WindowSystem.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>

class ProgramMenus {
public:
    static constexpr int32_t kFirstMenu = 2;
    static constexpr int32_t kLastMenu = 6;

    // Menus 2 to 6 of "menus.dat", off any native bar; false when one cannot be read.
    bool Load()
    {
        CResourceEnv* env = nullptr;
        if (CResourceEnv::CreateData(env, "menus.dat", CFile::kPermRead) != 0)
            return false;
        m_env.reset(env);
        for (int32_t number = kFirstMenu; number <= kLastMenu; ++number)
            if (bar.AddMenu(m_env.get(), number, px::kNoWindow) != 0)
                return false;
        return true;
    }

    // The menus deleted and the file closed, before the spool system goes.
    void Unload()
    {
        bar.DeleteAll();
        m_env.reset();
    }

    // The item of code on the bar: found, its text and whether it is enabled.
    bool Item(uint32_t code, std::string& text, bool& enabled)
    {
        for (uint32_t m = 0; m < bar.Count(); ++m) {
            CMenu& menu = *bar.Entries()[m];
            const CHolder hold(&menu);
            for (uint32_t i = 0; i < menu.Count(); ++i) {
                const CMenuItem& item = menu.Entries()[i];
                if (item.m_command != code)
                    continue;
                text = item.Text();
                enabled = (item.m_flags & CMenuItem::kItemDisabled) == 0;
                return true;
            }
        }
        return false;
    }
    // Every item that is no separator enabled.
    bool AllEnabled(bool enabled)
    {
        for (uint32_t m = 0; m < bar.Count(); ++m) {
            CMenu& menu = *bar.Entries()[m];
            const CHolder hold(&menu);
            for (uint32_t i = 0; i < menu.Count(); ++i) {
                const CMenuItem& item = menu.Entries()[i];
                if ((item.m_flags & CMenuItem::kItemSeparator) == 0
                    && ((item.m_flags & CMenuItem::kItemDisabled) == 0) != enabled)
                    return false;
            }
        }
        return true;
    }

private:
    // The file outlives the menus read from it.
    std::unique_ptr<CResourceEnv> m_env;

public:
    CMenuBar bar;
};
