/*
 * Runs a modal open or save dialog drawn with the framework's own elements. Provide builds a
 * CFileDialog, and Run_ turns the application loop until Finish_ sets m_done; the answer then goes
 * back through Provide's out parameters. Element handlers are static and reach the dialog through
 * gRunning, so one dialog runs at a time. They change the folder, entries, selection and name
 * field, and ShowRows_, ShowField_ and ShowMessage_ bring such changes to the screen. Paths keep
 * the bytes used on disk, while rows and field hold the system encoding. Saving over an existing
 * file opens a second canvas, m_confirm, served by the same loop.
 */
#include "framework/elements/dialogs/FileDialog.h"

#include "framework/elements/BuElement.h"
#include "framework/elements/CoElement.h"
#include "framework/elements/ElemCreate.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/imaging/text/FoStyle.h"
#include "framework/spool/IntlSupport.h"
#include "framework/spool/IxString.h"
#include "framework/windowing/application/HeldKeys.h"
#include "framework/windowing/application/Modality.h"
#include "framework/windowing/application/PlatformData.h"
#include "platform/WindowFocus.h"
#include "platform/WindowSystem.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Items of "strings_", each with its built-in English text.
struct SText {
    uint32_t item;
    const char* text;
};
constexpr SText kOpen {40, "Open"};
constexpr SText kSave {41, "Save"};
constexpr SText kCancel {42, "Cancel"};
constexpr SText kUp {43, "Up"};
constexpr SText kFileName {44, "File name:"};
constexpr SText kFilesOfType {45, "Files of type:"};
constexpr SText kReplace {46, "Replace"};
constexpr SText kNo {47, "No"};
constexpr SText kExists {48, "\"%s\" already exists. Do you want to replace it?"};
constexpr SText kNoFile {49, "The file \"%s\" cannot be found."};
constexpr SText kNoFolder {50, "The folder \"%s\" cannot be found."};
constexpr SText kUnreadable {51, "The folder \"%s\" cannot be read."};

std::string Text(const SText& t)
{
    const CIxString s(t.text, t.item);
    return s.IxString();
}

// The text with its one "%s" filled; any other "%" stays, so a resource text reads no argument.
std::string Filled(const SText& t, const std::string& arg)
{
    const std::string pattern = Text(t);
    const size_t at = pattern.find("%s");
    // Skips the two characters of "%s". A pattern without the mark is returned unchanged and the
    // argument is not shown.
    return at == std::string::npos ? pattern : pattern.substr(0, at) + arg + pattern.substr(at + 2);
}

std::string ToSys(const std::string& utf8)
{
    // An 8-bit encoding needs no more bytes than UTF-8 for the same character, so the source
    // length plus the terminator is enough.
    std::vector<char> out(utf8.size() + 1);
    CIntlSupport::Utf8ToSys(out.data(), out.size(), utf8.c_str());
    return out.data();
}

std::string FromSys(const std::string& sys)
{
    // One system byte can grow to three in UTF-8, as the euro sign of Windows-1252 does; the extra
    // byte is the terminator.
    std::vector<char> out(sys.size() * 3 + 1);
    CIntlSupport::SysToUtf8(out.data(), out.size(), sys.c_str());
    return out.data();
}

// Windows-style patterns: "*" and "?", letters compared ignoring case; "*.*" matches every name.
bool Matches(const char* pattern, const char* name)
{
    // Without this case "*.*" would demand a dot and leave out names such as "Makefile".
    if (std::strcmp(pattern, "*.*") == 0)
        return true;
    for (; *pattern; ++pattern, ++name) {
        if (*pattern == '*') {
            // Tries the rest of the pattern on each remaining tail of the name, the empty one
            // included, since the end is tested after the attempt. That lets a closing "*" match
            // nothing, and lets "*.txt" pass over the first dot of "a.b.txt".
            for (const char* rest = name;; ++rest) {
                if (Matches(pattern + 1, rest))
                    return true;
                if (!*rest)
                    return false;
            }
        }
        if (!*name)
            return false;
        // The comparison goes byte by byte, so "?" stands for one byte and not for a whole
        // multi-byte character. The casts are needed because tolower is undefined for negative
        // values.
        if (*pattern != '?'
            && std::tolower(static_cast<unsigned char>(*pattern))
                != std::tolower(static_cast<unsigned char>(*name)))
            return false;
    }
    // A name with characters left over does not match: "a?" refuses "abc".
    return *name == '\0';
}

// "/home/x" gives "/home", while "/home" and a name without a slash give "/". The argument must
// not end in a slash, or only that slash would be cut; callers strip it first.
std::string Parent(const std::string& folder)
{
    const size_t cut = folder.rfind('/');
    if (cut == std::string::npos || cut == 0)
        return "/";
    return folder.substr(0, cut);
}

// The root folder already ends in a slash, so it is joined without a second one.
std::string Join(const std::string& folder, const std::string& name)
{
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// Layout of the dialog, in its own pixels (CiRect is top, left, bottom, right).
constexpr int32_t kWidth = 560;
constexpr int32_t kHeight = 420;
constexpr int32_t kListTop = 68;
constexpr int32_t kRowHeight = 20;
constexpr int32_t kListLeft = 16;
constexpr int32_t kListRight = 544;
constexpr int32_t kFieldLeft = 130;
const CiRect kFieldRect(342, kFieldLeft, 366, 544);
// Where the name starts in the field, and the room kept free after the caret at its right end.
constexpr int32_t kFieldInset = 6;
constexpr int32_t kFieldEnd = 4;
constexpr uint32_t kPaper = 0xFFE8E9ECu;
constexpr uint32_t kInk = 0xFF1A1A1Au;
constexpr uint32_t kSelection = 0xFF3A6EA5u;
// The selected part of the name: light, so that the name's ink stays readable on it.
constexpr uint32_t kFieldSelection = 0xFFB8D3F0u;
constexpr uint32_t kDoubleClickTicks = 30;
constexpr int32_t kConfirmWidth = 420;
constexpr int32_t kConfirmHeight = 120;

// These are Windows virtual-key values, as KeyCode() delivers them to the key handlers.
constexpr uint32_t kVkBack = 0x08;
constexpr uint32_t kVkReturn = 0x0D;
constexpr uint32_t kVkEscape = 0x1B;
constexpr uint32_t kVkPrior = 0x21;
constexpr uint32_t kVkNext = 0x22;
constexpr uint32_t kVkEnd = 0x23;
constexpr uint32_t kVkHome = 0x24;
constexpr uint32_t kVkLeft = 0x25;
constexpr uint32_t kVkUp = 0x26;
constexpr uint32_t kVkRight = 0x27;
constexpr uint32_t kVkDown = 0x28;
constexpr uint32_t kVkDelete = 0x2E;
constexpr uint32_t kVkA = 0x41;
constexpr uint32_t kVkF4 = 0x73;

// F4 counts only in a system key message, which is how it arrives with Alt held; F4 by itself does
// not close.
bool IsCloseKey(const CPlatformData& data)
{
    return data.Message() == CPlatformData::kSysKeyDown && data.KeyCode() == kVkF4;
}

// The roots draw through a blit image of their own, which the window shows.
const CElemCreate kBlittingRoot(CiRect(), 1, 1, 1);

// Set by Run_ for as long as its loop lives and null otherwise. The static handlers do nothing
// while it is null, and Provide refuses to start when it is not.
CFileDialog* gRunning = nullptr;
std::function<void(CFileDialog&)>& TurnHook()
{
    // A local static is built on first use, so the hook can be set before this file's other
    // statics exist.
    static std::function<void(CFileDialog&)> hook;
    return hook;
}

CiRect Centred(int32_t width, int32_t height)
{
    // The fallback is 600 high and 800 wide. A dialog of 560 by 420 then gets left 120 and top 90,
    // that is (90, 120, 510, 680).
    CiRect desktop(0, 0, 600, 800);
    if (CAppl* appl = CAppl::Appl())
        desktop = appl->PelixDesktop();
    const int32_t left = desktop.left + (desktop.Width() - width) / 2;
    const int32_t top = desktop.top + (desktop.Height() - height) / 2;
    return CiRect(top, left, top + height, left + width);
}

// Null when the pool has no room.
CFoStyle* Style(float size, uint32_t colour)
{
    // The new style belongs to the caller until an element takes it. Without resources, or when
    // the font cannot be set, it is returned as created.
    CFoStyle* style = nullptr;
    if (PoolCreate(style, C22Matrix(size, 0.0f, 0.0f, size), CImVector(colour)) != kErrNone)
        return nullptr;
    if (CResourceEnv* env = CApplCore::appl_ ? CApplCore::appl_->ResEnv() : nullptr)
        static_cast<void>(style->SetFont(*env, "DejaVu Sans", 1));
    return style;
}

// Adds a plain coloured rectangle that the parent owns from then on; null when it cannot be made
// or is refused. Higher priorities lie in front: the paper has 1, texts 20, buttons 30 and the
// caret 40.
CCoElement* Fill(CElement& parent, const CiRect& where, uint32_t colour, int32_t priority)
{
    CCoElement* fill = nullptr;
    if (PoolCreate(fill, CElemCreate(where, 1, 1, 0)) != kErrNone)
        return nullptr;
    // Backgrounds and the highlight take no presses, which are meant for rows and buttons.
    static_cast<void>(fill->SetWanted(CElement::kWantsButton, 0));
    static_cast<void>(fill->SetFillColor(CImVector(colour), 0));
    static_cast<void>(fill->SetSolidFill(1, 0));
    if (parent.AddDescendent(fill, priority) != kErrNone) {
        delete fill;
        return nullptr;
    }
    return fill;
}

// Installs the dialog in the platform layer when the library is loaded.
struct SInstaller {
    SInstaller() { CPlatform::SetFileDialogProvider(&CFileDialog::Provide); }
};
const SInstaller gInstaller;

} // namespace

// Filters and name come first, because Build_ reads them for the filter button and the field.
// Enter_ comes last, because it fills elements that Build_ made.
CFileDialog::CFileDialog(const CPlatform::SFileAsk& ask, const std::string& startFolder, uint32_t filterIndex)
    : CHoCanvas(Centred(kWidth, kHeight), &kBlittingRoot, 0, kStylePopup, nullptr, kResPriority)
    , m_ask(ask)
{
    px::SetWinLayer(DestWindow(), px::Layer::kDialog);
    // Pairs of description and patterns, each zero-terminated, ended by an empty description.
    for (const char* at = ask.filter; at && *at;) {
        // The text "Notes", zero, "*.txt;*.md", zero, zero gives one filter with two patterns. The
        // closing empty description is what stops the loop, so the caller's data must have it.
        SFilter f;
        f.text = at;
        at += std::strlen(at) + 1;
        const std::string list = at;
        at += std::strlen(at) + 1;
        for (size_t from = 0; from <= list.size();) {
            // The last pattern has no semicolon after it; min turns npos into the list's length,
            // and from then passes the end and stops the loop. Empty pieces are skipped, so
            // "*.a;;*.b" gives two patterns.
            const size_t semi = std::min(list.find(';', from), list.size());
            if (semi > from)
                f.patterns.push_back(list.substr(from, semi - from));
            from = semi + 1;
        }
        m_filters.push_back(f);
    }
    // Keeps the list non-empty, which the indexing by m_filterIndex and the modulo in Pressed_
    // depend on.
    if (m_filters.empty())
        m_filters.push_back(SFilter {"", {"*.*"}});
    // An index beyond the list falls back to the first filter.
    m_filterIndex = filterIndex < m_filters.size() ? filterIndex : 0;
    if (ask.fileName)
        m_field = std::string(ask.fileName).substr(0, kMaxName);
    // With the anchor at 0 and the caret at the end the suggested name is selected, so the first
    // typed character replaces it.
    m_caret = m_field.size();
    m_anchor = 0;
    Build_();
    Enter_(startFolder);
}

// Covers a question still open and canvases that Run_'s loop has not yet deleted.
CFileDialog::~CFileDialog()
{
    delete m_confirm;
    for (CHoCanvas* gone : m_retired)
        delete gone;
}

void CFileDialog::SetTurnHook(std::function<void(CFileDialog&)> hook)
{
    TurnHook() = std::move(hook);
}

// The out parameters are written together at the end, so on cancel or error the caller's values
// stay as they were.
int32_t CFileDialog::Provide(
    const CPlatform::SFileAsk& ask, CFileSp& result, CFileSp& folder, uint32_t& filterIndex)
{
    // Without a display nobody can answer; a second dialog waits for none.
    const auto* platform = dynamic_cast<const CPlatform*>(CAppl::Appl());
    if (gRunning || !platform || !platform->HasVideo())
        return kErrCancelled;
    std::string start = folder.Name();
    // Parent and Join expect folders without a closing slash; "/" itself is kept.
    while (start.size() > 1 && start.back() == '/')
        start.pop_back();
    // If the current directory cannot be read this stays empty, and Enter_ turns it into "/".
    if (start.empty()) {
        std::error_code error;
        start = fs::current_path(error).string();
    }
    CFileDialog dialog(ask, start, filterIndex);
    if (!dialog.IsValid())
        return kErrMemory;
    // A dialog missing a part could not be answered.
    if (!dialog.m_built)
        return kErrCreation;
    const int32_t code = dialog.Run_();
    if (code != kErrNone)
        return code;
    CFileSp chosen;
    CFileSp place;
    if (const int32_t r = chosen.Set(dialog.m_result.c_str()); r != kErrNone)
        return r;
    if (const int32_t r = place.Set((Parent(dialog.m_result) + "/").c_str()); r != kErrNone)
        return r;
    result = chosen;
    folder = place;
    filterIndex = dialog.m_filterIndex;
    return kErrNone;
}

int32_t CFileDialog::Run_()
{
    // Must precede showing the dialog, since its handlers find it through this pointer.
    gRunning = this;
    HoElement()->SetMustRender(1);
    Show(true);
    Repaint(nullptr);
    // The former modal canvas is remembered and put back at the end, so the dialog can open over
    // another modal one.
    CCanvas* const outer = CPlatform::SetModalCanvas(this);
    px::FocusWinInput(DestWindow());
    {
        // Lives only in this block, so the modality has ended before the outer canvas gets its
        // place back.
        const CModality modal;
        CAppl* appl = CAppl::Appl();
        while (!m_done && appl) {
            // A request to end the application counts as a cancel; without this test the loop
            // would hold the application back.
            if (appl->EndRequested()) {
                Finish_(kErrCancelled, std::string());
                break;
            }
            appl->RunningLoop();
            // By now the handlers of this turn have returned, so a confirm canvas can go even if
            // one of its own buttons closed it.
            for (CHoCanvas* gone : m_retired)
                delete gone;
            m_retired.clear();
            // Runs once per turn, after the clean-up. If it finishes the dialog, the loop's
            // condition sees that next.
            if (TurnHook())
                TurnHook()(*this);
        }
    }
    CPlatform::SetModalCanvas(outer);
    px::FocusWinInput(px::ActiveWin());
    // A question is still open here when the application ended while it was shown.
    delete m_confirm;
    m_confirm = nullptr;
    gRunning = nullptr;
    return m_code;
}

void CFileDialog::Build_()
{
    CHoElement* root = HoElement();
    root->SetKey(&CFileDialog::RootKey_);
    static_cast<void>(root->SetWanted(CElement::kWantsKey, 1));
    // Every part counts: a dialog short of one, for want of memory, is not shown.
    bool whole = true;
    // Passes the pointer through and notes a null, so that one missing part marks the whole dialog
    // as incomplete. Parts kept in members without it are checked in m_built below.
    const auto part = [&whole](auto* made) {
        whole = whole && made != nullptr;
        return made;
    };
    part(Fill(*root, CiRect(0, 0, kHeight, kWidth), kPaper, 1));
    const char* title = m_ask.title && *m_ask.title ? m_ask.title : nullptr;
    const std::string fallback = Text(m_ask.save ? kSave : kOpen);
    part(Text_(CiRect(8, 16, 36, 440), 16.0f, kInk, title ? title : fallback.c_str()));
    m_path = Text_(CiRect(38, 16, 62, 440), 12.0f, 0xFF505050u, "");
    // The grey fill is one pixel larger on each side than the white one over it, and what shows is
    // the frame. The extra 4 pixels of height give 2 above and 2 below the rows.
    part(Fill(*root, CiRect(kListTop - 1, kListLeft - 1, kListTop + kRows * kRowHeight + 5, kListRight + 1),
        0xFFA0A4AAu, 2));
    part(Fill(
        *root, CiRect(kListTop, kListLeft, kListTop + kRows * kRowHeight + 4, kListRight), 0xFFFFFFFFu, 3));
    m_highlight
        = part(Fill(*root, CiRect(kListTop, kListLeft, kListTop + kRowHeight, kListRight), kSelection, 4));
    if (m_highlight)
        static_cast<void>(m_highlight->Hide(0));
    for (int32_t i = 0; i < kRows; ++i) {
        const int32_t top = kListTop + 2 + i * kRowHeight;
        // The row elements stay where they are; scrolling only changes the entry whose text they
        // show.
        CTxElement* row
            = Text_(CiRect(top, kListLeft + 2, top + kRowHeight, kListRight - 2), 12.0f, kInk, "");
        if (row) {
            // Text_ makes elements that ignore presses, so a row gets its handler and the wish for
            // them here.
            row->CElement::SetButton(&CFileDialog::RowButton_);
            static_cast<void>(row->SetWanted(CElement::kWantsButton, 1));
        }
        // Stored even when null, so that the index in m_rows remains the row's place on screen.
        m_rows.push_back(row);
    }
    m_messageText = Text_(CiRect(316, 16, 338, 544), 12.0f, 0xFFB00020u, "");
    part(Text_(CiRect(342, 16, 366, kFieldLeft), 12.0f, kInk, Text(kFileName).c_str()));
    part(Fill(*root,
        CiRect(kFieldRect.top - 1, kFieldRect.left - 1, kFieldRect.bottom + 1, kFieldRect.right + 1),
        0xFFA0A4AAu, 5));
    part(Fill(*root, kFieldRect, 0xFFFFFFFFu, 6));
    // Priority 7 puts the selection over the field's white at 6 and under the name at 20.
    m_fieldSelection = part(Fill(*root, kFieldRect, kFieldSelection, 7));
    m_fieldText = Text_(kFieldRect, 12.0f, kInk, "");
    m_caretBar = part(Fill(*root,
        CiRect(kFieldRect.top + 4, kFieldLeft + kFieldInset, kFieldRect.bottom - 4,
            kFieldLeft + kFieldInset + 1),
        kInk, 40));
    part(Text_(CiRect(378, 16, 402, kFieldLeft), 12.0f, kInk, Text(kFilesOfType).c_str()));
    // Indexed by EButton, and PushButton_ turns the position back into that type, so the order
    // here and the enumeration must agree.
    m_buttons.resize(4);
    m_buttons[kButtonUp] = Button_(*this, CiRect(14, 464, 42, 544), Text(kUp).c_str());
    m_buttons[kButtonAccept]
        = Button_(*this, CiRect(376, 372, 404, 456), Text(m_ask.save ? kSave : kOpen).c_str());
    m_buttons[kButtonCancel] = Button_(*this, CiRect(376, 464, 404, 544), Text(kCancel).c_str());
    m_buttons[kButtonFilter]
        = Button_(*this, CiRect(376, kFieldLeft, 404, 360), m_filters[m_filterIndex].text.c_str());
    m_built = whole && m_path && m_fieldText && m_messageText
        && std::all_of(m_rows.begin(), m_rows.end(), [](const CTxElement* row) { return row != nullptr; })
        && std::all_of(m_buttons.begin(), m_buttons.end(), [](const CBuElement* b) { return b != nullptr; });
    // Comes after the text, selection band and caret have been made, as it places the three of
    // them.
    ShowField_();
}

// The element belongs to the dialog's root once added; null means that nothing was left behind.
CTxElement* CFileDialog::Text_(const CiRect& where, float size, uint32_t colour, const char* text)
{
    CFoStyle* style = Style(size, colour);
    CTxElement* element = nullptr;
    // With no style the element is not even tried. Deleting a null style is harmless, so one
    // branch serves both failures.
    if (!style || PoolCreate(element, CElemCreate(where, 1, 1, 0)) != kErrNone) {
        delete style;
        return nullptr;
    }
    static_cast<void>(element->SetWanted(CElement::kWantsButton, 0));
    // The style is not attached yet, so a refusal has to delete the two objects separately.
    if (HoElement()->AddDescendent(element, 20) != kErrNone) {
        delete element;
        delete style;
        return nullptr;
    }
    static_cast<void>(element->SetTxStyle(style, 1, 1, 1, 0));
    // Centres a line taken as 1.2 times the font size: in a box 24 high, size 12 gives (24 - 14.4)
    // / 2 = 4.8 from the top.
    static_cast<void>(
        element->SetTxLogicalOrigin(C2Vector(6.0f, (float(where.Height()) - size * 1.2f) * 0.5f), 1, 1, 0));
    if (text && *text)
        static_cast<void>(element->SetTxLocalString(text, 0, 1, 1, 1, 0, CIntlSupport::kSystem8Bit));
    return element;
}

// Works for the dialog and for the confirm canvas alike; the button belongs to the root of the
// canvas passed in.
CBuElement* CFileDialog::Button_(CHoCanvas& canvas, const CiRect& where, const char* title)
{
    CBuElement* button = nullptr;
    if (PoolCreate(button, CElemCreate(where, 1, 1, 0)) != kErrNone)
        return nullptr;
    if (canvas.HoElement()->AddDescendent(button, 30) != kErrNone) {
        delete button;
        return nullptr;
    }
    static_cast<void>(button->SetPhDelta(C2iVector(-4, -4), C2iVector(8, 8), 0));
    static_cast<void>(button->SetLastSetupResEnv(CApplCore::appl_ ? CApplCore::appl_->ResEnv() : nullptr));
    // The title's key stands last, so that the title can simply be appended.
    std::string parms
        = "layer=1\rshadowlayer=0\rbevelwidth=8\rborderwidth=1\rshadowoffsetX=2\r"
          "shadowoffsetY=3\rshadowradius=4\rshadowopacity=0.5\rfontsize=13\rfontname=DejaVu Sans\r"
          "buttontitle=";
    parms += title;
    if (button->LoadParms(parms.c_str()) != kErrNone) {
        // Without the face the button still works; its title is set on its own.
        static_cast<void>(button->SetParms("buttontitle", title));
    }
    // One handler serves the buttons of both canvases and tells them apart by their place in the
    // vectors.
    button->SetButton(&CFileDialog::PushButton_);
    return button;
}

// Selection and scroll position start anew, but the name field is left alone, so a typed name
// survives browsing to another folder.
void CFileDialog::Enter_(const std::string& folder)
{
    m_folder = folder.empty() ? "/" : folder;
    m_selected = -1;
    m_first = 0;
    m_message.clear();
    if (m_path)
        static_cast<void>(
            m_path->SetTxLocalString(ToSys(m_folder).c_str(), 0, 1, 1, 1, 1, CIntlSupport::kSystem8Bit));
    Refill_();
}

// Reads m_folder again with the current filter. A folder that is missing or unreadable gives an
// empty list and a message; otherwise the empty message clears an earlier one.
void CFileDialog::Refill_()
{
    m_entries.clear();
    std::error_code error;
    std::string message;
    if (!fs::is_directory(m_folder, error)) {
        message = Filled(kNoFolder, ToSys(m_folder));
    } else {
        fs::directory_iterator it(m_folder, error);
        if (error)
            message = Filled(kUnreadable, ToSys(m_folder));
        std::vector<SEntry> folders;
        std::vector<SEntry> files;
        const SFilter& filter = m_filters[m_filterIndex];
        // The error_code forms do not throw. An error part-way ends the loop, and the names read
        // so far are still listed.
        for (; !error && it != fs::directory_iterator(); it.increment(error)) {
            const std::string name = it->path().filename().string();
            // Names that begin with a dot are hidden, folders included.
            if (name.empty() || name[0] == '.')
                continue;
            std::error_code kind;
            // Has its own error variable, so an entry that cannot be examined is treated as a file
            // and does not end the listing. Links are followed, so a link to a folder counts as
            // one.
            const bool folder = it->is_directory(kind);
            const std::string shown = ToSys(name);
            if (folder) {
                // Folders skip the filter, or "*.txt" would leave no way into them.
                folders.push_back(SEntry {name, shown, true});
                continue;
            }
            const bool matched = std::any_of(filter.patterns.begin(), filter.patterns.end(),
                [&](const std::string& p) { return Matches(p.c_str(), name.c_str()); });
            if (matched)
                files.push_back(SEntry {name, shown, false});
        }
        // Sorts by the name as shown, not by its bytes on disk.
        const auto order = [](const SEntry& a, const SEntry& b) {
            return CIntlSupport::StrComp(a.shown.c_str(), b.shown.c_str()) < 0;
        };
        std::sort(folders.begin(), folders.end(), order);
        std::sort(files.begin(), files.end(), order);
        // Folders come first, each group sorted in itself. After the move the folders vector must
        // not be read again.
        m_entries = std::move(folders);
        m_entries.insert(m_entries.end(), files.begin(), files.end());
    }
    if (m_selected >= int32_t(m_entries.size()))
        m_selected = -1;
    ShowMessage_(message);
    ShowRows_();
}

// The place where m_first is brought into range, so callers may change it freely before the call.
// With followSelection off, the selection may lie outside the shown rows.
void CFileDialog::ShowRows_(bool followSelection)
{
    const int32_t count = int32_t(m_entries.size());
    // A list shorter than the rows pins the first entry to 0, which the inner max ensures.
    m_first = std::clamp(m_first, 0, std::max(0, count - kRows));
    if (followSelection && m_selected >= 0) {
        // Scrolls by the least that brings the selection into view: to the top row when it lies
        // above, to the bottom row when below.
        if (m_selected < m_first)
            m_first = m_selected;
        if (m_selected >= m_first + kRows)
            m_first = m_selected - kRows + 1;
    }
    for (int32_t i = 0; i < kRows; ++i) {
        CTxElement* row = m_rows[size_t(i)];
        if (!row)
            continue;
        const int32_t entry = m_first + i;
        std::string text;
        if (entry < count)
            text = m_entries[size_t(entry)].folder ? "[" + m_entries[size_t(entry)].shown + "]"
                                                   : m_entries[size_t(entry)].shown;
        // The selected row gets white ink to stand out on the dark highlight. With no selection,
        // -1 equals no entry, because entries start at 0.
        static_cast<void>(row->SetTxColor(CImVector(entry == m_selected ? 0xFFFFFFFFu : kInk), 0));
        static_cast<void>(row->SetTxLocalString(text.c_str(), 0, 1, 1, 1, 1, CIntlSupport::kSystem8Bit));
    }
    if (m_highlight) {
        // Also fails for a selection of -1, since m_first is at least 0, and so hides the
        // highlight.
        if (m_selected >= m_first && m_selected < m_first + kRows) {
            const int32_t top = kListTop + 2 + (m_selected - m_first) * kRowHeight;
            static_cast<void>(
                m_highlight->SetLocation(CiRect(top, kListLeft + 2, top + kRowHeight, kListRight - 2), 1));
            static_cast<void>(m_highlight->Show(1));
        } else {
            static_cast<void>(m_highlight->Hide(1));
        }
    }
}

// Width in pixels of the first count bytes of the name; 0 without a style. ShowField_ and
// SelectionRect place the caret and the band with it.
int32_t CFileDialog::FieldAdvance_(size_t count) const
{
    const CFoStyle* style = m_fieldText ? m_fieldText->TxStyle() : nullptr;
    if (!style || count == 0)
        return 0;
    // The pen's place after the characters: the right edge of a mark set after them, less that
    // of the mark alone, so that blanks at the end count too.
    const std::string mark = "I";
    const std::string text = m_field.substr(0, count) + mark;
    return style->Bounds(text.c_str(), C2Vector(0.0f, 0.0f), CIntlSupport::kSystem8Bit).right
        - style->Bounds(mark.c_str(), C2Vector(0.0f, 0.0f), CIntlSupport::kSystem8Bit).right;
}

void CFileDialog::ShowField_()
{
    if (!m_fieldText)
        return;
    // The name scrolls sideways so that the caret stays in view: a caret past the right edge
    // moves the text left, one before the left edge moves it back, and a name that shrinks is
    // never scrolled further than its end needs.
    const int32_t room = kFieldRect.Width() - kFieldInset - kFieldEnd;
    const int32_t caret = FieldAdvance_(m_caret);
    const int32_t whole = FieldAdvance_(m_field.size());
    // The field is 414 wide, which leaves 404 after the inset of 6 and the end room of 4. With the
    // caret at 500 in a name 600 wide, least is 96 and most is 196; a scroll of 0 becomes 96 and
    // puts the caret at 130 + 6 + 500 - 96 = 540, 4 short of the right edge.
    const int32_t least = std::max(caret - room, 0);
    const int32_t most = std::min(caret, std::max(0, whole - room));
    // std::clamp requires a lower bound not above the upper one; the max holds that even if a part
    // measures wider than the whole.
    m_fieldScroll = std::clamp(m_fieldScroll, least, std::max(least, most));
    // Only x follows the scroll; y stays as Text_ centred it.
    static_cast<void>(m_fieldText->SetTxLogicalOrigin(
        C2Vector(float(kFieldInset - m_fieldScroll), m_fieldText->TxLogicalOrigin().y), 1, 1, 1));
    static_cast<void>(
        m_fieldText->SetTxLocalString(m_field.c_str(), 0, 1, 1, 1, 1, CIntlSupport::kSystem8Bit));
    if (m_fieldSelection) {
        // Depends on m_fieldScroll, so it is asked after the new scroll has been stored.
        const CiRect band = SelectionRect();
        if (band.Empty()) {
            static_cast<void>(m_fieldSelection->Hide(1));
        } else {
            static_cast<void>(m_fieldSelection->SetLocation(band, 1));
            static_cast<void>(m_fieldSelection->Show(1));
        }
    }
    if (!m_caretBar)
        return;
    const int32_t x = kFieldRect.left + kFieldInset + caret - m_fieldScroll;
    static_cast<void>(
        m_caretBar->SetLocation(CiRect(kFieldRect.top + 4, x, kFieldRect.bottom - 4, x + 1), 1));
}

// The band is cut to one pixel inside the field's sides. It is empty when nothing is selected or
// the selected part is scrolled out of view.
CiRect CFileDialog::SelectionRect() const
{
    if (SelectionStart() == SelectionEnd())
        return CiRect();
    const int32_t origin = kFieldRect.left + kFieldInset - m_fieldScroll;
    const int32_t left = std::max(origin + FieldAdvance_(SelectionStart()), int32_t(kFieldRect.left) + 1);
    const int32_t right = std::min(origin + FieldAdvance_(SelectionEnd()), int32_t(kFieldRect.right) - 1);
    return left < right ? CiRect(kFieldRect.top + 3, left, kFieldRect.bottom - 3, right) : CiRect();
}

// Removes the text between anchor and caret and leaves both at its start. False means that nothing
// was selected and nothing changed. Drawing is left to the caller.
bool CFileDialog::EraseSelection_()
{
    const size_t start = SelectionStart();
    const size_t end = SelectionEnd();
    if (start == end)
        return false;
    m_field.erase(start, end - start);
    m_caret = m_anchor = start;
    return true;
}

void CFileDialog::ShowMessage_(const std::string& text)
{
    m_message = text;
    if (m_messageText)
        static_cast<void>(
            m_messageText->SetTxLocalString(text.c_str(), 0, 1, 1, 1, 1, CIntlSupport::kSystem8Bit));
}

// Takes entry numbers beyond either end and clamps them, which the arrow and page keys rely on: of
// 10 entries, -3 selects 0 and 12 selects 9.
void CFileDialog::Select_(int32_t entry)
{
    if (m_entries.empty())
        return;
    m_selected = std::clamp(entry, 0, int32_t(m_entries.size()) - 1);
    const SEntry& e = m_entries[size_t(m_selected)];
    // Choosing a file puts its name in the field; a folder leaves the typed name as it is.
    if (!e.folder) {
        m_field = e.shown.substr(0, kMaxName);
        m_caret = m_anchor = m_field.size();
        ShowField_();
    }
    ShowRows_();
}

// Same geometry as the highlight in ShowRows_; empty for entries scrolled out of sight or past the
// list's end.
CiRect CFileDialog::RowRect(int32_t entry) const
{
    if (entry < m_first || entry >= m_first + kRows || entry >= int32_t(m_entries.size()))
        return CiRect();
    const int32_t top = kListTop + 2 + (entry - m_first) * kRowHeight;
    return CiRect(top, kListLeft + 2, top + kRowHeight, kListRight - 2);
}

// The two answers of the question have rectangles only while it is open, and these are in the
// confirm canvas's coordinates.
CiRect CFileDialog::ButtonRect(EButton button) const
{
    if (button == kButtonReplace || button == kButtonNo) {
        const size_t i = button == kButtonReplace ? 0 : 1;
        return i < m_confirmButtons.size() && m_confirmButtons[i] ? m_confirmButtons[i]->Location()
                                                                  : CiRect();
    }
    return size_t(button) < m_buttons.size() && m_buttons[size_t(button)]
        ? m_buttons[size_t(button)]->Location()
        : CiRect();
}

CiRect CFileDialog::CaretRect() const
{
    return m_caretBar ? m_caretBar->Location() : CiRect();
}

CiRect CFileDialog::FieldRect()
{
    return kFieldRect;
}

intptr_t CFileDialog::ConfirmWindow() const
{
    return m_confirm ? m_confirm->DestWindow() : DestWindow();
}

int32_t CFileDialog::HandleClose(CPlatformData*)
{
    // The question is answered with no first, which hands modality back and retires its canvas;
    // then the dialog itself is cancelled.
    if (m_confirm)
        EndConfirm_(false);
    Finish_(kErrCancelled, std::string());
    return 1;
}

int32_t CFileDialog::HandleMouseWheel(CPlatformData* data)
{
    if (!data || m_confirm)
        return 0;
    // The high word of WParam is a signed distance with 120 to a notch. 0xFF88 reads as -120 and
    // moves 3 rows down, 240 moves 6 up, and less than a full notch moves nothing.
    const auto turn = int16_t(uint16_t(data->WParam() >> 16));
    m_first -= 3 * (turn / 120);
    // The selection may scroll out of sight; the shown rows follow the wheel alone.
    ShowRows_(false);
    return 1;
}

// Only records the answer. Nothing is destroyed here, so handlers may call it and carry on; Run_
// leaves its loop at the next test of m_done.
void CFileDialog::Finish_(int32_t code, const std::string& path)
{
    m_code = code;
    m_result = path;
    m_done = true;
}

void CFileDialog::Pressed_(EButton button)
{
    switch (button) {
    case kButtonUp:
        Enter_(Parent(m_folder));
        break;
    case kButtonAccept:
        Accept_();
        break;
    case kButtonCancel:
        Finish_(kErrCancelled, std::string());
        break;
    case kButtonFilter:
        // Steps through the filters in a circle: with three, index 2 is followed by 0.
        m_filterIndex = (m_filterIndex + 1) % uint32_t(m_filters.size());
        if (m_buttons[kButtonFilter])
            static_cast<void>(
                m_buttons[kButtonFilter]->SetParms("buttontitle", m_filters[m_filterIndex].text.c_str()));
        if (m_buttons[kButtonFilter])
            static_cast<void>(
                m_buttons[kButtonFilter]->InvalidatedPr(m_buttons[kButtonFilter]->LocalPhLocation(), 1));
        // The new filter changes the list, so the old position would point at another entry.
        m_selected = -1;
        Refill_();
        break;
    case kButtonReplace:
        EndConfirm_(true);
        break;
    case kButtonNo:
        EndConfirm_(false);
        break;
    }
}

// Decides by the field's text, with the selected entry as a help: it opens a folder, shows a
// message, asks about replacing or finishes the dialog.
void CFileDialog::Accept_()
{
    const SEntry* picked = m_selected >= 0 ? &m_entries[size_t(m_selected)] : nullptr;
    // A selected folder is opened when the field is empty or spells its name; any other typed name
    // takes precedence.
    if (picked && picked->folder && (m_field.empty() || m_field == picked->shown)) {
        // Join makes a new string before Enter_ clears m_entries, into which picked points.
        // Nothing may use picked after this call.
        Enter_(Join(m_folder, picked->name));
        return;
    }
    if (m_field.empty())
        return;
    // A listed name is taken by its bytes on disk, also when it shows converted.
    std::string path;
    // Typed text goes back to UTF-8. In the folder /home, "sub/a.txt" becomes /home/sub/a.txt,
    // while "/tmp/a" is taken as a full path.
    if (picked && !picked->folder && m_field == picked->shown)
        path = Join(m_folder, picked->name);
    else if (m_field[0] == '/')
        path = FromSys(m_field);
    else
        path = Join(m_folder, FromSys(m_field));
    // Makes Parent below find the right folder: "/tmp/new/" is cut to "/tmp/new", whose parent is
    // "/tmp".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    std::error_code error;
    // Naming a folder moves the dialog there instead of answering with it. The field is cleared so
    // that the folder's name is not taken for a file in it.
    if (fs::is_directory(path, error)) {
        m_field.clear();
        m_caret = m_anchor = 0;
        ShowField_();
        Enter_(path);
        return;
    }
    const std::string folder = Parent(path);
    if (!fs::is_directory(folder, error)) {
        ShowMessage_(Filled(kNoFolder, ToSys(folder)));
        return;
    }
    const bool present = fs::exists(path, error);
    if (!m_ask.save) {
        if (!present) {
            ShowMessage_(Filled(kNoFile, m_field));
            return;
        }
        Finish_(kErrNone, path);
        return;
    }
    // Does not finish yet: the dialog goes on running, and EndConfirm_ finishes it if the user
    // agrees.
    if (present) {
        Confirm_(path);
        return;
    }
    Finish_(kErrNone, path);
}

// Returns as soon as the question is shown. It has no loop of its own; the turns of Run_ serve
// both canvases until EndConfirm_ is called.
void CFileDialog::Confirm_(const std::string& path)
{
    // Kept for EndConfirm_, which uses it as the result if the user agrees.
    m_pending = path;
    const size_t cut = path.rfind('/');
    const std::string name = ToSys(path.substr(cut + 1));
    // Without the canvas the question is not asked and the dialog stays as it was.
    if (PoolCreate(
            m_confirm, Centred(kConfirmWidth, kConfirmHeight), nullptr, 0, kStylePopup, nullptr, kResPriority)
        != kErrNone)
        return;
    if (!m_confirm->IsValid()) {
        delete m_confirm;
        m_confirm = nullptr;
        return;
    }
    px::SetWinLayer(m_confirm->DestWindow(), px::Layer::kDialog);
    CHoElement* root = m_confirm->HoElement();
    root->SetKey(&CFileDialog::ConfirmKey_);
    static_cast<void>(root->SetWanted(CElement::kWantsKey, 1));
    Fill(*root, CiRect(0, 0, kConfirmHeight, kConfirmWidth), kPaper, 1);
    CTxElement* text = nullptr;
    CFoStyle* style = Style(12.0f, kInk);
    // If the style, the element or its place in the tree fails, text ends up null and the else
    // branch below frees the style.
    if (style && PoolCreate(text, CElemCreate(CiRect(16, 16, 60, kConfirmWidth - 16), 1, 1, 0)) == kErrNone) {
        static_cast<void>(text->SetWanted(CElement::kWantsButton, 0));
        if (root->AddDescendent(text, 20) != kErrNone) {
            delete text;
            text = nullptr;
        }
    }
    if (text) {
        // 420 - 44 = 376 pixels, which fits the element's width of 388 less the inset of 6 set
        // below.
        style->SetWrapWidth(uint32_t(kConfirmWidth - 44));
        static_cast<void>(text->SetTxStyle(style, 1, 1, 1, 0));
        static_cast<void>(text->SetTxLogicalOrigin(C2Vector(6.0f, 4.0f), 1, 1, 0));
        static_cast<void>(
            text->SetTxLocalString(Filled(kExists, name).c_str(), 0, 1, 1, 1, 0, CIntlSupport::kSystem8Bit));
    } else {
        delete style;
    }
    // Replace must stay first and No second; PushButton_ and ButtonRect tell them apart by
    // position.
    m_confirmButtons = {Button_(*m_confirm, CiRect(76, 212, 104, 306), Text(kReplace).c_str()),
        Button_(*m_confirm, CiRect(76, 314, 104, 404), Text(kNo).c_str())};
    root->SetMustRender(1);
    m_confirm->Show(true);
    m_confirm->Repaint(nullptr);
    CPlatform::SetModalCanvas(m_confirm);
    px::FocusWinInput(m_confirm->DestWindow());
}

// Does nothing when no question is open, so a second answer in the same turn has no effect.
void CFileDialog::EndConfirm_(bool replace)
{
    if (!m_confirm)
        return;
    // The canvas goes after the press that ended it has been handled.
    CPlatform::SetModalCanvas(this);
    m_confirm->Show(false);
    // These buttons belong to the canvas and go with it, so the pointers are dropped now.
    m_confirmButtons.clear();
    CHoCanvas* gone = m_confirm;
    m_confirm = nullptr;
    // Finish_ copies the path, so it has to run before m_pending is cleared.
    if (replace)
        Finish_(kErrNone, m_pending);
    m_pending.clear();
    // Run_ deletes it after the current turn; doing so here would destroy the element whose
    // handler may still be running.
    m_retired.push_back(gone);
}

int32_t CFileDialog::RowButton_(CElement* self, CElement*& hit, const C2iVector&, CPlatformData&)
{
    hit = self;
    CFileDialog* dialog = gRunning;
    // While the question is open, the rows behind it do not react.
    if (!dialog || dialog->m_confirm)
        return kErrNone;
    const auto at = std::find(dialog->m_rows.begin(), dialog->m_rows.end(), self);
    const int32_t entry = dialog->m_first + int32_t(at - dialog->m_rows.begin());
    // Rows past the end of the list are empty and take no selection.
    if (entry >= int32_t(dialog->m_entries.size()))
        return kErrNone;
    const uint32_t now = CTimer::Ticks();
    // Compares entries, not rows, so a click on the same place after scrolling counts as a first
    // one. The unsigned difference stays right when the tick counter wraps; clicks at 100 and 130
    // are a pair, at 100 and 131 they are not.
    const bool twice = entry == dialog->m_lastClickRow && now - dialog->m_lastClickTime <= kDoubleClickTicks;
    // After a pair the memory is reset, so a third quick click starts a new one.
    dialog->m_lastClickRow = twice ? -1 : entry;
    dialog->m_lastClickTime = now;
    // Has to precede Accept_ below, as it puts the file's name in the field that Accept_ reads.
    dialog->Select_(entry);
    if (twice) {
        const SEntry& e = dialog->m_entries[size_t(entry)];
        // Join copies what it needs from e before Enter_ clears the list that e refers to.
        if (e.folder)
            dialog->Enter_(Join(dialog->m_folder, e.name));
        else
            dialog->Accept_();
    }
    return kErrNone;
}

int32_t CFileDialog::PushButton_(CElement* self, CElement*& hit, const C2iVector&, CPlatformData&)
{
    hit = self;
    CFileDialog* dialog = gRunning;
    if (!dialog)
        return kErrNone;
    static_cast<void>(static_cast<CBuElement*>(self)->Hide(0));
    static_cast<void>(static_cast<CBuElement*>(self)->Show(1));
    // With the question open only its own two buttons are looked up; presses on the dialog's
    // buttons have no effect.
    if (dialog->m_confirm) {
        const auto at = std::find(dialog->m_confirmButtons.begin(), dialog->m_confirmButtons.end(), self);
        if (at != dialog->m_confirmButtons.end())
            dialog->Pressed_(at == dialog->m_confirmButtons.begin() ? kButtonReplace : kButtonNo);
        return kErrNone;
    }
    const auto at = std::find(dialog->m_buttons.begin(), dialog->m_buttons.end(), self);
    // The position found is the EButton value under which Build_ stored the button.
    if (at != dialog->m_buttons.end())
        dialog->Pressed_(EButton(at - dialog->m_buttons.begin()));
    return kErrNone;
}

int32_t CFileDialog::ConfirmKey_(CElement* self, CElement*& hit, CPlatformData& data)
{
    CFileDialog* dialog = gRunning;
    if (!dialog || !data.IsKeyMsg())
        return kErrNone;
    hit = self;
    // Return agrees to the replacement; Escape and the close key refuse it and lead back to the
    // dialog.
    if (data.KeyCode() == kVkReturn)
        dialog->EndConfirm_(true);
    else if (data.KeyCode() == kVkEscape || IsCloseKey(data))
        dialog->EndConfirm_(false);
    // The key that answered is the question's to the end, and the dialog's that it ended.
    if (!dialog->m_confirm || dialog->m_done)
        px::SpendKeyStroke(data.WParam());
    return kErrNone;
}

int32_t CFileDialog::RootKey_(CElement* self, CElement*& hit, CPlatformData& data)
{
    CFileDialog* dialog = gRunning;
    if (!dialog || dialog->m_confirm)
        return kErrNone;
    hit = self;
    // Typed characters come as character messages and go to Insert_, while keys come separately
    // and are handled below.
    if (data.IsCharMsg()) {
        dialog->Insert_(data.CharCode());
        return kErrNone;
    }
    if (!data.IsKeyMsg())
        return kErrNone;
    const int32_t count = int32_t(dialog->m_entries.size());
    switch (data.KeyCode()) {
    case kVkReturn:
        dialog->Accept_();
        break;
    case kVkEscape:
        dialog->Finish_(kErrCancelled, std::string());
        break;
    case kVkF4:
        // Alt+F4, where no window manager takes it, is the window's close.
        if (IsCloseKey(data))
            dialog->Finish_(kErrCancelled, std::string());
        break;
    case kVkUp:
        // With nothing selected, Up starts at the last entry. An empty list gives -1 here, and
        // Select_ then returns at once.
        dialog->Select_(dialog->m_selected < 0 ? count - 1 : dialog->m_selected - 1);
        break;
    case kVkDown:
        // With nothing selected, -1 + 1 makes Down start at entry 0.
        dialog->Select_(dialog->m_selected + 1);
        break;
    case kVkPrior:
        // The max treats no selection as entry 0, and Select_ clamps what goes beyond the ends.
        dialog->Select_(std::max(0, dialog->m_selected) - kRows);
        break;
    case kVkNext:
        dialog->Select_(std::max(0, dialog->m_selected) + kRows);
        break;
    default:
        dialog->EditKey_(data.KeyCode());
        break;
    }
    // The key that ended the dialog (Return, Escape, Alt+F4) goes no further than the dialog.
    if (dialog->m_done)
        px::SpendKeyStroke(data.WParam());
    return kErrNone;
}

// Edits the field for one key and redraws it; false means that the key is none of its own and
// nothing changed.
bool CFileDialog::EditKey_(uint32_t key)
{
    // A selection goes with Backspace and Delete; a caret key ends it at the selection's side.
    const bool selected = SelectionStart() != SelectionEnd();
    switch (key) {
    case kVkA:
        // A plain A is left alone here, because the letter itself arrives as a character message.
        if (!CHeldKeys::Control())
            return false;
        m_anchor = 0;
        m_caret = m_field.size();
        break;
    case kVkBack:
        // Without a selection the caret moves back first and the byte now at its place is erased.
        if (!EraseSelection_() && m_caret > 0)
            m_field.erase(--m_caret, 1);
        break;
    case kVkDelete:
        if (!EraseSelection_() && m_caret < m_field.size())
            m_field.erase(m_caret, 1);
        break;
    case kVkLeft:
        // With bytes 1 to 4 of "report" selected, Left puts the caret at 1 and Right at 4, without
        // a further step.
        m_caret = selected ? SelectionStart() : m_caret - (m_caret > 0 ? 1 : 0);
        break;
    case kVkRight:
        m_caret = selected ? SelectionEnd() : m_caret + (m_caret < m_field.size() ? 1 : 0);
        break;
    case kVkHome:
        m_caret = 0;
        break;
    case kVkEnd:
        m_caret = m_field.size();
        break;
    default:
        return false;
    }
    // Setting the anchor to the caret ends the selection. Control+A is left out because it has
    // just set the two apart.
    if (key != kVkA)
        m_anchor = m_caret;
    ShowField_();
    return true;
}

void CFileDialog::Insert_(uint32_t character)
{
    // Control characters come as keys; the field holds system-encoded bytes.
    if (character < 0x20 || character == 0x7F || character > 0xFF)
        return;
    // Erasing comes before the length test, so a full field with a selection still takes the
    // character.
    const bool replaced = EraseSelection_();
    if (m_field.size() >= kMaxName) {
        if (replaced)
            ShowField_();
        return;
    }
    // Inserts at the old caret and then steps past it: "ab" with the caret at 1 and an "x" gives
    // "axb" and the caret at 2.
    m_field.insert(m_caret++, 1, char(character));
    m_anchor = m_caret;
    ShowField_();
}
