// A link of the kernel's intrusive lists: an object that derives from it can sit in one list at a
// time; unlinking a link that is in no list does nothing.
#pragma once

class CSLink {
public:
    CSLink() = default;
    CSLink(const CSLink&) = delete;
    CSLink& operator=(const CSLink&) = delete;
    virtual ~CSLink() { Unlink(); }

    // Puts this link after the other one (taking it out of its present list first).
    void InsertAfter(CSLink* other)
    {
        Unlink();
        m_prev = other;
        m_next = other->m_next;
        if (m_next)
            m_next->m_prev = this;
        other->m_next = this;
    }
    void Unlink()
    {
        if (m_prev)
            m_prev->m_next = m_next;
        if (m_next)
            m_next->m_prev = m_prev;
        m_prev = m_next = nullptr;
    }
    CSLink* Next() const { return m_next; }
    CSLink* Prev() const { return m_prev; }

private:
    CSLink* m_prev = nullptr;
    CSLink* m_next = nullptr;
};
