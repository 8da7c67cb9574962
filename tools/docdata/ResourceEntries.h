// The objects of a table that t55docdata writes through their own resource writers: each under its
// number and found by its name, into a new file that replaces the output only once every object
// reads back.
#pragma once

#include "framework/foundation/FileSp.h"
#include "framework/spool/ResRef.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SuCreation.h"
#include "framework/spool/Subscriber.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

template<class T> struct SResourceEntry {
    int32_t number = 0;
    std::string name;
    std::unique_ptr<T> object;
};

// Every entry's object into a new resource file at path, named after the entry.
template<class T>
bool WriteResourceEntries(const std::string& path, std::vector<SResourceEntry<T>>& entries, std::string& why)
{
    CResourceEnv env(CFileSp(path.c_str()), CFile::kPermReadWrite);
    if (!env.IsValid()) {
        why = path + ": cannot be made (code " + std::to_string(env.ResResult()) + ")";
        return false;
    }
    for (SResourceEntry<T>& entry : entries) {
        CSubscriber block(CSuCreation(&env, 0));
        if (const int32_t code = entry.object->WriteResource(&env, block); code != 0) {
            why = entry.name + ": cannot be written (code " + std::to_string(code) + ")";
            return false;
        }
        CResRef reference(T::kResTypeName, entry.number);
        if (reference.SetName(entry.name.c_str()) != 0 || !env.SetResEntryName(reference)) {
            why = entry.name + ": cannot be named";
            return false;
        }
    }
    return true;
}

// The entries written to a temporary file beside output, read back by verify (path, entries, why),
// then moved over output; output is left as it was when any step fails.
template<class T, class Verify>
bool ReplaceWithResourceEntries(
    const std::string& output, std::vector<SResourceEntry<T>>& entries, Verify verify, std::string& why)
{
    const std::string temporary = output + ".part";
    std::remove(temporary.c_str());
    const bool done = WriteResourceEntries(temporary, entries, why) && verify(temporary, entries, why);
    if (done && std::rename(temporary.c_str(), output.c_str()) == 0)
        return true;
    std::remove(temporary.c_str());
    if (done)
        why = output + ": cannot be replaced";
    return false;
}
