// The creation parameters of a platform application: those of CApplParms, then the module whose
// resources and folder the application uses (null: the program itself), an owner window (-1 for a
// stand-alone application), the icon's resource number (0 for none) and whether a menu bar is made.
#pragma once

#include "framework/foundation/ApplParms.h"

#include <cstddef>
#include <cstdint>

class CPlatformParms : public CApplParms {
public:
    CPlatformParms(const char* name, size_t objPoolSize, size_t spObjPoolSize, size_t dataPoolSize,
        void* instance = nullptr, intptr_t owner = -1, int32_t iconId = 0, uint8_t installMenu = 0)
        : CApplParms(name, objPoolSize, spObjPoolSize, dataPoolSize)
        , m_instance(instance)
        , m_owner(owner)
        , m_iconId(iconId)
        , m_installMenu(installMenu)
    {
    }

    void* Instance() const { return m_instance; }
    intptr_t Owner() const { return m_owner; }
    int32_t IconId() const { return m_iconId; }
    uint8_t InstallMenu() const { return m_installMenu; }
    void SetInstance(void* instance) { m_instance = instance; }
    void SetOwner(intptr_t owner) { m_owner = owner; }
    void SetIconId(int32_t iconId) { m_iconId = iconId; }
    void SetInstallMenu(uint8_t installMenu) { m_installMenu = installMenu; }

private:
    void* m_instance = nullptr;
    intptr_t m_owner = -1;
    int32_t m_iconId = 0;
    uint8_t m_installMenu = 0;
};
