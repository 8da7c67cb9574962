// Scoped changes of the application's pointer state: each guard saves one flag, changes the state
// when it was not already so, and undoes only its own change when the block ends, so nested guards
// leave the outermost one in charge. Copies copy the saved flag and change nothing.
#pragma once

#include "framework/foundation/BaseObject.h"

// Hides the pointer.
class CPointerHider : public CBaseObject {
public:
    CPointerHider();
    CPointerHider(const CPointerHider&) = default;
    CPointerHider& operator=(const CPointerHider&) = default;
    ~CPointerHider() override;

private:
    bool m_saved = false;
};

// Shows a hidden pointer.
class CPointerShower : public CBaseObject {
public:
    CPointerShower();
    CPointerShower(const CPointerShower&) = default;
    CPointerShower& operator=(const CPointerShower&) = default;
    ~CPointerShower() override;

private:
    bool m_saved = false;
};

// A system pointer phase: canvases stop drawing pointers of their own.
class CPointerSys : public CBaseObject {
public:
    CPointerSys();
    CPointerSys(const CPointerSys&) = default;
    CPointerSys& operator=(const CPointerSys&) = default;
    ~CPointerSys() override;

private:
    bool m_saved = false;
};

// The busy pointer.
class CPointerBusy : public CBaseObject {
public:
    CPointerBusy();
    CPointerBusy(const CPointerBusy&) = default;
    CPointerBusy& operator=(const CPointerBusy&) = default;
    ~CPointerBusy() override;

private:
    bool m_saved = false;
};

// The ready pointer over a busy one.
class CPointerReady : public CBaseObject {
public:
    CPointerReady();
    CPointerReady(const CPointerReady&) = default;
    CPointerReady& operator=(const CPointerReady&) = default;
    ~CPointerReady() override;

private:
    bool m_saved = false;
};
