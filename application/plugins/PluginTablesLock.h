// The one process-wide lock over the plug-in host's module-wide tables: the plug-in table, the
// format table and the host callback block. A thread holds it from LoadPlugins (the tables made) to
// the matching UnloadPlugins (the tables released), so a movie written on a network job's thread and
// a plug-in operation of the main thread never meet; every host function also holds it for its own
// run. It is recursive: plug-ins call the host back on the calling thread while they run.
#pragma once

#include <cstdint>

class CPluginTablesLock {
public:
    // Waits for the lock and holds it until destroyed.
    CPluginTablesLock();
    CPluginTablesLock(const CPluginTablesLock&) = delete;
    CPluginTablesLock& operator=(const CPluginTablesLock&) = delete;
    ~CPluginTablesLock();

    // One more hold kept past the caller's scope, taken when the tables are made (with the lock
    // held) and given back by ReleaseTables when they are released, on the same thread.
    static void HoldTables();
    static void ReleaseTables();
    // Threads waiting for the lock now.
    static int32_t Waiting();
};
