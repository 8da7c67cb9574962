// Runs one function with one argument on its own operating-system thread. The object that started the
// thread may be destroyed before the function returns: the shared control record then stays with the
// thread, which frees it once the function has returned and no object refers to it any more.
#pragma once

#include <cstdint>

class CPxThread {
public:
    using Function = void (*)(void*);
    enum Priority : int32_t { kIdle = 0, kBelowNormal = 1, kNormal = 2, kAboveNormal = 3 };

    CPxThread() = default;
    // A null function leaves the object empty; run then answers 16.
    explicit CPxThread(Function fct);
    // Copies share one control record, and so one thread.
    CPxThread(const CPxThread& other);
    CPxThread& operator=(const CPxThread& other);
    ~CPxThread();

    // Starts the function with the argument: 0, or 16 for an empty object, 18 while the thread still
    // runs, 13 when the system cannot start a thread (the object is then not running).
    [[nodiscard]] int32_t run(void* argument, Priority priority);
    bool isRunning() const;

    // Priority level passed to the system: -15 idle, -1 below normal, 0 normal, 1 above normal; any
    // other value is taken as below normal.
    static int SystemPriority(Priority priority);

    // Yields the processor for 1 ms.
    static void doEvents();
    static void sleep(uint32_t milliseconds);

private:
    struct Control;
    static void EntryPoint(Control* control, int level);
    void Drop();

    Control* m_control = nullptr;
};
