/*
 * Starts detached system threads and tracks each through a heap record that the object, its copies
 * and the thread share. run claims the record's running bit before it stores the argument and
 * creates the thread; EntryPoint then sets its own priority, calls the function and gives the bit
 * back. Until that moment a further run through any copy is answered as busy. Nothing joins the
 * thread, so isRunning is the one way here to see that it has finished.
 */
#include "framework/foundation/PxThread.h"

#include "framework/foundation/ResultCodes.h"
#include "platform/ThreadPriority.h"

#include <atomic>
#include <chrono>
#include <exception>
#include <new>
#include <thread>

// The control record's state word counts its owners in steps of kOwner and carries kRunning while the
// thread function runs. Whoever takes the word to zero, the last owner or the finishing thread, frees
// the record, so it is freed exactly once whatever the order of the two.
struct CPxThread::Control {
    static constexpr uint32_t kRunning = 1;
    static constexpr uint32_t kOwner = 2;

    explicit Control(Function f)
        : fct(f)
    {
    }

    Function fct;
    void* argument = nullptr;
    std::atomic<uint32_t> state {kOwner};
};

CPxThread::CPxThread(Function fct)
{
    if (fct)
        m_control = new (std::nothrow) Control(fct);
}

CPxThread::CPxThread(const CPxThread& other)
    : m_control(other.m_control)
{
    // Relaxed order is enough: other already holds an owner step, so the word cannot reach zero
    // meanwhile.
    if (m_control)
        m_control->state.fetch_add(Control::kOwner, std::memory_order_relaxed);
}

CPxThread& CPxThread::operator=(const CPxThread& other)
{
    if (other.m_control != m_control) {
        if (other.m_control)
            other.m_control->state.fetch_add(Control::kOwner, std::memory_order_relaxed);
        Drop();
        m_control = other.m_control;
    }
    return *this;
}

CPxThread::~CPxThread()
{
    Drop();
}

void CPxThread::Drop()
{
    // fetch_sub returns the old value: 2 means last owner with no thread, so free here; 3 leaves
    // 1, and the thread frees it.
    if (m_control
        && m_control->state.fetch_sub(Control::kOwner, std::memory_order_acq_rel) == Control::kOwner)
        delete m_control;
    m_control = nullptr;
}

int32_t CPxThread::run(void* argument, Priority priority)
{
    if (!m_control)
        return kErrParam;
    uint32_t state = m_control->state.load(std::memory_order_relaxed);
    do {
        // A failed exchange reloads state, so an owner count changed by another copy just causes
        // another try.
        if (state & Control::kRunning)
            return kErrBusy;
    } while (
        !m_control->state.compare_exchange_weak(state, state | Control::kRunning, std::memory_order_acquire));
    m_control->argument = argument;
    try {
        std::thread(EntryPoint, m_control, SystemPriority(priority)).detach();
    } catch (const std::exception&) {
        // No thread exists to clear the bit. The caller's owner step keeps the word above zero, so
        // nothing is freed here.
        m_control->state.fetch_and(~Control::kRunning, std::memory_order_release);
        return kErrCreation;
    }
    return 0;
}

bool CPxThread::isRunning() const
{
    return m_control && (m_control->state.load(std::memory_order_acquire) & Control::kRunning);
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
    // The record may be gone right after this subtraction, so nothing may touch it later.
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
