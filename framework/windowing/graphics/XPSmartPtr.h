// A holder of one counted reference to a graphics object: taking an object adds a reference to it and
// releases the one held before; destroying the holder releases its reference.
#pragma once

template<class T> class CXPSmartPtr {
public:
    CXPSmartPtr() = default;
    CXPSmartPtr(T* object) { Set(object); }
    CXPSmartPtr(const CXPSmartPtr& other) { Set(other.m_object); }
    CXPSmartPtr& operator=(const CXPSmartPtr& other)
    {
        m_object = Exchange_(other.m_object);
        return *this;
    }
    CXPSmartPtr& operator=(T* object)
    {
        m_object = Exchange_(object);
        return *this;
    }
    ~CXPSmartPtr() { Set(nullptr); }

    T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    void Set(T* object) { m_object = Exchange_(object); }
    // Takes a reference to the object and releases the held one, answering the object to hold. The
    // new reference is taken first, so re-taking the held object keeps it.
    T* Exchange_(T* object)
    {
        if (object)
            static_cast<void>(object->AddRef());
        T* old = m_object;
        m_object = object;
        if (old)
            static_cast<void>(old->Release());
        return object;
    }

    T* m_object = nullptr;
};
