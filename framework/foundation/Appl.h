// The application object as far as the foundation, spool and imaging layers reach it: the one
// instance (appl_), its notification and memory-recovery lists, error reporting and the
// environments the layers above create. Later layers extend it.
#pragma once

#include "framework/foundation/BaseObject.h"

#include <cstddef>
#include <cstdint>
#include <string>

class CCFEntryData;
class CCFEntryParms;
class CFileSp;
class CFragmentSys;
class CMemRecover;
class CNotification;
class CNotificationParms;
class CResourceEnv;
class CSpoolEnv;

// Name and the three pool sizes handed to CMemPool::Initialize.
class CApplParms : public CBaseObject {
public:
    CApplParms(const char* name, size_t objPoolSize, size_t spObjPoolSize, size_t dataPoolSize);

    const char* Name() const { return m_name.c_str(); }
    void SetName(const char* name) { m_name = name ? name : ""; }
    size_t ObjPoolSize() const { return m_objPoolSize; }
    void SetObjPoolSize(size_t n) { m_objPoolSize = n; }
    size_t SpObjPoolSize() const { return m_spObjPoolSize; }
    void SetSpObjPoolSize(size_t n) { m_spObjPoolSize = n; }
    size_t DataPoolSize() const { return m_dataPoolSize; }
    void SetDataPoolSize(size_t n) { m_dataPoolSize = n; }

    // The application's own sizes: 6 MiB, 1 and the machine's physical memory but at least 16 MiB.
    static CApplParms Default(const char* name);

private:
    std::string m_name;
    size_t m_objPoolSize = 0;
    size_t m_spObjPoolSize = 0;
    size_t m_dataPoolSize = 0;
};

class CAppl : public CBaseObject {
public:
    // The one application object; null while none exists.
    static CAppl* appl_;

    // Priority of the application's own "errors_" subscriber.
    static constexpr int32_t kErrorsPriority = 0x7FFFFFEE;

    CAppl();
    CAppl(const CAppl&);
    CAppl& operator=(const CAppl&);
    ~CAppl() override;

    // Initialises the memory pool when none exists yet and then the math tables, makes the
    // notification and memory-recovery lists and subscribes the "errors_" handler. False when any
    // of it fails. An object made with new must be made after the pool exists.
    bool Create(const CApplParms& parms);

    // The application layer's valid flag: set by a successful Create, cleared by the destructor.
    static bool IsValid() { return s_valid; }

    const char* Name() const { return m_name.c_str(); }

    void Tell(const CNotificationParms& parms);
    void Tell(const char* selector, intptr_t value, intptr_t par0);
    // Reports a result code: "errors_" with the code.
    virtual void Tell(int32_t code);

    // Shows the text to the user as an error. Without a display it goes to standard error.
    virtual void NotifyError(const char* text);

    // Sets spec from a path relative to the program's folder (a "|" path is a universal relative
    // path). The current folder never changes: the path is resolved against the folder instead.
    virtual int32_t ResolveApplRelative(const char* path, CFileSp& spec);
    // The same relative to the system folder "vandros/" of the program's folder.
    virtual int32_t ResolveTarmosRelative(const char* path, CFileSp& spec);
    // The same relative to the data folder "data/" beside the program, where the build puts the
    // resource files.
    virtual int32_t ResolveDataRelative(const char* path, CFileSp& spec);
    // Brings a hidden menu bar back.
    bool ShowMenuBar() { return true; }

    // Valid only after a successful Create.
    CNotification& NotificationCF() const { return *m_notification; }
    CMemRecover& MemRecoverCF() const { return *m_memRecover; }
    CMemRecover& SoMemRecoverCF() const { return *m_memRecover; }

    CSpoolEnv* SpoolEnv() const { return m_spoolEnv; }
    // The environment of spooled objects (registries); the general spool environment unless an
    // application keeps its own.
    virtual CSpoolEnv* SpObjectsEnv() const { return m_spoolEnv; }
    CResourceEnv* ResEnv() const { return m_resEnv; }
    // The start-up hooks make the environments and record them here; the object does not own them.
    void SetSpoolEnv(CSpoolEnv* env) { m_spoolEnv = env; }
    void SetResEnv(CResourceEnv* env) { m_resEnv = env; }
    // The default fragment system; null when none was set up.
    CFragmentSys* FragmentSys() const { return m_fragmentSys; }

    // How fragment systems are made (with the search path listName of env) and deleted. The spool
    // layer registers them, so that this object needs none of its classes. True once registered.
    using FragmentSysMaker = int32_t (*)(CResourceEnv& env, const char* listName, CFragmentSys*& sys);
    using FragmentSysDeleter = void (*)(CFragmentSys* sys);
    static bool SetFragmentSysProcs(FragmentSysMaker maker, FragmentSysDeleter deleter);

    // Cleared by StopNow, so that the run stops after the current step.
    bool IsRunning() const { return m_running; }
    void StopNow() { m_running = false; }

protected:
    // Start-up hook: the default fragment system with the search path listName ("fragments_" when
    // null) of the application's resource environment. Any failure is told through NotifyError and
    // stops the run. An application without fragments overrides it with an empty hook.
    virtual void SetupCodeFragments(const char* listName);
    // Teardown hook: deletes the default fragment system, unloading its fragments.
    virtual void ReleaseCodeFragments();

private:
    static int32_t ErrorsHandler_(intptr_t identity, const CCFEntryParms* parms, CCFEntryData* data);

    static bool s_valid;

    std::string m_name;
    CNotification* m_notification = nullptr;
    CMemRecover* m_memRecover = nullptr;
    CSpoolEnv* m_spoolEnv = nullptr;
    CResourceEnv* m_resEnv = nullptr;
    CFragmentSys* m_fragmentSys = nullptr;
    bool m_running = true;

    static FragmentSysMaker s_fragmentSysMaker;
    static FragmentSysDeleter s_fragmentSysDeleter;
};
