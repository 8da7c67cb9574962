// An object that can be registered in one registered-object system: a name, a class and a group of
// at most 31 characters each, four user words, a serial marker and the system it is registered in.
// An object must not be destroyed while registered: its destructor does not remove its entry.
#pragma once

#include "framework/foundation/BaseObject.h"
#include "framework/spool/NameField.h"

#include <cstdint>

class CExObjCreate;
class CExSystem;

class CExObject : public CBaseObject {
public:
    enum EUserData : int32_t { kUser0 = 0, kUser1 = 1, kUser2 = 2, kUser3 = 3 };

    // Takes the next marker; texts from the record (empty when the record or a text is null).
    explicit CExObject(const CExObjCreate* creation = nullptr);
    // A new marker and no host; texts, user words and the valid flag are copied.
    CExObject(const CExObject& other);
    // Copies texts, user words and the valid flag; marker and host stay.
    CExObject& operator=(const CExObject& other);
    ~CExObject() override;

    bool IsValid() const { return m_valid; }

    virtual const char* Name() const { return m_name; }
    virtual const char* Class() const { return m_class; }
    virtual const char* Group() const { return m_group; }
    virtual CExSystem* Host() const { return m_host; }
    virtual uint32_t Marker() const { return m_marker; }
    virtual intptr_t UserData(EUserData which) const { return m_userData[which & 3]; }
    // 0, or 19 when the text is longer than 31 characters (the field keeps its value). Null empties it.
    [[nodiscard]] virtual int32_t SetName(const char* name);
    [[nodiscard]] virtual int32_t SetClass(const char* cls);
    [[nodiscard]] virtual int32_t SetGroup(const char* group);
    // Returns the previous value.
    virtual intptr_t SetUserData(EUserData which, intptr_t value);
    // Called by the system when the object enters or leaves it; a non-zero code refuses.
    [[nodiscard]] virtual int32_t Registering(CExSystem* system);
    [[nodiscard]] virtual int32_t Unregistering(CExSystem* system);

    intptr_t UserData0() const { return UserData(kUser0); }
    intptr_t UserData1() const { return UserData(kUser1); }
    intptr_t UserData2() const { return UserData(kUser2); }
    intptr_t UserData3() const { return UserData(kUser3); }
    intptr_t SetUserData0(intptr_t v) { return SetUserData(kUser0, v); }
    intptr_t SetUserData1(intptr_t v) { return SetUserData(kUser1, v); }
    intptr_t SetUserData2(intptr_t v) { return SetUserData(kUser2, v); }
    intptr_t SetUserData3(intptr_t v) { return SetUserData(kUser3, v); }

    // The class-wide serial counter: each construction adds 1 and takes the new value.
    static uint32_t gmarkers;

private:
    uint32_t m_marker = 0;
    CExSystem* m_host = nullptr;
    char m_name[kNameFieldSize] = {};
    char m_class[kNameFieldSize] = {};
    char m_group[kNameFieldSize] = {};
    intptr_t m_userData[4] = {};
    bool m_valid = false;
};
