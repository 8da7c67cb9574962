// One shared object of a resource environment (memory only): the subscriber that holds the
// resource's data and its number of users, at least 1 while the entry exists.
#pragma once

#include <cstdint>

class CSubscriber;

class CSharedEntry {
public:
    CSharedEntry(CSubscriber* subscriber = nullptr, uint32_t users = 0)
        : m_subscriber(subscriber)
        , m_users(users)
    {
    }

    CSubscriber* Subscriber() const { return m_subscriber; }
    uint32_t Users() const { return m_users; }
    void SetSubscriber(CSubscriber* subscriber) { m_subscriber = subscriber; }
    void SetUsers(uint32_t users) { m_users = users; }
    void AddUser() { ++m_users; }
    void RemoveUser() { --m_users; }

private:
    CSubscriber* m_subscriber = nullptr;
    uint32_t m_users = 0;
};
