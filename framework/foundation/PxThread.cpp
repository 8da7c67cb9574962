#include "framework/foundation/PxThread.h"

#include "platform/ThreadPriority.h"

#include <atomic>
#include <chrono>
#include <new>
#include <exception>
#include <thread>

// The control record's state word counts its owners in steps of kOwner and carries kRunning while the
// thread function runs. Whoever takes the word to zero, the last owner or the finishing thread, frees
// the record, so it is freed exactly once whatever the order of the two.
struct CPxThread::Control {
    static constexpr uint32_t kRunning = 1;
    static constexpr uint32_t kOwner = 2;

    explicit Control(Function f) : fct(f) { }

    Function fct;
    void* argument = nullptr;
    std::atomic<uint32_t> state {kOwner};
};

CPxThread::CPxThread(Function fct)
{
    if (fct)
        control_ = new (std::nothrow) Control(fct);
}

CPxThread::CPxThread(const CPxThread& other) : control_(other.control_)
{
    if (control_)
        control_->state.fetch_add(Control::kOwner, std::memory_order_relaxed);
}

CPxThread& CPxThread::operator=(const CPxThread& other)
{
    if (other.control_ != control_) {
        if (other.control_)
            other.control_->state.fetch_add(Control::kOwner, std::memory_order_relaxed);
        Drop();
        control_ = other.control_;
    }
    return *this;
}

CPxThread::~CPxThread()
{
    Drop();
}

void CPxThread::Drop()
{
    if (control_ && control_->state.fetch_sub(Control::kOwner, std::memory_order_acq_rel) == Control::kOwner)
        delete control_;
    control_ = nullptr;
}

int32_t CPxThread::run(void* argument, Priority priority)
{
    if (!control_)
        return 16;
    uint32_t state = control_->state.load(std::memory_order_relaxed);
    do {
        if (state & Control::kRunning)
            return 18;
    } while (!control_->state.compare_exchange_weak(state, state | Control::kRunning, std::memory_order_acquire));
    control_->argument = argument;
    try {
        std::thread(EntryPoint, control_, SystemPriority(priority)).detach();
    } catch (const std::exception&) {
        control_->state.fetch_and(~Control::kRunning, std::memory_order_release);
        return 13;
    }
    return 0;
}

bool CPxThread::isRunning() const
{
    return control_ && (control_->state.load(std::memory_order_acquire) & Control::kRunning);
}

int CPxThread::SystemPriority(Priority priority)
{
    switch (priority) {
    case kIdle:
        return -15;
    case kBelowNormal:
        return -1;
    case kNormal:
        return 0;
    case kAboveNormal:
        return 1;
    }
    return -1;
}

void CPxThread::EntryPoint(Control* control, int level)
{
    SysSetCurrentThreadPriority(level);
    control->fct(control->argument);
    if (control->state.fetch_sub(Control::kRunning, std::memory_order_acq_rel) == Control::kRunning)
        delete control;
}

void CPxThread::doEvents()
{
    sleep(1);
}

void CPxThread::sleep(uint32_t milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
