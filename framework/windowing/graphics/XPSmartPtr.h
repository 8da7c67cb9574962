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
        Set(other.m_object);
        return *this;
    }
    CXPSmartPtr& operator=(T* object)
    {
        Set(object);
        return *this;
    }
    ~CXPSmartPtr() { Set(nullptr); }

    T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    // The new reference is taken before the old one goes, so re-taking the held object keeps it.
    void Set(T* object)
    {
        if (object)
            object->AddRef();
        T* old = m_object;
        m_object = object;
        if (old)
            old->Release();
    }

    T* m_object = nullptr;
};
