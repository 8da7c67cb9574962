// The framework's own open and save dialog: a modal host canvas centred on the desktop, built in
// code from coloured, text and button elements. It lists a folder's sub-folders and then its files
// that match the chosen filter, takes a typed name and ends on a chosen path (0) or on Cancel,
// Escape or the window's close (24). The elements layer installs Provide in CPlatform at start-up.
// Invariant: one dialog runs at a time; its canvas and elements live only while it runs.
#pragma once

#include "framework/elements/HoCanvas.h"
#include "framework/windowing/application/Platform.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CBuElement;
class CCoElement;
class CTxElement;

class CFileDialog : public CHoCanvas {
public:
    // The name field holds at most this many characters.
    static constexpr size_t kMaxName = 259;
    static constexpr int32_t kRows = 12;
    // One listed name: its bytes on disk and its text in the system encoding.
    struct SEntry {
        std::string name;
        std::string shown;
        bool folder = false;
    };
    enum EButton { kButtonUp, kButtonAccept, kButtonCancel, kButtonFilter, kButtonReplace, kButtonNo };

    CFileDialog(const CPlatform::SFileAsk& ask, const std::string& startFolder, uint32_t filterIndex);
    CFileDialog(const CFileDialog&) = delete;
    CFileDialog& operator=(const CFileDialog&) = delete;
    ~CFileDialog() override;

    // CPlatform's provider: the dialog over folder's path (else the current folder); 0 with
    // result, folder and filterIndex set, 24 with all unchanged.
    [[nodiscard]] static int32_t Provide(
        const CPlatform::SFileAsk& ask, CFileSp& result, CFileSp& folder, uint32_t& filterIndex);
    // Called on every turn of a dialog's loop, for tests that answer in place of a person.
    static void SetTurnHook(std::function<void(CFileDialog&)> hook);

    const std::string& Folder() const { return m_folder; }
    const std::vector<SEntry>& Entries() const { return m_entries; }
    const std::string& Field() const { return m_field; }
    size_t Caret() const { return m_caret; }
    // The part of the name that is selected: typing replaces it, Backspace and Delete remove it.
    // The name the dialog opens with is selected whole, as Control+A selects it.
    size_t SelectionStart() const { return std::min(m_anchor, m_caret); }
    size_t SelectionEnd() const { return std::max(m_anchor, m_caret); }
    // The selection's band in the dialog's window; empty when nothing is selected.
    CiRect SelectionRect() const;
    // How far the name is scrolled to the left in its field, in pixels, to keep the caret in view.
    int32_t FieldScroll() const { return m_fieldScroll; }
    // The caret's bar and the name's field in the dialog's window.
    CiRect CaretRect() const;
    static CiRect FieldRect();
    const std::string& Message() const { return m_message; }
    int32_t Selected() const { return m_selected; }
    int32_t FirstShown() const { return m_first; }
    uint32_t FilterIndex() const { return m_filterIndex; }
    size_t FilterCount() const { return m_filters.size(); }
    bool Confirming() const { return m_confirm != nullptr; }
    // Where a row or a button lies in its window (the confirmation's buttons in the confirmation's
    // window); empty for a row not shown.
    CiRect RowRect(int32_t entry) const;
    CiRect ButtonRect(EButton button) const;
    // The window the buttons Replace and No are in while confirming, else the dialog's.
    intptr_t ConfirmWindow() const;

    [[nodiscard]] int32_t HandleClose(CPlatformData* data) override;
    // Three rows a notch.
    [[nodiscard]] int32_t HandleMouseWheel(CPlatformData* data) override;

private:
    struct SFilter {
        std::string text;
        std::vector<std::string> patterns;
    };
    [[nodiscard]] static int32_t RootKey_(CElement* self, CElement*& hit, CPlatformData& data);
    [[nodiscard]] static int32_t RowButton_(
        CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    [[nodiscard]] static int32_t PushButton_(
        CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    [[nodiscard]] static int32_t ConfirmKey_(CElement* self, CElement*& hit, CPlatformData& data);

    [[nodiscard]] int32_t Run_();
    void Build_();
    CTxElement* Text_(const CiRect& where, float size, uint32_t colour, const char* text);
    CBuElement* Button_(CHoCanvas& canvas, const CiRect& where, const char* title);
    void Enter_(const std::string& folder);
    void Refill_();
    // The rows from FirstShown; with followSelection scrolled first so that the selection shows.
    void ShowRows_(bool followSelection = true);
    // The pixels the first count characters of the name advance the pen.
    [[nodiscard]] int32_t FieldAdvance_(size_t count) const;
    void ShowField_();
    void ShowMessage_(const std::string& text);
    void Select_(int32_t entry);
    void Pressed_(EButton button);
    void Accept_();
    void Finish_(int32_t code, const std::string& path);
    void Confirm_(const std::string& path);
    void EndConfirm_(bool replace);
    bool EditKey_(uint32_t key);
    void Insert_(uint32_t character);
    // Removes the selected part of the name; false when nothing was selected.
    bool EraseSelection_();

    CPlatform::SFileAsk m_ask;
    std::vector<SFilter> m_filters;
    uint32_t m_filterIndex = 0;
    std::string m_folder;
    std::vector<SEntry> m_entries;
    int32_t m_selected = -1;
    int32_t m_first = 0;
    std::string m_field;
    size_t m_caret = 0;
    // The selection's other end; equal to the caret when nothing is selected.
    size_t m_anchor = 0;
    int32_t m_fieldScroll = 0;
    std::string m_message;
    uint32_t m_lastClickTime = 0;
    int32_t m_lastClickRow = -1;

    CTxElement* m_path = nullptr;
    CCoElement* m_highlight = nullptr;
    std::vector<CTxElement*> m_rows;
    CTxElement* m_messageText = nullptr;
    CTxElement* m_fieldText = nullptr;
    CCoElement* m_caretBar = nullptr;
    CCoElement* m_fieldSelection = nullptr;
    std::vector<CBuElement*> m_buttons;

    CHoCanvas* m_confirm = nullptr;
    std::vector<CBuElement*> m_confirmButtons;
    std::string m_pending;
    // Confirmations ended by their own button, deleted once the press is handled.
    std::vector<CHoCanvas*> m_retired;

    bool m_built = false;
    bool m_done = false;
    int32_t m_code = 24;
    std::string m_result;
};
