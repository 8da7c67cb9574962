// Holds an owner's pointer to an object made in several steps: while the guard owns it, leaving the
// guard (or DeleteNow) deletes the object and clears the owner's pointer.
#pragma once

template<typename T> class CDeleteGuard {
public:
    explicit CDeleteGuard(T** pointer, bool owns = true)
        : m_pointer(pointer)
        , m_owns(owns)
    {
    }
    ~CDeleteGuard() { DeleteNow(); }
    CDeleteGuard(const CDeleteGuard&) = delete;
    CDeleteGuard& operator=(const CDeleteGuard&) = delete;

    void SetOwns(bool owns) { m_owns = owns; }
    bool Owns() const { return m_owns; }
    void DeleteNow()
    {
        if (m_owns && m_pointer) {
            delete *m_pointer;
            *m_pointer = nullptr;
        }
        m_owns = false;
    }

private:
    T** m_pointer = nullptr;
    bool m_owns = true;
};
