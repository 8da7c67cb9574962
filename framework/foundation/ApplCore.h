// The services of the application object that the foundation, spool and imaging layers call: the
// current instance, its notification and memory-recovery lists, error reporting, the folder
// resolvers and the environments the start-up hooks make. The full application object (CAppl of
// the windowing layer) derives from it; tools without a window layer create this one alone.
#pragma once

#include "framework/foundation/ApplParms.h"
#include "framework/foundation/BaseObject.h"

#include <cstddef>
#include <cstdint>

class CCFEntryData;
class CCFEntryParms;
class CFileSp;
class CFragmentSys;
class CMemRecover;
class CNotification;
class CNotificationParms;
class CResourceEnv;
class CSpoolEnv;

class CApplCore : public CBaseObject {
public:
    // The current application object; null while none exists. The newest construction wins.
    static CApplCore* appl_;

    // Priority of the application's own "errors_" subscriber.
    static constexpr int32_t kErrorsPriority = 0x7FFFFFEE;
    // Names are kept to this many characters.
    static constexpr size_t kMaxName = 31;

    CApplCore();
    CApplCore(const CApplCore&);
    CApplCore& operator=(const CApplCore&);
    ~CApplCore() override;

    // Initialises the memory pool when none exists yet (an existing pool is kept and the sizes
    // ignored) and then the math tables, makes the notification and memory-recovery lists and
    // subscribes the "errors_" handler. False when any of it fails. An object made with new must be
    // made after the pool exists.
    virtual bool Create(const CApplParms& parms);

    // The current application was created successfully and is not being destroyed.
    static bool IsValid() { return appl_ && appl_->m_valid; }

    // At most kMaxName characters of the name given to Create.
    const char* Name() const { return m_name; }

    virtual void Tell(const CNotificationParms& parms);
    virtual void Tell(const char* selector, intptr_t value, intptr_t par0);
    // Reports a result code: "errors_" with the code.
    virtual void Tell(int32_t code);
    // Reports a failed write of a file the program keeps for itself (a paging file of the spool is
    // a scratch file): counted as Tell counts disk errors, and told naming the file and its folder
    // with the code's text.
    virtual void TellWriteFailure(int32_t code, const char* path, bool scratch);

    // Shows the text to the user as an error. Without a display it goes to standard error.
    virtual void NotifyError(const char* text);
    // Brings a hidden menu bar back; there is none at this level.
    virtual bool ShowMenuBar() { return true; }

    // Folder resolvers: each sets spec from a path relative to a folder (a "|" path is a universal
    // relative path) and answers a result code. The current folder never changes: paths are
    // resolved against the folder explicitly.
    // The program's folder.
    [[nodiscard]] virtual int32_t ResolveApplRelative(const char* path, CFileSp& spec);
    // The system folder "vandros/" of the program's folder.
    [[nodiscard]] virtual int32_t ResolveTarmosRelative(const char* path, CFileSp& spec);
    // The data folder "data/" beside the program, where the build puts the resource files.
    [[nodiscard]] virtual int32_t ResolveDataRelative(const char* path, CFileSp& spec);
    // "vandros/vuke/" and "vandros/fragment/" of the program's folder.
    [[nodiscard]] virtual int32_t ResolveVukeRelative(const char* path, CFileSp& spec);
    [[nodiscard]] virtual int32_t ResolveFragmentRelative(const char* path, CFileSp& spec);
    // The per-user folder "$XDG_DATA_HOME/Vok3d/<name>/" ("~/.local/share" without the variable),
    // whose missing levels are created with mode 0700; 19 when the path would pass 259 characters.
    [[nodiscard]] virtual int32_t ResolvePersRelative(const char* path, CFileSp& spec);
    // prefix and path joined, resolved relative to the program's folder through ResolveApplRelative.
    [[nodiscard]] virtual int32_t ResolveApplRel_(const char* path, const char* prefix, CFileSp& spec);

    // Valid only after a successful Create.
    CNotification& NotificationCF() const { return *m_notification; }
    CNotification& Notification() const { return *m_notification; }
    CMemRecover& MemRecoverCF() const { return *m_memRecover; }
    CMemRecover& SoMemRecoverCF() const { return *m_memRecover; }

    CSpoolEnv* SpoolEnv() const { return m_spoolEnv; }
    // The environment of spooled objects (registries); the general spool environment unless an
    // application keeps its own.
    virtual CSpoolEnv* SpObjectsEnv() const { return m_spoolEnv; }
    CResourceEnv* ResEnv() const { return m_resEnv; }
    // Records the environments; the start-up hooks of the full application own what they record.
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
    virtual void StopNow() { m_running = false; }

protected:
    // Start-up hook: the default fragment system with the search path listName ("fragments_" when
    // null) of the application's resource environment. Any failure is told through NotifyError and
    // stops the run. An application without fragments overrides it with an empty hook.
    virtual void SetupCodeFragments(const char* listName);
    // Teardown hook: deletes the default fragment system, unloading its fragments.
    virtual void ReleaseCodeFragments();

    void SetRunning_(bool running) { m_running = running; }
    bool Created_() const { return m_valid; }
    void SetValid_() { m_valid = true; }
    // Ends validity before the derived parts tear down what lower layers would still reach.
    void ClearValid_() { m_valid = false; }

private:
    [[nodiscard]] static int32_t ErrorsHandler_(
        intptr_t identity, const CCFEntryParms* parms, CCFEntryData* data);

    char m_name[kMaxName + 1] = {};
    CNotification* m_notification = nullptr;
    CMemRecover* m_memRecover = nullptr;
    CSpoolEnv* m_spoolEnv = nullptr;
    CResourceEnv* m_resEnv = nullptr;
    CFragmentSys* m_fragmentSys = nullptr;
    bool m_running = true;
    bool m_valid = false;

    static FragmentSysMaker s_fragmentSysMaker;
    static FragmentSysDeleter s_fragmentSysDeleter;
};
