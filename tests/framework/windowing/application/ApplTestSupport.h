// A headless application made for one test: while it lives it is the current application, and when
// it goes the test program's own application is current again. Hooks log their names.
#pragma once

#include "framework/foundation/ApplCore.h"
#include "framework/foundation/Timer.h"
#include "framework/windowing/application/Platform.h"
#include "framework/windowing/messages/XTMsgAPI.h"
#include "platform/HeadlessInput.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace appltest {

// A fresh folder as $XDG_DATA_HOME while the object lives.
class CUserFolder {
public:
    // mkdtemp fills in the six X in place, so the pattern has to be a writable array. The pointer
    // from getenv may go stale at setenv, hence the old value is copied first.
    CUserFolder()
    {
        char pattern[] = "/tmp/t55apXXXXXX";
        m_path = ::mkdtemp(pattern) ? pattern : "";
        const char* previous = std::getenv("XDG_DATA_HOME");
        // Tells a variable that was unset from one that was set but empty: the destructor unsets
        // it in the one case and puts it back in the other.
        m_hadPrevious = previous != nullptr;
        if (previous)
            m_previous = previous;
        ::setenv("XDG_DATA_HOME", m_path.c_str(), 1);
    }
    ~CUserFolder()
    {
        if (m_hadPrevious)
            ::setenv("XDG_DATA_HOME", m_previous.c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
        // The overload with an error_code reports a failed removal instead of throwing, which in a
        // destructor would end the program.
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    // A copy would restore the variable and remove the folder a second time.
    CUserFolder(const CUserFolder&) = delete;
    CUserFolder& operator=(const CUserFolder&) = delete;

    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    std::string m_previous;
    bool m_hadPrevious = false;
};

// Keeps the test program's application and gives it back when the test's own one is gone.
class CApplScope {
public:
    // Has to be constructed before the test's application. That one makes itself current on
    // construction, so a later scope would save the wrong one.
    CApplScope()
        : m_saved(CApplCore::appl_)
        , m_savedMgr(XTAppCanvasMgr())
    {
        px::HeadlessResetInput();
    }
    // Runs after the test's application is destroyed, provided the scope was declared first.
    // Besides the two pointers it resets the headless input and the clock, so that these do not
    // carry over into the next test.
    ~CApplScope()
    {
        CApplCore::appl_ = m_saved;
        XTSetAppCanvasMgr(m_savedMgr);
        px::HeadlessResetInput();
        CTimer::SetClock(nullptr);
    }
    CApplScope(const CApplScope&) = delete;
    CApplScope& operator=(const CApplScope&) = delete;

private:
    CApplCore* m_saved;
    CXTCanvasMgr* m_savedMgr;
};

// Replaces the hooks of a run with ones that write their names to log and do not call the
// inherited versions, so a run makes no cover or environments. Two of them also steer the run:
// CreateEnvironments stops it on request, RunBegin always.
class CTestAppl : public CPlatform {
public:
    std::vector<std::string> log;
    bool stopInCreateEnvironments = false;
    int quits = 0;

    using CAppl::BeginEnvironmentsLoc;
    using CAppl::CreateEnvironments;
    using CAppl::DestroyEnvironments;
    using CAppl::EnvLocRead_;
    using CAppl::EnvLocWrite_;
    using CAppl::SetupResEnv;
    using CAppl::StartingExtras;
    using CPlatform::EnvLocDirectory_;
    using CPlatform::EnvLocRestore_;
    using CPlatform::heart_p;

    void OnQuit() override { ++quits; }
    void Process() override
    {
        if (process)
            process(*this);
    }
    // A plain function pointer, so a lambda given to it cannot capture and works through the
    // application passed in. Null means Process does nothing.
    void (*process)(CTestAppl&) = nullptr;

protected:
    void BeginEnvironmentsLoc() override { log.push_back("BeginEnvironmentsLoc"); }
    void CreateEnvironments(const CFileSp*, const CFileSp*, const CFileSp*) override
    {
        log.push_back("CreateEnvironments");
        if (stopInCreateEnvironments)
            StopNow();
    }
    void CreateCover() override { log.push_back("CreateCover"); }
    void SetupResEnv(const CFileSp*) override { log.push_back("SetupResEnv"); }
    void SetupCodeFragments(const char*) override { log.push_back("SetupCodeFragments"); }
    void StartingExtras() override { log.push_back("StartingExtras"); }
    void RunBegin() override
    {
        log.push_back("RunBegin");
        // Lets Run return by itself. Tests that need Process to be called use RunNested, which
        // does not come through here.
        StopNow();
    }
    void RunEnd() override { log.push_back("RunEnd"); }
    void FinishingExtras() override { log.push_back("FinishingExtras"); }
    void ReleaseCodeFragments() override { log.push_back("ReleaseCodeFragments"); }
    void ReleaseResEnv() override { log.push_back("ReleaseResEnv"); }
    void DestroyCover() override { log.push_back("DestroyCover"); }
    void DestroyEnvironments() override { log.push_back("DestroyEnvironments"); }
    void EndEnvironmentsLoc() override { log.push_back("EndEnvironmentsLoc"); }
};

// The default hooks of CPlatform, with access to the protected ones.
class CPlainAppl : public CPlatform {
public:
    using CAppl::BeginEnvironmentsLoc;
    using CAppl::CreateEnvironments;
    using CAppl::DestroyEnvironments;
    using CAppl::EndEnvironmentsLoc;
    using CAppl::EnvLocRead_;
    using CAppl::EnvLocWrite_;
    using CAppl::ReleaseResEnv;
    using CAppl::ResolvePersEnv_;
    using CAppl::SetupResEnv;
    using CAppl::StartingExtras;
    using CPlatform::EnvLocRestore_;
    using CPlatform::heart_p;
};

inline CApplParms Parms(const char* name = "Appl test")
{
    return CApplParms(name, 1, 1, 1);
}

} // namespace appltest
