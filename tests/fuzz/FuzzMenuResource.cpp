// Stores the input as a "menu" resource (its first 80 bytes the header, padded with zeros, the rest
// the items) of one resource file kept for the run, loads and builds the menu and walks it: key
// equivalents, marks, commands by position and the natural order of its texts. Every load must end
// in a result code with no menu, or in a menu whose count lies within its capacity.
#include "application/ui/Menu.h"
#include "framework/spool/Holder.h"
#include "framework/spool/ResRef.h"
#include "platform/WindowSystem.h"
#include "tests/framework/spool/ResListSupport.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tools/restool/MenuRecord.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = fuzz::Start("FuzzMenuResource");
    if (!started || size > 0x10000)
        return 0;
    std::string header(reinterpret_cast<const char*>(data), std::min<size_t>(size, menures::kHeaderBytes));
    header.resize(menures::kHeaderBytes, '\0');
    const std::string items = size > menures::kHeaderBytes
        ? std::string(
            reinterpret_cast<const char*>(data) + menures::kHeaderBytes, size - menures::kHeaderBytes)
        : std::string();
    static CResFile kept;
    if (!kept.IsValid())
        return 0;
    const CResRef ref(CMenu::kResType, 1);
    kept.Env().RemoveResEntry(ref);
    if (menures::StoreMenu(kept.Env(), *CApplCore::appl_->SpoolEnv(), header, items, ref) != 0)
        return 0;
    CMenu* menu = nullptr;
    if (CMenu::CreateMenuFromRes(&kept.Env(), 1, menu, px::kNoWindow) != 0) {
        if (menu)
            std::abort();
        return 0;
    }
    if (!menu || menu->Count() > menu->TotalUnits())
        std::abort();
    uint32_t command = 0;
    for (const uint8_t key : {uint8_t('A'), uint8_t('z'), uint8_t(0xE9)})
        menu->FindKeyEquivalent(key, command, 0, false, true, true);
    const int32_t count = int32_t(std::min<uint32_t>(menu->Count(), 64));
    for (int32_t p = 0; p <= count + 1; ++p) {
        menu->CheckItem(p, true, CMenu::EMarks::kNativeAndScrolling, &command);
        menu->CommandAt(command, p);
        menu->ItemCommand(uint32_t(p));
    }
    {
        CHolder hold(menu, true);
        if (hold.IsHeld())
            menu->Sort(&CompareItemTexts);
    }
    menu->AppendItem(CMenuItem("fuzz", 0x66757A7Au, CMenuItem::kItemHasKey, 'f'));
    menu->RemoveItems(0, 1);
    delete menu;
    return 0;
}
