// The framework and a spool environment for the image benchmarks, made when constructed and ended
// when destroyed; a benchmark's images, declared after it, are released first.
#pragma once

#include "framework/foundation/ApplCore.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/PelixSys.h"
#include "framework/spool/SpoolEnv.h"

struct BenchFramework {
    BenchFramework()
    {
        static_cast<void>(PelixSysInitialize_(0, 0, 0));
        const CApplParms parms = CApplParms::Default("Telmo55 bench");
        CMemPool::Initialize(parms.ObjPoolSize(), parms.SpObjPoolSize(), parms.DataPoolSize());
        appl = new CApplCore;
        static_cast<void>(appl->Create(parms));
        env = new CSpoolEnv();
    }
    ~BenchFramework()
    {
        delete env;
        delete appl;
        CMemPool::Terminate();
        static_cast<void>(PelixSysTerminate_(0));
    }
    BenchFramework(const BenchFramework&) = delete;
    BenchFramework& operator=(const BenchFramework&) = delete;

    CApplCore* appl = nullptr;
    CSpoolEnv* env = nullptr;
};
