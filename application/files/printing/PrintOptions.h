// The print options dialog (resource 127): the centre box, the copies, and the resolution as the
// standard 72 DPI or a DPI of the user's own. CPrintOptions holds the controls' states by id as the
// dialog shows them; PrintDialogProc acts on its messages; ShowPrintOptions runs it over the
// application window as a drawn dialog. A test answers through SetPrintOptionsTurn in its place.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

class CPrintOptions {
public:
    enum : int32_t {
        kIdOk = 1,
        kIdCancel = 2,
        kIdStandard = 1000,
        kIdCustom = 1001,
        kIdDpi = 1002,
        kIdGroup = 1003,
        kIdCentre = 1004,
        kIdCopies = 1005,
    };
    static constexpr int32_t kResourceId = 127;

    bool Checked(int32_t id) const;
    void SetChecked(int32_t id, bool checked);
    // Checks one radio button of the resolution group and clears the other.
    void CheckRadio(int32_t id);
    std::string Text(int32_t id) const;
    void SetText(int32_t id, const std::string& text);

    bool Ended() const { return m_ended; }
    // kIdOk or kIdCancel once ended.
    int32_t EndResult() const { return m_result; }
    void End(int32_t result);

    // The last message box shown, and how many were.
    const std::string& MessageText() const { return m_messageText; }
    const std::string& MessageCaption() const { return m_messageCaption; }
    int32_t Messages() const { return m_messages; }
    void ShowMessage(const std::string& text, const std::string& caption);

private:
    std::map<int32_t, bool> m_checked;
    std::map<int32_t, std::string> m_texts;
    bool m_ended = false;
    int32_t m_result = 0;
    std::string m_messageText;
    std::string m_messageCaption;
    int32_t m_messages = 0;
};

// Dialog messages.
enum : uint32_t { kPrintDialogInit = 0x0110, kPrintDialogCommand = 0x0111 };

// kPrintDialogInit shows the settings; kPrintDialogCommand with kIdOk checks and stores them (or
// shows why not and stays), with kIdCancel ends storing nothing. 1 when handled.
[[nodiscard]] int32_t PrintDialogProc(CPrintOptions& dialog, uint32_t message, int32_t id);
// 0 (also when cancelled), or 26 when the dialog cannot be shown.
[[nodiscard]] int32_t ShowPrintOptions();
// Called with the controls on every turn of a loop that stands in for the drawn dialog; the loop
// ends when the dialog has ended. Empty restores the drawn dialog.
void SetPrintOptionsTurn(std::function<void(CPrintOptions&)> turn);
// Item n of the text list "plugin text" of the application's resource file, or the fallback.
void LoadPrintText(uint32_t item, const char* fallback, char* buffer, size_t size);
