/*
 * Runs the network render palette, a modal dialog over the server's current job with two text
 * fields, three toggles and a client list. SetupElements binds the elements, creates the edits and
 * subscribes to the heartbeat; Open then loads the job and the preferences into the members, and
 * OnOK writes them back. Button messages and key presses end in the same On and Toggle methods.
 * m_focused decides whether a key belongs to a field or to the list. Whatever changes the clients
 * calls RefreshList, which brings scroll range, row bytes and row count into line in that order.
 * The static callbacks find their palette through a pointer stored at setup or through the
 * control's canvas.
 */
#include "application/netrender/NetRender.h"

#include "application/dialogs/DialogSupport.h"
#include "application/netrender/NarServer.h"
#include "application/netrender/NetHost.h"
#include "application/shell/PrefsBlock.h"
#include "application/shell/TelmoApp.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/NameIs.h"
#include "application/ui/StandardProcs.h"
#include "application/ui/TextEdit.h"
#include "application/ui/TextEditCreation.h"
#include "application/ui/UICmFunction.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/CmFunction.h"
#include "framework/foundation/PxSemaphore.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/IxText.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/PlatformData.h"
#include "framework/windowing/application/PointerGuards.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <tuple>
#include <utility>

namespace {

// Far more than the 255 characters a field may hold, so a selection from 0 to here covers the
// whole text.
constexpr int32_t kSelectAll = 32000;
constexpr int32_t kFieldLength = 255;

// Key codes of the key messages.
enum : uint32_t {
    kBackspace = 8,
    kTab = 9,
    kEnter = 13,
    kEscape = 27,
    kUp = 38,
    kDown = 40,
    kDelete = 46,
    kAddKey = 43,
    kDisconnectKey = 45,
};

// The preference bytes: save client list, use host to render, use tile.
enum : uint32_t { kPrefSave = 0, kPrefUseHost = 1, kPrefUseTile = 2 };

// One lock with a single slot for all palettes of this class, created at the first repaint.
CPxSemaphore& RepaintLock()
{
    static CPxSemaphore lock {1};
    return lock;
}

} // namespace

CNetRender::CNetRender(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CUIHostCanvas(cmdFunction, resEnv, kStylePopup)
{
}

// The heartbeat subscription goes first, as it holds this object's bare address. The server's
// pointer is cleared only if it still names this palette, since another one may have registered
// itself in the meantime.
CNetRender::~CNetRender()
{
    Unsubscribe_();
    if (CNarServer* server = Server(); server != nullptr && server->SettingsPalette() == this)
        server->SetSettingsPalette(nullptr);
    static_cast<void>(m_edits.DeleteAll());
}

// A server set on the palette goes before the application's. The answer is null when neither
// exists, and callers check for it.
CNarServer* CNetRender::Server() const
{
    if (m_server != nullptr)
        return m_server;
    CTelmoApp* app = CTelmoApp::TelmoAppl();
    return app != nullptr ? app->NarServer() : nullptr;
}

// Asked anew at each call and not kept, so the palette follows a change of the server's current
// job. Null without a server.
CNarDispatcher* CNetRender::CurrentJob() const
{
    CNarServer* server = Server();
    return server != nullptr ? server->CurrentJob() : nullptr;
}

// Reads back the palette that CreateTextEdit_ stored in the element; kUser3 beside it holds the
// edit.
CNetRender* CNetRender::OwnerOf_(const CElement* element)
{
    return element ? reinterpret_cast<CNetRender*>(element->UserData(CExObject::kUser2)) : nullptr;
}

CImElement* CNetRender::Toggle(const char* name) const
{
    if (NameIs(name, kSaveToggle))
        return m_saveToggle;
    if (NameIs(name, kUseHostToggle))
        return m_useHostToggle;
    return NameIs(name, kUseTileToggle) ? m_useTileToggle : nullptr;
}

// Ties element and edit together in both directions: the element carries the palette and the edit
// for the click and hover callbacks, and the edit carries the element as the datum for OnTextKey_.
// On failure edit stays null and the element gets no pointers.
int32_t CNetRender::CreateTextEdit_(CElement* element, CTextEdit*& edit)
{
    edit = nullptr;
    const CTextEditCreation creation(DestWindow(), element->Location(), kFieldLength, 0, 8, 0, 0);
    if (const int32_t r = m_edits.CreateEdit(creation, edit); r != kErrNone)
        return r;
    element->SetUserData(CExObject::kUser2, intptr_t(this));
    element->SetUserData(CExObject::kUser3, intptr_t(edit));
    edit->SetMaxLength(kFieldLength);
    edit->m_notify = &CNetRender::OnTextKey_;
    edit->m_notifyDatum = element;
    return kErrNone;
}

int32_t CNetRender::SetupElements(CResourceEnv* resEnv)
{
    m_setUp = true;
    if (const int32_t r = SetUpOpacityButtonDialog(*this, resEnv, kTree, "ok", "cancel"); r != kErrNone)
        return r;
    // Setup can run again, so earlier edits are deleted and the two pointers that may refer to
    // them are cleared before new ones are made.
    static_cast<void>(m_edits.DeleteAll());
    m_focused = m_hovered = nullptr;
    // The tuples hold the addresses of the members, so the loop fills the members themselves.
    for (auto [name, element, edit] : {std::tuple {kAddressField, &m_addressElement, &m_addressEdit},
             std::tuple {kJobNameField, &m_jobNameElement, &m_jobNameEdit}}) {
        if (const int32_t r = FindAndBindElement(name, *element,
                {.button = &CNetRender::OnTextClick_, .heartbeat = &CNetRender::OnTextHover_});
            r != kErrNone)
            return r;
        if (const int32_t r = CreateTextEdit_(*element, *edit); r != kErrNone)
            return r;
    }
    m_focused = m_jobNameEdit;
    // Without the heartbeat the fields would get no hover calls, so a failed subscription fails
    // the setup.
    if (!Subscribe_())
        return kErrCreation;
    for (auto [name, toggle] : {std::pair {kSaveToggle, &m_saveToggle},
             std::pair {kUseHostToggle, &m_useHostToggle}, std::pair {kUseTileToggle, &m_useTileToggle}})
        if (const int32_t r = FindAndBindAs(*this, name, ClickProc, *toggle); r != kErrNone)
            return r;
    if (CNarServer* server = Server(); server != nullptr)
        server->SetSettingsPalette(this);
    TakeTileDefault();
    return SetupList_(resEnv);
}

// Copies the stored preference into the default that CNarDispatcher keeps for the whole class;
// OnOK later changes both together.
void CNetRender::TakeTileDefault()
{
    CNarDispatcher::SetDefaultUseTiles(PrefsBlock().netFlags[kPrefUseTile] != 0);
}

int32_t CNetRender::SetupList_(CResourceEnv* resEnv)
{
    // These five names are also rows of the table in HandleElementMessage, so a button renamed
    // here must be renamed there too.
    return m_list.SetUpInPalette(*this, FindChildElement(HoElement(), kListArea), resEnv,
        {"add", "search", "update", "select all", "disconnect"}, m_scrollBar, &CNetRender::OnScroll_);
}

// Drops an earlier subscription first, so a repeated setup does not leave two under the same key.
// The key is this palette's address, which OnHeartbeat_ gets back as its canvas argument.
bool CNetRender::Subscribe_()
{
    Unsubscribe_();
    CAppl* appl = CAppl::Appl();
    m_subscribed = appl && appl->SubscribeToHCF(intptr_t(this), &CNetRender::OnHeartbeat_);
    return m_subscribed;
}

// Can be called at any time: without a subscription it does nothing but keep the flag false.
void CNetRender::Unsubscribe_()
{
    if (CAppl* appl = CAppl::Appl(); appl != nullptr && m_subscribed)
        appl->RemoveFromHCF(intptr_t(this));
    m_subscribed = false;
}

// Sends the pointer's position, in local coordinates, down the element tree, which is how
// OnTextHover_ gets called. A hidden palette or one whose input is blocked skips this.
int32_t CNetRender::OnHeartbeat_(intptr_t canvas, const CCFEntryParms* parms, CCFEntryData*)
{
    auto* palette = reinterpret_cast<CNetRender*>(canvas);
    if (palette == nullptr || parms == nullptr || palette->IsInputBlocked(*parms) || !palette->Visible())
        return kErrNone;
    if (CAppl* appl = CAppl::Appl(); appl != nullptr && palette->HoElement() != nullptr)
        static_cast<void>(
            palette->HoElement()->Heartbeat(palette->HoElement()->PelixDesktopToLocal(appl->PointerLoc())));
    return kErrNone;
}

int32_t CNetRender::OnScroll_(CUIControl::SCallbackParms* parms)
{
    if (parms == nullptr || parms->code != CUIControl::kScrolled || parms->control == nullptr)
        return kErrNone;
    // A static callback has no palette of its own, so it is found through the control's canvas.
    // The cast gives null for another kind of canvas.
    auto* palette = dynamic_cast<CNetRender*>(parms->control->Canvas());
    if (palette != nullptr)
        palette->RefreshList();
    // The redraw that RefreshList asks for reads the new scroll value in VisibleRowItem.
    return kUITaken;
}

bool CNetRender::Repaint(const CiRect* rect)
{
    // Held over both steps, so no second repaint comes between the canvas and its fields.
    CPxSemaphoreHolder hold(RepaintLock());
    if (!Visible())
        return true;
    const bool painted = CUIHostCanvas::Repaint(rect);
    // The edits are drawn after the canvas, which would otherwise paint over them.
    m_edits.Redraw(rect);
    return painted;
}

// Messages of the palette's own group are button presses; the two opening messages are known by
// name instead. Everything else goes to the base.
int32_t CNetRender::HandleUIMessage(const CUIMessage& message)
{
    if (message.m_kind != CUIMessage::kCommand)
        return CUIHostCanvas::HandleUIMessage(message);
    if (NameIs(message.m_group, kTree))
        return HandleElementMessage(message);
    const bool properties = NameIs(message.m_name, kPropertiesMessage);
    if (properties || NameIs(message.m_name, kTree)) {
        // Remembered until OnOK, which leaves the tile preference alone when the palette was
        // opened for properties.
        m_properties = properties;
        if (CurrentJob() != nullptr) {
            const CPointerBusy busy;
            if (EnsureSetUp() == kErrNone)
                Open();
        }
        // The message counts as taken even when there is no job and nothing opens.
        return kUITaken;
    }
    return CUIHostCanvas::HandleUIMessage(message);
}

// Looks the name up in a table of presses. The lambdas capture nothing, so they convert to plain
// function pointers and get the palette as their argument. An unknown name answers kErrNone, which
// leaves the message untaken.
int32_t CNetRender::HandleElementMessage(const CUIMessage& message)
{
    struct SPress {
        const char* name;
        int32_t (*press)(CNetRender& dialog);
    };
    static constexpr SPress kPresses[] = {
        {"ok", [](CNetRender& d) { return d.OnOK(); }},
        {"cancel", [](CNetRender& d) { return d.OnCancel(); }},
        {"add",
            [](CNetRender& d) {
                d.OnAdd();
                return kUITaken;
            }},
        {"search",
            [](CNetRender& d) {
                d.OnSearch();
                return kUITaken;
            }},
        {"update",
            [](CNetRender& d) {
                d.OnUpdate();
                return kUITaken;
            }},
        {"updateui",
            [](CNetRender& d) {
                // This message may come before the setup, when the list and its scroll bar are not
                // ready to be refreshed.
                if (d.IsSetUp())
                    d.RefreshList();
                return kUITaken;
            }},
        {"select all",
            [](CNetRender& d) {
                d.m_list.SelectAll(false);
                return kUITaken;
            }},
        {"disconnect",
            [](CNetRender& d) {
                d.OnDisconnect();
                return kUITaken;
            }},
        {kSaveToggle,
            [](CNetRender& d) {
                d.ToggleSaveClientList();
                return kUITaken;
            }},
        {kUseHostToggle,
            [](CNetRender& d) {
                d.m_useHost = !d.m_useHost;
                ShowToggle(d.m_useHostToggle, d.m_useHost);
                return kUITaken;
            }},
        {kUseTileToggle,
            [](CNetRender& d) {
                d.ToggleUseTile();
                return kUITaken;
            }},
    };
    if (const SPress* row = FindNamed(kPresses, message.m_name))
        return row->press(*this);
    return kErrNone;
}

void CNetRender::ShowToggles_()
{
    ShowToggle(m_saveToggle, m_saveClientList);
    ShowToggle(m_useHostToggle, m_useHost);
    ShowToggle(m_useTileToggle, m_useTile);
}

// Makes one field the active one, or none for null. The other field is deactivated first, so two
// are never active together. The whole text is selected, so typing replaces it.
void CNetRender::Focus_(CTextEdit* edit)
{
    for (CTextEdit* other : {m_addressEdit, m_jobNameEdit})
        if (other != nullptr && other != edit)
            other->Activate(false);
    m_focused = edit;
    if (edit == nullptr)
        return;
    edit->Activate(true);
    edit->SetSelection(0, kSelectAll);
}

// Fills the palette from the job and the preferences, then shows it. The values are loaded before
// ShowToggles_ and the edits are shown before Focus_, which activates one of them. The caller has
// already made sure of the setup.
void CNetRender::Open()
{
    char address[64];
    // Stays in place if the list of default addresses can't be read or is empty; otherwise its
    // first entry replaces it. Longer text is cut to 63 characters.
    std::snprintf(address, sizeof address, "%s", kFallbackAddress);
    if (CResourceEnv* env = ResEnv(); env != nullptr) {
        CIxText texts(*env, kDefaultAddressList, CIxText::kNoIndex);
        CIxTxHolder hold(&texts, true);
        if (texts.Result() == kErrNone && hold.Result() == kErrNone && texts.Entries() > 0)
            std::snprintf(address, sizeof address, "%s", texts.Text(0));
    }
    if (m_addressEdit != nullptr) {
        m_addressEdit->SetText(address);
        m_addressEdit->SetSelection(0, kSelectAll);
    }
    // The address field is only the second choice: with a job, the name field takes the focus
    // further down.
    m_focused = m_addressEdit;
    const CPrefsBlock& prefs = PrefsBlock();
    m_saveClientList = prefs.netFlags[kPrefSave] != 0;
    m_useHost = prefs.netFlags[kPrefUseHost] != 0;
    if (CNarDispatcher* job = CurrentJob(); job != nullptr) {
        CNetJobInfo info;
        job->GetInfo(info);
        if (m_jobNameEdit != nullptr) {
            m_jobNameEdit->SetText(info.name != nullptr ? info.name : "");
            m_jobNameEdit->SetSelection(0, kSelectAll);
            m_focused = m_jobNameEdit;
        }
        // The tile setting comes from the job and not from the preferences, as it belongs to this
        // job.
        m_useTile = job->UseTiles();
        // RefreshList only adds row bytes, so rows left from an earlier job are dropped here when
        // the new one has no clients.
        if (job->ClientCount() == 0)
            m_list.EnsureRows(0, true);
    }
    ShowToggles_();
    EnterModality(0);
    static_cast<void>(m_edits.ShowAll());
    m_edits.Redraw(nullptr);
    RefreshList();
    Focus_(m_focused);
}

// Keeps the elements and edits, which the next Open fills again.
void CNetRender::Close_()
{
    static_cast<void>(LeaveModality());
    static_cast<void>(m_edits.HideAll());
    Hide();
}

int32_t CNetRender::OnOK()
{
    try {
        if (CNarDispatcher* job = CurrentJob(); job != nullptr) {
            CNetJobInfo info;
            job->GetInfo(info);
            // info.name points at the job's own buffer, so this renames the job directly. The size
            // given cuts the text and keeps its terminator.
            if (info.name != nullptr && m_jobNameEdit != nullptr)
                std::snprintf(info.name, CNetJobDispatcher::kNameBytes, "%s", m_jobNameEdit->Text());
            // Tiling can be set only while the job is new, the same rule that ToggleUseTile
            // applies to the toggle.
            if (job->JobState() == CNetJobDispatcher::kJobNew)
                job->SetUseTiles(m_useTile);
        }
        // The list is written before the preferences are changed, so if writing throws, the
        // preferences keep their old values.
        if (m_saveClientList)
            if (CNarServer* server = Server(); server != nullptr)
                static_cast<void>(server->WriteClientList());
        CPrefsBlock& prefs = PrefsBlock();
        prefs.netFlags[kPrefSave] = m_saveClientList ? 1 : 0;
        // A palette opened for properties changes just the one job. Opened the other way, its tile
        // setting also becomes the preference and the default of the class.
        if (!m_properties) {
            prefs.netFlags[kPrefUseTile] = m_useTile ? 1 : 0;
            CNarDispatcher::SetDefaultUseTiles(m_useTile);
        }
    } catch (const std::exception&) {
        // The palette closes all the same.
    }
    Close_();
    return kUITaken;
}

int32_t CNetRender::OnCancel()
{
    Close_();
    return kUITaken;
}

// Has an effect only while the job is new. The toggle is shown again in either case, so after a
// refused click it still matches m_useTile.
void CNetRender::ToggleUseTile()
{
    CNarDispatcher* job = CurrentJob();
    if (job != nullptr && job->JobState() == CNetJobDispatcher::kJobNew)
        m_useTile = !m_useTile;
    ShowToggle(m_useTileToggle, m_useTile);
}

void CNetRender::ToggleSaveClientList()
{
    m_saveClientList = !m_saveClientList;
    ShowToggle(m_saveToggle, m_saveClientList);
}

bool CNetRender::IsDottedAddress(const char* text)
{
    if (text == nullptr)
        return false;
    const size_t length = std::strlen(text);
    if (length < 7 || length > 15)
        return false;
    int32_t groups = 0;
    size_t start = 0;
    // The loop runs up to and including the terminator, which closes the last group just as a dot
    // closes the others.
    for (size_t i = 0; i <= length; ++i) {
        if (i < length && text[i] != '.') {
            if (text[i] < '0' || text[i] > '9')
                return false;
            continue;
        }
        const size_t digits = i - start;
        if (digits < 1 || digits > 3)
            return false;
        // Comparing as text is enough, because both sides have three digits: "256" sorts after
        // "255" and fails, "192" sorts before it and passes. Shorter groups can't exceed 99.
        if (digits == 3 && std::strncmp(text + start, "255", 3) > 0)
            return false;
        ++groups;
        start = i + 1;
    }
    return groups == 4;
}

// A dotted address is added to the job directly. Any other text, or an address that TextToAddress
// refuses, is handed to the server's search, which OnSearch runs without a text.
void CNetRender::OnAdd()
{
    CNarDispatcher* job = CurrentJob();
    CNarServer* server = Server();
    if (job == nullptr || m_addressEdit == nullptr)
        return;
    const char* text = m_addressEdit->Text();
    uint32_t address = 0;
    if (IsDottedAddress(text) && TextToAddress(text, address)) {
        try {
            job->AddClient(address, CClient::kToConnect, nullptr);
        } catch (const std::exception&) {
            // Nothing was added.
        }
        // The rows follow at once, not only when the job's update reaches the main thread.
        RefreshList();
        return;
    }
    if (server == nullptr)
        return;
    const CPointerBusy busy;
    m_refresh = true;
    try {
        server->AutoDetectClients(job, text);
    } catch (const std::exception&) {
        // The search found nothing.
    }
    // Reached after a failed search too, since the exception ends above. A flag left on would make
    // each later drawing of column 2 ask for a refresh.
    m_refresh = false;
    RefreshList();
}

void CNetRender::OnSearch()
{
    CNarDispatcher* job = CurrentJob();
    CNarServer* server = Server();
    if (job == nullptr || server == nullptr)
        return;
    const CPointerBusy busy;
    try {
        server->AutoDetectClients(job, nullptr);
    } catch (const std::exception&) {
        // The search found nothing.
    }
    RefreshList();
}

void CNetRender::OnUpdate()
{
    if (CurrentJob() == nullptr)
        return;
    const CPointerBusy busy;
    // DrawCell passes the flag to GetClient for column 2, so it must stay on until the repaint is
    // over; invalidating alone would draw too late.
    m_refresh = true;
    RefreshList();
    // The list is drawn now, while the flag asks the clients.
    Repaint(nullptr);
    m_refresh = false;
}

// Brings the list into line with the job. EnsureRows must come before Recount, which takes m_rows
// from the bytes, and SetSize uses that result. With 3 row bytes and 5 clients, two plain bytes
// are added and m_rows becomes 5. If the count can't be had, the range is set to 0 and the
// existing bytes stay.
void CNetRender::RefreshList()
{
    uint32_t clients = 0;
    try {
        if (CNarDispatcher* job = CurrentJob(); job != nullptr)
            clients = job->ClientCount();
    } catch (const std::exception&) {
        clients = 0;
    }
    m_scrollBar.SetRange(float(clients));
    m_list.EnsureRows(clients, false);
    m_list.Recount();
    static_cast<void>(m_list.SetSize(m_list.ColumnCount(), m_list.RowCount()));
    m_list.Invalidate();
}

// Removes the selected clients, then selects the row above the first of them, so the keyboard has
// a place to go on from. With rows 3 and 5 selected, row 2 is selected afterwards; with row 0
// among them, or no selection, it is row 0.
void CNetRender::OnDisconnect()
{
    int32_t selected = -1;
    // Column 1 is asked because column 0 would answer whether the client is enabled.
    for (int32_t r = 0; r < m_list.RowCount() && selected < 0; ++r)
        if (m_list.CellState(1, r) == CListContainer::kSelected)
            selected = r;
    const int32_t before = selected > 0 ? selected - 1 : 0;
    m_list.DisconnectSelected();
    RefreshList();
    // The row toggled here is not selected at this point: it lay above the first selected row, or
    // the selected ones are gone. So the toggle turns it on.
    if (m_list.RowCount() > 0 && before < m_list.RowCount())
        static_cast<void>(m_list.ToggleCell(1, before, C2iVector(0, 0), m_list.CellRect(1, 0), true));
}

// Scrolls just far enough to show the row. Rows count from 0 but positions from 1, hence row + 1.
// With a page of 4 at position 3, numbers 3 to 6 are visible: row 7 is number 8, so the position
// becomes 9 - 4 = 5 and shows 5 to 8, while row 0 moves it to 1.
void CNetRender::ScrollToRow_(int32_t row)
{
    const float page = m_scrollBar.PageSize();
    float position = m_scrollBar.Position();
    if (float(row + 1) < position)
        position = float(row + 1);
    else if (float(row + 1) > position + page - 1.0f)
        position = float(row + 2) - page;
    m_scrollBar.SetPosition(position);
    m_list.Invalidate();
}

// Moves one row up from the anchor. Without Shift the new row becomes the sole selection; with
// Shift the selection grows or shrinks by a row.
void CNetRender::MoveSelectionUp(bool shift)
{
    const int32_t rows = m_list.RowCount();
    if (rows <= 0)
        return;
    // The anchor may lie outside the rows, for instance after some were removed. With 5 rows, 9
    // becomes 4 and -1 becomes 0.
    const int32_t anchor = std::min(std::max(m_list.Anchor().y, 0), rows - 1);
    const int32_t target = anchor > 0 ? anchor - 1 : 0;
    ScrollToRow_(target);
    const CiRect cell = m_list.CellRect(1, 0);
    if (!shift) {
        static_cast<void>(m_list.SelectOnly(1, target, C2iVector(0, 0), cell));
        return;
    }
    // Already at the top: the row is selected if it was not, and a selected one is left as it is.
    if (target == anchor) {
        if (m_list.CellState(1, target) != CListContainer::kSelected)
            static_cast<void>(m_list.ToggleCell(1, target, C2iVector(0, 0), cell, false));
        return;
    }
    // A selected target means the selection is being walked back, so the row being left is toggled
    // off. With rows 2 to 4 selected and the anchor at 4, Up takes row 4 out.
    if (m_list.CellState(1, target) == CListContainer::kSelected)
        static_cast<void>(m_list.ToggleCell(1, anchor, C2iVector(0, 0), cell, true));
    static_cast<void>(m_list.ToggleCell(1, target, C2iVector(0, 0), cell, false));
}

// The mirror image of MoveSelectionUp, stopping at the last row.
void CNetRender::MoveSelectionDown(bool shift)
{
    const int32_t rows = m_list.RowCount();
    if (rows <= 0)
        return;
    const int32_t anchor = std::min(std::max(m_list.Anchor().y, 0), rows - 1);
    const int32_t target = anchor + 1 < rows ? anchor + 1 : anchor;
    ScrollToRow_(target);
    const CiRect cell = m_list.CellRect(1, 0);
    if (!shift) {
        static_cast<void>(m_list.SelectOnly(1, target, C2iVector(0, 0), cell));
        return;
    }
    if (target == anchor) {
        if (m_list.CellState(1, target) != CListContainer::kSelected)
            static_cast<void>(m_list.ToggleCell(1, target, C2iVector(0, 0), cell, false));
        return;
    }
    // With rows 2 to 4 selected and the anchor at 2, Down finds row 3 selected and takes row 2
    // out.
    if (m_list.CellState(1, target) == CListContainer::kSelected)
        static_cast<void>(m_list.ToggleCell(1, anchor, C2iVector(0, 0), cell, true));
    static_cast<void>(m_list.ToggleCell(1, target, C2iVector(0, 0), cell, false));
}

void CNetRender::FocusNextTextField_(bool)
{
    // Two fields: the next and the previous one are the other.
    Focus_(m_focused == m_jobNameEdit ? m_addressEdit : m_jobNameEdit);
}

// Sorts keys by where the focus is: address field, name field or neither, in which case they act
// on the list. What is not used here goes to the base. Keys are ignored while the palette is
// hidden or another modality level is the current one.
int32_t CNetRender::HandleKeyDown(CPlatformData* data)
{
    if (data == nullptr || !Visible() || CmdFunction() == nullptr
        || CmdFunction()->ModalityLevel() != Level())
        return kErrNone;
    if (!data->IsKeyMsg())
        return CUIHostCanvas::HandleKeyDown(data);
    const uint32_t key = uint32_t(data->Message0());
    const bool shift = data->ShiftWasDown();
    const bool inAddress = m_focused != nullptr && m_focused == m_addressEdit;
    const bool inName = m_focused != nullptr && m_focused == m_jobNameEdit;
    // Also true when LoseTextFocus has cleared m_focused after a click in the list.
    const bool outside = !inAddress && !inName;
    // Tested before the plain keys, so the shortcuts work the same inside a text field.
    if (data->CommandWasDown()) {
        switch (key) {
        case '1':
            ToggleSaveClientList();
            return kUITaken;
        case '3':
            ToggleUseTile();
            return kUITaken;
        case 'A':
        case 'a':
            m_list.SelectAll(false);
            return kUITaken;
        case 'D':
        case 'd':
            OnDisconnect();
            return kUITaken;
        case 'S':
        case 's':
            OnSearch();
            return kUITaken;
        case 'U':
        case 'u':
            OnUpdate();
            return kUITaken;
        default:
            return CUIHostCanvas::HandleKeyDown(data);
        }
    }
    switch (key) {
    case kBackspace:
    case kDelete:
        // Inside a field these keys edit the text, so they must not disconnect clients.
        if (!outside)
            break;
        OnDisconnect();
        return kUITaken;
    case kTab:
        // From the list the focus goes to the name field, as it does from the address field.
        Focus_(inName ? m_addressEdit : m_jobNameEdit);
        return kUITaken;
    case kEnter:
        // In the address field Enter adds the client and the palette stays open; in the name field
        // it is taken without effect. It confirms the palette only when no field has the focus.
        if (inAddress)
            OnAdd();
        else if (outside)
            static_cast<void>(OnOK());
        return kUITaken;
    case kUp:
    case kDown:
        if (!outside)
            break;
        if (key == kUp)
            MoveSelectionUp(shift);
        else
            MoveSelectionDown(shift);
        return kUITaken;
    case kAddKey:
        // The name field alone keeps this key for itself; in the address field it adds the client,
        // as Enter does.
        if (inName)
            break;
        OnAdd();
        return kUITaken;
    case kDisconnectKey:
        if (inName)
            break;
        OnDisconnect();
        return kUITaken;
    default:
        break;
    }
    return CUIHostCanvas::HandleKeyDown(data);
}

void CNetRender::LoseTextFocus()
{
    Focus_(nullptr);
}

// Gives the field the focus and then passes the click to the edit.
int32_t CNetRender::OnTextClick_(CElement* self, CElement*& hit, const C2iVector&, CPlatformData& data)
{
    CNetRender* palette = OwnerOf_(self);
    auto* edit = self ? reinterpret_cast<CTextEdit*>(self->UserData(CExObject::kUser3)) : nullptr;
    if (palette == nullptr || edit == nullptr)
        return kErrNone;
    // Focus_ selects the whole text, so it runs only when the focus changes, and before
    // HandleClick, whose result it would otherwise undo.
    if (palette->m_focused != edit)
        palette->Focus_(edit);
    edit->HandleClick(palette->PelixDesktopToLocal(data.PointerLoc()), data.ShiftWasDown());
    hit = self;
    return kErrNone;
}

// Called again and again by the heartbeat, so the pointer is set only on entering or leaving, with
// m_hovered remembering which field it is over. Only the focused field counts: if it loses the
// focus under the pointer, the next call resets the pointer.
int32_t CNetRender::OnTextHover_(CElement* self, const C2iVector& point)
{
    CNetRender* palette = OwnerOf_(self);
    auto* edit = self ? reinterpret_cast<CTextEdit*>(self->UserData(CExObject::kUser3)) : nullptr;
    if (palette == nullptr || edit == nullptr)
        return kErrNone;
    const CiRect local = self->LocalLocation();
    // The right and bottom edges lie outside: a field from 10 to 110 takes x from 10 to 109.
    const bool inside = edit == palette->m_focused && point.x >= local.left && point.x < local.right
        && point.y >= local.top && point.y < local.bottom;
    if (inside && palette->m_hovered != edit) {
        palette->m_hovered = edit;
        SetPointerKind(2, 0);
    } else if (!inside && palette->m_hovered == edit) {
        palette->m_hovered = nullptr;
        SetPointerKind(0, 0);
    }
    return inside ? kUITaken : kErrNone;
}

// Called by an edit with the element stored as its datum. A key from a field without the focus is
// ignored.
int32_t CNetRender::OnTextKey_(CElement* self, CElement*& hit, CPlatformData& data)
{
    CNetRender* palette = OwnerOf_(self);
    auto* edit = self ? reinterpret_cast<CTextEdit*>(self->UserData(CExObject::kUser3)) : nullptr;
    if (palette == nullptr || edit == nullptr || palette->m_focused != edit)
        return kErrNone;
    // Makes the same move as Tab in HandleKeyDown, for a key that reaches the edit instead.
    if (data.IsKeyMsg() && data.CharCode() == kTab) {
        palette->FocusNextTextField_(data.ShiftWasDown());
        hit = self;
        return kErrNone;
    }
    // Escape is not text, so the edit is left alone.
    if (data.CharCode() == kEscape)
        return kErrNone;
    edit->ClampToRange(data.CharCode());
    return kErrNone;
}
