// Helpers of the list tests: a fresh resource file in the temporary folder (with the application's
// spool environment made first when the harness has none), raw bytes stored as a resource, the
// application's resource environment set for a scope, the users a shared-resource table lists, and
// builders of "ixtx" and "ixco" lists.
#pragma once

#include "framework/foundation/ApplCore.h"
#include "framework/foundation/FileSp.h"
#include "framework/spool/Holder.h"
#include "framework/spool/ResRef.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SharedEntry.h"
#include "framework/spool/SmRef.h"
#include "framework/spool/SpoolDynTable.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/spool/SuCreation.h"
#include "framework/spool/SuParms.h"
#include "framework/spool/Subscriber.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

// Stores bytes as the resource of type and identity of env, named when a name is given; 0 or the
// failure's code.
inline int32_t AddResourceBytes(CResourceEnv& env, const char* type, int32_t identity,
    const std::string& bytes, const char* name = nullptr)
{
    CResRef ref(type, identity);
    if (name && ref.SetName(name) != 0)
        return 16;
    if (!env.AddResEntry(ref))
        return env.ResResult();
    CSubscriber block(CSuCreation(&env, uint32_t(bytes.size())));
    const CSuParms parms(
        false, ref, CSmRef(), CSpoolMem::StorageP, CSpoolSys::SSCFProc, CSuParms::kDefaultPriority);
    if (!block.Subscribe(parms))
        return env.ResResult() ? env.ResResult() : 1;
    if (!bytes.empty()) {
        CHolder hold(&block, {.changed = true, .write = true});
        if (!hold.IsHeld())
            return block.SmResult() ? block.SmResult() : 1;
        std::memcpy(block.Get(), bytes.data(), bytes.size());
    }
    return block.Unsubscribe() ? 0 : 1;
}

class CResFile {
public:
    CResFile()
    {
        if (!CApplCore::appl_->SpoolEnv()) {
            m_spoolEnv = std::make_unique<CSpoolEnv>();
            CApplCore::appl_->SetSpoolEnv(m_spoolEnv.get());
        }
        static std::atomic<int> serial = 0;
        m_path = (std::filesystem::temp_directory_path()
            / ("t55ixlists-" + std::to_string(getpid()) + "-" + std::to_string(serial++) + ".res"))
                     .string();
        std::filesystem::remove(m_path);
        Open();
    }
    ~CResFile()
    {
        Close();
        std::filesystem::remove(m_path);
        if (m_spoolEnv) {
            CApplCore::appl_->SetSpoolEnv(nullptr);
            m_spoolEnv.reset();
        }
    }
    CResFile(const CResFile&) = delete;
    CResFile& operator=(const CResFile&) = delete;

    CResourceEnv& Env() const { return *m_env; }
    bool IsValid() const { return m_env && m_env->IsValid(); }

    void Open() { m_env = std::make_unique<CResourceEnv>(CFileSp(m_path.c_str()), CFile::kPermReadWrite); }
    void Close() { m_env.reset(); }

    // Stores bytes as the resource of type and identity, named when a name is given.
    int32_t Add(const char* type, int32_t identity, const std::string& bytes, const char* name = nullptr)
    {
        return AddResourceBytes(*m_env, type, identity, bytes, name);
    }

private:
    std::unique_ptr<CSpoolEnv> m_spoolEnv;
    std::unique_ptr<CResourceEnv> m_env;
    std::string m_path;
};

// The application's resource environment while the object lives.
class CApplResEnv {
public:
    explicit CApplResEnv(CResourceEnv* env)
        : m_previous(CApplCore::appl_->ResEnv())
    {
        CApplCore::appl_->SetResEnv(env);
    }
    ~CApplResEnv() { CApplCore::appl_->SetResEnv(m_previous); }
    CApplResEnv(const CApplResEnv&) = delete;
    CApplResEnv& operator=(const CApplResEnv&) = delete;

private:
    CResourceEnv* m_previous;
};

// The users of object in env's shared-resource table; 0 when it is not listed.
inline uint32_t SharedUsers(const CResourceEnv& env, const void* object)
{
    CSpoolDynTable<CSharedEntry>* table = env.SharedResTable();
    CHolder hold(table);
    for (uint32_t i = 0; hold.IsHeld() && i < table->Count(); ++i)
        if (table->Entries()[i].Subscriber() == object)
            return table->Entries()[i].Users();
    return 0;
}

inline uint32_t SharedCount(const CResourceEnv& env)
{
    CHolder hold(env.SharedResTable());
    return hold.IsHeld() ? env.SharedResTable()->Count() : 0;
}

inline void PutBE16(std::string& out, uint32_t v)
{
    out += char(v >> 8);
    out += char(v);
}

inline std::string ListHeader(const char* type, uint8_t encoding, uint8_t platforms)
{
    std::string out(type, 4);
    out += "0100";
    out.append(14, '\0');
    out += char(encoding);
    out += char(platforms);
    return out;
}

// An "ixtx" list of 8-bit texts, or of 16-bit characters (each 8-bit character widened) when wide.
inline std::string IxTextList(const std::vector<std::string>& texts, uint8_t platforms = 0, bool wide = false)
{
    std::string out = ListHeader("ixtx", wide ? 1 : 0, platforms);
    for (const std::string& text : texts) {
        PutBE16(out, uint32_t(wide ? 2 * text.size() : text.size()));
        for (char c : text)
            wide ? PutBE16(out, uint8_t(c)) : void(out += c);
        out.append(wide ? 2 : (text.size() % 2 ? 1 : 2), '\0');
    }
    return out;
}

// An "ixco" list of 32-bit ARGB colours.
inline std::string IxColorList(const std::vector<uint32_t>& colours, uint8_t platforms = 0)
{
    std::string out = ListHeader("ixco", 0, platforms);
    for (uint32_t c : colours) {
        PutBE16(out, c >> 16);
        PutBE16(out, c & 0xFFFF);
    }
    return out;
}
