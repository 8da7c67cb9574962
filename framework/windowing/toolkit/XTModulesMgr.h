// Message classes for modules: a module named by a CXPUUID registers once and gets a class of its
// own, 3 to 0x0FFFFFFF, so its messages never collide with the toolkit's class 1. Classes are handed
// out in order; once they run out, the search starts again at 3 and skips classes still in use.
#pragma once

#include "framework/foundation/BaseObject.h"
#include "framework/foundation/XPUUID.h"

#include <cstdint>
#include <map>

class CXTModulesMgr : public CBaseObject {
public:
    static constexpr uint32_t kFirstMsgClass = 3;
    static constexpr uint32_t kLastMsgClass = 0x0FFFFFFF;

    struct SRegisterInfo {
        CXPUUID id;
    };
    struct SModuleInfo {
        uint32_t msgClass = 0;
        // Set to 0 for a new module and otherwise only copied.
        uint32_t data = 0;
    };

    CXTModulesMgr() = default;
    CXTModulesMgr(const CXTModulesMgr&) = delete;
    CXTModulesMgr& operator=(const CXTModulesMgr&) = delete;
    ~CXTModulesMgr() override;

    // 0 with the module's information (a new class for a new module), or 1 when no class is left or
    // memory runs out.
    [[nodiscard]] int32_t RegisterModule(const SRegisterInfo& reg, SModuleInfo& info);
    // 0, or 1 when the module is not registered.
    [[nodiscard]] int32_t UnregisterModule(const SRegisterInfo& reg);

protected:
    [[nodiscard]] int32_t GetNewMsgClass(uint32_t& msgClass);
    bool CheckIfMsgClassUsed(const uint32_t& msgClass) const;
    void ClearModulesInfoMap();

    std::map<CXPUUID, SModuleInfo> m_modules;
    uint32_t m_nextClass = kFirstMsgClass;
    bool m_wrapped = false;
};
