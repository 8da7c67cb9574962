// A scope guard over an owner's object pointer: while it owns the object, its destructor or
// DeleteNow deletes the object through its virtual destructor and clears the owner's pointer.
#pragma once

template<typename T> class CDeleteGuard {
public:
    explicit CDeleteGuard(T*& object, bool owns = true)
        : m_object(&object)
        , m_owns(owns)
    {
    }
    CDeleteGuard(const CDeleteGuard&) = delete;
    CDeleteGuard& operator=(const CDeleteGuard&) = delete;
    ~CDeleteGuard() { DeleteNow(); }

    void DeleteNow()
    {
        if (!m_owns)
            return;
        delete *m_object;
        *m_object = nullptr;
    }
    bool Owns() const { return m_owns; }
    // Hands the object to its owner for good: the guard no longer deletes it.
    void SetOwns(bool owns) { m_owns = owns; }

private:
    T** m_object;
    bool m_owns;
};
