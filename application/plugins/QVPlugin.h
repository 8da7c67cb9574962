// One plug-in library found in the plug-in folder: its file, its entry function while the library is
// loaded, the version it reported and its interface-message registrations. A plug-in counts as loaded
// exactly while it has a module handle; its handle for the plug-in interface is its own address.
#pragma once

#include "application/plugins/abi/QVPluginABI.h"
#include "framework/foundation/BaseObject.h"
#include "framework/foundation/DynTable.h"
#include "framework/foundation/FileSp.h"
#include "platform/DynLibrary.h"

#include <cstdint>

class CCFEntryData;
class CCFEntryParms;
class CUICmFunction;
class CUIMessage;

class CQVPlugin : public CBaseObject {
public:
    using SIOFormatItem = QVFormatItem;
    // An interface-message registration: the record's texts cut to 127 characters.
    struct CCBReg {
        int32_t kind;
        char elementName[128];
        char elementClass[128];
        char elementGroup[128];
        QVMessageHandler handler;
        int32_t priority;
    };
    static constexpr uint32_t kRegistrationStep = 32;
    // The oldest plug-in version taken is 1.0.1 (the fourth part is not compared).
    static constexpr uint32_t kOldestVersion[3] = {1, 0, 1};
    static constexpr uint32_t kHostVersion[4]
        = {QV_HOST_VERSION_1, QV_HOST_VERSION_2, QV_HOST_VERSION_3, QV_HOST_VERSION_4};

    // Appends itself to the plug-in table and is valid when it was entered there. folder is the
    // plug-in folder the library must lie in.
    CQVPlugin(const CFileSp& library, const char* folder);
    CQVPlugin(const CQVPlugin&) = delete;
    CQVPlugin& operator=(const CQVPlugin&) = delete;
    // Closes and frees a loaded library and leaves the plug-in table.
    ~CQVPlugin() override;

    bool IsValid() const { return m_valid; }
    bool IsLoaded() const { return m_module != nullptr; }
    const CFileSp& Library() const { return m_library; }
    // A.B.C.D as reported with selector 0 at the last load; zero before.
    const uint32_t* Version() const { return m_version; }
    void* Handle() { return this; }

    // Loads the library (once) and opens it with selector 0: 13 when the library lies outside the
    // plug-in folder, is no library or lacks its kind's entry; 24 when its version is too old or it
    // asks for a later host (the library is then closed again); else selector 0's result as a program
    // code, the library staying loaded even when that is not 0.
    [[nodiscard]] int32_t Load();
    // Selector 1 (its result ignored), the library freed and every registration dropped.
    void Close();
    // The entry with the host callback block: the plug-in's own result, 10021 when it is not loaded.
    int32_t Call(int32_t selector, void* record) const;
    // Drops every interface-message registration and the subscription to the command function.
    void Unregister();

    // Interface messages. The command function the plug-in's messages go through is the document
    // window's, remembered on first use: false when function differs from the remembered one (the
    // plug-in then forgets it, its registrations and its subscription).
    bool BindCommandFunction(CUICmFunction* function);
    CUICmFunction* CommandFunction() const { return m_function; }
    bool IsSubscribed() const { return m_subscribed; }
    // Enters a registration, once: the first subscribes the plug-in to the command function (9 when
    // refused); the table stays sorted by descending priority. 9 when it cannot grow.
    [[nodiscard]] int32_t AddRegistration(const CCBReg& registration);
    // Removes the equal registration (none: nothing); the last one gone unsubscribes the plug-in.
    void RemoveRegistration(const CCBReg& registration);
    uint32_t RegistrationCount() const { return m_registrations.Count(); }
    const CCBReg& RegistrationAt(uint32_t index) const { return m_registrations[index]; }
    // The handlers of the matching registrations in table order; the first answer other than 0
    // (as a program code) ends the run and is the answer.
    [[nodiscard]] int32_t DispatchMessage(const CUIMessage& message) const;

private:
    // The entry name of the library's kind, by its extension (case counts); null for none.
    const char* EntryName_() const;
    void Free_();
    void Unsubscribe_();
    static int32_t Receive_(intptr_t self, const CCFEntryParms* parms, CCFEntryData* data);

    bool m_valid = false;
    CFileSp m_library;
    QVPluginEntry m_entry = nullptr;
    uint32_t m_version[4] = {};
    px::LibraryHandle m_module = nullptr;
    CDynTable<CCBReg> m_registrations;
    CUICmFunction* m_function = nullptr;
    bool m_subscribed = false;
    char m_folder[CFileSp::kMaxPath + 1] = {};
};

// Equal registrations: the same kind, texts and handler.
bool SameRegistration(const CQVPlugin::CCBReg& a, const CQVPlugin::CCBReg& b);
// A plug-in message record over an interface message and back; the fourth point word is not carried
// and the record's texts point at the message's (null texts are taken as empty).
void MessageRecordToUIMessage(const QVMessage& record, CUIMessage& message);
QVMessage UIMessageToMessageRecord(const CUIMessage& message);
