/*
 * Keeps a map from module identifier to message class and hands out a fresh class for each new
 * identifier. Classes come from a simple counter until the range has been used up once; from then
 * on, each request searches the map for a class nobody holds.
 */
#include "framework/windowing/toolkit/XTModulesMgr.h"

#include <exception>

CXTModulesMgr::~CXTModulesMgr()
{
    ClearModulesInfoMap();
}

int32_t CXTModulesMgr::RegisterModule(const SRegisterInfo& reg, SModuleInfo& info)
{
    try {
        auto found = m_modules.find(reg.id);
        if (found != m_modules.end()) {
            // Registering an identifier again returns the class it already has and uses up no new
            // one.
            info = found->second;
            return 0;
        }
        SModuleInfo made;
        if (GetNewMsgClass(made.msgClass) != 0)
            return 1;
        // If the insert throws, the counter has already moved on, so that class is passed over
        // until the search comes round to it.
        m_modules.emplace(reg.id, made);
        info = made;
        return 0;
    } catch (const std::exception&) {
        return 1;
    }
}

int32_t CXTModulesMgr::UnregisterModule(const SRegisterInfo& reg)
{
    return m_modules.erase(reg.id) != 0 ? 0 : 1;
}

int32_t CXTModulesMgr::GetNewMsgClass(uint32_t& msgClass)
{
    const auto following = [](uint32_t c) { return c >= kLastMsgClass ? kFirstMsgClass : c + 1; };
    if (!m_wrapped) {
        msgClass = m_nextClass;
        // The last class is still handed out by this call; the counter then returns to 3 and later
        // calls must search.
        if (m_nextClass >= kLastMsgClass)
            m_wrapped = true;
        m_nextClass = following(m_nextClass);
        return 0;
    }
    // Only registered modules hold classes, so at most that many candidates are passed over.
    const uint32_t start = m_nextClass;
    // With 3 and 4 in use and the search starting at 3, this hands out 5 and the next search
    // starts at 6. Coming back to the start means every class is held.
    uint32_t candidate = start;
    do {
        if (!CheckIfMsgClassUsed(candidate)) {
            msgClass = candidate;
            m_nextClass = following(candidate);
            return 0;
        }
        candidate = following(candidate);
    } while (candidate != start);
    return 1;
}

bool CXTModulesMgr::CheckIfMsgClassUsed(const uint32_t& msgClass) const
{
    for (const auto& module : m_modules) {
        if (module.second.msgClass == msgClass)
            return true;
    }
    return false;
}

void CXTModulesMgr::ClearModulesInfoMap()
{
    m_modules.clear();
}
