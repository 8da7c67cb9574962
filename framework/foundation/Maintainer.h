// A scope guard for one variable: it saves the value on construction and writes it back on
// destruction, unless Keep() was called. The variable must outlive the guard.
#pragma once

template<typename T> class CMaintainer {
public:
    explicit CMaintainer(T& variable)
        : m_saved(variable)
        , m_address(&variable)
    {
    }
    CMaintainer(const CMaintainer&) = delete;
    CMaintainer& operator=(const CMaintainer&) = delete;
    ~CMaintainer()
    {
        if (!m_keep)
            *m_address = m_saved;
    }

    // The variable keeps whatever it holds when the guard ends.
    void Keep() { m_keep = true; }
    const T& Saved() const { return m_saved; }

private:
    T m_saved;
    T* m_address;
    bool m_keep = false;
};
