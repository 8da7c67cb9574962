// The network render settings palette, a modal dialog on the tree "netrender settings" of
// "netrender.dat". It works on the render server's current job: the job's name and tile choice, and
// its render clients in a scrolling list, added by address or host name, searched for on the
// network, updated, enabled, disabled and disconnected. OK applies name and tiles to the job, writes
// the client list when asked and keeps "save client list" and (unless opened as "netrender
// properties") "use tile" as preferences. "use host to render" is shown and switched only.
// Opened by "netrender settings" (the make movie dialog) and "netrender properties" (the job
// manager); refreshed by "updateui", which the server delivers on the main thread.
#pragma once

#include "application/netrender/NetListContainer.h"
#include "application/ui/TextEditTable.h"
#include "application/ui/UIHostCanvas.h"
#include "application/ui/controls/UIScrollBar.h"

#include <cstdint>

class CCFEntryData;
class CCFEntryParms;
class CImElement;
class CNarDispatcher;
class CNarServer;
class CTextEdit;

class CNetRender : public CUIHostCanvas {
public:
    static constexpr const char* kTree = "netrender settings";
    static constexpr const char* kPropertiesMessage = "netrender properties";
    static constexpr const char* kAddressField = "text field";
    static constexpr const char* kJobNameField = "job name field";
    static constexpr const char* kListArea = "list area";
    static constexpr const char* kSaveToggle = "save client list";
    static constexpr const char* kUseHostToggle = "use host to render";
    static constexpr const char* kUseTileToggle = "use tile";
    // The text list whose item 0 is the address the address field offers when the palette opens.
    static constexpr const char* kDefaultAddressList = "default client address";
    static constexpr const char* kFallbackAddress = "192.168.1.2";

    CNetRender(CUICmFunction* cmdFunction, CResourceEnv* resEnv);
    ~CNetRender() override;

    // The tree, its buttons, fields, toggles, list and scroll bar; the first error (13 when the
    // heartbeat subscription is refused). The tile default of new jobs is the preference's.
    [[nodiscard]] int32_t SetupElements(CResourceEnv* resEnv) override;
    [[nodiscard]] int32_t HandleUIMessage(const CUIMessage& message) override;
    // The palette's own messages by name: 26 for the palette's, 0 for any other.
    [[nodiscard]] int32_t HandleElementMessage(const CUIMessage& message);
    [[nodiscard]] int32_t HandleKeyDown(CPlatformData* data) override;
    // Hidden: true. Otherwise the canvas and the fields that meet the rectangle, one repaint at a
    // time in the process.
    bool Repaint(const CiRect* rect) override;

    void Open();
    [[nodiscard]] int32_t OnOK();
    int32_t OnCancel();
    void ToggleUseTile();
    void ToggleSaveClientList();
    void OnAdd();
    void OnSearch();
    // The availability of every unconnected client asked again while the list is drawn.
    void OnUpdate();
    void OnDisconnect();
    // The scroll range and the rows follow the job's clients; rows are never removed here.
    void RefreshList();
    void MoveSelectionUp(bool shift);
    void MoveSelectionDown(bool shift);
    // Four groups of one to three digits, each at most 255, joined by three dots.
    static bool IsDottedAddress(const char* text);
    // New render jobs split their frames into tiles as the stored "use tile" preference says.
    static void TakeTileDefault();
    // A click in the client list takes the keyboard focus from both text fields.
    void LoseTextFocus();

    // The application's render server unless one was given.
    CNarServer* Server() const;
    void SetServer(CNarServer* server) { m_server = server; }
    CNarDispatcher* CurrentJob() const;
    float ScrollValue() const { return m_scrollBar.Position(); }
    bool RefreshFlag() const { return m_refresh; }

    CNetListContainer& List() { return m_list; }
    CUIScrollBar& ScrollBar() { return m_scrollBar; }
    CTextEdit* AddressEdit() const { return m_addressEdit; }
    CTextEdit* JobNameEdit() const { return m_jobNameEdit; }
    CTextEdit* FocusedEdit() const { return m_focused; }
    bool SaveClientList() const { return m_saveClientList; }
    bool UseHost() const { return m_useHost; }
    bool UseTile() const { return m_useTile; }
    bool PropertiesMode() const { return m_properties; }
    CImElement* Toggle(const char* name) const;

private:
    static int32_t OnHeartbeat_(intptr_t canvas, const CCFEntryParms* parms, CCFEntryData* data);
    static int32_t OnScroll_(CUIControl::SCallbackParms* parms);
    static int32_t OnTextClick_(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    static int32_t OnTextHover_(CElement* self, const C2iVector& point);
    static int32_t OnTextKey_(CElement* self, CElement*& hit, CPlatformData& data);
    static CNetRender* OwnerOf_(const CElement* element);
    [[nodiscard]] int32_t CreateTextEdit_(CElement* element, CTextEdit*& edit);
    int32_t SetupList_(CResourceEnv* resEnv);
    bool Subscribe_();
    void Unsubscribe_();
    // The edit active with its whole text selected, the other inactive; the focused field.
    void Focus_(CTextEdit* edit);
    void FocusNextTextField_(bool backward);
    void ShowToggles_();
    // The scroll bar moved so that the row lies in the page.
    void ScrollToRow_(int32_t row);
    void Close_();

    CNarServer* m_server = nullptr;
    CUIScrollBar m_scrollBar;
    bool m_refresh = false;
    CElement* m_addressElement = nullptr;
    CElement* m_jobNameElement = nullptr;
    CTextEdit* m_addressEdit = nullptr;
    CTextEdit* m_jobNameEdit = nullptr;
    CImElement* m_saveToggle = nullptr;
    CImElement* m_useHostToggle = nullptr;
    CImElement* m_useTileToggle = nullptr;
    CNetListContainer m_list {this};
    bool m_saveClientList = false;
    bool m_useHost = false;
    bool m_useTile = false;
    bool m_properties = false;
    bool m_setUp = false;
    CTextEditTable m_edits {32};
    // The field with the keyboard focus, and the field under the pointer.
    CTextEdit* m_focused = nullptr;
    CTextEdit* m_hovered = nullptr;
    bool m_subscribed = false;
};
