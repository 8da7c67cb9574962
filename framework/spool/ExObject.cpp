#include "framework/spool/ExObject.h"

#include "framework/spool/ExObjCreate.h"

uint32_t CExObject::gmarkers = 0;

CExObject::CExObject(const CExObjCreate* creation)
    : m_marker(++gmarkers)
    , m_valid(true)
{
    if (!creation)
        return;
    // The record's fields already hold at most 31 characters.
    static_cast<void>(SetNameField_(m_name, creation->Name()));
    static_cast<void>(SetNameField_(m_class, creation->Class()));
    static_cast<void>(SetNameField_(m_group, creation->Group()));
}

CExObject::CExObject(const CExObject& other)
    : CBaseObject(other)
    , m_marker(++gmarkers)
    , m_valid(other.m_valid)
{
    // No dynamic binding inside a constructor: the own fields are copied directly.
    static_cast<void>(SetNameField_(m_name, other.Name()));
    static_cast<void>(SetNameField_(m_class, other.Class()));
    static_cast<void>(SetNameField_(m_group, other.Group()));
    for (int i = 0; i < 4; ++i)
        m_userData[i] = other.m_userData[i];
}

// Marker and host belong to the object, not to its contents.
// cppcheck-suppress operatorEqVarError
CExObject& CExObject::operator=(const CExObject& other)
{
    if (this == &other)
        return *this;
    static_cast<void>(SetName(other.Name()));
    static_cast<void>(SetClass(other.Class()));
    static_cast<void>(SetGroup(other.Group()));
    for (int i = 0; i < 4; ++i)
        m_userData[i] = other.m_userData[i];
    m_valid = other.m_valid;
    return *this;
}

CExObject::~CExObject()
{
    m_valid = false;
}

int32_t CExObject::SetName(const char* name)
{
    return SetNameField_(m_name, name);
}

int32_t CExObject::SetClass(const char* cls)
{
    return SetNameField_(m_class, cls);
}

int32_t CExObject::SetGroup(const char* group)
{
    return SetNameField_(m_group, group);
}

intptr_t CExObject::SetUserData(EUserData which, intptr_t value)
{
    const intptr_t previous = m_userData[which & 3];
    m_userData[which & 3] = value;
    return previous;
}

int32_t CExObject::Registering(CExSystem* system)
{
    m_host = system;
    return 0;
}

int32_t CExObject::Unregistering(CExSystem*)
{
    m_host = nullptr;
    return 0;
}
